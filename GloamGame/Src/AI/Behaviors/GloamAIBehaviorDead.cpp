/*
 * Takes an NPC from its killing event to a body that can be dragged. Decide announces the death
 * and picks a route: the object the NPC was using, a ragdoll, or the dead body directly. Dead then
 * lets the body settle, checks for a long fall and watches for a grab, which leads to BeingDragged
 * and, once released, back to Ragdoll. State changes bypass the wait state, so a ragdoll started
 * in one state keeps running in the next. The pawn's body state, flag bits and death mode carry
 * decisions between updates.
 */
#include "Behaviors/GloamAIBehaviorDead.h"

#include "Behaviors/GloamAIBehaviorBeingDragged.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCLite.h"
#include "GloamNames.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "GloamSeqEvt_NpcDead.h"
#include "GloamSmartObject.h"
#include "GloamPawnARInteract.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDead) {
  CONFIG(AI);
  PROPERTY(mRagdollBehavior);
  PROPERTY(mDeathRequest);
  PROPERTY(mSavedOverrideState);
  PROPERTY_INT(mDeadFlags);
  PROPERTY(mSettleDelay, CPF_Config);
  // Compared with a squared velocity, which saves a square root: a value of 100 stands for a speed
  // of 10.
  PROPERTY(mSettleSpeedSquared, CPF_Config);
  PROPERTY(mSettleTimer);
  PROPERTY(mFallCheckTimer);
}

namespace {

// Override event types: knocked out (62, 63), a trick override (66), a fall or a landing (67), a
// special death (65).
constexpr BYTE EventKnockedOut = 62;
// This type goes to the ragdoll even when the pawn's death mode asks for an animation.
constexpr BYTE EventKnockedOutQuiet = 63;
constexpr BYTE EventSpecialDeath = 65;
constexpr BYTE EventTrick = 66;
constexpr BYTE EventFall = 67;
// mNPCFlags bits: the body fell from a height (stops the fall check); the death animation asks
// for a ragdoll; it asks for lying still.
constexpr DWORD NPCFlagFell = 1u << 15;
constexpr DWORD NPCFlagAnimRagdoll = 1u << 8;
constexpr DWORD NPCFlagAnimLieStill = 1u << 9;
// mNPCFlags2 bits: the hero grabbed the body (5), and the push bits of his moves (6, 7); the body
// was still interacting when it left its smart object.
constexpr DWORD NPCFlags2Grabbed = 1u << 5;
// Includes the grab bit, so clearing this mask also marks the grab as handled.
constexpr DWORD NPCFlags2PushBits = (1u << 5) | (1u << 6) | (1u << 7);
constexpr DWORD NPCFlags2DiedInteracting = 1u << 21;
// Hit flag bits.
constexpr DWORD HitBit0 = 1u << 0;
constexpr DWORD HitBit1 = 1u << 1;
constexpr DWORD HitBit2 = 1u << 2;
constexpr DWORD HitBit14 = 1u << 14;
constexpr DWORD HitBit17 = 1u << 17;
constexpr DWORD HitBit23 = 1u << 23;
// Body states: lying, draggable, grabbed.
constexpr BYTE BodyLying = 1;
constexpr BYTE BodyDraggable = 2;
constexpr BYTE BodyGrabbed = 3;
// Death modes (the pawn's byte): a death animation; straight to the dead body; done.
constexpr BYTE DeathModeAnimation = 1;
constexpr BYTE DeathModeBody = 2;
constexpr BYTE DeathModeDone = 3;
// The ragdoll layer and state of a body going down, and of one lying still.
constexpr BYTE DeadRagdollLayer = 2;
constexpr BYTE DeadRagdollState = 1;
constexpr BYTE StillRagdollState = 4;
// The NPC-lite actors told of the death, and the room state they set.
constexpr FLOAT NPCLiteRadius = 1000.f;
constexpr FLOAT FallCheckPeriod = 0.5f;
constexpr FLOAT FallCheckReach = 10000.f;
constexpr DWORD FallCheckTraceFlags = 8397023u;
// Bark: category, its option byte, the default context and those of the death kinds.
constexpr BYTE DeathBarkCategory = 2;
constexpr BYTE DeathBarkOption = 4;
constexpr BYTE DeathBarkContext = 15;
// Override-option bit: no death bark.
constexpr DWORD OverrideOptionNoBark = 1u << 3;

// The game's switch that lets a killing arrow pin the body behind it.
constexpr DWORD GameFlagPinBodies = 1u << 6;

// A missing pawn, world info or game info of the expected class counts as the option being off.
UBOOL IsPinOptionOn(const AActor* _Pawn) {
  const AWorldInfo* Info = _Pawn ? _Pawn->GetWorldInfo() : nullptr;
  const AGloamGameInfo* Game = Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
  return Game && (Game->mGameFlags & GameFlagPinBodies);
}

UBOOL IsKnockOut(BYTE _Type) { return _Type == EventKnockedOut || _Type == EventKnockedOutQuiet; }

}  // namespace

