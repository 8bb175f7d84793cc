// The folder build of track sources: pairing each source with its catalogue record,
// compiling them, and writing the scenes beside the other resources. Content tool only.
#include <cstdio>
#include <map>
#include <set>
#include <system_error>

#include "engine/platform/Files.h"
#include "tools/content/ContentValidation.h"
#include "tools/content/TrackCompiler.h"

namespace game::content {

namespace fs = std::filesystem;

// Expects a path relative to the output root. generic_string() gives forward slashes on every
// platform, so the prefix test also holds on Windows. WriteTrackScenes deletes only files this
// accepts, so a scene whose name does not start with Track_ survives there.
bool IsCompiledTrackScene(const fs::path& relative) {
  const std::string name = relative.generic_string();
  return name.rfind("Scenes/Track_", 0) == 0 && relative.extension() == ".scene";
}

// Joins records to sources by file stem and walks the catalogue, so the results follow record
// order. A fault drops only its own track, and the loop goes on to report the rest.
std::vector<CompiledTrack> CompileTrackFolder(const fs::path& folder, const ContentSet& content, Diagnostics& d) {
  std::vector<CompiledTrack> out;
  std::map<std::string, fs::path> sources;
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it)
    if (it->is_regular_file() && it->path().extension() == ".track") sources[it->path().stem().string()] = it->path();
  // Without valid constants, packs 1 to 3 count as tutorials and the id 0 switches off the
  // generated track, so its record needs a positive pack to be compiled.
  const int firstTutorial = content.constants.valid ? content.constants.data.FirstTutorialTrackSetId : 1;
  const int lastTutorial = content.constants.valid ? content.constants.data.LastTutorialTrackSetId : 3;
  const int generatedId = content.constants.valid ? content.constants.data.GeneratedTrackId : 0;
  std::set<std::string> used;
  for (const Row<TrackEntity>& row : content.tracks) {
    const TrackEntity& t = row.value;
    const bool generated = t.Id == generatedId && generatedId != 0;
    if (t.Pack <= 0 && !generated) continue;  // the catalogue's checks name such a record
    auto it = sources.find(t.SceneName);
    if (it == sources.end()) {
      d.Error(row.place.file, row.LineOf("SceneName"),
              Cat("track ", t.Id, " has no source ", (folder / (t.SceneName + ".track")).generic_string()));
      continue;
    }
    // Marked before reading and parsing, so a source that fails there is not also reported below
    // as having no record.
    used.insert(t.SceneName);
    std::string text;
    if (!engine::files::ReadFile(it->second, text)) {
      d.Error(it->second.generic_string(), "cannot be read");
      continue;
    }
    const std::string name = it->second.generic_string();
    auto src = ParseTrack(text, name, d);
    if (!src) continue;
    TrackRecordInfo info{t.Id, t.Pack, t.SceneName, t.Pack >= firstTutorial && t.Pack <= lastTutorial, generated};
    if (auto compiled = CompileTrack(*src, info, d)) out.push_back(std::move(*compiled));
  }
  for (const auto& [stem, path] : sources)
    if (!used.count(stem)) d.Error(path.generic_string(), 1, Cat("no track record has the scene ", stem));
  return out;
}

bool HasAllTemplates(const std::vector<std::string>& templates, const ResourceIndex& resources,
                     std::set<std::string>& missing) {
  bool complete = true;
  // No early exit: one pass gathers every absent name for the report.
  for (const std::string& t : templates)
    if (!resources.Has(t, engine::ResourceKind::Template)) {
      missing.insert(t);
      complete = false;
    }
  return complete;
}

// The comparison is on whole bytes. ordered_json keeps insertion order, so equal content built in
// the same order dumps identically and the file stays untouched. An unreadable or absent file
// counts as changed.
void WriteJsonIfChanged(const fs::path& file, const nlohmann::ordered_json& json) {
  std::string bytes = json.dump(1);
  bytes.push_back('\n');
  std::string old;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (!engine::files::ReadFile(file, old) || old != bytes) engine::files::WriteFileAtomic(file, bytes);
}

void ReportHeldBack(const char* what, size_t held, const std::set<std::string>& missing) {
  if (missing.empty()) return;
  std::string names;
  for (const std::string& m : missing) names.append(names.empty() ? "" : ", ").append(m);
  std::printf("ridgeline-content: %zu %s held back until their templates exist: %s\n", held, what, names.c_str());
}

int WriteTrackScenes(const std::vector<CompiledTrack>& tracks, const fs::path& output, const ResourceIndex& resources) {
  int written = 0;
  std::set<std::string> kept;
  std::set<std::string> missing;
  for (const CompiledTrack& t : tracks) {
    if (!HasAllTemplates(t.templates, resources, missing)) continue;
    const fs::path file = output / "Scenes" / (t.sceneName + ".scene");
    WriteJsonIfChanged(file, t.scene);
    kept.insert(file.filename().string());
    // Counts identical files left alone too, since the held-back figure is the remainder: 12
    // tracks with 10 counted here gives 2 held back.
    ++written;
  }
  std::error_code ec;
  // Paths are collected first and removed afterwards, because deleting entries during a directory
  // iteration leaves it unspecified what the iterator still visits. A held-back track is not in
  // `kept`, so its earlier scene goes as well.
  std::vector<fs::path> stale;
  for (auto it = fs::directory_iterator(output / "Scenes", ec); !ec && it != fs::directory_iterator(); ++it)
    if (IsCompiledTrackScene(fs::relative(it->path(), output)) && !kept.count(it->path().filename().string()))
      stale.push_back(it->path());
  for (const fs::path& p : stale) fs::remove(p, ec);
  ReportHeldBack("track scene(s)", tracks.size() - static_cast<size_t>(written), missing);
  return written;
}

}  // namespace game::content
