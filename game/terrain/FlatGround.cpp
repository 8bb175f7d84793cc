/*
 * Turns the merged point line into five meshes, splitting it wherever ground points give way to
 * pit points or back. GetMeshes drives the work: BuildMeshes caches the frame the texture
 * coordinates depend on, fills local strips for ground, pit floor and shadow band, and gathers the
 * cliff walls in member buffers while it walks the ground. The wall outlines collected on the way
 * then become pairs of colliders. Those buffers and their running indices are appended to and not
 * cleared, so an object serves one build, after its line and texture scale are set.
 */
#include "game/terrain/FlatGround.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Mesh.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// a / b, or 0 where b is 0: a degenerate line gets a flat texture, never a NaN vertex.
float SafeDiv(float a, float b) { return b == 0.f ? 0.f : a / b; }

// Turns a wall's direction into the side that faces the pit: going down, (0, -1) gives (1, 0) and
// the jags point right; climbing out, (0, 1) gives (-1, 0) and they point left.
Vector2 CounterClockwise(Vector2 v) { return {-v.y, v.x}; }

// Triangles of a strip of vertex pairs (top, bottom, top, bottom …) from index `w`:
// alternating windings keep every triangle clockwise.
void StripTriangles(std::vector<int>& out, int w, int count) {
  // Four vertices from w = 0 take a count of 2 and give (0, 2, 1) and (1, 2, 3). A zero or
  // negative count adds nothing, which lets an empty strip be closed.
  for (int j = 0; j < count; ++j) {
    if (j % 2 == 0) out.insert(out.end(), {w + j, w + j + 2, w + j + 1});
    else out.insert(out.end(), {w + j, w + j + 1, w + j + 2});
  }
}

// The trap's outline: the wall's, with its rim corner moved down the face by `drop` and
// any jag above that left out. A wheel rolling across the rim dips to road level there
// (more so at speed, climbing onto a deck laid a little above the road), and a trap
// that reached the rim caught it on flat road.
std::vector<Vector2> TrapOutline(const std::vector<Vector2>& wall, bool pitOnRight, float drop) {
  // The rim is the higher end of the outline: the front where the road drops into a pit, the back
  // where it climbs out. With the rim at y 10 and a drop of 0.3 the trap starts at 9.7.
  const Vector2 rim = pitOnRight ? wall.front() : wall.back();
  const float top = rim.y - drop;
  std::vector<Vector2> out;
  out.reserve(wall.size());
  out.push_back(pitOnRight ? Vector2{rim.x, top} : wall.front());
  for (size_t i = 1; i + 1 < wall.size(); ++i)
    if (wall[i].y < top) out.push_back(wall[i]);
  out.push_back(pitOnRight ? wall.back() : Vector2{rim.x, top});
  return out;
}

}  // namespace

struct FlatGround::Strip {
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  int k = 0;  // vertices in the open strip
  int s = 0;  // first vertex of the open strip

  void Add(Vector2 p, Vector2 coord) {
    vertices.emplace_back(p.x, p.y, 0.f);
    uv.push_back(coord);
    ++k;
  }
  void Close() {
    // The indices start at s, so this has to come before s and k move on. Starting a new run here
    // keeps triangles from bridging a gap; a run of one pair (k = 2) gives no triangle, and
    // closing with k = 0 changes nothing.
    StripTriangles(triangles, s, k - 2);
    s += k;
    k = 0;
  }
  void Reserve(size_t n) {
    vertices.reserve(n);
    uv.reserve(n);
    triangles.reserve(n * 3);
  }
  std::unique_ptr<engine::Mesh> ToMesh(std::unique_ptr<engine::Mesh> mesh) const {
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->SetUV(uv);
    return mesh;
  }
};

FlatGround::FlatGround(std::unique_ptr<IUVScaler> scaler, float lowDistance) : Ground(std::move(scaler), lowDistance) {
  wallPoints.reserve(500);
  wallUV.reserve(500);
  wallTriangles.reserve(1500);
  shadowPoints.reserve(100);
  shadowWallUV.reserve(500);
  shadowTriangles.reserve(300);
}

