// What a checked source becomes: a track scene (the camera, the race's object, the
// background, the terrain's curves, the markers, and one template instance per object
// line, each placed on the road), the generated track's scene (the start area and what
// the paths hang on), or a path's template (its curves and objects below its root). One
// writer places the pieces for all three. Content tool only.
#include <algorithm>
#include <cmath>
#include <map>

#include "game/track_objects/TrackObjectKinds.h"
#include "tools/content/TrackCompiler.h"

namespace game::content {

using engine::Vector2;
using ojson = nlohmann::ordered_json;

namespace {

// The car's wheel centres sit this far above the road when it rests.
constexpr float kCarRest = 0.65f;
// How far a piece across a pit reaches over each rim, and how high above them it rides.
constexpr float kRimOverlap = 0.8f;
constexpr float kRimClearance = 0.12f;
constexpr float kLiftOvershoot = 0.1f;

float Round3(float v) { return std::round(v * 1000.f) / 1000.f; }

ojson Point(float x, float y) { return ojson::array({Round3(x), Round3(y)}); }

ojson Placed(float x, float y) { return ojson{{"position", Point(x, y)}}; }

ojson Line(const std::vector<Vector2>& points) {
  ojson out = ojson::array();
  for (Vector2 p : points) out.push_back(Point(p.x, p.y));
  return out;
}

std::string SkyOf(const std::string& theme) {
  if (theme == "Desert") return "#FFCF8B";
  if (theme == "Snow") return "#A9C7E8";
  return "#8ED1FC";
}

// The template of a kind the compiler places without a source line (the start, the flag).
std::string TemplateOf(std::string_view component) {
  return std::string(FindTrackObjectKind(component)->templatePath);
}

// How high above the road an object stands unless its source says (up=).
float DefaultUp(const std::string& kind) {
  if (kind == "coin" || kind == "coins") return 1.f;
  if (kind == "saw") return 2.f;
  if (kind == "windmill") return 6.f;
  if (kind == "collectable") return 1.5f;
  if (kind == "checkpoint") return kCarRest;  // the respawned car's place
  return 0.f;
}

// The components one source line sets on its instances, merged by class in the order
// first set.
class InstanceFields {
 public:
  explicit InstanceFields(std::string_view main) : main_(main) {}

  void Set(const std::string& type, const ojson& fields) {
    auto it = std::find_if(comps_.begin(), comps_.end(), [&](const ojson& c) { return c["type"] == type; });
    if (it == comps_.end()) {
      comps_.push_back({{"type", type}, {"fields", ojson::object()}});
      it = comps_.end() - 1;
    }
    for (auto f = fields.begin(); f != fields.end(); ++f) (*it)["fields"][f.key()] = f.value();
  }
  /// Fields of the kind's own component.
  void Main(const ojson& fields) { Set(main_, fields); }

  /// The source's own overrides come last, so they win over the compiler's values.
  ojson WithOverrides(ojson object, const TrackObjectSource& o) {
    for (const auto& ov : o.overrides) Set(ov.component, {{ov.field, ojson::parse(ov.value.dump())}});
    if (!comps_.empty()) object["components"] = comps_;
    return object;
  }

 private:
  std::string main_;
  ojson comps_ = ojson::array();
};

// The ground curves and pit lines of a road, as curve objects: the track scene's and a
// path's alike.
ojson GroundCurves(const TerrainLayout& layout) {
  ojson grounds = ojson::array();
  for (const auto& line : layout.grounds)
    grounds.push_back({{"name", Cat("Ground ", grounds.size() + 1)},
                       {"tag", "Ground"},
                       {"components", ojson::array({{{"type", "EdgeCollider2D"},
                                                     {"fields", {{"points", Line(line)},
                                                                 {"oneSided", true},
                                                                 {"material", {{"friction", 0.9}, {"bounciness", 0}}}}}}})}});
  return grounds;
}

ojson PitCurves(const TerrainLayout& layout) {
  ojson pits = ojson::array();
  for (const auto& line : layout.pits)
    pits.push_back({{"name", Cat("Pit ", pits.size() + 1)},
                    {"tag", "DeathGround"},
                    {"components", ojson::array({{{"type", "EdgeCollider2D"},
                                                  {"fields", {{"points", Line(line)}, {"isTrigger", true}}}}})}});
  return pits;
}

// The group of the objects in a track scene (a root) and in a path's template (a child of
// its root): references from the file's root reach an object as "Objects/<name>".
constexpr const char* kObjects = "Objects";

// The object instances of a source's object lines, placed on its road: coins, bridges and
// planks (which join the ground curves), and every other object.
class PieceWriter {
 public:
  PieceWriter(const TrackSource& src, const TrackGeometry& g, std::vector<std::string>& templates)
      : src_(src), g_(g), templates_(templates) {}

