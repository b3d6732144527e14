/*
 * Links an NPC's navigation, animation requests and animation tree. Attach builds the navigation
 * state machine and its context; notifies, impacts and root motion reach that machine as events.
 * Each Tick advances requests and blends, runs the machine and finally copies the resulting values
 * into the pawn's input blackboard, through offsets bound on first use. Stride lengths and gait
 * timings are measured from the sequences and refreshed when the animation sets change. The
 * component owns the machine, context, request runner and free-targeting request until
 * BeginDestroy.
 */
#include "GloamNPCAnimComponent.h"

#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAnimMath.h"
#include "GloamAnimNodes.h"
#include "GloamAnimNotifies.h"
#include "GloamDebugDraw.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCFreeTargeting.h"
#include "GloamNPCNavigationHSM.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "KynapseAIController.h"
#include "KynapseBot.h"
#include "KynapseHandles.h"
#include "UnAnimBlackboard.h"
#include "UnAnimNode.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>
#include <cstring>

// The three config entries come from the AI configuration: mAngleSettings and mLeanAngle in
// degrees, mTimingScale as a factor on gait timings. Most of the rest is run-time state and is not
// saved.
IMPLEMENT_CLASS(UGloamNPCAnimComponent) {
  CONFIG(AI);
  PROPERTY(mOwnerPawn, CPF_Transient);
  PROPERTY(mStanceByte, CPF_Transient);
  PROPERTY(mStanceAnimValue, CPF_Transient);
  PROPERTY(mAngleSettings, CPF_Config);
  PROPERTY(mLeanAngle, CPF_Config);
  PROPERTY(mTimingScale, CPF_Config);
  PROPERTY(mLightSourcePosition, CPF_Transient);
  PROPERTY(mLightSourceNode, CPF_Transient);
  PROPERTY(mLightSourceBlend, CPF_Transient);
  PROPERTY(mActionNPC, CPF_Transient);
  PROPERTY(mActionBytes, CPF_Transient);
  PROPERTY(mFreeTargetingMode, CPF_Transient);
  PROPERTY(mFreeTargetingSubState, CPF_Transient);
  PROPERTY(mAdditiveWeight, CPF_Transient);
  PROPERTY(mAimHorizontal, CPF_Transient);
  PROPERTY(mAimVertical, CPF_Transient);
}

namespace {

constexpr FLOAT DegToRad = 0.017453292f;
constexpr FLOAT DegToRotationUnits = 182.04445f;
constexpr DWORD NPCFLAG_KindedBit10 = 1u << 10;
constexpr DWORD NPCFLAG_KindedBit11 = 1u << 11;

// Also covers a pawn already marked for destruction, whose mesh and blackboards should no longer
// be touched.
UBOOL IsPawnGone(const AGloamPawn_NPC* _Pawn) { return !_Pawn || _Pawn->IsPendingKillActor(); }

// The node an output entry names: its pointer at +8.
UAnimNodeSequence* NodeOfOutputEntry(FAnimBlackboard* _Outputs, FName _Name) {
  if (!_Outputs || _Name == NAME_None) return nullptr;
  const INT Index = _Outputs->FindEntry(GetAnimInputKey(_Name));
  if (Index == INDEX_NONE) return nullptr;
  const FAnimBlackboardEntry& Entry = _Outputs->GetEntry(Index);
  // The entry must be large enough to hold a pointer after its first 8 bytes and must lie inside
  // the table; with 8-byte pointers that means at least 16 bytes.
  if (Entry.Size < 8 + (INT)sizeof(UObject*) || Entry.Offset + Entry.Size > _Outputs->GetDataSize()) return nullptr;
  UObject* Node = nullptr;
  // Copied byte by byte because the table's storage gives no promise of pointer alignment.
  memcpy(&Node, _Outputs->Get<BYTE>(Entry.Offset) + 8, sizeof(Node));
  return Cast<UAnimNodeSequence>(Node);
}

// The node gives just a name; the mesh resolves it against its current animation sets, so the
// result can change when the sets do.
UAnimSequence* SequenceOfNode(const AGloamPawn_NPC* _Pawn, const UAnimNodeSequence* _Node) {
  return _Pawn && _Pawn->Mesh && _Node ? _Pawn->Mesh->FindAnimSequence(_Node->AnimSeqName) : nullptr;
}

// Height is left out, and a missing record counts as speed 0.
FLOAT RootSpeedOf(const FGloamSequenceAnimRecord* _Record) {
  return _Record ? GetPlanarVectorLength(_Record->Transforms[2].Translation) : 0.f;
}

}  // namespace

// Packs kind, gait and side into one integer and searches the short table. Kind 7, gait 2, side 2
// gives 458752 + 512 + 2 = 459266, the run stop. A combination without a row yields NAME_None,
// which NodeOfOutputEntry turns into a null node.
FName LookupAnimEntry(INT _Kind, INT _Gait, INT _Side) {
  struct FRow {
    INT Key;
    FName Name;
  };
  static const FRow Rows[] = {
      {2 * 65536 + 1 * 256 + 2, FName(TEXT("//AINav/Move/Walk/Left"))},
      {2 * 65536 + 2 * 256 + 2, FName(TEXT("//AINav/Move/Run/Left"))},
      {7 * 65536 + 2 * 256 + 2, FName(TEXT("//AINav/MoveStop/Run/Left"))},
      {6 * 65536 + 2 * 256 + 2, FName(TEXT("//AINav/MoveStart/Run/Left"))},
      {1 * 65536 + 0 * 256 + 2, FName(TEXT("//AINav/Idle/Idle/Left"))},
  };
  const INT Key = _Kind * 65536 + _Gait * 256 + _Side;
  for (const FRow& Row : Rows) {
    if (Row.Key == Key) return Row.Name;
  }
  return NAME_None;
}

FLOAT GetPlanarVectorLength(const FVector& _Vector) { return appSqrt(_Vector.X * _Vector.X + _Vector.Y * _Vector.Y); }

FLOAT GetFirstMarkerTime(const FGloamSequenceAnimRecord& _Record, INT _Kind) { return FindMarkerValue(_Record, _Kind); }

// Signed angle in radians on the ground plane from the facing to a direction. Facing (1, 0) and
// direction (0, 1) give a cosine of 0 and a sine of 1, so +PI/2; direction (0, -1) gives -PI/2. A
// vector without planar length gives 0.
FLOAT SignedYawTo(const FVector& _Direction, const FRotator& _Rotation) {
  FVector Facing = _Rotation.Vector();
  Facing.Z = 0.f;
  FVector Direction(_Direction.X, _Direction.Y, 0.f);
  const FLOAT FacingLength = Facing.Size();
  const FLOAT DirectionLength = Direction.Size();
  if (FacingLength <= 0.f || DirectionLength <= 0.f) return 0.f;
  Facing /= FacingLength;
  Direction /= DirectionLength;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos has no
  // result.
  const FLOAT Cosine = Clamp(Facing.X * Direction.X + Facing.Y * Direction.Y, -1.f, 1.f);
  const FLOAT Sine = Facing.X * Direction.Y - Facing.Y * Direction.X;
  FLOAT Angle = std::acos(Cosine);
  // Near-zero sines keep the positive angle, so a direction straight behind gives a steady +PI
  // instead of flipping between both signs.
  if (Abs(Sine) >= 1e-4f && Sine < 0.f) Angle = -Angle;
  return Clamp(Angle, -PI, PI);
}

// Moves Current toward Target without overshooting. From 0 to 1 at rate 10, a step of 0.05 seconds
// moves it to 0.5 and the next one lands on 1. The sign comes from the difference, so a negative
// rate works like a positive one.
void FGloamRampedValue::Advance(FLOAT _DeltaSeconds) {
  if (Current == Target) return;
  const FLOAT Difference = Target - Current;
  const FLOAT Step = Abs(Rate * _DeltaSeconds);
  if (Abs(Difference) <= Step) {
    Current = Target;
    // The rate is spent on arrival; a new target has to bring its own.
    Rate = 0.f;
  } else {
    Current += Difference >= 0.f ? Step : -Step;
  }
}

// -- Requests -----------------------------------------------------------------------------------

