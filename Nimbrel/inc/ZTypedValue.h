// The services' typed-key convention: a member or parameter name's prefix gives the type of its
// value ("i32_score", "s_data", "c_items"); the EDM type names of the metadata; the typed values a
// metric holds; and the library's UUIDs.
#pragma once

#include "ZHash.h"
#include "ZObject.h"
#include "ZString.h"

#include <cstdint>

enum EEdmType : int32_t {
  EDM_Null = 0,
  EDM_Binary = 1,
  EDM_Boolean = 2,
  EDM_Byte = 3,
  EDM_DateTime = 4,
  EDM_DateTimeOffset = 5,
  EDM_Decimal = 6,
  EDM_Double = 7,
  EDM_Guid = 8,
  EDM_Int16 = 9,
  EDM_Int32 = 10,
  EDM_Int64 = 11,
  EDM_SByte = 12,
  EDM_Single = 13,
  EDM_String = 14,
  EDM_Time = 15,
  EDM_Complex = 16,
};

// The table's name of a code ("Edm.Int32"); null outside 0 .. 16.
const char* EdmTypeName(int32_t _Code);
// The first name equal ignoring case; 16 for any other text (a complex type's name).
int32_t EdmTypeFromName(const char* _Name);
// The code the prefix of a member name gives (case-sensitive), 0 without one.
int32_t TypeFromKey(const char* _Key);

class ZTypedValue : public ZObject {
public:
  ~ZTypedValue() override = default;
  virtual ZString ToString() const = 0;
  virtual bool HasValue() const = 0;
  // Whether the JSON form puts the text in quotes.
  virtual bool IsQuoted() const = 0;
  virtual ZTypedValue* Clone() const = 0;
};

class ZStringValue : public ZTypedValue {
public:
  explicit ZStringValue(const ZString& _Value) : mValue(_Value) {}
  ZString ToString() const override { return mValue; }
  // An empty text counts; a missing one does not.
  bool HasValue() const override { return !mValue.IsNull(); }
  bool IsQuoted() const override { return true; }
  ZTypedValue* Clone() const override { return new ZStringValue(mValue); }
  ZString mValue;
};

class ZInt32Value : public ZTypedValue {
public:
  explicit ZInt32Value(int32_t _Value) : mValue(_Value) {}
  ZString ToString() const override { return ZString(mValue); }
  bool HasValue() const override { return true; }
  bool IsQuoted() const override { return false; }
  ZTypedValue* Clone() const override { return new ZInt32Value(mValue); }
  int32_t mValue;
};

class ZInt64Value : public ZTypedValue {
public:
  explicit ZInt64Value(int64_t _Value) : mValue(_Value) {}
  ZString ToString() const override { return ZString(mValue); }
  bool HasValue() const override { return true; }
  bool IsQuoted() const override { return false; }
  ZTypedValue* Clone() const override { return new ZInt64Value(mValue); }
  int64_t mValue;
};

class ZDoubleValue : public ZTypedValue {
public:
  explicit ZDoubleValue(double _Value) : mValue(_Value) {}
  // Seventeen digits after the point.
  ZString ToString() const override;
  bool HasValue() const override { return true; }
  bool IsQuoted() const override { return false; }
  ZTypedValue* Clone() const override { return new ZDoubleValue(mValue); }
  double mValue;
};

class ZUuid : public ZObject, public ZHashable {
public:
  ZUuid() = default;
  explicit ZUuid(const uint8_t _Bytes[16]);
  // A new version-1 identifier.
  static ZUuid Generate();
  // 8-4-4-4-12 lower-case hexadecimal.
  ZString ToString() const;
  uint32_t GetHash() const override;
  const uint8_t* Bytes() const { return mBytes; }

private:
  uint8_t mBytes[16] = {};
};
