// Pixel loops on RGBA32 rows for the software frame, where SDL's own per-pixel paths are slow:
// translucent fills, blended copies and modulated copies. Straight (not premultiplied) alpha,
// every division by 255 exact.
#pragma once

#include <SDL.h>

namespace engine::pixels {

// A w x h block of RGBA32 pixels: its first byte and the bytes from one row to the next.
struct Block {
  Uint8* p;
  int pitch;
};
struct ConstBlock {
  const Uint8* p;
  int pitch;
};

// Each pixel becomes colour c (alpha c.a) over it: channel v -> v * (255 - a) / 255 + c * a / 255.
void fill(Block dst, int w, int h, SDL_Color c);

// Each source pixel over the destination one, by its own alpha a:
// colour (s * a + d * (255 - a)) / 255, alpha a + d * (255 - a) / 255.
void blend(ConstBlock src, Block dst, int w, int h);

// blend() of the source modulated by mod (as modulate() makes it), without making that copy.
void blendModulated(ConstBlock src, Block dst, int w, int h, SDL_Color mod);

// The source with every channel scaled by the modulation: v * m / 255.
void modulate(ConstBlock src, Block dst, int w, int h, SDL_Color mod);

// RGB24 pixels (three bytes each) as opaque RGBA32 ones.
void fromRgb(ConstBlock src, Block dst, int w, int h);

}  // namespace engine::pixels