FGloamNPCAnimRequestRunner& UGloamNPCAnimComponent::GetRequestRunner() {
  // Created on first use, so the accessors below work even before Initialize has run. BeginDestroy
  // frees it.
  if (!mRequestRunner) {
    mRequestRunner = new FGloamNPCAnimRequestRunner();
    mRequestRunner->Init(this);
  }
  return *mRequestRunner;
}

// This accessor and those after it return a pointer into the component's request runner, creating
// the runner if necessary; a null holder gives null. The pointers belong to the runner and must
// not be deleted or kept past the component's BeginDestroy.
FGloamNPCSharedRequest* NPCAnimGetSharedRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mShared : nullptr;
}
FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mStance : nullptr;
}
FGloamNPCReactionRequest* NPCAnimGetReactionRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mReaction : nullptr;
}
FGloamNPCDamageRequest* NPCAnimGetDamageRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mDamage : nullptr;
}
FGloamNPCInvestigationRequest* NPCAnimGetInvestigationRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mInvestigation : nullptr;
}
FGloamNPCLayeredAnimRequest* NPCAnimGetLayeredAnimRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mLayeredAnim : nullptr;
}
FGloamNPCLookAtRequest* NPCAnimGetLookAtRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mLookAt : nullptr;
}
FGloamNPCDraggedRequest* NPCAnimGetDraggedRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mDragged : nullptr;
}

FGloamNPCAimingRequest* NPCAnimGetAimingRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mAiming : nullptr;
}
FGloamNPCLookRequest* NPCAnimGetLookRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mLook : nullptr;
}
FGloamNPCAimRequest* NPCAnimGetAimRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mAim : nullptr;
}
FGloamNPCAnimationRequest* NPCAnimGetAnimationRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mAnimation : nullptr;
}
FGloamNPCOrientRequest* NPCAnimGetOrientRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->GetRequestRunner().mOrient : nullptr;
}

// Sends the pawn the stance last stored in the stance request, which is useful when the pawn's own
// setup has been rebuilt since.
void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply) {
  if (_Holder && _Holder->mOwnerPawn) _Holder->mOwnerPawn->SetStance(_Holder->GetRequestRunner().mStance.mStance, _bApply);
}

void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value) {
  // Without a running machine the event is dropped, not queued for later.
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  // The event lives on this stack frame, so a state that needs its contents later has to copy
  // them.
  FGloamNPCEarlyInterruptEvent Event;
  Event.mRecord = _Record;
  Event.mValue = _Value;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCFootPoseEvent Event;
  Event.mRecord = _Record;
  Event.mNotify = _Notify;
  _Holder->mStateMachine->DispatchEvent(Event);
}

FGloamNPCFreeTargetingRequest* UGloamNPCAnimComponent::GetFreeTargetingRequest() {
  if (!mFreeTargeting) mFreeTargeting = new FGloamNPCFreeTargetingRequest(this);
  // The request outlives a detach, and the component may then be attached to another pawn, so the
  // binding is checked at each access.
  if (mFreeTargeting->mNPC != mOwnerPawn) mFreeTargeting->Bind(mOwnerPawn);
  return mFreeTargeting;
}

// Brings the request in line with mbActive. An inactive request is stopped unless idle already; an
// active one is restarted if running, so that new settings take hold, and started otherwise.
void UGloamNPCAnimComponent::RunFreeTargetingRequest() {
  FGloamNPCFreeTargetingRequest* Request = GetFreeTargetingRequest();
  if (!Request->mbActive) {
    if (Request->mStatus != NPCTASK_Idle) Request->Stop();
    return;
  }
  if (Request->IsRunning()) Request->Restart();
  else Request->Start();
}

// -- Lifecycle ----------------------------------------------------------------------------------

void UGloamNPCAnimComponent::Attach() {
  Super::Attach();
  // CastChecked makes an NPC pawn as owner a firm precondition; everything below relies on it.
  mOwnerPawn = CastChecked<AGloamPawn_NPC>(GetOwner());
  // Context and machine survive Detach, so attaching again reuses them and the navigation state
  // carries on.
  if (!mStateContext) {
    mStateContext = new FGloamNavAnimContext();
    mStateContext->mByte = 0;
    mStateContext->mWord = 0;
    mStateContext->mStartByte = 4;
    mStateContext->mComponent = this;
    // Has to be complete before the machine starts, because the root state receives the context's
    // address through the descriptor below.
    InitNavigationContext(*mStateContext);
  }
  if (!mStateMachine) {
    mStateMachine = new FGameStateMachine();
    FGameStateMachineDesc Desc;
    Desc.Factory = &ConstructGameState<FGloamNPCNavigationRootState>;
    // The descriptor carries the context as a plain 64-bit number. The machine does not own it;
    // BeginDestroy deletes it separately.
    Desc.Context = reinterpret_cast<QWORD>(mStateContext);
    Desc.Tag = (DWORD)FGloamNPCNavigationRootState::StaticStateTypeId();
    mStateMachine->Start(Desc, this, 1024);
    RegisterGameStateMachine(TEXT("Navigation HSM"), mStateMachine);
  }
  mFreeTargetingBlend.SetNow(1.f);
  mNavigationScaleFactor = 1.f;
}

void UGloamNPCAnimComponent::Detach() {
  // Clearing the pawn is what quiets the component: the functions that need one test this pointer.
  // The machine and requests are kept for a later Attach.
  mOwnerPawn = nullptr;
  Super::Detach();
}

void UGloamNPCAnimComponent::Initialize() {
  // Loops over a copy of the list, so a listener may add or remove entries from inside its
  // callback.
  for (IGloamNPCAnimListener* Listener : TArray<IGloamNPCAnimListener*>(mListeners)) Listener->OnAnimComponentInitialized(this);
  GetRequestRunner();
  RefreshStanceData();
  // Degrees become radians once, however often the pawn initialises its components; setting 3 is
  // setting 1 converted a second time, setting 4 setting 5 converted, setting 5 stays in degrees.
  if (!mbAnglesConverted) {
    mAngleSettings[0] = Abs(mAngleSettings[0] * DegToRad);
    mAngleSettings[1] = Abs(mAngleSettings[1] * DegToRad);
    mAngleSettings[2] = Abs(mAngleSettings[2] * DegToRad);
    // Depends on setting 1 having been converted above: 90 degrees becomes 1.5708 there and about
    // 0.0274 here.
    mAngleSettings[3] = Abs(mAngleSettings[1] * DegToRad);
    mAngleSettings[4] = Abs(mAngleSettings[5] * DegToRad);
    mbAnglesConverted = TRUE;
  }
  // Navigation starts with full weight on both body halves; Tick lowers a half when a request
  // takes it.
  mUpperBodyBlend.SetNow(1.f);
  mLowerBodyBlend.SetNow(1.f);
  mTreeValues.UpperBodyOverrideRatio = 1.f;
  // The AI manager's option decides for its NPCs. Without a manager the component's own flag is
  // used.
  const UGloamAIManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (Manager) SetNavigationMode((Manager->mOptionFlags & UGloamAIManager::OPTION_AnimNavigation) != 0);
  else SetNavigationMode((mFlags & NPCANIMFLAG_AnimNavigation) != 0);
  // Worked out once here, so the angle's sine need not be recomputed later: a lean of 30 degrees
  // stores 0.5.
  mLeanSine = appSin(mLeanAngle * DegToRad);
}

