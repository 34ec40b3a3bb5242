#pragma once
// One level record as the puzzle screen reads it.
//
// A record is one JSON object per level, its keys in a fixed order (see fieldsOf()). The puzzle
// screen reads only the regular fields: clues 1 to 6 (with the second clue lines in category 5),
// answers 1 to 6, letter counts 1 to 6, chunks 1 to 16 and their flags. Records never change once
// loaded; the loader (packs.h) hands out const pointers that stay valid for the whole run.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvik {

// The shapes a record file can take.
enum class RecordForm {
  Regular,     // six clues, sixteen chunks, with content
  Template,    // regular fields, one picture in every clue, everything else empty
  SevenClue,   // seven clues, twenty chunks and a title ("dialetype")
  LetterTile,  // three clues, number-valued letter counts, twenty one-letter tiles, fact lines
};

// Field names, numbered as the records spell them: questionField(3) is "question03F".
std::string questionField(int k);        // "question0KF", K = 1..7
std::string secondLineField(int k);      // "question0K2F", K = 1..6
std::string answerField(int k);          // "thecorrectword0KF"
std::string countField(int k);           // "lettersword0KF"
std::string chunkField(int k);           // "chletterKK"
std::string activeField(int k);          // "chletterKKActive"
std::string letterBoxField(int k);       // "letbox0Kletters0K", K = 1..3
std::string factField(int group, int line);  // "fact0GL"

// Every field of a form, in the order the record files keep them. Second clue lines (category 5)
// stand right after question06F.
std::vector<std::string> fieldsOf(RecordForm form, bool secondLines = false);

class LevelRecord {
 public:
  static constexpr int kClues = 6;
  static constexpr int kChunks = 16;

  // Takes the fields the puzzle screen reads. nullopt, with the reason in `why`, when one of
  // them is missing, or a clue, answer, count or chunk is not text. Flags may hold anything: only
  // the number 1 makes a chunk take taps.
  static std::optional<LevelRecord> fromJson(const nlohmann::ordered_json& json, std::string& why);

  // Slot numbers are 1-based as in the field names; a number out of range gives "" (or false).
  const std::string& clue(int k) const;            // picture path or clue text, k = 1..6
  const std::string& clueSecondLine(int k) const;  // "" when the record has no second lines
  bool hasSecondLines() const { return hasSecondLines_; }
  const std::string& answer(int k) const;          // capitals, compared exactly with the built word
  const std::string& letterCount(int k) const;     // decimal text, shown as stored
  const std::string& chunk(int k) const;           // k = 1..16, tray order
  bool chunkActive(int k) const;                   // the flag is the number 1

  // The whole record as read, for the fields the puzzle screen has no accessor for.
  const nlohmann::ordered_json& json() const { return json_; }

 private:
  nlohmann::ordered_json json_;
  std::array<std::string, kClues> clues_, secondLines_, answers_, counts_;
  std::array<std::string, kChunks> chunks_;
  std::array<bool, kChunks> active_{};
  bool hasSecondLines_ = false;
};

}  // namespace quorvik
