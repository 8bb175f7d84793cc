/*
 * Pauses the race when the popup shows, fills the goal panels, and resumes the race when it hides.
 * ShowWindow stores the track entry before ShowNow, because OnShow reads it to choose between the
 * simple track's three goal rows and the generated track's single goal. Close and restart go
 * through CloseThen, which keeps the follow-up in afterClose_ until OnHide has resumed the race.
 * The lobby button takes its own path and sets leavingForLobby_, so OnHide leaves the race paused.
 * A generated track's panel is refreshed by a profile event and by the per-frame countdown.
 */
#include "game/results/PauseWindow.h"

#include <string>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIItems.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(PauseWindow);

namespace {

// Template objects may be unset, so a null is skipped; callers can pass the result of a failed
// lookup straight in.
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// With no current version this counts as a release build, so the lobby button then depends on the
// tutorial alone.
bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

// Goals of these types take their progress from goalOneRaceValue instead of goalCurrentValue.
bool IsOneRaceGoal(ETrackGoals type) {
  return type == ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE || type == ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE;
}

// Scripts follow the pause window through these lines.
void Say(const std::string& text) { engine::Log::Info("Pause: " + text); }

}  // namespace

void PauseWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("musicCheckbox", musicCheckbox);
  v("soundCheckbox", soundCheckbox);
  v("trackInfoGroup", trackInfoGroup);
  v("trackGoalsGroup", trackGoalsGroup);
  v("genTrackGoalsGroup", genTrackGoalsGroup);
  v("genTrackGoalsTimerGroup", genTrackGoalsTimerGroup);
  v("genTrackGoalsProgressGroup", genTrackGoalsProgressGroup);
  v("genTrackGoalsTimeIsUpLabel", genTrackGoalsTimeIsUpLabel);
  v("genTrackCompletedLabel", genTrackCompletedLabel);
  v("lobbyButton", lobbyButton);
  v("trackNameLabel", trackNameLabel);
  v("firstGoal", firstGoal);
  v("secondGoal", secondGoal);
  v("thirdGoal", thirdGoal);
  v("genTrackGoalInfo", genTrackGoalInfo);
  v("genTrackGoalTimer", genTrackGoalTimer);
  v("genTrackGoalProgressLabel", genTrackGoalProgressLabel);
  v("closeButton", closeButton);
  v("restartButton", restartButton);
}

PauseWindow* PauseWindow::ShowWindow(int trackId) {
  PauseWindow* w = instance();
  if (!w) return nullptr;
  // A null entry is allowed: OnShow then leaves the name empty, and SetupGoals treats the track as
  // neither simple nor generated.
  w->trackEntity = TrackAssets::GetTrackEntity(trackId);
  w->ShowNow();
  return w;
}

void PauseWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  // Each tap also plays the button sound.
  auto bind = [this](engine::Button* button, void (PauseWindow::*press)()) {
    // A button the template lacks gets no handler, and the others still work.
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  // A checkbox is tapped through the Button on its own game object, so the lookup goes through
  // that object.
  auto buttonOf = [](engine::Component* c) { return c ? c->gameObject()->GetComponent<engine::Button>() : nullptr; };
  bind(closeButton, &PauseWindow::OnCloseButtonClicked);
  bind(restartButton, &PauseWindow::OnRestartButtonClicked);
  bind(lobbyButton ? lobbyButton->GetComponent<engine::Button>() : nullptr, &PauseWindow::OnToLobbyButtonClicked);
  bind(buttonOf(musicCheckbox), &PauseWindow::OnMusicSwitched);
  bind(buttonOf(soundCheckbox), &PauseWindow::OnSoundSwitched);
}

// ---- showing ----

void PauseWindow::OnShow() {
  BasePopupWindow::OnShow();
  // The three flags are set afresh at each showing, so nothing from an earlier close or lobby exit
  // carries over. pausedRace_ tells OnHide that there is a pause to undo.
  leavingForLobby_ = false;
  afterClose_ = nullptr;
  pausedRace_ = true;
  TrackController::SetPause(true);
  if (trackNameLabel) trackNameLabel->text = trackEntity ? TrackAssets::GetTrackNameById(trackEntity->Id) : "";
  SetupGoals();
  RefreshCheckboxes();
  Say("shown");
}

