// Checked references and component-owned event subscriptions against the lifetimes of
// their targets: destroyed objects and components, deferred destroys, copies, prefab and
// scene loads, persistent objects. The debug build runs them under ASan, so a call into
// a freed subscriber fails the test even where no assertion looks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Shared log that the RfWatcher handlers append to, one entry per call, such as "w.value1" or
// "w.gone". Tests compare the whole vector, so a missing call, an extra call and a wrong order
// each fail.
std::vector<std::string> g_calls;

// Stands for a car: it owns events others subscribe to and raises one as it goes.
class RfTarget : public Component {
 public:
  Event<int> onValue;
  Event<> onGone;
  // Raised from inside the target's own teardown, so whether a subscriber hears it depends on
  // whether that subscriber was torn down earlier.
  void OnDestroy() override { onGone(); }
};

// Stands for a camera or a HUD: keeps a checked reference to its target and subscribes
// to it and to a class-level event, and never unsubscribes.
class RfWatcher : public Component {
 public:
  // Static, so it outlives every watcher and carries over from one test to the next; SetUp clears
  // it for that reason.
  static inline Event<int> onBroadcast;
  std::string label = "w";
  Ref<RfTarget> target;
  Ref<GameObject> anchor;

  // Passes this as the owner of all three subscriptions, which is what ties them to the watcher's
  // lifetime. The target must not be null, since its events are used directly.
  void Watch(RfTarget* t) {
    target = t;
    t->onValue.Add(this, &RfWatcher::OnValue);
    // The lambda holds a bare this and reads label when called. Only the owner argument links it
    // to the watcher, so a call after the watcher was freed would read freed memory.
    t->onGone.Add(this, std::function<void()>([this] { g_calls.push_back(label + ".gone"); }));
    onBroadcast.Add(this, &RfWatcher::OnBroadcast);
  }
  void OnValue(int v) { g_calls.push_back(label + ".value" + std::to_string(v)); }
  void OnBroadcast(int v) { g_calls.push_back(label + ".broadcast" + std::to_string(v)); }
  // Reads through the reference every frame, as a follower does.
  void Update() override {
    // The position is thrown away; the point is the access itself. The check has to come first on
    // each frame, because the target can die between two updates while the watcher lives on.
    if (target) target->transform().position();
  }
  // The names given here are the keys used under "fields" in the scene text below, so renaming one
  // means changing those scenes too.
  void Fields(FieldVisitor& v) override {
    v("label", label);
    v("target", target);
    v("anchor", anchor);
  }
};

RIDGELINE_COMPONENT(RfTarget);
RIDGELINE_COMPONENT(RfWatcher);

