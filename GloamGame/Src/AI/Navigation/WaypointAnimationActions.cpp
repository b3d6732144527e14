/*
 * Waypoint actions that affect an NPC's animation: they play a randomly chosen list, send an
 * animation event, or add and remove an extra animation set. The executor calls Start with a step
 * record, and the return value says whether the action is done at once (TRUE) or stays current
 * (FALSE). Animations are not played here; CreateAnimationBehaviour builds a behaviour and
 * HandOverAnimationBehaviour puts it in the record as a request. The event and set actions act on
 * the NPC directly and finish in the same call.
 */
#include "Navigation/WaypointAnimationActions.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamAIController.h"
#include "GloamCustomAction.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UWaypointAction_AnimationBase) {
  PROPERTY(Animations, CPF_Edit);
  PROPERTY_INT(AnimationFlags, CPF_Edit);
}

IMPLEMENT_STRUCT(FWaypointAnimationChoice, GloamGame) { PROPERTY(Animations, CPF_Edit); }

IMPLEMENT_CLASS(UWaypointAction_PlayRandomAnim) { PROPERTY(Choices, CPF_Edit); }

IMPLEMENT_CLASS(UWaypointAction_TriggerAnimEvent) {
  PROPERTY(EventKind, CPF_Edit);
  PROPERTY(EventValue, CPF_Edit);
  PROPERTY_INT(EventFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_LoadExtraAnimSet) {
  PROPERTY(AnimSet, CPF_Edit);
  PROPERTY(LoadFlags, CPF_Edit);
}

namespace {

// The first entry's animation's stop kind; 0 without one.
INT FirstStopKind(const TArray<FWaypointAnimationEntry>& _Entries) {
  if (_Entries.Num() == 0 || !_Entries(0).mAnimation) return 0;
  return _Entries(0).mAnimation->mStopKind;
}

}  // namespace

// -- UWaypointAction_AnimationBase ----------------------------------------------------------------

UGloamAIBehaviorCustomAnimation* UWaypointAction_AnimationBase::CreateAnimationBehaviour(
    UActionPathExecutionContext* /*_Context*/, AGloamPawn_NPC* _NPC, UBOOL _bUseDefinitionDefaults,
    const TArray<FWaypointAnimationEntry>* _Entries) {
  // The owner waypoint and the NPC definition are required as well as the NPC. Null tells the
  // caller that there is nothing to hand over, and PlayRandomAnim then reports itself done.
  if (!_NPC || !OwnerWaypoint.mObject || !_NPC->mNPCDefinition) return nullptr;
  auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
  auto* Behavior = ConstructPooledObject<UGloamAIBehaviorCustomAnimation>(_NPC);
  if (!Behavior) return nullptr;
  // Without an explicit list the action's own Animations are used; PlayRandomAnim passes the list
  // it has picked.
  Behavior->Setup(Controller, _Entries ? *_Entries : Animations, _bUseDefinitionDefaults ? 1 : 0, _NPC->mNPCDefinition,
                  (AnimationFlags & ANIMFLAG_KeepMindsetOne) != 0, (AnimationFlags & ANIMFLAG_LoopList) != 0);
  return Behavior;
}

void UWaypointAction_AnimationBase::HandOverAnimationBehaviour(UGloamAIBehaviorCustomAnimation* _Behavior,
                                                               UBOOL _bPlayOnce, FWaypointActionStep& _OutStep) const {
  // Writes a bit both ways, so a flag set earlier does not survive when the option is off.
  const auto SetFlag = [_Behavior](DWORD _Bit, UBOOL _bOn) {
    if (_bOn) _Behavior->mFlags |= _Bit;
    else _Behavior->mFlags &= ~_Bit;
  };
  SetFlag(UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd, _bPlayOnce);
  SetFlag(UGloamAIBehaviorCustomAnimation::CANIM_LoopList, (AnimationFlags & ANIMFLAG_LoopList) != 0);
  SetFlag(UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut, (AnimationFlags & ANIMFLAG_Bit2) != 0);
  _OutStep.mBehaviorRequest = _Behavior;
  // HandedOver ends the executor's step at this action, so the actions after it wait.
  _OutStep.mFlags |= FWaypointActionStep::HandedOver;
  _OutStep.NothingToReport = 0;
}

FString UWaypointAction_AnimationBase::GetDescription() const {
  if (Animations.Num() == 0) return FString(TEXT("None"));
  FString Text;
  for (const FWaypointAnimationEntry& Entry : Animations) {
    // An animation named Idle with a loop count of 2 adds "Idle x2 ", trailing space included.
    Text += FString::Printf(TEXT("%s x%d "), Entry.mAnimation ? *Entry.mAnimation->GetName() : TEXT("None"),
                            Entry.mLoopCount);
  }
  return Text;
}

INT UWaypointAction_AnimationBase::GetStopKind(UActionPathExecutionContext* /*_Context*/) {
  return FirstStopKind(Animations);
}

// -- UWaypointAction_PlayRandomAnim ---------------------------------------------------------------

UBOOL UWaypointAction_PlayRandomAnim::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  const INT Count = Choices.Num();
  if (Count == 0) return TRUE;
  // The draw is moved on by one when it repeats the last choice: with 3 choices, a last choice of
  // 2 and a draw of 2, (2 + 1) % 3 gives 0. With a single choice the result is 0 again, so it does
  // repeat. The index is stored in the context, where GetStopKind reads it back.
  INT Choice = appRand() % Count;
  if (Choice == _Context->mLastRandomChoice) Choice = (Choice + 1) % Count;
  _Context->mLastRandomChoice = Choice;
  const TArray<FWaypointAnimationEntry>& Chosen = Choices(Choice).Animations;
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (Chosen.Num() == 0 || !NPC) return TRUE;
  UGloamAIBehaviorCustomAnimation* Behavior = CreateAnimationBehaviour(_Context, NPC, FALSE, &Chosen);
  if (!Behavior) return TRUE;
  HandOverAnimationBehaviour(Behavior, TRUE, _OutStep);
  _OutStep.mAction = this;
  return FALSE;
}

