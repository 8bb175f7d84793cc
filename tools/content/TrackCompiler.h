// The track compiler: reads a track source (content/tracks/*.track, a short text of road
// segments and objects placed along the road), checks it, and writes the track scene the
// race loads (Scenes/Track_<Pack>_<Number>.scene, the generated track's Track_9999); the
// same text with a path header (content/paths/*/GeneratedPath<N>.path) becomes a piece of
// the generated track, a template. Offline, content tool; every fault names the source
// file and line.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/terrain/TerrainBuilder.h"
#include "tools/content/SourceFile.h"

namespace game::content {

/// One piece of road, left to right.
struct RoadSegment {
  std::string kind;    ///< flat, slope, hill, dip, ramp, gap, step, bumps
  float length = 0.f;  ///< horizontal extent in world units
  float rise = 0.f;    ///< height gained over the piece (hill/dip: the bump's height)
  float depth = 6.f;   ///< gap: kill line below the lower rim
  int count = 1;       ///< bumps: how many
  int line = 0;
};

/// One object line: its kind, the numbers after it, its named values and the field
/// overrides of its template ("Component.field=value").
struct TrackObjectSource {
  std::string kind;
  std::vector<float> numbers;
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  struct Override {
    std::string component, field;
    nlohmann::json value;
  };
  std::vector<Override> overrides;
  int line = 0;

  /// A numeric option's value ("up=2"), or `fallback` without it.
  float Option(const char* key, float fallback) const;
};

/// What a source's header makes of it.
enum class ETrackSourceKind {
  TRACK,      ///< a hand-made track ("track N"): a start, a finish
  GENERATED,  ///< the generated track's start area ("track N" and "generated"): no finish, no objects
  PATH,       ///< a piece of the generated track ("path N"): no lead-in, flat at both ends
};

struct TrackSource {
  std::string file;  ///< the source's name in messages
  ETrackSourceKind kind = ETrackSourceKind::TRACK;
  int32_t id = 0;
  std::string theme;
  std::string startHint;  ///< a tutorial start hint (DRIVING, ROTATION), empty for none
  float startX = 6.f;
  std::vector<RoadSegment> road;
  std::vector<TrackObjectSource> objects;
  std::string difficulty;  ///< a path's: easy, medium, hard
  int themeLine = 0, idLine = 0, difficultyLine = 0;
  int startLine = 0, startHintLine = 0;  ///< where "start" and "start-hint" were given
};

/// The surface a source's road became: the profile (x increasing, y of the surface) and
/// its pits, with the road beginning `kLeadIn` units left of x = 0 (a path's at x = 0).
struct TrackGeometry {
  static constexpr float kLeadIn = 30.f;
  std::vector<engine::Vector2> profile;
  std::vector<TerrainPit> pits;

  float StartX() const { return profile.empty() ? 0.f : profile.front().x; }
  float EndX() const { return profile.empty() ? 0.f : profile.back().x; }
  /// The road's height at x (interpolated; across a pit, between its rims).
  float SurfaceAt(float x) const;
  /// The pit that x lies over, if any.
  const TerrainPit* PitAt(float x) const;
};

/// What a track needs from its catalogue record.
struct TrackRecordInfo {
  int32_t id = 0;
  int32_t pack = 0;
  std::string sceneName;
  bool tutorial = false;
  bool generated = false;  ///< the generated track's record (its scene is the start area)
};

/// A compiled track: its scene and the figures the checks and the bot use.
struct CompiledTrack {
  std::string sceneName;
  nlohmann::ordered_json scene;
  /// Every template the scene instantiates.
  std::vector<std::string> templates;
  float startX = 0.f, finishX = 0.f;
  int checkpoints = 0;
  bool generated = false;  ///< the generated track's start area: no finish to drive to
};

/// Reads a source text; faults go to `diagnostics` with `file` and the line.
std::optional<TrackSource> ParseTrack(const std::string& text, const std::string& file, Diagnostics& diagnostics);

/// The surface of a source's road (no checks beyond what parsing did).
TrackGeometry BuildGeometry(const TrackSource& source);

/// Checks the objects against the road and the record and builds the scene; nullopt
/// after a fault.
std::optional<CompiledTrack> CompileTrack(const TrackSource& source, const TrackRecordInfo& record,
                                          Diagnostics& diagnostics);

/// The scene of a source that passed CompileTrack's checks, in the shared layout of a
/// track scene; fills `out.scene` and `out.templates`.
void BuildTrackScene(const TrackSource& source, const TrackGeometry& geometry, CompiledTrack& out);

/// The generated track's scene of a source that passed CompileTrack's checks: the start
/// area, the paths' parent and the two regeneration triggers; fills `out`.
void BuildGeneratedScene(const TrackSource& source, const TrackGeometry& geometry, CompiledTrack& out);

/// Where a path lives and what it is called: its folder below the templates' folder
/// ("Paths", or "Testing" for the developer's testing mode) and its id from the file name.
struct PathInfo {
  std::string folder;
  int32_t id = 0;
  std::string Name() const;  ///< "GeneratedPath<id>", the template's name
};

/// A compiled path template and the figures the folder checks and the bot tests use.
struct CompiledPath {
  PathInfo info;
  TrackSource source;
  nlohmann::ordered_json prefab;
  std::vector<std::string> templates;
  float length = 0.f;  ///< the exit's x
  float rise = 0.f;    ///< the exit's height above the entry
  int pits = 0;
};

/// Checks a path source and builds its template; nullopt after a fault.
std::optional<CompiledPath> CompilePath(const TrackSource& source, const PathInfo& info, Diagnostics& diagnostics);

/// The template of a path that passed CompilePath's checks: the root GeneratedPath<N>
/// with its groups StaticCurves, DeathGrounds, Coins and Objects; fills `out`.
void BuildPathPrefab(const TrackSource& source, const TrackGeometry& geometry, CompiledPath& out);

/// A path laid on a small track for the autopilot: `leadIn` units of flat road from x = 0
/// (after the usual lead-in), the path, a flat run-out; the finish at `finishAt` units
/// after the path's entry. Not checked as a track: a stand for rehearsals.
CompiledTrack PathAsTrack(const TrackSource& path, float leadIn, float finishAt);

/// The ETrackHint value of a hint's name ("LIFT"), or -1 for none.
int32_t TrackHintValue(const std::string& name);

}  // namespace game::content

