/*
 * Plays one custom action on an NPC pawn as an AI behaviour, from an optional random wait to
 * completion. Start sets mPlayState and Update moves it on: it builds a request, queues it on the
 * pawn and waits for the OnRequested callbacks. Those set Playing or drop mActionRequest, and the
 * next Update reads state and pointer together to tell what happened. The playback controls write
 * to the live request and to this object's own fields, so values set before a request exists reach
 * it through BuildRequest. The two sword behaviours add a default table entry as their animation.
 */
#include "Behaviors/GloamAIBehaviorPlayAnim.h"

#include "GloamAIController.h"
#include "GloamCustomAction.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPC.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorPlayAnim) {
  CONFIG(Engine);
  PROPERTY(mAnimation);
  PROPERTY(mAnimName);
  PROPERTY(mActionRequest, CPF_Transient);
  PROPERTY(mHipsFocusParams);
  PROPERTY(mStartingDelay);
  PROPERTY(mStartIndex);
  PROPERTY(mPlayState, CPF_Transient);
  PROPERTY_INT(mPlayFlags);
  PROPERTY(mCurrentTime);
  PROPERTY(mRate);
  PROPERTY(mParameters);
  NATIVE(OnStartingDelayCompleted);
  NATIVE(SetPaused);
  NATIVE(RestartAnim);
  NATIVE(StopAnim);
  NATIVE(SetLoop);
  NATIVE(GetIsLooped);
  NATIVE(SetCurrentTime);
  NATIVE(GetCurrentTime);
  NATIVE(GetTimeLeft);
  NATIVE(SetRate);
  NATIVE(GetRate);
}

IMPLEMENT_CLASS(UGloamAIBehaviorDrawSword) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIBehaviorSheatheSword) { CONFIG(Engine); }

// SetTimer and ClearTimer find the timer by this name, which must also match the native function
// registered in the class table above.
static FName StartingDelayName() {
  static const FName Name(TEXT("OnStartingDelayCompleted"));
  return Name;
}

UGloamAIBehaviorPlayAnim::UGloamAIBehaviorPlayAnim() { mAnimName.Empty(); }

// The wait lives on the world info, reached through the controller or, without one, the pawn. Null
// means there is nowhere to hold a timer, and Start then skips the wait.
AActor* UGloamAIBehaviorPlayAnim::GetTimerHolder() const {
  const AActor* Anchor = mController ? static_cast<const AActor*>(mController) : GetPawn();
  if (!Anchor) return nullptr;
  if (AWorldInfo* Info = Anchor->GetWorldInfo()) return Info;
  return nullptr;
}

