/*
 * Keeps one name-sorted table of component types for the whole program, filled by registration and
 * read by name lookups.
 */
#include "engine/core/Fields.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first call, so registrations run from other files' static initialisers find it ready.
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
  static std::map<std::string, const ComponentType*, std::less<>> registry;
  return registry;
}

}  // namespace

bool ComponentRegistry::Add(const ComponentType& type) {
  // Only the address is kept, so `type` must outlive the table. On a name clash the first entry
  // stays.
  auto [it, inserted] = Registry().emplace(type.name, &type);
  if (!inserted && it->second != &type) Log::Error("ComponentRegistry: two classes are named " + type.name);
  return inserted;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

const std::map<std::string, const ComponentType*, std::less<>>& ComponentRegistry::All() { return Registry(); }

}  // namespace engine
