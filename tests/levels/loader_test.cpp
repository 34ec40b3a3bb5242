// Loading records by pack prefix and stored level text.
#include <gtest/gtest.h>

#include "app/levels/packs.h"

namespace {

const std::filesystem::path kPacks = std::filesystem::path(QUORVIK_LEVEL_FIXTURES) / "packs";

TEST(LevelPacks, LoadsByPrefixAndStoredText) {
  quorvik::LevelPacks packs(kPacks);
  const quorvik::LevelRecord* r = packs.load("levels.level", "12");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->clue(1), "images/cat.png");
  EXPECT_EQ(r->answer(3), "ΘΑΛΑΣΣΑ");
  EXPECT_EQ(r->letterCount(3), "7");  // letters, not UTF-8 bytes
  EXPECT_TRUE(r->chunkActive(16));
  EXPECT_FALSE(r->hasSecondLines());
  EXPECT_EQ(r->clueSecondLine(1), "");
  // Out-of-range slots read as empty instead of running off the arrays.
  EXPECT_EQ(r->chunk(0), "");
  EXPECT_EQ(r->chunk(17), "");
  EXPECT_FALSE(r->chunkActive(17));

  const quorvik::LevelRecord* car = packs.load("levelsc.levelc", "203");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->answer(1), "SEDAN");
}

TEST(LevelPacks, LaterLoadsReturnTheSameRecord) {
  quorvik::LevelPacks packs(kPacks);
  const auto* first = packs.load("levels.level", "12");
  EXPECT_EQ(packs.load("levels.level", "12"), first);
  EXPECT_EQ(packs.load("levels.level", "13"), nullptr);
  EXPECT_EQ(packs.load("levels.level", "13"), nullptr);
}

TEST(LevelPacks, TextsThatNameNoRecord) {
  quorvik::LevelPacks packs(kPacks);
  const char* texts[] = {"012", "12.0", "empty", "", " 12", "12 ", "+12", "-12", "1e1",
                         "99", "../levels/level12", "12/../12", "1234567890123"};
  for (const char* text : texts) EXPECT_EQ(packs.load("levels.level", text), nullptr) << text;
  // The prefix ends up in a path too: only "folder.stem" in lowercase letters names a pack.
  const char* prefixes[] = {"levels", "../levels.level", "levels/.level", "levels.level.x",
                            "Levels.level", "levels.", ".level"};
  for (const char* prefix : prefixes) EXPECT_EQ(packs.load(prefix, "12"), nullptr) << prefix;
  // A pack folder that does not exist.
  EXPECT_EQ(packs.load("levelsf.levelf", "1"), nullptr);
}

TEST(LevelPacks, BrokenFilesGiveNoRecordAndAMessage) {
  quorvik::LevelPacks packs(kPacks);
  for (const char* text : {"13", "14"}) {  // truncated JSON; a missing flag field
    testing::internal::CaptureStderr();
    EXPECT_EQ(packs.load("levels.level", text), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(std::string("level") + text + ".json"), std::string::npos) << err;
  }
}

TEST(LevelPacks, RecordPathOfAModuleName) {
  EXPECT_EQ(quorvik::LevelPacks::recordPath("levels.level", "12"), "levels/level12.json");
  EXPECT_EQ(quorvik::LevelPacks::recordPath("levelsc.levelc", "203"), "levelsc/levelc203.json");
  EXPECT_EQ(quorvik::LevelPacks::recordPath("levelsx.level", "7"), "levelsx/level7.json");
}

TEST(LevelRecord, FlagsOtherThanTheNumberOneTakeNoTaps) {
  nlohmann::ordered_json j;
  for (int k = 1; k <= 6; ++k) {
    j[quorvik::questionField(k)] = "images/a.png";
    j[quorvik::answerField(k)] = "ΑΒΓΔ";
    j[quorvik::countField(k)] = "4";
  }
  for (int k = 1; k <= 16; ++k) j[quorvik::chunkField(k)] = "ΑΒ";
  for (int k = 1; k <= 16; ++k) j[quorvik::activeField(k)] = 1;
  j[quorvik::activeField(2)] = "1";
  j[quorvik::activeField(3)] = 0;
  j[quorvik::activeField(4)] = 1.0;
  j["answersposition"] = 1;
  std::string why;
  const auto r = quorvik::LevelRecord::fromJson(j, why);
  ASSERT_TRUE(r) << why;
  EXPECT_TRUE(r->chunkActive(1));
  EXPECT_FALSE(r->chunkActive(2));
  EXPECT_FALSE(r->chunkActive(3));
  EXPECT_FALSE(r->chunkActive(4));

  j[quorvik::answerField(2)] = 5;  // an answer that is no text
  EXPECT_FALSE(quorvik::LevelRecord::fromJson(j, why));
  EXPECT_NE(why.find("thecorrectword02F"), std::string::npos);
}

}  // namespace
