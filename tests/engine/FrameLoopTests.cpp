// The frame loop's order, routines on their clocks, component life cycle, events and
// transforms — ticked by hand with fixed frame times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Ticks an engine by hand with chosen frame times and checks the order of slots, component
// callbacks, routines and deferred destruction, then events and transforms. Recorder components,
// slot hooks and some routines append to this one trace, which tests compare with an expected
// list. Objects are created through static calls that name no engine, so an engine must exist
// first: the fixture owns one, and tests that loop over engine cases build a fresh local one for
// each. The event tests need no engine and keep their own logs.
std::vector<std::string> g_trace;

void Trace(std::string s) { g_trace.push_back(std::move(s)); }

class FlRecorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { Trace(label + ".Awake"); }
  void OnEnable() override { Trace(label + ".OnEnable"); }
  void Start() override { Trace(label + ".Start"); }
  void FixedUpdate() override { Trace(label + ".FixedUpdate"); }
  void Update() override { Trace(label + ".Update"); }
  void LateUpdate() override { Trace(label + ".LateUpdate"); }
  void OnDisable() override { Trace(label + ".OnDisable"); }
  void OnDestroy() override { Trace(label + ".OnDestroy"); }
};

// Overrides no frame hook: it must not sit in any per-frame list.
class FlQuiet : public Component {};

// Routine bodies the tests start by hand. The results start at -1 or false, so a routine that
// never woke can be told from one that did.
class FlRoutines : public Component {
 public:
  std::vector<int64_t> endFrames;
  int64_t wokeAtFrame = -1;
  double wokeAtTime = -1;
  bool childDone = false;

  Routine FourEndsOfFrame() {
    for (int i = 0; i < 4; ++i) {
      co_await EndOfFrame();
      endFrames.push_back(Time::frameCount());
    }
  }
  Routine WaitScaled(double s) {
    co_await WaitSeconds(s);
    wokeAtFrame = Time::frameCount();
    wokeAtTime = Time::unscaledTime();
  }
  Routine WaitReal(double s) {
    co_await WaitRealtime(s);
    wokeAtFrame = Time::frameCount();
  }
  // Counts before its first wait. StartRoutine runs the body up to that wait at once, so the
  // counter is 1 before a frame has run and 2 after the first frame.
  Routine Forever(int* counter) {
    while (true) {
      ++*counter;
      co_await NextFrame();
    }
  }
  // Crosses three wait points within one frame, which works only because each slot resumes its
  // waiters later than the one before it.
  Routine Slots() {
    co_await NextFixedStep();
    Trace("routine.fixed");
    co_await NextFrame();
    Trace("routine.frame");
    co_await EndOfFrame();
    Trace("routine.end");
  }
  Routine Child() {
    co_await NextFrame();
    co_await NextFrame();
    childDone = true;
  }
  Routine Parent() {
    Trace("parent.begin");
    // Awaiting the child runs it to its end before the parent goes on.
    co_await Child();
    Trace("parent.after-child@" + std::to_string(Time::frameCount()));
  }
};

RIDGELINE_COMPONENT(FlRecorder);
RIDGELINE_COMPONENT(FlRoutines);

// The engine is new for each test because the fixture is, but the trace is global and has to be
// cleared by hand.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { g_trace.clear(); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Engine engine;
};

