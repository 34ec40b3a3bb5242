#pragma once
#include <filesystem>
#include <string>

// A fresh folder for one test, removed with it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  // Puts raw text into a file, as a damaged or foreign file would hold it.
  void put(const std::string& name, const std::string& text) const;
  std::string get(const std::string& name) const;

 private:
  std::filesystem::path path_;
};
