/*
 * Turns prefab and scene JSON into trees of game objects, and writes live objects back out as
 * JSON. Component fields travel through one visitor interface: a reader fills them from JSON and a
 * writer produces JSON from them. References to objects and components are noted while a tree is
 * built and assigned once the possible targets exist. Trees are assembled detached and resolved
 * first; the Instantiate functions attach them live as the last step, while scene loading puts the
 * roots into a new Scene, either in one go or spread over several Step calls. Copying a live
 * object pipes the writer into the reader with raw addresses as references. Faults in content are
 * thrown as ContentError with the place they were found.
 */
#include "engine/core/Prefab.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Path is for content and dumps, where a reference is a string such as "Axle/Wheel". Pointer
// writes the target's address as an unsigned integer, which has meaning only inside the running
// process; Clone uses it.
enum class RefMode { Path, Pointer };

// A reference that has been read but not yet assigned. Its slot points at the field inside a built
// component, so that component must still exist when the reference is resolved. A non-null
// object.field marks an object reference; otherwise the component slot applies.
struct PendingRef {
  json value;
  ObjectSlot object;  ///< set for object references, `slot` for component ones
  ComponentSlot slot;
  // Kept as finished text, because the reader that knows the location is gone by the time the
  // target is looked up.
  std::string where;
};

// Does not return, so code after a check that calls it can rely on the check having passed.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ContentError(where + ": " + what); }

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Makes a misspelt key an error instead of a silently ignored setting. The value must already be
// known to be a JSON object, since key() throws on the iterators of other types.
void CheckKeys(const json& object, std::initializer_list<const char*> allowed, const std::string& where,
               const char* what) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) Fail(where, std::string("unknown ") + what + " key " + Quote(it.key()));
  }
}

// Integers pass as well as fractions; either is narrowed to float.
float ReadNumber(const json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, "expected a number, got " + std::string(j.type_name()));
  return j.get<float>();
}

// With two elements z keeps whatever a default-constructed Vector3 holds, so a caller needing
// another z has to set it, as ReadTransform does for scale.
Vector3 ReadVector(const json& j, const std::string& where, bool allowZ) {
  if (!j.is_array() || j.size() < 2 || j.size() > (allowZ ? 3u : 2u))
    Fail(where, allowZ ? "expected [x, y] or [x, y, z]" : "expected [x, y]");
  Vector3 v;
  v.x = ReadNumber(j[0], where);
  v.y = ReadNumber(j[1], where);
  if (j.size() == 3) v.z = ReadNumber(j[2], where);
  return v;
}

// Reads declared fields from a JSON object; references are collected for later resolution.
class JsonFieldReader final : public FieldVisitor {
 public:
  // Keeps a pointer to the JSON rather than a copy, so `fields` must outlive the reader. The text
  // ending in ": field " is the prefix to which Where adds the quoted field path.
  JsonFieldReader(const json& fields, std::string where, std::vector<PendingRef>& refs, RefMode mode)
      : refs_(refs), mode_(mode) {
    if (!fields.is_object()) Fail(where, "fields must be an object");
    stack_.push_back({&fields, 0, {}, std::move(where) + ": field ", ""});
  }

  // Call after the component's Fields has run: a key still unread by then was not declared by the
  // component and is an error. Nested records are checked by EndRecord.
  void Finish() { CheckUnused(stack_.front()); }

