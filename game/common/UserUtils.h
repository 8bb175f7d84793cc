// The player-facing platform actions of the game's own (rate the game in the store).
// The store address and the app's package identifier are packaged settings in the
// resource "Data/Platform", read when needed. Class-level; main thread only; no clock.
#pragma once

namespace game {

class UserUtils {
 public:
  /// Opens the store's app-details address followed by the package identifier. Logs a
  /// warning and opens nothing when either setting is missing.
  static void OpenNativeStorePage();
};

}  // namespace game
