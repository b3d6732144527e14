// Small AI objects every NPC pawn carries, made by its controller: its duties, the damage it can
// still take and the blackboard its interactions share.
#pragma once

#include "GloamAIDamageSystem.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;

class AGloamPawn_NPC;

// One mood's duty: the waypoint where its routine begins (none: no duty for the mood) and its label.
struct FGloamDutyEntry {
  AActor* mDutyWaypoint = nullptr;
  FName mDutyName;
};
DECLARE_STRUCT(FGloamDutyEntry)

// The three moods' duties: 0 calm, 1 suspicious, 2 alerted. Script actions hand NPCs whole sets.
struct FGloamDutySet {
  enum { NumDuties = 3 };
  FGloamDutyEntry mDuties[NumDuties];
};
DECLARE_STRUCT(FGloamDutySet)

// Where the NPC should be busy in each mood. Its controller picks the slot of its awareness level
// and sends it to that slot's waypoint; level scripts replace the whole set at once.
class UGloamAIDutyContainer : public UObject {
  DECLARE_CLASS(UGloamAIDutyContainer, UObject, 0, GloamGame)

public:
  FGloamDutySet mDutySet;

  // An index outside 0 to 2 (level scripts and waypoint actions pass them) answers none and
  // changes nothing.
  AActor* GetDuty(INT _Index) const;
  // The slot's name stays.
  void SetDuty(INT _Index, AActor* _Waypoint);
  FName GetDutyName(INT _Index) const;
  // What the slot's waypoint sends the NPC to; none without a waypoint.
  UObject* GetDutyTarget(INT _Index) const;
  // All three slots, empty ones included.
  void CopyDuties(const FGloamDutySet& _Duties);
  static INT ClearDutySet(FGloamDutySet& _Duties);

  // The slot the controller's duty target starts from at an awareness level (levels 0 and above 5
  // start at slot 0), and the one the duty name starts from.
  static INT TargetSlotOfLevel(INT _Level);
  static INT NameSlotOfLevel(INT _Level);
  // Walking down from the slot: the first target, and the first named waypoint's name.
  UObject* FindDutyTargetFrom(INT _Slot) const;
  FName FindDutyNameFrom(INT _Slot) const;

private:
  static UBOOL IsValidSlot(INT _Index) { return _Index >= 0 && _Index < FGloamDutySet::NumDuties; }
};

class UGloamAIInteractionBlackboard : public UObject {
  DECLARE_CLASS(UGloamAIInteractionBlackboard, UObject, 0, GloamGame)
};
