// The campaign's car choice: which goals a rehearsal shows a car can reach, and which car
// wins — most goals, then the shortest time, then the lowest id; an unfinished car never
// beats a finisher, and a track the rehearsal cannot prove is no proof for any car.
#include <gtest/gtest.h>

#include <vector>

#include "game/bot/CampaignCarChoice.h"
#include "game/catalog/TrackAssets.h"

namespace {

using game::CarRehearsal;
using game::ETrackGoals;

// A track of the first pack: two time goals (25 s, 20 s) and the default car's goal.
game::TrackEntity TutorialTrack() {
  game::TrackEntity t;
  t.Id = 101;
  t.FirstGoalType = ETrackGoals::TIMING;
  t.FirstGoalValue = 25;
  t.SecondGoalType = ETrackGoals::TIMING;
  t.SecondGoalValue = 20;
  t.ThirdGoalType = ETrackGoals::VEHICLE;
  t.ThirdGoalValue = 1;
  return t;
}

struct GoalsCase {
  const char* what;
  CarRehearsal run;
  int goals;
};

class CampaignReachableGoals : public testing::TestWithParam<GoalsCase> {};

TEST_P(CampaignReachableGoals, CountsWhatTheRaceWouldGrant) {
  EXPECT_EQ(game::ReachableGoals(TutorialTrack(), GetParam().run), GetParam().goals) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CampaignReachableGoals,
    testing::Values(GoalsCase{"not finished: below every finisher", {1, false, 10000, true}, -1},
                    GoalsCase{"the goal's car, brisk: every goal", {1, true, 19000, true}, 4},
                    GoalsCase{"at the goal's very second: reached (the race's own rule)", {2, true, 20000, true}, 3},
                    GoalsCase{"a millisecond over the brisk goal", {2, true, 20001, true}, 2},
                    GoalsCase{"slow, another car: finishing alone", {2, true, 25001, true}, 1}));

struct PickCase {
  const char* what;
  std::vector<CarRehearsal> runs;
  int best;
};

class CampaignPickBestCar : public testing::TestWithParam<PickCase> {};

TEST_P(CampaignPickBestCar, PrefersGoalsThenTimeThenId) {
  EXPECT_EQ(game::PickBestCar(TutorialTrack(), GetParam().runs), GetParam().best) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CampaignPickBestCar,
    testing::Values(
        PickCase{"the goal's car keeps its star over a quicker car",
                 {{2, true, 21000, true}, {1, true, 24000, true}}, 1},
        PickCase{"a goal more beats a shorter time", {{3, true, 15000, true}, {1, true, 26000, true}}, 3},
        PickCase{"equal goals: the shorter time", {{4, true, 30000, true}, {3, true, 29000, true}}, 3},
        PickCase{"equal goals and time: the lower id", {{5, true, 30000, true}, {4, true, 30000, true}}, 4},
        PickCase{"a finisher beats a car that did not finish", {{2, false, 1000, true}, {6, true, 90000, true}}, 6},
        PickCase{"an unproven track proves nothing", {{1, true, 19000, true}, {2, true, 15000, false}}, 0},
        PickCase{"no runs, no choice", {}, 0}));

}  // namespace
