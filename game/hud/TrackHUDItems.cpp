/*
 * Draws the small moving parts of the race HUD from values pushed in by their owner. The control,
 * speed and distance items keep their last state beside the widgets, so it can be read back even
 * when an image or label is not set. The flying icons are the one part with a life of its own: Fly
 * creates an icon and records its path, Update moves it and destroys it on arrival, and Clear
 * drops whatever is still under way.
 */
#include "game/hud/TrackHUDItems.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(DriveHUDControl);
RIDGELINE_COMPONENT(TrackVehicleSpeedController);
RIDGELINE_COMPONENT(TrackVehicleDistanceController);
RIDGELINE_COMPONENT(CurrencyFlyingController);

namespace {

// How a key or gamepad control reads in a caption: arrows for the arrow keys, the usual
// short names for triggers, face buttons in brackets (so "A" the key and "(A)" the button
// differ); the keys come first, then the gamepad's controls after a dot.
std::string KeyLabel(const std::string& key) {
  if (key == "Right") return "→";
  if (key == "Left") return "←";
  if (key == "Up") return "↑";
  if (key == "Down") return "↓";
  return key;
}

std::string GamepadLabel(engine::GamepadControl c) {
  using engine::GamepadControl;
  switch (c) {
    case GamepadControl::LeftTrigger: return "LT";
    case GamepadControl::RightTrigger: return "RT";
    case GamepadControl::ButtonA: return "(A)";
    case GamepadControl::ButtonB: return "(B)";
    case GamepadControl::ButtonX: return "(X)";
    case GamepadControl::ButtonY: return "(Y)";
    // Stick and pad directions repeat what the triggers say; the caption stays short.
    default: return "";
  }
}

}  // namespace

// ---- DriveHUDControl ----

void DriveHUDControl::Fields(engine::FieldVisitor& v) {
  v("driveControl", driveControl);
  v("title", title);
  v("titleKey", titleKey);
  v("pedal", pedal);
}

// The text is composed only for a caption that is shown; a hidden one gets its text from the next
// Setup(true), in the language of that moment.
void DriveHUDControl::Setup(bool isNeedTitle) {
  if (!title) return;
  title->gameObject()->SetActive(isNeedTitle);
  if (isNeedTitle) title->text = CaptionText();
}

// Looks at the title's own switch, so a caption still counts as shown while its whole control is
// hidden, and a language change reaches it.
bool DriveHUDControl::IsTitleShown() const { return title && title->gameObject()->activeSelf(); }

void DriveHUDControl::SetPressedControl(bool pressed) {
  pressed_ = pressed;
  if (driveControl) driveControl->SetActive(pressed);
}

// With the caption "Gas" and a pedal bound to Right, D and the right trigger, the result is "Gas",
// a line break, then "→ D  ·  RT". Without a pedal only the caption is left, without a caption
// only the bindings.
std::string DriveHUDControl::CaptionText() const {
  std::string caption = titleKey.empty() ? std::string() : UIUtils::GetText(titleKey);
  if (pedal.empty()) return caption;
  std::string keys, pad;
  auto add = [](std::string& list, const std::string& name) {
    // Controls that GamepadLabel leaves unnamed come in as empty strings and must not add a stray
    // space.
    if (name.empty()) return;
    if (!list.empty()) list.push_back(' ');
    list.append(name);
  };
  for (const std::string& key : engine::Input::ButtonKeys(pedal)) add(keys, KeyLabel(key));
  for (engine::GamepadControl c : engine::Input::ButtonGamepadControls(pedal)) add(pad, GamepadLabel(c));
  // The dot separates two lists, so it appears only when both have entries; otherwise the sum is
  // just the one that is filled.
  std::string bound = keys.empty() || pad.empty() ? keys + pad : keys + "  ·  " + pad;
  if (bound.empty()) return caption;
  return caption.empty() ? bound : caption + "\n" + bound;
}

void DriveHUDControl::OnLanguageChanged(int32_t) {
  if (IsTitleShown()) title->text = CaptionText();
}

// ---- TrackVehicleSpeedController ----

void TrackVehicleSpeedController::Fields(engine::FieldVisitor& v) {
  v("vehicleSpeed", vehicleSpeed);
  v("vehicleSpeedLabel", vehicleSpeedLabel);
}

void TrackVehicleSpeedController::SetSpeed(int speed, float maxSpeed) {
  // The fill is set before the early return below, because the top speed can change while the
  // speed stays the same.
  fill_ = maxSpeed > 0.f ? std::clamp(static_cast<float>(speed) / maxSpeed, 0.f, 1.f) : 0.f;
  if (vehicleSpeed) vehicleSpeed->fillAmount = fill_;
  // The text changes only with the number; the label re-lays its glyphs only then.
  if (speed == shownSpeed_) return;
  // The remembered speed starts at -1, so a first call with 0 still writes the label.
  shownSpeed_ = speed;
  text_ = std::to_string(speed * 2);
  if (vehicleSpeedLabel) vehicleSpeedLabel->text = text_;
}

// ---- TrackVehicleDistanceController ----

void TrackVehicleDistanceController::Fields(engine::FieldVisitor& v) {
  v("distanceLine", distanceLine);
  v("startPoint", startPoint);
  v("finishPoint", finishPoint);
  v("carMarker", carMarker);
  v("finishPointTrackSprite", finishPointTrackSprite);
  v("finishPointTrackCompletedSprite", finishPointTrackCompletedSprite);
}

