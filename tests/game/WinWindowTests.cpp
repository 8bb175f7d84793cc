// The win windows over a finished run: the reward (credited once, shown doubled), the best
// time, the stars and goal rows against the profile, the tutorial's progress towards its
// pack's car, the vehicles handed over one after another, and where continuing leads. The
// run record is a stand-in goals controller's; the windows are the game's own templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GameFlow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/race/TrackGoalsLink.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"
#include "game/results/TrackTutorialWinWindow.h"
#include "game/results/TrackWinWindow.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/RaceTestKit.h"
#include "tests/game/TextFitCheck.h"

namespace {

using game::TrackCompletedData;
using game::TrackController;
using game::TrackTutorialWinWindow;
using game::TrackWinWindow;

// Tests write the run into data and later read the reward-was-shown flags back from it, because
// TrackGoalsData hands the windows a pointer to this very record and not a copy.
struct FakeGoals : game::ITrackGoals {
  TrackCompletedData data;
  void Setup(int, int, game::PlayerController*) override {}
  void ResetCounters() override {}
  void BeforeMoveToLobby() override {}
  bool JudgesAfterFinish() const override { return true; }
  void SetTrackTime(std::chrono::milliseconds) override {}
  void CheckGoalsAfterFinish() override {}
  const TrackCompletedData* TrackGoalsData() const override { return &data; }
};

// Where the windows lead, as the flow is asked.
struct FakeFlow : game::IGameFlow {
  const game::TrackEntity* track = nullptr;
  // One entry per navigation request, with the id it was given. "next after 202" therefore names
  // the track being left, not the one to be loaded. Both ways to the lobby are recorded as the
  // same word.
  std::vector<std::string> calls;
  const game::TrackEntity* CurrentTrack() const override { return track; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return game::EGlobalStageType::TRACK; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  void LoadTrack(int32_t id) override { calls.push_back("track " + std::to_string(id)); }
  void LoadNextTrack(int32_t id) override { calls.push_back("next after " + std::to_string(id)); }
  void LoadLastUnplayedTrack() override { calls.push_back("last unplayed"); }
  void LoadGeneratedTrack() override { calls.push_back("generated"); }
  void LoadLobbyMenu(game::LobbySubWindow) override { calls.push_back("lobby"); }
  void LeaveForLobby(const std::string&) override { calls.push_back("lobby"); }
};

// The pack is the id's hundreds, so 203 belongs to pack 2. Unless told otherwise the goals are a
// time of 30, a time of 25 and vehicle 1.
game::TrackEntity Track(int id, game::ETrackGoals first = game::ETrackGoals::TIMING, int firstValue = 30) {
  game::TrackEntity t;
  t.Id = id;
  t.Pack = id / 100;
  t.SceneName = "Track_" + std::to_string(id);
  t.FirstGoalType = first;
  t.FirstGoalValue = firstValue;
  t.SecondGoalType = game::ETrackGoals::TIMING;
  t.SecondGoalValue = 25;
  t.ThirdGoalType = game::ETrackGoals::VEHICLE;
  t.ThirdGoalValue = 1;
  return t;
}

// Three tutorial packs (the second of five tracks, the third's car is 3) and pack 4.
class WinWindowTest : public race_test::RaceTest {
 protected:
  // Table-driven tests call TearDown and SetUp between their cases, so whatever a case may change
  // (the flow's calls, the run record, the collected lines) has to be reset here and not just in
  // the member initialisers.
  void SetUp() override {
    RaceTest::SetUp();
    game::ConstantsData c = race_test::RaceConstants();
    c.LastTutorialTrackSetId = 3;
    // With this, pack 1 (tracks 101 and 102) is the one that leads to the lobby when done, and 101
    // is the track after which skipping is offered.
    c.TutorialTrackSetBeforeLobbyId = 1;
    c.TrackIdForSkipTutorial = 101;
    c.SecondTutorialTrackSetRewardVehicleId = 2;
    c.ThirdTutorialTrackSetRewardVehicleId = 3;
    // An ordinary track pays 120 and a tutorial track 50. Tests expect the label to show twice the
    // sum, so a plain tutorial win reads 100.
    c.TrackCompletedReward = 120;
    c.TrackTutorialCompletedReward = 50;
    c.TrackGoalReward = 50;
    c.TrackPerformedTrickReward = 10;
    game::GlobalConstantsController::SetConstants(c);
    LoadWinCatalogues();
    flow = FakeFlow{};
    goals.data = {};
    results.clear();
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
    // Kept so that TearDown can put back whichever flow was installed before the test.
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow);
    game::TrackGoalsLink::SetCurrent(&goals);
    // The game controller installs the menus' car popup; these windows are tested alone.
    game::TrackWinWindowBase::openVehicleBoughtWindow = nullptr;
    Build();
    // Captures what the windows log. The prefix is nine characters long, so "Results: vehicle 2
    // unlocked" is stored as "vehicle 2 unlocked". Lines of other origin are dropped.
    logListener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) {
      if (line.rfind("Results: ", 0) == 0) results.emplace_back(line.substr(9));
    });
  }
  // The log listener captures this fixture and the hooks may capture a test's locals, so they are
  // removed before those objects die. The windows go before the base fixture's own teardown.
  void TearDown() override {
    engine::Log::RemoveListener(logListener_);
    game::TrackWinWindowBase::openVehicleBoughtWindow = nullptr;
    game::TrackWinWindowBase::openRateGameWindow = nullptr;
    TrackWinWindow::DestroyWindow();
    TrackTutorialWinWindow::DestroyWindow();
    game::MessageWindow::DestroyWindow();
    game::TrackGoalsLink::ClearCurrent(&goals);
    game::GameFlow::SetCurrent(previousFlow_);
    RaceTest::TearDown();
  }

  // The entities are written to a binary table and read back, so the catalogues are filled through
  // their own loading code and need no asset files.
  static void LoadWinCatalogues() {
    std::vector<game::TrackEntity> tracks;
    // Pack sizes matter to the tests: two tracks in pack 1, five in pack 2, one in pack 3 and two
    // in pack 4.
    for (int id : {101, 102, 201, 202, 203, 204, 205, 301, 401, 402}) tracks.push_back(Track(id));
    game::BinaryTableWriter trackWriter;
    game::TrackAssets::Write(tracks, trackWriter);
    const auto trackBytes = trackWriter.TakeBytes();
    game::BinaryTableReader trackReader(trackBytes);
    game::TrackAssets::LoadFrom(trackReader, false);
    std::vector<game::VehicleEntity> vehicles;
    // The three vehicles differ in nothing but their id.
    for (int id : {1, 2, 3}) {
      vehicles.push_back(race_test::RaceVehicle());
      vehicles.back().Id = id;
    }
    game::BinaryTableWriter vehicleWriter;
    game::VehicleAssets::Write(vehicles, vehicleWriter);
    const auto vehicleBytes = vehicleWriter.TakeBytes();
    game::BinaryTableReader vehicleReader(vehicleBytes);
    game::VehicleAssets::LoadFrom(vehicleReader, false);
  }

  /// The run of track `id` has just finished: the profile has merged it, as the race does.
  void Finish(int id, TrackCompletedData run) {
    // The run arrives by value so its id can be filled in here. Call this before showing a window:
    // it sets the flow's current track and the run record, and the profile is given that same
    // record.
    flow.track = game::TrackAssets::GetTrackEntity(id);
    run.id = id;
    goals.data = run;
    player->UpdateTrackData(goals.data);
  }
  /// The profile's record of track `id` from earlier visits.
  void Completed(int id, int passingTime, bool first = false, bool second = false, bool third = false) {
    // Goes through the same profile merge as a finished run but leaves the flow and the current
    // run record alone, so it can be called before Finish to build up history.
    TrackCompletedData earlier;
    earlier.id = id;
    earlier.passingTime = passingTime;
    earlier.firstCompleted = true;
    earlier.firstGoalWasCompleted = first;
    earlier.secondGoalWasCompleted = second;
    earlier.thirdGoalWasCompleted = third;
    player->UpdateTrackData(earlier);
  }
  // A star counts as full when its image carries the full star's sprite region. The objects'
  // visibility is not looked at.
  int FullStars(const TrackWinWindow& w) const {
    return static_cast<int>(std::count_if(w.starsList.begin(), w.starsList.end(), [&](const engine::Image* star) {
      return star->spriteRegion == w.fullStar.region;
    }));
  }
  // Looks at the whole parent chain, so an active object under a hidden group counts as not shown.
  // A null pointer also counts as not shown.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  bool Said(const std::string& line) const { return std::find(results.begin(), results.end(), line) != results.end(); }
  // The vehicle hand-overs in the order they were logged, repeats included, so tests can check
  // both the order and that nothing is handed over twice.
  std::vector<std::string> Announced() const {
    std::vector<std::string> lines;
    for (const std::string& l : results)
      if (l.rfind("vehicle ", 0) == 0) lines.push_back(l);
    return lines;
  }

  FakeGoals goals;
  FakeFlow flow;
  std::vector<std::string> results;

 private:
  game::IGameFlow* previousFlow_ = nullptr;
  int logListener_ = 0;
};

