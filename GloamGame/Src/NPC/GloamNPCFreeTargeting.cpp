/*
 * Runs an NPC's free aiming as a state machine owned by a request, and lets level actions drive
 * it. The free-targeting action writes the look target, side point and attack flag into the
 * request; the states read them and write the mode, sub-state and aim weights into the owning
 * animation component. Idle leads to Aim, the hub from which attack, attack end, aim change and
 * end are entered. Animation notifies and root motion reach the current state as events sent
 * through the request. The states find the request through a context stored inside it, so it must
 * outlive them.
 */
#include "GloamNPCFreeTargeting.h"

#include "AnimNotifyEvents.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamHelpers.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnMatrix.h"
#include "UnRandom.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_FreeTargetting) {
  CONFIG(Engine);
  PROPERTY(mNPC, CPF_Transient);
  // Both timers and the toggle are transient, so the rhythm of attacks and side points is not
  // saved with the level.
  PROPERTY(mPulseTimer, CPF_Transient);
  PROPERTY(mSidePointTimer, CPF_Transient);
  PROPERTY(mSideToggle, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_Feedback) {
  CONFIG(Engine);
  PROPERTY(mFeedbackKind, CPF_Edit);
  PROPERTY(mNPC, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_LookAt) {
  CONFIG(Engine);
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mLookAtKind, CPF_Edit);
  PROPERTY(mLookAtParam1, CPF_Edit);
  PROPERTY(mLookAtParam2, CPF_Edit);
  PROPERTY(mLookAtParam3, CPF_Edit);
}

namespace {

FName FreeTargetingFocusName() {
  static const FName Name(TEXT("AAR_FreeTargetting"));
  return Name;
}
FName SpineBoneName() {
  static const FName Name(TEXT("Bone-Spine2"));
  return Name;
}
FName AttackNodeName() {
  static const FName Name(TEXT("//Interaction/ADD_Attack_01"));
  return Name;
}
constexpr FLOAT AimWeightBlendRate = 10.f;
// Turns radians into quarter turns: an angle of pi / 2 becomes 1 and pi becomes 2.
constexpr FLOAT TwoOverPi = 0.63661977f;

// Builds a transition that replaces the current state by a new T. The context travels as a QWORD
// and is cast back in the FGloamFTState constructor, so it must be the address of an
// FGloamFTContext or zero.
template <class T> FGameStateTransition ReplaceBy(QWORD _Context) {
  return FGameStateTransition::Replace(&ConstructGameState<T>, _Context);
}

// Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN; the
// clamp keeps the result between 0 and pi.
FLOAT ClampedAcos(FLOAT _Cosine) { return std::acos(Clamp(_Cosine, -1.f, 1.f)); }

}  // namespace

const void* FGloamFTContext::GetTypeTag() const { return FGloamNPCFreeTargetingRequest::StaticTypeTag(); }

// == The request =====================================================================================

FGloamNPCFreeTargetingRequest::FGloamNPCFreeTargetingRequest(UGloamNPCAnimComponent* _Owner)
    : FGloamNPCActionTask(NPCTASKKIND_FreeTargeting), mOwner(_Owner) {
  // The context points back at its own request, which is how a state built from a bare QWORD gets
  // to the flags and the owner.
  mTargetingContext.Request = this;
  if (_Owner) Bind(_Owner->mOwnerPawn);
}

FGloamNPCFreeTargetingRequest::~FGloamNPCFreeTargetingRequest() {
  // The registry was given the address of a member, so the machine is taken out of it before the
  // request's memory goes away.
  UnregisterGameStateMachine(&mMachine);
  mMachine.Stop(FALSE);
}

const void* FGloamNPCFreeTargetingRequest::StaticTypeTag() {
  // The address of this static is the type's identity; its value is not used.
  static const char Tag = 0;
  return &Tag;
}

AGloamPawn_NPC* FGloamNPCFreeTargetingRequest::GetNPC() const {
  // The pawn of the owning component wins; mNPC serves when there is no owner or the owner has no
  // pawn.
  return mOwner && mOwner->mOwnerPawn ? mOwner->mOwnerPawn : mNPC;
}