UBOOL UWaypointAction_PlayRandomAnim::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  if (Choices.Num() == 0) return FALSE;
  return Super::StopsMovement(_Context, _OutStopKind);
}

INT UWaypointAction_PlayRandomAnim::GetStopKind(UActionPathExecutionContext* _Context) {
  // The index lives in the context and need not come from this action, hence the range check.
  // Without a usable last choice the base class answers from Animations.
  if (_Context && Choices.IsValidIndex(_Context->mLastRandomChoice)) {
    const TArray<FWaypointAnimationEntry>& Last = Choices(_Context->mLastRandomChoice).Animations;
    if (Last.Num() > 0) return FirstStopKind(Last);
  }
  return Super::GetStopKind(_Context);
}

INT UWaypointAction_PlayRandomAnim::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitPlayRandomAnim(this); }
// The visitor method takes a mutable action, so the const overload casts the const away;
// WaypointActionExecutor::Step calls this overload.
INT UWaypointAction_PlayRandomAnim::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitPlayRandomAnim(const_cast<UWaypointAction_PlayRandomAnim*>(this));
}

// -- UWaypointAction_TriggerAnimEvent -------------------------------------------------------------

UBOOL UWaypointAction_TriggerAnimEvent::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC || EventKind == ANIMEVENT_None || EventKind == ANIMEVENT_Invalid) return TRUE;
  if (NPC->mAnimComponent) {
    FGloamNPCKindedEvent Event;
    Event.mKind = EventKind;
    // The receiver's record keeps whole values.
    Event.mValue = (INT)EventValue;
    Event.mFloatValue = EventValue;
    Event.mbFromBehind = (EventFlags & EVENTFLAG_Flag) != 0;
    NPC->mAnimComponent->DispatchKindedEventToListeners(Event);
  }
  _OutStep.NothingToReport = 0;
  return TRUE;
}

UBOOL UWaypointAction_TriggerAnimEvent::StopsMovement(UActionPathExecutionContext* _Context, INT& _OutStopKind) {
  // A stop event counts as stopping movement only with EVENTFLAG_Flag, the same bit that Start
  // sends on as mbFromBehind. In other cases the base class decides.
  if (EventKind == ANIMEVENT_Stop && (EventFlags & EVENTFLAG_Flag)) {
    _OutStopKind = STOPKIND_AnimEvent;
    return TRUE;
  }
  return Super::StopsMovement(_Context, _OutStopKind);
}

INT UWaypointAction_TriggerAnimEvent::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitTriggerAnimEvent(this); }
INT UWaypointAction_TriggerAnimEvent::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitTriggerAnimEvent(const_cast<UWaypointAction_TriggerAnimEvent*>(this));
}

// -- UWaypointAction_LoadExtraAnimSet -------------------------------------------------------------

UBOOL UWaypointAction_LoadExtraAnimSet::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  if (!_Context) return TRUE;
  Super::Start(_Context, _OutStep);
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC || NPC->IsPendingKillActor() || !NPC->Mesh) return TRUE;
  if (!(LoadFlags & LOADFLAG_Load)) {
    // The handle is kept on the NPC, with -1 meaning no set, so a set added by one action can be
    // removed by another.
    if (NPC->mWaypointAnimSetHandle != -1) {
      NPC->RemoveExtraAnimSets(NPC->mWaypointAnimSetHandle);
      NPC->mWaypointAnimSetHandle = -1;
      _OutStep.NothingToReport = 0;
      return TRUE;
    }
  } else if (AnimSet && NPC->mWaypointAnimSetHandle == -1) {
    // Only one set is held at a time: a second load is passed over until the first is removed,
    // since overwriting the handle would lose the means to remove it.
    TArray<UAnimSet*> Sets;
    Sets.AddItem(AnimSet);
    NPC->mWaypointAnimSetHandle = NPC->AddExtraAnimSets(Sets);
    _OutStep.NothingToReport = 0;
    return TRUE;
  }
  // Reached when nothing changed, such as removing with no set loaded, or loading without an
  // AnimSet or on top of an existing one.
  _OutStep.NothingToReport = 1;
  return TRUE;
}

INT UWaypointAction_LoadExtraAnimSet::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitLoadExtraAnimSet(this); }
INT UWaypointAction_LoadExtraAnimSet::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitLoadExtraAnimSet(const_cast<UWaypointAction_LoadExtraAnimSet*>(this));
}
