#include "puzzle/completion.h"

#include "puzzle/board.h"

namespace quorvik::puzzle {

engine::TimerId& checkgameWintimer() {
  static engine::TimerId id;
  return id;
}

engine::TimerId startCompletionTimer(engine::Engine& engine, CompletionContext context) {
  engine::Engine* e = &engine;  // the engine outlives every scene and timer
  checkgameWintimer() = engine.timer(1000, [e, context](const engine::TimerEvent&) {
    elegxosNIKIS(*e, context);
  });
  return checkgameWintimer();
}

void elegxosNIKIS(engine::Engine&, const CompletionContext& context) {
  // Completion (progress, flags, cloud write, interstitial, completion screen) comes with its
  // own change; the board is only drawn on while it still exists.
  if (auto board = context.board.lock()) {
    (void)board;
  }
}

}  // namespace quorvik::puzzle
