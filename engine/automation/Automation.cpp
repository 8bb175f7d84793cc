/*
 * Turns a line-based script into checked commands and plays them against the running engine. Parse
 * validates each line through the built-in table or the registry, so Run can convert arguments
 * without checking them again. Step runs commands in order until one asks to wait, one fails or
 * the script ends; commandFrames_ and commandStart_ carry a waiting command's progress from call
 * to call. The registry is shared by the whole process, and a custom command has to be in it
 * before a script that uses it is parsed. A log listener feeds both expect-log and the failure
 * report.
 */
#include "engine/automation/Automation.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// An empty validate makes Parse accept any arguments; handler has to be set, as Run calls it
// directly.
struct Registered {
  Automation::Validator validate;
  Automation::Handler handler;
};

struct Registry {
  std::map<std::string, Registered, std::less<>> commands;
  std::map<std::string, std::function<nlohmann::json()>, std::less<>> dumps;
  std::map<std::string, Automation::ArgumentDump, std::less<>> argumentDumps;
  // This hook and the two below return nullopt on success or the message to fail with. When unset,
  // tap and type fail the script, while a screenshot is skipped with a warning.
  std::function<std::optional<std::string>(const std::string&)> tap;
  std::function<std::optional<std::string>(const std::string&)> screenshot;
  std::function<std::optional<std::string>(const std::string&, const std::string&)> type;
};

// The local static is built on first use, so code that registers during static initialization of
// another source file finds it ready.
Registry& R() {
  static Registry r;
  return r;
}

// from_chars ignores the locale and takes no leading space or plus sign; the comparison with the
// end rejects trailing text, so "1.5s" is no number.
bool ParseNumber(const std::string& s, double& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);  // "nan" would wait forever
}

bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// As in the other checks, nullopt means the arguments are fine and a string is the message Parse
// throws. Both bounds are inclusive.
std::optional<std::string> Count(const std::vector<std::string>& a, size_t lo, size_t hi, const char* usage) {
  if (a.size() < lo || a.size() > hi) return std::string("usage: ") + usage;
  return std::nullopt;
}

std::optional<std::string> NonNegative(const std::string& s, const char* what) {
  double v = 0;
  if (!ParseNumber(s, v) || v < 0) return std::string(what) + " must be a number ≥ 0, got '" + s + "'";
  return std::nullopt;
}

std::optional<std::string> Fraction(const std::string& s, const char* what) {
  double v = 0;
  if (!ParseNumber(s, v) || v < 0 || v > 1) return std::string(what) + " must be a fraction 0..1 of the screen, got '" + s + "'";
  return std::nullopt;
}

bool IsInputName(const std::string& n) {
  return n == "gas" || n == "brake" || n == "back" || Input::IsButtonName(n) || Input::IsKeyName(n);
}

using Args = std::vector<std::string>;

// The text an unshifted key types: letters, digits, '-' and the space bar.
std::optional<std::string> KeyText(const std::string& key) {
  // The casts to unsigned char keep isalnum and tolower defined for bytes above 127. "A" and "a"
  // both type "a".
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  if (key == "-") return key;
  if (key == "Space" || key == "space") return std::string(" ");
  return std::nullopt;
}

