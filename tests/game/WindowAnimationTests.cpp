// Popup animations: they run on unscaled time (so a paused game still opens popups), a
// close asked for mid-opening is ignored, and without an animation closing is immediate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/WindowAnimationManager.h"
#include "game/ui/WindowsManager.h"

namespace fs = std::filesystem;

namespace game {

// An empty popup class is enough here: its fields come from the template, and WindowConvention
// gives it the class-wide instance() and DestroyWindow() that the tests call.
class WaPopup : public BasePopupWindow, public WindowConvention<WaPopup> {};
RIDGELINE_COMPONENT(WaPopup);

namespace {

// Builds the popup prefab as JSON, with the animation type as the only varying part. The backdrop
// colour ends in alpha 0x99, which is 153 / 255 = 0.6; the tests expect that value as the opaque
// end of the background fade.
std::string Template(int animType) {
  return R"({"name": "WaPopup", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"},
      {"type": "WaPopup", "fields": {"priority": 5, "type": 1, "playOpeningClosingSound": false,
        "container": "container", "animManager": "."}},
      {"type": "WindowAnimationManager", "fields": {"container": "container", "background": "Backdrop",
        "animationType": )" + std::to_string(animType) + R"(}}],
    "children": [
      {"name": "Backdrop", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": "#2B3A5599"}}]},
      {"name": "container", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}}]}]})";
}

class WindowAnimationTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The process id and the parameter both go into the folder name, so parallel test processes
    // and the parameter runs do not delete each other's prefab.
    dir_ = fs::temp_directory_path() / ("ridgeline-anim-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Prefabs/UI");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Resources can read it.
    std::ofstream(dir_ / "Prefabs/UI/WaPopup.prefab") << Template(GetParam());
    engine::Resources::SetRoot(dir_);
    engine_ = std::make_unique<engine::Engine>();
    engine::GameObject* root = engine::GameObject::Create("UI");
    root->AddComponent<WindowsManager>()->windowGroup = root;
    // The durations are static and shared by all windows, so TearDown sets them back to 0. At 1/60
    // s a frame, showing takes 15 frames and hiding takes 12.
    WindowAnimationManager::showingDuration = 0.25f;
    WindowAnimationManager::hidingDuration = 0.2f;
    engine::Time::SetTimeScale(0.f);  // paused: popups still animate
    Frame();
  }
  void TearDown() override {
    // The popup is destroyed while the engine that holds its object still exists; resetting the
    // engine first would leave the class-wide handle pointing at a dead window.
    WaPopup::DestroyWindow();
    engine_.reset();
    WindowAnimationManager::showingDuration = WindowAnimationManager::hidingDuration = 0.f;
    fs::remove_all(dir_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(1.0 / 60.0);
  }
  void Frame() { Frames(1); }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_P(WindowAnimationTest, OpensWhilePausedAndIgnoresACloseMidOpening) {
  WaPopup* popup = WaPopup::instance();
  ASSERT_NE(popup, nullptr);
  auto* backdrop = popup->animManager->background;
  EXPECT_NEAR(popup->animManager->backGroundAlpha, 0.6f, 0.01f);
  popup->ShowNow();
  // Five frames are about 0.083 s of the 0.25 s opening, so the close on the next line lands in
  // the middle of the tween.
  Frames(5);
  popup->CloseWindow();  // still opening: ignored
  EXPECT_TRUE(popup->visible());
  Frames(12);  // 0.25 s of unscaled time in all
  engine::RectTransform* content = popup->animManager->container;
  // Every animation type must end in the same rest state, so the scale and the position are both
  // checked whichever one the type moves.
  EXPECT_NEAR(content->transform().localScale().x, 1.f, 1e-4f);
  EXPECT_NEAR(content->anchoredPosition.x, 0.f, 1e-4f);
  EXPECT_NEAR(content->anchoredPosition.y, 0.f, 1e-4f);
  EXPECT_NEAR(backdrop->color.a, 0.6f, 0.01f);
  popup->CloseWindow();
  EXPECT_TRUE(popup->visible());  // stays until the hiding tween completes
  // Thirteen frames are about 0.217 s, just past the 0.2 s hiding time.
  Frames(13);
  EXPECT_FALSE(popup->visible());
  EXPECT_TRUE(WindowsManager::WindowStack().empty());
}

INSTANTIATE_TEST_SUITE_P(Types, WindowAnimationTest,
                         ::testing::Values(static_cast<int>(AnimType::Scale), static_cast<int>(AnimType::MoveFromUp),
                                           static_cast<int>(AnimType::MoveFromDown),
                                           static_cast<int>(AnimType::MoveFromLeft),
                                           static_cast<int>(AnimType::MoveFromRight)));

TEST(WindowAnimationNoneTest, ClosesAtOnce) {
  fs::path dir = fs::temp_directory_path() / ("ridgeline-anim-none-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Prefabs/UI");
  std::ofstream(dir / "Prefabs/UI/WaPopup.prefab") << Template(0);
  engine::Resources::SetRoot(dir);
  {
    engine::Engine engine;
    engine::GameObject* root = engine::GameObject::Create("UI");
    root->AddComponent<WindowsManager>()->windowGroup = root;
    WaPopup* popup = WaPopup::instance();
    popup->ShowNow();
    // No frame runs between showing, closing and the check, so the popup has to disappear inside
    // CloseWindow itself.
    popup->CloseWindow();
    EXPECT_FALSE(popup->visible());
    // The inner block ends the engine's life before the folder is removed, and the popup is
    // destroyed while that engine is still alive.
    WaPopup::DestroyWindow();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
