// Converts one PNG to a JPEG with SDL_image, so the asset build needs no other image tool.
// Transparent parts become white: JPEG has no alpha.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IN.png OUT.jpg\n", argv[0]);
    return 2;
  }
  SDL_Surface* in = IMG_Load(argv[1]);
  if (!in) {
    std::fprintf(stderr, "png2jpg: cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, in->w, in->h, 24, SDL_PIXELFORMAT_RGB24);
  int rc = 1;
  if (flat && SDL_FillRect(flat, nullptr, SDL_MapRGB(flat->format, 255, 255, 255)) == 0 &&
      SDL_SetSurfaceBlendMode(in, SDL_BLENDMODE_BLEND) == 0 && SDL_BlitSurface(in, nullptr, flat, nullptr) == 0) {
    if (IMG_SaveJPG(flat, argv[2], 92) == 0) {
      rc = 0;
    } else {
      std::fprintf(stderr, "png2jpg: cannot write %s: %s\n", argv[2], IMG_GetError());
    }
  } else {
    std::fprintf(stderr, "png2jpg: %s\n", SDL_GetError());
  }
  SDL_FreeSurface(flat);
  SDL_FreeSurface(in);
  return rc;
}