TEST_F(FrameLoopTest, OneFrameRunsEverySlotInOrder) {
  for (FrameSlot slot : {FrameSlot::Input, FrameSlot::Physics, FrameSlot::Collisions, FrameSlot::Tweens,
                         FrameSlot::PreRender, FrameSlot::Render, FrameSlot::PostRender, FrameSlot::EndOfFrame}) {
    // Indexed by the slot's numeric value, so the names must stay in the enum's order. Being
    // static, the array can be used in the lambda without a capture.
    static const char* names[] = {"input", "physics", "collisions", "tweens", "pre-render", "render", "post-render",
                                  "end-hooks"};
    engine.AddHook(slot, [slot] { Trace(names[static_cast<int>(slot)]); });
  }
  GameObject* go = GameObject::Create("A");
  go->AddComponent<FlRecorder>()->label = "a";
  auto* routines = go->AddComponent<FlRoutines>();
  routines->StartRoutine(routines->Slots());
  GameObject* doomed = GameObject::Create("Doomed");
  doomed->AddComponent<FlRecorder>()->label = "d";
  // Drops the Awake and OnEnable entries, which AddComponent traced under the default label before
  // the new label was set.
  g_trace.clear();
  Destroy(doomed);

  engine.Frame(0.02);  // exactly one fixed step

  // The doomed object still gets its Start and every update of this frame. It is torn down after
  // the end-of-frame routines and before the end hooks.
  const std::vector<std::string> expected = {
      "input", "a.Start", "d.Start", "a.FixedUpdate", "d.FixedUpdate", "physics", "collisions", "routine.fixed",
      "a.Update", "d.Update", "routine.frame", "a.LateUpdate", "d.LateUpdate", "tweens", "pre-render", "render",
      "post-render", "routine.end",
      "d.OnDisable", "d.OnDestroy", "end-hooks"};
  EXPECT_EQ(g_trace, expected);
  EXPECT_EQ(engine.scenes().activeScene()->Find("Doomed"), nullptr);
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTime) {
  GameObject::Create("A")->AddComponent<FlRecorder>();
  auto count = [] { return std::count(g_trace.begin(), g_trace.end(), "r.FixedUpdate"); };
  Frames(60);
  EXPECT_EQ(count(), 50);  // one second of 1/60 frames is exactly 50 steps of 0.02
  g_trace.clear();
  // Sixty frames now make half a second of scaled time, and 0.5 / 0.02 is 25 steps.
  Time::SetTimeScale(0.5f);
  Frames(60);
  EXPECT_EQ(count(), 25);
  g_trace.clear();
  Time::SetTimeScale(0.f);
  Frames(60);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "r.Update"), 60);  // frames still run
}

