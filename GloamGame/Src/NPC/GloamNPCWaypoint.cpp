/*
 * Registers the waypoint item and attribute classes with their editable properties and supplies
 * their small default behaviours. An attribute answers with a key and a display text; the base
 * class gives -1 and "None", and the integer and float variables print their value instead. A
 * waypoint is reached through its interface, which hands out attributes by index and can pick the
 * duty among them.
 */
#include "GloamNPCWaypoint.h"

#include "UnClassBuilder.h"
#include "UnString.h"

IMPLEMENT_CLASS(UWaypointContainee) { PROPERTY_INT(mItemFlags, CPF_Edit); }
IMPLEMENT_CLASS(UWaypointItem) {}
IMPLEMENT_CLASS(UWaypointAttribute) { PROPERTY(mIndex, CPF_Transient); }
IMPLEMENT_CLASS(UWaypointAttribute_Duty) {
  PROPERTY(mDutyEntries, CPF_Edit);
  PROPERTY(mDutyParameters, CPF_Edit);
  PROPERTY(mEndOfRoutineMode, CPF_Edit);
  PROPERTY(mRouteStartMode, CPF_Edit);
  PROPERTY_BOOL(mDutyOption, CPF_Edit);
  PROPERTY_FORWARD(mDutySpawner, AWaypointNPCSpawner, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointVariableAttribute) {
  CONFIG(Engine);
  PROPERTY(mVariableName, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointVariableAttributeBool) {
  CONFIG(Engine);
  PROPERTY(mReservedList);
  PROPERTY_BOOL(mValue, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointVariableAttributeInt) {
  CONFIG(Engine);
  PROPERTY(mValue, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointVariableAttributeFloat) {
  CONFIG(Engine);
  PROPERTY(mValue, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointInterface) {}

FString UWaypointItem::GetDescription() const { return FString(TEXT("None")); }

void UWaypointItem::BindToWaypoint(IWaypointInterface* _Waypoint) {
  FGloamWaypointRef Owner;
  UObject* Object = _Waypoint ? _Waypoint->GetWaypointObject() : nullptr;
  // The interface is fetched from the object itself, so the stored pair belongs together. A null
  // waypoint, or an object without the interface, passes on the reference as it was constructed.
  if (IWaypointInterface* View = Object ? InterfaceCast<IWaypointInterface>(Object) : nullptr) {
    Owner.mObject = Object;
    Owner.mInterface = View;
  }
  SetOwnerWaypoint(Owner);
}

FString MakeExecutedVariableName(const UObject* _Object) {
  // No object gives an empty name; an object named Door gives Door_Executed.
  if (!_Object) return FString();
  return _Object->GetName() + TEXT("_Executed");
}

const INT& UWaypointAttribute::GetAttributeKey() const {
  // The key goes out by reference, so the fallback must be static: a reference to a local would
  // dangle after the return.
  static const INT NoKey = -1;
  return NoKey;
}

FString UWaypointAttribute::GetValueText() const { return FString(TEXT("None")); }

void UWaypointVariableAttributeBool::BeginDestroy() {
  mReservedList.Empty();
  Super::BeginDestroy();
}

FString UWaypointVariableAttributeBool::GetValueText() const { return FString(); }

FString UWaypointVariableAttributeInt::GetValueText() const { return FString::Printf(TEXT("%d"), mValue); }

FString UWaypointVariableAttributeFloat::GetValueText() const { return FString::Printf(TEXT("%f"), mValue); }

UObject* IWaypointInterface::GetDutyTarget() const {
  // Attributes are tried in index order and the first duty wins; a waypoint without one gives
  // null.
  const INT Count = GetWaypointAttributeCount();
  for (INT Index = 0; Index < Count; ++Index) {
    if (auto* Duty = Cast<UWaypointAttribute_Duty>(GetWaypointAttribute(Index))) return Duty;
  }
  return nullptr;
}
