#include "app/launch.h"

namespace quorvik {

// Placeholder until start-up exists: nothing to prepare yet.
bool startGame(engine::Engine&, const LaunchOptions&) { return true; }

}  // namespace quorvik