  /// Coins go to `coins` when set apart, else among the objects in source order.
  void Run(bool coinsApart) {
    coinsApart_ = coinsApart;
    for (const TrackObjectSource& o : src_.objects) Object(o);
  }

  std::string Use(const std::string& path) {
    if (std::find(templates_.begin(), templates_.end(), path) == templates_.end()) templates_.push_back(path);
    return path;
  }

  ojson objects = ojson::array();
  ojson statics = ojson::array();
  ojson coins = ojson::array();

 private:
  std::string Named(const std::string& label) { return Cat(label, " ", ++counts_[label]); }

  void Object(const TrackObjectSource& o) {
    if (o.kind == "finish") return;  // the root "Finish"
    const TrackObjectKind& kind = *FindTrackSourceWord(o.kind).kind;
    if (o.kind == "coin" || o.kind == "coins") return CoinRow(o, kind);
    const float x = o.numbers[0];
    const float y = g_.SurfaceAt(x) + o.Option("up", DefaultUp(o.kind));
    InstanceFields fields(kind.component);
    ojson obj{{"name", Named(o.kind == "checkpoint" ? "Checkpoint" : o.kind)},
              {"template", Use(std::string(kind.templatePath))},
              {"transform", Placed(x, y)}};
    HintFields(o, fields);
    PortalExit(o, fields);
    DeckEdge(o, fields);
    LiftTop(o, fields);
    DrawbridgePose(o, x, y, obj, fields);
    if (o.options.count("speed")) fields.Main({{"rotationSpeed", Round3(o.Option("speed", 90.f))}});
    // Bridges and free-standing road join the ground curves; the rest are track objects.
    (o.kind == "bridge" || o.kind == "plank" ? statics : objects).push_back(fields.WithOverrides(obj, o));
  }
  // An arc is drawn over the straight line between the row's ends, so it follows a jump.
  void CoinRow(const TrackObjectSource& o, const TrackObjectKind& kind) {
    const float x0 = o.numbers[0], up = o.Option("up", DefaultUp(o.kind));
    const int count = o.kind == "coin" ? 1 : static_cast<int>(o.numbers[1]);
    const float spacing = o.kind == "coin" ? 0.f : o.numbers[2];
    const float arc = o.Option("arc", 0.f);
    const float x1 = x0 + spacing * static_cast<float>(count - 1);
    const float y0 = g_.SurfaceAt(x0), y1 = g_.SurfaceAt(x1);
    InstanceFields fields(kind.component);
    for (int i = 0; i < count; ++i) {
      const float cx = x0 + spacing * static_cast<float>(i);
      const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.f;
      const float base = arc > 0.f ? y0 + (y1 - y0) * t + arc * 4.f * t * (1.f - t) : g_.SurfaceAt(cx);
      (coinsApart_ ? coins : objects).push_back(fields.WithOverrides(
          {{"name", Named("Coin")}, {"template", Use(std::string(kind.templatePath))}, {"transform", Placed(cx, base + up)}},
          o));
    }
  }

  void HintFields(const TrackObjectSource& o, InstanceFields& fields) {
    if (o.kind == "hint") fields.Main({{"hint", TrackHintValue(o.words[0])}});
    if (o.kind != "sign") return;
    // The sign shows the kind's short text; object kinds have a sign picture of their own.
    fields.Main({{"hintLocKey", Cat("UI/Hint/", o.words[0], "/DescShort")}});
    if (TrackHintValue(o.words[0]) >= 3) fields.Set("SpriteRenderer", {{"sprite", Cat("UI/Hints/", o.words[0], "_Sign")}});
  }

