// One headless frame of a level grid-sized screen: 400 labelled image buttons in a scroll view,
// with a drag in progress, a running transition and a repeating timer.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/headless/runner.h"

namespace {

std::filesystem::path makeAssets() {
  std::random_device rd;
  auto root = std::filesystem::temp_directory_path() / ("quorvik-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(root / "uigraphics");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 107, 107, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 200, 255));
  IMG_SavePNG(s, (root / "uigraphics/levelBtn.png").string().c_str());
  SDL_FreeSurface(s);
  return root;
}

void BM_FrameOf400ButtonsInAScrollView(benchmark::State& state) {
  auto root = makeAssets();
  {
    engine::HeadlessRunner runner({root, 640, 960});
    engine::Engine& e = runner.engine();
    e.registerScene("grid", [] {
      auto s = std::make_unique<engine::FunctionScene>();
      s->onCreate = [](engine::Scene& sc) {
        engine::ScrollViewOptions so;
        so.x = 320;
        so.y = 480;
        so.width = 640;
        so.height = 960 / 1.5f;
        so.scrollHeight = 550;
        so.backgroundColor = {0.1f, 0.1f, 0.3f, 0.8f};
        auto& sv = sc.view().newScrollView(so);
        for (int i = 0; i < 400; ++i) {
          engine::ButtonOptions o;
          o.id = std::to_string(i + 1);
          o.label = o.id;
          o.defaultFile = o.overFile = "uigraphics/levelBtn.png";
          o.width = o.height = 640 / 6.0f;
          o.fontSize = 50;
          o.x = 60 + (float)(i % 5) * (640 / 5.5f);
          o.y = 60 + (float)(i / 5) * (640 / 5.5f);
          o.onRelease = [](const engine::ButtonEvent&) {};
          sv.content().newButton(o);
        }
        auto& logo = sc.view().newRect(320, 80, 300, 80);
        engine::TransitionParams p;
        p.time = 1e9;
        p.xScale = p.yScale = 2.0f;
        p.easing = engine::Easing::OutElastic;
        sc.transitionTo(logo, p);
        sc.timer(16, [](const engine::TimerEvent&) {}, engine::kForever);
      };
      return s;
    });
    e.gotoScene("grid");
    e.render();
    float y = 700;
    float dir = -3;
    e.injectTouch(engine::TouchPhase::Began, 300, y);
    for (auto _ : state) {
      y += dir;
      if (y < 250 || y > 700) dir = -dir;
      e.injectTouch(engine::TouchPhase::Moved, 300, y);  // dispatch: scrolls the view
      e.advance(1000.0 / 60.0);                          // timers, transitions
      e.render();                                        // the frame, software renderer
    }
    e.injectTouch(engine::TouchPhase::Ended, 300, y);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_FrameOf400ButtonsInAScrollView)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
