#include "tools/content/TrackCompiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>
#include <sstream>

#include "engine/platform/Files.h"
#include "tools/content/ContentValidation.h"
#include "tools/content/TableSchema.h"

namespace game::content {

using engine::Vector2;
using ojson = nlohmann::ordered_json;

namespace {

// Points per world unit along curved pieces; straight pieces need only their ends.
constexpr float kStep = 1.f;
// The car's wheel centres sit this far above the road when it rests.
constexpr float kCarRest = 0.65f;
// Roughly a minute of driving: a track longer than this needs a checkpoint.
constexpr float kCheckpointLength = 800.f;
// No checkpoint this close before a jump: the car restarts at rest.
constexpr float kCheckpointBeforeJump = 25.f;
// The finish needs calm road before it and room to stop after it.
constexpr float kCalmBeforeFinish = 40.f;
constexpr float kRoadAfterFinish = 25.f;
// Positions are stored as 32-bit fixed point by the ghost replays.
constexpr float kWorldLimit = 21000.f;

struct KindInfo {
  const char* kind;
  const char* templatePath;
  int numbers;       ///< positional numbers after the kind (x first)
  int words;         ///< words after the numbers
  bool spansPit;     ///< may lie over a pit
  bool solid;        ///< takes road space: no other solid object may overlap it
  const char* component;  ///< the template's main component, for its own overrides
};

// The object kinds: what each line names, which template it instantiates, and what it
// takes. Widths are the second number of the pieces that have one.
const KindInfo kKinds[] = {
    {"coin", "Prefabs/Track/SoftCurrency", 1, 0, true, false, nullptr},
    {"coins", "Prefabs/Track/SoftCurrency", 3, 0, true, false, nullptr},
    {"collectable", "Prefabs/Track/Collectable", 1, 0, false, false, nullptr},
    {"checkpoint", "Prefabs/Track/TrackCheckpoint", 1, 0, false, true, nullptr},
    {"finish", "Prefabs/Track/EndTrackFlag", 1, 0, false, true, nullptr},
    {"hint", "Prefabs/Track/TrackHint", 1, 1, false, false, "TrackHintObject"},
    {"sign", "Prefabs/Track/TrackRoadSignHint", 1, 1, false, false, "TrackRoadSignHintObject"},
    {"portal", "Prefabs/Track/PortalEntrance", 2, 0, false, true, "TrackPortalEntrance"},
    {"falling", "Prefabs/Track/FallingDownTrack", 2, 0, true, true, "FallingDownTrack"},
    {"vanishing", "Prefabs/Track/DisappearTrack", 2, 0, true, true, "DisappearTrack"},
    {"bridge", "Prefabs/Track/SuspensionBridge", 2, 0, true, true, "SuspensionBridge"},
    {"plank", "Prefabs/Track/SimpleGround", 2, 0, true, true, "SimpleGround"},
    {"drawbridge", "Prefabs/Track/RotatedBridge", 1, 0, true, true, "RotatedBridge"},
    {"seesaw", "Prefabs/Track/RestrictedRotatedTrack", 2, 0, true, true, "RestrictedRotatedTrack"},
    {"lift", "Prefabs/Track/LiftedTrack", 3, 0, true, true, "LiftedTrack"},
    {"simplelift", "Prefabs/Track/Lift", 3, 0, true, true, "Lift"},
    {"rotating", "Prefabs/Track/RotationTrack", 2, 0, true, true, "RotationTrack"},
    {"saw", "Prefabs/Track/RotationDeathObject", 1, 0, true, false, "RotationDeathObject"},
    {"windmill", "Prefabs/Track/Propeller", 1, 0, true, false, "Propeller"},
};

const KindInfo* FindKind(const std::string& kind) {
  for (const KindInfo& k : kKinds)
    if (kind == k.kind) return &k;
  return nullptr;
}

// How far a piece across a pit reaches over each rim, and how high above them it rides.
constexpr float kRimOverlap = 0.8f;
constexpr float kRimClearance = 0.12f;
constexpr float kLiftOvershoot = 0.1f;
// The drawbridge template's deck (its child "Deck") is this long; a source cannot change it.
constexpr float kDrawbridgeDeck = 9.f;

// Options each kind understands besides its overrides.
const std::set<std::string>& OptionsOf(const std::string& kind) {
  static const std::map<std::string, std::set<std::string>> options{
      {"coin", {"up"}},           {"coins", {"up", "arc"}},   {"collectable", {"up"}},
      {"checkpoint", {}},         {"finish", {}},             {"hint", {}},
      {"sign", {}},               {"portal", {"up", "exit-up"}}, {"falling", {"up"}},
      {"vanishing", {"up"}},      {"bridge", {"up"}},         {"plank", {"up"}},
      {"drawbridge", {"angle"}},  {"seesaw", {"up"}},         {"lift", {"up"}},
      {"simplelift", {"up"}},     {"rotating", {"up", "speed"}}, {"saw", {"up", "speed"}},
      {"windmill", {"up", "speed"}}};
  static const std::set<std::string> none;
  auto it = options.find(kind);
  return it == options.end() ? none : it->second;
}

const std::map<std::string, std::string>& Themes() {
  // Canyon has no art of its own: it is drawn as desert.
  static const std::map<std::string, std::string> themes{
      {"meadow", "Meadow"}, {"desert", "Desert"}, {"snow", "Snow"}, {"canyon", "Desert"}};
  return themes;
}

std::string SkyOf(const std::string& theme) {
  if (theme == "Desert") return "#FFCF8B";
  if (theme == "Snow") return "#A9C7E8";
  return "#8ED1FC";
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

bool ParseNumber(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

int32_t HintValue(const std::string& name) {
  for (const auto& [value, n] : TrackHintNames())
    if (name == n) return value;
  return -1;
}

float Round3(float v) { return std::round(v * 1000.f) / 1000.f; }

// A place in a message: whole numbers plain, others to one decimal.
std::string At(float x) {
  char text[32];
  std::snprintf(text, sizeof text, std::fabs(x - std::round(x)) < 0.05f ? "%.0f" : "%.1f", x);
  return text;
}

ojson Point(float x, float y) { return ojson::array({Round3(x), Round3(y)}); }

class Parser {
 public:
  Parser(const std::string& file, Diagnostics& d) : file_(file), d_(d) {}

  std::optional<TrackSource> Run(const std::string& text) {
    TrackSource src;
    src.file = file_;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    enum class Section { Header, Road, Objects } section = Section::Header;
    const size_t before = d_.Errors().size();
    bool hasRoad = false;
    while (std::getline(in, raw)) {
      ++line;
      if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
      auto t = Tokens(raw);
      if (t.empty()) continue;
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
    if (!src.idLine) d_.Error(file_, 1, "the track's id is missing (track ID)");
    if (!src.themeLine) d_.Error(file_, 1, "the theme is missing (theme meadow|desert|snow|canyon)");
    if (!hasRoad || src.road.empty()) d_.Error(file_, line ? line : 1, "the road has no segments");
    if (d_.Errors().size() != before) return std::nullopt;
    return src;
  }

 private:
  void Error(int line, const std::string& message) { d_.Error(file_, line, message); }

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
    if (k == "track" && t.size() == 2) {
      float id = 0;
      if (!ParseNumber(t[1], id) || id < 1 || id != std::floor(id)) return Error(line, Cat("track: \"", t[1], "\" is not a track id"));
      src.id = static_cast<int32_t>(id);
      src.idLine = line;
    } else if (k == "theme" && t.size() == 2) {
      if (!Themes().count(t[1])) return Error(line, Cat("theme: unknown theme \"", t[1], "\" (meadow, desert, snow, canyon)"));
      src.theme = Themes().at(t[1]);
      src.themeLine = line;
    } else if (k == "start-hint" && t.size() == 2) {
      if (t[1] != "DRIVING" && t[1] != "ROTATION" && HintValue(t[1]) < 1)
        return Error(line, Cat("start-hint: unknown hint \"", t[1], "\""));
      src.startHint = t[1];
    } else if (k == "start" && t.size() == 2) {
      float x = 0;
      if (Number(t, 1, line, x)) src.startX = x;
    } else {
      Error(line, Cat("unknown line \"", k, "\" before the road (track, theme, start-hint, start, road)"));
    }
  }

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
      if (t[i][0] == '@') {
        label = t[i].substr(1);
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
    if (nums.size() < a->second.first || nums.size() > a->second.second)
      return Error(line, Cat(s.kind, ": expected ", a->second.first,
                             a->second.first == a->second.second ? "" : Cat(" or ", a->second.second), " numbers, got ",
                             nums.size()));
    if (s.kind == "step") {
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
      if (!(s.length > 0.f) || s.length > 5000.f) return Error(line, Cat(s.kind, ": the length must be above 0 and at most 5000"));
      if (s.kind == "gap" && (s.length < 2.f || s.length > 80.f)) return Error(line, "gap: the width must be from 2 to 80");
      if ((s.kind == "hill" || s.kind == "dip" || s.kind == "ramp" || s.kind == "bumps") && s.rise <= 0.f)
        return Error(line, Cat(s.kind, ": the height must be above 0"));
      if (s.kind == "ramp" && s.rise > s.length) return Error(line, "ramp: steeper than 45 degrees cannot be driven up");
      if (std::fabs(s.rise) > 200.f) return Error(line, Cat(s.kind, ": the rise must be at most 200"));
    }
    if (!label.empty()) labels_[label] = {x_, x_ + s.length};
    x_ += s.length;
    src.road.push_back(s);
  }

  // A place along the road: a number, or a segment's name with an optional ".end" or
  // ".mid" and an offset ("creek", "creek.end+5", "hill2.mid-3").
  bool Place(const std::string& tok, float& out) {
    if (ParseNumber(tok, out)) return true;
    size_t cut = tok.find_first_of("+-", 1);
    std::string name = tok.substr(0, cut);
    float offset = 0.f;
    if (cut != std::string::npos && !ParseNumber(tok.substr(cut), offset)) return false;
    float where = 0.f;
    if (auto dot = name.find('.'); dot != std::string::npos) {
      const std::string part = name.substr(dot + 1);
      name.erase(dot);
      auto it = labels_.find(name);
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

  void Object(const std::vector<std::string>& t, int line, TrackSource& src) {
    TrackObjectSource o;
    o.kind = t[0];
    o.line = line;
    const KindInfo* info = FindKind(o.kind);
    if (!info) {
      std::string all;
      for (const KindInfo& k : kKinds) all.append(all.empty() ? "" : ", ").append(k.kind);
      return Error(line, Cat("unknown object \"", o.kind, "\" (", all, ")"));
    }
    for (size_t i = 1; i < t.size(); ++i) {
      const std::string& tok = t[i];
      auto eq = tok.find('=');
      if (eq != std::string::npos) {
        std::string key = tok.substr(0, eq), value = tok.substr(eq + 1);
        if (auto dot = key.find('.'); dot != std::string::npos) {
          TrackObjectSource::Override ov{key.substr(0, dot), key.substr(dot + 1), {}};
          try {
            ov.value = nlohmann::json::parse(value);
          } catch (const std::exception&) {
            return Error(line, Cat(o.kind, ": the override ", key, " needs a JSON value, got \"", value, "\""));
          }
          if (ov.component.empty() || ov.field.empty()) return Error(line, Cat(o.kind, ": \"", key, "\" is not Component.field"));
          o.overrides.push_back(std::move(ov));
          continue;
        }
        if (!OptionsOf(o.kind).count(key)) return Error(line, Cat(o.kind, ": unknown option \"", key, "\""));
        float v = 0;
        if (!ParseNumber(value, v)) return Error(line, Cat(o.kind, ": ", key, " needs a number, got \"", value, "\""));
        o.options[key] = value;
        continue;
      }
      if (static_cast<int>(o.numbers.size()) < info->numbers) {
        float v = 0;
        // The place (and a portal's exit) may name a segment; counts and sizes are numbers.
        const bool place = o.numbers.empty() || (o.kind == "portal" && o.numbers.size() == 1);
        if (place ? !Place(tok, v) : !ParseNumber(tok, v))
          return Error(line, Cat(o.kind, ": \"", tok, "\" is not a ", place ? "place (a number or a segment name)" : "number"));
        o.numbers.push_back(v);
      } else if (static_cast<int>(o.words.size()) < info->words) {
        o.words.push_back(tok);
      } else {
        return Error(line, Cat(o.kind, ": unexpected \"", tok, "\""));
      }
    }
    if (static_cast<int>(o.numbers.size()) != info->numbers || static_cast<int>(o.words.size()) != info->words)
      return Error(line, Cat(o.kind, ": expected ", info->numbers, " number(s)", info->words ? " and a hint type" : ""));
    if ((o.kind == "hint" || o.kind == "sign") && HintValue(o.words[0]) < 1)
      return Error(line, Cat(o.kind, ": unknown hint type \"", o.words[0], "\""));
    if (o.kind == "coins") {
      if (o.numbers[1] < 1 || o.numbers[1] > 60 || o.numbers[1] != std::floor(o.numbers[1]))
        return Error(line, "coins: the count must be a whole number from 1 to 60");
      if (o.numbers[2] < 0.8f) return Error(line, "coins: coins closer than 0.8 overlap");
    }
    for (size_t i = 1; i < o.numbers.size(); ++i)
      if (o.kind != "portal" && !(o.numbers[i] > 0.f) && o.kind != "coins")
        return Error(line, Cat(o.kind, ": sizes must be above 0"));
    src.objects.push_back(std::move(o));
  }

  std::string file_;
  Diagnostics& d_;
  float x_ = 0.f;  ///< where the next road segment starts
  std::map<std::string, std::pair<float, float>> labels_;
};

float Option(const TrackObjectSource& o, const char* key, float fallback) {
  auto it = o.options.find(key);
  if (it == o.options.end()) return fallback;
  float v = fallback;
  ParseNumber(it->second, v);
  return v;
}

// Where an object takes road space, [from, to].
std::pair<float, float> Extent(const TrackObjectSource& o) {
  const float x = o.numbers[0];
  if (o.kind == "portal") return {x - 1.f, x + 1.f};
  if (o.kind == "checkpoint" || o.kind == "finish") return {x - 1.f, x + 1.f};
  if (o.kind == "drawbridge") return {x, x + kDrawbridgeDeck};
  if (o.numbers.size() >= 2) return {x, x + o.numbers[1]};
  return {x, x};
}

}  // namespace

std::optional<TrackSource> ParseTrack(const std::string& text, const std::string& file, Diagnostics& diagnostics) {
  return Parser(file, diagnostics).Run(text);
}

TrackGeometry BuildGeometry(const TrackSource& source) {
  TrackGeometry g;
  // A flat lead-in left of x = 0 keeps ground in view behind the start.
  g.profile.push_back({-TrackGeometry::kLeadIn, 0.f});
  float x = 0.f, y = 0.f;
  g.profile.push_back({x, y});
  auto add = [&](float px, float py) {
    if (px > g.profile.back().x + 1e-4f) g.profile.push_back({px, py});
  };
  for (const RoadSegment& s : source.road) {
    const float x0 = x, y0 = y, L = s.length;
    const int n = std::max(2, static_cast<int>(std::ceil(L / kStep)));
    auto sample = [&](auto&& height) {
      for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        add(x0 + L * t, y0 + height(t));
      }
    };
    constexpr float pi = std::numbers::pi_v<float>;
    if (s.kind == "flat") {
      add(x0 + L, y0);
    } else if (s.kind == "slope") {
      sample([&](float t) { return s.rise * (0.5f - 0.5f * std::cos(pi * t)); });
      y = y0 + s.rise;
    } else if (s.kind == "hill" || s.kind == "dip") {
      const float h = s.kind == "hill" ? s.rise : -s.rise;
      sample([&](float t) { return h * (0.5f - 0.5f * std::cos(2.f * pi * t)); });
    } else if (s.kind == "bumps") {
      sample([&](float t) { return s.rise * (0.5f - 0.5f * std::cos(2.f * pi * t * static_cast<float>(s.count))); });
    } else if (s.kind == "ramp") {
      // A kicker: flat at its foot, steepest at its lip.
      sample([&](float t) { return s.rise * t * t; });
      y = y0 + s.rise;
    } else if (s.kind == "step") {
      add(x0 + L, y0 + s.rise);
      y = y0 + s.rise;
    } else if (s.kind == "gap") {
      g.pits.push_back({x0, x0 + L, s.depth});
      y = y0 + s.rise;
      add(x0 + L, y);
    }
    x = x0 + L;
  }
  return g;
}

float TrackGeometry::SurfaceAt(float x) const {
  if (profile.empty()) return 0.f;
  auto it = std::lower_bound(profile.begin(), profile.end(), x, [](Vector2 p, float v) { return p.x < v; });
  if (it == profile.begin()) return it->y;
  if (it == profile.end()) return profile.back().y;
  const Vector2 b = *it, a = *(it - 1);
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

const TerrainPit* TrackGeometry::PitAt(float x) const {
  for (const TerrainPit& p : pits)
    if (x > p.startX && x < p.endX) return &p;
  return nullptr;
}

std::string TemplateOfKind(const std::string& kind) {
  const KindInfo* k = FindKind(kind);
  return k ? k->templatePath : "";
}

const std::vector<std::string>& TrackObjectKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> out;
    for (const KindInfo& k : kKinds) out.emplace_back(k.kind);
    return out;
  }();
  return kinds;
}

std::optional<CompiledTrack> CompileTrack(const TrackSource& src, const TrackRecordInfo& record, Diagnostics& d) {
  const size_t before = d.Errors().size();
  auto err = [&](int line, const std::string& m) { d.Error(src.file, line, m); };
  const TrackGeometry g = BuildGeometry(src);

  if (src.id != record.id) err(src.idLine, Cat("the source is for track ", src.id, ", the record is ", record.id));
  if (record.tutorial && record.pack == 1 && src.startHint.empty())
    err(src.idLine, "a track of the first tutorial pack needs a start hint (start-hint DRIVING|ROTATION)");
  if (!src.startHint.empty() && !record.tutorial) err(src.idLine, "only tutorial tracks show a start hint");
  if (g.EndX() > kWorldLimit || g.profile.front().x < -kWorldLimit)
    err(src.road.back().line, Cat("the road reaches x = ", static_cast<int>(g.EndX()), "; tracks stay within ±21000"));
  for (const Vector2& p : g.profile)
    if (std::fabs(p.y) > kWorldLimit - 100.f) {
      err(src.road.back().line, "the road leaves the ±21000 band in height");
      break;
    }
  if (g.PitAt(src.startX) || src.startX < -TrackGeometry::kLeadIn + 5.f)
    err(src.idLine, "the start must lie on the road, clear of pits");
  for (const TerrainPit& p : g.pits)
    if (p.startX < src.startX + 15.f) {
      for (const RoadSegment& s : src.road)
        if (s.kind == "gap") {
          err(s.line, "the first gap comes too soon after the start: leave 15 units to set off");
          break;
        }
      break;
    }

  // Road pieces laid across a pit make it part of the good line: coins may run over it
  // and it is no jump.
  std::vector<std::pair<float, float>> spans;
  for (const TrackObjectSource& o : src.objects)
    if (o.kind == "falling" || o.kind == "vanishing" || o.kind == "bridge" || o.kind == "plank" ||
        o.kind == "drawbridge" || o.kind == "seesaw") {
      const auto [from, to] = Extent(o);
      spans.push_back({from - 0.5f, to + 0.5f});
    }
  auto covered = [&](const TerrainPit& p) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const auto& s) { return s.first <= p.startX && s.second >= p.endX; });
  };
  auto openPitAt = [&](float x) {
    const TerrainPit* p = g.PitAt(x);
    return p && !covered(*p);
  };

