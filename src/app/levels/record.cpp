#include "app/levels/record.h"

#include <cstdio>

namespace quorvik {

namespace {

std::string numbered(const char* format, int a, int b = 0) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

std::string questionField(int k) { return numbered("question%02dF", k); }
std::string secondLineField(int k) { return numbered("question%02d2F", k); }
std::string answerField(int k) { return numbered("thecorrectword%02dF", k); }
std::string countField(int k) { return numbered("lettersword%02dF", k); }
std::string chunkField(int k) { return numbered("chletter%02d", k); }
std::string activeField(int k) { return numbered("chletter%02dActive", k); }
std::string letterBoxField(int k) { return numbered("letbox%02dletters%02d", k, k); }
std::string factField(int group, int line) { return numbered("fact%02d%d", group, line); }

std::vector<std::string> fieldsOf(RecordForm form, bool secondLines) {
  std::vector<std::string> f;
  const bool seven = form == RecordForm::SevenClue;
  if (form == RecordForm::LetterTile) {
    for (int k = 1; k <= 3; ++k) f.push_back(questionField(k));
    for (int k = 1; k <= 3; ++k) f.push_back(letterBoxField(k));
    for (int k = 1; k <= 3; ++k) f.push_back(answerField(k));
    for (int k = 1; k <= 20; ++k) f.push_back(chunkField(k));
    for (int k = 1; k <= 20; ++k) f.push_back(activeField(k));
    f.push_back("answersposition");
    for (int g = 1; g <= 3; ++g)
      for (int l = 1; l <= 3; ++l) f.push_back(factField(g, l));
    return f;
  }
  const int clues = seven ? 7 : 6;
  const int chunks = seven ? 20 : 16;
  for (int k = 1; k <= clues; ++k) f.push_back(questionField(k));
  if (secondLines && !seven)
    for (int k = 1; k <= 6; ++k) f.push_back(secondLineField(k));
  for (int k = 1; k <= clues; ++k) f.push_back(answerField(k));
  for (int k = 1; k <= clues; ++k) f.push_back(countField(k));
  for (int k = 1; k <= chunks; ++k) f.push_back(chunkField(k));
  for (int k = 1; k <= chunks; ++k) f.push_back(activeField(k));
  f.push_back("answersposition");
  if (seven) f.push_back("dialetype");
  return f;
}

std::optional<LevelRecord> LevelRecord::fromJson(const nlohmann::ordered_json& json,
                                                 std::string& why) {
  if (!json.is_object()) {
    why = "the file does not hold a JSON object";
    return std::nullopt;
  }
  LevelRecord r;
  auto text = [&](const std::string& name, std::string& into) {
    const auto it = json.find(name);
    if (it == json.end()) {
      why = "field \"" + name + "\" is missing";
      return false;
    }
    if (!it->is_string()) {
      why = "field \"" + name + "\" is not text";
      return false;
    }
    into = it->get<std::string>();
    return true;
  };
  for (int k = 1; k <= kClues; ++k) {
    if (!text(questionField(k), r.clues_[k - 1]) || !text(answerField(k), r.answers_[k - 1]) ||
        !text(countField(k), r.counts_[k - 1]))
      return std::nullopt;
  }
  // Second lines belong to category 5; a record has all six or none.
  r.hasSecondLines_ = json.contains(secondLineField(1));
  if (r.hasSecondLines_) {
    for (int k = 1; k <= kClues; ++k)
      if (!text(secondLineField(k), r.secondLines_[k - 1])) return std::nullopt;
  }
  for (int k = 1; k <= kChunks; ++k) {
    if (!text(chunkField(k), r.chunks_[k - 1])) return std::nullopt;
    const auto it = json.find(activeField(k));
    if (it == json.end()) {
      why = "field \"" + activeField(k) + "\" is missing";
      return std::nullopt;
    }
    r.active_[k - 1] = it->is_number_integer() && it->get<long long>() == 1;
  }
  if (!json.contains("answersposition")) {
    why = "field \"answersposition\" is missing";
    return std::nullopt;
  }
  r.json_ = json;
  return r;
}

const std::string& LevelRecord::clue(int k) const {
  return k >= 1 && k <= kClues ? clues_[k - 1] : emptyText();
}
const std::string& LevelRecord::clueSecondLine(int k) const {
  return k >= 1 && k <= kClues ? secondLines_[k - 1] : emptyText();
}
const std::string& LevelRecord::answer(int k) const {
  return k >= 1 && k <= kClues ? answers_[k - 1] : emptyText();
}
const std::string& LevelRecord::letterCount(int k) const {
  return k >= 1 && k <= kClues ? counts_[k - 1] : emptyText();
}
const std::string& LevelRecord::chunk(int k) const {
  return k >= 1 && k <= kChunks ? chunks_[k - 1] : emptyText();
}
bool LevelRecord::chunkActive(int k) const { return k >= 1 && k <= kChunks && active_[k - 1]; }

}  // namespace quorvik