// One run of track 401 and what the window should say and credit after being shown a number of
// times.
struct RewardCase {
  const char* name;
  bool completedBefore;  // in 25 s, on an earlier visit
  bool firstCompleted;
  int collected;         // the run's coins, goal rewards included
  int tricks;
  int shows;
  const char* reward;    // what the last showing says
  int credited;          // coins the window added over all its showings
  bool bestTimeShown;
};

// The label shows twice what is credited. First case: 120 + 80 + 2 x 10 = 220 coins credited and
// 440 shown. On a second showing the track's 120 is left out, so it says 2 x (80 + 20) = 200 and
// the total credited is 220 + 100 = 320.
TEST_F(WinWindowTest, TheRunsRewardIsCreditedOnceAndShownDoubled) {
  const std::vector<RewardCase> cases = {
      {"first completion: 120 + 80 + 2 tricks of 10", false, true, 80, 2, 1, "440", 220, false},
      {"a re-run with nothing new", true, false, 0, 0, 1, "0", 0, true},
      {"shown twice: the track's reward counts once", false, true, 80, 2, 2, "200", 220 + 100, false},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.completedBefore) Completed(401, 25000);
    TrackCompletedData run;
    run.passingTime = 31000;
    run.firstCompleted = c.firstCompleted;
    run.firstGoalWasCompleted = c.firstCompleted;
    Finish(401, run);
    // These counters belong to the race, not to the run record. The window reads them when it is
    // shown, so they must be filled before the first ShowWindow.
    TrackController::AddCollectedSoftCurrency(c.collected);
    TrackController::AddTrackPerformedTrick(c.tricks);
    const int coinsBefore = player->SoftCurrency();
    TrackWinWindow* w = nullptr;
    // The window is shown again without being hidden in between. The label is checked after the
    // last showing, the coins over all of them.
    for (int i = 0; i < c.shows; ++i) {
      TrackWinWindow::ShowWindow();
      w = TrackWinWindow::instance();
      ASSERT_NE(w, nullptr);
    }
    EXPECT_EQ(w->rewardLabel->text, c.reward);
    EXPECT_EQ(player->SoftCurrency() - coinsBefore, c.credited);
    EXPECT_EQ(w->trackTimeLabel->text, "00:31:00");
    // The best time panel appears when an earlier visit left a time. Here that is 25 s, which the
    // slower run of 31 s must not replace.
    EXPECT_EQ(Shown(w->trackRecordTimePanel), c.bestTimeShown);
    if (c.bestTimeShown) {
      EXPECT_EQ(w->trackRecordTimeLabel->text, "00:25:00");
    }
    // The flags are written back into the run's record, which is how a later showing knows that
    // the track's reward has been given. A re-run that completes nothing new leaves both unset.
    EXPECT_EQ(goals.data.firstCompletedRewardWasShown, c.firstCompleted);
    EXPECT_EQ(goals.data.firstGoalRewardWasShown, c.firstCompleted) << "a goal of this run is marked shown";
    EXPECT_FALSE(goals.data.secondGoalRewardWasShown);
    // Gives the next case a fresh profile, counters and windows. The SetUp after the last case is
    // matched by the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// The expected stars and rows are the union of before and now. With the second goal held and the
// first achieved now, there are two stars and the third row stays open.
struct StarsCase {
  const char* name;
  bool before[3];  // goals the profile held before this run
  bool now[3];     // goals this run achieved
  int stars;
  bool rows[3];
};

// The first case guards against showing the run alone: it achieved one goal, but the profile holds
// three, so three stars stay full.
TEST_F(WinWindowTest, StarsAndGoalRowsShowTheProfilesGoalsWithThisRunsAdded) {
  const std::vector<StarsCase> cases = {
      {"three stars recorded, one goal this run", {true, true, true}, {true, false, false}, 3, {true, true, true}},
      {"first visit, one goal", {false, false, false}, {true, false, false}, 1, {true, false, false}},
      {"one goal before, another now", {false, true, false}, {true, false, false}, 2, {true, true, false}},
      {"nothing yet", {false, false, false}, {false, false, false}, 0, {false, false, false}},
  };
  for (const StarsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A track with any goal in the profile has been completed before, so the run is marked as a
    // first completion just when none is held.
    const bool visited = c.before[0] || c.before[1] || c.before[2];
    if (visited) Completed(401, 25000, c.before[0], c.before[1], c.before[2]);
    TrackCompletedData run;
    run.passingTime = 28000;
    run.firstCompleted = !visited;
    run.firstGoalWasCompleted = c.now[0];
    run.secondGoalWasCompleted = c.now[1];
    run.thirdGoalWasCompleted = c.now[2];
    Finish(401, run);
    TrackWinWindow::ShowWindow();
    const TrackWinWindow* w = TrackWinWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FullStars(*w), c.stars);
    // Rows and expectations share the goal order first, second, third. The completed state and the
    // icon are checked separately, so a row whose picture lags behind its state fails.
    const game::TrackInfoWindowTrackGoalInfoItem* rows[] = {w->firstGoal, w->secondGoal, w->thirdGoal};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rows[i]->IsCompleted(), c.rows[i]) << "row " << i + 1;
      EXPECT_EQ(rows[i]->goalImage->spriteRegion, c.rows[i] ? "GoalCompleteIcon" : "GoalIcon") << "row " << i + 1;
      EXPECT_FALSE(Shown(rows[i]->rewardGroup)) << "no reward in a win window's row";
    }
    EXPECT_EQ(w->trackNameLabel->text, game::TrackAssets::GetTrackNameById(401));
    TearDown();
    SetUp();
  }
}