// Clears what an earlier run left pending, then starts the machine in Idle. A machine that already
// has a root state is restarted instead, so it is registered on the first start and not again.
void FGloamNPCFreeTargetingRequest::StartFreeTargetingHsm() {
  mbAttackRequested = 0;
  mbHasTargetPoint = 0;
  mbTargetPointResolved = 0;
  mbTargetOnLeft = 0;
  mbAttackDone = 0;
  mAimChangeKind = 0;
  if (mMachine.GetRootState()) {
    mMachine.Restart(TRUE, TRUE);
    return;
  }
  // The context address stays valid across restarts because mTargetingContext is a member of the
  // request.
  mMachine.Start(FGameStateMachineDesc{&ConstructGameState<FGloamFTState_Idle>, reinterpret_cast<QWORD>(&mTargetingContext),
                                       static_cast<DWORD>(FGloamFTState_Idle::StaticStateTypeId())},
                 this, 1024);
  RegisterGameStateMachine(GLOAM_FreeTargetingMachineName, &mMachine);
}

void FGloamNPCFreeTargetingRequest::Start() {
  FGloamNPCActionTask::Start();
  StartFreeTargetingHsm();
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->SetFocusOnLocation(mLookTarget, 0, FreeTargetingFocusName());
}

void FGloamNPCFreeTargetingRequest::Restart() {
  StartFreeTargetingHsm();
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->GetFocusManager()->ClearFocus(0);
  FGloamNPCActionTask::Restart();
}

// Drops the focus held under this request's name. The machine is not stopped here: the next Start
// restarts it, and the destructor stops it.
void FGloamNPCFreeTargetingRequest::Stop() {
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->GetFocusManager()->ClearFocus(0, FreeTargetingFocusName());
  FGloamNPCActionTask::Stop();
}

INT FGloamNPCFreeTargetingRequest::Tick(FLOAT _DeltaTime) {
  if (mMachine.IsStarted()) mMachine.Tick(_DeltaTime);
  // The look target may move between ticks, since the level action follows the hero with it, so
  // the focus is set again each time, after the states have run.
  if (AGloamPawn_NPC* NPC = GetNPC()) NPC->SetFocusOnLocation(mLookTarget, 0, FreeTargetingFocusName());
  // The task keeps reporting that it runs; it ends when the End state calls Finish.
  return NPCTICK_Running;
}

void FGloamNPCFreeTargetingRequest::Finish() { Complete(TRUE); }

INT FGloamNPCFreeTargetingRequest::HandleAnimNotify(UAnimNotify* _Notify) {
  if (!mMachine.IsStarted()) return 0;
  FGloamFTAnimEndEvent Event;
  Event.mNotify = _Notify;
  return mMachine.DispatchEvent(Event);
}

// Hands the mesh's root translation to the current state by pointer, so a state can rewrite it in
// place. A result of 0 comes back when the machine is not started.
INT FGloamNPCFreeTargetingRequest::HandleRootMotion(USkeletalMeshComponent* _Mesh, FVector& _Translation, FLOAT _DeltaTime) {
  if (!mMachine.IsStarted()) return 0;
  FGloamNPCRootMotionEvent Event;
  Event.mMesh = _Mesh;
  Event.mTranslation = &_Translation;
  Event.mDeltaTime = _DeltaTime;
  return mMachine.DispatchEvent(Event);
}

// == The states ======================================================================================

FGloamFTState::FGloamFTState(FGameStateMachine& _Machine, QWORD _Context) : FGameState(_Machine) {
  const FGloamFTContext* Context = reinterpret_cast<const FGloamFTContext*>(_Context);
  // A zero context leaves both pointers null, which is why the states test mRequest and mHolder
  // before use.
  mRequest = Context ? Context->Request : nullptr;
  mHolder = mRequest ? mRequest->mOwner : nullptr;
}

INT FGloamFTState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloamFTAnimEndEvent* End = GameStateEventCast<FGloamFTAnimEndEvent>(_Event)) return OnAnimEnd(*End);
  if (const FGloamNPCRootMotionEvent* Motion = GameStateEventCast<FGloamNPCRootMotionEvent>(_Event)) {
    return OnRootMotion(*Motion);
  }
  return 0;
}

