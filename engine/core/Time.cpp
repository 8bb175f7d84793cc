/*
 * Forwards the static accessors to the TimeState of the engine that Engine::Get() returns. No copy
 * is kept, so a read shows the clock as it stands at the call. SetTimeScale is the only writer
 * here.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
double Time::time() { return Engine::Get().time().time; }
double Time::unscaledTime() { return Engine::Get().time().unscaledTime; }
double Time::fixedTime() { return Engine::Get().time().fixedTime; }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Get().time().timeScale = scale < 0.f ? 0.f : scale; }
int64_t Time::frameCount() { return Engine::Get().time().frameCount; }
bool Time::inFixedTimeStep() { return Engine::Get().time().inFixedStep; }

}  // namespace engine
