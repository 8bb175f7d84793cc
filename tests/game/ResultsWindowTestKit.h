// A race of the race tests with the window manager and the real HUD over it, as the track
// stage shows them, for the popups that open over a race (pause, checkpoint): the race's
// and the popups' log lines, a profile written as earlier sessions left it, and a version
// file with or without the debug flag.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/common/GlobalVersionController.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/results/PauseWindow.h"
#include "game/results/TrackCheckpointWindow.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"
#include "game/vehicle/TrackCameraController.h"
#include "tests/game/RaceTestKit.h"

namespace results_test {

class ResultsRaceTest : public race_test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    game::GlobalSettingsController::ResetForTests();
    game::GlobalSettingsController::Load();
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
    lines.clear();
    logListener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override {
    engine::Log::RemoveListener(logListener_);
    game::TrackHUDWindow::openCheckpointWindow = nullptr;
    game::PauseWindow::DestroyWindow();
    game::TrackCheckpointWindow::DestroyWindow();
    game::TrackHUDWindow::DestroyWindow();
    game::MessageWindow::DestroyWindow();
    RaceTest::TearDown();
    game::GlobalSettingsController::ResetForTests();
  }

  /// The race of track `id` with the HUD shown when the track is created.
  void Race(int id, const std::function<void(engine::Transform*)>& objects = {}) {
    game::GlobalGameController::LoadTrack(id);
    ASSERT_NE(game::GlobalGameController::CurrentTrack(), nullptr);
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0.f, 0.f, -10.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<game::TrackCameraController>()->trackCamera = camera;
    Build(300.f, objects);
    game::TrackController::onTrackCreated.Add(nullptr,
                                              std::function<void()>([] { game::TrackHUDWindow::ShowWindow(); }));
    Create();
    hud = game::TrackHUDWindow::instance();
    ASSERT_NE(hud, nullptr);
  }
  void RaceAndStart(int id, const std::function<void(engine::Transform*)>& objects = {}) {
    Race(id, objects);
    Seconds(1.7);
    ASSERT_TRUE(game::TrackController::IsTrackStarted());
  }

  /// The profile file as a player's earlier sessions left it, read afresh.
  void Profile(const nlohmann::json& data) {
    std::filesystem::create_directories(dir_ / "Data");
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player->Load();
    player->SetVehicle(1, false);
  }

  /// A loaded version with the debug flag as given.
  void Version(bool debug) {
    const std::filesystem::path versionDir = dir_ / "version";
    std::filesystem::create_directories(versionDir);
    std::ofstream(versionDir / "version.xml") << "<version><major>1.0</major><minor>1</minor><debug>"
                                              << (debug ? "true" : "false") << "</debug></version>";
    engine::GameObject::Create("Version")->AddComponent<game::GlobalVersionController>();
    ASSERT_TRUE(engine::Resources::SetRoot(versionDir));
    game::GlobalVersionController::Load();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
  }

  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto* button = go->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << go->name();
    button->onClick.Raise();
  }
  static void Tap(engine::Component* c) {
    ASSERT_NE(c, nullptr);
    Tap(c->gameObject());
  }
  /// A key pressed for one frame and let go.
  void Key(const char* name) {
    engine::Input::QueueKey(name, true);
    Steps(1);
    engine::Input::QueueKey(name, false);
    Steps(1);
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

  game::TrackHUDWindow* hud = nullptr;
  std::vector<std::string> lines;
  int logListener_ = 0;
};

}  // namespace results_test
