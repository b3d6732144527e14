/*
 * Holds the goals of an NPC behaviour in a shared context and runs the states that act on them:
 * look or aim, focus, move, interact and stance. A caller stores a goal through the context's
 * setters; a state's OnEnter then turns it into calls on the behaviour or into an animation record
 * queued on the pawn. Done flags in the context carry the outcome back, and OnExit uses them to
 * decide what still has to be stopped. Request paths look up the live pawn again at each step, so
 * one that has gone turns the step into a no-op.
 */
#include "GloamBehaviorHsmContext.h"

#include "ActionLookAtSettings.h"
#include "Behaviors/GloamAIBehaviorHSM.h"
#include "GloamAIController.h"
#include "GloamAIContainerManager.h"
#include "GloamBarkManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnMath.h"

#include <cmath>

namespace {
// Look-record and aim-record kind of the look state's requests.
constexpr INT LookRecordKind = 3;
// Rotation units to degrees and radians.
constexpr FLOAT UnitsToDegrees = 360.f / 65536.f;
// A full turn is 65536 units, so 16384 units give 90 degrees or about 1.571 radians.
constexpr FLOAT UnitsToRadians = 2.f * (FLOAT)PI / 65536.f;
}  // namespace

INT GetNPCAwareness(const AGloamPawn_NPC* _Pawn) { return _Pawn ? _Pawn->GetContainerId() : 0; }

// A request counts as pending only when it is non-zero and differs from the current container.
// Requested 3 with current 2 gives 3; requested 2 with current 2 falls through to the pawn's own
// id, as does a pawn without a manager.
INT GetNPCPendingAwareness(const AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return 0;
  const UGloamAIContainerManager* Manager = _Pawn->mContainerManager;
  if (Manager && Manager->mRequestedContainer != 0 && Manager->mRequestedContainer != Manager->mCurrentContainer) {
    return Manager->mRequestedContainer;
  }
  return _Pawn->GetContainerId();
}

// The address is the identity, not the value: a static local keeps one address that no other
// object shares, so two kinds can be compared as pointers.
const void* FBehaviorHsmContext::StaticContextKind() {
  static const char Tag = 0;
  return &Tag;
}

FBehaviorHsmContext::FBehaviorHsmContext(UGloamAIBehaviorHSM* _Behavior) { BindBehaviour(_Behavior); }

// Pawn is a copy taken at bind time. The distance, angle, tolerance and stance queries use that
// copy, while StartRequest and the states ask the behaviour for its live pawn. Binding null clears
// both pointers.
void FBehaviorHsmContext::BindBehaviour(UGloamAIBehaviorHSM* _Behavior) {
  Behavior = _Behavior;
  Pawn = _Behavior ? _Behavior->GetPawn() : nullptr;
}

void FBehaviorHsmContext::SetMoveTarget(const FVector& _Location, const FVector& _Facing, INT _Mode, INT _FlagA,
                                        INT _FlagB) {
  MoveTarget = _Location;
  MoveFacing = _Facing;
  MoveMode = _Mode;
  MoveFlagA = _FlagA;
  MoveFlagB = _FlagB;
}