TEST_F(FrameLoopTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
  struct Probe : Component {
    float fixedDelta = 0, frameDelta = 0;
    void FixedUpdate() override { fixedDelta = Time::deltaTime(); }
    void Update() override { frameDelta = Time::deltaTime(); }
  };
  auto* p = GameObject::Create("P")->AddComponent<Probe>();
  // One 1/60 s frame is shorter than a step, but three add up to 0.05 s, enough for two steps of
  // 0.02, so the probe has seen both callbacks.
  Frames(3);
  EXPECT_FLOAT_EQ(p->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(p->frameDelta, 1.f / 60.f);
}

TEST_F(FrameLoopTest, RoutineWaitsForTheEndOfFourFrames) {
  auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
  Frames(1);
  r->StartRoutine(r->FourEndsOfFrame());  // started between frames: first end is frame 2's
  // Frames 2 to 7: the fourth wait ends with frame 5, and the two frames left over show that
  // nothing more is recorded.
  Frames(6);
  EXPECT_EQ(r->endFrames, (std::vector<int64_t>{2, 3, 4, 5}));
  EXPECT_EQ(r->RunningRoutineCount(), 0u);
}

TEST_F(FrameLoopTest, WaitSecondsRunsOnScaledTimeAndRealtimeDoesNot) {
  struct Case {
    float timeScale;
    bool realtime;
    int64_t expectedFrame;  // 1 s at 1/60 s frames, starting before frame 1
  };
  // At scale 0.5 each frame adds 1/120 s, so one second takes 120 frames, and at scale 2 it takes
  // 30. Realtime waits take 60 even at scale 0.
  for (Case c : {Case{1.f, false, 60}, Case{0.5f, false, 120}, Case{2.f, false, 30}, Case{0.5f, true, 60},
                 Case{0.f, true, 60}}) {
    // A new engine starts the frame count again, which the expected frame numbers depend on.
    Engine local;
    Time::SetTimeScale(c.timeScale);
    auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
    r->StartRoutine(c.realtime ? r->WaitReal(1.0) : r->WaitScaled(1.0));
    // The limit of 200 ends the loop if the wait never finishes, and wokeAtFrame then stays -1 and
    // fails the check.
    for (int i = 0; i < 200 && r->wokeAtFrame < 0; ++i) local.Frame(1.0 / 60.0);
    EXPECT_EQ(r->wokeAtFrame, c.expectedFrame) << "timeScale " << c.timeScale << (c.realtime ? " realtime" : "");
  }
}

TEST_F(FrameLoopTest, TimeScaleZeroFreezesScaledWaits) {
  Time::SetTimeScale(0.f);
  auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
  r->StartRoutine(r->WaitScaled(0.1));
  Frames(120);
  EXPECT_EQ(r->wokeAtFrame, -1);
  Time::SetTimeScale(1.f);
  // The 120 frozen frames counted for nothing, so the full 0.1 s is still to wait: six frames of
  // 1/60 s, ending at frame 126.
  Frames(6);
  EXPECT_EQ(r->wokeAtFrame, 126);
}

TEST_F(FrameLoopTest, ChildRoutineResumesItsParentInTheSameSlot) {
  auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
  r->StartRoutine(r->Parent());
  Frames(3);
  EXPECT_TRUE(r->childDone);
  // The child's two waits end in frame 2, and the parent goes on in that same frame. If it had to
  // wait for another slot, this would read @3.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"parent.begin", "parent.after-child@2"}));
}

TEST_F(FrameLoopTest, RoutinesStopWithTheirHandleOwnerOrObject) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing. Each gets both
    // the component and the handle and uses what it needs.
    void (*stop)(FlRoutines*, RoutineHandle);
    int finalCount;
  };
  const Case cases[] = {
      {"StopRoutine", [](FlRoutines* r, RoutineHandle h) { r->StopRoutine(h); }, 2},
      {"StopAllRoutines", [](FlRoutines* r, RoutineHandle) { r->StopAllRoutines(); }, 2},
      {"disable component", [](FlRoutines* r, RoutineHandle) { r->SetEnabled(false); }, 2},
      {"deactivate object", [](FlRoutines* r, RoutineHandle) { r->gameObject()->SetActive(false); }, 2},
      {"deactivate parent", [](FlRoutines* r, RoutineHandle) { r->transform().parent()->gameObject()->SetActive(false); }, 2},
      // Destroy takes effect at the end of the next frame, which still resumes the routine once.
      {"destroy object", [](FlRoutines* r, RoutineHandle) { Destroy(r->gameObject()); }, 3},
  };
  for (const Case& c : cases) {
    Engine local;
    GameObject* parent = GameObject::Create("Parent");
    auto* r = GameObject::Create("R", &parent->transform())->AddComponent<FlRoutines>();
    int counter = 0;
    RoutineHandle h = r->StartRoutine(r->Forever(&counter));
    local.Frame(1.0 / 60.0);
    // One count comes from StartRoutine and one from the frame, which proves the routine was
    // running before it is stopped.
    ASSERT_EQ(counter, 2) << c.what;
    c.stop(r, h);
    for (int i = 0; i < 5; ++i) local.Frame(1.0 / 60.0);
    EXPECT_EQ(counter, c.finalCount) << c.what;
    // A stopped routine must also leave the scheduler's waiting list, not just stop counting.
    EXPECT_EQ(local.routines().WaitingCount(), 0u) << c.what;
  }
}

TEST_F(FrameLoopTest, ReactivationDoesNotRestartRoutines) {
  auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
  int counter = 0;
  r->StartRoutine(r->Forever(&counter));
  r->gameObject()->SetActive(false);
  r->gameObject()->SetActive(true);
  Frames(3);
  // The single count is from StartRoutine. Deactivation ended the routine, and activating the
  // object again did not bring it back.
  EXPECT_EQ(counter, 1);
}