UGloamAIBehaviorDead::UGloamAIBehaviorDead() { mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead; }

// The order of the tests is the priority. A special death beats the saved override state, which
// beats a knock-out, and the hit flags are read last.
BYTE UGloamAIBehaviorDead::GetDeathKind() const {
  const UGloamAIEventOverride* Event = mOverrideEvent;
  const BYTE Type = Event ? Event->mType : 0;
  if (Type == EventSpecialDeath) return DEATHKIND_Special;
  if (mSavedOverrideState == 1 || mSavedOverrideState == 24) return DEATHKIND_InOverride;
  if (IsKnockOut(Type)) return DEATHKIND_KnockedOut;
  // Without an event Type is 0, which is no knock-out, so the case ends here before the hit is
  // read.
  if (!Event) return DEATHKIND_Default;
  static const FName ExplosiveArrow(TEXT("Consumables_ExplosiveArrow"));
  if (Event->mHit.WeaponId == ExplosiveArrow) return DEATHKIND_Explosion;
  const DWORD Flags = Event->mHit.mHitFlags;
  // Bit 0 is enough alone, while bit 2 needs bit 14 beside it. Tested before bit 23, so a hit with
  // bits 0 and 23 gives the head kind.
  if ((Flags & HitBit0) || ((Flags & HitBit2) && (Flags & HitBit14))) return DEATHKIND_Head;
  if (Flags & HitBit1) return DEATHKIND_Head;
  if (Flags & HitBit23) return DEATHKIND_Special;
  return DEATHKIND_Default;
}

void UGloamAIBehaviorDead::Start() {
  // Read before the base class starts, so that GetDeathKind judges by the state the NPC was in
  // when it died.
  if (AGloamPawn_NPC* Pawn = GetPawn()) mSavedOverrideState = Pawn->GetOverrideState();
  // The death has its own bark.
  mOverrideFlags &= ~OVERRIDE_Bark;
  ChangeStateUnlessIn(STATE_Decide);
  UGloamAIBehaviorOverride::Start();
}

void UGloamAIBehaviorDead::Complete(INT /*_Result*/) {
  // Never a success: the body is held until the behaviour is replaced or aborted.
  MarkEnded();
}

// Each path returns 2; what differs is the side effect, a push on a running ragdoll or the record
// of a fall. A pawn that is not dead gets neither.
INT UGloamAIBehaviorDead::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!_Event || !Pawn || !Pawn->IsDead()) return 2;
  // A body whose ragdoll runs still reacts to hits.
  if ((_Event->mHit.mHitFlags & (HitBit0 | HitBit1 | HitBit17)) && Pawn->Mesh && Pawn->Mesh->PhysicsAssetInstance &&
      Pawn->GetRagdollState() != GLOAMPAWN_NoRagdollState) {
    Pawn->ApplyRagdollHit(_Event->mHit);
  }
  if ((Pawn->mNPCFlags & NPCFlagFell) || (_Event->mType != EventFall && _Event->mType != EventTrick)) return 2;
  // Shared with UpdateFallCheck, so whichever notices the fall first publishes it and the other
  // stays quiet.
  Pawn->mNPCFlags |= NPCFlagFell;
  PublishOverrideStateAgain(Pawn);
  return 2;
}

