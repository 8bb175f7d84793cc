/*
 * Registers the flag during static initialisation, then answers from the command line afresh on
 * each call, keeping no result. The form is tested first, and only a well-formed id is looked up
 * in the catalogue.
 */
#include "game/race/TrackLaunch.h"

#include "engine/platform/CommandLine.h"
#include "game/catalog/TrackAssets.h"

namespace game {

namespace {

[[maybe_unused]] const bool kTrackFlag = [] {
  engine::CommandLine::AddFlag("track", "ID", "after start-up, load the track with this id (e.g. 101, 401)");
  return true;
}();

}  // namespace

std::optional<std::string> TrackLaunch::CheckFlag() {
  if (!engine::CommandLine::Has("track")) return std::nullopt;
  long long id = 0;
  if (auto error = engine::CommandLine::GetInt("track", id)) return error;
  // The upper bound keeps the id within int, so the casts below lose nothing: 1000000000 passes, 0
  // and 1000000001 do not.
  if (id < 1 || id > 1'000'000'000)
    return "--track expects a track id of 1 or more, got '" + engine::CommandLine::Get("track") + "'";
  return std::nullopt;
}

std::optional<std::string> TrackLaunch::CheckTrack() {
  if (!engine::CommandLine::Has("track")) return std::nullopt;
  if (auto error = CheckFlag()) return error;
  if (!RequestedTrackId()) return "--track: no track with id " + engine::CommandLine::Get("track");
  return std::nullopt;
}

std::optional<int> TrackLaunch::RequestedTrackId() {
  // A value from CheckFlag is an error text, so it means no track; past this line the number is
  // known to parse.
  if (!engine::CommandLine::Has("track") || CheckFlag()) return std::nullopt;
  long long id = 0;
  engine::CommandLine::GetInt("track", id);
  if (!TrackAssets::GetTrackEntity(static_cast<int>(id))) return std::nullopt;
  return static_cast<int>(id);
}

}  // namespace game