  // Here and in the other overloads a missing key leaves the variable untouched, so the
  // component's default, or the value a template gave it, stays in force.
  void Value(const char* name, bool& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_boolean()) Error("expected true or false, got " + std::string(j->type_name()));
      v = j->get<bool>();
    }
  }
  // Integer has checked the range before the cast, so narrowing to 32 bits loses nothing.
  void Value(const char* name, int32_t& v) override {
    if (const json* j = Take(name)) v = static_cast<int32_t>(Integer(*j, std::numeric_limits<int32_t>::min(),
                                                                     std::numeric_limits<int32_t>::max()));
  }
  void Value(const char* name, int64_t& v) override {
    if (const json* j = Take(name))
      v = Integer(*j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  }
  void Value(const char* name, float& v) override {
    if (const json* j = Take(name)) v = Number(*j);
  }
  // Does its own check because Number goes through float and would drop digits a double can hold.
  void Value(const char* name, double& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_number()) Error("expected a number, got " + std::string(j->type_name()));
      v = j->get<double>();
    }
  }
  void Value(const char* name, std::string& v) override {
    if (const json* j = Take(name)) {
      if (!j->is_string()) Error("expected a string, got " + std::string(j->type_name()));
      v = j->get<std::string>();
    }
  }
  void Value(const char* name, Vector2& v) override {
    if (const json* j = Take(name)) {
      Vector3 r = ReadVector(*j, Where(), false);
      v = {r.x, r.y};
    }
  }
  void Value(const char* name, Vector3& v) override {
    if (const json* j = Take(name)) v = ReadVector(*j, Where(), true);
  }
  // Accepts a hex string or an array of three or four numbers; with three, alpha becomes 1. A bad
  // element is reported under the name of the whole colour, since the elements are read without
  // going through Take.
  void Value(const char* name, Color& v) override {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_string()) {
      if (!Color::FromHex(j->get<std::string>().c_str(), v)) Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    } else if (j->is_array() && (j->size() == 3 || j->size() == 4)) {
      v.r = Number((*j)[0]);
      v.g = Number((*j)[1]);
      v.b = Number((*j)[2]);
      v.a = j->size() == 4 ? Number((*j)[3]) : 1.f;
    } else {
      Error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    }
  }
  // Null stands for an empty path, matching what the writer puts out for one.
  void Value(const char* name, ResourcePath& v) override {
    if (const json* j = Take(name)) {
      if (j->is_null()) v.path.clear();
      else if (j->is_string()) v.path = j->get<std::string>();
      else Error("expected a resource path string, got " + std::string(j->type_name()));
    }
  }
  // Wraps the plain pointer in a slot so both kinds of object reference share one deferred route.
  // The casts back from void pointer are valid because the field was taken from a GameObject
  // pointer variable.
  void ObjectRef(const char* name, GameObject*& v) override {
    ObjectSlot slot;
    slot.field = &v;
    slot.assign = [](void* f, GameObject* go) { *static_cast<GameObject**>(f) = go; };
    slot.read = [](const void* f) { return *static_cast<GameObject* const*>(f); };
    ObjectRef(name, slot);
  }
  // Null needs no target and is assigned at once. Anything else waits in the list, because its
  // target may stand later in the tree and not be built yet.
  void ObjectRef(const char* name, const ObjectSlot& slot) override {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
      slot.assign(slot.field, nullptr);
      return;
    }
    CheckRef(*j);
    PendingRef r;
    // The JSON value is copied, not pointed to: Clone destroys each component's JSON at the end of
    // its loop turn and resolves the references afterwards.
    r.value = *j;
    r.object = slot;
    r.where = Where();
    refs_.push_back(std::move(r));
  }
  void ComponentRef(const char* name, const ComponentSlot& slot) override {
    const json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
      slot.assign(slot.field, nullptr);
      return;
    }
    CheckRef(*j);
    PendingRef r;
    r.value = *j;
    r.slot = slot;
    r.where = Where();
    refs_.push_back(std::move(r));
  }
  // A missing key gives false with `count` untouched and no frame pushed, so EndArray belongs only
  // after a true result. BeginRecord and EndRecord pair up the same way.
  bool BeginArray(const char* name, size_t& count) override {
    const json* j = Take(name);
    if (!j) return false;
    if (!j->is_array()) Error("expected an array, got " + std::string(j->type_name()));
    // The path grows with nesting, without losing the outer names. Record "track" pushes "track.",
    // array "points" inside it pushes "track.points", and taking its third element makes Where
    // report 'track.points[2]'.
    stack_.push_back({j, 0, {}, stack_.back().where, stack_.back().path + currentKey_});
    count = j->size();
    return true;
  }
  void EndArray() override { stack_.pop_back(); }
  bool BeginRecord(const char* name) override {
    const json* j = Take(name);
    if (!j) return false;
    if (!j->is_object()) Error("expected an object, got " + std::string(j->type_name()));
    stack_.push_back({j, 0, {}, stack_.back().where, stack_.back().path + currentKey_ + "."});
    return true;
  }
  // The check must come before the pop, as the frame holds the list of keys that were read.
  void EndRecord() override {
    CheckUnused(stack_.back());
    stack_.pop_back();
  }

 private:
  // One open JSON container. `index` is the next element of an array, `used` lists the keys read
  // from an object, and `where` and `path` are the prefixes from which an error location is made.
  struct Frame {
    const json* value;
    size_t index;
    std::vector<std::string> used;
    std::string where;
    std::string path;
  };

  // Finds the value for the next field. Inside an array the name is ignored and elements are
  // handed out in order, with null past the end; inside an object the name is looked up and marked
  // as read. The result points into the JSON document.
  const json* Take(const char* name) {
    Frame& f = stack_.back();
    if (f.value->is_array()) {
      if (f.index >= f.value->size()) return nullptr;
      currentKey_ = "[" + std::to_string(f.index) + "]";
      return &(*f.value)[f.index++];
    }
    // Set before the lookup so that an error about the value found can name it.
    currentKey_ = name ? name : "";
    auto it = f.value->find(currentKey_);
    if (it == f.value->end()) return nullptr;
    f.used.push_back(currentKey_);
    return &*it;
  }

  // Describes the value last taken, so it must be called before another Take or a nested container
  // changes the current key.
  std::string Where() const {
    const Frame& f = stack_.back();
    return f.where + Quote(f.path + currentKey_);
  }
  [[noreturn]] void Error(const std::string& what) const { Fail(Where(), what); }

  void CheckUnused(const Frame& f) const {
    for (auto it = f.value->begin(); it != f.value->end(); ++it)
      if (std::find(f.used.begin(), f.used.end(), it.key()) == f.used.end())
        Fail(f.where + Quote(f.path + it.key()), "unknown field");
  }

  // Returns a whole number within lo and hi or throws. A number written with a decimal point is
  // accepted if it has no fraction: 3.0 gives 3, while 3.5 fails.
  int64_t Integer(const json& j, int64_t lo, int64_t hi) const {
    double d = 0.0;
    if (j.is_number_integer()) {
      // Must come before the signed conversion: 18446744073709551615 would turn into -1 there and
      // then pass the range test below.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        Error("integer out of range");
      int64_t v = j.get<int64_t>();
      if (v < lo || v > hi) Error("integer out of range");
      return v;
    }
    if (j.is_number_float()) {
      d = j.get<double>();
      // INT64_MAX rounds up to 2^63 as a double, which no int64 holds: that bound is exclusive.
      const double upper = static_cast<double>(hi);
      // The int32 maximum is exact as a double, so for it the bound stays inclusive.
      const bool below = hi == std::numeric_limits<int64_t>::max() ? d < upper : d <= upper;
      // Both possible lower bounds are exact as doubles, so comparing with them includes them. A
      // value failing any of these tests falls through to the error, which keeps the cast from
      // overflowing.
      if (std::floor(d) == d && d >= static_cast<double>(lo) && below) return static_cast<int64_t>(d);
    }
    Error("expected an integer, got " + std::string(j.type_name()));
  }
  float Number(const json& j) const {
    if (!j.is_number()) Error("expected a number, got " + std::string(j.type_name()));
    return j.get<float>();
  }
  // Guarantees the type that the later conversion of the pending value expects, and reports a
  // wrong one here, where the field's location is still known.
  void CheckRef(const json& j) const {
    if (mode_ == RefMode::Path && !j.is_string()) Error("expected a path string or null, got " + std::string(j.type_name()));
    if (mode_ == RefMode::Pointer && !j.is_number_unsigned()) Error("bad reference");
  }

  // The front is the whole fields object and the back is the innermost open container.
  std::vector<Frame> stack_;
  // Owned by the caller, so the collected references outlive this reader.
  std::vector<PendingRef>& refs_;
  RefMode mode_;
  std::string currentKey_;
};

