/*
 * Gives windows their small building blocks. List entries pass the engine's life-cycle calls
 * through a base class that calls overridable hooks and keeps texts in step with the language, and
 * a drag flag decides whether a click counts as a tap. The simple widgets write straight to the
 * engine objects in their fields and skip null ones. The glint runs a clock in Update and turns it
 * into offsets on a material of its own.
 */
#include "game/ui/UIItems.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TextPanel);
RIDGELINE_COMPONENT(CurrencyPanel);
RIDGELINE_COMPONENT(CurrencyPanelButton);
RIDGELINE_COMPONENT(SimpleImageItem);
RIDGELINE_COMPONENT(SwitchImageItem);
RIDGELINE_COMPONENT(CheckboxButton);
RIDGELINE_COMPONENT(ScalableButton);
RIDGELINE_COMPONENT(RotationItem);
RIDGELINE_COMPONENT(UIGlintEffectController);

void AbstractUIItem::Awake() {
  rectTransform_ = gameObject()->GetComponent<engine::RectTransform>();
  OnItemAwake();
}

void AbstractUIItem::OnEnable() {
  // The hook runs before the text refresh, so OnLanguageChanged can rely on what OnItemEnable set
  // up. A language change missed while disabled is caught up here on the next enable.
  OnItemEnable();
  OnLanguageChanged(UIUtils::CurrentLanguage());
  UIUtils::onLanguageChanged.Add(this, &AbstractUIItem::OnLanguageChanged);
}

void AbstractUIItem::OnDisable() { UIUtils::onLanguageChanged.Remove(this, &AbstractUIItem::OnLanguageChanged); }

void AbstractUIItem::OnDestroy() { OnItemDestroy(); }

void AbstractUIItem::SetupRect(engine::Transform* parent) {
  // Keeping the world place rewrites the local values, so the resets must come after this call.
  transform().SetParent(parent, true);
  transform().SetLocalPosition({});
  transform().SetLocalRotation(0.f);
  transform().SetLocalScale({1.f, 1.f, 1.f});
}

void AbstractUIItem::DestroySelf() { engine::Destroy(gameObject()); }

void BaseScrollItem::OnPointerClick(engine::PointerEventData&) {
  // A click that arrives with the drag flag set is swallowed and clears the flag. OnEndDrag clears
  // it too, so the filter works only on a click delivered before the drag ends.
  if (!wasPointerDrag) OnClicked();
  else wasPointerDrag = false;
}

void BaseScrollItem::OnBeginDrag(engine::PointerEventData&) {
  wasPointerDrag = true;
  OnItemBeginDrag();
}

void BaseScrollItem::OnEndDrag(engine::PointerEventData&) {
  wasPointerDrag = false;
  OnItemEndDrag();
}

void TextPanel::Fields(engine::FieldVisitor& v) { v("textLabel", textLabel); }

void SimpleImageItem::Fields(engine::FieldVisitor& v) { v("img", img); }

void TextPanel::SetText(const std::string& value) {
  if (textLabel) textLabel->text = value;
}

void CurrencyPanel::Fields(engine::FieldVisitor& v) {
  TextPanel::Fields(v);
  v("icon", icon);
}

engine::Transform* CurrencyPanel::GetIconTransform() const { return icon ? &icon->transform() : nullptr; }

engine::Vector3 CurrencyPanel::GetIconPosition() const {
  if (!icon) return {};
  // UI objects place themselves by their rects: the icon's centre in canvas pixels.
  if (auto* rect = icon->gameObject()->GetComponent<engine::RectTransform>()) {
    engine::Rect r = rect->drawnRect();
    // A rect with x 100 and width 40 gives x 120.
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f};
  }
  return icon->transform().position();
}

void SimpleImageItem::SetImage(const std::string& spritePath) {
  if (img) img->spritePath.path = spritePath;
}

void SimpleImageItem::SetMaterial(engine::Material* material) {
  if (img) img->SetMaterial(material);
}

void SwitchImageItem::Fields(engine::FieldVisitor& v) {
  SimpleImageItem::Fields(v);
  v("activeIcon", activeIcon);
  v("inactiveIcon", inactiveIcon);
  v("activeRegion", activeRegion);
  v("inactiveRegion", inactiveRegion);
}

void SheetSprite::ApplyTo(engine::Image* image) const {
  if (!image) return;
  image->spritePath = sprite;
  image->spriteRegion = region;
}

