/*
 * Connects the race interface used by goals and hints to the class-wide calls and events of
 * TrackController. TrackRace::Current falls back to the adapter here when no other race is
 * registered, and the adapter passes each call straight on.
 */
#include "game/race/goals/TrackRace.h"

#include "game/race/TrackController.h"

namespace game {

namespace {

// Holds no state, so a single shared object can serve all callers.
class TrackControllerAdapter final : public ITrackRace {
 public:
  // Milliseconds become 100-nanosecond ticks: 1,500 ms give 15,000,000.
  int64_t GetTrackTimeTicks() const override { return TrackController::GetTrackTime().count() * kTicksPerMillisecond; }
  void AddCollectedSoftCurrency(int amount) override { TrackController::AddCollectedSoftCurrency(amount); }
  void AddTrackPerformedTrick(int amount) override { TrackController::AddTrackPerformedTrick(amount); }
  void ShowTrackHint(ETrackHint hint) override { TrackController::ShowTrackHint(hint); }
  void HideTrackHint() override { TrackController::HideTrackHint(); }
  void HideStartTrackHint() override { TrackController::HideStartTrackHint(); }
  void ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) override {
    TrackController::ShowTrackMessageHint(position, locKey, fadeAnimDelay);
  }
  void SetPause(bool paused) override { TrackController::SetPause(paused); }
  // The events are returned by reference, so a subscriber attaches to the controller's own event
  // and not to a copy.
  engine::Event<>& OnPlayerDead() override { return TrackController::onPlayerDead; }
  engine::Event<bool>& OnTrackPaused() override { return TrackController::onTrackPaused; }
  engine::Event<>& OnTrackFinished() override { return TrackController::onTrackFinished; }
  engine::Event<>& OnActBeforeMoveToLobby() override { return TrackController::onActBeforeMoveToLobby; }
  engine::Event<>& OnTrackRespawn() override { return TrackController::onTrackRespawn; }
};

}  // namespace

ITrackRace& TrackRace::TrackControllerRace() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for callers.
  static TrackControllerAdapter adapter;
  return adapter;
}

}  // namespace game
