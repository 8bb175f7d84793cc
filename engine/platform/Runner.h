// The program around the frame loop: flags, resources, data folder, preferences, the
// start scene, the window (or none when headless), automation and the loop itself.
// Headless runs use a fixed frame time of 1/60 s and run as fast as the CPU allows.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct RunnerConfig {
  std::string program = "ridgeline";
  std::string title = "Ridgeline";
  std::string startScene = "SceneStart";
  std::string version = "0.0.0";
  /// Called after flags, resources and preferences are ready, before the start scene loads.
  std::function<void()> beforeStart;
  /// Checks the program's own flags once they are parsed; an error text ends the run with
  /// exit code 2 before anything starts.
  std::function<std::optional<std::string>()> checkFlags;
  /// What `--version` prints, asked once the resource folder is set (`title version` without it).
  std::function<std::string()> versionText;
};

/// Exit codes: 0 success, 1 a failure at run time (start-up, content, a failed script), 2 bad
/// flags; the game raises the code with Application::SetExitCode.
int RunGame(int argc, const char* const* argv, const RunnerConfig& config);

class Engine;
class Window;

/// The subsystems every run has, in frame-slot order: input, physics, audio (the real
/// device or a silent one) and the renderer (GL with a window, null without).
void InstallSubsystems(Engine& engine, Window* window, bool useAudioDevice);

/// Registers the engine's own flags (RunGame does it; tools and tests may call it).
void RegisterEngineFlags();

}  // namespace engine
