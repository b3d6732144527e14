/*
 * Runs four waypoint actions that do their work once, when they start: add one to a variable, set
 * a variable, fire a sequence event, and replace an NPC's duties. Each Start calls the base first,
 * then does its work and writes to the step it was handed, so that the caller can tell the
 * outcome. The two variable actions share one lookup for the variable they change. The Accept
 * pairs lead a visitor to its method for the concrete class.
 */
#include "GloamWaypointVariableActions.h"

#include "GloamPawn_NPC.h"
#include "GloamSeqEvt_WaypointEvent.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "UnSequence.h"
#include "Navigation/WaypointPatrol.h"

IMPLEMENT_CLASS(UWaypointAction_Counter) {
  PROPERTY(mVariableName, CPF_Edit);
  PROPERTY(mTargetWaypoint, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_SetVariable) {
  // The bool value travels as the SETFLAG_BoolValue bit in here, while int and float have fields
  // of their own. The type of the variable found decides which of the three is used.
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mIntValue, CPF_Edit);
  PROPERTY(mFloatValue, CPF_Edit);
  PROPERTY(mReserved);
  PROPERTY(mVariableName, CPF_Edit);
  PROPERTY(mTargetWaypoint, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_Kismet) { PROPERTY(mEvent, CPF_Edit); }

IMPLEMENT_CLASS(UWaypointAction_SwitchDuty) { PROPERTY(mDutySet, CPF_Edit); }

namespace {

// The variable of that name on the target waypoint, else on the action's own one.
UWaypointVariableAttribute* FindActionVariable(UWaypointAction* _Action, FName _Name, AActor* _Target) {
  IWaypointInterface* Target = _Target ? InterfaceCast<IWaypointInterface>(_Target) : nullptr;
  // A target that is no waypoint has no variables: it must not fall back on the own waypoint.
  if (_Target && !Target) return nullptr;
  return _Action->FindWaypointVariable(_Name, Target);
}

FString DebugTargetText(FName _VariableName) { return FString::Printf(TEXT("Target: %s"), *_VariableName.ToString()); }

}  // namespace

// -- UWaypointAction_Counter ----------------------------------------------------------------------

UBOOL UWaypointAction_Counter::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  // Only an int variable can be counted. If nothing is found, or a bool or float variable is, the
  // Cast gives null: no value changes, NothingToReport stays as the base Start left it, and the
  // result is still TRUE.
  if (UWaypointVariableAttributeInt* Int = Cast<UWaypointVariableAttributeInt>(FindActionVariable(this, mVariableName, mTargetWaypoint))) {
    ++Int->mValue;
    _OutStep.NothingToReport = 0;
  }
  return TRUE;
}

INT UWaypointAction_Counter::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitCounter(this); }

// VisitCounter takes a non-const pointer, so this overload has to cast the const away. A visitor
// reached through a const action can therefore still change it.
INT UWaypointAction_Counter::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitCounter(const_cast<UWaypointAction_Counter*>(this));
}

FString UWaypointAction_Counter::GetDebugText() { return DebugTargetText(mVariableName); }

// -- UWaypointAction_SetVariable ------------------------------------------------------------------

UBOOL UWaypointAction_SetVariable::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  UWaypointVariableAttribute* Variable = FindActionVariable(this, mVariableName, mTargetWaypoint);
  // The class of the variable picks the source. With mIntValue 3 and mFloatValue 0.5, an int
  // variable becomes 3 and a float variable 0.5, while a bool one ignores both and takes the flag
  // bit.
  if (UWaypointVariableAttributeBool* Bool = Cast<UWaypointVariableAttributeBool>(Variable)) {
    Bool->mValue = (mFlags & SETFLAG_BoolValue) != 0;
    _OutStep.NothingToReport = 0;
  } else if (UWaypointVariableAttributeInt* Int = Cast<UWaypointVariableAttributeInt>(Variable)) {
    Int->mValue = mIntValue;
    _OutStep.NothingToReport = 0;
  } else if (UWaypointVariableAttributeFloat* Float = Cast<UWaypointVariableAttributeFloat>(Variable)) {
    Float->mValue = mFloatValue;
    _OutStep.NothingToReport = 0;
  }
  return TRUE;
}

INT UWaypointAction_SetVariable::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitSetVariable(this); }

INT UWaypointAction_SetVariable::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitSetVariable(const_cast<UWaypointAction_SetVariable*>(this));
}

FString UWaypointAction_SetVariable::GetDebugText() { return DebugTargetText(mVariableName); }

// -- UWaypointAction_Kismet -----------------------------------------------------------------------

UBOOL UWaypointAction_Kismet::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  if (!mEvent) return FALSE;
  // The NPC is passed as the instigator. It may be null, without a context or when the first pawn
  // is no NPC, and the event is activated all the same.
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  mEvent->CheckActivate(mEvent->Originator, NPC, FALSE, nullptr, FALSE);
  _OutStep.NothingToReport = 0;
  return TRUE;
}

UBOOL UWaypointAction_Kismet::Update(UActionPathExecutionContext* /*_Context*/) { return FALSE; }

INT UWaypointAction_Kismet::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitKismet(this); }

INT UWaypointAction_Kismet::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitKismet(const_cast<UWaypointAction_Kismet*>(this));
}

void UWaypointAction_Kismet::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  if (!mEvent) return;
  // Modify must come before the edits below, so that undo stores the event as it was.
  mEvent->Modify();
  mEvent->Reset();
  mEvent->ObjComment = GetName();
  // The change names no property; it only makes the event react to its new state and comment.
  FPropertyChangedEvent Changed;
  mEvent->PostEditChangeProperty(Changed);
}

void UWaypointAction_Kismet::OnDetached() {
  // The Cast gives null both for no event and for an event of another class, so both are passed
  // over.
  if (auto* Event = Cast<UGloamSeqEvt_WaypointEvent>(mEvent)) Event->DetachFromWaypoint();
}

// -- UWaypointAction_SwitchDuty -------------------------------------------------------------------

UBOOL UWaypointAction_SwitchDuty::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  // Without an NPC, or with one about to be destroyed, the step is not marked as handed over.
  if (!NPC || NPC->IsPendingKillActor()) return TRUE;
  // The NPC leaves its patrol before its duties are replaced.
  if (NPC->mPatrol) NPC->mPatrol->RemoveMember(NPC, FALSE);
  if (NPC->mDutyContainer) NPC->mDutyContainer->CopyDuties(mDutySet);
  // The flag is added with OR, so flags already on the step stay.
  _OutStep.mFlags |= FWaypointActionStep::HandedOver;
  _OutStep.NothingToReport = 3;
  return TRUE;
}

INT UWaypointAction_SwitchDuty::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitSwitchDuty(this); }

INT UWaypointAction_SwitchDuty::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitSwitchDuty(const_cast<UWaypointAction_SwitchDuty*>(this));
}
