#include "game/race/TrackLaunch.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "game/catalog/TrackAssets.h"

namespace game {

namespace {

[[maybe_unused]] const bool kTrackFlag = [] {
  engine::CommandLine::AddFlag("track", "ID", "after start-up, load the track with this id (e.g. 101, 401)");
  return true;
}();

}  // namespace

std::optional<int> TrackLaunch::RequestedTrackId() {
  if (!engine::CommandLine::Has("track")) return std::nullopt;
  long long id = 0;
  if (auto error = engine::CommandLine::GetInt("track", id)) {
    engine::Log::Error("--track: " + *error);
    return std::nullopt;
  }
  if (!TrackAssets::GetTrackEntity(static_cast<int>(id))) {
    engine::Log::Error("--track: no track with id " + std::to_string(id) + "; playing the usual track");
    return std::nullopt;
  }
  return static_cast<int>(id);
}

}  // namespace game
