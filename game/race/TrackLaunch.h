// The `--track ID` flag: start-up runs as usual, then the preloader loads that track
// instead of its own choice (for playing and testing one track directly). Its form is
// checked before start-up, the id against the catalogue once that is loaded. No clock.
#pragma once

#include <optional>
#include <string>

namespace game {

class TrackLaunch {
 public:
  /// An error text when the flag is given but is not a whole number of 1 or more.
  static std::optional<std::string> CheckFlag();
  /// An error text when the flag names no track of the loaded catalogue.
  static std::optional<std::string> CheckTrack();
  /// The track named on the command line when it is a known track id, else none.
  static std::optional<int> RequestedTrackId();
};

}  // namespace game
