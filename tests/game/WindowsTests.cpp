// The window registry and stack: creation from templates, the show/hide notifications,
// the back key, clicks outside a popup, and the class-wide handle of a window class.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/WindowsManager.h"

namespace fs = std::filesystem;

namespace game {

// Windows that record their notifications.
template <class Self>
class WtRecorder : public AbstractWindow, public WindowConvention<Self> {
 public:
  // Notifications in the order they arrived. Tests compare the whole list, so an extra or a
  // missing call fails as well as a wrong order.
  std::vector<std::string> log;
  void OnShow() override { log.push_back("show"); }
  void OnHide() override { log.push_back("hide"); }
  void OnHideBeforeGoNextWindow() override { log.push_back("before-next"); }
  void OnShowAfterReturnFromNextWindow() override { log.push_back("after-return"); }
};
// Each window needs a class of its own because WindowConvention is instantiated per class, which
// gives every one a separate instance() and DestroyWindow().
class WtWindowA : public WtRecorder<WtWindowA> {};
class WtWindowB : public WtRecorder<WtWindowB> {};
class WtPopupLow : public WtRecorder<WtPopupLow> {};
class WtPopupHigh : public WtRecorder<WtPopupHigh> {};

RIDGELINE_COMPONENT(WtWindowA);
RIDGELINE_COMPONENT(WtWindowB);
RIDGELINE_COMPONENT(WtPopupLow);
RIDGELINE_COMPONENT(WtPopupHigh);

namespace {

// Makes a prefab whose object name and component type are both cls. In these tests type 0 is a
// full-screen window and type 1 a popup. The 400 x 300 container is the content area that the
// click test aims at, while the Backdrop is listed as background.
std::string Template(const char* cls, int priority, int type, bool escape, bool outside) {
  return std::string(R"({"name": ")") + cls + R"(", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"},
      {"type": ")" + cls + R"(", "fields": {"priority": )" + std::to_string(priority) + R"(, "type": )" +
         std::to_string(type) + R"(, "closeIfEscape": )" + (escape ? "true" : "false") +
         R"(, "closeIfOutsideClick": )" + (outside ? "true" : "false") + R"(,
         "playOpeningClosingSound": false, "container": "container", "windowBackgroundObjects": ["Backdrop"]}}],
    "children": [
      {"name": "Backdrop", "components": [{"type": "RectTransform"}]},
      {"name": "container", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
                                             {"type": "Image"}]}]})";
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name and process id keep the folders of tests running side by side apart.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-windows-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Prefabs/UI");
    // Each call writes one complete prefab: the temporary stream closes the file when the
    // statement ends, so all four are on disk before SetRoot.
    auto write = [&](const char* cls, int priority, int type, bool escape, bool outside) {
      std::ofstream(dir_ / "Prefabs/UI" / (std::string(cls) + ".prefab")) << Template(cls, priority, type, escape, outside);
    };
    write("WtWindowA", 1, 0, true, true);  // full-screen: its flags never count
    write("WtWindowB", 2, 0, false, false);
    // The two popups differ in priority and in the outside-click flag. The back key test relies on
    // 20 beating 10, and the click test on only the low one closing when clicked outside.
    write("WtPopupLow", 10, 1, true, true);
    write("WtPopupHigh", 20, 1, true, false);
    engine::Resources::SetRoot(dir_);
    // Input state is static and outlives an engine, so it is cleared both before and after each
    // test to keep held keys and touches from leaking into the next one.
    engine::Input::Reset();
    engine_ = std::make_unique<engine::Engine>();
    // Queued keys and touches take effect through this hook, which is why tests run a frame after
    // each queued event.
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    engine::GameObject* root = engine::GameObject::Create("UI");
    group_ = engine::GameObject::Create("Windows", &root->transform());
    // Windows are parented to a separate group object rather than to the root, which lets a test
    // tell that windowGroup is really used.
    root->AddComponent<WindowsManager>()->windowGroup = group_;
    engine_->Frame(1.0 / 60.0);
  }
  void TearDown() override {
    // All four destroy functions run whichever windows the test made, so they have to accept a
    // class with no instance. They run before the engine goes away, since the windows live in its
    // scene.
    for (auto destroy : {&WtWindowA::DestroyWindow, &WtWindowB::DestroyWindow, &WtPopupLow::DestroyWindow,
                         &WtPopupHigh::DestroyWindow})
      destroy();
    engine_.reset();
    engine::Input::Reset();
    fs::remove_all(dir_);
  }
  void Frame() { engine_->Frame(1.0 / 60.0); }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* group_ = nullptr;
};

TEST_F(WindowsTest, WindowsAreMadeOnceFromTheirTemplatesAndStartHidden) {
  WtWindowA* a = WtWindowA::instance();
  ASSERT_NE(a, nullptr);
  // A second request must return the same object, not a second copy of the template.
  EXPECT_EQ(WtWindowA::instance(), a);
  EXPECT_FALSE(a->visible());
  EXPECT_EQ(a->gameObject()->name(), "WtWindowA");
  EXPECT_EQ(a->transform().parent(), &group_->transform());
  EXPECT_EQ(WindowsManager::Windows().size(), 1u);
  WtWindowA::DestroyWindow();
  // The registry is checked after a frame has run, so the destruction has been carried out by
  // then.
  Frame();
  EXPECT_TRUE(WindowsManager::Windows().empty());
  WtWindowA* again = WtWindowA::instance();  // a fresh copy from the template
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WindowsManager::Windows().size(), 1u);
}