void UGloamAIBehaviorDead::GoTo(INT _State) {
  // At once: the wait state would stop the ragdoll that the body keeps from state to state.
  if (GetState() != _State) ChangeState(_State, FALSE);
}

// Sends the same override state once more after the fell flag is set, giving subscribers a moment
// to read the flag.
void UGloamAIBehaviorDead::PublishOverrideStateAgain(AGloamPawn_NPC* _Pawn) {
  UBroadcastPublisher* Publisher = _Pawn->mStatePublisher;
  if (!Publisher || !Publisher->IsSubscribed()) return;
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(_Pawn), FBroadcastValue::MakeInteger(_Pawn->mOverrideState),
                                    FBroadcastValue::MakeInteger(_Pawn->mPreviousOverrideState)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_NPCOverrideStateChanged;
  // Must match the length of Values, whose order is pawn, current state, previous state.
  Message.ValueCount = 3;
  Message.Values = Values;
  Publisher->Publish(Message);
}

void UGloamAIBehaviorDead::AlertWitnessRoom(AGloamPawn_NPC* _Pawn) {
  const UGloamRoomSystem* Rooms = GetRoomSystemFromPawn(_Pawn);
  if (!Rooms) return;
  TArray<FGloamGatheredActor> Near;
  // Searches the dead pawn's own room, within NPCLiteRadius of the body.
  Rooms->GatherRoomActorsOfClass(_Pawn->GetCurrentRoomId(), AGloamNPCLite::StaticClass(), _Pawn->Location, NPCLiteRadius, Near);
  // The first townsperson who sees the death alarms the room it stands in.
  for (const FGloamGatheredActor& Entry : Near) {
    auto* Lite = Cast<AGloamNPCLite>(Entry.Actor);
    if (!IsLiveActor(Lite) || !Lite->CanSeeActor(_Pawn)) continue;
    if (AGloamKynapseRoom* Room = GetRoomByID(Lite->RoomId)) Room->mIsAlerted = 1;
    // Stops at the first witness even if no room is found for its id, so at most one room is
    // alerted.
    return;
  }
}

void UGloamAIBehaviorDead::FireDeadEvents(AGloamPawn_NPC* _Pawn) {
  UGloamSeqEvt_NpcDead::NotifyDead(_Pawn, mOverrideEvent && mOverrideEvent->IsOverrideActive());
}

void UGloamAIBehaviorDead::CompleteRagdollBehavior() {
  if (mRagdollBehavior && !mRagdollBehavior->IsEnded()) mRagdollBehavior->Complete(0);
}

// Only prepares the behaviour; the caller hands it to StartSubBehavior. That gap lets EnterRagdoll
// add the killing hit first.
UBOOL UGloamAIBehaviorDead::StartRagdollBehavior(const FGloamRagdollSetup& _Setup) {
  CompleteRagdollBehavior();
  // Cleared before the pool is asked, so a failure leaves no pointer to the ragdoll just
  // completed.
  mRagdollBehavior = nullptr;
  auto* Ragdoll = Cast<UGloamAIBehaviorRagdoll>(MakePooledBehavior(UGloamAIBehaviorRagdoll::StaticClass()));
  if (!Ragdoll) return FALSE;
  Ragdoll->Init(mController);
  Ragdoll->SetRagdollSetup(_Setup);
  mRagdollBehavior = Ragdoll;
  return TRUE;
}

FGloamRagdollSetup UGloamAIBehaviorDead::MakeDownSetup(AGloamPawn_NPC* _Pawn) const {
  FGloamRagdollSetup Setup;
  Setup.mRequest.mDuration = 0.f;
  Setup.mRequest.mLayer = DeadRagdollLayer;
  Setup.mRequest.mRagdollState = DeadRagdollState;
  // The impulse option is set only for a push vector that is not zero, so an unpushed body just
  // drops.
  if (_Pawn && !_Pawn->mPushVector.IsZero()) Setup.mOptions |= UGloamAIBehaviorRagdoll::RAGDOLLOPTION_RegionImpulse;
  if (_Pawn) Setup.mRegionImpulse = _Pawn->mPushVector;
  return Setup;
}