void FGloamFTState::PostUpdate(FLOAT /*_DeltaTime*/) {
  // A trigger that was not acted on is dropped after the update, unless the state asks to keep it.
  if (!KeepsTrigger()) mbTriggered = FALSE;
}

void FGloamFTState::SetMode(BYTE _Mode) const {
  if (mHolder) mHolder->mFreeTargetingMode = _Mode;
}

void FGloamFTState::SetSubState(BYTE _SubState) const {
  if (mHolder) mHolder->mFreeTargetingSubState = _SubState;
}

void FGloamFTState::SetAimWeightTarget(FLOAT _Target) const {
  // Sets a goal that the weight blends towards, unlike SetAdditiveWeight, which takes effect at
  // once.
  if (mHolder) mHolder->mAimWeight.SetTarget(_Target, AimWeightBlendRate);
}

void FGloamFTState::SetAdditiveWeight(FLOAT _Weight) const {
  if (mHolder) mHolder->mAdditiveWeight = _Weight;
}

#define GLOAM_FT_CONTEXT() reinterpret_cast<QWORD>(mRequest ? &mRequest->mTargetingContext : nullptr)

void FGloamFTState_Idle::OnEnter() { SetMode(FTMODE_Idle); }

void FGloamFTState_Idle::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mbTriggered ? ReplaceBy<FGloamFTState_Aim>(GLOAM_FT_CONTEXT()) : FGameStateTransition();
}

void FGloamFTState_Aim::OnEnter() {
  SetMode(FTMODE_Aiming);
  const AGloamPawn_NPC* NPC = mRequest ? mRequest->GetNPC() : nullptr;
  // Looked up once on entry; INDEX_NONE makes PostUpdate measure from the actor's location instead
  // of the bone.
  mSpineBone = NPC && NPC->Mesh ? NPC->Mesh->MatchRefBone(SpineBoneName()) : INDEX_NONE;
}

// Takes one pending flag at a time, and the state entered clears its own, so the others wait for
// the next visit to Aim. Finishing comes last: a running-out request first plays its attack end
// and aim change.
void FGloamFTState_Aim::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mRequest) return;
  // The attack comes before whatever else is pending.
  if (mRequest->mbAttackRequested) _Out = ReplaceBy<FGloamFTState_Attack>(GLOAM_FT_CONTEXT());
  else if (mRequest->mbAttackDone) _Out = ReplaceBy<FGloamFTState_AttackEnd>(GLOAM_FT_CONTEXT());
  else if (mRequest->mAimChangeKind != 0) _Out = ReplaceBy<FGloamFTState_AimChange>(GLOAM_FT_CONTEXT());
  else if (mRequest->mStatus == NPCTASK_Finishing) _Out = ReplaceBy<FGloamFTState_End>(GLOAM_FT_CONTEXT());
}

// Projects the target point onto the NPC's sideways axis, once per point, so that the move is a
// pure side step. With the NPC at the origin facing +X and a target at (200, -300, 0), the dot
// product is -300: the target is on the left, the axis flips to -Y, and the projected point is (0,
// -300, 0).
void FGloamFTState_Aim::ResolveTargetPoint() {
  FGloamNPCFreeTargetingRequest& Request = *mRequest;
  const AGloamPawn_NPC* NPC = Request.GetNPC();
  if (Request.mbTargetPointResolved || !NPC) return;
  Request.mbTargetPointResolved = 1;
  if (!Request.mbActive) return;
  FVector Side = FRotationMatrix(NPC->Rotation).GetAxis(1);
  const FVector ToTarget = Request.mTargetPoint - NPC->Location;
  Request.mbTargetOnLeft = (Side | ToTarget) < 0.f ? 1 : 0;
  if (Request.mbTargetOnLeft) Side = -Side;
  // The axis may have been flipped above, so the dot product is taken again and is not negative
  // here.
  Request.mProjectedTargetPoint = NPC->Location + Side * (Side | ToTarget);
}

