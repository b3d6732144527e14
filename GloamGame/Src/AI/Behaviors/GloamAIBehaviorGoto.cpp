/*
 * Drives an NPC pawn's walk through the single goto request held by that pawn. Setters store the
 * goal, path options and flags in the behaviour and forward most of them to the request if there
 * is one, so they work before and during a walk. Start claims the request and SubmitToRequest
 * fills it in; Update then queues it, feeds it waypoints and turns mGotoState into a completion
 * report. Callbacks from the request and the navigation listener mostly just change that state,
 * leaving the next Update to call OnCompleted.
 */
#include "Behaviors/GloamAIBehaviorGoto.h"

#include "GloamAIController.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGoto) {
  CONFIG(AI);
  PROPERTY(mNavigationListener, CPF_Transient);
  PROPERTY(mSecondaryRequest, CPF_Transient);
  PROPERTY_INT(mStopCountB, CPF_Transient);
  PROPERTY_INT(mStopCountA, CPF_Transient);
  PROPERTY(mPathPoints, CPF_Transient);
  PROPERTY(mWaypoints, CPF_Transient);
  PROPERTY(mFallbackLocation, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFinalDirection, CPF_Transient);
  PROPERTY_INT(mPathOptions, CPF_Transient);
  PROPERTY(mGotoState, CPF_Transient);
  PROPERTY(mUrgency, CPF_Transient);
  PROPERTY(mMoveType, CPF_Transient);
  PROPERTY(mClaimsStimuli, CPF_Transient);
  PROPERTY(mSenseChannel, CPF_Transient);
  PROPERTY(mStartContainerID, CPF_Transient);
  PROPERTY_INT(mGotoFlags, CPF_Transient);
  PROPERTY(mPaceFlag, CPF_Transient);
  PROPERTY(mMovementMode, CPF_Transient);
  PROPERTY(mTargetPoint, CPF_Transient);
  PROPERTY(mTargetPointRadius, CPF_Transient);
  // Registered by name because Start binds the listener's delegates to these two functions through
  // matching FNames. Renaming one means changing both places.
  NATIVE(OnPathNotFound);
  NATIVE(OnNavigationCompleted);
}

namespace {
void SetBit(DWORD& _Flags, DWORD _Bit, UBOOL _bOn) {
  if (_bOn) _Flags |= _Bit;
  else _Flags &= ~_Bit;
}
}  // namespace

// Null without a pawn or while the pawn has no request, so callers must test the result. It is
// looked up anew each time because the pawn, not the behaviour, holds the pointer.
UGloamPawnARGoto* UGloamAIBehaviorGoto::GetRequest() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->mGotoRequest : nullptr;
}

// -- Setters -------------------------------------------------------------------------------------

void UGloamAIBehaviorGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  mDestination = _Location;
  SetBit(mGotoFlags, GOTO_DestinationFlag, _bFlag);
  if (UGloamPawnARGoto* Request = GetRequest()) Request->SetDestination(_Location, _bFlag);
}

void UGloamAIBehaviorGoto::SetFinalDirection(const FVector& _Direction) {
  mFinalDirection = _Direction;
  mGotoFlags |= GOTO_FinalDirectionSet;
  if (UGloamPawnARGoto* Request = GetRequest()) Request->SetFinalDirection(_Direction);
}

void UGloamAIBehaviorGoto::SetGoalRotation(const FRotator& _Rotation) { SetFinalDirection(_Rotation.Vector()); }

void UGloamAIBehaviorGoto::ClearFinalDirection() {
  mGotoFlags &= ~GOTO_FinalDirectionSet;
  if (UGloamPawnARGoto* Request = GetRequest()) Request->ClearFinalDirection();
}

void UGloamAIBehaviorGoto::SetMoveType(BYTE _MoveType) {
  mMoveType = _MoveType;
  if (UGloamPawnARGoto* Request = GetRequest()) Request->mMoveType = _MoveType;
}