TEST_F(FrameLoopTest, InactiveOwnerCannotStartRoutines) {
  auto* r = GameObject::Create("R")->AddComponent<FlRoutines>();
  r->gameObject()->SetActive(false);
  int counter = 0;
  // A refused start gives an empty handle, and the body does not run even up to its first wait, so
  // the counter stays 0.
  EXPECT_FALSE(r->StartRoutine(r->Forever(&counter)));
  EXPECT_EQ(counter, 0);
}

TEST_F(FrameLoopTest, RoutineThatStopsItselfEndsAtItsNextWait) {
  struct SelfStopper : Component {
    int steps = 0;
    RoutineHandle handle;
    Routine Run() {
      ++steps;
      co_await NextFrame();
      ++steps;
      StopRoutine(handle);
      ++steps;  // still runs: the frame is on the stack
      co_await NextFrame();
      ++steps;
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<SelfStopper>();
  // The handle is stored only after the body has reached its first wait. Run reads it after that
  // wait, so it is set by then.
  s->handle = s->StartRoutine(s->Run());
  Frames(4);
  // One step comes from the start and two from the first frame. The fourth lies behind a wait that
  // never resumes.
  EXPECT_EQ(s->steps, 3);
}

TEST_F(FrameLoopTest, ThrowingRoutineIsLoggedAndEnds) {
  struct Thrower : Component {
    Routine Run() {
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
  };
  auto* t = GameObject::Create("T")->AddComponent<Thrower>();
  t->StartRoutine(t->Run());
  // The exception has to stay inside the routine system: if it left Frame, the test would fail
  // here.
  Frames(3);
  EXPECT_EQ(t->RunningRoutineCount(), 0u);
}

TEST_F(FrameLoopTest, AwakeWaitsForActivationAndStartPrecedesTheFirstUpdate) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", &parent->transform());
  // Under an inactive parent, AddComponent does not call Awake yet, so the label is set in time
  // and the trace shows "c.Awake" rather than "r.Awake".
  child->AddComponent<FlRecorder>()->label = "c";
  Frames(1);
  EXPECT_TRUE(g_trace.empty());  // nothing wakes under an inactive parent
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  g_trace.clear();
  Frames(1);
  ASSERT_GE(g_trace.size(), 2u);
  EXPECT_EQ(g_trace[0], "c.Start");
  // Takes effect inside the call, so OnDisable is in the trace without another frame.
  parent->SetActive(false);
  EXPECT_EQ(g_trace.back(), "c.OnDisable");
}

TEST_F(FrameLoopTest, DisabledComponentAwakesButDoesNotEnable) {
  GameObject* go = GameObject::Create("G");
  go->SetActive(false);
  auto* rec = go->AddComponent<FlRecorder>();
  // Awake depends on the object being active, while OnEnable and Start also need the component
  // enabled. That is why activating the object below traces only Awake.
  rec->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"r.Awake"}));
  Frames(2);
  EXPECT_EQ(g_trace.size(), 1u);
  rec->SetEnabled(true);
  // The third frame reaches 0.05 s and so passes the step due at 0.04, which is why exactly one
  // FixedUpdate appears.
  Frames(1);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                                               "r.LateUpdate"}));
}

