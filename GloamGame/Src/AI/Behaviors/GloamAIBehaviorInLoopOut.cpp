/*
 * Plays up to three animations in a row (in, loop, out), each as a pooled PlayAnim sub-behaviour
 * with an optional bark. UpdateFSM drives the order: an Enter call starts the part or moves
 * straight on when its animation is absent, and an Update call moves on once the sub-behaviour no
 * longer runs. mLoopDuration is both the length of the loop and its countdown. The Done state
 * reports completion from its own update.
 */
#include "Behaviors/GloamAIBehaviorInLoopOut.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamBarkManager.h"
#include "GloamCustomAction.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInLoopOut) {
  CONFIG(Engine);
  PROPERTY(mLoopDuration);
  PROPERTY(mInAnimation);
  PROPERTY(mLoopAnimation);
  PROPERTY(mOutAnimation);
  PROPERTY(mInBark);
  PROPERTY(mLoopBark);
  PROPERTY(mOutBark);
  PROPERTY(mAnimName);
  PROPERTY_BOOL(mClaimStimuli);
  NATIVE(CancelLoop);
}

namespace {
// The PlayAnim option that makes it claim every stimulus while it runs.
constexpr DWORD PlayAnimClaimsStimuli = 1u << 1;
}  // namespace

// Touches only the countdown: the next Loop update finds it not above zero and moves to Out.
// Called before Loop is entered, it makes that state be skipped.
void UGloamAIBehaviorInLoopOut::CancelLoop() { mLoopDuration = 0.f; }

void UGloamAIBehaviorInLoopOut::Start() {
  ChangeStateUnlessIn(STATE_In);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorInLoopOut::Complete(INT _Result) {
  ChangeStateUnlessIn(STATE_Done);
  UGloamAIBehaviorFSM::Complete(_Result);
}

void UGloamAIBehaviorInLoopOut::End() {
  for (UGloamBarkRequestBase* Bark : {mInBark, mLoopBark, mOutBark})
    if (Bark) Bark->Cancel(TRUE);
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorInLoopOut::Abort() {
  UGloamAIBehaviorFSM::Abort();
  End();
}

UBOOL UGloamAIBehaviorInLoopOut::StartPart(UGloamCustomAction* _Animation, UGloamBarkRequestBase* _Bark, EPartLoop _Loop,
                                          UBOOL _bMoveBarkListener) {
  UGloamAIBehaviorPlayAnim* Play =
      Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Play) return FALSE;
  Play->Init(mController);
  // Both branches write the bit, so the outcome does not depend on the flags the PlayAnim already
  // had.
  if (mClaimStimuli) {
    Play->mPlayFlags |= PlayAnimClaimsStimuli;
  } else {
    Play->mPlayFlags &= ~PlayAnimClaimsStimuli;
  }
  Play->mAnimation = _Animation;
  Play->mAnimName = mAnimName;
  Play->mBarkRequest = _Bark;
  if (_Loop != EPartLoop::Untouched) Play->SetLoop(_Loop == EPartLoop::On);
  if (!StartSubBehavior(Play)) {
    // A PlayAnim that never ran must not keep hold of the caller's bark.
    Play->mBarkRequest = nullptr;
    return FALSE;
  }
  if (_Bark && _bMoveBarkListener) _Bark->SetListener(Play);
  return TRUE;
}

UBOOL UGloamAIBehaviorInLoopOut::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case STATE_In:
      if (_Kind == GloamFSMCall_Enter) {
        if (!mInAnimation) {
          ChangeStateUnlessIn(STATE_Loop);
        } else {
          StartPart(mInAnimation, mInBark, EPartLoop::Off, TRUE);
        }
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        if (!HasRunningSubBehavior()) ChangeStateUnlessIn(STATE_Loop);
        return TRUE;
      }
      return FALSE;
    case STATE_Loop:
      if (_Kind == GloamFSMCall_Enter) {
        if (mLoopDuration > 0.f && mLoopAnimation) {
          // A bark request set on the behaviour itself takes precedence over mLoopBark.
          StartPart(mLoopAnimation, mBarkRequest ? mBarkRequest : mLoopBark, EPartLoop::On, TRUE);
        } else {
          ChangeStateUnlessIn(STATE_Out);
        }
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        if (HasRunningSubBehavior()) {
          // With 1.0 left and updates of 0.4 the countdown goes 0.6, 0.2, -0.2, so the third
          // update leaves the loop.
          mLoopDuration -= _DeltaTime;
          if (mLoopDuration > 0.f) return TRUE;
        }
        // Deferred: the wait state completes the looping PlayAnim first.
        ChangeStateUnlessIn(STATE_Out);
        return TRUE;
      }
      return FALSE;
    case STATE_Out:
      if (_Kind == GloamFSMCall_Enter) {
        if (mOutAnimation) {
          // Its bark keeps its listener: it is left to finish when the PlayAnim ends.
          StartPart(mOutAnimation, mOutBark, EPartLoop::Untouched, FALSE);
        } else {
          ChangeStateUnlessIn(STATE_Done);
        }
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        if (!HasRunningSubBehavior()) ChangeStateUnlessIn(STATE_Done);
        return TRUE;
      }
      return FALSE;
    case STATE_Done:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      OnCompleted(0);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
