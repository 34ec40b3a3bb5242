#pragma once
// The level packs: one JSON file per record, found by the pack prefix and the stored level text.
//
//   quorvik::LevelPacks packs(quorvik::resourceRoot());
//   const quorvik::LevelRecord* r = packs.load("levels.level", storedText);  // "12" -> level 12
//   if (!r) { /* no record for this level */ }
//
// The prefix "levels.level" with the text "12" names levels/level12.json under the root, and
// "levelsc.levelc" with "203" names levelsc/levelc203.json. The text is used as stored, never
// converted: only plain decimal digits without a leading zero name a record ("12.0", "012",
// "empty" name none). A file that does not parse or lacks a field the puzzle screen reads gives
// no record and a message on stderr naming the file. load() never throws.
//
// The first load of a name reads the file; every later load of that name in the run returns
// the same pointer (or nullptr again). Pointers stay valid as long as the LevelPacks object.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/levels/record.h"

namespace quorvik {

class LevelPacks {
 public:
  // `root` holds the pack folders (levels/, levelsc/, ...): the game passes resourceRoot().
  explicit LevelPacks(std::filesystem::path root);

  const LevelRecord* load(std::string_view prefix, std::string_view storedText) noexcept;

  // The record file a name refers to, relative to the root: "levels/level12.json". nullopt
  // when the prefix is not "folder.stem" in lowercase letters or the text is not a level number.
  static std::optional<std::filesystem::path> recordPath(std::string_view prefix,
                                                         std::string_view storedText);

  // Reads and checks one record file; nullopt with a reason on any fault.
  static std::optional<LevelRecord> readFile(const std::filesystem::path& file, std::string& why);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<LevelRecord>, std::less<>> cache_;
};

}  // namespace quorvik
