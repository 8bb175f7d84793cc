// The message dialog's masks: which buttons show, which presses close it, and which
// action runs when it hides, whatever closed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/MessageWindowTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"

namespace fs = std::filesystem;
using game::MessageWindow;

namespace {



// Runs the message dialog in a small engine of its own and checks what a button press or the
// Escape key does to its visibility and its callbacks. SetUp writes the template to a temporary
// resource folder, points Resources at it and builds a UI root with a WindowsManager before the
// first frame. TearDown destroys the window while the engine still exists. The tests press buttons
// by raising onClick directly, but send Escape as queued input that needs whole frames.
class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep this folder apart from those of tests running in
    // parallel processes.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-message-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Prefabs/UI");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir_ / "Prefabs/UI/MessageWindow.prefab") << kMessageWindowTemplate;
    engine::Resources::SetRoot(dir_);
    engine::Input::Reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    engine::GameObject* root = engine::GameObject::Create("UI");
    root->AddComponent<game::WindowsManager>()->windowGroup = root;
    Frame();
  }
  void TearDown() override {
    MessageWindow::DestroyWindow();
    engine_.reset();
    engine::Input::Reset();
    fs::remove_all(dir_);
  }
  void Frame() { engine_->Frame(1.0 / 60.0); }
  // Press and release take a frame of their own, so a second Back() is a fresh press and not a
  // held key.
  void Back() {
    engine::Input::QueueKey("Escape", true);
    Frame();
    engine::Input::QueueKey("Escape", false);
    Frame();
  }
  // A null button counts as not shown instead of crashing the test.
  static bool Shown(engine::Button* b) { return b && b->gameObject()->activeSelf(); }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(MessageWindowTest, OkModeFillsTextsAndTheBackKeyRunsOkOnce) {
  int ok = 0;
  MessageWindow* w = MessageWindow::ShowWindow("Title", "Описание", "OK", [&] { ++ok; });
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible());
  EXPECT_EQ(w->titleLabel->text, "Title");
  EXPECT_EQ(w->descriptionLabel->text, "Описание");
  EXPECT_EQ(w->okButtonLabel->text, "OK");
  EXPECT_TRUE(Shown(w->okButton));
  EXPECT_FALSE(Shown(w->yesButton));
  EXPECT_TRUE(Shown(w->closeButton));
  Back();
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(ok, 1);
  // The window is already hidden, so this Escape must not run the action a second time.
  Back();
  EXPECT_EQ(ok, 1);
}

TEST_F(MessageWindowTest, QuitQuestionWithoutCloseButton) {
  int yes = 0, no = 0;
  auto show = [&] {
    return MessageWindow::ShowWindow("Quit?", "", "Yes", [&] { ++yes; }, "No", [&] { ++no; },
                                     MessageWindow::DISABLE_CLOSE_BUTTON);
  };
  MessageWindow* w = show();
  EXPECT_FALSE(Shown(w->closeButton));
  EXPECT_TRUE(Shown(w->yesButton));
  Back();  // closes, runs nothing
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(yes + no, 0);
  show();
  // w comes from the first show() and is used again here, so the test relies on the second show()
  // keeping the same window object.
  w->yesButton->onClick.Raise();
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
}

TEST_F(MessageWindowTest, MasksDecideWhatPressesDo) {
  int ok = 0;
  MessageWindow* w = MessageWindow::ShowWindow("", "", "OK", [&] { ++ok; },
                                               MessageWindow::DONT_HIDE_IF_OK_BUTTON |
                                                   MessageWindow::DONT_HIDE_IF_CLOSE_BUTTON);
  w->okButton->onClick.Raise();
  w->okButton->onClick.Raise();
  EXPECT_EQ(ok, 2);
  EXPECT_TRUE(w->visible());
  w->closeButton->onClick.Raise();  // stays, and the close button never runs an action
  EXPECT_TRUE(w->visible());
  Back();  // the pending default was cleared by the presses
  EXPECT_EQ(ok, 2);

  MessageWindow::ShowWindow("", "", "OK", [&] { ++ok; }, MessageWindow::DISABLE_OK_BUTTON);
  EXPECT_FALSE(Shown(w->okButton));
  w->closeButton->onClick.Raise();
  EXPECT_FALSE(w->visible());
  // The count still stands at 2 from the presses above, so closing with the close button has run
  // nothing.
  EXPECT_EQ(ok, 2);
}

TEST_F(MessageWindowTest, DestroyingWithAPendingActionRunsNothing) {
  int ok = 0;
  MessageWindow::ShowWindow("", "", "OK", [&] { ++ok; });
  MessageWindow::DestroyWindow();
  // Gives whatever the destruction left for later a frame to run before the counter is checked.
  Frame();
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(MessageWindow::IsInitialized());
}

}  // namespace
