#pragma once
// Small helpers for the engine tests: a temporary asset folder, test images and sounds, scenes
// from lambdas.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/headless/runner.h"

namespace enginetest {

struct TempDir {
  std::filesystem::path path;
  TempDir();
  ~TempDir();
};

// A solid-colour PNG of w x h pixels at root/rel.
void writePng(const std::filesystem::path& root, const std::string& rel, int w, int h, unsigned rgba);
// A silent 16-bit mono WAV of the given length.
void writeWav(const std::filesystem::path& root, const std::string& rel, int ms);

// Registers a scene whose create() runs the given function.
void addScene(engine::Engine& e, const std::string& name, std::function<void(engine::Scene&)> create,
              std::function<void(engine::Scene&, engine::ScenePhase)> show = nullptr,
              std::function<void(engine::Scene&, engine::ScenePhase)> hide = nullptr,
              std::function<void(engine::Scene&)> destroy = nullptr);

// A headless runner on a fresh asset folder.
struct Fixture {
  TempDir dir;
  engine::HeadlessRunner runner;
  engine::Engine& eng;
  explicit Fixture(int w = 640, int h = 960);
};

}  // namespace enginetest
