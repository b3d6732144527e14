#include "GloamBehaviorHsmContext.h"

#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamAIContainerManager.h"
#include "GloamBarkManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnMath.h"

#include <cmath>

namespace {
// The only action kind that keeps its duration (and is forced to mode 1).
constexpr INT TimedActionKind = 3;
// An action that runs once and is never told of its duration.
constexpr INT OneShotActionKind = 1;
}  // namespace

INT GetNPCAwareness(const AGloamPawn_NPC* _Pawn) { return _Pawn ? _Pawn->GetContainerId() : 0; }

INT GetNPCPendingAwareness(const AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return 0;
  const UGloamAIContainerManager* Manager = _Pawn->mContainerManager;
  if (Manager && Manager->mRequestedContainer != 0 && Manager->mRequestedContainer != Manager->mCurrentContainer) {
    return Manager->mRequestedContainer;
  }
  return _Pawn->GetContainerId();
}

const void* FBehaviorHsmContext::StaticContextKind() {
  static const char Tag = 0;
  return &Tag;
}

FBehaviorHsmContext::FBehaviorHsmContext(UGloamAIBehaviorHSM* _Behavior)
    : Behavior(_Behavior), Pawn(_Behavior ? _Behavior->GetPawn() : nullptr) {}

void FBehaviorHsmContext::SetMoveTarget(const FVector& _Location, const FVector& _Facing, INT _Mode, INT _FlagA,
                                        INT _FlagB) {
  MoveTarget = _Location;
  MoveFacing = _Facing;
  MoveMode = _Mode;
  MoveFlagA = _FlagA;
  MoveFlagB = _FlagB;
}

void FBehaviorHsmContext::RequestAction(INT _Kind, INT _Mode, FLOAT _Duration, const FVector& _Target, INT _Flag) {
  ActionKind = _Kind;
  ActionTarget = _Target;
  ActionFlag = _Flag;
  bActionDone = 0;
  if (_Kind == TimedActionKind) {
    ActionMode = 1;
    ActionDuration = _Duration;
  } else {
    ActionMode = _Mode;
    ActionDuration = -1.f;
  }
}

void FBehaviorHsmContext::MoveToTarget() {
  if (Behavior) Behavior->UpdateMove(MoveTarget, MoveFacing, MoveMode);
}

void FBehaviorHsmContext::LookAt(const FVector& _Location) {
  if (Behavior) Behavior->FocusOnLocation(_Location);
}

void FBehaviorHsmContext::ClearLook() {
  if (Behavior) Behavior->ClearFocus(NPCFOCUS_Head);
}

void FBehaviorHsmContext::ClearBodyFocus() {
  if (Behavior) Behavior->ClearFocus(NPCFOCUS_Body);
}

UBOOL FBehaviorHsmContext::IsBehaviorEnded() const { return Behavior && Behavior->IsEnded(); }

void FBehaviorHsmContext::CompleteBehavior(INT _Result) {
  if (Behavior) Behavior->OnCompleted(_Result);
}

void FBehaviorHsmContext::AbortActionRequest() {
  if (Behavior && Behavior->mActionRequest) Behavior->mActionRequest->Leave(0);
}

UGloamBarkRequestBase* FBehaviorHsmContext::GetBehaviorBark() const { return Behavior ? Behavior->mBarkRequest : nullptr; }

void FBehaviorHsmContext::SetBehaviorBark(UGloamBarkRequestBase* _Request) {
  if (Behavior) Behavior->mBarkRequest = _Request;
}

void FBehaviorHsmContext::RunAnimationAction(FGloamNPCAnimRequest* _Data, UGloamBarkRequestBase* _Bark) {
  AGloamPawn_NPC* LivePawn = Behavior ? Behavior->GetLivePawn() : nullptr;
  if (!LivePawn) return;
  // A bark nobody took yet goes to the bark manager first; one it refuses is not attached.
  if (_Bark && _Bark->mId == 0 && !_Bark->Submit()) _Bark = nullptr;
  UGloamPawnARAnimActionRequest*& Request = Behavior->mActionRequest;
  if (Request && !Request->IsEnded()) Request->Leave(0);
  // An ended request cannot be queued again: the next action gets a fresh one.
  if (!Request || Request->IsEnded()) Request = ConstructObject<UGloamPawnARAnimActionRequest>(LivePawn);
  LivePawn->AddActionRequestListenerPair(Behavior, Behavior);
  Request->mBarkRequest = _Bark;
  Request->mStanceRequest = dynamic_cast<FGloamNPCStanceRequest*>(_Data);
  Request->mReactionRequest = dynamic_cast<FGloamNPCReactionRequest*>(_Data);
  Request->mDamageRequest = dynamic_cast<FGloamNPCDamageRequest*>(_Data);
  Request->QueueOn(LivePawn);
}

