/*
 * Plays an enter, loop and leave animation through one child behaviour and completes once that
 * child is gone. Start builds the child from the pawn's animation table, OnBehaviorEnded clears
 * the pointer to it, and the next Update sees the null and completes. The loop is cut short when
 * the pawn knows the area is cleared or when StopLoop is called. Meanwhile, certain barks can be
 * answered, and a held focus is released at the end.
 */
#include "Behaviors/GloamAIBehaviorDontHurtMe.h"

#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "GloamAIController.h"
#include "GloamAIEventStimulus.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamNPCActionTasks.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorDontHurtMe) {
  CONFIG(AI);
  PROPERTY(mLoopBehavior, CPF_Transient);
  PROPERTY(mInAnimID);
  PROPERTY(mLoopAnimID);
  PROPERTY(mOutAnimID);
  PROPERTY(mLoopDuration);
  PROPERTY(mFocus, CPF_Transient);
  NATIVE(Update);
}

namespace {
// Id 0 and ids past the pawn's table give none: the in-loop-out skips that part.
UGloamCustomAction* AnimationOf(const AGloamPawn_NPC* _Pawn, BYTE _ID) {
  return _Pawn && _ID != 0 && _ID < _Pawn->mAnimationTable.Num() ? _Pawn->mAnimationTable(_ID) : nullptr;
}
}  // namespace

void UGloamAIBehaviorDontHurtMe::Start() {
  UGloamAIBehaviorFSM::Start();
  // Its own object, not the pool's: the in-loop-out of the pool may be busy under another behaviour.
  UGloamAIBehaviorInLoopOut* Loop = ConstructObject<UGloamAIBehaviorInLoopOut>(UObject::GetTransientPackage());
  mLoopBehavior = Loop;
  Loop->Init(mController);
  AGloamPawn_NPC* Pawn = GetPawn();
  Loop->mInAnimation = AnimationOf(Pawn, mInAnimID);
  Loop->mLoopAnimation = AnimationOf(Pawn, mLoopAnimID);
  Loop->mOutAnimation = AnimationOf(Pawn, mOutAnimID);
  Loop->mLoopDuration = mLoopDuration;
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  // Never started, it would never end: the behaviour completes at its first update instead.
  if (!Manager || !Manager->StartChildBehavior(this, Loop)) mLoopBehavior = nullptr;
}

UBOOL UGloamAIBehaviorDontHurtMe::Update(FLOAT _DeltaTime) {
  if (mLoopBehavior) {
    AGloamPawn_NPC* Pawn = GetPawn();
    // Repeated on each update while the knowledge holds and the child lives. The behaviour goes on
    // until the child reports its end.
    if (Pawn && Pawn->GetBoolKnowledge(FName(NAME_AreaCleared))) mLoopBehavior->CancelLoop();
  } else {
    OnCompleted(0);
  }
  return UGloamAIBehaviorFSM::Update(_DeltaTime);
}

INT UGloamAIBehaviorDontHurtMe::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  // Stimuli 2 to 6 go to the normal evaluation; every other is taken in without a new reaction.
  const BYTE Type = _Event ? _Event->mType : 0;
  return Type >= 2 && Type <= 6 ? 0 : 1;
}

void UGloamAIBehaviorDontHurtMe::Complete(INT _Result) {
  if (!IsEnded()) {
    if (mLoopBehavior) mLoopBehavior->Complete(0);
    UGloamAIBehaviorFSM::Complete(_Result);
  }
  // Outside the check, so a focus still held is released even if the behaviour had already ended.
  // A second release finds mFocus null.
  ReleaseFocus();
}

void UGloamAIBehaviorDontHurtMe::End() {
  UGloamAIBehaviorFSM::End();
  ReleaseFocus();
}

void UGloamAIBehaviorDontHurtMe::Abort() {
  UGloamAIBehaviorFSM::Abort();
  // Only forgets the focus, without the StopFocus call that Complete and End make.
  mFocus = nullptr;
}

void UGloamAIBehaviorDontHurtMe::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  if (_Behavior && _Behavior == mLoopBehavior) mLoopBehavior = nullptr;
}

UBOOL UGloamAIBehaviorDontHurtMe::TryHandleBark(const FGloamBarkParams& _Params) {
  // One request at a time: while one is held, further barks are refused.
  if (IsEnded() || mBarkRequest) return FALSE;
  // Copied because the container and timing are filled in below and the caller's parameters are
  // const.
  FGloamBarkParams Params = _Params;
  if (Params.FeedbackType != 3 && Params.FeedbackType != 5 && Params.FeedbackType != 6) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mController) return FALSE;
  Params.SetKindOne(mController->GetCurrentContainerID(), 0);
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  // Stored before Submit, so it is already in place while the request is being submitted, and
  // taken back if that fails.
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}

void UGloamAIBehaviorDontHurtMe::StopLoop() {
  if (mLoopBehavior) mLoopBehavior->CancelLoop();
}

void UGloamAIBehaviorDontHurtMe::ReleaseFocus() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // A pawn about to be destroyed is not touched, but the pointer is dropped in any case.
  if (mFocus && Pawn && !Pawn->IsPendingKillActor()) Pawn->StopFocus(mFocus);
  mFocus = nullptr;
}