// The current track is still set, so the windows know where continuing leads even though there is
// no run to credit or time to show.
TEST_F(WinWindowTest, WithoutARunRecordOnlyTheStaticPartsShowAndContinueStillWorks) {
  game::TrackGoalsLink::ClearCurrent(&goals);
  flow.track = game::TrackAssets::GetTrackEntity(401);
  // Compared after the showing: without a run record nothing may be added to the profile's coins.
  const int coins = player->SoftCurrency();
  TrackWinWindow::ShowWindow();
  TrackWinWindow* w = TrackWinWindow::instance();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible());
  EXPECT_EQ(w->trackTimeLabel->text, "");
  EXPECT_EQ(w->rewardLabel->text, "");
  EXPECT_FALSE(Shown(w->trackRecordTimePanel));
  EXPECT_EQ(FullStars(*w), 0);
  EXPECT_EQ(player->SoftCurrency(), coins);
  ASSERT_TRUE(Shown(w->continueButton));
  w->continueButton->onClick.Raise();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"lobby"});
  EXPECT_FALSE(w->visible());

  // The lobby request from the first window would otherwise remain in the list. Track 202 is in a
  // tutorial pack that is not finished, so continuing asks for the track after it.
  flow.calls.clear();
  flow.track = game::TrackAssets::GetTrackEntity(202);
  TrackTutorialWinWindow::ShowWindow();
  TrackTutorialWinWindow* t = TrackTutorialWinWindow::instance();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(Shown(t->unlockConditionGroup));
  ASSERT_TRUE(Shown(t->continueButton));
  t->continueButton->onClick.Raise();
  EXPECT_EQ(flow.calls, std::vector<std::string>{"next after 202"});
}

