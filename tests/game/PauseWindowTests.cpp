// The pause window over a real race: what it shows on tutorial, regular and generated
// tracks in debug and release builds, the generated goal's countdown, the race standing
// still while it is open, its buttons and switches, and the keys that pause, resume and
// restart a race.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIItems.h"
#include "tests/game/ResultsWindowTestKit.h"
#include "tests/game/TextFitCheck.h"

namespace {

using game::PauseWindow;
using game::TrackController;
using nlohmann::json;

// Opens the pause window over a race run by the shared results fixture and checks what it shows,
// what stands still behind it and how its buttons, switches and keys act. SetUp replaces the track
// table with four entries and the player's local clock with the member now, so a test can move the
// goal's countdown by hand. A test sets the profile it needs before it starts the race, opens the
// window, then steps frames or seconds so that taps and closing can take effect.
class PauseWindowTest : public results_test::ResultsRaceTest {
 protected:
  void SetUp() override {
    ResultsRaceTest::SetUp();
    // Track 401 has three goals; 402 has none.
    std::vector<game::TrackEntity> tracks;
    for (int id : {101, 401, 402}) {
      game::TrackEntity t;
      t.Id = id;
      // Integer division takes the pack from the id: 101 gives 1, while 401 and 402 give 4.
      t.Pack = id / 100;
      t.SceneName = "Track_" + std::to_string(id);
      if (id == 401) {
        t.FirstGoalType = game::ETrackGoals::TIMING;
        t.FirstGoalValue = 40;
        t.SecondGoalType = game::ETrackGoals::VEHICLE;
        t.SecondGoalValue = 1;
        t.ThirdGoalType = game::ETrackGoals::FORWARD_SPIN_LEVEL;
        t.ThirdGoalValue = 3;
      }
      tracks.push_back(t);
    }
    // Gets neither a pack nor goals here, because the generated track's goal comes from
    // genTrackData in the profile.
    game::TrackEntity generated;
    generated.Id = 9999;
    generated.SceneName = "Track_Generated";
    tracks.push_back(generated);
    game::TrackAssets::Unload();
    // The entries go through the binary writer and reader instead of being set directly, so the
    // tests use a table loaded from the binary format.
    game::BinaryTableWriter writer;
    game::TrackAssets::Write(tracks, writer);
    const auto bytes = writer.TakeBytes();
    game::BinaryTableReader reader(bytes);
    game::TrackAssets::LoadFrom(reader, false);
    savedNow_ = game::Player::services().localNowTicks;
    game::Player::services().localNowTicks = [this] { return now; };
  }
  void TearDown() override {
    // The replacement clock captures this, so it must be taken out before the fixture is
    // destroyed; a later call would reach a dead object.
    game::Player::services().localNowTicks = savedNow_;
    ResultsRaceTest::TearDown();
  }

  // Opens the window through the HUD's button handler and returns it once it can be closed again.
  // A missing window is recorded as a failure but does not stop the test, so callers that use the
  // pointer check it for null first.
  PauseWindow* Pause() {
    hud->OnPauseButtonClicked();
    PauseWindow* w = PauseWindow::instance();
    EXPECT_NE(w, nullptr);
    EXPECT_TRUE(PauseWindow::IsVisible());
    Steps(2);  // opened: a close during the opening is ignored, as for every popup
    return w;
  }
  // Builds the profile's goal record from times in seconds relative to now, converted to ticks. A
  // negative finishIn lies in the past: with -10 and 600 the goal ended ten seconds ago and the
  // next one is ten minutes away, which is the waiting state.
  json GenGoal(int64_t finishIn, int64_t regenIn, bool completed, int current = 3) {
    const int64_t s = engine::Clock::TICKS_PER_SECOND;
    return {{"goalId", 1},
            {"goalType", static_cast<int>(game::ETrackGoals::GEN_TRACK_FORWARD_SPIN)},
            {"goalValue", 10},
            {"goalCurrentValue", current},
            {"goalOneRaceValue", 0},
            {"finishGoalTime", now + finishIn * s},
            {"regenGoalTime", now + regenIn * s},
            {"isCompleted", completed}};
  }

