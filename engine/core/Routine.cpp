/*
 * Runs coroutines from three queues that are drained at separate points of the frame. Start adopts
 * a frame and runs it to its first wait; the awaitable records what is waited for and queues the
 * promise, and RunQueue resumes it when due. A parent awaiting a child sits in no queue: control
 * passes straight into the child and back when it ends. Finished and stopped frames go to a
 * graveyard that Sweep empties, so their promises stay readable until then.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  p.finished = true;
  if (p.owner) p.owner->ForgetRoutine(&p);
  p.scheduler->Bury(&p);
  promise_type* parent = p.parent;
  if (parent) {
    parent->child = nullptr;
    if (!parent->stopped && parent->wait == RoutineWait::Child) {
      parent->wait = RoutineWait::None;
      // Returning the handle resumes the parent directly, without waiting for a queue pass. A
      // stopped parent is not resumed, and control goes back to whoever resumed this routine.
      return Handle::from_promise(*parent);
    }
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    // Rethrows the current exception to get at its text. The routine then ends through its final
    // suspend, so a waiting parent continues as after a normal end.
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::string where = owner ? owner->type().name + " on '" + owner->gameObject()->Path() + "'" : "detached";
  Log::Error("Routine of " + where + " failed: " + what);
}

// The child gets the parent's owner and starts at once through the returned handle.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) {
  promise_type& pp = parent.promise();
  promise_type* cp = pp.scheduler->Adopt(child, pp.owner, &pp);
  child = {};
  pp.child = cp;
  pp.wait = RoutineWait::Child;
  return Handle::from_promise(*cp);
}

void WaitSeconds::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::Seconds;
  // At time 10.0 a wait of 0.5 is due at 10.5. A wait of 0 still suspends until a frame pass.
  p.wakeAt = p.scheduler->CurrentTime() + seconds;
  p.scheduler->Enqueue(&p);
}

void WaitRealtime::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::Realtime;
  p.wakeAt = p.scheduler->CurrentRealtime() + seconds;
  p.scheduler->Enqueue(&p);
}

void NextFrame::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::NextFrame;
  p.scheduler->Enqueue(&p);
}

void NextFixedStep::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::FixedStep;
  p.scheduler->Enqueue(&p);
}

void EndOfFrame::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::EndOfFrame;
  p.scheduler->Enqueue(&p);
}

RoutineScheduler::~RoutineScheduler() {
  // Frames still waiting are destroyed without resuming them.
  for (auto* queue : {&fixedQueue_, &frameQueue_, &endQueue_})
    for (Promise* p : *queue) {
      p->stopped = true;
      Bury(p);
    }
  fixedQueue_.clear();
  frameQueue_.clear();
  endQueue_.clear();
  for (Promise* p : graveyard_) Routine::Handle::from_promise(*p).destroy();
  graveyard_.clear();
}

RoutineScheduler::Promise* RoutineScheduler::Adopt(Routine::Handle h, Component* owner, Promise* parent) {
  Promise& p = h.promise();
  p.owner = owner;
  p.scheduler = this;
  // Ids start at 1, which leaves 0 to mean an empty handle.
  p.id = nextId_++;
  p.parent = parent;
  if (owner) owner->routines_.push_back(&p);
  return &p;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  Promise* p = Adopt(h, owner, nullptr);
  uint64_t id = p->id;
  h.resume();
  // The frame may already be finished (and buried); only the id is safe to read now.
  return RoutineHandle{id};
}

void RoutineScheduler::Stop(Promise* p) {
  if (p->stopped || p->finished) return;
  // Set before the recursion, so that the child's own Stop sees a stopped parent and does not
  // queue it again.
  p->stopped = true;
  if (p->owner) p->owner->ForgetRoutine(p);
  if (p->child) Stop(p->child);
  if (p->parent && !p->parent->stopped && p->parent->wait == RoutineWait::Child) {
    // The parent does not wait forever for a child that will never end.
    p->parent->child = nullptr;
    p->parent->wait = RoutineWait::NextFrame;
    frameQueue_.push_back(p->parent);
  }
  Bury(p);
}

void RoutineScheduler::Enqueue(Promise* p) {
  // A routine that stops itself runs on to its next wait; it must not be queued there, because its
  // frame is already buried.
  if (p->stopped) return;
  switch (p->wait) {
    case RoutineWait::FixedStep: fixedQueue_.push_back(p); break;
    case RoutineWait::EndOfFrame: endQueue_.push_back(p); break;
    case RoutineWait::NextFrame:
    case RoutineWait::Seconds:
    case RoutineWait::Realtime: frameQueue_.push_back(p); break;
    case RoutineWait::None:
    case RoutineWait::Child: break;
  }
}

void RoutineScheduler::Bury(Promise* p) {
  // A second entry in the graveyard would destroy the frame twice.
  if (p->buried) return;
  p->buried = true;
  graveyard_.push_back(p);
}

void RoutineScheduler::Resume(Promise* p) {
  p->wait = RoutineWait::None;
  Routine::Handle::from_promise(*p).resume();
}

// All three queues share scratch_, so a resumed routine must not start another pass while this one
// iterates.
void RoutineScheduler::RunQueue(std::vector<Promise*>& queue, bool checkTimes) {
  if (queue.empty()) return;
  // Routines that wait again while this slot runs go to the fresh queue, for the next time.
  scratch_.swap(queue);
  queue.clear();
  for (Promise* p : scratch_) {
    // An earlier routine in this same pass may have stopped this one.
    if (p->stopped) continue;
    if (checkTimes) {
      constexpr double kEpsilon = 1e-9;  // sums of 1/60 must not cost an extra frame
      if (p->wait == RoutineWait::Seconds && time_ + kEpsilon < p->wakeAt) {
        queue.push_back(p);
        continue;
      }
      if (p->wait == RoutineWait::Realtime && realtime_ + kEpsilon < p->wakeAt) {
        queue.push_back(p);
        continue;
      }
    }
    Resume(p);
  }
  scratch_.clear();
}

void RoutineScheduler::ResumeFixedStep() { RunQueue(fixedQueue_, false); }

void RoutineScheduler::ResumeFrame(double time, double realtime) {
  // The clock moves first, so waits begun during this pass count from the new time.
  SetClock(time, realtime);
  RunQueue(frameQueue_, true);
}

void RoutineScheduler::ResumeEndOfFrame() { RunQueue(endQueue_, false); }

// Queue entries point into the frames, so buried ones are removed before any frame is destroyed.
// Must not run during a queue pass, since scratch_ is not purged.
void RoutineScheduler::Sweep() {
  if (graveyard_.empty()) return;
  auto dead = [](Promise* p) { return p->buried; };
  std::erase_if(fixedQueue_, dead);
  std::erase_if(frameQueue_, dead);
  std::erase_if(endQueue_, dead);
  // Destroying a frame can run destructors that stop other routines; take the list first.
  while (!graveyard_.empty()) {
    std::vector<Promise*> batch;
    batch.swap(graveyard_);
    // Unlink first, while every frame of the batch still exists.
    for (Promise* p : batch) {
      if (p->parent && p->parent->child == p) p->parent->child = nullptr;
      if (p->child && p->child->parent == p) p->child->parent = nullptr;
    }
    for (Promise* p : batch) Routine::Handle::from_promise(*p).destroy();
  }
}

}  // namespace engine
