// Cost of the race HUD per frame: the real HUD template as a race shows it (pedals, speedometer,
// distance bar, timer and best time, coins), its numbers changing every frame as they do
// while driving, a coin flying to its counter twice a second and a flip banner every
// three seconds, laid out and drawn on the null renderer. BM_RaceFrameWithoutHud is the
// same engine frame with no HUD; the difference is the HUD's own cost. Reports the UI
// draw calls the HUD adds.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/TrackHUDItems.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/hud/TrackMessages.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct HudRace {
  engine::Engine engine;
  game::TrackHUDWindow* hud = nullptr;
  engine::Camera* camera = nullptr;
  int frame = 0;

  explicit HudRace(bool withHud) {
    engine.AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    engine::Renderer::Current();
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0.f, 0.f, -10.f});
    camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
    if (!withHud) return;
    hud = game::TrackHUDWindow::instance();
    if (!hud) return;
    hud->ShowNow();
    // What a hand-made track shows while the car is on the ground.
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             hud->gasControl, hud->brakeControl, hud->vehicleSpeedController, hud->vehicleDistanceController})
      c->gameObject()->SetActive(true);
    for (engine::Component* c :
         std::initializer_list<engine::Component*>{hud->turnForwardControl, hud->turnBackControl})
      c->gameObject()->SetActive(false);
    hud->timeGroup->SetActive(true);
    hud->recordTimeGroup->SetActive(true);
    hud->trackRecordTimeLabel->text = "00:41:27";
  }
  ~HudRace() { game::TrackHUDWindow::DestroyWindow(); }

  void Frame() {
    if (hud) {
      ++frame;
      const float t = static_cast<float>(frame * kFrame);
      hud->vehicleSpeedController->SetSpeed(10 + frame % 9, 19.f);
      hud->vehicleDistanceController->DistanceChanged(static_cast<float>(frame % 6000) / 6000.f);
      hud->timerLabel->text = game::UIUtils::TrackTimeToString(std::chrono::milliseconds(frame * 16));
      if (frame % 30 == 0) hud->currencyFlyingController->FlySoftCurrency({t, 1.f, 0.f}, camera);
      if (frame % 180 == 0) hud->messagesController->AddRotationMessage(true, 1 + frame / 180 % 3);
    }
    engine.Frame(kFrame);
  }
};

void Run(benchmark::State& state, bool withHud) {
  engine::Resources::SetRoot(RIDGELINE_RESOURCES);
  engine::Screen::SetSize(1920, 1080);
  {
    HudRace race(withHud);
    if (withHud && !race.hud) {
      state.SkipWithError("no HUD template");
      return;
    }
    for (int i = 0; i < 240; ++i) race.Frame();  // pictures, glyphs and message templates loaded once
    int maxDrawCalls = 0;
    for (auto _ : state) {
      race.Frame();
      maxDrawCalls = std::max(maxDrawCalls, engine::Renderer::Current().stats().overlayDrawCalls);
    }
    state.counters["drawCalls"] = engine::Renderer::Current().stats().overlayDrawCalls;
    state.counters["maxDrawCalls"] = maxDrawCalls;
    state.counters["graphics"] = engine::UiSystem::Current().stats().graphics;
  }
  engine::Screen::SetSize(1280, 720);
}

void BM_RaceFrameWithHud(benchmark::State& state) { Run(state, true); }
void BM_RaceFrameWithoutHud(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_RaceFrameWithoutHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaceFrameWithHud)->Unit(benchmark::kMicrosecond);

}  // namespace
