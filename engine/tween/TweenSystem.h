// TweenSystem: the engine's tweens — a transform's scale, position, one axis of it or its
// rotation, or any float through a setter (a graphic's alpha), driven from a start value
// to an end value over a duration. It owns every running tween and runs them in the
// tweens slot after LateUpdate, each on the frame's scaled delta or, when the tween says
// so, on unscaled time (popups that play while the game is paused at timeScale 0).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Easing.h"

namespace engine {

class GameObject;
class Transform;
class TweenLink;
class TweenSystem;

/// What a tween drives; one tween per target and property runs at a time.
enum class TweenProperty : uint8_t { Scale, Move, MoveX, MoveY, Rotate, Fade, Value };

enum class TweenSpace : uint8_t { World, Local };

/// Names one tween by id. Settings are chained on the handle right after starting:
///   TweenSystem::Get().Scale(t, {1, 1, 1}, 0.3f).SetEase(Ease::EaseInOut).SetUnscaled();
/// Every call is a no-op once the tween has ended, been killed or replaced, and on the
/// empty handle a refused start returns, so a kept handle is always safe to use.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}

  uint64_t id() const { return id_; }
  /// Still running (or waiting out its delay).
  bool IsActive() const;

  TweenHandle SetEase(Ease ease) const;
  /// Eases by `curve` over progress 0..1 (sets Ease::Curve).
  TweenHandle SetCurve(AnimationCurve curve) const;
  /// Runs on unscaled time, so it plays at timeScale 0.
  TweenHandle SetUnscaled(bool unscaled = true) const;
  /// Seconds on the tween's own clock before it starts; start values are read then.
  TweenHandle SetDelay(float seconds) const;
  /// Rounds every value written to whole units (pixel-exact UI positions).
  TweenHandle SetSnapping(bool snap = true) const;
  /// Runs once, after the end value is applied; it may start new tweens on the target.
  TweenHandle OnComplete(std::function<void()> callback) const;
  void Kill(bool complete = false) const;

  bool operator==(const TweenHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

/// An object whose alpha a fade can drive directly: `float alpha()` and `SetAlpha(float)`.
template <class T>
concept HasAlpha = requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};

/// An object whose colour's alpha a fade can drive: `Color color()` and `SetColor(Color)`.
template <class T>
concept HasColorAlpha = requires(T& t, Color c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};

class TweenSystem final : public Subsystem {
 public:
  /// Adds the system and its hook to `engine`; the one already there if any.
  static TweenSystem& Install(Engine& engine);
  /// The current engine's system, installed on first use, so tweens work in a bare engine.
  static TweenSystem& Get();
  /// The current engine's system if one is installed; never installs.
  static TweenSystem* Find();

