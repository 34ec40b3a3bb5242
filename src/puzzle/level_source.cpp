#include "puzzle/level_source.h"

#include <memory>

#include "platform/paths.h"

namespace quorvik::puzzle {

namespace {

std::unique_ptr<LevelPacks>& packs() {
  static std::unique_ptr<LevelPacks> p;
  return p;
}

}  // namespace

LevelPacks& levelPacks() {
  if (!packs()) packs() = std::make_unique<LevelPacks>(resourceRoot());
  return *packs();
}

void useLevelRoot(const std::filesystem::path& root) { packs() = std::make_unique<LevelPacks>(root); }

}  // namespace quorvik::puzzle
