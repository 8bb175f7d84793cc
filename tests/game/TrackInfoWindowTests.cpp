// The track cards of the menus, built from their real templates and read through the
// same `dump window` the scenario scripts use: what the track card shows for each state
// of the profile's record, the generated track's card between and during goals, while a
// goal runs out with the card open, and after it is closed; and the `show-window`
// command that opens them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Prefs.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/PlatformUtils.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/ProfileTestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::Player;
using game::TrackGeneratorInfoWindow;
using game::TrackInfoWindow;
using nlohmann::json;

// Goal times in the profile are absolute ticks; the tests think in seconds and multiply by this.
constexpr int64_t kSecond = engine::Clock::TICKS_PER_SECOND;

/// Records where the cards send the player.
class FlowSpy : public game::IGameFlow {
 public:
  // The queries give fixed answers: an active lobby with no track and no further stage to come,
  // which is the setting in which the cards are opened.
  const game::TrackEntity* CurrentTrack() const override { return nullptr; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return game::EGlobalStageType::LOBBY; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  // Each load is kept as text in call order, so a test can compare the whole list and notice a
  // second or a wrong load as well as a missing one. The other routes below record nothing.
  void LoadTrack(int32_t trackId) override { loads.push_back("track " + std::to_string(trackId)); }
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override {}
  void LoadGeneratedTrack() override { loads.emplace_back("generated track"); }
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}

  std::vector<std::string> loads;
};

// Every track gets the same three goals, so one set of expected texts serves all rows: 45 gives
// "Finish within 45 s", 3 gives "Front flips: 3" and 2 gives "Back flips in one jump: 2".
game::TrackEntity Track(int id, int pack) {
  game::TrackEntity t;
  t.Id = id;
  t.Pack = pack;
  t.SceneName = "Track_" + std::to_string(id);
  t.FirstGoalType = game::ETrackGoals::TIMING;
  t.FirstGoalValue = 45;
  t.SecondGoalType = game::ETrackGoals::FORWARD_SPIN_LEVEL;
  t.SecondGoalValue = 3;
  t.ThirdGoalType = game::ETrackGoals::BACK_SPIN_ONCE;
  t.ThirdGoalValue = 2;
  return t;
}

