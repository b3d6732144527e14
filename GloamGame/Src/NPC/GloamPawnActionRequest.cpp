/*
 * Takes an NPC's action requests from queueing to their end, as seen by the request and by the
 * pawn that executes it. Queue hands the request to the pawn, whose UpdateActionRequests moves it
 * from the queued to the active list, calls Begin and ticks its state machine. Complete, Cancel
 * and WillNotPlay lead back to the pawn, which tells its listeners, calls End and takes the
 * request off its list. The pawn's two lists hold the shared state, and mActionRequestChanges
 * tells the update whether another pass can achieve anything.
 */
#include "GloamPawnActionRequest.h"

#include "GloamBarkParams.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARInteract.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamPawnActionRequest) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamFSMInterface);
  PROPERTY(mFSM, CPF_Transient);
  PROPERTY(mScriptByte);
  PROPERTY(mbNonBlocking);
  PROPERTY(mID, CPF_Transient);
  PROPERTY_INT(mActionRequestFlags);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mBarkRequest, CPF_Transient);
  PROPERTY(mAudioCueListener, CPF_Transient);
  PROPERTY(mTimeLeft, CPF_Transient);
  PROPERTY(mExpirationLength);
  PROPERTY(mFinished, CPF_Transient);
  NATIVE(IsQueued);
  NATIVE(IsActive);
  NATIVE(ValidateNewActionRequest);
  NATIVE(SetExpirationLength);
  // Begin binds the cue listener to this function by name, so a new name here has to be given
  // there too.
  NATIVE(OnAudioCue);
  NATIVE(UpdateFSM);
}

IMPLEMENT_CLASS(UGloamPawnARBark) {}

// ----------------------------------------------------------------------------------------------
// The request's side.

IGloamPawnActionRequestExecutor* UGloamPawnActionRequest::GetLiveExecutor() const {
  // A pawn on its way out counts as no executor. Calls that go through here then quietly do
  // nothing, and IsQueued and IsActive answer FALSE.
  if (!mPawn || mPawn->IsPendingKill() || mPawn->IsPendingKillActor()) return nullptr;
  return mPawn;
}

UBOOL UGloamPawnActionRequest::IsQueued() const {
  return GetLiveExecutor() && mPawn->IsQueuedActionRequest(const_cast<UGloamPawnActionRequest*>(this));
}

UBOOL UGloamPawnActionRequest::IsActive() const {
  return GetLiveExecutor() && mPawn->IsActiveActionRequest(const_cast<UGloamPawnActionRequest*>(this));
}

// Asked of an active request about a newcomer. Two blocking requests exclude each other; if either
// is non-blocking, they may run side by side.
UBOOL UGloamPawnActionRequest::ValidateNewActionRequest(UGloamPawnActionRequest* _NewRequest) {
  if (!_NewRequest || _NewRequest->IsPendingKill()) return FALSE;
  return _NewRequest->mbNonBlocking || mbNonBlocking;
}

UBOOL UGloamPawnActionRequest::Queue(IGloamPawnActionRequestExecutor* _Executor) {
  UObject* Object = _Executor ? _Executor->GetActionRequestExecutorObject() : nullptr;
  AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(Object);
  if (!Pawn || Pawn->IsPendingKill() || Pawn->IsPendingKillActor()) return FALSE;
  // Set before queueing, because a listener told of the queueing may ask IsQueued, which needs
  // mPawn.
  mPawn = Pawn;
  return _Executor->QueueActionRequest(this);
}

// Restarts the countdown too: with 2 s left, a call with 5 gives the full 5 s.
void UGloamPawnActionRequest::SetExpirationLength(FLOAT _Length) {
  mExpirationLength = _Length;
  mTimeLeft = _Length;
}

void UGloamPawnActionRequest::OnAudioCue(AGloamPawn_NPC* _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Target) {
  if (!_Pawn || _Pawn != mPawn) return;
  HandleAudioCue(_Pawn, _Cue.mBark, _Target);
}

void UGloamPawnActionRequest::EnterStarting(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  if (mFSM) mFSM->SetNextState(ARSTATE_Running, FALSE);
}

void UGloamPawnActionRequest::UpdateStarting(FLOAT _DeltaTime) {
  mTimeLeft -= _DeltaTime;
  if (IsExpired() && mFSM) mFSM->SetNextState(ARSTATE_Expired, FALSE);
}