void FGloamFTState_Aim::PostUpdate(FLOAT _DeltaTime) {
  // The base call comes first because it handles the trigger even when there is no request.
  FGloamFTState::PostUpdate(_DeltaTime);
  if (!mRequest) return;
  if (mRequest->mbHasTargetPoint) {
    ResolveTargetPoint();
    SetSubState(mRequest->mbTargetOnLeft ? FTSUB_TargetLeft : FTSUB_TargetRight);
  } else {
    SetSubState(FTSUB_None);
  }
  const AGloamPawn_NPC* NPC = mRequest->GetNPC();
  if (!NPC || !mHolder) return;
  const FVector Bone = NPC->Mesh && mSpineBone != INDEX_NONE ? NPC->Mesh->GetBoneLocation(SpineBoneName()) : NPC->Location;
  const FVector ToLook = mRequest->mLookTarget - Bone;
  // Facing and target direction are both flattened, so that a height difference does not leak into
  // the horizontal angle.
  const FVector Facing = FVector(NPC->Rotation.Vector().X, NPC->Rotation.Vector().Y, 0.f).SafeNormal();
  const FVector Flat = FVector(ToLook.X, ToLook.Y, 0.f).SafeNormal();
  FLOAT Horizontal = ClampedAcos(Facing | Flat) * TwoOverPi;
  const FVector Right = FRotationMatrix(NPC->Rotation).GetAxis(1);
  if ((Right | Flat) < 0.f) Horizontal = -Horizontal;
  // Straight ahead is 0, a quarter turn to the right 1, to the left -1, and directly behind about
  // 2 in size.
  mHolder->mAimHorizontal = Horizontal;
  // The angle is measured from straight up: up gives 1, level gives 0 and down gives -1.
  mHolder->mAimVertical = -(ClampedAcos(ToLook.SafeNormal() | FVector(0.f, 0.f, 1.f)) * TwoOverPi - 1.f);
}

// Steers the animation's root motion towards the projected point: the step keeps its length but
// takes the direction of what remains, in the NPC's own axes. With 100 units left, a step of 5
// stays 5; with 3 left, it is cut to 3 and the point counts as reached, which ends the side step.
INT FGloamFTState_Aim::OnRootMotion(const FGloamNPCRootMotionEvent& _Event) {
  if (!mRequest || !mRequest->mbHasTargetPoint || !mRequest->mbTargetPointResolved || !_Event.mTranslation) return 0;
  const AGloamPawn_NPC* NPC = mRequest->GetNPC();
  if (!NPC) return 0;
  const FVector Remaining = FRotationMatrix(NPC->Rotation).InverseTransformNormal(mRequest->mProjectedTargetPoint - NPC->Location);
  const FLOAT Distance = Remaining.Size();
  const FLOAT Length = _Event.mTranslation->Size();
  const FVector Direction = Remaining.SafeNormal();
  if (Distance < Length) {
    *_Event.mTranslation = Direction * Distance;
    mRequest->mbHasTargetPoint = 0;
  } else {
    *_Event.mTranslation = Direction * Length;
  }
  return 1;
}

void FGloamFTState_Attack::OnEnter() {
  if (!mRequest) return;
  // Cleared on entry, so that a request made while this attack plays is a new one. Aim then starts
  // that attack before it gets to the attack end.
  mRequest->mbAttackRequested = 0;
  mRequest->mbAttackPlaying = 1;
  SetSubState(FTSUB_None);
  SetAimWeightTarget(0.f);
  SetAdditiveWeight(1.f);
  const AGloamPawn_NPC* NPC = mRequest->GetNPC();
  if (NPC && NPC->Mesh) NPC->Mesh->SetAnimNodeFlags(AttackNodeName(), 1u);
}

void FGloamFTState_Attack::OnExit() {
  // Gives the aim back its weight, undoing what OnEnter took.
  SetAimWeightTarget(1.f);
  SetAdditiveWeight(0.f);
  if (!mRequest) return;
  // Makes Aim, the state this one returns to, go on to AttackEnd.
  mRequest->mbAttackDone = 1;
  mRequest->mbAttackPlaying = 0;
}

