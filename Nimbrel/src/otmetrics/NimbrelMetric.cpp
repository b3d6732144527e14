#include "NimbrelMetric.h"

NimbrelMetric::NimbrelMetric(const char* _Name) : mName(_Name ? _Name : "") {}

NimbrelMetric::Value& NimbrelMetric::Slot(const char* _Key, EValueType _Type) {
  const std::string Key = _Key ? _Key : "";
  Value* Found = nullptr;
  for (Value& Existing : mValues) {
    if (Existing.mKey == Key) Found = &Existing;
  }
  if (!Found) {
    Found = &mValues.emplace_back();
    Found->mKey = Key;
  }
  *Found = Value{Key, _Type, {}, 0, 0.0};
  return *Found;
}

void NimbrelMetric::SetString(const char* _Key, const char* _Value) {
  std::string Text = _Value ? _Value : "";
  for (char& C : Text) {
    if (C == '"') C = '\'';
  }
  Slot(_Key, VALUE_String).mString = std::move(Text);
}

void NimbrelMetric::SetInt(const char* _Key, int32_t _Value) { Slot(_Key, VALUE_Int).mInt = _Value; }
void NimbrelMetric::SetInt64(const char* _Key, int64_t _Value) { Slot(_Key, VALUE_Int64).mInt = _Value; }
void NimbrelMetric::SetDouble(const char* _Key, double _Value) { Slot(_Key, VALUE_Double).mDouble = _Value; }

const NimbrelMetric::Value* NimbrelMetric::FindValue(const char* _Key) const {
  const std::string Key = _Key ? _Key : "";
  for (const Value& Existing : mValues) {
    if (Existing.mKey == Key) return &Existing;
  }
  return nullptr;
}