  // The exit stands on its own among the objects, ahead of its entrance.
  void PortalExit(const TrackObjectSource& o, InstanceFields& fields) {
    if (o.kind != "portal") return;
    const float exitX = o.numbers[1];
    const std::string exitName = Cat("PortalExit ", counts_["portal"]);
    fields.Main({{"portalExit", Cat(kObjects, "/", exitName)}});
    objects.push_back({{"name", exitName},
                         {"template", Use(TemplateOf("TrackPortalExit"))},
                         {"transform", Placed(exitX, g_.SurfaceAt(exitX) + o.Option("exit-up", 1.f))}});
  }

  // A piece laid across a pit reaches over both rims and rides a little above them: the
  // cliff walls below the rims kill on touch.
  void DeckEdge(const TrackObjectSource& o, InstanceFields& fields) {
    if (o.numbers.size() < 2 || o.kind == "portal") return;
    const float x = o.numbers[0], w = o.numbers[1];
    const bool spans = g_.PitAt(x + 0.5f * w) != nullptr && o.kind != "lift" && o.kind != "simplelift";
    const float over = spans ? kRimOverlap : 0.f, lift = spans ? kRimClearance : 0.f;
    fields.Set("EdgeCollider2D", {{"points", ojson::array({Point(-over, lift), Point(w + over, lift)})}});
  }

  void LiftTop(const TrackObjectSource& o, InstanceFields& fields) {
    if (o.kind != "lift" && o.kind != "simplelift") return;
    // The deck stops a hair above the cliff top, so the wheels roll off it onto the road
    // instead of catching the cliff's corner.
    const float rise = o.numbers[2] + (o.kind == "lift" ? kLiftOvershoot : 0.f);
    // Once up, a lift stays up: the road goes on from the top of the cliff.
    if (o.kind == "lift")
      fields.Main({{"upPosition", ojson::array({0, Round3(rise), 0})}, {"movingType", 0}, {"cyclicMoving", false}});
    else
      fields.Main({{"secondPosition", ojson::array({0, Round3(rise), 0})}});
  }

  // Flat, a drawbridge lifts its far end a moment after the car's touch (cross without
  // stopping); with angle= it starts raised that far and lowers onto the far rim.
  void DrawbridgePose(const TrackObjectSource& o, float x, float y, ojson& obj, InstanceFields& fields) {
    if (o.kind != "drawbridge") return;
    obj["transform"]["position"] = Point(x - kRimOverlap * 0.4f, y + kRimClearance);
    const float angle = o.Option("angle", 0.f);
    if (angle <= 0.f) return;
    obj["transform"]["rotation"] = Round3(angle);
    fields.Main({{"rotateBack", true}, {"angleLimit", Round3(angle)}});
  }

  const TrackSource& src_;
  const TrackGeometry& g_;
  std::vector<std::string>& templates_;
  bool coinsApart_ = false;
  std::map<std::string, int> counts_;
};

// The scenes: a hand-made track's, or the generated track's start area.
class SceneWriter {
 public:
  SceneWriter(const TrackSource& src, const TrackGeometry& g, CompiledTrack& out)
      : src_(src), g_(g), out_(out), pieces_(src, g, out.templates) {}

  void Track() {
    Camera();
    TrackRoot();
    Background();
    Terrain();
    Markers();
    pieces_.Run(false);
    // Bridges and free-standing road join the ground curves.
    ojson& staticCurves = roots_[terrain_]["children"][1]["children"][0]["children"];
    for (ojson& piece : pieces_.statics) staticCurves.push_back(std::move(piece));
    roots_.push_back({{"name", kObjects}, {"children", pieces_.objects}});
    out_.scene = {{"objects", roots_}};
  }

