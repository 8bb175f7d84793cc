/*
 * Carries the steps the win windows share, for a derived OnShow to call in order. BeginShow comes
 * first: it clears the texts ShowRunResult fills and subscribes to the unlock event
 * HandOverUnlockedVehicles depends on. ShowRunResult turns the run into a reward, credits it and
 * shows it doubled, and ShowContinue ends the sequence by letting the player leave. Vehicles are
 * handed over one at a time, either in a loop or resumed each time the vehicle window closes.
 * OnHide undoes the subscriptions and hides the banner.
 */
#include "game/results/TrackWinWindowBase.h"

#include <chrono>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/WindowsSounds.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/UIUtils.h"

namespace game {

void SayResults(const std::string& text) { engine::Log::Info("Results: " + text); }

// With trackReward 100, 40 coins and 3 tricks at 10 each, the first call for a first completion
// gives 100 + 40 + 30 = 170. A second call with the same record gives 70, because the first one
// set the shown flag.
int CountRunReward(const TrackCompletedData& run, const RunEarnings& earnings) {
  int reward = 0;
  if (run.firstCompleted && !run.firstCompletedRewardWasShown) {
    // Written through a const reference, so the flag has to stay mutable in TrackCompletedData. It
    // marks the record itself, which keeps a repeated showing from paying the completion reward
    // again.
    run.firstCompletedRewardWasShown = true;
    reward += earnings.trackReward;
  }
  if (earnings.collectedSoftCurrency > 0) reward += earnings.collectedSoftCurrency;
  if (earnings.performedTricks > 0) reward += earnings.performedTricks * earnings.trickReward;
  return reward;
}

// Pays nothing and leaves the flags of missed goals as they are; the goal coins already sit in the
// run's collected currency.
void MarkGoalRewardsShown(const TrackCompletedData& run) {
  if (run.firstGoalWasCompleted) run.firstGoalRewardWasShown = true;
  if (run.secondGoalWasCompleted) run.secondGoalRewardWasShown = true;
  if (run.thirdGoalWasCompleted) run.thirdGoalRewardWasShown = true;
}

namespace {

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

// An unknown version counts as a release build, which keeps the restart button hidden.
bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

std::string TimeText(int32_t milliseconds) {
  return UIUtils::TrackTimeToString(std::chrono::milliseconds(milliseconds));
}

}  // namespace

void TrackWinWindowBase::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("trackTimeLabel", trackTimeLabel);
  v("trackRecordTimeLabel", trackRecordTimeLabel);
  v("rewardLabel", rewardLabel);
  v("trackRecordTimePanel", trackRecordTimePanel);
  v("restartButton", restartButton);
  v("continueButton", continueButton);
  v("musicSource", musicSource);
}

void TrackWinWindowBase::OnAwake() {
  // The window's own source plays its sounds; the music needs one of its own on the music group.
  if (!musicSource || musicSource == audioSource) musicSource = gameObject()->AddComponent<engine::AudioSource>();
  GlobalAudioController::SetupMusicAudioSource(musicSource);
  // Buttons missing from the template are skipped. The handler is registered with the window as
  // its owner and calls the member function passed in.
  auto bind = [this](engine::Button* button, void (TrackWinWindowBase::*press)()) {
    if (button) button->onClick.Add(this, [this, press] { (this->*press)(); });
  };
  bind(continueButton, &TrackWinWindowBase::OnContinueButtonClicked);
  bind(restartButton, &TrackWinWindowBase::OnRestartButtonClicked);
}

float TrackWinWindowBase::PlayWindowMusic(const std::string& preset) {
  return GlobalAudioController::PlayMusic(musicSource, WindowsSounds::Find(preset));
}

// ---- showing ----

