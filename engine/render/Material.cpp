/*
 * Builds materials from JSON and keeps their named float parameters. FromJson starts from an unlit
 * material, applies one key at a time and throws ContentError with the source and key in the
 * message, so a caller gets either a complete material or none. Lookup by path and the default
 * material are passed on to the current Renderer.
 */
#include "engine/render/Material.h"

#include <atomic>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Atomic, so materials constructed on different threads still get distinct ids.
std::atomic<uint32_t> g_nextMaterialId{1};

// Serves both directions of the name lookup. A shader without an entry cannot be named in a file
// and prints as "?".
constexpr std::pair<BuiltinShader, const char*> kShaderNames[] = {
    {BuiltinShader::UnlitTextured, "UnlitTextured"},
    {BuiltinShader::VertexAlpha, "VertexAlpha"},
    {BuiltinShader::Glint, "Glint"},
};

Color ReadColor(const nlohmann::json& value, const std::string& where) {
  Color c;
  // A string that does not parse as hex falls through to the error at the end.
  if (value.is_string() && Color::FromHex(value.get<std::string>().c_str(), c)) return c;
  // Alpha is required in this form: [1, 0, 0] is rejected, [1, 0, 0, 1] is opaque red.
  if (value.is_array() && value.size() == 4) {
    float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (size_t i = 0; i < 4; ++i) {
      if (!value[i].is_number()) throw ContentError(where + ": colour parts must be numbers");
      *parts[i] = value[i].get<float>();
    }
    return c;
  }
  throw ContentError(where + ": a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

}  // namespace

// The match is exact, including case, and `out` keeps its old value when nothing matches.
bool ParseBuiltinShader(std::string_view name, BuiltinShader& out) {
  for (auto [shader, text] : kShaderNames)
    if (name == text) {
      out = shader;
      return true;
    }
  return false;
}

const char* BuiltinShaderName(BuiltinShader shader) {
  for (auto [s, text] : kShaderNames)
    if (s == shader) return text;
  return "?";
}

Material::Material(BuiltinShader shader, std::string name)
    : shader_(shader), name_(std::move(name)), id_(g_nextMaterialId++) {}

Material* Material::Load(std::string_view path) { return Renderer::Current().LoadMaterial(path); }

Material* Material::Default() { return Renderer::Current().defaultMaterial(); }

std::unique_ptr<Material> Material::FromJson(const nlohmann::json& json, const std::string& source) {
  if (!json.is_object()) throw ContentError(source + ": a material is a JSON object");
  auto material = std::make_unique<Material>(BuiltinShader::UnlitTextured, source);
  std::string texturePath;
  bool repeat = false;
  for (auto& [key, value] : json.items()) {
    const std::string where = source + ": \"" + key + "\"";
    if (key == "shader") {
      if (!value.is_string() || !ParseBuiltinShader(value.get<std::string>(), material->shader_))
        throw ContentError(where + ": one of UnlitTextured, VertexAlpha, Glint");
    } else if (key == "color") {
      material->color_ = ReadColor(value, where);
    } else if (key == "texture") {
      if (!value.is_string() && !value.is_null()) throw ContentError(where + ": a resource path or null");
      texturePath = value.is_string() ? value.get<std::string>() : "";
    } else if (key == "textureRepeat") {
      if (!value.is_boolean()) throw ContentError(where + ": true or false");
      repeat = value.get<bool>();
    } else if (key == "floats") {
      if (!value.is_object()) throw ContentError(where + ": an object of numbers");
      for (auto& [name, number] : value.items()) {
        if (!number.is_number()) throw ContentError(where + "." + name + ": a number");
        material->SetFloat(name, number.get<float>());
      }
    } else {
      // Unknown keys are errors, so a misspelt key is reported instead of being silently ignored.
      throw ContentError(where + ": unknown key (shader, color, texture, textureRepeat, floats)");
    }
  }
  // The load waits for the end of the loop because it needs the wrap mode: nlohmann's default
  // object iterates in key order, so "texture" is visited before "textureRepeat".
  if (!texturePath.empty())
    material->mainTexture_ = Texture::Load(texturePath, repeat ? TextureWrap::Repeat : TextureWrap::Clamp);
  return material;
}

float Material::GetFloat(std::string_view name, float fallback) const {
  for (auto& [key, value] : floats_)
    if (key == name) return value;
  return fallback;
}

// Overwrites an existing entry in place, so a name occurs once in the list and the first match in
// GetFloat is the only one.
void Material::SetFloat(std::string_view name, float value) {
  for (auto& [key, v] : floats_)
    if (key == name) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(name), value);
}

// Tells a parameter that was set from one for which GetFloat would return its fallback.
bool Material::HasFloat(std::string_view name) const {
  for (auto& [key, value] : floats_)
    if (key == name) return true;
  return false;
}

}  // namespace engine
