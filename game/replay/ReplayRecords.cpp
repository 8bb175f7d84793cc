/*
 * Converts between world poses and the stored integers, and between the records and their JSON
 * text. On the way in, From quantizes a pose and ToJson writes it; on the way out, FromJson leaves
 * the parsing to ReplayJsonReader, and Position and Rotation scale the integers back. FirstFault
 * is a separate step: FromJson does not call it, so a caller that needs plausible values must ask
 * for it after parsing.
 */
#include "game/replay/ReplayRecords.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/replay/ReplayJsonReader.h"

namespace game::Replay {

int32_t RoundScaled(double scaled) {
  // Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
  // 4.
  const double r = std::nearbyint(scaled);
  if (!(r >= static_cast<double>(std::numeric_limits<int32_t>::min()))) {
    // NaN lands here too: a broken pose is stored at the origin rather than as garbage.
    return std::isnan(r) ? 0 : std::numeric_limits<int32_t>::min();
  }
  // The limits are tested before the cast, because converting a double outside the int32_t range
  // is undefined behaviour. Both limits are exact as doubles.
  if (r > static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// For example 1.2345678 scales to 123456.78 and is stored as 123457.
int32_t Quantize(double value) { return RoundScaled(value * ROUND_FACTOR); }

// Keeps only what a flat track needs: the position's z and the rotation's x and y are dropped and
// come back as 0.
VehicleTransform VehicleTransform::From(EPositionType type, int64_t time, engine::Vector3 position,
                                        engine::Quaternion rotation) {
  VehicleTransform t;
  t.type = type;
  t.time = time;
  t.x = Quantize(position.x);
  t.y = Quantize(position.y);
  t.rz = Quantize(rotation.z);
  t.w = Quantize(rotation.w);
  return t;
}

engine::Vector3 VehicleTransform::Position() const {
  // Divided as double and narrowed last, since a float cannot hold every integer above 16777216
  // and would round twice.
  return {static_cast<float>(static_cast<double>(x) / ROUND_FACTOR), static_cast<float>(static_cast<double>(y) / ROUND_FACTOR),
          0.f};
}

engine::Quaternion VehicleTransform::Rotation() const {
  engine::Quaternion q;
  q.x = 0.f;
  q.y = 0.f;
  q.z = static_cast<float>(static_cast<double>(rz) / ROUND_FACTOR);
  q.w = static_cast<float>(static_cast<double>(w) / ROUND_FACTOR);
  return q;
}

namespace {

template <class T>
void AppendNumber(std::string& out, T value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room. to_chars writes no terminator; result.ptr marks the end.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string Trajectories::ToJson() const {
  std::string out;
  size_t samples = 0;
  for (const Curve& c : curves) samples += c.item.size();
  // Only an estimate to avoid repeated growth; a longer text still fits, as the string grows by
  // itself.
  out.reserve(64 + curves.size() * 16 + samples * 80);
  out.append("{\"vehicleId\":");
  AppendNumber(out, vehicleId);
  out.append(",\"finishTime\":");
  AppendNumber(out, finishTime);
  out.append(",\"curves\":[");
  for (size_t c = 0; c < curves.size(); ++c) {
    if (c) out.push_back(',');
    out.append("{\"item\":[");
    const std::vector<VehicleTransform>& items = curves[c].item;
    for (size_t i = 0; i < items.size(); ++i) {
      const VehicleTransform& s = items[i];
      if (i) out.push_back(',');
      out.append("{\"type\":");
      AppendNumber(out, static_cast<int32_t>(s.type));
      out.append(",\"time\":");
      AppendNumber(out, s.time);
      out.append(",\"x\":");
      AppendNumber(out, s.x);
      out.append(",\"y\":");
      AppendNumber(out, s.y);
      out.append(",\"rz\":");
      AppendNumber(out, s.rz);
      out.append(",\"w\":");
      AppendNumber(out, s.w);
      out.push_back('}');
    }
    out.append("]}");
  }
  out.append("]}");
  return out;
}

// The temporary reader only points into `text`, which must stay alive during the call; the
// returned records own their data.
Trajectories Trajectories::FromJson(std::string_view text) { return ReplayJsonReader(text).Read(); }

namespace {

std::string SampleFault(const VehicleTransform& s) {
  const int32_t type = static_cast<int32_t>(s.type);
  if (type < 0 || type > 2) return "\"type\" " + std::to_string(type) + " is not 0, 1 or 2";
  if (s.time < 0) return "\"time\" " + std::to_string(s.time) + " is negative";
  // A stored rotation is a unit quaternion about z; rounding moves its length by far less
  // than this, while a zero or scaled pair would turn the ghost by an angle nobody drove.
  const double z = static_cast<double>(s.rz) / ROUND_FACTOR;
  const double w = static_cast<double>(s.w) / ROUND_FACTOR;
  // A quarter turn stored as 70711 and 70711 has length of about 1.000005 and passes. A sample
  // missing both keys keeps 0 and 0, has length 0 and is refused.
  const double length = std::sqrt(z * z + w * w);
  if (!(std::abs(length - 1.0) <= 0.01))
    return "\"rz\" " + std::to_string(s.rz) + " and \"w\" " + std::to_string(s.w) + " are not a rotation";
  return {};
}

}  // namespace

// Stops at the first fault in file order, with curve and sample counted from 0. Positions are not
// checked, and a visit without curves or a curve without samples passes.
std::string Trajectories::FirstFault() const {
  if (vehicleId < 1) return "\"vehicleId\" " + std::to_string(vehicleId) + " is not a vehicle";
  // A stored finish time of 0 could never be beaten, and a negative one would read as none.
  if (finishTime < 1) return "\"finishTime\" " + std::to_string(finishTime) + " is not a race time";
  for (size_t c = 0; c < curves.size(); ++c) {
    const std::vector<VehicleTransform>& items = curves[c].item;
    for (size_t i = 0; i < items.size(); ++i) {
      std::string fault = SampleFault(items[i]);
      if (!fault.empty()) return fault + " (curve " + std::to_string(c) + ", sample " + std::to_string(i) + ")";
    }
  }
  return {};
}

}  // namespace game::Replay