  explicit TweenSystem(Engine& engine);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Transform tweens start from the value the transform has when the tween starts (after
  // its delay). A tween on an object that is being destroyed is refused (empty handle).

  /// Local scale to `to`.
  TweenHandle Scale(Transform& target, Vector3 to, float duration);
  /// Position to `to`, in world or local space.
  TweenHandle Move(Transform& target, Vector3 to, float duration, TweenSpace space = TweenSpace::World);
  /// One axis of the position; the other axes are left as they are each step.
  TweenHandle MoveX(Transform& target, float to, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle MoveY(Transform& target, float to, float duration, TweenSpace space = TweenSpace::World);
  /// Local rotation about z to `toDegrees`, through the difference as given: from 0 to
  /// 720 turns twice, from 0 to −90 turns back a quarter.
  TweenHandle Rotate(Transform& target, float toDegrees, float duration);

  /// A float from `from` to `to` through `set`; `from` is applied at once, so a fade-in
  /// does not show one frame at the old alpha. `target` is the key for replacement,
  /// IsTweening and Kill. With `owner` the tween stops when that object goes; without one
  /// the caller keeps whatever `set` touches alive for the tween's life.
  TweenHandle Value(const void* target, float from, float to, float duration, std::function<void(float)> set,
                    GameObject* owner = nullptr);
  /// Fade of a float from its current value (read through `get` when the fade starts).
  TweenHandle Fade(const void* target, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration, GameObject* owner = nullptr);
  /// Fade of a float from `from` (applied at once) to `to`.
  TweenHandle Fade(const void* target, float from, float to, float duration, std::function<void(float)> set,
                   GameObject* owner = nullptr);

  /// Fades anything with `alpha()`/`SetAlpha` or `color()`/`SetColor` from its current
  /// alpha. A component target also stops when the component alone is destroyed; any
  /// other target must outlive its fade.
  template <class T>
    requires HasAlpha<T> || HasColorAlpha<T>
  TweenHandle Fade(T& target, float to, float duration) {
    return StartFade(target, AlphaGetter(target), AlphaSetter(target), to, duration);
  }
  template <class T>
    requires HasAlpha<T> || HasColorAlpha<T>
  TweenHandle Fade(T& target, float from, float to, float duration) {
    TweenHandle h = StartFade(target, AlphaGetter(target), AlphaSetter(target), to, duration);
    SetFrom(h, from);
    return h;
  }

  /// Whether a tween runs on `target`: the key it was started with (the Transform, the
  /// faded object) or the GameObject that owns it, which matches all of that object's.
  bool IsTweening(const void* target) const;
  bool IsTweening(const void* target, TweenProperty property) const;
  /// Stops one tween; with `complete` it jumps to its end value and runs its completion.
  void Kill(TweenHandle handle, bool complete = false);
  /// Stops every tween `target` matches (as IsTweening). Tweens that completions start
  /// during the call keep running.
  void Kill(const void* target, bool complete = false);

  /// Tweens running or waiting out their delay.
  size_t ActiveCount() const;

 private:
  friend class TweenHandle;
  friend class TweenLink;

  enum class Kind : uint8_t { Transform, Float };

  struct Tween {
    uint64_t id = 0;
    TweenProperty property = TweenProperty::Value;
    TweenSpace space = TweenSpace::World;
    Kind kind = Kind::Float;
    const void* target = nullptr;
    GameObject* owner = nullptr;            ///< kept valid by the owner's TweenLink
    const Component* component = nullptr;   ///< a component target, checked by membership
    Transform* transform = nullptr;         ///< only dereferenced while the owner lives
    Vector3 from;
    Vector3 to;
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void()> onComplete;
    AnimationCurve curve;
    double elapsed = 0.0;  ///< seconds on the tween's clock, delay included
    float duration = 0.f;
    float delay = 0.f;
    Ease ease = Ease::Linear;
    bool unscaled = false;
    bool snap = false;
    bool fromKnown = false;  ///< start value given up front rather than read when starting
    bool started = false;
    bool alive = true;
  };

  template <class T>
  static std::function<float()> AlphaGetter(T& target) {
    if constexpr (HasAlpha<T>)
      return [&target] { return static_cast<float>(target.alpha()); };
    else
      return [&target] { return static_cast<Color>(target.color()).a; };
  }
  template <class T>
  static std::function<void(float)> AlphaSetter(T& target) {
    if constexpr (HasAlpha<T>) {
      return [&target](float a) { target.SetAlpha(a); };
    } else {
      return [&target](float a) {
        Color c = target.color();
        c.a = a;
        target.SetColor(c);
      };
    }
  }
  template <class T>
  TweenHandle StartFade(T& target, std::function<float()> get, std::function<void(float)> set, float to,
                        float duration) {
    if constexpr (std::is_base_of_v<Component, T>) {
      Component& c = target;
      return StartFloat(&target, TweenProperty::Fade, c.gameObject(), &c, std::move(get), std::move(set), to,
                        duration);
    } else {
      return StartFloat(&target, TweenProperty::Fade, nullptr, nullptr, std::move(get), std::move(set), to, duration);
    }
  }

  TweenHandle StartTransform(Transform& target, TweenProperty property, TweenSpace space, Vector3 to, float duration);
  TweenHandle StartFloat(const void* target, TweenProperty property, GameObject* owner, const Component* component,
                         std::function<float()> get, std::function<void(float)> set, float to, float duration);
  /// Makes room for a new tween: refuses a dying owner, links a live one, replaces rivals.
  Tween* Begin(const void* target, TweenProperty property, GameObject* owner);
  void SetFrom(TweenHandle handle, float from);
  Tween* FindTween(uint64_t id);
  const Tween* FindTween(uint64_t id) const;

  void Step();
  bool TargetAlive(const Tween& tween) const;
  void ReadStart(Tween& tween);
  void Apply(Tween& tween, float progress);
  /// Applies the end value, ends the tween and runs its completion; `index` may be stale after.
  void Finish(size_t index);
  void Complete(size_t index);
  void ForgetOwner(const TweenLink* link, const GameObject* owner);
  void Compact();

  Engine& engine_;
  std::vector<Tween> tweens_;
  std::vector<TweenLink*> links_;
  int hook_ = 0;
  int passes_ = 0;  ///< loops walking tweens_ by index; the list is compacted only when none is
  bool needsCompact_ = false;

  static TweenSystem* cached_;
};

/// Added to an object the first time it is tweened: its destruction tells the system,
/// so no tween ever touches a freed object, whichever way it went (Destroy, a scene
/// switch, engine shutdown). Overrides no frame hook, so it costs nothing per frame.
class TweenLink final : public Component {
 public:
  ~TweenLink() override;

 private:
  friend class TweenSystem;
  TweenSystem* system_ = nullptr;
};

}  // namespace engine
