// The race HUD over a real race: what a player sees of the controls, the timer against
// the best time, the generated track's goal counter, pickups in flight and the finish
// and death sequences, read through the same dump the scenario scripts use.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/TrackHUDDump.h"
#include "game/hud/TrackHUDItems.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/hud/TrackMessages.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/race/hints/HintController.h"
#include "game/results/TrackTutorialWinWindow.h"
#include "game/results/TrackWinWindow.h"
#include "engine/ui/Canvas.h"
#include "game/vehicle/TrackCameraController.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/RaceTestKit.h"
#include "tests/game/TextFitCheck.h"

namespace {

using game::TrackController;
using game::TrackHUDWindow;
using nlohmann::json;

// Adds to the race fixture a UI root with a windows group, and a log listener that collects what
// the race announces, so a test can check a decision such as "restart" by its text. SetUp builds
// no track: each test calls Race or RaceAndStart itself, after writing a profile if it needs one.
class TrackHUDTest : public race_test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    engine::GameObject* ui = engine::GameObject::Create("UI");
    engine::GameObject* windows = engine::GameObject::Create("Windows", &ui->transform());
    ui->AddComponent<game::WindowsManager>()->windowGroup = windows;
    logListener_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) {
      // rfind with position 0 can match only at the start of the line, so this is a prefix test.
      // The 6 is the length of "Race: ", which leaves "restart" from "Race: restart".
      if (line.rfind("Race: ", 0) == 0) raceLines.emplace_back(line.substr(6));
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to go before the fixture does; a later log
    // line would otherwise be appended to a destroyed vector.
    engine::Log::RemoveListener(logListener_);
    // The hook is static and outlives a test, while the lambdas the tests put there capture locals
    // by reference. Clearing it keeps the next test from calling into a stack frame that is gone.
    TrackHUDWindow::openCheckpointWindow = nullptr;
    TrackHUDWindow::DestroyWindow();
    game::TrackTutorialWinWindow::DestroyWindow();
    game::TrackWinWindow::DestroyWindow();
    game::MessageWindow::DestroyWindow();
    RaceTest::TearDown();
  }

  /// The race of track `id` with the HUD shown as the track stage shows it: when the track
  /// is created, before its first reset.
  void Race(int id, float finishX = 300.f, const std::function<void(engine::Transform*)>& objects = {}) {
    game::GlobalGameController::LoadTrack(id);
    ASSERT_NE(game::GlobalGameController::CurrentTrack(), nullptr);
    // The track camera the stage's scene has: pickups fly from where it shows them.
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0.f, 0.f, -10.f});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<game::TrackCameraController>()->trackCamera = camera;
    Build(finishX, objects);
    // Subscribed before Create, because the event is raised while the track is being created. A
    // later subscription would miss it and leave no HUD instance for the lines below.
    TrackController::onTrackCreated.Add(nullptr, std::function<void()>([] { TrackHUDWindow::ShowWindow(); }));
    Create();
    hud = TrackHUDWindow::instance();
    ASSERT_NE(hud, nullptr);
  }
  void RaceAndStart(int id, float finishX = 300.f) {
    Race(id, finishX);
    Seconds(1.7);  // the HUD says it is ready; the light turns green
    ASSERT_TRUE(TrackController::IsTrackStarted());
  }
  json Hud() const { return game::DumpTrackHUD(); }
  /// The profile file as a player's earlier sessions left it, read afresh.
  void Profile(const json& data) {
    // The folder must exist or the stream opens nothing. The stream is a temporary, closed at the
    // end of its statement, so the whole file is on disk before Load reads it.
    std::filesystem::create_directories(dir_ / "Data");
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player->Load();
    // Set after the load, as the profiles these tests write name no vehicle of their own.
    player->SetVehicle(1, false);
  }

  TrackHUDWindow* hud = nullptr;
  std::vector<std::string> raceLines;
  int logListener_ = 0;
};

// One row of the visibility table: `state` acts on the car once the race has started, and the five
// flags are what the dump must then report as visible.
struct VisibilityCase {
  const char* name;
  std::function<void(game::PlayerController&)> state;
  bool gas, brake, turnForward, turnBack, speedometer;
};

