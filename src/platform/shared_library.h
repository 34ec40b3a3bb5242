#pragma once
// A system library opened while the game runs rather than linked in, so that a start-up that
// never needs it does not pay the dynamic loader for it and its own libraries.
#include <string>

namespace platform {

class SharedLibrary {
 public:
  // Opens the library for the rest of the run (it is never closed).
  explicit SharedLibrary(const char* file);

  // Points fn at the library's function of that name; null when there is none.
  template <class Fn>
  void bind(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(symbol(name));
  }

  // Empty while the library is open and every function asked for was found; else what failed
  // first (the loader's message, or the missing function).
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);
  const char* file_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform
