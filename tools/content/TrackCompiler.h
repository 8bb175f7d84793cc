// The track compiler: reads a track source (content/tracks/*.track, a short text of road
// segments and objects placed along the road), checks it, and writes the track scene the
// race loads (Scenes/Track_<Pack>_<Number>.scene). Offline, content tool; every fault
// names the source file and line.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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

struct TrackSource {
  std::string file;  ///< the source's name in messages
  int32_t id = 0;
  std::string theme;
  std::string startHint;  ///< a tutorial start hint (DRIVING, ROTATION), empty for none
  float startX = 6.f;
  std::vector<RoadSegment> road;
  std::vector<TrackObjectSource> objects;
  int themeLine = 0, idLine = 0;
};

/// The surface a source's road became: the profile (x increasing, y of the surface) and
/// its pits, with the road beginning `kLeadIn` units left of x = 0.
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
};

/// A compiled track: its scene and the figures the checks and the bot use.
struct CompiledTrack {
  std::string sceneName;
  nlohmann::ordered_json scene;
  /// Every template the scene instantiates.
  std::vector<std::string> templates;
  float startX = 0.f, finishX = 0.f;
  int checkpoints = 0;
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

}  // namespace game::content
