#include "game/common/GameLog.h"

#include <functional>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace game {
namespace {

// Loggers live as long as the process: classes keep references to theirs.
std::map<std::string, std::unique_ptr<GameLog>, std::less<>>& Registry() {
  static std::map<std::string, std::unique_ptr<GameLog>, std::less<>> registry;
  return registry;
}

}  // namespace

GameLog::GameLog(std::string type) : type_(std::move(type)) {}

GameLog& GameLog::GetLogger(std::string_view className) {
  auto& registry = Registry();
  auto it = registry.find(className);
  if (it == registry.end()) it = registry.emplace(std::string(className), nullptr).first;
  // An entry left without a logger is filled rather than trusted.
  if (!it->second) it->second = std::make_unique<GameLog>(it->first);
  return *it->second;
}

bool GameLog::IsWriting() { return IsGameLogEnabled || mode == EGameLogMode::LEGACY; }

std::string GameLog::Line(std::string_view message) const {
  std::string line;
  line.reserve(type_.size() + message.size() + 3);
  line.append("[").append(type_).append("] ").append(message);
  return line;
}

void GameLog::Debug(std::string_view message) const {
  if (IsWriting()) engine::Log::Debug(Line(message));
}

void GameLog::Info(std::string_view message) const {
  if (IsWriting()) engine::Log::Info(Line(message));
}

void GameLog::Warning(std::string_view message) const {
  if (IsWriting()) engine::Log::Warning(Line(message));
}

void GameLog::Error(std::string_view message) const {
  if (IsWriting()) engine::Log::Error(Line(message));
}

void GameLog::Configure() {
  // Kept as the start-up step it is; the loggers need nothing from it.
}

void GameLog::ResetForTests() {
  IsGameLogEnabled = false;
  mode = EGameLogMode::DISABLED;
}

}  // namespace game
