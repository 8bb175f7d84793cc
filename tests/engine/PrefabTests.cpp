// Prefab and scene files turned into objects: every field kind and reference, nested
// templates, copies of live objects, dumps that load back, content errors that name the
// file and the place, asynchronous scene loads and resource lookup. Each test writes its
// own resource folder and ticks the engine by hand at 1/60 s.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using namespace engine;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Shared by every PfTrace, so entries from several objects land in one list in call order. SetUp
// empties it, and tests clear it again just before the stretch they measure; without that, the
// exact comparisons would also see the wake-up calls of the setup.
std::vector<std::string> g_trace;

// The gap between 1 and 7 matters: kCar stores "mode": 7 and expects Fly, so the file must hold
// the enumerator's value and not its position, which would be 2.
enum class PfMode : int32_t { Idle = 0, Drive = 1, Fly = 7 };

// Serves as the target of component references. A path in the file names an object, and a
// PfMarker* field takes the marker on that object; id tells the markers apart in the checks.
class PfMarker : public Component {
 public:
  int32_t id = 0;
  void Fields(FieldVisitor& v) override { v("id", id); }
};

// A record, not a component: it has the same Fields method but no base class, so it can sit inside
// a component alone (spot) or in an array (route). Its field names show up in errors below the
// owner's, as in 'route[1].lable'.
struct PfStop {
  std::string label;
  Vector2 at;
  GameObject* anchor = nullptr;
  void Fields(FieldVisitor& v) {
    v("label", label);
    v("at", at);
    v("anchor", anchor);
  }
};

// Holds one member for each kind of value the loader handles, plus references as single pointers,
// in vectors and inside records. The initial values count too: a key left out of the file leaves
// them in place, as with the rear wheel's null `other` in the nested template test.
class PfAll : public Component {
 public:
  bool flag = false;
  int32_t count = 0;
  int64_t big = 0;
  float speed = 0.f;
  double precise = 0.0;
  std::string title;
  Vector2 offset;
  Vector3 anchorPos;
  Color tint;
  Color glow;
  PfMode mode = PfMode::Idle;
  ResourcePath icon;
  GameObject* target = nullptr;
  GameObject* self = nullptr;
  GameObject* other = nullptr;
  PfMarker* marker = nullptr;
  std::vector<GameObject*> wheels;
  std::vector<PfMarker*> markers;
  PfStop spot;
  std::vector<PfStop> route;

  bool awokeWithTarget = false;  // fields and references are in place before Awake

  // The strings are the keys used in the prefab texts, in dumps and in error messages, so renaming
  // one here means changing kCar, the bad cases and the checks on DumpObject as well.
  void Fields(FieldVisitor& v) override {
    v("flag", flag);
    v("count", count);
    v("big", big);
    v("speed", speed);
    v("precise", precise);
    v("title", title);
    v("offset", offset);
    v("anchorPos", anchorPos);
    v("tint", tint);
    v("glow", glow);
    v("mode", mode);
    v("icon", icon);
    v("target", target);
    v("self", self);
    v("other", other);
    v("marker", marker);
    v("wheels", wheels);
    v("markers", markers);
    v("spot", spot);
    v("route", route);
  }
  // The answer is recorded at the moment of the call. Looking at target after Instantiate returned
  // could not tell a reference set before Awake from one filled in later.
  void Awake() override { awokeWithTarget = target != nullptr; }
};

// Writes one "label.Callback" entry per lifecycle call. The label is read at each call, so
// changing it halfway renames later entries only; the live copy test uses this to tell a copy from
// its original.
class PfTrace : public Component {
 public:
  std::string label = "t";
  void Fields(FieldVisitor& v) override { v("label", label); }
  void Awake() override { g_trace.push_back(label + ".Awake"); }
  void OnEnable() override { g_trace.push_back(label + ".OnEnable"); }
  void Start() override { g_trace.push_back(label + ".Start"); }
  void Update() override { g_trace.push_back(label + ".Update"); }
  void OnDisable() override { g_trace.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_trace.push_back(label + ".OnDestroy"); }
};

// The "type" values in the JSON texts are these class names. A name that matches no component,
// such as PfNoSuchThing, has to end in a content error.
RIDGELINE_COMPONENT(PfMarker);
RIDGELINE_COMPONENT(PfAll);
RIDGELINE_COMPONENT(PfTrace);

// Children come after the component that points at them: references resolve forward.
constexpr const char* kCar = R"({
  "name": "Car", "tag": "Player",
  "transform": {"position": [1, 2], "rotation": 30, "scale": 2},
  "components": [
    {"type": "PfAll", "fields": {
      "flag": true, "count": -42, "big": 9000000000, "speed": 12.5, "precise": 0.1, "title": "Räder",
      "offset": [1.5, -2], "anchorPos": [1, 2, 3], "tint": "#FF800040", "glow": [0.25, 0.5, 0.75, 1],
      "mode": 7, "icon": "Sprites/Car", "target": "Wheels/Front", "self": ".", "other": null,
      "marker": "Wheels/Back", "wheels": ["Wheels/Back", "Wheels/Front"], "markers": ["Wheels/Front", "Wheels/Back"],
      "spot": {"label": "start", "at": [3, 4], "anchor": "Wheels"},
      "route": [{"label": "a", "anchor": "Wheels/Back"}, {"label": "b", "at": [5, 6], "anchor": null}]
    }}
  ],
  "children": [
    {"name": "Wheels", "children": [
      {"name": "Back", "transform": {"position": [-1, 0]}, "components": [{"type": "PfMarker", "fields": {"id": 1}}]},
      {"name": "Front", "active": false, "transform": {"position": [1, 0, 0.5]},
       "components": [{"type": "PfMarker", "enabled": false, "fields": {"id": 2}}]}
    ]}
  ]
})";

// Gives null when the path leads nowhere, so callers assert the result before they use it. `go`
// itself must not be null.
GameObject* Child(GameObject* go, std::string_view path) {
  Transform* t = go->transform().Find(path);
  return t ? t->gameObject() : nullptr;
}

// A null object counts as not within, so an unresolved reference fails the check instead of
// crashing it. The root must be valid.
bool Within(const GameObject* object, GameObject* root) {
  return object && object->transform().IsChildOf(&root->transform());
}

