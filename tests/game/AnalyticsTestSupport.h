// A plug-in that records what the analytics controller hands it, installed through the
// controller's test seam for the life of an AnalyticsRecorder; tests read what reached the
// services without files. Main thread; no clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/services/AnalyticsController.h"
#include "game/services/IAnalyticsController.h"

namespace analytics_test {

class RecordingPlugin final : public game::IAnalyticsController {
 public:
  using OnEvent = std::function<void(const std::string&, const game::AnalyticsParams&)>;
  using OnMultiLevel = std::function<void(const std::string&, const game::AnalyticsMap&)>;

  RecordingPlugin(game::EAnalyticsPluginsTypes type, bool multiLevel, OnEvent onEvent, OnMultiLevel onMultiLevel = {})
      : type_(type), multiLevel_(multiLevel), onEvent_(std::move(onEvent)), onMultiLevel_(std::move(onMultiLevel)) {}

  game::EAnalyticsPluginsTypes GetPluginType() const override { return type_; }
  bool AreMultiLevelEventsSupported() const override { return multiLevel_; }
  void TrackEvent(const std::string& name, const game::AnalyticsParams& parameters) override {
    if (onEvent_) onEvent_(name, parameters);
  }
  void TrackMultiLevelEvent(const std::string& name, const game::AnalyticsMap& map) override {
    if (onMultiLevel_) onMultiLevel_(name, map);
  }

 private:
  game::EAnalyticsPluginsTypes type_;
  bool multiLevel_;
  OnEvent onEvent_;
  OnMultiLevel onMultiLevel_;
};

/// The events as "Name key=value key=value", in order; multi-level events as "Name {json}".
class AnalyticsRecorder {
 public:
  AnalyticsRecorder() {
    game::AnalyticsController::ResetForTests();
    game::AnalyticsController::AddPluginForTests(std::make_unique<RecordingPlugin>(
        game::EAnalyticsPluginsTypes::Metrics, true,
        [this](const std::string& name, const game::AnalyticsParams& parameters) {
          std::string line = name;
          for (const game::AnalyticsParam& p : parameters) line.append(" ").append(p.Name).append("=").append(p.Value);
          events.push_back(line);
        },
        [this](const std::string& name, const game::AnalyticsMap& map) { multiLevel.push_back(name + " " + map.dump()); }));
  }
  ~AnalyticsRecorder() { game::AnalyticsController::ResetForTests(); }
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  std::vector<std::string> events;
  std::vector<std::string> multiLevel;
};

}  // namespace analytics_test
