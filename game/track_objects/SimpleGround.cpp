/*
 * Builds the visible band of a ground piece from its edge collider, once, when the object wakes.
 * OnAwake asks the virtual CreateDecor for a mesh, hands it the serialized settings, draws it and
 * then calls AfterGroundCreated. A subclass picks the mesh type in the first hook and adds
 * whatever depends on the finished band in the second. SuspensionBridge uses both, reading the
 * ends of the drawn band to place its pillars.
 */
#include "game/track_objects/SimpleGround.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace game {

using engine::Vector2;

RIDGELINE_COMPONENT(SimpleGround);
RIDGELINE_COMPONENT(SuspensionBridge);

void SimpleGround::Fields(engine::FieldVisitor& v) {
  v("needGround", needGround);
  v("needDecor", needDecor);
  v("TextureVerticalOffset", TextureVerticalOffset);
  v("UVScaleX", UVScaleX);
  v("UVScaleY", UVScaleY);
  v("TopHeight", TopHeight);
  v("BottomHeight", BottomHeight);
  v("meshOffset", meshOffset);
  v("patchType", patchType);
  v("sortingLayerName", sortingLayerName);
  v("sortingOrder", sortingOrder);
  v("material", material);
}

std::unique_ptr<BaseDecorMesh> SimpleGround::CreateDecor(engine::EdgeCollider2D* edge, engine::Material* m) {
  return std::make_unique<CurveMesh>(Vector2{}, edge, m);
}

void SimpleGround::OnAwake() {
  StaticTrackObject::OnAwake();
  // Only needGround without needDecor skips the band; a piece with no ground under it draws one
  // whatever needDecor says.
  if (!needDecor && needGround) return;
  auto* edge = gameObject()->GetComponent<engine::EdgeCollider2D>();
  // Without an edge there is no curve to follow, so decors_ stays null and decors() returns null.
  if (!edge) return;
  decors_ = CreateDecor(edge, material.empty() ? nullptr : engine::Material::Load(material.path));
  decors_->SetLayerName(sortingLayerName);
  decors_->SetLayerOrder(sortingOrder);
  decors_->SetHeights(TopHeight, BottomHeight);
  decors_->SetUVScale(UVScaleX, UVScaleY);
  decors_->verticalOffset = meshOffset;
  decors_->TextureVerticalOffset = TextureVerticalOffset;
  decors_->Draw(&transform(), patchType, sortingLayerName, sortingOrder);
  // The line is hidden only once the band has been drawn; the early returns above leave it as it
  // was.
  if (auto* line = gameObject()->GetComponent<engine::LineRenderer>()) line->SetEnabled(false);
  // Runs last because overrides read the finished band through decors_.
  AfterGroundCreated();
}

void SuspensionBridge::Fields(engine::FieldVisitor& v) {
  SimpleGround::Fields(v);
  v("pillar", pillar);
  v("pillarPixelsPerUnit", pillarPixelsPerUnit);
  v("baseLength", baseLength);
}

std::unique_ptr<BaseDecorMesh> SuspensionBridge::CreateDecor(engine::EdgeCollider2D* edge, engine::Material* m) {
  auto mesh = std::make_unique<FallingDownDecorMesh>(Vector2{}, edge, m);
  // Set here because OnAwake draws the mesh after this returns and knows it only as a
  // BaseDecorMesh.
  mesh->SetBaseLength(baseLength);
  return mesh;
}

void SuspensionBridge::AfterGroundCreated() {
  if (!decors_) return;
  // The mesh is created with a zero pivot, so its end points serve directly as local positions
  // under this object.
  AddPillar("start_pillar", decors_->beginPoint(), decors_->GetStartNormale());
  AddPillar("end_pillar", decors_->endPoint(), decors_->GetEndNormale());
}

void SuspensionBridge::AddPillar(const char* name, Vector2 at, Vector2 normal) {
  // The post takes the position and the turn, and the sprite hangs below it at a fixed offset, so
  // that offset leans with the band. A normal of (0, 1) gives atan2(0, 1) = 0 degrees and an
  // upright pillar; a normal of (-1, 0) gives atan2(1, 0) = 90 degrees.
  engine::GameObject* post = engine::GameObject::Create(name, &transform());
  post->transform().SetLocalPosition({at.x, at.y, 0.f});
  // The turn that takes "up" to the band's normal there.
  post->transform().SetLocalRotation(std::atan2(-normal.x, normal.y) * engine::math::kRad2Deg);
  engine::GameObject* look = engine::GameObject::Create("pillar", &post->transform());
  look->transform().SetLocalPosition({0.27f, 1.1f, 0.f});
  look->transform().SetLocalScale({1.29981f, 1.29981f, 0.f});
  auto* sprite = look->AddComponent<engine::SpriteRenderer>();
  sprite->spritePath = pillar;
  sprite->pixelsPerUnit = pillarPixelsPerUnit;
  sprite->sortingLayerName = sortingLayerName.empty() ? "Default" : sortingLayerName;
  // One step above the order given to the band: a band at 0 puts the pillars at 1.
  sprite->sortingOrder = sortingOrder + 1;
}

}  // namespace game
