#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Sideways offset weighs this much more than distance when picking a neighbour.
constexpr float kSidePenalty = 2.f;
// Centres closer than this (canvas pixels) along the direction do not count as "that way".
constexpr float kMinAlong = 0.5f;
// The frame drawn as plain bars when its sheet region cannot be found, so it never hides
// what it marks.
constexpr float kBarWidth = 6.f;
const Color kBarColor{1.f, 0.85f, 0.2f, 1.f};

const char* const kDirectionButtons[4] = {FocusNavigator::kUp, FocusNavigator::kDown, FocusNavigator::kLeft,
                                          FocusNavigator::kRight};

GameObject* ParentOf(const GameObject* go) {
  const Transform* p = go->transform().parent();
  return p ? p->gameObject() : nullptr;
}

Rect LayoutRect(const GameObject& go) {
  const RectTransform* rt = go.GetComponent<RectTransform>();
  return rt ? rt->rect() : Rect{};
}

Vector2 Centre(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// A CanvasGroup that makes its subtree refuse presses or lets the pointer through.
bool BlocksFocus(const GameObject& go) {
  const CanvasGroup* group = go.GetComponent<CanvasGroup>();
  return group && group->isActiveAndEnabled() && (!group->interactable || !group->blocksRaycasts);
}

bool TakesClicks(const GameObject& go) {
  bool handler = false;
  for (const auto& c : go.components()) {
    if (!c->isActiveAndEnabled() || !dynamic_cast<IPointerClickHandler*>(c.get())) continue;
    if (auto* button = dynamic_cast<Button*>(c.get()); button && !button->IsInteractable()) return false;
    if (auto* field = dynamic_cast<InputField*>(c.get()); field && !field->interactable) return false;
    handler = true;
  }
  return handler;
}

// A raycast-target graphic with a size on `go` or below it, whose presses reach `owner`.
bool HasHitGraphic(GameObject& go, const GameObject& owner) {
  if (!go.activeInHierarchy() || BlocksFocus(go)) return false;
  if (&go != &owner && EventSystem::FindHandler<IPointerClickHandler>(&go) != &owner) return false;
  for (const auto& c : go.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled() && g->raycastTarget) {
      const Rect r = LayoutRect(go);
      if (r.width > 0.f && r.height > 0.f) return true;
    }
  for (const auto& child : go.transform().children())
    if (HasHitGraphic(*child, owner)) return true;
  return false;
}

bool InCone(Vector2 d, FocusDirection dir, float& along, float& side) {
  switch (dir) {
    case FocusDirection::Up: along = d.y, side = d.x; break;
    case FocusDirection::Down: along = -d.y, side = d.x; break;
    case FocusDirection::Left: along = -d.x, side = d.y; break;
    case FocusDirection::Right: along = d.x, side = d.y; break;
  }
  side = std::fabs(side);
  return along > kMinAlong && side <= along;
}

// Wholly beyond `from` in `dir` and overlapping it sideways: straight that way, even when
// its centre is far off to the side (a wide button under a row of small ones).
bool StraightBeyond(const Rect& from, const Rect& r, FocusDirection dir) {
  const bool overlapX = r.x < from.xMax() && from.x < r.xMax();
  const bool overlapY = r.y < from.yMax() && from.y < r.yMax();
  switch (dir) {
    case FocusDirection::Up: return overlapX && r.y >= from.yMax();
    case FocusDirection::Down: return overlapX && r.yMax() <= from.y;
    case FocusDirection::Left: return overlapY && r.xMax() <= from.x;
    case FocusDirection::Right: return overlapY && r.x >= from.xMax();
  }
  return false;
}

void CollectFocusables(const FocusNavigator& nav, GameObject& go, std::vector<GameObject*>& out) {
  if (!go.activeInHierarchy() || go.IsDestroyed() || BlocksFocus(go)) return;
  if (TakesClicks(go) && nav.IsFocusable(go)) out.push_back(&go);
  for (const auto& child : go.transform().children()) CollectFocusables(nav, *child, out);
}

}  // namespace

FocusNavigator::~FocusNavigator() {
  // The suppression is the input's state, which outlives this engine.
  if (suppressing_) Input::SuppressButtonTouches(false);
}

void FocusNavigator::SetScope(GameObject* root, GameObject* defaultFocus) {
  default_ = defaultFocus;
  suppressing_ = root != nullptr;
  Input::SuppressButtonTouches(suppressing_);
  if (scope_.Get() == root && !scope_.Expired()) return;
  scope_ = root;
  events_.ReleaseSynthetic(false);
  heldDirection_ = -1;
  // Resolved in the next input slot, once the new scope has been laid out.
  focused_ = nullptr;
  hasLastCentre_ = false;
  pendingDefault_ = root != nullptr;
}