void CheckboxButton::Fields(engine::FieldVisitor& v) {
  v("activeState", activeState);
  v("passiveState", passiveState);
  v("isActive", isActive);
}

void CheckboxButton::SetValue(bool active) {
  isActive = active;
  UpdateState();
}

void CheckboxButton::UpdateState() {
  if (activeState) activeState->gameObject()->SetActive(isActive);
  if (passiveState) passiveState->gameObject()->SetActive(!isActive);
}

void ScalableButton::Fields(engine::FieldVisitor& v) {
  v("targetButton", targetButton);
  v("scaleTarget", scaleTarget);
  v("defaultScale", defaultScale);
  v("pressedScale", pressedScale);
}

void ScalableButton::SetScale(float scale, bool immediately) {
  if (!scaleTarget || !targetButton) return;
  // `immediately` skips this check rather than an animation: a button that turns non-interactable
  // while held must still return to its default scale.
  if (!immediately && !targetButton->IsInteractable()) return;
  scaleTarget->transform().SetLocalScale({scale, scale, 1.f});
}

void RotationItem::Fields(engine::FieldVisitor& v) {
  v("rotationTarget", rotationTarget);
  v("rotationSpeed", rotationSpeed);
}

void RotationItem::Update() {
  if (rotationTarget) rotationTarget->transform().Rotate(rotationSpeed * engine::Time::deltaTime());
}

void UIGlintEffectController::Fields(engine::FieldVisitor& v) {
  v("image", image);
  v("PlayAutomatically", PlayAutomatically);
  v("duration", duration);
  v("pause", pause);
}

void UIGlintEffectController::Initialize() {
  // Awake and Play both call this, and the first one does the work. The flag is set even when no
  // image is found, so an image assigned later is not picked up.
  if (wasInitilized) return;
  wasInitilized = true;
  if (!image) image = gameObject()->GetComponent<engine::Image>();
  if (image) {
    // Each glint sweeps on its own copy, so other images sharing the material stay still.
    engine::Material* shared = image->material();
    ownMaterial_ = std::make_unique<engine::Material>(engine::BuiltinShader::Glint, shared ? shared->name() : "glint");
    if (shared) {
      ownMaterial_->SetColor(shared->color());
      ownMaterial_->SetMainTexture(shared->mainTexture());
      for (const char* p : {"width", "intensity"})
        if (shared->HasFloat(p)) ownMaterial_->SetFloat(p, shared->GetFloat(p));
    }
    image->SetMaterial(ownMaterial_.get());
    imageMaterial_ = ownMaterial_.get();
  }
  Apply(1.f, 0.f);
}

void UIGlintEffectController::Apply(float x, float y) {
  if (!imageMaterial_) return;
  imageMaterial_->SetFloat("offsetX", x);
  imageMaterial_->SetFloat("offsetY", y);
}

void UIGlintEffectController::Awake() {
  Initialize();
  if (PlayAutomatically) Play();
}

void UIGlintEffectController::OnEnable() {
  // The first enable needs nothing here if Awake has already started the sweep. Only Stop ends
  // playing, so this restarts a stopped glint, while one disabled in mid-sweep carries on from its
  // old clock.
  if (playedBefore_ && !isAnimationPlaying) Play();
}

void UIGlintEffectController::Play() {
  Initialize();
  clock_ = 0.f;
  // Without a material nothing plays, and Update returns at once.
  isAnimationPlaying = imageMaterial_ != nullptr;
  playedBefore_ = playedBefore_ || isAnimationPlaying;
}

void UIGlintEffectController::Stop() {
  isAnimationPlaying = false;
  PlayAutomatically = false;
  Apply(1.f, 0.f);
}

void UIGlintEffectController::Update() {
  if (!isAnimationPlaying) return;
  clock_ += engine::Time::deltaTime();
  const float cycle = duration + pause;
  // With the defaults a cycle is 1.2 + 1.5 = 2.7 s: a clock of 3.3 wraps to 0.6, half the sweep,
  // so x is 0. From 1.2 on, x rests at 1 for the pause. The guards avoid dividing by a zero cycle
  // or duration.
  float t = cycle > 0.f ? std::fmod(clock_, cycle) : 0.f;
  XOffset = t < duration && duration > 0.f ? -1.f + 2.f * (t / duration) : 1.f;
  YOffset = 0.f;
  Apply(XOffset, YOffset);
}

}  // namespace game