// The order matters: requests and blends settle first, the navigation machine follows, and the
// tree variables are written last so the tree sees this tick's results rather than the previous
// ones.
void UGloamNPCAnimComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // A finishing request still runs its machine through the end state.
  if (mFreeTargeting && (mFreeTargeting->mStatus == NPCTASK_Running || mFreeTargeting->mStatus == NPCTASK_Finishing)) {
    mFreeTargeting->Tick(_DeltaSeconds);
  }
  mAimWeight.Advance(_DeltaSeconds);
  mActionWeight.Advance(_DeltaSeconds);
  // The two weights and the free-targeting request above advance even without a pawn; what follows
  // reads or writes through it.
  if (IsPawnGone(mOwnerPawn)) return;
  if (mRequestRunner) {
    const DWORD Bits = mRequestRunner->Update(_DeltaSeconds);
    FGloamRampedValue* const Blends[2] = {&mUpperBodyBlend, &mLowerBodyBlend};
    for (INT i = 0; i < 2; ++i) {
      // Leaving full weight is quicker than coming back to it.
      const FLOAT Rate = Blends[i]->Target == 1.f ? 5.f : 10.f;
      // Bit 0 of the runner's result claims the upper body and bit 1 the lower; a claimed half
      // fades to 0. The rate was chosen from the old target, so the tick in which the target flips
      // still uses the previous rate. At rate 10 a full fade takes about 0.1 seconds, at rate 5
      // about 0.2.
      Blends[i]->SetTarget((Bits & (1u << i)) ? 0.f : 1.f, Rate);
      Blends[i]->Advance(_DeltaSeconds);
    }
  }
  mPitchBlend.Advance(_DeltaSeconds);
  // The navigation states work on the bot, so the machine pauses while there is no bot with a
  // brain.
  if (mStateMachine && mStateMachine->IsStarted() && GetValidBot()) mStateMachine->Tick(_DeltaSeconds);
  // Binding leaves the array at full length even when no table exists, so this runs again only
  // after the array has been emptied.
  if (mVariableHandles.Num() == 0) BindAnimTreeVariables();
  WriteAnimTreeVariables();

  const UGloamAIManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (Manager && (Manager->mStateFlags & UGloamAIManager::STATE_DebugSphere)) {
    // Magenta marks a destination that is set, red a stale one; the smaller blue sphere is the
    // move target.
    DrawDebugSphere(mDestinationA, 15.f, 50, (mFlags & NPCANIMFLAG_DestinationA) ? FColor(255, 0, 255, 255) : FColor(255, 0, 0, 255),
                    FALSE, 0.f);
    DrawDebugSphere(mMoveTarget, 10.f, 50, FColor(0, 0, 255, 255), FALSE, 0.f);
  }
}

void UGloamNPCAnimComponent::BeginDestroy() {
  // The machine is stopped and deleted before the context, since its states hold the context's
  // address and may use it while leaving.
  if (mStateMachine) {
    UnregisterGameStateMachine(mStateMachine);
    mStateMachine->Stop(TRUE);
    delete mStateMachine;
    mStateMachine = nullptr;
  }
  delete mStateContext;
  mStateContext = nullptr;
  delete mRequestRunner;
  mRequestRunner = nullptr;
  delete mFreeTargeting;
  mFreeTargeting = nullptr;
  mVariableHandles.Empty();
  Super::BeginDestroy();
}

void UGloamNPCAnimComponent::OnAnimEnd(const UAnimSequence* _Sequence) {
  // An ending sequence other than the requested one leaves the request pending, so overlapping
  // animations do not finish it early.
  if (_Sequence && _Sequence->SequenceName == mRequestedAnimName) mAnimPending = FALSE;
}

// An index outside 0 and 1 gives NAME_None, which is why OnAnimNotify rules out unnamed records
// before comparing.
FName UGloamNPCAnimComponent::GetValueNotifyName(INT _Index) {
  static const FName Names[2] = {FName(TEXT("NPCAnimValue")), FName(TEXT("NPCAnimIntValue"))};
  return _Index >= 0 && _Index < 2 ? Names[_Index] : NAME_None;
}

// Value notifies reach the machine as an integer event, the others as a generic one with source
// and record. The request runner and the listeners get both kinds, whether or not the machine is
// running.
void UGloamNPCAnimComponent::OnAnimNotify(UObject* _Source, const FAnimNotifyEventRecord& _Record) {
  if (mStateContext && IsStateMachineRunning()) {
    if (_Record.EventName != NAME_None &&
        (_Record.EventName == GetValueNotifyName(0) || _Record.EventName == GetValueNotifyName(1))) {
      FGloamNPCNotifyEvent Event;
      Event.mbInteger = TRUE;
      Event.mIntValue = _Record.Values[0];
      mStateMachine->DispatchEvent(Event);
    } else {
      FGloamNPCGenericNotifyEvent Event;
      Event.mSource = _Source;
      Event.mRecord = _Record;
      mStateMachine->DispatchEvent(Event);
    }
  }
  if (mRequestRunner) mRequestRunner->NotifyAnim(_Record.CurrentTime, _Record.EventName);
  for (IGloamNPCAnimListener* Listener : TArray<IGloamNPCAnimListener*>(mListeners)) Listener->OnAnimNotify(this, _Record);
}

// -- Queries ------------------------------------------------------------------------------------

INT UGloamNPCAnimComponent::GetMovementState() const { return mStateContext ? mStateContext->mMovementState : 0; }

UBOOL UGloamNPCAnimComponent::IsMovementStateIn2389() const {
  const INT State = GetMovementState();
  return State == 2 || State == 3 || State == 8 || State == 9;
}

// With useState the movement state decides; otherwise the pawn must be practically still, since
// 1e-8 squared speed means 0.0001 units per second. Without a pawn the second form is FALSE.
UBOOL UGloamNPCAnimComponent::IsMovingOrIdle(UBOOL useState) const {
  if (useState) return IsMovementStateIdle() || IsMovementState4();
  return mOwnerPawn && mOwnerPawn->Velocity.SizeSquared() <= 1e-8f;
}

// Sorts movement states into classes 0 to 4, which index mStanceRotations. States 2 and 3 share a
// branch split by MoveSpeed: 1 gives class 2, another value class 3.
INT UGloamNPCAnimComponent::GetMovementClass() const {
  switch (GetMovementState()) {
    case 1:
    case 6: return 1;
    case 2:
    case 3: return mTreeValues.MoveSpeed != 1 ? 3 : 2;
    case 5: return 4;
    case 7:
    case 8: return 2;
    default: return 0;
  }
}

UBOOL UGloamNPCAnimComponent::IsWalkingWithTarget() const {
  return GetMovementState() == 2 && mStateContext && mStateContext->mHasTarget != 0;
}

INT UGloamNPCAnimComponent::GetStateIdA() const { return mStateContext ? mStateContext->mStateIdA : -1; }
INT UGloamNPCAnimComponent::GetStateIdB() const { return mStateContext ? mStateContext->mStateIdB : -1; }

// States 0, 6, 7 and 8 have their own sources and are handled before the class lookup, which would
// also accept them. The remaining states use the stance's cached yaw offset.
FRotator UGloamNPCAnimComponent::GetAimRotation() const {
  const INT State = GetMovementState();
  if (State == 0) return FRotator(0, mDirectionYaw, 0);
  if (State == 6 || State == 7) {
    const INT* Start = mStateContext ? mStateContext->mStartDirection : nullptr;
    if (!Start) return FRotator(0, 0, 0);
    // A quarter of the stored start direction, cut toward zero: 4096 becomes 1024 and -6 becomes
    // -1.
    return FRotator((INT)(Start[0] * 0.25f), (INT)(Start[1] * 0.25f), (INT)(Start[2] * 0.25f));
  }
  if (State == 8) {
    const FGloamNPCStanceEntry* Entry = mOwnerPawn ? mOwnerPawn->GetCurrentStanceEntry() : nullptr;
    return Entry ? FRotator(0, (INT)(Entry->mStanceYaw * DegToRotationUnits), 0) : FRotator(0, 0, 0);
  }
  return mStanceRotations[GetMovementClass()];
}

// Destination B takes priority over A when both flags are set. _Out is not written when neither
// is.
UBOOL UGloamNPCAnimComponent::GetDestination(FVector& _Out) const {
  if (mFlags & NPCANIMFLAG_DestinationB) {
    _Out = mDestinationB;
    return TRUE;
  }
  if (mFlags & NPCANIMFLAG_DestinationA) {
    _Out = mDestinationA;
    return TRUE;
  }
  return FALSE;
}