// The game's own templates, texts and constants; a catalogue of a tutorial track, two
// tracks of a later pack and the generated track; a profile on a clock the test moves.
class TrackInfoWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for tests within one process. Removing the folder first clears what an earlier process with
    // the same id may have left.
    dir_ = fs::temp_directory_path() / ("ridgeline-trackinfo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
    engine::Prefs::Open(dir_ / "prefs.json");
    engine::Input::Reset();
    engine_ = std::make_unique<engine::Engine>();
    // Input moves on once per engine frame, which keeps the taps of a script in step with the
    // frames that Script runs.
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    engine::GameObject* globals = engine::GameObject::Create("Globals");
    globals->AddComponent<game::GlobalConstantsController>();
    // Loaded before the catalogue is put together, because the generated track's id is read from
    // these constants a few lines below.
    game::GlobalConstantsController::Load();
    game::LocalizedAssets::Load();
    // The expected texts in these tests are the English ones.
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    game::TrackEntity generated;
    generated.Id = game::GlobalConstantsController::Constants().GeneratedTrackId;
    generated.SceneName = "Track_Generated";
    // Pack 4 holds two tracks so that the number within a pack can be checked: 402 is the second
    // and must be titled "Track 4.2".
    ridgeline_test::LoadTracks({Track(101, 1), Track(401, 4), Track(402, 4), generated});
    Player::ResetServices();
    // The clock reads this fixture's `now` on each call, so a test moves time just by changing the
    // field. Services are reset first, as the overrides would otherwise be lost, and the player is
    // created with them already in place.
    Player::services().localNowTicks = [this] { return now; };
    // Answering with the minimum makes a drawn goal predictable: the tests expect "Drive 30 m"
    // whenever a new one is drawn.
    Player::services().randomRange = [](int min, int) { return min; };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    Frame();
  }

  void TearDown() override {
    // The windows go first, and one more frame runs while the profile, the flow and the engine
    // still exist. Only after that are those taken away.
    TrackInfoWindow::DestroyWindow();
    TrackGeneratorInfoWindow::DestroyWindow();
    Frame();
    game::GameFlow::SetCurrent(previousFlow_);
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    // The current pointer is cleared before the player it refers to is destroyed, so nothing can
    // reach a dead profile through it.
    Player::SetCurrent(nullptr);
    player_.reset();
    // The replaced clock captures this fixture and must not stay behind after it.
    Player::ResetServices();
    engine_.reset();
    game::TrackAssets::Unload();
    game::LocalizedAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
    engine::Input::Reset();
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  // A fixed step of a sixtieth of a second for the engine. It does not move `now`: the profile's
  // clock stands still however many frames run.
  void Frame() { engine_->Frame(1.0 / 60.0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  /// The profile as earlier sessions left it, read afresh.
  void Profile(const json& data) {
    fs::create_directories(dir_ / "Data");
    // The unnamed stream is closed at the end of this statement, so Load finds the complete file.
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }

  /// Runs `text` as a script to its end, a frame per step; the failure, if any.
  std::optional<std::string> Script(const std::string& text, std::string* out = nullptr) {
    engine::Automation script(engine::AutomationScript::Parse(text, "cards.auto"));
    ::testing::internal::CaptureStdout();
    // The command runs first and the frame after it, so a dump prints the state left by earlier
    // frames and its own frame comes too late to show. The countdown test relies on this order.
    // Scripts here have to fit into 20 steps.
    for (int i = 0; i < 20 && !script.finished() && !script.failed(); ++i) {
      script.Step();
      Frame();
    }
    // Capturing ends before any return, since the test framework allows only one capture of stdout
    // at a time and the next Script call starts another.
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    if (script.failed()) return script.failure();
    return std::nullopt;
  }

  /// What `dump window CLASS` prints, parsed.
  json Dump(const std::string& cls) {
    std::string out;
    if (auto failure = Script("dump window " + cls + "\n", &out)) {
      ADD_FAILURE() << *failure;
      // A null value stands for a failed dump. This is why callers assert that they got an object
      // before looking into it.
      return nullptr;
    }
    const std::string prefix = "DUMP window ";
    const size_t at = out.find(prefix);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no dump in: " << out;
      return nullptr;
    }
    // Takes what lies between the prefix and the end of that line: the length is the position of
    // the newline less the start of the match and the size of the prefix.
    return json::parse(out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size()));
  }

  // The time the profile sees, in ticks. It starts at a fixed day, so results do not depend on
  // when the tests run.
  int64_t now = ridgeline_test::DayTicks(100);
  std::unique_ptr<Player> player_;
  FlowSpy flow_;
  fs::path dir_;

 private:
  // The resource root found at SetUp, put back at the end because it is global.
  fs::path previousRoot_;
  game::IGameFlow* previousFlow_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
};

// ---- the track card --------------------------------------------------------------------

struct TrackCardCase {
  // Names the row in failure output. The two optional texts exclude each other in the rows below:
  // a track has either a first reward still to earn or a best time.
  const char* name;
  int trackId;
  json record;  ///< the profile's record of the track; null: never played
  std::vector<std::string> stars;
  std::optional<std::string> firstReward;  ///< shown only before a first finish
  std::optional<std::string> bestTime;     ///< shown only after one
  // Which goals are marked achieved. This is separate from `stars`, which is filled by number and
  // not by goal.
  bool goalsDone[3];
};

