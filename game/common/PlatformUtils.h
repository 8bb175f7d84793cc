// Leaving the game for the operating system: the profile is saved first, then the quit
// is requested (the frame loop decides it at the end of the frame, and the stage
// controller may hold it until its shutdown routine has run). Owns the save hook the
// profile's owner registers. Class-level; main thread only; no clock.
#pragma once

#include <functional>

namespace game {

class PlatformUtils {
 public:
  /// Saves the profile through the registered hook, synchronously, then requests the quit.
  static void ExitToOS();
  /// Registered by the profile's owner; an empty function unregisters it.
  static void SetSaveBeforeExit(std::function<void()> save);
};

}  // namespace game
