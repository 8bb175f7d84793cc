// Declared fields: each component class lists its fields once in `Fields(visitor)`, and
// that one list serves loading from content files, Instantiate's deep copy and dumps.
// The visitor sees plain values, references to objects and components (raw or Ref<>), resource
// paths, arrays and nested records. The registry maps class names in content files to
// component types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// Where a component reference is stored and which class it accepts.
struct ComponentSlot {
  void* field = nullptr;
  const ComponentType* type = nullptr;
  bool (*accepts)(const Component*) = nullptr;
  void (*assign)(void* field, Component* value) = nullptr;
  Component* (*read)(const void* field) = nullptr;
};

/// Where an object reference kept in something other than a `GameObject*` is stored.
struct ObjectSlot {
  void* field = nullptr;
  void (*assign)(void* field, GameObject* value) = nullptr;
  GameObject* (*read)(const void* field) = nullptr;
};

/// A resource referenced by its path ("Prefabs/Coin"); resolved by whoever uses it.
struct ResourcePath {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const ResourcePath&) const = default;
};

class FieldVisitor;

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); } && !std::is_base_of_v<Component, T>;

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int32_t& v) = 0;
  virtual void Value(const char* name, int64_t& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, double& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vector2& v) = 0;
  virtual void Value(const char* name, Vector3& v) = 0;
  virtual void Value(const char* name, Color& v) = 0;
  virtual void Value(const char* name, ResourcePath& v) = 0;
  virtual void ObjectRef(const char* name, GameObject*& v) = 0;
  virtual void ComponentRef(const char* name, const ComponentSlot& slot) = 0;
  /// A `Ref<GameObject>` field. Visitors that resolve references later override this;
  /// for the others it reads and writes through ObjectRef at once.
  virtual void ObjectRef(const char* name, const ObjectSlot& slot) {
    GameObject* v = slot.read(slot.field);
    ObjectRef(name, v);
    slot.assign(slot.field, v);
  }
  /// Reading visitors set `count` and the array is resized to it; return false to skip.
  virtual bool BeginArray(const char* name, size_t& count) = 0;
  virtual void EndArray() = 0;
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;

  /// Elements of an array are visited with a null name.
  template <class T>
  void operator()(const char* name, T& v) {
    if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<int32_t>(v);
      Value(name, raw);
      v = static_cast<T>(raw);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
      using C = std::remove_pointer_t<T>;
      ComponentSlot slot;
      slot.field = &v;
      slot.type = &ComponentType::Of<C>();
      slot.accepts = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
      slot.assign = [](void* f, Component* c) { *static_cast<C**>(f) = dynamic_cast<C*>(c); };
      slot.read = [](const void* f) -> Component* { return *static_cast<C* const*>(f); };
      ComponentRef(name, slot);
    } else if constexpr (IsRef<T>::value && std::is_base_of_v<Component, typename IsRef<T>::Target>) {
      using C = typename IsRef<T>::Target;
      ComponentSlot slot;
      slot.field = &v;
      slot.type = &ComponentType::Of<C>();
      slot.accepts = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
      slot.assign = [](void* f, Component* c) { *static_cast<Ref<C>*>(f) = dynamic_cast<C*>(c); };
      slot.read = [](const void* f) -> Component* { return static_cast<const Ref<C>*>(f)->Get(); };
      ComponentRef(name, slot);
    } else if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>) {
      ObjectSlot slot;
      slot.field = &v;
      slot.assign = [](void* f, GameObject* go) { *static_cast<T*>(f) = go; };
      slot.read = [](const void* f) -> GameObject* { return static_cast<const T*>(f)->Get(); };
      ObjectRef(name, slot);
    } else if constexpr (std::is_same_v<T, GameObject*>) {
      ObjectRef(name, v);
    } else if constexpr (HasFields<T>) {
      if (BeginRecord(name)) {
        v.Fields(*this);
        EndRecord();
      }
    } else if constexpr (requires { typename T::value_type; v.resize(size_t{}); } && !std::is_same_v<T, std::string>) {
      size_t count = v.size();
      if (BeginArray(name, count)) {
        v.resize(count);
        for (auto& element : v) (*this)(nullptr, element);
        EndArray();
      }
    } else {
      Value(name, v);
    }
  }
};

// std::vector<bool> has no element references; fields use std::vector<char> or a record.
template <>
void FieldVisitor::operator()(const char*, std::vector<bool>&) = delete;

/// Component classes by the name content files use.
class ComponentRegistry {
 public:
  template <class T>
  static bool Register() {
    return Add(ComponentType::Of<T>());
  }
  static bool Add(const ComponentType& type);
  static const ComponentType* Find(std::string_view name);
  static const std::map<std::string, const ComponentType*, std::less<>>& All();
};

}  // namespace engine

#define RIDGELINE_CONCAT_INNER(a, b) a##b
#define RIDGELINE_CONCAT(a, b) RIDGELINE_CONCAT_INNER(a, b)
/// Registers a component class for content files; put it in the class's .cpp file.
#define RIDGELINE_COMPONENT(T) \
  [[maybe_unused]] static const bool RIDGELINE_CONCAT(kRegistered_, __COUNTER__) = ::engine::ComponentRegistry::Register<T>()
