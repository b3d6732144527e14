/*
 * Walks an NPC to a requested goal with a hierarchical state machine. The root state picks the
 * next step: follow while the goal is far, rotate while the final yaw is off, otherwise report
 * arrival. Follow and rotate replace themselves with the root, which tests everything again.
 * Follow opens child states to lay waypoints, splice in a fresh path or come to a stop, and these
 * end by becoming the empty terminal state. All share one context, whose Result is 0 while the
 * walk runs, 2 once it is asked to stop and 1 when it is to finish.
 */
#include "Navigation/GloamGotoHsm.h"

#include "GloamFocusControlHips.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "UnPrimitiveComponent.h"

#include <cstdlib>
#include <utility>

namespace {

const FRotator GotoHsmUnsetRotation(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);

FLOAT GotoHalfHeight(const AGloamPawn_NPC* _Pawn) {
  return _Pawn && _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
}

// A point far along the rotation, for focus controls that aim at points.
FVector GotoPointAlong(const AGloamPawn_NPC* _Pawn, const FRotator& _Rotation) {
  // Pitch and roll are dropped, so the aim point lies level with the pawn's location.
  FRotator Flat(0, _Rotation.Yaw, 0);
  return _Pawn->Location + Flat.Vector() * 1000.f;
}

void GotoAimFocus(AGloamPawn_NPC* _Pawn, UGloamFocusControl* _Focus, const FRotator& _Rotation) {
  if (!_Pawn || !_Focus) return;
  _Focus->AimAt(nullptr, GotoPointAlong(_Pawn, _Rotation), _Focus->mFocusName, nullptr);
  // Clears the mark left by the previous aim, which would otherwise pass for having reached the
  // new one.
  _Focus->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
}

FVector GotoToKit(const FVector& _World) { return KyEngineToKit(_World); }
FVector GotoToWorld(const Ky::Vec3& _Kit) { return KyKitToEngine(FVector(_Kit.X, _Kit.Y, _Kit.Z)); }

}  // namespace

const void* FGotoHsmContext::StaticContextKind() {
  // The address identifies the context type; the value is never used.
  static const char Kind = 0;
  return &Kind;
}

// -- Tests ---------------------------------------------------------------------------------------

UBOOL IsGoalFar(FGotoHsmContext& _Context, const FVector& _Goal) {
  // Far means outside the arrival radius on the ground, more than a full cylinder height above or
  // below, or not yet at the path's end. The call also sets the brain's arrival radius, so it is
  // more than a plain test. Once a Result is set the answer is FALSE.
  UGloamPawnARGoto* Request = _Context.Request;
  AGloamPawn_NPC* Pawn = Request ? Request->mPawn : nullptr;
  if (_Context.Result || !Pawn) return FALSE;
  const FLOAT Radius = Request->GetArrivalRadius();
  Ky::Brain* Brain = Request->GetBotBrain();
  // World units to navigation units: a radius of 50 becomes 0.5.
  if (Brain) Brain->SetArrivalRadius(Radius * 0.01f);
  if ((Pawn->Location - _Goal).SizeSquared2D() > Radius * Radius) return TRUE;
  if (Abs(Pawn->Location.Z - _Goal.Z) > 2.f * GotoHalfHeight(Pawn)) return TRUE;
  return Brain && !Brain->IsAtPathEnd();
}

UBOOL NeedsFinalRotation(const FGotoHsmContext& _Context) {
  const UGloamPawnARGoto* Request = _Context.Request;
  const AGloamPawn_NPC* Pawn = Request ? Request->mPawn : nullptr;
  if (_Context.Result || !Pawn || !(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation)) return FALSE;
  const INT Tolerance =
      Request->mHipsFocus ? Request->mHipsFocus->mAngleTolerance : UGloamFocusControlHips::DefaultAngleTolerance;
  // The signed 16-bit cast takes the short way round, with 65536 units to a full turn. Wanted 100
  // and current 65000 leave 636 after the mask; swapped, they leave 64900, which reads as -636, so
  // both differ by 636.
  const INT Difference = std::abs(INT(SWORD((Request->GetFinalRotation().Yaw - Pawn->Rotation.Yaw) & 0xFFFF)));
  return Difference > Tolerance;
}

