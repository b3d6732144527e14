#include "GSOBActionComplexInteractionNodeBase.h"

#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionComplexInteractionNodeBase) {}

FGSOBehaviorPlayerFrame* UGSOBActionComplexInteractionNodeBase::FindPlayerFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  if (!Frame) return nullptr;
  const BYTE Kind = Frame->GetKind();
  return Kind == GSOFRAME_PersistentPickUp || Kind == GSOFRAME_Throw ? static_cast<FGSOBehaviorPlayerFrame*>(Frame) : nullptr;
}

AGloamPawn_Hero* UGSOBActionComplexInteractionNodeBase::GetHero(const FGSOBehaviorPlayerFrame& _Frame) {
  return Cast<AGloamPawn_Hero>(_Frame.Hero);
}

AGloamPlayerController* UGSOBActionComplexInteractionNodeBase::GetController(const FGSOBehaviorPlayerFrame& _Frame) {
  return Cast<AGloamPlayerController>(_Frame.Controller);
}

void UGSOBActionComplexInteractionNodeBase::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FGSOBehaviorPlayerFrame* Frame = FindPlayerFrame(_Stack);
  if (!Frame) {
    CompleteAction(_Instance, _Stack, FALSE);
    return;
  }
  PlayerNodeStart(_Stack, *Frame);
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Frame->Interactant)) {
    Frame->Hero = Hero;
    Frame->Controller = Cast<AGloamPlayerController>(Hero->Controller);
  }
  OnPlayerStart(_Instance, _Stack, *Frame);
}

void UGSOBActionComplexInteractionNodeBase::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                         FLOAT _DeltaTime) {
  FGSOBehaviorPlayerFrame* Frame = FindPlayerFrame(_Stack);
  if (!Frame) return;
  // The interactant went away: the interaction cannot go on.
  if (!PlayerNodeUpdate(*Frame)) {
    CompletePlayerNode(_Instance, _Stack, FALSE);
    return;
  }
  OnPlayerUpdate(_Instance, _Stack, *Frame, _DeltaTime);
}

void UGSOBActionComplexInteractionNodeBase::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (FGSOBehaviorPlayerFrame* Frame = FindPlayerFrame(_Stack)) RunExitStep(_Instance, *Frame);
}

void UGSOBActionComplexInteractionNodeBase::RunExitStep(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorPlayerFrame& _Frame) {
  // The exit forgets the interactant: a second end finds nothing to undo.
  if (!_Frame.Interactant) return;
  OnPlayerExit(_Instance, _Frame);
  PlayerNodeExit(_Frame);
}

void UGSOBActionComplexInteractionNodeBase::CompletePlayerNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                               UBOOL _bSuccess) {
  if (!_bSuccess) {
    if (FGSOBehaviorPlayerFrame* Frame = FindPlayerFrame(_Stack)) RunExitStep(_Instance, *Frame);
  }
  CompleteAction(_Instance, _Stack, _bSuccess);
}

UGSOBehaviorExecutionStack* UGSOBActionComplexInteractionNodeBase::FindRunningStack(UGSOBehaviorTreeInstance* _Instance,
                                                                                 FGSOBehaviorPlayerFrame*& _OutFrame) const {
  _OutFrame = nullptr;
  if (!_Instance) return nullptr;
  for (UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) {
    if ((_OutFrame = FindPlayerFrame(Stack)) != nullptr) return Stack;
  }
  return nullptr;
}

UBOOL UGSOBActionComplexInteractionNodeBase::HandleInputAction(UGSOBehaviorTreeInstance* _Instance, FName _Action) {
  FGSOBehaviorPlayerFrame* Frame = nullptr;
  return FindRunningStack(_Instance, Frame) && OnInputAction(_Instance, *Frame, _Action);
}

void UGSOBActionComplexInteractionNodeBase::HandleAnimationEvent(UGSOBehaviorTreeInstance* _Instance, FName _Event,
                                                                 UBOOL _bAnimationEnd) {
  FGSOBehaviorPlayerFrame* Frame = nullptr;
  if (UGSOBehaviorExecutionStack* Stack = FindRunningStack(_Instance, Frame)) OnAnimationEvent(_Instance, Stack, *Frame, _Event, _bAnimationEnd);
}