// Goes from pawn to handle to bot and gives null if a link is missing, so callers may use the
// brain after one test.
KynapseBot* UGloamNPCAnimComponent::GetValidBot() const {
  const UKynapseBotHandle* Handle = mOwnerPawn ? FindKynapseBotHandle(mOwnerPawn) : nullptr;
  KynapseBot* Bot = Handle ? Handle->GetBot() : nullptr;
  // A bot without its brain has none of its data entries yet.
  return Bot && Bot->GetBrain() ? Bot : nullptr;
}

void UGloamNPCAnimComponent::SetDestinationA(const FVector& _Point) {
  KynapseBot* Bot = GetValidBot();
  // Without a usable bot neither the point nor the flag is stored, and the previous destination
  // remains.
  if (!Bot) return;
  if (!Bot->GetBrain()->HasRequestedDestination()) SetBotArrived();
  mDestinationA = _Point;
  mFlags |= NPCANIMFLAG_DestinationA;
}

void UGloamNPCAnimComponent::SetDirectionTarget(const FVector& _Direction, INT _Yaw) {
  if (!mOwnerPawn) return;
  // The direction is kept on the pawn and the yaw here; GetAimRotation returns that yaw while the
  // movement state is 0.
  mOwnerPawn->mDesiredDirection = _Direction;
  mFlags |= NPCANIMFLAG_DirectionTarget;
  mDirectionYaw = _Yaw;
}

void UGloamNPCAnimComponent::SetMoveTarget(const FVector& _Point) {
  // A new point within 10 units of the pawn, measured without height, leaves the bot's parameter
  // alone. The point is stored in either case.
  if (mOwnerPawn && (_Point - mOwnerPawn->Location).Size2D() > 10.f && GetValidBot()) SetBotParameter(0.f);
  mMoveTarget = _Point;
}

void UGloamNPCAnimComponent::SetBotArrived() {
  if (KynapseBot* Bot = GetValidBot()) Bot->GetBrain()->SetArrived(true);
}

void UGloamNPCAnimComponent::SetBotParameter(FLOAT _Value) {
  if (KynapseBot* Bot = GetValidBot()) Bot->GetBrain()->SetParameter(_Value);
}

// The arguments run kind, side, gait here but kind, gait, side in LookupAnimEntry; the call swaps
// them, and a new caller has to mind which one it uses.
UAnimNodeSequence* UGloamNPCAnimComponent::FindLocomotionNode(INT _Kind, INT _Side, INT _Gait) const {
  return mOwnerPawn ? NodeOfOutputEntry(mOwnerPawn->GetAnimationOutputBlackboard(), LookupAnimEntry(_Kind, _Gait, _Side)) : nullptr;
}

// Null when the node, its sequence or the sequence's record is missing, so callers must test it.
const FGloamSequenceAnimRecord* UGloamNPCAnimComponent::GetLocomotionNodeInfo(INT _Kind, INT _Side, INT _Gait) const {
  return GetSequenceAnimInfoForActor(SequenceOfNode(mOwnerPawn, FindLocomotionNode(_Kind, _Side, _Gait)));
}

FLOAT UGloamNPCAnimComponent::GetCurrentNodeSpeed() const {
  const INT State = GetMovementState();
  if (State == 2 || State == 5 || State == 6) return RootSpeedOf(GetLocomotionNodeInfo(State, 2, 0));
  if (State == 7) return RootSpeedOf(GetLocomotionNodeInfo(7, mTreeValues.ToIdle, 0));
  return 0.f;
}

// -- Navigation mode, stance data, locomotion ---------------------------------------------------

void UGloamNPCAnimComponent::SetNavigationMode(UBOOL _Mode) {
  if (IsPawnGone(mOwnerPawn)) return;
  const UBOOL bMode = _Mode ? TRUE : FALSE;
  // Setting the current mode again does nothing, so the mesh's root motion settings and the yaw
  // are touched on a real change alone.
  if (bMode == IsAnimNavigationEnabled()) return;
  if (bMode) {
    mFlags |= NPCANIMFLAG_AnimNavigation;
    if (mOwnerPawn->Mesh) {
      // Root motion now drives both the pawn's movement and its rotation, letting the animation
      // steer.
      mOwnerPawn->Mesh->RootMotionMode = RMM_Accel;
      mOwnerPawn->Mesh->RootMotionRotationMode = RMRM_RotateActor;
    }
    mDirectionYaw = 0;
  } else {
    mFlags &= ~NPCANIMFLAG_AnimNavigation;
    mOwnerPawn->mLocomotionSpeed = GetCurrentNodeSpeed();
  }
}

void UGloamNPCAnimComponent::RefreshStanceData() {
  const FGloamNPCStanceEntry* Entry = mOwnerPawn ? mOwnerPawn->GetCurrentStanceEntry() : nullptr;
  // Without a stance entry the values of the last stance stay in use.
  if (!Entry) return;
  // Degrees become rotator units, cut to integers: an offset of 90 degrees gives 16384.
  for (INT k = 0; k < 5; ++k) mStanceRotations[k] = FRotator(0, (INT)(Entry->mYawOffsets[k] * DegToRotationUnits), 0);
  mStanceFloats[0] = Entry->mAnimParams[0];
  mStanceFloats[1] = Entry->mAnimParams[1];
  if (Entry->mFlags & FGloamNPCStanceEntry::STANCEENTRY_Mirrored) mFlags |= NPCANIMFLAG_StanceMirrored;
  else mFlags &= ~NPCANIMFLAG_StanceMirrored;
}

namespace {

// Timings from the node's markers m0..m3 and its length: (m1 - m3, m2 - m1, m0 - m2, L - m0 + m3).
UBOOL ReadGaitTimings(const AGloamPawn_NPC* _Pawn, UAnimNodeSequence* _Node, FLOAT (&_Out)[4], FLOAT& _OutSpeed) {
  const UAnimSequence* Sequence = SequenceOfNode(_Pawn, _Node);
  const FGloamSequenceAnimRecord* Record = GetSequenceAnimInfoForActor(Sequence);
  if (!Record) return FALSE;
  FLOAT M[4];
  for (INT k = 0; k < 4; ++k) M[k] = GetFirstMarkerTime(*Record, k);
  const FLOAT Length = Sequence->SequenceLength;
  // The four parts follow the cycle round and add up to its length. With m3 = 0.1, m1 = 0.3, m2 =
  // 0.6, m0 = 0.8 and a length of 1.0 they are 0.2, 0.3, 0.2 and 0.3; the last one wraps over the
  // loop's end.
  _Out[0] = M[1] - M[3];
  _Out[1] = M[2] - M[1];
  _Out[2] = M[0] - M[2];
  _Out[3] = Length - M[0] + M[3];
  _OutSpeed = RootSpeedOf(Record);
  return TRUE;
}

}  // namespace