// Writes declared fields as JSON; references as paths within `root` or as raw pointers.
class JsonFieldWriter final : public FieldVisitor {
 public:
  // `root` is where written paths start. With a null root in Path mode, paths run from the topmost
  // ancestor; Pointer mode does not use it.
  JsonFieldWriter(RefMode mode, const GameObject* root) : mode_(mode), root_(root) { stack_.push_back(json::object()); }

  // Moves the result out, so call it once, after Fields has closed each container it opened.
  json Take() { return std::move(stack_.front()); }

  // The parameters are non-const because the visitor interface also serves reading; this writer
  // does not change them.
  void Value(const char* name, bool& v) override { Put(name, v); }
  void Value(const char* name, int32_t& v) override { Put(name, v); }
  void Value(const char* name, int64_t& v) override { Put(name, v); }
  void Value(const char* name, float& v) override { Put(name, v); }
  void Value(const char* name, double& v) override { Put(name, v); }
  void Value(const char* name, std::string& v) override { Put(name, v); }
  void Value(const char* name, Vector2& v) override { Put(name, json::array({v.x, v.y})); }
  void Value(const char* name, Vector3& v) override { Put(name, json::array({v.x, v.y, v.z})); }
  void Value(const char* name, Color& v) override { Put(name, json::array({v.r, v.g, v.b, v.a})); }
  void Value(const char* name, ResourcePath& v) override { Put(name, v.path.empty() ? json() : json(v.path)); }
  using FieldVisitor::ObjectRef;
  // Declaring this overload alone would hide the others of the same name, hence the using
  // declaration. The slot form is left to the base class.
  void ObjectRef(const char* name, GameObject*& v) override { Put(name, Ref(v)); }
  // Path mode records only the path of the owning object; on loading, the slot picks the first
  // component there that it accepts. Pointer mode records the component's own address, since Clone
  // maps components separately from objects.
  void ComponentRef(const char* name, const ComponentSlot& slot) override {
    Component* c = slot.read(slot.field);
    if (!c) {
      Put(name, nullptr);
    } else if (mode_ == RefMode::Pointer) {
      Put(name, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(c)));
    } else {
      Put(name, Ref(c->gameObject()));
    }
  }
  // `count` stays as the caller passed it. The new container is built on top of the stack and
  // joins its parent only in Pop, so its key waits in names_ until then.
  bool BeginArray(const char* name, size_t&) override {
    names_.push_back(name ? name : "");
    stack_.push_back(json::array());
    return true;
  }
  void EndArray() override { Pop(); }
  bool BeginRecord(const char* name) override {
    names_.push_back(name ? name : "");
    stack_.push_back(json::object());
    return true;
  }
  void EndRecord() override { Pop(); }

 private:
  // Elements of an array have no key, so the name is dropped there; in an object a missing name
  // becomes the empty key.
  void Put(const char* name, json v) {
    json& top = stack_.back();
    if (top.is_array()) top.push_back(std::move(v));
    else top[name ? name : ""] = std::move(v);
  }
  // The finished container leaves the stack first, because Put writes to whatever is then on top,
  // which has to be the parent.
  void Pop() {
    json done = std::move(stack_.back());
    stack_.pop_back();
    std::string name = names_.back();
    names_.pop_back();
    Put(name.c_str(), std::move(done));
  }
  // Climbs from the target to the root collecting names, then joins them in reverse. With root
  // Car, a Wheel under Axle collects Wheel, Axle and yields "Axle/Wheel".
  json Ref(const GameObject* target) const {
    if (!target) return nullptr;
    if (mode_ == RefMode::Pointer) return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(target));
    std::vector<const std::string*> names;
    for (const GameObject* go = target; go; ) {
      // Stops before adding the root's own name, because FindBelow reads paths as starting beneath
      // the root.
      if (go == root_) break;
      names.push_back(&go->name());
      const Transform* p = go->transform().parent();
      go = p ? p->gameObject() : nullptr;
      if (!go && root_) return nullptr;  // outside the dumped tree
    }
    // The target is the root itself; FindBelow accepts this form.
    if (names.empty()) return ".";
    std::string path;
    // Names were gathered from the leaf upwards, so index 0 is the target and gets no slash after
    // it.
    for (size_t i = names.size(); i-- > 0;) {
      path += *names[i];
      if (i) path += '/';
    }
    return path;
  }

  RefMode mode_;
  const GameObject* root_;
  std::vector<json> stack_;
  std::vector<std::string> names_;
};