TEST_F(TrackInfoWindowTest, TrackCardShowsTheFirstRewardOrTheBestTimeStarsAndOpenGoalsWithTheirRewards) {
  const std::string panel = "container/Panel/";
  // Stars fill from the left by count: 402 has only its third goal, yet the first star is the full
  // one. Times come in milliseconds: 83450 is 1 min 23 s and 45 hundredths, "01:23:45", while
  // 3723000 is over an hour and switches to hours, minutes and seconds, "01:02:03".
  const std::vector<TrackCardCase> cases = {
      {"never played", 401, nullptr, {"StarEmpty", "StarEmpty", "StarEmpty"}, "100", std::nullopt, {false, false, false}},
      {"played, never finished", 401,
       {{"id", 401}, {"starsAmount", 0}, {"completed", false}},
       {"StarEmpty", "StarEmpty", "StarEmpty"}, "100", std::nullopt, {false, false, false}},
      {"finished with two of three goals", 401,
       {{"id", 401}, {"passingTime", 83450}, {"starsAmount", 2}, {"completed", true}, {"firstGoal", true},
        {"secondGoal", true}},
       {"StarFull", "StarFull", "StarEmpty"}, std::nullopt, "01:23:45", {true, true, false}},
      {"finished with only the last goal", 402,
       {{"id", 402}, {"passingTime", 41000}, {"starsAmount", 1}, {"completed", true}, {"thirdGoal", true}},
       {"StarFull", "StarEmpty", "StarEmpty"}, std::nullopt, "00:41:00", {false, false, true}},
      {"every goal, a run over an hour", 401,
       {{"id", 401}, {"passingTime", 3723000}, {"starsAmount", 3}, {"completed", true}, {"firstGoal", true},
        {"secondGoal", true}, {"thirdGoal", true}},
       {"StarFull", "StarFull", "StarFull"}, std::nullopt, "01:02:03", {true, true, true}},
      {"a tutorial track pays the tutorial reward", 101, nullptr, {"StarEmpty", "StarEmpty", "StarEmpty"}, "50",
       std::nullopt, {false, false, false}},
  };
  const std::string goalTexts[3] = {"Finish within 45 s", "Front flips: 3", "Back flips in one jump: 2"};
  for (const TrackCardCase& c : cases) {
    SCOPED_TRACE(c.name);
    json profile = {{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"trackDataList", json::array()}};
    // A track that was never played has no entry at all, which is a different state from an entry
    // with `completed` false. Both must show the first reward.
    if (!c.record.is_null()) profile["trackDataList"].push_back(c.record);
    Profile(profile);
    // One card, reused: each opening shows the record as it is now.
    ASSERT_EQ(Script("show-window TrackInfoWindow " + std::to_string(c.trackId) + "\n"), std::nullopt);
    const json d = Dump("TrackInfoWindow");
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["visible"], true);
    // The title is the pack and the place within it. Dividing the id by 100 gives the pack, 401
    // becoming 4; the place is 2 for track 402 and 1 for the others used here.
    EXPECT_EQ(d["texts"][panel + "Header/Title"], "Track " + std::to_string(c.trackId / 100) + "." +
                                                      std::to_string(c.trackId == 402 ? 2 : 1));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(d["images"][panel + "Stars/Star" + std::to_string(i + 1)], c.stars[i]) << "star " << i + 1;
    // The dump leaves out texts that are not shown, so the presence of the key is the test of
    // visibility. It is compared in both directions, so a reward shown next to a best time fails
    // too.
    EXPECT_EQ(d["texts"].contains(panel + "FirstReward/Amount"), c.firstReward.has_value());
    if (c.firstReward) {
      EXPECT_EQ(d["texts"][panel + "FirstReward/Amount"], *c.firstReward);
      EXPECT_EQ(d["texts"][panel + "FirstReward/Label"], "Reward for finishing");
    }
    EXPECT_EQ(d["texts"].contains(panel + "BestTime/Time"), c.bestTime.has_value());
    if (c.bestTime) {
      EXPECT_EQ(d["texts"][panel + "BestTime/Time"], *c.bestTime);
      EXPECT_EQ(d["texts"][panel + "BestTime/Label"], "Best time");
    }
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE("goal " + std::to_string(k + 1));
      const std::string row = panel + "Goals/Goal" + std::to_string(k + 1) + "/";
      EXPECT_EQ(d["texts"][row + "Text"], goalTexts[k]);
      EXPECT_EQ(d["images"][row + "Icon"], c.goalsDone[k] ? "GoalCompleteIcon" : "GoalIcon");
      // The row's own background is an image on the row object itself, so the closing slash is cut
      // off: "Goals/Goal1/" becomes "Goals/Goal1".
      EXPECT_EQ(d["images"][row.substr(0, row.size() - 1)], c.goalsDone[k] ? "GoalBackComplete" : "GoalBack");
      // An achieved goal pays nothing more, so its reward is not shown.
      EXPECT_EQ(d["texts"].contains(row + "Reward/Amount"), !c.goalsDone[k]);
      if (!c.goalsDone[k]) {
        EXPECT_EQ(d["texts"][row + "Reward/Amount"], "50");
      }
    }
    EXPECT_EQ(d["buttons"][panel + "StartButton"], true);
    EXPECT_EQ(d["buttons"][panel + "CloseButton"], true);
    TrackInfoWindow::instance()->OnCloseButtonClicked();
    // Gives the closing a few frames to complete, so that the next row opens a card that was
    // really hidden.
    Frames(3);
    ASSERT_FALSE(TrackInfoWindow::IsVisible());
  }
  EXPECT_TRUE(flow_.loads.empty()) << "closing starts nothing";
}

