/*
 * Supplies the race's shared logger under its fixed tag and formats millisecond times as seconds
 * with three decimals.
 */
#include "game/race/RaceLog.h"

#include <cstdio>

#include "game/common/GameLog.h"

namespace game {

const GameLog& RaceLog() { return GameLog::GetLogger("TrackController"); }

std::string RaceSeconds(std::chrono::milliseconds time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(time.count()) / 1000.0);
  return text;
}

}  // namespace game
