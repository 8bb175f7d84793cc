// Loading the game's packaged resources (text, JSON, binary tables) and locating the
// folder for the player's own files. Class-level and stateless: resources come from the
// engine's index, the data folder from Application. Blocking reads; main thread only.
// A missing resource is never an error here: callers get "" or no bytes and decide.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/common/BinaryTable.h"

namespace game {

class FileUtils {
 public:
  using BinaryLoad = std::function<void(BinaryTableReader& reader)>;

  /// The persistent data folder, always ending in "/"; player files live below it.
  static std::string GetApplicationPath();

  /// The packaged text resource at `path`, or "" when there is none.
  static std::string LoadJsonFromResources(std::string_view path);
  /// Like LoadJsonFromResources, looked up under TextResourcePath(path).
  static std::string LoadTextFromResources(std::string_view path);
  /// `path` without its last dot-suffix: "version.xml" → "version", "a.b.c" → "a.b";
  /// a path without a dot is returned unchanged.
  static std::string TextResourcePath(std::string_view path);

  /// The raw bytes of the packaged resource at `path`; empty when there is none.
  static std::vector<uint8_t> LoadBinariesFromResources(std::string_view path);
  /// Calls onLoad with a reader over the resource's bytes (no bytes when it is missing,
  /// so the first read throws EndOfDataError). The reader is closed before anything
  /// onLoad throws reaches the caller.
  static void LoadBinariesFromResources(std::string_view path, const BinaryLoad& onLoad);
  /// The same over `bytes`, which only need to live through the call.
  static void LoadBinaries(std::span<const uint8_t> bytes, const BinaryLoad& onLoad);

 private:
  static void LoadBinaries(std::span<const uint8_t> bytes, std::string source, const BinaryLoad& onLoad);
};

}  // namespace game