  // Counted in ticks, and it moves only when a test changes it, so stepping frames alone does not
  // run the countdown down.
  int64_t now = 700'000'000 * engine::Clock::TICKS_PER_SECOND;
  std::function<int64_t()> savedNow_;
};

// Selects the goal record written to the profile; NONE writes no genTrackData at all.
enum class Gen { NONE, WAITING, IN_PROCESS, COMPLETED };

// The fields up to gen are the inputs of a case and the ones after it the expected visibility. The
// value of trackName counts only where trackInfo is true.
struct VisibilityCase {
  const char* name;
  int track;
  bool tutorialDone, debug;
  Gen gen;
  bool trackInfo, trackName, lobby, trackGoals, genGoals;
};

TEST_F(PauseWindowTest, WhatItShowsDependsOnTheTrackTheTutorialAndTheBuild) {
  const std::vector<VisibilityCase> cases = {
      {"first tutorial track, release", 101, false, false, Gen::NONE, false, true, false, false, false},
      {"first tutorial track, debug", 101, false, true, Gen::NONE, false, true, true, false, false},
      {"tutorial replayed after the lobby opened", 101, true, false, Gen::NONE, true, true, true, false, false},
      {"track with goals", 401, true, false, Gen::NONE, true, true, true, true, false},
      {"track without goals", 402, true, false, Gen::NONE, true, true, true, false, false},
      {"generated, goal waiting", 9999, true, false, Gen::WAITING, false, false, true, false, false},
      {"generated, goal in process", 9999, true, false, Gen::IN_PROCESS, true, false, true, false, true},
      {"generated, goal completed", 9999, true, false, Gen::COMPLETED, true, false, true, false, true},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A case with tutorialDone gets a completed record of track 101; without it and without a goal
    // the profile stays an empty object.
    json profile = json::object();
    if (c.tutorialDone)
      profile["trackDataList"] = {{{"id", 101}, {"passingTime", 20000}, {"starsAmount", 1}, {"completed", true},
                                   {"firstGoal", true}, {"secondGoal", false}, {"thirdGoal", false}}};
    if (c.gen == Gen::WAITING) profile["genTrackData"] = GenGoal(-10, 600, false);
    if (c.gen == Gen::IN_PROCESS) profile["genTrackData"] = GenGoal(600, 900, false);
    // The current value of 10 equals the goal value, so the progress agrees with the completed
    // flag.
    if (c.gen == Gen::COMPLETED) profile["genTrackData"] = GenGoal(600, 900, true, 10);
    Profile(profile);
    // The build decides about the lobby button during the first tutorial track: hidden in release,
    // shown in debug. In the cases with the tutorial done it shows in release too.
    Version(c.debug);
    RaceAndStart(c.track);
    PauseWindow* w = Pause();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Shown(w->trackInfoGroup), c.trackInfo);
    // The label is checked only where its group is expected. In the waiting case, for example, the
    // whole group is hidden and the label's own state says nothing.
    if (c.trackInfo) {
      EXPECT_EQ(Shown(w->trackNameLabel), c.trackName);
    }
    EXPECT_EQ(Shown(w->lobbyButton), c.lobby);
    EXPECT_EQ(Shown(w->trackGoalsGroup), c.trackGoals);
    EXPECT_EQ(Shown(w->genTrackGoalsGroup), c.genGoals);
    if (c.gen == Gen::COMPLETED) {
      EXPECT_TRUE(Shown(w->genTrackCompletedLabel));
      EXPECT_FALSE(Shown(w->genTrackGoalsTimerGroup));
      EXPECT_FALSE(Shown(w->genTrackGoalsProgressGroup));
      EXPECT_TRUE(w->genTrackGoalInfo->IsCompleted());
    }
    if (c.gen == Gen::IN_PROCESS) {
      EXPECT_TRUE(Shown(w->genTrackGoalsProgressGroup));
      // The 3 is the default current value in GenGoal and the 10 its fixed goal value.
      EXPECT_NE(w->genTrackGoalProgressLabel->rendered().find("3/10"), std::string::npos)
          << w->genTrackGoalProgressLabel->rendered();
      EXPECT_FALSE(w->genTrackGoalInfo->IsCompleted());
    }
    // Gives the next case a fresh fixture, since the profile and the running race would otherwise
    // carry over. It runs after the last case too, so that the framework's own TearDown finds a
    // fixture that is set up.
    TearDown();
    SetUp();
  }
}