// An aim takes the duration and ignores _LookParameter; other modes do the reverse. A duration of
// 2 gives an aim a two-second timer, while any other mode stores -1, which PostUpdate treats as no
// timer.
void FBehaviorHsmContext::SetLookGoal(INT _Mode, INT _LookParameter, FLOAT _Duration, const FVector& _Target,
                                      INT _Result) {
  ActionKind = _Mode;
  ActionTarget = _Target;
  ActionFlag = _Result;
  // Without this reset, ExecuteActionState::IsDone would report the previous goal's end for the
  // new one.
  bActionDone = 0;
  if (_Mode == LOOKMODE_Aim) {
    ActionMode = 1;
    ActionDuration = _Duration;
  } else {
    ActionMode = _LookParameter;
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

// The behaviour keeps its pointer to the request that left; StartRequest checks later whether that
// object can be queued again.
void FBehaviorHsmContext::AbortActionRequest() {
  if (Behavior && Behavior->mActionRequest) Behavior->mActionRequest->Leave(0);
}

UGloamBarkRequestBase* FBehaviorHsmContext::GetBehaviorBark() const { return Behavior ? Behavior->mBarkRequest : nullptr; }

void FBehaviorHsmContext::SetBehaviorBark(UGloamBarkRequestBase* _Request) {
  if (Behavior) Behavior->mBarkRequest = _Request;
}

void FBehaviorHsmContext::StartRequest(FGloamNPCAnimRequest* _Data, UGloamBarkRequestBase* _Bark) {
  AGloamPawn_NPC* LivePawn = Behavior ? Behavior->GetLivePawn() : nullptr;
  // The behaviour must already hold a request object: this method replaces one but never makes the
  // first.
  if (!LivePawn || !Behavior->mActionRequest) return;
  // A bark nobody took yet goes to the bark manager first; one it refuses is not attached.
  if (_Bark && _Bark->mId == 0 && !_Bark->Submit()) _Bark = nullptr;
  // A reference to the behaviour's own pointer, so the assignment below swaps the request that
  // OnActionRequestFinished compares against.
  UGloamPawnARAnimActionRequest*& Request = Behavior->mActionRequest;
  // One still waiting or queued gives way to the new record.
  if (!Request->IsEnded()) Request->Leave(1);
  // An ended request cannot be queued again: the next record gets a fresh one.
  if (Request->IsEnded()) Request = ConstructObject<UGloamPawnARAnimActionRequest>(LivePawn);
  // The behaviour is passed twice because the listener list stores an object pointer and an
  // interface pointer side by side. It joins before QueueOn, so it is already listed for any
  // notice sent while queueing.
  LivePawn->AddActionRequestListenerPair(Behavior, Behavior);
  Request->mBarkRequest = _Bark;
  // The record's dynamic type picks its slot. Casts that do not match yield null, which also
  // clears slots filled by an earlier use of the same request.
  Request->mStanceRequest = dynamic_cast<FGloamNPCStanceRequest*>(_Data);
  Request->mReactionRequest = dynamic_cast<FGloamNPCReactionRequest*>(_Data);
  Request->mDamageRequest = dynamic_cast<FGloamNPCDamageRequest*>(_Data);
  Request->mLookRequest = dynamic_cast<FGloamNPCLookRequest*>(_Data);
  Request->mAimRequest = dynamic_cast<FGloamNPCAimRequest*>(_Data);
  Request->QueueOn(LivePawn);
}

// The goal is stored even when the result is false. True means that the object, the name and a
// live pawn are all present.
UBOOL FBehaviorHsmContext::SetInteraction(FName _Identifier, UObject* _SmartObject, INT _Mode) {
  InteractionName = _Identifier;
  InteractionTarget = _SmartObject;
  InteractionMode = _Mode;
  bInteractionDone = 0;
  return _SmartObject && _Identifier != NAME_None && Behavior && Behavior->GetLivePawn();
}

// Takes the squared limit to spare a square root: pass 90000 for 300 units. Height counts, and a
// point exactly at the limit is within it.
UBOOL FBehaviorHsmContext::IsWithinDistance(const FVector& _Point, FLOAT _DistanceSquared) const {
  return Pawn && (Pawn->Location - _Point).SizeSquared() <= _DistanceSquared;
}

// The leading :: is required; without it the name would find this member, which takes one
// argument.
FLOAT FBehaviorHsmContext::SignedAngleTo(const FVector& _Point) const { return ::SignedAngleTo(Pawn, _Point); }

FLOAT FBehaviorHsmContext::GetAimTolerance() const {
  if (!Pawn) return 0.f;
  // No NPC carries a weapon object here: every NPC aims with the weaponless angle.
  const FLOAT WeaponDegrees = NoWeaponAngleUnits * UnitsToDegrees;
  const UActionLookAtSettings* Settings = Pawn->mLookAtSettings;
  if (!Settings) return WeaponDegrees;
  // The weaponless angle is a floor, in degrees. With weight 0.5 and tunings 10 and 2 the sum is
  // 7: a floor of 5 returns 7, a floor of 9 returns 9.
  return Max(Settings->GetWeight() * Settings->mFirstTuning + Settings->mSecondTuning, WeaponDegrees);
}

// Both hand flags must match as well as the stance, so a pawn in the right stance with the wrong
// hand out has not reached it. No controller means not reached.
UBOOL FBehaviorHsmContext::IsStanceReached() const {
  AGloamAIController* Controller = Pawn ? Cast<AGloamAIController>(Pawn->Controller) : nullptr;
  if (!Controller) return FALSE;
  FGloamAIStance Wanted;
  Controller->GetDesiredStance(Wanted, (BYTE)WantedStance);
  FGloamAIStance Current;
  Pawn->GetStanceDescriptor(Current);
  return Wanted.mStance == Current.mStance && Wanted.mFirstHandOut == Current.mFirstHandOut &&
         Wanted.mSecondHandOut == Current.mSecondHandOut;
}

// Returns radians in the actor's own frame, X being forward. A local offset of (1, 1) gives about
// +0.785, (1, -1) gives -0.785, and a point straight behind gives +pi.
FLOAT SignedAngleTo(const AActor* _Actor, const FVector& _Point) {
  if (!_Actor) return 0.f;
  FVector Local = FRotationMatrix(_Actor->Rotation).InverseTransformNormal(_Point - _Actor->Location);
  // Height must go before normalising, or X would no longer be the cosine of the flat bearing.
  Local.Z = 0.f;
  // A point right above or below has no bearing: straight ahead, not a quarter turn.
  if (Local.SizeSquared() <= 1e-8f) return 0.f;
  Local = Local.SafeNormal();
  // Rounding can leave X slightly beyond 1, outside the domain of the arc cosine. The cosine
  // cannot tell the sides apart, so the sign comes from Y.
  const FLOAT Angle = appAcos(Clamp(Local.X, -1.f, 1.f));
  return Local.Y < 0.f ? -Angle : Angle;
}

// -- FInvestigationGoalContext ---------------------------------------------------------------------------

void FInvestigationGoalContext::SetInvestigationGoal(const FVector& _Start, const FVector& _Target, INT _First,
                                                     INT _Second, INT _Third) {
  StartVector = _Start;
  TargetPoint = _Target;
  Arguments[0] = _First;
  Arguments[1] = _Second;
  Arguments[2] = _Third;
}

void FInvestigationGoalContext::StartFocus(const FVector& _Point) const {
  if (Behavior) Behavior->FocusOnLocation(_Point);
}

void FInvestigationGoalContext::StopHeadFocus() const {
  if (Behavior) Behavior->ClearFocus(NPCFOCUS_Head);
}

void FInvestigationGoalContext::StopBodyFocus() const {
  if (Behavior) Behavior->ClearFocus(NPCFOCUS_Body);
}

UBOOL FInvestigationGoalContext::StartGoal() const {
  // The third argument serves as the move mode and StartVector fills the facing slot; the first
  // two arguments are not passed on.
  return Behavior && Behavior->StartMove(TargetPoint, StartVector, Arguments[2], 0, 0);
}

// Asks for the pawn's current head focus, not the stored TargetPoint, so a goal can be set while
// this is still false.
UBOOL FInvestigationGoalContext::HasTarget() const {
  const AGloamPawn_NPC* Owner = Behavior ? Behavior->GetLivePawn() : nullptr;
  return Owner && Owner->GetFocusTarget(NPCFOCUS_Head) != nullptr;
}

// -- ExecuteActionState (look or aim) -------------------------------------------------------------------

namespace {
// Any missing link in the chain yields null, so callers test only the result.
FGloamNPCAimRequest* GetAimRecord(const FBehaviorHsmContext* _Context) {
  AGloamPawn_NPC* Pawn = _Context && _Context->Behavior ? _Context->Behavior->GetLivePawn() : nullptr;
  return Pawn ? NPCAnimGetAimRequest(Pawn->mAnimComponent) : nullptr;
}

void WriteAimResult(const FBehaviorHsmContext* _Context) {
  if (FGloamNPCAimRequest* Aim = GetAimRecord(_Context)) Aim->mResult = _Context->ActionFlag;
}
}  // namespace

// A missing context counts as done, so that nothing waits on a state that cannot act.
UBOOL ExecuteActionState::IsDone() const {
  const FBehaviorHsmContext* Context = GetBehaviorContext();
  return !Context || Context->bActionDone != 0;
}

void ExecuteActionState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  mTimer = Context->ActionDuration;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  if (!Pawn) return;
  FGloamNPCAnimRequest* Record = nullptr;
  if (Context->ActionKind == FBehaviorHsmContext::LOOKMODE_Aim) {
    if (FGloamNPCAimRequest* Aim = NPCAnimGetAimRequest(Pawn->mAnimComponent)) {
      Aim->mTarget = Context->ActionTarget;
      Aim->mSpare = 0;
      Aim->mKind = LookRecordKind;
      Record = Aim;
    }
  } else if (FGloamNPCLookRequest* Look = NPCAnimGetLookRequest(Pawn->mAnimComponent)) {
    const FVector Eye = Pawn->GetPawnViewLocation();
    const FVector ToTarget = Context->ActionTarget - Eye;
    // Close to the eye the pitch swings wildly with small offsets: the look stays level.
    const UBOOL bLevel = ToTarget.SizeSquared() <= Square(FBehaviorHsmContext::LevelLookDistance);
    // The names cross here: the record's mode comes from ActionKind, and ActionMode goes into
    // mParameter below.
    Look->mMode = Context->ActionKind;
    Look->mSpare = 0;
    // The record wants radians. A target 100 ahead of the eye and 100 above it has a pitch of 8192
    // units, written as about 0.785.
    Look->mPitch = bLevel ? 0.f : ToTarget.Rotation().Pitch * UnitsToRadians;
    Look->mParameter = Context->ActionMode;
    Look->mKind = LookRecordKind;
    Record = Look;
  }
  if (!Record) {
    // Nothing can play it: the look is over before it starts.
    Context->bActionDone = 1;
    return;
  }
  Context->StartRequest(Record, Context->GetBehaviorBark());
}

// Expiry writes the aim result but does not finish the state; bActionDone waits for
// OnActionRequestFinished. With 0.05 left, a step of 0.1 goes below zero, the timer is pinned to
// 0, and later updates return early, so the write happens once per entry.
void ExecuteActionState::PostUpdate(FLOAT _DeltaTime) {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || mTimer <= 0.f || Context->ActionKind == FBehaviorHsmContext::LOOKMODE_Untimed) return;
  mTimer -= _DeltaTime;
  if (mTimer > 0.f) return;
  mTimer = 0.f;
  if (Context->ActionKind == FBehaviorHsmContext::LOOKMODE_Aim) WriteAimResult(Context);
}

