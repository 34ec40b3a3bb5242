#include <gtest/gtest.h>

#include <map>

#include "app/category_table.h"
#include "app/consent.h"
#include "app/globals.h"
#include "app/launch.h"
#include "engine/headless/runner.h"
#include "platform/paths.h"
#include "platform/preferences.h"
#include "screens/choolang.h"
#include "on_screen.h"
#include "temp_dir.h"

namespace {

// The game on the headless engine over a fresh data folder.
struct Game {
  explicit Game(int width = 640, int height = 960)
      : runner({quorvik::assetRoot(), width, height, "Quorvik"}) {}

  engine::Engine& engine() { return runner.engine(); }

  // Start-up with only the scenes a test names; the others stand in as empty scenes so the
  // road the screen takes is what the test sees.
  bool start(const TempDir& dir, bool withChoolang = true, std::string scene = {}, int whatlevel = 0) {
    if (withChoolang) engine().registerScene("choolang", quorvik::makeChoolang);
    for (const char* name : {"mainOriginal", "gdprcheckA", "gdprcheckE", "probe"})
      engine().registerScene(name, [] { return std::make_unique<engine::FunctionScene>(); });
    bool ok = quorvik::startGame(engine(), {dir.path().string(), std::move(scene), whatlevel});
    runner.wait(100);
    return ok;
  }

  engine::HeadlessRunner runner;
};

// Every value file of the folder, with its text.
std::map<std::string, std::string> storedValues(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().extension() == ".txt") out[e.path().filename().string()] = dir.get(e.path().filename());
  return out;
}

}  // namespace

TEST(StartUp, FirstLaunchLeavesExactlyItsThreeKeys) {
  TempDir dir;
  Game game;
  ASSERT_TRUE(game.start(dir, /*withChoolang=*/false));
  EXPECT_EQ(storedValues(dir), (std::map<std::string, std::string>{
                                   {"musiconoff.txt", "1"}, {"soundsonoff.txt", "0"}, {"chosentheme.txt", "0"}}));
  // The service settings are created beside them, once.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "services.json"));
  EXPECT_FALSE(quorvik::readConsent(quorvik::preferences()));
}

TEST(StartUp, LaterLaunchesKeepStoredValues) {
  TempDir dir;
  dir.put("musiconoff.txt", "0");
  dir.put("soundsonoff.txt", "1");
  dir.put("chosentheme.txt", "7");  // out of range still loads the theme
  Game game;
  ASSERT_TRUE(game.start(dir, false));
  EXPECT_EQ(storedValues(dir), (std::map<std::string, std::string>{
                                   {"musiconoff.txt", "0"}, {"soundsonoff.txt", "1"}, {"chosentheme.txt", "7"}}));
  EXPECT_EQ(quorvik::globals().themeinfo.textcoinscolour1, quorvik::themeg().textcoinscolour1);
  EXPECT_EQ(quorvik::globals().themeinfo.textwidgetbgcolour4, quorvik::themeg().textwidgetbgcolour4);
}

TEST(StartUp, SetsTheSharedGlobals) {
  TempDir dir;
  Game game(640, 1280);  // a tall screen: the visible area reaches above and below the content
  quorvik::globals().whatlevel = 9;  // left over from an earlier run in this process
  quorvik::globals().pollonce = 1;
  ASSERT_TRUE(game.start(dir, false));
  const auto& g = quorvik::globals();
  EXPECT_EQ(g.W, 640);
  EXPECT_EQ(g.H, 960);
  EXPECT_EQ(g.cx, 320);
  EXPECT_LT(g.top, 0);
  EXPECT_EQ(g.left, 0);
  EXPECT_EQ(g.right, 640);
  EXPECT_EQ(g.whatlevel, 0);
  EXPECT_EQ(g.eikonesleveln, 0);
  EXPECT_EQ(g.pollonce, 0);
  EXPECT_EQ(g.onegpgsS, 0);
  EXPECT_EQ(g.whytoo, 0);
  EXPECT_FALSE(g.coinsstackedG);
  EXPECT_EQ(g.maxlevelseikones, 354);
  EXPECT_EQ(g.maxlevelscar, 205);
  EXPECT_EQ(g.maxlevelspics, 90);
  EXPECT_EQ(g.maxlevelswords, 60);
  EXPECT_EQ(g.maxlevelsmanga, 5);
  // The engine keeps channel 1 for the music.
  EXPECT_EQ(game.engine().audio().reservedChannels(), 1);
}

TEST(StartUp, DevelopmentSceneOptionOpensThatSceneWithItsCategory) {
  TempDir dir;
  Game game;
  ASSERT_TRUE(game.start(dir, true, "probe", 13));
  EXPECT_EQ(game.engine().currentSceneName(), "probe");
  EXPECT_EQ(quorvik::globals().whatlevel, 13);
}

TEST(StartUp, DataFolderThatCannotBeMadeStopsTheGame) {
  TempDir dir;
  dir.put("file", "x");
  Game game;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(quorvik::startGame(game.engine(), {(dir.path() / "file" / "data").string(), "", 0}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("data folder"), std::string::npos);
}

TEST(ExitQuestion, BackReleaseAsksInEnglishNoKeepsTheScreenYesEnds) {
  TempDir dir;
  dir.put("chooselang2.txt", "0");
  Game game;
  ASSERT_TRUE(game.start(dir));
  ASSERT_EQ(game.engine().currentSceneName(), "choolang");

  game.engine().injectKey("back", engine::KeyPhase::Down);
  EXPECT_FALSE(game.engine().alertOpen());
  game.engine().injectKey("back", engine::KeyPhase::Up);
  ASSERT_TRUE(game.engine().alertOpen());
  const auto* alert = game.engine().openAlert();
  EXPECT_EQ(alert->title, "Exit");
  EXPECT_EQ(alert->message, "Are you sure?");
  EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes", "No"}));

  ASSERT_TRUE(game.engine().answerAlert(2));
  game.runner.wait(50);
  EXPECT_FALSE(game.engine().exitRequested());
  EXPECT_EQ(game.engine().currentSceneName(), "choolang");
  EXPECT_TRUE(findText(game.engine(), "English"));

  game.runner.key("menu");
  EXPECT_FALSE(game.engine().alertOpen());
  game.runner.key("back");  // asks again once closed
  ASSERT_TRUE(game.engine().alertOpen());
  ASSERT_TRUE(game.engine().answerAlert(1));
  game.runner.wait(50);
  EXPECT_TRUE(game.engine().exitRequested());
}

TEST(ExitQuestion, SameQuestionInGreek) {
  TempDir dir;
  dir.put("chooselang2.txt", "2");
  Game game;
  ASSERT_TRUE(game.start(dir));
  EXPECT_EQ(game.engine().currentSceneName(), "mainOriginal");
  game.runner.key("back");
  ASSERT_TRUE(game.engine().alertOpen());
  EXPECT_EQ(game.engine().openAlert()->title, "Exit");
  game.engine().answerAlert(0);  // dismissed without a choice
  game.runner.wait(50);
  EXPECT_FALSE(game.engine().exitRequested());
}