void FGloamFTState_Attack::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = mbTriggered ? ReplaceBy<FGloamFTState_Aim>(GLOAM_FT_CONTEXT()) : FGameStateTransition();
}

void FGloamFTState_AttackEnd::OnEnter() {
  SetSubState(FTSUB_AttackEnd);
  SetAimWeightTarget(0.f);
}

void FGloamFTState_AttackEnd::OnExit() { SetAimWeightTarget(1.f); }

void FGloamFTState_AttackEnd::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mbTriggered) return;
  // Cleared before returning to Aim, which would otherwise enter AttackEnd again.
  if (mRequest) mRequest->mbAttackDone = 0;
  _Out = ReplaceBy<FGloamFTState_Aim>(GLOAM_FT_CONTEXT());
}

void FGloamFTState_AimChange::OnEnter() {
  // Kind 2 has a sub-state of its own; the remaining kinds share the first one.
  SetSubState(mRequest && mRequest->mAimChangeKind == 2 ? FTSUB_AimChange2 : FTSUB_AimChange1);
  SetAimWeightTarget(0.f);
}

void FGloamFTState_AimChange::OnExit() { SetAimWeightTarget(1.f); }

void FGloamFTState_AimChange::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mbTriggered) return;
  // A kind left standing would send Aim straight back here.
  if (mRequest) mRequest->mAimChangeKind = 0;
  _Out = ReplaceBy<FGloamFTState_Aim>(GLOAM_FT_CONTEXT());
}

void FGloamFTState_End::OnEnter() { SetMode(FTMODE_Ending); }

void FGloamFTState_End::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  if (!mbTriggered) return;
  // Completes the task before the machine goes back to Idle, where it waits for a new trigger.
  if (mRequest) mRequest->Finish();
  _Out = ReplaceBy<FGloamFTState_Idle>(GLOAM_FT_CONTEXT());
}

#undef GLOAM_FT_CONTEXT

// == The level actions ===============================================================================

namespace {

// The NPC of the op's first variable link: its first object variable's pawn (a controller stands
// for its pawn).
AGloamPawn_NPC* FindActionNPC(const USequenceOp* _Op) {
  if (_Op->VariableLinks.Num() == 0) return nullptr;
  for (USequenceVariable* Variable : _Op->VariableLinks(0).LinkedVariables) {
    auto* ObjectVar = Cast<USeqVar_Object>(Variable);
    if (!ObjectVar) continue;
    UObject** Ref = ObjectVar->GetObjectRef(0);
    UObject* Object = Ref ? *Ref : nullptr;
    APawn* Pawn = Cast<APawn>(Object);
    if (AController* Controller = Cast<AController>(Object)) Pawn = Controller->Pawn;
    // The first object variable decides, even when it holds no NPC: the result is then null and
    // later variables are not tried.
    return Cast<AGloamPawn_NPC>(Pawn);
  }
  return nullptr;
}

UBOOL IsUsableNPC(const AGloamPawn_NPC* _NPC) { return _NPC && _NPC->mAnimComponent && !_NPC->IsDead(); }

constexpr FLOAT PulsePeriod = 5.f;
constexpr FLOAT SidePointPeriod = 10.f;
constexpr FLOAT SidePointOffset = 300.f;
constexpr FLOAT SidePointDepth = 200.f;
constexpr INT FeedbackRequestCode = 3;
constexpr DWORD LookAtClearedFlags = 0x3;
constexpr DWORD LookAtStartFlag = 1u << 3;

}  // namespace