namespace game::content {

struct ContentSet;
class ResourceIndex;

/// Every source of a folder (content/tracks/*.track), compiled against the catalogue: a
/// source names its record by its file name (Track_4_3.track is the record whose scene
/// is Track_4_3); every hand-made record must have one.
std::vector<CompiledTrack> CompileTrackFolder(const std::filesystem::path& folder, const ContentSet& content,
                                              Diagnostics& diagnostics);

/// Writes the scenes below `output`/Scenes, rewriting only changed files and removing
/// compiled track scenes no source makes any more. A scene whose templates are not all
/// in `resources` is held back and named on stdout; returns how many were written.
int WriteTrackScenes(const std::vector<CompiledTrack>& tracks, const std::filesystem::path& output,
                     const ResourceIndex& resources);

/// A compiled track scene's file name ("Scenes/Track_4_3.scene" and the like).
bool IsCompiledTrackScene(const std::filesystem::path& relative);

/// The templates' folder of the generated track's paths, below the resources.
inline constexpr const char* kPathTemplatesFolder = "Prefabs/Track/GeneratedTrackPaths";
/// The source folders below content/paths, each compiled into the templates' folder of its name.
inline constexpr const char* kPathFolders[] = {"Paths", "Testing"};

/// Every path source below `folder` (content/paths/Paths/*.path, .../Testing/*.path),
/// checked one by one and as a set: file names GeneratedPath<N>, ids unique across both
/// folders, at least GenerationTrackPathAmount paths in Paths, their heights balanced.
std::vector<CompiledPath> CompilePathFolder(const std::filesystem::path& folder, const ContentSet& content,
                                            Diagnostics& diagnostics);

/// Writes the templates below `output`/Prefabs/Track/GeneratedTrackPaths, rewriting only
/// changed files and removing path templates no source makes any more; one whose templates
/// are not all in `resources` is held back and named. Returns how many were written.
int WritePathPrefabs(const std::vector<CompiledPath>& paths, const std::filesystem::path& output,
                     const ResourceIndex& resources);

/// A compiled path template's file name ("Prefabs/Track/GeneratedTrackPaths/Paths/GeneratedPath3.prefab").
bool IsCompiledPathPrefab(const std::filesystem::path& relative);

/// What both compiled writers share. Whether every template is in `resources`; the
/// missing ones are added to `missing`.
bool HasAllTemplates(const std::vector<std::string>& templates, const ResourceIndex& resources,
                     std::set<std::string>& missing);
/// Writes the JSON (indent 1, a final newline) to `file`, creating its folder, unless the
/// file already holds exactly that.
void WriteJsonIfChanged(const std::filesystem::path& file, const nlohmann::ordered_json& json);
/// Names on stdout the templates that held back `held` compiled files of `what`, if any.
void ReportHeldBack(const char* what, size_t held, const std::set<std::string>& missing);

}  // namespace game::content
