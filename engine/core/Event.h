// Multicast events (the game's `on…` fields): listeners are added and removed by owner
// and member function, or by owner and callable. Raising is safe while listeners add or
// remove others: a listener added during a raise is first called by the next raise, a
// listener removed during a raise is not called by it any more. An owner that is a
// GameObject or Component is never called once its OnDestroy has begun, and its entries
// are dropped, so subscribers need not unsubscribe when they go.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

template <class... Args>
class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Subscribes `owner->method`; the pair also identifies the listener for Remove.
  template <class C, class M>
  void Add(C* owner, M C::*method) {
    Entry e;
    e.owner = owner;
    e.ownerRef = RefOf(owner);
    e.SetKey(method);
    e.call = [owner, method](Args... args) { (owner->*method)(args...); };
    Push(std::move(e));
  }

  /// Subscribes a callable on behalf of `owner`; removed with RemoveAll(owner).
  template <class O>
  void Add(O* owner, std::function<void(Args...)> callable) {
    Entry e;
    e.owner = owner;
    e.ownerRef = RefOf(owner);
    e.call = std::move(callable);
    Push(std::move(e));
  }
  void Add(std::nullptr_t, std::function<void(Args...)> callable) { Add(static_cast<const void*>(nullptr), std::move(callable)); }

  /// Removes the most recently added subscription of `owner->method`, if any.
  template <class C, class M>
  void Remove(C* owner, M C::*method) {
    Entry probe;
    probe.SetKey(method);
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.alive && !Listening(e)) {
        Kill(i);
        continue;
      }
      if (e.alive && e.owner == owner && e.keySize == probe.keySize &&
          std::memcmp(e.key, probe.key, probe.keySize) == 0) {
        Kill(i);
        break;
      }
    }
    CompactIfIdle();
  }

  void RemoveAll(const void* owner) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].alive && entries_[i].owner == owner) Kill(i);
    CompactIfIdle();
  }

  void Clear() {
    for (size_t i = 0; i < entries_.size(); ++i) Kill(i);
    CompactIfIdle();
  }

  void Raise(Args... args) {
    const size_t count = entries_.size();
    ++raising_;
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];  // a deque keeps it in place while the listener adds others
      if (!e.alive) continue;
      if (!Listening(e)) {
        Kill(i);
        continue;
      }
      e.call(args...);
    }
    --raising_;
    CompactIfIdle();
  }

  void operator()(Args... args) { Raise(args...); }

  /// Live subscriptions; those of destroyed owners do not count.
  size_t ListenerCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.alive && Listening(e);
    return n;
  }
  bool Empty() const { return ListenerCount() == 0; }
  /// Entries kept, those waiting to be dropped included (tests watch that it stays bounded).
  size_t HeldEntries() const { return entries_.size(); }

 private:
  struct Entry {
    const void* owner = nullptr;
    RefId ownerRef;  ///< checked before each call when the owner is an object or component
    unsigned char key[2 * sizeof(void*) + sizeof(std::ptrdiff_t)] = {};
    size_t keySize = 0;
    bool alive = true;
    std::function<void(Args...)> call;

    template <class M>
    void SetKey(M method) {
      static_assert(sizeof(M) <= sizeof(key), "member pointer too large for an event key");
      std::memcpy(key, &method, sizeof(M));
      keySize = sizeof(M);
    }
  };

  template <class O>
  static RefId RefOf(O* owner) {
    if constexpr (RefTarget<O>) return owner ? owner->refId() : RefId{};
    else return {};
  }

  static bool Listening(const Entry& e) { return e.ownerRef.generation == 0 || detail::RefListening(e.ownerRef); }

  // Dead owners' entries go when the list has doubled since the last sweep, so an event
  // that is seldom raised does not grow with every subscriber that came and went.
  void Push(Entry&& e) {
    if (entries_.size() >= sweepAt_) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (!Listening(entries_[i])) Kill(i);
      CompactIfIdle();
      sweepAt_ = std::max<size_t>(kFirstSweep, 2 * entries_.size());
    }
    entries_.push_back(std::move(e));
  }

  void Kill(size_t i) {
    if (!entries_[i].alive) return;
    entries_[i].alive = false;
    ++dead_;
  }

  // Entries are only erased when no raise is walking the list.
  void CompactIfIdle() {
    if (raising_ == 0 && dead_ > 0) Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    dead_ = 0;
  }

  std::deque<Entry> entries_;
  static constexpr size_t kFirstSweep = 16;
  size_t dead_ = 0;
  size_t sweepAt_ = kFirstSweep;
  int raising_ = 0;
};

}  // namespace engine
