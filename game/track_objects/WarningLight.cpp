/*
 * Sets a lamp's sprite and colour from its state, and moves a halo's alpha along a cosine.
 * ChangeState swaps the lamp's picture through Show, while Update handles the blinking by changing
 * colour alone, from time gathered while red. GlowFlick's Start turns its two limits into a middle
 * and a half-swing, which AlphaAt needs before Update can use it.
 */
#include "game/track_objects/WarningLight.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace game {

RIDGELINE_COMPONENT(WarningLight);
RIDGELINE_COMPONENT(GlowFlick);

void WarningLight::Fields(engine::FieldVisitor& v) {
  v("lightPeriod", lightPeriod);
  v("warn", warn);
  v("safe", safe);
  v("renderer", renderer);
  v("visible", visible);
  v("invisible", invisible);
}

void WarningLight::Awake() {
  if (!renderer) renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
  // Shown dark whatever the template's renderer held: the state starts as TurnOff, so
  // ChangeState alone would leave that picture lit.
  Show(EWarningLightState::TurnOff);
  currentState_ = EWarningLightState::TurnOff;
  passedTime_ = 0.f;
}

void WarningLight::ChangeState(EWarningLightState state) {
  if (state == currentState_) return;
  currentState_ = state;
  Show(state);
}

void WarningLight::Show(EWarningLightState state) {
  if (!renderer) return;
  switch (state) {
    case EWarningLightState::Green:
      renderer->spritePath = safe;
      renderer->color = visible;
      break;
    case EWarningLightState::Red:
      // The colour is left to Update, which sets it on each frame spent red.
      renderer->spritePath = warn;
      break;
    case EWarningLightState::TurnOff:
      renderer->spritePath = {};
      break;
  }
}

void WarningLight::Reset() {
  ChangeState(EWarningLightState::TurnOff);
  passedTime_ = 0.f;
}

void WarningLight::Update() {
  if (currentState_ != EWarningLightState::Red) return;
  passedTime_ += engine::Time::deltaTime();
  if (!(lightPeriod > 0.f)) {  // no period to blink with: steady on
    if (renderer) renderer->color = visible;
    return;
  }
  // Odd periods are lit, even ones dark. With lightPeriod 0.5, 0.3 s gives ceil(0.6) = 1, lit, and
  // 0.7 s gives ceil(1.4) = 2, dark.
  const auto n = static_cast<long long>(std::ceil(passedTime_ / lightPeriod));
  if (renderer) renderer->color = (n % 2 != 0) ? visible : invisible;
}

void GlowFlick::Fields(engine::FieldVisitor& v) {
  v("glow", glow);
  v("min", min);
  v("max", max);
  v("glowTime", glowTime);
}

void GlowFlick::Start() {
  if (!glow) glow = gameObject()->GetComponent<engine::SpriteRenderer>();
  currentTime_ = 0.f;
  // Limits in the wrong order collapse to max, so the half-swing is 0 and the halo holds steady.
  if (min > max) min = max;
  A = (max - min) / 2.f;
  axis = (max + min) / 2.f;
}

float GlowFlick::AlphaAt(float time) const {
  // A swing of no length would divide by zero: hold the brightest value instead.
  if (!(glowTime > 0.f)) return axis + A;
  // Starts at the brightest: min 0.2 and max 0.8 give axis 0.5 and A 0.3, so 0.8 at time 0 and 0.2
  // at half of glowTime.
  return axis + A * std::cos(2.f * engine::math::kPi * time / glowTime);
}

void GlowFlick::Update() {
  currentTime_ += engine::Time::deltaTime();
  if (!glow) return;
  engine::Color c = glow->color;
  c.a = AlphaAt(currentTime_);
  glow->color = c;
}

}  // namespace game
