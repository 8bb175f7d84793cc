// Names what killed the car and where, in one log line per death that scripts read:
// "Car died: cause=CAUSE at X Y by OBJECT". Causes: roof (the cabin met the ground), pit
// (a pit floor), cliff (a cliff wall's trap below the rim), hazard (a track object's
// trap, still or moving), rim (a cliff trap met while the whole car was still above it,
// on the road: never a fair death). Collision slot of the fixed step; no state.
#pragma once

#include <string>

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace game {

class PlayerController;

/// The cause word for a death by `by`, given the car that met it.
std::string DeathCauseOf(const PlayerController& car, const engine::Collider2D& by);
/// Writes the death line for a death by `by` (the roof's ground, a pit, a trap).
void LogDeath(const PlayerController& car, const engine::Collider2D& by, const char* cause = nullptr);

}  // namespace game
