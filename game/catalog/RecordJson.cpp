/*
 * Turns declared records into JSON and converts the floats that JSON cannot express to and from
 * strings. JsonRecordWriter keeps a stack of open objects and lists: each Begin call pushes one,
 * Put adds to the top one, and Close pops it and puts it into the one below. Begin and End calls
 * must therefore pair up before Take is called.
 */
#include "game/catalog/RecordJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace game {

const char* EnumName(const EnumNames& names, int32_t value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return nullptr;
}

nlohmann::ordered_json RealJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return nlohmann::ordered_json::parse(std::string(buffer, result.ptr));
}

std::optional<float> RealByName(std::string_view text) {
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (text == "Infinity") return std::numeric_limits<float>::infinity();
  if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// The bottom object is the document itself; it has no name and is never closed.
JsonRecordWriter::JsonRecordWriter() { open_.push_back({nullptr, nlohmann::ordered_json::object()}); }

// Moves the document out, so the writer is spent afterwards.
nlohmann::ordered_json JsonRecordWriter::Take() { return std::move(open_.front().value); }

void JsonRecordWriter::Enum(const FieldInfo& field, int32_t& v) {
  const char* name = field.names ? EnumName(*field.names, v) : nullptr;
  if (name)
    Put(field, name);
  else
    Put(field, v);
}

bool JsonRecordWriter::BeginRecord(const FieldInfo& field) {
  open_.push_back({field.name, nlohmann::ordered_json::object()});
  return true;
}

bool JsonRecordWriter::BeginList(const FieldInfo& field, size_t&) {
  open_.push_back({field.name, nlohmann::ordered_json::array()});
  return true;
}

bool JsonRecordWriter::BeginItem(size_t) {
  open_.push_back({nullptr, nlohmann::ordered_json::object()});
  return true;
}

// Inside a list the name is ignored, which is why list items can be opened with a null one; inside
// an object it must not be null.
void JsonRecordWriter::Put(const char* name, nlohmann::ordered_json value) {
  nlohmann::ordered_json& into = open_.back().value;
  if (into.is_array())
    into.push_back(std::move(value));
  else
    into[name] = std::move(value);
}

void JsonRecordWriter::Close() {
  // Taken off the stack before Put, which writes into whatever is then on top: the parent.
  Open done = std::move(open_.back());
  open_.pop_back();
  Put(done.name, std::move(done.value));
}

}  // namespace game