json TransformJson(const Transform& t) {
  Vector3 p = t.localPosition(), s = t.localScale();
  return {{"position", {p.x, p.y, p.z}}, {"rotation", t.localRotation()}, {"scale", {s.x, s.y, s.z}}};
}

// Keys that are left out keep the transform's present values, which on a template instance are
// those of the template.
void ReadTransform(const json& j, Transform& t, const std::string& where) {
  if (!j.is_object()) Fail(where, "transform must be an object");
  CheckKeys(j, {"position", "rotation", "scale"}, where, "transform");
  if (auto it = j.find("position"); it != j.end()) t.SetLocalPosition(ReadVector(*it, where + " position", true));
  if (auto it = j.find("rotation"); it != j.end()) t.SetLocalRotation(ReadNumber(*it, where + " rotation"));
  if (auto it = j.find("scale"); it != j.end()) {
    // A single number scales all three axes alike.
    if (it->is_number()) {
      float s = it->get<float>();
      t.SetLocalScale({s, s, s});
    } else {
      Vector3 s = ReadVector(*it, where + " scale", true);
      // A flat [x, y] scale must leave depth unscaled, whatever z a default Vector3 has.
      if (it->size() == 2) s.z = 1.f;
      t.SetLocalScale(s);
    }
  }
}

// Adds the object's name to the location if there is a usable one. It runs before the node has
// been validated, hence the type tests.
std::string NodeWhere(const std::string& parentWhere, const json& node, const std::string& pointer) {
  std::string where = parentWhere + pointer;
  if (node.is_object())
    if (auto it = node.find("name"); it != node.end() && it->is_string()) where += " " + Quote(it->get<std::string>());
  return where;
}

}  // namespace

// Builds detached object trees from prefab and scene JSON. A friend of GameObject and
// Scene: trees are assembled before they go live.
class SceneBuilder {
 public:
  // The template stack is held by reference and shared with the builders of nested templates, so
  // it must outlive this one and shows the whole chain of templates being built.
  SceneBuilder(std::string source, std::vector<std::string>& templateStack)
      : source_(std::move(source)), templateStack_(templateStack) {}