TEST_F(PauseWindowTest, TheGoalRowsShowWhichGoalsTheProfileHasReached) {
  // The goal flags of track 101 are the exact opposite of those of 401, so rows filled from the
  // wrong track's record would fail all three checks.
  Profile({{"trackDataList",
            {{{"id", 101}, {"passingTime", 20000}, {"starsAmount", 1}, {"completed", true}, {"firstGoal", true},
              {"secondGoal", false}, {"thirdGoal", false}},
             {{"id", 401}, {"passingTime", 30000}, {"starsAmount", 2}, {"completed", true}, {"firstGoal", false},
              {"secondGoal", true}, {"thirdGoal", true}}}}});
  RaceAndStart(401);
  PauseWindow* w = Pause();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->firstGoal->IsCompleted());
  EXPECT_TRUE(w->secondGoal->IsCompleted());
  EXPECT_TRUE(w->thirdGoal->IsCompleted());
  for (auto* row : {w->firstGoal, w->secondGoal, w->thirdGoal}) EXPECT_FALSE(row->goalTextLabel->text.empty());
  EXPECT_FALSE(w->trackNameLabel->text.empty());
}

TEST_F(PauseWindowTest, TheCountdownTurnsIntoTimeIsUpWhileTheWindowStaysOpen) {
  // The goal ends in two seconds and the test moves the clock one second at a time. The first move
  // leaves one second on the timer; the second lands exactly on the finish time, which already
  // counts as up.
  Profile({{"genTrackData", GenGoal(2, 600, false)}});
  RaceAndStart(9999);
  PauseWindow* w = Pause();
  ASSERT_NE(w, nullptr);
  Steps(1);
  EXPECT_TRUE(Shown(w->genTrackGoalsTimerGroup));
  EXPECT_FALSE(Shown(w->genTrackGoalsTimeIsUpLabel));
  const std::string before = w->genTrackGoalTimer->text;
  EXPECT_FALSE(before.empty());
  now += engine::Clock::TICKS_PER_SECOND;
  Steps(1);
  EXPECT_NE(w->genTrackGoalTimer->text, before) << "it counts down every frame";
  EXPECT_TRUE(Shown(w->genTrackGoalsTimerGroup));
  now += engine::Clock::TICKS_PER_SECOND;  // the end passes
  Steps(1);
  EXPECT_FALSE(Shown(w->genTrackGoalsTimerGroup));
  EXPECT_TRUE(Shown(w->genTrackGoalsTimeIsUpLabel));
  EXPECT_TRUE(PauseWindow::IsVisible());
  EXPECT_TRUE(TrackController::IsPaused());
}

