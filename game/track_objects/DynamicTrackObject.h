// Moving pieces of track that draw their own ground band (a decor mesh built from the
// object's edge collider on creation), plus the two small tools every mover shares: a
// set of start delays that stand still while the object is paused, and a way to move a
// piece so that a car resting on it rides along. Delays run on the frame clock (scaled).
//
// Seams: nothing here reaches the track controller or the car. The strategy drives the
// objects through ResetObject and SetPauseObject; the car reaches them through physics
// contacts of colliders tagged "Player" (IsPlayerContact); an object with
// `actionByOuterTrigger` waits for another object (or a script) to call ActionObject.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/terrain/DecorMesh.h"
#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class Collision2D;
class EdgeCollider2D;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace game {

/// True when the other side of the contact is a collider of the car.
bool IsPlayerContact(const engine::Collision2D& collision);

/// Delays counted in seconds of scaled frame time, each with a kind; they do not advance
/// while the owner says it is paused.
class TrackCountdowns {
 public:
  void Start(int kind, float seconds) { pending_.push_back({kind, seconds}); }
  void Cancel() { pending_.clear(); }
  bool Any() const { return !pending_.empty(); }
  /// Advances every delay by `dt` and returns the kinds that ended, oldest first.
  std::vector<int> Advance(float dt);

 private:
  struct Pending {
    int kind;
    float remaining;
  };
  std::vector<Pending> pending_;
};

/// Sends a piece to a local position and rotation. With a kinematic body of its own the
/// body travels there during the next fixed step with the velocity it takes, so a car on
/// it is carried and pushed rather than teleported through; otherwise the transform is set.
void MoveTrackPiece(engine::Transform& piece, engine::Rigidbody2D* kinematicBody, engine::Vector3 localPosition,
                    float localRotation);

class DynamicTrackObject : public SimpleDynamicTrackObject {
 public:
  bool useDecors = false;
  EDecorType decorType = EDecorType::Other;
  float TextureVerticalOffset = 0.f;
  float UVScaleX = 1.f;
  float UVScaleY = 1.f;
  float TopHeight = 1.f;
  float BottomHeight = 1.f;
  float meshOffset = 0.f;
  MeshPatchType patchType = MeshPatchType::Top;
  engine::ResourcePath material;
  float baseLength = 3.f;
  std::string sortingLayerName;
  int sortingOrder = 0;

  void Fields(engine::FieldVisitor& v) override;

  /// Where the band is anchored (and turns about), in the object's own coordinates.
  engine::Vector2 rotationAnchor() const { return rotationAnchor_; }
  BaseDecorMesh* decors() const { return decors_.get(); }
  /// A material made in code, used instead of `material`; not owned. Set before creation.
  void SetDecorMaterial(engine::Material* m) { codeMaterial_ = m; }

 protected:
  void OnAwake() override;
  void OnResetObject() override;

  void SetRotationAnchor(engine::Vector2 anchor) { rotationAnchor_ = anchor; }
  /// The object's own kinematic body, or null.
  engine::Rigidbody2D* KinematicBody() const;

 private:
  void CreateDecors();

  engine::Vector2 rotationAnchor_;
  std::unique_ptr<BaseDecorMesh> decors_;
  engine::Material* codeMaterial_ = nullptr;
};

}  // namespace game