  /// `withChildren` false leaves out the node's own children (a template's are built with
  /// it), so an incremental load can build them later, one by one.
  std::unique_ptr<GameObject> Build(const json& node, const std::string& pointer, bool* persistent,
                                    bool withChildren = true) {
    std::string where = NodeWhere(source_ + ": ", node, pointer.empty() ? std::string("root") : pointer);
    if (!node.is_object()) Fail(where, "an object entry must be a JSON object");
    CheckKeys(node, {"name", "tag", "active", "persistent", "transform", "components", "children", "template"}, where,
              "object");
    // A null `persistent` marks a node that is not a scene root, where the key is an error even
    // when its value is false.
    if (auto it = node.find("persistent"); it != node.end()) {
      if (!persistent) Fail(where, "only root objects of a scene can be persistent");
      if (!it->is_boolean()) Fail(where, "persistent must be true or false");
      *persistent = it->get<bool>();
    }

    std::unique_ptr<GameObject> go;
    const bool instance = node.contains("template");
    // The template is built first and the node's own settings are laid over it, so whatever the
    // node leaves out keeps the template's value.
    if (auto it = node.find("template"); it != node.end()) {
      if (!it->is_string()) Fail(where, "template must be a resource path string");
      go = BuildNested(it->get<std::string>(), where);
    } else {
      go = GameObject::CreateDetached("GameObject");
    }
    if (auto it = node.find("name"); it != node.end()) {
      if (!it->is_string()) Fail(where, "name must be a string");
      go->SetName(it->get<std::string>());
    }
    if (auto it = node.find("tag"); it != node.end()) {
      if (!it->is_string()) Fail(where, "tag must be a string");
      go->SetTag(it->get<std::string>());
    }
    if (auto it = node.find("active"); it != node.end()) {
      if (!it->is_boolean()) Fail(where, "active must be true or false");
      go->activeSelf_ = it->get<bool>();
    }
    if (auto it = node.find("transform"); it != node.end()) ReadTransform(*it, go->transform(), where + ": transform");
    if (auto it = node.find("components"); it != node.end()) {
      if (!it->is_array()) Fail(where, "components must be an array");
      for (size_t i = 0; i < it->size(); ++i)
        ReadComponent((*it)[i], *go, where + ": components[" + std::to_string(i) + "]", instance);
    }
    // These are attached in addition to any children the template brought. The array check runs
    // even when the children are left for later.
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) Fail(where, "children must be an array");
      if (!withChildren) return go;
      for (size_t i = 0; i < it->size(); ++i)
        GameObject::AttachDetachedChild(go.get(), Build((*it)[i], pointer + "/children/" + std::to_string(i), nullptr));
    }
    return go;
  }

  /// Resolves the collected path references; `lookup` turns a path into an object.
  void Resolve(const std::function<GameObject*(std::string_view)>& lookup) {
    // Requires references collected in Path mode, where CheckRef has ensured that each value is a
    // string.
    for (PendingRef& r : refs) {
      const std::string path = r.value.get<std::string>();
      GameObject* target = lookup(path);
      if (!target) Fail(r.where, "reference " + Quote(path) + " not found");
      if (r.object.field) {
        r.object.assign(r.object.field, target);
        continue;
      }
      // When several components of the target fit, the first in the object's order is taken.
      Component* found = nullptr;
      for (auto& c : target->components())
        if (r.slot.accepts(c.get())) {
          found = c.get();
          break;
        }
      if (!found) Fail(r.where, "object " + Quote(path) + " has no component " + r.slot.type->name);
      r.slot.assign(r.slot.field, found);
    }
    // The slots point into finished components; dropping them keeps a later call from assigning
    // them again.
    refs.clear();
  }

  // An empty path or "." means the root itself; other paths start below it and do not contain its
  // name. Returns null if nothing matches.
  static GameObject* FindBelow(GameObject* root, std::string_view path) {
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
  }

  static GameObject* Clone(const GameObject& original, Transform* parent);
  static GameObject* AttachLive(std::unique_ptr<GameObject> go, Transform* parent) {
    return GameObject::AttachLive(std::move(go), parent);
  }

  static void MarkPersistent(Scene& scene, GameObject* root) { scene.persistentRoots_.push_back(root); }
  // Inserting at the current count appends, so roots keep the order in which they are added.
  static void AddRoot(Scene& scene, std::unique_ptr<GameObject> root) {
    scene.InsertRoot(std::move(root), scene.roots_.size());
  }
  static void AddChild(GameObject* parent, std::unique_ptr<GameObject> child) {
    GameObject::AttachDetachedChild(parent, std::move(child));
  }

  // Gathered by ReadComponent across successive Build calls and emptied by Resolve. The built
  // trees have to stay alive in between.
  std::vector<PendingRef> refs;

 private:
  std::unique_ptr<GameObject> BuildNested(const std::string& path, const std::string& where) {
    // The stack holds the templates now being built. If A contains B and B contains A, the stack
    // is A, B when A comes up again, and the build stops. Using one template twice side by side is
    // fine, as the first use is popped before the second.
    if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end())
      Fail(where, "template " + Quote(path) + " includes itself");
    const Template* t = Resources::LoadTemplate(path);
    if (!t) Fail(where, "template " + Quote(path) + " not found");
    templateStack_.push_back(path);
    // A separate builder makes errors name the template's own source and keeps the template's
    // references apart from those of the outer file.
    SceneBuilder nested(t->source(), templateStack_);
    std::unique_ptr<GameObject> go = nested.Build(t->root(), "", nullptr);
    GameObject* root = go.get();
    // Resolved before returning, so paths inside a template start at its own root and still work
    // when the instance is then given another name.
    nested.Resolve([root](std::string_view p) { return FindBelow(root, p); });
    templateStack_.pop_back();
    return go;
  }

  void ReadComponent(const json& entry, GameObject& go, const std::string& where, bool templateInstance) {
    if (!entry.is_object()) Fail(where, "a component entry must be a JSON object");
    CheckKeys(entry, {"type", "enabled", "fields"}, where, "component");
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string()) Fail(where, "component needs a \"type\" string");
    const std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) Fail(where, "unknown component type " + Quote(typeName));
    std::string cwhere = where + " " + typeName;
    // On a template instance, an entry of a type the template already has overrides its fields.
    Component* c = nullptr;
    // The first component of exactly this type is taken. Two entries of one type on an instance
    // therefore write to the same component, while on a plain object each entry adds its own.
    if (templateInstance)
      for (auto& existing : go.components())
        if (&existing->type() == type) {
          c = existing.get();
          break;
        }
    if (!c) {
      if (!type->create) Fail(cwhere, "component type " + Quote(typeName) + " cannot be created (abstract)");
      c = go.AddComponent(*type);
    }
    if (auto it = entry.find("enabled"); it != entry.end()) {
      if (!it->is_boolean()) Fail(cwhere, "enabled must be true or false");
      c->enabled_ = it->get<bool>();
    }
    // References land in the shared list for Resolve, and Finish rejects keys the component did
    // not ask for.
    if (auto it = entry.find("fields"); it != entry.end()) {
      JsonFieldReader reader(*it, cwhere, refs, RefMode::Path);
      c->Fields(reader);
      reader.Finish();
    }
  }

  std::string source_;
  std::vector<std::string>& templateStack_;
};

json ParseJson(std::string_view text, const std::string& source) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    size_t offset = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Cuts off the library's exception tag in front of the message; if the phrase is not found,
    // the whole text stays.
    if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
    throw ContentError(source + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + what);
  }
}

// Checks the syntax and the outermost type only. Wrong keys, types or references inside surface
// when the tree is built, or through ValidateTemplate.
std::unique_ptr<Template> Template::Parse(std::string_view text, std::string source) {
  json root = ParseJson(text, source);
  if (!root.is_object()) throw ContentError(source + ": a prefab file must hold one JSON object");
  return std::make_unique<Template>(std::move(root), std::move(source));
}

// References are assigned while the tree is still detached, so they are in place when it goes
// live. If anything throws before that, the unique_ptr frees the partial tree and nothing is
// attached.
GameObject* Instantiate(const Template& prefab, Transform* parent) {
  // Starting the stack with the prefab's own path catches a prefab that includes itself at the
  // first nested use.
  std::vector<std::string> stack{prefab.resourcePath().empty() ? prefab.source() : prefab.resourcePath()};
  SceneBuilder builder(prefab.source(), stack);
  std::unique_ptr<GameObject> go = builder.Build(prefab.root(), "", nullptr);
  GameObject* root = go.get();
  builder.Resolve([root](std::string_view p) { return SceneBuilder::FindBelow(root, p); });
  return SceneBuilder::AttachLive(std::move(go), parent);
}

