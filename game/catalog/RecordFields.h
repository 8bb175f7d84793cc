// Declared fields of data records: each catalogue record and each part of the save file
// lists its fields once in `Fields(visitor)`, with what its files need to know (the key,
// whether a content source must give it, its binary encoding, the range a check holds it
// to), and every reader, writer and check is a visitor over that one list. Plain values,
// no clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

/// An enumeration's values with the names readable files spell them with.
using EnumNames = std::vector<std::pair<int32_t, const char*>>;

/// The name of `value`, or null when it has none.
const char* EnumName(const EnumNames& names, int32_t value);

/// How a binary table stores a field whose type alone does not say it.
enum class TableEncoding : uint8_t {
  Natural,       ///< int32, float32 and strings as themselves, an enumeration as its int32
  BoolAsInt32,   ///< an int32 that is 1 or 0, read as "not 0"
  LowByteInt32,  ///< an enumeration written as int32 of which only the low 8 bits count
};

/// The range the content checks hold a number to.
enum class FieldBound : uint8_t {
  Any,
  Positive,     ///< above 0
  NonNegative,  ///< 0 or above
  Fraction,     ///< 0 to 1
};

/// One field as the files and checks see it.
struct FieldInfo {
  /// The key in readable files; null for the elements of a list.
  const char* name = nullptr;
  /// A content source must give it (else the record's default stands).
  bool required = false;
  TableEncoding encoding = TableEncoding::Natural;
  FieldBound bound = FieldBound::Any;
  /// For an enumeration: the names readable files use; null writes its number.
  const EnumNames* names = nullptr;
  /// For a list of ids: what each element is, in messages ("a vehicle id").
  const char* item = nullptr;
};

/// A visitor over the flat records the binary tables hold.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;

  virtual void Int(const FieldInfo& field, int32_t& v) = 0;
  virtual void Real(const FieldInfo& field, float& v) = 0;
  virtual void Bool(const FieldInfo& field, bool& v) = 0;
  virtual void String(const FieldInfo& field, std::string& v) = 0;
  /// An enumeration as its int32 value; reading visitors keep to the values `field` names.
  virtual void Enum(const FieldInfo& field, int32_t& v) = 0;

  template <class T>
  void operator()(const FieldInfo& field, T& v) {
    if constexpr (std::is_enum_v<T>) {
      auto raw = static_cast<int32_t>(v);
      Enum(field, raw);
      v = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, bool>) {
      Bool(field, v);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      Int(field, v);
    } else if constexpr (std::is_same_v<T, float>) {
      Real(field, v);
    } else {
      static_assert(std::is_same_v<T, std::string>, "a record field is int32, float, bool, string or an enumeration");
      String(field, v);
    }
  }
};

/// A visitor over a document of nested records (the save file): records inside records,
/// lists of records and of ids, and 64-bit times beside the flat values.
class DocumentVisitor : public RecordVisitor {
 public:
  virtual void Int64(const FieldInfo& field, int64_t& v) = 0;
  virtual void IntList(const FieldInfo& field, std::vector<int32_t>& v) = 0;
  /// Return false to skip the record (a reader that finds none).
  virtual bool BeginRecord(const FieldInfo& field) = 0;
  virtual void EndRecord() = 0;
  /// Reading visitors set `count`; return false to skip the list.
  virtual bool BeginList(const FieldInfo& field, size_t& count) = 0;
  /// Return false to leave element `index` out (a reader that cannot take it).
  virtual bool BeginItem(size_t index) = 0;
  virtual void EndItem() = 0;
  virtual void EndList() = 0;
  /// A reading visitor builds lists afresh; a writing one visits them in place.
  virtual bool IsReading() const = 0;

  template <class T>
  void operator()(const FieldInfo& field, T& v) {
    if constexpr (std::is_same_v<T, int64_t>) {
      Int64(field, v);
    } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
      IntList(field, v);
    } else if constexpr (requires { v.Fields(*this); }) {
      if (BeginRecord(field)) {
        v.Fields(*this);
        EndRecord();
      }
    } else if constexpr (requires { v.front().Fields(*this); }) {
      RecordList(field, v);
    } else {
      RecordVisitor::operator()(field, v);
    }
  }

 private:
  template <class R>
  void RecordList(const FieldInfo& field, std::vector<R>& list) {
    size_t count = list.size();
    if (!BeginList(field, count)) return;
    if (IsReading()) {
      std::vector<R> read;
      for (size_t i = 0; i < count; ++i) {
        if (!BeginItem(i)) continue;
        R& item = read.emplace_back();
        item.Fields(*this);
        EndItem();
      }
      list = std::move(read);
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        if (!BeginItem(i)) continue;
        list[i].Fields(*this);
        EndItem();
      }
    }
    EndList();
  }
};

/// Visits a record with a writing visitor, which only reads the fields it is given.
template <class R, class V>
void VisitFields(const R& record, V& visitor) {
  const_cast<R&>(record).Fields(visitor);
}

}  // namespace game
