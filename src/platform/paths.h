#pragma once
#include <filesystem>

namespace quorvik {

// Folder that holds the level packs (levels/, levelsc/, ...) and assets/: the executable's own
// folder, so the game works from any working directory. QUORVIK_ROOT overrides it.
std::filesystem::path resourceRoot();

// Where the screens' asset paths ("images/x.png", "sounds/y.mp3") are resolved.
inline std::filesystem::path assetRoot() { return resourceRoot() / "assets"; }

}  // namespace quorvik