  // The start area and what the strategy lays the paths out with: their parent at the
  // origin and the two triggers it moves along them. No finish, no objects.
  void Generated() {
    Camera();
    roots_.push_back(GeneratedTrackRoot());
    Background();
    Terrain();
    Markers();
    roots_.push_back({{"name", "GeneratedPaths"}, {"transform", Placed(0.f, 0.f)}});
    roots_.push_back(RegenTrigger("RegenTriggerBegin", "RegenTriggerEnd", true));
    roots_.push_back(RegenTrigger("RegenTriggerEnd", "RegenTriggerBegin", false));
    out_.scene = {{"objects", roots_}};
  }

 private:
  std::string Use(const std::string& path) { return pieces_.Use(path); }

  void Camera() {
    const float sy = g_.SurfaceAt(src_.startX);
    roots_.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"transform", {{"position", ojson::array({Round3(src_.startX + 6.f), Round3(sy + 1.5f), -10})}}},
         {"components",
          ojson::array({{{"type", "Camera"}, {"fields", {{"orthographicSize", 7}, {"backgroundColor", SkyOf(src_.theme)}}}},
                        {{"type", "TrackCameraController"},
                         {"fields", {{"trackCamera", "Main Camera"}, {"offset", ojson::array({6, 1.5, 0})}}}}})}});
  }

  void TrackRoot() {
    ojson track{{"name", "Track"}, {"template", Use("Prefabs/Track/TrackBase")}};
    if (!src_.startHint.empty()) {
      const int32_t hint = src_.startHint == "DRIVING"    ? 1
                           : src_.startHint == "ROTATION" ? 2
                                                          : TrackHintValue(src_.startHint);
      track["components"] =
          ojson::array({{{"type", "TutorialTrackStrategy"}, {"fields", {{"startTrackHintType", hint}}}}});
    }
    roots_.push_back(track);
  }

  // The first path joins the end of the start area's last ground curve.
  ojson GeneratedTrackRoot() {
    const size_t lastGround = TerrainLayout::FromProfile(g_.profile, g_.pits).grounds.size();
    return {{"name", "Track"},
            {"template", Use("Prefabs/Track/GeneratedTrackBase")},
            {"components",
             ojson::array({{{"type", "GeneratedTrackStrategy"},
                            {"fields",
                             {{"startTheme", src_.theme},
                              {"groundController", "Terrain"},
                              {"grassController", "Terrain"},
                              {"staticCurves", "Terrain/Curves/StaticCurves"},
                              {"startGroundCollider", Cat("Terrain/Curves/StaticCurves/Ground ", lastGround)},
                              {"generatedPathsLayer", "GeneratedPaths"},
                              {"trackRegenTrigerBeginPart", "RegenTriggerBegin"},
                              {"trackRegenTrigerEndPart", "RegenTriggerEnd"}}}}})}};
  }

  // At the origin: the strategy puts each at a path's exit.
  ojson RegenTrigger(const char* name, const char* partner, bool main) {
    return {{"name", name},
            {"template", Use("Prefabs/Track/TrackRegenTriger")},
            {"transform", Placed(0.f, 0.f)},
            {"components", ojson::array({{{"type", "TrackRegenTriger"},
                                          {"fields", {{"mainTrigger", main}, {"connectedTriger", partner}}}}})}};
  }

  void Background() { roots_.push_back({{"name", "Background"}, {"template", Use("Backgrounds/" + src_.theme)}}); }

  // The house look of the themed scenes, as TerrainBuilder::CreateTerrain sets it.
  void Terrain() {
    const TerrainLayout layout = TerrainLayout::FromProfile(g_.profile, g_.pits);
    const std::string& th = src_.theme;
    terrain_ = roots_.size();
    roots_.push_back(
        {{"name", "Terrain"},
         {"components",
          ojson::array(
              {{{"type", "GroundController"},
                {"fields",
                 {{"LowEdgeOfGround", -30}, {"staticGrounds", "Terrain/Static Grounds"}, {"UVScaleX", 2.5},
                  {"UVScaleY", 2.5}, {"shadowHeight", 2.2}, {"shadowTopAlpha", 1}, {"shadowBottomAlpha", 0},
                  {"ground_material", "Terrain/" + th + "/Ground"}, {"deathMaterial", "Terrain/" + th + "/PitFloor"},
                  {"shadowMaterial", "Terrain/Shadow"}}}},
               {{"type", "GrassController"},
                {"fields",
                 {{"LowEdgeOfGround", -0.6}, {"staticGrounds", "Terrain/Static Grounds"}, {"UVScaleX", 100},
                  {"UVScaleY", 0.96}, {"sortingOrder", 3}, {"capPixelsPerUnit", 63},
                  {"capPivot", ojson::array({0, 0.94})}, {"horisontalOffset", -0.15},
                  {"ground_material", "Terrain/" + th + "/Grass"}, {"cap", "Terrain/" + th + "/GrassCap"}}}}})},
         {"children",
          ojson::array({{{"name", "Static Grounds"}},
                        {{"name", "Curves"},
                         {"children", ojson::array({{{"name", "StaticCurves"}, {"children", GroundCurves(layout)}},
                                                    {{"name", "DeathGrounds"}, {"children", PitCurves(layout)}}})}}})}});
  }

  // The start marker and the car's resting place, the starting light, the flag (a
  // hand-made track's).
  void Markers() {
    const float start = src_.startX, light = src_.startX + 4.f;
    roots_.push_back({{"name", "Start"},
                      {"template", Use(TemplateOf("StartPlayerPositionObject"))},
                      {"transform", Placed(start, g_.SurfaceAt(start) + kCarRest)}});
    roots_.push_back({{"name", "StartingTrafficLight"},
                      {"template", Use(TemplateOf("StartingTrafficLight"))},
                      {"transform", Placed(light, g_.SurfaceAt(light))}});
    if (src_.kind != ETrackSourceKind::TRACK) return;
    const float finishX = out_.finishX;
    roots_.push_back({{"name", "Finish"},
                      {"template", Use(TemplateOf("EndTrackFlag"))},
                      {"transform", Placed(finishX, g_.SurfaceAt(finishX))}});
  }

  const TrackSource& src_;
  const TrackGeometry& g_;
  CompiledTrack& out_;
  PieceWriter pieces_;
  ojson roots_ = ojson::array();
  size_t terrain_ = 0;
};

