#include "engine/pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::pixels {

namespace {

// x / 255 for 0 <= x <= 65534, without a division.
inline unsigned div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

#if defined(__SSE2__)
inline __m128i div255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
// The four channels' words of two pixels, repeated.
inline __m128i perChannel(unsigned r, unsigned g, unsigned b, unsigned a) {
  return _mm_setr_epi16((short)r, (short)g, (short)b, (short)a, (short)r, (short)g, (short)b, (short)a);
}
#endif

}  // namespace

void fill(Block dst, int w, int h, SDL_Color c) {
  const unsigned a = c.a, inva = 255 - a;
  const unsigned add[4] = {div255(c.r * a), div255(c.g * a), div255(c.b * a), a};
  for (int y = 0; y < h; ++y) {
    Uint8* p = dst.p + (ptrdiff_t)y * dst.pitch;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi16((short)inva);
    const __m128i plus = perChannel(add[0], add[1], add[2], add[3]);
    for (; x + 4 <= w; x += 4, p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i lo = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), keep)), plus);
      __m128i hi = _mm_add_epi16(div255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), keep)), plus);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < w; ++x, p += 4)
      for (int ch = 0; ch < 4; ++ch) p[ch] = (Uint8)(div255(inva * p[ch]) + add[ch]);
  }
}

void blend(ConstBlock src, Block dst, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const Uint8* s = src.p + (ptrdiff_t)y * src.pitch;
    Uint8* d = dst.p + (ptrdiff_t)y * dst.pitch;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32((int)0xff000000u);
    const __m128i alphaWords = perChannel(0, 0, 0, 255);
    for (; x + 4 <= w; x += 4, s += 16, d += 16) {
      __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      __m128i alpha = _mm_and_si128(sv, alphaBytes);
      int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(alpha, alphaBytes));
      if (opaque == 0xffff) {  // four opaque pixels: the source as it is
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), sv);
        continue;
      }
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;  // four clear ones
      __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      auto half = [&](__m128i s16, __m128i d16) {
        // Each pixel's alpha in its four words; the alpha word itself is weighted by 255.
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        __m128i inva = _mm_sub_epi16(ff, a);
        a = _mm_or_si128(a, alphaWords);
        return div255(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, inva)));
      };
      __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
      __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < w; ++x, s += 4, d += 4) {
      const unsigned a = s[3], inva = 255 - a;
      for (int ch = 0; ch < 3; ++ch) d[ch] = (Uint8)div255(s[ch] * a + d[ch] * inva);
      d[3] = (Uint8)div255(a * 255 + d[3] * inva);
    }
  }
}

void blendModulated(ConstBlock src, Block dst, int w, int h, SDL_Color mod) {
  const unsigned m[4] = {mod.r, mod.g, mod.b, mod.a};
  for (int y = 0; y < h; ++y) {
    const Uint8* s = src.p + (ptrdiff_t)y * src.pitch;
    Uint8* d = dst.p + (ptrdiff_t)y * dst.pitch;
    for (int x = 0; x < w; ++x, s += 4, d += 4) {
      const unsigned a = div255(s[3] * m[3]), inva = 255 - a;
      if (a == 0) continue;
      for (int ch = 0; ch < 3; ++ch) d[ch] = (Uint8)div255(div255(s[ch] * m[ch]) * a + d[ch] * inva);
      d[3] = (Uint8)div255(a * 255 + d[3] * inva);
    }
  }
}

void modulate(ConstBlock src, Block dst, int w, int h, SDL_Color mod) {
  const unsigned m[4] = {mod.r, mod.g, mod.b, mod.a};
  for (int y = 0; y < h; ++y) {
    const Uint8* s = src.p + (ptrdiff_t)y * src.pitch;
    Uint8* d = dst.p + (ptrdiff_t)y * dst.pitch;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), by = perChannel(m[0], m[1], m[2], m[3]);
    for (; x + 4 <= w; x += 4, s += 16, d += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), by));
      __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), by));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < w; ++x, s += 4, d += 4)
      for (int ch = 0; ch < 4; ++ch) d[ch] = (Uint8)div255(s[ch] * m[ch]);
  }
}

void fromRgb(ConstBlock src, Block dst, int w, int h) {
  for (int y = 0; y < h; ++y) {
    const Uint8* s = src.p + (ptrdiff_t)y * src.pitch;
    Uint8* d = dst.p + (ptrdiff_t)y * dst.pitch;
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 255;
    }
  }
}

}  // namespace engine::pixels