// A null text means that the progress group must be hidden. Fill and picture are then not looked
// at.
struct ProgressCase {
  const char* name;
  std::vector<int> done;  // tracks of the packs completed, the finished one last
  const char* text;
  float fill;
  const char* picture;
};

// Progress is completed tracks over the pack's size: 201, 202 and 203 give 3/5 and a fill of 0.6.
// The picture is the locked version of the pack's reward car, vehicle 2 for pack 2.
TEST_F(WinWindowTest, TheTutorialWindowShowsTheProgressTowardsThePacksCar) {
  const std::vector<ProgressCase> cases = {
      {"pack 2, three of five", {201, 202, 203}, "Tracks: 3/5", 0.6f, "UI/Vehicles/Vehicle_2_Locked"},
      {"pack 2, the first", {201}, "Tracks: 1/5", 0.2f, "UI/Vehicles/Vehicle_2_Locked"},
      {"pack 3 gives the third pack's car", {102, 301}, nullptr, 0.f, nullptr},
      {"pack 1 gives no car", {102}, nullptr, 0.f, nullptr},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected "Tracks: 3/5" is localized text, so the strings are loaded before the window is
    // shown.
    game::LocalizedAssets::Load();
    // All tracks but the last count as earlier visits. The last one goes through Finish, because
    // the window reports on the current run. The list must hold at least one track.
    for (size_t i = 0; i + 1 < c.done.size(); ++i) Completed(c.done[i], 30000);
    TrackCompletedData run;
    run.passingTime = 30000;
    run.firstCompleted = true;
    Finish(c.done.back(), run);
    TrackTutorialWinWindow::ShowWindow();
    const TrackTutorialWinWindow* w = TrackTutorialWinWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rewardLabel->text, "100") << "the tutorial track's 50, doubled";
    if (c.text) {
      ASSERT_TRUE(Shown(w->unlockConditionGroup));
      EXPECT_EQ(w->unlockProgressLabel->text, c.text);
      EXPECT_FLOAT_EQ(w->unlockProgressBar->fillAmount, c.fill);
      EXPECT_EQ(w->vehicleLockedImage->spritePath.path, c.picture);
    } else if (c.done.back() == 301) {
      // The only track of pack 3 is done: its car is handed over, nothing is left to show.
      EXPECT_FALSE(Shown(w->unlockConditionGroup));
      EXPECT_TRUE(player->IsAvailableVehicle(3));
    } else {
      EXPECT_FALSE(Shown(w->unlockConditionGroup));
    }
    TearDown();
    SetUp();
  }
  game::LocalizedAssets::Unload();
}

