#include "app/key_handler.h"

#include "engine/engine.h"

namespace quorvik {

namespace {

void askExit(engine::Engine& engine) {
  engine::AlertOptions alert;
  alert.title = "Exit";
  alert.message = "Are you sure?";
  alert.buttons = {"Yes", "No"};
  // "No" or a dismissal leaves the screen below as it was.
  alert.onComplete = [&engine](int button) {
    if (button == 1) engine.exit();
  };
  engine.showAlert(std::move(alert));
}

}  // namespace

void installKeyHandler(engine::Engine& engine) {
  engine.setKeyHandler([&engine](const engine::KeyEvent& e) {
    KeyDecision d = decideKey(e.keyName, e.phase);
    // A second release while the question is open does not stack another on it.
    if (d.askExit && !engine.alertOpen()) askExit(engine);
    return d.handled;
  });
}

}  // namespace quorvik
