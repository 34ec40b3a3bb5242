#pragma once
#include <string_view>

#include "engine/device.h"

namespace engine {
class Engine;
}

namespace quorvik {

// What the one key handler of the run does with a key event.
struct KeyDecision {
  bool handled;   // false lets the system act (the volume keys change the volume)
  bool askExit;   // show the exit question
};

// Back released asks to exit; volume presses go to the system; everything else is swallowed, so
// the back key never moves between screens.
KeyDecision decideKey(std::string_view keyName, engine::KeyPhase phase);

// Installs the handler for the whole run. The exit question is "Exit" / "Are you sure?" with
// "Yes" (ends the app) and "No", in English whatever the language.
void installKeyHandler(engine::Engine& engine);

}  // namespace quorvik