TEST_F(TrackInfoWindowTest, StartLoadsTheTrackOfTheCardAndTakesTheCardAway) {
  // The frames before the tap let the card settle, and those after it let the load and the closing
  // take place. Comparing the whole list also proves that the track was loaded just once.
  ASSERT_EQ(Script("show-window TrackInfoWindow 402\nframes 2\ntap StartButton\nframes 2\n"), std::nullopt);
  EXPECT_EQ(flow_.loads, std::vector<std::string>{"track 402"});
  EXPECT_FALSE(TrackInfoWindow::IsVisible()) << "the card must not stay over the race";
}

// ---- the show-window command -----------------------------------------------------------

TEST_F(TrackInfoWindowTest, ShowWindowRefusesWhatItCannotOpenAndSaysWhy) {
  // Mistakes that can be told from the line alone. They have to be refused while the script is
  // read, before any command of it runs; "4o1" has a letter in the middle and must not pass as 4.
  const struct {
    const char* line;
    const char* error;
  } readErrors[] = {
      {"show-window", "usage: show-window TrackInfoWindow ID"},
      {"show-window PauseWindow", "unknown window class 'PauseWindow'"},
      {"show-window TrackInfoWindow", "needs a track id"},
      {"show-window TrackInfoWindow 4o1", "'4o1' is not a whole number of 1 or more"},
      {"show-window TrackInfoWindow 0", "'0' is not a whole number of 1 or more"},
      {"show-window TrackGeneratorInfoWindow 401", "takes no track id"},
  };
  for (const auto& c : readErrors) {
    SCOPED_TRACE(c.line);
    try {
      engine::AutomationScript::Parse(std::string(c.line) + "\n", "cards.auto");
      // Reached only if Parse did not throw, which would mean that the faulty line was accepted.
      ADD_FAILURE() << "the script was read";
    } catch (const engine::ContentError& e) {
      // Looked for as a part of the message, so the text around it may change without breaking the
      // test.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
  // These lines are well formed and pass the reading; they can fail only when run, against the
  // loaded catalogue. Id 777 is not in it, while the generated track's id is, and is refused
  // because that track has another card.
  const struct {
    std::string line;
    const char* error;
  } runErrors[] = {
      {"show-window TrackInfoWindow 777", "no track with id 777 in the catalogue"},
      {"show-window TrackInfoWindow " + std::to_string(game::GlobalConstantsController::Constants().GeneratedTrackId),
       "is the generated track, which has a card of its own: show-window TrackGeneratorInfoWindow"},
  };
  for (const auto& c : runErrors) {
    SCOPED_TRACE(c.line);
    const std::optional<std::string> failure = Script(c.line + "\n");
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(c.error), std::string::npos) << *failure;
    EXPECT_FALSE(TrackInfoWindow::IsVisible());
  }
}

// ---- the generated track's card --------------------------------------------------------

class TrackGeneratorCardTest : public TrackInfoWindowTest {
 protected:
  /// A goal of `type` to `value`, `current` so far, ending `finishIn` seconds from now;
  /// the next one comes ten minutes after it ends.
  json Goal(int type, int value, int current, int64_t finishIn, bool completed = false) const {
    // A negative `finishIn` puts the end in the past. With -60 the goal is over and 540 s of the
    // ten-minute wait remain; with -700 the wait itself ended 100 s ago.
    const int64_t finish = now + finishIn * kSecond;
    // The id is fixed at 3, so a test can tell a newly drawn goal by its id of 4.
    return {{"goalId", 3}, {"goalType", type}, {"goalValue", value}, {"goalCurrentValue", current},
            {"goalOneRaceValue", 0}, {"finishGoalTime", finish}, {"regenGoalTime", finish + 600 * kSecond},
            {"isCompleted", completed}};
  }
  void ProfileWithGoal(const json& goal) {
    // The best distance is part of every profile here, as the card shows it whether a goal is
    // running or not.
    json profile = {{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"stats", {{"genTrackMaxDistance", 345}}}};
    // With a null goal the key is left out altogether, which is the profile of a player who has
    // had no goal yet.
    if (!goal.is_null()) profile["genTrackData"] = goal;
    Profile(profile);
  }
  json Open() {
    // Opening and dumping are two scripts, so the frame of the first has passed before the second
    // prints the card.
    EXPECT_EQ(Script("show-window TrackGeneratorInfoWindow\n"), std::nullopt);
    return Dump("TrackGeneratorInfoWindow");
  }

  const std::string panel = "container/Panel/";
};

struct GeneratorCase {
  const char* name;
  // A function, so that the goal's times are worked out from the clock when the row runs and not
  // when the table is built.
  std::function<json()> goal;  ///< the profile's genTrackData; null: none yet
  std::string waitingTimer;                                 ///< empty: a goal is shown
  std::string goalText, progress, timeLeft;
};

// A row describes either a goal or a wait, never both, and the checks follow that split. A card
// that showed both parts at once would fail on the one that should be hidden.
TEST_F(TrackGeneratorCardTest, ShowsTheGoalInProgressOrTheWaitForTheNextOne) {
  const int forwardSpin = static_cast<int>(game::ETrackGoals::GEN_TRACK_FORWARD_SPIN);
  const int forwardSpinOneRace = static_cast<int>(game::ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE);
  // The times follow from Goal's seconds: 1230 reads "20 min 30 s"; -60 leaves 540 s of waiting,
  // "09 min", with zero seconds dropped. The achieved goal had 900 s left, but its wait starts on
  // opening, hence the full "10 min".
  const std::vector<GeneratorCase> cases = {
      {"a goal in progress", [&] { return Goal(forwardSpin, 10, 4, 1230); }, "",
       "Front flips: 10", "Progress: 4/10", "20 min 30 s"},
      // The window counts the goal's value, also for a goal of one race.
      {"a one-race goal counts the goal's value", [&] { return Goal(forwardSpinOneRace, 4, 2, 59); },
       "", "Front flips in one race: 4", "Progress: 2/4", "59 s"},
      {"between goals", [&] { return Goal(forwardSpin, 10, 3, -60); }, "09 min", "", "", ""},
      // Opening ends an achieved goal early: the next one's wait starts now.
      {"an achieved goal still running", [&] { return Goal(forwardSpin, 10, 10, 900, true); },
       "10 min", "", "", ""},
      // The random source answers each range's minimum: distance goals of 30 m.
      {"no goal yet: one is drawn", [] { return json(nullptr); }, "", "Drive 30 m", "Progress: 0/30",
       "30 min"},
      {"the wait is over: a new goal", [&] { return Goal(forwardSpin, 10, 3, -700); }, "",
       "Drive 30 m", "Progress: 0/30", "30 min"},
  };
  for (const GeneratorCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileWithGoal(c.goal());
    const json d = Open();
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["visible"], true);
    EXPECT_EQ(d["texts"][panel + "Header/Title"], "Endless Road");
    EXPECT_EQ(d["texts"][panel + "MaxDistance/Label"], "Best distance: 345 m");
    // The empty timer text in the row marks a goal. The window's own flag and the two parts of the
    // dump must all agree with it.
    const bool waiting = !c.waitingTimer.empty();
    EXPECT_EQ(TrackGeneratorInfoWindow::instance()->isGenTrackGoalWaiting, waiting);
    EXPECT_EQ(d["texts"].contains(panel + "Waiting/Time"), waiting);
    EXPECT_EQ(d["texts"].contains(panel + "Goal/Row/Text"), !waiting) << "the goal part hides while waiting";
    if (waiting) {
      EXPECT_EQ(d["texts"][panel + "Waiting/Time"], c.waitingTimer);
      EXPECT_EQ(d["texts"][panel + "Waiting/Label"], "New goal in:");
    } else {
      EXPECT_EQ(d["texts"][panel + "Goal/Row/Text"], c.goalText);
      // The same reward is expected in each row that shows a goal, whatever its type or origin.
      EXPECT_EQ(d["texts"][panel + "Goal/Row/Reward/Amount"], "150");
      EXPECT_EQ(d["images"][panel + "Goal/Row/Icon"], "GoalIcon");
      EXPECT_EQ(d["texts"][panel + "Goal/Progress"], c.progress);
      EXPECT_EQ(d["texts"][panel + "Goal/TimeLeft/Time"], c.timeLeft);
      EXPECT_EQ(d["texts"][panel + "Goal/TimeLeft/Label"], "Time left:");
    }
    EXPECT_EQ(d["buttons"][panel + "StartButton"], true);
    EXPECT_EQ(d["buttons"][panel + "CloseButton"], true);
    TrackGeneratorInfoWindow::instance()->OnCloseButtonClicked();
    Frames(3);
    ASSERT_FALSE(TrackGeneratorInfoWindow::IsVisible());
  }
}

