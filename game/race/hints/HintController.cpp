/*
 * Shows one hint card at a time and drives its fades with a single routine. ShowTrackHin prepares
 * the card while it is transparent, then ShowRoutine waits, fades it in and finally opens the
 * dismiss lock. A tap goes through HideTrackHint to HideRoutine, which fades the card out and
 * tells the race. The animation handle is shared by both directions, so each start first stops
 * whatever is running.
 */
#include "game/race/hints/HintController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/LocalizedText.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/race/goals/TrackRace.h"

namespace game {

RIDGELINE_COMPONENT(HintController);

// These names are sent as the "Type" of the analytics events, so changing one changes the reported
// data.
const char* ToString(ETrackHint hint) {
  switch (hint) {
    case ETrackHint::NONE: return "NONE";
    case ETrackHint::DRIVING: return "DRIVING";
    case ETrackHint::ROTATION: return "ROTATION";
    case ETrackHint::FALLDOWN_ROAD: return "FALLDOWN_ROAD";
    case ETrackHint::DISAPPEARING_ROAD: return "DISAPPEARING_ROAD";
    case ETrackHint::WINDMILL: return "WINDMILL";
    case ETrackHint::PORTAL: return "PORTAL";
    case ETrackHint::SAW: return "SAW";
    case ETrackHint::BRIDGE: return "BRIDGE";
    case ETrackHint::LIFT: return "LIFT";
  }
  return "";
}

void HintController::Fields(engine::FieldVisitor& v) {
  v("hintGroup", hintGroup);
  v("hintGroupAlpha", hintGroupAlpha);
  v("trackObjectHintGroup", trackObjectHintGroup);
  v("drivingHintGroup", drivingHintGroup);
  v("rotationHintGroup", rotationHintGroup);
  v("hintTitle", hintTitle);
  v("hintDesc", hintDesc);
  v("hintDescShort", hintDescShort);
  v("hintImage", hintImage);
  v("hintRoadSignImage", hintRoadSignImage);
  v("showAnimDelay", showAnimDelay);
  v("showHideAnimTime", showHideAnimTime);
}

bool HintController::IsVisibled() const { return hintGroup && hintGroup->activeSelf(); }

void HintController::SetAlpha(float alpha) {
  if (hintGroupAlpha) hintGroupAlpha->alpha = alpha;
}

void HintController::StopAnimation() {
  // Stopping cancels the rest of the routine too: a stopped ShowRoutine no longer opens the
  // dismiss lock, and a stopped HideRoutine no longer tells the race.
  StopRoutine(animation);
  animation = {};
}

void HintController::ShowTrackHin(ETrackHint hint, bool startHint) {
  StopAnimation();
  // Locked from the first frame: a tap meant for the last hint must not dismiss this one unseen.
  isCanHidingHint = false;
  isHiding = false;
  // Remembered until the fade-out ends, where it selects which of the two race calls is made.
  isStartHint = startHint;
  trackHint = hint;
  // Transparent before the group is switched on, so the card does not flash up during the delay
  // ahead of the fade-in.
  SetAlpha(0.f);
  if (drivingHintGroup) drivingHintGroup->SetActive(hint == ETrackHint::DRIVING);
  if (rotationHintGroup) rotationHintGroup->SetActive(hint == ETrackHint::ROTATION);
  if (trackObjectHintGroup) trackObjectHintGroup->SetActive(hint != ETrackHint::DRIVING && hint != ETrackHint::ROTATION);
  FillFromCatalogue(hint);
  if (hintGroup) hintGroup->SetActive(true);
  AnalyticsController::TrackEvent("Track hint was shown", {{"Type", ToString(hint)}});
  animation = StartRoutine(ShowRoutine());
}

void HintController::FillFromCatalogue(ETrackHint hint) {
  const auto kind = static_cast<int>(hint);
  // Relies on the enumerators from FALLDOWN_ROAD to LIFT being consecutive; a track-object hint
  // added outside that range would not be filled. DRIVING and ROTATION have groups of their own
  // and need no catalogue text.
  if (kind < static_cast<int>(ETrackHint::FALLDOWN_ROAD) || kind > static_cast<int>(ETrackHint::LIFT)) return;
  const TrackHintsEntity* entity = TrackHintsAssets::GetTrackHintEntity(hint);
  // Without a record the texts and images keep what they last held.
  if (!entity) return;
  if (hintTitle) hintTitle->SetText(entity->LocTitle);
  if (hintImage) hintImage->spritePath.path = entity->ImageName;
  if (hintRoadSignImage) hintRoadSignImage->spritePath.path = entity->RoadSignImageName;
  if (hintDesc) hintDesc->SetText(entity->LocDesc);
  if (hintDescShort) hintDescShort->SetText(entity->LocDescShort);
}

void HintController::HideTrackHint() {
  if (!isCanHidingHint) return;
  HideTrackHintWithoutChecking();
}

void HintController::HideTrackHintWithoutChecking() {
  // Taps during the fade-out change nothing: restarting it at each tap would keep the
  // card up for as long as the player taps, and the race is told only once.
  if (isHiding) return;
  isHiding = true;
  isCanHidingHint = false;
  StopAnimation();
  animation = StartRoutine(HideRoutine());
}

// Stopping the routine before its end is what keeps the race from being told. Clearing isHiding
// matters when a fade-out is cut short, since HideRoutine no longer gets to do it.
void HintController::HideTrackHintImmediately() {
  StopAnimation();
  isHiding = false;
  SetAlpha(0.f);
  if (hintGroup) hintGroup->SetActive(false);
}

engine::Routine HintController::Fade(float from, float to) {
  // A zero or negative time skips the loop, which avoids a division by zero, and jumps straight to
  // the final alpha.
  const float duration = std::max(showHideAnimTime, 0.f);
  float elapsed = 0.f;
  SetAlpha(from);
  while (elapsed < duration) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::unscaledDeltaTime();
    // Linear and capped at the end value: fading from 1 to 0 over 1 second, 0.25 seconds in gives
    // 0.75, and a long frame cannot overshoot.
    SetAlpha(from + (to - from) * std::min(elapsed / duration, 1.f));
  }
  SetAlpha(to);
}

engine::Routine HintController::ShowRoutine() {
  co_await engine::WaitRealtime(showAnimDelay);
  co_await Fade(0.f, 1.f);
  co_await engine::WaitRealtime(GlobalConstantsController::Constants().TrackHintHidingDelay);
  // Reached only after all three waits: with the default 0.5 and 1 seconds, taps count from 1.5
  // seconds plus the hiding delay.
  isCanHidingHint = true;
}

engine::Routine HintController::HideRoutine() {
  co_await Fade(1.f, 0.f);
  // Cleared before the race is told, so a StopAnimation reached from those calls does not stop
  // this routine while it is still running.
  animation = {};
  isHiding = false;
  AnalyticsController::TrackEvent("Track hint was hide", {{"Type", ToString(trackHint)}});
  if (isStartHint) TrackRace::HideStartTrackHint();
  else TrackRace::HideTrackHint();
  // Last: hintGroup is a child of this object, never the object itself.
  if (hintGroup) hintGroup->SetActive(false);
}

}  // namespace game
