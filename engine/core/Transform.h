// Transform: an object's place in the hierarchy (parent, ordered children it owns) and
// in the plane (local position, rotation about z in degrees, scale). World values are
// composed through the parents on demand.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  Transform* root();

  /// Moves this object under `parent` (null: to its scene's roots) as the last sibling.
  /// With `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const;
  /// A direct child by name, or a path of names "A/B/C" below this transform.
  Transform* Find(std::string_view path) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* ancestor) const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  /// Rotation about z in degrees, in [0, 360).
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Quaternion rotationQuaternion() const { return Quaternion::FromZ(rotation()); }
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  /// Rotates a direction by the world rotation (no scale).
  Vector2 TransformDirection(Vector2 local) const;
  Vector2 right() const { return TransformDirection({1.f, 0.f}); }
  Vector2 up() const { return TransformDirection({0.f, 1.f}); }
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }

  /// The owned children, in sibling order.
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vector3 localPosition_;
  float localRotation_ = 0.f;
  Vector3 localScale_{1.f, 1.f, 1.f};
};

}  // namespace engine
