#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorvik {

namespace {

std::function<bool()>& beforeRenameHook() {
  static std::function<bool()> hook;
  return hook;
}

void setError(std::string* error, std::string_view what, int err) {
  if (error) *error = std::string(what) + ": " + std::strerror(err);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable; a failure here leaves a valid file either way, so it is ignored.
void syncFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool canWriteIn(const std::filesystem::path& dir, std::string* error) {
  std::string tmp = (dir / "write-test.tmp.XXXXXX").string();
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    setError(error, "cannot create a temporary file", errno);
    return false;
  }
  bool written = writeAll(fd, "ok");
  int err = errno;
  bool closed = ::close(fd) == 0;
  if (!closed && written) err = errno;
  ::unlink(tmp.c_str());
  if (!written || !closed) setError(error, written ? "cannot close" : "cannot write", err);
  return written && closed;
}

void setBeforeRenameHookForTests(std::function<bool()> hook) { beforeRenameHook() = std::move(hook); }

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
  // A unique temporary, so two writers never share one; its name never ends in ".txt", so a
  // leftover from a crash is never read as a value.
  std::string tmp = path.string() + ".tmp.XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    setError(error, "cannot create a temporary file", errno);
    return false;
  }
  auto fail = [&](std::string_view what, int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    setError(error, what, err);
    return false;
  };
  if (!writeAll(fd, bytes)) return fail("cannot write", errno);
  if (::fsync(fd) != 0) return fail("cannot flush", errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot close", errno);
  if (auto& hook = beforeRenameHook(); hook && !hook()) return fail("interrupted", EIO);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno);
  syncFolder(path.parent_path());
  return true;
}

}  // namespace quorvik