void TrackWinWindowBase::BeginShow() {
  SetupBanner();
  SetShown(restartButton, IsDebugBuild());
  SetShown(continueButton, false);
  // Has to happen before any hand-over: an unlock raised without this listener would leave
  // announced_ false and end the loop after one pass.
  Subscribe();
  PlayWindowMusic(FINISH_MUSIC);
  // A showing without a run record keeps nothing of an earlier one.
  commonReward = 0;
  SetText(trackTimeLabel, "");
  SetText(trackRecordTimeLabel, "");
  SetText(rewardLabel, "");
  SetShown(trackRecordTimePanel, false);
}

void TrackWinWindowBase::ShowRunResult(const TrackCompletedData& run, const TrackData* data) {
  // A null record means the track was never completed, so the best-time label keeps the empty text
  // from BeginShow.
  const bool wasCompleted = data && data->completed;
  SetText(trackTimeLabel, TimeText(run.passingTime));
  if (wasCompleted) SetText(trackRecordTimeLabel, TimeText(data->passingTime));
  const ConstantsData& constants = GlobalConstantsController::Constants();
  commonReward = CountRunReward(run, {TrackAssets::GetTrackReward(run.id), TrackController::CollectedSoftCurrencyAmount(),
                                      TrackController::PerformedTricksAmount(), constants.TrackPerformedTrickReward});
  // The race has paid the same coins already: the window pays them again, so the player
  // gets twice what the run earned, and shows the doubled sum.
  if (Player* player = Player::Current()) player->AddSoftCurrency(commonReward, true);
  // Doubled only after the credit above: a run worth 170 adds 170 here and shows 340. Swapping the
  // two steps would pay 340 on top of what the race paid.
  commonReward *= 2;
  SetText(rewardLabel, std::to_string(commonReward));
  // The best time is news only when the track had been completed before this run.
  SetShown(trackRecordTimePanel, wasCompleted && !run.firstCompleted);
}

void TrackWinWindowBase::ReportCompletedLevel(int trackId, bool tutorial) const {
  const std::string id = std::to_string(trackId);
  AnalyticsController::TrackEvent("Completed level", {{"LevelID", id}});
  if (tutorial) AnalyticsController::TrackEvent("Completed tutorial level", {{"LevelID", id}});
  // Runs without a death send no death event, so a zero never appears as a DeathAmount.
  if (const int deaths = TrackController::PlayerDeathAmount(); deaths > 0)
    AnalyticsController::TrackEvent("Completed level with death amount", {{"LevelID", id}, {"DeathAmount", deaths}});
}

void TrackWinWindowBase::OfferRating() {
  Player* player = Player::Current();
  if (!player || !player->CanRateGame()) return;
  // With no popup installed, the line says "would open", which lets scripts tell an offer from a
  // popup that was really opened.
  if (!openRateGameWindow) {
    SayResults("the rate window would open");
    return;
  }
  SayResults("the rate window opens");
  openRateGameWindow();
}

void TrackWinWindowBase::ShowContinue() { SetShown(continueButton, true); }

// ---- vehicles ----

void TrackWinWindowBase::Subscribe() {
  // Guards against a second registration when the window is shown again before it was hidden.
  // Without a player the flag stays false, so the next showing tries again.
  if (subscribed_) return;
  if (Player* player = Player::Current()) {
    player->onVehicleUnlocked.Add(this, &TrackWinWindowBase::OnVehicleUnlocked);
    subscribed_ = true;
  }
}

void TrackWinWindowBase::Unsubscribe() {
  if (!subscribed_) return;
  // Cleared even when the player is gone, so a later showing subscribes to whichever player is
  // current then.
  subscribed_ = false;
  if (Player* player = Player::Current()) player->onVehicleUnlocked.RemoveAll(this);
}

void TrackWinWindowBase::HandOverUnlockedVehicles() {
  Player* player = Player::Current();
  if (!player) return;
  // One vehicle per hand-over. The vehicle window, when it closes, brings the next
  // (OnShowAfterReturnFromNextWindow); without it they follow one another at once. Every
  // hand-over that announces takes its vehicle off the waiting list, so this ends.
  do {
    // Reset before each request: OnVehicleUnlocked sets it during the call below, so a pass that
    // announces nothing leaves it false and stops the loop. A window hidden meanwhile stops it
    // too.
    announced_ = false;
    player->CheckGettingUnlockedVehicles();
  } while (announced_ && !openVehicleBoughtWindow && visible());
}

