#include "app/launch.h"

#include <SDL.h>

#include <cstdio>

#include "app/levels/category_table.h"
#include "app/defaults.h"
#include "app/app.h"
#include "app/key_handler.h"
#include "app/service_wiring.h"
#include "engine/engine.h"
#include "app/scene_names.h"
#include "app/stored_keys.h"
#include "platform/value_store.h"

namespace quorvik {

namespace {

// The player's data folder: the option, else SDL's per-user folder for the game.
std::filesystem::path resolveDataDir(const LaunchOptions& options) {
  if (!options.dataDir.empty()) return options.dataDir;
  char* pref = SDL_GetPrefPath("Quorvik", "Quorvik");
  if (!pref) return {};
  std::filesystem::path dir(pref);
  SDL_free(pref);
  return dir;
}

void setGlobals(Globals& g, const engine::Metrics& m) {
  g = Globals{};
  g.W = static_cast<int>(m.contentWidth);
  g.H = static_cast<int>(m.contentHeight);
  g.cx = m.contentWidth / 2;
  g.top = m.top;
  g.left = m.left;
  g.right = m.right;
  g.whatlevel = 0;
  g.eikonesleveln = 0;
  auto last = [](int n) { return categoryRow(n)->maxLevel; };
  g.maxlevelseikones = last(1);
  g.maxlevelssimaies = last(2);
  g.maxlevelsmpasket = last(3);
  g.maxlevelsomades = last(4);
  g.maxlevelsparoim = last(5);
  g.maxlevelshim = last(6);
  g.maxlevelscar = last(7);
  g.maxlevelswords = last(9);
  g.maxlevelspics = last(10);
  g.maxlevelsflags = last(11);
  g.maxlevelsnba = last(12);
  g.maxlevelscinema = last(13);
  g.maxlevelsvgames = last(14);
  g.maxlevelschem = last(15);
  g.maxlevelsmanga = last(16);
  g.pollonce = 0;
}

}  // namespace

bool startGame(App& app, const LaunchOptions& options) {
  engine::Engine& engine = app.engine();
  // Every screen shows this background: it decodes while the data folder is read.
  engine.preloadImage("uigraphics/mainbg1.png");
  // The engine itself fixes the content area: 640 x 960, letterbox, 60 frames per second.
  engine.setStatusBarHidden(true);
  engine.setIdleTimer(false);
  engine.audio().reserveChannels(1);  // the menu music's
  // The game prints no diagnostics and keeps no log; only errors reach stderr.
  installKeyHandler(engine);
  setGlobals(app.globals, engine.metrics());

  const std::filesystem::path dir = resolveDataDir(options);
  if (dir.empty()) {
    std::fprintf(stderr, "quorvik: no folder for the player's data: %s\n", SDL_GetError());
    return false;
  }
  if (!app.openRun(dir)) return false;

  // The services are kept in the app for the whole run; none is started here.
  wireServices(app);
  app.globals.onegpgsS = 0;

  if (!writeDefaults(app.store(), startupDefaults())) return false;
  app.globals.themeinfo = loadTheme(app.readNumber(key::chosentheme));
  app.globals.whytoo = 0;

  if (options.scene.empty()) {
    engine.gotoScene(scene::choolang);
  } else {
    // Every real road to a screen passes the menu, which writes the remaining defaults first.
    if (!writeMenuDefaults(app.store())) return false;
    app.globals.whatlevel = options.whatlevel;
    engine.gotoScene(options.scene);
  }
  return true;
}

}  // namespace quorvik
