/*
 * Keeps an NPC's duties in numbered slots and answers which duty applies at a given level. The two
 * SlotOfLevel functions turn a level into a starting slot, and the Find searches walk down from
 * that slot to 0 until one gives an answer.
 */
#include "GloamAINPCObjects.h"

#include "GloamNPCWaypoint.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamDutyEntry, GloamGame) {
  PROPERTY(mDutyWaypoint);
  PROPERTY(mDutyName);
}

IMPLEMENT_STRUCT(FGloamDutySet, GloamGame) { PROPERTY(mDuties); }

IMPLEMENT_CLASS(UGloamAIDutyContainer) { PROPERTY(mDutySet, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAIInteractionBlackboard) {}

AActor* UGloamAIDutyContainer::GetDuty(INT _Index) const {
  return IsValidSlot(_Index) ? mDutySet.mDuties[_Index].mDutyWaypoint : nullptr;
}

void UGloamAIDutyContainer::SetDuty(INT _Index, AActor* _Waypoint) {
  if (IsValidSlot(_Index)) mDutySet.mDuties[_Index].mDutyWaypoint = _Waypoint;
}

FName UGloamAIDutyContainer::GetDutyName(INT _Index) const {
  return IsValidSlot(_Index) ? mDutySet.mDuties[_Index].mDutyName : FName(NAME_None);
}

UObject* UGloamAIDutyContainer::GetDutyTarget(INT _Index) const {
  IWaypointInterface* Waypoint = InterfaceCast<IWaypointInterface>(GetDuty(_Index));
  return Waypoint ? Waypoint->GetDutyTarget() : nullptr;
}

void UGloamAIDutyContainer::CopyDuties(const FGloamDutySet& _Duties) { mDutySet = _Duties; }

INT UGloamAIDutyContainer::ClearDutySet(FGloamDutySet& _Duties) {
  _Duties = FGloamDutySet();
  return 0;
}

INT UGloamAIDutyContainer::TargetSlotOfLevel(INT _Level) {
  switch (_Level) {
    case 2:
    case 3: return 1;
    case 4:
    case 5: return 2;
    default: return 0;
  }
}

// Differs from TargetSlotOfLevel at level 3 alone, which gives slot 0 here and slot 1 there.
INT UGloamAIDutyContainer::NameSlotOfLevel(INT _Level) {
  switch (_Level) {
    case 2: return 1;
    case 4:
    case 5: return 2;
    default: return 0;
  }
}

UObject* UGloamAIDutyContainer::FindDutyTargetFrom(INT _Slot) const {
  // A start past the end is capped at the last slot, and a negative one skips the loop and gives
  // null. Start 1 tries slot 1, then slot 0.
  for (INT Slot = Min(_Slot, (INT)FGloamDutySet::NumDuties - 1); Slot >= 0; --Slot) {
    if (UObject* Target = GetDutyTarget(Slot)) return Target;
  }
  return nullptr;
}

FName UGloamAIDutyContainer::FindDutyNameFrom(INT _Slot) const {
  for (INT Slot = Min(_Slot, (INT)FGloamDutySet::NumDuties - 1); Slot >= 0; --Slot) {
    // The waypoint decides, not the name: a filled slot without a name ends the search with
    // NAME_None.
    if (GetDuty(Slot)) return GetDutyName(Slot);
  }
  return FName(NAME_None);
}
