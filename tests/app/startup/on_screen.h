#pragma once
#include <optional>
#include <string>

#include "engine/engine.h"

// What is on screen, read from the engine's own dump (held while it is searched).
struct OnScreen {
  float x = 0, y = 0;
};

inline std::optional<OnScreen> findOnScreen(const engine::Engine& e, const char* field,
                                            const std::string& value) {
  const nlohmann::json d = e.dump();
  for (const auto& o : d["objects"])
    if (o.value("visible", false) && o.value(field, std::string()) == value)
      return OnScreen{o.value("x", 0.0f), o.value("y", 0.0f)};
  return std::nullopt;
}

inline std::optional<OnScreen> findText(const engine::Engine& e, const std::string& text) {
  return findOnScreen(e, "text", text);
}

inline std::optional<OnScreen> findImage(const engine::Engine& e, const std::string& path) {
  return findOnScreen(e, "image", path);
}
