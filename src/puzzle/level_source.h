#pragma once
// The run's level packs, as the puzzle screen (and, later, its completion step) loads them.
// Records are loaded once per run and kept, so the loader lives for the whole process; start-up
// of a new run in the same process (the screen tests) points it at a fresh root.
#include <filesystem>

#include "app/levels/packs.h"

namespace quorvik::puzzle {

// The packs under resourceRoot() unless useLevelRoot() chose another folder.
LevelPacks& levelPacks();

// Starts a fresh cache on `root` (the folder holding levels/, levelsc/, ...).
void useLevelRoot(const std::filesystem::path& root);

}  // namespace quorvik::puzzle
