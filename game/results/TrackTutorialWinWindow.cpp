/*
 * Shows the result of a tutorial track and decides where the player goes next. OnShow reads the
 * finished run, reports it, fills the result, updates the car reward panel and works out whether
 * to offer skipping the tutorial. Continue acts on that decision: it either opens the yes/no
 * message or hides the window and lets GoOn load the next track or the lobby.
 */
#include "game/results/TrackTutorialWinWindow.h"

#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TextCase.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TrackTutorialWinWindow);

void TrackTutorialWinWindow::Fields(engine::FieldVisitor& v) {
  TrackWinWindowBase::Fields(v);
  v("unlockConditionGroup", unlockConditionGroup);
  v("unlockProgressLabel", unlockProgressLabel);
  v("vehicleLockedImage", vehicleLockedImage);
  v("vehicleLockedIcons", vehicleLockedIcons);
  v("unlockProgressBar", unlockProgressBar);
}

void TrackTutorialWinWindow::ShowWindow() {
  if (TrackTutorialWinWindow* w = instance()) w->ShowNow();
}

void TrackTutorialWinWindow::OnShow() {
  BeginShow();
  // Cleared at each showing because it is set only when there is run data; an old true would bring
  // the offer back.
  needOfferSkipTutorial = false;
  const TrackEntity* current = GameFlow::CurrentTrack();
  // Kept for GoOn, which needs the track after the window has hidden; 0 means no current track.
  trackId_ = current ? current->Id : 0;
  // Hidden first, since the reward code below can return early without touching the group.
  if (unlockConditionGroup) unlockConditionGroup->SetActive(false);
  const Player* player = Player::Current();
  const TrackData* data = nullptr;
  // Without run data the result and reward are skipped, but the rating and continue steps still
  // run and the summary gets a null record.
  if (const TrackCompletedData* run = TrackController::GetTrackGoalsData()) {
    ReportCompletedLevel(run->id, true);
    data = player ? player->GetTrackData(run->id) : nullptr;
    const bool wasCompleted = data && data->completed;
    ShowRunResult(*run, data);
    if (const TrackEntity* track = TrackAssets::GetTrackEntity(run->id)) ShowVehicleReward(*track);
    // The offer needs all of these at once: the configured track, a completed record in the
    // profile, a run that completed it for the first time, and tutorial packs still unfinished.
    needOfferSkipTutorial = trackId_ == GlobalConstantsController::Constants().TrackIdForSkipTutorial &&
                            wasCompleted && run->firstCompleted && !TrackAssets::IsWholeTutorialPacksCompleted();
  }
  OfferRating();
  ShowContinue();
  SayResults("TrackTutorialWinWindow: " + Summary() + "; profile: " + ProfileSummary(data));
}

// The second and third tutorial packs each give a car; the first gives none.
void TrackTutorialWinWindow::ShowVehicleReward(const TrackEntity& track) {
  // Icon 0 belongs to pack 2 and icon 1 to pack 3, so any other count skips both the panel and the
  // hand-over.
  if (vehicleLockedIcons.size() != 2) return;
  const ConstantsData& constants = GlobalConstantsController::Constants();
  if (track.Pack == 3)
    UpdateVehicleRewardPanel(3, constants.ThirdTutorialTrackSetRewardVehicleId, vehicleLockedIcons[1]);
  else if (track.Pack == 2)
    UpdateVehicleRewardPanel(2, constants.SecondTutorialTrackSetRewardVehicleId, vehicleLockedIcons[0]);
  else if (unlockConditionGroup)
    unlockConditionGroup->SetActive(false);
}

