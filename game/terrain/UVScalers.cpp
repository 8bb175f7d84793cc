#include "game/terrain/UVScalers.h"

namespace game {

using engine::Vector2;

float BaseUVScaler::U(float passedLength) const {
  if (curveLength == 0.f) return 0.f;
  return passedLength / curveLength * scaleX;
}

Vector2 FlatUVScaler::GetUVCoord(Vector2 pt1, Vector2 pt2, EUVPosition position, float passedLength) const {
  if (position == EUVPosition::Top) return {U(passedLength), vBottom};
  return {U(passedLength), -scaleY * Vector2::Distance(pt1, pt2) / (vTop - vBottom)};
}

// The horizontal offset is 0 on a strip of its own and the previous strip's end where one
// strip continues another.
Vector2 CurvedUVScaler::GetUVCoord(Vector2, Vector2, EUVPosition position, float passedLength) const {
  return {horisontalOffset + U(passedLength), position == EUVPosition::Top ? 0.f : scaleY};
}

}  // namespace game