// Four of pack 2's five tracks come from earlier visits and 205 completes it.
TEST_F(WinWindowTest, ThePacksLastTrackHandsItsCarOverOnce) {
  for (int id : {201, 202, 203, 204}) Completed(id, 30000);
  TrackCompletedData run;
  run.passingTime = 30000;
  run.firstCompleted = true;
  Finish(205, run);
  // Merging the finished track into the profile does not give the car. That happens when the
  // window is shown, so a pack completed without a showing still has its car to come.
  ASSERT_FALSE(player->IsAvailableVehicle(2));
  TrackTutorialWinWindow::ShowWindow();
  EXPECT_TRUE(player->IsAvailableVehicle(2));
  EXPECT_EQ(player->VehicleId(), 2) << "the new car is the one selected";
  EXPECT_EQ(Announced(), std::vector<std::string>{"vehicle 2 unlocked"});
  EXPECT_FALSE(Shown(TrackTutorialWinWindow::instance()->unlockConditionGroup));
  // Hiding and showing again runs the hand-over check on a pack that is still complete. The car
  // already owned is what has to stop a second announcement.
  TrackTutorialWinWindow::HideWindow();
  TrackTutorialWinWindow::ShowWindow();
  EXPECT_EQ(Announced().size(), 1u) << "a second showing hands nothing over again";
}