// Silent for an NPC already recorded dead or an event that forbids the bark. _Argument becomes the
// bark's timing type.
void UGloamAIBehaviorDead::StartDeathBark(AGloamPawn_NPC* _Pawn, BYTE _Argument) {
  if (!_Pawn) return;
  if (mController && mController->WasRecordedDead()) return;
  if (mOverrideEvent && (mOverrideEvent->mOverrideOptions & OverrideOptionNoBark)) return;
  BYTE Context = DeathBarkContext;
  switch (GetDeathKind()) {
    case DEATHKIND_Head:
      // For a head death an active override gives 16, else override mode 5 gives 17; with neither,
      // the default 15 stays.
      if (mOverrideEvent && mOverrideEvent->IsOverrideActive()) Context = 16;
      else if (mOverrideEvent && mOverrideEvent->mOverrideMode == 5) Context = 17;
      break;
    case DEATHKIND_KnockedOut:
      Context = 13;
      break;
    case DEATHKIND_Special:
      Context = 11;
      break;
    default:
      break;
  }
  FGloamBarkParams Params;
  Params.ExchangeRole = DeathBarkCategory;
  Params.SetKindTwo(Context);
  Params.PriorityType = DeathBarkOption;
  Params.TimingType = _Argument;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, _Pawn, this);
  // Kept so that EnterRagdoll can find a bark that is still waiting and replace it.
  mBarkRequest = Request;
  // A refused death bark is dropped.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

// -- The machine ------------------------------------------------------------------------------------

void UGloamAIBehaviorDead::EnterDecide(AGloamPawn_NPC* _Pawn) {
  const BYTE Type = mOverrideEvent ? mOverrideEvent->mType : 0;
  // With no event Type is 0, so the death counts as not knocked out.
  if (!IsKnockOut(Type)) mDeadFlags |= DEADFLAG_NotKnockedOut;
  else mDeadFlags &= ~DEADFLAG_NotKnockedOut;
  if (!_Pawn) {
    GoTo(STATE_Ragdoll);
    return;
  }
  // Published before the pawn enters its dead state; subscribers receive the pawn and the event,
  // which may be null.
  if (UBroadcastPublisher* Publisher = _Pawn->mStatePublisher; Publisher && Publisher->IsSubscribed()) {
    const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(_Pawn), FBroadcastValue::MakeObject(mOverrideEvent)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_NPCDeathEvent;
    Message.ValueCount = 2;
    Message.Values = Values;
    Publisher->Publish(Message);
  }
  _Pawn->EnterDeadState();
  // Stays on until the Dead or BeingDragged state is entered, which turn it off.
  _Pawn->SetIsDying(TRUE);
  AlertWitnessRoom(_Pawn);
  if (_Pawn->mHero) FireDeadEvents(_Pawn);

  if (_Pawn->IsInOccupyOrSleep()) {
    // Marks the choice as used: another pass through Decide would read 3 and take the ragdoll
    // route unless the NPC is still in such an interaction.
    _Pawn->mDeathMode = DeathModeDone;
    GoTo(STATE_DyingInInteraction);
    return;
  }
  const BYTE Mode = _Pawn->mDeathMode;
  if (Mode == DeathModeBody) {
    GoTo(STATE_Dead);
  } else if (Mode != DeathModeAnimation || GetDeathKind() == DEATHKIND_Default || Type == EventKnockedOutQuiet) {
    // An animation needs mode 1 and a kind other than the default. Mode 1 with a head death goes
    // to the animation; mode 1 with no event comes here.
    GoTo(STATE_Ragdoll);
  } else {
    _Pawn->mDeathMode = DeathModeDone;
    GoTo(STATE_DeathAnimation);
  }
}

