// The race's log: every line of the race, whichever part of it writes, is tagged
// "[TrackController]" as scripts expect. No clock.
#pragma once

#include <chrono>
#include <string>

namespace game {

class GameLog;

/// The race's logger.
const GameLog& RaceLog();
/// A race time as "12.345 s".
std::string RaceSeconds(std::chrono::milliseconds time);

}  // namespace game