TEST_F(FrameLoopTest, ComponentsAddedDuringUpdateWaitForTheNextFrame) {
  struct Spawner : Component {
    bool spawned = false;
    void Update() override {
      if (spawned) return;
      spawned = true;
      // Awake and OnEnable run inside AddComponent. Start and the updates wait, and even the
      // LateUpdate of the current frame passes the new component by.
      GameObject::Create("New")->AddComponent<FlRecorder>();
    }
  };
  GameObject::Create("S")->AddComponent<Spawner>();
  engine.Frame(0.001);  // no fixed step
  EXPECT_EQ(g_trace, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  engine.Frame(0.001);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(FrameLoopTest, DestroyIsDeferredAndTakesChildren) {
  GameObject* parent = GameObject::Create("Parent");
  parent->AddComponent<FlRecorder>()->label = "p";
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->AddComponent<FlRecorder>()->label = "c";
  Frames(1);
  g_trace.clear();
  Destroy(child);   // both queued: the child goes with its parent, once
  Destroy(parent);
  EXPECT_NE(engine.scenes().activeScene()->Find("Parent/Child"), nullptr);
  engine.Frame(0.001);
  EXPECT_EQ(engine.scenes().activeScene()->Find("Parent"), nullptr);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "c.OnDestroy"), 1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "p.OnDestroy"), 1);
  // Disabling the whole tree comes before any OnDestroy.
  auto firstDestroy = std::find_if(g_trace.begin(), g_trace.end(), [](auto& s) { return s.ends_with("OnDestroy"); });
  auto lastDisable = std::find(g_trace.rbegin(), g_trace.rend(), "c.OnDisable");
  // base() of a reverse iterator points one past the element found, hence the + 1 on the other
  // side. With the disable at index 5 and the destroy at 6, this compares 6 with 7.
  EXPECT_LT(std::distance(g_trace.begin(), lastDisable.base()), std::distance(g_trace.begin(), firstDestroy) + 1);
  // Destroyed components must leave the update list too, or the next frame would call into dead
  // objects.
  EXPECT_EQ(engine.UpdateListSize(), 0u);
}

TEST_F(FrameLoopTest, DestroyInsideOnDestroyIsHandledTheSameFrame) {
  struct Chain : Component {
    GameObject* next = nullptr;
    // Queues another object while the queue is already being worked off. One frame has to take
    // both, so the queue must be drained until nothing new arrives.
    void OnDestroy() override { Destroy(next); }
  };
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  b->AddComponent<FlRecorder>()->label = "b";
  a->AddComponent<Chain>()->next = b;
  Destroy(a);
  engine.Frame(0.001);
  EXPECT_TRUE(engine.scenes().activeScene()->roots().empty());
}

TEST_F(FrameLoopTest, DestroyComponentKeepsTheObject) {
  GameObject* go = GameObject::Create("G");
  auto* rec = go->AddComponent<FlRecorder>();
  Destroy(rec);
  EXPECT_EQ(go->GetComponent<FlRecorder>(), nullptr);  // already gone for lookups
  engine.Frame(0.001);
  EXPECT_TRUE(go->components().empty());
  EXPECT_EQ(g_trace.back(), "r.OnDestroy");
}

TEST_F(FrameLoopTest, OnlyOverriddenHooksJoinTheFrameLists) {
  GameObject* go = GameObject::Create("G");
  go->AddComponent<FlQuiet>();
  EXPECT_EQ(engine.UpdateListSize(), 0u);
  go->AddComponent<FlRecorder>();
  EXPECT_EQ(engine.UpdateListSize(), 1u);
  EXPECT_EQ(ComponentType::Of<FlQuiet>().hooks, 0);
  // The mask holds only per-frame hooks: the recorder also overrides Awake, Start and others, and
  // they add no bits.
  EXPECT_EQ(ComponentType::Of<FlRecorder>().hooks, kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
  EXPECT_EQ(ComponentType::Of<FlRecorder>().name, "FlRecorder");
}

TEST_F(FrameLoopTest, GetComponentQueriesFollowTheHierarchy) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", &root->transform());
  GameObject* b = GameObject::Create("B", &a->transform());
  // The deeper object gets its component first, so the search below must follow the tree, not the
  // order of creation, to find ra.
  auto* rb = b->AddComponent<FlRecorder>();
  auto* ra = a->AddComponent<FlRecorder>();
  EXPECT_EQ(root->GetComponentInChildren<FlRecorder>(), ra);
  EXPECT_EQ(root->GetComponentsInChildren<FlRecorder>().size(), 2u);
  a->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<FlRecorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<FlRecorder>(true), ra);
  // The search starts at the object itself, and it still finds rb although A, and with it B, is
  // inactive.
  EXPECT_EQ(b->GetComponentInParent<FlRecorder>(), rb);
  EXPECT_EQ(root->GetComponent<Component>(), nullptr);
  // Asking for the base class matches derived components as well.
  EXPECT_EQ(b->GetComponents<Component>().size(), 1u);
}

// ---- events ----