// Each row gets a race of its own, raises the car's HUD events directly instead of driving, and
// compares one dump with the five flags. No step runs between the event and the dump, so the HUD
// has to answer within the event itself.
TEST_F(TrackHUDTest, ControlsShowWhatTheCarCanDoNow) {
  auto takeOff = [](game::PlayerController& car) { car.onTakeOffHUD.Raise(); };
  // The take-off comes first so that the landing really ends a flight; touching the ground alone
  // would leave the HUD in its starting state and prove nothing.
  auto land = [](game::PlayerController& car) {
    car.onTakeOffHUD.Raise();
    car.onTouchedGroundHUD.Raise();
  };
  const std::vector<VisibilityCase> cases = {
      {"on the ground at the start", [](game::PlayerController&) {}, true, true, false, false, true},
      {"in the air: only the turns", takeOff, false, false, true, true, true},
      {"landed again: only the pedals", land, true, true, false, false, true},
      {"past the finish line, taking off",
       [](game::PlayerController& car) {
         // The line is crossed before the take-off, which would otherwise bring up the turn
         // controls as in the second row. Here it must bring up nothing.
         TrackController::PlayerCrossFinishLine();
         car.onTakeOffHUD.Raise();
       },
       false, false, false, false, false},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    RaceAndStart(101);
    c.state(*Car());
    const json h = Hud();
    EXPECT_EQ(h["gas"]["visible"], c.gas);
    EXPECT_EQ(h["brake"]["visible"], c.brake);
    EXPECT_EQ(h["turnForward"]["visible"], c.turnForward);
    EXPECT_EQ(h["turnBack"]["visible"], c.turnBack);
    EXPECT_EQ(h["speedometer"]["visible"], c.speedometer);
    // The fixture is rebuilt by hand so that no row inherits the last one's track or HUD. Ending
    // on SetUp leaves a live fixture for the TearDown that the framework runs after the test.
    TearDown();
    SetUp();
  }
}

TEST_F(TrackHUDTest, NothingDrivableShowsBeforeTheLightNorAfterACrash) {
  // Race without the start wait, so the first dump is taken during the countdown. The same control
  // is then seen to appear after the light and vanish after the death.
  Race(101);
  EXPECT_EQ(Hud()["gas"]["visible"], false) << "the countdown is not a race yet";
  Seconds(1.7);
  EXPECT_EQ(Hud()["gas"]["visible"], true);
  TrackController::PlayerDied();
  Steps(2);
  const json h = Hud();
  EXPECT_EQ(h["gas"]["visible"], false);
  EXPECT_EQ(h["brake"]["visible"], false);
  EXPECT_EQ(h["speedometer"]["visible"], false);
}

// The brake is pressed before the line and released after it, and the gas is pressed only after
// it. The dump must keep the brake down and the gas up, so neither a release nor a press gets
// through once the line is crossed.
TEST_F(TrackHUDTest, PedalImagesMirrorThePedalsUntilTheFinishLine) {
  RaceAndStart(101);
  Car()->onGasPressed.Raise(true);
  EXPECT_EQ(Hud()["gas"]["pressed"], true);
  Car()->onGasPressed.Raise(false);
  EXPECT_EQ(Hud()["gas"]["pressed"], false);
  Car()->onBrakePressed.Raise(true);
  TrackController::PlayerCrossFinishLine();
  Car()->onBrakePressed.Raise(false);
  Car()->onGasPressed.Raise(true);
  const json h = Hud();
  EXPECT_EQ(h["brake"]["pressed"], true) << "frozen as it was when the line was crossed";
  EXPECT_EQ(h["gas"]["pressed"], false);
}

// The label and the fill use different scales: a raised speed of 9 reads "18", but the fill is 9
// divided by the top speed, not 18. The assertion on `top` keeps that division meaningful.
TEST_F(TrackHUDTest, TheSpeedometerShowsTwiceTheSpeedAndFillsToTheTopSpeed) {
  RaceAndStart(101);
  const float top = Car()->MaxSpeed();
  ASSERT_GT(top, 0.f);
  Car()->onSpeedHUDChanged.Raise(9);
  EXPECT_EQ(Hud()["speedometer"]["text"], "18");
  EXPECT_NEAR(Hud()["speedometer"]["fill"].get<float>(), 9.f / top, 1e-4);
}

