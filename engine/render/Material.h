// Materials: a built-in shader with its textures, a tint colour and named float
// parameters. Draws sharing one material and one texture are batched together, so
// share a material between renderers rather than copying it. Materials loaded from
// files are cached by the current Renderer; those made in code belong to their maker.
// Parameters are read when the frame is drawn, so animating one moves it that frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

class Texture;

/// The shaders every backend provides. Colours are blended premultiplied.
enum class BuiltinShader {
  UnlitTextured,  ///< vertex colour × texture × material colour
  VertexAlpha,    ///< vertex colour × material colour, opacity × the v texture coordinate
  Glint,          ///< unlit textured plus a soft diagonal highlight through ("offsetX", "offsetY")
};

/// "UnlitTextured", "VertexAlpha", "Glint"; false for other names.
bool ParseBuiltinShader(std::string_view name, BuiltinShader& out);
const char* BuiltinShaderName(BuiltinShader shader);

class Material {
 public:
  explicit Material(BuiltinShader shader = BuiltinShader::UnlitTextured, std::string name = "material");
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  /// A material file from the current renderer's cache: {"shader": "Glint", "color":
  /// "#FFFFFF", "texture": "Path", "textureRepeat": false, "floats": {"offsetX": 0}}.
  /// Null when there is no such file; throws ContentError when it is malformed.
  static Material* Load(std::string_view path);
  /// Throws ContentError naming `source` on a bad key or value.
  static std::unique_ptr<Material> FromJson(const nlohmann::json& json, const std::string& source);
  /// The shared unlit material that renderers without one use.
  static Material* Default();

  BuiltinShader shader() const { return shader_; }
  void SetShader(BuiltinShader shader) { shader_ = shader; }
  const std::string& name() const { return name_; }
  /// Creation order, a stable key for sorting draws.
  uint32_t id() const { return id_; }

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  /// Used when the renderer brings no texture of its own; not owned.
  const Texture* mainTexture() const { return mainTexture_; }
  void SetMainTexture(const Texture* texture) { mainTexture_ = texture; }

  float GetFloat(std::string_view name, float fallback = 0.f) const;
  void SetFloat(std::string_view name, float value);
  bool HasFloat(std::string_view name) const;

 private:
  BuiltinShader shader_;
  std::string name_;
  uint32_t id_;
  Color color_;
  const Texture* mainTexture_ = nullptr;
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