void UGloamPawnActionRequest::EnterExpired(FLOAT /*_DeltaTime*/) {
  OnExpired();
  OnStateEntered();
}

UBOOL UGloamPawnActionRequest::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_Kind > GloamFSMCall_Exit || _State < 0 || _State >= ARSTATE_Count) return FALSE;
  if (!mFSM) return TRUE;
  using FCallback = void (UGloamPawnActionRequest::*)(FLOAT);
  // Rows follow the state values, columns the calls enter, update and exit: state 1 with kind 2
  // picks ExitRunning. A new or moved state needs its row changed in step.
  static constexpr FCallback Callbacks[ARSTATE_Count][3] = {
      {&UGloamPawnActionRequest::EnterStarting, &UGloamPawnActionRequest::UpdateStarting, &UGloamPawnActionRequest::ExitStarting},
      {&UGloamPawnActionRequest::EnterRunning, &UGloamPawnActionRequest::UpdateRunning, &UGloamPawnActionRequest::ExitRunning},
      {&UGloamPawnActionRequest::EnterEnded, &UGloamPawnActionRequest::UpdateEnded, &UGloamPawnActionRequest::ExitEnded},
      {&UGloamPawnActionRequest::EnterExpired, &UGloamPawnActionRequest::UpdateExpired, &UGloamPawnActionRequest::ExitExpired},
  };
  (this->*Callbacks[_State][_Kind])(_DeltaTime);
  return TRUE;
}

void UGloamPawnActionRequest::Begin() {
  if (!mFSM) mFSM = ConstructObject<UGloamFSM>(UObject::GetTransientPackage());
  mFSM->mOwner = this;
  // Forced: a reused machine may already stand in state 0.
  mFSM->SetNextState(ARSTATE_Starting, TRUE);
  // Decided before OnActivated and Start, so a bark that those two assign does not by itself bring
  // a listener. An existing listener is kept rather than added twice.
  if (!mAudioCueListener && WantsAudioCues() && GetLiveExecutor()) {
    mAudioCueListener = ConstructObject<UGloamPawn_AudioCueListener>(UObject::GetTransientPackage());
    mAudioCueListener->__OnAudioCue__Delegate.Bind(this, FName(TEXT("OnAudioCue")));
    mPawn->AddAudioCueListener(mAudioCueListener);
  }
  OnActivated();
  Start();
}

void UGloamPawnActionRequest::Tick(FLOAT _DeltaSeconds) {
  if (mFSM) mFSM->Update(_DeltaSeconds);
}

void UGloamPawnActionRequest::Complete() {
  if (IGloamPawnActionRequestExecutor* Executor = GetLiveExecutor()) Executor->CompleteActionRequest(this);
}

void UGloamPawnActionRequest::Cancel(INT _Reason) {
  // The mark is set even when no live pawn is left to be told.
  mActionRequestFlags |= ACTIONREQUEST_Stopped;
  if (IGloamPawnActionRequestExecutor* Executor = GetLiveExecutor()) Executor->CancelActionRequest(this, _Reason);
}

void UGloamPawnActionRequest::WillNotPlay() {
  if (IGloamPawnActionRequestExecutor* Executor = GetLiveExecutor()) Executor->ActionRequestWillNotPlay(this);
}

// The pawn calls this while the request is still on its list. Bark and listener are let go first,
// so Finish and OnEnded start without them.
void UGloamPawnActionRequest::End() {
  if (mFSM) mFSM->SetNextState(ARSTATE_Ended, FALSE);
  if (UGloamBarkRequestBase* Bark = mBarkRequest) {
    const BYTE State = Bark->mState;
    // A stopped request cuts off a bark that is under way. After a normal completion such a bark
    // plays on and is merely let go of.
    if (IsStopped() && State != UGloamBarkRequestBase::BARKSTATE_Completed && State != UGloamBarkRequestBase::BARKSTATE_Failed) {
      Bark->Cancel(TRUE);
    } else if (State == UGloamBarkRequestBase::BARKSTATE_Waiting) {
      // Never submitted: nobody else would let it go.
      Bark->Cancel(TRUE);
    }
    mBarkRequest = nullptr;
  }
  if (mAudioCueListener) {
    // Goes by mPawn and not GetLiveExecutor, so a dying pawn loses the listener as well.
    if (mPawn) mPawn->RemoveAudioCueListener(mAudioCueListener);
    mAudioCueListener = nullptr;
  }
  Finish();
  OnEnded();
}

