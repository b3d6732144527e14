#include "ZTypedValue.h"

#include "ZClientInfo.h"
#include "psock.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const char* const GEdmNames[] = {
    "Null",         "Edm.Binary", "Edm.Boolean", "Edm.Byte",  "Edm.DateTime", "Edm.DateTimeOffset",
    "Edm.Decimal",  "Edm.Double", "Edm.Guid",    "Edm.Int16", "Edm.Int32",    "Edm.Int64",
    "Edm.SByte",    "Edm.Single", "Edm.String",  "Edm.Time",  "ComplexType",
};

bool Starts(const char* _Text, const char* _Prefix) { return strncmp(_Text, _Prefix, strlen(_Prefix)) == 0; }

}  // namespace

const char* EdmTypeName(int32_t _Code) { return _Code >= 0 && _Code <= EDM_Complex ? GEdmNames[_Code] : nullptr; }

int32_t EdmTypeFromName(const char* _Name) {
  if (!_Name) return EDM_Complex;
  for (int32_t Code = 0; Code <= EDM_Complex; ++Code) {
    if (strcasecmp(_Name, GEdmNames[Code]) == 0) return Code;
  }
  return EDM_Complex;
}

int32_t TypeFromKey(const char* _Key) {
  if (!_Key) return EDM_Null;
  // The first test that holds decides: "dto_" is looked at after "d_", which it does not match.
  struct FPrefix {
    const char* Text;
    int32_t Code;
  };
  static const FPrefix Prefixes[] = {
      {"i8_", EDM_SByte}, {"i16_", EDM_Int16}, {"i32_", EDM_Int32}, {"i64_", EDM_Int64},  {"f_", EDM_Double},
      {"b_", EDM_Boolean}, {"bin_", EDM_Binary}, {"t_", EDM_Time},    {"d_", EDM_DateTime}, {"dto_", EDM_DateTimeOffset},
      {"g_", EDM_Guid},   {"s_", EDM_String},
  };
  for (const FPrefix& Each : Prefixes) {
    if (Starts(_Key, Each.Text)) return Each.Code;
  }
  if (strcasecmp(_Key, "_id") == 0) return EDM_String;
  if (Starts(_Key, "a_")) return EDM_String;
  if (Starts(_Key, "c_")) return EDM_Complex;
  return EDM_Null;
}

// The C runtime's "%.17lf": the library's own formatter writes doubles in its binary form.
ZString ZDoubleValue::ToString() const {
  char Text[400];
  snprintf(Text, sizeof(Text), "%.17lf", mValue);
  return ZString(Text);
}

ZUuid::ZUuid(const uint8_t _Bytes[16]) { memcpy(mBytes, _Bytes, 16); }

ZUuid ZUuid::Generate() {
  ZUuid Uuid;
  psock_generate_uuid(Uuid.mBytes, 1);
  return Uuid;
}

// Bytes 0-3, 4-5, 6-7, 8-9 and 10-15 in big-endian order are the bytes as they stand.
ZString ZUuid::ToString() const { return ZClientInfo::FormatUuid(mBytes); }

uint32_t ZUuid::GetHash() const { return HashFinish(HashBytes(0, mBytes, 16)); }