// The minimum includes the pit points, so a negative distance puts the bottom edge below the
// deepest pit floor as well.
float FlatGround::LowEdge() const { return GetCurveYMinValue() + lowEdgeDistance_; }

float FlatGround::StartHeight() const { return line_.empty() ? 0.f : line_.front().point.y - LowEdge(); }

void FlatGround::SetUVScale(float scaleX, float scaleY, bool useBase) {
  if (useBase) {
    Ground::SetUVScale(scaleX, scaleY, true);
    return;
  }
  Ground::SetUVScale(GetLineLength() / defaultGroundLength * scaleX, StartHeight() / defaultGroundLength * scaleY,
                     false);
}

void FlatGround::setupFromPreviousGround(const GroundParameters& prev) {
  // The same texels per world unit as the previous piece, and its last column and row
  // carried over, so the joint does not show. A degenerate previous piece keeps the
  // density this piece already has.
  IUVScaler& sc = *scaler_;
  float sU = prev.Length() != 0.f ? GetLineLength() / prev.Length() * prev.deltaU() : sc.GetScaleX();
  float sV = prev.EndHeight() != 0.f ? StartHeight() / prev.EndHeight() * prev.deltaEndV() : sc.GetScaleY();
  Ground::SetUVScale(sU, sV, true);
  // The low edges of the two pieces may differ, so v starts shifted by that difference at the
  // previous density, and a given world height has the same v on both sides of the joint. If an
  // end height of 10 spans 1 in v, a low edge 2 units higher starts 0.2 further on.
  float vOff = prev.lastBottomUV.y + SafeDiv(LowEdge() - prev.lastBottomPoint.y, prev.EndHeight()) * prev.deltaEndV();
  sc.SetUVOffset(prev.lastBottomUV.x, vOff);
}

float FlatGround::u(float x) const {
  return scaler_->CurrentHorisontalOffset() + scaler_->GetScaleX() * SafeDiv(x - x0_, lineLength_);
}

float FlatGround::v(float y) const {
  // The low edge is y0_ - startHeight_, so v equals the offset there and offset plus scale at the
  // height of the first point.
  return scaler_->CurrentVerticalOffset() + scaler_->GetScaleY() * SafeDiv(startHeight_ + y - y0_, startHeight_);
}

float FlatGround::ShadowV(float depth) const { return topAlpha - depth / shadowHeight * (topAlpha - bottomAlpha); }

void FlatGround::CacheFrame() {
  // u() and v() read these members, so this must run before the first vertex is added, and the
  // line must not be empty.
  x0_ = line_.front().point.x;
  y0_ = line_.front().point.y;
  lineLength_ = GetLineLength();
  lowEdge_ = LowEdge();
  startHeight_ = StartHeight();
  scaler_->SetCurveLength(lineLength_);
}

FlatGround::Meshes FlatGround::BuildMeshes() {
  Meshes out;
  if (line_.empty()) return out;
  CacheFrame();
  Strip ground, death, shadow;
  ground.Reserve(line_.size() * 2);
  BuildGround(ground);  // also fills the wall and wall-shadow buffers
  BuildDeath(death);
  BuildShadow(shadow);
  FillMeshParameters(ground);

  out.ground = ground.ToMesh(mesh());
  out.walls = mesh();
  out.walls->SetVertices(wallPoints);
  out.walls->SetTriangles(wallTriangles);
  out.walls->SetUV(wallUV);
  out.deathground = death.ToMesh(mesh());
  out.shadow = shadow.ToMesh(mesh());
  out.shadowWall = mesh();
  out.shadowWall->SetVertices(shadowPoints);
  out.shadowWall->SetTriangles(shadowTriangles);
  out.shadowWall->SetUV(shadowWallUV);
  return out;
}

void FlatGround::BuildGround(Strip& ground) {
  const float vOff = scaler_->CurrentVerticalOffset();
  for (size_t i = 0; i < line_.size(); ++i) {
    const GroundPoint& p = line_[i];
    const bool deathBefore = i > 0 && line_[i - 1].type == CurveType::DeathGround;
    if (p.type != CurveType::DeathGround) {
      if (deathBefore) AddWall(line_[i - 1].point, p.point);
      ground.Add(p.point, {u(p.point.x), v(p.point.y)});
      ground.Add({p.point.x, lowEdge_}, {u(p.point.x), vOff});
    } else if (i > 0 && !deathBefore) {
      // First pit point after ground. Later points of the same pit match neither branch, so a pit
      // gets at most one wall per side, and a pit that opens the line has none on its left.
      ground.Close();
      AddWall(line_[i - 1].point, p.point);
    }
  }
  ground.Close();
}