UBOOL UGloamPawnActionRequest::WantsAudioCues() const {
  if (mActionRequestFlags & ACTIONREQUEST_BarkOnAudioCue) return TRUE;
  return mBarkRequest && mBarkRequest->GetTimingType() == 0;
}

// The bark parameters' two cue bytes are their priority and timing bytes: a bark that waits for a
// cue has its timing byte clear, and a cue-driven one plays as soon as it is submitted.
void UGloamPawnActionRequest::HandleAudioCue(AGloamPawn_NPC* _Pawn, FGloamBarkParams& _Params, UObject* _Target) {
  UGloamBarkRequestBase* Bark = mBarkRequest;
  // A prepared bark takes the cue first, and no second one is made from the cue's parameters. Once
  // it has left the waiting state, later cues pass on to the lines below.
  if (Bark && Bark->GetTimingType() == 0 && Bark->mState == UGloamBarkRequestBase::BARKSTATE_Waiting) {
    if (_Target) {
      if (UGloamAIBarkRequest* AIBark = Cast<UGloamAIBarkRequest>(Bark)) AIBark->Target = _Target;
    }
    Bark->AskRequesterToPlay();
    return;
  }
  if ((mActionRequestFlags & ACTIONREQUEST_BarkOnAudioCue) == 0 || _Params.FeedbackType == 0) return;
  // This changes the caller's cue, not a copy. With timing 1 the new bark no longer matches the
  // waiting test above.
  _Params.PriorityType = 0;
  _Params.TimingType = 1;
  UGloamAIBarkRequest* Made =
      _Target ? CreateNPCBarkRequest(_Params, _Pawn, nullptr, _Target) : _Params.CreateBarkRequest(_Pawn, nullptr);
  mBarkRequest = Made;
  if (Made) Made->Submit();
}

// ----------------------------------------------------------------------------------------------
// The executor's tick.

UBOOL AGloamPawn_NPC::CanStartActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request || _Request->IsPendingKill()) return FALSE;
  for (INT i = 0; i < mActiveActionRequests.Num(); ++i) {
    UGloamPawnActionRequest* Active = mActiveActionRequests(i);
    if (Active && Active != _Request && !Active->ValidateNewActionRequest(_Request)) return FALSE;
  }
  return TRUE;
}

INT AGloamPawn_NPC::StartQueuedActionRequests() {
  INT Started = 0;
  for (INT i = 0; i < mQueuedActionRequests.Num();) {
    UGloamPawnActionRequest* Request = mQueuedActionRequests(i);
    if (!CanStartActionRequest(Request)) {
      // A refused request keeps its place but does not hold up those behind it.
      ++i;
      continue;
    }
    // Removal moves the next request into slot i, so i stays put on this path. The request joins
    // the active list before Begin, so that one completed inside Begin is found there and removed.
    mQueuedActionRequests.Remove(i);
    mActiveActionRequests.AddUniqueItem(Request);
    ++Started;
    ++mActionRequestChanges;
    Request->Begin();
    NotifyActionRequestListeners(ACTIONREQUESTCODE_Started, Request);
  }
  return Started;
}