void TrackWinWindowBase::OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim) {
  // Set before the catalogue check, so that without a vehicle window an id missing from the
  // catalogue does not cut off the vehicles waiting behind it.
  announced_ = true;
  if (Player* player = Player::Current()) player->SetVehicle(vehicleId, true);
  if (!VehicleAssets::GetVehicleEntity(vehicleId)) return;
  SayResults("vehicle " + std::to_string(vehicleId) + " unlocked" + (isNeedRouletteAnim ? " with the roulette" : ""));
  if (openVehicleBoughtWindow) openVehicleBoughtWindow(vehicleId, isNeedRouletteAnim);
}

// Continues the chain: with a vehicle window installed, the loop makes one pass only, and each
// return from that window starts the next.
void TrackWinWindowBase::OnShowAfterReturnFromNextWindow() { HandOverUnlockedVehicles(); }

// Dropping the load listener matters as much as hiding: a banner that finished loading later would
// otherwise be shown by a window already closed.
void TrackWinWindowBase::OnHide() {
  Unsubscribe();
  AdsController::onBannerLoad.Remove(this, &TrackWinWindowBase::OnBannerLoad);
  AdsController::HideBanner();
}

// ---- banner ----

// The HUD asked for the banner at the finish line; it may have loaded already or be on its way.
void TrackWinWindowBase::SetupBanner() {
  // Removing first keeps one registration however often the window is shown. A loaded banner
  // appears at once, one still loading appears through OnBannerLoad.
  AdsController::onBannerLoad.Remove(this, &TrackWinWindowBase::OnBannerLoad);
  AdsController::onBannerLoad.Add(this, &TrackWinWindowBase::OnBannerLoad);
  if (AdsController::IsBannerLoaded()) AdsController::ShowBanner();
}

void TrackWinWindowBase::OnBannerLoad(bool wasLoaded) {
  if (wasLoaded) AdsController::ShowBanner();
}

// ---- buttons ----

void TrackWinWindowBase::OnContinueButtonClicked() {
  PlayButtonTapSound();
  Continue();
}

void TrackWinWindowBase::OnRestartButtonClicked() {
  PlayButtonTapSound();
  // The window goes with the track stage, so it is hidden before the restart is asked for.
  HideNow();
  TrackController::RestartTrack();
}

// ---- for scripts ----

std::string TrackWinWindowBase::ShownSummary() const {
  // Built from the labels, so it tells what the player sees. A missing label gives "-", and an
  // inactive panel gives "best time hidden" even if its label holds a time.
  std::string s = "time " + (trackTimeLabel ? trackTimeLabel->text : std::string("-"));
  const bool best = trackRecordTimePanel && trackRecordTimePanel->activeSelf();
  s += ", best time " + (best && trackRecordTimeLabel ? trackRecordTimeLabel->text : std::string("hidden"));
  s += ", reward " + (rewardLabel ? rewardLabel->text : std::string("-"));
  return s;
}

// Takes its figures from the profile and none from the widgets, which makes it an independent
// counterpart to ShownSummary. A null record reads "best time none, stars 0, goals
// open,open,open", followed by the coins.
std::string TrackWinWindowBase::ProfileSummary(const TrackData* data) {
  std::string s = "best time " + (data && data->completed ? TimeText(data->passingTime) : std::string("none"));
  s += ", stars " + std::to_string(data ? data->starsAmount : 0) + ", goals ";
  const bool goals[] = {data && data->firstGoal, data && data->secondGoal, data && data->thirdGoal};
  for (size_t i = 0; i < 3; ++i) s += std::string(i ? "," : "") + (goals[i] ? "done" : "open");
  s += ", coins " + std::to_string(Player::Current() ? Player::Current()->SoftCurrency() : 0);
  return s;
}

}  // namespace game