class RefTest : public ::testing::Test {
 protected:
  // Resets the state that is not part of the fixture object: the call log, the static event and
  // the resource root, whose old value is kept for TearDown to restore.
  void SetUp() override {
    static int counter = 0;
    g_calls.clear();
    RfWatcher::onBroadcast.Clear();
    previousRoot_ = Resources::Root();
    // The process id separates test processes running at the same time, and the counter separates
    // tests within one process: the third test of process 4242 gets ridgeline-ref-4242-2.
    dir_ = fs::temp_directory_path() / ("ridgeline-ref-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }
  // Writes each text under the test's directory, creating parent folders first, and only then
  // makes that directory the resource root. Call it before Load.
  void Files(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [rel, text] : files) {
      fs::create_directories((dir_ / rel).parent_path());
      std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    ASSERT_TRUE(Resources::SetRoot(dir_));
  }
  // Destroys are deferred, so a test has to run at least one frame after Destroy before it expects
  // the object to be gone.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }
  // Takes the scene's bare name: "Race" stands for Scenes/Race.scene. Loading advances only as
  // frames run, and the limit of 30 turns a load that never finishes into a false result instead
  // of a hang.
  bool Load(const char* scene) {
    AsyncOperation* op = engine.scenes().LoadSceneAsync(scene);
    for (int i = 0; i < 30 && !op->isDone(); ++i) Frames(1);
    return op->isDone();
  }

  // Constructed before SetUp and destroyed after TearDown, so objects a test leaves behind can
  // still be alive while TearDown runs.
  Engine engine;
  fs::path dir_;
  fs::path previousRoot_;
};

// ---- references ----

TEST_F(RefTest, RefToAnObjectOrComponentTurnsNullOnceItIsReallyDestroyed) {
  struct Case {
    const char* what;
    bool wholeObject;  // Destroy(object) rather than Destroy(component)
    bool viaParent;    // the object goes with its parent
  };
  // viaParent is read only when wholeObject is set. The three rows destroy the component alone,
  // its object, and the object's parent.
  const Case cases[] = {{"component", false, false}, {"object", true, false}, {"parent", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = GameObject::Create("Car", &parent->transform());
    RfTarget* comp = go->AddComponent<RfTarget>();
    Ref<GameObject> objectRef = go;
    Ref<RfTarget> componentRef = comp;
    // Built from another reference and typed as the base class, to show that a converted reference
    // expires along with the one it came from.
    Ref<Component> baseRef = componentRef;
    Frames(1);
    ASSERT_EQ(objectRef.Get(), go);
    ASSERT_EQ(componentRef.Get(), comp);

    if (!c.wholeObject) Destroy(comp);
    else Destroy(c.viaParent ? parent : go);
    // Deferred: still there, as the raw pointer is, until the end of the frame.
    EXPECT_EQ(componentRef.Get(), comp);
    EXPECT_EQ(objectRef.Get(), go);
    Frames(1);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(componentRef.Get(), nullptr);
    EXPECT_EQ(baseRef.Get(), nullptr);
    EXPECT_TRUE(componentRef.Expired());
    // Compares two booleans: in the component case the object has to survive its component, in the
    // other two it has to be gone.
    EXPECT_EQ(objectRef.Get() == nullptr, c.wholeObject);
    // In the component case Car and Parent are still alive here, so destroying the parent takes
    // both; the frame below carries that out.
    if (!c.wholeObject) Destroy(parent);
    Frames(1);
  }
}

// The fifty new components are created after the old ones were freed and may land at the same
// addresses. A reference that relied on the address alone could then take a new component for its
// old target.
TEST_F(RefTest, NewObjectsInFreedSlotsDoNotReviveOldRefs) {
  std::vector<Ref<RfTarget>> old;
  for (int i = 0; i < 50; ++i) {
    GameObject* go = GameObject::Create("Old");
    old.emplace_back(go->AddComponent<RfTarget>());
    Destroy(go);
  }
  Frames(1);
  std::vector<Ref<RfTarget>> fresh;
  for (int i = 0; i < 50; ++i) fresh.emplace_back(GameObject::Create("New")->AddComponent<RfTarget>());
  for (const auto& r : old) EXPECT_EQ(r.Get(), nullptr);
  for (const auto& r : fresh) EXPECT_NE(r.Get(), nullptr);
  Ref<RfTarget> empty;
  EXPECT_FALSE(empty);
  // Expired tells a reference that lost its target from one that never had any: both give null,
  // but only the first counts as expired.
  EXPECT_FALSE(empty.Expired());
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(fresh[0] == fresh[0].Get());
  EXPECT_FALSE(fresh[0] == fresh[1]);
}

TEST_F(RefTest, InstantiateRedirectsRefsIntoTheCopyAndKeepsOthers) {
  GameObject* outsider = GameObject::Create("Outsider");
  RfTarget* outsideTarget = outsider->AddComponent<RfTarget>();
  GameObject* rig = GameObject::Create("Rig");
  GameObject* arm = GameObject::Create("Arm", &rig->transform());
  RfTarget* innerTarget = arm->AddComponent<RfTarget>();
  auto* watcher = rig->AddComponent<RfWatcher>();
  watcher->target = innerTarget;
  // The two references differ on purpose: target points inside the hierarchy being copied, anchor
  // points outside it.
  watcher->anchor = outsider;

  GameObject* copy = Instantiate(*rig);
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<RfWatcher>();
  ASSERT_NE(copied, nullptr);
  // Looked up by name under the copy, so the comparison below is with the copy's own Arm and not
  // the original's.
  RfTarget* copiedTarget = copy->transform().Find("Arm")->gameObject()->GetComponent<RfTarget>();
  EXPECT_EQ(copied->target.Get(), copiedTarget);
  EXPECT_EQ(copied->anchor.Get(), outsider);

  // A reference whose target has gone copies as none.
  watcher->target = outsideTarget;
  Destroy(outsider);
  Frames(1);
  ASSERT_EQ(watcher->target.Get(), nullptr);
  GameObject* second = Instantiate(*rig);
  EXPECT_EQ(second->GetComponent<RfWatcher>()->target.Get(), nullptr);
  EXPECT_EQ(second->GetComponent<RfWatcher>()->anchor.Get(), nullptr);
  // The first copy kept the outsider itself as its anchor, so that reference dies with it too.
  EXPECT_EQ(copied->anchor.Get(), nullptr);
}

TEST_F(RefTest, RefsLoadFromFilesAndDieWithTheirScene) {
  // References are written as object names. "Car" gives the object for anchor but its RfTarget
  // component for target. Camera names Car before Car appears in the list, and Hud refers to an
  // object that ends up in the persistent scene.
  Files({{"Scenes/Race.scene", R"({"objects": [
           {"name": "Camera", "persistent": true,
            "components": [{"type": "RfWatcher", "fields": {"label": "cam", "target": "Car", "anchor": "Car"}}]},
           {"name": "Car", "components": [{"type": "RfTarget"}]},
           {"name": "Hud", "components": [{"type": "RfWatcher", "fields": {"target": "Car", "anchor": "Camera"}}]}]})"},
         {"Scenes/Menu.scene", R"({"objects": [{"name": "Menu"}]})"}});
  ASSERT_TRUE(Load("Race"));
  GameObject* camera = engine.scenes().persistentScene()->Find("Camera");
  GameObject* car = engine.scenes().activeScene()->Find("Car");
  ASSERT_TRUE(camera && car);
  auto* cam = camera->GetComponent<RfWatcher>();
  auto* hud = engine.scenes().activeScene()->Find("Hud")->GetComponent<RfWatcher>();
  EXPECT_EQ(cam->target.Get(), car->GetComponent<RfTarget>());
  EXPECT_EQ(cam->anchor.Get(), car);
  EXPECT_EQ(hud->anchor.Get(), camera);
  Ref<RfWatcher> hudRef = hud;

  // The raw pointers camera and cam stay usable after this load because the object is persistent;
  // car and hud do not, which is why hud is checked through hudRef.
  ASSERT_TRUE(Load("Menu"));
  Frames(1);  // the persistent camera keeps updating through its dead reference
  EXPECT_EQ(cam->target.Get(), nullptr);
  EXPECT_EQ(cam->anchor.Get(), nullptr);
  EXPECT_EQ(hudRef.Get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(camera).Get(), camera);
}

// ---- subscriptions owned by components ----

enum class Dies { SubscriberFirst, TargetFirst, SameFrameSubscriberQueuedFirst, SameFrameTargetQueuedFirst, BothWithScene };

struct OrderCase {
  const char* name;
  Dies order;
  // The closing onBroadcast(3) falls in this span as well, and no row lists it, since both sides
  // are dead by then in every order.
  std::vector<std::string> calls;  // from the moment the first destroy is asked for
};

class SubscriptionOrderTest : public RefTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SubscriptionOrderTest, DestroyedSubscriberIsNeverCalled) {
  const OrderCase& c = GetParam();
  Files({{"Scenes/Track.scene", R"({"objects": [{"name": "Car"}, {"name": "Camera"}]})"},
         {"Scenes/Lobby.scene", R"({"objects": [{"name": "Lobby"}]})"}});
  ASSERT_TRUE(Load("Track"));
  GameObject* carObject = engine.scenes().activeScene()->Find("Car");
  GameObject* cameraObject = engine.scenes().activeScene()->Find("Camera");
  auto* car = carObject->AddComponent<RfTarget>();
  auto* watcher = cameraObject->AddComponent<RfWatcher>();
  watcher->Watch(car);
  Ref<RfTarget> carRef = car;
  Frames(1);
  car->onValue(1);
  RfWatcher::onBroadcast(1);
  // Proves that both subscriptions work while everything is alive; without it, an empty log later
  // could just mean that nothing was ever connected.
  ASSERT_EQ(g_calls, (std::vector<std::string>{"w.value1", "w.broadcast1"}));
  g_calls.clear();