// The tolerance absorbs the float rounding that rotation and scale bring into world positions.
// Each axis is checked on its own, so one failure does not hide the others.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Errors logged while it lives.
class LogErrors {
 public:
  LogErrors() {
    // The listener keeps a pointer to this object, so the object has to stay where it was built
    // and must unregister itself before it goes. The message arrives as a view and is copied into
    // a string, so that it can be read after the logging call has ended.
    id_ = Log::AddListener([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error) lines.emplace_back(message);
    });
  }
  ~LogErrors() { Log::RemoveListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

// A fresh resource folder per test; the previous root comes back afterwards.
class ContentTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart, and the static counter does
  // the same for tests within one process. The folder is removed first because an earlier process
  // with the same id may have left one behind.
  void SetUp() override {
    static int counter = 0;
    // Saved before any call to Files, which is what changes the root.
    previousRoot_ = Resources::Root();
    dir_ = fs::temp_directory_path() /
           ("ridgeline-prefab-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    g_trace.clear();
  }
  // The root goes back before the folder is deleted, so Resources is not left pointing at a folder
  // that is gone. The engine member is still alive here; it is destroyed with the fixture
  // afterwards.
  void TearDown() override {
    Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  // Writes resource files (paths with extensions) and indexes the folder again.
  void Files(const std::vector<std::pair<std::string, std::string>>& files) {
    // Files from an earlier call in the same test stay on disk: nothing is deleted here, so a
    // second call adds to the folder or overwrites files of the same name.
    for (const auto& [rel, text] : files) {
      fs::create_directories((dir_ / rel).parent_path());
      // Binary mode keeps the bytes exactly as given, which the zero byte in Blob.bytes and the
      // line numbers in JSON errors rely on. The temporary stream closes at the end of the
      // statement, so the text is on disk before the folder is indexed.
      std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    // A fatal assertion returns from the function it stands in, so this helper has to return void.
    ASSERT_TRUE(Resources::SetRoot(dir_));
  }

  // A fixed step keeps the number of frames a load takes independent of the machine's speed, and
  // several tests check that number.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60.0);
  }

  // Runs frames until the operation is done; false if it never finishes.
  bool FinishLoad(AsyncOperation* op, int maxFrames = 30) {
    // The operation is asked before each frame, so one that is already done costs no extra frame.
    for (int i = 0; i < maxFrames && !op->isDone(); ++i) Frames(1);
    return op->isDone();
  }

  // GoogleTest builds a new fixture object for each test, so each starts with its own engine,
  // whose active scene is called "Untitled" and has no roots.
  Engine engine;
  fs::path dir_;
  fs::path previousRoot_;
};

using PrefabTest = ContentTest;

// Goes from the outside in: first the root's own keys, then the child tree, then the plain values
// of PfAll and last its references, which need the child pointers found in the middle part.
TEST_F(PrefabTest, EveryFieldKindAndReferenceLoads) {
  Files({{"Prefabs/Car.prefab", kCar}});
  const Template* prefab = Resources::LoadTemplate("Prefabs/Car");
  ASSERT_NE(prefab, nullptr);
  GameObject* car = Instantiate(*prefab);
  ASSERT_NE(car, nullptr);

  EXPECT_EQ(car->name(), "Car");
  EXPECT_EQ(car->tag(), "Player");
  EXPECT_EQ(car->scene(), engine.scenes().activeScene());
  // The file gives two numbers, [1, 2], so z stays 0. The scale is the single number 2 and must
  // reach all three axes.
  ExpectNear(car->transform().localPosition(), {1, 2, 0});
  EXPECT_FLOAT_EQ(car->transform().localRotation(), 30.f);
  ExpectNear(car->transform().localScale(), {2, 2, 2});

  GameObject* wheels = Child(car, "Wheels");
  GameObject* back = Child(car, "Wheels/Back");
  GameObject* front = Child(car, "Wheels/Front");
  ASSERT_TRUE(wheels && back && front);
  ASSERT_EQ(wheels->transform().childCount(), 2u);
  EXPECT_EQ(wheels->transform().GetChild(0)->gameObject(), back);
  ExpectNear(front->transform().localPosition(), {1, 0, 0.5f});
  // An inactive object and a disabled component must still be built, be found by path and serve as
  // reference targets: target and one of the markers point at this very object.
  EXPECT_FALSE(front->activeSelf());
  EXPECT_TRUE(back->activeInHierarchy());
  ASSERT_NE(front->GetComponent<PfMarker>(), nullptr);
  EXPECT_FALSE(front->GetComponent<PfMarker>()->enabled());
  EXPECT_EQ(front->GetComponent<PfMarker>()->id, 2);

  auto* all = car->GetComponent<PfAll>();
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->flag);
  EXPECT_EQ(all->count, -42);
  // 9000000000 lies beyond the 32-bit limit of 2147483647, so the check fails if the value passes
  // through an int32 on the way.
  EXPECT_EQ(all->big, 9000000000LL);
  EXPECT_FLOAT_EQ(all->speed, 12.5f);
  // Catches a detour through float, which would turn 0.1 into about 0.1000000015.
  EXPECT_DOUBLE_EQ(all->precise, 0.1);
  EXPECT_EQ(all->title, "Räder");
  // Exact comparison is fine here, since 1.5 and -2 have exact float values.
  EXPECT_EQ(all->offset, (Vector2{1.5f, -2.f}));
  EXPECT_EQ(all->anchorPos, (Vector3{1, 2, 3}));
  // "#FF800040" is read in pairs as red, green, blue, alpha: FF is 255/255 = 1, 80 is 128/255, 00
  // is 0 and 40 is 64/255.
  EXPECT_FLOAT_EQ(all->tint.r, 1.f);
  EXPECT_FLOAT_EQ(all->tint.g, 128.f / 255.f);
  EXPECT_FLOAT_EQ(all->tint.b, 0.f);
  EXPECT_FLOAT_EQ(all->tint.a, 64.f / 255.f);
  EXPECT_FLOAT_EQ(all->glow.r, 0.25f);
  EXPECT_FLOAT_EQ(all->glow.b, 0.75f);
  EXPECT_EQ(all->mode, PfMode::Fly);
  EXPECT_EQ(all->icon.path, "Sprites/Car");

  EXPECT_EQ(all->target, front);
  EXPECT_EQ(all->self, car);
  EXPECT_EQ(all->other, nullptr);
  // The path names the object "Wheels/Back"; the type of the field decides that the component on
  // it is stored.
  EXPECT_EQ(all->marker, back->GetComponent<PfMarker>());
  // The two arrays list the wheels in opposite orders, so the result has to follow the file and
  // not the order of the children in the tree.
  EXPECT_EQ(all->wheels, (std::vector<GameObject*>{back, front}));
  EXPECT_EQ(all->markers, (std::vector<PfMarker*>{front->GetComponent<PfMarker>(), back->GetComponent<PfMarker>()}));
  EXPECT_EQ(all->spot.label, "start");
  EXPECT_EQ(all->spot.at, (Vector2{3, 4}));
  EXPECT_EQ(all->spot.anchor, wheels);
  // The first stop leaves out "at" and the second gives its anchor as null, so incomplete records
  // and null references inside an array are both covered.
  ASSERT_EQ(all->route.size(), 2u);
  EXPECT_EQ(all->route[0].label, "a");
  EXPECT_EQ(all->route[0].anchor, back);
  EXPECT_EQ(all->route[1].at, (Vector2{5, 6}));
  EXPECT_EQ(all->route[1].anchor, nullptr);
  EXPECT_TRUE(all->awokeWithTarget);
}

// Both instances come from one Template, so a pointer resolved once and kept in it would make the
// second car point into the first. Each reference is therefore checked against the root it was
// reached from.
TEST_F(PrefabTest, EachInstanceReferencesItsOwnObjects) {
  Files({{"Prefabs/Car.prefab", kCar}});
  const Template* prefab = Resources::LoadTemplate("Prefabs/Car");
  ASSERT_NE(prefab, nullptr);
  GameObject* first = Instantiate(*prefab);
  // The position and rotation passed here replace those in the file, [1, 2] and 30.
  GameObject* second = Instantiate(*prefab, Vector3{10, 0, 0}, 90.f);
  ASSERT_NE(first, second);
  // Two roots, one per call: the wheels belong to their car and do not count.
  EXPECT_EQ(engine.scenes().activeScene()->roots().size(), 2u);
  ExpectNear(second->transform().position(), {10, 0, 0});
  EXPECT_FLOAT_EQ(second->transform().rotation(), 90.f);

  for (GameObject* root : {first, second}) {
    SCOPED_TRACE(root == first ? "first" : "second");
    auto* all = root->GetComponent<PfAll>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->self, root);
    EXPECT_EQ(all->target, Child(root, "Wheels/Front"));
    EXPECT_TRUE(Within(all->marker->gameObject(), root));
    for (GameObject* w : all->wheels) EXPECT_TRUE(Within(w, root));
    for (PfMarker* m : all->markers) EXPECT_TRUE(Within(m->gameObject(), root));
    EXPECT_TRUE(Within(all->spot.anchor, root));
    EXPECT_TRUE(Within(all->route[0].anchor, root));
  }
}

