// A stand-in for the race on a loaded track, for the goals, hints and replay tests: a
// race clock set by hand, the counters and hint calls it receives, and the five events
// the replay recorder follows. Registers itself for its lifetime.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/race/goals/TrackRace.h"

namespace ridgeline_test {

struct TrackRaceFake : game::ITrackRace {
  TrackRaceFake() { game::TrackRace::SetCurrent(this); }
  ~TrackRaceFake() override { game::TrackRace::ClearCurrent(this); }
  TrackRaceFake(const TrackRaceFake&) = delete;
  TrackRaceFake& operator=(const TrackRaceFake&) = delete;

  int64_t GetTrackTimeTicks() const override { return time; }
  void AddCollectedSoftCurrency(int amount) override { collectedSoftCurrency += amount; }
  void AddTrackPerformedTrick(int amount) override { performedTricks += amount; }
  void ShowTrackHint(game::ETrackHint hint) override {
    shownHints.push_back(hint);
    SetPause(true);
  }
  void HideTrackHint() override {
    ++hiddenHints;
    SetPause(false);
  }
  void HideStartTrackHint() override { ++hiddenStartHints; }
  void ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) override {
    messages.push_back({position, locKey, fadeAnimDelay});
  }
  void SetPause(bool p) override {
    paused = p;
    onTrackPaused.Raise(p);
  }
  engine::Event<>& OnPlayerDead() override { return onPlayerDead; }
  engine::Event<bool>& OnTrackPaused() override { return onTrackPaused; }
  engine::Event<>& OnTrackFinished() override { return onTrackFinished; }
  engine::Event<>& OnActBeforeMoveToLobby() override { return onActBeforeMoveToLobby; }
  engine::Event<>& OnTrackRespawn() override { return onTrackRespawn; }

  struct Message {
    engine::Vector3 position;
    std::string locKey;
    float fadeAnimDelay;
  };

  int64_t time = 0;
  bool paused = false;
  int collectedSoftCurrency = 0;
  int performedTricks = 0;
  std::vector<game::ETrackHint> shownHints;
  int hiddenHints = 0;
  int hiddenStartHints = 0;
  std::vector<Message> messages;
  engine::Event<> onPlayerDead;
  engine::Event<bool> onTrackPaused;
  engine::Event<> onTrackFinished;
  engine::Event<> onActBeforeMoveToLobby;
  engine::Event<> onTrackRespawn;
};

constexpr int64_t Seconds(double s) { return static_cast<int64_t>(s * 10'000'000.0 + (s >= 0 ? 0.5 : -0.5)); }

}  // namespace ridgeline_test