void AGloamPawn_NPC::UpdateActionRequests(FLOAT _DeltaSeconds) {
  for (UBOOL bFirstPass = TRUE;; bFirstPass = FALSE) {
    const INT ChangesBefore = mActionRequestChanges;
    StartQueuedActionRequests();
    for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
      // A tick may end other requests: the list can shrink under the walk.
      if (i >= mActiveActionRequests.Num()) continue;
      UGloamPawnActionRequest* Request = mActiveActionRequests(i);
      // Later passes let a queued request take over within the same update. Non-blocking requests
      // already had this time step and would get it twice; one started in a later pass gets its
      // first tick in the next update.
      if (!Request || (!bFirstPass && Request->mbNonBlocking)) continue;
      Request->Tick(_DeltaSeconds);
      if (i < mActiveActionRequests.Num() && mActiveActionRequests(i) == Request) continue;
      // Requests below it left: go on below where it stands now, so that none is ticked twice.
      INT At = Min(i, mActiveActionRequests.Num() - 1);
      while (At >= 0 && mActiveActionRequests(At) != Request) --At;
      // With [A, B, C], if C at 2 completes A, the list becomes [B, C]; C is found at 1 and the
      // walk goes on to B at 0. If C removes itself instead, i stays 2 and B at 1 comes next.
      i = At >= 0 ? At : Min(i, mActiveActionRequests.Num());
    }
    UBOOL bBlocking = FALSE;
    // If blocking A ends in this pass while blocking B is queued, no blocker is left and the
    // counter has moved, so the next pass starts B without waiting a frame.
    for (UGloamPawnActionRequest* Request : mActiveActionRequests) {
      if (Request && !Request->mbNonBlocking) bBlocking = TRUE;
    }
    // A queued request that nothing lets start stays queued: a pass in which no request started or
    // ended would only repeat itself.
    if (bBlocking || mQueuedActionRequests.Num() == 0 || mActionRequestChanges == ChangesBefore) break;
  }
}

void AGloamPawn_NPC::ActivateActionRequests() {
  for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
    if (i < mActiveActionRequests.Num() && mActiveActionRequests(i)) mActiveActionRequests(i)->OnActivated();
  }
}

void AGloamPawn_NPC::DeactivateActionRequests() {
  for (INT i = mActiveActionRequests.Num() - 1; i >= 0; --i) {
    if (i < mActiveActionRequests.Num() && mActiveActionRequests(i)) mActiveActionRequests(i)->OnAIDeactivated();
  }
}

// ----------------------------------------------------------------------------------------------
// The executor: queueing, cancelling and completing requests.

INT AGloamPawn_NPC::NextActionRequestId() {
  // A negative counter restarts at 0, and the increment comes before the return, so the next ID is
  // 1 and not 0.
  if (mActionRequestIdCounter < 0) mActionRequestIdCounter = 0;
  return ++mActionRequestIdCounter;
}

UBOOL AGloamPawn_NPC::QueueActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request) {
    // Listeners must cope with a null request here.
    NotifyActionRequestListeners(ACTIONREQUESTCODE_NotPlayed, nullptr);
    return FALSE;
  }
  _Request->mID = NextActionRequestId();
  // Queueing a request again gives it a new ID but keeps its old place. mPawn is not set here;
  // Queue does that.
  mQueuedActionRequests.AddUniqueItem(_Request);
  NotifyActionRequestListeners(ACTIONREQUESTCODE_Queued, _Request);
  return TRUE;
}

void AGloamPawn_NPC::CancelActionRequest(UGloamPawnActionRequest* _Request, INT _Reason) {
  EndActionRequest(_Request, FALSE, _Reason);
}

void AGloamPawn_NPC::ActionRequestWillNotPlay(UGloamPawnActionRequest* _Request) { EndActionRequest(_Request, TRUE, 0); }

void AGloamPawn_NPC::ReleaseInteractionOf(UGloamPawnActionRequest* _Request) {
  auto* Interaction = Cast<UGloamPawnARInteract>(_Request);
  if (!Interaction) return;
  // The pawn no longer uses the object; which request it was stays known to its listeners.
  if (Interaction->mSmartObject && mInteractingSmartObject == Interaction->mSmartObject) {
    // Cleared only if the pawn still uses this request's object, so the end of an older request
    // leaves a newer interaction alone.
    mInteractingSmartObject = nullptr;
    mbSOInteractionDone = 0;
  }
}

void AGloamPawn_NPC::ForgetInteractionRequest(UGloamPawnActionRequest* _Request) {
  if (_Request && mCurrentInteractionRequest == _Request) mCurrentInteractionRequest = nullptr;
}

void AGloamPawn_NPC::CompleteActionRequest(UGloamPawnActionRequest* _Request) {
  if (!_Request) return;
  ReleaseInteractionOf(_Request);
  NotifyRequestedActionEnded(_Request);
  NotifyActionRequestListeners(ACTIONREQUESTCODE_Completed, _Request);
  if (Cast<UGloamPawnARGoto>(_Request)) NotifyNavigationCompleted(_Request->mID);
  // Counted so that UpdateActionRequests knows a queued request may now be able to start.
  ++mActionRequestChanges;
  _Request->End();
  // One completed while still queued must not start later.
  if (mActiveActionRequests.RemoveItem(_Request) == 0) mQueuedActionRequests.RemoveItem(_Request);
  ForgetInteractionRequest(_Request);
}

