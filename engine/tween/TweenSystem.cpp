/*
 * Keeps tweens by value in one list, so handles carry ids instead of pointers. The start methods
 * go through Begin, which links the owner and ends rivals; Step then advances the live entries,
 * reads each start value once its delay has passed, applies the eased mix and finishes those that
 * reach their duration. Ending a tween only clears its alive flag. Compact erases dead entries
 * when passes_ is zero, because loops walk the list by index while callbacks may add to it. A
 * destroyed owner reaches ForgetOwner through its TweenLink.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

RIDGELINE_COMPONENT(TweenLink);

TweenSystem* TweenSystem::cached_ = nullptr;

namespace {

// Frame deltas are floats: 30 frames of 1/60 must finish a half-second tween, not leave
// it a rounding error short.
constexpr double kEndEpsilon = 1e-6;

// Process-wide, so a handle kept from one engine never names a tween of the next.
uint64_t g_nextTweenId = 1;

// Exact at both ends (a + (b − a)·1 need not be b in floats).
float Mix(float a, float b, float t) { return a * (1.f - t) + b * t; }
Vector3 Mix(Vector3 a, Vector3 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)}; }
// std::round takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
Vector3 Round(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Move conflicts with either axis; the two axes may run side by side.
bool Conflicts(TweenProperty a, TweenProperty b) {
  if (a == b) return true;
  auto isAxis = [](TweenProperty p) { return p == TweenProperty::MoveX || p == TweenProperty::MoveY; };
  return (a == TweenProperty::Move && isAxis(b)) || (b == TweenProperty::Move && isAxis(a));
}

}  // namespace

// --- handle ---

bool TweenHandle::IsActive() const {
  TweenSystem* s = TweenSystem::Find();
  return s && s->FindTween(id_);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) t->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetCurve(AnimationCurve curve) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) {
      t->curve = std::move(curve);
      t->ease = Ease::Curve;
    }
  return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) t->unscaled = unscaled;
  return *this;
}

// The delay is compared with elapsed, which counts from the tween's first step, so time already
// run counts towards it. Negative delays become 0.
TweenHandle TweenHandle::SetDelay(float seconds) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) t->delay = std::max(0.f, seconds);
  return *this;
}

TweenHandle TweenHandle::SetSnapping(bool snap) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) t->snap = snap;
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
  if (TweenSystem* s = TweenSystem::Find())
    if (auto* t = s->FindTween(id_)) t->onComplete = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) const {
  if (TweenSystem* s = TweenSystem::Find()) s->Kill(*this, complete);
}

// --- link ---

TweenLink::~TweenLink() {
  // The owner is mid-destruction: only its address is used, never the object.
  if (system_) system_->ForgetOwner(this, gameObject());
}

// --- system ---

TweenSystem& TweenSystem::Install(Engine& engine) {
  if (TweenSystem* existing = engine.GetSubsystem<TweenSystem>()) return *existing;
  TweenSystem* system = engine.AddSubsystem(std::make_unique<TweenSystem>(engine));
  // The hook captures the raw system pointer; its id is kept so the destructor can remove it
  // before that pointer goes stale.
  system->hook_ = engine.AddHook(FrameSlot::Tweens, [system] { system->Step(); });
  cached_ = system;
  return *system;
}

TweenSystem& TweenSystem::Get() {
  if (TweenSystem* s = Find()) return *s;
  return Install(Engine::Get());
}

TweenSystem* TweenSystem::Find() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  // The cached pointer counts only for the engine it was made for; with another engine current,
  // the lookup below replaces it.
  if (cached_ && &cached_->engine_ == engine) return cached_;
  if (TweenSystem* existing = engine->GetSubsystem<TweenSystem>()) return cached_ = existing;
  return nullptr;
}

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}

TweenSystem::~TweenSystem() {
  // Objects held outside any scene may outlive the engine's subsystems.
  for (TweenLink* link : links_) link->system_ = nullptr;
  if (hook_) engine_.RemoveHook(hook_);
  if (cached_ == this) cached_ = nullptr;
}

TweenHandle TweenSystem::Scale(Transform& target, Vector3 to, float duration) {
  return StartTransform(target, TweenProperty::Scale, TweenSpace::Local, to, duration);
}

TweenHandle TweenSystem::Move(Transform& target, Vector3 to, float duration, TweenSpace space) {
  return StartTransform(target, TweenProperty::Move, space, to, duration);
}

TweenHandle TweenSystem::MoveX(Transform& target, float to, float duration, TweenSpace space) {
  return StartTransform(target, TweenProperty::MoveX, space, {to, 0.f, 0.f}, duration);
}

TweenHandle TweenSystem::MoveY(Transform& target, float to, float duration, TweenSpace space) {
  return StartTransform(target, TweenProperty::MoveY, space, {0.f, to, 0.f}, duration);
}

TweenHandle TweenSystem::Rotate(Transform& target, float toDegrees, float duration) {
  return StartTransform(target, TweenProperty::Rotate, TweenSpace::Local, {toDegrees, 0.f, 0.f}, duration);
}

TweenHandle TweenSystem::Value(const void* target, float from, float to, float duration,
                               std::function<void(float)> set, GameObject* owner) {
  TweenHandle h = StartFloat(target, TweenProperty::Value, owner, nullptr, nullptr, std::move(set), to, duration);
  // Applies from through the setter now, even if the caller then chains a delay.
  SetFrom(h, from);
  return h;
}

TweenHandle TweenSystem::Fade(const void* target, std::function<float()> get, std::function<void(float)> set,
                              float to, float duration, GameObject* owner) {
  return StartFloat(target, TweenProperty::Fade, owner, nullptr, std::move(get), std::move(set), to, duration);
}

TweenHandle TweenSystem::Fade(const void* target, float from, float to, float duration,
                              std::function<void(float)> set, GameObject* owner) {
  TweenHandle h = StartFloat(target, TweenProperty::Fade, owner, nullptr, nullptr, std::move(set), to, duration);
  SetFrom(h, from);
  return h;
}

// The returned pointer is good only until tweens_ grows again, so callers fill the entry at once
// and hand out its id. Null means the start was refused, and in that case no rival has been ended.
TweenSystem::Tween* TweenSystem::Begin(const void* target, TweenProperty property, GameObject* owner) {
  if (owner) {
    if (owner->IsDestroyed()) {
      Log::Warning("Tween on '" + owner->Path() + "' refused: the object is being destroyed");
      return nullptr;
    }
    TweenLink* link = owner->GetComponent<TweenLink>();
    if (!link) link = owner->AddComponent<TweenLink>();
    // A null system_ marks a link that is not registered yet, so an object tweened many times
    // appears in links_ once.
    if (link && !link->system_) {
      link->system_ = this;
      links_.push_back(link);
    }
  }
  // The rival is not completed: its completion would undo what the caller just asked for.
  for (Tween& t : tweens_)
    if (t.alive && t.target == target && Conflicts(t.property, property)) t.alive = false;
  needsCompact_ = true;
  Tween& t = tweens_.emplace_back();
  t.id = g_nextTweenId++;
  t.target = target;
  t.property = property;
  t.owner = owner;
  return &t;
}

TweenHandle TweenSystem::StartTransform(Transform& target, TweenProperty property, TweenSpace space, Vector3 to,
                                        float duration) {
  Tween* t = Begin(&target, property, target.gameObject());
  if (!t) return {};
  t->kind = Kind::Transform;
  t->transform = &target;
  t->space = space;
  t->to = to;
  t->duration = std::max(0.f, duration);
  return TweenHandle(t->id);
}

TweenHandle TweenSystem::StartFloat(const void* target, TweenProperty property, GameObject* owner,
                                    const Component* component, std::function<float()> get,
                                    std::function<void(float)> set, float to, float duration) {
  Tween* t = Begin(target, property, owner);
  if (!t) return {};
  t->kind = Kind::Float;
  t->component = component;
  t->get = std::move(get);
  t->set = std::move(set);
  // Floats travel in x of the vectors, so Mix, Round and Apply serve both kinds of tween.
  t->to = {to, 0.f, 0.f};
  t->duration = std::max(0.f, duration);
  return TweenHandle(t->id);
}

void TweenSystem::SetFrom(TweenHandle handle, float from) {
  Tween* t = FindTween(handle.id());
  if (!t) return;
  t->from = {from, 0.f, 0.f};
  t->fromKnown = true;
  // The setter runs last because it may start another tween, which can move the list and leave t
  // dangling.
  if (t->set) t->set(t->snap ? std::round(from) : from);
}

TweenSystem::Tween* TweenSystem::FindTween(uint64_t id) {
  // Id 0 is the empty handle; real ids start at 1.
  if (id == 0) return nullptr;
  // Handles are mostly used right after starting, so the newest tweens are checked first.
  for (size_t i = tweens_.size(); i-- > 0;)
    if (tweens_[i].id == id) return tweens_[i].alive ? &tweens_[i] : nullptr;
  return nullptr;
}

const TweenSystem::Tween* TweenSystem::FindTween(uint64_t id) const {
  return const_cast<TweenSystem*>(this)->FindTween(id);
}

bool TweenSystem::IsTweening(const void* target) const {
  for (const Tween& t : tweens_)
    if (t.alive && (t.target == target || t.owner == target)) return true;
  return false;
}

bool TweenSystem::IsTweening(const void* target, TweenProperty property) const {
  for (const Tween& t : tweens_)
    if (t.alive && t.property == property && (t.target == target || t.owner == target)) return true;
  return false;
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

void TweenSystem::Kill(TweenHandle handle, bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i].id != handle.id() || !tweens_[i].alive) continue;
    if (complete)
      Complete(i);
    else
      tweens_[i].alive = false;
    needsCompact_ = true;
    return;
  }
}

void TweenSystem::Kill(const void* target, bool complete) {
  // Indices, not references: a completion may start tweens and grow the list.
  ++passes_;
  // The count is fixed before the loop, so tweens that completions append are not visited. Nothing
  // is erased during the loop, so the indices stay valid.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = tweens_[i];
    if (!t.alive || (t.target != target && t.owner != target)) continue;
    if (complete)
      Complete(i);
    else
      t.alive = false;
    needsCompact_ = true;
  }
  // passes_ is a count because passes nest: a completion run by Step may call this method, and
  // leaving here must not mark Step's own pass as over.
  --passes_;
}

// Jumps a tween to its end, even one still waiting out its delay. If the target is gone, the tween
// just ends, without applying a value or running its completion.
void TweenSystem::Complete(size_t index) {
  Tween& t = tweens_[index];
  if (!TargetAlive(t)) {
    t.alive = false;
    return;
  }
  // The start value matters even at the end, since a curve need not finish at 1: from 2 to 6 with
  // a curve ending at 0.5 lands on 4.
  if (!t.started) ReadStart(t);
  Finish(index);
}

bool TweenSystem::TargetAlive(const Tween& tween) const {
  if (!tween.owner) return true;
  // The owner is not freed yet: its TweenLink would have removed this tween.
  if (tween.owner->IsDestroyed()) return false;
  if (!tween.component) return true;
  // The component may have been removed and freed while its owner lives on, so its address is
  // looked for among the owner's components and only a match is dereferenced.
  for (const auto& c : tween.owner->components())
    if (c.get() == tween.component) return !c->IsDestroyed();
  return false;
}

void TweenSystem::ReadStart(Tween& t) {
  t.started = true;
  // A start value given up front by SetFrom must not be overwritten by the current one.
  if (t.fromKnown) return;
  if (t.kind == Kind::Float) {
    t.from = {t.get ? t.get() : 0.f, 0.f, 0.f};
    return;
  }
  const bool world = t.space == TweenSpace::World;
  switch (t.property) {
    case TweenProperty::Scale:
      t.from = t.transform->localScale();
      break;
    case TweenProperty::Rotate:
      t.from = {t.transform->localRotation(), 0.f, 0.f};
      break;
    default:
      // Covers Move and both single-axis moves. The whole position is read, though for one axis
      // Apply later uses just that component.
      t.from = world ? t.transform->position() : t.transform->localPosition();
      break;
  }
}

void TweenSystem::Apply(Tween& t, float progress) {
  // For example, from 10 to 20 at progress 0.25 with EaseInOut the share is 0.15625 and the value
  // 11.5625, which snapping rounds to 12.
  const float share = ApplyEase(t.ease, progress, &t.curve);
  Vector3 v = Mix(t.from, t.to, share);
  if (t.snap) v = Round(v);
  if (t.kind == Kind::Float) {
    if (t.set) t.set(v.x);
    // Nothing may touch t after the setter, which can start tweens and move the list.
    return;
  }
  Transform& tr = *t.transform;
  const bool world = t.space == TweenSpace::World;
  switch (t.property) {
    case TweenProperty::Scale:
      tr.SetLocalScale(v);
      return;
    case TweenProperty::Rotate:
      tr.SetLocalRotation(v.x);
      return;
    case TweenProperty::Move:
      break;
    case TweenProperty::MoveX:
    case TweenProperty::MoveY: {
      // Read the other axes afresh: a tween on the other axis may be moving them.
      Vector3 p = world ? tr.position() : tr.localPosition();
      (t.property == TweenProperty::MoveX ? p.x : p.y) = t.property == TweenProperty::MoveX ? v.x : v.y;
      v = p;
      break;
    }
    default:
      return;
  }
  if (world)
    tr.SetPosition(v);
  else
    tr.SetLocalPosition(v);
}

void TweenSystem::Finish(size_t index) {
  Apply(tweens_[index], 1.f);
  // Looked up again by index because the setter inside Apply may have made the list reallocate.
  Tween& t = tweens_[index];
  if (!t.alive) return;  // the setter killed it
  // Cleared before the callback, so a Kill from inside it finds no live tween and the completion
  // cannot run twice.
  t.alive = false;
  needsCompact_ = true;
  // Moved out first: the callback may start tweens, which can move the list.
  std::function<void()> done = std::move(t.onComplete);
  t.onComplete = nullptr;
  if (!done) return;
  try {
    done();
  } catch (const std::exception& e) {
    // A standard exception is logged here so that the remaining tweens still get their step.
    Log::Error(std::string("Tween completion failed: ") + e.what());
  }
}

void TweenSystem::Step() {
  // Clears out tweens killed or replaced since the last pass. A nested call must skip this, as
  // erasing would shift the entries under the outer loop's index.
  if (passes_ == 0) Compact();
  const TimeState& time = engine_.time();
  ++passes_;
  // Tweens started during the pass (by completions) first step next frame.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = tweens_[i];
    if (!t.alive) continue;
    if (!TargetAlive(t)) {
      t.alive = false;  // silently: nobody is left to tell
      needsCompact_ = true;
      continue;
    }
    // Overshoot past the delay is kept: with a delay of 0.2 and frames of 0.15, the first frame
    // gives run -0.05 and waits, the second gives 0.1 and starts from there.
    t.elapsed += t.unscaled ? time.unscaledDeltaTime : time.frameDeltaTime;
    const double run = t.elapsed - t.delay;
    if (run < 0.0) continue;
    if (!t.started) ReadStart(t);
    // A zero duration also ends here on its first step after the delay, so the division below has
    // a positive divisor.
    if (run + kEndEpsilon >= t.duration) {
      Finish(i);
      continue;
    }
    Apply(t, static_cast<float>(run / t.duration));
  }
  --passes_;
  if (passes_ == 0) Compact();
}

// Ends the owner's tweens without completing them. The pointers are cleared too, because a dead
// entry can stay in the list until the next compaction, after the object's memory is gone.
void TweenSystem::ForgetOwner(const TweenLink* link, const GameObject* owner) {
  std::erase(links_, link);
  for (Tween& t : tweens_)
    if (t.owner == owner) {
      t.alive = false;
      t.owner = nullptr;
      t.transform = nullptr;
      needsCompact_ = true;
    }
}

void TweenSystem::Compact() {
  // Callers must check that passes_ is zero first: erasing moves entries and breaks the indices
  // and references a running pass holds.
  if (!needsCompact_) return;
  std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
  needsCompact_ = false;
}

}  // namespace engine