  // Objects: place, check, and find the finish.
  const TrackObjectSource* finish = nullptr;
  int checkpoints = 0;
  std::vector<std::pair<std::pair<float, float>, const TrackObjectSource*>> solids;
  std::vector<std::pair<float, int>> coinsAt;  // x of every coin, with its line
  for (const TrackObjectSource& o : src.objects) {
    const KindInfo* info = FindKind(o.kind);
    const float x = o.numbers[0];
    auto [from, to] = Extent(o);
    if (o.kind == "coins") to = x + o.numbers[2] * (o.numbers[1] - 1.f);
    if (o.kind == "finish" && !finish) finish = &o;
    if (from < g.StartX() || to > g.EndX()) {
      err(o.line, Cat(o.kind, " at ", At(x), " lies beyond the road (", static_cast<int>(g.StartX()), " to ",
                      static_cast<int>(g.EndX()), ")"));
      continue;
    }
    if (!info->spansPit && (g.PitAt(from) || g.PitAt(to) || g.PitAt(x)))
      err(o.line, Cat(o.kind, " at ", At(x), " stands over a pit"));
    if (o.kind == "drawbridge")
      if (const TerrainPit* p = g.PitAt(x + 0.5f); p && p->endX - x > kDrawbridgeDeck - 0.5f)
        err(o.line, Cat("drawbridge: its deck is ", At(kDrawbridgeDeck), " long and does not reach across this pit"));
    if (o.kind == "portal") {
      const float exitX = o.numbers[1];
      if (exitX < g.StartX() || exitX > g.EndX() || g.PitAt(exitX)) err(o.line, "portal: the exit must lie on the road");
      if (std::fabs(exitX - x) < 5.f) err(o.line, "portal: the exit is too close to the entrance");
    }
    if (o.kind == "coin" || o.kind == "coins") {
      const int n = o.kind == "coin" ? 1 : static_cast<int>(o.numbers[1]);
      const float gapOf = o.kind == "coin" ? 0.f : o.numbers[2];
      for (int i = 0; i < n; ++i) {
        const float cx = x + gapOf * static_cast<float>(i);
        // A coin over a pit must trace the jump, well above the rims, never lure down.
        if (openPitAt(cx) && Option(o, "arc", 0.f) < 2.f && Option(o, "up", 1.f) < 2.f)
          err(o.line, Cat(o.kind, ": a coin at ", At(cx), " hangs low over a pit; raise it (up=, arc=) to trace the jump"));
        coinsAt.push_back({cx, o.line});
      }
    }
    if (o.kind == "finish" && finish != &o) {
      if (finish) err(o.line, Cat("a second finish (the first is on line ", finish->line, ")"));
      finish = &o;
    }
    if (o.kind == "checkpoint") {
      ++checkpoints;
      for (const TerrainPit& p : g.pits)
        if (!covered(p) && p.startX > x && p.startX - x < kCheckpointBeforeJump)
          err(o.line, Cat("checkpoint at ", At(x), " is right before a jump (the car restarts at rest); move it back"));
    }
    if (info->solid) {
      for (const auto& [range, other] : solids)
        if (from < range.second && range.first < to)
          err(o.line, Cat(o.kind, " at ", At(x), " overlaps the ", other->kind, " of line ", other->line));
      solids.push_back({{from, to}, &o});
    }
  }
  std::sort(coinsAt.begin(), coinsAt.end());
  for (size_t i = 1; i < coinsAt.size(); ++i)
    if (coinsAt[i].first - coinsAt[i - 1].first < 0.8f && coinsAt[i].second != coinsAt[i - 1].second)
      err(coinsAt[i].second, Cat("a coin at ", At(coinsAt[i].first), " overlaps the coins of line ", coinsAt[i - 1].second));

