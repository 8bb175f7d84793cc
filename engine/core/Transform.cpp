/*
 * Composes world values by walking the parent chain and edits the ordered child lists that own the
 * objects. Nothing is cached: only local values are stored, so changing a parent shows at once in
 * its descendants' world values. ToParent and FromParent are the single-level steps;
 * TransformPoint chains the first upwards, InverseTransformPoint the second downwards. SetParent
 * and the world setters use these to turn world values back into local ones.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Local → parent space: scale, rotate, translate (z only translates).
Vector3 ToParent(const Transform& t, Vector3 p) {
  // Scaling comes before rotation, and FromParent undoes the steps in reverse. With scale 2,
  // rotation 90 and position (10, 0), the local point (1, 0) becomes (2, 0), then (0, 2), then
  // (10, 2).
  Vector3 s = t.localScale();
  float rad = t.localRotation() * math::kDeg2Rad;
  float c = std::cos(rad), sn = std::sin(rad);
  float x = p.x * s.x, y = p.y * s.y;
  Vector3 lp = t.localPosition();
  return {lp.x + x * c - y * sn, lp.y + x * sn + y * c, lp.z + p.z * s.z};
}

Vector3 FromParent(const Transform& t, Vector3 p) {
  Vector3 lp = t.localPosition();
  float x = p.x - lp.x, y = p.y - lp.y;
  float rad = -t.localRotation() * math::kDeg2Rad;
  float c = std::cos(rad), sn = std::sin(rad);
  float rx = x * c - y * sn, ry = x * sn + y * c;
  Vector3 s = t.localScale();
  // An axis scaled to almost zero has no inverse, so its coordinate becomes 0 instead of infinity
  // or NaN.
  auto div = [](float v, float d) { return std::fabs(d) > 1e-8f ? v / d : 0.f; };
  return {div(rx, s.x), div(ry, s.y), div(p.z - lp.z, s.z)};
}

}  // namespace

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(size_t index) const {
  return index < children_.size() ? &children_[index]->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  // Each pass resolves one name among the direct children and takes the first match in sibling
  // order, without going back to try a later namesake. An empty path gives this transform itself.
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& child : t->children_)
      if (child->name() == name) {
        next = &child->transform();
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

size_t Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_
                             : (gameObject_->scene() ? gameObject_->scene()->roots() : parent_->children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == gameObject_) return i;
  return 0;
}

void Transform::SetSiblingIndex(size_t index) {
  auto* list = parent_ ? &parent_->children_ : (gameObject_->scene() ? &gameObject_->scene()->roots_ : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == gameObject_; });
  if (it == list->end()) return;
  // Ownership moves out before the erase, which would otherwise destroy this object along with its
  // slot.
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  // The index counts positions after the removal: in A, B, C, moving A to 2 gives B, C, A. Larger
  // values are clamped to the end, which SetAsLastSibling relies on.
  index = std::min(index, list->size());
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

// A transform counts as a child of itself, so SetParent also refuses to put an object under
// itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Transform: cannot parent '" + gameObject_->Path() + "' under its own child");
    return;
  }
  // World values are read before the move, since they are computed through the old parent.
  // Restoring them has to come after it, when the setters work through the new one.
  Vector3 worldPos = position();
  float worldRot = rotation();
  Vector3 worldScale = lossyScale();
  gameObject_->MoveUnder(parent);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vector3 ps = parent ? parent->lossyScale() : Vector3{1.f, 1.f, 1.f};
    // With a parent scale near zero the world scale is stored undivided. Otherwise a world scale
    // of 2 under a parent scale of 4 is stored as 0.5.
    auto div = [](float v, float d) { return std::fabs(d) > 1e-8f ? v / d : v; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
}

void Transform::SetLocalRotation(float degrees) { localRotation_ = math::WrapDegrees(degrees); }

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  // Rotations about the single z axis simply add up: 350 under a parent at 20 gives 370, wrapped
  // to 10.
  float r = localRotation_;
  for (const Transform* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return math::WrapDegrees(r);
}

void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) {
    s.x *= p->localScale_.x;
    s.y *= p->localScale_.y;
    s.z *= p->localScale_.z;
  }
  return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->parent_) p = ToParent(*t, p);
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // The outermost ancestor is undone first, so the point reaches this level already in the
  // parent's space.
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return FromParent(*this, p);
}

Vector2 Transform::TransformDirection(Vector2 local) const {
  float rad = rotation() * math::kDeg2Rad;
  float c = std::cos(rad), s = std::sin(rad);
  return {local.x * c - local.y * s, local.x * s + local.y * c};
}

}  // namespace engine
