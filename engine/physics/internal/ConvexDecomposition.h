// Convex decomposition of simple polygon outlines for the physics shapes: cleans an
// outline (repeated, collinear and closing points, either winding), triangulates it by
// ear clipping and merges the triangles into convex pieces of bounded vertex count
// (Hertel–Mehlhorn). Pure geometry; no clock, no state.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Twice-signed area over two: positive for counter-clockwise outlines.
float PolygonArea(std::span<const Vector2> outline);

/// The outline counter-clockwise without repeated, collinear or spike points; empty
/// when nothing with an area is left.
std::vector<Vector2> CleanOutline(std::span<const Vector2> outline);

/// Convex, counter-clockwise pieces of at most `maxVertices` (≥ 3) points whose union is
/// the outline. Empty for degenerate outlines. A self-intersecting outline still gives
/// pieces, but they only approximate it.
std::vector<std::vector<Vector2>> DecomposeConvex(std::span<const Vector2> outline, size_t maxVertices = 8);

}  // namespace engine
