#include <gtest/gtest.h>

#include <cstdlib>

#include "app/consent.h"
#include "app/globals.h"
#include "app/launch.h"
#include "engine/headless/runner.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "platform/value_store.h"
#include "screens/choolang.h"
#include "on_screen.h"
#include "temp_dir.h"

namespace {

struct Stored {
  const char* language;  // "chooselang2.txt", nullptr: no file
  const char* marker;    // "gdprcheckz2.txt"
  std::optional<bool> consent;
};

// Starts the game on a folder holding `s`; the scenes after choolang are empty stand-ins.
std::unique_ptr<engine::HeadlessRunner> launch(const TempDir& dir, const Stored& s) {
  if (s.language) dir.put("chooselang2.txt", s.language);
  if (s.marker) dir.put("gdprcheckz2.txt", s.marker);
  if (s.consent) {
    quorvik::Preferences prefs(dir.path());
    quorvik::writeConsent(prefs, *s.consent);
  }
  auto runner = std::make_unique<engine::HeadlessRunner>(
      engine::RunnerOptions{quorvik::assetRoot(), 640, 960, "Quorvik"});
  auto& e = runner->engine();
  e.registerScene("choolang", quorvik::makeChoolang);
  for (const char* name : {"mainOriginal", "gdprcheckA", "gdprcheckE"})
    e.registerScene(name, [] { return std::make_unique<engine::FunctionScene>(); });
  EXPECT_TRUE(quorvik::startGame(e, {dir.path().string(), "", 0}));
  runner->wait(100);
  return runner;
}

}  // namespace

TEST(Choolang, FirstRunShowsBothLanguagesAndWritesItsDefaults) {
  TempDir dir;
  auto game = launch(dir, {});
  EXPECT_EQ(game->engine().currentSceneName(), "choolang");
  EXPECT_EQ(dir.get("gdprcheckz2.txt"), "1");
  EXPECT_EQ(dir.get("chooselang2.txt"), "0");
  auto en = findText(game->engine(), "English");
  auto el = findText(game->engine(), "Ελληνικά");
  ASSERT_TRUE(en) << game->engine().dump().dump(1);
  ASSERT_TRUE(el);
  EXPECT_LT(en->y, el->y);  // English above Greek
  EXPECT_TRUE(findImage(game->engine(), "uigraphics/greenBtn.png"));
  EXPECT_TRUE(findImage(game->engine(), "uigraphics/menuBtn.png"));
  EXPECT_TRUE(findImage(game->engine(), "images/sun02.png"));
  game->shot(dir.path() / "choolang.png");
  if (const char* keep = std::getenv("QUORVIK_KEEP_FRAMES"))
    std::filesystem::copy_file(dir.path() / "choolang.png", std::filesystem::path(keep) / "choolang.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// Where the screen leads, from what is stored and which button is touched.
TEST(Choolang, Routing) {
  struct Case {
    Stored stored;
    const char* tap;  // nullptr: no touch
    const char* scene;
    const char* languageAfter;
  };
  const Case cases[] = {
      {{"1", "1", std::nullopt}, nullptr, "mainOriginal", "1"},
      {{"2", "2", false}, nullptr, "mainOriginal", "2"},
      {{"0", "1", std::nullopt}, "English", "gdprcheckA", "1"},
      {{"0", "1", std::nullopt}, "Ελληνικά", "gdprcheckE", "2"},
      {{"0", "1", false}, "Ελληνικά", "gdprcheckE", "2"},
      {{"0", "1", true}, "English", "mainOriginal", "1"},
      {{"0", "2", std::nullopt}, "Ελληνικά", "mainOriginal", "2"},
      {{"0", "2", false}, "English", "mainOriginal", "1"},
      // Damaged values read as their defaults: no language, consent not refused.
      {{"abc", "x", std::nullopt}, "English", "gdprcheckA", "1"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto game = launch(dir, c.stored);
    const std::string what = std::string(c.stored.language) + "/" + c.stored.marker + " " +
                             (c.tap ? c.tap : "(no tap)");
    if (c.tap) {
      ASSERT_EQ(game->engine().currentSceneName(), "choolang") << what;
      auto button = findText(game->engine(), c.tap);
      ASSERT_TRUE(button) << what;
      game->tap(button->x, button->y);
      game->wait(100);
    }
    EXPECT_EQ(game->engine().currentSceneName(), c.scene) << what;
    EXPECT_EQ(game->engine().findScene("choolang"), nullptr) << what;  // removed itself
    EXPECT_EQ(dir.get("chooselang2.txt"), c.languageAfter) << what;
  }
}

TEST(Choolang, TouchPlaysTheClickOnChannelFive) {
  if (!std::filesystem::exists(quorvik::assetRoot() / "sounds/touch.mp3"))
    GTEST_SKIP() << "the assets are not built";
  TempDir dir;
  auto game = launch(dir, {});
  auto button = findText(game->engine(), "English");
  ASSERT_TRUE(button);
  game->tap(button->x, button->y);
  EXPECT_TRUE(game->engine().audio().isChannelActive(5));
}
