// Packaged resources by path without extension ("Prefabs/UI/PauseWindow",
// "Data/Constants", "version"). The root is the resources/ folder beside the binary or
// the --resources folder; an index of its files is built once. A missing resource
// yields the empty value; a malformed template or JSON throws ContentError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Template;

enum class ResourceKind { Text, Bytes, Template, Scene, Image, Sound, Font };

class Resources {
 public:
  /// Sets the root and indexes it; false (and an empty index) when it is not a folder.
  static bool SetRoot(const std::filesystem::path& root);
  static const std::filesystem::path& Root();
  /// "resources" beside the running binary.
  static std::filesystem::path DefaultRoot();

  static bool Exists(std::string_view path, ResourceKind kind);
  /// The file behind a resource, or an empty path.
  static std::filesystem::path FindFile(std::string_view path, ResourceKind kind);
  /// A readable name for messages: the file relative to the root, or the path itself.
  static std::string SourceName(std::string_view path, ResourceKind kind);

  static std::string LoadText(std::string_view path, ResourceKind kind = ResourceKind::Text);
  static std::vector<uint8_t> LoadBytes(std::string_view path);
  /// A null value when missing.
  static nlohmann::json LoadJson(std::string_view path);
  /// Cached; null when missing.
  static const Template* LoadTemplate(std::string_view path);
  /// Image and sound files are returned as raw bytes with their extension (".png").
  struct Asset {
    std::vector<uint8_t> bytes;
    std::string extension;
    bool empty() const { return bytes.empty(); }
  };
  static Asset LoadAsset(std::string_view path, ResourceKind kind);

  /// Every resource path of a kind below a folder ("Prefabs/UI"), sorted.
  static std::vector<std::string> List(std::string_view folder, ResourceKind kind);
  /// Drops cached templates (content tools reload after edits).
  static void ClearCache();
};

}  // namespace engine