void PauseWindow::SetupGoals() {
  // The id 0 stands for no track; the flag tests below short-circuit on it, so it is not looked up
  // in the catalogue.
  const int id = trackEntity ? trackEntity->Id : 0;
  isGeneratedTrack = trackEntity && TrackAssets::IsGeneratedTrack(id);
  isSimpleTrack = trackEntity && !isGeneratedTrack;
  Player* player = Player::Current();
  const bool tutorialDone = TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted();
  const bool genGoalWaiting = player && player->IsGenTrackGoalWaiting();
  // A simple track shows the group once the early tutorial is done, a generated one unless its
  // goal is still waiting, and no track hides it.
  SetShown(trackInfoGroup, isSimpleTrack ? tutorialDone : isGeneratedTrack && !genGoalWaiting);
  SetShown(trackNameLabel ? trackNameLabel->gameObject() : nullptr, isSimpleTrack);
  SetShown(lobbyButton, tutorialDone || IsDebugBuild());
  SetShown(trackGoalsGroup, isSimpleTrack && TrackAssets::HasTrackGoals(id));
  SetShown(genTrackGoalsGroup, isGeneratedTrack && !genGoalWaiting);
  if (isSimpleTrack) SetupTrackGoals();
  if (isGeneratedTrack) {
    // Called once by hand for the first fill, since the subscription on the next line only brings
    // later changes.
    OnGenTrackGoalsChanged();
    if (player) player->onGenTrackGoalsChanged.Add(this, &PauseWindow::OnGenTrackGoalsChanged);
  }
}

void PauseWindow::SetupTrackGoals() {
  const Player* player = Player::Current();
  // Without a profile record data stays null, and the tests in the rows below then count each goal
  // as open.
  const TrackData* data = player ? player->GetTrackData(trackEntity->Id) : nullptr;
  const int reward = GlobalConstantsController::Constants().TrackGoalReward;
  auto row = [reward](TrackInfoWindowTrackGoalInfoItem* item, ETrackGoals type, int value, bool completed) {
    if (item) item->SetupGoal(TrackAssets::GetTrackGoalByStr(type, value), reward, completed, false);
  };
  row(firstGoal, trackEntity->FirstGoalType, trackEntity->FirstGoalValue, data && data->firstGoal);
  row(secondGoal, trackEntity->SecondGoalType, trackEntity->SecondGoalValue, data && data->secondGoal);
  row(thirdGoal, trackEntity->ThirdGoalType, trackEntity->ThirdGoalValue, data && data->thirdGoal);
}

void PauseWindow::OnGenTrackGoalsChanged() {
  const Player* player = Player::Current();
  // Without a player the panels keep the state they had.
  if (!player) return;
  const GeneratedTrackData& goal = player->GenTrackData();
  isGenTrackGoalInProcess = player->IsGenTrackGoalInProcess();
  genGoalCompleted_ = goal.isCompleted;
  if (isGenTrackGoalInProcess) {
    // For example, a one-race goal of 3 with goalOneRaceValue 2 leaves the row open and passes 2
    // and 3 to the progress text; at 3 the row is completed.
    const int current = IsOneRaceGoal(goal.goalType) ? goal.goalOneRaceValue : goal.goalCurrentValue;
    if (genTrackGoalInfo)
      genTrackGoalInfo->SetupGoal(TrackAssets::GetTrackGoalByStr(goal.goalType, goal.goalValue),
                                  GlobalConstantsController::Constants().GeneratedTrackGoalReward,
                                  current >= goal.goalValue, false);
    // The label takes the finished text as its key: a text with no entry shows as it is.
    if (genTrackGoalProgressLabel)
      genTrackGoalProgressLabel->SetText(
          LocalizedAssets::GetLocaleByKey("UI/TrackGeneratorInfoWindow/TrackGoalProgress/Label", current, goal.goalValue));
  }
  // Progress and timer need a goal that is in process and not completed. The time-is-up label
  // follows the in-process flag alone, until the countdown below corrects it.
  SetShown(genTrackCompletedLabel, goal.isCompleted);
  SetShown(genTrackGoalsProgressGroup, isGenTrackGoalInProcess && !goal.isCompleted);
  SetShown(genTrackGoalsTimerGroup, isGenTrackGoalInProcess && !goal.isCompleted);
  SetShown(genTrackGoalsTimeIsUpLabel, !isGenTrackGoalInProcess);
  // Runs last because it may overrule the timer and time-is-up states just set, when the end has
  // passed while the goal still counts as in process.
  UpdateCountdown();
}

void PauseWindow::OnUpdate() { UpdateCountdown(); }

