// The game's benchmarks. Without options (Google Benchmark's own are passed on): one headless
// 640 x 960 frame of each real screen, of a synthetic grid of 400 labelled image buttons with a
// drag in progress, and the real level grid built. With --levels-memory N, one measurement for
// bench/run.py in a process of its own: the puzzle screen entered with N distinct category-1
// levels in turn; prints the peak resident size in MB. (Start-up: quorvik_startup.)
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>

#include "app/app.h"
#include "app/levels/category_table.h"
#include "app/launch.h"
#include "app/scene_names.h"
#include "engine/headless/runner.h"
#include "platform/paths.h"
#include "puzzle/game_scene.h"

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

// A fresh data folder, removed with it.
struct DataDir {
  std::filesystem::path path;
  DataDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("quorvik-bench-data-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~DataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// The game started headless on a fresh data folder (or the one given), opened at a scene.
struct Game {
  DataDir fresh;
  std::filesystem::path dataPath = fresh.path;
  engine::HeadlessRunner runner{{quorvik::assetRoot(), 640, 960, "Quorvik"}};
  engine::Engine& e = runner.engine();
  quorvik::App app{e};
  bool ok = false;
  // settle: let the entry's animations run their course first.
  Game(const std::string& scene, int whatlevel, bool settle = true, std::filesystem::path dir = {}) {
    if (!dir.empty()) dataPath = dir;
    if (scene != quorvik::scene::choolang) std::ofstream(dataPath / "chooselang2.txt") << 1;  // Greek, asked once
    quorvik::registerScenes(app);
    if (!e.hasScene(scene)) return;
    quorvik::LaunchOptions o;
    o.dataDir = dataPath.string();
    o.scene = scene;
    o.whatlevel = whatlevel;
    ok = quorvik::startGame(app, o);
    if (ok && settle) runner.wait(3000);
    ok = ok && (!settle || e.currentSceneName() == scene);
  }
};

// What a screen's frame is measured with: the scene, its category, and what is done once before
// (false: the screen is not in this build) and before every frame.
struct ScreenCase {
  const char* name;
  const char* scene;
  int whatlevel;
  std::function<bool(Game&)> prepare;
  std::function<void(Game&)> eachFrame;
};

// The level grid scrolls under a finger held on it.
struct Drag {
  float y = 700, dir = -3;
};

void BM_Screen(benchmark::State& state, const ScreenCase& c) {
  Game g(c.scene, c.whatlevel);
  if (!g.ok || (c.prepare && !c.prepare(g))) {
    state.SkipWithError((std::string("no ") + c.name + " in this build").c_str());
    for (auto _ : state) {
    }
    return;
  }
  g.e.render();
  for (auto _ : state) {
    if (c.eachFrame) c.eachFrame(g);
    g.e.advance(1000.0 / 60.0);
    g.e.render();
  }
}

const ScreenCase kLanguage{"language screen", quorvik::scene::choolang, 0, nullptr, nullptr};
const ScreenCase kMenu{"menu", quorvik::scene::menu, 0, nullptr, nullptr};
const ScreenCase kPuzzle{"puzzle screen", quorvik::scene::game, 1, nullptr, nullptr};
Drag gridDrag;
const ScreenCase kLevelGrid{"level grid", quorvik::scene::showlevels, 1,
                            [](Game& g) {
                              g.e.injectTouch(engine::TouchPhase::Began, 320, gridDrag.y);
                              return true;
                            },
                            [](Game& g) {
                              gridDrag.y += gridDrag.dir;
                              if (gridDrag.y < 300 || gridDrag.y > 700) gridDrag.dir = -gridDrag.dir;
                              g.e.injectTouch(engine::TouchPhase::Moved, 320, gridDrag.y);
                            }};
// The puzzle screen's help, opened from its button: a screen of more objects over the puzzle.
const ScreenCase kHelp{"help screen", quorvik::scene::game, 1,
                       [](Game& g) {
                         auto* game = dynamic_cast<quorvik::puzzle::GameScene*>(g.e.currentScene());
                         if (!game || !game->board() || !game->board()->helpHitArea) return false;
                         size_t before = g.runner.objects().size();
                         engine::Box b = game->board()->helpHitArea->contentBounds();
                         g.runner.tap(b.x + b.width / 2, b.y + b.height / 2);
                         g.runner.wait(2000);
                         return g.runner.objects().size() != before;
                       },
                       nullptr};

BENCHMARK_CAPTURE(BM_Screen, language, kLanguage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Screen, menu, kMenu)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Screen, puzzle_category1, kPuzzle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Screen, level_grid_category1_dragging, kLevelGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Screen, help_open, kHelp)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The real level grid of category 1 (354 labelled buttons) built anew and its first frame drawn,
// which renders the labels in view.
void BM_BuildLevelGridCategory1(benchmark::State& state) {
  Game g(quorvik::scene::morekats, 1);
  if (!g.ok) {
    state.SkipWithError("the category list did not start");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) {
    g.e.gotoScene(quorvik::scene::showlevels);
    g.e.advance(0);
    g.e.render();
    state.PauseTiming();
    g.e.gotoScene(quorvik::scene::morekats);
    g.e.advance(0);
    g.e.removeScene(quorvik::scene::showlevels);
    g.e.advance(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildLevelGridCategory1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The puzzle screen entered anew with each of n distinct levels, as a long game would.
int levelsMemory(int n) {
  Game g(quorvik::scene::game, 1);
  if (!g.ok) {
    std::fprintf(stderr, "quorvik_bench: the puzzle screen did not start\n");
    return 1;
  }
  g.e.registerScene("bench-between", [] { return std::make_unique<engine::FunctionScene>(); });
  const std::string current = quorvik::categoryRow(1)->currentFile();
  std::set<std::string> pictures;  // shown over the run: the levels did change
  for (int level = 1; level <= n; ++level) {
    std::ofstream(g.dataPath / current, std::ios::trunc) << level;
    g.e.gotoScene("bench-between");
    g.runner.wait(100);
    g.e.removeScene(quorvik::scene::game);
    g.e.gotoScene(quorvik::scene::game);
    g.runner.wait(1000);
    g.e.render();
    for (auto& o : g.runner.objects())
      if (!o.image.empty()) pictures.insert(o.image);
  }
  std::fprintf(stderr, "%d levels, %zu distinct images shown\n", n, pictures.size());
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("%.1f\n", (double)ru.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (argc == 3 && std::strcmp(argv[1], "--levels-memory") == 0) return levelsMemory(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