struct Listener {
  // Shared by all listeners of a test, so the order of its entries is the order of the calls.
  std::vector<std::string>* log;
  std::string name;
  Event<int>* event = nullptr;
  Listener* other = nullptr;
  void OnValue(int v) { log->push_back(name + ":" + std::to_string(v)); }
  // Takes its own entry out while Raise is still going through the listeners, which must not make
  // Raise skip the next one.
  void RemoveSelf(int v) {
    OnValue(v);
    event->Remove(this, &Listener::RemoveSelf);
  }
  void RemoveOther(int v) {
    OnValue(v);
    event->Remove(other, &Listener::OnValue);
  }
  // Adds on every call, so the second raise adds `late` once more, yet logs it once because an
  // addition waits for the next raise.
  void AddOther(int v) {
    OnValue(v);
    event->Add(other, &Listener::OnValue);
  }
};

TEST(EventTest, ListenersChangedDuringARaise) {
  std::vector<std::string> log;
  Event<int> ev;
  Listener self{&log, "self", &ev};
  Listener victim{&log, "victim", &ev};
  Listener remover{&log, "remover", &ev, &victim};
  Listener late{&log, "late", &ev};
  Listener adder{&log, "adder", &ev, &late};
  ev.Add(&self, &Listener::RemoveSelf);
  ev.Add(&remover, &Listener::RemoveOther);
  ev.Add(&victim, &Listener::OnValue);  // removed before its turn: not called
  ev.Add(&adder, &Listener::AddOther);  // `late` joins, first called by the next raise
  ev.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"self:1", "remover:1", "adder:1"}));
  log.clear();
  ev.Raise(2);
  // The remover tries to remove the victim a second time here, and removing an entry that is
  // already gone has no effect.
  EXPECT_EQ(log, (std::vector<std::string>{"remover:2", "adder:2", "late:2"}));
}

TEST(EventTest, RemoveMatchesOwnerAndMethod) {
  std::vector<std::string> log;
  Event<int> ev;
  Listener a{&log, "a", &ev};
  Listener b{&log, "b", &ev};
  ev.Add(&a, &Listener::OnValue);
  ev.Add(&b, &Listener::OnValue);
  ev.Add(&a, &Listener::AddOther);  // same owner, other method: stays
  a.other = &b;
  ev.Remove(&a, &Listener::OnValue);
  ev.Remove(&a, &Listener::RemoveSelf);  // never added: no effect
  ev.Raise(7);
  // Only the first entry of a is gone. Its AddOther entry comes after b and logs "a:7", and the b
  // entry it adds is not called in this raise.
  EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7"}));
  ev.RemoveAll(&a);
  // Also takes out the entry that AddOther added for b during the raise, without which the event
  // would not be empty.
  ev.RemoveAll(&b);
  EXPECT_TRUE(ev.Empty());
  int calls = 0;
  // The owner is just an address that serves as a key, so a lambda can be removed later through
  // RemoveAll with the same address.
  ev.Add(&calls, [&calls](int) { ++calls; });
  ev.Raise(0);
  ev.RemoveAll(&calls);
  ev.Raise(0);
  EXPECT_EQ(calls, 1);
}

TEST(EventTest, ClearDuringRaiseStopsTheRest) {
  Event<> ev;
  int calls = 0;
  ev.Add(&calls, [&] {
    ++calls;
    // Clears the list that holds the running lambda. The second listener is not reached, and the
    // second Raise finds nobody, so the count stays 1.
    ev.Clear();
  });
  ev.Add(&calls, [&] { ++calls; });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(calls, 1);
}

// ---- transforms ----

