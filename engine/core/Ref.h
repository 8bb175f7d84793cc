// Checked references to objects and components that may be destroyed first. Every
// GameObject and Component holds a slot of one process-wide table for its lifetime; the
// slot's generation moves on when it is freed, so a `Ref<T>` made earlier resolves to null
// from then on. Events use the same slot to stop calling an owner once its OnDestroy has
// begun. Single-threaded, like the frame loop; resolving is one indexed load.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

/// A slot of the table and the generation it had when the reference was made.
struct RefId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0: no target
  bool operator==(const RefId&) const = default;
};

namespace detail {

struct RefSlot {
  uint32_t generation = 1;
  uint32_t nextFree = 0;
  bool ending = false;  ///< its OnDestroy has begun: events stop calling it
};

// Plain storage, never destroyed: objects held by statics may be freed after exit begins.
struct RefTable {
  RefSlot* slots = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
  uint32_t freeHead = UINT32_MAX;
};

constinit inline RefTable g_refTable{};

RefId AcquireRef();
/// The slot's target is being freed: every reference to it resolves to null from now on.
void ReleaseRef(RefId id);
void MarkRefEnding(RefId id);

inline bool RefAlive(RefId id) {
  return id.generation != 0 && g_refTable.slots[id.index].generation == id.generation;
}
inline bool RefListening(RefId id) {
  const RefSlot& s = g_refTable.slots[id.index];
  return s.generation == id.generation && !s.ending;
}

}  // namespace detail

/// Things a Ref can point at: GameObject, Component and its subclasses.
template <class T>
concept RefTarget = requires(const T& t) {
  { t.refId() } -> std::same_as<RefId>;
};

/// A pointer that turns null once its target is freed (a destroyed object or component
/// at the end of the frame, a scene unloaded). Until then it behaves like the raw
/// pointer, including through a deferred Destroy.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) {
    Set(other.Get());
  }

  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return ptr_ && detail::RefAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Was set to a target that has been freed since.
  bool Expired() const { return ptr_ && !detail::RefAlive(id_); }
  void Reset() {
    ptr_ = nullptr;
    id_ = {};
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  void Set(T* target) {
    ptr_ = target;
    id_ = target ? target->refId() : RefId{};
  }

  T* ptr_ = nullptr;
  RefId id_;
};

template <class T>
struct IsRef : std::false_type {
  using Target = void;
};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

}  // namespace engine
