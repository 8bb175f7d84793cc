// What the goals, the hints and the replay recorder need of the race on the loaded track:
// its clock, a few counters and hint calls, and the events they listen to. By default
// this is TrackController (its class-wide calls and events); tests register a stand-in.
// Main thread; the race clock is the strategy's scaled race time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "game/catalog/TrackAssets.h"

namespace game {

class ITrackRace {
 public:
  virtual ~ITrackRace() = default;

  /// The race time (GetTrackTime) as 100-nanosecond ticks; 0 before the clock starts.
  virtual int64_t GetTrackTimeTicks() const = 0;

  // Counters the goals feed.
  virtual void AddCollectedSoftCurrency(int amount) = 0;
  virtual void AddTrackPerformedTrick(int amount) = 0;

  // Hints.
  virtual void ShowTrackHint(ETrackHint hint) = 0;
  virtual void HideTrackHint() = 0;
  virtual void HideStartTrackHint() = 0;
  virtual void ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) = 0;
  virtual void SetPause(bool paused) = 0;

  // The class-wide events the replay recorder follows.
  virtual engine::Event<>& OnPlayerDead() = 0;
  virtual engine::Event<bool>& OnTrackPaused() = 0;
  virtual engine::Event<>& OnTrackFinished() = 0;
  virtual engine::Event<>& OnActBeforeMoveToLobby() = 0;
  virtual engine::Event<>& OnTrackRespawn() = 0;
};

/// The registered race (tests register a stand-in); otherwise the track controller of the
/// loaded scene, whose class-wide calls do nothing without an instance.
class TrackRace {
 public:
  static ITrackRace* Current() { return current ? current : &TrackControllerRace(); }
  static void SetCurrent(ITrackRace* race) { current = race; }
  /// Clears the registration only when `race` is the registered one.
  static void ClearCurrent(const ITrackRace* race) {
    if (current == race) current = nullptr;
  }

  static int64_t GetTrackTimeTicks() { return Current()->GetTrackTimeTicks(); }
  static void AddCollectedSoftCurrency(int amount) { Current()->AddCollectedSoftCurrency(amount); }
  static void AddTrackPerformedTrick(int amount) { Current()->AddTrackPerformedTrick(amount); }
  static void ShowTrackHint(ETrackHint hint) { Current()->ShowTrackHint(hint); }
  static void HideTrackHint() { Current()->HideTrackHint(); }
  static void HideStartTrackHint() { Current()->HideStartTrackHint(); }
  static void ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) {
    Current()->ShowTrackMessageHint(position, locKey, fadeAnimDelay);
  }
  static void SetPause(bool paused) { Current()->SetPause(paused); }

 private:
  /// The adapter to TrackController's class-wide calls and events.
  static ITrackRace& TrackControllerRace();
  static inline ITrackRace* current = nullptr;
};

/// Race time conversions: 10,000 ticks a millisecond.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerMillisecond = 10'000;

}  // namespace game