void UGloamNPCAnimComponent::RefreshLocomotionMetrics() {
  if (IsPawnGone(mOwnerPawn)) return;
  // New sets may carry other strides: measured again, before the figures that derive from them.
  for (FNavStrideMeasure& Measure : mNavStrides) Measure = FNavStrideMeasure();
  FLOAT StrideLeft, StrideRight;
  // Called for what it stores, as the two results are not read here: it measures the walk again
  // and updates the pawn's mLocomotionDistance, which mDerivedDistance is computed from below.
  GetNavWalkStrides(StrideLeft, StrideRight);
  // Zeroed first, so a gait whose node or record is missing ends with timings of 0 rather than
  // those of the old sets.
  for (INT k = 0; k < 4; ++k) mWalkTimings[k] = mRunTimings[k] = 0.f;
  mFlags |= NPCANIMFLAG_RequestBit17;
  mDerivedDistance = 1.5f * mOwnerPawn->mLocomotionDistance;
  mDerivedCompanion = 0.f;

  FLOAT WalkSpeed = 0.f;
  // A node without its animation info counts as absent.
  const UBOOL bWalk = ReadGaitTimings(mOwnerPawn, FindLocomotionNode(2, 2, 1), mWalkTimings, WalkSpeed);
  // Replaces the maximum instead of raising it, because the speed of earlier sets no longer
  // applies. A run found below can lift it again.
  if (bWalk) mMaxLocomotionSpeed = WalkSpeed;
  mFlags &= ~(NPCANIMFLAG_RunStartNode | NPCANIMFLAG_RunStopNode);
  FLOAT RunSpeed = 0.f;
  if (ReadGaitTimings(mOwnerPawn, FindLocomotionNode(2, 2, 2), mRunTimings, RunSpeed)) {
    mMaxLocomotionSpeed = Max(WalkSpeed, RunSpeed);
    // The start and stop nodes of the run are looked for only when the run itself was read;
    // otherwise both flags stay cleared.
    if (GetLocomotionNodeInfo(6, 2, 2)) mFlags |= NPCANIMFLAG_RunStartNode;
    if (GetLocomotionNodeInfo(7, 2, 2)) mFlags |= NPCANIMFLAG_RunStopNode;
  }
  if (mStateContext) {
    mStateContext->mbLocomotionC = (mFlags & NPCANIMFLAG_RunStartNode) != 0;
    mStateContext->mbLocomotionB = (mFlags & NPCANIMFLAG_RunStopNode) != 0;
  }
  // Scaling comes after both gaits are read, as the markers are in the sequences' own time.
  for (INT k = 0; k < 4; ++k) {
    mWalkTimings[k] *= mTimingScale;
    mRunTimings[k] *= mTimingScale;
  }
  mOwnerPawn->mLocomotionSpeed = GetCurrentNodeSpeed();
  RefreshStanceData();
  mFlags &= ~NPCANIMFLAG_MoveStartAnim;

  if (const UGloamSkeletalMeshComponent* Mesh = Cast<UGloamSkeletalMeshComponent>(mOwnerPawn->Mesh)) {
    static const FName NAME_MoveForward(TEXT("MoveForward"));
    static const FName NAME_MoveStartLeft(TEXT("MoveStartLeft"));
    UBOOL bForward = FALSE;
    UBOOL bStartLeft = FALSE;
    // Later sets are searched first, and the loop ends once both sequences have been seen,
    // possibly in different sets.
    for (INT i = Mesh->AnimSets.Num() - 1; i >= 0 && !(bForward && bStartLeft); --i) {
      const UAnimSet* Set = Mesh->AnimSets(i);
      if (!Set) continue;
      bForward = bForward || Set->FindAnimSequence(NAME_MoveForward) != nullptr;
      bStartLeft = bStartLeft || Set->FindAnimSequence(NAME_MoveStartLeft) != nullptr;
    }
    if (bStartLeft) mFlags |= NPCANIMFLAG_MoveStartAnim;
    if (mStateContext) mStateContext->mbLocomotionA = mStateContext->mbLocomotionB = bForward && bStartLeft;
  }
  // Listeners hear of the change last, when flags, timings and stance data already describe the
  // new sets.
  for (IGloamNPCAnimListener* Listener : TArray<IGloamNPCAnimListener*>(mListeners)) Listener->OnAnimSetsChanged(this);
}

// -- Navigation strides ---------------------------------------------------------------------------

namespace {

const FName& NAME_NavAnimStateVariable() {
  static const FName Name(NPCNavAnimStateVariableName);
  return Name;
}

// Content may share nodes between branches: the walks below are bounded in depth.
constexpr INT NavTreeMaxDepth = 32;

// Depth-first search for the blend that the navigation state variable drives. The first match is
// returned, so a tree should hold one such blend per pawn.
const UGloamAnimNode_BlendListWithTransition* FindNavAnimBlend(const UAnimNode* _Node, INT _Depth) {
  if (!_Node || _Depth > NavTreeMaxDepth) return nullptr;
  const auto* Blend = Cast<UGloamAnimNode_BlendListWithTransition>(_Node);
  if (Blend && Blend->VariableName == NAME_NavAnimStateVariable()) return Blend;
  const auto* Base = Cast<UAnimNodeBlendBase>(_Node);
  if (!Base) return nullptr;
  for (INT i = 0; i < Base->Children.Num(); ++i) {
    if (const auto* Found = FindNavAnimBlend(Base->Children(i).Anim, _Depth + 1)) return Found;
  }
  return nullptr;
}

// Takes the first sequence in child order below the node, which stands for the whole branch when
// strides are measured.
const UAnimNodeSequence* FirstSequenceNode(const UAnimNode* _Node, INT _Depth) {
  if (!_Node || _Depth > NavTreeMaxDepth) return nullptr;
  if (const auto* Sequence = Cast<UAnimNodeSequence>(_Node)) return Sequence;
  const auto* Base = Cast<UAnimNodeBlendBase>(_Node);
  if (!Base) return nullptr;
  for (INT i = 0; i < Base->Children.Num(); ++i) {
    if (const auto* Found = FirstSequenceNode(Base->Children(i).Anim, _Depth + 1)) return Found;
  }
  return nullptr;
}

// How far across the root (the sequence's first track) goes from _From to _To, through the
// loop's end when _To comes first.
UBOOL RootTravelAcross(UAnimSequence* _Sequence, FLOAT _From, FLOAT _To, FLOAT& _Out) {
  FBoneAtom Delta;
  if (!GetRootMotionDelta(_Sequence, 0, _From, _To, Delta)) return FALSE;
  // Height is dropped, so steps up or down in the root do not lengthen the stride.
  _Out = FVector(Delta.Translation.X, Delta.Translation.Y, 0.f).Size();
  return TRUE;
}

// The time of the first foot-contact notify of that foot; -1 without one.
FLOAT FootContactTime(const UAnimSequence* _Sequence, BYTE _Pose) {
  for (const FAnimNotifyEvent& Event : _Sequence->Notifies) {
    const auto* Pose = Cast<UGloamAnimNotify_FootPose>(Event.Notify);
    // Times are in the sequence's own seconds, starting at 0, which leaves -1 free to mean that no
    // contact was found.
    if (Pose && Pose->mFootPose == _Pose) return Event.Time;
  }
  return -1.f;
}

// The sequence's whole length across, and its speed across at its own rate.
void MeasureWholeStride(UAnimSequence* _Sequence, UGloamNPCAnimComponent::FNavStrideMeasure& _Out) {
  FLOAT Length = 0.f;
  if (_Sequence->SequenceLength > 0.f && RootTravelAcross(_Sequence, 0.f, _Sequence->SequenceLength, Length)) {
    _Out.Lengths[0] = Length;
    // A rate of zero or less counts as 1. A length of 150 units over 1.5 seconds at rate 2 gives a
    // speed of 200 units per second.
    const FLOAT Rate = _Sequence->RateScale > 0.f ? _Sequence->RateScale : 1.f;
    _Out.Speed = Length * Rate / _Sequence->SequenceLength;
  }
}

}  // namespace

// Looks in the mesh's tree template: the navigation value is the child index of the driven blend,
// the same value WriteAnimTreeVariables publishes. Reordering that blend's children therefore
// changes which sequence is measured.
UAnimSequence* UGloamNPCAnimComponent::FindNavAnimSequence(BYTE _NavAnim) const {
  const USkeletalMeshComponent* Mesh = mOwnerPawn ? mOwnerPawn->Mesh : nullptr;
  const UGloamAnimNode_BlendListWithTransition* Blend = Mesh ? FindNavAnimBlend(Mesh->AnimTreeTemplate, 0) : nullptr;
  if (!Blend || !Blend->Children.IsValidIndex(_NavAnim)) return nullptr;
  const UAnimNodeSequence* Node = FirstSequenceNode(Blend->Children(_NavAnim).Anim, 0);
  return Node && Node->AnimSeqName != NAME_None ? Mesh->FindAnimSequence(Node->AnimSeqName) : nullptr;
}

