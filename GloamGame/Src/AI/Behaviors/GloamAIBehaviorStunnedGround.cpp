/*
 * Takes a stunned NPC through knock-back, ragdoll, getting up, a recovery loop and a last recovery
 * animation, running a sub-behaviour for the steps. UpdateFSM gets an Enter and Update calls for
 * the states and starts or watches the sub-behaviours, while OnBehaviorEnded moves on when the
 * knock-back or the ragdoll reports its end. The fall direction taken from the knock-back picks
 * the ragdoll's first animation; the body's real orientation picks the get-up pair later. Start
 * opens the NPC to a takedown and End closes it again.
 */
#include "Behaviors/GloamAIBehaviorStunnedGround.h"

#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Behaviors/GloamAIBehaviorKnockBack.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAIBehaviorStunnedGround) {
  CONFIG(AI);
  PROPERTY(mKnockBackBehavior);
  PROPERTY(mRagdollBehavior);
  PROPERTY(mFallDirection);
  PROPERTY(mGetUpLoopAnimID);
  PROPERTY(mGetUpOutAnimID);
  // Start resets this to 0, so a value set before Start is lost. Only exactly 1 leads from the
  // ended knock-back into the ragdoll.
  PROPERTY(mRagdollAfterKnockBack);
  PROPERTY(mRagdollTime, CPF_Config);
  PROPERTY(mMinRagdollTime, CPF_Config);
  PROPERTY(mMaxRagdollTime, CPF_Config);
  PROPERTY(mRestSpeed, CPF_Config);
  PROPERTY(mRagdollDuration, CPF_Config);
  PROPERTY(mGetUpLoopDuration, CPF_Config);
}

namespace {

// Override event types it holds off while the NPC is down or getting up: knock-backs and stuns.
constexpr BYTE EventKnockBack = 61;
constexpr BYTE EventStunned = 70;
// The takedown states the NPC shows: being knocked back, in ragdoll, none.
constexpr BYTE TakedownKnockedBack = 1;
constexpr BYTE TakedownRagdoll = 4;
constexpr BYTE TakedownNone = 0;
// Block flag 0: the takedown the vulnerable NPC is open to.
constexpr BYTE VulnerableTakedownType = 0;
// The knock-back's option bits: its level is given (0), the bits it must not take here (4, 5).
constexpr DWORD KnockBackLevelGiven = 1u << 0;
constexpr DWORD KnockBackClearedOptions = (1u << 4) | (1u << 5);
constexpr BYTE KnockBackLevel = 1;
// The ragdoll it lies in.
constexpr BYTE StunRagdollLayer = 2;
constexpr BYTE StunRagdollState = 2;

}  // namespace

// The state test is a numeric comparison, so it depends on the order of the STATE_ values: a state
// added after STATE_RecoverLoop would not hold these events off.
INT UGloamAIBehaviorStunnedGround::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!_Event) return 0;
  // Down or getting up, further knock-backs and stuns are dropped; the recovery takes them.
  if ((_Event->mType == EventKnockBack || _Event->mType == EventStunned) && GetState() <= STATE_RecoverLoop) return 2;
  return 0;
}

void UGloamAIBehaviorStunnedGround::Start() {
  mRagdollAfterKnockBack = 0;
  UGloamAIBehaviorOverride::Start();
  if (AGloamPawn_NPC* Pawn = mController ? mController->GetGloamPawn_NPC() : nullptr) {
    // The block flag and the vulnerable bit belong together; End clears both.
    Pawn->SetBlockFlag(VulnerableTakedownType);
    Pawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Vulnerable;
  }
}

// Leaves the pointers in place, because OnBehaviorEnded recognises a child by comparing with them;
// End and Abort clear them afterwards.
void UGloamAIBehaviorStunnedGround::CompleteChildren() {
  if (mKnockBackBehavior) mKnockBackBehavior->Complete(0);
  if (mRagdollBehavior) mRagdollBehavior->Complete(0);
}

void UGloamAIBehaviorStunnedGround::Complete(INT _Result) {
  // The children are completed before the parent, so none is left running under an ended
  // behaviour.
  CompleteChildren();
  UGloamAIBehaviorFSM::Complete(_Result);
}

void UGloamAIBehaviorStunnedGround::End() {
  CompleteChildren();
  mKnockBackBehavior = nullptr;
  mRagdollBehavior = nullptr;
  if (AGloamPawn_NPC* Pawn = mController ? mController->GetGloamPawn_NPC() : nullptr) {
    Pawn->ClearBlockFlag(VulnerableTakedownType);
    Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_Vulnerable;
  }
  UGloamAIBehaviorOverride::End();
}

