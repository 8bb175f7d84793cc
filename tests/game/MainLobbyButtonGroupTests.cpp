// The lobby's tab bar, built from its real template: one look per tab at a time, the
// window's own tab marked, locked tabs kept locked, the press look while held, and a tap
// that ends a drag running nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/MainLobbyButtonGroup.h"

namespace {

using game::EButtonSelectionType;
using game::EMainLobbyButton;
using game::MainLobbyButtonGroup;
using game::MainLobbyButtonItem;

class MainLobbyButtonGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    engine_ = std::make_unique<engine::Engine>();
    const engine::Template* prefab = engine::Resources::LoadTemplate("Prefabs/UI/Menus/MainLobbyButtonGroup");
    ASSERT_NE(prefab, nullptr);
    group = engine::Instantiate(*prefab)->GetComponent<MainLobbyButtonGroup>();
    ASSERT_NE(group, nullptr);
    group->Setup([this] { ran.push_back("garage"); }, [this] { ran.push_back("race"); },
                 [this] { ran.push_back("levels"); });
  }
  void TearDown() override {
    engine_.reset();
    engine::Resources::SetRoot(previousRoot_);
  }

  /// Which of the four panels each tab shows, as "A", "I", "S", "L" or "?" when not exactly one.
  std::string Looks() const {
    std::string out;
    for (EMainLobbyButton t : {EMainLobbyButton::GARAGE, EMainLobbyButton::RACE, EMainLobbyButton::LEVELS}) {
      const MainLobbyButtonItem* item = group->Item(t);
      const std::pair<engine::RectTransform*, char> panels[] = {
          {item->activePanel, 'A'}, {item->inactivePanel, 'I'}, {item->selectedPanel, 'S'}, {item->lockedPanel, 'L'}};
      int shown = 0;
      char look = '?';
      for (auto [panel, c] : panels)
        if (panel && panel->gameObject()->activeSelf()) ++shown, look = c;
      out += shown == 1 ? look : '?';
    }
    return out;
  }

  MainLobbyButtonGroup* group = nullptr;
  std::vector<std::string> ran;

 private:
  std::filesystem::path previousRoot_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(MainLobbyButtonGroupTest, EachWindowMarksItsOwnTabAndLockedTabsStayLocked) {
  struct Case {
    EMainLobbyButton shown;
    bool lockGarage;
    const char* looks;
  } cases[] = {{EMainLobbyButton::RACE, false, "IAI"},
               {EMainLobbyButton::LEVELS, false, "IIA"},
               {EMainLobbyButton::GARAGE, false, "AII"},
               {EMainLobbyButton::GARAGE, true, "LII"},
               {EMainLobbyButton::RACE, true, "LAI"}};
  for (const Case& c : cases) {
    group->Setup(nullptr, nullptr, nullptr);  // unlocks every tab again
    if (c.lockGarage) group->LockedButton(EMainLobbyButton::GARAGE);
    group->SetButton(c.shown);
    EXPECT_EQ(Looks(), c.looks) << "shown " << static_cast<int>(c.shown) << ", garage locked " << c.lockGarage;
  }
}

TEST_F(MainLobbyButtonGroupTest, APressShowsThePressedLookAndATapRunsItsTabsAction) {
  group->SetButton(EMainLobbyButton::RACE);
  MainLobbyButtonItem* levels = group->Item(EMainLobbyButton::LEVELS);
  engine::PointerEventData e;
  levels->OnPointerDown(e);
  EXPECT_EQ(Looks(), "IAS");
  levels->OnPointerUp(e);
  EXPECT_EQ(Looks(), "IAI");
  levels->OnPointerClick(e);
  group->Item(EMainLobbyButton::GARAGE)->OnPointerClick(e);
  group->Item(EMainLobbyButton::RACE)->OnPointerClick(e);
  EXPECT_EQ(ran, (std::vector<std::string>{"levels", "garage", "race"}));

  // A scroll that starts on a tab and is released over it runs nothing and restores the look.
  ran.clear();
  levels->OnPointerDown(e);
  levels->OnBeginDrag(e);
  EXPECT_EQ(Looks(), "IAI");
  levels->OnPointerClick(e);
  EXPECT_TRUE(ran.empty());
}

}  // namespace
