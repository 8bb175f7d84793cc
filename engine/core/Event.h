// Multicast events (the game's `on…` fields): listeners are added and removed by owner
// and member function, or by owner and callable. Raising is safe while listeners add or
// remove others: a listener added during a raise is first called by the next raise, a
// listener removed during a raise is not called by it any more.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <utility>
#include <deque>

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
    e.SetKey(method);
    e.call = [owner, method](Args... args) { (owner->*method)(args...); };
    entries_.push_back(std::move(e));
  }

  /// Subscribes a callable on behalf of `owner`; removed with RemoveAll(owner).
  void Add(const void* owner, std::function<void(Args...)> callable) {
    Entry e;
    e.owner = owner;
    e.call = std::move(callable);
    entries_.push_back(std::move(e));
  }

  /// Removes the most recently added subscription of `owner->method`, if any.
  template <class C, class M>
  void Remove(C* owner, M C::*method) {
    Entry probe;
    probe.SetKey(method);
    for (size_t i = entries_.size(); i-- > 0;) {
      Entry& e = entries_[i];
      if (e.alive && e.owner == owner && e.keySize == probe.keySize &&
          std::memcmp(e.key, probe.key, probe.keySize) == 0) {
        Kill(i);
        CompactIfIdle();
        return;
      }
    }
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
      if (!entries_[i].alive) continue;
      // A deque keeps this entry in place while the listener adds others.
      entries_[i].call(args...);
    }
    --raising_;
    CompactIfIdle();
  }

  void operator()(Args... args) { Raise(args...); }

  size_t ListenerCount() const { return entries_.size() - dead_; }
  bool Empty() const { return ListenerCount() == 0; }

 private:
  struct Entry {
    const void* owner = nullptr;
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
  size_t dead_ = 0;
  int raising_ = 0;
};

}  // namespace engine