void UGloamAIBehaviorPlayAnim::Start() {
  AActor* Holder = mStartingDelay > 0.f ? GetTimerHolder() : nullptr;
  if (Holder) {
    // A uniform wait between 0 and the bound; a draw of 0 still waits for the holder's next tick.
    const FLOAT Wait = appRand() * (1.f / 32767.f) * mStartingDelay;
    Holder->SetTimer(Wait > 0.f ? Wait : SMALL_NUMBER, StartingDelayName(), this);
    // Update's switch has no case for this state, so the behaviour idles until
    // OnStartingDelayCompleted makes it Ready.
    mPlayState = PLAYSTATE_Delayed;
  } else {
    mPlayState = PLAYSTATE_Ready;
  }
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorPlayAnim::OnStartingDelayCompleted() {
  if (!mController) return;
  if (AActor* Holder = GetTimerHolder()) Holder->ClearTimer(StartingDelayName(), this);
  mPlayState = PLAYSTATE_Ready;
  mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorPlayAnim::End() {
  if (AActor* Holder = GetTimerHolder()) Holder->ClearTimer(StartingDelayName(), this);
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorPlayAnim::Abort() {
  if (AActor* Holder = GetTimerHolder()) {
    Holder->ClearTimer(StartingDelayName(), this);
    Holder->UpdateTimers(0.f);
  }
  UGloamAIBehavior::Abort();
}

// The request is created once and kept; mStartIndex is copied at creation, the other values on
// each full run. With no animation and no earlier request, mActionRequest stays null and Update
// completes with 0.
void UGloamAIBehaviorPlayAnim::BuildRequest() {
  if (!mAnimation) return;
  if (!mActionRequest) {
    mActionRequest = ConstructObject<UGloamPawnARPlayCA>(UObject::GetTransientPackage());
    mActionRequest->mStartIndex = mStartIndex;
  }
  if (!mController || !GetPawn()) return;
  UGloamPawnARPlayCA* Request = mActionRequest;
  Request->mAnimation = mAnimation;
  Request->mAnimName = mAnimName;
  Request->mbHipsFocus = (mPlayFlags & PLAYFLAG_HipsFocus) ? 1 : 0;
  Request->mHipsFocusParams = mHipsFocusParams;
  Request->mbHasOverlayEntry = 0;
  for (INT i = 0; i < mAnimation->Anims.Num(); ++i) {
    if (mAnimation->Anims(i).Node == CANODE_Overlay) Request->mbHasOverlayEntry = 1;
  }
  Request->SetPaused((mPlayFlags & PLAYFLAG_Paused) != 0);
  Request->SetCurrentTime(mCurrentTime);
  Request->SetLoop((mPlayFlags & PLAYFLAG_Looped) != 0);
  Request->SetRate(mRate);
  Request->mBarkRequest = mBarkRequest;
  Request->mbBarkOption = (mPlayFlags & PLAYFLAG_BarkOption) ? 1 : 0;
}

UBOOL UGloamAIBehaviorPlayAnim::Update(FLOAT _DeltaTime) {
  if (!mAnimation) Complete(0);
  // Each pass may move the state on (a request that ends at once, a completion): run until one
  // leaves it as it was.
  for (;;) {
    const BYTE Before = mPlayState;
    switch (Before) {
      case PLAYSTATE_Ready: {
        AGloamPawn_NPC* Pawn = mController && mAnimation ? GetPawn() : nullptr;
        if (!Pawn) {
          Complete(0);
          break;
        }
        // Listener and state come before Queue, because Queue may report back at once: a Requested
        // written afterwards would overwrite the Playing set by the callback.
        Pawn->AddActionRequestListenerPair(this, this);
        BuildRequest();
        if (mActionRequest) {
          mPlayState = PLAYSTATE_Requested;
          mActionRequest->Queue(Pawn);
        } else {
          Complete(0);
        }
        break;
      }
      case PLAYSTATE_Requested:
        if (!mActionRequest) Complete(0);
        break;
      case PLAYSTATE_Playing:
        if (!mActionRequest) {
          mPlayState = PLAYSTATE_Done;
        } else {
          // While playing, the request has the last word: copying back keeps GetRate and
          // GetIsLooped in step with changes made on it directly.
          mRate = mActionRequest->mRate;
          if (mActionRequest->mbLooped) mPlayFlags |= PLAYFLAG_Looped;
          else mPlayFlags &= ~PLAYFLAG_Looped;
        }
        break;
      case PLAYSTATE_Done: OnCompleted(0); break;
      default: break;
    }
    // Example: Queue cancels at once, so the state is Requested and mActionRequest is null; the
    // second pass completes and sets Done, the third calls OnCompleted, and an unchanged state
    // ends the loop.
    if (mPlayState == Before) break;
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

// Repeated calls stop at the IsEnded check. An unfinished request is stopped first, so it is not
// left playing for an ended behaviour.
void UGloamAIBehaviorPlayAnim::Complete(INT _Result) {
  if (IsEnded()) return;
  if (mActionRequest && !mActionRequest->IsFinished()) mActionRequest->Stop(0);
  UGloamAIBehavior::Complete(_Result);
  mPlayState = PLAYSTATE_Done;
}

INT UGloamAIBehaviorPlayAnim::HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) {
  return (mPlayFlags & PLAYFLAG_ClaimStimuli) ? 1 : 0;
}

INT UGloamAIBehaviorPlayAnim::HandleOverrideEvent(UGloamAIEventOverride* /*_Event*/) {
  return (mPlayFlags & PLAYFLAG_RefuseOverrides) ? 2 : 0;
}

UBOOL UGloamAIBehaviorPlayAnim::RequestBark(const TArray<FGloamAIBarkCandidate>& _Candidates) {
  return UGloamAIBehavior::RequestBark(_Candidates);
}

// ---- playback controls: forwarded to the request, mirrored here ----

void UGloamAIBehaviorPlayAnim::SetPaused(UBOOL _bPaused) {
  if (mActionRequest) mActionRequest->SetPaused(_bPaused);
  if (_bPaused) mPlayFlags |= PLAYFLAG_Paused;
  else mPlayFlags &= ~PLAYFLAG_Paused;
}

void UGloamAIBehaviorPlayAnim::RestartAnim() {
  if (mActionRequest) mActionRequest->Restart();
  SetCurrentTime(0.f);
  SetPaused(FALSE);
}

// Leaves mPlayState alone: the end arrives through the request's callbacks. Before a request
// exists this does nothing, and a waiting behaviour still starts.
void UGloamAIBehaviorPlayAnim::StopAnim() {
  if (mActionRequest) mActionRequest->Stop(0);
}

void UGloamAIBehaviorPlayAnim::SetLoop(UBOOL _bLooped) {
  if (mActionRequest) mActionRequest->SetLoop(_bLooped);
  if (_bLooped) mPlayFlags |= PLAYFLAG_Looped;
  else mPlayFlags &= ~PLAYFLAG_Looped;
}

UBOOL UGloamAIBehaviorPlayAnim::GetIsLooped() { return (mPlayFlags & PLAYFLAG_Looped) != 0; }

void UGloamAIBehaviorPlayAnim::SetCurrentTime(FLOAT _Time) {
  if (mActionRequest) mActionRequest->SetCurrentTime(_Time);
  mCurrentTime = _Time;
}

// mCurrentTime holds the last time set, not the progress of play, so a live request is asked
// first.
FLOAT UGloamAIBehaviorPlayAnim::GetCurrentTime() { return mActionRequest ? mActionRequest->GetCurrentTime() : mCurrentTime; }

FLOAT UGloamAIBehaviorPlayAnim::GetTimeLeft() { return mActionRequest ? mActionRequest->GetTimeLeft() : 0.f; }

void UGloamAIBehaviorPlayAnim::SetRate(FLOAT _Rate) {
  if (mActionRequest) mActionRequest->SetRate(_Rate);
  mRate = _Rate;
}

FLOAT UGloamAIBehaviorPlayAnim::GetRate() { return mRate; }

// ---- the request's course ----

void UGloamAIBehaviorPlayAnim::OnRequestedActionStarted(UObject* _Request) {
  // Requests other than this behaviour's own are ignored. The null test keeps a null request from
  // matching an already cleared mActionRequest.
  if (!_Request || _Request != mActionRequest) return;
  mPlayState = PLAYSTATE_Playing;
  if (mController) mController->RequestExtraUpdatePass();
}

// Ended, cancelled and refused requests look alike here. Update tells them apart by state:
// Requested leads to Complete(0), Playing to Done.
void UGloamAIBehaviorPlayAnim::OnRequestGone(UObject* _Request) {
  if (!_Request || _Request != mActionRequest) return;
  mActionRequest = nullptr;
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorPlayAnim::OnRequestedActionEnded(UObject* _Request) { OnRequestGone(_Request); }
void UGloamAIBehaviorPlayAnim::OnRequestedActionCancelled(UObject* _Request) { OnRequestGone(_Request); }
void UGloamAIBehaviorPlayAnim::OnRequestedActionWillNotPlay(UObject* _Request) { OnRequestGone(_Request); }

// ---- the sword behaviours ----

static UGloamCustomAction* TableEntry(AGloamPawn_NPC* _Pawn, INT _Index) {
  // The index must not be negative. Entry 21 needs a table of at least 22; a shorter one gives
  // null, and Update then completes the behaviour.
  return _Pawn && _Index < _Pawn->mAnimationTable.Num() ? _Pawn->mAnimationTable(_Index) : nullptr;
}

void UGloamAIBehaviorDrawSword::Start() {
  if (mController && !mAnimation) mAnimation = TableEntry(GetPawn(), 21);
  UGloamAIBehaviorPlayAnim::Start();
}

void UGloamAIBehaviorSheatheSword::Start() {
  if (mController && !mAnimation) mAnimation = TableEntry(GetPawn(), 22);
  UGloamAIBehaviorPlayAnim::Start();
}
