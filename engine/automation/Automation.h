// Automation scripts: one command a line, run beside the game at the start of each
// frame (before input is applied), so a script plays the game as a player would.
// Built-in commands: wait, frames, press, release, key, touch, tap, type, screenshot, expect-log,
// dump, app, quit; later subsystems register more commands, dump targets and the tap and
// screenshot handlers. Waits run on unscaled time, so a paused game does not stall them.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct AutomationCommand {
  int line = 0;
  std::string name;
  std::vector<std::string> args;
  std::string Text() const;
};

class AutomationScript {
 public:
  /// Throws ContentError "<source>:<line>: …" for unknown commands and bad arguments.
  static AutomationScript Parse(std::string_view text, std::string source);
  static AutomationScript Load(const std::string& file);
  const std::vector<AutomationCommand>& commands() const { return commands_; }
  const std::string& source() const { return source_; }

 private:
  std::vector<AutomationCommand> commands_;
  std::string source_;
};

class Automation {
 public:
  /// Result of one step of a command: done (go on), wait (try again next frame) or an error.
  struct Result {
    enum Kind { Done, Wait, Error } kind = Done;
    std::string message;
    static Result Ok() { return {}; }
    static Result Again() { return {Wait, {}}; }
    static Result Fail(std::string m) { return {Error, std::move(m)}; }
  };
  /// `frame` counts the frames this command has been running (0 on its first call).
  using Handler = std::function<Result(const AutomationCommand&, int frame)>;
  /// Error text for bad arguments, or nullopt.
  using Validator = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

  static void RegisterCommand(std::string name, Validator validate, Handler handler);
  static void RegisterDump(std::string what, std::function<nlohmann::json()> dump);
  /// A target that takes one argument (`dump window NAME`); an error text instead of the
  /// json when the argument names nothing.
  using ArgumentDump = std::function<nlohmann::json(const std::string& argument, std::string& error)>;
  static void RegisterDump(std::string what, ArgumentDump dump);
  /// Presses and releases the UI object at PATH (or the one active object of that NAME);
  /// returns an error text when there is none.
  static void SetTapHandler(std::function<std::optional<std::string>(const std::string& path)> tap);
  /// Types TEXT into the one active text field named NAME and ends its edit; returns an
  /// error text when there is none or several.
  static void SetTypeHandler(
      std::function<std::optional<std::string>(const std::string& name, const std::string& text)> type);
  /// Taps as a script's `tap NAME|PATH` does, for a program that plays as a player (the
  /// campaign autopilot); an error text when nothing takes the tap.
  static std::optional<std::string> Tap(const std::string& path);
  static void SetScreenshotHandler(std::function<std::optional<std::string>(const std::string& file)> shot);

  explicit Automation(AutomationScript script);
  ~Automation();
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

  /// Runs commands until one waits; call once at the start of every frame.
  void Step();
  bool finished() const { return finished_; }
  bool failed() const { return !failure_.empty(); }
  /// What was expected and the last log lines seen.
  const std::string& failure() const { return failure_; }

 private:
  Result Run(const AutomationCommand& c);
  Result ExpectLog(const AutomationCommand& c);
  void Fail(const AutomationCommand& c, const std::string& message);

  AutomationScript script_;
  size_t next_ = 0;
  int commandFrames_ = 0;
  double commandStart_ = 0.0;
  bool finished_ = false;
  std::string failure_;
  int listener_ = 0;
  std::deque<std::string> recent_;   // the last lines, for failure reports
  std::deque<std::string> unseen_;   // lines not yet matched by expect-log
};

}  // namespace engine
