/*
 * Routes each touch through raycast, press, move and release, and sends the resulting events to
 * handler components. Process runs this once per frame, keeping a PointerEventData per finger
 * between frames; a synthetic press goes through the same Press and Release with its own data. The
 * raycast gives the object hit, FindHandler climbs from it to the object that takes the event, and
 * Send calls that object's components. Press stores those targets, and Move and Release rely on
 * them, so Press has to come first for a pointer.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

GameObject* ParentOf(const GameObject* go) {
  const Transform* p = go->transform().parent();
  return p ? p->gameObject() : nullptr;
}

// Calls every enabled component on this one object that implements T. It does not climb the
// hierarchy; callers choose the object with FindHandler or their own walk.
template <class T, class F>
void Send(GameObject* go, F&& call) {
  if (!go) return;
  for (const auto& c : go->components())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<T*>(c.get())) call(*h);
}

// False when either side is null, which lets SetEnter's walks run to the root when there is no old
// or new object.
bool IsAtOrBelow(const GameObject* object, const GameObject* ancestor) {
  return object && ancestor && (object == ancestor || object->transform().IsChildOf(&ancestor->transform()));
}

// Results come out top-most first: children are visited last to first and before the object's own
// graphics, the reverse of drawing. An inactive object, a group that does not block raycasts, a
// missing RectTransform or a point outside a mask drops the whole subtree. A group's interactable
// flag is not read here, so disabled buttons still cover what lies behind them.
void RaycastNode(GameObject& go, Vector2 point, Canvas* canvas, std::vector<RaycastResult>& out) {
  if (!go.activeInHierarchy()) return;
  const CanvasGroup* group = go.GetComponent<CanvasGroup>();
  if (group && group->isActiveAndEnabled() && !group->blocksRaycasts) return;
  const RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  const RectMask2D* mask = go.GetComponent<RectMask2D>();
  if (mask && mask->isActiveAndEnabled()) {
    const Rect r = rt->drawnRect();
    if (point.x < r.x || point.x > r.xMax() || point.y < r.y || point.y > r.yMax()) return;
  }
  const auto& children = go.transform().children();
  for (size_t i = children.size(); i-- > 0;) RaycastNode(*children[i], point, canvas, out);
  for (const auto& c : go.components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->isActiveAndEnabled() && g->raycastTarget && g->Raycast(point)) out.push_back({&go, g, canvas});
  }
}

// Compares addresses without dereferencing target, which may already be destroyed.
bool Reaches(GameObject& root, const GameObject* target) {
  if (&root == target) return true;
  for (const auto& child : root.transform().children())
    if (Reaches(*child, target)) return true;
  return false;
}

}  // namespace

template <class T>
GameObject* EventSystem::FindHandler(GameObject* object) {
  for (GameObject* go = object; go; go = ParentOf(go))
    for (const auto& c : go->components())
      if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return go;
  return nullptr;
}

// The template body lives in this source file, so other files can link only against the
// instantiations listed here. A new handler interface needs its own line.
template GameObject* EventSystem::FindHandler<IPointerEnterHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IPointerExitHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IPointerDownHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IPointerUpHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IPointerClickHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IBeginDragHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IDragHandler>(GameObject*);
template GameObject* EventSystem::FindHandler<IEndDragHandler>(GameObject*);

EventSystem* EventSystem::Current() {
  if (!Engine::Current()) return nullptr;
  return &UiSystem::Current().events();
}

void EventSystem::RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const {
  out.clear();
  UiSystem* ui = UiSystem::Find();
  if (!ui) return;
  const auto& canvases = ui->canvases();
  // Walks backwards because later canvases in the list count as being on top. Each has its own
  // scale: at 0.5, screen point (960, 540) is canvas point (1920, 1080).
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i];
    const float scale = c->scaleFactor();
    RaycastNode(*c->gameObject(), screenPoint / scale, c, out);
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> out;
  RaycastAll(screenPoint, out);
  return out;
}

// Leaves the full result in hits_, where Process reads the top hit's canvas right afterwards.
GameObject* EventSystem::Raycast(Vector2 screenPoint) const {
  RaycastAll(screenPoint, hits_);
  return hits_.empty() ? nullptr : hits_.front().gameObject;
}

// The reference points into a vector, so adding another pointer can invalidate it.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (Pointer& p : pointers_)
    if (p.data.pointerId == id) return p;
  Pointer p;
  p.data.pointerId = id;
  pointers_.push_back(p);
  return pointers_.back();
}

// Sends no up, exit or end-drag events; handlers in the middle of a press are not told.
void EventSystem::Reset() {
  pointers_.clear();
  objectUnderPointer_ = nullptr;
  synthetic_ = {};
  syntheticHeld_ = false;
}

// Never a finger, the mouse or a pedal button's id.
constexpr int kSyntheticPointer = -1;

void EventSystem::PressSynthetic(GameObject* object, Vector2 screenPoint) {
  // One synthetic press at a time: an earlier one is let go without a click first.
  if (syntheticHeld_) ReleaseSynthetic(false);
  synthetic_ = {};
  synthetic_.pointerId = kSyntheticPointer;
  synthetic_.position = screenPoint;
  const RectTransform* rt = object ? object->GetComponent<RectTransform>() : nullptr;
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  synthetic_.pixelScale = canvas ? canvas->scaleFactor() : 1.f;
  syntheticHeld_ = true;
  Press(synthetic_, object);
}

void EventSystem::ReleaseSynthetic(bool click) {
  if (!syntheticHeld_) return;
  // Cleared before the events go out, so a handler that calls back in here returns at once.
  syntheticHeld_ = false;
  // Passing the pressed object as the hit lets Release's same-object test succeed; a null hit and
  // the cancel flag rule the click out.
  Release(synthetic_, click ? synthetic_.rawPointerPress : nullptr, !click);
}

void EventSystem::Process() {
  objectUnderPointer_ = nullptr;
  // Objects go at the end of a frame; forget those the pointers still name.
  UiSystem* ui = UiSystem::Find();
  // A reference survives only if its object can still be reached from a listed canvas. This has to
  // run before any event is sent, since Send and the parent walks dereference these pointers.
  auto alive = [ui](GameObject*& ref) {
    if (!ref || !ui) return;
    for (Canvas* c : ui->canvases())
      if (Reaches(*c->gameObject(), ref)) return;
    ref = nullptr;
  };
  for (Pointer& p : pointers_) {
    alive(p.data.pointerEnter);
    alive(p.data.pointerPress);
    alive(p.data.rawPointerPress);
    alive(p.data.pointerDrag);
    p.seen = false;
  }
  alive(synthetic_.pointerEnter);
  alive(synthetic_.pointerPress);
  alive(synthetic_.rawPointerPress);
  alive(synthetic_.pointerDrag);
  bool first = true;
  for (const Touch& t : Input::touches()) {
    // Must be worked out before PointerFor, which adds the missing entry. A touch first seen in a
    // later phase than Began is still pressed, with a zero delta.
    const bool known = std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.data.pointerId == t.fingerId; });
    Pointer& p = PointerFor(t.fingerId);
    p.seen = true;
    PointerEventData& e = p.data;
    e.delta = known ? t.position - e.position : Vector2{};
    e.position = t.position;
    GameObject* hit = Raycast(t.position);
    if (first) objectUnderPointer_ = hit;
    first = false;
    if (t.phase == TouchPhase::Began || !known) {
      e.pixelScale = hits_.empty() ? 1.f : hits_.front().canvas->scaleFactor();
      Press(e, hit);
    }
    // Ended also moves first, so the final position reaches drag handlers and can still turn the
    // press into a drag before the release. Stationary keeps enter and exit right when the UI
    // moves under a still finger.
    if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Ended) Move(e, hit);
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(e, hit, t.phase == TouchPhase::Canceled);
      p.seen = false;  // dropped below
    }
  }
  for (Pointer& p : pointers_)
    if (!p.seen && (p.data.pointerPress || p.data.pointerDrag || p.data.pointerEnter)) {
      // A touch that vanished without an end (input reset, lost focus) is a cancel.
      bool ended = std::none_of(Input::touches().begin(), Input::touches().end(),
                                [&](const Touch& t) { return t.fingerId == p.data.pointerId; });
      if (ended) Release(p.data, nullptr, true);
    }
  std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
}

// Going from button A to its sibling B under one panel exits A and enters B; the panel contains
// both, so both walks stop there. Exits go from the old object upwards, and pointerEnter changes
// between the two walks.
void EventSystem::SetEnter(PointerEventData& e, GameObject* hit) {
  GameObject* old = e.pointerEnter;
  if (old == hit) return;
  for (GameObject* go = old; go && !IsAtOrBelow(hit, go); go = ParentOf(go))
    Send<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  e.pointerEnter = hit;
  for (GameObject* go = hit; go && !IsAtOrBelow(old, go); go = ParentOf(go))
    Send<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Press(PointerEventData& e, GameObject* hit) {
  e.pressPosition = e.position;
  e.eligibleForClick = true;
  e.dragging = false;
  SetEnter(e, hit);
  GameObject* press = FindHandler<IPointerDownHandler>(hit);
  Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // An object with only a click handler can take the press too. With a label inside a button,
  // pointerPress is the button and rawPointerPress the label.
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  e.pointerPress = press;
  e.rawPointerPress = hit;
  e.pointerDrag = FindHandler<IDragHandler>(hit);
}

void EventSystem::Move(PointerEventData& e, GameObject* hit) {
  SetEnter(e, hit);
  if (!e.pointerDrag) return;
  if (!e.dragging) {
    // The threshold is scaled to screen pixels: 10 at a pixelScale of 1.5 is 15, compared as 225
    // squared. Distance is measured from the press position, so slow movement adds up.
    const float threshold = dragThreshold * e.pixelScale;
    if ((e.position - e.pressPosition).SqrMagnitude() < threshold * threshold) return;
    e.dragging = true;
    // Once a drag has begun the press cannot click, even if the pointer returns to where it
    // started.
    e.eligibleForClick = false;
    Send<IBeginDragHandler>(e.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    // The drag takes over: whatever took the press lets go without a click.
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
      Send<IPointerUpHandler>(e.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      e.pointerPress = nullptr;
    }
  }
  // The frame that begins a drag also sends its first OnDrag. The target is tested again because
  // handlers receive e by reference and may clear it.
  if (e.pointerDrag) Send<IDragHandler>(e.pointerDrag, [&](IDragHandler& h) { h.OnDrag(e); });
}

// Order is up, click, end-drag, then exit. A cancel skips just the click, so handlers can still
// undo their pressed or dragging state.
void EventSystem::Release(PointerEventData& e, GameObject* hit, bool canceled) {
  GameObject* press = e.pointerPress;
  Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // The click handler nearest the release point must be the object that took the press. Releasing
  // on another child of the same button still clicks; a press taken by an object with no click
  // handler does not.
  if (!canceled && press && e.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  if (e.dragging) Send<IEndDragHandler>(e.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
  // A null hit exits the old object and all its ancestors.
  SetEnter(e, nullptr);
}

}  // namespace engine
