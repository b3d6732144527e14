/*
 * Runs animations and timed reactions on an NPC as action requests. The plain request hands its
 * animation, stance and orientation requests to the pawn's animation component, polls them in its
 * tick, then ends, leaves the pawn's lists and tells the listeners. The reaction keeps its
 * countdown on the pawn, turns the head towards the disturbance, and completes once the time is
 * used up. Cancelling a reaction undoes the same pawn state that its normal end does, so the two
 * paths must be kept in step.
 */
#include "GloamPawnARAnimActionRequest.h"

#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamFocusControlHead.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARAnimActionRequest) {
  PROPERTY(mLeaveMode, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamPawnARReact) {
  PROPERTY(mReactType, CPF_Transient);
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mHeadFocus, CPF_Transient);
}

UBOOL UGloamPawnARAnimActionRequest::QueueOn(AGloamPawn_NPC* _Pawn) {
  // Without a pawn, or once ended, nothing is stored and the caller gets FALSE.
  if (!_Pawn || IsEnded()) return FALSE;
  mPawn = _Pawn;
  // Adding it as a unique item keeps a request that is queued twice from standing in the list
  // twice.
  _Pawn->mQueuedActionRequests.AddUniqueItem(this);
  return TRUE;
}

UBOOL UGloamPawnARAnimActionRequest::IsAnimationDone() const {
  // With no animation to wait for the request counts as done, so Tick can end it at once. A queued
  // request is not done, although its idle animation would look that way.
  if (!mAnimRequest) return TRUE;
  if (IsQueued()) return FALSE;
  return mAnimRequest->IsIdle();
}

void UGloamPawnARAnimActionRequest::Start() {
  // A paused request resumes, another running one is stopped first.
  if (mPawn && mAnimRequest) RunNPCAnimRequest(mPawn->mAnimComponent, *mAnimRequest);
  // The stance goes through the animation component's stance request, which sets it on the pawn.
  if (mPawn && mStanceRequest) RunNPCAnimRequest(mPawn->mAnimComponent, *mStanceRequest);
  if (mPawn && mOrientRequest) RunNPCAnimRequest(mPawn->mAnimComponent, *mOrientRequest);
}

void UGloamPawnARAnimActionRequest::Tick(FLOAT /*_DeltaSeconds*/) {
  // Each test holds the request open for this tick: a held damage request first, then an
  // unfinished turn, then the animation. The end is reached when none of them applies.
  if (mDamageRequest && mDamageRequest->mbHeld) return;
  // The animation component's runner turns the NPC.
  if (mOrientRequest && mOrientRequest->IsActive()) return;
  if (!IsAnimationDone()) return;
  Finish();
  EndRequest();
}

void UGloamPawnARAnimActionRequest::Cancel(INT _Reason) {
  // The animation is stopped first, while the pawn and the request are still as the base class has
  // yet to change them.
  if (mPawn && mAnimRequest) StopNPCAnimRequest(mPawn->mAnimComponent, *mAnimRequest);
  UGloamPawnActionRequest::Cancel(_Reason);
}

void UGloamPawnARAnimActionRequest::Leave(BYTE _Mode) {
  if (IsEnded()) return;
  mLeaveMode = _Mode;
  // A turn still in progress is stopped here, since EndRequest does not touch the animation
  // component and the NPC would go on turning.
  if (mOrientRequest && mOrientRequest->IsActive()) StopNPCAnimRequest(mPawn ? mPawn->mAnimComponent : nullptr, *mOrientRequest);
  EndRequest();
}

void UGloamPawnARAnimActionRequest::EndRequest() {
  // Both Tick and Leave come through here. The guard, with the ended flag set right after it,
  // keeps a second call from telling the listeners twice.
  if (IsEnded()) return;
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  mFinished = 1;
  AGloamPawn_NPC* Pawn = mPawn;
  // The request is already marked as ended at this point, so one without a pawn ends too; it just
  // has no lists to leave and no listeners to tell.
  if (!Pawn) return;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  Pawn->NotifyActionRequestListeners(3, this);
}

// ----------------------------------------------------------------------------------------------
// The reaction.