TEST_F(TrackGeneratorCardTest, CountdownTurnsIntoTheWaitOnTheFrameAfterTheGoalRunsOut) {
  const int forwardSpin = static_cast<int>(game::ETrackGoals::GEN_TRACK_FORWARD_SPIN);
  ProfileWithGoal(Goal(forwardSpin, 10, 4, 2));
  EXPECT_EQ(Open()["texts"][panel + "Goal/TimeLeft/Time"], "02 s");
  // Half a second in, 1.5 s remain, and the card must still read "02 s" because it rounds up.
  now += kSecond / 2;
  Frame();
  EXPECT_EQ(Dump("TrackGeneratorInfoWindow")["texts"][panel + "Goal/TimeLeft/Time"], "02 s") << "whole seconds, up";
  // Together with the first half second this makes 3 s for a goal of 2 s.
  now += kSecond * 5 / 2;  // one second past the end
  // No frame has run since the clock moved: the card still shows the goal.
  json d = Dump("TrackGeneratorInfoWindow");
  // This dump prints before its own frame, so the old goal must still be there although its time
  // is over.
  EXPECT_TRUE(d["texts"].contains(panel + "Goal/Row/Text"));
  EXPECT_FALSE(d["texts"].contains(panel + "Waiting/Time"));
  // The dump's own frame was the next one.
  d = Dump("TrackGeneratorInfoWindow");
  EXPECT_FALSE(d["texts"].contains(panel + "Goal/Row/Text"));
  // The wait is 600 s from the goal's end and one of them has passed, which leaves 599 s.
  EXPECT_EQ(d["texts"][panel + "Waiting/Time"], "09 min 59 s");
  EXPECT_TRUE(TrackGeneratorInfoWindow::IsVisible()) << "the card stays open";
}