TEST_F(WindowsTest, StackNotificationsShowAThenBThenHideB) {
  WtWindowA* a = WtWindowA::instance();
  WtWindowB* b = WtWindowB::instance();
  a->ShowNow();
  b->ShowNow();
  EXPECT_EQ(WindowsManager::CurrentWindow(), b);
  EXPECT_EQ(WindowsManager::GetParentWindow(b), a);
  EXPECT_EQ(WindowsManager::GetParentWindow(a), nullptr);
  b->HideNow();
  // A gets "show" from its own ShowNow, "before-next" when B covers it, and "after-return" when B
  // is hidden. It never gets "hide", because it stayed in the stack throughout.
  EXPECT_EQ(a->log, (std::vector<std::string>{"show", "before-next", "after-return"}));
  EXPECT_EQ(WindowsManager::CurrentWindow(), a);
  // Hiding A while B is on top tells nobody and leaves B current.
  b->ShowNow();
  // The logs are cleared so that the check below sees just the calls caused by hiding A.
  a->log.clear();
  b->log.clear();
  a->HideNow();
  EXPECT_EQ(WindowsManager::CurrentWindow(), b);
  EXPECT_EQ(b->log, std::vector<std::string>{});
  // Shown twice, hidden once: gone from the stack.
  b->ShowNow();
  // Showing a window that is already in the stack must not add a second entry, otherwise one
  // HideNow would leave a copy behind.
  b->HideNow();
  EXPECT_TRUE(WindowsManager::WindowStack().empty());
}

TEST_F(WindowsTest, BackKeyClosesTheHighestClosablePopupOnly) {
  std::vector<bool> escapes;
  int owner = 0;
  // The address of owner serves as the key for removing the handler. It must be removed before the
  // test returns, because the lambda refers to the local vector while the event is static.
  WindowsManager::onEscapeClicked.Add(&owner, [&](bool e) { escapes.push_back(e); });
  WtWindowA* a = WtWindowA::instance();
  a->ShowNow();
  engine::Input::QueueKey("Escape", true);
  Frame();
  // The key is released in a frame of its own so that the later press counts as a new one.
  engine::Input::QueueKey("Escape", false);
  Frame();
  EXPECT_TRUE(a->visible());  // full-screen windows are never closed by the back key
  // The event carries true when the key closed nothing, and false when a popup took it, as the
  // second press shows.
  EXPECT_EQ(escapes, std::vector<bool>{true});

  WtPopupLow* low = WtPopupLow::instance();
  WtPopupHigh* high = WtPopupHigh::instance();
  low->ShowNow();
  high->ShowNow();
  engine::Input::QueueKey("Escape", true);
  Frame();
  // Both popups may close on Escape, but one press closes a single window: the one with priority
  // 20, not the one with 10.
  EXPECT_FALSE(high->visible());
  EXPECT_TRUE(low->visible());
  EXPECT_EQ(escapes, (std::vector<bool>{true, false}));
  WindowsManager::onEscapeClicked.RemoveAll(&owner);
}

TEST_F(WindowsTest, ClickOutsideNeedsPressAndReleaseOutside) {
  WtPopupLow* popup = WtPopupLow::instance();
  popup->ShowNow();
  // Nothing under the pointer counts as outside; both ends of the click must be outside.
  engine::Input::QueueTouch(engine::TouchPhase::Began, 1, {10, 10});
  Frame();
  engine::Input::QueueTouch(engine::TouchPhase::Ended, 1, {10, 10});
  Frame();
  EXPECT_FALSE(popup->visible());

  // Press outside and release on the content, or the reverse: the popup stays.
  struct Drag {
    engine::Vector2 from, to;
  };
  const engine::Vector2 outside{10, 10};
  // The screen centre falls on the centred container, while (10, 10) is near a corner and away
  // from it.
  const engine::Vector2 inside{static_cast<float>(engine::Screen::width()) / 2, static_cast<float>(engine::Screen::height()) / 2};
  // The two drags cover both mixed cases: a press outside released on the content, and a press on
  // the content released outside. Each phase gets its own frame so that press and release are seen
  // at different positions.
  for (Drag d : {Drag{outside, inside}, Drag{inside, outside}}) {
    popup->ShowNow();
    engine::Input::QueueTouch(engine::TouchPhase::Began, 1, d.from);
    Frame();
    engine::Input::QueueTouch(engine::TouchPhase::Moved, 1, d.to);
    Frame();
    engine::Input::QueueTouch(engine::TouchPhase::Ended, 1, d.to);
    Frame();
    EXPECT_TRUE(popup->visible()) << d.from.x << " -> " << d.to.x;
    // Hidden by hand so that each pass starts from a freshly shown popup.
    popup->HideNow();
  }

  // A popup that does not close on outside clicks stays.
  WtPopupHigh* high = WtPopupHigh::instance();
  // The same press and release that closed the low popup above, now on a popup whose
  // closeIfOutsideClick is false.
  high->ShowNow();
  engine::Input::QueueTouch(engine::TouchPhase::Began, 1, {10, 10});
  Frame();
  engine::Input::QueueTouch(engine::TouchPhase::Ended, 1, {10, 10});
  Frame();
  EXPECT_TRUE(high->visible());
}

TEST_F(WindowsTest, LoadAndGetWithoutAManagerFails) {
  // The manager sits in the scene, so clearing the active scene and the persistent objects removes
  // it. The frame afterwards carries the destruction out before the static instance is checked.
  engine_->scenes().ResetActiveScene();
  for (auto* go : engine_->scenes().persistentScene()->AllObjects()) engine::Destroy(go);
  Frame();
  EXPECT_EQ(WindowsManager::instance, nullptr);
  // The prefab for this window is still on disk, so a null result comes from the absent manager
  // and not from a missing template.
  EXPECT_EQ(WindowsManager::LoadAndGet<WtWindowB>(), nullptr);
}

}  // namespace
}  // namespace game
