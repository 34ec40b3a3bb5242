#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace quorvik {

std::filesystem::path resourceRoot() {
  if (const char* env = std::getenv("QUORVIK_ROOT"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

}  // namespace quorvik