TEST_F(PauseWindowTest, TheRaceStandsStillWhileOpenAndGoesOnWhenClosed) {
  RaceAndStart(402);
  // A second of gas gives the car speed, so standing still during the pause is a real check and
  // the car can be seen rolling on afterwards.
  engine::Input::QueueButton("gas", true);
  Seconds(1.0);
  engine::Input::QueueButton("gas", false);
  Pause();
  Steps(1);
  const auto time = TrackController::GetTrackTime();
  const engine::Vector3 at = Car()->transform().position();
  Seconds(3.0);
  // The race time must match exactly, while the position is allowed a tolerance of 1e-4.
  EXPECT_EQ(TrackController::GetTrackTime(), time);
  EXPECT_NEAR(Car()->transform().position().x, at.x, 1e-4f);
  EXPECT_NEAR(Car()->transform().position().y, at.y, 1e-4f);
  EXPECT_TRUE(TrackController::IsPaused());
  Tap(PauseWindow::instance()->closeButton);
  // Closing takes some time, so the state is read a second after the tap.
  Seconds(1.0);
  EXPECT_FALSE(PauseWindow::IsVisible());
  EXPECT_FALSE(TrackController::IsPaused());
  EXPECT_GT(TrackController::GetTrackTime(), time);
  EXPECT_GT(Car()->transform().position().x, at.x) << "the car rolls on with the speed it had";
}

TEST_F(PauseWindowTest, RestartClosesResumesAndStartsTheTrackAgain) {
  RaceAndStart(402);
  PauseWindow* w = Pause();
  Tap(w->restartButton);
  Tap(w->restartButton);  // a second tap while it closes changes nothing
  Seconds(1.0);
  EXPECT_FALSE(PauseWindow::IsVisible());
  EXPECT_FALSE(TrackController::IsPaused());
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 1);
}

TEST_F(PauseWindowTest, TheSwitchesChangeTheSettingsAtOnceAndTheyAreStored) {
  RaceAndStart(402);
  PauseWindow* w = Pause();
  auto& settings = game::GlobalSettingsController::Current();
  // A tap flips the current value, so the results expected below hold only if both settings begin
  // switched on.
  ASSERT_TRUE(settings.Sound.value);
  ASSERT_TRUE(settings.Music.value);
  EXPECT_TRUE(w->soundCheckbox->isActive);
  Tap(w->soundCheckbox);
  EXPECT_FALSE(settings.Sound.value);
  EXPECT_FALSE(w->soundCheckbox->isActive);
  // The -1 is returned when the key is missing, so a 0 proves that the switch was stored as off
  // and not just absent.
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Sound", -1), 0);
  Tap(w->musicCheckbox);
  EXPECT_FALSE(settings.Music.value);
  EXPECT_EQ(engine::Prefs::GetInt("QVT_SETTINGS_Music", -1), 0);
  Tap(w->musicCheckbox);
  EXPECT_TRUE(settings.Music.value);
  EXPECT_TRUE(w->musicCheckbox->isActive);
  EXPECT_TRUE(PauseWindow::IsVisible()) << "switching does not close the window";
}

TEST_F(PauseWindowTest, PauseKeysOpenItEscapeClosesItAndTheGamepadBackStillAsksToQuit) {
  RaceAndStart(402);
  // All three keys are tried in the same race, so a round must leave the window closed and the
  // race running before the next one. In the last round Escape both opens and closes the window.
  for (const char* key : {"P", "Pause", "Escape"}) {
    SCOPED_TRACE(key);
    Key(key);
    EXPECT_TRUE(PauseWindow::IsVisible());
    EXPECT_TRUE(TrackController::IsPaused());
    EXPECT_FALSE(game::MessageWindow::IsVisible()) << "no quit question in a race";
    Key("Escape");
    Seconds(1.0);
    EXPECT_FALSE(PauseWindow::IsVisible());
    EXPECT_FALSE(TrackController::IsPaused());
  }
  Key("P");
  Key("P");  // the pause key again resumes
  Seconds(1.0);
  EXPECT_FALSE(PauseWindow::IsVisible());
  EXPECT_FALSE(TrackController::IsPaused());
  // The back action without the Escape key (the gamepad's Back) keeps the quit question.
  engine::Input::QueueButton("back", true);
  Steps(1);
  engine::Input::QueueButton("back", false);
  Steps(1);
  EXPECT_TRUE(game::MessageWindow::IsVisible());
  EXPECT_FALSE(PauseWindow::IsVisible());
}