TEST_F(TrackHUDTest, ATrackNeverCompletedShowsNoBestTimeAndTheTimerStaysNormal) {
  RaceAndStart(101);
  Seconds(3.0);
  const json h = Hud();
  EXPECT_EQ(h["bestTime"]["visible"], false);
  EXPECT_EQ(h["timer"]["visible"], true);
  EXPECT_EQ(h["timer"]["timeIsUp"], false);
  EXPECT_NE(h["timer"]["text"], "00:00:00") << "the timer runs";
  EXPECT_EQ(hud->timerLabel->color, hud->timeNormalColor);
}

TEST_F(TrackHUDTest, PassingTheBestTimeTurnsTheTimerUntilTheNextStart) {
  // The record's time is in milliseconds and the label reads minutes, seconds and hundredths, so
  // 1000 becomes "00:01:00".
  Profile({{"trackDataList", json::array({{{"id", 101}, {"passingTime", 1000}, {"starsAmount", 1}, {"completed", true}}})}});
  RaceAndStart(101);
  json h = Hud();
  EXPECT_EQ(h["bestTime"]["visible"], true);
  EXPECT_EQ(h["bestTime"]["text"], "00:01:00");
  // Half a second more is still short of the one-second best time. The further full second takes
  // the run past it, however little of the start wait was already raced.
  Seconds(0.5);
  EXPECT_EQ(Hud()["timer"]["timeIsUp"], false);
  Seconds(1.0);
  EXPECT_EQ(Hud()["timer"]["timeIsUp"], true);
  EXPECT_EQ(hud->timerLabel->color, hud->timeIsUpColor);
  // The restart is checked twice: during the new countdown the timer already reads zero, and after
  // the light the time-is-up state and its colour are gone too.
  TrackController::RestartTrack();
  Steps(2);
  EXPECT_EQ(Hud()["timer"]["text"], "00:00:00") << "a new attempt starts from zero, not the old time";
  Seconds(1.7);
  ASSERT_TRUE(TrackController::IsTrackStarted());
  EXPECT_EQ(Hud()["timer"]["timeIsUp"], false);
  EXPECT_EQ(hud->timerLabel->color, hud->timeNormalColor);
}

// One goal as the profile stores it. `current` is the total over races and `oneRace` the count
// within a race; the goal's type decides which of the two the counter shows.
struct GenGoalCase {
  game::ETrackGoals type;
  int value, current, oneRace;
  bool completed;
  const char* text;  // null: the counter is hidden
};

TEST_F(TrackHUDTest, TheGeneratedTrackShowsItsGoalCounterInsteadOfTheTimer) {
  using G = game::ETrackGoals;
  // The second row tells the two counts apart: with 9 in all but 2 in one race, a one-race goal of
  // 5 must read "2/5". The last row has reached its 20 and is completed, so its counter is hidden.
  const std::vector<GenGoalCase> cases = {
      {G::GEN_TRACK_FORWARD_SPIN, 20, 7, 0, false, "7/20"},
      {G::GEN_TRACK_BACK_SPIN_ONE_RACE, 5, 9, 2, false, "2/5"},
      {G::GEN_TRACK_MAX_DISTANCE, 500, 120, 0, false, nullptr},  // localised: checked below
      {G::GEN_TRACK_FORWARD_SPIN, 20, 20, 0, true, nullptr},
  };
  for (const GenGoalCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // The goal's end and the next goal's start are absolute ticks, so they are counted from the
    // profile's own clock. An end 3600 s ahead keeps the goal running while the race is built and
    // read.
    const int64_t now = game::Player::services().localNowTicks();
    const int64_t second = engine::Clock::TICKS_PER_SECOND;
    Profile({{"genTrackData",
              {{"goalId", 1}, {"goalType", static_cast<int>(c.type)}, {"goalValue", c.value},
               {"goalCurrentValue", c.current}, {"goalOneRaceValue", c.oneRace}, {"finishGoalTime", now + 3600 * second},
               {"regenGoalTime", now + 4200 * second}, {"isCompleted", c.completed}}}});
    Race(9999);
    const json h = Hud();
    EXPECT_EQ(h["timer"]["visible"], false);
    EXPECT_EQ(h["bestTime"]["visible"], false);
    EXPECT_EQ(h["distance"]["visible"], false);
    if (c.completed) {
      EXPECT_EQ(h["genTrackGoal"]["visible"], false);
    } else {
      EXPECT_EQ(h["genTrackGoal"]["visible"], true);
      if (c.text) EXPECT_EQ(h["genTrackGoal"]["text"], c.text);
      else {
        // The wording depends on the language, so only the two numbers are looked for: 120 reached
        // out of 500.
        const std::string text = h["genTrackGoal"]["text"];
        EXPECT_NE(text.find("120"), std::string::npos) << text;
        EXPECT_NE(text.find("500"), std::string::npos) << text;
      }
    }
    TearDown();
    SetUp();
  }
}

