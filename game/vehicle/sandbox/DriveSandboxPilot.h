// A plain pedal policy for the drive sandbox's course, the one the tuning is held to:
// gas on the ground, the brake before a crest when going too fast for it, and in the air
// the pedal that turns the car back toward level. Used by `--autopilot` and by the
// tests that drive every car through the course. Stateless; called once per step.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "game/terrain/TerrainBuilder.h"

namespace game {

class PlayerController;

class DriveSandboxPilot {
 public:
  struct Pedals {
    bool gas = false;
    bool brake = false;
  };

  DriveSandboxPilot(std::vector<engine::Vector2> road, std::vector<TerrainPit> pits);

  /// Over a crest above this speed a car leaves the road too fast and too steep.
  float crestSpeed = 13.f;
  /// How far ahead crests are looked for, in seconds at the present speed.
  float lookAheadSeconds = 0.8f;
  /// In the air, tilts within this many degrees of level are left alone.
  float levelTolerance = 4.f;

  Pedals Decide(const PlayerController& car) const;
  Pedals Decide(engine::Vector2 position, engine::Vector2 velocity, float angleDegrees, float angularVelocity,
                bool grounded) const;
  /// The x of every crest of the road (not the lips of jumps).
  const std::vector<float>& Crests() const { return crests; }

 private:
  float HeightAt(float x) const;

  std::vector<engine::Vector2> road;
  std::vector<float> crests;
};

}  // namespace game