void UGloamSeqAct_NPCAnim_FreeTargetting::Activated() {
  Super::Activated();
  mNPC = FindActionNPC(this);
  if (!IsUsableNPC(mNPC)) return;
  // Set before the request runs, because Aim projects side points for an active request and skips
  // the projection otherwise.
  mNPC->mAnimComponent->GetFreeTargetingRequest()->mbActive = 1;
  mNPC->mAnimComponent->RunFreeTargetingRequest();
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_NPCAnim_FreeTargetting::UpdateOp(FLOAT _DeltaTime) {
  if (!mNPC || !mNPC->mAnimComponent) return FALSE;
  FGloamNPCFreeTargetingRequest* Request = mNPC->mAnimComponent->GetFreeTargetingRequest();
  if (const AGloamPawn_Hero* Hero = GetHeroPawn()) {
    const FLOAT Height = Hero->mHeadHeightComponent ? Hero->mHeadHeightComponent->GetCurrentHeight() : 0.f;
    // Aims at head height; without a height component the target is the hero's location itself.
    Request->mLookTarget = Hero->Location + FVector(0.f, 0.f, Height);
  }
  mPulseTimer += _DeltaTime;
  if (mPulseTimer > PulsePeriod) {
    Request->mbAttackRequested = 1;
    // Starts again from zero, so the overshoot is lost: a frame ending at 5.02 seconds asks for an
    // attack and the next count starts at 0, not 0.02.
    mPulseTimer = 0.f;
  }
  mSidePointTimer += _DeltaTime;
  if (mSidePointTimer > SidePointPeriod) {
    FLOAT Side = SidePointOffset;
    // The toggle holds 0 or 1 and swaps sides: at 0 the offset is -300, at 1 it is +300.
    if (mSideToggle == 0.f) {
      Side = -SidePointOffset;
      mSideToggle = 1.f;
    } else {
      mSideToggle = 0.f;
    }
    const FLOAT Depth = static_cast<FLOAT>(appRand()) / 32767.f;
    const FRotationMatrix Axes(mNPC->Rotation);
    // The point lies 300 units to one side and 0 to 200 ahead; a random value of 0.5 gives 100
    // ahead. Aim later removes the forward part for movement.
    Request->mTargetPoint = mNPC->Location + Axes.GetAxis(1) * Side + Axes.GetAxis(0) * (Depth * SidePointDepth);
    Request->mbHasTargetPoint = 1;
    // The aim resolves the new point again.
    Request->mbTargetPointResolved = 0;
    mSidePointTimer = 0.f;
  }
  // FALSE keeps the action active, so the timers go on counting.
  return FALSE;
}

void UGloamSeqAct_NPCAnim_Feedback::Initialize() {
  // Waits for the NPC set in the editor before the base class initializes.
  WaitForActorInitialization(mNPC);
  Super::Initialize();
}

UBOOL UGloamSeqAct_NPCAnim_Feedback::UpdateOp(FLOAT _DeltaTime) {
  const UBOOL bReady = Super::UpdateOp(_DeltaTime);
  if (!bReady) return bReady;
  AGloamPawn_NPC* NPC = FindActionNPC(this);
  // The linked variable replaces the NPC set in the editor, also when the link yields none.
  mNPC = NPC;
  if (IsUsableNPC(NPC)) {
    FGloamNPCSharedRequest& Request = *NPCAnimGetSharedRequest(NPC->mAnimComponent);
    Request.mValue = mFeedbackKind;
    Request.mbStarted = 1;
    Request.mCode = FeedbackRequestCode;
    // The request comes from the component and can hold words from an earlier use, so both are
    // cleared.
    Request.mValueWords[0] = Request.mValueWords[1] = 0;
    RunNPCAnimRequest(NPC->mAnimComponent, Request);
  }
  return bReady;
}

void UGloamSeqAct_NPCAnim_LookAt::Activated() {
  Super::Activated();
  mNPC = FindActionNPC(this);
  if (!IsUsableNPC(mNPC)) return;
  FGloamNPCLookAtRequest& Request = *NPCAnimGetLookAtRequest(mNPC->mAnimComponent);
  Request.mParams[0] = mLookAtParam1;
  Request.mParams[1] = mLookAtParam2;
  Request.mParams[2] = mLookAtParam3;
  Request.mKind = mLookAtKind;
  // Clears the two lowest bits, sets bit 3 and keeps the rest: 0x13 becomes 0x18.
  Request.mFlags = (Request.mFlags & ~LookAtClearedFlags) | LookAtStartFlag;
  RunNPCAnimRequest(mNPC->mAnimComponent, Request);
  ActivateOutputLink(0);
}
