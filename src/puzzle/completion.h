#pragma once
// The completion step `elegxosNIKIS`, run by a one-shot timer 1000 ms after the sixth match.
// The timer is the engine's, not the scene's: the step must still record the level when the
// player has gone home in that second. So the callback holds values and weak handles only.
#include <memory>

#include "engine/engine.h"

namespace quorvik::puzzle {

struct Board;

struct CompletionContext {
  int category = 0;   // `whatlevel` when the screen was entered
  int language = 0;   // "chooselang2.txt" as read at entry
  int frequency = 0;  // "sorpainst.txt" as read at entry
  // The board that was completed; expired once the screen has been left (nothing is drawn then).
  std::weak_ptr<Board> board;
};

// The step itself: progress, flags, cloud write, interstitial count and the completion screen.
void elegxosNIKIS(engine::Engine& engine, const CompletionContext& context);

// The global handle of the pending completion timer (the alarm clock cancels it).
engine::TimerId& checkgameWintimer();

// Starts the 1000 ms timer that runs elegxosNIKIS with `context`.
engine::TimerId startCompletionTimer(engine::Engine& engine, CompletionContext context);

}  // namespace quorvik::puzzle
