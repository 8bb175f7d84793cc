// The JSON form of declared records, written: the save file and the content tool's dumps
// share it. Keys in field order, enumerations by name where the field has names (else by
// number), reals in their shortest exact form, and the floats JSON has no number for as
// "NaN", "Infinity" and "-Infinity". Builds one document; no clock.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalog/RecordFields.h"

namespace game {

/// The shortest decimal that reads back as the same float (0.1f is 0.1, not the double
/// 0.10000000149011612); a string for NaN and the infinities.
nlohmann::ordered_json RealJson(float value);
/// The float one of RealJson's strings stands for; nullopt for any other text.
std::optional<float> RealByName(std::string_view text);

/// Writes the fields it visits into one JSON object.
class JsonRecordWriter final : public DocumentVisitor {
 public:
  JsonRecordWriter();

  /// The object written so far; call once every record and list has ended.
  nlohmann::ordered_json Take();

  void Int(const FieldInfo& field, int32_t& v) override { Put(field, v); }
  void Real(const FieldInfo& field, float& v) override { Put(field, RealJson(v)); }
  void Bool(const FieldInfo& field, bool& v) override { Put(field, v); }
  void String(const FieldInfo& field, std::string& v) override { Put(field, v); }
  void Enum(const FieldInfo& field, int32_t& v) override;
  void Int64(const FieldInfo& field, int64_t& v) override { Put(field, v); }
  void IntList(const FieldInfo& field, std::vector<int32_t>& v) override { Put(field, v); }
  bool BeginRecord(const FieldInfo& field) override;
  void EndRecord() override { Close(); }
  bool BeginList(const FieldInfo& field, size_t& count) override;
  bool BeginItem(size_t index) override;
  void EndItem() override { Close(); }
  void EndList() override { Close(); }
  bool IsReading() const override { return false; }

 private:
  struct Open {
    const char* name;
    nlohmann::ordered_json value;
  };

  void Put(const FieldInfo& field, nlohmann::ordered_json value) { Put(field.name, std::move(value)); }
  /// Into the open object under `name`, or at the end of the open list.
  void Put(const char* name, nlohmann::ordered_json value);
  /// Ends the innermost open object or list and puts it into the one around it.
  void Close();

  std::vector<Open> open_;
};

/// The JSON object of one record.
template <class R>
nlohmann::ordered_json RecordJson(const R& record) {
  JsonRecordWriter writer;
  VisitFields(record, writer);
  return writer.Take();
}

}  // namespace game
