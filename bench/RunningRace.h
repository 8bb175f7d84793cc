// The race a benchmark or measuring tool puts a lone car in: started, never finished, no
// portal, no crash, so the car's pedals act exactly as in a race. Owns nothing.
#pragma once

#include "game/vehicle/TrackState.h"

namespace bench {

struct RunningRace : game::ITrackState {
  bool IsTrackStarted() const override { return true; }
  bool IsTrackFinished() const override { return false; }
  bool IsPlayerCrossFinishLine() const override { return false; }
  bool IsPlayerInsidePortal() const override { return false; }
  bool IsPlayerCrashed() const override { return false; }
  bool IsPaused() const override { return false; }
  bool IsSimpleTrack() const override { return true; }
  void PlayerDied() override {}
  void PlayerExitedFromPortal() override {}
};

}  // namespace bench