  switch (c.order) {
    case Dies::SubscriberFirst:
      Destroy(cameraObject);
      Frames(1);
      car->onValue(2);
      RfWatcher::onBroadcast(2);
      EXPECT_EQ(car->onValue.ListenerCount(), 0u);
      Destroy(carObject);
      Frames(1);
      break;
    case Dies::TargetFirst:
      // The watcher is still alive when the car's OnDestroy raises onGone, giving "w.gone", and it
      // goes on hearing the class-level event, giving "w.broadcast2".
      Destroy(carObject);
      Frames(1);
      EXPECT_EQ(watcher->target.Get(), nullptr);
      RfWatcher::onBroadcast(2);
      Destroy(cameraObject);
      Frames(1);
      break;
    // Both go in one frame, in the order they were queued. The camera is torn down first, so the
    // car's onGone finds no listener; the next case swaps the two calls and expects "w.gone".
    case Dies::SameFrameSubscriberQueuedFirst:
      Destroy(cameraObject);
      Destroy(carObject);
      Frames(1);
      break;
    case Dies::SameFrameTargetQueuedFirst:
      Destroy(carObject);
      Destroy(cameraObject);
      Frames(1);
      break;
    case Dies::BothWithScene:
      // Camera is the last root in Track, so it goes before Car and the expected log is empty.
      ASSERT_TRUE(Load("Lobby"));
      break;
  }
  RfWatcher::onBroadcast(3);
  EXPECT_EQ(g_calls, c.calls);
  EXPECT_EQ(carRef.Get(), nullptr);
  EXPECT_EQ(RfWatcher::onBroadcast.ListenerCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EachOrder, SubscriptionOrderTest,
    ::testing::Values(OrderCase{"SubscriberFirst", Dies::SubscriberFirst, {}},
                      OrderCase{"TargetFirst", Dies::TargetFirst, {"w.gone", "w.broadcast2"}},
                      OrderCase{"SameFrameSubscriberQueuedFirst", Dies::SameFrameSubscriberQueuedFirst, {}},
                      OrderCase{"SameFrameTargetQueuedFirst", Dies::SameFrameTargetQueuedFirst, {"w.gone"}},
                      // The scene's last root goes first.
                      OrderCase{"BothWithScene", Dies::BothWithScene, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(RefTest, PersistentSubscriberOutlivesItsTargetAcrossSceneLoads) {
  Files({{"Scenes/Track.scene", R"({"objects": [{"name": "Car", "components": [{"type": "RfTarget"}]}]})"},
         {"Scenes/Lobby.scene", R"({"objects": [{"name": "Lobby"}]})"}});
  GameObject* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  auto* watcher = keeper->AddComponent<RfWatcher>();
  // Each visit loads a new Car and subscribes to it again. Visit 2 must log exactly "w.value2" and
  // "w.gone", with nothing left over from the earlier cars.
  for (int visit = 0; visit < 3; ++visit) {
    SCOPED_TRACE(visit);
    g_calls.clear();
    ASSERT_TRUE(Load("Track"));
    auto* car = engine.scenes().activeScene()->Find("Car")->GetComponent<RfTarget>();
    watcher->Watch(car);
    car->onValue(visit);
    ASSERT_TRUE(Load("Lobby"));
    Frames(1);
    EXPECT_EQ(watcher->target.Get(), nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"w.value" + std::to_string(visit), "w.gone"}));
  }
}

TEST_F(RefTest, TargetOutlivesSubscribersAndDropsTheirEntries) {
  GameObject* carObject = GameObject::Create("Car");
  DontDestroyOnLoad(carObject);
  auto* car = carObject->AddComponent<RfTarget>();
  for (int i = 0; i < 1000; ++i) {
    GameObject* go = GameObject::Create("Hud");
    go->AddComponent<RfWatcher>()->Watch(car);
    Destroy(go);
    Frames(1);
  }
  // Never raised in between, yet the lists did not keep a thousand dead entries.
  EXPECT_EQ(car->onValue.ListenerCount(), 0u);
  // ListenerCount must be exactly 0, while HeldEntries only has to stay under 64: dead entries may
  // linger for a while, but their number must not grow with the thousand watchers.
  EXPECT_LT(car->onValue.HeldEntries(), 64u);
  EXPECT_LT(RfWatcher::onBroadcast.HeldEntries(), 64u);
  car->onValue(1);
  RfWatcher::onBroadcast(1);
  EXPECT_TRUE(g_calls.empty());
  Destroy(carObject);
  Frames(1);
}

// Two components of one object going down together: a subscriber whose OnDestroy has
// run is not called by a later OnDestroy, one that is still to come is.
TEST_F(RefTest, TeardownCallsOnlySubscribersNotYetDestroyed) {
  for (bool subscriberFirst : {true, false}) {
    SCOPED_TRACE(subscriberFirst);
    g_calls.clear();
    GameObject* go = GameObject::Create("Car");
    RfWatcher* watcher = nullptr;
    RfTarget* car = nullptr;
    // The order of adding decides the order of teardown within the object. A watcher added first
    // is already gone when the car raises onGone; added second, it still hears it.
    if (subscriberFirst) watcher = go->AddComponent<RfWatcher>();
    car = go->AddComponent<RfTarget>();
    if (!subscriberFirst) watcher = go->AddComponent<RfWatcher>();
    watcher->Watch(car);
    Destroy(go);
    Frames(1);
    EXPECT_EQ(g_calls, subscriberFirst ? std::vector<std::string>{} : std::vector<std::string>{"w.gone"});
  }
}

TEST_F(RefTest, OwnersThatAreNotComponentsKeepTheirSubscriptions) {
  Event<int> ev;
  int calls = 0;
  struct Plain {
    int* calls;
    void On(int) { ++*calls; }
  } plain{&calls};
  // The three owners here are a plain struct, the address of an int and null. None of them is a
  // component, so nothing ends their subscriptions.
  ev.Add(&plain, &Plain::On);
  ev.Add(&calls, [&calls](int) { ++calls; });
  ev.Add(nullptr, [&calls](int) { ++calls; });
  for (int i = 0; i < 40; ++i) {
    GameObject* go = GameObject::Create("Short");
    // Forty component-owned entries come and go around the three lasting ones, so dropping the
    // dead must not take those along. Any late call to them would show up in g_calls.
    ev.Add(go->AddComponent<RfWatcher>(), &RfWatcher::OnValue);
    Destroy(go);
    Frames(1);
  }
  ev(1);
  // One call from each lasting subscription, 1 + 1 + 1, all counted in the same variable.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(ev.ListenerCount(), 3u);
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
