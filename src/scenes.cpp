#include "app/launch.h"

namespace quorvik {

// Every scene of the game, by the name the screens go to.
void registerScenes(engine::Engine&) {}

}  // namespace quorvik
