#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvik {

// Replaces the file at `path` with `bytes` so that a reader sees either the old content or the
// new one, never a torn mix: the bytes go to a temporary file beside it, are flushed to disk, and
// the temporary is renamed over the old file. On failure the old file is untouched, the temporary
// is removed, `error` (when given) says why, and the result is false.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// Whether a file can be made in `dir`: a temporary is created, written and removed. Nothing is
// flushed to disk, since nothing of it is kept. On failure `error` (when given) says why.
bool canWriteIn(const std::filesystem::path& dir, std::string* error = nullptr);

// Tests only: called after the temporary is written and flushed, just before the rename; a false
// answer makes the write fail there, as a crash or a full disk would. Pass nullptr to clear.
void setBeforeRenameHookForTests(std::function<bool()> hook);

}  // namespace quorvik