// -- Shared --------------------------------------------------------------------------------------

FGotoHsmState::FGotoHsmState(FGameStateMachine& _Machine, QWORD _Context)
    : FHsmState(_Machine), mContext(reinterpret_cast<FGotoHsmContext*>((UPTRINT)_Context)) {
  // Request and pawn are read once and kept for the state's life. The null checks cover this
  // constructor only: the states' methods use mContext directly, so a state needs a real context
  // to run.
  mRequest = mContext ? mContext->Request : nullptr;
  mPawn = mRequest ? mRequest->mPawn : nullptr;
}

KynapseBot* FGotoHsmState::GetBot() const { return mPawn ? mPawn->GetKynapseBot() : nullptr; }

Ky::Brain* FGotoHsmState::GetBrain() const { return mRequest ? mRequest->GetBotBrain() : nullptr; }

// Returns 1 for an event it took and 0 for one it leaves alone. The derived states try their own
// events first and end here.
INT FGotoHsmState::HandleEvent(const FGameStateEvent& _Event) {
  if (const auto* Stop = GameStateEventCast<StopEvent>(_Event)) {
    // An immediate stop finishes the walk at once. Other modes give 2, which halts the pawn but
    // leaves the machine waiting for a later 1.
    const INT Result = Stop->mStopMode == StopEvent::STOP_Immediate ? 1 : 2;
    mContext->Result = Result;
    if (mPawn) {
      if (Result == 1) mPawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_GotoFinished;
      else mPawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_GotoFinished;
    }
    return 1;
  }
  if (const auto* Movement = GameStateEventCast<MoveStateEvent>(_Event)) {
    mContext->MoveState = Movement->mMoveState;
    mContext->MoveStatePayload = Movement->mPayload ? *Movement->mPayload : 0;
    return 1;
  }
  return 0;
}

// -- Root ----------------------------------------------------------------------------------------

void GotoRootState::OnEnter() { mContext->bSplicing = 0; }

void GotoRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (!mRequest) return;
  // A walk stopped by result 2 waits here for the result that finishes it.
  if (mContext->Result == 1) {
    mContext->bFinished = 1;
    return;
  }
  if (mPawn && (mPawn->mMovementHold & 1)) return;
  // Walking is tested before turning, so the final rotation starts only once the goal is no longer
  // far.
  if (IsGoalFar(*mContext, mRequest->GetGoal())) {
    _Out = FHsmTransition::Replace(&ConstructGameState<GotoFollowState>, GetContextWord());
  } else if (NeedsFinalRotation(*mContext)) {
    _Out = FHsmTransition::Replace(&ConstructGameState<GotoRotateState>, GetContextWord());
  } else {
    // Result 2 also ends up here, because both tests above answer FALSE for a set Result. It
    // counts as arrived but not finished.
    mContext->bArrived = 1;
    if (mContext->Result == 0) mContext->bFinished = 1;
  }
}

// -- Rotate --------------------------------------------------------------------------------------

void GotoRotateState::OnEnter() {
  mContext->bArrived = 0;
  mFocus = mRequest ? mRequest->mHipsFocus : nullptr;
  mTargetRotation = mRequest ? mRequest->GetFinalRotation() : GotoHsmUnsetRotation;
  // A focus already active on the body is left alone and not aimed again.
  if (mFocus && mPawn && mPawn->GetFocusComponent(NPCFOCUS_Body) != mFocus) {
    GotoAimFocus(mPawn, mFocus, mTargetRotation);
    mPawn->ActivateFocus(mFocus, mFocus->mFocusName);
  }
  bFocusDone = 0;
}

