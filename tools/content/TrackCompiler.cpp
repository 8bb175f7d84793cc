/*
 * Turns the line-based text of a track or path into a checked, built scene. ParseTrack reads
 * header, road and objects into a TrackSource, BuildGeometry samples the road into a height
 * profile and a list of pits, and CompileTrack or CompilePath checks the two against each other
 * before handing them to the scene builders. Faults are collected with their lines rather than
 * stopping at the first one. Each stage notes the error count on entry and returns nothing if it
 * has grown, so the builders called from the compile functions see sources that passed the checks.
 * Parser and geometry both add up segment lengths from x = 0, which is what makes segment names
 * point at the right places.
 */
#include "tools/content/TrackCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "engine/platform/Files.h"
#include "game/track_objects/TrackObjectKinds.h"
#include "tools/content/ContentValidation.h"
#include "tools/content/TableSchema.h"

namespace game::content {

using engine::Vector2;

namespace {

// Points per world unit along curved pieces; straight pieces need only their ends.
constexpr float kStep = 1.f;
// Roughly a minute of driving: a track longer than this needs a checkpoint.
constexpr float kCheckpointLength = 800.f;
// No checkpoint this close before a jump: the car restarts at rest.
constexpr float kCheckpointBeforeJump = 25.f;
// The finish needs calm road before it and room to stop after it.
constexpr float kCalmBeforeFinish = 40.f;
// It is also how far past the finish a pit must stay; CheckFinish uses it for both.
constexpr float kRoadAfterFinish = 25.f;
// Positions are stored as 32-bit fixed point by the ghost replays.
constexpr float kWorldLimit = 21000.f;

// Every word a source may use for an object, for the message about an unknown one.
std::string AllKindWords() {
  std::string all;
  // Forms with an empty word are left out, as there is nothing an author could type for them.
  for (const TrackObjectKind& k : TrackObjectKinds())
    for (const TrackSourceForm& f : k.forms)
      if (!f.word.empty()) all.append(all.empty() ? "" : ", ").append(f.word);
  return all;
}

// Shared by the parser and ObjectChecks, so both reject a word with the same message.
std::string UnknownObject(const std::string& word) {
  return Cat("unknown object \"", word, "\" (", AllKindWords(), ")");
}

// An object line with too few numbers or words for its form; empty when it has them all.
std::string CountFault(const TrackSourceForm& form, const TrackObjectSource& o) {
  // The counts must match exactly. Code that indexes numbers and words by position relies on this
  // having passed first.
  if (static_cast<int>(o.numbers.size()) == form.numbers && static_cast<int>(o.words.size()) == form.words) return {};
  return Cat(o.kind, ": expected ", form.numbers, " number(s)", form.words ? " and a hint type" : "");
}

// The drawbridge template's deck (its child "Deck") is this long; a source cannot change it.
constexpr float kDrawbridgeDeck = 9.f;

// Maps the source's word to the name of the art. The header stores the right-hand side, so after
// parsing a canyon track reads "Desert" like a desert one.
const std::map<std::string, std::string>& Themes() {
  // Canyon has no art of its own: it is drawn as desert.
  static const std::map<std::string, std::string> themes{
      {"meadow", "Meadow"}, {"desert", "Desert"}, {"snow", "Snow"}, {"canyon", "Desert"}};
  return themes;
}

// Splits at white space, and a blank line gives an empty list. A consequence is that no single
// token, such as the value of an override, can contain a space.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

// The whole text must be one finite number: "12x", "nan" and an overflowing "1e50" are refused.
// The output is written even on failure, so callers must look at the result before using it.
bool ParseNumber(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// A place in a message: whole numbers plain, others to one decimal.
std::string At(float x) {
  char text[32];
  // The 0.05 margin matches the rounding to one decimal: 12.96 prints as 13 rather than 13.0, and
  // 12.3 keeps its decimal.
  std::snprintf(text, sizeof text, std::fabs(x - std::round(x)) < 0.05f ? "%.0f" : "%.1f", x);
  return text;
}

// Reads one text and is then spent, since the running position and the segment names build up as
// it goes.
class Parser {
 public:
  Parser(const std::string& file, Diagnostics& d) : file_(file), d_(d) {}

  // Goes line by line and keeps going after a faulty one, so an author sees the faults of a whole
  // source at once. Segment names are recorded as the road is read, so an object can name only
  // segments that stand above it.
  std::optional<TrackSource> Run(const std::string& text) {
    TrackSource src;
    src.file = file_;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    enum class Section { Header, Road, Objects } section = Section::Header;
    // Faults that were in the diagnostics before this text must not make it fail.
    const size_t before = d_.Errors().size();
    bool hasRoad = false;
    while (std::getline(in, raw)) {
      ++line;
      // A hash cuts the line wherever it stands, even inside a value.
      if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
      auto t = Tokens(raw);
      if (t.empty()) continue;
      // A section heading must stand alone on its line. With anything after it, the line is handed
      // to the current section as ordinary content.
      if (t[0] == "road" && t.size() == 1) {
        section = Section::Road;
        hasRoad = true;
        continue;
      }
      if (t[0] == "objects" && t.size() == 1) {
        section = Section::Objects;
        continue;
      }
      if (section == Section::Header)
        Header(t, line, src);
      else if (section == Section::Road)
        Segment(t, line, src);
      else
        Object(t, line, src);
    }
    // Lines are counted from 1, so a stored line of 0 means the entry never came. The same
    // convention serves the theme here and the optional header entries in the later checks.
    if (!src.idLine)
      d_.Error(file_, 1, src.kind == ETrackSourceKind::PATH ? "the path's id is missing (path N)" : "the track's id is missing (track ID)");
    if (!src.themeLine) d_.Error(file_, 1, "the theme is missing (theme meadow|desert|snow|canyon)");
    if (!hasRoad || src.road.empty()) d_.Error(file_, line ? line : 1, "the road has no segments");
    if (d_.Errors().size() != before) return std::nullopt;
    return src;
  }

 private:
  void Error(int line, const std::string& message) { d_.Error(file_, line, message); }

  // The index must be at least 1, because the message for a missing number quotes the token before
  // it.
  bool Number(const std::vector<std::string>& t, size_t i, int line, float& out) {
    if (i >= t.size()) {
      Error(line, Cat(t[0], ": expected a number after \"", t[i - 1], "\""));
      return false;
    }
    if (!ParseNumber(t[i], out)) {
      Error(line, Cat(t[0], ": \"", t[i], "\" is not a number"));
      return false;
    }
    return true;
  }

  void Header(const std::vector<std::string>& t, int line, TrackSource& src) {
    const std::string& k = t[0];
    if ((k == "track" || k == "path") && t.size() == 2) {
      float id = 0;
      // Ids are positive whole numbers, so 0, -3 and 2.5 are all refused.
      if (!ParseNumber(t[1], id) || id < 1 || id != std::floor(id)) return Error(line, Cat(k, ": \"", t[1], "\" is not a ", k, " id"));
      // One field holds the id for both words, so a path line after a track line counts as a
      // second id too.
      if (src.idLine) return Error(line, Cat("a second id (the first is on line ", src.idLine, ")"));
      src.id = static_cast<int32_t>(id);
      src.idLine = line;
      if (k == "path") src.kind = ETrackSourceKind::PATH;
    } else if (k == "generated" && t.size() == 1) {
      src.kind = ETrackSourceKind::GENERATED;
    } else if (k == "difficulty" && t.size() == 2) {
      if (t[1] != "easy" && t[1] != "medium" && t[1] != "hard")
        return Error(line, Cat("difficulty: unknown difficulty \"", t[1], "\" (easy, medium, hard)"));
      src.difficulty = t[1];
      src.difficultyLine = line;
    } else if (k == "theme" && t.size() == 2) {
      if (!Themes().count(t[1])) return Error(line, Cat("theme: unknown theme \"", t[1], "\" (meadow, desert, snow, canyon)"));
      src.theme = Themes().at(t[1]);
      src.themeLine = line;
    } else if (k == "start-hint" && t.size() == 2) {
      // DRIVING and ROTATION are accepted on top of the hint names; for other words a value below
      // 1 means there is no such hint.
      if (t[1] != "DRIVING" && t[1] != "ROTATION" && TrackHintValue(t[1]) < 1)
        return Error(line, Cat("start-hint: unknown hint \"", t[1], "\""));
      src.startHint = t[1];
      src.startHintLine = line;
    } else if (k == "start" && t.size() == 2) {
      float x = 0;
      if (Number(t, 1, line, x)) src.startX = x;
      // Set even when the number was bad, because the line records that a start was written, which
      // a path must not do.
      src.startLine = line;
    } else {
      Error(line, Cat("unknown line \"", k, "\" before the road (track, path, generated, theme, difficulty, start-hint, start, road)"));
    }
  }

  // Checks one segment completely before storing it. A refused segment leaves the running
  // position, the names and the road untouched; the names after it may then be off, which does no
  // harm as Run returns nothing after a fault.
  void Segment(const std::vector<std::string>& t, int line, TrackSource& src) {
    RoadSegment s;
    s.kind = t[0];
    s.line = line;
    // Numbers each kind takes: length first (a gap's width), then the rise or height.
    static const std::map<std::string, std::pair<size_t, size_t>> arity{
        {"flat", {1, 1}}, {"slope", {2, 2}}, {"hill", {2, 2}}, {"dip", {2, 2}}, {"ramp", {2, 2}},
        {"gap", {1, 2}},  {"step", {1, 1}},  {"bumps", {3, 3}}};
    auto a = arity.find(s.kind);
    if (a == arity.end())
      return Error(line, Cat("unknown road segment \"", s.kind, "\" (flat, slope, hill, dip, ramp, gap, step, bumps)"));
    std::vector<float> nums;
    std::string label;
    for (size_t i = 1; i < t.size(); ++i) {
      // Names and a gap's depth may stand anywhere after the kind; what remains is collected as
      // numbers in order.
      if (t[i][0] == '@') {
        label = t[i].substr(1);
        // The characters + - . = are barred because Place and ObjectToken split at them: a segment
        // called "a-b" would be read as "a" with an offset.
        if (label.empty() || label.find_first_of("+-.=") != std::string::npos || labels_.count(label))
          return Error(line, Cat(s.kind, ": \"", t[i], "\" is not a new segment name (letters, digits, _)"));
        continue;
      }
      if (s.kind == "gap" && t[i].rfind("depth=", 0) == 0) {
        float d = 0;
        if (!ParseNumber(t[i].substr(6), d) || d < 1.f || d > 60.f)
          return Error(line, Cat("gap: depth must be a number from 1 to 60, got \"", t[i].substr(6), "\""));
        s.depth = d;
        continue;
      }
      float v = 0;
      if (!Number(t, i, line, v)) return;
      nums.push_back(v);
    }
    // For example "gap 12" and "gap 12 -3" both fit, the second landing 3 lower, while "hill 20"
    // lacks its height.
    if (nums.size() < a->second.first || nums.size() > a->second.second)
      return Error(line, Cat(s.kind, ": expected ", a->second.first,
                             a->second.first == a->second.second ? "" : Cat(" or ", a->second.second), " numbers, got ",
                             nums.size()));
    if (s.kind == "step") {
      // A step's one number is its rise. The length is a fixed 0.1 because the profile needs x to
      // grow from point to point, so a truly vertical edge cannot be stored.
      s.rise = nums[0];
      s.length = 0.1f;
      if (s.rise == 0.f || std::fabs(s.rise) > 30.f) return Error(line, "step: the rise must be non-zero and at most 30");
    } else {
      s.length = nums[0];
      if (nums.size() > 1) s.rise = nums[1];
      if (s.kind == "bumps") {
        s.count = static_cast<int>(nums[2]);
        if (nums[2] != std::floor(nums[2]) || s.count < 1 || s.count > 50)
          return Error(line, "bumps: the count must be a whole number from 1 to 50");
      }
      // Written as a negated comparison so that anything not above 0 is refused. The profile could
      // not move forward on such a segment.
      if (!(s.length > 0.f) || s.length > 5000.f) return Error(line, Cat(s.kind, ": the length must be above 0 and at most 5000"));
      if (s.kind == "gap" && (s.length < 2.f || s.length > 80.f)) return Error(line, "gap: the width must be from 2 to 80");
      if ((s.kind == "hill" || s.kind == "dip" || s.kind == "ramp" || s.kind == "bumps") && s.rise <= 0.f)
        return Error(line, Cat(s.kind, ": the height must be above 0"));
      if (s.kind == "ramp" && s.rise > s.length) return Error(line, "ramp: steeper than 45 degrees cannot be driven up");
      if (std::fabs(s.rise) > 200.f) return Error(line, Cat(s.kind, ": the rise must be at most 200"));
    }
    // Start and end are stored before the position moves on. After "flat 40", the line "gap 12
    // @creek" records creek as 40 to 52.
    if (!label.empty()) labels_[label] = {x_, x_ + s.length};
    x_ += s.length;
    src.road.push_back(s);
  }

  // A place along the road: a number, or a segment's name with an optional ".end" or
  // ".mid" and an offset ("creek", "creek.end+5", "hill2.mid-3").
  bool Place(const std::string& tok, float& out) {
    // A plain number is tried first, so "-5" is a coordinate and not a name with an offset.
    if (ParseNumber(tok, out)) return true;
    // The search starts at the second character, and the sign stays with the offset. With creek at
    // 40 to 52, "creek.end+5" splits into "creek.end" and "+5" and gives 57; "creek.mid" gives 46
    // and plain "creek" 40.
    size_t cut = tok.find_first_of("+-", 1);
    std::string name = tok.substr(0, cut);
    float offset = 0.f;
    if (cut != std::string::npos && !ParseNumber(tok.substr(cut), offset)) return false;
    float where = 0.f;
    if (auto dot = name.find('.'); dot != std::string::npos) {
      const std::string part = name.substr(dot + 1);
      name.erase(dot);
      auto it = labels_.find(name);
      // A part other than "end" or "mid" fails just like an unknown name.
      if (it == labels_.end() || (part != "end" && part != "mid")) return false;
      where = part == "end" ? it->second.second : 0.5f * (it->second.first + it->second.second);
    } else {
      auto it = labels_.find(name);
      if (it == labels_.end()) return false;
      where = it->second.first;
    }
    out = where + offset;
    return true;
  }

  // Resolves the kind first, since its form says how many numbers and words to expect and which
  // options are allowed. The object is stored only when its tokens, counts and values all pass.
  void Object(const std::vector<std::string>& t, int line, TrackSource& src) {
    TrackObjectSource o;
    o.kind = t[0];
    o.line = line;
    const TrackSourceMatch match = FindTrackSourceWord(o.kind);
    if (!match) return Error(line, UnknownObject(o.kind));
    for (size_t i = 1; i < t.size(); ++i)
      if (!ObjectToken(t[i], *match.form, line, o)) return;
    // Must come before ObjectValues, which reads numbers and words by index.
    if (const std::string fault = CountFault(*match.form, o); !fault.empty()) return Error(line, fault);
    if (ObjectValues(o)) src.objects.push_back(std::move(o));
  }

  // Lets the boolean helpers report and fail in one return statement.
  bool Fault(int line, const std::string& message) {
    Error(line, message);
    return false;
  }

  // One token after the kind: an override, an option, a number or a word, in that order
  // of precedence.
  bool ObjectToken(const std::string& tok, const TrackSourceForm& form, int line, TrackObjectSource& o) {
    // Splits at the first equals sign, so a value may itself contain one. A dot in the key tells
    // the two forms apart: "Component.field=2" is an override and "up=2" an option.
    if (const auto eq = tok.find('='); eq != std::string::npos) {
      const std::string key = tok.substr(0, eq), value = tok.substr(eq + 1);
      return key.find('.') != std::string::npos ? Override(key, value, line, o) : ObjectOption(key, value, form, line, o);
    }
    if (static_cast<int>(o.numbers.size()) < form.numbers) {
      float v = 0;
      // The place (and a portal's exit) may name a segment; counts and sizes are numbers.
      const bool place = o.numbers.empty() || (o.kind == "portal" && o.numbers.size() == 1);
      // Place accepts plain numbers too, so a coordinate and a segment name are interchangeable
      // here.
      if (place ? !Place(tok, v) : !ParseNumber(tok, v))
        return Fault(line, Cat(o.kind, ": \"", tok, "\" is not a ", place ? "place (a number or a segment name)" : "number"));
      o.numbers.push_back(v);
      return true;
    }
    if (static_cast<int>(o.words.size()) < form.words) {
      o.words.push_back(tok);
      return true;
    }
    return Fault(line, Cat(o.kind, ": unexpected \"", tok, "\""));
  }

  // Splits the key at its first dot, so further dots belong to the field. The value must be valid
  // JSON: 3, true or "red" in quotes will do, a bare red will not.
  bool Override(const std::string& key, const std::string& value, int line, TrackObjectSource& o) {
    const auto dot = key.find('.');
    TrackObjectSource::Override ov{key.substr(0, dot), key.substr(dot + 1), {}};
    try {
      ov.value = nlohmann::json::parse(value);
    } catch (const std::exception&) {
      return Fault(line, Cat(o.kind, ": the override ", key, " needs a JSON value, got \"", value, "\""));
    }
    if (ov.component.empty() || ov.field.empty()) return Fault(line, Cat(o.kind, ": \"", key, "\" is not Component.field"));
    o.overrides.push_back(std::move(ov));
    return true;
  }

  bool ObjectOption(const std::string& key, const std::string& value, const TrackSourceForm& form, int line,
                    TrackObjectSource& o) {
    if (!form.TakesOption(key)) return Fault(line, Cat(o.kind, ": unknown option \"", key, "\""));
    float v = 0;
    if (!ParseNumber(value, v)) return Fault(line, Cat(o.kind, ": ", key, " needs a number, got \"", value, "\""));
    // Kept as text after proving that it parses, so that Option can convert it later without
    // reporting. If an option is given twice, the last one wins.
    o.options[key] = value;
    return true;
  }

  // The values a kind needs within range: hint types, a row's count and spacing, sizes.
  bool ObjectValues(const TrackObjectSource& o) {
    // A hint type is known when its value is at least 1; TrackHintValue gives -1 for a name it
    // cannot find.
    if ((o.kind == "hint" || o.kind == "sign") && TrackHintValue(o.words[0]) < 1)
      return Fault(o.line, Cat(o.kind, ": unknown hint type \"", o.words[0], "\""));
    // The three numbers of a coin row are its place, its count and the spacing between coins.
    if (o.kind == "coins") {
      if (o.numbers[1] < 1 || o.numbers[1] > 60 || o.numbers[1] != std::floor(o.numbers[1]))
        return Fault(o.line, "coins: the count must be a whole number from 1 to 60");
      if (o.numbers[2] < 0.8f) return Fault(o.line, "coins: coins closer than 0.8 overlap");
    }
    // Starts at 1 because the first number is a place and may be zero or negative. A portal's
    // second number is a place as well, and a coin row was checked above.
    for (size_t i = 1; i < o.numbers.size(); ++i)
      if (o.kind != "portal" && !(o.numbers[i] > 0.f) && o.kind != "coins")
        return Fault(o.line, Cat(o.kind, ": sizes must be above 0"));
    return true;
  }

  std::string file_;
  Diagnostics& d_;
  float x_ = 0.f;  ///< where the next road segment starts
  // Segment name to its start and end along the road.
  std::map<std::string, std::pair<float, float>> labels_;
};

// Where an object takes road space, [from, to].
std::pair<float, float> Extent(const TrackObjectSource& o) {
  const float x = o.numbers[0];
  if (o.kind == "portal") return {x - 1.f, x + 1.f};
  if (o.kind == "checkpoint" || o.kind == "finish") return {x - 1.f, x + 1.f};
  if (o.kind == "drawbridge") return {x, x + kDrawbridgeDeck};
  // The second number is taken as a length. For a coin row it is the count instead, so Check
  // replaces the end of that range.
  if (o.numbers.size() >= 2) return {x, x + o.numbers[1]};
  return {x, x};
}

}  // namespace

std::optional<TrackSource> ParseTrack(const std::string& text, const std::string& file, Diagnostics& diagnostics) {
  return Parser(file, diagnostics).Run(text);
}

// Walks the segments with a running x and height. Each one starts where the last ended, so a
// segment that changes the height for good must update y, while hills, dips and bumps return to
// where they began.
TrackGeometry BuildGeometry(const TrackSource& source) {
  TrackGeometry g;
  // A flat lead-in left of x = 0 keeps ground in view behind the start; a path joins the
  // piece before it at x = 0.
  if (source.kind != ETrackSourceKind::PATH) g.profile.push_back({-TrackGeometry::kLeadIn, 0.f});
  float x = 0.f, y = 0.f;
  g.profile.push_back({x, y});
  // Drops a point that does not lie clearly to the right of the last one. This keeps x strictly
  // growing, which the search and the division in SurfaceAt depend on.
  auto add = [&](float px, float py) {
    if (px > g.profile.back().x + 1e-4f) g.profile.push_back({px, py});
  };
  for (const RoadSegment& s : source.road) {
    const float x0 = x, y0 = y, L = s.length;
    // Pieces are at most one unit long and there are at least two: a length of 10.4 gives 11
    // pieces of about 0.95.
    const int n = std::max(2, static_cast<int>(std::ceil(L / kStep)));
    auto sample = [&](auto&& height) {
      // Starts at 1 because the segment's first point is the previous one's last. The final step
      // has t = 1 exactly, so the curve ends on its full length.
      for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        add(x0 + L * t, y0 + height(t));
      }
    };
    constexpr float pi = std::numbers::pi_v<float>;
    if (s.kind == "flat") {
      add(x0 + L, y0);
    } else if (s.kind == "slope") {
      // Half a cosine wave: 0 at the start, half the rise in the middle and all of it at the end,
      // level at both ends so it joins a flat without a kink.
      sample([&](float t) { return s.rise * (0.5f - 0.5f * std::cos(pi * t)); });
      y = y0 + s.rise;
    } else if (s.kind == "hill" || s.kind == "dip") {
      const float h = s.kind == "hill" ? s.rise : -s.rise;
      // A full cosine wave that returns to its starting height. A hill of length 20 and height 4
      // is 2 high after 5 units, 4 after 10 and 0 again at 20.
      sample([&](float t) { return h * (0.5f - 0.5f * std::cos(2.f * pi * t)); });
    } else if (s.kind == "bumps") {
      // The hill's wave repeated count times over the length, so the road is level again at the
      // end.
      sample([&](float t) { return s.rise * (0.5f - 0.5f * std::cos(2.f * pi * t * static_cast<float>(s.count))); });
    } else if (s.kind == "ramp") {
      // A kicker: flat at its foot, steepest at its lip.
      sample([&](float t) { return s.rise * t * t; });
      y = y0 + s.rise;
    } else if (s.kind == "step") {
      add(x0 + L, y0 + s.rise);
      y = y0 + s.rise;
    } else if (s.kind == "gap") {
      // The pit is kept beside the profile, which simply runs straight from rim to rim. SurfaceAt
      // therefore gives that line over a gap, and PitAt has to be asked whether there is ground.
      g.pits.push_back({x0, x0 + L, s.depth});
      y = y0 + s.rise;
      add(x0 + L, y);
    }
    x = x0 + L;
  }
  return g;
}

// Interpolates linearly between the two profile points around x; beyond either end the height of
// the end point holds, and an empty profile gives 0. Between (0, 0) and (10, 4), x = 2.5 gives 1.
float TrackGeometry::SurfaceAt(float x) const {
  if (profile.empty()) return 0.f;
  // A binary search, valid because BuildGeometry keeps the points ordered by x.
  auto it = std::lower_bound(profile.begin(), profile.end(), x, [](Vector2 p, float v) { return p.x < v; });
  if (it == profile.begin()) return it->y;
  if (it == profile.end()) return profile.back().y;
  const Vector2 b = *it, a = *(it - 1);
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// The rims themselves count as road: for a pit from 40 to 52, x = 40 gives null and x = 41 the
// pit. The pointer refers into pits and lasts only as long as that list is unchanged.
const TerrainPit* TrackGeometry::PitAt(float x) const {
  for (const TerrainPit& p : pits)
    if (x > p.startX && x < p.endX) return &p;
  return nullptr;
}

// The fallback stands for an option that was not written. Options from the parser are known to be
// numbers, so the result of the conversion is not checked again.
float TrackObjectSource::Option(const char* key, float fallback) const {
  auto it = options.find(key);
  if (it == options.end()) return fallback;
  float v = fallback;
  ParseNumber(it->second, v);
  return v;
}

// Gives -1 for an unknown name; callers treat anything below 1 as unknown.
int32_t TrackHintValue(const std::string& name) {
  for (const auto& [value, n] : TrackHintNames())
    if (name == n) return value;
  return -1;
}

namespace {

// A source's faults, each with its line.
struct Faults {
  // Holds references only, so the diagnostics and the source that owns the file name must outlive
  // it.
  Diagnostics& d;
  const std::string& file;
  void operator()(int line, const std::string& message) const { d.Error(file, line, message); }
};

// The source's header against its catalogue record.
void CheckRecord(const TrackSource& src, const TrackRecordInfo& record, const Faults& err) {
  // Stops here because the remaining comparisons make sense only for a track's source.
  if (src.kind == ETrackSourceKind::PATH)
    return err(src.idLine, "a path (path N) is a piece of the generated track: its source belongs in content/paths");
  if (src.id != record.id) err(src.idLine, Cat("the source is for track ", src.id, ", the record is ", record.id));
  // This and the next check work in both directions: record and source must agree on whether the
  // track is generated.
  if (record.generated && src.kind != ETrackSourceKind::GENERATED)
    err(src.idLine, "the generated track's source says what it is: add the line \"generated\"");
  if (!record.generated && src.kind == ETrackSourceKind::GENERATED)
    err(src.idLine, "only the generated track's record (Pack 0) is generated");
  if (record.tutorial && record.pack == 1 && src.startHint.empty())
    err(src.idLine, "a track of the first tutorial pack needs a start hint (start-hint DRIVING|ROTATION)");
  if (!src.startHint.empty() && !record.tutorial) err(src.idLine, "only tutorial tracks show a start hint");
  if (src.difficultyLine) err(src.difficultyLine, "only a path has a difficulty");
}

// A path meets any other at its ends, and the first path meets the start area's end: both
// are flat there, so every seam is level and no jump or pit begins at one.
constexpr float kSeamFlat = 10.f;

void CheckFlatEnds(const TrackSource& src, bool entry, const char* what, const Faults& err) {
  // Reads the first and last segment, so the road must not be empty; the parser refuses one that
  // is. The start area passes entry as false, since no piece comes before it.
  const RoadSegment &first = src.road.front(), &last = src.road.back();
  if (entry && (first.kind != "flat" || first.length < kSeamFlat))
    err(first.line, Cat(what, " begins with a flat of at least ", At(kSeamFlat), " units (a clean seam with any piece before it)"));
  if (last.kind != "flat" || last.length < kSeamFlat)
    err(last.line, Cat(what, " ends with a flat of at least ", At(kSeamFlat), " units (a clean seam with the path after it)"));
}

// The road within the world's bounds, and a start clear of pits with room to set off.
void CheckRoad(const TrackSource& src, const TrackGeometry& g, const Faults& err) {
  if (g.EndX() > kWorldLimit || g.profile.front().x < -kWorldLimit)
    err(src.road.back().line, Cat("the road reaches x = ", static_cast<int>(g.EndX()), "; tracks stay within ±21000"));
  // Stops at the first point that is too high or too low, so a long climb gives one message and
  // not one per sample.
  for (const Vector2& p : g.profile)
    if (std::fabs(p.y) > kWorldLimit - 100.f) {
      err(src.road.back().line, "the road leaves the ±21000 band in height");
      break;
    }
  if (src.kind == ETrackSourceKind::PATH) return;  // the car arrives from the piece before
  // Besides avoiding pits, the start must keep 5 units from the left end of the lead-in.
  if (g.PitAt(src.startX) || src.startX < -TrackGeometry::kLeadIn + 5.f)
    err(src.idLine, "the start must lie on the road, clear of pits");
  const bool gapTooSoon = std::any_of(g.pits.begin(), g.pits.end(), [&](const TerrainPit& p) {
    return p.startX < src.startX + 15.f;
  });
  if (!gapTooSoon) return;
  // A pit does not know its source line. Gaps become pits in source order, so the first gap
  // segment is the one that made the first pit.
  for (const RoadSegment& s : src.road)
    if (s.kind == "gap") return err(s.line, "the first gap comes too soon after the start: leave 15 units to set off");
}

// Road pieces laid across a pit make it part of the good line: coins may run over it
// and it is no jump.
class PitCover {
 public:
  // Each span is widened by half a unit on both sides, so a piece need not meet the rims exactly.
  // Over a pit from 40 to 52, a bridge from 40.4 to 51.6 counts as 39.9 to 52.1 and covers it.
  PitCover(const TrackSource& src, const TrackGeometry& g) : g_(g) {
    for (const TrackObjectSource& o : src.objects)
      if (o.kind == "falling" || o.kind == "vanishing" || o.kind == "bridge" || o.kind == "plank" ||
          o.kind == "drawbridge" || o.kind == "seesaw") {
        const auto [from, to] = Extent(o);
        spans_.push_back({from - 0.5f, to + 0.5f});
      }
  }

  bool Covered(const TerrainPit& p) const {
    // One piece has to reach from rim to rim by itself; two that meet in the middle do not add up.
    return std::any_of(spans_.begin(), spans_.end(),
                       [&](const auto& s) { return s.first <= p.startX && s.second >= p.endX; });
  }
  bool OpenPitAt(float x) const {
    const TerrainPit* p = g_.PitAt(x);
    return p && !Covered(*p);
  }

 private:
  const TrackGeometry& g_;
  std::vector<std::pair<float, float>> spans_;
};

// The objects against the road: where each may stand, what it overlaps, the coins'
// spacing, the checkpoints and the finish. Faults come in the order of the source.
class ObjectChecks {
 public:
  // Keeps references to source, geometry and fault sink, which must outlive it. The covers are
  // worked out here, before any object is checked, so a bridge counts for coins listed above it.
  ObjectChecks(const TrackSource& src, const TrackGeometry& g, const Faults& err)
      : src_(src), g_(g), cover_(src, g), err_(err) {}

  /// `needsFinish`: a hand-made track's; a path has none.
  void Run(bool needsFinish) {
    // The first pass also collects the coins, the checkpoint count and the finish, which the two
    // checks after it need. These build up, so Run is meant for one call per instance.
    for (const TrackObjectSource& o : src_.objects) Check(o);
    CheckCoinSpacing();
    if (needsFinish) CheckFinish();
  }

  // Filled in by CheckFinish, so it stays 0 for a path and for the generated track's start area.
  float finishX = 0.f;
  int checkpoints = 0;

 private:
  void Check(const TrackObjectSource& o) {
    const TrackSourceMatch kind = FindTrackSourceWord(o.kind);
    if (!kind) return err_(o.line, UnknownObject(o.kind));
    // Guards the indexing below for sources that did not come straight from the parser.
    if (const std::string fault = CountFault(*kind.form, o); !fault.empty()) return err_(o.line, fault);
    const float x = o.numbers[0];
    auto [from, to] = Extent(o);
    // The row ends at its last coin: 5 coins from 10 with a spacing of 1.5 end at 16.
    if (o.kind == "coins") to = x + o.numbers[2] * (o.numbers[1] - 1.f);
    // Noted before the range test can return, so a finish beyond the road is not also reported as
    // missing.
    if (o.kind == "finish" && !finish_) finish_ = &o;
    // An object off the road gets this one message and no further checks, as those would only
    // repeat the same mistake in other words.
    if (from < g_.StartX() || to > g_.EndX())
      return err_(o.line, Cat(o.kind, " at ", At(x), " lies beyond the road (", static_cast<int>(g_.StartX()), " to ",
                              static_cast<int>(g_.EndX()), ")"));
    // Kinds marked spansPit may stand across a pit and skip this test.
    if (!kind.kind->spansPit && (g_.PitAt(from) || g_.PitAt(to) || g_.PitAt(x)))
      err_(o.line, Cat(o.kind, " at ", At(x), " stands over a pit"));
    CheckDrawbridge(o);
    CheckPortal(o);
    CheckCoins(o);
    CheckSecondFinish(o);
    CheckCheckpoint(o);
    if (kind.kind->solid) CheckSolid(o, from, to);
  }

  void CheckDrawbridge(const TrackObjectSource& o) {
    if (o.kind != "drawbridge") return;
    const float x = o.numbers[0];
    // Looks half a unit ahead because a bridge placed right on the rim is not yet over the pit.
    // The deck must also rest half a unit on the far side: from 40 it serves a pit ending at 48.5,
    // but not one ending at 49.
    if (const TerrainPit* p = g_.PitAt(x + 0.5f); p && p->endX - x > kDrawbridgeDeck - 0.5f)
      err_(o.line, Cat("drawbridge: its deck is ", At(kDrawbridgeDeck), " long and does not reach across this pit"));
  }

  void CheckPortal(const TrackObjectSource& o) {
    if (o.kind != "portal") return;
    const float x = o.numbers[0], exitX = o.numbers[1];
    if (exitX < g_.StartX() || exitX > g_.EndX() || g_.PitAt(exitX)) err_(o.line, "portal: the exit must lie on the road");
    // The distance counts in both directions, so a portal may also lead backwards.
    if (std::fabs(exitX - x) < 5.f) err_(o.line, "portal: the exit is too close to the entrance");
  }

  void CheckCoins(const TrackObjectSource& o) {
    if (o.kind != "coin" && o.kind != "coins") return;
    const float x = o.numbers[0];
    // A single coin is treated as a row of one with no spacing, which lets the loop below serve
    // both kinds.
    const int n = o.kind == "coin" ? 1 : static_cast<int>(o.numbers[1]);
    const float gapOf = o.kind == "coin" ? 0.f : o.numbers[2];
    for (int i = 0; i < n; ++i) {
      // Without options a coin has up = 1 and arc = 0, which is too low over an open pit; raising
      // either one to 2 is enough.
      const float cx = x + gapOf * static_cast<float>(i);
      // A coin over a pit must trace the jump, well above the rims, never lure down.
      if (cover_.OpenPitAt(cx) && o.Option("arc", 0.f) < 2.f && o.Option("up", 1.f) < 2.f)
        err_(o.line, Cat(o.kind, ": a coin at ", At(cx), " hangs low over a pit; raise it (up=, arc=) to trace the jump"));
      coinsAt_.push_back({cx, o.line});
    }
  }

  void CheckSecondFinish(const TrackObjectSource& o) {
    // Check has already stored the first finish, so that one returns here and any later one is
    // reported.
    if (o.kind != "finish" || finish_ == &o) return;
    if (finish_) err_(o.line, Cat("a second finish (the first is on line ", finish_->line, ")"));
    finish_ = &o;
  }

  void CheckCheckpoint(const TrackObjectSource& o) {
    if (o.kind != "checkpoint") return;
    ++checkpoints;
    const float x = o.numbers[0];
    // Counts pits that begin ahead of the checkpoint and are not covered. With a checkpoint at
    // 100, a pit starting at 120 is a fault and one starting at 125 is not.
    for (const TerrainPit& p : g_.pits)
      if (!cover_.Covered(p) && p.startX > x && p.startX - x < kCheckpointBeforeJump)
        err_(o.line, Cat("checkpoint at ", At(x), " is right before a jump (the car restarts at rest); move it back"));
  }

  void CheckSolid(const TrackObjectSource& o, float from, float to) {
    // Objects that merely touch end to end do not overlap. Comparing with the earlier ones alone
    // reports a pair once, at the later line.
    for (const auto& [range, other] : solids_)
      if (from < range.second && range.first < to)
        err_(o.line, Cat(o.kind, " at ", At(o.numbers[0]), " overlaps the ", other->kind, " of line ", other->line));
    solids_.push_back({{from, to}, &o});
  }

  void CheckCoinSpacing() {
    // Sorting by x puts close coins next to each other, so neighbours are enough to compare. Pairs
    // from one line are skipped, as the parser has checked a row's own spacing: coins at 12 and
    // 12.5 are faulted only when they come from different lines.
    std::sort(coinsAt_.begin(), coinsAt_.end());
    for (size_t i = 1; i < coinsAt_.size(); ++i)
      if (coinsAt_[i].first - coinsAt_[i - 1].first < 0.8f && coinsAt_[i].second != coinsAt_[i - 1].second)
        err_(coinsAt_[i].second,
             Cat("a coin at ", At(coinsAt_[i].first), " overlaps the coins of line ", coinsAt_[i - 1].second));
  }

  void CheckFinish() {
    // There is no finish line to point at, so the message goes to the last object, or to the last
    // road segment when there are no objects.
    if (!finish_)
      return err_(src_.objects.empty() ? src_.road.back().line : src_.objects.back().line, "the track has no finish");
    finishX = finish_->numbers[0];
    const int line = finish_->line;
    if (finishX <= src_.startX + 30.f) err_(line, "the finish must lie well after the start");
    if (g_.EndX() - finishX < kRoadAfterFinish)
      err_(line, Cat("leave at least ", static_cast<int>(kRoadAfterFinish), " units of road after the finish"));
    // Any pit that reaches into the stretch from 40 before the finish to 25 after it is a fault,
    // covered or not. For a finish at 300 that is 260 to 325.
    for (const TerrainPit& p : g_.pits)
      if (p.endX > finishX - kCalmBeforeFinish && p.startX < finishX + kRoadAfterFinish)
        err_(line, "the last stretch before the finish must be calm: no pit within 40 units");
    // The length is measured from the start to the finish, not over the whole road.
    if (finishX - src_.startX > kCheckpointLength && checkpoints == 0)
      err_(line, "a track this long (over a minute of driving) needs a checkpoint");
  }

  const TrackSource& src_;
  const TrackGeometry& g_;
  const PitCover cover_;
  const Faults& err_;
  const TrackObjectSource* finish_ = nullptr;
  // The pointers refer into the source's object list, which must not change while the checks run.
  std::vector<std::pair<std::pair<float, float>, const TrackObjectSource*>> solids_;
  std::vector<std::pair<float, int>> coinsAt_;  // x of every coin, with its line
};

// A path is what the car meets between two seams: nothing that starts, ends or
// interrupts a race (the generated track has no finish, checkpoints or hint cards).
void CheckPathObjects(const TrackSource& src, const Faults& err) {
  static const char* const kNone[] = {"finish", "checkpoint", "hint", "sign", "collectable"};
  for (const TrackObjectSource& o : src.objects)
    if (std::find(std::begin(kNone), std::end(kNone), o.kind) != std::end(kNone))
      err(o.line, Cat("a path holds no ", o.kind, ": the generated track has none"));
}

void CheckPathHeader(const TrackSource& src, const PathInfo& info, const Faults& err) {
  // A source of another kind gets this one message, since the path rules below would not fit it.
  if (src.kind != ETrackSourceKind::PATH) return err(src.idLine, "a path's source begins with its id: path N");
  if (src.id != info.id) err(src.idLine, Cat("the source is for path ", src.id, ", the file name says ", info.id));
  if (!src.difficultyLine) err(src.idLine, "the difficulty is missing (difficulty easy|medium|hard)");
  // Header entries are told by their line, so even a start of 0 is noticed.
  if (src.startLine) err(src.startLine, "a path has no start: the car arrives from the piece before it");
  if (src.startHintLine) err(src.startHintLine, "a path shows no start hint");
}

}  // namespace

// Runs the checks for one kind of track and builds only if none of them added a fault. The
// geometry is made before any check because the road and object checks measure against it.
std::optional<CompiledTrack> CompileTrack(const TrackSource& src, const TrackRecordInfo& record, Diagnostics& d) {
  const size_t before = d.Errors().size();
  const Faults err{d, src.file};
  const TrackGeometry g = BuildGeometry(src);
  CheckRecord(src, record, err);
  CheckRoad(src, g, err);
  const bool generated = src.kind == ETrackSourceKind::GENERATED;
  // Made for both kinds because its finish and checkpoint count are read below; for the generated
  // track it never runs and both stay 0.
  ObjectChecks objects(src, g, err);
  if (generated) {
    // The strategy resets and pauses the paths' objects only; the start area stays bare.
    for (const TrackObjectSource& o : src.objects)
      err(o.line, Cat("the generated track's start area holds no ", o.kind, ": its paths carry the objects"));
    // Only the far end matters, where the first path is joined on.
    CheckFlatEnds(src, false, "the start area", err);
  } else {
    objects.Run(true);
  }
  if (d.Errors().size() != before) return std::nullopt;

  CompiledTrack out;
  out.sceneName = record.sceneName;
  out.startX = src.startX;
  out.finishX = objects.finishX;
  out.checkpoints = objects.checkpoints;
  out.generated = generated;
  if (generated)
    BuildGeneratedScene(src, g, out);
  else
    BuildTrackScene(src, g, out);
  return out;
}

// Id 3 gives "GeneratedPath3", the same name PathAsTrack uses for its scene.
std::string PathInfo::Name() const { return Cat("GeneratedPath", id); }

// The path counterpart of CompileTrack: there is no catalogue record to compare with, both ends
// must be flat, and the object checks run without asking for a finish.
std::optional<CompiledPath> CompilePath(const TrackSource& src, const PathInfo& info, Diagnostics& d) {
  const size_t before = d.Errors().size();
  const Faults err{d, src.file};
  CheckPathHeader(src, info, err);
  const TrackGeometry g = BuildGeometry(src);
  CheckRoad(src, g, err);
  CheckFlatEnds(src, true, "a path", err);
  CheckPathObjects(src, err);
  ObjectChecks(src, g, err).Run(false);
  if (d.Errors().size() != before) return std::nullopt;

  CompiledPath out;
  out.info = info;
  out.source = src;
  // A path has no lead-in and starts at x = 0, height 0, so its end point directly gives its
  // length and its change in height.
  out.length = g.EndX();
  out.rise = g.profile.back().y;
  out.pits = static_cast<int>(g.pits.size());
  BuildPathPrefab(src, g, out);
  return out;
}

// Wraps a path in flat road on both sides so that it can be built as a track of its own. It works
// on a copy and runs no checks, so the path should have passed CompilePath before.
CompiledTrack PathAsTrack(const TrackSource& path, float leadIn, float finishAt) {
  constexpr float kRunOut = 60.f;
  TrackSource track = path;
  // Must be set before BuildGeometry, which adds the lead-in left of x = 0 for anything but a
  // path.
  track.kind = ETrackSourceKind::TRACK;
  track.road.insert(track.road.begin(), RoadSegment{.kind = "flat", .length = leadIn});
  track.road.push_back(RoadSegment{.kind = "flat", .length = kRunOut});
  for (TrackObjectSource& o : track.objects) {
    // The new flat pushes the road to the right, so the objects have to follow. With a lead-in of
    // 50, a coin at 20 moves to 70, and a portal from 20 to 90 becomes one from 70 to 140.
    o.numbers[0] += leadIn;
    if (o.kind == "portal") o.numbers[1] += leadIn;  // the exit's place
  }
  CompiledTrack out;
  out.sceneName = Cat("GeneratedPath", path.id);
  out.startX = track.startX;
  // The finish is given relative to the path's own start: 200 with a lead-in of 50 ends up at 250.
  out.finishX = leadIn + finishAt;
  BuildTrackScene(track, BuildGeometry(track), out);
  return out;
}

}  // namespace game::content