// Built-in commands: the validators run at parse time, so a broken script fails before it starts.
const std::map<std::string, Automation::Validator, std::less<>>& BuiltIns() {
  // Parse and Run both try these names before the registry, so a registered command that reuses
  // one is never reached.
  static const std::map<std::string, Automation::Validator, std::less<>> builtIns = {
      {"wait", [](const Args& a) {
         if (auto e = Count(a, 1, 1, "wait SECONDS")) return e;
         return NonNegative(a[0], "SECONDS");
       }},
      {"frames", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "frames N")) return e;
         long long n = 0;
         if (!ParseInt(a[0], n) || n < 0) return "N must be a whole number ≥ 0, got '" + a[0] + "'";
         return std::nullopt;
       }},
      {"press", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "press NAME")) return e;
         if (!IsInputName(a[0])) return "unknown input name '" + a[0] + "' (gas, brake, back or a key name)";
         return std::nullopt;
       }},
      {"release", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "release NAME")) return e;
         if (!IsInputName(a[0])) return "unknown input name '" + a[0] + "' (gas, brake, back or a key name)";
         return std::nullopt;
       }},
      {"key", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "key NAME")) return e;
         if (!IsInputName(a[0])) return "unknown input name '" + a[0] + "' (gas, brake, back or a key name)";
         return std::nullopt;
       }},
      {"touch", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 3, 4, "touch down|move|up X Y [FINGER]")) return e;
         if (a[0] != "down" && a[0] != "move" && a[0] != "up") return "touch phase must be down, move or up, got '" + a[0] + "'";
         if (auto e = Fraction(a[1], "X")) return e;
         if (auto e = Fraction(a[2], "Y")) return e;
         long long f = 0;
         // Ids from 1000 up belong to the mouse and the pedal buttons.
         if (a.size() == 4 && (!ParseInt(a[3], f) || f < 0 || f > 99))
           return "FINGER must be a whole number 0..99, got '" + a[3] + "'";
         return std::nullopt;
       }},
      {"tap", [](const Args& a) { return Count(a, 1, 1, "tap NAME|PATH"); }},
      {"type", [](const Args& a) { return Count(a, 1, 1000, "type NAME [TEXT]"); }},
      {"screenshot", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "screenshot FILE.png")) return e;
         if (!a[0].ends_with(".png")) return "screenshot file must end in .png, got '" + a[0] + "'";
         return std::nullopt;
       }},
      {"expect-log", [](const Args& a) -> std::optional<std::string> {
         // No upper bound is needed: Words yields at most SECONDS and one pattern for this
         // command.
         if (a.size() < 2) return std::string("usage: expect-log SECONDS REGEX");
         if (auto e = NonNegative(a[0], "SECONDS")) return e;
         try {
           // Built only to test the pattern, as std::regex throws on a bad one; ExpectLog builds
           // it again for use.
           std::regex re(a[1]);
         } catch (const std::regex_error& e) {
           return "bad regular expression '" + a[1] + "': " + e.what();
         }
         return std::nullopt;
       }},
      {"dump", [](const Args& a) { return Count(a, 1, 2, "dump WHAT [PATH]"); }},
      {"app", [](const Args& a) -> std::optional<std::string> {
         if (auto e = Count(a, 1, 1, "app pause|resume|blur|focus")) return e;
         if (a[0] != "pause" && a[0] != "resume" && a[0] != "blur" && a[0] != "focus")
           return "app takes pause, resume, blur or focus, got '" + a[0] + "'";
         return std::nullopt;
       }},
      {"quit", [](const Args& a) { return Count(a, 0, 0, "quit"); }},
  };
  return builtIns;
}

// Splits a line into words; expect-log keeps the rest of the line, spaces included, as its regex.
std::vector<std::string> Words(const std::string& line) {
  // "expect-log 5 Loaded  scene" gives three words, the last being "Loaded  scene" with its inner
  // spaces. Without a pattern there are just two, which the validator rejects. Other lines split
  // at whitespace, and quotes have no special meaning.
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) {
    words.push_back(w);
    if (words.size() == 2 && words[0] == "expect-log") {
      std::string rest;
      std::getline(in, rest);
      size_t start = rest.find_first_not_of(" \t");
      if (start != std::string::npos) words.push_back(rest.substr(start));
      break;
    }
  }
  return words;
}

nlohmann::json DumpScene(Scene* scene) {
  nlohmann::json objects = nlohmann::json::array();
  for (auto& root : scene->roots()) objects.push_back(DumpObject(*root));
  return {{"name", scene->name()}, {"objects", std::move(objects)}};
}

}  // namespace

std::string AutomationCommand::Text() const {
  std::string t = name;
  for (const auto& a : args) t += " " + a;
  return t;
}