UBOOL FBehaviorHsmContext::SetInteraction(FName _Identifier, UObject* _SmartObject, INT _Mode) {
  InteractionName = _Identifier;
  InteractionTarget = _SmartObject;
  InteractionMode = _Mode;
  bInteractionDone = 0;
  return _SmartObject && _Identifier != NAME_None && Behavior && Behavior->GetLivePawn();
}

// -- ExecuteActionState ----------------------------------------------------------------------------------

UBOOL ExecuteActionState::IsDone() const {
  const FBehaviorHsmContext* Context = GetBehaviorContext();
  return !Context || Context->bActionDone != 0;
}

void ExecuteActionState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  if (!Pawn) return;
  FGloamNPCReactionRequest* Reaction = NPCAnimGetReactionRequest(Pawn->mAnimComponent);
  if (!Reaction) {
    // Nothing can play it: the action is over before it starts.
    Context->bActionDone = 1;
    return;
  }
  // The reaction plays toward the target: its kind and the signed bearing of the target.
  const FVector ToTarget = Context->ActionTarget - Pawn->Location;
  const FLOAT Yaw = Pawn->Rotation.Yaw * (2.f * (FLOAT)PI / 65536.f);
  const FLOAT TargetYaw = std::atan2(ToTarget.Y, ToTarget.X);
  FLOAT Bearing = TargetYaw - Yaw;
  while (Bearing > (FLOAT)PI) Bearing -= 2.f * (FLOAT)PI;
  while (Bearing < -(FLOAT)PI) Bearing += 2.f * (FLOAT)PI;
  Reaction->mKind = (BYTE)Context->ActionKind;
  Reaction->mAngle = (ToTarget.X == 0.f && ToTarget.Y == 0.f) ? 0.f : Bearing;
  Reaction->mStart = 0;
  Context->RunAnimationAction(Reaction, Context->GetBehaviorBark());
}

void ExecuteActionState::PostUpdate(FLOAT _DeltaTime) {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || Context->ActionKind == OneShotActionKind || Context->ActionDuration < 0.f || mbFlagWritten) return;
  mElapsed += _DeltaTime;
  if (mElapsed < Context->ActionDuration) return;
  // The duration is up: the action's option goes to the running request.
  mbFlagWritten = 1;
  AGloamPawn_NPC* Pawn = Context->Behavior ? Context->Behavior->GetLivePawn() : nullptr;
  if (FGloamNPCReactionRequest* Reaction = Pawn ? NPCAnimGetReactionRequest(Pawn->mAnimComponent) : nullptr) {
    Reaction->mStart = Context->ActionFlag;
  }
}

void ExecuteActionState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (Context && Context->IsBehaviorEnded()) Context->AbortActionRequest();
}

INT ExecuteActionState::OnActionRequestFinished(UObject* _Request) {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior || !_Request || _Request != Context->Behavior->mActionRequest) return 0;
  Context->bActionDone = 1;
  return 1;
}

// -- LookAtTargetState ------------------------------------------------------------------------------------

void LookAtTargetState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  UGloamAIBehaviorHSM* Behavior = Context->Behavior;
  Behavior->ClearFocus(NPCFOCUS_Head);
  Behavior->ClearFocus(NPCFOCUS_Body);
  Context->bLookDone = 0;
  Context->LookSpare = 0;
  if (Context->FocusActor) {
    Behavior->FocusOnActor(Context->FocusActor);
    Behavior->FocusOnActorWithNotify(Context->FocusActor, Context->bNotifyLook != 0);
  } else {
    Behavior->FocusOnLocation(Context->FocusLocation);
  }
}

void LookAtTargetState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  Context->Behavior->ClearFocus(NPCFOCUS_Head);
  Context->Behavior->ClearFocus(NPCFOCUS_Body);
  Context->bLookDone = 0;
  Context->LookSpare = 0;
}

// -- GotoMoveTargetState ----------------------------------------------------------------------------------

void GotoMoveTargetState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  // A new move: the end of an earlier one must not keep this one from being stopped.
  Context->bMoveDone = 0;
  Context->Behavior->StartMove(Context->MoveTarget, Context->MoveFacing, Context->MoveMode, Context->MoveFlagA,
                               Context->MoveFlagB);
}

void GotoMoveTargetState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (Context && Context->Behavior && !Context->bMoveDone) Context->Behavior->StopMove();
}

// -- InteractTargetState ----------------------------------------------------------------------------------

void InteractTargetState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  Context->bInteractionDone = 0;
  Context->Behavior->StartInteract(Context->InteractionTarget, Context->InteractionName, Context->InteractionMode);
}

void InteractTargetState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (Context && Context->Behavior && !Context->bInteractionDone) Context->Behavior->StopInteract();
}