// An ended behaviour withdraws its request. Otherwise an aim receives its result even if the timer
// never ran out, and a plain look is left as it is.
void ExecuteActionState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context) return;
  if (Context->IsBehaviorEnded()) {
    Context->AbortActionRequest();
  } else if (Context->ActionKind == FBehaviorHsmContext::LOOKMODE_Aim) {
    WriteAimResult(Context);
  }
}

INT ExecuteActionState::OnActionRequestFinished(UObject* _Request) {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  // The match keeps the late end of a replaced request from finishing the new look. The null test
  // matters because a null request would equal an empty mActionRequest.
  if (!Context || !Context->Behavior || !_Request || _Request != Context->Behavior->mActionRequest) return 0;
  Context->bActionDone = 1;
  return 1;
}

// -- LookAtTargetState (focus) ----------------------------------------------------------------------------

void LookAtTargetState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  UGloamAIBehaviorHSM* Behavior = Context->Behavior;
  Behavior->ClearFocus(NPCFOCUS_Head);
  Behavior->ClearFocus(NPCFOCUS_Body);
  Context->bLookDone = 0;
  Context->LookSpare = 0;
  // An actor takes precedence; FocusLocation is used only when there is none.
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

// bKeepGoto lets the move outlive the state.
void GotoMoveTargetState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  // A move that ended already is left alone: its pooled object may run for someone else by now.
  if (Context && Context->Behavior && !Context->bKeepGoto && !Context->bMoveDone) Context->Behavior->StopMove();
}

