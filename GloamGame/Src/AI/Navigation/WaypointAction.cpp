/*
 * Base behaviour for an action that an NPC runs at a waypoint. CanStart decides whether it may
 * run, Start puts the movement override on the NPC and marks the context, and MarkActionExecuted
 * counts the run and sets a variable on the waypoint. ApplyPawnSwitches and RestorePawnSwitches
 * form a pair, with the saved senses held in the execution context rather than in the action.
 * OwnerWaypoint links the action to its path, and the methods that need it give up when it is not
 * set.
 */
#include "Navigation/WaypointAction.h"

#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FWaypointMovementOverride, GloamGame) {
  PROPERTY(mMovementMode, CPF_Edit);
  PROPERTY(mSecondMovementMode, CPF_Edit);
  PROPERTY(mDistance, CPF_Edit);
  PROPERTY(mThirdMovementMode, CPF_Edit);
  PROPERTY(mSecondDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction) {
  PROPERTY(SubActions, CPF_Edit);
  PROPERTY(mSecondaryActions);
  PROPERTY(PawnSwitches, CPF_Edit);
  PROPERTY_INT(ActionFlags, CPF_Edit);
  PROPERTY(MaxExecutions, CPF_Edit);
  PROPERTY(mReservedInt);
  PROPERTY(mReservedFloat);
  PROPERTY(MovementOverride, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointActionData) {}

// The result says only that the action wants an orientation. With the flag set and no waypoint it
// is still TRUE, so mbOrientationValid tells whether a rotation was written.
UBOOL UWaypointAction::GetMoveTarget(FWaypointLocation& _OutLocation, AActor* _Waypoint) {
  const UBOOL bTakesOrientation = (ActionFlags & ACTIONFLAG_TakeOrientation) != 0;
  if (bTakesOrientation && _Waypoint) {
    _OutLocation.mOrientation = _Waypoint->Rotation;
    _OutLocation.mbOrientationValid = 1;
  }
  return bTakesOrientation;
}

UBOOL UWaypointAction::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& /*_OutStep*/) {
  if (!_Context) return TRUE;
  if (AGloamPawn_NPC* NPC = _Context->GetNPC()) ApplyMovementOverride(NPC);
  _Context->mFlags |= UActionPathExecutionContext::CTXFLAG_Started;
  if (ActionFlags & ACTIONFLAG_RoutineLock) _Context->TakeRoutineLock();
  return TRUE;
}

UBOOL UWaypointAction::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  // _OutStopKind is written only when the answer is TRUE.
  if (!CanStart() || !RequiresMovementStop()) return FALSE;
  _OutStopKind = GetStopKind(_Context);
  return TRUE;
}

FString UWaypointAction::GetFlagsText() {
  FString Text;
  if (RequiresMovementStop()) Text += TEXT("RequiresMovementStop");
  // The spelling is the tools' own.
  if (ActionFlags & ACTIONFLAG_Conditional) Text += TEXT("-Conditionnal");
  if (ActionFlags & ACTIONFLAG_Branch) Text += TEXT("-Branch");
  return Text;
}

INT UWaypointAction::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.Visit(this); }

INT UWaypointAction::Accept(WaypointActionVisitor& _Visitor) const { return _Visitor.Visit(const_cast<UWaypointAction*>(this)); }

UBOOL UWaypointAction::CanStart() {
  if (!(ActionFlags & ACTIONFLAG_CanStart)) return FALSE;
  if (!OwnerWaypoint.mObject || !OwnerWaypoint.mInterface) return FALSE;
  const UActionPathObject* Path = OwnerWaypoint.mInterface->GetActionPath();
  if (!Path) return FALSE;
  // MaxExecutions of 0 means no limit; otherwise the path, which keeps the counts, is asked.
  return MaxExecutions == 0 || Path->IsBelowExecutionLimit(this);
}

namespace {

// The NPC's three behaviour switches, in the order of PawnSwitches and of the saved mask.
UBOOL GetPawnSwitch(const AGloamPawn_NPC* _NPC, INT _Index) {
  switch (_Index) {
    case 0: return _NPC->IsVisionEnabled();
    case 1: return _NPC->IsHearingEnabled();
    default: return _NPC->IsTouchEnabled();
  }
}

void SetPawnSwitch(AGloamPawn_NPC* _NPC, INT _Index, UBOOL _bOn) {
  switch (_Index) {
    case 0: _NPC->EnableVision(_bOn); break;
    case 1: _NPC->EnableHearing(_bOn); break;
    default: _NPC->EnableTouch(_bOn); break;
  }
}

}  // namespace