void GotoRotateState::Update(FLOAT /*_DeltaTime*/) {
  if (!mRequest || mRequest->GetPawnMovementState() == 4) return;
  const FRotator Wanted = mRequest->GetFinalRotation();
  // Aims again only when the wanted rotation changed. Doing so on every update would keep clearing
  // the Reached mark.
  if (Wanted != mTargetRotation) {
    mTargetRotation = Wanted;
    GotoAimFocus(mPawn, mFocus, mTargetRotation);
  }
}

void GotoRotateState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  // Goes back to the root rather than finishing, so a goal or rotation changed in the meantime is
  // tested afresh.
  if (bFocusDone || mContext->Result == 1) _Out = FHsmTransition::Replace(&ConstructGameState<GotoRootState>, GetContextWord());
}

void GotoRotateState::OnExit() {
  // Let go first: the removal's news comes back to this state, which must not take it as a loss.
  UGloamFocusControlHips* Focus = mFocus;
  mFocus = nullptr;
  if (Focus && mPawn) mPawn->StopFocus(Focus);
}

INT GotoRotateState::HandleEvent(const FGameStateEvent& _Event) {
  if (const auto* Reached = GameStateEventCast<FocusReachedEvent>(_Event)) {
    if (!mFocus || Reached->mFocus != mFocus) return 0;
    bFocusDone = 1;
    return 1;
  }
  if (const auto* Ended = GameStateEventCast<FocusRemovedEvent>(_Event)) {
    // News of other focuses is not taken. Losing our own to someone else ends the walk with Result
    // 1, as the turn can no longer complete.
    if (!mFocus || Ended->mFocus != mFocus) return 0;
    mFocus = nullptr;
    mContext->Result = 1;
    return 1;
  }
  return FGotoHsmState::HandleEvent(_Event);
}

// Reports the held focus to the object system, so that it is not collected while the state points
// to it.
void GotoRotateState::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mFocus) _Objects.AddItem(mFocus);
}

// -- Follow --------------------------------------------------------------------------------------

void GotoFollowState::OnEnter() {
  mContext->bArrived = 0;
  // Drops pending, arriving and focus marks from an earlier run and keeps the movement option
  // alone.
  mOptions &= FOLLOW_MovementOption;
  mFocus = nullptr;
  if (!mRequest) return;
  if (mRequest->mHipsFocus) mRequest->mHipsFocus->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
  UpdateGoal();
  if (mRequest->mWaypoints.Num() > 0) mOptions |= FOLLOW_WaypointsPending;
  mRequest->SetPawnMovementState(mRequest->mMovementState);
  if (mPawn) mPawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_GotoFarPath;
  mRequest->mGotoFlags &= ~UGloamPawnARGoto::GOTOREQ_NearEnd;
  if (Ky::Brain* Brain = GetBrain()) Brain->SetPathObject(mRequest->mPathObject);
}

void GotoFollowState::UpdateGoal() {
  if (!mRequest) return;
  // A set Result freezes the goal, so a stopping walk does not chase a moving target.
  if (mContext->Result) return;
  const FVector Previous = mGoal;
  mGoal = mRequest->GetGoal();
  if (mRequest->mGotoFlags & UGloamPawnARGoto::GOTOREQ_MovementOptionA) mOptions |= FOLLOW_MovementOption;
  else mOptions &= ~FOLLOW_MovementOption;
  mStopAtGoal = mRequest->mStopAtGoal;
  Ky::Brain* Brain = GetBrain();
  // An idle follower has no path in hand, so it plans anew instead of splicing.
  if (Brain && Brain->GetFollowerState() == Ky::Brain::FollowerState::Idle && IsGoalFar(*mContext, mGoal)) Brain->Replan();
  // A goal that moved on while a path is walked gets a fresh path spliced onto the current one.
  const FLOAT Radius = mRequest->GetArrivalRadius();
  // Splicing needs a path object, no waypoints pending, a follower under way and a walk already
  // started. The goal must also have moved beyond the arrival radius: with radius 50 a move of 60
  // counts, 3600 against 2500, and one of 40 does not.
  if (Brain && mRequest->mPathObject && !(mOptions & FOLLOW_WaypointsPending) &&
      Brain->GetFollowerState() == Ky::Brain::FollowerState::Following &&
      (Previous - mGoal).SizeSquared() > Radius * Radius && mWalkStarted) {
    mOptions |= FOLLOW_SplicePending;
  }
}

