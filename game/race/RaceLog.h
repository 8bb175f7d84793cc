// The race's log: every line of the race, whichever part of it writes, is tagged
// "[TrackController]" as scripts expect, and the analytics events are logged the same
// way. No clock.
#pragma once

#include <chrono>
#include <string>

namespace game {

class GameLog;

/// The race's logger.
const GameLog& RaceLog();
/// Logs "Analytics event: <event>" and, for a level, " LevelID=<id>".
void ReportRaceEvent(const std::string& event, int levelId = 0);
/// A race time as "12.345 s".
std::string RaceSeconds(std::chrono::milliseconds time);

}  // namespace game
