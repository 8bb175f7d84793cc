// The part of the start scene a menu window's benchmark needs: constants, version, texts,
// both catalogues, a fresh profile and the window manager, on the null renderer at
// 1920×1080, with the window `W` made by the manager. One per benchmark; main thread.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/Player.h"
#include "game/ui/WindowsManager.h"

template <class W>
class MenuBenchScene {
 public:
  MenuBenchScene() {
    engine::Resources::SetRoot(RIDGELINE_RESOURCES);
    engine::Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<engine::Engine>();
    engine::Renderer::Current();
    engine::GameObject* globals = engine::GameObject::Create("Globals");
    globals->AddComponent<game::GlobalConstantsController>();
    globals->AddComponent<game::GlobalVersionController>();
    game::GlobalConstantsController::Load();
    game::GlobalVersionController::Load();
    game::LocalizedAssets::Load();
    game::TrackAssets::Load();
    game::VehicleAssets::Load();
    game::Player::SetCurrent(&player_);
    engine::GameObject* ui = engine::GameObject::Create("UI");
    ui->AddComponent<game::WindowsManager>()->windowGroup = engine::GameObject::Create("Windows", &ui->transform());
    Frame();
    window = W::instance();
  }
  ~MenuBenchScene() {
    W::DestroyWindow();
    Frame();
    game::Player::SetCurrent(nullptr);
    engine_.reset();
    game::VehicleAssets::Unload();
    game::TrackAssets::Unload();
    game::LocalizedAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
    engine::Screen::SetSize(1280, 720);
  }
  MenuBenchScene(const MenuBenchScene&) = delete;
  MenuBenchScene& operator=(const MenuBenchScene&) = delete;

  void Frame() { engine_->Frame(1.0 / 60.0); }

  W* window = nullptr;

 private:
  game::Player player_;
  std::unique_ptr<engine::Engine> engine_;
};
