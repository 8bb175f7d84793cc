/*
 * Turns the content sources into the resource folder the game loads, and checks the result with
 * the engine's own loaders. Build runs the steps in a fixed order: mirror the plain resources,
 * read and validate the data, compile the tracks and paths, write the outputs, then check the
 * folder. Validation looks things up in the output folder, so the mirror has to come first. Faults
 * in the data gather in one Diagnostics object and stop the build before a compiled file is
 * written. CheckResources can also be called by itself on an existing folder, and like Build it
 * returns 0 for success and 1 for failure.
 */
#include "tools/content/ContentBuild.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "game/common/BinaryTable.h"
#include "game/common/GlobalConstantsController.h"
#include "tools/content/SheetRegionCheck.h"
#include "tools/content/TrackCompiler.h"

namespace fs = std::filesystem;

namespace game::content {

// Pairs each compiled resource name with its file under the output folder. The order is a
// contract: Build matches this list by index with the strings from CompileContent, so an entry
// added, removed or moved here needs the same change there.
const std::vector<CompiledOutput>& CompiledOutputs() {
  static const std::vector<CompiledOutput> outputs{
      {"Data/TracksData", "Data/TracksData.bytes"},   {"Data/TrackHintsData", "Data/TrackHintsData.bytes"},
      {"Data/VehiclesData", "Data/VehiclesData.bytes"}, {"Data/Localization", "Data/Localization.bytes"},
      {"Data/Constants", "Data/Constants.json"},      {"version", "version.xml"}};
  return outputs;
}

namespace {

// Tells the mirror which output files have no source under resources and must not be removed as
// stale. generic_string gives forward slashes on every platform, so the comparison with the table
// holds.
bool IsCompiledFile(const fs::path& relative) {
  const std::string name = relative.generic_string();
  return IsCompiledTrackScene(relative) || IsCompiledPathPrefab(relative) || std::any_of(CompiledOutputs().begin(), CompiledOutputs().end(),
                                                        [&](const CompiledOutput& o) { return name == o.file; });
}

/// A file of content/resources that would be found under a compiled resource's name.
bool ShadowsCompiled(const fs::path& relative) {
  // Resources are named without an extension, so any extension clashes: Data/Constants.txt becomes
  // Data/Constants and is refused although the compiled file is Data/Constants.json.
  fs::path stem = relative;
  const std::string name = stem.replace_extension().generic_string();
  return std::any_of(CompiledOutputs().begin(), CompiledOutputs().end(),
                     [&](const CompiledOutput& o) { return name == o.resource; });
}

// Takes the source as a and the copy as b. They count as the same when the sizes match and the
// source is not newer, without reading the bytes. A copy gets the time it was made, so an
// untouched source is skipped on the next run.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
  return fs::last_write_time(a, ec) <= fs::last_write_time(b, ec);
}

// Mirrors SRC/resources into OUT: copies new and changed files, removes files gone from
// SRC; the compiled outputs are left for the compiler.
bool Mirror(const fs::path& from, const fs::path& out) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    std::fprintf(stderr, "ridgeline-content: %s is not a folder\n", from.c_str());
    return false;
  }
  fs::create_directories(out, ec);
  size_t copied = 0, removed = 0;
  // A clash with a compiled resource clears this flag but the walk goes on, so one run reports
  // every clash. A failed copy returns at once instead.
  bool ok = true;
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    fs::path rel = fs::relative(it->path(), from);
    fs::path target = out / rel;
    if (it->is_directory()) {
      // The iterator visits a folder before its contents, so the target folder exists by the time
      // its files are copied.
      fs::create_directories(target, ec);
      continue;
    }
    if (ShadowsCompiled(rel) || IsCompiledTrackScene(rel) || IsCompiledPathPrefab(rel)) {
      std::fprintf(stderr, "%s: this resource is compiled from content/%s; remove the file\n", it->path().c_str(),
                   IsCompiledTrackScene(rel) ? "tracks" : IsCompiledPathPrefab(rel) ? "paths" : "data");
      ok = false;
      continue;
    }
    if (SameFile(it->path(), target)) continue;
    fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "ridgeline-content: cannot copy %s: %s\n", it->path().c_str(), ec.message().c_str());
      return false;
    }
    ++copied;
  }
  // Stale files are collected first and removed afterwards, so the folder is not changed while the
  // iterator is walking it.
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(out); it != fs::recursive_directory_iterator(); ++it) {
    fs::path rel = fs::relative(it->path(), out);
    // Only regular files are removed; a folder that is gone from the source stays behind in the
    // output.
    if (it->is_regular_file() && !fs::exists(from / rel) && !IsCompiledFile(rel)) stale.push_back(it->path());
  }
  for (const fs::path& p : stale) removed += fs::remove(p, ec) ? 1 : 0;
  std::printf("ridgeline-content: %zu files copied, %zu removed\n", copied, removed);
  return ok;
}