// The goal's end is a wall-clock time: the countdown runs on while the race is paused, and
// the time-is-up label replaces it the moment the end passes, with the window still open.
void PauseWindow::UpdateCountdown() {
  // The early return leaves the labels as OnGenTrackGoalsChanged set them, so a completed goal
  // does not turn into time-is-up when its end passes.
  if (!isGeneratedTrack || !isGenTrackGoalInProcess || genGoalCompleted_) return;
  const Player* player = Player::Current();
  if (!player) return;
  const int64_t now = Player::services().localNowTicks();
  const int64_t end = player->GenTrackData().finishGoalTime;
  // The end itself counts as expired: with end 1000, now 999 leaves 1 tick and shows the timer,
  // while now 1000 leaves 0 and shows the label.
  const int64_t remainingTicks = end - now;
  if (genTrackGoalTimer) genTrackGoalTimer->text = UIUtils::TimeLeftToString(now, end);
  SetShown(genTrackGoalsTimerGroup, remainingTicks > 0);
  SetShown(genTrackGoalsTimeIsUpLabel, remainingTicks <= 0);
}

// The checkboxes copy the stored settings, so this must run after each change as well as at
// showing.
void PauseWindow::RefreshCheckboxes() {
  GlobalSettingsHolder& settings = GlobalSettingsController::Current();
  if (musicCheckbox) musicCheckbox->SetValue(settings.Music.value);
  if (soundCheckbox) soundCheckbox->SetValue(settings.Sound.value);
}

// ---- buttons ----

void PauseWindow::OnCloseButtonClicked() { CloseThen(nullptr); }

void PauseWindow::OnRestartButtonClicked() {
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // CloseThen takes.
  CloseThen([] {
    Say("restart");
    TrackController::RestartTrack();
  });
}

void PauseWindow::OnToLobbyButtonClicked() {
  if (IsClosing() || ContentMoving()) return;
  // Marked by hand because this path does not call CloseWindow.
  MarkClosing();
  // The race stays paused until the stage is replaced; the window goes with the stage.
  leavingForLobby_ = true;
  // Dropped now instead of waiting for OnHide, so a goal change during the move to the lobby no
  // longer reaches this window.
  Unsubscribe();
  Say("lobby");
  TrackController::BeforeMoveToLobby();
  TrackController::TrackCompletelyFinished();
  TrackController::StopSounds();
  if (IGameFlow* flow = GameFlow::Current()) flow->LoadLobbyMenu(LobbySubWindow::Main);
}

void PauseWindow::OnMusicSwitched() {
  // Only closing blocks the switches; unlike the other buttons they also respond while the content
  // is moving.
  if (IsClosing()) return;
  // Bound by reference, so the change reaches the stored setting and the log line below reads the
  // new value.
  auto& music = GlobalSettingsController::Current().Music;
  music.ChangeValue(!music.value);
  Say(std::string("music ") + (music.value ? "on" : "off"));
  RefreshCheckboxes();
}

void PauseWindow::OnSoundSwitched() {
  if (IsClosing()) return;
  auto& sound = GlobalSettingsController::Current().Sound;
  sound.ChangeValue(!sound.value);
  Say(std::string("sound ") + (sound.value ? "on" : "off"));
  RefreshCheckboxes();
}

// ---- closing ----

void PauseWindow::CloseThen(void (*then)()) {
  // Ignoring taps while a close is under way keeps a later tap from replacing the action already
  // waiting in afterClose_.
  if (IsClosing() || ContentMoving()) return;
  afterClose_ = then;
  CloseWindow();
}

void PauseWindow::OnHide() {
  // Comes before the early return, so the listener is removed on each way out, including the lobby
  // one.
  Unsubscribe();
  // Leaving for the lobby keeps the race paused until the stage goes; a window destroyed
  // unshown has nothing to resume.
  if (leavingForLobby_ || !std::exchange(pausedRace_, false)) return;
  // Resumed before a restart: resuming puts back the motion saved at the pause.
  TrackController::SetPause(false);
  // Taken into a local and cleared before the call, so the action cannot run a second time if it
  // leads back to this window.
  void (*then)() = afterClose_;
  afterClose_ = nullptr;
  if (then) then();
}

void PauseWindow::Unsubscribe() {
  // With no current player there is no event to leave.
  if (Player* player = Player::Current()) player->onGenTrackGoalsChanged.Remove(this, &PauseWindow::OnGenTrackGoalsChanged);
}

}  // namespace game