// Vehicles queue in the profile in the order they were added. One showing works through the whole
// queue, and each hand-over selects its car, so the last in the queue, 3, ends up selected.
TEST_F(WinWindowTest, VehiclesWaitingAreAnnouncedOneAfterAnother) {
  TrackCompletedData run;
  run.passingTime = 30000;
  run.firstCompleted = true;
  Finish(401, run);
  player->AddUnlockedVehicles(2);
  player->AddUnlockedVehicles(3);

  // Without the vehicle window each announcement follows the last at once.
  TrackWinWindow::ShowWindow();
  EXPECT_EQ(Announced(), (std::vector<std::string>{"vehicle 2 unlocked", "vehicle 3 unlocked"}));
  EXPECT_EQ(player->VehicleId(), 3);
  TearDown();
  SetUp();

  // With it, the next comes when the window above closes.
  Finish(401, run);
  // The profile is new after SetUp, so the queue has to be filled again.
  player->AddUnlockedVehicles(2);
  player->AddUnlockedVehicles(3);
  std::vector<int> opened;
  // The hook opens a message window in place of the menus' popup. Closing it is what lets the win
  // window take the next vehicle, so opened must hold just 2 until the first HideWindow.
  game::TrackWinWindowBase::openVehicleBoughtWindow = [&](int id, bool) {
    opened.push_back(id);
    game::MessageWindow::ShowWindow("", "", "OK", nullptr);
  };
  TrackWinWindow::ShowWindow();
  EXPECT_EQ(opened, std::vector<int>{2});
  game::MessageWindow::HideWindow();
  EXPECT_EQ(opened, (std::vector<int>{2, 3}));
  // Closing the last popup finds an empty queue and opens nothing more.
  game::MessageWindow::HideWindow();
  EXPECT_EQ(opened, (std::vector<int>{2, 3}));
  EXPECT_TRUE(player->GetUnlockedVehiclesIds().empty());
}

// What pressing continue does for a given history. When the offer is expected, calls is empty,
// since nothing loads until the player answers.
struct ContinueCase {
  const char* name;
  std::vector<int> before;  // tracks completed on earlier visits
  int track;
  bool firstCompleted;
  bool offer;
  std::vector<std::string> calls;
};

// The pack before the lobby decides. Finishing 102 after 101 completes pack 1 and leads to the
// lobby, while 201 with pack 1 undone goes on to the following track. The offer needs both track
// 101 and a first completion.
TEST_F(WinWindowTest, TheTutorialContinuesToTheNextTrackOrTheLobbyAfterTheSkipOffer) {
  const std::vector<ContinueCase> cases = {
      {"first track, first time: the offer", {}, 101, true, true, {}},
      {"first track again: no offer", {101}, 101, false, false, {"next after 101"}},
      {"pack 1 done: the lobby", {101}, 102, true, false, {"lobby"}},
      {"pack 2 with pack 1 undone", {}, 201, true, false, {"next after 201"}},
  };
  for (const ContinueCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id : c.before) Completed(id, 30000);
    TrackCompletedData run;
    run.passingTime = 30000;
    run.firstCompleted = c.firstCompleted;
    Finish(c.track, run);
    TrackTutorialWinWindow::ShowWindow();
    TrackTutorialWinWindow* w = TrackTutorialWinWindow::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->NeedOfferSkipTutorial(), c.offer);
    // Raises the click directly, so no pointer input or animation time is needed before the press.
    w->continueButton->onClick.Raise();
    EXPECT_EQ(flow.calls, c.calls);
    // The offer and the window beneath it stand or fall together: with an offer both are visible,
    // without one both are closed and the flow has been asked to load.
    EXPECT_EQ(game::MessageWindow::IsVisible(), c.offer);
    EXPECT_EQ(w->visible(), c.offer) << "the window stays under the offer";
    TearDown();
    SetUp();
  }
}

