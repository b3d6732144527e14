/*
 * Ties a property value to its owner and data system, so that a caller can read or write it
 * without holding the concrete type. The handle only borrows the three pointers and deletes none
 * of them. A successful write is queued in the data system, whose NotifyChanges tells the
 * listeners later.
 */
#include "Data/GSOPropertyHandle.h"

#include "Data/GloamSmartObjectDataSystem.h"

namespace {
UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable); }
}  // namespace

void FGSOPropertyHandle::Init(UObject* _Owner, UGloamSmartObjectDataSystem* _DataSystem, FGSOPropertyValue* _Value) {
  Owner = _Owner;
  DataSystem = _DataSystem;
  Value = _Value;
}

void FGSOPropertyHandle::Reset() { Init(nullptr, nullptr, nullptr); }

// The value can only be tested for null. It is the data system that deletes its values, so that
// object has to be live as well.
UBOOL FGSOPropertyHandle::IsValid() const { return IsLive(Owner) && Value && IsLive(DataSystem); }

FGSOPropertyValue* FGSOPropertyHandle::GetValue() const {
  // Made on first use, gone at exit.
  static FGSOPropertyValue NullValue{FName()};
  return IsValid() ? Value : &NullValue;
}

INT FGSOPropertyHandle::GetIntPropertyValue() const {
  const FGSOPropertyValue* Read = GetValue();
  return Read->GetType() == GSOPROP_Int ? static_cast<const FGSOPropertyInt*>(Read)->Value : 0;
}

FLOAT FGSOPropertyHandle::GetFloatValue() const {
  return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : 0.f;
}

BYTE FGSOPropertyHandle::GetBytePropertyValue() const {
  const FGSOPropertyValue* Read = GetValue();
  const INT Kind = Read->GetType();
  if (Kind == GSOPROP_Bool) return static_cast<const FGSOPropertyBool*>(Read)->Value;
  if (Kind == GSOPROP_Byte) return static_cast<const FGSOPropertyByte*>(Read)->Value;
  return 0;
}

UGSOPropertyMetadata* FGSOPropertyHandle::GetMetadata() const {
  return IsValid() ? DataSystem->GetMetadata(Value) : nullptr;
}

// Returns 0 for an int or bool, changed or not. Another type is left alone and its kind returned,
// so the caller can tell a refusal.
INT FGSOPropertyHandle::SetIntValue(const INT& _NewValue, UBOOL _bNotify) {
  if (!Value) return GSOPROP_None;
  UBOOL bChanged;
  switch (const INT Kind = Value->GetType()) {
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    case GSOPROP_Int: bChanged = ::SetIntValue(static_cast<FGSOPropertyInt&>(*Value), _NewValue, _bNotify); break;
    case GSOPROP_Bool: bChanged = SetByteValue(*Value, _NewValue, _bNotify); break;
    default: return Kind;
  }
  // bChanged is also false when no notification was asked for, so a silent write is not queued.
  if (bChanged && DataSystem) DataSystem->QueueChangedValue(Value);
  return 0;
}