void UGloamAIBehaviorGoto::SetUrgency(BYTE _Urgency) {
  mUrgency = _Urgency;
  if (UGloamPawnARGoto* Request = GetRequest()) Request->SetUrgency(_Urgency, mUrgencyParams);
}

void UGloamAIBehaviorGoto::SetRequestFlagA(UBOOL _bFlag) {
  SetBit(mGotoFlags, GOTO_RequestFlagA, _bFlag);
  if (UGloamPawnARGoto* Request = GetRequest()) Request->mbRequestFlagA = _bFlag ? 1 : 0;
}

void UGloamAIBehaviorGoto::SetFinalLeg(UBOOL _bFinalLeg) {
  SetBit(mGotoFlags, GOTO_FinalLeg, _bFinalLeg);
  if (UGloamPawnARGoto* Request = GetRequest()) Request->SetFinalLeg(_bFinalLeg);
}

void UGloamAIBehaviorGoto::SetPawnMovementFlag(UBOOL _bFlag) { SetBit(mGotoFlags, GOTO_PawnMovementFlagAtStart, _bFlag); }

void UGloamAIBehaviorGoto::SetPathOptions(INT _A, INT _B, INT _C, INT _D, INT _Flags) {
  mPathOptions[0] = _A;
  mPathOptions[1] = _B;
  mPathOptions[2] = _C;
  mPathOptions[3] = _D;
  // Bit 0 marks the options as set, and SubmitToRequest passes them on only when it is on. A
  // _Flags of 6 is stored as 7, and ClearPathOptions turns it back into 6 while leaving the other
  // four values in place.
  mPathOptions[4] = _Flags | 1;
  if (UGloamPawnARGoto* Request = GetRequest()) Request->SetPathOptions(mPathOptions);
}

void UGloamAIBehaviorGoto::ClearPathOptions() {
  if (UGloamPawnARGoto* Request = GetRequest()) Request->ClearPathOptions();
  mPathOptions[4] &= ~1;
}

// The owner test matters because a later behaviour can take over the pawn's request in Start. From
// then on, a cancel from the earlier behaviour does nothing and cannot stop the new walk.
void UGloamAIBehaviorGoto::CancelOwnRequest() {
  UGloamPawnARGoto* Request = GetRequest();
  if (Request && Request->mOwner == this) Request->Cancel();
}

UBOOL UGloamAIBehaviorGoto::IsRequestFinishing() const {
  const UGloamPawnARGoto* Request = GetRequest();
  return Request && Request->IsFinishing();
}

// -- Life ----------------------------------------------------------------------------------------

