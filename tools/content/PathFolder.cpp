// The folder build of the generated track's path sources: each file named for its
// template, compiled, checked as a set (ids, how many, the heights of one cycle), and
// written beside the other templates. Content tool only.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "engine/platform/Files.h"
#include "game/race/generated/GeneratedPath.h"
#include "tools/content/ContentValidation.h"
#include "tools/content/TrackCompiler.h"

namespace game::content {

namespace fs = std::filesystem;

namespace {

// Over one cycle of every path the road may climb or sink this much: an endless run
// should neither wander off into the sky nor dig into the ground.
constexpr float kCycleRiseLimit = 15.f;

// The template's id when the file's name is exactly "GeneratedPath" and a whole number,
// read as the game reads a template's name.
std::optional<int> PathIdOfFile(const fs::path& file) {
  const std::string stem = file.stem().string();
  const std::string digits = stem.substr(std::min(stem.size(), GeneratedPath::kNamePrefix.size()));
  if (stem.rfind(GeneratedPath::kNamePrefix, 0) != 0 || digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) || digits.size() > 9)
    return std::nullopt;
  return GeneratedPath::ParsePathId(stem);
}

std::vector<fs::path> SourcesIn(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
    if (it->is_regular_file() && it->path().extension() == ".path") out.push_back(it->path());
  std::sort(out.begin(), out.end());
  return out;
}

// The set's own checks: enough paths to fill the road ahead, and heights that come back
// round.
void CheckSet(const fs::path& folder, const std::vector<CompiledPath>& paths, size_t sources, const ContentSet& content,
              Diagnostics& d) {
  const std::string where = (folder / kPathFolders[0]).generic_string();
  const int shown = content.constants.valid ? content.constants.data.GenerationTrackPathAmount : 0;
  if (static_cast<int>(sources) < shown)
    d.Error(where, Cat("only ", sources, " path(s); the generated track shows ", shown,
                       " at once (GenerationTrackPathAmount), so it needs at least that many"));
  float rise = 0.f;
  for (const CompiledPath& p : paths)
    if (p.info.folder == kPathFolders[0]) rise += p.rise;
  if (std::fabs(rise) > kCycleRiseLimit)
    d.Error(where, Cat("one cycle of every path climbs ", std::lround(rise), " units; keep it within ±",
                       std::lround(kCycleRiseLimit), " (balance the paths' heights)"));
}

}  // namespace

bool IsCompiledPathPrefab(const fs::path& relative) {
  const std::string name = relative.generic_string();
  return name.rfind(std::string(kPathTemplatesFolder) + "/", 0) == 0 && relative.extension() == ".prefab";
}

std::vector<CompiledPath> CompilePathFolder(const fs::path& folder, const ContentSet& content, Diagnostics& d) {
  std::vector<CompiledPath> out;
  std::map<int, std::string> ids;  // id → the file that has it
  size_t playable = 0;
  for (const char* sub : kPathFolders)
    for (const fs::path& file : SourcesIn(folder / sub)) {
      const std::string name = file.generic_string();
      if (std::string_view(sub) == kPathFolders[0]) ++playable;
      const std::optional<int> id = PathIdOfFile(file);
      if (!id) {
        d.Error(name, 1, Cat("a path's file is named for its template: GeneratedPath and a whole number (GeneratedPath12.path), not \"",
                             file.filename().string(), "\""));
        continue;
      }
      std::string text;
      if (!engine::files::ReadFile(file, text)) {
        d.Error(name, "cannot be read");
        continue;
      }
      auto src = ParseTrack(text, name, d);
      if (!src) continue;
      if (auto [it, fresh] = ids.emplace(*id, name); !fresh)
        d.Error(name, src->idLine ? src->idLine : 1, Cat("the path id ", *id, " is taken by ", it->second));
      if (auto compiled = CompilePath(*src, {sub, *id}, d)) out.push_back(std::move(*compiled));
    }
  CheckSet(folder, out, playable, content, d);
  return out;
}

int WritePathPrefabs(const std::vector<CompiledPath>& paths, const fs::path& output, const ResourceIndex& resources) {
  int written = 0;
  std::set<fs::path> kept;
  std::set<std::string> missing;
  for (const CompiledPath& p : paths) {
    if (!HasAllTemplates(p.templates, resources, missing)) continue;
    const fs::path file = output / kPathTemplatesFolder / p.info.folder / (p.info.Name() + ".prefab");
    WriteJsonIfChanged(file, p.prefab);
    kept.insert(file);
    ++written;
  }
  std::error_code ec;
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(output / kPathTemplatesFolder, ec);
       !ec && it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file() && IsCompiledPathPrefab(fs::relative(it->path(), output)) && !kept.count(it->path()))
      stale.push_back(it->path());
  for (const fs::path& p : stale) fs::remove(p, ec);
  ReportHeldBack("path template(s)", paths.size() - static_cast<size_t>(written), missing);
  return written;
}

}  // namespace game::content