  float finishX = 0.f;
  if (!finish) {
    err(src.objects.empty() ? src.road.back().line : src.objects.back().line, "the track has no finish");
  } else {
    finishX = finish->numbers[0];
    if (finishX <= src.startX + 30.f) err(finish->line, "the finish must lie well after the start");
    if (g.EndX() - finishX < kRoadAfterFinish)
      err(finish->line, Cat("leave at least ", static_cast<int>(kRoadAfterFinish), " units of road after the finish"));
    for (const TerrainPit& p : g.pits)
      if (p.endX > finishX - kCalmBeforeFinish && p.startX < finishX + kRoadAfterFinish)
        err(finish->line, "the last stretch before the finish must be calm: no pit within 40 units");
    if (finishX - src.startX > kCheckpointLength && checkpoints == 0)
      err(finish->line, "a track this long (over a minute of driving) needs a checkpoint");
  }
  if (d.Errors().size() != before) return std::nullopt;

  // The scene, in the shared layout of a track scene.
  CompiledTrack out;
  out.sceneName = record.sceneName;
  out.startX = src.startX;
  out.finishX = finishX;
  out.checkpoints = checkpoints;
  auto use = [&](const std::string& t) {
    if (std::find(out.templates.begin(), out.templates.end(), t) == out.templates.end()) out.templates.push_back(t);
    return t;
  };
  auto at = [](float x, float y) { return ojson{{"position", Point(x, y)}}; };
  const float sy = g.SurfaceAt(src.startX);
  ojson objects = ojson::array();
  objects.push_back(
      {{"name", "Main Camera"},
       {"tag", "MainCamera"},
       {"transform", {{"position", ojson::array({Round3(src.startX + 6.f), Round3(sy + 1.5f), -10})}}},
       {"components",
        ojson::array({{{"type", "Camera"}, {"fields", {{"orthographicSize", 7}, {"backgroundColor", SkyOf(src.theme)}}}},
                      {{"type", "TrackCameraController"},
                       {"fields", {{"trackCamera", "Main Camera"}, {"offset", ojson::array({6, 1.5, 0})}}}}})}});
  ojson track{{"name", "Track"}, {"template", use("Prefabs/Track/TrackBase")}};
  if (!src.startHint.empty()) {
    const int32_t hint = src.startHint == "DRIVING" ? 1 : src.startHint == "ROTATION" ? 2 : HintValue(src.startHint);
    track["components"] =
        ojson::array({{{"type", "TutorialTrackStrategy"}, {"fields", {{"startTrackHintType", hint}}}}});
  }
  objects.push_back(track);
  objects.push_back({{"name", "Background"}, {"template", use("Backgrounds/" + src.theme)}});

