// The game from nothing to its first frame drawn, as a player starts it: the language screen, on
// a data folder given (bench/run.py passes one an earlier run filled, as for a returning player).
//   quorvik_startup headless|window DIR
// Prints the CLOCK_MONOTONIC time in milliseconds at which the first frame was drawn (headless)
// or presented (window); bench/run.py subtracts the time it started the process at.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/app.h"
#include "app/launch.h"
#include "engine/headless/runner.h"
#include "platform/paths.h"

namespace {

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

bool start(quorvik::App& app, const char* dir) {
  quorvik::registerScenes(app);
  quorvik::LaunchOptions o;
  o.dataDir = dir;
  return quorvik::startGame(app, o);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "headless") != 0 && std::strcmp(argv[1], "window") != 0)) {
    std::fprintf(stderr, "usage: %s headless|window DIR\n", argv[0]);
    return 2;
  }
  double drawn = 0;
  if (std::strcmp(argv[1], "headless") == 0) {
    engine::HeadlessRunner runner({quorvik::assetRoot(), 640, 960, "Quorvik"});
    quorvik::App app(runner.engine());
    if (!start(app, argv[2])) return 1;
    runner.engine().advance(0);
    runner.engine().render();
    drawn = monotonicMs();
  } else {
    engine::EngineConfig cfg;
    cfg.assetRoot = quorvik::assetRoot();
    cfg.windowWidth = 640;
    cfg.windowHeight = 960;
    engine::Engine e(cfg);
    quorvik::App app(e);
    if (!start(app, argv[2])) return 1;
    e.frame();  // a window's loop turn: drawn and presented
    drawn = monotonicMs();
  }
  std::printf("%.3f\n", drawn);
  return 0;
}
