/*
 * Collects edge colliders from two groups of scene objects, configures a ground object with them,
 * and attaches the resulting meshes to the scene. InitGround comes first, because it creates and
 * sets up the ground that CreateStaticGround then builds from. After a build the corner data of
 * the piece is kept, and the next InitGround uses it to continue the texture. The derived
 * controllers choose the kind of ground and add their own settings or decorations.
 */
#include "game/terrain/GroundControllers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace game {

using engine::Transform;
using engine::Vector2;

RIDGELINE_COMPONENT(GroundController);
RIDGELINE_COMPONENT(GrassController);

void BaseGroundController::BaseFields(engine::FieldVisitor& v) {
  v("linesVisibility", linesVisibility);
  v("LowEdgeOfGround", LowEdgeOfGround);
  v("staticGrounds", staticGrounds);
  v("dynamicGrounds", dynamicGrounds);
  v("ground_material", ground_material);
  v("TextureVerticalOffset", TextureVerticalOffset);
  v("UVScaleX", UVScaleX);
  v("UVScaleY", UVScaleY);
  v("meshOffset", meshOffset);
  v("sortingLayerName", sortingLayerName);
  v("sortingOrder", sortingOrder);
}

void BaseGroundController::Fields(engine::FieldVisitor& v) { BaseFields(v); }

Transform& BaseGroundController::meshParent() const {
  return staticGrounds ? staticGrounds->transform() : transform();
}

engine::Material* BaseGroundController::ResolveMaterial(engine::Material* code, const engine::ResourcePath& path) const {
  if (code) return code;
  if (path.empty()) return nullptr;
  return engine::Material::Load(path.path);
}

void BaseGroundController::AppendCurves(std::vector<Curve>& lines, Transform* group, CurveType type) {
  if (!group) return;
  for (const auto& child : group->children()) {
    // A child without an IGroundCurve component is accepted; only one that has it and declines
    // ground is skipped.
    if (auto* wants = child->GetComponent<IGroundCurve>(); wants && !wants->NeedGround()) continue;
    if (auto* edge = child->GetComponent<engine::EdgeCollider2D>()) lines.push_back({edge, type});
  }
}

void BaseGroundController::InitGround(Transform* staticCurves, Transform* dynamicCurves) {
  InitBase(staticCurves, dynamicCurves);
}

void BaseGroundController::InitBase(Transform* staticCurves, Transform* dynamicCurves) {
  std::vector<Curve> list;
  AppendCurves(list, staticCurves, CurveType::Static);
  AppendCurves(list, dynamicCurves, CurveType::Dynamic);
  // ground_ must already exist, so the derived InitGround creates it before calling here. The line
  // goes in first because a flat ground computes its texture scale from the line's length and
  // height. SetLine works on its own copy, which leaves the list intact for hiding the curves at
  // the end.
  ground_->SetLine(list);
  ground_->SetUVScale(UVScaleX, UVScaleY, false);
  ground_->SetUVOffset(0.f, TextureVerticalOffset);
  ground_->SetMaterial(ResolveMaterial(groundMaterial_, ground_material));
  ground_->SetLayerName(sortingLayerName);
  ground_->SetLayerOrdering(sortingOrder);
  // Comes after the plain scale and offset because it replaces them: on a flat ground, UVScaleX,
  // UVScaleY and TextureVerticalOffset only show on a piece with no predecessor.
  if (lastGroundParameters_) ground_->setupFromPreviousGround(*lastGroundParameters_);
  if (!linesVisibility) Ground::MakeCurvesInvisible(list);
}

void BaseGroundController::CreateStaticGround(Transform* grounds) {
  CreateMesh(grounds);
  if (grounds) AddMeshDecors();
}

void BaseGroundController::CreateMesh(Transform* grounds) {
  if (!grounds || !ground_) return;
  // The grounds argument acts only as a switch; the meshes are attached to meshParent(), whatever
  // transform was passed.
  Transform& parent = meshParent();
  for (engine::GameObject* go : ground_->GetMeshes()) {
    go->transform().SetParent(&parent, false);
    go->transform().SetLocalPosition({0.f, meshOffset, 0.f});
  }
  // A ground with no ground points has nothing to continue from; the chain stays as it was.
  if (ground_->GetMeshParameters()) lastGroundParameters_ = ground_->GetMeshParameters();
}

