// Timed routines: C++20 coroutines owned by a component, resumed by the engine's frame
// loop at fixed points (see Engine.h). Each wait names its clock: WaitSeconds is scaled
// time, WaitRealtime unscaled time, NextFixedStep the fixed step, NextFrame and EndOfFrame
// the frame. The scheduler owns every started frame; a routine stopped or finished is
// destroyed at the next sweep, never while it may still be on the stack.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

enum class RoutineWait : uint8_t { None, NextFrame, Seconds, Realtime, FixedStep, EndOfFrame, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    uint64_t id = 0;
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0.0;
    bool stopped = false;
    bool finished = false;
    bool buried = false;
    promise_type* parent = nullptr;
    promise_type* child = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  /// Awaiting a routine runs it as a child (same owner) and resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

  bool Valid() const { return static_cast<bool>(handle_); }
  /// Hands the not-yet-started frame over (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Identifies a started routine for StopRoutine; stale handles are harmless.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Awaitables. Each resumes the routine in the engine's matching frame slot.
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitRealtime {
  double seconds;
  explicit WaitRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Owns every started routine frame and the queues of the frame loop's routine slots.
class RoutineScheduler {
 public:
  using Promise = Routine::promise_type;

  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs `routine` at once up to its first wait. Returns an empty handle when it ended there.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(Promise* p);

  void ResumeFixedStep();
  /// Next-frame, seconds (against scaled time `time`) and realtime waits.
  void ResumeFrame(double time, double realtime);
  void ResumeEndOfFrame();
  /// Destroys the frames of stopped and finished routines. Call only from the frame loop.
  void Sweep();

  size_t WaitingCount() const { return fixedQueue_.size() + frameQueue_.size() + endQueue_.size(); }

  // Used by the awaitables.
  void Enqueue(Promise* p);
  void Bury(Promise* p);
  Promise* Adopt(Routine::Handle h, Component* owner, Promise* parent);
  double CurrentTime() const { return time_; }
  double CurrentRealtime() const { return realtime_; }
  void SetClock(double time, double realtime) {
    time_ = time;
    realtime_ = realtime;
  }

 private:
  void Resume(Promise* p);
  void RunQueue(std::vector<Promise*>& queue, bool checkTimes);

  std::vector<Promise*> fixedQueue_, frameQueue_, endQueue_;
  std::vector<Promise*> scratch_;
  std::vector<Promise*> graveyard_;
  uint64_t nextId_ = 1;
  double time_ = 0.0;
  double realtime_ = 0.0;
};

}  // namespace engine
