// The hint objects placed on tracks: a track hint (the car reaching it pauses the race and
// shows a hint panel) and a road sign (a short message floats over the sign without a
// pause). Each acts once per attempt: death switches it off, reset back on. Track-object
// life cycle; actions arrive from the car's trigger contacts on the fixed step.
#pragma once

#include <string>

#include "game/catalog/TrackAssets.h"
#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

/// Its object is tagged "TrackHint".
class TrackHintObject : public StaticTrackObject {
 public:
  ETrackHint hint = ETrackHint::NONE;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnActionObject() override;
  void OnResetObject() override;
  void OnDieObject() override;
};

/// Its object is tagged "TrackRoadSignHint".
class TrackRoadSignHintObject : public StaticTrackObject {
 public:
  engine::BoxCollider2D* hintCollider = nullptr;
  /// Localisation key of the message.
  std::string hintLocKey;
  /// World units above the sign where the message appears.
  int hintOffsetY = 0;
  /// Seconds before the message fades.
  float fadeHintAnimDelay = 1.f;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnActionObject() override;
  void OnResetObject() override;
  void OnDieObject() override;
};

}  // namespace game
