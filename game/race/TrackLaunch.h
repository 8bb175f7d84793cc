// The `--track ID` flag: start-up runs as usual, then the preloader loads that track
// instead of its own choice (for playing and testing one track directly). No clock.
#pragma once

#include <optional>

namespace game {

class TrackLaunch {
 public:
  /// The track named on the command line when it is a known track id; an unknown or
  /// malformed id is reported in the log and answers none.
  static std::optional<int> RequestedTrackId();
};

}  // namespace game