void UGloamAIBehaviorGoto::Start() {
  mGotoFlags &= ~GOTO_Ending;
  mStopCountA = 4;
  // The remainder is 0 to 2, so this count starts at 4, 5 or 6.
  mStopCountB = 4 + appRand() % 3;
  AGloamPawn_NPC* const StartPawn = GetPawn();
  if (!mNavigationListener) {
    // The pawn keeps the listeners its goto behaviours gave back: a behaviour is handed out anew
    // for every walk.
    mNavigationListener = StartPawn ? StartPawn->TakeSpareNavigationListener() : nullptr;
    if (!mNavigationListener) mNavigationListener = ConstructObject<UGloamPawn_NPCNavigationListener>(UObject::GetTransientPackage());
    static const FName PathNotFound(TEXT("OnPathNotFound"));
    static const FName NavigationCompleted(TEXT("OnNavigationCompleted"));
    // Bound for a spare listener as well as a new one, since a spare has served another behaviour
    // and its reports must now reach this one.
    mNavigationListener->__OnPathNotFound__Delegate.Bind(this, PathNotFound);
    mNavigationListener->__OnNavigationCompleted__Delegate.Bind(this, NavigationCompleted);
  }
  if (mController) mStartContainerID = mController->GetCurrentContainerID();
  if (AGloamPawn_NPC* Pawn = StartPawn) {
    Pawn->AddActionRequestListenerPair(this, this);
    Pawn->AddNavigationListener(mNavigationListener);
    // One goto request per pawn: a new behaviour takes over the one a previous behaviour left.
    UGloamPawnARGoto* Request = Pawn->mGotoRequest;
    if (!Request || Request->IsPendingKill()) {
      Request = Pawn->TakeGotoRequest();
      Pawn->mGotoRequest = Request;
    }
    // Ownership moves here, before the request is filled in, so that CancelOwnRequest works for
    // this behaviour from now on.
    Request->mOwner = this;
    Request->mbPawnMovementFlag = (mGotoFlags & GOTO_PawnMovementFlagAtStart) ? 1 : 0;
    Request->mMoveType = mMoveType;
    Request->Init(Pawn);
    // Whether its paths keep off terrain 4 is the pawn's to say.
    if (Pawn->ShouldExcludeTerrain4()) Request->mGotoFlags |= UGloamPawnARGoto::GOTOREQ_ExcludeTerrain4;
    else Request->mGotoFlags &= ~UGloamPawnARGoto::GOTOREQ_ExcludeTerrain4;
    // The bot's path follower starts afresh: the path it holds is the last walk's, and a walk that
    // took over the request would have its destination spliced on behind the old one and go there
    // first. The follower stands until the request hands it the new destination.
    if (KynapseBot* Bot = Pawn->GetKynapseBot()) {
      if (Ky::Brain* Brain = Bot->GetBrain()) Brain->ClearPath();
    }
  }
  SubmitToRequest();
  UGloamAIBehavior::Start();
}

// Moves the final direction and final-leg state of the front waypoint into the request, then drops
// it from the queue. The caller must already have handed over its location.
void UGloamAIBehaviorGoto::ApplyWaypoint(UGloamPawnARGoto* _Request, const FGloamGotoWaypoint& _Waypoint) {
  if (_Waypoint.mbFinalDirectionSet) _Request->SetFinalDirection(_Waypoint.mFinalDirection);
  else _Request->ClearFinalDirection();
  // Counted before the removal, so 1 means the waypoint being applied is the last. With three
  // queued, the first two are applied with the final leg off and the third with it on.
  SetFinalLeg(mWaypoints.Num() == 1);
  // Must stay last: _Waypoint may refer to element 0 itself, as it does when SubmitToRequest
  // calls.
  mWaypoints.Remove(0);
}

// Copies the stored settings into the request. Queued waypoints win over path points, and path
// points win over the plain destination. The request is not queued here; Update does that while
// the state is Moving.
void UGloamAIBehaviorGoto::SubmitToRequest() {
  UGloamPawnARGoto* Request = GetRequest();
  if (Request) {
    Request->SetUrgency(mUrgency, mUrgencyParams);
    const UBOOL bFlag = (mGotoFlags & GOTO_DestinationFlag) != 0;
    if (mWaypoints.Num() > 0) {
      Request->SetDestination(mWaypoints(0).mLocation, bFlag);
      ApplyWaypoint(Request, mWaypoints(0));
    } else {
      if (mPathPoints.Num() == 0) {
        Request->SetDestination(mDestination, bFlag);
        if (mGotoFlags & GOTO_FinalDirectionSet) Request->SetFinalDirection(mFinalDirection);
      } else {
        Request->SetPath(mPathPoints, bFlag);
      }
      Request->SetFinalLeg((mGotoFlags & GOTO_FinalLeg) != 0);
    }
    Request->mMoveType = mMoveType;
    Request->mbPawnMovementFlag = (mGotoFlags & GOTO_PawnMovementFlag) ? 1 : 0;
    Request->mbRequestFlagA = (mGotoFlags & GOTO_RequestFlagA) ? 1 : 0;
    if (mPathOptions[4] & 1) Request->SetPathOptions(mPathOptions);
  }
  mGotoState = GOTOSTATE_Moving;
}