// Follows one wheel template through two uses in a truck, the first with overrides and the second
// with just a new name. What matters is which file a path belongs to: paths written in
// Wheel.prefab start at the wheel, paths written in Truck.prefab start at the truck.
TEST_F(PrefabTest, NestedTemplateIsOverriddenExtendedAndKeepsItsOwnReferences) {
  Files({
      {"Prefabs/Wheel.prefab", R"({
        "name": "Wheel", "tag": "Wheel", "transform": {"position": [0, -0.5], "scale": 0.5},
        "components": [{"type": "PfAll", "fields": {"speed": 3, "count": 5, "title": "inner",
                                                    "target": "Hub", "self": ".", "marker": "Hub"}}],
        "children": [{"name": "Hub", "components": [{"type": "PfMarker", "fields": {"id": 9}}]}]})"},
      // The outer "Hub" is a decoy: the wheel's own "Hub" must win inside the template.
      {"Prefabs/Truck.prefab", R"({
        "name": "Truck",
        "components": [{"type": "PfAll", "fields": {"target": "Front/Hub", "wheels": ["Front", "Front/Sticker", "Rear"]}}],
        "children": [
          {"name": "Hub"},
          {"template": "Prefabs/Wheel", "name": "Front", "tag": "FrontWheel", "transform": {"position": [2, 0]},
           "components": [{"type": "PfAll", "fields": {"speed": 9, "other": "Hub"}},
                          {"type": "PfMarker", "fields": {"id": 4}}],
           "children": [{"name": "Sticker"}]},
          {"template": "Prefabs/Wheel", "name": "Rear"}
        ]})"},
  });
  const Template* prefab = Resources::LoadTemplate("Prefabs/Truck");
  ASSERT_NE(prefab, nullptr);
  GameObject* truck = Instantiate(*prefab);
  // Both the truck and the wheel have a child called "Hub", so a path resolved from the wrong root
  // would still find an object, only the wrong one.
  GameObject* decoy = Child(truck, "Hub");
  GameObject* front = Child(truck, "Front");
  GameObject* rear = Child(truck, "Rear");
  ASSERT_TRUE(decoy && front && rear);

  EXPECT_EQ(front->tag(), "FrontWheel");
  ExpectNear(front->transform().localPosition(), {2, 0, 0});
  ExpectNear(front->transform().localScale(), {0.5f, 0.5f, 0.5f});  // keys not given keep the template's
  ASSERT_EQ(front->GetComponents<PfAll>().size(), 1u);               // an entry of a present class overrides
  auto* frontAll = front->GetComponent<PfAll>();
  // The override gives speed and other. Speed goes from 3 to 9, while count and title keep the
  // values set by the template.
  EXPECT_FLOAT_EQ(frontAll->speed, 9.f);
  EXPECT_EQ(frontAll->count, 5);
  EXPECT_EQ(frontAll->title, "inner");
  EXPECT_EQ(frontAll->target, Child(front, "Hub"));
  EXPECT_EQ(frontAll->self, front);
  EXPECT_EQ(frontAll->marker, Child(front, "Hub")->GetComponent<PfMarker>());
  EXPECT_EQ(frontAll->other, decoy);  // the override's paths belong to the outer file
  // The wheel's root has no PfMarker of its own, so this entry adds a component where the PfAll
  // entry above changed one.
  ASSERT_NE(front->GetComponent<PfMarker>(), nullptr);
  EXPECT_EQ(front->GetComponent<PfMarker>()->id, 4);
  // Children given by the outer file are appended after the template's own, so Hub keeps index 0.
  ASSERT_EQ(front->transform().childCount(), 2u);
  EXPECT_EQ(front->transform().GetChild(0)->gameObject()->name(), "Hub");
  EXPECT_EQ(front->transform().GetChild(1)->gameObject()->name(), "Sticker");

  // A second instance of the same template shows none of the first one's overrides.
  EXPECT_EQ(rear->tag(), "Wheel");
  ExpectNear(rear->transform().localPosition(), {0, -0.5f, 0});
  auto* rearAll = rear->GetComponent<PfAll>();
  ASSERT_NE(rearAll, nullptr);
  EXPECT_FLOAT_EQ(rearAll->speed, 3.f);
  EXPECT_EQ(rearAll->target, Child(rear, "Hub"));
  EXPECT_EQ(rearAll->other, nullptr);
  // The marker was added for the front wheel alone. Finding one here would mean that the override
  // had been written into the shared template.
  EXPECT_EQ(rear->GetComponent<PfMarker>(), nullptr);
  EXPECT_EQ(rear->transform().childCount(), 1u);

  auto* truckAll = truck->GetComponent<PfAll>();
  // The outer file can reach into a nested instance. It uses the name given there, "Front", and
  // not the template's "Wheel", and it also sees the added Sticker.
  EXPECT_EQ(truckAll->target, Child(front, "Hub"));
  EXPECT_EQ(truckAll->wheels, (std::vector<GameObject*>{front, Child(front, "Sticker"), rear}));
}

// The second case closes the loop through another file and one level further down: A contains B,
// whose child Deep contains A again. A check that compares a template with its direct children
// alone would miss it.
TEST_F(PrefabTest, TemplateThatIncludesItselfIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* start;
  };
  const Case cases[] = {
      {"directly", {{"Prefabs/Loop.prefab", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})"}},
       "Prefabs/Loop"},
      {"through another",
       {{"Prefabs/A.prefab", R"({"name": "A", "children": [{"template": "Prefabs/B"}]})"},
        {"Prefabs/B.prefab", R"({"name": "B", "children": [{"name": "Deep", "children": [{"template": "Prefabs/A"}]}]})"}},
       "Prefabs/A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files(c.files);
    const Template* prefab = Resources::LoadTemplate(c.start);
    // Loading must succeed, because the loop is meant to be found when the template is expanded
    // and not when its file is read.
    ASSERT_NE(prefab, nullptr);
    try {
      Instantiate(*prefab);
      // Reached if Instantiate returns normally. The try block stands in for EXPECT_THROW because
      // the text of the message is checked as well.
      ADD_FAILURE() << "no ContentError";
    } catch (const ContentError& e) {
      EXPECT_THAT(e.what(), HasSubstr("includes itself"));
      EXPECT_THAT(e.what(), HasSubstr(".prefab"));
    }
    EXPECT_THROW(ValidateTemplate(*prefab), ContentError);
    // By the time the loop is noticed, outer objects may already exist; none of them may stay in
    // the scene. The second case also relies on the first having left it empty.
    EXPECT_TRUE(engine.scenes().activeScene()->roots().empty());
  }
}

