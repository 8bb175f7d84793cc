// `dump hud`: what the race HUD shows, for scripts and tests that check the screen the way
// a player reads it — which controls are up and pressed, the speedometer, the distance
// bar, the timer against the best time, the totals, the hint and the messages.
#pragma once

#include <nlohmann/json.hpp>

namespace game {

/// {"visible": false} while no HUD exists.
nlohmann::json DumpTrackHUD();

}  // namespace game