void FlatGround::BuildDeath(Strip& death) const {
  const float vOff = scaler_->CurrentVerticalOffset();
  death.Reserve(line_.size() * 2);
  for (size_t i = 0; i < line_.size(); ++i) {
    const GroundPoint& p = line_[i];
    if (p.type == CurveType::DeathGround) {
      death.Add(p.point, {u(p.point.x), v(p.point.y)});
      death.Add({p.point.x, lowEdge_}, {u(p.point.x), vOff});
    } else if (i > 0 && line_[i - 1].type == CurveType::DeathGround) {
      death.Close();
    }
  }
  death.Close();
}

void FlatGround::BuildShadow(Strip& shadow) const {
  shadow.Reserve(line_.size() * 2);
  for (size_t i = 0; i < line_.size(); ++i) {
    const GroundPoint& p = line_[i];
    if (p.type != CurveType::DeathGround) {
      shadow.Add(p.point, {0.f, topAlpha});
      shadow.Add({p.point.x, p.point.y - shadowHeight}, {0.f, bottomAlpha});
    } else if (i > 0 && line_[i - 1].type != CurveType::DeathGround) {
      shadow.Close();
    }
  }
  shadow.Close();
}

void FlatGround::AddWall(Vector2 first, Vector2 second) {
  // Rounding up keeps the jags no further apart than protrusionLength: a height of 4 at 1.5 gives
  // a = 3, with jags at one and two thirds. A step no higher than protrusionLength gets neither
  // wall nor collider.
  const int a = static_cast<int>(std::ceil(std::fabs(second.y - first.y) / protrusionLength));
  if (a < 2) return;
  const Vector2 perp = CounterClockwise((second - first).Normalized());
  const float u0 = u(first.x);
  const float sU = scaler_->GetScaleX();

  std::vector<Vector2> outline;
  outline.reserve(static_cast<size_t>(a) + 1);
  std::vector<Vector2> jags;  // p1, q1, p2, q2 …
  jags.reserve(static_cast<size_t>(2 * (a - 1)));
  wallPoints.emplace_back(first.x, first.y, 0.f);
  wallUV.emplace_back(u0, v(first.y));
  outline.push_back(first);
  for (int m = 1; m < a; ++m) {
    Vector2 p{first.x, first.y + (second.y - first.y) * static_cast<float>(m) / static_cast<float>(a)};
    // p stays on the cliff face while q sticks out over the pit by a random amount. These pairs
    // lie between single corner vertices, so the wall strip narrows to a point at both ends.
    Vector2 q = p + perp * (engine::Random::Value() * maxWidth);
    wallPoints.emplace_back(p.x, p.y, 0.f);
    wallPoints.emplace_back(q.x, q.y, 0.f);
    wallUV.emplace_back(u0, v(p.y));
    wallUV.emplace_back(u0 + sU * SafeDiv(q.x - p.x, lineLength_), v(p.y));
    outline.push_back(q);
    jags.push_back(p);
    jags.push_back(q);
  }
  wallPoints.emplace_back(second.x, second.y, 0.f);
  wallUV.emplace_back(u0, v(second.y));
  outline.push_back(second);
  // Two corners and a - 1 pairs make 2a vertices, hence 2a - 2 triangles: 6 and 4 for a = 3. The
  // index moves on afterwards because it names this wall's first vertex.
  StripTriangles(wallTriangles, wallPointIndex, 2 * a - 2);
  wallPointIndex += 2 * a;

  AddWallShadow(first, second, jags);
  colliders.push_back(std::move(outline));
}