void UGloamAIBehaviorStunnedGround::Abort() {
  UGloamAIBehaviorFSM::Abort();
  CompleteChildren();
  mKnockBackBehavior = nullptr;
  mRagdollBehavior = nullptr;
}

void UGloamAIBehaviorStunnedGround::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // The null test matters because the members may be null as well, and a null argument would then
  // match.
  if (_Behavior && _Behavior == mKnockBackBehavior) {
    // Has to come before the pointer is cleared below, since the direction is read through it.
    CopyFallDirection();
    // An ended behaviour goes to STATE_Done even when a ragdoll was asked for.
    GoTo(mRagdollAfterKnockBack == 1 && !IsEnded() ? STATE_Ragdoll : STATE_Done);
    mKnockBackBehavior = nullptr;
  } else if (_Behavior && _Behavior == mRagdollBehavior) {
    // Applies however the ragdoll ended, whether STATE_GetUp completed it or it stopped by itself.
    GoTo(STATE_RecoverLoop);
    mRagdollBehavior = nullptr;
  }
  if (mController) mController->RequestExtraUpdatePass();
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
}

void UGloamAIBehaviorStunnedGround::CopyFallDirection() {
  // A null or differently typed knock-back leaves the last copied direction untouched.
  if (auto* KnockBack = Cast<UGloamAIBehaviorKnockBack>(mKnockBackBehavior)) mFallDirection = KnockBack->mKnockBackDirection;
}

// Gives FALSE when no pooled behaviour is available or it does not start. UpdateFSM ignores the
// result and relies on its running check to move on to the ragdoll.
UBOOL UGloamAIBehaviorStunnedGround::EnterKnockBack() {
  auto* KnockBack = Cast<UGloamAIBehaviorKnockBack>(MakePooledBehavior(UGloamAIBehaviorKnockBack::StaticClass()));
  if (!KnockBack) return FALSE;
  KnockBack->Init(mController);
  mKnockBackBehavior = KnockBack;
  // The knock-back takes its level from this event when it starts, so the level written here is
  // only a fallback.
  KnockBack->mOverrideEvent = mOverrideEvent;
  // Clears bits 4 and 5, sets bit 0 and keeps the rest: 0x32 becomes 0x02, then 0x03.
  KnockBack->mKnockBackOptions = (KnockBack->mKnockBackOptions & ~KnockBackClearedOptions) | KnockBackLevelGiven;
  KnockBack->mKnockBackLevel = KnockBackLevel;
  if (!StartSubBehavior(KnockBack)) {
    // Dropped so that later completion calls do not reach a behaviour that never started.
    mKnockBackBehavior = nullptr;
    return FALSE;
  }
  return TRUE;
}

void UGloamAIBehaviorStunnedGround::EnterRagdoll(AGloamPawn_NPC* _Pawn) {
  // An existing ragdoll behaviour keeps its setup and is only started again below.
  if (!mRagdollBehavior) {
    mRagdollBehavior = Cast<UGloamAIBehaviorRagdoll>(MakePooledBehavior(UGloamAIBehaviorRagdoll::StaticClass()));
    if (!mRagdollBehavior) return;
    mRagdollBehavior->Init(mController);
    if (_Pawn) _Pawn->mTakedownState = TakedownRagdoll;
    // Both animation fields get this first choice from the fall direction: 0 takes the up loop,
    // any other value the down loop. EnterGetUp replaces the get-up one when the resting pose is
    // known.
    const BYTE AnimID = mFallDirection != 0 ? ANIM_GetUpLoopDown : ANIM_GetUpLoopUp;
    FGloamRagdollSetup Setup;
    Setup.mRequest.mDuration = mRagdollDuration;
    Setup.mRequest.mLayer = StunRagdollLayer;
    Setup.mRequest.mRagdollState = StunRagdollState;
    Setup.mRequest.mActive = 0;
    Setup.mRequest.mSpare = 1;
    Setup.mGetUpAnimID = AnimID;
    Setup.mRagdollAnimID = AnimID;
    Setup.mFinishMode = 0;
    Setup.mOptions = UGloamAIBehaviorRagdoll::RAGDOLLOPTION_GetUp;
    Setup.mRegionImpulse = FVector(0.f, 0.f, 0.f);
    mRagdollBehavior->SetRagdollSetup(Setup);
  }
  // A null pointer here makes STATE_GetUp go straight to STATE_Done.
  if (!StartSubBehavior(mRagdollBehavior)) mRagdollBehavior = nullptr;
}

