#include "app/launch.h"
#include "engine/engine.h"
#include "puzzle/game_scene.h"
#include "screens/choolang.h"

namespace quorvik {

// Every scene of the game, by the name the screens go to.
void registerScenes(engine::Engine& engine) {
  engine.registerScene("choolang", makeChoolang);
  engine.registerScene(puzzle::kGameScene, puzzle::makeGameScene);
}

}  // namespace quorvik