void FlatGround::AddWallShadow(Vector2 first, Vector2 second, const std::vector<Vector2>& jags) {
  // Depth is measured from the higher end, so the shadow hangs from the rim whichever way the wall
  // runs. Vertices keep the wall's direction: a descending wall begins with the rim, a climbing
  // one with the shadow's lower end.
  const float top = std::max(first.y, second.y);
  const bool firstHigher = first.y > second.y;
  if (firstHigher) {
    shadowPoints.emplace_back(first.x, first.y, 0.f);
    shadowWallUV.emplace_back(0.f, topAlpha);
  } else {
    shadowPoints.emplace_back(second.x, second.y - shadowHeight, 0.f);
    shadowWallUV.emplace_back(0.f, bottomAlpha);
  }
  int c = 0;
  for (size_t j = 0; j + 1 < jags.size(); j += 2) {
    const float depth = top - jags[j].y;
    if (!(shadowHeight > depth)) continue;
    // Only depths below shadowHeight get here, so ShadowV divides by a positive number; with
    // alphas 0 and 1 and a height of 10, depth 3 gives 0.3.
    const float alpha = ShadowV(depth);
    shadowPoints.emplace_back(jags[j].x, jags[j].y, 0.f);
    shadowPoints.emplace_back(jags[j + 1].x, jags[j + 1].y, 0.f);
    shadowWallUV.emplace_back(0.f, alpha);
    shadowWallUV.emplace_back(0.f, alpha);
    ++c;
  }
  if (firstHigher) {
    shadowPoints.emplace_back(first.x, first.y - shadowHeight, 0.f);
    shadowWallUV.emplace_back(0.f, bottomAlpha);
  } else {
    shadowPoints.emplace_back(second.x, second.y, 0.f);
    shadowWallUV.emplace_back(0.f, topAlpha);
  }
  StripTriangles(shadowTriangles, shadowPointIndex, 2 * c);
  shadowPointIndex += 2 * c + 2;
}

void FlatGround::FillMeshParameters(const Strip& ground) {
  // Without a single ground point there is no main mesh to continue from.
  const size_t n = ground.vertices.size();
  if (n < 2) return;
  GroundParameters g;
  g.startTopPoint = ground.vertices[0].XY();
  g.startBottomPoint = ground.vertices[1].XY();
  g.lastTopPoint = ground.vertices[n - 2].XY();
  g.lastBottomPoint = ground.vertices[n - 1].XY();
  g.startTopUV = ground.uv[0];
  g.startBottomUV = ground.uv[1];
  g.lastTopUV = ground.uv[n - 2];
  g.lastBottomUV = ground.uv[n - 1];
  meshParameters = g;
}

std::vector<engine::GameObject*> FlatGround::GetMeshes() {
  Meshes m = BuildMeshes();
  if (!m.ground) return {};
  std::vector<engine::GameObject*> out;
  out.reserve(5);
  out.push_back(MakeMeshObject("ground", "Ground", std::move(m.ground), ground_material, sortingOrder));
  engine::GameObject* walls = MakeMeshObject("walls", "Trap", std::move(m.walls), ground_material, sortingOrder);
  for (const auto& outline : colliders) {
    auto* solid = walls->AddComponent<engine::PolygonCollider2D>();
    solid->SetPath(outline);
    // The trigger pokes out of the cliff face, over the pit, so touching the face kills
    // before the solid shape stops the car. The face is on the side the jags point to.
    const bool pitOnRight = outline.front().y > outline.back().y;
    auto* trigger = walls->AddComponent<engine::PolygonCollider2D>();
    trigger->SetPath(TrapOutline(outline, pitOnRight, trapBelowRim));
    trigger->SetTrigger(true);
    trigger->SetOffset({pitOnRight ? 0.1f : -0.1f, 0.f});
  }
  out.push_back(walls);
  out.push_back(MakeMeshObject("deathground", "DeathGround", std::move(m.deathground),
                               deathMaterial ? deathMaterial : ground_material,
                               sortingOrder - 3));
  out.push_back(MakeMeshObject("shadow", nullptr, std::move(m.shadow), shadowMaterial, sortingOrder + 1));
  out.push_back(MakeMeshObject("shadow_wall", nullptr, std::move(m.shadowWall), shadowMaterial, sortingOrder + 1));
  return out;
}

}  // namespace game