void UGloamAIBehaviorDead::EnterRagdoll(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return;
  const FGloamRagdollSetup Setup = MakeDownSetup(_Pawn);
  UBOOL bNew = TRUE;
  if ((mDeadFlags & DEADFLAG_RepushRagdoll) && mRagdollBehavior && !mRagdollBehavior->IsEnded()) {
    // After LyingStill the ragdoll still runs, so it gets a new request and setup instead of being
    // replaced. bNew then keeps it from being started twice.
    _Pawn->PushRagdollRequest(Setup.mRequest);
    mRagdollBehavior->SetRagdollSetup(Setup);
    bNew = FALSE;
  } else if (!StartRagdollBehavior(Setup)) {
    bNew = FALSE;
  }
  mDeadFlags &= ~DEADFLAG_RepushRagdoll;

  if (mBarkRequest && mBarkRequest->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) {
    // A bark that has not begun is cancelled and asked for again with timing type 1, now that the
    // body goes down.
    mBarkRequest->Cancel(TRUE);
    mBarkRequest = nullptr;
    StartDeathBark(_Pawn, 1);
  }
  // The killing hit pushes (or pins) the body once. Given before the ragdoll starts, so that its
  // first state takes it.
  const DWORD HitFlags = mOverrideEvent ? mOverrideEvent->mHit.mHitFlags : 0;
  if (mRagdollBehavior && (HitFlags & (HitBit0 | HitBit17)) && !(mDeadFlags & DEADFLAG_HitUsed)) {
    // Remembered for the whole death: a body released after a drag enters Ragdoll again and must
    // not be pushed by the same hit.
    mDeadFlags |= DEADFLAG_HitUsed;
    mRagdollBehavior->mHit = mOverrideEvent->mHit;
    DWORD& Flags = mRagdollBehavior->mRagdollFlags;
    Flags |= UGloamAIBehaviorRagdoll::RAGDOLLFLAG_HitImpulse;
    // Pinning needs both the game's switch and hit bit 14. Without either, the hit only pushes.
    const UBOOL bPin = IsPinOptionOn(_Pawn) && (HitFlags & HitBit14);
    Flags = bPin ? (Flags | UGloamAIBehaviorRagdoll::RAGDOLLFLAG_TryPin) : (Flags & ~UGloamAIBehaviorRagdoll::RAGDOLLFLAG_TryPin);
    Flags = (mDeadFlags & DEADFLAG_TimedHitImpulse) ? (Flags | UGloamAIBehaviorRagdoll::RAGDOLLFLAG_TimedImpulse)
                                                    : (Flags & ~UGloamAIBehaviorRagdoll::RAGDOLLFLAG_TimedImpulse);
  }
  // On a refused start the pointer is cleared, so later steps do not address a ragdoll that never
  // ran.
  if (bNew && !StartSubBehavior(mRagdollBehavior)) mRagdollBehavior = nullptr;
}

void UGloamAIBehaviorDead::UpdateDead(AGloamPawn_NPC* _Pawn, FLOAT _DeltaTime) {
  if (_Pawn->mBodyState == BodyLying) {
    // Once below zero the timer stays there, so the speed is tested on each update until the body
    // is slow enough to become draggable.
    mSettleTimer -= _DeltaTime;
    if (mSettleTimer < 0.f && _Pawn->Velocity.SizeSquared() < mSettleSpeedSquared) _Pawn->mBodyState = BodyDraggable;
  }
  if (_Pawn->mNPCFlags2 & NPCFlags2Grabbed) {
    _Pawn->mNPCFlags2 &= ~NPCFlags2PushBits;
    _Pawn->mPushVector.X = 0.f;
    _Pawn->mPushVector.Z = 0.f;
    // Must be set before the ragdoll is completed: OnBehaviorEnded reads it to choose
    // BeingDragged.
    _Pawn->mBodyState = BodyGrabbed;
    CompleteRagdollBehavior();
    // No ragdoll left whose end would hand the body over: the drag starts at once.
    if (!HasRunningSubBehavior()) GoTo(STATE_BeingDragged);
  }
  if (!(_Pawn->mNPCFlags & NPCFlagFell)) UpdateFallCheck(_Pawn, _DeltaTime);
}

