/*
 * Finds packaged resources through the engine and hands binary ones to a callback as a
 * BinaryTableReader. Both public callback loaders end in the private LoadBinaries, which owns the
 * reader for the length of the call.
 */
#include "game/common/FileUtils.h"

#include <utility>

#include "engine/core/Resources.h"
#include "engine/platform/Application.h"

namespace game {

std::string FileUtils::GetApplicationPath() {
  std::string path = engine::Application::persistentDataPath().string();
  // empty() is tested first because back() on an empty string is undefined.
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string FileUtils::LoadJsonFromResources(std::string_view path) {
  return engine::Resources::LoadText(path, engine::ResourceKind::Text);
}

std::string FileUtils::LoadTextFromResources(std::string_view path) {
  return LoadJsonFromResources(TextResourcePath(path));
}

std::string FileUtils::TextResourcePath(std::string_view path) {
  // Splitting at every dot and joining all pieces but the last is cutting at the last
  // dot, folder names included: "Data.v2/Table" becomes "Data".
  const size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::vector<uint8_t> FileUtils::LoadBinariesFromResources(std::string_view path) {
  return engine::Resources::LoadBytes(path);
}

void FileUtils::LoadBinariesFromResources(std::string_view path, const BinaryLoad& onLoad) {
  // This local keeps the bytes alive while onLoad runs, since the reader only views them.
  const std::vector<uint8_t> bytes = LoadBinariesFromResources(path);
  LoadBinaries(bytes, engine::Resources::SourceName(path, engine::ResourceKind::Bytes), onLoad);
}

void FileUtils::LoadBinaries(std::span<const uint8_t> bytes, const BinaryLoad& onLoad) {
  LoadBinaries(bytes, std::string(), onLoad);
}

void FileUtils::LoadBinaries(std::span<const uint8_t> bytes, std::string source, const BinaryLoad& onLoad) {
  BinaryTableReader reader(bytes, std::move(source));
  try {
    onLoad(reader);
  } catch (...) {
    // Closed on this path too, then rethrown with its original type, so callers can still tell
    // EndOfDataError from MalformedDataError.
    reader.Close();
    throw;
  }
  reader.Close();
}

}  // namespace game