void GotoFollowState::RefreshFocus() {
  if (!mRequest || mContext->Result || mRequest->GetPawnMovementState() == 7) return;
  const UBOOL bWanted = (mRequest->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation) != 0;
  const UBOOL bHeld = (mOptions & FOLLOW_Focus) != 0;
  // Acts on changes only: the focus is started or stopped when the request's wish differs from
  // what is held.
  if (bHeld != bWanted) {
    if (bHeld) {
      // It stays held for the next time a final rotation is asked.
      if (mFocus && mPawn) mPawn->StopFocus(mFocus);
    } else if (mFocus && mPawn) {
      mFocus->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
      mPawn->ActivateFocus(mFocus, mFocus->mFocusName);
    }
    if (bWanted) mOptions |= FOLLOW_Focus;
    else mOptions &= ~FOLLOW_Focus;
  }
  if (mOptions & FOLLOW_Focus) {
    const FRotator Wanted = mRequest->GetFinalRotation();
    if (Wanted != mFocusRotation) {
      mFocusRotation = Wanted;
      GotoAimFocus(mPawn, mFocus, Wanted);
    }
  }
}

UBOOL GotoFollowState::IsFree() const {
  // Free means no child, or one that has already ended as the empty terminal state.
  return !GetChild() || GetMachine().IsStateActiveBelow(this, FGameTerminalState::StaticStateTypeId());
}

void GotoFollowState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (mContext->Result == 1) {
    _Out = FHsmTransition::Replace(&ConstructGameState<GotoRootState>, GetContextWord());
    return;
  }
  const UBOOL bFree = IsFree();
  FGameState* Child = GetChild();
  // A child that finished within its own step has replaced itself by the empty state before this
  // state looks again: the child it opened is over then, and is not opened a second time.
  const UBOOL bChildOver = mbChildOpened && bFree;
  if (bChildOver) mbChildOpened = 0;
  // Waypoints go before a splice, as the splice continues from the path they lay. The first pass
  // opens the child; a later one sees it over and clears the mark.
  if (mOptions & FOLLOW_WaypointsPending) {
    if (bFree && !bChildOver) {
      mbChildOpened = 1;
      _Out = FHsmTransition::OpenChild(&ConstructGameState<GotoWaypointsState>, GetContextWord());
      return;
    }
    if (!Child || bChildOver || Child->IsDone()) mOptions &= ~FOLLOW_WaypointsPending;
  } else if (mOptions & FOLLOW_SplicePending) {
    if (bFree && !bChildOver) {
      mbChildOpened = 1;
      _Out = FHsmTransition::OpenChild(&ConstructGameState<GotoSpliceState>, GetContextWord());
      return;
    }
    if (!Child || bChildOver || Child->IsDone()) {
      mOptions &= ~FOLLOW_SplicePending;
      UpdateGoal();
      // The splice has just changed the request's goal, and UpdateGoal may take that for a fresh
      // move and mark another splice. Clearing the mark again stops the splice from repeating
      // itself.
      mOptions &= ~FOLLOW_SplicePending;
      RefreshFocus();
    }
  }
  if (mOptions & FOLLOW_Arriving) {
    if (!Child || Child->IsDone()) _Out = FHsmTransition::Replace(&ConstructGameState<GotoRootState>, GetContextWord());
    return;
  }
  // Without the movement option the walk ends through the arrive child, which brings the pawn to a
  // halt. With it the pawn may keep moving, and the state leaves only if told to stop at the goal
  // or if the movement state is already 1.
  if (mContext->Result || !IsGoalFar(*mContext, mGoal)) {
    if (!(mOptions & FOLLOW_MovementOption)) {
      mOptions |= FOLLOW_Arriving;
      _Out = FHsmTransition::OpenChild(&ConstructGameState<GotoArriveState>, GetContextWord());
    } else if (mStopAtGoal || (mRequest && mRequest->GetPawnMovementState() == 1)) {
      _Out = FHsmTransition::Replace(&ConstructGameState<GotoRootState>, GetContextWord());
    }
  }
}

