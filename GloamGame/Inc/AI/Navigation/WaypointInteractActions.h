// The waypoint actions that have an NPC use a smart object's interaction slot, and stand guard at
// a spot while looking about through a cycle of look-at settings.
#pragma once

#include "Navigation/WaypointAnimationActions.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"

class AActor;
class AGloamSmartObject;
class UActionLookAtSettingsBase;
class UActionPathExecutionContext;
class WaypointActionVisitor;

// Walks to a named interaction slot of a smart object and runs that interaction through the
// interact behaviour.
class UWaypointAction_Interact : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_Interact, UWaypointAction, 0, GloamGame)

public:
  // The slot and action name on the smart object; None makes the action unusable.
  FName mInteractionName;
  AGloamSmartObject* mSmartObject = nullptr;
  // Whole seconds at the action after which the NPC's interaction is told its time is up; 0: none.
  INT mTimeLimit = 0;
  // Tests the smart object's secured state before using it.
  UBOOL mCheckSecured = FALSE;
  // Edited data the game does not read.
  UObject* mLinkedObject = nullptr;

  // A smart object and a slot name, and, when asked to check, a live object not secured.
  UBOOL IsSmartObjectUsable();

  // "<smart object tag> : <interaction name>".
  FString GetDescription() const override;
  // The slot's place and facing for a waypoint NPC when the object is usable.
  UBOOL GetMoveTarget(FWaypointLocation& _OutLocation, AActor* _Waypoint) override;
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  // Always running: the action ends with its behaviour.
  UBOOL Update(UActionPathExecutionContext* _Context) override;
  UBOOL StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) override;
  // The first smart-object type code (20, 21, 24, 23, 19, 22 in turn) the object supports; 0 none.
  INT GetInteractionKind() override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};

// Plays the guard animation without end while cycling through the look-at settings in order.
class UWaypointAction_GuardSpot : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_GuardSpot, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  // The behaviour takes its animation defaults from the NPC's definition.
  UBOOL mUseNPCDefinitionDefaults = FALSE;
  // An empty entry ends the cycle.
  TArray<UActionLookAtSettingsBase*> mLookAtSettings;

  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  UBOOL Update(UActionPathExecutionContext* _Context) override;
  void Finish(UActionPathExecutionContext* _Context) override;
  void Abort(UActionPathExecutionContext* _Context) override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;

private:
  // The current look-at's entry, null when the index is out of the list or the entry empty.
  UActionLookAtSettingsBase* GetCurrentLookAt(const UActionPathExecutionContext* _Context) const;
};
