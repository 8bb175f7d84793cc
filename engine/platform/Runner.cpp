#include "engine/platform/Runner.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/CommandLine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

void InstallSubsystems(Engine& engine, Window* window, bool useAudioDevice) {
  engine.AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
  PhysicsWorld::Install(engine);
  AudioSystem::Install(engine, useAudioDevice);
  // Without a window nothing is seen, so frames are not assembled and images only measured.
  Renderer::Install(engine, window).SetUnseen(window == nullptr);
}

void RegisterEngineFlags() {
  CommandLine::AddFlag("help", "", "list every flag and exit (also -h)");
  CommandLine::AddFlag("version", "", "print the game's version and exit");
  CommandLine::AddFlag("headless", "", "no window, no GL, no sound; fixed 1/60 s frames as fast as possible");
  CommandLine::AddFlag("frames", "N", "end the run after N frames");
  CommandLine::AddFlag("seconds", "S", "end the run after S seconds of unscaled game time");
  CommandLine::AddFlag("fixed-frames", "", "a windowed run steps 1/60 s per frame whatever the wall clock (repeatable screenshots)");
  CommandLine::AddFlag("automation", "FILE", "run an automation script beside the game");
  CommandLine::AddFlag("resources", "DIR", "resource folder (default: resources/ beside the binary)");
  CommandLine::AddFlag("data-dir", "DIR", "folder for the player's files (default: the platform's pref path)");
  CommandLine::AddFlag("seed", "N", "seed of the shared random generator, for repeatable runs");
  CommandLine::AddFlag("scene", "NAME", "start scene (default: SceneStart)");
  CommandLine::AddFlag("sandbox", "NAME", "start an engine sandbox scene instead of the game (physics)");
  CommandLine::AddFlag("language", "CODE", "system language to report, e.g. en or ru");
  CommandLine::AddFlag("log-file", "FILE", "also append the log to FILE");
  CommandLine::AddFlag("log-level", "LEVEL", "lowest level logged: debug, info, warning or error (default debug)");
  CommandLine::AddFlag("width", "PX", "window width (default 1280)");
  CommandLine::AddFlag("height", "PX", "window height (default 720)");
  CommandLine::AddFlag("fullscreen", "", "start in desktop fullscreen (F11 or Alt+Enter toggles)");
  CommandLine::AddFlag("windowed", "", "start in a window");
  CommandLine::AddFlag("audio", "", "headless runs use the real sound device too, in real time (default: a silent one)");
}

namespace {

// Preference keys of the engine's own; the game's keys never start with "Engine.".
constexpr const char* kPrefWindowWidth = "Engine.Window.Width";
constexpr const char* kPrefWindowHeight = "Engine.Window.Height";
constexpr const char* kPrefWindowFullscreen = "Engine.Window.Fullscreen";

struct Limits {
  long long frames = -1;
  double seconds = -1.0;
};

std::optional<std::string> ReadSettings(Limits& limits, WindowSettings& window) {
  if (CommandLine::Has("frames")) {
    if (auto e = CommandLine::GetInt("frames", limits.frames)) return e;
    if (limits.frames < 0) return "--frames must not be negative, got '" + CommandLine::Get("frames") + "'";
  }
  if (CommandLine::Has("seconds"))
    if (auto e = CommandLine::GetNonNegative("seconds", limits.seconds)) return e;
  if (CommandLine::Has("seed")) {
    long long seed = 0;
    if (auto e = CommandLine::GetInt("seed", seed)) return e;
    Random::Seed(static_cast<uint64_t>(seed));
  }
  long long v = 0;
  if (CommandLine::Has("width")) {
    if (auto e = CommandLine::GetInt("width", v)) return e;
    window.width = static_cast<int>(v);
  }
  if (CommandLine::Has("height")) {
    if (auto e = CommandLine::GetInt("height", v)) return e;
    window.height = static_cast<int>(v);
  }
  if (window.width < 64 || window.height < 64 || window.width > 16384 || window.height > 16384)
    return std::string("--width and --height must be between 64 and 16384 pixels");
  window.fullscreen = CommandLine::Has("fullscreen") && !CommandLine::Has("windowed");
  if (CommandLine::Has("log-level")) {
    std::string level = CommandLine::Get("log-level");
    if (level == "debug") Log::SetMinLevel(LogLevel::Debug);
    else if (level == "info") Log::SetMinLevel(LogLevel::Info);
    else if (level == "warning") Log::SetMinLevel(LogLevel::Warning);
    else if (level == "error") Log::SetMinLevel(LogLevel::Error);
    else return "--log-level must be debug, info, warning or error, got '" + level + "'";
  }
  return std::nullopt;
}

// An error text unless the resource folder exists and holds scenes to start from.
std::optional<std::string> CheckResources(const std::filesystem::path& folder, bool found) {
  if (!found) return "Resource folder not found: " + folder.string() + " (build the game, or pass --resources DIR)";
  if (Resources::List("Scenes", ResourceKind::Scene).empty())
    return "Resource folder " + folder.string() + " holds no scenes: it is not the game's resources (pass --resources DIR)";
  return std::nullopt;
}

}  // namespace

