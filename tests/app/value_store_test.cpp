#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/value_store.h"
#include "temp_dir.h"

using quorvik::ValueStore;
using quorvik::canWriteIn;

TEST(ParseWholeNumber, AcceptsOnlyPlainDecimalWithinInt) {
  struct Case {
    const char* text;
    std::optional<int> want;
  };
  const Case cases[] = {
      {"0", 0},          {"7", 7},          {"201", 201},       {"-3", -3},
      {"2147483647", 2147483647},           {"007", 7},
      {"", std::nullopt},                   {"empty", std::nullopt},
      {"abc", std::nullopt},                {"12.0", std::nullopt},
      {" 7", std::nullopt},                 {"7 ", std::nullopt},
      {"7\n", std::nullopt},                {"+7", std::nullopt},
      {"-", std::nullopt},                  {"1e3", std::nullopt},
      {"0x10", std::nullopt},               {"2147483648", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(quorvik::parseWholeNumber(c.text), c.want) << '"' << c.text << '"';
}

TEST(ValueStore, MissingKeyReadsEmptyAndWritesReadBack) {
  TempDir dir;
  ValueStore store(dir.path());
  EXPECT_EQ(store.read("coinsstacked.txt"), "empty");
  EXPECT_TRUE(store.isEmpty("coinsstacked.txt"));
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), std::nullopt);
  EXPECT_EQ(store.readNumber("coinsstacked.txt", 16), 16);

  ASSERT_TRUE(store.write("coinsstacked.txt", 24));
  EXPECT_EQ(dir.get("coinsstacked.txt"), "24");  // plain digits, nothing else
  EXPECT_EQ(store.read("coinsstacked.txt"), "24");
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), 24);
  ASSERT_TRUE(store.write("coinsstacked.txt", 0));
  EXPECT_EQ(store.readNumber("coinsstacked.txt", 16), 0);
}

TEST(ValueStore, DamagedValuesReadAsNoNumberAndTakeTheFallback) {
  TempDir dir;
  ValueStore store(dir.path());
  for (const char* text : {"", "abc", "12.0", " 7", "99999999999999999999", "empty"}) {
    dir.put("btwads.txt", text);
    EXPECT_EQ(store.readNumber("btwads.txt"), std::nullopt) << text;
    EXPECT_EQ(store.readNumber("btwads.txt", 6), 6) << text;
  }
  // A stored "empty" is the same as no file, so its default may be written.
  EXPECT_TRUE(store.isEmpty("btwads.txt"));
  // An oversized file is not read whole and is no number.
  dir.put("btwads.txt", std::string(10000, '1'));
  EXPECT_EQ(store.readNumber("btwads.txt"), std::nullopt);
}

TEST(ValueStore, WriteDefaultOnlyFillsEmptyKeys) {
  TempDir dir;
  ValueStore store(dir.path());
  ASSERT_TRUE(store.writeDefault("coinsstacked.txt", 16));
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), 16);
  ASSERT_TRUE(store.write("coinsstacked.txt", 0));
  ASSERT_TRUE(store.writeDefault("coinsstacked.txt", 16));
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), 0);  // a default is never a reset
  // Damaged text is a value too: it is not overwritten by the default.
  dir.put("btwads.txt", "abc");
  ASSERT_TRUE(store.writeDefault("btwads.txt", 0));
  EXPECT_EQ(dir.get("btwads.txt"), "abc");
}

TEST(ValueStore, KeysCannotLeaveTheDataFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "inner");
  ValueStore store(dir.path() / "inner");
  for (const char* key : {"../outside.txt", "a/b.txt", "/tmp/x.txt", ".txt", "coins", "coins.txt.bak",
                          "co ins.txt", ""}) {
    EXPECT_FALSE(ValueStore::isValidKey(key)) << key;
    EXPECT_FALSE(store.write(key, 1)) << key;
    EXPECT_EQ(store.readNumber(key), std::nullopt) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "outside.txt"));
  EXPECT_TRUE(ValueStore::isValidKey("levelcompletedpx.txt"));
  EXPECT_TRUE(ValueStore::isValidKey("savecheckbox16.txt"));
}

TEST(ValueStore, FailedWriteKeepsTheOldValueAndReportsIt) {
  TempDir dir;
  ValueStore store(dir.path());
  ASSERT_TRUE(store.write("coinsstacked.txt", 40));

  // The crash or full disk strikes after the new value is written and flushed, before the rename.
  quorvik::setBeforeRenameHookForTests([] { return false; });
  EXPECT_FALSE(store.write("coinsstacked.txt", 48));
  quorvik::setBeforeRenameHookForTests(nullptr);

  EXPECT_EQ(store.read("coinsstacked.txt"), "40");
  // No temporary is left behind beside the value.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(e.path().filename(), "coinsstacked.txt");
  }
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(store.write("coinsstacked.txt", 48));
  EXPECT_EQ(store.readNumber("coinsstacked.txt"), 48);
}

TEST(ValueStore, FolderThatTakesNoFilesFailsEveryWrite) {
  TempDir dir;
  dir.put("notafolder", "x");  // a file where the folder should be
  ValueStore store(dir.path() / "notafolder");
  EXPECT_FALSE(store.write("musiconoff.txt", 1));
  EXPECT_EQ(store.readNumber("musiconoff.txt"), std::nullopt);
}

TEST(CanWriteIn, AWritableFolderIsLeftAsItWasAndAFileInsteadOfOneIsRefused) {
  TempDir dir;
  dir.put("notafolder", "x");
  std::string error;
  EXPECT_TRUE(canWriteIn(dir.path(), &error)) << error;
  size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);  // the probe is gone
  EXPECT_FALSE(canWriteIn(dir.path() / "notafolder", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST(ValueStore, OpeningClearsOnlyItsOwnTemporariesOlderThanAMinute) {
  TempDir dir;
  const auto now = std::filesystem::file_time_type::clock::now();
  struct Case {
    const char* name;
    int ageSeconds;
    bool kept;
  };
  const Case cases[] = {
      {"coinsstacked.txt.tmp.Ab3xYz", 120, false},   // left by a write that was killed
      {"levelcurrentx.txt.tmp.000000", 3600, false},
      {"coinsstacked.txt.tmp.Qw1234", 5, true},      // another copy of the game may be writing it
      {"coinsstacked.txt", 3600, true},
      {"app.prefs.json.tmp.Ab3xYz", 3600, true},     // not a value's
      {"notes.tmp.Ab3xYz", 3600, true},
      {"coinsstacked.txt.tmp.Ab3xYz.bak", 3600, true},
      {"coinsstacked.txt.tmp.Ab3", 3600, true},
  };
  for (const Case& c : cases) {
    dir.put(c.name, "1");
    std::filesystem::last_write_time(dir.path() / c.name, now - std::chrono::seconds(c.ageSeconds));
  }
  std::filesystem::create_directory(dir.path() / "btwads.txt.tmp.Zz9Zz9");  // not a file
  std::filesystem::last_write_time(dir.path() / "btwads.txt.tmp.Zz9Zz9", now - std::chrono::hours(1));

  ValueStore store(dir.path());
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir.path() / c.name), c.kept) << c.name;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "btwads.txt.tmp.Zz9Zz9"));
  EXPECT_EQ(store.read("coinsstacked.txt"), "1");
}
