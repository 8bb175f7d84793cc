// The goal row of the results and info windows: the plate, its alpha and the icon follow
// the goal's state; the reward shows only where asked for and while the goal is open.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"

namespace game {
namespace {

// One goal row wired by hand in an engine of its own. The engine is the first member, so it exists
// before the constructor body creates objects in it.
struct Row {
  engine::Engine engine;
  TrackInfoWindowTrackGoalInfoItem* item = nullptr;
  Row() {
    engine::GameObject* root = engine::GameObject::Create("Goal");
    item = root->AddComponent<TrackInfoWindowTrackGoalInfoItem>();
    auto child = [&](const char* name) { return engine::GameObject::Create(name, &root->transform()); };
    item->back = child("Back")->AddComponent<engine::Image>();
    item->goalImage = child("Icon")->AddComponent<engine::Image>();
    item->goalTextLabel = child("Text")->AddComponent<engine::Text>();
    item->rewardGroup = child("Reward");
    // The label sits on the group's own object, so hiding the group hides the text with it.
    item->rewardLabel = item->rewardGroup->AddComponent<engine::Text>();
    // The four regions come from one sheet and differ by name, which lets the tests tell them
    // apart through spriteRegion alone.
    item->goalBack = {{"UI/Results/Sheet"}, "GoalBack"};
    item->goalBackComplete = {{"UI/Results/Sheet"}, "GoalBackComplete"};
    item->goalIcon = {{"UI/Results/Sheet"}, "GoalIcon"};
    item->goalCompleteIcon = {{"UI/Results/Sheet"}, "GoalCompleteIcon"};
  }
};

TEST(GoalRowTest, PlateIconAndRewardFollowTheGoal) {
  struct Case {
    bool completed, needRewardGroup;
    const char* plate;
    float alpha;
    const char* icon;
    bool rewardShown;
  };
  // All four combinations of the two flags. A completed goal hides the reward even when it is
  // asked for, and its plate drops to a quarter of full alpha.
  const Case cases[] = {
      {false, true, "GoalBack", 1.f, "GoalIcon", true},
      {false, false, "GoalBack", 1.f, "GoalIcon", false},
      {true, true, "GoalBackComplete", 0.25f, "GoalCompleteIcon", false},
      {true, false, "GoalBackComplete", 0.25f, "GoalCompleteIcon", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("completed ") + (c.completed ? "yes" : "no") + ", reward group " +
                 (c.needRewardGroup ? "asked" : "not asked"));
    // A fresh row for each case, so nothing can carry over from the one before.
    Row row;
    row.item->SetupGoal("Finish in 0:40", 50, c.completed, c.needRewardGroup);
    EXPECT_EQ(row.item->goalTextLabel->text, "Finish in 0:40");
    EXPECT_EQ(row.item->back->spriteRegion, c.plate);
    EXPECT_FLOAT_EQ(row.item->back->color.a, c.alpha);
    EXPECT_EQ(row.item->goalImage->spriteRegion, c.icon);
    EXPECT_EQ(row.item->rewardGroup->activeSelf(), c.rewardShown);
    EXPECT_EQ(row.item->IsCompleted(), c.completed);
  }
}

TEST(GoalRowTest, AnAchievedGoalKeepsTheRewardTextItHadAndReopensCleanly) {
  Row row;
  row.item->SetupGoal("3 back flips", 50, false, true);
  EXPECT_EQ(row.item->rewardLabel->text, "50");
  // The second call passes 70 for a goal now achieved. The label still reading 50 shows that the
  // reward text is left alone in that state.
  row.item->SetupGoal("3 back flips", 70, true, true);
  EXPECT_EQ(row.item->rewardLabel->text, "50");
  // The same row reused for another track's open goal shows that goal's reward again.
  row.item->SetupGoal("Collect 20 coins", 70, false, true);
  EXPECT_EQ(row.item->rewardLabel->text, "70");
  EXPECT_EQ(row.item->back->spriteRegion, "GoalBack");
  EXPECT_FLOAT_EQ(row.item->back->color.a, 1.f);
  // The call before hid the group, so an open goal has to switch it on again, not merely leave it
  // as it was.
  EXPECT_TRUE(row.item->rewardGroup->activeSelf());
}

}  // namespace
}  // namespace game
