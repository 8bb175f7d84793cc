// Record encodings shared by the game's loaders and the content compiler: the binary
// table reader and writer over each record's field list, and the names of the catalogue's
// enumerations in readable tables.
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

// Built on the first call and kept until the program ends, so a FieldInfo can hold a pointer to
// the list in its `names`. The other name lists below work the same way.
const EnumNames& TrackPackUnlockNames() {
  static const EnumNames names{{0, "NONE"}, {1, "TRACK_SET"}, {2, "STARS"}};
  return names;
}

// The numbers must agree with the values of ETrackGoals, because a visitor casts the enumeration
// to int32 before the name is looked up: 3 gives "FORWARD_SPIN_LEVEL". For a value without an
// entry, such as 13, EnumName returns null and JsonRecordWriter writes the bare number instead.
const EnumNames& TrackGoalNames() {
  static const EnumNames names{{0, "NONE"},
                               {1, "TIMING"},
                               {2, "VEHICLE"},
                               {3, "FORWARD_SPIN_LEVEL"},
                               {4, "FORWARD_SPIN_ONCE"},
                               {5, "BACK_SPIN_LEVEL"},
                               {6, "BACK_SPIN_ONCE"},
                               {7, "FORWARD_BACK_SPIN"},
                               {8, "GEN_TRACK_MAX_DISTANCE"},
                               {9, "GEN_TRACK_FORWARD_SPIN"},
                               {10, "GEN_TRACK_FORWARD_SPIN_ONE_RACE"},
                               {11, "GEN_TRACK_BACK_SPIN"},
                               {12, "GEN_TRACK_BACK_SPIN_ONE_RACE"}};
  return names;
}

const EnumNames& TrackHintNames() {
  static const EnumNames names{{0, "NONE"},   {1, "DRIVING"}, {2, "ROTATION"}, {3, "FALLDOWN_ROAD"},
                               {4, "DISAPPEARING_ROAD"}, {5, "WINDMILL"}, {6, "PORTAL"}, {7, "SAW"},
                               {8, "BRIDGE"}, {9, "LIFT"}};
  return names;
}

const EnumNames& VehicleRarityNames() {
  static const EnumNames names{{0, "SIMPLE"}, {1, "RARE"}, {2, "EPIC"}, {3, "LEGENDARY"}, {4, "SECRET"}};
  return names;
}

// EnumName compares the stored number and not the position, so entries may stand in any order, but
// each number should appear once: the first match wins.
const EnumNames& VehicleTypeNames() {
  static const EnumNames names{{0, "CAR"},        {1, "SMALL_CAR"},  {2, "BIG_CAR"},   {3, "HUGE_CAR"},
                               {4, "RACING_CAR"}, {5, "SPORT_CAR"}, {6, "MUSCLE_CAR"}};
  return names;
}

const EnumNames& VehicleUnlockNames() {
  static const EnumNames names{{0, "NONE"},
                               {1, "OPEN_GAME"},
                               {2, "COMPLETE_LEVELS"},
                               {3, "COMPLETE_LEVELSET_ALL_STARS"},
                               {4, "COMPLETE_GOALS_GEN_LEVEL"},
                               {5, "DRIVE_GEN_LEVEL"},
                               {6, "CRASHED"},
                               {7, "OPEN_VEHICLES"},
                               {8, "OPEN_IN_SPEC_OFFER"},
                               {9, "EARN_STARS"},
                               {10, "COMPLETE_TUTORIAL_LEVELSET"}};
  return names;
}

namespace {

// Fills a record from the binary table. The format carries no field names or tags, so the order in
// which the record's `Fields` lists its members is the order of the bytes; moving a field there
// changes the format for reader and writer alike.
class TableFieldReader final : public RecordVisitor {
 public:
  explicit TableFieldReader(BinaryTableReader& reader) : reader_(reader) {}

  void Int(const FieldInfo&, int32_t& v) override { v = reader_.ReadInt32(); }
  void Real(const FieldInfo&, float& v) override { v = reader_.ReadSingle(); }
  void Bool(const FieldInfo& field, bool& v) override {
    // The two encodings differ in how they are read, so the wrong one would shift every field
    // after it. With BoolAsInt32 a stored 2 also reads as true.
    v = field.encoding == TableEncoding::BoolAsInt32 ? reader_.ReadInt32() != 0 : reader_.ReadBoolean();
  }
  void String(const FieldInfo&, std::string& v) override { v = reader_.ReadString(); }
  void Enum(const FieldInfo& field, int32_t& v) override {
    v = reader_.ReadInt32();
    // Drops the upper 24 bits: a stored 259 (0x103) becomes 3.
    if (field.encoding == TableEncoding::LowByteInt32) v &= 0xFF;
  }

 private:
  BinaryTableReader& reader_;
};

// The counterpart of TableFieldReader: it must write each field in the form that class reads. The
// references are mutable only because RecordVisitor's signature is shared with readers; nothing
// here may assign through them, since WriteRecord visits const records.
class TableFieldWriter final : public RecordVisitor {
 public:
  explicit TableFieldWriter(BinaryTableWriter& writer) : writer_(writer) {}

  void Int(const FieldInfo&, int32_t& v) override { writer_.WriteInt32(v); }
  void Real(const FieldInfo&, float& v) override { writer_.WriteSingle(v); }
  void Bool(const FieldInfo& field, bool& v) override {
    if (field.encoding == TableEncoding::BoolAsInt32)
      writer_.WriteInt32(v ? 1 : 0);
    else
      writer_.WriteBoolean(v);
  }
  void String(const FieldInfo&, std::string& v) override { writer_.WriteString(v); }
  // Written whole whatever the encoding says. A value that came in through LowByteInt32 is already
  // cut to its low byte, so the upper bits are not restored.
  void Enum(const FieldInfo&, int32_t& v) override { writer_.WriteInt32(v); }

 private:
  BinaryTableWriter& writer_;
};

// Starts from the record's defaults and overwrites the fields that `Fields` visits; a member not
// listed there keeps its default.
template <class R>
R ReadRecord(BinaryTableReader& reader) {
  R record;
  TableFieldReader visitor(reader);
  record.Fields(visitor);
  return record;
}

// Goes through VisitFields, which casts the const away so that one `Fields` list serves reading
// and writing.
template <class R>
void WriteRecord(const R& record, BinaryTableWriter& writer) {
  TableFieldWriter visitor(writer);
  VisitFields(record, visitor);
}

}  // namespace

TrackEntity TrackEntity::Read(BinaryTableReader& reader) { return ReadRecord<TrackEntity>(reader); }
void TrackEntity::Write(BinaryTableWriter& writer) const { WriteRecord(*this, writer); }

TrackHintsEntity TrackHintsEntity::Read(BinaryTableReader& reader) { return ReadRecord<TrackHintsEntity>(reader); }
void TrackHintsEntity::Write(BinaryTableWriter& writer) const { WriteRecord(*this, writer); }

VehicleEntity VehicleEntity::Read(BinaryTableReader& reader) { return ReadRecord<VehicleEntity>(reader); }
void VehicleEntity::Write(BinaryTableWriter& writer) const { WriteRecord(*this, writer); }

}  // namespace game