void UWaypointAction::ApplyPawnSwitches(UActionPathExecutionContext* _Context) {
  if (PawnSwitches[0] == PAWNSWITCH_Unchanged && PawnSwitches[1] == PAWNSWITCH_Unchanged && PawnSwitches[2] == PAWNSWITCH_Unchanged) return;
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  if (!NPC) return;
  // All three switches are saved, even those this action leaves alone, and before the loop below
  // changes them. Vision on, hearing off and touch on give 1 + 4 = 5.
  if (ActionFlags & ACTIONFLAG_SaveSwitches) {
    BYTE Mask = 0;
    for (INT Index = 0; Index < 3; ++Index) {
      if (GetPawnSwitch(NPC, Index)) Mask |= BYTE(1u << Index);
    }
    _Context->mSavedSwitches = Mask;
    _Context->mFlags |= UActionPathExecutionContext::CTXFLAG_SwitchesSaved;
  }
  for (INT Index = 0; Index < 3; ++Index) {
    // The setting itself serves as the on/off value, so a zero reaches the setter as FALSE.
    if (PawnSwitches[Index] != PAWNSWITCH_Unchanged) SetPawnSwitch(NPC, Index, PawnSwitches[Index]);
  }
}

void UWaypointAction::RestorePawnSwitches(UActionPathExecutionContext* _Context) {
  if (!_Context) return;
  if (_Context->HasFlag(UActionPathExecutionContext::CTXFLAG_SwitchesSaved)) {
    if (AGloamPawn_NPC* NPC = _Context->GetNPC()) {
      const DWORD Mask = _Context->mSavedSwitches;
      NPC->ApplySenseSwitches(&Mask);
    }
  }
  // Cleared even when there is no NPC, so one save is restored at most once.
  _Context->mFlags &= ~UActionPathExecutionContext::CTXFLAG_SwitchesSaved;
}

// A zero mode or a distance not above zero leaves the NPC's present value alone. The first
// distance is stored squared, 150 as 22500, while the second is stored as it is.
void UWaypointAction::ApplyMovementOverride(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  const FWaypointMovementOverride& Override = MovementOverride;
  if (Override.mMovementMode != 0) _NPC->mWaypointMovementModes[0] = Override.mMovementMode;
  if (Override.mSecondMovementMode != 0) _NPC->mWaypointMovementModes[1] = Override.mSecondMovementMode;
  if (Override.mDistance > 0.f) _NPC->mWaypointArrivalDistanceSq = Override.mDistance * Override.mDistance;
  if (Override.mThirdMovementMode != 0) _NPC->mWaypointMovementModes[2] = Override.mThirdMovementMode;
  if (Override.mSecondDistance > 0.f) _NPC->mWaypointSecondDistance = Override.mSecondDistance;
}

FName UWaypointAction::GetExecutedVariableName() {
  // Built once per object name, so finishing an action allocates nothing.
  if (mExecutedNameSource != GetFName() || mExecutedName.IsNone()) {
    // A renamed action no longer matches the stored source name, so the variable's name is built
    // again; WaypointAction_2 gives WaypointAction_2_Executed.
    mExecutedNameSource = GetFName();
    mExecutedName = FName(*FString::Printf(TEXT("%s%s"), *GetName(), TEXT("_Executed")));
  }
  return mExecutedName;
}

void UWaypointAction::MarkActionExecuted() {
  if (!OwnerWaypoint.mObject || !OwnerWaypoint.mInterface) return;
  // The count and the variable are independent: a waypoint without a matching bool variable still
  // has the run counted on its path.
  if (UActionPathObject* Path = OwnerWaypoint.mInterface->GetActionPath()) Path->IncrementActionExecutions(this);
  UWaypointAttribute* Attribute = OwnerWaypoint.mInterface->GetWaypointAttributeToModify(GetExecutedVariableName());
  if (UWaypointVariableAttributeBool* Executed = Cast<UWaypointVariableAttributeBool>(Attribute)) Executed->mValue = TRUE;
}

UWaypointVariableAttribute* UWaypointAction::FindWaypointVariable(FName _Name, IWaypointInterface* _Waypoint) {
  // The owner must be set even when another waypoint is passed in. An attribute that is not a
  // variable comes back as null.
  if (!OwnerWaypoint.mObject || !OwnerWaypoint.mInterface) return nullptr;
  IWaypointInterface* Waypoint = _Waypoint ? _Waypoint : OwnerWaypoint.mInterface;
  return Cast<UWaypointVariableAttribute>(Waypoint->GetWaypointAttributeToModify(_Name));
}