// Gives the distance covered by each foot's step and caches it per sequence. On FALSE the two
// outputs are not written, so callers need to set them or test the result.
UBOOL UGloamNPCAnimComponent::GetNavWalkStrides(FLOAT& _Left, FLOAT& _Right) {
  FNavStrideMeasure& Walk = mNavStrides[NAVSTRIDE_Walk];
  UAnimSequence* Sequence = FindNavAnimSequence(NAVANIM_Walk);
  if (!Sequence) {
    Walk = FNavStrideMeasure();
    return FALSE;
  }
  // bMeasured is set even when measuring finds nothing, so a sequence without root travel is not
  // examined again at each call.
  if (!Walk.bMeasured || Walk.Sequence != Sequence) {
    Walk = FNavStrideMeasure();
    Walk.Sequence = Sequence;
    Walk.bMeasured = TRUE;
    MeasureWholeStride(Sequence, Walk);
    // Saved first, because Lengths[0] holds the whole cycle at this point and the next line
    // overwrites it with half of it.
    const FLOAT Cycle = Walk.Lengths[0];
    Walk.Lengths[0] = Walk.Lengths[1] = 0.5f * Cycle;
    // Each foot's step ends as that foot meets the ground.
    const FLOAT LeftDown = FootContactTime(Sequence, FOOTPOSE_LeftContact);
    const FLOAT RightDown = FootContactTime(Sequence, FOOTPOSE_RightContact);
    FLOAT OntoLeft, OntoRight;
    // With contacts at 0.2 for the left and 0.7 for the right in a 1.0 second loop, the left step
    // runs from 0.7 through the end to 0.2 and the right one from 0.2 to 0.7. If a contact is
    // missing, or both fall together, the even halves remain.
    if (Cycle > 0.f && LeftDown >= 0.f && RightDown >= 0.f && LeftDown != RightDown &&
        RootTravelAcross(Sequence, RightDown, LeftDown, OntoLeft) && RootTravelAcross(Sequence, LeftDown, RightDown, OntoRight)) {
      Walk.Lengths[0] = OntoLeft;
      Walk.Lengths[1] = OntoRight;
    }
    // The walk's figures the states read come from the same strides.
    if (Cycle > 0.f) {
      // Half a cycle is one average step.
      if (mOwnerPawn) mOwnerPawn->mLocomotionDistance = 0.5f * Cycle;
      mMaxLocomotionSpeed = Max(mMaxLocomotionSpeed, Walk.Speed);
    }
  }
  if (Walk.Lengths[0] <= 0.f && Walk.Lengths[1] <= 0.f) return FALSE;
  _Left = Walk.Lengths[0];
  _Right = Walk.Lengths[1];
  return TRUE;
}

namespace {

// Measures again only when the sequence differs from the cached one. A null sequence clears the
// slot, so the old stride is not reported after the animation has gone.
FLOAT CachedWholeStride(UGloamNPCAnimComponent::FNavStrideMeasure& _Measure, UAnimSequence* _Sequence) {
  if (!_Sequence) {
    _Measure = UGloamNPCAnimComponent::FNavStrideMeasure();
    return 0.f;
  }
  if (!_Measure.bMeasured || _Measure.Sequence != _Sequence) {
    _Measure = UGloamNPCAnimComponent::FNavStrideMeasure();
    _Measure.Sequence = _Sequence;
    _Measure.bMeasured = TRUE;
    MeasureWholeStride(_Sequence, _Measure);
  }
  return _Measure.Lengths[0];
}

}  // namespace

FLOAT UGloamNPCAnimComponent::GetNavStartStride() { return CachedWholeStride(mNavStrides[NAVSTRIDE_Start], FindNavAnimSequence(NAVANIM_Idle2Move)); }

// Mode 1 measures the walk stop and mode 2 the run stop; other modes give 0. Each has its own
// slot, so switching between them does not discard a measurement.
FLOAT UGloamNPCAnimComponent::GetNavStopStride(INT _MovementMode) {
  static const FName NAME_WalkStop(TEXT("MoveStop_RtPass_Lt0"));
  static const FName NAME_RunStop(TEXT("RunStop"));
  if (_MovementMode != 1 && _MovementMode != 2) return 0.f;
  const USkeletalMeshComponent* Mesh = mOwnerPawn ? mOwnerPawn->Mesh : nullptr;
  UAnimSequence* Stop = Mesh ? Mesh->FindAnimSequence(_MovementMode == 1 ? NAME_WalkStop : NAME_RunStop) : nullptr;
  return CachedWholeStride(mNavStrides[_MovementMode == 1 ? NAVSTRIDE_WalkStop : NAVSTRIDE_RunStop], Stop);
}

const FVector& UGloamNPCAnimComponent::OnPawnLanded(UBOOL skipLog) {
  // Unless skipLog is set, a landing also clears the destination A flag through this call,
  // provided the component ticks.
  if (!skipLog) LogMovementState();
  mFlags |= NPCANIMFLAG_Landed;
  return mLandingVector;
}

void UGloamNPCAnimComponent::LogMovementState() {
  // The trace behind bit 15 writes nothing; only the destination goes.
  if (bTickComponent) mFlags &= ~NPCANIMFLAG_DestinationA;
}

// -- Events -------------------------------------------------------------------------------------

void UGloamNPCAnimComponent::DispatchKindedEventToListeners(const FGloamNPCKindedEvent& _Event) {
  // Kinds 11 and 14 are mirrored into the pawn's flags before the listeners run, so a listener
  // reading those flags sees the new value. A zero mValue clears the bit.
  if (mOwnerPawn && (_Event.mKind == 11 || _Event.mKind == 14)) {
    const DWORD Bit = _Event.mKind == 11 ? NPCFLAG_KindedBit10 : NPCFLAG_KindedBit11;
    if (_Event.mValue) mOwnerPawn->mNPCFlags |= Bit;
    else mOwnerPawn->mNPCFlags &= ~Bit;
  }
  // Only kinds 0-14 have listeners.
  if (_Event.mKind >= NumKindedEventKinds) return;
  // Iterates over a copy, as a listener may unregister itself while handling the event.
  for (IGloamNPCKindedListener* Listener : TArray<IGloamNPCKindedListener*>(mKindedListeners[_Event.mKind])) {
    Listener->OnKindedEvent(this, _Event);
  }
}

void UGloamNPCAnimComponent::DispatchHitEvent(const FGloamHitDescription& _Hit, BYTE _Kind, INT _Value) {
  FGloamNPCKindedEvent Event;
  Event.mKind = _Kind;
  // Kind 8 alone carries the details of the hit; for other kinds the listeners get the kind and
  // the event's defaults. Without a pawn the facing is taken as +X.
  if (_Kind == 8) {
    const FVector Facing = mOwnerPawn ? mOwnerPawn->Rotation.Vector() : FVector(1.f, 0.f, 0.f);
    Event.mbFromBehind = (_Hit.HitDirection | Facing) <= 0.f;
    Event.mValue = _Value;
    Event.mOrientation = _Hit.mDirectionClass;
    Event.mLocId = _Hit.HitZone;
  }
  DispatchKindedEventToListeners(Event);
}

void UGloamNPCAnimComponent::NotifyPathUnchanged() {
  // Like the notifiers after it, this drops the event when the machine is not running.
  if (!mStateContext || !IsStateMachineRunning()) return;
  FGloamNPCPathUnchangedEvent Event;
  mStateMachine->DispatchEvent(Event);
}

// The float counterpart of the value branch in OnAnimNotify: mValue is filled here and mbInteger
// is left at its default.
void UGloamNPCAnimComponent::NotifyAnimValue(FLOAT _Value) {
  if (!mStateContext || !IsStateMachineRunning()) return;
  FGloamNPCNotifyEvent Event;
  Event.mValue = _Value;
  mStateMachine->DispatchEvent(Event);
}

void UGloamNPCAnimComponent::NotifyImpact(const FGloamHitDescription& _Hit, INT _Info) {
  if (!mStateContext || !IsStateMachineRunning()) return;
  FGloamNPCImpactEvent Event;
  Event.mHit = _Hit;
  Event.mInfo = _Info;
  mStateMachine->DispatchEvent(Event);
}

void UGloamNPCAnimComponent::NotifyRootMotion(USkeletalMeshComponent* _Mesh, const FRotator& _Rotation, FLOAT _DeltaTime) {
  // Asks for a valid bot as well, matching the condition under which Tick runs the machine.
  if (!mStateContext || !IsStateMachineRunning() || !GetValidBot()) return;
  FGloamNPCRootMotionEvent Event;
  Event.mMesh = _Mesh;
  Event.mRotation = _Rotation;
  // The navigation states may rewrite the translation before the movement takes it.
  if (_Mesh) Event.mTranslation = &_Mesh->RootMotionDelta.Translation;
  Event.mDeltaTime = _DeltaTime;
  mStateMachine->DispatchEvent(Event);
}