// With _bCheck off, the next waypoint replaces the destination outright. With it on, the request
// may refuse the waypoint, which then stays at the front of the queue for a later Update to offer
// again.
UBOOL UGloamAIBehaviorGoto::AdvanceWaypoint(UBOOL _bCheck) {
  UGloamPawnARGoto* Request = GetRequest();
  if (!Request || mWaypoints.Num() == 0) return FALSE;
  // A copy, because ApplyWaypoint removes the element from the array.
  const FGloamGotoWaypoint Next = mWaypoints(0);
  if (!_bCheck) {
    Request->SetDestination(Next.mLocation, (mGotoFlags & GOTO_DestinationFlag) != 0);
  } else if (!Request->TakeNextDestination(Next.mLocation)) {
    return FALSE;
  }
  ApplyWaypoint(Request, Next);
  return TRUE;
}

UBOOL UGloamAIBehaviorGoto::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) {
    OnCompleted(0);
    return UGloamAIBehavior::Update(_DeltaTime);
  }
  UGloamPawnARGoto* Request = Pawn->mGotoRequest;
  switch (mGotoState) {
    case GOTOSTATE_Moving:
      // Runs on every update while moving, so a request that is neither active nor queued is
      // queued again.
      if (Request && !Request->IsActive() && !Request->IsQueued()) Request->Queue();
      if (Request) Request->mbRequestFlagA = (mGotoFlags & GOTO_RequestFlagA) ? 1 : 0;
      // The next waypoint is offered early, once the request is finishing or the pawn is near its
      // current destination, so the walk can carry on without stopping. The distance ignores
      // height and is compared squared, which avoids a square root.
      if (Request && mWaypoints.Num() > 0 &&
          (Request->IsFinishing() ||
           (Request->IsActive() && (Pawn->Location - Request->mDestination).SizeSquared2D() <
                                       WaypointReachedDistance * WaypointReachedDistance))) {
        AdvanceWaypoint(TRUE);
      }
      return UGloamAIBehavior::Update(_DeltaTime);
    case GOTOSTATE_Interrupted:
      CancelOwnRequest();
      // Completion is held back until the pawn has let go of its request; until then each update
      // tries the cancel again.
      if (!Pawn->mGotoRequest) mGotoState = GOTOSTATE_Finishing;
      return UGloamAIBehavior::Update(_DeltaTime);
    case GOTOSTATE_PathNotFound:
      Pawn->RecordDebugGoal(mDestination);
      [[fallthrough]];
    case GOTOSTATE_Finishing:
      CancelOwnRequest();
      // Idle is set before OnCompleted so that a Complete call made from there finds nothing left
      // to cancel.
      mGotoState = GOTOSTATE_Idle;
      OnCompleted(0);
      return UGloamAIBehavior::Update(_DeltaTime);
    default:
      OnCompleted(0);
      return UGloamAIBehavior::Update(_DeltaTime);
  }
}

// Ends the behaviour once; later calls only clear the path options. Unless the state is Idle, it
// becomes Finishing, and the next Update reports the completion.
void UGloamAIBehaviorGoto::Complete(INT /*_Result*/) {
  ClearPathOptions();
  if (mIsEnded) return;
  if (mSecondaryRequest) {
    mSecondaryRequest->Stop(0, 0);
    mSecondaryRequest = nullptr;
  }
  // Comes before the cancel, since cancelling can lead back into OnRequestedActionCancelled, which
  // calls Complete only when mIsEnded is not set.
  MarkEnded();
  if (mGotoState != GOTOSTATE_Idle) {
    mGotoState = GOTOSTATE_Finishing;
    CancelOwnRequest();
  }
}