// Builds, below a moved, turned and scaled parent, a rig whose fields point inside the
// rig, at the rig itself and at an object outside it.
struct LiveRig {
  GameObject* world;
  GameObject* rig;
  GameObject* arm;
  GameObject* hidden;
  GameObject* outsider;
};

// The objects are created before the fields that point at them are filled in. Each kind of
// reference gets an inner target and an outer one, either in the same vector or in neighbouring
// fields, so a copy that redirects too much or too little shows up.
LiveRig BuildRig() {
  LiveRig r{};
  r.world = GameObject::Create("World");
  // These values make the rig's world placement differ from its local one: its world rotation is
  // 90 + 10 = 100 and its world scale 2 * 1 = 2 in x and y. A copy that took over the local
  // numbers would end up visibly elsewhere.
  r.world->transform().SetLocalPosition({10, 0, 0});
  r.world->transform().SetLocalRotation(90);
  r.world->transform().SetLocalScale({2, 2, 1});
  r.rig = GameObject::Create("Rig", &r.world->transform());
  r.rig->transform().SetLocalPosition({1, 0, 0});
  r.rig->transform().SetLocalRotation(10);
  r.arm = GameObject::Create("Arm", &r.rig->transform());
  r.arm->AddComponent<PfMarker>()->id = 3;
  r.hidden = GameObject::Create("Hidden", &r.rig->transform());
  // Stays off in copies too, so its tracer must add nothing to the trace when the rig is copied.
  r.hidden->SetActive(false);
  r.hidden->AddComponent<PfTrace>()->label = "hidden";
  // Created without a parent, so it lies outside both the rig and World.
  r.outsider = GameObject::Create("Outsider");
  r.outsider->AddComponent<PfMarker>()->id = 8;

  r.rig->AddComponent<PfTrace>()->label = "rig";
  auto* all = r.rig->AddComponent<PfAll>();
  all->count = 7;
  all->title = "copied";
  all->tint = {0.1f, 0.2f, 0.3f, 0.4f};
  all->mode = PfMode::Drive;
  all->icon.path = "Sprites/Rig";
  all->target = r.arm;
  all->self = r.rig;
  all->other = r.outsider;
  all->marker = r.arm->GetComponent<PfMarker>();
  all->wheels = {r.arm, r.outsider};
  all->markers = {r.arm->GetComponent<PfMarker>(), r.outsider->GetComponent<PfMarker>()};
  all->spot = {"spot", {1, 2}, r.arm};
  // One record points inside and one outside, to reach references nested in an array of records.
  all->route = {{"in", {0, 0}, r.hidden}, {"out", {3, 3}, r.outsider}};
  return r;
}

// A pointer to an object inside the copied tree must become a pointer to its counterpart in the
// copy, while one leading outside must stay as it is. For example wheels {r.arm, outsider} becomes
// {arm, outsider}.
TEST_F(PrefabTest, CopyOfALiveObjectRedirectsInnerReferencesOnly) {
  LiveRig r = BuildRig();
  GameObject* copy = Instantiate(*r.rig);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, r.rig);
  GameObject* arm = Child(copy, "Arm");
  GameObject* hidden = Child(copy, "Hidden");
  ASSERT_TRUE(arm && hidden);
  // Guards the checks below: if the copy shared its arm with the original, they would pass without
  // any redirection.
  EXPECT_NE(arm, r.arm);
  EXPECT_EQ(arm->GetComponent<PfMarker>()->id, 3);

  auto* all = copy->GetComponent<PfAll>();
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->count, 7);
  EXPECT_EQ(all->title, "copied");
  EXPECT_FLOAT_EQ(all->tint.a, 0.4f);
  EXPECT_EQ(all->mode, PfMode::Drive);
  EXPECT_EQ(all->icon.path, "Sprites/Rig");
  EXPECT_EQ(all->target, arm);
  EXPECT_EQ(all->self, copy);
  EXPECT_EQ(all->other, r.outsider);
  EXPECT_EQ(all->marker, arm->GetComponent<PfMarker>());
  EXPECT_EQ(all->wheels, (std::vector<GameObject*>{arm, r.outsider}));
  EXPECT_EQ(all->markers,
            (std::vector<PfMarker*>{arm->GetComponent<PfMarker>(), r.outsider->GetComponent<PfMarker>()}));
  EXPECT_EQ(all->spot.anchor, arm);
  ASSERT_EQ(all->route.size(), 2u);
  EXPECT_EQ(all->route[0].anchor, hidden);
  EXPECT_EQ(all->route[1].anchor, r.outsider);
  EXPECT_TRUE(all->awokeWithTarget);

  // The original is untouched.
  auto* original = r.rig->GetComponent<PfAll>();
  EXPECT_EQ(original->target, r.arm);
  EXPECT_EQ(original->self, r.rig);
}