// A path's template: its root "GeneratedPath<N>" carries the GeneratedPath component whose
// references reach the groups below it; the road runs from the root's origin.
void WritePath(const TrackSource& src, const TrackGeometry& g, CompiledPath& out) {
  PieceWriter pieces(src, g, out.templates);
  pieces.Run(true);
  const TerrainLayout layout = TerrainLayout::FromProfile(g.profile, g.pits);
  ojson statics = GroundCurves(layout);
  const size_t grounds = statics.size();
  for (ojson& piece : pieces.statics) statics.push_back(std::move(piece));
  out.prefab = {
      {"name", out.info.Name()},
      {"components",
       ojson::array({{{"type", "GeneratedPath"},
                      {"fields",
                       {{"startGroundCollider", "StaticCurves/Ground 1"},
                        {"endGroundCollider", Cat("StaticCurves/Ground ", grounds)},
                        {"staticCurves", "StaticCurves"},
                        {"deathGrounds", "DeathGrounds"},
                        {"dynamicCurves", kObjects},
                        {"portalsGroup", kObjects},
                        {"softCurrencyObjects", "Coins"},
                        {"theme", src.theme}}}}})},
      {"children", ojson::array({{{"name", "StaticCurves"}, {"children", statics}},
                                 {{"name", "DeathGrounds"}, {"children", PitCurves(layout)}},
                                 {{"name", "Coins"}, {"children", pieces.coins}},
                                 {{"name", kObjects}, {"children", pieces.objects}}})}};
}

}  // namespace

void BuildTrackScene(const TrackSource& source, const TrackGeometry& geometry, CompiledTrack& out) {
  SceneWriter(source, geometry, out).Track();
}

void BuildGeneratedScene(const TrackSource& source, const TrackGeometry& geometry, CompiledTrack& out) {
  SceneWriter(source, geometry, out).Generated();
}

void BuildPathPrefab(const TrackSource& source, const TrackGeometry& geometry, CompiledPath& out) {
  WritePath(source, geometry, out);
}

}  // namespace game::content