  // Terrain: the house look of the themed scenes, as TerrainBuilder::CreateTerrain sets it.
  const TerrainLayout layout = TerrainLayout::FromProfile(g.profile, g.pits);
  ojson grounds = ojson::array(), pits = ojson::array();
  int n = 0;
  for (const auto& line : layout.grounds) {
    ojson pts = ojson::array();
    for (Vector2 p : line) pts.push_back(Point(p.x, p.y));
    grounds.push_back({{"name", Cat("Ground ", ++n)},
                       {"tag", "Ground"},
                       {"components", ojson::array({{{"type", "EdgeCollider2D"},
                                                     {"fields", {{"points", pts},
                                                                 {"oneSided", true},
                                                                 {"material", {{"friction", 0.9}, {"bounciness", 0}}}}}}})}});
  }
  n = 0;
  for (const auto& line : layout.pits) {
    ojson pts = ojson::array();
    for (Vector2 p : line) pts.push_back(Point(p.x, p.y));
    pits.push_back({{"name", Cat("Pit ", ++n)},
                    {"tag", "DeathGround"},
                    {"components",
                     ojson::array({{{"type", "EdgeCollider2D"}, {"fields", {{"points", pts}, {"isTrigger", true}}}}})}});
  }
  const std::string& th = src.theme;
  objects.push_back(
      {{"name", "Terrain"},
       {"components",
        ojson::array(
            {{{"type", "GroundController"},
              {"fields",
               {{"LowEdgeOfGround", -30}, {"staticGrounds", "Terrain/Static Grounds"}, {"UVScaleX", 2.5}, {"UVScaleY", 2.5},
                {"shadowHeight", 2.2}, {"shadowTopAlpha", 1}, {"shadowBottomAlpha", 0},
                {"ground_material", "Terrain/" + th + "/Ground"}, {"deathMaterial", "Terrain/" + th + "/PitFloor"},
                {"shadowMaterial", "Terrain/Shadow"}}}},
             {{"type", "GrassController"},
              {"fields",
               {{"LowEdgeOfGround", -0.6}, {"staticGrounds", "Terrain/Static Grounds"}, {"UVScaleX", 100}, {"UVScaleY", 0.96},
                {"sortingOrder", 3}, {"capPixelsPerUnit", 63}, {"capPivot", ojson::array({0, 0.94})},
                {"horisontalOffset", -0.15}, {"ground_material", "Terrain/" + th + "/Grass"},
                {"cap", "Terrain/" + th + "/GrassCap"}}}}})},
       {"children",
        ojson::array({{{"name", "Static Grounds"}},
                      {{"name", "Curves"},
                       {"children", ojson::array({{{"name", "StaticCurves"}, {"children", grounds}},
                                                  {{"name", "DeathGrounds"}, {"children", pits}}})}}})}});

