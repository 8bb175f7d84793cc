// The build's version record from the text resource "version.xml": the version shown to
// the player, the build number, and the debug and advertising-test flags. Read once at
// start-up by a persistent component of the start scene.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

struct Version {
  std::string major;
  int32_t minor = 0;
  bool debug = false;
  bool videoAdsTest = false;

  /// major + " (" + minor + ")", then " (DEBUG)" and " (ADS TEST)" when set.
  std::string ToString() const;
  /// Parses a version document; throws std::runtime_error on malformed XML or a bad value.
  static Version Parse(std::string_view xml);
};

class GlobalVersionController : public engine::Component {
 public:
  static inline GlobalVersionController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// The loaded version; the shared empty one without a controller; null before the load.
  static const Version* CurrentVersion();
  /// Runs `action` now when a version is loaded, else once it is.
  static void RunAfterInitialize(std::function<void()> action);
  /// Throws: "instance is null", "empty xml file in resource path version.xml", or the parser's error.
  static void Load();
  /// Takes `version` as the loaded one (raising the initialised event as a load does):
  /// tests that try both build kinds. Nothing without a controller.
  static void UseVersion(const Version& version);

 private:
  std::optional<Version> currentVersion;
  static inline engine::Event<> onInitialized;
};

}  // namespace game