// Looks at the copy at two moments: right after Instantiate, when Awake and OnEnable must have run
// already, and one frame later, when Start follows.
TEST_F(PrefabTest, CopyOfALiveObjectWakesAtOnceAndKeepsItsWorldPlace) {
  LiveRig r = BuildRig();
  Frames(1);  // the original has started
  // Drops what the original logged while it was built and started, so that the next comparison
  // sees the copy alone.
  g_trace.clear();
  GameObject* copy = Instantiate(*r.rig);
  ASSERT_NE(copy, nullptr);
  // The copy still carries the label "rig". Start is absent because it waits for the next frame,
  // and "hidden" is absent because that object is inactive.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"rig.Awake", "rig.OnEnable"}));
  GameObject* hidden = Child(copy, "Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(hidden->GetComponent<PfTrace>()->isActiveAndEnabled());

  // The original hangs below World but the copy becomes a root, so its local values have to be
  // recomputed for it to stay in the same world place.
  EXPECT_EQ(copy->transform().parent(), nullptr);
  EXPECT_EQ(copy->scene(), engine.scenes().activeScene());
  ExpectNear(copy->transform().position(), r.rig->transform().position());
  EXPECT_NEAR(copy->transform().rotation(), r.rig->transform().rotation(), 1e-3f);
  ExpectNear(copy->transform().lossyScale(), r.rig->transform().lossyScale());

  // Renamed so that the next trace can tell the two objects apart.
  copy->GetComponent<PfTrace>()->label = "copy";
  g_trace.clear();
  Frames(1);
  // The original started in an earlier frame and only updates. The copy's Start comes before
  // either Update, and the older object updates first.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"copy.Start", "rig.Update", "copy.Update"}));

  // The overload with a parent puts the copy below that object instead of making it a root.
  GameObject* under = Instantiate(*r.arm, &r.outsider->transform());
  EXPECT_EQ(under->transform().parent(), &r.outsider->transform());
}

// Compares one dump with another and not with kCar, so the test does not depend on the dump
// spelling values the way the hand-written file does.
TEST_F(PrefabTest, DumpOfAnInstanceLoadsBackToTheSameDump) {
  Files({{"Prefabs/Car.prefab", kCar}});
  const Template* prefab = Resources::LoadTemplate("Prefabs/Car");
  ASSERT_NE(prefab, nullptr);
  GameObject* car = Instantiate(*prefab);
  GameObject* outside = GameObject::Create("Outside");
  car->GetComponent<PfAll>()->other = outside;  // not in the tree: dumped as null

  nlohmann::json first = DumpObject(*car);
  // A reference into `first`, which therefore has to stay alive and unchanged until the last
  // comparison. The car has a single component, so index 0 is PfAll.
  const nlohmann::json& fields = first["components"][0]["fields"];
  EXPECT_EQ(fields["target"], "Wheels/Front");
  EXPECT_EQ(fields["self"], ".");
  EXPECT_EQ(fields["marker"], "Wheels/Back");
  EXPECT_TRUE(fields["other"].is_null());
  EXPECT_EQ(fields["route"][0]["anchor"], "Wheels/Back");

  // The dump is written out as an ordinary prefab and read through the same path as a hand-written
  // one, which shows that its keys and reference paths are valid input.
  Files({{"Prefabs/Dumped.prefab", first.dump(2)}});
  const Template* again = Resources::LoadTemplate("Prefabs/Dumped");
  ASSERT_NE(again, nullptr);
  GameObject* copy = Instantiate(*again);
  EXPECT_EQ(DumpObject(*copy), first);
  EXPECT_EQ(DumpFields(*copy->GetComponent<PfAll>()), fields);
}

// Bad content: the message names the file and the place, and nothing is left behind.
struct BadCase {
  const char* name;
  const char* file;  // "Prefabs/Bad.prefab" or "Scenes/Bad.scene"
  const char* text;
  // Each piece must occur somewhere in the message; their order and the words between them are
  // left open.
  std::vector<const char*> expected;
};

constexpr const char* kPrefab = "Prefabs/Bad.prefab";
constexpr const char* kScene = "Scenes/Bad.scene";

const BadCase kBadCases[] = {
    {"MissingComma", kPrefab, "{\n  \"name\": \"A\",\n  \"tag\": \"B\"\n  \"active\": true\n}",
     {"Prefabs/Bad.prefab:4:", "malformed JSON"}},
    {"RootNotAnObject", kPrefab, "[1, 2]", {"Prefabs/Bad.prefab", "one JSON object"}},
    {"UnknownObjectKey", kPrefab, R"({"name": "A", "children": [{"name": "Kid", "colour": "red"}]})",
     {"Prefabs/Bad.prefab", "/children/0 'Kid'", "unknown object key 'colour'"}},
    {"UnknownComponentType", kPrefab, R"({"name": "A", "components": [{"type": "PfNoSuchThing"}]})",
     {"Prefabs/Bad.prefab", "components[0]", "unknown component type 'PfNoSuchThing'"}},
    {"ComponentWithoutType", kPrefab, R"({"children": [{"name": "K", "components": [{"fields": {}}]}]})",
     {"Prefabs/Bad.prefab", "/children/0 'K'", "components[0]", "\"type\""}},
    {"UnknownField", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"sped": 1}}]})",
     {"Prefabs/Bad.prefab", "PfAll", "'sped'", "unknown field"}},
    {"UnknownFieldInRecordArray", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"route": [{}, {"lable": "x"}]}}]})",
     {"Prefabs/Bad.prefab", "PfAll", "'route[1].lable'", "unknown field"}},
    {"StringForFloat", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"speed": "fast"}}]})",
     {"Prefabs/Bad.prefab", "PfAll", "'speed'", "expected a number"}},
    {"FloatForInt", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"count": 2.5}}]})",
     {"Prefabs/Bad.prefab", "'count'", "expected an integer"}},
    {"NumberForBool", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"flag": 1}}]})",
     {"Prefabs/Bad.prefab", "'flag'", "true or false"}},
    {"IntOutOfRange", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"count": 3000000000}}]})",
     {"Prefabs/Bad.prefab", "'count'", "out of range"}},
    {"Int64OutOfRange", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"big": 9223372036854775808}}]})",
     {"Prefabs/Bad.prefab", "'big'", "out of range"}},
    {"Int64JustPastTheTopAsFloat", kPrefab,
     R"({"components": [{"type": "PfAll", "fields": {"big": 9223372036854775808.0}}]})",
     {"Prefabs/Bad.prefab", "'big'", "integer"}},
    {"BadHexColour", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"tint": "#12345"}}]})",
     {"Prefabs/Bad.prefab", "'tint'", "colour"}},
    {"NonHexColour", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"tint": "#GG0000"}}]})",
     {"Prefabs/Bad.prefab", "'tint'", "colour"}},
    {"ShortColourArray", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"glow": [1, 0]}}]})",
     {"Prefabs/Bad.prefab", "'glow'", "colour"}},
    {"Vector2OfThree", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"offset": [1, 2, 3]}}]})",
     {"Prefabs/Bad.prefab", "'offset'", "[x, y]"}},
    {"Vector3OfOne", kPrefab, R"({"components": [{"type": "PfAll", "fields": {"anchorPos": [1]}}]})",
     {"Prefabs/Bad.prefab", "'anchorPos'", "[x, y]"}},
    {"NumberInReferenceArray", kPrefab,
     R"({"children": [{"name": "W"}], "components": [{"type": "PfAll", "fields": {"wheels": ["W", 3]}}]})",
     {"Prefabs/Bad.prefab", "'wheels[1]'", "path string"}},
    {"BadTransform", kPrefab, R"({"name": "A", "transform": {"position": "up"}})",
     {"Prefabs/Bad.prefab", "'A'", "transform", "position"}},
    {"MissingReference", kPrefab,
     R"({"children": [{"name": "Wheels"}], "components": [{"type": "PfAll", "fields": {"target": "Wheels/Front"}}]})",
     {"Prefabs/Bad.prefab", "'target'", "'Wheels/Front' not found"}},
    {"ReferenceToObjectWithoutTheComponent", kPrefab,
     R"({"children": [{"name": "Plain"}], "components": [{"type": "PfAll", "fields": {"marker": "Plain"}}]})",
     {"Prefabs/Bad.prefab", "'marker'", "'Plain'", "no component PfMarker"}},
    {"TemplateNotFound", kPrefab, R"({"children": [{"template": "Prefabs/Missing", "name": "M"}]})",
     {"Prefabs/Bad.prefab", "/children/0 'M'", "'Prefabs/Missing' not found"}},
    {"PersistentInAPrefab", kPrefab, R"({"name": "A", "persistent": true})", {"Prefabs/Bad.prefab", "persistent"}},
    {"SceneMalformed", kScene, "{\"objects\": [\n  {\"name\": \"A\"}\n  {\"name\": \"B\"}\n]}",
     {"Scenes/Bad.scene:3:", "malformed JSON"}},
    {"SceneWithoutObjects", kScene, R"({})", {"Scenes/Bad.scene", "\"objects\""}},
    {"SceneObjectsNotAnArray", kScene, R"({"objects": {"name": "A"}})", {"Scenes/Bad.scene", "\"objects\""}},
    {"SceneUnknownComponent", kScene, R"({"objects": [{"name": "A"}, {"name": "Car", "components": [{"type": "Nope"}]}]})",
     {"Scenes/Bad.scene", "/objects/1 'Car'", "unknown component type 'Nope'"}},
    {"SceneMissingReference", kScene,
     R"({"objects": [{"name": "Car", "components": [{"type": "PfAll", "fields": {"target": "Track/Start"}}]}]})",
     {"Scenes/Bad.scene", "'target'", "'Track/Start' not found"}},
    {"PersistentOnANonRoot", kScene, R"({"objects": [{"name": "Top", "children": [{"name": "Low", "persistent": true}]}]})",
     {"Scenes/Bad.scene", "/objects/0/children/0 'Low'", "persistent"}},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadCase.
