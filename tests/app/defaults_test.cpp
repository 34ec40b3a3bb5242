#include <gtest/gtest.h>

#include <map>

#include "app/defaults.h"
#include "platform/value_store.h"
#include "temp_dir.h"

namespace {

std::vector<std::string> keysOf(const std::vector<quorvik::KeyDefault>& t) {
  std::vector<std::string> keys;
  for (const auto& d : t) keys.push_back(d.key);
  return keys;
}

}  // namespace

TEST(MenuDefaults, TableMatchesKeysValuesAndOrder) {
  std::vector<std::string> want;
  std::map<std::string, int> values;
  for (const char* s : {"", "f", "o", "h", "n", "e", "p", "m", "x", "fx", "mx", "px", "hx", "nx", "cx",
                        "vx"}) {
    const bool car = std::string(s) == "e";
    want.push_back(std::string("levelcurrent") + s + ".txt");
    values[want.back()] = car ? 201 : 1;
    want.push_back(std::string("levelcompleted") + s + ".txt");
    values[want.back()] = car ? 200 : 0;
  }
  for (const char* k : {"coinsstacked.txt", "muldoinst.txt", "muldoinst2.txt", "muldoinst3.txt",
                        "sorpainst.txt", "rememberadstxt.txt", "triggerotherad.txt", "btwads.txt",
                        "categorycurrent.txt"})
    want.push_back(k);
  for (int i = 1; i <= 16; ++i) want.push_back("savecheckbox" + std::to_string(i) + ".txt");
  for (int i = 1; i <= 6; ++i) want.push_back("savecheckanswer" + std::to_string(i) + ".txt");
  for (int i = 1; i <= 3; ++i) want.push_back("coinsffree0" + std::to_string(i) + ".txt");
  values["coinsstacked.txt"] = 16;
  values["triggerotherad.txt"] = 6;

  const auto& table = quorvik::menuDefaults();
  EXPECT_EQ(keysOf(table), want);
  for (const auto& d : table) EXPECT_EQ(d.value, values.count(d.key) ? values[d.key] : 0) << d.key;
}

TEST(MenuDefaults, FirstEntryFillsEveryKey) {
  TempDir dir;
  quorvik::ValueStore store(dir.path());
  ASSERT_TRUE(quorvik::writeMenuDefaults(store));
  for (const auto& d : quorvik::menuDefaults()) EXPECT_EQ(store.read(d.key), std::to_string(d.value)) << d.key;
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), 16);
  EXPECT_EQ(store.readNumber("levelcurrente.txt"), 201);
  EXPECT_EQ(store.readNumber("levelcompletede.txt"), 200);
  EXPECT_EQ(store.readNumber("triggerotherad.txt"), 6);
}

// What one menu entry leaves in a key, from what it held before.
TEST(MenuDefaults, StoredValuesCarRuleAndFrequencyKey) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
  };
  const Case cases[] = {
      {"balance 0 is kept", {{"coinsstacked.txt", "0"}}, {{"coinsstacked.txt", "0"}}},
      {"progress is kept",
       {{"levelcurrent.txt", "12"}, {"levelcompleted.txt", "11"}},
       {{"levelcurrent.txt", "12"}, {"levelcompleted.txt", "11"}}},
      {"car current 3 restarts the cars",
       {{"levelcurrente.txt", "3"}, {"levelcompletede.txt", "2"}},
       {{"levelcurrente.txt", "201"}, {"levelcompletede.txt", "200"}}},
      {"car current 0 restarts, whatever was completed",
       {{"levelcurrente.txt", "0"}, {"levelcompletede.txt", "204"}},
       {{"levelcurrente.txt", "201"}, {"levelcompletede.txt", "200"}}},
      {"car current 200 restarts",
       {{"levelcurrente.txt", "200"}},
       {{"levelcurrente.txt", "201"}, {"levelcompletede.txt", "200"}}},
      {"car current 201 stays",
       {{"levelcurrente.txt", "201"}, {"levelcompletede.txt", "200"}},
       {{"levelcurrente.txt", "201"}, {"levelcompletede.txt", "200"}}},
      {"car current 205 stays",
       {{"levelcurrente.txt", "205"}, {"levelcompletede.txt", "204"}},
       {{"levelcurrente.txt", "205"}, {"levelcompletede.txt", "204"}}},
      {"car current 206 (all done) stays",
       {{"levelcurrente.txt", "206"}, {"levelcompletede.txt", "205"}},
       {{"levelcurrente.txt", "206"}, {"levelcompletede.txt", "205"}}},
      {"damaged car current never wipes the completed cars",
       {{"levelcurrente.txt", "abc"}, {"levelcompletede.txt", "204"}},
       {{"levelcurrente.txt", "abc"}, {"levelcompletede.txt", "204"}}},
      {"frequency key is forced to 0", {{"sorpainst.txt", "10"}}, {{"sorpainst.txt", "0"}}},
      {"other counters are kept",
       {{"rememberadstxt.txt", "2"}, {"triggerotherad.txt", "0"}, {"btwads.txt", "1"}},
       {{"rememberadstxt.txt", "2"}, {"triggerotherad.txt", "0"}, {"btwads.txt", "1"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const auto& [k, v] : c.before) dir.put(k, v);
    quorvik::ValueStore store(dir.path());
    EXPECT_TRUE(quorvik::writeMenuDefaults(store)) << c.what;
    for (const auto& [k, v] : c.after) EXPECT_EQ(store.read(k), v) << c.what << ": " << k;
  }
}

TEST(StartupDefaults, OwnKeysAndTheirValues) {
  EXPECT_EQ(keysOf(quorvik::startupDefaults()),
            (std::vector<std::string>{"musiconoff.txt", "soundsonoff.txt", "chosentheme.txt"}));
  EXPECT_EQ(keysOf(quorvik::languageScreenDefaults()),
            (std::vector<std::string>{"gdprcheckz2.txt", "chooselang2.txt"}));
  EXPECT_EQ(quorvik::keyDefault("musiconoff.txt"), 1);
  EXPECT_EQ(quorvik::keyDefault("gdprcheckz2.txt"), 1);
  EXPECT_EQ(quorvik::keyDefault("levelcurrente.txt"), 201);
  EXPECT_EQ(quorvik::keyDefault("nosuchkey.txt"), std::nullopt);
}

TEST(AudioSwitches, DamagedValuesKeepTheDefaults) {
  struct Case {
    const char* stored;  // nullptr: no file
    bool music;          // as "musiconoff.txt"
    bool soundsOff;      // as "soundsonoff.txt"
  };
  const Case cases[] = {
      {nullptr, true, false}, {"1", true, true}, {"0", false, false}, {"2", true, false},
      {"abc", true, false},   {"", true, false}, {" 0", true, false}, {"-1", true, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.stored) {
      dir.put("musiconoff.txt", c.stored);
      dir.put("soundsonoff.txt", c.stored);
    }
    quorvik::ValueStore store(dir.path());
    EXPECT_EQ(quorvik::musicOn(store), c.music) << (c.stored ? c.stored : "(none)");
    EXPECT_EQ(quorvik::soundsOff(store), c.soundsOff) << (c.stored ? c.stored : "(none)");
  }
}
