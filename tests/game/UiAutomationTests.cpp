// The window framework's automation: `dump windows` lists every window the manager
// knows, shown or hidden, in the order they were made, with its place on the stack;
// `dump window CLASS` shows what one of them shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/game/MessageWindowTemplate.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"

namespace fs = std::filesystem;

namespace game {

class UaBoardWindow : public AbstractWindow {};
class UaCheatWindow : public AbstractWindow {};
RIDGELINE_COMPONENT(UaBoardWindow);
RIDGELINE_COMPONENT(UaCheatWindow);

namespace {

std::string WindowTemplate(const char* cls, int priority, int type) {
  return std::string(R"({"name": ")") + cls + R"(", "components": [
      {"type": "RectTransform"}, {"type": "Canvas"},
      {"type": ")" + cls + R"(", "fields": {"priority": )" + std::to_string(priority) + R"(, "type": )" +
         std::to_string(type) + R"(, "playOpeningClosingSound": false, "container": "container"}}],
    "children": [{"name": "container", "components": [{"type": "RectTransform"}]}]})";
}



// An engine with the window templates in a folder of their own; the manager comes with
// `withManager` (UI/Windows is its window group).
class UiAutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs of other checkouts at the same time out of this folder.
    dir_ = fs::temp_directory_path() / ("ridgeline-uiautomation-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Prefabs/UI");
    std::ofstream(dir_ / "Prefabs/UI/MessageWindow.prefab") << kMessageWindowTemplate;
    std::ofstream(dir_ / "Prefabs/UI/UaBoardWindow.prefab") << WindowTemplate("UaBoardWindow", 1, 0);
    std::ofstream(dir_ / "Prefabs/UI/UaCheatWindow.prefab") << WindowTemplate("UaCheatWindow", 900, 2);
    engine::Resources::SetRoot(dir_);
    engine::Input::Reset();
    engine_ = std::make_unique<engine::Engine>();
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
  }
  void TearDown() override {
    MessageWindow::DestroyWindow();
    engine_.reset();
    engine::Input::Reset();
    fs::remove_all(dir_);
  }
  void AddManager() {
    engine::GameObject* root = engine::GameObject::Create("UI");
    engine::GameObject* group = engine::GameObject::Create("Windows", &root->transform());
    root->AddComponent<WindowsManager>()->windowGroup = group;
    Frame();
  }
  void Frame() { engine_->Frame(1.0 / 60.0); }
  void Back() {
    engine::Input::QueueKey("Escape", true);
    Frame();
    engine::Input::QueueKey("Escape", false);
    Frame();
  }
  // What `dump windows` prints after "DUMP windows ", parsed.
  nlohmann::json DumpWindows() { return Dump("windows"); }
  // What `dump WHAT` prints after "DUMP FIRST-WORD ", parsed; null when the script failed.
  nlohmann::json Dump(const std::string& what, std::string* failure = nullptr) {
    engine::Automation script(engine::AutomationScript::Parse("dump " + what + "\n", "windows.auto"));
    ::testing::internal::CaptureStdout();
    script.Step();
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (failure) {
      *failure = script.failure();
      if (script.failed()) return nullptr;
    }
    EXPECT_FALSE(script.failed()) << script.failure();
    const std::string prefix = "DUMP " + what.substr(0, what.find(' ')) + " ";
    const size_t at = out.find(prefix);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no dump in: " << out;
      return nullptr;
    }
    return nlohmann::json::parse(out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size()));
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(UiAutomationTest, DumpWindowsListsEveryWindowInTheOrderMadeWithItsStackPlace) {
  AddManager();
  AbstractWindow* board = WindowsManager::LoadAndGet("UaBoardWindow");
  ASSERT_NE(board, nullptr);
  board->ShowNow();
  ASSERT_NE(MessageWindow::ShowWindow("Title", "Описание", "OK", [] {}), nullptr);
  ASSERT_NE(WindowsManager::LoadAndGet("UaCheatWindow"), nullptr);  // made, never shown
  Frame();
  EXPECT_EQ(DumpWindows(), nlohmann::json::parse(R"([
      {"class": "UaBoardWindow", "type": "COMMON", "visible": true, "priority": 1, "inStack": true,
       "path": "UI/Windows/UaBoardWindow"},
      {"class": "MessageWindow", "type": "LAYER", "visible": true, "priority": 50, "inStack": true,
       "path": "UI/Windows/MessageWindow"},
      {"class": "UaCheatWindow", "type": "CHEAT", "visible": false, "priority": 900, "inStack": false,
       "path": "UI/Windows/UaCheatWindow"}])"));

  // The back key closes the message: it stays known, hidden and off the stack.
  Back();
  const nlohmann::json after = DumpWindows();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1]["class"], "MessageWindow");
  EXPECT_EQ(after[1]["visible"], false);
  EXPECT_EQ(after[1]["inStack"], false);
  EXPECT_EQ(after[0]["inStack"], true);
}

TEST_F(UiAutomationTest, DumpWindowsIsAnEmptyListWithoutAManager) {
  EXPECT_EQ(DumpWindows(), nlohmann::json::array());
  AddManager();
  EXPECT_EQ(DumpWindows(), nlohmann::json::array());
}

TEST_F(UiAutomationTest, DumpWindowShowsTheTextsPicturesAndButtonsOfOneWindow) {
  AddManager();
  ASSERT_NE(MessageWindow::ShowWindow("Выйти?", "Progress is kept.", "Yes", [] {}, "No", [] {}), nullptr);
  Frame();
  const nlohmann::json shown = Dump("window MessageWindow");
  EXPECT_EQ(shown["class"], "MessageWindow");
  EXPECT_EQ(shown["visible"], true);
  EXPECT_EQ(shown["texts"]["container/Title"], "Выйти?");
  EXPECT_EQ(shown["texts"]["container/Yes/Label"], "Yes");
  // Buttons are listed seen or not; the OK button of a yes/no dialog is hidden, and its
  // label's text is left out with it.
  EXPECT_EQ(shown["buttons"]["container/Yes"], true);
  EXPECT_EQ(shown["buttons"]["container/Ok"], false);
  EXPECT_FALSE(shown["texts"].contains("container/Ok/Label"));

  Back();
  EXPECT_EQ(Dump("window MessageWindow")["visible"], false);

  std::string failure;
  EXPECT_TRUE(Dump("window UaBoardWindow", &failure).is_null());
  EXPECT_NE(failure.find("no window of class 'UaBoardWindow'"), std::string::npos) << failure;
  EXPECT_TRUE(Dump("window", &failure).is_null());
  EXPECT_NE(failure.find("usage: dump window NAME"), std::string::npos) << failure;
}

}  // namespace
}  // namespace game