TEST_F(TrackGeneratorCardTest, ALeftCardNoLongerFollowsTheProfile) {
  const int forwardSpin = static_cast<int>(game::ETrackGoals::GEN_TRACK_FORWARD_SPIN);
  const struct {
    const char* name;
    const char* tap;
    // What the flow must have recorded after the tap: nothing for closing, one load for starting.
    std::vector<std::string> loads;
  } ways[] = {{"closed", "CloseButton", {}}, {"started", "StartButton", {"generated track"}}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    flow_.loads.clear();
    // The previous way moved the clock by 761 s. Setting it back and writing the profile again
    // gives both ways the same start, with goal 3 running for another 60 s.
    now = ridgeline_test::DayTicks(100);
    ProfileWithGoal(Goal(forwardSpin, 10, 4, 60));
    Open();
    ASSERT_EQ(Script(std::string("tap ") + way.tap + "\nframes 3\n"), std::nullopt);
    // The instance outlives its closing, so its state can still be read while it is hidden.
    TrackGeneratorInfoWindow* card = TrackGeneratorInfoWindow::instance();
    ASSERT_FALSE(card->visible());
    EXPECT_EQ(flow_.loads, way.loads);

    // The goal runs out and the profile says so: the card, gone, does not answer.
    now += 61 * kSecond;
    // This moves the profile on to the wait. A card still listening would take it over; the flag
    // and the goal part checked next must stay as they were when the card was left.
    player_->CheckGenTrackGoals(false);
    EXPECT_FALSE(card->isGenTrackGoalWaiting);
    EXPECT_TRUE(card->trackGoalInfoGroup->activeSelf());
    // Nor does it keep asking the profile to move goals on: the wait ends unseen.
    now += 700 * kSecond;
    Frames(3);
    EXPECT_EQ(player_->GenTrackData().goalId, 3) << "no new goal drawn by a hidden card";

    // Opened again it follows the profile afresh.
    const json d = Open();
    // Opening is what moves the goals on: the overdue goal is drawn now, at the minimum distance
    // and with the next id.
    EXPECT_EQ(d["texts"][panel + "Goal/Row/Text"], "Drive 30 m");
    EXPECT_EQ(player_->GenTrackData().goalId, 4);
    // Closed again, so that the second way also begins with a hidden card.
    TrackGeneratorInfoWindow::instance()->OnCloseButtonClicked();
    Frames(3);
  }
}

}  // namespace
