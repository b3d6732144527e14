/*
 * Plays the clips of a custom action on an NPC as a queued request. A small state machine goes
 * from Pending through StartClip to Playing, then on to the next clip, round again or to Finished,
 * with Paused as a side state. StartClip runs the clip on the pawn's anim component and changes
 * pawn state such as the head focus and the action option; StopAnimation undoes that and must run
 * before the request ends. Separately, Execute takes a contextual action, which bypasses the clip
 * machine and just reports its end or cancellation to the pawn.
 */
#include "GloamPawnARPlayCA.h"

#include "GloamAIAlarmGauge.h"
#include "GloamCustomAction.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_NPC.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlarmGauge) {
  PROPERTY(mCurrent, CPF_Transient);
  PROPERTY(mMaximum, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPawnARPlayCA) {
  // This field and the next lack CPF_Transient, so they can be saved with the object; the run
  // state below is not.
  PROPERTY(mRequestFlag);
  PROPERTY(mContextualAction);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mAdditionalAnimSets, CPF_Transient);
  PROPERTY(mAnimName, CPF_Transient);
  PROPERTY(mStartIndex, CPF_Transient);
  PROPERTY(mClipIndex, CPF_Transient);
  PROPERTY(mPlayState, CPF_Transient);
  PROPERTY(mCurrentTime, CPF_Transient);
  PROPERTY(mRate, CPF_Transient);
  PROPERTY(mHipsFocusParams, CPF_Transient);
  PROPERTY_BOOL(mbHoldsFocus, CPF_Transient);
  PROPERTY_BOOL(mbPaused, CPF_Transient);
  PROPERTY_BOOL(mbSavedPawnOption, CPF_Transient);
  PROPERTY_BOOL(mbPawnOptionChanged, CPF_Transient);
  PROPERTY_BOOL(mbLooped, CPF_Transient);
  PROPERTY_BOOL(mbHipsFocus, CPF_Transient);
  PROPERTY_BOOL(mbHasOverlayEntry, CPF_Transient);
  PROPERTY_BOOL(mbBarkOption, CPF_Transient);
  PROPERTY_BOOL(mbPlaying, CPF_Transient);
  PROPERTY_BOOL(mbContextual, CPF_Transient);
}

namespace {
// The clip machine settles within this many steps a frame.
constexpr INT PLAYCA_MaxStepsPerFrame = 11;
}  // namespace

// -- The contextual action handed to the NPC directly ------------------------------------------------

UBOOL UGloamPawnARPlayCA::Execute(AGloamPawn_NPC* _Pawn) {
  // Nothing is played here: the call keeps the pawn and answers whether the action was accepted.
  // Finish or Abort must follow to tell the pawn how it went.
  if (!_Pawn || !_Pawn->IsLivePawn() || _Pawn->IsDead() || mContextualAction.IsNone()) return FALSE;
  mPawn = _Pawn;
  mbContextual = 1;
  return TRUE;
}

void UGloamPawnARPlayCA::Finish() {
  if (!mbContextual) {
    UGloamPawnActionRequest::Finish();
    return;
  }
  EndContextualAction(3);
}

void UGloamPawnARPlayCA::Abort() {
  if (mbContextual) EndContextualAction(4);
}

void UGloamPawnARPlayCA::EndContextualAction(INT _Code) {
  // Flag and pawn are cleared before the pawn is notified, so a new Execute from inside the
  // notification is not wiped afterwards, and a repeated end finds no pawn to notify. Code 3
  // reports an end, any other code a cancellation.
  mbContextual = 0;
  AGloamPawn_NPC* Pawn = mPawn;
  mPawn = nullptr;
  if (!Pawn) return;
  if (_Code == 3) Pawn->NotifyRequestedActionEnded(this);
  else Pawn->NotifyRequestedActionCancelled(this);
}

// -- The queued request -----------------------------------------------------------------------------

