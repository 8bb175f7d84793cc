// The stage every menu window test stands on: the game's built resources, a scratch data
// folder of its own (preferences in it), a fresh engine whose input slot reads the input,
// the game's constants and texts, and the window manager the windows register with.
// Fixtures add their catalogues, profile and hooks between OpenStage and CloseStage.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/ui/WindowsManager.h"

namespace menus_test {

class MenuStageTest : public testing::Test {
 protected:
  /// Opens the stage on a screen of `width` x `height`; returns the object holding the
  /// constants, where fixtures add other global components.
  engine::GameObject* OpenStage(const std::string& name, int width, int height) {
    static int counter = 0;
    previousRoot_ = engine::Resources::Root();
    EXPECT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    dir_ = std::filesystem::temp_directory_path() /
           ("ridgeline-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
    engine::Prefs::Open(dir_ / "prefs.json");
    engine::Input::Reset();
    engine::Screen::SetSize(width, height);
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    engine::GameObject* globals = engine::GameObject::Create("Globals");
    globals->AddComponent<game::GlobalConstantsController>();
    game::GlobalConstantsController::Load();
    game::LocalizedAssets::Load();
    return globals;
  }

  void AddWindowManager() {
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
  }

  /// Ends the engine, then runs `afterEngine` (catalogue unloads and the like), then puts
  /// back everything OpenStage changed and removes the scratch folder.
  void CloseStage(const std::function<void()>& afterEngine = {}) {
    engine_.reset();
    if (afterEngine) afterEngine();
    game::LocalizedAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
    engine::Input::Reset();
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot_);
    std::filesystem::remove_all(dir_);
  }

  void Frame(double dt = 1.0 / 60.0) { engine_->Frame(dt); }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace menus_test
