// The yardstick beside the game's figures: a bare SDL2 program that opens a window, draws one
// text and waits for events, with nothing of the game's own.
//   quorvik_bare --startup        print when the first frame was presented (CLOCK_MONOTONIC, ms)
//                                 and exit
//   quorvik_bare --frames N       draw N frames and print the median milliseconds of one
//   quorvik_bare --idle           wait for events until the window is closed
// SDL_VIDEODRIVER=dummy gives the headless counterpart: a window in memory, software rendering.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "--idle";
  int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "quorvik_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 960, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
  if (!r || !font) {
    std::fprintf(stderr, "quorvik_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Καλημέρα", SDL_Color{255, 255, 255, 255});
  SDL_Texture* text = SDL_CreateTextureFromSurface(r, s);
  SDL_Rect dst{320 - s->w / 2, 480 - s->h / 2, s->w, s->h};
  SDL_FreeSurface(s);
  auto draw = [&] {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, text, nullptr, &dst);
    SDL_RenderPresent(r);
  };
  draw();
  if (std::strcmp(mode, "--startup") == 0) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("%.3f\n", (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6);
  }
  if (std::strcmp(mode, "--frames") == 0) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
      Uint64 t0 = SDL_GetPerformanceCounter();
      draw();
      ms.push_back(1000.0 * (double)(SDL_GetPerformanceCounter() - t0) / (double)SDL_GetPerformanceFrequency());
    }
    std::nth_element(ms.begin(), ms.begin() + (long)ms.size() / 2, ms.end());
    std::printf("%.3f\n", ms[ms.size() / 2]);
  } else if (std::strcmp(mode, "--idle") == 0) {
    SDL_Event ev;
    while (SDL_WaitEvent(&ev) && ev.type != SDL_QUIT) {
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) draw();
    }
  }
  SDL_DestroyTexture(text);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
