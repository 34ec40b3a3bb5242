#pragma once
// Device services: keys and alerts.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class KeyPhase { Down, Up };

struct KeyEvent {
  std::string keyName;  // "back" (Escape, Android back), "menu", "volumeUp", "volumeDown", else
                        // SDL's key name in lowercase
  KeyPhase phase = KeyPhase::Down;
};
// Returns true when handled. An unhandled release of "back" ends the app (the phone's default).
using KeyHandler = std::function<bool(const KeyEvent&)>;

struct AlertOptions {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // "Yes", "No"
  // 1-based index of the chosen button; 0 when dismissed without a choice (back key).
  std::function<void(int)> onComplete;
};

}  // namespace engine