// Failing cases are then shown by name and not as raw bytes.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// The second base supplies GetParam, which lets the usual fixture run once for each row of the
// table.
class BadContentTest : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContentTest, ThrowsContentErrorNamingFileAndPlace) {
  const BadCase& c = GetParam();
  Files({{c.file, c.text}});
  // The folder in the path picks the loader, so a new case needs nothing but the right file
  // constant.
  const bool scene = std::string_view(c.file).starts_with("Scenes/");
  std::string message;
  // Loading and instantiating both sit inside the try, so a case counts no matter which of them
  // throws. An empty message afterwards means that neither did.
  try {
    if (scene) {
      // The immediate load reports bad content by throwing; the asynchronous one stores it in the
      // operation, which FailedSceneLoadTest covers.
      engine.scenes().LoadSceneNow("Bad");
    } else {
      const Template* prefab = Resources::LoadTemplate("Prefabs/Bad");
      ASSERT_NE(prefab, nullptr);
      Instantiate(*prefab);
    }
  } catch (const ContentError& e) {
    message = e.what();
  }
  ASSERT_FALSE(message.empty()) << "no ContentError";
  for (const char* part : c.expected) EXPECT_THAT(message, HasSubstr(part));
  // "Untitled" is the scene a new engine starts with, so this shows that a failed load did not
  // switch scenes. The persistent scene is checked as well, because objects marked persistent
  // could be left over there.
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Untitled");
  EXPECT_TRUE(engine.scenes().activeScene()->roots().empty());
  EXPECT_TRUE(engine.scenes().persistentScene()->roots().empty());
}

// The case name becomes part of the test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BadContentTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Someone fixing the content needs the file that holds the mistake, so the message has to name
// Inner.prefab although the load began with Outer.
TEST_F(ContentTest, ErrorInsideANestedTemplateNamesTheInnerFile) {
  Files({{"Prefabs/Outer.prefab", R"({"name": "Outer", "children": [{"template": "Prefabs/Inner"}]})"},
         {"Prefabs/Inner.prefab", R"({"name": "Inner", "components": [{"type": "PfAll", "fields": {"speed": true}}]})"}});
  const Template* prefab = Resources::LoadTemplate("Prefabs/Outer");
  ASSERT_NE(prefab, nullptr);
  try {
    Instantiate(*prefab);
    ADD_FAILURE() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Prefabs/Inner.prefab"));
    EXPECT_THAT(e.what(), HasSubstr("'speed'"));
  }
  EXPECT_TRUE(engine.scenes().activeScene()->roots().empty());
}

// A scene of `count` roots; the first carries a tracer labelled `label`.
std::string SceneOfRoots(int count, const std::string& label) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < count; ++i) objects.push_back({{"name", "Root" + std::to_string(i)}});
  // The outer braces make an array, the next ones the single component object in it, and the inner
  // ones its key and value pairs. Callers pass a count of at least 1, so that the first root
  // exists and has its name.
  objects[0]["components"] = {{{"type", "PfTrace"}, {"fields", {{"label", label}}}}};
  return nlohmann::json{{"objects", objects}}.dump();
}

using SceneTest = ContentTest;

// Uses forty roots so that building cannot fit into one frame, then watches progress from outside
// and the completion from a callback.
TEST_F(SceneTest, AsyncLoadProgressRisesToOneAndCompletesOnce) {
  Files({{"Scenes/Big.scene", SceneOfRoots(40, "new")}});
  AsyncOperation* op = engine.scenes().LoadSceneAsync("Big");
  int completed = 0;
  // The callback holds references to local variables, so it must have run before the test returns.
  // It checks the state at the moment of completion, when the scene must have been switched
  // already.
  op->onCompleted.Add(this, [&](AsyncOperation* done) {
    ++completed;
    EXPECT_EQ(done, op);
    EXPECT_TRUE(done->isDone());
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Big");  // already switched
  });
  EXPECT_EQ(op->sceneName(), "Big");
  std::vector<float> progress;
  for (int i = 0; i < 30 && !op->isDone(); ++i) {
    Frames(1);
    progress.push_back(op->progress());
    if (!op->isDone()) {
      // A progress of 1 is kept for a finished operation, so a loading screen can rely on it.
      EXPECT_LT(op->progress(), 1.f);
    }
  }
  ASSERT_TRUE(op->isDone());
  ASSERT_GE(progress.size(), 3u) << "built over several frames";
  // Strictly greater, so a frame that moves nothing forward fails as well.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
  EXPECT_FLOAT_EQ(progress.back(), 1.f);
  EXPECT_TRUE(op->error().empty());
  EXPECT_EQ(engine.scenes().activeScene()->roots().size(), 40u);
  // Extra frames after the end, in which a callback fired a second time would be counted.
  Frames(3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(engine.scenes().IsLoading());
}

// Names of every object of a tree, depth first, with their parents': the shape of a scene.
std::vector<std::string> TreeOf(const Scene& scene) {
  std::vector<std::string> out;
  for (GameObject* go : scene.AllObjects())
    out.push_back((go->transform().parent() ? go->transform().parent()->gameObject()->name() + "/" : "") + go->name());
  return out;
}

// Two small roots and one with a deep, wide subtree and nested templates, as a track's
// objects group is: the work is shared out over frames by objects, inside the big root too.
TEST_F(SceneTest, AsyncLoadSpreadsTheObjectsOfAFewRootsOverSeveralFrames) {
  nlohmann::json group = {{"name", "Group"}, {"children", nlohmann::json::array()}};
  // Each of the six pieces has eight plain parts and one nested post, which brings two children of
  // its own. That makes 1 + 8 + 3 = 12 objects a piece, and 72 for all six.
  for (int i = 0; i < 6; ++i) {
    nlohmann::json piece = {{"name", "Piece" + std::to_string(i)}, {"children", nlohmann::json::array()}};
    for (int k = 0; k < 8; ++k) piece["children"].push_back({{"name", "Part" + std::to_string(i) + "_" + std::to_string(k)}});
    piece["children"].push_back({{"template", "Prefabs/Post"}, {"name", "Post" + std::to_string(i)}});
    group["children"].push_back(piece);
  }
  // A reference from the first root to an object built frames later.
  nlohmann::json first = {{"name", "Camera"},
                          {"components", {{{"type", "PfAll"}, {"fields", {{"target", "Group/Piece5/Post5/Lamp"}}}}}}};
  nlohmann::json file = {{"objects", {first, {{"name", "Light"}}, group}}};
  Files({{"Scenes/Few.scene", file.dump()},
         {"Prefabs/Post.prefab", R"({"name": "Post", "children": [{"name": "Pole"}, {"name": "Lamp"}]})"}});

  AsyncOperation* op = engine.scenes().LoadSceneAsync("Few");
  std::vector<float> progress;
  for (int i = 0; i < 40 && !op->isDone(); ++i) {
    Frames(1);
    progress.push_back(op->progress());
  }
  ASSERT_TRUE(op->isDone());
  ASSERT_TRUE(op->error().empty()) << op->error();
  // Parsing, then a seventh of the objects a frame (the big root split up), the last share
  // ending with the switch.
  EXPECT_EQ(progress.size(), 8u) << ::testing::PrintToString(progress);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]) << "frame " << i;
  // Leaves out the first and the last frame. An even share is about 1/7 = 0.14 of the building, so
  // 0.25 allows some unevenness but not one frame that builds the whole group.
  for (size_t i = 1; i + 1 < progress.size(); ++i)
    EXPECT_LT(progress[i] - progress[i - 1], 0.25f) << "no frame does most of the work: frame " << i;
  EXPECT_FLOAT_EQ(progress.back(), 1.f);

  // Built piece by piece, the scene is the one a load at once makes, every child in order.
  Scene* loaded = engine.scenes().activeScene();
  const std::vector<std::string> spread = TreeOf(*loaded);
  GameObject* lamp = loaded->Find("Group/Piece5/Post5/Lamp");
  ASSERT_NE(lamp, nullptr);
  // The camera is built first and its target near the end, so the path can be resolved only once
  // the later objects exist.
  EXPECT_EQ(loaded->Find("Camera")->GetComponent<PfAll>()->target, lamp);
  // Replaces the active scene, so `loaded` and `lamp` are not used below this line. `spread` holds
  // copied names and stays valid.
  engine.scenes().LoadSceneNow("Few");
  EXPECT_EQ(TreeOf(*engine.scenes().activeScene()), spread);
  // Camera, Light and Group are 3 objects, and the pieces add 6 * 12 = 72, so 75 in all. Without
  // this count, two equally incomplete trees would compare as equal.
  EXPECT_EQ(spread.size(), 3u + 6u * (1u + 8u + 3u));
}