// An inactive or absent request never blocks an interruption. An active one blocks it when _Allow
// is 0; otherwise it is cancelled, and the answer is whether it stopped at once. If it did not,
// the Interrupted state makes Update keep trying.
UBOOL UGloamAIBehaviorGoto::AllowsInterruption(INT /*_A*/, INT /*_B*/, INT _Allow) {
  UGloamPawnARGoto* Request = GetRequest();
  if (!Request || !Request->IsActive()) return TRUE;
  if (_Allow == 0) return FALSE;
  CancelOwnRequest();
  mGotoState = GOTOSTATE_Interrupted;
  return !Request->IsActive();
}

void UGloamAIBehaviorGoto::End() {
  UGloamAIBehavior::End();
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->RemoveNavigationListener(mNavigationListener);
    CancelOwnRequest();
    // Given back only after it was removed from the pawn's listeners, because another behaviour
    // may take it next. The pointer is then cleared so that a later Start fetches a listener
    // again.
    Pawn->GiveBackNavigationListener(mNavigationListener);
  }
  mNavigationListener = nullptr;
  mSecondaryRequest = nullptr;
}

void UGloamAIBehaviorGoto::Abort() {
  UGloamAIBehavior::Abort();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && !Pawn->IsPendingKillActor()) {
    Pawn->RemoveNavigationListener(mNavigationListener);
    CancelOwnRequest();
  }
  mNavigationListener = nullptr;
  mSecondaryRequest = nullptr;
  ReleaseBarkRequest();
}

// -- The request's news (only the pawn's current goto request counts) ---------------------------

void UGloamAIBehaviorGoto::OnRequestedActionEnded(UObject* _Request) {
  UGloamPawnARGoto* Request = GetRequest();
  if (!Request || _Request != Request) return;
  // Raised around the Cancel so that a cancel notice arriving during the call is ignored by
  // OnRequestedActionCancelled and a normal end is not handled as a cancellation.
  mGotoFlags |= GOTO_Ending;
  ClearPathOptions();
  Request->Cancel();
  mGotoFlags &= ~GOTO_Ending;
  mGotoState = GOTOSTATE_Finishing;
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorGoto::OnRequestedActionCancelled(UObject* _Request) {
  UGloamPawnARGoto* Request = GetRequest();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Request || _Request != Request || (mGotoFlags & GOTO_Ending) || !Pawn || !Pawn->IsLiveNPC()) return;
  ClearPathOptions();
  SetBit(mGotoFlags, GOTO_PartialPathReached, Request->mbPartialPath);
  // When the path led only part of the way, the point that could be reached is kept as the
  // fallback.
  if (Request->mbPartialPath) mFallbackLocation = Request->mReachablePoint;
  // An interrupted walk keeps its state, so that Update still waits for the pawn's request to
  // clear. Otherwise Finishing is set even after Complete, which leaves an Idle state untouched.
  if (mGotoState != GOTOSTATE_Interrupted) {
    if (!mIsEnded) Complete(0);
    mGotoState = GOTOSTATE_Finishing;
  }
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorGoto::OnRequestedActionWillNotPlay(UObject* _Request) {
  UGloamPawnARGoto* Request = GetRequest();
  if (!Request || _Request != Request) return;
  ClearPathOptions();
  Request->Cancel();
  Complete(0);
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorGoto::OnPathNotFound(INT _RequestID, INT /*_Reason*/, INT _Code) {
  UGloamPawnARGoto* Request = GetRequest();
  if (Request && Request->mID == _RequestID && _Code == 5) {
    Complete(0);
    // Set after Complete, which would overwrite it with Finishing. This state makes Update record
    // the destination as a debug goal before it finishes in the usual way.
    mGotoState = GOTOSTATE_PathNotFound;
    if (mController) mController->RequestExtraUpdatePass();
  }
  mGotoFlags |= GOTO_PathNotFoundReported;
}

// Bound in Start but needs no work: the end of a walk is handled in OnRequestedActionEnded.
void UGloamAIBehaviorGoto::OnNavigationCompleted(INT /*_RequestID*/) {}
