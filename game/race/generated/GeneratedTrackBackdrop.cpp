/*
 * Fades the background of a generated track from one terrain theme to another. Setup keeps the
 * scene's own background as the first layer and adds hidden ones for other themes; Show picks the
 * target, and Tick fades the shown layer out, swaps, and fades the target in. Until Setup has
 * succeeded no layer is shown, and Show and Tick do nothing.
 */
#include "game/race/generated/GeneratedTrackBackdrop.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "game/terrain/TerrainTheme.h"

namespace game {

namespace {

engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {engine::math::Lerp(a.r, b.r, t), engine::math::Lerp(a.g, b.g, t), engine::math::Lerp(a.b, b.b, t), 1.f};
}

}  // namespace

void GeneratedTrackBackdrop::Setup(engine::GameObject* sceneBackground, const std::string& startTheme,
                                   engine::Camera* camera) {
  camera_ = camera;
  layers_.clear();
  shown_ = nullptr;
  TerrainTheme start;
  if (!sceneBackground || !TerrainTheme::Find(startTheme, start)) return;
  // Every layer is made before the first is used: pointers into the list stay valid.
  layers_.reserve(TerrainTheme::Names().size());
  layers_.push_back({start.name, sceneBackground, start.SkyColor()});
  for (std::string_view name : TerrainTheme::Names()) {
    TerrainTheme theme;
    if (!TerrainTheme::Find(name, theme) || theme.name == start.name) continue;
    engine::GameObject* root = theme.CreateBackground(sceneBackground->transform().parent());
    // A theme without a background gets no layer, so Show keeps the current sky when asked for it.
    if (!root) continue;
    root->SetActive(false);
    layers_.push_back({theme.name, root, theme.SkyColor()});
  }
  shown_ = &layers_.front();
  target_ = start.name;
}

GeneratedTrackBackdrop::Layer* GeneratedTrackBackdrop::Find(const std::string& theme) {
  TerrainTheme wanted;
  if (!TerrainTheme::Find(theme, wanted)) return nullptr;
  for (Layer& layer : layers_)
    if (layer.theme == wanted.name) return &layer;
  return nullptr;
}

void GeneratedTrackBackdrop::SetAlpha(engine::GameObject* root, float alpha) {
  for (engine::SpriteRenderer* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
    sprite->color.a = alpha;
}

void GeneratedTrackBackdrop::Show(const std::string& theme, bool instantly) {
  if (!instantly && theme == target_) return;  // asked every frame: the usual answer is no change
  Layer* next = Find(theme);
  if (!next || !shown_) return;
  if (instantly) {
    for (Layer& layer : layers_) {
      layer.root->SetActive(&layer == next);
      SetAlpha(layer.root, 1.f);
    }
    if (camera_) camera_->backgroundColor = next->sky;
    shown_ = next;
    target_ = next->theme;
    phase_ = Phase::Still;
    return;
  }
  // The name asked for may differ from the theme's own name held in target_, so the resolved name
  // is compared too.
  if (next->theme == target_) return;
  // A change during a fade starts from the colour the sky has now.
  from_ = camera_ ? camera_->backgroundColor : shown_->sky;
  to_ = next->sky;
  target_ = next->theme;
  if (phase_ == Phase::In) {
    phase_ = Phase::Out;  // fade the half-shown sky out again, from its alpha now
    // Keeps the alpha: a quarter into the fade-in it is 0.25, and three quarters into a fade-out
    // it is 0.25 as well. A change while fading out needs no new phase, as the swap reads target_
    // only when it comes.
    t_ = kHalfFade - t_;
  } else if (phase_ == Phase::Still) {
    phase_ = Phase::Out;
    t_ = 0.f;
  }
}

void GeneratedTrackBackdrop::Tick(float dt) {
  if (phase_ == Phase::Still || !shown_) return;
  t_ += dt;
  const float share = std::min(t_ / kHalfFade, 1.f);
  // Each phase covers half of the colour change: midway out gives 0.25, midway in 0.75.
  const float whole = phase_ == Phase::Out ? 0.5f * share : 0.5f + 0.5f * share;
  if (camera_) camera_->backgroundColor = Mix(from_, to_, whole);
  SetAlpha(shown_->root, phase_ == Phase::Out ? 1.f - share : share);
  if (share < 1.f) return;
  if (phase_ == Phase::Out) {
    // The old sky is gone: the target's comes in.
    shown_->root->SetActive(false);
    SetAlpha(shown_->root, 1.f);
    // Not null here: during a fade target_ holds the name of a layer in the list.
    shown_ = Find(target_);
    // Made clear before it is switched on, or the new sky would appear at full strength.
    SetAlpha(shown_->root, 0.f);
    shown_->root->SetActive(true);
    phase_ = Phase::In;
    t_ = 0.f;
  } else {
    phase_ = Phase::Still;
  }
}

}  // namespace game
