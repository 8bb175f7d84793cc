/*
 * Gives moving track pieces their ground band and the helpers that movers call from their own
 * steps. The band is built once, after the base class has woken, and a reset restores that same
 * band instead of building a new one. Countdowns report which kinds ran out and leave the reaction
 * to the caller.
 */
#include "game/track_objects/DynamicTrackObject.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"

namespace game {

bool IsPlayerContact(const engine::Collision2D& collision) {
  const engine::Collider2D* other = collision.collider();
  return other && other->gameObject() && other->gameObject()->CompareTag("Player");
}

std::vector<int> TrackCountdowns::Advance(float dt) {
  // Ended kinds are copied out before the caller acts on them, so a handler may call Start or
  // Cancel freely. Their order is that of the Start calls, not of expiry. With 0.5 s and 2 s
  // pending, a dt of 0.6 returns the first kind and leaves the second at 1.4 s.
  std::vector<int> ended;
  for (Pending& p : pending_) {
    p.remaining -= dt;
    if (p.remaining <= 0.f) ended.push_back(p.kind);
  }
  std::erase_if(pending_, [](const Pending& p) { return p.remaining <= 0.f; });
  return ended;
}

void MoveTrackPiece(engine::Transform& piece, engine::Rigidbody2D* kinematicBody, engine::Vector3 localPosition,
                    float localRotation) {
  if (!kinematicBody || kinematicBody->bodyType() != engine::RigidbodyType2D::Kinematic ||
      !kinematicBody->isActiveAndEnabled()) {
    piece.SetLocalPosition(localPosition);
    piece.SetLocalRotation(localRotation);
    return;
  }
  engine::Transform* parent = piece.parent();
  // The body is moved in world space while callers give local values, so the parent is applied
  // here. Rotations simply add: a parent at 30 and a local 10 give 40.
  const engine::Vector3 world = parent ? parent->TransformPoint(localPosition) : localPosition;
  kinematicBody->MovePosition({world.x, world.y});
  kinematicBody->MoveRotation((parent ? parent->rotation() : 0.f) + localRotation);
}

void DynamicTrackObject::Fields(engine::FieldVisitor& v) {
  SimpleDynamicTrackObject::Fields(v);
  v("useDecors", useDecors);
  v("decorType", decorType);
  v("TextureVerticalOffset", TextureVerticalOffset);
  v("UVScaleX", UVScaleX);
  v("UVScaleY", UVScaleY);
  v("TopHeight", TopHeight);
  v("BottomHeight", BottomHeight);
  v("meshOffset", meshOffset);
  v("patchType", patchType);
  v("material", material);
  v("baseLength", baseLength);
  v("sortingLayerName", sortingLayerName);
  v("sortingOrder", sortingOrder);
}

engine::Rigidbody2D* DynamicTrackObject::KinematicBody() const {
  auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
  return body && body->bodyType() == engine::RigidbodyType2D::Kinematic ? body : nullptr;
}

void DynamicTrackObject::OnAwake() {
  SimpleDynamicTrackObject::OnAwake();
  if (useDecors) CreateDecors();
}

void DynamicTrackObject::CreateDecors() {
  auto* edge = gameObject()->GetComponent<engine::EdgeCollider2D>();
  // Without an edge collider there is no band and decors_ stays null, which is why OnResetObject
  // tests it as well as useDecors.
  if (!edge) return;
  engine::Material* m = codeMaterial_ ? codeMaterial_ : (material.empty() ? nullptr : engine::Material::Load(material.path));
  // The anchor is handed over here, so a derived class must call SetRotationAnchor before it runs
  // DynamicTrackObject::OnAwake.
  decors_ = MakeDecorMesh(decorType, rotationAnchor_, edge, m);
  decors_->SetBaseLength(baseLength);
  decors_->SetHeights(TopHeight, BottomHeight);
  decors_->SetUVScale(UVScaleX, UVScaleY);
  decors_->verticalOffset = meshOffset;
  decors_->TextureVerticalOffset = TextureVerticalOffset;
  // The piece's own sorting goes to the band: without it every moving piece would draw on
  // the default layer, whatever its template says.
  decors_->SetLayerName(sortingLayerName);
  decors_->SetLayerOrder(sortingOrder);
  decors_->Draw(&transform(), patchType, sortingLayerName, sortingOrder);
  if (auto* line = gameObject()->GetComponent<engine::LineRenderer>()) line->SetEnabled(false);
}

void DynamicTrackObject::OnResetObject() {
  SimpleDynamicTrackObject::OnResetObject();
  if (useDecors && decors_) decors_->Reset();
}

}  // namespace game
