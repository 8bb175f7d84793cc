// Two small light animators of the moving tracks. WarningLight is one lamp of a lift or
// a drawbridge: dark, blinking red while the piece moves, steady green once it stops.
// GlowFlick swings a halo's opacity between two values. Both run on the frame clock
// (scaled time, so they stand still with the race when time stops).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

enum class EWarningLightState : int32_t { TurnOff = 0, Red = 1, Green = 2 };

class WarningLight : public engine::Component {
 public:
  /// Seconds on and seconds off while red.
  float lightPeriod = 0.5f;
  engine::ResourcePath warn;
  engine::ResourcePath safe;
  /// The lamp's glass; the light's own sprite renderer when unset.
  engine::SpriteRenderer* renderer = nullptr;
  engine::Color visible{1.f, 1.f, 1.f, 1.f};
  engine::Color invisible{1.f, 1.f, 1.f, 0.f};

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  /// A repeated state is ignored, so a red light keeps its blinking phase.
  void ChangeState(EWarningLightState state);
  /// Dark, and the blinking starts afresh.
  void Reset();

  EWarningLightState currentState() const { return currentState_; }
  float passedTime() const { return passedTime_; }

 private:
  void Show(EWarningLightState state);

  EWarningLightState currentState_ = EWarningLightState::TurnOff;
  float passedTime_ = 0.f;
};

class GlowFlick : public engine::Component {
 public:
  /// The halo; the object's own sprite renderer when unset.
  engine::SpriteRenderer* glow = nullptr;
  float min = 0.f;
  float max = 1.f;
  /// Seconds of one full swing.
  float glowTime = 1.f;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// The opacity `time` seconds into the swing.
  float AlphaAt(float time) const;
  float currentTime() const { return currentTime_; }

 private:
  float currentTime_ = 0.f;
  float A = 0.f;
  float axis = 1.f;
};

}  // namespace game