// A dry run: builds and resolves exactly as Instantiate does, then lets the detached tree be
// destroyed. It throws at the first fault.
void ValidateTemplate(const Template& prefab) {
  std::vector<std::string> stack{prefab.resourcePath().empty() ? prefab.source() : prefab.resourcePath()};
  SceneBuilder builder(prefab.source(), stack);
  std::unique_ptr<GameObject> go = builder.Build(prefab.root(), "", nullptr);
  GameObject* root = go.get();
  builder.Resolve([root](std::string_view p) { return SceneBuilder::FindBelow(root, p); });
}

GameObject* Instantiate(const Template& prefab, Vector3 position, float rotation, Transform* parent) {
  std::vector<std::string> stack{prefab.resourcePath().empty() ? prefab.source() : prefab.resourcePath()};
  SceneBuilder builder(prefab.source(), stack);
  std::unique_ptr<GameObject> go = builder.Build(prefab.root(), "", nullptr);
  GameObject* root = go.get();
  builder.Resolve([root](std::string_view p) { return SceneBuilder::FindBelow(root, p); });
  // World placement is applied before the objects wake, as their Awake may read it.
  Transform& t = go->transform();
  // Transforms store local values, so the world placement is converted for a parent: a wanted
  // rotation of 120 under a parent turned by 90 is stored as 30. This replaces the prefab root's
  // own position and rotation but keeps its scale.
  if (parent) {
    t.SetLocalPosition(parent->InverseTransformPoint(position));
    t.SetLocalRotation(rotation - parent->rotation());
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  return SceneBuilder::AttachLive(std::move(go), parent);
}

namespace {

// Scene paths begin with a root's name: "Car/Axle/Wheel" selects root Car and looks up
// "Axle/Wheel" below it. The first root with that name decides; later ones of the same name are
// not tried.
GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots)
    if (r->name() == first) return slash == std::string_view::npos ? r : SceneBuilder::FindBelow(r, path.substr(slash + 1));
  return nullptr;
}

// Returns a reference into `file`, which must therefore outlive the result.
const json& SceneObjects(const json& file, const std::string& source) {
  if (!file.is_object()) throw ContentError(source + ": a scene file must hold one JSON object");
  CheckKeys(file, {"objects"}, source, "scene");
  auto it = file.find("objects");
  if (it == file.end() || !it->is_array()) throw ContentError(source + ": a scene needs an \"objects\" array");
  return *it;
}

}  // namespace

std::unique_ptr<Scene> BuildScene(std::string name, const json& file, const std::string& source) {
  const json& objects = SceneObjects(file, source);
  auto scene = std::make_unique<Scene>(std::move(name));
  // Starts empty because a scene file is not itself a template.
  std::vector<std::string> stack;
  SceneBuilder builder(source, stack);
  std::vector<GameObject*> roots;
  for (size_t i = 0; i < objects.size(); ++i) {
    bool persistent = false;
    auto go = builder.Build(objects[i], "/objects/" + std::to_string(i), &persistent);
    // The pointer has to be read here and for the persistent mark before ownership moves into the
    // scene below.
    roots.push_back(go.get());
    if (persistent) SceneBuilder::MarkPersistent(*scene, go.get());
    SceneBuilder::AddRoot(*scene, std::move(go));
  }
  // Waits until all roots exist, so an object may refer to one in a later root.
  builder.Resolve([&roots](std::string_view p) { return FindInRoots(roots, p); });
  return scene;
}

namespace {

// How much of a load's work a subtree is: its objects, those its templates bring included.
// A template that cannot be read, or includes itself, counts as one object; building it
// reports the fault.
size_t ObjectCount(const json& node, std::vector<std::string>& templates) {
  if (!node.is_object()) return 1;
  size_t count = 1;
  if (auto it = node.find("template"); it != node.end() && it->is_string()) {
    const std::string path = it->get<std::string>();
    // A template already being counted is skipped, which ends the recursion when templates include
    // each other.
    if (std::find(templates.begin(), templates.end(), path) == templates.end()) {
      try {
        if (const Template* t = Resources::LoadTemplate(path)) {
          templates.push_back(path);
          // The node and the template's root are one object, hence the minus one. A template of
          // three objects used by a node with one plain child gives 1 + 2 + 1 = 4.
          count += ObjectCount(t->root(), templates) - 1;
          templates.pop_back();
        }
      } catch (const std::exception&) {
      }
    }
  }
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const json& child : *it) count += ObjectCount(child, templates);
  return count;
}

size_t ObjectCount(const json& node) {
  std::vector<std::string> templates;
  return ObjectCount(node, templates);
}

// Progress marks of a load: the file parsed, every object built; waking the scene is the rest.
constexpr float kParsedProgress = 0.1f;
constexpr float kBuiltProgress = 0.9f;
// A scene's objects are spread over this many frames, so the bar climbs in steps a player
// sees. The shares are counted, not timed, so a load takes the same frames on every
// machine and a scripted run plays out the same under any load. Seven frames more than
// building at once keep the frame loop's fixed-step phase (six frames hold a whole
// number of physics steps), so scripted races drive as before.
constexpr size_t kMinBuildSteps = 7;

}  // namespace