void GotoFollowState::Update(FLOAT /*_DeltaTime*/) {
  if (!mRequest) return;
  // While the waypoints child is active the path is still being laid and must not be touched.
  if (GetMachine().IsStateActiveBelow(this, GotoWaypointsState::StaticStateTypeId()) || mContext->Result == 1) return;
  mWalkStarted = 1;
  KynapseBot* Bot = GetBot();
  Ky::Brain* Brain = GetBrain();
  if (Brain && Brain->HasDestination()) {
    const FVector Destination = GotoToWorld(Brain->GetDestination());
    const UBOOL bNear = mPawn && (mPawn->Location - Destination).SizeSquared2D() <= NearEndDistance * NearEndDistance;
    const INT Next = Brain->GetNextNode();
    // Near the end means within NearEndDistance on the ground, or heading for the last node, even
    // when that is further off.
    if (bNear || (Next >= 0 && Brain->IsLastNode(Next))) mRequest->mGotoFlags |= UGloamPawnARGoto::GOTOREQ_NearEnd;
    else mRequest->mGotoFlags &= ~UGloamPawnARGoto::GOTOREQ_NearEnd;
    if (Brain->GetFollowerState() == Ky::Brain::FollowerState::Failed) {
      mRequest->mGotoFlags |= UGloamPawnARGoto::GOTOREQ_PathFailed;
      return;
    }
  }
  if (mRequest->GetPawnMovementState() == 7) return;
  if (mContext->Result == 2) {
    mRequest->StopPawnMovement();
    if (Brain) Brain->DropPathObject();
    return;
  }
  // A running splice will replace the path, so destination updates wait until it is over.
  if (GetMachine().IsStateActiveBelow(this, GotoSpliceState::StaticStateTypeId())) return;
  if (Brain && Brain->GetNextNode() >= 0) RefreshFocus();
  if (!IsGoalFar(*mContext, mGoal)) return;
  UpdateGoal();
  if (!Brain || !Bot || !mRequest->mPathObject || (mOptions & FOLLOW_SplicePending)) return;
  mRequest->ApplyPathOption();
  // Off the mesh no straight move can be tested, so the request is asked to relocate instead.
  if (!Bot->UpdateMeshLocation()) {
    mRequest->UpdateDestination(UGloamPawnARGoto::PATHUPDATE_Relocate, mGoal);
    return;
  }
  // The same goal on the same path gives the same update, which changes nothing: the straight-move
  // tests are spared until one of them changes.
  const Ky::Path& Path = Brain->GetPath();
  if (mbPathUpdated && mUpdatedGoal == mGoal && mUpdatedPathId == Path.Id && mUpdatedNode == Brain->GetCurrentNode()) return;
  mbPathUpdated = 1;
  mUpdatedGoal = mGoal;
  mUpdatedNode = Brain->GetCurrentNode();
  mUpdatedPathId = Path.Id;
  const INT Next = Brain->GetNextNode();
  // Tries the cheaper updates first: move the goal if it can be reached straight from further
  // along, then move or append if it can be reached from the next node, and only then search.
  if (Next >= 0 && !Brain->IsLastNode(Next)) {
    const Ky::Vec3 Goal = ToKyVec3(GotoToKit(mGoal));
    if (Next != Brain->GetCurrentNode()) {
      const Ky::Vec3 From = Next + 1 < Path.GetNodeCount() ? Path.Nodes[std::size_t(Next + 1)] : Bot->GetBody().Position;
      if (Brain->CanMoveStraight(From, Goal)) {
        mRequest->UpdateDestination(UGloamPawnARGoto::PATHUPDATE_MoveGoal, mGoal);
        // The update may have changed the path, so its id is read again. With the old id the
        // comparison above would see a change next time and repeat the tests.
        mUpdatedPathId = Brain->GetPath().Id;
        return;
      }
    }
    if (Brain->CanMoveStraight(Path.Nodes[std::size_t(Next)], Goal)) {
      mRequest->UpdateDestination(UGloamPawnARGoto::PATHUPDATE_MoveOrAppend, mGoal);
      mUpdatedPathId = Brain->GetPath().Id;
      return;
    }
  }
  mRequest->UpdateDestination(UGloamPawnARGoto::PATHUPDATE_Search, mGoal);
  mUpdatedPathId = Brain->GetPath().Id;
}