// ----------------------------------------------------------------------------------------------
// Animation-tree variables.

namespace {

// Short names for the blackboard's value types, so a row's Type can be stored in an entry
// unchanged.
enum EAnimTreeVarType : BYTE { TV_Int = ANIMVALUE_Int, TV_Float = ANIMVALUE_Float, TV_Bool = ANIMVALUE_Bool, TV_Vector = ANIMVALUE_Vector2D };

// One tree variable: its name, from which the blackboard key is made, and its type, which fixes
// how many bytes it takes.
struct FAnimTreeVarRow {
  const TCHAR* Name;
  BYTE Type;
};

// Handle order; the tree and the writer below share it.
const FAnimTreeVarRow GAnimTreeVarRows[UGloamNPCAnimComponent::NumAnimTreeVariables] = {
    {TEXT("Feedback_eAnimQuadrant"), TV_Int},
    {TEXT("Feedback_fPitchAngle"), TV_Float},
    {TEXT("Base_SlopeAngle"), TV_Float},
    {TEXT("Base_eActionAnimTreeState"), TV_Int},
    {TEXT("Base_eAnimTreeState"), TV_Int},
    {TEXT("Base_eCurrentSubStance"), TV_Int},
    {TEXT("Base_TransitionToStrafe"), TV_Bool},
    {TEXT("Movement_fAdjustedTurnOnSpotRatio"), TV_Float},
    {TEXT("Movement_fNavigationScale"), TV_Float},
    {TEXT("Movement_fTurnRate"), TV_Float},
    {TEXT("Movement_fRunScaleSpeed"), TV_Float},
    {TEXT("Movement_fMoveSetPlayRate"), TV_Float},
    {TEXT("Movement_bSupportsMirroring"), TV_Bool},
    {TEXT("Movement_eAnimMovementSpeedPlantTurn"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedStart"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedStop"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedMove"), TV_Int},
    {TEXT("Movement_fAnimMovementStopTurnAngle"), TV_Float},
    {TEXT("Movement_fAnimMovementStartTurnAngle"), TV_Float},
    {TEXT("Movement_fAnimMovementStrafeAngle"), TV_Float},
    {TEXT("Movement_eAnimMovementToIdle"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedForward"), TV_Int},
    {TEXT("Movement_fRootMotionRotationModifierStopTurn"), TV_Float},
    {TEXT("Movement_iCycleBreakerID"), TV_Int},
    {TEXT("CustomAction_fActiveChannel"), TV_Float},
    {TEXT("Investigation_eAnimState"), TV_Int},
    {TEXT("Investigation_eType"), TV_Int},
    {TEXT("Investigation_fAngle"), TV_Float},
    {TEXT("Movement_bAnimNavigationEnabled"), TV_Bool},
    {TEXT("LightSource_fBlendRatio"), TV_Float},
    {TEXT("LightSource_ePosition"), TV_Int},
    {TEXT("PlantAndTurn_eBasePose"), TV_Int},
    {TEXT("PlantAndTurn_fTurnAngle"), TV_Float},
    {TEXT("PlantAndTurn_bWideAltTurn"), TV_Bool},
    {TEXT("Reaction_fAngle"), TV_Float},
    {TEXT("Reaction_eInitialStance"), TV_Int},
    {TEXT("Reaction_eNewReactionType"), TV_Int},
    {TEXT("SetStance_bMainWeaponEquipped"), TV_Bool},
    {TEXT("SetStance_eSourceStance"), TV_Int},
    {TEXT("SetStance_eTargetStance"), TV_Int},
    {TEXT("SetStance_eWeaponRequestStance"), TV_Int},
    {TEXT("Base_fUpperBodyNavigationRatio"), TV_Float},
    {TEXT("Base_fLowerBodyNavigationRatio"), TV_Float},
    {TEXT("Base_fUpperBodyOverrideRatio"), TV_Float},
    {TEXT("Feedback_eType"), TV_Int},
    {TEXT("FreeTargetting_fUpperBodyOverride"), TV_Float},
    {TEXT("FreeTargetting_eMode"), TV_Int},
    {TEXT("FreeTargetting_eTargettingState"), TV_Int},
    {TEXT("FreeTargetting_eState"), TV_Int},
    {TEXT("FreeTargetting_vWeight"), TV_Vector},
    {TEXT("FreeTargetting_fShootingWeight"), TV_Float},
    {TEXT("Stairs_eAnimState"), TV_Int},
    // An integer in the tree, though it holds a flag.
    {TEXT("Stairs_bMirroringOn"), TV_Int},
    {TEXT("Stairs_bGoingUp"), TV_Bool},
    {TEXT("Damage_fOverrideWeight"), TV_Float},
    {TEXT("Damage_eDamageType"), TV_Int},
    {TEXT("Damage_eAnimOrientation"), TV_Int},
    {TEXT("Damage_eDamageLocation"), TV_Int},
    {TEXT("Damage_mOverrideBoneID"), TV_Int},
    {TEXT("Damage_eAnimState"), TV_Int},
    {TEXT("Damage_fAngle"), TV_Float},
    {TEXT("Damage_bAnticipated"), TV_Bool},
    {TEXT("CombatSystem_IsInGenericProne"), TV_Bool},
    {TEXT("CombatSystem_IsInnerRingAttacker"), TV_Bool},
    {TEXT("CombatSystem_IsInCombat"), TV_Bool},
    {TEXT("MeleeCombat_BlackJackAttack"), TV_Int},
    {TEXT("CombatSystem_DefensiveMoodBlendValue"), TV_Float},
    {TEXT("CombatSystem_OffensiveMoodBlendValue"), TV_Float},
    {TEXT("CombatSystem_ExhaustedMoodBlendValue"), TV_Float},
};

// The two-component vector takes 8 bytes; integers, floats and flags take one 32-bit word each.
INT RowSize(BYTE _Type) { return _Type == TV_Vector ? 8 : 4; }

// Copies the bits without converting the number: 1.0 becomes 0x3F800000, which the tree reads back
// as a float.
DWORD Word(FLOAT _Value) {
  DWORD Out;
  memcpy(&Out, &_Value, sizeof(Out));
  return Out;
}
// Brings a flag to exactly 0 or 1, since a UBOOL may hold other non-zero values.
DWORD Word(UBOOL _Flag) { return _Flag ? 1u : 0u; }
DWORD Bit(DWORD _Word, DWORD _Mask) { return (_Word & _Mask) != 0 ? 1u : 0u; }

FLOAT TriggerValue(const UGloamAISchmittTrigger* _Trigger) { return _Trigger ? _Trigger->mValue : 0.f; }
UBOOL TriggerOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbOn; }

// Every variable's 32-bit words (the vector takes two), in handle order.
// The vector row's second word follows the 69.
constexpr INT VectorRow = 49;
// One word per variable plus the vector's second component: 69 + 1 = 70.
constexpr INT NumGatheredWords = UGloamNPCAnimComponent::NumAnimTreeVariables + 1;

// Reads the component and pawn into one array whose order must match GAnimTreeVarRows. A new
// variable needs a row, a word at the same index and a higher count; one inserted before the
// vector also shifts VectorRow. A missing pawn gives zeros for the values taken from it.
void GatherAnimTreeWords(const UGloamNPCAnimComponent& _C, DWORD (&_Out)[NumGatheredWords]) {
  const UGloamNPCAnimComponent::FTreeValues& V = _C.mTreeValues;
  const AGloamPawn_NPC* P = _C.mOwnerPawn;
  FLOAT DefensiveMood = 0.f;
  // The strong trigger forces full weight. The ordinary one passes its value on only while
  // switched on, so a value still below its threshold does not show in the pose.
  if (P && TriggerOn(P->mStrongDefensiveMoodTrigger)) DefensiveMood = 1.f;
  else if (P && TriggerOn(P->mDefensiveMoodTrigger)) DefensiveMood = P->mDefensiveMoodTrigger->mValue;
  const BYTE Override = P ? P->GetOverrideState() : 0;
  const DWORD Words[NumGatheredWords] = {
      V.FeedbackQuadrant,
      Word(_C.mPitchBlend.Current),
      Word(V.SlopeAngle),
      V.ActionTreeState,
      _C.mStateByte,
      _C.mStanceByte,
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe),
      Word(V.TurnOnSpotRatio),
      Word(_C.mStanceAnimValue),
      Word(V.TurnRate),
      Word(V.RunSpeedScale),
      Word(V.MoveSetPlayRate),
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored),
      V.PlantTurnSpeed,
      V.StartSpeed,
      V.StopSpeed,
      V.MoveSpeed,
      Word(V.StopTurnAngle),
      Word(V.StartTurnAngle),
      Word(V.StrafeAngle),
      V.ToIdle,
      V.ForwardSpeed,
      Word(V.StopTurnRootRotationModifier),
      (DWORD)V.CycleBreakerID,
      Word(V.ActiveCustomActionChannel),
      V.InvestigationState,
      V.InvestigationType,
      Word(V.InvestigationAngle),
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_AnimNavigation),
      Word(_C.mLightSourceBlend),
      _C.mLightSourcePosition,
      V.PlantAndTurnPose,
      Word(V.PlantAndTurnAngle),
      Bit(V.PlantAndTurnFlags, 0x1),
      Word(V.ReactionAngle),
      V.ReactionInitialStance,
      V.ReactionType,
      Bit(V.StanceChangeFlags, 0x2),
      V.SourceStance,
      V.TargetStance,
      V.WeaponRequestStance,
      Word(_C.mUpperBodyBlend.Current),
      Word(_C.mLowerBodyBlend.Current),
      Word(V.UpperBodyOverrideRatio),
      V.FeedbackType,
      Word(_C.mFreeTargetingBlend.Current),
      _C.mFreeTargetingMode,
      V.TargetingState,
      _C.mFreeTargetingSubState,
      Word(V.FreeTargetingWeight[0]),
      Word(V.ShootingWeight),
      V.StairsState,
      Bit(V.StairsFlags, 0x1),
      Bit(V.StairsFlags, 0x2),
      Word(V.DamageOverrideWeight),
      V.DamageType,
      V.DamageOrientation,
      V.DamageLocation,
      (DWORD)V.OverrideBoneID,
      V.DamageState,
      Word(V.DamageAngle),
      Bit(V.DamageFlags, 0x1),
      Word((UBOOL)(Override == 1 || Override == 24)),
      Word((UBOOL)(P && P->IsInnerRingAttacker())),
      Word((UBOOL)(P && (P->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_Aware) != 0)),
      P ? P->mBlackJackAttack : 0u,
      Word(DefensiveMood),
      Word(P ? TriggerValue(P->mOffensiveMoodTrigger) : 0.f),
      Word(P ? TriggerValue(P->mExhaustedMoodTrigger) : 0.f),
      Word(V.FreeTargetingWeight[1]),
  };
  memcpy(_Out, Words, sizeof(Words));
}

FAnimBlackboard* VariableTableOf(const UGloamNPCAnimComponent& _C) {
  return _C.mOwnerPawn ? _C.mOwnerPawn->GetAnimationInputBlackboard() : nullptr;
}

}  // namespace

