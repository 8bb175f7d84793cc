// The trailer scene's component: shows the trailer window and reports when the trailer's
// time is up. Lives and dies with the trailer scene. Scaled time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game {

class TrailerController : public engine::Component {
 public:
  static inline engine::Event<> onTrailerFinished;

  float trailerDurationTime = 3.f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitTrailer();
};

}  // namespace game