// Needs mRagdollBehavior to be set, as it is used without a test; UpdateFSM checks it before the
// call.
void UGloamAIBehaviorStunnedGround::EnterGetUp(AGloamPawn_NPC* _Pawn) {
  USkeletalMeshComponent* Mesh = _Pawn ? _Pawn->Mesh : nullptr;
  // A missing mesh also ends as INDEX_NONE, so the test below stops before it would use the null
  // mesh.
  const INT Bone = Mesh ? Mesh->MatchRefBone(_Pawn->mBodyOrientationBone) : INDEX_NONE;
  // Without the bone the body counts as lying with its Y axis down.
  const UBOOL bDown = Bone == INDEX_NONE || Mesh->GetBoneMatrix(Bone).GetAxis(1).Z <= 0.f;
  // Loop and out animation are chosen as a pair and kept in members, because STATE_RecoverLoop
  // plays them later.
  mGetUpLoopAnimID = bDown ? ANIM_GetUpLoopDown : ANIM_GetUpLoopUp;
  mGetUpOutAnimID = bDown ? ANIM_GetUpOutDown : ANIM_GetUpOutUp;
  if (_Pawn) _Pawn->mTakedownState = TakedownNone;
  mRagdollBehavior->mGetUpAnimID = mGetUpLoopAnimID;
  mRagdollBehavior->ChildlessStep();
}

// TRUE means the state handled the call; kinds a state has no use for return FALSE, and unknown
// states go to the base class.
UBOOL UGloamAIBehaviorStunnedGround::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = mController ? mController->GetGloamPawn_NPC() : nullptr;
  switch (_State) {
    case STATE_Begin:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      if (Pawn) Pawn->mTakedownState = TakedownKnockedBack;
      GoTo(STATE_KnockBack);
      return TRUE;
    case STATE_KnockBack:
      if (_Kind == GloamFSMCall_Enter) {
        EnterKnockBack();
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // Also covers a knock-back that failed to start: nothing runs, so the next update goes on.
        if (!HasRunningSubBehavior()) GoTo(STATE_Ragdoll);
        CopyFallDirection();
        return TRUE;
      }
      return FALSE;
    case STATE_Ragdoll:
      if (_Kind == GloamFSMCall_Enter) {
        EnterRagdoll(Pawn);
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        mRagdollTime += _DeltaTime;
        // The minimum time comes first, then rest or the maximum. With limits of 1 and 3 a still
        // body waits until 1, while a moving one is got up at 3. Speeds are compared squared.
        if (mRagdollTime >= mMinRagdollTime) {
          const UBOOL bAtRest = Pawn && Pawn->Velocity.SizeSquared() < mRestSpeed * mRestSpeed;
          if (bAtRest || mRagdollTime >= mMaxRagdollTime) ChangeState(STATE_GetUp, FALSE);
        }
        return TRUE;
      }
      return FALSE;
    case STATE_GetUp:
      if (_Kind == GloamFSMCall_Enter) {
        if (!mRagdollBehavior) GoTo(STATE_Done);
        else EnterGetUp(Pawn);
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        if (!mRagdollBehavior) GoTo(STATE_Done);
        else if (!mRagdollBehavior->IsEnded() && mRagdollBehavior->IsPastGetUp()) mRagdollBehavior->Complete(0);
        return TRUE;
      }
      return FALSE;
    case STATE_RecoverLoop:
      if (_Kind == GloamFSMCall_Enter) {
        if (auto* Loop = Cast<UGloamAIBehaviorInLoopOut>(MakePooledBehavior(UGloamAIBehaviorInLoopOut::StaticClass()))) {
          Loop->Init(mController);
          // Uses the pair EnterGetUp chose, so the loop matches the way the body lies.
          Loop->mLoopAnimation = Pawn ? Pawn->GetCustomAction(mGetUpLoopAnimID) : nullptr;
          Loop->mOutAnimation = Pawn ? Pawn->GetCustomAction(mGetUpOutAnimID) : nullptr;
          Loop->mLoopDuration = mGetUpLoopDuration;
          StartSubBehavior(Loop);
        }
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // Nothing runs either when the pool gave no behaviour, so a missing loop is passed over
        // and does not hold the NPC here.
        if (!HasRunningSubBehavior()) GoTo(STATE_Recover);
        return TRUE;
      }
      return FALSE;
    case STATE_Recover:
      if (_Kind == GloamFSMCall_Enter) {
        if (auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()))) {
          Play->Init(mController);
          Play->mAnimation = Pawn ? Pawn->GetCustomAction(ANIM_Recover) : nullptr;
          StartSubBehavior(Play);
        }
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // As with the loop, a recovery animation that could not start leads directly to the end.
        if (!HasRunningSubBehavior()) GoTo(STATE_Done);
        return TRUE;
      }
      return FALSE;
    case STATE_Done:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      // Completion happens on an update and not on entering, so the other states only have to move
      // here to finish.
      OnCompleted(0);
      return TRUE;
    default:
      return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
