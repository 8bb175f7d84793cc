/*
 * Splits an outline into convex, counter-clockwise polygons with a limited number of vertices.
 * DecomposeConvex cleans the outline, returns it whole if it is already convex and small enough,
 * and otherwise cuts it into triangles and merges these back into larger pieces. Until the end a
 * piece is a list of indices into the cleaned outline, so shared edges are found by comparing
 * integers, not positions. Tolerances grow with the outline's extent, lengths linearly and areas
 * by its square, so the result does not depend on the units used.
 */
#include "engine/physics/internal/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive for a left turn at b, and twice the signed area of the triangle: (0,0), (1,0), (1,1)
// gives 1.
float Turn(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - b); }

// Points closer than this fraction of the outline's size are the same point.
constexpr float kWeldFraction = 1e-5f;
// Corners whose sine is below this are straight.
constexpr float kStraightSine = 1e-5f;

float Extent(std::span<const Vector2> pts) {
  if (pts.empty()) return 0.f;
  Vector2 lo = pts[0], hi = pts[0];
  for (Vector2 p : pts) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return std::max(hi.x - lo.x, hi.y - lo.y);
}

bool IsStraight(Vector2 a, Vector2 b, Vector2 c) {
  float la = (b - a).Magnitude(), lc = (c - b).Magnitude();
  // The cross product equals la * lc * sine, so the angle is tested without dividing. Zero-length
  // sides count as straight, and so does a spike that doubles back on itself.
  return std::fabs(Turn(a, b, c)) <= kStraightSine * la * lc;
}

bool InsideOrOnTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float eps) {
  // The negative tolerance counts points on an edge as inside, so they block an ear too.
  return Turn(a, b, p) >= -eps && Turn(b, c, p) >= -eps && Turn(c, a, p) >= -eps;
}

using Piece = std::vector<int>;  // indices into the cleaned outline, counter-clockwise

// Ear clipping; when no clean ear exists (self-intersection, rounding) the most convex
// corner is cut anyway so the loop always ends.
std::vector<Piece> Triangulate(const std::vector<Vector2>& pts, float eps, float weld) {
  std::vector<int> ring(pts.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
  std::vector<Piece> triangles;
  size_t at = 0;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    size_t ear = n;
    for (size_t k = 0; k < n && ear == n; ++k) {
      size_t i = (at + k) % n;
      Vector2 a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
      // A reflex or straight corner cannot be an ear of a counter-clockwise ring.
      if (Turn(a, b, c) <= eps) continue;
      bool blocked = false;
      for (size_t j = 0; j < n && !blocked; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        Vector2 p = pts[ring[j]];
        // Where the outline touches itself, another vertex can lie on a corner of this triangle;
        // without the skip it would block the ear.
        if (Vector2::Distance(p, a) < weld || Vector2::Distance(p, b) < weld || Vector2::Distance(p, c) < weld) continue;
        blocked = InsideOrOnTriangle(p, a, b, c, eps);
      }
      if (!blocked) ear = i;
    }
    if (ear == n) {
      float best = -INFINITY;
      for (size_t i = 0; i < n; ++i) {
        float t = Turn(pts[ring[(i + n - 1) % n]], pts[ring[i]], pts[ring[(i + 1) % n]]);
        if (t > best) best = t, ear = i;
      }
    }
    int a = ring[(ear + n - 1) % n], b = ring[ear], c = ring[(ear + 1) % n];
    // Slivers and reflex corners cut by the fallback yield no triangle, yet the corner still
    // leaves the ring, so each pass shortens it by one.
    if (Turn(pts[a], pts[b], pts[c]) > eps) triangles.push_back({a, b, c});
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(ear));
    // After the erase this index names the next vertex; cutting index 4 of 5 wraps to 0.
    at = ear % ring.size();  // keep clipping around the ring: better shaped triangles
  }
  if (Turn(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > eps) triangles.push_back({ring[0], ring[1], ring[2]});
  return triangles;
}

bool IsConvex(const std::vector<Vector2>& pts, const Piece& piece, float eps) {
  const size_t n = piece.size();
  for (size_t i = 0; i < n; ++i)
    if (Turn(pts[piece[(i + n - 1) % n]], pts[piece[i]], pts[piece[(i + 1) % n]]) < -eps) return false;
  return true;
}

