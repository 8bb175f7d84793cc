// Automation commands of the menus, so scripts can open the menu popups the way the
// lobby's screens will:
//   show-window TrackInfoWindow ID        the card of catalogue track ID
//   show-window TrackGeneratorInfoWindow  the generated track's card
//   show-window TracksWindow              the level list
// over whatever scene is up. The form is checked when the script is read; the track id
// against the catalogue when the command runs (the catalogue loads at start-up).
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/automation/Automation.h"
#include "game/catalog/TrackAssets.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/menus/TracksWindow.h"

namespace game {
namespace {

using Args = std::vector<std::string>;
using Result = engine::Automation::Result;

constexpr const char* kUsage =
    "usage: show-window TrackInfoWindow ID  |  show-window TrackGeneratorInfoWindow  |  show-window TracksWindow";

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

std::optional<std::string> ValidateShowWindow(const Args& a) {
  if (a.empty()) return std::string(kUsage);
  if (a[0] == "TrackInfoWindow") {
    if (a.size() != 2) return std::string("show-window TrackInfoWindow needs a track id; ") + kUsage;
    if (!WholeNumber(a[1])) return "show-window TrackInfoWindow: the track id '" + a[1] + "' is not a whole number of 1 or more";
    return std::nullopt;
  }
  if (a[0] == "TrackGeneratorInfoWindow" || a[0] == "TracksWindow") {
    if (a.size() != 1) return "show-window " + a[0] + " takes no track id; " + kUsage;
    return std::nullopt;
  }
  return "show-window: unknown window class '" + a[0] + "'; " + kUsage;
}

Result ShowTrackInfo(int id) {
  const TrackEntity* track = TrackAssets::GetTrackEntity(id);
  if (!track) return Result::Fail("show-window TrackInfoWindow: no track with id " + std::to_string(id) + " in the catalogue");
  if (TrackAssets::IsGeneratedTrack(id))
    return Result::Fail("show-window TrackInfoWindow: track " + std::to_string(id) +
                        " is the generated track, which has a card of its own: show-window TrackGeneratorInfoWindow");
  if (!TrackInfoWindow::ShowWindow(track)) return Result::Fail("the TrackInfoWindow could not be created");
  return Result::Ok();
}

Result RunShowWindow(const engine::AutomationCommand& c, int) {
  if (c.args[0] == "TrackInfoWindow") return ShowTrackInfo(*WholeNumber(c.args[1]));
  if (c.args[0] == "TracksWindow") {
    if (!TracksWindow::ShowWindow()) return Result::Fail("the TracksWindow could not be created");
    return Result::Ok();
  }
  if (!TrackGeneratorInfoWindow::ShowWindow()) return Result::Fail("the TrackGeneratorInfoWindow could not be created");
  return Result::Ok();
}

const bool kRegistered = [] {
  engine::Automation::RegisterCommand("show-window", ValidateShowWindow, RunShowWindow);
  return true;
}();

}  // namespace
}  // namespace game