void UGloamAIBehaviorDead::UpdateFallCheck(AGloamPawn_NPC* _Pawn, FLOAT _DeltaTime) {
  mFallCheckTimer -= _DeltaTime;
  if (mFallCheckTimer >= 0.f) return;
  // Limits the line check to one per half second. Entering Dead sets the timer to 0, so the first
  // check comes without that wait.
  mFallCheckTimer = FallCheckPeriod;
  UWorld* World = _Pawn->GetWorld();
  if (!World) return;
  const FLOAT HalfHeight = _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
  const FVector Start = _Pawn->Location;
  // Starts at the pawn's centre, so half its height is added to reach the full distance below its
  // feet.
  const FVector End = Start - FVector(0.f, 0.f, HalfHeight + FallCheckReach);
  FCheckResult Hit(1.f);
  // A clear line found no ground.
  if (World->SingleLineCheck(Hit, _Pawn, End, Start, FallCheckTraceFlags)) return;
  // Distance from feet to ground: a centre at 500, a half height of 90 and ground at 100 give 310,
  // which counts as a fall when mFallCheckDistance is 310 or less.
  const FLOAT Drop = _Pawn->Location.Z - HalfHeight - Hit.Location.Z;
  if (Drop < _Pawn->mFallCheckDistance) return;
  _Pawn->mNPCFlags |= NPCFlagFell;
  PublishOverrideStateAgain(_Pawn);
}