// The dialog asks about further training, so the meaning is turned round: No marks the tutorial
// packs completed and leads to the lobby, Yes leaves them as they are and goes to the track after
// 101.
TEST_F(WinWindowTest, TheSkipOffersNoSkipsTheTutorialAndItsYesGoesOn) {
  for (bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "no: skip" : "yes: keep training");
    TrackCompletedData run;
    run.passingTime = 30000;
    run.firstCompleted = true;
    Finish(101, run);
    TrackTutorialWinWindow::ShowWindow();
    TrackTutorialWinWindow::instance()->continueButton->onClick.Raise();
    game::MessageWindow* offer = game::MessageWindow::instance();
    ASSERT_TRUE(game::MessageWindow::IsVisible());
    Seconds(1.0);  // the dialog's opening animation: a press before its end is not taken
    // The No button is renamed for this offer. The message window is shared, so the name has to be
    // given back on closing, which is checked below.
    EXPECT_EQ(offer->noButton->gameObject()->name(), TrackTutorialWinWindow::SKIP_TUTORIAL_BUTTON)
        << "scripts tap it by this name";
    // With the close button off, the player has to choose Yes or No.
    EXPECT_FALSE(offer->closeButton->gameObject()->activeSelf());
    if (skip) offer->OnPressNoButton();
    else offer->OnPressYesButton();
    Seconds(1.0);  // the dialog's closing animation
    EXPECT_FALSE(game::MessageWindow::IsVisible());
    EXPECT_NE(offer->noButton->gameObject()->name(), TrackTutorialWinWindow::SKIP_TUTORIAL_BUTTON)
        << "the dialog's next use has its own names";
    EXPECT_FALSE(TrackTutorialWinWindow::IsVisible());
    EXPECT_EQ(flow.calls, std::vector<std::string>{skip ? "lobby" : "next after 101"});
    // Just one tutorial track was raced, so this can be true only through the skip itself.
    EXPECT_EQ(game::TrackAssets::IsWholeTutorialPacksCompleted(), skip);
    TearDown();
    SetUp();
  }
}

// The button is hidden here, but its handler is still attached, so raising the click tests the
// restart without a debug build.
TEST_F(WinWindowTest, RestartIsForDebugBuildsAndRacesTheTrackAgain) {
  CreateAndStart();
  TrackCompletedData run;
  run.passingTime = 30000;
  run.firstCompleted = true;
  Finish(401, run);
  TrackWinWindow::ShowWindow();
  TrackWinWindow* w = TrackWinWindow::instance();
  ASSERT_NE(w, nullptr);
  // The tests' build has no version record: not a debug build.
  EXPECT_FALSE(Shown(w->restartButton));
  // The counter is compared with its earlier value, since it is kept outside the window. A restart
  // must also close the window.
  const int restarts = TrackController::PlayerRestartsAmount();
  w->restartButton->onClick.Raise();
  EXPECT_FALSE(w->visible());
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), restarts + 1);
}

// The rating popup belongs to the menus: the win window reaches it through its hook, at
// most once a day and only after the pack before the lobby, and says so without the hook.
TEST_F(WinWindowTest, TheRatingPopupIsOfferedThroughTheMenusHookOnceADay) {
  game::ConstantsData c = game::GlobalConstantsController::Constants();
  c.RateGameMaxMenuDisplaysAmount = 5;
  game::GlobalConstantsController::SetConstants(c);
  int64_t ticks = ridgeline_test::DayTicks(100);
  // The lambda refers to the local ticks, so changing that variable moves the clock. The services
  // must be reset before the test returns, or the lambda would outlive what it refers to.
  game::Player::services().localNowTicks = [&ticks] { return ticks; };
  TrackCompletedData run;
  run.passingTime = 30000;
  run.firstCompleted = true;

  int opened = 0;
  game::TrackWinWindowBase::openRateGameWindow = [&] { ++opened; };
  // Track 401 is finished while 101 and 102 are still undone, so pack 1 blocks the popup.
  Finish(401, run);
  TrackWinWindow::ShowWindow();
  EXPECT_EQ(opened, 0) << "not before the pack before the lobby is done";
  TrackWinWindow::HideWindow();

  // Completing 101 and 102 finishes pack 1, which is the one condition changed before the next
  // showing.
  Completed(101, 20000);
  Completed(102, 20000);
  Finish(401, run);
  TrackWinWindow::ShowWindow();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Said("the rate window opens"));
  TrackWinWindow::HideWindow();
  TrackWinWindow::ShowWindow();
  EXPECT_EQ(opened, 1) << "once a day";
  TrackWinWindow::HideWindow();

  game::TrackWinWindowBase::openRateGameWindow = nullptr;
  // Moving to the next day lifts the daily limit, so this showing reaches the point of opening.
  // Without a hook it logs a different line and the count stays at 1.
  ticks = ridgeline_test::DayTicks(101);
  TrackWinWindow::ShowWindow();
  EXPECT_TRUE(Said("the rate window would open"));
  EXPECT_EQ(opened, 1);
  game::Player::ResetServices();
}