// Lays out a table as a 32-bit row count followed by the rows in source order; an empty table is
// just the count. The bytes may contain zeros, so the string is built with an explicit length.
template <class R>
std::string Table(const std::vector<Row<R>>& rows) {
  BinaryTableWriter writer;
  writer.WriteInt32(static_cast<int32_t>(rows.size()));
  for (const Row<R>& row : rows) row.value.Write(writer);
  const auto& bytes = writer.Bytes();
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Escapes text for use between XML tags. Working character by character means the ampersand of an
// inserted entity is never escaped again. Quotes pass through unchanged, so the result does not
// suit an attribute value.
std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// Rewrites a file only when its bytes change, so unchanged outputs keep their times.
void WriteIfChanged(const fs::path& path, const std::string& bytes) {
  std::string old;
  // A file that cannot be read, as on a first build, falls through to the write.
  if (engine::files::ReadFile(path, old) && old == bytes) return;
  engine::files::WriteFileAtomic(path, bytes);
}

}  // namespace

// Reads every source it can: a file that does not load leaves its part of the set empty and the
// rest are still read, so one run can report faults from several files. The caller must look at
// the diagnostics before using the result.
ContentSet ReadContent(const fs::path& data, Diagnostics& diagnostics) {
  ContentSet content;
  if (auto f = SourceFile::Load(data / "Tracks.json", diagnostics)) content.tracks = ReadTracks(*f, diagnostics);
  if (auto f = SourceFile::Load(data / "TrackHints.json", diagnostics)) content.hints = ReadHints(*f, diagnostics);
  if (auto f = SourceFile::Load(data / "Vehicles.json", diagnostics)) content.vehicles = ReadVehicles(*f, diagnostics);
  if (auto f = SourceFile::Load(data / "Constants.json", diagnostics)) content.constants = ReadConstants(*f, diagnostics);
  std::vector<fs::path> texts{data / "Localization.json"};
  std::vector<fs::path> more;
  std::error_code ec;
  // The Localization folder is optional: if it cannot be opened, ec is set and the loop does not
  // run.
  for (auto it = fs::directory_iterator(data / "Localization", ec); !ec && it != fs::directory_iterator(); ++it)
    if (it->is_regular_file() && it->path().extension() == ".json") more.push_back(it->path());
  // Directory order is unspecified, so the extra text files are sorted to give the same output on
  // every machine. Localization.json always comes ahead of them.
  std::sort(more.begin(), more.end());
  texts.insert(texts.end(), more.begin(), more.end());
  for (const fs::path& path : texts)
    if (auto f = SourceFile::Load(path, diagnostics)) {
      auto rows = ReadTexts(*f, diagnostics);
      content.texts.insert(content.texts.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
  return content;
}

// Only major needs escaping, as the other values are a number and fixed words.
std::string VersionXml(const std::string& major, int32_t buildNumber, bool debug, bool videoAdsTest) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<version>\n  <major>";
  xml += XmlText(major);
  xml += "</major>\n  <minor>";
  xml += std::to_string(buildNumber);
  xml += "</minor>\n  <debug>";
  xml += debug ? "True" : "False";
  xml += "</debug>\n  <videoAdsTest>";
  xml += videoAdsTest ? "True" : "False";
  xml += "</videoAdsTest>\n</version>\n";
  return xml;
}

// Returns the file contents in the order of CompiledOutputs. The constants are passed on as JSON
// text, while the tracks, hints, vehicles and texts become binary.
std::vector<std::string> CompileContent(const ContentSet& content, const BuildOptions& options) {
  BinaryTableWriter texts;
  std::vector<LocaleEntry> entries;
  for (const Row<LocaleEntry>& row : content.texts) entries.push_back(row.value);
  LocalizedAssets::Write(entries, texts);
  const auto& textBytes = texts.Bytes();
  return {Table(content.tracks),
          Table(content.hints),
          Table(content.vehicles),
          std::string(reinterpret_cast<const char*>(textBytes.data()), textBytes.size()),
          content.constants.text,
          VersionXml(options.versionMajor, options.buildNumber, options.debug, options.videoAdsTest)};
}

int Build(const BuildOptions& options) {
  // A failed mirror ends the build before any data is read, since the later steps look at the
  // output folder.
  if (!Mirror(options.source / "resources", options.output)) return 1;
  Diagnostics diagnostics;
  ContentSet content = ReadContent(options.source / "data", diagnostics);
  // Text keys used in code and in resources are gathered into one list, so that validation can
  // compare them with the texts that exist.
  std::vector<KeyUse> uses;
  for (const fs::path& folder : options.codeFolders) {
    if (!fs::is_directory(folder)) diagnostics.Error(folder.string(), "the code folder to scan for text keys is missing");
    auto found = ScanCppFolder(folder);
    uses.insert(uses.end(), found.begin(), found.end());
  }
  auto templateKeys = ScanResourceFolder(options.output);
  uses.insert(uses.end(), templateKeys.begin(), templateKeys.end());
  if (options.versionMajor.empty()) diagnostics.Error("version.xml", "the version text (major) is empty");
  ValidateContent(content, uses, ResourceIndex::FromFolder(options.output), diagnostics);
  std::vector<CompiledTrack> tracks = CompileTrackFolder(options.source / "tracks", content, diagnostics);
  std::vector<CompiledPath> paths = CompilePathFolder(options.source / "paths", content, diagnostics);
  // The single gate for all the steps above: every fault found so far is printed together, and the
  // compiled files of the previous build stay as they were.
  if (!diagnostics.Empty()) {
    diagnostics.Print();
    return 1;
  }
  std::vector<std::string> compiled = CompileContent(content, options);
  try {
    for (size_t i = 0; i < compiled.size(); ++i) WriteIfChanged(options.output / CompiledOutputs()[i].file, compiled[i]);
    // The resource index is built afresh for each step, so it includes the files written just
    // before: the scenes see the new data files, and the path templates see the new scenes.
    const int scenes = WriteTrackScenes(tracks, options.output, ResourceIndex::FromFolder(options.output));
    std::printf("ridgeline-content: %zu track sources compiled, %d scenes written\n", tracks.size(), scenes);
    const int templates = WritePathPrefabs(paths, options.output, ResourceIndex::FromFolder(options.output));
    std::printf("ridgeline-content: %zu path sources compiled, %d templates written\n", paths.size(), templates);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ridgeline-content: %s\n", e.what());
    return 1;
  }
  std::printf("ridgeline-content: %zu tracks, %zu hints, %zu vehicles, %zu texts compiled; version %s (%d)%s\n",
              content.tracks.size(), content.hints.size(), content.vehicles.size(), content.texts.size(),
              options.versionMajor.c_str(), options.buildNumber, options.debug ? " debug" : "");
  // The check runs after everything is written, so a failure here returns 1 but leaves the new
  // files in the output folder.
  return CheckResources(options.output);
}

namespace {

// The game refuses to start on a constants record it cannot read, so the check reads the
// record with the game's own reader.
bool CheckConstants() {
  constexpr const char* kPath = "Data/Constants";
  const std::string source = engine::Resources::SourceName(kPath, engine::ResourceKind::Text);
  try {
    const std::string text = engine::Resources::LoadText(kPath, engine::ResourceKind::Text);
    // Thrown into the handler below, so a missing record, malformed JSON and a bad value are all
    // reported the same way, with the source name in front.
    if (text.empty()) throw std::runtime_error("the constants record is missing or empty");
    // A fault names its key, as the game's start-up failure does.
    ConstantsData::FromJson(nlohmann::json::parse(text));
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", source.c_str(), e.what());
    return false;
  }
}

}  // namespace

// Loads the folder as the game would. Each fault is printed and counted and the checks go on, so
// one run lists them all; the result is 1 if there was at least one.
int CheckResources(const fs::path& dir) {
  if (!engine::Resources::SetRoot(dir)) {
    std::fprintf(stderr, "ridgeline-content: %s is not a folder\n", dir.c_str());
    return 1;
  }
  // Messages below warning level are dropped, which keeps the fault list readable while many files
  // are loaded.
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  engine::Engine engine;
  int faults = CheckConstants() ? 0 : 1;
  size_t checked = 0;
  for (const std::string& path : engine::Resources::List("", engine::ResourceKind::Template)) {
    try {
      const engine::Template* t = engine::Resources::LoadTemplate(path);
      if (t) engine::ValidateTemplate(*t);
      ++checked;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++faults;
    }
  }
  for (const std::string& path : engine::Resources::List("Scenes", engine::ResourceKind::Scene)) {
    try {
      std::string source = engine::Resources::SourceName(path, engine::ResourceKind::Scene);
      auto file = engine::ParseJson(engine::Resources::LoadText(path, engine::ResourceKind::Scene), source);
      // Actually building the scene catches faults that parsing cannot, such as valid JSON that
      // does not describe a usable scene.
      engine::BuildScene(path, file, source);
      ++checked;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      ++faults;
    }
  }
  Diagnostics regions;
  CheckSheetRegions(dir, regions);
  for (const std::string& fault : regions.Errors()) std::fprintf(stderr, "%s\n", fault.c_str());
  // Every region error adds one to the total, so several errors in the same sheet count
  // separately.
  faults += static_cast<int>(regions.Errors().size());
  if (faults) {
    std::fprintf(stderr, "ridgeline-content: %d faulty file(s)\n", faults);
    return 1;
  }
  std::printf("ridgeline-content: the constants and %zu prefabs and scenes checked\n", checked);
  return 0;
}

}  // namespace game::content