// Joins `p` and `q` across their shared edge p[i]→p[i+1] (= q[j+1]→q[j]).
Piece Join(const Piece& p, size_t i, const Piece& q, size_t j) {
  Piece out;
  const size_t np = p.size(), nq = q.size();
  // Joining {0,1,2} at i = 2 with {0,2,3} at j = 0 gives 0, 1, 2 from p and then 3 from q.
  for (size_t k = 0; k < np; ++k) out.push_back(p[(i + 1 + k) % np]);  // from v round to u
  for (size_t k = 2; k < nq; ++k) out.push_back(q[(j + k) % nq]);      // q's far side, u to v
  return out;
}

// Hertel–Mehlhorn: drop diagonals while the two sides stay convex and small enough.
void MergePieces(const std::vector<Vector2>& pts, std::vector<Piece>& pieces, size_t maxVertices, float eps) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a) {
      for (size_t i = 0; i < pieces[a].size() && !merged; ++i) {
        int u = pieces[a][i], v = pieces[a][(i + 1) % pieces[a].size()];
        for (size_t b = 0; b < pieces.size() && !merged; ++b) {
          // The two shared vertices are counted once in the joined piece, so two triangles make 3
          // + 3 - 2 = 4.
          if (b == a || pieces[a].size() + pieces[b].size() - 2 > maxVertices) continue;
          const Piece& q = pieces[b];
          for (size_t j = 0; j < q.size(); ++j) {
            // Both pieces run counter-clockwise, so a shared edge appears in opposite directions
            // in them.
            if (q[j] != v || q[(j + 1) % q.size()] != u) continue;
            Piece joined = Join(pieces[a], i, q, j);
            if (IsConvex(pts, joined, eps)) {
              pieces[a] = std::move(joined);
              pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
              merged = true;
            }
            // Leaving here is also needed after a merge: the erase has shifted the pieces, so q
            // must not be read again. The outer loops then restart from the first piece.
            break;
          }
        }
      }
    }
  }
}

}  // namespace

float PolygonArea(std::span<const Vector2> outline) {
  float twice = 0.f;
  // Shoelace sum, positive for counter-clockwise outlines: (0,0), (2,0), (2,1), (0,1) adds up to
  // 4, so the area is 2.
  for (size_t i = 0, n = outline.size(); i < n; ++i) twice += Cross(outline[i], outline[(i + 1) % n]);
  return 0.5f * twice;
}

std::vector<Vector2> CleanOutline(std::span<const Vector2> outline) {
  std::vector<Vector2> pts;
  for (Vector2 p : outline)
    if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(p);
  const float weld = kWeldFraction * Extent(pts);
  // Repeated points (the closing one included), then straight corners and spikes; removing
  // one can straighten its neighbour, so go round until nothing changes.
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3;) {
      size_t n = pts.size();
      Vector2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
      if (Vector2::Distance(a, b) <= weld || IsStraight(a, b, c)) {
        // i stays put because the following point has moved into this slot.
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
  if (pts.size() < 3) return {};
  float area = PolygonArea(pts);
  float extent = Extent(pts);
  // An outline that encloses almost nothing for its extent counts as empty, which callers get as
  // no points.
  if (std::fabs(area) <= kStraightSine * extent * extent) return {};
  // The ear and convexity tests read a left turn as convex, so clockwise input is turned round.
  if (area < 0.f) std::reverse(pts.begin(), pts.end());
  return pts;
}

std::vector<std::vector<Vector2>> DecomposeConvex(std::span<const Vector2> outline, size_t maxVertices) {
  maxVertices = std::max<size_t>(maxVertices, 3);
  std::vector<Vector2> pts = CleanOutline(outline);
  if (pts.empty()) return {};
  const float extent = Extent(pts);
  const float eps = kStraightSine * extent * extent;
  Piece whole(pts.size());
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<int>(i);
  if (pts.size() <= maxVertices && IsConvex(pts, whole, eps)) return {pts};
  std::vector<Piece> pieces;
  pieces = Triangulate(pts, eps, kWeldFraction * extent);
  MergePieces(pts, pieces, maxVertices, eps);
  std::vector<std::vector<Vector2>> out;
  out.reserve(pieces.size());
  for (const Piece& piece : pieces) {
    std::vector<Vector2> poly;
    poly.reserve(piece.size());
    for (int index : piece) poly.push_back(pts[static_cast<size_t>(index)]);
    out.push_back(std::move(poly));
  }
  return out;
}

}  // namespace engine
