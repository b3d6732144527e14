/*
 * Tests whether a property handle still points at live objects, and writes integers through it to
 * Int and Bool properties.
 */
#include "GSOPropertyHandle.h"

#include "GloamSmartObjectSystemComponent.h"

namespace {
UBOOL IsLive(const UObject* _Object) { return _Object && !_Object->IsPendingKill() && !_Object->HasAnyFlags(RF_Unreachable); }
}  // namespace

UBOOL FGSOPropertyHandle::IsValid() const { return IsLive(Owner) && Value && IsLive(ValueOwner); }

// Value must be set beforehand. Returns 0 for a handled kind, otherwise the kind it left
// untouched.
INT FGSOPropertyHandle::SetIntValue(const INT& _NewValue, UBOOL _bNotify) {
  UBOOL bChanged;
  switch (const INT Kind = Value->GetKind()) {
    case GSOPROP_Int: bChanged = ::SetIntValue(static_cast<FGSOPropertyInt&>(*Value), _NewValue, _bNotify); break;
    case GSOPROP_Bool: bChanged = SetByteValue(*Value, _NewValue, _bNotify); break;
    default: return Kind;
  }
  if (bChanged && ValueOwner) ValueOwner->RecordChangedPropertyValue(Value);
  return 0;
}
