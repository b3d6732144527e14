/*
 * Writes typed property values and owns them in a list of unique names. Each setter skips an equal
 * value and, except for objects, keeps the old one in LastValue. TRUE means changed with
 * notification asked for, so FALSE can also follow a silent write.
 */
#include "GSOPropertyValue.h"

#include <cmath>

namespace {

constexpr INT MaxListValues = 255;

template <class V, class T> UBOOL SetValue(V& _Value, T _NewValue, UBOOL _bNotify) {
  if (_Value.Value == _NewValue) return FALSE;
  _Value.LastValue = _Value.Value;
  _Value.Value = _NewValue;
  return _bNotify ? TRUE : FALSE;
}

}  // namespace

UBOOL SetBoolValue(FGSOPropertyBool& _Value, UBOOL _NewValue, UBOOL _bNotify) {
  // The caller's word against the stored byte.
  if ((UBOOL)_Value.Value == _NewValue) return FALSE;
  _Value.LastValue = _Value.Value;
  // A nonzero word is stored as 1, so passing 2 over a stored 1 still records a change.
  _Value.Value = (BYTE)(_NewValue ? 1 : 0);
  return _bNotify ? TRUE : FALSE;
}

UBOOL SetFloatValue(FGSOPropertyFloat& _Value, FLOAT _NewValue, UBOOL _bNotify) {
  // NaN never equals itself, so without this test it would count as a change on every call.
  if (std::isnan(_Value.Value) || std::isnan(_NewValue)) return FALSE;
  return SetValue(_Value, _NewValue, _bNotify);
}

UBOOL SetIntValue(FGSOPropertyInt& _Value, INT _NewValue, UBOOL _bNotify) { return SetValue(_Value, _NewValue, _bNotify); }

UBOOL SetNameValue(FGSOPropertyName& _Value, FName _NewValue, UBOOL _bNotify) {
  return SetValue(_Value, _NewValue, _bNotify);
}

UBOOL SetObjectValue(FGSOPropertyObject& _Value, UObject* _NewValue, UBOOL _bNotify) {
  if (_Value.Value == _NewValue) return FALSE;
  _Value.Value = _NewValue;
  return _bNotify ? TRUE : FALSE;
}

UBOOL SetByteValue(FGSOPropertyValue& _Value, INT _NewValue, UBOOL _bNotify) {
  auto Set = [&](auto& _Byte) -> UBOOL {
    if ((DWORD)_NewValue == (DWORD)_Byte.Value) return FALSE;
    _Byte.LastValue = _Byte.Value;
    // Just the low eight bits are kept: 300 is stored as 44.
    _Byte.Value = (BYTE)(_NewValue & 0xFF);
    return _bNotify ? TRUE : FALSE;
  };
  switch (_Value.GetKind()) {
    case GSOPROP_Bool: return Set(static_cast<FGSOPropertyBool&>(_Value));
    case GSOPROP_Byte: return Set(static_cast<FGSOPropertyByte&>(_Value));
    default: return FALSE;
  }
}

FGSOPropertyList::~FGSOPropertyList() {
  for (FGSOPropertyValue* Value : mValues) delete Value;
}

// Takes ownership even on failure: a duplicate name or a 256th value is deleted, so the caller
// must drop its pointer after FALSE.
UBOOL FGSOPropertyList::AddValue(FGSOPropertyValue* _Value) {
  if (!_Value) return FALSE;
  if (FindByName(_Value->Name) || mValues.Num() >= MaxListValues) {
    delete _Value;
    return FALSE;
  }
  mValues.AddItem(_Value);
  return TRUE;
}

FGSOPropertyValue* FGSOPropertyList::FindByName(FName _Name) const {
  for (FGSOPropertyValue* Value : mValues) {
    if (Value->Name == _Name) return Value;
  }
  return nullptr;
}

FGSOPropertyValue* FGSOPropertyList::GetAt(INT _Index) const { return mValues.IsValidIndex(_Index) ? mValues(_Index) : nullptr; }
