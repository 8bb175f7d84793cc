// The hint panel of the track HUD: shows a track hint (start hint or a hint object's),
// fills it from the hints catalogue, fades it in and, once the dismiss lock has passed,
// fades it out on a tap and tells the race to go on. Fades and waits run on unscaled
// time, so they play while the race is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/catalog/TrackAssets.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace game {

class LocalizedText;

class HintController : public engine::Component {
 public:
  engine::GameObject* hintGroup = nullptr;
  engine::CanvasGroup* hintGroupAlpha = nullptr;
  engine::GameObject* trackObjectHintGroup = nullptr;
  engine::GameObject* drivingHintGroup = nullptr;
  engine::GameObject* rotationHintGroup = nullptr;
  LocalizedText* hintTitle = nullptr;
  LocalizedText* hintDesc = nullptr;
  LocalizedText* hintDescShort = nullptr;
  engine::Image* hintImage = nullptr;
  engine::Image* hintRoadSignImage = nullptr;
  /// Seconds before the fade-in starts.
  float showAnimDelay = 0.5f;
  /// Seconds of each fade.
  float showHideAnimTime = 1.f;

  void Fields(engine::FieldVisitor& v) override;

  /// The HUD calls it for the race's start hint (true) and hint objects (false).
  void ShowTrackHin(ETrackHint hint, bool isStartHint);
  /// A tap on the panel: ignored until the dismiss lock has passed.
  void HideTrackHint();
  /// Fades out regardless of the dismiss lock.
  void HideTrackHintWithoutChecking();
  /// At a start or respawn: gone at once, the race is not told.
  void HideTrackHintImmediately();

  bool IsCanHidingHint() const { return isCanHidingHint; }
  bool IsStartHint() const { return isStartHint; }
  ETrackHint TrackHint() const { return trackHint; }
  bool IsVisibled() const;

 private:
  void SetAlpha(float alpha);
  void StopAnimation();
  void FillFromCatalogue(ETrackHint hint);
  engine::Routine ShowRoutine();
  engine::Routine HideRoutine();
  engine::Routine Fade(float from, float to);

  bool isCanHidingHint = false;
  bool isHiding = false;
  bool isStartHint = false;
  ETrackHint trackHint = ETrackHint::NONE;
  engine::RoutineHandle animation;
};

/// The enumerator's name ("PORTAL"); "" for a value outside the list.
const char* ToString(ETrackHint hint);

}  // namespace game