TEST_F(FrameLoopTest, WorldTransformsComposeThroughParents) {
  GameObject* parent = GameObject::Create("P");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("C", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  child->transform().SetLocalRotation(45);
  // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2) and
  // moves by 10 to (10, 2). The angles add up to 90 + 45 = 135.
  Vector3 p = child->transform().position();
  EXPECT_NEAR(p.x, 10.f, 1e-4f);
  EXPECT_NEAR(p.y, 2.f, 1e-4f);
  EXPECT_NEAR(child->transform().rotation(), 135.f, 1e-4f);
  Quaternion q = child->transform().rotationQuaternion();
  // A rotation about z by an angle has sin and cos of half that angle as its z and w.
  EXPECT_NEAR(q.z, std::sin(135.f * math::kDeg2Rad / 2), 1e-5f);
  EXPECT_NEAR(q.w, std::cos(135.f * math::kDeg2Rad / 2), 1e-5f);

  // Sets a world position, so the parent's transform has to be undone: (-10, 0) turned back by 90
  // degrees is (0, 10), and halved it gives the local position (0, 5).
  child->transform().SetPosition({0, 0, 0});
  Vector3 back = child->transform().position();
  EXPECT_NEAR(back.x, 0.f, 1e-4f);
  EXPECT_NEAR(back.y, 0.f, 1e-4f);

  child->transform().SetParent(nullptr);  // keeps its place in the world
  EXPECT_NEAR(child->transform().localPosition().x, 0.f, 1e-4f);
  EXPECT_NEAR(child->transform().localRotation(), 135.f, 1e-4f);
  // The parent's scale of 2 moves into the child's own, 2 times 1, so its size in the world stays
  // the same.
  EXPECT_NEAR(child->transform().localScale().x, 2.f, 1e-4f);
}

TEST_F(FrameLoopTest, RotationsWrapIntoZeroTo360) {
  GameObject* go = GameObject::Create("G");
  // Zero is in the range and 360 is not: 360 becomes 0, 725 loses two turns and gives 5, and -90
  // gains one and gives 270.
  for (auto [in, out] : {std::pair{-90.f, 270.f}, {360.f, 0.f}, {725.f, 5.f}, {-720.f, 0.f}}) {
    go->transform().SetLocalRotation(in);
    EXPECT_NEAR(go->transform().localRotation(), out, 1e-3f) << in;
  }
}

TEST_F(FrameLoopTest, SiblingOrderAndReparenting) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", &root->transform());
  GameObject* b = GameObject::Create("B", &root->transform());
  GameObject* c = GameObject::Create("C", &root->transform());
  // The order becomes C, A, B, which puts A at index 1. Moving B to index 0 then gives B, C, A.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0)->gameObject(), c);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1u);
  b->transform().SetSiblingIndex(0);
  EXPECT_EQ(root->transform().GetChild(0)->gameObject(), b);
  EXPECT_EQ(root->transform().Find("C"), &c->transform());
  root->transform().SetParent(&a->transform());  // a cycle is refused
  EXPECT_EQ(root->transform().parent(), nullptr);
  a->transform().SetParent(&c->transform());
  EXPECT_EQ(engine.scenes().activeScene()->Find("Root/C/A"), a);
  EXPECT_EQ(a->Path(), "Root/C/A");
}

TEST_F(FrameLoopTest, MovingAnObjectUnderAnInactiveParentDisablesIt) {
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  GameObject* go = GameObject::Create("G");
  go->AddComponent<FlRecorder>();
  g_trace.clear();
  go->transform().SetParent(&off->transform());
  // No frame has run, so reparenting itself updates the active state and calls OnDisable. Nothing
  // is destroyed.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_FALSE(go->activeInHierarchy());
}

TEST_F(FrameLoopTest, PersistentObjectsSurviveSceneReplacement) {
  GameObject* keep = GameObject::Create("Keep");
  keep->AddComponent<FlRecorder>()->label = "k";
  DontDestroyOnLoad(keep);
  GameObject::Create("Lose")->AddComponent<FlRecorder>()->label = "l";
  g_trace.clear();
  engine.scenes().ResetActiveScene("Next");
  // Replacing the scene tears its objects down within the call, unlike Destroy, which waits for
  // the end of a frame. The kept object sees neither callback and keeps its address.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"l.OnDisable", "l.OnDestroy"}));
  EXPECT_EQ(engine.scenes().persistentScene()->Find("Keep"), keep);
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Next");
}

}  // namespace
