// Gameplay milestones and menu taps as named events with text parameters, fanned out to
// the analytics plug-ins created at start (metrics, attribution, social; on the desktop
// each writes JSON lines into a file of its own in the data folder) and mirrored to the
// local play-time counter. Persistent component of the start scene; class-wide calls,
// main thread only.
#pragma once

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace game {

/// One event parameter: a name and the text form of its value.
struct AnalyticsParam {
  std::string Name;
  std::string Value;

  AnalyticsParam(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
  AnalyticsParam(std::string name, const char* value) : Name(std::move(name)), Value(value) {}
  /// Integers as decimal digits.
  template <std::integral T>
  AnalyticsParam(std::string name, T value) : Name(std::move(name)), Value(std::to_string(value)) {}
};

using AnalyticsParams = std::vector<AnalyticsParam>;
/// A multi-level event's body: string keys to nested maps, or null for a key without value.
using AnalyticsMap = nlohmann::ordered_json;

class AnalyticsController : public engine::Component {
 public:
  static inline AnalyticsController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// Sends one event to every plug-in and to the local mirror.
  static void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters = {});
  /// Sends one nested event to the first plug-in that takes multi-level events.
  static void TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map);
  /// Called once by the preloader after the profile and data are loaded.
  static void ProcessGameStart();
};

}  // namespace game
