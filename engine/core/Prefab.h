// Prefab and scene files: JSON object trees (name, tag, active, transform, components
// with named fields, children, nested templates) turned into live objects. References
// between objects and components of one file are paths. Errors throw ContentError with
// the file and the place ("Prefabs/Car: /children/1 'Wheel': component WheelController:
// field 'radius': expected a number").
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses JSON text; a syntax error names `source` with line and column.
nlohmann::json ParseJson(std::string_view text, const std::string& source);

/// A parsed prefab: one object tree, instantiated any number of times.
class Template {
 public:
  /// Throws ContentError on malformed text.
  static std::unique_ptr<Template> Parse(std::string_view text, std::string source);
  Template(nlohmann::json root, std::string source) : root_(std::move(root)), source_(std::move(source)) {}

  const nlohmann::json& root() const { return root_; }
  /// The resource path or file it came from, for error messages.
  const std::string& source() const { return source_; }
  /// The resource path it was loaded as ("Prefabs/Coin"); empty for parsed text.
  const std::string& resourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

 private:
  nlohmann::json root_;
  std::string source_;
  std::string resourcePath_;
};

/// A live copy of `prefab` under `parent` (or in the active scene); Awake and OnEnable
/// run at once for active objects. Throws ContentError when the template is invalid.
GameObject* Instantiate(const Template& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Template& prefab, Vector3 position, float rotation, Transform* parent = nullptr);

/// Builds the template's tree without waking it and throws ContentError on any fault;
/// the content tools check every prefab this way.
void ValidateTemplate(const Template& prefab);

/// Builds a complete, not yet live scene from scene-file JSON (`{"objects": [...]}`).
std::unique_ptr<Scene> BuildScene(std::string name, const nlohmann::json& file, const std::string& source);

/// Incremental scene building for asynchronous loads: each of seven steps builds up to its
/// seventh of the scene's objects (children and nested templates counted), so progress
/// rises over several frames, the same frames on every machine.
class SceneLoadJob {
 public:
  SceneLoadJob(std::string name, std::string resourcePath);
  ~SceneLoadJob();
  /// Does one frame's share of work; true when finished (check failed()).
  bool Step();
  float progress() const { return progress_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  std::unique_ptr<Scene> TakeScene();

 private:
  struct State;
  std::unique_ptr<State> state_;
  float progress_ = 0.f;
  std::string error_;
};

/// An object tree as prefab JSON (references as paths within the tree): for dumps,
/// and a valid prefab file when written out.
nlohmann::json DumpObject(const GameObject& object);
nlohmann::json DumpFields(const Component& component);

}  // namespace engine