UBOOL UGloamPawnARPlayCA::HasLayeredClip() const {
  if (!mAnimation) return FALSE;
  for (const FCustomActionAnim& Anim : mAnimation->Anims) {
    if (Anim.Node == CANODE_Overlay) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamPawnARPlayCA::Queue(IGloamPawnActionRequestExecutor* _Executor) {
  // A running request is asked to accept it before it ever starts.
  if (HasLayeredClip()) mbNonBlocking = 1;
  return UGloamPawnActionRequest::Queue(_Executor);
}

void UGloamPawnARPlayCA::SetCustomAction(UGloamCustomAction* _Action) {
  // Setting the same action again does not restart it.
  if (_Action == mAnimation) return;
  mAnimation = _Action;
  mbHasOverlayEntry = HasLayeredClip() ? 1 : 0;
  RestartAnim();
}

void UGloamPawnARPlayCA::SetLoop(UBOOL _bLooped) {
  mbLooped = _bLooped ? 1 : 0;
  // The member feeds the next StartClip, the instance the clip that is playing now. Rate and time
  // are written twice for the same reason.
  if (mAnimInstance) mAnimInstance->mbLoop = mbLooped;
}

void UGloamPawnARPlayCA::SetRate(FLOAT _Rate) {
  mRate = _Rate;
  if (mAnimInstance) mAnimInstance->mRate = _Rate;
}

void UGloamPawnARPlayCA::SetCurrentTime(FLOAT _Time) {
  mCurrentTime = _Time;
  if (mAnimInstance) mAnimInstance->mTime = _Time;
}

void UGloamPawnARPlayCA::SetPaused(UBOOL _bPaused) {
  if (_bPaused && mPlayState == PLAYCA_Playing) {
    mPlayState = PLAYCA_Paused;
    if (mAnimInstance) mAnimInstance->Pause();
  } else if (!_bPaused && mPlayState == PLAYCA_Paused) {
    mPlayState = PLAYCA_Playing;
    if (mAnimInstance) mAnimInstance->Resume();
  }
  // Remembered in every state. A pause set while still Pending takes effect once the clip plays,
  // when the Playing step sees the flag.
  mbPaused = _bPaused ? 1 : 0;
}

BYTE UGloamPawnARPlayCA::RestartAnim() {
  // Relies on the numeric order of the play states: values from Playing to Finished go back to
  // Pending, and one outside that range is kept.
  if (mPlayState >= PLAYCA_Playing && mPlayState <= PLAYCA_Finished) mPlayState = PLAYCA_Pending;
  return mPlayState;
}

UBOOL UGloamPawnARPlayCA::HasAnimInstanceEnded() const {
  return mAnimInstance && mAnimInstance->mState == NPCANIMREQ_Idle;
}

UBOOL UGloamPawnARPlayCA::HasAnimationFinished() const {
  if (mAnimInstance) {
    // A looped clip that is ending does not count as finished, because the machine is about to
    // start it again.
    return mAnimInstance->mState == NPCANIMREQ_Idle || (mAnimInstance->mState == NPCANIMREQ_Ending && !mbLooped);
  }
  return !(mPlayState == PLAYCA_Pending || mPlayState == PLAYCA_StartClip || mPlayState == PLAYCA_Finished);
}

FLOAT UGloamPawnARPlayCA::GetTimeLeft() const {
  if (!mAnimation) return 0.f;
  const INT Clip = mAnimInstance ? mAnimInstance->mClipIndex : -1;
  const FGloamCustomAnimSlot* Slot =
      mPawn && mAnimInstance && mAnimInstance->IsActive() && mAnimation->Anims.IsValidIndex(Clip)
          ? mPawn->GetPlayingCustomAnim(mAnimation->Anims(Clip).Node, mAnimation->Anims(Clip).AnimName)
          : nullptr;
  // A length of 2.0 at position 0.5 gives 1.5, and a position past the length gives 0. This covers
  // the current clip alone, without later clips, and mRate is not applied.
  if (Slot) return Slot->PlayLength > Slot->Position ? Slot->PlayLength - Slot->Position : 0.f;
  // No node plays it (an action timed by its own duration): what is left of that.
  return mAnimation->Duration > mCurrentTime ? mAnimation->Duration - mCurrentTime : 0.f;
}

void UGloamPawnARPlayCA::EnterRunning(FLOAT /*_DeltaTime*/) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (Pawn && mAnimation && HasLayeredClip()) mbNonBlocking = 1;
  if (Pawn && mbHipsFocus) {
    // Held under its name until the action stops.
    Pawn->SetFocusOnLocation(mHipsFocusParams, NPCFOCUS_Body, GetFName());
  }
  mClipIndex = mStartIndex;
  mPlayState = PLAYCA_Pending;
  OnActivated();
  OnStateEntered();
}

void UGloamPawnARPlayCA::UpdateRunning(FLOAT _DeltaTime) {
  FLOAT DeltaTime = _DeltaTime;
  // Several transitions can happen in one frame. If a clip ends in a 0.03 s frame, step one spends
  // the 0.03 and moves to StartClip, step two starts the next clip, and step three updates it by
  // 0, sees no change of state and leaves. The step limit keeps a looped action whose clips end at
  // once from cycling here forever.
  for (INT Step = 0; Step < PLAYCA_MaxStepsPerFrame && GetState() == ARSTATE_Running && !IsStopped(); ++Step) {
    const BYTE Before = mPlayState;
    StepClipMachine(DeltaTime);
    // The frame's time is spent once, by the playing clip.
    if (Before == PLAYCA_Playing) DeltaTime = 0.f;
    if (mPlayState == Before) break;
  }
}

void UGloamPawnARPlayCA::StepClipMachine(FLOAT _DeltaTime) {
  switch (mPlayState) {
    case PLAYCA_Pending:
      // Checked again because SetCustomAction may have swapped the action since it was queued.
      if (mPawn && mAnimation && HasLayeredClip()) mbNonBlocking = 1;
      mPlayState = PLAYCA_StartClip;
      break;
    case PLAYCA_StartClip:
      StartClip();
      break;
    case PLAYCA_Playing: {
      if (!mAnimInstance) {
        mPlayState = PLAYCA_Finished;
        break;
      }
      mAnimInstance->Update(_DeltaTime);
      mCurrentTime = mAnimInstance->mTime;
      const INT State = mAnimInstance->mState;
      mbPlaying = State != NPCANIMREQ_Idle && State != NPCANIMREQ_Ending;
      if (mbPlaying) {
        if (mbPaused) {
          mAnimInstance->Pause();
          mPlayState = PLAYCA_Paused;
        }
        break;
      }
      // Played clip by clip, three clips run as 0, 1, 2; index 3 is invalid, so a loop goes back
      // to clip 0, not to mStartIndex. Otherwise the clip request covers the whole action, which
      // restarts from Pending.
      if (FGloamNPCCustomActionClipRequest::IsPlayedClipByClip(mAnimation)) {
        if (mAnimation && mAnimation->Anims.IsValidIndex(mClipIndex + 1)) {
          ++mClipIndex;
          mPlayState = PLAYCA_StartClip;
        } else if (mbLooped) {
          mClipIndex = 0;
          mPlayState = PLAYCA_StartClip;
        } else {
          mPlayState = PLAYCA_Finished;
        }
      } else {
        mPlayState = mbLooped ? PLAYCA_Pending : PLAYCA_Finished;
      }
      // StartClip reads this as the start time, so the old clip's end time must not carry over.
      // When finished it is kept, and GetTimeLeft can still use it.
      if (mPlayState != PLAYCA_Finished) mCurrentTime = 0.f;
      break;
    }
    case PLAYCA_Paused:
      if (mAnimInstance && mAnimInstance->mState == NPCANIMREQ_Running) mAnimInstance->Pause();
      break;
    case PLAYCA_Finished:
      // The pawn gets its option and focus back before anyone hears that the request is complete.
      StopAnimation();
      Complete();
      break;
    default:
      break;
  }
}

void UGloamPawnARPlayCA::StartClip() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || !mAnimation || mAnimation->Anims.Num() == 0) {
    // An action without clips goes through Finished, so the request completes instead of waiting
    // forever.
    mPlayState = PLAYCA_Finished;
    return;
  }
  // One instance serves all clips of a run; StopAnimation deletes it.
  if (!mAnimInstance) mAnimInstance = new FGloamNPCCustomActionClipRequest;
  FGloamNPCCustomActionClipRequest& Clip = *mAnimInstance;
  Clip.mPawn = Pawn;
  Clip.mbLoop = mbLooped;
  Clip.mRate = mRate;
  Clip.mAnimSets = mAdditionalAnimSets;
  // Prepare may settle on another index than the one passed in, and the next clip is counted from
  // what it returns.
  mClipIndex = Clip.Prepare(mAnimation, mClipIndex);
  // A time set before the clip plays is where it starts (0 for every further clip).
  Clip.mTime = mCurrentTime;
  RunNPCAnimRequest(Pawn->mAnimComponent, Clip);
  mbPlaying = Clip.IsActive();
  // Saved once: the second clip would find the option already off.
  if (!mbPawnOptionChanged) {
    mbSavedPawnOption = Pawn->mbCustomActionOption;
    mbPawnOptionChanged = 1;
  }
  if (mAnimation->Flags & CUSTOMACTION_PawnOptionOff) Pawn->mbCustomActionOption = 0;
  // Suspended once a run: the channel counts its suspensions, and the stop resumes it once.
  if ((mAnimation->Flags & CUSTOMACTION_HoldsHeadFocus) && !mbHoldsFocus && Pawn->mFocusManager) {
    Pawn->mFocusManager->SuspendFocus(NPCFOCUS_Head);
    mbHoldsFocus = 1;
  }
  mPlayState = PLAYCA_Playing;
}