  objects.push_back({{"name", "Start"},
                     {"template", use("Prefabs/Track/StartPlayerPosition")},
                     {"transform", at(src.startX, sy + kCarRest)}});
  objects.push_back({{"name", "StartingTrafficLight"},
                     {"template", use("Prefabs/Track/StartingTrafficLight")},
                     {"transform", at(src.startX + 4.f, g.SurfaceAt(src.startX + 4.f))}});
  objects.push_back({{"name", "Finish"},
                     {"template", use("Prefabs/Track/EndTrackFlag")},
                     {"transform", at(finishX, g.SurfaceAt(finishX))}});

  ojson children = ojson::array();
  ojson statics = ojson::array();
  std::map<std::string, int> counts;
  for (const TrackObjectSource& o : src.objects) {
    if (o.kind == "finish") continue;
    const KindInfo* info = FindKind(o.kind);
    const float x = o.numbers[0];
    const float up = Option(o, "up", o.kind == "coin" || o.kind == "coins" ? 1.f
                                     : o.kind == "saw"                     ? 2.f
                                     : o.kind == "windmill"                ? 6.f
                                     : o.kind == "collectable"             ? 1.5f
                                     : o.kind == "checkpoint"              ? kCarRest  // the respawned car's place
                                                                           : 0.f);
    const std::string label = o.kind == "coins" ? "coin" : o.kind;
    ojson comps = ojson::array();
    // Fields for one component of the instance; entries of the same class are merged.
    auto set = [&](const std::string& type, const ojson& fields) {
      auto it = std::find_if(comps.begin(), comps.end(), [&](const ojson& c) { return c["type"] == type; });
      if (it == comps.end()) {
        comps.push_back({{"type", type}, {"fields", ojson::object()}});
        it = comps.end() - 1;
      }
      for (auto f = fields.begin(); f != fields.end(); ++f) (*it)["fields"][f.key()] = f.value();
    };
    auto component = [&](const ojson& fields) { set(info->component, fields); };
    // The source's own overrides come last, so they win over the compiler's values.
    auto withOverrides = [&](ojson object) {
      for (const auto& ov : o.overrides) set(ov.component, {{ov.field, ojson::parse(ov.value.dump())}});
      if (!comps.empty()) object["components"] = comps;
      return object;
    };
    auto named = [&](const std::string& kind) { return Cat(kind, " ", ++counts[kind]); };
    if (o.kind == "coin" || o.kind == "coins") {
      const int count = o.kind == "coin" ? 1 : static_cast<int>(o.numbers[1]);
      const float spacing = o.kind == "coin" ? 0.f : o.numbers[2];
      const float arc = Option(o, "arc", 0.f);
      // An arc is drawn over the straight line between the row's ends, so it follows a jump.
      const float x0 = x, x1 = x + spacing * static_cast<float>(count - 1);
      const float y0 = g.SurfaceAt(x0), y1 = g.SurfaceAt(x1);
      for (int i = 0; i < count; ++i) {
        const float cx = x0 + spacing * static_cast<float>(i);
        const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
        const float base = arc > 0.f ? y0 + (y1 - y0) * t + arc * 4.f * t * (1.f - t) : g.SurfaceAt(cx);
        children.push_back(withOverrides(
            {{"name", named("Coin")}, {"template", use(info->templatePath)}, {"transform", at(cx, base + up)}}));
      }
      continue;
    }
    const float y = g.SurfaceAt(x) + up;
    ojson obj{{"name", named(label == "checkpoint" ? "Checkpoint" : label)},
              {"template", use(info->templatePath)},
              {"transform", at(x, y)}};
    if (o.kind == "hint") component({{"hint", HintValue(o.words[0])}});
    if (o.kind == "sign") {
      // The sign shows the kind's short text; object kinds have a sign picture of their own.
      component({{"hintLocKey", Cat("UI/Hint/", o.words[0], "/DescShort")}});
      if (HintValue(o.words[0]) >= 3) set("SpriteRenderer", {{"sprite", Cat("UI/Hints/", o.words[0], "_Sign")}});
    }
    if (o.kind == "drawbridge")
      if (const TerrainPit* p = g.PitAt(x + 0.5f); p && p->endX - x > kDrawbridgeDeck - 0.5f)
        err(o.line, Cat("drawbridge: its deck is ", At(kDrawbridgeDeck), " long and does not reach across this pit"));
    if (o.kind == "portal") {
      const float exitX = o.numbers[1];
      const std::string exitName = Cat("PortalExit ", counts["portal"]);
      component({{"portalExit", "Objects/" + exitName}});
      children.push_back({{"name", exitName},
                          {"template", use("Prefabs/Track/PortalExit")},
                          {"transform", at(exitX, g.SurfaceAt(exitX) + Option(o, "exit-up", 1.f))}});
    }
    if (o.numbers.size() >= 2 && o.kind != "portal") {
      // A piece laid across a pit reaches over both rims and rides a little above them:
      // the cliff walls below the rims kill on touch.
      const float w = o.numbers[1];
      const bool spans = g.PitAt(x + 0.5f * w) != nullptr && o.kind != "lift" && o.kind != "simplelift";
      const float over = spans ? kRimOverlap : 0.f, lift = spans ? kRimClearance : 0.f;
      set("EdgeCollider2D", {{"points", ojson::array({Point(-over, lift), Point(w + over, lift)})}});
    }
    if (o.kind == "drawbridge") obj["transform"]["position"] = Point(x - kRimOverlap * 0.4f, y + kRimClearance);
    if (o.kind == "lift" || o.kind == "simplelift") {
      // The deck stops a hair above the cliff top, so the wheels roll off it onto the road
      // instead of catching the cliff's corner.
      const float rise = o.numbers[2] + (o.kind == "lift" ? kLiftOvershoot : 0.f);
      // Once up, a lift stays up: the road goes on from the top of the cliff.
      if (o.kind == "lift")
        component({{"upPosition", ojson::array({0, Round3(rise), 0})}, {"movingType", 0}, {"cyclicMoving", false}});
      else
        component({{"secondPosition", ojson::array({0, Round3(rise), 0})}});
    }
    if (o.kind == "drawbridge") {
      // Flat, it lifts its far end a moment after the car's touch (cross without
      // stopping); with angle= it starts raised that far and lowers onto the far rim.
      const float angle = Option(o, "angle", 0.f);
      if (angle > 0.f) {
        obj["transform"]["rotation"] = Round3(angle);
        component({{"rotateBack", true}, {"angleLimit", Round3(angle)}});
      }
    }
    if (o.options.count("speed") && info->component)
      component({{"rotationSpeed", Round3(Option(o, "speed", 90.f))}});
    // Bridges and free-standing road join the ground curves; the rest are track objects.
    if (o.kind == "bridge" || o.kind == "plank")
      statics.push_back(withOverrides(obj));
    else
      children.push_back(withOverrides(obj));
  }
  for (ojson& root : objects)
    if (root["name"] == "Terrain")
      for (ojson& statik : statics) root["children"][1]["children"][0]["children"].push_back(std::move(statik));
  objects.push_back({{"name", "Objects"}, {"children", children}});
  out.scene = {{"objects", objects}};
  return out;
}

}  // namespace game::content