// The first bad line throws with its source and line number, so a script is returned whole or not
// at all. Blank and comment lines count in the numbering too.
AutomationScript AutomationScript::Parse(std::string_view text, std::string source) {
  AutomationScript script;
  script.source_ = std::move(source);
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // A '#' inside an expect-log pattern is part of the pattern, not a comment.
      auto words = Words(line.substr(0, hash));
      // Two words before the '#' mean the pattern has its turn: "expect-log 5 a#b" stays whole,
      // while "wait 1 # pause" is cut to "wait 1 ". For the same reason a remark after a pattern
      // becomes part of it.
      if (words.empty() || words[0] != "expect-log" || words.size() < 2) line = line.substr(0, hash);
    }
    // getline splits at '\n' alone, so a script with Windows line ends keeps a '\r' that would
    // otherwise become part of an expect-log pattern.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    AutomationCommand c;
    c.line = number;
    c.name = words[0];
    c.args.assign(words.begin() + 1, words.end());
    std::string where = script.source_ + ":" + std::to_string(number) + ": ";
    std::optional<std::string> problem;
    if (auto it = BuiltIns().find(c.name); it != BuiltIns().end()) {
      problem = it->second(c.args);
    } else if (auto reg = R().commands.find(c.name); reg != R().commands.end()) {
      if (reg->second.validate) problem = reg->second.validate(c.args);
    } else {
      throw ContentError(where + "unknown command '" + c.name + "'");
    }
    if (problem) throw ContentError(where + c.name + ": " + *problem);
    script.commands_.push_back(std::move(c));
  }
  return script;
}

AutomationScript AutomationScript::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file + ": cannot open the automation script");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, file);
}

// A second registration under the same name replaces the first. Run looks the handler up when the
// command's turn comes, so scripts already parsed get the new one.
void Automation::RegisterCommand(std::string name, Validator validate, Handler handler) {
  R().commands[std::move(name)] = {std::move(validate), std::move(handler)};
}

// Run tries scene, persistent, object and time first, then these dumps, then those that take an
// argument; a name in both maps resolves to the one without.
void Automation::RegisterDump(std::string what, std::function<nlohmann::json()> dump) {
  R().dumps[std::move(what)] = std::move(dump);
}

void Automation::RegisterDump(std::string what, ArgumentDump dump) {
  R().argumentDumps[std::move(what)] = std::move(dump);
}

// Setting an empty function takes the handler away, and Tap then reports that there is no UI.
void Automation::SetTapHandler(std::function<std::optional<std::string>(const std::string&)> tap) {
  R().tap = std::move(tap);
}

void Automation::SetTypeHandler(
    std::function<std::optional<std::string>(const std::string& name, const std::string& text)> type) {
  R().type = std::move(type);
}

std::optional<std::string> Automation::Tap(const std::string& path) {
  if (!R().tap) return "there is no UI to tap '" + path + "' in";
  return R().tap(path);
}

void Automation::SetScreenshotHandler(std::function<std::optional<std::string>(const std::string&)> shot) {
  R().screenshot = std::move(shot);
}

// The listener captures this, so the object must stay at its address until the destructor removes
// the listener.
Automation::Automation(AutomationScript script) : script_(std::move(script)) {
  listener_ = Log::AddListener([this](LogLevel level, std::string_view message) {
    std::string line = std::string(LogLevelName(level)) + " " + std::string(message);
    // recent_ keeps the last 20 lines with their level for failure reports; unseen_ keeps bare
    // messages that expect-log has yet to consume. Its cap bounds memory in scripts that expect
    // nothing, dropping the oldest first.
    recent_.push_back(line);
    if (recent_.size() > 20) recent_.pop_front();
    unseen_.emplace_back(message);
    if (unseen_.size() > 10000) unseen_.pop_front();
  });
}

Automation::~Automation() { Log::RemoveListener(listener_); }

// finished_ is set on success too, so failure_ is what tells the two endings apart.
void Automation::Fail(const AutomationCommand& c, const std::string& message) {
  std::string report = script_.source() + ":" + std::to_string(c.line) + ": " + c.Text() + "\n  " + message +
                       "\n  last log lines:";
  for (const auto& l : recent_) report += "\n    " + l;
  failure_ = report;
  finished_ = true;
}

