// Per-class named loggers: each class that logs holds the one GameLog of its class,
// and every line it writes goes to the engine's log prefixed "[Class] ". Loggers stay
// silent until start-up sets IsGameLogEnabled. Owns the logger registry (created on
// first use, never shrinks). Main thread only; no clock.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/Component.h"

namespace game {

enum class EGameLogMode { DISABLED = 0, NATIVE = 1, LEGACY = 2 };

class GameLog {
 public:
  /// The single logger of T, named by T's class name without namespaces.
  template <class T>
  static GameLog& GetLogger() {
    return GetLogger(engine::ShortTypeName(typeid(T).name()));
  }
  /// The single logger of the class called `className`, created on first request.
  static GameLog& GetLogger(std::string_view className);

  /// Each writes "[" + type() + "] " + message when logging is on; otherwise nothing.
  void Debug(std::string_view message) const;
  void Info(std::string_view message) const;
  void Warning(std::string_view message) const;
  void Error(std::string_view message) const;

  /// The class this logger was created for.
  const std::string& type() const { return type_; }

  /// The start-up configuration step; the loggers do not depend on it.
  static void Configure();

  /// Set once by start-up; nothing in the game clears it.
  static inline bool IsGameLogEnabled = false;
  /// Stays DISABLED in the shipped game; LEGACY would make loggers write while IsGameLogEnabled is false.
  static inline EGameLogMode mode = EGameLogMode::DISABLED;

  /// Puts IsGameLogEnabled and mode back to their start values; loggers handed out stay valid.
  static void ResetForTests();

  explicit GameLog(std::string type);
  GameLog(const GameLog&) = delete;
  GameLog& operator=(const GameLog&) = delete;

 private:
  static bool IsWriting();
  std::string Line(std::string_view message) const;

  std::string type_;
};

}  // namespace game