void GotoFollowState::OnExit() {
  if (mRequest) mRequest->mGotoFlags &= ~UGloamPawnARGoto::GOTOREQ_NearEnd;
  // Let go first: the removal's news comes back to this state, which must not take it as a loss.
  UGloamFocusControl* Focus = mFocus;
  mFocus = nullptr;
  if (Focus && mPawn) mPawn->StopFocus(Focus);
}

INT GotoFollowState::HandleEvent(const FGameStateEvent& _Event) {
  if (const auto* Ended = GameStateEventCast<FocusRemovedEvent>(_Event)) {
    if (!mFocus || Ended->mFocus != mFocus) return 0;
    mFocus = nullptr;
    // In movement state 7 the loss of the focus ends the walk; otherwise the walk goes on without
    // it.
    if (mRequest && mRequest->GetPawnMovementState() == 7) mContext->Result = 1;
    return 1;
  }
  if (const auto* Hips = GameStateEventCast<FocusAddedEvent>(_Event)) {
    UGloamFocusControlHips* Focus = Cast<UGloamFocusControlHips>(Hips->mObject);
    // The first hips focus offered is kept. Later ones are not taken until it is removed.
    if (!Focus || mFocus) return 0;
    mFocus = Focus;
    return 1;
  }
  if (const auto* Move = GameStateEventCast<MoveToPointEvent>(_Event)) {
    // Only a walk under way, between splices, takes a new point.
    if ((mOptions & FOLLOW_SplicePending) || !IsFree() || !mRequest || mContext->Result) return 0;
    mContext->MovePoint = Move->mLocation;
    mContext->bMovePoint = 1;
    // With two points the request goes for the second, while the context keeps the first as
    // MovePoint.
    mRequest->TakeNextDestination(Move->mbHasSecond ? Move->mSecond : Move->mLocation);
    return 1;
  }
  if (const auto* Route = GameStateEventCast<PathObjectEvent>(_Event)) {
    Ky::Brain* Brain = GetBrain();
    // A new route is refused while a splice is pending, a child is active or the brain is still
    // using a path object.
    if ((mOptions & FOLLOW_SplicePending) || !IsFree() || (Brain && Brain->GetPathObjectUse()) || !mRequest) return 0;
    mRequest->SetPathObjectRoute(Route->mData);
    return 1;
  }
  return FGotoHsmState::HandleEvent(_Event);
}

void GotoFollowState::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (mFocus) _Objects.AddItem(mFocus);
}

// -- Arrive --------------------------------------------------------------------------------------

UBOOL GotoArriveState::IsDone() const {
  // Arrived once the pawn stands, not while its last step still carries it.
  return mContext->Result || (mRequest && mRequest->GetPawnMovementState() == 1 && (!mPawn || mPawn->HasStopped()));
}

void GotoArriveState::OnEnter() {
  if (mRequest) mRequest->StopPawnMovement();
}

void GotoArriveState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (IsDone()) _Out = FHsmTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

// -- Waypoints -----------------------------------------------------------------------------------