// Pins down the hand-over in the frame of the switch: the old scene gets its last Update, is
// disabled and destroyed, and only then does the new one wake.
TEST_F(SceneTest, OldSceneGoesDownBeforeTheNewOneWakes) {
  Files({{"Scenes/Old.scene", SceneOfRoots(1, "old")}, {"Scenes/New.scene", SceneOfRoots(20, "new")}});
  engine.scenes().LoadSceneNow("Old");
  // Lets the old scene start first, so that in later frames it logs just its Update.
  Frames(1);
  g_trace.clear();
  AsyncOperation* op = engine.scenes().LoadSceneAsync("New");
  // The frame count runs from the creation of the engine, so the frame above is included in the
  // limit of 30, which ends the loop if the load never finishes.
  while (!op->isDone() && engine.time().frameCount < 30) {
    Frames(1);
    if (!op->isDone()) {
      EXPECT_EQ(g_trace.back(), "old.Update") << "the old scene runs while the new one builds";
    }
  }
  ASSERT_TRUE(op->isDone());
  // Takes the last five entries, since the number of old.Update lines before them depends on how
  // many frames the load took.
  std::vector<std::string> tail(g_trace.end() - 5, g_trace.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"old.Update", "old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"}));
  g_trace.clear();
  Frames(1);
  // New objects wake in the frame of the switch but start in the next one, just before their first
  // Update.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"new.Start", "new.Update"}));
  // Objects built while the old scene was still active must name the new scene as their own after
  // the switch.
  EXPECT_EQ(engine.scenes().activeScene()->Find("Root0")->scene(), engine.scenes().activeScene());
}

// Loads a scene with a persistent root and then another scene twice, so the root has to survive a
// switch more than once. The trace at the end shows that it was neither woken again nor disabled
// in between.
TEST_F(SceneTest, PersistentRootSurvivesLaterLoads) {
  Files({{"Scenes/First.scene", R"({"objects": [
           {"name": "Keeper", "persistent": true, "components": [{"type": "PfTrace", "fields": {"label": "keeper"}}],
            "children": [{"name": "Part"}]},
           {"name": "Temp", "components": [{"type": "PfTrace", "fields": {"label": "temp"}}]}]})"},
         {"Scenes/Second.scene", R"({"objects": [{"name": "Other"}]})"}});
  AsyncOperation* first = engine.scenes().LoadSceneAsync("First");
  ASSERT_TRUE(FinishLoad(first));
  // The persistent root is moved out of the loaded scene, so it is found here and no longer in the
  // active one, while Temp stays behind.
  GameObject* keeper = engine.scenes().persistentScene()->Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(engine.scenes().activeScene()->Find("Keeper"), nullptr);
  EXPECT_NE(engine.scenes().activeScene()->Find("Temp"), nullptr);

  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(FinishLoad(engine.scenes().LoadSceneAsync("Second")));
    EXPECT_EQ(engine.scenes().activeScene()->name(), "Second");
    // Compares the pointer and not the name: a fresh object called Keeper would not do.
    EXPECT_EQ(engine.scenes().persistentScene()->Find("Keeper"), keeper);
    EXPECT_NE(engine.scenes().persistentScene()->Find("Keeper/Part"), nullptr);
    EXPECT_TRUE(keeper->GetComponent<PfTrace>()->isActiveAndEnabled());
  }
  Frames(1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "keeper.Awake"), 1);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "keeper.OnDisable"), 0);
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "keeper.OnDestroy"), 0);
  // Temp is destroyed by the first load of Second; the next load must not touch it again.
  EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "temp.OnDestroy"), 1);
  EXPECT_EQ(g_trace.back(), "keeper.Update");
}

// `files` may be empty, since the test adds the scenes it needs itself. Each piece in `expected`
// must show up both in the operation's error and in the log.
struct FailedLoad {
  const char* name;
  const char* scene;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<const char*> expected;
};

class FailedSceneLoadTest : public ContentTest, public ::testing::WithParamInterface<FailedLoad> {};