void TrackVehicleDistanceController::DistanceChanged(float p) {
  // A NaN progress draws an empty bar, and as it also fails the comparison with 1 below, the
  // finish stays unreached.
  fill_ = std::isfinite(p) ? std::clamp(p, 0.f, 1.f) : 0.f;
  if (distanceLine) distanceLine->fillAmount = fill_;
  const bool reached = p >= 1.f;
  const SheetSprite& finish = reached ? finishPointTrackCompletedSprite : finishPointTrackSprite;
  if (finishPoint && !finish.empty()) finish.ApplyTo(finishPoint);
  if (!carMarker) return;
  // At the finish the completed sprite takes over and the car's marker goes; a later progress
  // below 1, as after a reset, brings it back.
  carMarker->gameObject()->SetActive(!reached);
  if (!startPoint || !finishPoint) return;
  const float x0 = startPoint->anchoredPosition.x;
  const float x1 = finishPoint->rectTransform()->anchoredPosition.x;
  // Linear between the two points: from x = -200 to x = 200, a fill of 0.25 puts the marker at
  // -100. Both points and the marker need the same horizontal anchoring for this to line up.
  carMarker->anchoredPosition.x = x0 + (x1 - x0) * fill_;
}

// ---- CurrencyFlyingController ----

void CurrencyFlyingController::Fields(engine::FieldVisitor& v) {
  v("iconTemplate", iconTemplate);
  v("softCurrencyPanel", softCurrencyPanel);
  v("collectableObjectPanel", collectableObjectPanel);
  v("canvasContainer", canvasContainer);
  v("currencyGroup", currencyGroup);
  v("softCurrencyIcon", softCurrencyIcon);
  v("collectableIcon", collectableIcon);
}

void CurrencyFlyingController::FlySoftCurrency(engine::Vector3 world, const engine::Camera* camera) {
  Fly(world, camera, softCurrencyPanel, softCurrencyIcon);
}

void CurrencyFlyingController::FlyCollectable(engine::Vector3 world, const engine::Camera* camera) {
  Fly(world, camera, collectableObjectPanel, collectableIcon);
}

void CurrencyFlyingController::Fly(engine::Vector3 world, const engine::Camera* camera, CurrencyPanel* target,
                                   const SheetSprite& icon) {
  if (iconTemplate.empty() || !target || !canvasContainer || !currencyGroup || !camera) return;
  const engine::Template* prefab = engine::Resources::LoadTemplate(iconTemplate.path);
  if (!prefab) return;
  engine::GameObject* go = engine::Instantiate(*prefab, &currencyGroup->transform());
  auto* item = go->GetComponent<SimpleImageItem>();
  auto* rect = go->GetComponent<engine::RectTransform>();
  // A template without the needed components would leave a dead object in the group, so the new
  // instance is destroyed at once.
  if (!item || !rect) {
    engine::Destroy(go);
    return;
  }
  item->SetImage(icon);
  // Anchored to the group's lower corner, the icon's anchoredPosition is an offset from that
  // corner, which is the space the flight's two ends are given in.
  rect->anchorMin = rect->anchorMax = {0.f, 0.f};
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {100.f, 100.f};
  // Screen pixels to the canvas's own pixels, then into the group's rect.
  const float scale = std::max(canvasContainer->scaleFactor(), 1e-6f);
  // Example: screen x 960 at scale 2 is canvas x 480; in a group that begins at x 20 the flight
  // starts at 460.
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  const engine::Rect group = currencyGroup->rect();
  // The icon's position is used without the scale division, as it is taken to be in canvas pixels
  // already. It is read once, so a flight does not follow a panel that moves later.
  const engine::Vector3 end = target->GetIconPosition();
  Flight f;
  f.item = item;
  f.from = {screen.x / scale - group.x, screen.y / scale - group.y};
  f.to = {end.x - group.x, end.y - group.y};
  // Placed before it joins the list, so the icon never shows at the template's own position.
  Place(f);
  flying_.push_back(f);
}

// A straight line in t: from x 100 to x 500, t = 0.25 gives 200.
void CurrencyFlyingController::Place(Flight& f) {
  if (auto* rect = f.item->RectTransform())
    rect->anchoredPosition = {f.from.x + (f.to.x - f.from.x) * f.t, f.from.y + (f.to.y - f.from.y) * f.t};
}

void CurrencyFlyingController::Update() {
  // Frame 1 shows the start (t = 0); the icon goes once t reaches 1.
  const float step = engine::Time::deltaTime() / FLIGHT_SECONDS;
  // An icon that reaches 1 is not placed again, since the pass below removes it in the same frame.
  for (Flight& f : flying_) {
    f.t = std::min(f.t + step, 1.f);
    if (f.t < 1.f) Place(f);
  }
  // Destroying the item and erasing its entry happen together, so no flight keeps a pointer to a
  // destroyed icon.
  std::erase_if(flying_, [](Flight& f) {
    if (f.t < 1.f) return false;
    f.item->DestroySelf();
    return true;
  });
}

void CurrencyFlyingController::Clear() {
  for (Flight& f : flying_) f.item->DestroySelf();
  flying_.clear();
}

// A disabled controller no longer moves its icons, so they are removed rather than left hanging
// over the race.
void CurrencyFlyingController::OnDisable() { Clear(); }

}  // namespace game
