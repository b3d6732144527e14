/*
 * Collects statistics in one JSON object whose keys begin with the value's type. Init has to come
 * first, as it opens the object that the Add methods write to; Close ends it and returns the text.
 */
#include "NimbrelStatsRecord.h"

#include <cstdio>

namespace {

// The typed key, cut to the buffer a key is formatted into.
std::string TypedKey(const char* _Prefix, const ANSICHAR* _Statistic) {
  char Key[FNimbrelStatsRecord::KeyCapacity];
  // A null statistic leaves the bare prefix, such as "i32_".
  snprintf(Key, sizeof(Key), "%s%s", _Prefix, _Statistic ? _Statistic : "");
  return Key;
}

}  // namespace

void FNimbrelStatsRecord::Init(const ANSICHAR* _Name, INT _SaveIndex) {
  mName = _Name ? _Name : "";
  mSaveIndex = _SaveIndex;
  while (mStatistics.GetDepth() > 0) mStatistics.EndObject();
  mStatistics.Reset();
  mStatistics.BeginObject();
}

void FNimbrelStatsRecord::AddInt(const ANSICHAR* _Statistic, INT _Value) {
  mStatistics.WriteIntField(TypedKey("i32_", _Statistic).c_str(), _Value);
}

void FNimbrelStatsRecord::AddFloat(const ANSICHAR* _Statistic, FLOAT _Value) {
  mStatistics.WriteFloatField(TypedKey("f_", _Statistic).c_str(), _Value);
}

void FNimbrelStatsRecord::AddBool(const ANSICHAR* _Statistic, UBOOL _bValue) {
  mStatistics.WriteBoolField(TypedKey("b_", _Statistic).c_str(), _bValue);
}

const FJsonText& FNimbrelStatsRecord::Close() {
  // Ends the object only if it is open, so a second call returns the same text.
  if (mStatistics.GetDepth() > 0) mStatistics.EndObject();
  return mStatistics.GetText();
}
