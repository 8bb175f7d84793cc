// The respawn offer after a death, shown by the real HUD: which buttons an offer shows, the
// price taken before the window closes and rising with each bought respawn of a run, and
// one report of the choice (NONE for the close button and the back key, which restart).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "tests/game/ResultsWindowTestKit.h"

namespace {

using game::ETrackRespawnType;
using game::TrackCheckpointWindow;
using game::TrackController;
using nlohmann::json;

class CheckpointWindowTest : public results_test::ResultsRaceTest {
 protected:
  /// A profile that has respawned before (so the offer is for coins) with `coins`.
  void Veteran(int coins) { Profile({{"softCurrency", coins}, {"stats", {{"respawnAmount", 1}}}}); }
  /// Track 402 with checkpoints at x 8 and 20 (each gives one respawn), driven past the first.
  void PastTheCheckpoint() {
    RaceAndStart(402, [](engine::Transform* objects) {
      race_test::MakeCheckpoint({8.f, 0.f, 0.f}, objects);
      race_test::MakeCheckpoint({20.f, 0.f, 0.f}, objects);
    });
    DriveToACheckpoint();
  }
  void DriveToACheckpoint() {
    engine::Input::QueueButton("gas", true);
    for (int i = 0; i < 400 && !TrackController::HasRestartCheckpoint(); ++i) Steps(1);
    engine::Input::QueueButton("gas", false);
    ASSERT_TRUE(TrackController::HasRestartCheckpoint());
  }
  /// Dies and waits out the death sequence: the window is up.
  TrackCheckpointWindow* DieAndWait() {
    TrackController::PlayerDied();
    for (int i = 0; i < 400 && !TrackCheckpointWindow::IsVisible(); ++i) Steps(1);
    EXPECT_TRUE(TrackCheckpointWindow::IsVisible());
    Steps(2);  // opened: taps during the opening are ignored
    return TrackCheckpointWindow::IsVisible() ? TrackCheckpointWindow::instance() : nullptr;
  }
};

struct OfferCase {
  const char* name;
  game::TrackRespawnOffer offer;
  bool buy, free;
};

TEST_F(CheckpointWindowTest, TheOfferDecidesWhichRespawnButtonsShow) {
  Veteran(1000);
  const std::vector<OfferCase> cases = {
      {"free", {.forFree = true}, false, true},
      {"coins", {.forCoins = true}, true, false},
      {"both", {.forCoins = true, .forFree = true}, true, true},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    TrackCheckpointWindow* w = TrackCheckpointWindow::ShowWindow(c.offer, [](ETrackRespawnType) {});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Shown(w->buyRespawnButton), c.buy);
    EXPECT_EQ(Shown(w->freeRespawnButton), c.free);
    EXPECT_EQ(w->respawnPriceLabel->text, "100");
    EXPECT_TRUE(Shown(w->closeButton));
    w->HideNow();
  }
}

TEST_F(CheckpointWindowTest, BuyingPaysBeforeTheWindowClosesOnceAndTheNextOfferCostsMore) {
  Veteran(1000);
  PastTheCheckpoint();
  TrackCheckpointWindow* w = DieAndWait();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Shown(w->freeRespawnButton));
  EXPECT_EQ(w->respawnPriceLabel->text, "100");
  Tap(w->buyRespawnButton);
  EXPECT_EQ(player->SoftCurrency(), 900) << "paid at the tap";
  EXPECT_TRUE(TrackCheckpointWindow::IsVisible()) << "still closing";
  Tap(w->buyRespawnButton);  // a double tap pays once
  EXPECT_EQ(player->SoftCurrency(), 900);
  Seconds(1.0);
  EXPECT_FALSE(TrackCheckpointWindow::IsVisible());
  EXPECT_EQ(Count("Race: respawn for coins"), 1);
  EXPECT_EQ(TrackController::PlayerRespawnByCoinsAmount(), 1);
  Seconds(1.0);
  DriveToACheckpoint();  // the used checkpoint gives no second respawn; the next one does
  w = DieAndWait();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->respawnPriceLabel->text, "150") << "dearer by TrackRespawnAdditionalPrice";
}

TEST_F(CheckpointWindowTest, AFreeRespawnCostsNothing) {
  Profile({{"softCurrency", 300}});
  PastTheCheckpoint();
  TrackCheckpointWindow* w = DieAndWait();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown(w->freeRespawnButton));
  EXPECT_FALSE(Shown(w->buyRespawnButton));
  Tap(w->freeRespawnButton);
  Seconds(1.0);
  EXPECT_EQ(player->SoftCurrency(), 300);
  EXPECT_EQ(Count("Race: free respawn"), 1);
  EXPECT_EQ(TrackController::PlayerRespawnAmount(), 1);
}

TEST_F(CheckpointWindowTest, TheCloseButtonAndTheBackKeyReportNoneOnceAndRestart) {
  for (const bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    Veteran(1000);
    PastTheCheckpoint();
    TrackCheckpointWindow* w = DieAndWait();
    ASSERT_NE(w, nullptr);
    if (backKey) {
      Key("Escape");
    } else {
      Tap(w->closeButton);
      Tap(w->closeButton);
    }
    Seconds(1.0);
    EXPECT_FALSE(TrackCheckpointWindow::IsVisible());
    EXPECT_EQ(player->SoftCurrency(), 1000);
    EXPECT_EQ(Count("Race: restart"), 1);
    EXPECT_EQ(TrackController::PlayerRestartsAmount(), 1);
    EXPECT_EQ(TrackController::PlayerRespawnAmount(), 0);
    EXPECT_FALSE(game::PauseWindow::IsVisible()) << "the back key closed the offer, nothing else";
    TearDown();
    SetUp();
  }
}

TEST_F(CheckpointWindowTest, TheChoiceIsReportedOnceAndADestroyedWindowReportsNothing) {
  std::vector<ETrackRespawnType> heard;
  TrackCheckpointWindow* w =
      TrackCheckpointWindow::ShowWindow({.forFree = true}, [&](ETrackRespawnType t) { heard.push_back(t); });
  ASSERT_NE(w, nullptr);
  Tap(w->freeRespawnButton);  // while it opens: ignored
  Steps(2);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(TrackCheckpointWindow::IsVisible());
  Tap(w->freeRespawnButton);
  Tap(w->closeButton);
  Seconds(1.0);
  EXPECT_EQ(heard, std::vector<ETrackRespawnType>{ETrackRespawnType::FREE});
  TrackCheckpointWindow::ShowWindow({.forFree = true}, [&](ETrackRespawnType t) { heard.push_back(t); });
  TrackCheckpointWindow::DestroyWindow();
  Steps(1);
  EXPECT_EQ(heard.size(), 1u) << "the stage's end is no choice";
}

}  // namespace