struct SceneLoadJob::State {
  /// An object still to build: a root (no parent) or a child of a built object.
  struct Item {
    // Points into State's `file`, which must not change while items remain.
    const json* node;
    std::string pointer;
    // Stays valid between steps because the built tree already belongs to the scene.
    GameObject* parent;
    // The weight of the whole subtree, template objects included.
    size_t objects;
  };
  std::string name;
  std::string resourcePath;
  std::string source;
  json file;
  const json* objects = nullptr;
  std::unique_ptr<Scene> scene;
  std::vector<std::string> templateStack;
  std::unique_ptr<SceneBuilder> builder;
  // Not owned; kept in file order for looking up reference paths at the end.
  std::vector<GameObject*> roots;
  std::deque<Item> items;
  size_t totalObjects = 0;
  size_t builtObjects = 0;
  size_t steps = 0;
  // 0 means nothing is parsed yet, 1 that objects are being built, 2 that the scene is complete.
  int stage = 0;

  void Parse();
  /// Builds the next item; one too big for `room` is built without its children, which
  /// become the next items. Returns the objects built.
  size_t BuildNext(size_t room);
};

// Runs in a single step, including the counting, so that the total is known before the first
// object is built. Step catches whatever it throws.
void SceneLoadJob::State::Parse() {
  std::string text = Resources::LoadText(resourcePath, ResourceKind::Scene);
  source = Resources::SourceName(resourcePath, ResourceKind::Scene);
  if (text.empty()) throw ContentError("scene " + Quote(name) + " not found (" + resourcePath + ")");
  file = ParseJson(text, source);
  objects = &SceneObjects(file, source);
  scene = std::make_unique<Scene>(name);
  builder = std::make_unique<SceneBuilder>(source, templateStack);
  for (size_t i = 0; i < objects->size(); ++i) {
    const json& node = (*objects)[i];
    items.push_back({&node, "/objects/" + std::to_string(i), nullptr, ObjectCount(node)});
    totalObjects += items.back().objects;
  }
}

size_t SceneLoadJob::State::BuildNext(size_t room) {
  Item item = std::move(items.front());
  items.pop_front();
  const json* children = nullptr;
  // On an entry that is not an object, find returns end(), so the bad entry goes on to Build,
  // which reports it.
  if (auto it = item.node->find("children"); it != item.node->end() && it->is_array() && !it->empty())
    children = &*it;
  // Only a node with children of its own can be split. A large template without them is built
  // whole, even when it exceeds the room.
  const bool split = children && item.objects > room;
  bool persistent = false;
  // Children get a null pointer, so the persistent key is refused for them just as when Build
  // recurses itself.
  auto go = builder->Build(*item.node, item.pointer, item.parent ? nullptr : &persistent, !split);
  // Taken before ownership moves, because split children need it as their parent.
  GameObject* built = go.get();
  if (item.parent) {
    SceneBuilder::AddChild(item.parent, std::move(go));
  } else {
    roots.push_back(built);
    if (persistent) SceneBuilder::MarkPersistent(*scene, built);
    SceneBuilder::AddRoot(*scene, std::move(go));
  }
  if (!split) return item.objects;
  // Depth first, in file order: the children come next, so every parent gets them in order.
  size_t own = item.objects;
  // Pushing to the front in reverse leaves the first child foremost. What remains after
  // subtracting the children is the node plus its template's objects: 10 in all with children of 4
  // and 3 leaves 3. The min keeps the unsigned count from wrapping.
  for (size_t i = children->size(); i-- > 0;) {
    const json& child = (*children)[i];
    items.push_front({&child, item.pointer + "/children/" + std::to_string(i), built, ObjectCount(child)});
    own -= std::min(own, items.front().objects);
  }
  return own;
}

// Only stores the names; loading begins with the first Step.
SceneLoadJob::SceneLoadJob(std::string name, std::string resourcePath) : state_(std::make_unique<State>()) {
  state_->name = std::move(name);
  state_->resourcePath = std::move(resourcePath);
}

// Defined here because destroying the unique_ptr needs the complete State type.
SceneLoadJob::~SceneLoadJob() = default;

// Advances the load by one frame's share and returns true when it has ended, whether in success or
// failure. On failure the error text is set and there is no scene to take.
bool SceneLoadJob::Step() {
  State& s = *state_;
  try {
    if (s.stage == 0) {
      s.Parse();
      s.stage = 1;
      progress_ = kParsedProgress;
      return false;
    }
    if (s.stage == 1) {
      // Each step builds up to its cumulative share, so a scene of many small pieces takes
      // exactly kMinBuildSteps frames.
      ++s.steps;
      // The cumulative goal after this step. With 20 objects it is 2, then 5, then 8, reaching 20
      // at step seven; the max gives tiny scenes a goal of at least one.
      const size_t target = std::max<size_t>(1, s.totalObjects * std::min(s.steps, kMinBuildSteps) / kMinBuildSteps);
      size_t built = 0;
      while (!s.items.empty()) {
        // The test on `built` lets each step build one item even if the goal is already met, so
        // the load keeps moving after a large template overshot it.
        if (built > 0 && s.builtObjects + built >= target) break;
        // Room is what is left up to the goal, held at zero. If 9 objects are built and the goal
        // is 5, the room is 0 and an item with children is split.
        built += s.BuildNext(target - std::min(target, s.builtObjects + built));
      }
      s.builtObjects += built;
      // The max avoids dividing by zero for a scene without objects, which finishes in its first
      // build step.
      const float done = static_cast<float>(s.builtObjects) / static_cast<float>(std::max<size_t>(s.totalObjects, 1));
      // Maps the built share onto the stretch between the two marks: half the objects give 0.5.
      progress_ = kParsedProgress + (kBuiltProgress - kParsedProgress) * std::min(done, 1.f);
      if (!s.items.empty()) return false;
      auto& roots = s.roots;
      // Runs only when no items are left, as references may cross from one root to another.
      s.builder->Resolve([&roots](std::string_view p) { return FindInRoots(roots, p); });
      s.stage = 2;
      progress_ = kBuiltProgress;
      return true;
    }
  } catch (const std::exception& e) {
    // The exception ends here as text, and the half-built scene is released so TakeScene yields
    // null.
    error_ = e.what();
    s.scene.reset();
    return true;
  }
  return true;
}

