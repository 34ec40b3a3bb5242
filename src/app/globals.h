#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/theme.h"

// The state every screen shares. Everything here is reached through free functions, so a screen
// needs only this header:
//
//   auto& g = quorvik::globals();
//   const quorvik::CategoryRow* row = quorvik::categoryRow(g.whatlevel);   // category_table.h
//   int coins = quorvik::readNumber("coinsstacked.txt");     // stored number, else the default
//   quorvik::writeNumber("coinsstacked.txt", coins + 8);      // false when it was not saved
//
// Start-up (startGame) sets it all before the first scene; a new start-up starts it afresh.

namespace quorvik {

class ValueStore;
class Preferences;
class AdvertisingService;
class SurveyService;
class CloudSavedGames;
struct ServiceSettings;

struct Globals {
  // Screen metrics, in content points. The content area is 640 x 960; under letterbox the visible
  // screen can reach past it, so top and left can be negative and right beyond 640.
  int W = 640;
  int H = 960;
  float cx = 320;
  float top = 0;
  float left = 0;
  float right = 640;

  int whatlevel = 0;      // the category in play, 1 to 16; 0 until one is chosen
  int eikonesleveln = 0;  // the level grid's page

  // The last level of each category (the same values as the category table's maxLevel).
  int maxlevelseikones = 0, maxlevelssimaies = 0, maxlevelsmpasket = 0, maxlevelsomades = 0,
      maxlevelsparoim = 0, maxlevelshim = 0, maxlevelscar = 0, maxlevelswords = 0,
      maxlevelspics = 0, maxlevelsflags = 0, maxlevelsnba = 0, maxlevelscinema = 0,
      maxlevelsvgames = 0, maxlevelschem = 0, maxlevelsmanga = 0;

  // Once-per-run flags: 0 at start-up, 1 once the menu has done the thing, never reset.
  int pollonce = 0;  // survey service started
  int onegpgsS = 0;  // cloud restore started
  int whytoo = 0;    // the menu's automatic resume has had its chance

  ThemeRecord themeinfo{};

  // The coin balance in memory: nothing until a puzzle screen (or a reward) has loaded it.
  std::optional<int> coinsstackedG;
  int chelt = 0;  // 1 once the level on screen is complete
};

// The outside services. Each is null until its stand-in is installed; check before use.
struct Services {
  std::unique_ptr<AdvertisingService> advertising;
  std::unique_ptr<SurveyService> survey;
  std::unique_ptr<CloudSavedGames> cloud;
  Services();
  ~Services();
};

Globals& globals();
Services& services();

// The run's stores, ready once start-up has opened the data folder. Using one before start-up is
// a programming error and ends the game with a message.
ValueStore& store();
Preferences& preferences();
const ServiceSettings& serviceSettings();
// The player's data folder.
const std::filesystem::path& dataDir();

// Typed store helpers, so no screen parses stored text itself.
int readNumber(std::string_view key);               // else the key's own default (0 if it has none)
int readNumber(std::string_view key, int fallback); // else `fallback`
bool writeNumber(std::string_view key, int value);  // false (and a line on stderr) when not saved

// Start-up's part: opens the data folder's stores for this run, or says on stderr why not.
bool openRun(const std::filesystem::path& dir);

}  // namespace quorvik