void GotoWaypointsState::OnEnter() {
  Ky::Brain* Brain = GetBrain();
  KynapseBot* Bot = GetBot();
  if (!Brain || !Bot || !mRequest) return;
  // The order matters: the old path is cleared, the projected waypoints are appended, and the path
  // is closed before a current node is chosen.
  Brain->ClearPath();
  for (INT Index = 0; Index < mRequest->mWaypoints.Num(); ++Index) {
    Brain->AppendProjectedNode(ToKyVec3(GotoToKit(mRequest->mWaypoints(Index).mLocation)));
  }
  Brain->ClosePath();
  const Ky::Path& Path = Brain->GetPath();
  INT Chosen = 0;
  // Skips a first waypoint the bot already stands near, which would otherwise make it step back. A
  // lone waypoint is kept, since skipping it would leave no node to walk to.
  if (Path.GetNodeCount() > 1 &&
      (Path.Nodes[0] - Bot->GetBody().Position).SizeSquared2D() <= SkipFirstDistance * SkipFirstDistance) {
    Chosen = 1;
  }
  Brain->SetCurrentNode(Chosen);
}

void GotoWaypointsState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  // OnEnter did all the work, so the state ends at its first check.
  _Out = FHsmTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

// -- Splice --------------------------------------------------------------------------------------

UBOOL GotoSpliceState::IsDone() const { return bSpliced || mContext->Result; }

void GotoSpliceState::OnEnter() {
  mContext->bSplicing = 1;
  bSpliced = 0;
  Ky::Brain* Brain = GetBrain();
  KynapseBot* Bot = GetBot();
  if (!Brain || !Bot || !mRequest) {
    bSpliced = 1;
    return;
  }
  // The path is on loan from the request. It goes back in the failure branch below or in OnExit,
  // and mPathObject is cleared each time so that it is not returned twice.
  mPathObject = mRequest->TakeSplicePath();
  Ky::PathFinder& Finder = Brain->GetPathFinder();
  Finder.Attach(mPathObject);
  // The fresh path goes on from where the current one ends.
  Finder.SetStart(Brain->HasDestination() ? Brain->GetDestination() : Bot->GetBody().Position);
  Ky::PathQuery Settings;
  // Removes the bot's excluded terrain bits from the allowed mask and leaves the others as they
  // were.
  Settings.AllowedTerrain &= ~Bot->ExcludedTerrain;
  if (!Finder.StartComputation(Brain->GetDatabase(), ToKyVec3(GotoToKit(mContext->Goal)), Settings)) {
    // The finder lets go of the path before the request gets it back, so it is not left attached
    // to one it no longer has on loan.
    Finder.Reset();
    mRequest->GiveBackSplicePath(mPathObject);
    mPathObject = nullptr;
    // Nothing will come of it: the old path stays and the walk goes on.
    bSpliced = 1;
  }
}

void GotoSpliceState::Update(FLOAT /*_DeltaTime*/) {
  if (bSpliced || !mPathObject) return;
  Ky::Brain* Brain = GetBrain();
  if (!Brain) {
    bSpliced = 1;
    return;
  }
  // The search runs over several updates; an unfinished one falls to default and is polled again
  // next time.
  switch (Brain->GetPathFinder().Poll()) {
    case Ky::PathFinderStatus::Success: Splice(); break;
    // A failed search keeps the old path; with no destination left either, there is nothing to wait for.
    case Ky::PathFinderStatus::Failure: bSpliced = 1; break;
    case Ky::PathFinderStatus::Idle: bSpliced = 1; break;
    default: break;
  }
}