int RunGame(int argc, const char* const* argv, const RunnerConfig& config) {
#if defined(__GLIBC__)
  // Image buffers are large and short-lived (decoded, uploaded, dropped). A fixed mmap
  // threshold gives each back to the system when freed; the default one rises with the
  // first freed image and from then on leaves them to fragment the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  RegisterEngineFlags();
  if (auto error = CommandLine::Parse(argc, argv)) {
    std::fprintf(stderr, "%s: %s\n", config.program.c_str(), error->c_str());
    return 2;
  }
  if (CommandLine::Has("help")) {
    std::printf("%s %s\n\n%s", config.title.c_str(), config.version.c_str(), CommandLine::Help(config.program).c_str());
    return 0;
  }
  Limits limits;
  WindowSettings windowSettings;
  windowSettings.title = config.title;
  if (auto error = ReadSettings(limits, windowSettings)) {
    std::fprintf(stderr, "%s: %s\n", config.program.c_str(), error->c_str());
    return 2;
  }
  const bool headless = CommandLine::Has("headless");
  if (CommandLine::Has("log-file") && !Log::SetFile(CommandLine::Get("log-file"))) {
    std::fprintf(stderr, "%s: cannot open the log file %s\n", config.program.c_str(), CommandLine::Get("log-file").c_str());
    return 2;
  }
  if (config.checkFlags) {
    if (auto error = config.checkFlags()) {
      std::fprintf(stderr, "%s: %s\n", config.program.c_str(), error->c_str());
      return 2;
    }
  }

  std::filesystem::path resources = CommandLine::Has("resources") ? std::filesystem::path(CommandLine::Get("resources"))
                                                                  : Resources::DefaultRoot();
  const bool resourcesFound = Resources::SetRoot(resources);
  if (CommandLine::Has("version")) {
    const bool known = resourcesFound && config.versionText;
    std::printf("%s\n", known ? config.versionText().c_str() : (config.title + " " + config.version).c_str());
    return 0;
  }
  if (auto error = CheckResources(resources, resourcesFound)) {
    Log::Error(*error);
    return 1;
  }
  if (CommandLine::Has("data-dir")) Application::SetPersistentDataPath(CommandLine::Get("data-dir"));
  if (CommandLine::Has("language")) SystemInfo::SetLanguageOverride(CommandLine::Get("language"));
  // A scripted run, windowed or not, must not launch a browser: it logs the address instead.
  SystemInfo::SetHeadless(headless || CommandLine::Has("automation"));
  Prefs::Open(Application::persistentDataPath() / "prefs.json");
  // The window comes back as the player left it, unless the flags say otherwise.
  if (!CommandLine::Has("width") && !CommandLine::Has("height")) {
    windowSettings.width = std::clamp(Prefs::GetInt(kPrefWindowWidth, windowSettings.width), 320, 16384);
    windowSettings.height = std::clamp(Prefs::GetInt(kPrefWindowHeight, windowSettings.height), 240, 16384);
  }
  if (!CommandLine::Has("fullscreen") && !CommandLine::Has("windowed"))
    windowSettings.fullscreen = Prefs::GetInt(kPrefWindowFullscreen, 0) != 0;

  std::unique_ptr<Automation> automation;
  if (CommandLine::Has("automation")) {
    try {
      automation = std::make_unique<Automation>(AutomationScript::Load(CommandLine::Get("automation")));
    } catch (const ContentError& e) {
      std::fprintf(stderr, "%s: %s\n", config.program.c_str(), e.what());
      return 1;
    }
  }

  Log::Info(config.title + " " + config.version + " starting" + (headless ? " (headless)" : "") + ", seed " +
            std::to_string(Random::CurrentSeed()) + ", data " + Application::persistentDataPath().string());

  std::unique_ptr<Window> window;
  if (!headless) {
    // A touch must reach the game once: no mouse events made up from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    window = std::make_unique<Window>();
    if (auto error = window->Open(windowSettings)) {
      Log::Error("Window: " + *error + " (use --headless to run without a display)");
      return 1;
    }
  }

  auto engine = std::make_unique<Engine>();
  InstallSubsystems(*engine, window.get(), !headless || CommandLine::Has("audio"));
  AudioSystem& audio = *AudioSystem::Current();
  // A paused or unfocused game is silent; the master group is the engine's own to turn down.
  auto applyMute = [&audio](bool) {
    bool silent = Application::isPaused() || !Application::isFocused();
    audio.mixer().SetFloat("MasterVolume", silent ? AudioMixer::kMinDecibels : 0.f);
  };
  Application::onPauseChanged.Add(&audio, applyMute);
  Application::onFocusChanged.Add(&audio, applyMute);
  // Every way out of the run tears down in this order: listeners, scenes, window, preferences.
  auto shutdown = [&] {
    Application::onPauseChanged.RemoveAll(&audio);
    Application::onFocusChanged.RemoveAll(&audio);
    engine.reset();
    window.reset();
    Prefs::Close();
    Automation::SetScreenshotHandler(nullptr);
  };
  if (window) {
    Automation::SetScreenshotHandler([](const std::string& file) -> std::optional<std::string> {
      Renderer::Current().Screenshot(file);
      return std::nullopt;
    });
  }
  // Preferences reach the disk once per frame at most, and never later than the frame after a change.
  engine->AddHook(FrameSlot::EndOfFrame, [] {
    if (Prefs::IsDirty()) Prefs::Save();
  });

  if (config.beforeStart) config.beforeStart();

  std::string startScene = CommandLine::Get("scene", config.startScene);
  if (CommandLine::Has("sandbox")) {
    std::string name = CommandLine::Get("sandbox");
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    startScene = "Sandbox";
    startScene.append(name);
  }
  if (!Resources::Exists("Scenes/" + startScene, ResourceKind::Scene)) {
    std::string known;
    for (const std::string& s : Resources::List("Scenes", ResourceKind::Scene)) known.append(" ").append(s, 7);
    Log::Error("No scene named " + startScene + " (scenes:" + known + ")");
    shutdown();
    return 2;
  }

  int exitCode = 0;
  try {
    engine->scenes().LoadSceneNow(startScene);
  } catch (const std::exception& e) {
    Log::Error("Cannot start: " + std::string(e.what()));
    shutdown();
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  constexpr double kHeadlessFrame = 1.0 / 60.0;
  // A headless run that is heard (--audio) keeps real time: the device plays in real
  // seconds, and frames run faster would squeeze the game's sounds into a blur.
  const bool headlessRealTime = !window && audio.device().IsAudible();
  // Windowed scenario tests take screenshots at moments of the game's own time; a loaded
  // machine must not change what those moments show.
  const bool fixedFrames = CommandLine::Has("fixed-frames");
  auto nextHeadlessFrame = Clock::now();
  while (true) {
    if (window) window->PollEvents();
    if (automation) {
      automation->Step();
      if (automation->failed()) {
        std::fprintf(stderr, "Automation failed: %s\n", automation->failure().c_str());
        Log::Error("Automation failed");
        exitCode = 1;
        Application::NotifyQuitting();
        break;
      }
      if (automation->finished() && headless && limits.frames < 0 && limits.seconds < 0 &&
          !Application::IsQuitRequested() && !Application::HasQuit()) {
        // A finished script ends a headless run the way a player would: by quitting.
        Log::Info("Automation script finished");
        Application::Quit();
        automation.reset();
      }
    }
    double dt = kHeadlessFrame;
    if (window && !fixedFrames) {
      auto now = Clock::now();
      dt = std::min(std::chrono::duration<double>(now - last).count(), 0.25);
      last = now;
    }
    engine->Frame(dt);
    if (headlessRealTime) {
      nextHeadlessFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kHeadlessFrame));
      auto now = Clock::now();
      if (nextHeadlessFrame > now)
        SDL_Delay(static_cast<Uint32>(std::chrono::duration<double, std::milli>(nextHeadlessFrame - now).count()));
      else if (now - nextHeadlessFrame > std::chrono::milliseconds(250))
        nextHeadlessFrame = now;  // a long stall is not caught up by a burst of frames
    }
    if (window) {
      window->Present();
      if (Time::frameCount() == 1)
        Log::Debug("First frame presented at unix us " + std::to_string(engine::Clock::SystemUnixMicros()));
      if (!window->vsync()) {
        // Without vsync a trivial frame would spin the CPU; hold the pace at the cap.
        constexpr double kMinFrame = 1.0 / 144.0;
        double spent = std::chrono::duration<double>(Clock::now() - last).count();
        if (spent < kMinFrame) SDL_Delay(static_cast<Uint32>((kMinFrame - spent) * 1000.0));
      }
    }
    if (Application::IsQuitRequested() && Application::ProcessQuitRequest()) break;
    if ((limits.frames >= 0 && Time::frameCount() >= limits.frames) ||
        (limits.seconds >= 0 && Time::unscaledTime() + 1e-9 >= limits.seconds)) {
      Log::Info("Run ended after " + std::to_string(Time::frameCount()) + " frames");
      Application::NotifyQuitting();
      break;
    }
  }
  if (window) {
    int w = 0, h = 0;
    window->GetWindowedSize(w, h);
    if (w > 0 && h > 0) {
      Prefs::SetInt(kPrefWindowWidth, w);
      Prefs::SetInt(kPrefWindowHeight, h);
    }
    Prefs::SetInt(kPrefWindowFullscreen, window->fullscreen() ? 1 : 0);
  }
  Prefs::Save();
  shutdown();
  return std::max(exitCode, Application::exitCode());
}

}  // namespace engine
