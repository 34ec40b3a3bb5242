// The software frame's own pixel loops against the arithmetic they promise, on every width from
// one pixel to several vector steps, and never a byte beyond a row's end.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/pixels.h"

namespace {

using engine::pixels::Block;
using engine::pixels::ConstBlock;

constexpr int kRows = 3;
constexpr int kPad = 8;  // bytes after each row that must stay as they were
constexpr Uint8 kSentinel = 0xa5;

struct Rows {
  int w, pitch;
  std::vector<Uint8> bytes;
  Rows(int width, std::mt19937& rng) : w(width), pitch(width * 4 + kPad), bytes((size_t)pitch * kRows) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < pitch; ++x) {
        Uint8 v = (Uint8)rng();
        if (x % 4 == 3 && x < w * 4) {  // runs of clear and of opaque pixels take shortcuts
          int pixel = x / 4;
          if (y == 1 && pixel < 5) v = 0;
          if (y == 2 && pixel < 6) v = 255;
        }
        bytes[(size_t)y * pitch + x] = x < w * 4 ? v : kSentinel;
      }
  }
  Uint8& at(int x, int y, int ch) { return bytes[(size_t)y * pitch + x * 4 + ch]; }
  Block block() { return {bytes.data(), pitch}; }
  ConstBlock read() const { return {bytes.data(), pitch}; }
  bool padIntact() const {
    for (int y = 0; y < kRows; ++y)
      for (int x = w * 4; x < pitch; ++x)
        if (bytes[(size_t)y * pitch + x] != kSentinel) return false;
    return true;
  }
};

const int kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 19};

TEST(Pixels, FillBlendAndModulateGiveTheirExactArithmeticOnEveryWidth) {
  std::mt19937 rng(7);
  const SDL_Color colours[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {10, 200, 90, 128}, {255, 0, 40, 3}};
  for (int w : kWidths) {
    for (SDL_Color c : colours) {
      Rows before(w, rng), after = before;
      engine::pixels::fill(after.block(), w, kRows, c);
      const unsigned a = c.a, add[4] = {c.r * a / 255, c.g * a / 255, c.b * a / 255, a};
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < w; ++x)
          for (int ch = 0; ch < 4; ++ch)
            ASSERT_EQ(after.at(x, y, ch), before.at(x, y, ch) * (255 - a) / 255 + add[ch])
                << "fill w " << w << " x " << x << " y " << y << " ch " << ch;
      EXPECT_TRUE(after.padIntact()) << "fill w " << w;

      Rows src(w, rng), mod(w, rng);
      engine::pixels::modulate(src.read(), mod.block(), w, kRows, c);
      const unsigned m[4] = {c.r, c.g, c.b, c.a};
      for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < w; ++x)
          for (int ch = 0; ch < 4; ++ch)
            ASSERT_EQ(mod.at(x, y, ch), src.at(x, y, ch) * m[ch] / 255) << "modulate w " << w << " x " << x;
      EXPECT_TRUE(mod.padIntact()) << "modulate w " << w;
    }

    Rows src(w, rng), dst(w, rng), out = dst;
    engine::pixels::blend(src.read(), out.block(), w, kRows);
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned a = src.at(x, y, 3), inva = 255 - a;
        for (int ch = 0; ch < 3; ++ch)
          ASSERT_EQ(out.at(x, y, ch), (src.at(x, y, ch) * a + dst.at(x, y, ch) * inva) / 255)
              << "blend w " << w << " x " << x << " y " << y << " ch " << ch;
        ASSERT_EQ(out.at(x, y, 3), a + dst.at(x, y, 3) * inva / 255) << "blend alpha w " << w << " x " << x;
      }
    EXPECT_TRUE(out.padIntact()) << "blend w " << w;
  }
}

}  // namespace