// Commands that finish at once run back to back, so press, tap and dump in a row all happen in one
// call. A Wait result returns with next_ unmoved, and the next call runs the same command again.
void Automation::Step() {
  while (!finished_) {
    if (next_ >= script_.commands().size()) {
      finished_ = true;
      return;
    }
    const AutomationCommand& c = script_.commands()[next_];
    // The count is 0 just on a command's first run, so the start time is taken once and holds
    // through its waits.
    if (commandFrames_ == 0) commandStart_ = Engine::Current() ? Time::unscaledTime() : 0.0;
    Result r = Run(c);
    if (r.kind == Result::Error) {
      Fail(c, r.message);
      return;
    }
    if (r.kind == Result::Wait) {
      ++commandFrames_;
      return;
    }
    ++next_;
    // Has to go with the step to the next command, which would otherwise inherit this one's frame
    // count and start time.
    commandFrames_ = 0;
  }
}

// The stod and stoll calls rely on the checks in BuiltIns; reading another argument here needs a
// matching check there.
Automation::Result Automation::Run(const AutomationCommand& c) {
  const auto& a = c.args;
  if (c.name == "wait") {
    // "wait 0.5" begun at 2.0 ends at the first later call whose time is 2.5 or more. The 1e-9
    // absorbs rounding, and the test on commandFrames_ makes even "wait 0" last one frame.
    double s = std::stod(a[0]);
    // The first call starts the clock; the wait ends on the first frame at or past it.
    return Time::unscaledTime() + 1e-9 >= commandStart_ + s && commandFrames_ > 0 ? Result::Ok() : Result::Again();
  }
  // "frames 2" waits at counts 0 and 1 and passes at 2; "frames 0" passes at once.
  if (c.name == "frames") return commandFrames_ >= std::stoll(a[0]) ? Result::Ok() : Result::Again();
  if (c.name == "press" || c.name == "release" || c.name == "key") {
    // A key tap holds for one frame: a press and release in the same input slot would
    // never be seen as held.
    const bool down = c.name == "press" || (c.name == "key" && commandFrames_ == 0);
    // A name that is both key and button counts as a button, and gas and brake always do.
    if (Input::IsKeyName(a[0]) && !Input::IsButtonName(a[0]) && a[0] != "gas" && a[0] != "brake")
      Input::QueueKey(a[0], down);
    else
      Input::QueueButton(a[0], down);
    // A window sends the character of a printable key as text too, while text is asked for.
    if (down && commandFrames_ == 0 && Input::textInputActive())
      if (std::optional<std::string> typed = KeyText(a[0])) Input::QueueText(*typed);
    return c.name == "key" && down ? Result::Again() : Result::Ok();
  }
  if (c.name == "touch") {
    // The validator admits three phases, so what is neither down nor move is up.
    TouchPhase phase = a[0] == "down" ? TouchPhase::Began : a[0] == "move" ? TouchPhase::Moved : TouchPhase::Ended;
    // Script coordinates run from the top left, as on a screen; input uses the bottom left.
    Vector2 px{static_cast<float>(std::stod(a[1]) * Screen::width()),
               static_cast<float>((1.0 - std::stod(a[2])) * Screen::height())};
    // For "0.25 0.1" on a 1000 × 500 screen px is (250, 450): a tenth down from the top is nine
    // tenths up from the bottom. The finger is 0 when left out.
    long long finger = a.size() == 4 ? std::stoll(a[3]) : 0;
    Input::QueueTouch(phase, finger, px);
    return Result::Ok();
  }
  if (c.name == "tap") {
    if (auto e = Tap(a[0])) return Result::Fail(*e);
    return Result::Ok();
  }
  if (c.name == "type") {
    if (!R().type) return Result::Fail("there is no UI with a text field '" + a[0] + "'");
    std::string text;
    // The words were split at whitespace and are joined with single spaces, so a run of spaces in
    // the script arrives as one. With no words after the name the text is empty.
    for (size_t i = 1; i < a.size(); ++i) text += (i > 1 ? " " : "") + a[i];
    if (auto e = R().type(a[0], text)) return Result::Fail(*e);
    return Result::Ok();
  }
  if (c.name == "screenshot") {
    if (!R().screenshot) {
      Log::Warning("Automation: screenshot " + a[0] + " skipped (no renderer in this run)");
      return Result::Ok();
    }
    if (auto e = R().screenshot(a[0])) return Result::Fail(*e);
    return Result::Ok();
  }
  if (c.name == "expect-log") return ExpectLog(c);
  if (c.name == "dump") {
    nlohmann::json out;
    if (a[0] == "scene") {
      out = DumpScene(Engine::Get().scenes().activeScene());
    } else if (a[0] == "persistent") {
      out = DumpScene(Engine::Get().scenes().persistentScene());
    } else if (a[0] == "object") {
      if (a.size() < 2) return Result::Fail("usage: dump object PATH");
      // The active scene wins when both scenes have an object at this path.
      GameObject* go = Engine::Get().scenes().activeScene()->Find(a[1]);
      if (!go) go = Engine::Get().scenes().persistentScene()->Find(a[1]);
      if (!go) return Result::Fail("no object at '" + a[1] + "'");
      out = DumpObject(*go);
    } else if (a[0] == "time") {
      out = {{"frame", Time::frameCount()}, {"time", Time::time()}, {"unscaledTime", Time::unscaledTime()},
             {"timeScale", Time::timeScale()}};
    } else if (auto it = R().dumps.find(a[0]); it != R().dumps.end()) {
      out = it->second();
    } else if (auto at = R().argumentDumps.find(a[0]); at != R().argumentDumps.end()) {
      if (a.size() < 2) return Result::Fail("usage: dump " + a[0] + " NAME");
      std::string error;
      // A dump reports failure through error, and its JSON is then dropped.
      out = at->second(a[1], error);
      if (!error.empty()) return Result::Fail(error);
    } else {
      return Result::Fail("nothing named '" + a[0] + "' to dump");
    }
    // dump() without an indent keeps the JSON on one line, so each DUMP line is complete in
    // itself. The flush hands it to a reader on a pipe while the run goes on.
    std::printf("DUMP %s %s\n", a[0].c_str(), out.dump().c_str());
    std::fflush(stdout);
    return Result::Ok();
  }
  if (c.name == "app") {
    if (a[0] == "pause") Application::SetPaused(true);
    else if (a[0] == "resume") Application::SetPaused(false);
    else if (a[0] == "blur") Application::SetFocused(false);
    else Application::SetFocused(true);
    return Result::Ok();
  }
  if (c.name == "quit") {
    Application::Quit();
    return Result::Ok();
  }
  // The handler gets the frame count, 0 on its first call and one more after each Wait, so it can
  // span frames without state of its own.
  if (auto it = R().commands.find(c.name); it != R().commands.end()) return it->second.handler(c, commandFrames_);
  return Result::Fail("unknown command");
}

// Searches lines logged since this object was built, not just since the command began, so a
// message from an earlier command's time can still match. Each call empties unseen_ before it
// decides to wait.
Automation::Result Automation::ExpectLog(const AutomationCommand& c) {
  std::regex re(c.args[1]);
  // Lines are matched in order: an expectation consumes the lines up to its match.
  while (!unseen_.empty()) {
    // Lines that don't match are dropped for good: with A, B and C logged, expecting B leaves C,
    // and a later expectation of A needs a new A.
    std::string line = std::move(unseen_.front());
    unseen_.pop_front();
    if (std::regex_search(line, re)) return Result::Ok();
  }
  double limit = std::stod(c.args[0]);
  // Checked after the waiting lines, so a match found past the limit still counts. With a limit of
  // 0 the first call has no time elapsed and waits, which gives the log one more look.
  if (Time::unscaledTime() - commandStart_ > limit + 1e-9)
    return Result::Fail("expected a log line matching /" + c.args[1] + "/ within " + c.args[0] + " s; none came");
  return Result::Again();
}

}  // namespace engine
