// The game's entry point: everything happens in the engine's runner and the start scene.
#include "engine/platform/CommandLine.h"
#include "engine/platform/Runner.h"
#include "game/bot/BotRun.h"
#include "game/bot/CampaignRun.h"
#include "game/flow/GameInput.h"
#include "game/flow/HouseBanners.h"
#include "game/flow/LaunchFlags.h"
#include "game/vehicle/VehicleHooks.h"

// Registers one extra command-line flag, then fills a config with names, a start scene and three
// callbacks for the runner, whose result becomes the process exit code.
int main(int argc, char** argv) {
  // Added before RunGame receives argv, since main never reads the arguments itself.
  engine::CommandLine::AddFlag("vehicle", "ID", "vehicle driven in the drive sandbox or by --bot (1-22)");
  engine::RunnerConfig config;
  config.program = "ridgeline";
  config.title = "Ridgeline";
  config.version = RIDGELINE_VERSION;
  config.startScene = "SceneStart";
  config.checkFlags = [] { return game::LaunchFlags::Check(); };
  config.versionText = [] { return game::LaunchFlags::VersionText(RIDGELINE_VERSION); };
  // Nothing is installed at this point: the body is only stored, and its calls run in this order
  // once the callback is invoked.
  config.beforeStart = [] {
    game::GameInput::Configure();
    game::VehicleHooks::Install();
    game::BotRun::Install();
    game::CampaignRun::Install();
    game::HouseBanners::Install();
  };
  return engine::RunGame(argc, argv, config);
}
