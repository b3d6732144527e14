/*
 * Registers three waypoint attribute classes with their editable properties and adds small lookups
 * on them, among them a search for a waypoint's movement speed that gives null for a null waypoint
 * or a missing attribute.
 */
#include "Navigation/WaypointAttributes.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointAttribute_MovementSpeed) { PROPERTY(mSpeedLevel, CPF_Edit); }
IMPLEMENT_CLASS(UWaypointAttribute_AcceptRoles) {
  PROPERTY(mRoleList, CPF_Edit);
  PROPERTY(mAcceptedRoles, CPF_Edit);
}
IMPLEMENT_CLASS(UWaypointAttribute_FillIn) { PROPERTY(mFillIns, CPF_Edit); }

FString UWaypointAttribute_AcceptRoles::GetDescription() const {
  FString Description;
  for (const FName& Role : mAcceptedRoles) Description += FString::Printf(TEXT("%s; "), *Role.ToString());
  return Description;
}

// Kinds share categories: 2 and 3 give 1, 4 and 5 give 2, while 0 and everything above 5 land in
// 3.
INT UWaypointAttribute_FillIn::GetCategory(BYTE _NPCKind) {
  switch (_NPCKind) {
    case 1: return 0;
    case 2:
    case 3: return 1;
    case 4:
    case 5: return 2;
    default: return 3;
  }
}

UWaypointAttribute_MovementSpeed* FindMovementSpeedAttribute(IWaypointInterface* _Waypoint) {
  if (!_Waypoint) return nullptr;
  const INT Index = _Waypoint->FindAttribute(UWaypointAttribute_MovementSpeed::StaticClass(), 0);
  return Index == INDEX_NONE ? nullptr : Cast<UWaypointAttribute_MovementSpeed>(_Waypoint->GetWaypointAttribute(Index));
}