// A load that fails must end like any other, done and with one completion call, but with an error
// set and the old scene still running. The test then loads a good scene, to prove that later loads
// still get their turn.
TEST_P(FailedSceneLoadTest, KeepsTheOldSceneAndReportsTheFile) {
  const FailedLoad& c = GetParam();
  // The parameter is const, so the two scenes are added to a copy.
  auto files = c.files;
  files.push_back({"Scenes/Old.scene", SceneOfRoots(1, "old")});
  files.push_back({"Scenes/Next.scene", SceneOfRoots(1, "next")});
  Files(files);
  engine.scenes().LoadSceneNow("Old");
  Scene* old = engine.scenes().activeScene();
  Frames(1);
  g_trace.clear();

  // Created after the old scene has loaded, so it collects errors from the failing load onwards.
  // It unregisters itself at the end of the test.
  LogErrors errors;
  AsyncOperation* op = engine.scenes().LoadSceneAsync(c.scene);
  int completed = 0;
  op->onCompleted.Add(this, [&](AsyncOperation*) { ++completed; });
  ASSERT_TRUE(FinishLoad(op));
  Frames(2);
  EXPECT_EQ(completed, 1);
  ASSERT_FALSE(op->error().empty());
  for (const char* part : c.expected) EXPECT_THAT(op->error(), HasSubstr(part));
  ASSERT_FALSE(errors.lines.empty());
  for (const char* part : c.expected) EXPECT_THAT(errors.lines.back(), HasSubstr(part));

  EXPECT_EQ(engine.scenes().activeScene(), old);
  ASSERT_NE(old->Find("Root0"), nullptr);
  EXPECT_TRUE(old->Find("Root0")->GetComponent<PfTrace>()->isActiveAndEnabled());
  // Checking that the old scene is active at the end is not enough: it must not have been switched
  // off and on again in between either.
  EXPECT_THAT(g_trace, Not(::testing::Contains("old.OnDisable")));

  // The queue is not stuck behind the failure.
  ASSERT_TRUE(FinishLoad(engine.scenes().LoadSceneAsync("Next")));
  EXPECT_EQ(engine.scenes().activeScene()->name(), "Next");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSceneLoadTest,
    ::testing::Values(
        FailedLoad{"Missing", "Nowhere", {}, {"Nowhere"}},
        FailedLoad{"BrokenJson", "Broken", {{"Scenes/Broken.scene", "{\"objects\": [\n  {\"name\": \"A\"},\n]}"}},
                   {"Scenes/Broken.scene:3:"}},
        // Fails while building, after the first frames of roots went well.
        FailedLoad{"BadObjectLate",
                   "Late",
                   {{"Scenes/Late.scene",
                     [] {
                       // Twenty good roots take the indices 0 to 19, so the bad one is object 20,
                       // as the expected "/objects/20" says.
                       auto file = nlohmann::json::parse(SceneOfRoots(20, "late"));
                       file["objects"].push_back({{"name", "Bad"}, {"components", {{{"type", "PfGone"}}}}});
                       return file.dump();
                     }()}},
                   {"Scenes/Late.scene", "/objects/20 'Bad'", "PfGone"}}),
    [](const auto& info) { return std::string(info.param.name); });

using ResourcesTest = ContentTest;

// A missing resource is an empty answer, not an error: empty text, no bytes, a null pointer or a
// null JSON value. Callers have to test for it, and empty text alone does not tell a missing file
// from an empty one.
TEST_F(ResourcesTest, MissingResourcesGiveEmptyValues) {
  Files({{"Data/Only.json", R"({"a": 1})"}});
  EXPECT_EQ(Resources::LoadText("Data/Missing"), "");
  EXPECT_TRUE(Resources::LoadBytes("Data/Missing").empty());
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Missing"), nullptr);
  EXPECT_TRUE(Resources::LoadJson("Data/Missing").is_null());
  EXPECT_TRUE(Resources::LoadAsset("Data/Missing", ResourceKind::Image).empty());
  EXPECT_FALSE(Resources::Exists("Data/Missing", ResourceKind::Text));
  EXPECT_TRUE(Resources::FindFile("Data/Missing", ResourceKind::Text).empty());
  // Present, but not of the kind asked for.
  EXPECT_EQ(Resources::LoadTemplate("Data/Only"), nullptr);
  EXPECT_TRUE(Resources::LoadAsset("Data/Only", ResourceKind::Sound).empty());
  // The same name loads as JSON, so the two empty answers above come from the kind asked for and
  // not from a file that was not indexed.
  EXPECT_EQ(Resources::LoadJson("Data/Only"), (nlohmann::json{{"a", 1}}));
}

// A resource path has no extension, so the kind asked for selects among files that share a name.
// Here Coin is a template, a text and an image at once.
TEST_F(ResourcesTest, OneNameHoldsSeveralKinds) {
  Files({{"Prefabs/Coin.prefab", R"({"name": "CoinObject"})"},
         {"Prefabs/Coin.json", R"({"value": 5})"},
         {"Prefabs/Coin.png", "PNGDATA"},
         {"Data/Blob.txt", "as text"},
         {"Data/Blob.bytes", std::string("\x01\x00\x02", 3)}});
  // The text is the .json file, not the .prefab, although both contain JSON.
  EXPECT_EQ(Resources::LoadText("Prefabs/Coin"), R"({"value": 5})");
  EXPECT_EQ(Resources::LoadJson("Prefabs/Coin"), (nlohmann::json{{"value", 5}}));
  const Template* prefab = Resources::LoadTemplate("Prefabs/Coin");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->root()["name"], "CoinObject");
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Coin"), prefab);  // cached
  Resources::Asset image = Resources::LoadAsset("Prefabs/Coin", ResourceKind::Image);
  EXPECT_EQ(image.extension, ".png");
  EXPECT_EQ(std::string(image.bytes.begin(), image.bytes.end()), "PNGDATA");
  EXPECT_EQ(Resources::FindFile("Prefabs/Coin", ResourceKind::Template).filename(), "Coin.prefab");
  EXPECT_EQ(Resources::SourceName("Prefabs/Coin", ResourceKind::Text), "Prefabs/Coin.json");

  // Blob exists as .txt and as .bytes, and each call must pick its own. The file holds a zero in
  // the middle, so its length is passed when the string is built, and the result has to keep all
  // three bytes.
  EXPECT_EQ(Resources::LoadBytes("Data/Blob"), (std::vector<uint8_t>{1, 0, 2}));
  EXPECT_EQ(Resources::LoadText("Data/Blob"), "as text");
}

// Unlike a missing file, which gives null, a file that is present but malformed throws. The stray
// bracket is on the third line, and the message has to say so.
TEST_F(ResourcesTest, MalformedJsonNamesFileAndLine) {
  Files({{"Data/Broken.json", "{\n  \"a\": 1,\n  \"b\": ]\n}"}});
  try {
    Resources::LoadJson("Data/Broken");
    ADD_FAILURE() << "no ContentError";
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Data/Broken.json:3:"));
  }
}

// The folder must match as a whole part of the path: "Prefabs" takes in its subfolder UI but not
// PrefabsOld, whose name merely begins the same way.
TEST_F(ResourcesTest, ListGivesSortedPathsOfOneKindBelowAFolder) {
  Files({{"Prefabs/b.prefab", "{}"},
         {"Prefabs/A.prefab", "{}"},
         {"Prefabs/UI/Window.prefab", "{}"},
         {"Prefabs/UI/Window.png", "x"},
         {"Prefabs/Notes.txt", "x"},
         {"PrefabsOld/Z.prefab", "{}"},
         {"Other/Y.prefab", "{}"}});
  // The order goes by character code, in which capitals come before small letters, so "A" and "UI"
  // stand ahead of "b".
  const std::vector<std::string> prefabs{"Prefabs/A", "Prefabs/UI/Window", "Prefabs/b"};
  EXPECT_EQ(Resources::List("Prefabs", ResourceKind::Template), prefabs);
  EXPECT_EQ(Resources::List("Prefabs/", ResourceKind::Template), prefabs);
  EXPECT_EQ(Resources::List("Prefabs/UI", ResourceKind::Image), (std::vector<std::string>{"Prefabs/UI/Window"}));
  EXPECT_EQ(Resources::List("Prefabs", ResourceKind::Text), (std::vector<std::string>{"Prefabs/Notes"}));
  // An empty folder name means the whole resource root: three templates below Prefabs, one in
  // PrefabsOld and one in Other.
  EXPECT_EQ(Resources::List("", ResourceKind::Template).size(), 5u);
  EXPECT_TRUE(Resources::List("Missing", ResourceKind::Template).empty());
}

}  // namespace