TEST_F(TrackHUDTest, APickupFliesToItsCounterForOneSecond) {
  Race(101, 300.f, [](engine::Transform* objects) { race_test::MakeCoin({6.f, 0.6f, 0.f}, objects); });
  Seconds(1.7);
  auto* flying = hud->currencyFlyingController;
  ASSERT_NE(flying, nullptr);
  engine::Input::QueueButton("gas", true);
  // Stops at the first step with a coin in flight, so the times below count from the pickup. The
  // limit of 200 steps turns a missed coin into a failed assertion instead of an endless loop.
  for (int i = 0; i < 200 && flying->FlyingCount() == 0; ++i) Steps(1);
  ASSERT_EQ(flying->FlyingCount(), 1) << "the coin was taken";
  // Read while the coin is still flying: the counter has to agree with the profile's balance
  // without waiting for the arrival.
  EXPECT_EQ(Hud()["coins"], std::to_string(player->SoftCurrency()));
  // The two waits bracket the one-second flight: still there at 0.9 s, gone at 1.05 s.
  Seconds(0.9);
  EXPECT_EQ(flying->FlyingCount(), 1);
  Seconds(0.15);
  EXPECT_EQ(flying->FlyingCount(), 0) << "gone once it arrives";
}

TEST_F(TrackHUDTest, TheFinishWaitsForTheMessagesThenDarkensAndNamesTheWinWindow) {
  RaceAndStart(101);
  // Queued before the finish, so that the finish sequence has a message to wait for from its first
  // moment.
  hud->messagesController->AddRotationMessage(true, 1);
  ASSERT_TRUE(hud->messagesController->HasMessages());
  TrackController::PlayerCrossFinishLine();
  TrackController::PlayerAchieveFinish();
  ASSERT_TRUE(TrackController::IsTrackFinished());
  Seconds(1.5);  // past the stage delay, but the message is still on
  EXPECT_LT(Hud()["darkScreen"].get<float>(), 0.01f) << "no darkening while a message plays";
  // By now 7.5 s have passed since the finish: long enough for the message to end, the screen to
  // reach its final darkness and the win window to open.
  Seconds(6.0);
  EXPECT_FALSE(hud->messagesController->HasMessages());
  EXPECT_NEAR(Hud()["darkScreen"].get<float>(), hud->darkenScreenTrackFinishedAlpha, 1e-3);
  EXPECT_NE(std::find(raceLines.begin(), raceLines.end(), "win window TrackTutorialWinWindow"), raceLines.end());
  EXPECT_TRUE(game::TrackTutorialWinWindow::IsVisible());
  EXPECT_FALSE(game::TrackWinWindow::IsInitialized()) << "a tutorial track's finish opens the tutorial window only";
}

TEST_F(TrackHUDTest, ADeathWithNothingToOfferRestartsWithoutAWindow) {
  RaceAndStart(101);
  bool offered = false;
  // The hook only notes that it was called and makes no choice. The restart counted below
  // therefore came about without an answer from a window.
  TrackHUDWindow::openCheckpointWindow = [&](const game::TrackRespawnOffer&, auto) { offered = true; };
  TrackController::PlayerDied();
  Seconds(1.0);
  Seconds(4.0);
  EXPECT_FALSE(offered) << "no checkpoint passed: nothing to offer";
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 1);
  EXPECT_NE(std::find(raceLines.begin(), raceLines.end(), "restart"), raceLines.end());
}