void FocusNavigator::SetHighlight(std::string spritePath, std::string region, float border) {
  spritePath_ = std::move(spritePath);
  region_ = std::move(region);
  border_ = border;
  if (frame_) ApplyFrameLook();
}

void FocusNavigator::SetFocus(GameObject* object) {
  pendingDefault_ = false;
  Focus(object && IsFocusable(*object) ? object : nullptr);
}

bool FocusNavigator::IsFocusable(const GameObject& object) const {
  GameObject* scope = scope_.Get();
  if (!scope || !object.activeInHierarchy() || !TakesClicks(object)) return false;
  bool reached = false;
  for (const GameObject* go = &object; go; go = ParentOf(go)) {
    if (go->IsDestroyed() || BlocksFocus(*go)) return false;
    if (go == scope) {
      reached = true;
      break;
    }
  }
  if (!reached) return false;
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas || !canvas->isActiveAndEnabled()) return false;
  return HasHitGraphic(const_cast<GameObject&>(object), object);
}

std::vector<GameObject*> FocusNavigator::Focusables() const {
  std::vector<GameObject*> out;
  if (GameObject* scope = scope_.Get()) CollectFocusables(*this, *scope, out);
  return out;
}

GameObject* FocusNavigator::Pick(const std::vector<GameObject*>& candidates, const Rect& from, FocusDirection dir,
                                 const GameObject* except) {
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  const Vector2 origin = Centre(from);
  for (GameObject* c : candidates) {
    if (c == except) continue;
    const Rect r = LayoutRect(*c);
    const Vector2 d = Centre(r) - origin;
    float along = 0.f, side = 0.f;
    if (!InCone(d, dir, along, side) && !StraightBeyond(from, r, dir)) continue;
    const float score = d.Magnitude() + kSidePenalty * side;
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  return best;
}

GameObject* FocusNavigator::DefaultFocus() const {
  if (GameObject* d = default_.Get(); d && IsFocusable(*d)) return d;
  // Reading order: the highest row first (centres within a pixel share a row), then the left.
  GameObject* best = nullptr;
  Vector2 bestCentre;
  for (GameObject* c : Focusables()) {
    const Vector2 p = Centre(LayoutRect(*c));
    if (!best || p.y > bestCentre.y + 1.f || (std::fabs(p.y - bestCentre.y) <= 1.f && p.x < bestCentre.x)) {
      best = c;
      bestCentre = p;
    }
  }
  return best;
}

void FocusNavigator::Focus(GameObject* object) {
  if (focused_.Get() != object) events_.ReleaseSynthetic(false);
  focused_ = object;
  if (!object) return;
  ScrollIntoView(*object);
  lastCentre_ = Centre(LayoutRect(*object));
  hasLastCentre_ = true;
}

void FocusNavigator::Move(FocusDirection dir) {
  if (!scope_) return;
  GameObject* current = focused_.Get();
  if (!current || !IsFocusable(*current)) {
    pendingDefault_ = false;
    Focus(DefaultFocus());
    return;
  }
  if (GameObject* next = Pick(Focusables(), LayoutRect(*current), dir, current)) Focus(next);
}

void FocusNavigator::KeepFocusValid() {
  if (pendingDefault_) {
    pendingDefault_ = false;
    if (shown_) Focus(DefaultFocus());
    return;
  }
  GameObject* current = focused_.Get();
  if (current && IsFocusable(*current)) {
    lastCentre_ = Centre(LayoutRect(*current));
    return;
  }
  if (!current && !focused_.Expired() && !hasLastCentre_) return;
  // The focused object went away (destroyed, hidden, disabled): the nearest one takes over.
  GameObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (GameObject* c : Focusables()) {
    const float d = (Centre(LayoutRect(*c)) - lastCentre_).SqrMagnitude();
    if (d < best) {
      best = d;
      nearest = c;
    }
  }
  if (nearest) {
    Focus(nearest);
  } else {
    // Nothing left to take it: wait for the next key rather than search every frame.
    events_.ReleaseSynthetic(false);
    focused_ = nullptr;
    hasLastCentre_ = false;
  }
}

void FocusNavigator::Process() {
  // A finger or the mouse pressing (ids up to the mouse's; pedal buttons use higher ones)
  // puts the player back on the pointer: the frame goes until the next navigation key.
  for (const Touch& t : Input::touches())
    if (t.phase == TouchPhase::Began && t.fingerId <= Input::kMouseFinger) shown_ = false;
  if (!scope_) {
    events_.ReleaseSynthetic(false);
    heldDirection_ = -1;
    return;
  }
  KeepFocusValid();
  // The keys belong to a field being edited: Return ends its edit, arrows move nothing.
  if (InputField::KeyboardBusy()) {
    heldDirection_ = -1;
    return;
  }
  ReadDirections();
  ReadSubmit();
}

void FocusNavigator::ReadDirections() {
  for (int d = 0; d < 4; ++d)
    if (Input::GetButtonDown(kDirectionButtons[d])) {
      heldDirection_ = d;
      nextRepeat_ = Time::unscaledTime() + kRepeatDelay;
      const bool wasShown = shown_;
      shown_ = true;
      // The first key only shows where the focus is.
      if (!wasShown && focused_ && IsFocusable(*focused_)) return;
      Move(static_cast<FocusDirection>(d));
      return;
    }
  if (heldDirection_ < 0) return;
  if (!Input::GetButton(kDirectionButtons[heldDirection_])) {
    heldDirection_ = -1;
    return;
  }
  if (Time::unscaledTime() + 1e-9 < nextRepeat_) return;
  nextRepeat_ += kRepeatInterval;
  Move(static_cast<FocusDirection>(heldDirection_));
}

void FocusNavigator::ReadSubmit() {
  if (Input::GetButtonDown(kSubmit)) {
    shown_ = true;
    GameObject* target = focused_.Get();
    if (!target || !IsFocusable(*target)) {
      Focus(DefaultFocus());
      return;
    }
    const RectTransform* rt = target->GetComponent<RectTransform>();
    const Canvas* canvas = rt->canvas();
    events_.PressSynthetic(target, Centre(rt->drawnRect()) * canvas->scaleFactor());
    return;
  }
  if (Input::GetButtonUp(kSubmit) && events_.syntheticPress()) {
    GameObject* held = events_.syntheticPress();
    events_.ReleaseSynthetic(held == focused_.Get() && IsFocusable(*held));
  }
}

void FocusNavigator::ScrollIntoView(GameObject& object) {
  const Rect target = LayoutRect(object);
  for (GameObject* go = ParentOf(&object); go && go != ParentOf(scope_.Get()); go = ParentOf(go)) {
    ScrollRect* scroll = go->GetComponent<ScrollRect>();
    if (!scroll || !scroll->isActiveAndEnabled() || !scroll->content) continue;
    if (!object.transform().IsChildOf(&scroll->content->transform())) continue;
    scroll->ScrollIntoView(target);
  }
}

Canvas* FocusNavigator::highlightCanvas() const {
  GameObject* f = focused_.Get();
  if (!shown_ || !f || !scope_) return nullptr;
  const RectTransform* rt = f->GetComponent<RectTransform>();
  return rt ? rt->canvas() : nullptr;
}

void FocusNavigator::EnsureFrame() {
  if (frame_) return;
  // Outside every canvas, so layout, raycasts and the canvases' own drawing never see it;
  // the UI draws it on top of the focused object's canvas.
  GameObject* go = GameObject::Create("FocusFrame");
  DontDestroyOnLoad(go);
  go->AddComponent<RectTransform>();
  frame_ = go;
  frameImage_ = go->AddComponent<Image>();
  frameImage_->raycastTarget = false;
  frameBars_.clear();
  const Vector2 anchors[4][2] = {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}};
  for (const auto& a : anchors) {
    GameObject* bar = GameObject::Create("Bar", &go->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = a[0];
    rt->anchorMax = a[1];
    rt->sizeDelta = {a[0].x == a[1].x ? kBarWidth : 0.f, a[0].y == a[1].y ? kBarWidth : 0.f};
    auto* image = bar->AddComponent<Image>();
    image->raycastTarget = false;
    image->color = kBarColor;
    frameBars_.push_back(image);
  }
  ApplyFrameLook();
}

void FocusNavigator::ApplyFrameLook() {
  Image* image = frameImage_.Get();
  if (!image) return;
  const bool found = !spritePath_.empty() && SpriteSheet::Load(spritePath_).Find(region_);
  image->SetEnabled(found);
  if (found) {
    image->spritePath = ResourcePath{spritePath_};
    image->spriteRegion = region_;
    image->type = ImageType::Sliced;
    image->border = {border_, border_, border_, border_};
    image->fillCenter = false;
  }
  for (const Ref<Image>& bar : frameBars_)
    if (bar) bar->gameObject()->SetActive(!found);
}

void FocusNavigator::PlaceHighlight() {
  GameObject* f = focused_.Get();
  if (!highlightCanvas()) {
    if (GameObject* frame = frame_.Get()) frame->SetActive(false);
    return;
  }
  EnsureFrame();
  GameObject* frame = frame_.Get();
  frame->SetActive(true);
  const Rect r = f->GetComponent<RectTransform>()->drawnRect();
  auto* rt = frame->GetComponent<RectTransform>();
  rt->SetRectForRoot({r.x - kFrameMargin, r.y - kFrameMargin, r.width + 2.f * kFrameMargin, r.height + 2.f * kFrameMargin});
  for (const auto& child : frame->transform().children())
    if (auto* bar = child->GetComponent<RectTransform>()) bar->UpdateRect();
}

}  // namespace engine