void UGloamPawnARPlayCA::StopAnimation() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  // Each change is undone under its own flag, which is then cleared, so a second call does not
  // resume the head focus twice.
  if (mbPawnOptionChanged) {
    if (mAnimation && (mAnimation->Flags & CUSTOMACTION_PawnOptionOff)) Pawn->mbCustomActionOption = mbSavedPawnOption;
    mbPawnOptionChanged = 0;
  }
  if (mbHoldsFocus) {
    if (Pawn->mFocusManager) Pawn->mFocusManager->ResumeFocus(NPCFOCUS_Head);
    mbHoldsFocus = 0;
  }
  // Uses the same name under which EnterRunning set the body focus, so other holders' entries are
  // not the ones named.
  if (mbHipsFocus && Pawn->mFocusManager) Pawn->mFocusManager->ClearFocus(NPCFOCUS_Body, GetFName());
  mbPlaying = 0;
  if (mAnimInstance) {
    // The component was handed this request by reference, so it has to be stopped there before it
    // is deleted.
    StopNPCAnimRequest(Pawn->mAnimComponent, *mAnimInstance);
    delete mAnimInstance;
    mAnimInstance = nullptr;
  }
}

void UGloamPawnARPlayCA::Cancel(INT _Reason) {
  StopAnimation();
  // Out of Playing and Paused, so a later SetPaused just stores its flag.
  mPlayState = PLAYCA_Finished;
  UGloamPawnActionRequest::Cancel(_Reason);
}

void UGloamPawnARPlayCA::Stop(INT _Reason, INT /*_Remaining*/) {
  if (IsQueued() || IsActive()) Cancel(_Reason);
}

void UGloamPawnARPlayCA::BeginDestroy() {
  // The clip request is a plain heap object that garbage collection does not free. After a normal
  // stop the pointer is null and the delete does nothing.
  delete mAnimInstance;
  mAnimInstance = nullptr;
  UGloamPawnActionRequest::BeginDestroy();
}