void UGloamPawnARReact::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  if (!Pawn) return;
  Pawn->mReactionTimeLeft = mDuration;
  // The full duration is kept beside the countdown because UpdateRunning works out the elapsed
  // time from the two.
  Pawn->mReactionDuration = mDuration;
  if (mReactType == REACT_Timed) Pawn->mReactionObject = mReactionObject;
  const UGAIK_Disturbance* Disturbance =
      Pawn->mKnowledgeHolder ? Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance)) : nullptr;
  // The look point is raised by LookHeight above the disturbance. With no known disturbance it
  // lies above the pawn's own location.
  const FVector Point = (Disturbance ? Disturbance->GetLocation() : Pawn->Location) + FVector(0.f, 0.f, LookHeight);
  // The head focus is made once and reset for each later run, so settings of an earlier reaction
  // do not carry over.
  if (!mHeadFocus) mHeadFocus = ConstructObject<UGloamFocusControlHead>(this);
  mHeadFocus->Reset();
  mHeadFocus->SetFocusLocation(GetFName(), Point, mDuration);
  mHeadFocus->mLookAtParamA = 250.f;
  mHeadFocus->mLookAtParamB = 150.f;
  mHeadFocus->mNoiseAmplitude = 0.5f;
  mHeadFocus->mNoiseFrequency = 0.4f;
  mHeadFocus->mNoisePersistence = 0.3f;
  Pawn->ActivateFocus(mHeadFocus, GetFName());
  if (mReactType == REACT_Animation) Pawn->StartReactionAnimation();
}

void UGloamPawnARReact::UpdateRunning(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  if (!Pawn) return;
  if (mReactType == REACT_Animation) {
    // The time is tested before and after the subtraction: a duration of zero ends on the first
    // update, and a positive one ends in the update that uses it up.
    if (Pawn->mReactionTimeLeft > 0.f) Pawn->mReactionTimeLeft -= _DeltaTime;
    if (Pawn->mReactionTimeLeft > 0.f) return;
    Pawn->EndReactionAnimation();
  } else if (mReactType == REACT_Timed) {
    if (Pawn->mReactionTimeLeft > 0.f) {
      Pawn->mReactionTimeLeft -= _DeltaTime;
      // With a duration of 2 and 1.5 left, 0.5 has elapsed. A reaction object of length 0.4 is
      // then past its end and gets no further update, though the reaction itself runs on.
      const FLOAT Elapsed = Pawn->mReactionDuration - Pawn->mReactionTimeLeft;
      if (FGloamNPCReactionObject* Object = Pawn->mReactionObject) {
        if (Object->GetLength() > Elapsed) Object->Update(Elapsed);
      }
    }
    if (Pawn->mReactionTimeLeft > 0.f) return;
    // Another reaction may have put its own object on the pawn meanwhile; that one is left in
    // place.
    if (Pawn->mReactionObject == mReactionObject) Pawn->mReactionObject = nullptr;
  } else {
    // Other reaction types are not ended by time here.
    return;
  }
  StopHeadFocus();
  Complete();
}

void UGloamPawnARReact::Cancel(INT _Reason) {
  AGloamPawn_NPC* Pawn = GetLiveExecutor() ? mPawn : nullptr;
  // EndReactionAnimation returns at once when no reaction animation is playing, so a cancel that
  // comes early does no harm.
  if (Pawn && mReactType == REACT_Animation) Pawn->EndReactionAnimation();
  if (Pawn && mReactType == REACT_Timed && Pawn->mReactionObject == mReactionObject) Pawn->mReactionObject = nullptr;
  if (mReactType == REACT_Animation || mReactType == REACT_Timed) StopHeadFocus();
  Super::Cancel(_Reason);
}

void UGloamPawnARReact::StopHeadFocus() {
  // The focus is stopped just when the pawn is alive and this focus is the active one, so a focus
  // that replaced it keeps running.
  if (mHeadFocus && mPawn && !mPawn->IsPendingKillActor() && mPawn->IsActiveFocus(mHeadFocus)) mPawn->StopFocus(mHeadFocus);
}

// ----------------------------------------------------------------------------------------------
// The pawn's reaction animation: its animation component's reaction request is marked started; no
// node plays reactions yet.

void AGloamPawn_NPC::StartReactionAnimation() {
  if (FGloamNPCReactionRequest* Reaction = NPCAnimGetReactionRequest(mAnimComponent)) Reaction->mStart = 1;
  mbReactionAnimationPlaying = 1;
}

void AGloamPawn_NPC::EndReactionAnimation() {
  // Without this test an end that follows no start would clear the start mark on the animation
  // component's reaction request.
  if (!mbReactionAnimationPlaying) return;
  if (FGloamNPCReactionRequest* Reaction = NPCAnimGetReactionRequest(mAnimComponent)) Reaction->mStart = 0;
  mbReactionAnimationPlaying = 0;
}
