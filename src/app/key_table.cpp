#include "app/key_handler.h"

// Kept apart from the handler's installation, so the table is usable without an engine.

namespace quorvik {

KeyDecision decideKey(std::string_view keyName, engine::KeyPhase phase) {
  const bool pressed = phase == engine::KeyPhase::Down;
  if (keyName == "back" && !pressed) return {true, true};
  if ((keyName == "volumeUp" || keyName == "volumeDown") && pressed) return {false, false};
  return {true, false};
}

}  // namespace quorvik