TEST_F(TrackHUDTest, AnOfferGoesToTheCheckpointWindowAndItsChoiceIsCarriedOut) {
  Race(101, 300.f, [](engine::Transform* objects) { race_test::MakeCheckpoint({8.f, 0.f, 0.f}, objects); });
  Seconds(1.7);
  engine::Input::QueueButton("gas", true);
  // Drives until the checkpoint at x = 8 counts as passed, since a death before that has nothing
  // to offer. The limit of 300 steps ends the loop if the car does not get there.
  for (int i = 0; i < 300 && !TrackController::HasRestartCheckpoint(); ++i) Steps(1);
  ASSERT_TRUE(TrackController::HasRestartCheckpoint());
  game::TrackRespawnOffer seen;
  TrackHUDWindow::openCheckpointWindow = [&](const game::TrackRespawnOffer& offer,
                                             std::function<void(game::ETrackRespawnType)> choose) {
    seen = offer;
    // The choice is made inside the hook, in place of a player's click, so the respawn goes ahead
    // without a window being opened.
    choose(game::ETrackRespawnType::FREE);
  };
  TrackController::PlayerDied();
  Seconds(5.0);
  EXPECT_TRUE(seen.forFree);
  EXPECT_EQ(TrackController::PlayerRespawnAmount(), 1);
  // The two log checks go together: a free respawn must take the place of the restart, not come in
  // addition to it.
  EXPECT_EQ(std::find(raceLines.begin(), raceLines.end(), "restart"), raceLines.end());
  EXPECT_NE(std::find(raceLines.begin(), raceLines.end(), "free respawn"), raceLines.end());
}

TEST_F(TrackHUDTest, TheBackKeyAsksBeforeQuittingAndHidingStopsListening) {
  RaceAndStart(101);
  game::WindowsManager::onEscapeClicked.Raise(true);
  ASSERT_TRUE(game::MessageWindow::IsVisible());
  // With the close button off, the question has to be answered by one of its own buttons.
  EXPECT_FALSE(game::MessageWindow::instance()->closeButton->gameObject()->activeSelf());
  game::MessageWindow::instance()->OnPressNoButton();
  Seconds(0.5);
  EXPECT_FALSE(engine::Application::IsQuitRequested());
  // The gas event is raised on the same car right after hiding. The image staying up shows that
  // the HUD let go of the car's events, not merely that it is out of sight.
  hud->HideNow();
  Car()->onGasPressed.Raise(true);
  EXPECT_EQ(Hud()["gas"]["pressed"], false) << "a hidden HUD hears nothing";
}

TEST_F(TrackHUDTest, EveryHintCardAndCaptionFitsInEveryLanguage) {
  game::LocalizedAssets::Load();
  game::TrackHintsAssets::Load();
  RaceAndStart(101);
  for (int language = 0; language < 6; ++language) {
    game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
    const std::string lang = "language " + std::to_string(language);
    // A car on the ground shows no turn controls, so all four are switched on by hand to get their
    // captions measured as well. The line break checked below separates the caption from its key
    // names.
    for (game::DriveHUDControl* c : {hud->gasControl, hud->brakeControl, hud->turnForwardControl, hud->turnBackControl}) {
      c->gameObject()->SetActive(true);
      c->Setup(true);
      EXPECT_NE(c->title->text.find('\n'), std::string::npos) << "the caption names the keys: " << c->title->text;
    }
    ExpectShownTextsFit(hud->gameObject(), lang + " race");
    for (int kind = 1; kind <= 9; ++kind) {
      hud->hintController->ShowTrackHin(static_cast<game::ETrackHint>(kind), false);
      Steps(1);
      // Title, description and the tap line at least; the catalogue's kinds add a short line.
      EXPECT_GE(ExpectShownTextsFit(hud->hintController->gameObject(), lang + " hint " + std::to_string(kind)), 3);
      // Hidden at once, so that the next kind is measured without the remains of this one.
      hud->hintController->HideTrackHintImmediately();
    }
  }
  // The language is a global setting that outlives this test, so the loop's last value must not be
  // left for the tests that follow.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
  game::TrackHintsAssets::Unload();
  game::LocalizedAssets::Unload();
}

}  // namespace
