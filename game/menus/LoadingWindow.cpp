/*
 * Picks the look of the loading screen from the state of the game flow and keeps its bar in step
 * with the loading progress. The two stage handlers show the window when a stage begins to end and
 * destroy it once one is entered. OnShow settles which group is used, and OnUpdate then fills the
 * bar of that group.
 */
#include "game/menus/LoadingWindow.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GlobalVersionController.h"

namespace game {

RIDGELINE_COMPONENT(LoadingWindow);
RIDGELINE_COMPONENT(PreloaderWindow);
RIDGELINE_COMPONENT(TrailerWindow);
RIDGELINE_COMPONENT(VersionLabel);

namespace {

// An empty result means that no version is known yet; VersionLabel::Refresh relies on this to keep
// trying.
std::string VersionText() {
  const Version* version = GlobalVersionController::CurrentVersion();
  if (!version) return {};
  return "v." + version->ToString();
}

}  // namespace

void LoadingGroupByStageType::Fields(engine::FieldVisitor& v) {
  v("group", group);
  v("loadingBar", loadingBar);
  v("stageTypes", stageTypes);
}

void LoadingWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("loadingGroups", loadingGroups);
  v("loadingTrackName", loadingTrackName);
  v("currentVersionLabel", currentVersionLabel);
}

void LoadingWindow::ShowWindow() {
  if (LoadingWindow* w = instance()) w->ShowNow();
}

void LoadingWindow::OnGlobalStageDeactivating() { ShowWindow(); }

void LoadingWindow::OnGlobalStageActivated() { DestroyWindow(); }

EGlobalStageType LoadingWindow::StageTypeToShow() {
  IGameFlow* flow = GameFlow::Current();
  if (!flow || flow->CurrentStageType() == EGlobalStageType::UNDEFINED) return EGlobalStageType::PRELOADER;
  if (flow->CurrentStageStatus() == EGlobalStageStatus::DEACTIVATING) return flow->NextStageType();
  return flow->CurrentStageType();
}

void LoadingWindow::OnShow() {
  const EGlobalStageType shownFor = StageTypeToShow();
  // Cleared first, so a stage that no group serves leaves no bar from an earlier show to be
  // filled.
  current = nullptr;
  for (LoadingGroupByStageType& g : loadingGroups) {
    const bool serves = std::find(g.stageTypes.begin(), g.stageTypes.end(), shownFor) != g.stageTypes.end();
    if (g.group) g.group->SetActive(serves);
    // If several groups list the stage, all of them are shown and the last one supplies the bar.
    // The pointer goes into loadingGroups, so that vector must not be resized while it is in use.
    if (serves) current = &g;
  }
  if (currentVersionLabel) currentVersionLabel->text = VersionText();
  if (loadingTrackName) {
    const bool onTrack = shownFor == EGlobalStageType::TRACK || shownFor == EGlobalStageType::GENERATED_TRACK;
    loadingTrackName->gameObject()->SetActive(onTrack);
    if (onTrack) {
      const TrackEntity* track = GameFlow::CurrentTrack();
      const std::string name = track ? TrackAssets::GetTrackNameById(track->Id) : std::string();
      loadingTrackName->text = LocalizedAssets::GetLocaleByKey("UI/LoadingWindow/LoadingLevel/Title", name);
    }
  }
  // Fills the bar of the newly chosen group now instead of at the next update.
  OnUpdate();
}

void LoadingWindow::OnUpdate() {
  // Progress counts in percent and the fill in fractions: 45 becomes 0.45. Without a flow the bar
  // is empty.
  if (current && current->loadingBar) current->loadingBar->fillAmount = (GameFlow::Current() ? GameFlow::Current()->LoadingProgress() : 0.f) / 100.f;
}

void VersionLabel::Refresh() {
  const std::string text = VersionText();
  if (auto* label = gameObject()->GetComponent<engine::Text>()) label->text = text;
  // While this stays false, Update calls Refresh again on its next run.
  shown_ = !text.empty();
}

void PreloaderWindow::ShowWindow() {
  if (PreloaderWindow* w = instance()) w->ShowNow();
}

void TrailerWindow::ShowWindow() {
  if (TrailerWindow* w = instance()) w->ShowNow();
}

}  // namespace game
