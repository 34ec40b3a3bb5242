#include "platform/value_store.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/atomic_file.h"

namespace quorvik {

namespace {

// Every value is a short number; anything longer is not one and is not read whole.
constexpr size_t kMaxValueBytes = 64;

}  // namespace

std::optional<int> parseWholeNumber(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

ValueStore::ValueStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

bool ValueStore::isValidKey(std::string_view key) {
  constexpr std::string_view ext = ".txt";
  if (key.size() <= ext.size() || !key.ends_with(ext)) return false;
  for (char c : key.substr(0, key.size() - ext.size())) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string ValueStore::read(std::string_view key) const {
  if (!isValidKey(key)) return "";
  const std::filesystem::path file = dir_ / std::string(key);
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? std::string(kEmpty) : std::string();
  std::string text;
  char buf[kMaxValueBytes + 1];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text.clear();
      break;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxValueBytes) {
      text.clear();
      break;
    }
  }
  ::close(fd);
  return text;
}

std::optional<int> ValueStore::readNumber(std::string_view key) const {
  return parseWholeNumber(read(key));
}

bool ValueStore::write(std::string_view key, int value) {
  if (!isValidKey(key)) {
    std::fprintf(stderr, "quorvik: refusing to save under the bad key \"%.*s\"\n",
                 static_cast<int>(key.size()), key.data());
    return false;
  }
  std::string error;
  if (!writeFileAtomically(dir_ / std::string(key), std::to_string(value), &error)) {
    // Not a diagnostic: the player's progress did not reach the disk.
    std::fprintf(stderr, "quorvik: could not save %.*s in %s: %s\n", static_cast<int>(key.size()),
                 key.data(), dir_.c_str(), error.c_str());
    return false;
  }
  return true;
}

bool ValueStore::writeDefault(std::string_view key, int value) {
  if (!isEmpty(key)) return true;
  return write(key, value);
}

}  // namespace quorvik
