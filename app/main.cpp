// The game's entry point: everything happens in the engine's runner and the start scene.
#include "engine/platform/Runner.h"
#include "game/flow/GameInput.h"

int main(int argc, char** argv) {
  engine::RunnerConfig config;
  config.program = "ridgeline";
  config.title = "Ridgeline";
  config.version = RIDGELINE_VERSION;
  config.startScene = "SceneStart";
  config.beforeStart = [] { game::GameInput::Configure(); };
  return engine::RunGame(argc, argv, config);
}