void BaseGroundController::DestroyMesh() {
  // Takes the direct children of the parent regardless of what put them there, so objects that
  // must survive belong elsewhere. The walk relies on destruction waiting until the end of the
  // frame.
  for (const auto& child : meshParent().children()) engine::Destroy(child.get());
  lastGroundParameters_.reset();
}

void GroundController::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  v("DeathGroundHeight", DeathGroundHeight);
  v("shadowHeight", shadowHeight);
  v("shadowTopAlpha", shadowTopAlpha);
  v("shadowBottomAlpha", shadowBottomAlpha);
  v("shadowMaterial", shadowMaterial);
  v("deathMaterial", deathMaterial);
}

void GroundController::InitGround(Transform* staticCurves, Transform* dynamicCurves) {
  auto flat = std::make_unique<FlatGround>(std::make_unique<FlatUVScaler>(), LowEdgeOfGround);
  // Has to be set before InitBase, since SetLine lowers the pit points by this height as it reads
  // them. The shadow values and materials below are read only when the meshes are built, so they
  // can follow.
  flat->deathGroundHeight = DeathGroundHeight;
  ground_ = std::move(flat);
  InitBase(staticCurves, dynamicCurves);
  FlatGround* g = flatGround();
  g->shadowHeight = shadowHeight;
  g->topAlpha = shadowTopAlpha;
  g->bottomAlpha = shadowBottomAlpha;
  g->shadowMaterial = ResolveMaterial(shadowMaterial_, shadowMaterial);
  // There is no material made in code for pit floors. An empty path gives null, and FlatGround
  // then falls back to the ground material.
  g->deathMaterial = ResolveMaterial(nullptr, deathMaterial);
}

void GrassController::Fields(engine::FieldVisitor& v) {
  BaseFields(v);
  v("cap", cap);
  v("capPixelsPerUnit", capPixelsPerUnit);
  v("capPivot", capPivot);
  v("horisontalOffset", horisontalOffset);
  v("verticalOffset", verticalOffset);
  v("scale", scale);
}

void GrassController::InitGround(Transform* staticCurves, Transform* dynamicCurves) {
  ground_ = std::make_unique<CurvedGround>(std::make_unique<CurvedUVScaler>(), LowEdgeOfGround);
  InitBase(staticCurves, dynamicCurves);
}

void GrassController::AddMeshDecors() {
  if (!ground_) return;
  Transform& parent = meshParent();
  for (const BushPoint& bush : curvedGround()->Bushes()) {
    const bool left = bush.type == BushType::Left;
    // A left cap is the right cap mirrored: both x components change sign.
    const Vector2 s{left ? -scale : scale, scale};
    const Vector2 o{left ? -horisontalOffset : horisontalOffset, verticalOffset};
    // The holder sits at the strip's end and carries the rotation; the image below it carries
    // offset and mirroring, so both turn with the strip. A normal of (0, 1) gives 0 degrees, and
    // (1, 0) gives -90.
    engine::GameObject* holder = engine::GameObject::Create("cap", &parent);
    engine::GameObject* image = engine::GameObject::Create("cap", &holder->transform());
    auto* sprite = image->AddComponent<engine::SpriteRenderer>();
    sprite->spritePath = cap;
    sprite->pixelsPerUnit = capPixelsPerUnit;
    sprite->pivot = capPivot;
    sprite->sortingLayerName = sortingLayerName;
    sprite->sortingOrder = sortingOrder + 1;
    image->transform().SetLocalPosition({o.x, o.y, 0.f});
    image->transform().SetLocalScale({s.x, s.y, 0.f});
    holder->transform().SetLocalPosition({bush.point.x, bush.point.y, 0.f});
    // The cap's up direction follows the normal of the strip's end segment.
    holder->transform().SetLocalRotation(std::atan2(-bush.normale.x, bush.normale.y) * engine::math::kRad2Deg);
  }
}

}  // namespace game