UBOOL UGloamAIBehaviorDead::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const UBOOL bEnter = _Kind == GloamFSMCall_Enter;
  const UBOOL bUpdate = _Kind == GloamFSMCall_Update;
  switch (_State) {
    case STATE_Decide:
      if (bEnter) EnterDecide(Pawn);
      return bEnter || bUpdate;
    case STATE_DyingInInteraction:
      if (bEnter) {
        AGloamSmartObject* SmartObject = Pawn ? Pawn->mInteractingSmartObject : nullptr;
        const FGloamSORequestResult Answer =
            SmartObject ? SmartObject->RequestAIEvent(mOverrideEvent, TRUE, Pawn, NAME_None) : FGloamSORequestResult();
        // The smart object plays the death when it takes the event.
        if (Answer.ResultMatchesMode(0)) return TRUE;
        // The object did not take the death, so the NPC leaves the interaction before going down
        // as a ragdoll.
        if (Pawn && Pawn->mCurrentInteractionRequest) Pawn->mCurrentInteractionRequest->Leave(0);
        GoTo(STATE_Ragdoll);
        return TRUE;
      }
      if (bUpdate) {
        // Waits while the interaction lasts, unless the animation asks for a ragdoll earlier.
        if (Pawn && Pawn->IsInteracting() && !(Pawn->mNPCFlags & NPCFlagAnimRagdoll)) return TRUE;
        if (Pawn && Pawn->IsInteracting()) Pawn->mNPCFlags2 |= NPCFlags2DiedInteracting;
        // The interaction has already played the death, so the killing hit must not push the body
        // afterwards.
        mDeadFlags |= DEADFLAG_HitUsed;
        GoTo(STATE_Ragdoll);
        return TRUE;
      }
      return FALSE;
    case STATE_Ragdoll:
      if (bEnter) {
        EnterRagdoll(Pawn);
        // Ragdoll is only passed through: the sub-behaviour started here keeps running while Dead
        // looks after the body.
        GoTo(STATE_Dead);
        return TRUE;
      }
      if (bUpdate) {
        if (Pawn && (Pawn->mNPCFlags2 & NPCFlags2Grabbed)) {
          // Set before completing the ragdoll, whose end notice then leads to BeingDragged.
          Pawn->mBodyState = BodyGrabbed;
          Pawn->mNPCFlags2 &= ~NPCFlags2Grabbed;
          CompleteRagdollBehavior();
        }
        return TRUE;
      }
      return FALSE;
    case STATE_Dead:
      if (bEnter) {
        if (Pawn) {
          Pawn->SetIsDying(FALSE);
          // A fresh body lies until it has settled.
          if (Pawn->mBodyState == 0) Pawn->mBodyState = BodyLying;
          if (UGloamAIKnowledgeHolder* Holder = Pawn->mKnowledgeHolder) {
            // Resets what the NPC knew of disturbances, skipping kinds it holds no knowledge of.
            for (const INT Name : {NAME_SuspiciousDisturbance, NAME_AlertDisturbance, NAME_ChaseDisturbance, NAME_ReactionDisturbance}) {
              if (UGAIK_Disturbance* Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(FName((EName)Name))) Knowledge->Reset();
            }
          }
        }
        mSettleTimer = mSettleDelay;
        mFallCheckTimer = 0.f;
        return TRUE;
      }
      if (bUpdate) {
        if (Pawn) UpdateDead(Pawn, _DeltaTime);
        return TRUE;
      }
      return FALSE;
    case STATE_BeingDragged:
      if (bEnter) {
        // The being-dragged behaviour holds the body until the hero lets it go.
        auto* Dragged = Cast<UGloamAIBehaviorBeingDragged>(MakePooledBehavior(UGloamAIBehaviorBeingDragged::StaticClass()));
        if (Dragged) Dragged->Init(mController);
        if (Pawn) Pawn->SetIsDying(FALSE);
        StartSubBehavior(Dragged);
        return TRUE;
      }
      if (bUpdate) {
        // Also the way out when no drag behaviour could be made or started, so the body does not
        // stay stuck here.
        if (!HasRunningSubBehavior()) GoTo(STATE_Ragdoll);
        return TRUE;
      }
      return FALSE;
    case STATE_LyingStill:
      if (bEnter) {
        // Tells the next EnterRagdoll to reuse this ragdoll if it is still running.
        mDeadFlags |= DEADFLAG_RepushRagdoll;
        FGloamRagdollSetup Setup;
        Setup.mRequest.mLayer = DeadRagdollLayer;
        Setup.mRequest.mRagdollState = StillRagdollState;
        Setup.mRequest.mActive = 1;
        Setup.mFinishMode = UGloamAIBehaviorRagdoll::FINISH_LeaveRequest;
        if (Pawn && Pawn->mRagdollComponent) Pawn->mRagdollComponent->mRagdollFlags &= ~1u;
        if (StartRagdollBehavior(Setup) && !StartSubBehavior(mRagdollBehavior)) mRagdollBehavior = nullptr;
        return TRUE;
      }
      if (bUpdate) {
        if (Pawn && (Pawn->mNPCFlags & NPCFlagAnimRagdoll)) GoTo(STATE_Ragdoll);
        return TRUE;
      }
      return FALSE;
    case STATE_DeathAnimation:
      if (bEnter) {
        // The animation component has no damage request to play a death animation yet: the body
        // goes down as a ragdoll.
        GoTo(STATE_Ragdoll);
        return TRUE;
      }
      if (bUpdate) {
        // Lying still wins when both bits are set; LyingStill then sees the ragdoll bit on its own
        // update and moves on to Ragdoll.
        if (Pawn && (Pawn->mNPCFlags & NPCFlagAnimLieStill)) GoTo(STATE_LyingStill);
        else if (Pawn && (Pawn->mNPCFlags & NPCFlagAnimRagdoll)) GoTo(STATE_Ragdoll);
        return TRUE;
      }
      return FALSE;
    default:
      return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorDead::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (_Behavior && (_Behavior == mSubBehavior || _Behavior == mRagdollBehavior)) {
    AGloamPawn_NPC* Pawn = GetPawn();
    // Tested before the body state, which may still say grabbed when a drag ends. The other order
    // would ask for BeingDragged again, and GoTo would ignore it.
    if (GetState() == STATE_BeingDragged) {
      GoTo(STATE_Ragdoll);
    } else if (Pawn && Pawn->mBodyState == BodyGrabbed) {
      GoTo(STATE_BeingDragged);
    } else if (GetState() == STATE_LyingStill) {
      // A ragdoll that succeeded is dropped, so EnterRagdoll makes a new one instead of pushing a
      // request to it.
      if (mRagdollBehavior && mRagdollBehavior->IsSucceeded()) mRagdollBehavior = nullptr;
      GoTo(STATE_Ragdoll);
    }
    if (mController) mController->RequestExtraUpdatePass();
  }
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
}