// A tutorial win sends two events, the general one first and then the tutorial's own, so track 201
// appears twice in the expected list.
TEST_F(WinWindowTest, TheWindowsReportTheCompletedLevel) {
  std::vector<std::string> events;
  game::AnalyticsController::ResetForTests();
  // The recording plugin joins the event name with its first value, and with a second if there is
  // one. The name filter keeps out other events the windows may send.
  game::AnalyticsController::AddPluginForTests(std::make_unique<analytics_test::RecordingPlugin>(
      game::EAnalyticsPluginsTypes::Metrics, true, [&](const std::string& name, const game::AnalyticsParams& p) {
        if (name.rfind("Completed level", 0) == 0 || name == "Completed tutorial level")
          events.push_back(name + " " + p.front().Value + (p.size() > 1 ? " " + p[1].Value : ""));
      }));
  TrackCompletedData run;
  run.passingTime = 30000;
  run.firstCompleted = true;
  Finish(401, run);
  TrackWinWindow::ShowWindow();
  Finish(201, run);
  TrackTutorialWinWindow::ShowWindow();
  // The plugin's callback refers to the local events, so it is removed before the test ends.
  game::AnalyticsController::ResetForTests();
  EXPECT_EQ(events, (std::vector<std::string>{"Completed level 401", "Completed level 201",
                                               "Completed tutorial level 201"}));
}

// Both windows are measured in each of six languages with unusually long contents, because a text
// that fits in English may overflow in a translation.
TEST_F(WinWindowTest, EveryTextFitsInEveryLanguage) {
  game::LocalizedAssets::Load();
  // The longest goal texts there are, a time and a reward of many digits.
  Completed(401, 3599990, true);
  TrackCompletedData run;
  run.passingTime = 3599990;
  run.secondGoalWasCompleted = true;
  Finish(401, run);
  // Doubled on the label, 49999 coins become 99998, a five-digit reward.
  TrackController::AddCollectedSoftCurrency(49999);
  for (int language = 0; language < 6; ++language) {
    game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
    const std::string lang = "language " + std::to_string(language);
    TrackWinWindow::ShowWindow();
    TrackWinWindow* w = TrackWinWindow::instance();
    // Showing the window fills the rows with the track's own short timing goals, so the long spin
    // texts are set afterwards. They are set again for each language, since every showing starts
    // from the track's goals.
    w->firstGoal->SetupGoal(game::TrackAssets::GetTrackGoalByStr(game::ETrackGoals::FORWARD_BACK_SPIN, 3), 50, false,
                            false);
    w->secondGoal->SetupGoal(game::TrackAssets::GetTrackGoalByStr(game::ETrackGoals::BACK_SPIN_ONCE, 3), 50, true,
                             false);
    Steps(1);
    // The lower bound on the number of texts keeps the check from passing when hardly anything is
    // shown.
    EXPECT_GE(ExpectShownTextsFit(w->gameObject(), lang + " win"), 10);
    TrackWinWindow::HideWindow();
    // Track 203 belongs to the tutorial, so the current track is switched for the second window
    // and set back to 401 at the end of the pass.
    Finish(203, run);
    TrackTutorialWinWindow::ShowWindow();
    Steps(1);
    EXPECT_GE(ExpectShownTextsFit(TrackTutorialWinWindow::instance()->gameObject(), lang + " tutorial win"), 7);
    TrackTutorialWinWindow::HideWindow();
    Finish(401, run);
  }
  // The language is a setting shared beyond this test, so it is put back to English before the
  // strings are unloaded.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
  game::LocalizedAssets::Unload();
}

}  // namespace