const TCHAR* const NPCNavAnimStateVariableName = TEXT("Movement_eNavAnimState");

// Gives null outside the table, so callers can walk the indices until the names end.
const TCHAR* GetNPCAnimTreeVariableName(INT _Index) {
  return _Index >= 0 && _Index < UGloamNPCAnimComponent::NumAnimTreeVariables ? GAnimTreeVarRows[_Index].Name : nullptr;
}

namespace {

// The variable's offset in the table, added with its type when missing; no handle for one of
// another size, rather than a write past its end.
WORD BindVariable(FAnimBlackboard& _Table, const TCHAR* _Name, BYTE _Type) {
  const DWORD Key = GetAnimInputKey(FName(_Name));
  const INT Offset = _Table.FindOrAdd(Key, RowSize(_Type), nullptr);
  // Handles are stored as 16-bit words and one value is reserved for "no handle", so an offset at
  // or above it cannot be represented.
  if (Offset == INDEX_NONE || Offset >= UGloamNPCAnimComponent::AnimTreeNoHandle) {
    return UGloamNPCAnimComponent::AnimTreeNoHandle;
  }
  FAnimBlackboardEntry& Entry = _Table.GetEntry(_Table.FindEntry(Key));
  // An entry that already has a type keeps it; the type is filled in for untyped ones.
  if (Entry.ValueType == ANIMVALUE_None) Entry.ValueType = _Type;
  return (WORD)Offset;
}

}  // namespace

void UGloamNPCAnimComponent::BindAnimTreeVariables() {
  mVariableHandles.Empty();
  // Every slot starts without a handle, so a missing table still leaves an array of the length the
  // writer expects, with each slot skipped.
  for (INT i = 0; i < NumAnimTreeVariables; ++i) mVariableHandles.AddItem(AnimTreeNoHandle);
  mNavAnimStateHandle = AnimTreeNoHandle;
  FAnimBlackboard* Table = VariableTableOf(*this);
  if (!Table) return;
  for (INT i = 0; i < NumAnimTreeVariables; ++i) {
    // Offsets are stored instead of addresses because adding entries can enlarge the table and
    // move its data.
    mVariableHandles(i) = BindVariable(*Table, GAnimTreeVarRows[i].Name, GAnimTreeVarRows[i].Type);
  }
  mNavAnimStateHandle = BindVariable(*Table, NPCNavAnimStateVariableName, TV_Int);
}

void UGloamNPCAnimComponent::WriteAnimTreeVariables() {
  FAnimBlackboard* Table = VariableTableOf(*this);
  // Covers the case where binding has not happened yet or the handles were emptied: indexing the
  // array would then run past its end.
  if (!Table || mVariableHandles.Num() != NumAnimTreeVariables) return;
  DWORD Words[NumGatheredWords];
  GatherAnimTreeWords(*this, Words);
  const INT DataSize = Table->GetDataSize();
  if (DataSize == 0) return;
  // Fetched anew at each write, as the storage may have moved since the last tick.
  BYTE* Data = Table->Get<BYTE>(0);
  const WORD* Handles = mVariableHandles.GetData();
  for (INT i = 0; i < NumAnimTreeVariables; ++i) {
    const INT Handle = Handles[i];
    // No storage, or a table emptied since the binding: nothing to write into.
    if (Handle == AnimTreeNoHandle || Handle + (i == VectorRow ? 8 : 4) > DataSize) continue;
    memcpy(Data + Handle, &Words[i], 4);
    // The second component comes from the extra word at index 69. At handle 196 in a 200-byte
    // table the vector would need 204 bytes, so the check above skips both halves.
    if (i == VectorRow) memcpy(Data + Handle + 4, &Words[NumAnimTreeVariables], 4);
  }
  // This variable is outside the row table and has its own handle, hence its own bounds check.
  if (mNavAnimStateHandle != AnimTreeNoHandle && mNavAnimStateHandle + 4 <= DataSize) {
    // Widened to 32 bits first, because the copy below takes four bytes.
    const DWORD NavAnim = mNavAnimState;
    memcpy(Data + mNavAnimStateHandle, &NavAnim, 4);
  }
}

// The tree reports back through the output blackboard: bit 0 of the entry's first word says
// whether the navigation root is active. A missing table, a missing entry or one shorter than four
// bytes counts as inactive.
UBOOL UGloamNPCAnimComponent::IsNavigationRootActive() const {
  FAnimBlackboard* Outputs = mOwnerPawn ? mOwnerPawn->GetAnimationOutputBlackboard() : nullptr;
  if (!Outputs) return FALSE;
  static const DWORD Key = GetAnimInputKey(FName(TEXT("//NavigationRoot")));
  const INT Index = Outputs->FindEntry(Key);
  if (Index == INDEX_NONE || Outputs->GetEntry(Index).Size < (INT)sizeof(DWORD)) return FALSE;
  DWORD First;
  memcpy(&First, Outputs->GetData(Outputs->GetEntry(Index).Offset), sizeof(First));
  return (First & 0x1) != 0;
}
