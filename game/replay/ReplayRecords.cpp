#include "game/replay/ReplayRecords.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/replay/ReplayJsonReader.h"

namespace game::Replay {

int32_t RoundScaled(double scaled) {
  const double r = std::nearbyint(scaled);
  if (!(r >= static_cast<double>(std::numeric_limits<int32_t>::min()))) {
    // NaN lands here too: a broken pose is stored at the origin rather than as garbage.
    return std::isnan(r) ? 0 : std::numeric_limits<int32_t>::min();
  }
  if (r > static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

int32_t Quantize(double value) { return RoundScaled(value * ROUND_FACTOR); }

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
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string Trajectories::ToJson() const {
  std::string out;
  size_t samples = 0;
  for (const Curve& c : curves) samples += c.item.size();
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

Trajectories Trajectories::FromJson(std::string_view text) { return ReplayJsonReader(text).Read(); }

}  // namespace game::Replay