void AGloamPawn_NPC::EndActionRequest(UGloamPawnActionRequest* _Request, UBOOL _bNotPlayed, INT /*_Reason*/) {
  if (!_Request) return;
  ReleaseInteractionOf(_Request);
  INT Code = ACTIONREQUESTCODE_NotPlayed;
  if (!_bNotPlayed) {
    NotifyRequestedActionCancelled(_Request);
    Code = ACTIONREQUESTCODE_Cancelled;
  }
  NotifyActionRequestListeners(Code, _Request);
  // Marked before End, which asks IsStopped when it decides what becomes of the bark.
  _Request->mActionRequestFlags |= UGloamPawnActionRequest::ACTIONREQUEST_Stopped;
  ++mActionRequestChanges;
  _Request->End();
  if (mActiveActionRequests.RemoveItem(_Request) == 0) mQueuedActionRequests.RemoveItem(_Request);
  ForgetInteractionRequest(_Request);
}

// Covers the active list; queued requests stay where they are. An entry that Stop leaves in place
// is dropped here, so the loop can move on.
void AGloamPawn_NPC::CancelAllActionRequests(INT _Reason) {
  while (mActiveActionRequests.Num() > 0) {
    const INT Last = mActiveActionRequests.Num() - 1;
    UGloamPawnActionRequest* Request = mActiveActionRequests(Last);
    if (Request) Request->Stop(_Reason, Last);
    // Stopping may have taken it off already.
    if (mActiveActionRequests.IsValidIndex(Last) && mActiveActionRequests(Last) == Request) mActiveActionRequests.Remove(Last);
  }
}

UGloamPawnARGoto* AGloamPawn_NPC::GetGotoRequest() {
  for (UGloamPawnActionRequest* Request : mQueuedActionRequests) {
    if (UGloamPawnARGoto* Goto = Cast<UGloamPawnARGoto>(Request)) return Goto;
  }
  for (UGloamPawnActionRequest* Request : mActiveActionRequests) {
    UGloamPawnARGoto* Goto = Cast<UGloamPawnARGoto>(Request);
    if (!Goto) continue;
    const DWORD Spent = UGloamPawnActionRequest::ACTIONREQUEST_Flagged | UGloamPawnActionRequest::ACTIONREQUEST_Ended;
    // One that brakes after a graceful cancel is on its way out too.
    if ((Goto->mActionRequestFlags & Spent) == 0 && !Goto->IsStopping()) return Goto;
    // An active goto that is spent or braking cannot take new orders: it is stopped, and the
    // caller gets another one, which it has to queue itself.
    Goto->Stop(1, 0);
    break;
  }
  UGloamPawnARGoto* Made = TakeGotoRequest();
  Made->mOwner = this;
  return Made;
}

UGloamPawnARGoto* AGloamPawn_NPC::TakeGotoRequest() {
  UGloamPawnARGoto* Spare = mSpareGotoRequest;
  mSpareGotoRequest = nullptr;
  // The spare is reused only if nothing else can still be holding it as a current, active or
  // queued request. Otherwise it is dropped and a new one is built.
  if (Spare && !Spare->IsPendingKill() && Spare->mPawn == this && Spare != mGotoRequest && !Spare->IsActive() &&
      !Spare->IsQueued()) {
    Spare->ResetForReuse();
    return Spare;
  }
  UGloamPawnARGoto* Made = ConstructObject<UGloamPawnARGoto>(this);
  Made->Init(this);
  return Made;
}

UBOOL AGloamPawn_NPC::IsQueuedActionRequest(UGloamPawnActionRequest* _Request) const {
  return _Request && mQueuedActionRequests.ContainsItem(_Request);
}

UBOOL AGloamPawn_NPC::IsActiveActionRequest(UGloamPawnActionRequest* _Request) const {
  return _Request && mActiveActionRequests.ContainsItem(_Request);
}

IMPLEMENT_CLASS(UGloamPawnActionRequestExecutor) {}