TEST_F(PauseWindowTest, RRestartsAtOnceWhileRacingAndAfterADeathButNotPastTheFinishLine) {
  RaceAndStart(402);
  Key("R");
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 1);
  // The track has to start again after a restart before dying means anything. The assertion ends
  // the test here if 1.7 seconds are not enough.
  Seconds(1.7);
  ASSERT_TRUE(TrackController::IsTrackStarted());
  TrackController::PlayerDied();
  Seconds(0.5);  // the death sequence runs
  Key("R");
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 2);
  // The restart must also cut the death sequence short, or it would run on into the new race.
  EXPECT_FALSE(hud->IsSequenceRunning());
  Seconds(1.7);
  ASSERT_TRUE(TrackController::IsTrackStarted());
  Key("P");
  Key("R");  // from the pause window: it closes and resumes first
  Seconds(1.0);
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 3);
  EXPECT_FALSE(TrackController::IsPaused());
  Seconds(1.7);
  // From here on R and P must both do nothing: the counter stays at 3 and no window opens.
  TrackController::PlayerCrossFinishLine();
  Key("R");
  Key("P");
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 3);
  EXPECT_FALSE(PauseWindow::IsVisible()) << "no pause past the finish line";
}

}  // namespace

namespace {

// The card inside the window's canvas, whatever the window's shape.
void ExpectPanelFits(game::AbstractWindow* w, const std::string& where) {
  // Looks up the panel by name below the container. If it is missing, the assertion leaves only
  // this helper, and the calling test goes on.
  auto* panel = w->GetContainer()->transform().Find("Panel");
  ASSERT_NE(panel, nullptr);
  const engine::Rect p = panel->gameObject()->GetComponent<engine::RectTransform>()->rect();
  const engine::Rect c = w->RectTransform()->rect();
  // Compares sizes only, not positions; where names the shape, language and window in the failure
  // message.
  EXPECT_LE(p.width, c.width) << where;
  EXPECT_LE(p.height, c.height) << where;
}

// Goes through three shapes times six languages, eighteen rounds in one race, and opens the pause
// window and then the checkpoint offer in each. The localized texts are loaded first, so that the
// fit is measured with the real words.
TEST_F(PauseWindowTest, BothPopupsHoldEveryLanguageInEveryWindowShape) {
  game::LocalizedAssets::Load();
  Profile({{"softCurrency", 5000}, {"trackDataList", {{{"id", 101}, {"completed", true}, {"passingTime", 20000}}}}});
  RaceAndStart(401);
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    // Casts 0 to 5 to ELanguage, so the limit has to grow with the enum for a further language to
    // be covered.
    for (int language = 0; language < 6; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " +
                                std::to_string(language);
      PauseWindow* pause = Pause();
      ASSERT_NE(pause, nullptr);
      // Brings the layout up to date before anything is measured, because the language has just
      // changed the texts.
      engine::Canvas::ForceUpdateCanvases();
      // The minimum of 8 here and 4 for the offer keeps the check from passing on a window that
      // shows too few texts.
      EXPECT_GE(ExpectShownTextsFit(pause->gameObject(), where + " pause"), 8);
      ExpectPanelFits(pause, where + " pause");
      Tap(pause->closeButton);
      // The pause window gets a second to close before the offer opens over the same race.
      Seconds(1.0);
      auto* offer = game::TrackCheckpointWindow::ShowWindow({.forCoins = true, .forFree = true}, nullptr);
      ASSERT_NE(offer, nullptr);
      Steps(2);
      engine::Canvas::ForceUpdateCanvases();
      EXPECT_GE(ExpectShownTextsFit(offer->gameObject(), where + " checkpoint"), 4);
      ExpectPanelFits(offer, where + " checkpoint");
      offer->HideNow();
    }
  }
  // The language setting and the loaded texts are shared state, so English is put back and the
  // texts are dropped before later tests run.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
  game::LocalizedAssets::Unload();
}

}  // namespace