void TrackTutorialWinWindow::UpdateVehicleRewardPanel(int trackPackId, int vehicleId, const SheetSprite& vehicleIcon) {
  // An unknown vehicle leaves the panel hidden, as OnShow set it.
  if (!VehicleAssets::GetVehicleEntity(vehicleId)) return;
  const bool completed = TrackAssets::IsTrackPackCompleted(trackPackId);
  // An unfinished pack shows progress; a finished one hands over its car, but only if the player
  // lacks it, so replaying the pack adds nothing.
  if (!completed) {
    vehicleIcon.ApplyTo(vehicleLockedImage);
    const TrackPackEntity* pack = TrackAssets::GetTrackPackEntity(trackPackId);
    const int done = TrackAssets::GetTrackPackCompletedLevelsAmount(trackPackId);
    const int total = pack ? static_cast<int>(pack->trackIdList.size()) : 0;
    if (unlockProgressLabel)
      unlockProgressLabel->text = LocalizedAssets::GetLocaleByKey("UI/TrackTutorialWinWindow/VehicleUnlockProgress",
                                                                  done, total);
    // The cast comes before the division, which would otherwise drop the fraction: 3 of 4 gives
    // 0.75. A missing or empty pack gives 0 instead of dividing by zero.
    if (unlockProgressBar) unlockProgressBar->fillAmount = total > 0 ? static_cast<float>(done) / total : 0.f;
  } else if (Player* player = Player::Current(); player && !player->IsAvailableVehicle(vehicleId)) {
    // The waiting list holds it until a window hands it over: this one, at once.
    player->AddUnlockedVehicles(vehicleId);
    HandOverUnlockedVehicles();
  }
  if (unlockConditionGroup) unlockConditionGroup->SetActive(!completed);
}

// ---- continuing ----

void TrackTutorialWinWindow::Continue() {
  // Returns without hiding, so this window stays up under the message until the player answers.
  if (needOfferSkipTutorial) return OfferSkipTutorial();
  HideNow();
  GoOn();
}

// "Keep training?": yes goes on with the tutorial, no skips the rest of it for the lobby.
void TrackTutorialWinWindow::OfferSkipTutorial() {
  // The answers arrive later, when this window may already be gone, so the callbacks hold a Ref
  // and test it instead of capturing this.
  const engine::Ref<TrackTutorialWinWindow> self(this);
  MessageWindow* offer = MessageWindow::ShowWindow(
      ToUpperInvariant(UIUtils::GetText("UI/SkipTutorial/Title")), UIUtils::GetText("UI/SkipTutorial/Desc"),
      UIUtils::GetText("Glossary/Yes"),
      [self] {
        if (TrackTutorialWinWindow* w = self.Get()) {
          w->HideNow();
          w->GoOn();
        }
      },
      ToUpperInvariant(UIUtils::GetText("Glossary/No")),
      [self] {
        SayResults("the rest of the tutorial is skipped");
        // Skipping and loading the lobby do not depend on this window, so they go ahead even if it
        // has been destroyed.
        if (Player* player = Player::Current()) player->SkipWholeTutorial();
        if (TrackTutorialWinWindow* w = self.Get()) w->HideNow();
        if (IGameFlow* flow = GameFlow::Current()) flow->LoadLobbyMenu(LobbySubWindow::Main);
      },
      MessageWindow::DISABLE_CLOSE_BUTTON);
  if (offer) offer->NameButtons("", SKIP_TUTORIAL_BUTTON);
}

void TrackTutorialWinWindow::GoOn() {
  IGameFlow* flow = GameFlow::Current();
  if (!flow) return;
  // After the tutorial's last track there is no next one to load: the lobby is the way on.
  if (TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted() || TrackAssets::GetNextTrackId(trackId_) == 0)
    flow->LoadLobbyMenu(LobbySubWindow::Main);
  else
    flow->LoadNextTrack(trackId_);
}

// Reads the progress back from the labels and bar, so the log tells what the panel shows. A bar at
// 0.75 is written as "filled 0.75", and a hidden panel as no vehicle progress.
std::string TrackTutorialWinWindow::Summary() const {
  std::string s = ShownSummary();
  if (!unlockConditionGroup || !unlockConditionGroup->activeSelf()) {
    s += ", no vehicle progress";
  } else {
    char fill[32];
    std::snprintf(fill, sizeof fill, "%.2f", unlockProgressBar ? unlockProgressBar->fillAmount : 0.f);
    s += ", vehicle progress \"" + (unlockProgressLabel ? unlockProgressLabel->text : std::string()) + "\" filled " +
         fill;
  }
  return needOfferSkipTutorial ? s + ", skip offer" : s;
}

}  // namespace game