// Joins three parts: the pawn's point, what is left of the old path, then the computed path. With
// the pawn at P, old nodes A, B, C, current node 1 and computed nodes D, E, the result is P, B, C,
// D, E, with end marks on C and E.
void BuildSplicedPath(const Ky::Path& _Old, INT _CurrentNode, const Ky::Path& _Computed, const FVector& _PawnNode,
                      FLOAT _HalfRadius, FLOAT _HeightTolerance, Ky::Path& _Out, UBOOL& _OutDroppedEnd,
                      FVector& _OutDroppedNode) {
  _Out.Clear();
  _OutDroppedEnd = FALSE;
  const Ky::Vec3 PawnNode = ToKyVec3(_PawnNode);
  _Out.AddNode(PawnNode);
  // A current node below zero means none was chosen, so the old path is taken from its first node.
  INT First = Max(_CurrentNode, 0);
  if (First < _Old.GetNodeCount()) {
    const Ky::Vec3& Current = _Old.Nodes[std::size_t(First)];
    // A current node almost under the pawn is left out, as it would only make the pawn shuffle.
    // With a half radius of 0.2, one 0.1 away is dropped if its height is within tolerance.
    if ((Current - PawnNode).SizeSquared2D() < _HalfRadius * _HalfRadius && Abs(Current.Z - PawnNode.Z) <= _HeightTolerance) {
      _OutDroppedEnd = (_Old.GetNodeFlags(First) & Ky::PathNodeEnd) != 0;
      _OutDroppedNode = FVector(Current.X, Current.Y, Current.Z);
      ++First;
    }
  }
  const INT Before = INT(_Out.Nodes.size());
  _Out.AppendNodes(_Old, First, _Old.GetNodeCount());
  // Marks the old destination as an end even though the path now goes on. The size check keeps the
  // mark off the pawn's own node when nothing was left to append.
  if (INT(_Out.Nodes.size()) > Before) _Out.AddNodeFlags(INT(_Out.Nodes.size()) - 1, Ky::PathNodeEnd);
  const INT BeforeComputed = INT(_Out.Nodes.size());
  _Out.AppendNodes(_Computed, 0, _Computed.GetNodeCount());
  if (INT(_Out.Nodes.size()) > BeforeComputed) _Out.AddNodeFlags(INT(_Out.Nodes.size()) - 1, Ky::PathNodeEnd);
}

void GotoSpliceState::Splice() {
  Ky::Brain* Brain = GetBrain();
  KynapseBot* Bot = GetBot();
  if (!Brain || !Bot || !mPawn) {
    bSpliced = 1;
    return;
  }
  Ky::Vec3 PawnNode;
  Brain->ProjectOnMesh(ToKyVec3(GotoToKit(mPawn->Location)), PawnNode);
  const Ky::Body& Body = Bot->GetBody();
  Ky::Path& Spliced = mRequest->GetScratchPath();
  UBOOL bDroppedEnd = FALSE;
  FVector DroppedNode;
  BuildSplicedPath(Brain->GetPath(), Brain->GetCurrentNode(), *mPathObject, FVector(PawnNode.X, PawnNode.Y, PawnNode.Z),
                   Body.Width * 0.25f, Body.Height * 0.5f, Spliced, bDroppedEnd, DroppedNode);
  // If the dropped node was an end, the pawn will never walk to it, so the request is told here
  // that it was passed.
  if (bDroppedEnd) mRequest->OnPathEndPassed(KyKitToEngine(DroppedNode));
  // Comes after BuildSplicedPath, which still reads the brain's current path. The move empties the
  // request's scratch path into the brain.
  Brain->SetPath(std::move(Spliced), true, 1);
  mPawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_GotoPathSpliced;
  // The goal is set before the update below, which reads mDestination from the request.
  mRequest->SetGoalFromSplice(mContext->Goal, mContext->bRun);
  mRequest->UpdateDestination(UGloamPawnARGoto::PATHUPDATE_MoveGoal, mRequest->mDestination);
  if (mContext->bFinalRotation) mRequest->SetFinalDirection(mContext->FinalRotation);
  else mRequest->ClearFinalDirection();
  bSpliced = 1;
}

void GotoSpliceState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FHsmTransition();
  if (IsDone()) _Out = FHsmTransition::Replace(&ConstructGameState<FGameTerminalState>);
}

// Runs after a finished splice as well as an aborted one. A finder still attached to the path is
// reset first, then the path goes back to the request, or is deleted when there is no request to
// take it.
void GotoSpliceState::OnExit() {
  if (Ky::Brain* Brain = GetBrain()) {
    if (Brain->GetPathFinder().GetAttachedPath() == mPathObject) Brain->GetPathFinder().Reset();
  }
  if (mRequest) mRequest->GiveBackSplicePath(mPathObject);
  else delete mPathObject;
  mPathObject = nullptr;
  mContext->bSplicing = 0;
}