// -- InteractTargetState ----------------------------------------------------------------------------------

void InteractTargetState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  Context->bInteractionDone = 0;
  if (Context->InteractionName == NAME_None) return;
  Context->Behavior->StartInteract(Context->InteractionTarget, Context->InteractionName, Context->InteractionMode);
}

void InteractTargetState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  // Stops only an interaction that has not reported its end, unless bKeepInteract lets it run on.
  if (Context && Context->Behavior && !Context->bKeepInteract && !Context->bInteractionDone) {
    Context->Behavior->StopInteract();
  }
}

// -- ApplyNPCStageState (stance) --------------------------------------------------------------------------

UBOOL ApplyNPCStageState::IsDone() const {
  const FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context) return TRUE;
  AGloamPawn_NPC* Pawn = Context->Behavior ? Context->Behavior->GetLivePawn() : nullptr;
  const FGloamNPCStanceRequest* Stance = Pawn ? NPCAnimGetStanceRequest(Pawn->mAnimComponent) : nullptr;
  // The pawn may already match the wanted stance while the request is still active, so both
  // conditions are needed.
  return Context->IsStanceReached() && (!Stance || !Stance->IsActive());
}

void ApplyNPCStageState::OnEnter() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  // A stance already reached skips the accompanying animation too, not just the stance request.
  if (!Context || !Context->Behavior || Context->IsStanceReached()) return;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  AGloamAIController* Controller = Pawn ? Cast<AGloamAIController>(Pawn->Controller) : nullptr;
  if (!Controller) return;
  if (FGloamNPCStanceRequest* Stance = NPCAnimGetStanceRequest(Pawn->mAnimComponent)) {
    FGloamAIStance Wanted;
    Controller->GetDesiredStance(Wanted, (BYTE)Context->WantedStance);
    Stance->mStance = Wanted.mStance;
    Stance->mbProp0Out = Wanted.mFirstHandOut;
    Stance->mbProp1Out = Wanted.mSecondHandOut;
    Stance->mbFlagC = FALSE;
    Context->StartRequest(Stance, nullptr);
  }
  // The animation does not go through StartRequest: it runs beside the stance request, directly on
  // the animation component.
  if (!Context->bPlayAnimation) return;
  FGloamNPCAnimationRequest* Animation = NPCAnimGetAnimationRequest(Pawn->mAnimComponent);
  if (!Animation) return;
  Animation->mWaitTime = 0.f;
  Animation->mTargetActor = Context->FocusActor;
  // The location flag tells which target is meant. The record is reused, so the flag has to be
  // cleared for an actor as well as set for a location.
  if (Context->FocusActor) {
    Animation->mRequestFlags &= ~FGloamNPCAnimationRequest::ANIMREQ_Location;
  } else {
    Animation->mTargetLocation = Context->FocusLocation;
    Animation->mRequestFlags |= FGloamNPCAnimationRequest::ANIMREQ_Location;
  }
  Animation->mRequestFlags &= ~(FGloamNPCAnimationRequest::ANIMREQ_Bit0 | FGloamNPCAnimationRequest::ANIMREQ_Bit1);
  Animation->SetAnimRequestFlag5(TRUE);
  Animation->mPriority = FBehaviorHsmContext::StanceAnimationPriority;
  RunNPCAnimRequest(Pawn->mAnimComponent, *Animation);
}

// The stance request is withdrawn only if the behaviour has ended, but the animation is stopped on
// any exit while bPlayAnimation is set.
void ApplyNPCStageState::OnExit() {
  FBehaviorHsmContext* Context = GetBehaviorContext();
  if (!Context || !Context->Behavior) return;
  if (Context->IsBehaviorEnded()) Context->AbortActionRequest();
  if (!Context->bPlayAnimation) return;
  AGloamPawn_NPC* Pawn = Context->Behavior->GetLivePawn();
  if (FGloamNPCAnimationRequest* Animation = Pawn ? NPCAnimGetAnimationRequest(Pawn->mAnimComponent) : nullptr) {
    StopNPCAnimRequest(Pawn->mAnimComponent, *Animation);
  }
}