// Call once Step has returned true. It gives ownership away, so a second call returns null.
std::unique_ptr<Scene> SceneLoadJob::TakeScene() { return std::move(state_->scene); }

// Instantiate of a live object: copy the structure, then every declared field through
// the same visitors as loading, with references into the copied tree redirected.
GameObject* SceneBuilder::Clone(const GameObject& original, Transform* parent) {
  // Both maps go from an original's address to its copy, and are complete before any field is
  // copied.
  std::unordered_map<uintptr_t, GameObject*> objects;
  std::unordered_map<uintptr_t, Component*> components;
  std::vector<std::pair<Component*, Component*>> pairs;

  // A std::function so that the lambda can call itself for the children. It copies structure, tags
  // and transforms and notes the component pairs; fields wait, since they may refer to objects not
  // copied yet.
  std::function<std::unique_ptr<GameObject>(const GameObject&)> copy = [&](const GameObject& src) {
    auto dst = GameObject::CreateDetached(src.name());
    dst->SetTag(src.tag());
    dst->activeSelf_ = src.activeSelf();
    Transform& t = dst->transform();
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    objects[reinterpret_cast<uintptr_t>(&src)] = dst.get();
    for (auto& c : src.components()) {
      // Skipped components get no pair, so their fields are not copied either.
      if (c->IsDestroyed()) continue;
      if (!c->type().create) {
        Log::Warning("Instantiate: " + c->type().name + " cannot be copied");
        continue;
      }
      Component* made = dst->AddComponent(c->type());
      made->enabled_ = c->enabled();
      components[reinterpret_cast<uintptr_t>(c.get())] = made;
      pairs.emplace_back(c.get(), made);
    }
    for (auto& child : src.transform().children()) GameObject::AttachDetachedChild(dst.get(), copy(*child));
    return dst;
  };
  std::unique_ptr<GameObject> root = copy(original);

  std::vector<PendingRef> refs;
  for (auto [src, dst] : pairs) {
    JsonFieldWriter writer(RefMode::Pointer, nullptr);
    src->Fields(writer);
    const json fields = writer.Take();  // the reader keeps a pointer: it must outlive it
    JsonFieldReader reader(fields, "Instantiate " + original.name(), refs, RefMode::Pointer);
    dst->Fields(reader);
  }
  for (PendingRef& r : refs) {
    auto raw = static_cast<uintptr_t>(r.value.get<uint64_t>());
    if (r.object.field) {
      auto it = objects.find(raw);
      // An address found in the map is a reference inside the tree and goes to the copy; any other
      // keeps its target. A copied car thus points at its own axle but still at the same track.
      r.object.assign(r.object.field, it != objects.end() ? it->second : reinterpret_cast<GameObject*>(raw));
    } else {
      auto it = components.find(raw);
      r.slot.assign(r.slot.field, it != components.end() ? it->second : reinterpret_cast<Component*>(raw));
    }
  }

  // With a parent, the copied local transform stays and is read relative to the new parent. An
  // original at local x 2 under an unrotated, unscaled parent at x 10 is placed at 12 without a
  // parent, and at local 2 with one.
  if (!parent) {
    // Without a parent the copy keeps the original's place in the world.
    Transform& t = root->transform();
    t.SetLocalPosition(original.transform().position());
    t.SetLocalRotation(original.transform().rotation());
    t.SetLocalScale(original.transform().lossyScale());
  }
  return SceneBuilder::AttachLive(std::move(root), parent);
}

// Paths are relative to the component's own object, so references leading outside its subtree come
// out as null. The const_cast is needed because Fields also serves reading; the writer leaves the
// values alone.
json DumpFields(const Component& component) {
  JsonFieldWriter writer(RefMode::Path, component.gameObject());
  const_cast<Component&>(component).Fields(writer);
  return writer.Take();
}

namespace {

// `root` is handed down unchanged so that paths at any depth start at the dumped object. The keys
// are ones Build reads, and objects brought by a template are written out in full rather than as a
// template key.
json DumpNode(const GameObject& go, const GameObject& root) {
  json node;
  node["name"] = go.name();
  if (go.tag() != "Untagged") node["tag"] = go.tag();
  node["active"] = go.activeSelf();
  node["transform"] = TransformJson(go.transform());
  json comps = json::array();
  for (auto& c : go.components()) {
    JsonFieldWriter writer(RefMode::Path, &root);
    c->Fields(writer);
    json entry = {{"type", c->type().name}, {"enabled", c->enabled()}};
    json fields = writer.Take();
    if (!fields.empty()) entry["fields"] = std::move(fields);
    comps.push_back(std::move(entry));
  }
  if (!comps.empty()) node["components"] = std::move(comps);
  json children = json::array();
  for (auto& child : go.transform().children()) children.push_back(DumpNode(*child, root));
  if (!children.empty()) node["children"] = std::move(children);
  return node;
}

}  // namespace

json DumpObject(const GameObject& object) { return DumpNode(object, object); }

GameObject* Instantiate(const GameObject& original, Transform* parent) { return SceneBuilder::Clone(original, parent); }

}  // namespace engine
