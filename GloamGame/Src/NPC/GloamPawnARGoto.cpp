/*
 * Walks an NPC to a destination or along waypoints as an action request. Starting a walk puts a
 * path agent on the pawn's navigation bot and starts a state machine; both work from the goal,
 * flags and context kept here. Each update feeds the context, ticks the machine and passes the
 * bot's velocity to the pawn, or heads straight for the target when there is no bot. EndWalk
 * undoes all of this for every way of ending. The machine, context and paths are kept as spares
 * for the next walk, so their ownership moves between the active and the spare pointers.
 */
#include "GloamPawnARGoto.h"

#include "Debug/GloamDebugDraw.h"
#include "GloamFocusControlHips.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "Navigation/GloamGotoHsm.h"
#include "UnPrimitiveComponent.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyTriangles.h"
#include "KynapseAIController.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

// One point of a walk. SetWaypoints takes the final facing from the last point of its list.
IMPLEMENT_STRUCT(FGloamGotoWaypoint, GloamGame) {
  PROPERTY(mLocation);
  PROPERTY(mFinalDirection);
  PROPERTY_INT(mbFinalDirectionSet);
}

IMPLEMENT_CLASS(UGloamPawnARGoto) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mFocusListener, CPF_Transient);
  PROPERTY(mHipsFocus, CPF_Transient);
  PROPERTY(mWaypoints, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFinalDirection, CPF_Transient);
  PROPERTY(mMoveState, CPF_Transient);
  PROPERTY(mSecondaryMoveState, CPF_Transient);
  PROPERTY_INT(mGotoFlags, CPF_Transient);
  PROPERTY_INT(mPathOptions, CPF_Transient);
  PROPERTY(mReachablePoint, CPF_Transient);
  PROPERTY(mMoveType, CPF_Transient);
  PROPERTY_BOOL(mbFinalLeg, CPF_Transient);
  PROPERTY_BOOL(mbRequestFlagA, CPF_Transient);
  PROPERTY_BOOL(mbPawnMovementFlag, CPF_Transient);
  PROPERTY_BOOL(mbHasPathOptions, CPF_Transient);
  PROPERTY_BOOL(mbPartialPath, CPF_Transient);
  PROPERTY_BOOL(mbFinishing, CPF_Transient);
  PROPERTY(mStopAtGoal, CPF_Transient);
  PROPERTY(mMovementState, CPF_Transient);
  NATIVE(OnFocusReached);
  NATIVE(OnFocusRemoved);
  NATIVE(OnFocusWillNotPlay);
  NATIVE(OnFocusAdded);
}

namespace {
void SetGotoFlag(DWORD& _Flags, DWORD _Bit, UBOOL _bOn) {
  if (_bOn) _Flags |= _Bit;
  else _Flags &= ~_Bit;
}
// Stands for no final rotation; GetFinalRotation returns it while the final rotation bit is clear.
const FRotator GotoUnsetRotation(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
// How fast the hips bring the pawn round to its final rotation (rotation units per second).
constexpr FLOAT FinalTurnRate = 32768.f;
// The pawn's movement flag bits the goto touches: the behaviour's option, and the walk's mark.
constexpr DWORD PawnMoveFlag_Walking = 1u << 1;
// This bit lives on the pawn, not on the request, so EndWalk has to clear it there.
constexpr DWORD PawnMoveFlag_Option = 1u << 4;
}  // namespace

// -- Texts ---------------------------------------------------------------------------------------

const TCHAR* UGloamPawnARGoto::GetPathResultText(INT _Code) {
  static const TCHAR* const Texts[] = {TEXT("NoError"),        TEXT("NoStartNode"),         TEXT("NoDestNode"),
                                       TEXT("NoRefinedGoal"),  TEXT("NoPath"),              TEXT("NoConnectivity"),
                                       TEXT("InvalidInjectedPath"), TEXT("INTERNAL ERROR")};
  // Code 2 gives NoDestNode; a negative code, or one of 8 and above, gets the fallback text
  // instead of reading past the table.
  return _Code >= 0 && _Code < INT(ARRAY_COUNT(Texts)) ? Texts[_Code] : TEXT("WTF!");
}

// -- Placing points on the mesh --------------------------------------------------------------------

FVector UGloamPawnARGoto::PushPastFoundPoint(const FVector& _Bot, const FVector& _Found) {
  // The result lies five per cent farther from the bot than the found point: with the bot at 0 and
  // the point at 10 it is 10.5. A point on the near edge of the mesh is thereby moved past that
  // edge.
  return _Bot + (_Found - _Bot) * 1.05f;
}

FVector UGloamPawnARGoto::ProjectOnNavMesh(const FVector& _Location) const {
  Ky::Brain* Brain = GetBotBrain();
  const Ky::Database* Data = Brain ? Brain->GetDatabase() : nullptr;
  // Without navigation data the location is handed back as it came, so callers always get a point
  // to walk to.
  if (!Data) return _Location;
  const FVector Kit = KyEngineToKit(_Location);
  const Ky::Vec3 Point = ToKyVec3(Kit);
  Ky::NavPoint Found;
  // A point that is already on the mesh takes the mesh position, converted back to engine units.
  if (Data->Locate(Point, Found) == Ky::LocateStatus::Inside) return KyKitToEngine(FVector(Found.Position.X, Found.Position.Y, Found.Position.Z));
  const AGloamPawn_NPC* Pawn = mPawn;
  const FLOAT Radius = Pawn && Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionRadius : 50.f;
  const FLOAT Height = Pawn && Pawn->CylinderComponent ? Pawn->CylinderComponent->CollisionHeight : 100.f;
  Ky::TriangleRef Triangle;
  Ky::Vec3 Nearest;
  // The search range comes from the pawn's cylinder, scaled by 0.01 to the kit's units: a radius
  // of 50 searches 1.0 sideways and a height of 100 searches 1.0 up and down. Beyond that the
  // location stays unprojected.
  if (!Data->FindNearestTriangle(Point, 2.f * Radius * 0.01f, Height * 0.01f, Triangle, Nearest)) return _Location;
  const Ky::Vec3& BotPosition = Brain->GetBot().GetBody().Position;
  const FVector Pushed = PushPastFoundPoint(FVector(BotPosition.X, BotPosition.Y, BotPosition.Z), FVector(Nearest.X, Nearest.Y, Nearest.Z));
  return KyKitToEngine(Pushed);
}

UBOOL UGloamPawnARGoto::SetTargetOnNavMesh(const FVector& _Location) {
  Ky::Brain* Brain = GetBotBrain();
  const Ky::Database* Data = Brain ? Brain->GetDatabase() : nullptr;
  // FALSE here means there is no mesh or no agent to set a goal on; the path result on the brain
  // is left alone.
  if (!Data || !mPathTarget) return FALSE;
  Ky::NavPoint Found;
  const Ky::Vec3 Point = ToKyVec3(KyEngineToKit(_Location));
  Ky::Vec3 Target;
  if (Data->Locate(Point, Found, 0.f, 0.5f) == Ky::LocateStatus::Inside) {
    Target = Found.Position;
  } else {
    const Ky::Body& Body = Brain->GetBot().GetBody();
    Ky::TriangleRef Triangle;
    // Half the body's width is the sideways tolerance. A goal farther off the mesh is a failure,
    // and the result recorded next is what ReportPathFailure reads later.
    if (!Data->FindNearestTriangle(Point, Body.Width * 0.5f, Body.Height, Triangle, Target)) {
      Brain->SetLastPathResult(PATHRESULT_NoDestNode);
      return FALSE;
    }
  }
  SetAgentGoal(Target);
  // The radius is given again with each new target, provided an arrival area is set. Bit 1 of the
  // flags marks it as set.
  if (mArrivalArea.mFlags & 1) Brain->SetArrivalRadius(mArrivalArea.mRadius * 0.01f);
  return TRUE;
}

// -- The behaviour's settings ----------------------------------------------------------------------

void UGloamPawnARGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  if (IsStopping()) return;
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bFlag);
  // The waypoints must go, because GetCurrentTarget prefers a valid waypoint to the destination.
  mWaypoints.Empty();
  mDestination = ProjectOnNavMesh(_Location);
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetWaypoints(const TArray<FGloamGotoWaypoint>& _Points, UBOOL _bFlag) {
  // An empty list changes nothing, not even the run flag, since there is no last point to take a
  // destination from.
  if (IsStopping() || _Points.Num() == 0) return;
  mWaypoints = _Points;
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bFlag);
  const FGloamGotoWaypoint& Last = _Points.Last();
  mDestination = ProjectOnNavMesh(Last.mLocation);
  // The last point decides the facing both ways: a point without a direction clears one set
  // earlier.
  if (Last.mbFinalDirectionSet) SetFinalDirection(Last.mFinalDirection);
  else ClearFinalDirection();
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetPath(const TArray<FVector>& _Points, UBOOL _bFlag) {
  if (IsStopping()) return;
  TArray<FGloamGotoWaypoint> Points;
  for (const FVector& Location : _Points) {
    FGloamGotoWaypoint Point;
    Point.mLocation = Location;
    Points.AddItem(Point);
  }
  // The behaviour's facing stays as it set it.
  const FRotator Final = mFinalDirection;
  // SetWaypoints overwrites both the rotation and its bit from the last point, so both are saved
  // before the call and put back after it.
  const DWORD FinalBit = mGotoFlags & GOTOREQ_FinalRotation;
  SetWaypoints(Points, _bFlag);
  mFinalDirection = Final;
  mGotoFlags = (mGotoFlags & ~GOTOREQ_FinalRotation) | FinalBit;
}

void UGloamPawnARGoto::SetFinalDirection(const FRotator& _Rotation) {
  if (IsStopping()) return;
  mGotoFlags |= GOTOREQ_FinalRotation;
  // Pitch and roll are dropped; the pawn is turned about its vertical axis alone.
  mFinalDirection = FRotator(0, _Rotation.Yaw, 0);
}

void UGloamPawnARGoto::SetFinalDirection(const FVector& _Direction) { SetFinalDirection(_Direction.Rotation()); }

void UGloamPawnARGoto::ClearFinalDirection() {
  if (IsStopping()) return;
  mGotoFlags &= ~GOTOREQ_FinalRotation;
  mFinalDirection = GotoUnsetRotation;
}

FRotator UGloamPawnARGoto::GetFinalRotation() const {
  return (mGotoFlags & GOTOREQ_FinalRotation) ? FRotator(0, mFinalDirection.Yaw, 0) : GotoUnsetRotation;
}

void UGloamPawnARGoto::SetMoveState(BYTE _State, QWORD _Payload) {
  if (IsStopping()) return;
  mMoveState = _State;
  // The payload belongs to state 4. It is zeroed for the others because the machine is handed its
  // address with every move state event.
  mMoveStatePayload = _State == 4 ? _Payload : 0;
}

void UGloamPawnARGoto::SetSecondaryMoveState(BYTE _State) {
  if (IsStopping()) return;
  if (mPawn && mPawn->IsMovementState7()) return;
  mSecondaryMoveState = _State;
}

void UGloamPawnARGoto::SetMovementOption(UBOOL _bOn) {
  if (IsStopping() || !mPawn) return;
  // The option is written straight to the pawn, so it takes effect without the machine. It lasts
  // until EndWalk.
  SetGotoFlag(mPawn->mMovementFlags, PawnMoveFlag_Option, _bOn);
}

void UGloamPawnARGoto::SetOptionBit3(UBOOL _bOn) {
  if (IsStopping()) return;
  SetGotoFlag(mGotoFlags, GOTOREQ_MovementOptionB, _bOn);
}

void UGloamPawnARGoto::SetArrivalArea(const FGloamGotoArrivalArea& _Area) {
  if (IsStopping()) return;
  mArrivalArea = _Area;
  mArrivalArea.mFlags |= 1;
  // The bot's brain takes the radius in kit units: 150 becomes 1.5. With no bot yet,
  // SetTargetOnNavMesh applies it when the walk starts.
  if (Ky::Brain* Brain = GetBotBrain()) Brain->SetArrivalRadius(mArrivalArea.mRadius * 0.01f);
}

void UGloamPawnARGoto::ClearArrivalArea() {
  if (IsStopping()) return;
  mArrivalArea.mFlags &= ~1u;
  if (Ky::Brain* Brain = GetBotBrain()) Brain->SetArrivalRadius(0.f);
}

UBOOL UGloamPawnARGoto::MoveToPoint(const FVector& _Location, INT _Value, UBOOL _bHasSecond, const FVector& _Second) {
  if (IsStopping()) return FALSE;
  MoveToPointEvent Event;
  Event.mLocation = _Location;
  Event.mValue = _Value;
  Event.mbHasSecond = _bHasSecond ? 1 : 0;
  Event.mSecond = _Second;
  // Success means the machine answered exactly 1. With no started machine SendHsmEvent gives 0, so
  // the caller gets FALSE.
  return SendHsmEvent(Event) == 1;
}

void UGloamPawnARGoto::RequestStop() {
  if (IsStopping()) return;
  // A running machine is asked to stop gracefully and decides itself when it is finished. Without
  // a root state to take the event, the context is marked finished directly, and UpdateWalk
  // completes the request from that mark.
  if (mNavHSM && mNavHSM->IsStarted() && mNavHSM->GetRootState()) {
    StopEvent Stop;
    Stop.mStopMode = StopEvent::STOP_Graceful;
    SendHsmEvent(Stop);
  } else if (mNavContext) {
    mNavContext->bFinished = 1;
    mNavContext->Result = 2;
  }
}

UBOOL UGloamPawnARGoto::HasPath() const {
  const Ky::Brain* Brain = GetBotBrain();
  // A path needs at least two nodes, a start and an end; a single node leaves nothing to follow.
  return Brain && Brain->GetPath().GetNodeCount() >= 2;
}

UBOOL UGloamPawnARGoto::IsFlag7Idle() const {
  return (mGotoFlags & GOTOREQ_NearEnd) && mNavContext && mNavContext->Phase == 0;
}

void UGloamPawnARGoto::ReapplyFinalDirectionFocus() {
  if (IsStopping() || !(mGotoFlags & GOTOREQ_FinalRotation) || !mHipsFocus || !mPawn) return;
  // The focus is put back just when something else has displaced it, so one that is still active
  // is not started over.
  if (mPawn->IsActiveFocus(mHipsFocus)) return;
  mPawn->ActivateFocus(mHipsFocus, mHipsFocus->mFocusName);
}

void UGloamPawnARGoto::SetPathOptions(const INT (&_Values)[5]) {
  for (INT i = 0; i < 5; ++i) mPathOptions[i] = _Values[i];
  mbHasPathOptions = 1;
}

void UGloamPawnARGoto::ClearPathOptions() {
  for (INT& Value : mPathOptions) Value = 0;
  mbHasPathOptions = 0;
}

UBOOL UGloamPawnARGoto::TakeNextDestination(const FVector& _Location) {
  if (IsEnded()) return FALSE;
  // While stopping, the new destination is ignored but the answer is still TRUE; FALSE tells the
  // caller that this request has ended.
  if (IsStopping()) return TRUE;
  mDestination = ProjectOnNavMesh(_Location);
  mbFinishing = 0;
  return TRUE;
}

// -- On the executor -------------------------------------------------------------------------------

void UGloamPawnARGoto::Queue() {
  if (!mPawn || mPawn->IsPendingKillActor() || IsActive() || IsQueued()) return;
  // Marks of an earlier run are cleared before queueing, as a request still flagged as ended or
  // completed would be taken for a finished one.
  mActionRequestFlags &= ~ACTIONREQUEST_Ended;
  mGotoFlags &= ~(GOTOREQ_Stopping | GOTOREQ_Completed);
  mFinished = 0;
  mPawn->QueueActionRequest(this);
}

void UGloamPawnARGoto::DropFromPawn() {
  if (!mPawn) return;
  mPawn->mQueuedActionRequests.RemoveItem(this);
  mPawn->mActiveActionRequests.RemoveItem(this);
}

void UGloamPawnARGoto::Cancel() {
  // The walk is ended while the request still stands on the pawn; then it is marked as ended and
  // leaves the lists. A pawn whose current goto this was keeps it as its spare.
  EndWalk();
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  mFinished = 1;
  DropFromPawn();
  if (mPawn && mPawn->mGotoRequest == this) {
    mPawn->mGotoRequest = nullptr;
    mPawn->mSpareGotoRequest = this;
  }
}

void UGloamPawnARGoto::ResetForReuse() {
  // The old walk is ended first, because the fields cleared below describe what it still holds.
  // The pawn, the focus objects and the spare parts are not reset and serve the next walk.
  EndWalk();
  ReleasePathTarget();
  // The request's own state, as a new request starts (the machine of its states is kept: its
  // start forces the first state).
  mScriptByte = 0;
  mbNonBlocking = 0;
  mID = 0;
  mActionRequestFlags = 0;
  mBarkRequest = nullptr;
  mTimeLeft = 0.f;
  mExpirationLength = -1.f;
  mFinished = 0;
  // What behaviours and walks set.
  mOwner = nullptr;
  mWaypoints.Reset();
  mDestination = FVector();
  mArrivalArea = FGloamGotoArrivalArea();
  mFinalDirection = GotoUnsetRotation;
  mMoveStatePayload = 0;
  mMoveState = 0;
  mSecondaryMoveState = 0;
  mGotoFlags = 0;
  for (INT& Value : mPathOptions) Value = 0;
  mReachablePoint = FVector();
  mMoveType = 0;
  mbFinalLeg = 0;
  mbRequestFlagA = 0;
  mbPawnMovementFlag = 0;
  mbHasPathOptions = 0;
  mbPartialPath = 0;
  mbFinishing = 0;
  mStopAtGoal = 0;
  // Not every field starts at zero: this one begins at 2, the pawn movement state at 1, the
  // expiration length at -1 and the final direction at the unset rotation.
  mMovementState = 2;
  for (INT& Value : mPathObjectRecord) Value = 0;
  mPawnMovementState = 1;
  mLastPathEnd = FVector();
  mPathEndCount = 0;
  mAgentGoal = FVector();
  mbAgentGoalSet = FALSE;
  mPathIndex = 0;
}

void UGloamPawnARGoto::Cancel(INT _Reason) {
  AGloamPawn_NPC* Pawn = mPawn && !mPawn->IsPendingKillActor() ? mPawn : nullptr;
  // Reason 0 on an active walk brakes softly and leaves the request running; UpdateWalk ends it
  // with reason 3 once the pawn stands. A second call with reason 0 while braking falls through to
  // the immediate stop.
  if (Pawn && _Reason == 0 && !IsStopping() && IsActive()) {
    // Braking: the machine stops the pawn where it is; the walk ends once it stands.
    if (Pawn->mAnimComponent) Pawn->mAnimComponent->mFlags |= UGloamNPCAnimComponent::NPCANIMFLAG_Braking;
    StopEvent Stop;
    Stop.mStopMode = StopEvent::STOP_Graceful;
    SendHsmEvent(Stop);
    if (!Pawn->IsMovementState7() && !Pawn->IsMovementState4()) {
      if (mHipsFocus && Pawn->IsActiveFocus(mHipsFocus)) Pawn->StopFocus(mHipsFocus);
      // The pawn should stop where it is, so the turn to the final facing is given up. In movement
      // states 4 and 7 the focus and the facing are kept.
      mGotoFlags &= ~GOTOREQ_FinalRotation;
    }
    // From here on the setters that test for stopping ignore new orders, and UpdateWalk stops
    // driving the pawn.
    mGotoFlags |= GOTOREQ_Stopping;
    return;
  }
  if (Pawn) {
    StopEvent Stop;
    Stop.mStopMode = StopEvent::STOP_Immediate;
    SendHsmEvent(Stop);
  }
  // The base class handles a request the executor knows. One neither active nor queued is ended by
  // the plain Cancel, which cleans up without the executor.
  if (Pawn && (IsActive() || IsQueued())) Super::Cancel(_Reason);
  else Cancel();
}

void UGloamPawnARGoto::Complete() {
  // The mark is set first, so it stands whichever of the two ways ends the request.
  mGotoFlags |= GOTOREQ_Completed;
  if (mPawn && !mPawn->IsPendingKillActor() && IsActive()) Super::Complete();
  else Cancel();
}

void UGloamPawnARGoto::End() {
  EndWalk();
  // Completed too: its behaviours read any end as ended.
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  Super::End();
}

void UGloamPawnARGoto::Stop(INT _Reason, INT /*_Remaining*/) {
  if (IsEnded()) return;
  // Reason 0 becomes 1 so that Stop does not take the braking path and ends the walk at once.
  Cancel(_Reason == 0 ? 1 : _Reason);
}

// -- The walk --------------------------------------------------------------------------------------

FVector UGloamPawnARGoto::GetCurrentTarget() const {
  // An index past the waypoints, or no waypoints at all, falls back to the destination.
  return mWaypoints.IsValidIndex(mPathIndex) ? mWaypoints(mPathIndex).mLocation : mDestination;
}

void UGloamPawnARGoto::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  StartWalk();
}

void UGloamPawnARGoto::StartWalk() {
  // Results of the last walk would otherwise end or misdirect this one: a left-over path failure,
  // for example, would be reported by the first update.
  mGotoFlags &= ~(GOTOREQ_Stopping | GOTOREQ_PathFailed | GOTOREQ_NearEnd | GOTOREQ_ArrivedAtStart | GOTOREQ_Completed);
  mFinished = 0;
  mPathIndex = 0;
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || Pawn->IsPendingKillActor()) return;
  if (Pawn->IsDead()) {
    // A dead pawn has nowhere to walk, so the request completes before a bot or a machine is
    // touched.
    Complete();
    return;
  }
  Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_PathNotFound;
  // A pawn put down without physics (as spawning leaves it) walks from here on.
  if (Pawn->Physics == PHYS_None) Pawn->SetPhysics(PHYS_Walking);
  KynapseBot* Bot = Pawn->GetKynapseBot();
  // Without a bot (or one not yet on the mesh) the pawn walks straight there itself.
  if (Bot && Bot->GetBrain() && Bot->GetBody().Position.X < 3.4028235e38f && !StartPathTarget()) {
    Complete();
    return;
  }
  StartMachine();
  // StartMachine already ticks the machine once, and that tick may end the request; the context
  // may then be gone, hence the test.
  if (!IsEnded()) SetGotoFlag(mGotoFlags, GOTOREQ_ArrivedAtStart, mNavContext && mNavContext->bArrived);
}

UBOOL UGloamPawnARGoto::StartPathTarget() {
  KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
  if (!Bot) return FALSE;
  auto* Target = new FKynapseGoToAgentHolder;
  // The new agent is created before the old one is removed, so a failure here leaves the bot with
  // what it had.
  if (!Target->CreateAgent(Bot)) {
    delete Target;
    return FALSE;
  }
  // An agent another order left on the bot would stay bound to it with nobody to stop it.
  if (FKynapseAgentHolder* Previous = Bot->GetCurrentAgent()) {
    // The bot lets go of the old agent before it is stopped and deleted, so it does not hold a
    // pointer to freed memory.
    Bot->SetCurrentAgent(nullptr);
    Previous->StopAgent();
    delete Previous;
  }
  mPathTarget = Target;
  mTargetBot = Bot;
  // The new agent has no goal yet. With the mark left set, SetAgentGoal would skip a destination
  // equal to the previous walk's and the agent would stay without one.
  mbAgentGoalSet = FALSE;
  ApplyTerrainOption();
  if (!SetTargetOnNavMesh(mDestination)) {
    // Reported by the first update.
    mGotoFlags |= GOTOREQ_PathFailed;
    // Off the mesh the raw destination is still given, so the agent does not run without a goal
    // until the failure is reported.
    SetAgentGoal(ToKyVec3(KyEngineToKit(mDestination)));
  }
  // The bot walks at the pace the pawn walks without one (its own limit is a runner's).
  Bot->SetMaxSpeed(mPawn->GroundSpeed * WalkSpeedShare);
  // The agent goes to the bot last, when its goal and the speed limit are in place.
  Bot->SetCurrentAgent(Target);
  return TRUE;
}

void UGloamPawnARGoto::EnsurePathTarget() {
  // An existing target is kept, and a stopping walk gets no new one.
  if (mPathTarget || IsStopping()) return;
  if (!StartPathTarget()) return;
  if (mPawn) mPawn->SetDestinationA(mDestination);
}

void UGloamPawnARGoto::ReleasePathTarget() {
  if (!mPathTarget) return;
  KynapseBot* Bot = mPawn && !mPawn->IsPendingKillActor() ? mPawn->GetKynapseBot() : nullptr;
  // Only the target this request made, on the bot it made it for.
  if (Bot && Bot == mTargetBot && Bot->GetCurrentAgent() == mPathTarget) {
    // The bot drops the agent before it is deleted. If the bot now holds a different agent, this
    // block is skipped: the order that replaced ours may have deleted it, as StartPathTarget does,
    // so the pointer is compared and not read.
    Bot->SetCurrentAgent(nullptr);
    mPathTarget->StopAgent();
    delete mPathTarget;
  }
  mPathTarget = nullptr;
  mTargetBot = nullptr;
}

void UGloamPawnARGoto::StartMachine() {
  // Stopping the last machine first moves its machine, context and path into the spare slots, from
  // which they are taken again below.
  StopMachine();
  if (!mHipsFocus) mHipsFocus = ConstructObject<UGloamFocusControlHips>(this);
  mHipsFocus->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
  mHipsFocus->mFocusName = GetFName();
  mHipsFocus->mHipsFlags &= ~UGloamFocusControlHips::HIPS_EndWhenReached;
  if (!mFocusListener) {
    mFocusListener = ConstructObject<UGloamPawn_NPCFocusListener>(UObject::GetTransientPackage());
    // All four: a refused hips focus counts as a removed one, and the machine hears additions.
    mFocusListener->Bind(this);
  }
  // The listener is registered before the machine starts, so a focus that the first states
  // activate is already heard.
  if (mPawn) mPawn->AddFocusListener(mFocusListener);
  // The last walk's objects, reset when it ended, else new ones.
  mPathObject = mSparePath ? mSparePath : new Ky::Path;
  mSparePath = nullptr;
  mNavContext = mSpareContext ? mSpareContext : new FGotoHsmContext;
  mSpareContext = nullptr;
  mNavContext->Request = this;
  // The context gets its goal, run flag and rotation before the machine starts, so the first
  // states do not see empty values.
  FeedContext();
  mNavHSM = mSpareHSM ? mSpareHSM : new FGameStateMachine;
  mSpareHSM = nullptr;
  mNavHSM->Start(FGameStateMachineDesc{&ConstructGameState<GotoRootState>, (QWORD)(UPTRINT)mNavContext}, this, 1024);
  ApplyPathOption();
  if (mPawn) mPawn->mMovementFlags |= PawnMoveFlag_Walking;
  // The move state is sent once outright. Later updates send it again when the context's state
  // differs from the one wanted.
  MoveStateEvent Movement;
  Movement.mPayload = &mMoveStatePayload;
  Movement.mMoveState = mMoveState;
  SendHsmEvent(Movement);
  // A tick of no length lets the machine act on the events above without time passing.
  mNavHSM->Tick(0.f);
}

// Ends the machine and takes back its context and path. With _bCallExit FALSE the request is being
// destroyed: the bot is not touched, and the path is deleted rather than kept as a spare.
void UGloamPawnARGoto::StopMachine(UBOOL _bCallExit) {
  if (mNavHSM) {
    FGameStateMachine* Machine = mNavHSM;
    // The pointer is cleared before the machine stops, so events sent by states on their way out
    // find no machine and SendHsmEvent gives 0.
    mNavHSM = nullptr;
    Machine->Stop(_bCallExit);
    if (!mSpareHSM) mSpareHSM = Machine;
    else delete Machine;
  }
  if (mNavContext) {
    *mNavContext = FGotoHsmContext();
    // The context was reset above, so the next walk finds no result or finished mark of this one.
    // One spare is kept and a second is deleted.
    if (!mSpareContext) mSpareContext = mNavContext;
    else delete mNavContext;
    mNavContext = nullptr;
  }
  if (mPathObject) {
    // Going with the pawn, the bot may be gone already: it is left alone (it only compares the
    // path object, never reads it).
    const UBOOL bPawnStays = _bCallExit && mPawn && !mPawn->IsPendingKillActor();
    KynapseBot* Bot = bPawnStays ? mPawn->GetKynapseBot() : nullptr;
    Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
    // The brain and its path finder each hold the path on their own, so both are detached before
    // it is cleared or deleted.
    if (Brain && Brain->GetPathObject() == mPathObject) Brain->SetPathObject(nullptr);
    if (Brain && Brain->GetPathFinder().GetAttachedPath() == mPathObject) Brain->GetPathFinder().Reset();
    // Reused only when no bot can still point at it: one left alone above might.
    if (bPawnStays && !mSparePath) {
      // A spare path is emptied and loses its id, so it cannot pass for the path of the walk that
      // just ended.
      mPathObject->Clear();
      mPathObject->Id = -1;
      mSparePath = mPathObject;
    } else {
      delete mPathObject;
    }
    mPathObject = nullptr;
  }
}

Ky::Path* UGloamPawnARGoto::TakeSplicePath() {
  // Ownership passes to the caller, who hands the path back through GiveBackSplicePath. A second
  // path taken before that is newly allocated.
  Ky::Path* Path = mSpareSplicePath ? mSpareSplicePath : new Ky::Path;
  mSpareSplicePath = nullptr;
  return Path;
}

void UGloamPawnARGoto::GiveBackSplicePath(Ky::Path* _Path) {
  if (!_Path) return;
  // There is room for one spare, so a further path is deleted. After this call the caller must not
  // use the path in either case.
  if (mSpareSplicePath) {
    delete _Path;
    return;
  }
  _Path->Clear();
  _Path->Id = -1;
  mSpareSplicePath = _Path;
}

Ky::Path& UGloamPawnARGoto::GetScratchPath() {
  if (!mScratchPath) mScratchPath = new Ky::Path;
  // The one scratch path is shared, so each call empties what an earlier caller put there. The
  // reference is good until the next call.
  mScratchPath->Clear();
  mScratchPath->Id = -1;
  return *mScratchPath;
}

void UGloamPawnARGoto::ReleaseSpareParts() {
  // Deleting null does nothing, so empty slots need no test; clearing each pointer makes a second
  // call harmless.
  delete mSpareSplicePath;
  mSpareSplicePath = nullptr;
  delete mScratchPath;
  mScratchPath = nullptr;
  delete mSpareHSM;
  mSpareHSM = nullptr;
  delete mSpareContext;
  mSpareContext = nullptr;
  delete mSparePath;
  mSparePath = nullptr;
}

void UGloamPawnARGoto::FeedContext() {
  if (!mNavContext) return;
  // Copied afresh before each machine tick, so settings changed by a behaviour during the walk
  // reach the states on the next update.
  mNavContext->Goal = GetGoal();
  mNavContext->bRun = (mGotoFlags & GOTOREQ_Run) ? 1 : 0;
  mNavContext->FinalRotation = GetFinalRotation();
  mNavContext->bFinalRotation = (mGotoFlags & GOTOREQ_FinalRotation) ? 1 : 0;
}

INT UGloamPawnARGoto::SendHsmEvent(const FGameStateEvent& _Event) {
  // With no machine, or one not started, the answer is 0, which callers read as an event nobody
  // handled.
  return mNavHSM && mNavHSM->IsStarted() ? mNavHSM->DispatchEvent(_Event) : 0;
}

void UGloamPawnARGoto::UpdateWalk(FLOAT _DeltaSeconds) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (IsEnded() || !Pawn) return;
  if (Pawn->IsDead() || Pawn->IsPendingKillActor()) {
    // Reason 1 ends the walk at once; a dead pawn is not given time to brake.
    Cancel(1);
    return;
  }
  KynapseBot* Bot = mPathTarget ? Pawn->GetKynapseBot() : nullptr;
  if (mPathTarget && (Bot != mTargetBot || !Bot || Bot->GetCurrentAgent() != mPathTarget)) {
    // The bot went, or another order took it: its target is no longer ours to stop.
    mPathTarget = nullptr;
    mTargetBot = nullptr;
    Bot = nullptr;
  }
  // A point of the path reached: on to the next one.
  while (mWaypoints.IsValidIndex(mPathIndex + 1) &&
         (mWaypoints(mPathIndex).mLocation - Pawn->Location).SizeSquared2D() <= ArrivalRadius * ArrivalRadius) {
    // Several points can be passed in one update when they lie close together. The last one is not
    // skipped, as the loop needs a point after the current one.
    ++mPathIndex;
  }
  const FVector Target = GetCurrentTarget();
  // Height is left out, so a target on a slope counts as reached by its distance on the ground
  // plane.
  const FVector ToTarget(Target.X - Pawn->Location.X, Target.Y - Pawn->Location.Y, 0.f);
  const FLOAT Distance = ToTarget.Size();
  UBOOL bWalks = TRUE;
  if (mNavHSM) {
    FeedContext();
    // The turn comes before the tick, so a rotation finished in this frame is known to the machine
    // in the same frame.
    TurnToFinalRotation(_DeltaSeconds);
    mNavHSM->Tick(_DeltaSeconds);
    // A state may have completed or cancelled the request during the tick, and then the machine
    // and its context are no longer ours to read.
    if (IsEnded()) return;
    if (mGotoFlags & GOTOREQ_PathFailed) {
      ReportPathFailure();
      return;
    }
    // Sent just on a difference, so the machine is not given the same move state every frame.
    if (mNavContext->MoveState != mMoveState) {
      MoveStateEvent Movement;
      Movement.mPayload = &mMoveStatePayload;
      Movement.mMoveState = mMoveState;
      SendHsmEvent(Movement);
    }
    ApplyTerrainOption();
    // Only the follow state walks the pawn; arriving, turning and braking stand.
    bWalks = mNavHSM->IsInState(GotoFollowState::StaticStateTypeId()) &&
             !mNavHSM->IsInState(GotoArriveState::StaticStateTypeId()) && !IsStopping() && mNavContext->Result != 2;
  } else if (Distance <= ArrivalRadius && !IsStopping()) {
    // Without a machine nobody else judges the arrival, so the plain distance decides.
    Complete();
    return;
  }
  mFinished = 1;
  if (!bWalks || IsStopping()) {
    // A frame of no length changes no velocity, neither here nor in the branch below.
    if (_DeltaSeconds > 0.f) Pawn->ClearDesiredVelocity();
  } else if (_DeltaSeconds > 0.f) {
    FVector Velocity;
    if (Bot) {
      // The kit plans, follows the path and steers; the pawn walks as its bot says.
      const Ky::Channel* Output = Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity);
      // An inactive velocity output leaves the vector as it was constructed, so the pawn is not
      // driven by an old value.
      if (Output && Output->bActive) Velocity = KyKitToEngine(FVector(Output->Vector.X, Output->Vector.Y, 0.f));
    } else if (Distance > 0.f) {
      // Straight there at a walk, never past it in one frame.
      const FLOAT Speed = Min(Pawn->GroundSpeed * WalkSpeedShare, Distance / _DeltaSeconds);
      Velocity = ToTarget * (Speed / Distance);
    }
    Velocity.Z = 0.f;
    Pawn->SetDesiredVelocity(Velocity);
    if (!Velocity.IsNearlyZero()) {
      // It faces where it walks.
      FRotator Facing = Pawn->Rotation;
      Facing.Yaw = Velocity.Rotation().Yaw;
      Pawn->SetRotation(Facing);
    }
  }
  if (IsStopping()) {
    // The braking begun by Cancel ends here. Reason 3 is not 0, so this call takes the immediate
    // path and finishes the request.
    if (IsPawnStopped()) Cancel(3);
    return;
  }
  // The machine reports through the context and does not end the request itself here, so the last
  // frame's movement is done before the walk is taken down.
  if (mNavContext && mNavContext->bFinished) Complete();
}

UBOOL UGloamPawnARGoto::IsPawnStopped() const { return mPawn && mPawn->HasStopped(); }

void UGloamPawnARGoto::ReportPathFailure() {
  AGloamPawn_NPC* Pawn = mPawn;
  const Ky::Brain* Brain = GetBotBrain();
  // Without a bot there is no recorded result, and the missing start node is reported instead.
  const INT Code = Brain ? Brain->GetLastPathResult() : PATHRESULT_NoStartNode;
  // The pathdata's status: whether the bot's database holds data.
  const INT Status = Brain && Brain->GetDatabase() && Brain->GetDatabase()->HasData() ? 1 : 0;
  if (Pawn) {
    Pawn->NotifyPathNotFound(mID, Status, Code);
    if (bShowNavigationDebug) {
      DrawDebugLine(Pawn->Location, mDestination, FColor(255, 0, 0), TRUE, 30.f, 5.f);
      DrawDebugText2D(FString::Printf(TEXT("%s"), GetPathResultText(Code)), FColor(255, 0, 0), FVector2D(0.f, 60.f), mDestination);
    }
    Pawn->RecordDebugGoal(mDestination + FVector(0.f, 0.f, 15.f));
  }
  // The listeners and the debug view are served first, while the walk's data is still there.
  // Reason 1 then ends it without braking.
  Cancel(1);
}

void UGloamPawnARGoto::EndWalk() {
  AGloamPawn_NPC* Pawn = mPawn && !mPawn->IsPendingKillActor() ? mPawn : nullptr;
  // The listener goes before the hips focus is stopped; otherwise OnFocusRemoved could hear of
  // that stop and cancel the request in the middle of its own ending.
  if (Pawn && mFocusListener) Pawn->RemoveFocusListener(mFocusListener);
  if (Pawn && mHipsFocus && Pawn->IsActiveFocus(mHipsFocus)) Pawn->StopFocus(mHipsFocus);
  // The machine is stopped before the path target is released, so the path is taken off the brain
  // while the bot still has its agent.
  StopMachine();
  ReleasePathTarget();
  if (Pawn) {
    Pawn->mMovementFlags &= ~(PawnMoveFlag_Option | PawnMoveFlag_Walking);
    if (Pawn->mAnimComponent) Pawn->mAnimComponent->mFlags &= ~UGloamNPCAnimComponent::NPCANIMFLAG_Braking;
    Pawn->ClearDesiredVelocity();
  }
  mGotoFlags &= ~GOTOREQ_Stopping;
}

void UGloamPawnARGoto::StopMoving() { EndWalk(); }

// -- Focus news ------------------------------------------------------------------------------------

void UGloamPawnARGoto::OnFocusReached(UObject* _Focus) {
  FocusReachedEvent Reached;
  Reached.mFocus = Cast<UGloamFocusControl>(_Focus);
  SendHsmEvent(Reached);
}

void UGloamPawnARGoto::OnFocusRemoved(UObject* _Focus) {
  // Other focuses on the pawn come and go without concerning the walk.
  if (!_Focus || _Focus != mHipsFocus) return;
  FocusRemovedEvent Removed;
  Removed.mFocus = mHipsFocus;
  // The machine decides whether the lost focus matters: a nonzero answer ends the walk, while 0
  // lets it go on.
  if (SendHsmEvent(Removed)) Cancel(1);
}

// A focus that was refused will not be reached either, so it is treated like one taken away.
void UGloamPawnARGoto::OnFocusWillNotPlay(UObject* _Focus) { OnFocusRemoved(_Focus); }

void UGloamPawnARGoto::OnFocusAdded(UObject* _Focus) {
  if (!mNavHSM) return;
  FocusAddedEvent Added;
  Added.mObject = _Focus;
  SendHsmEvent(Added);
}

// -- What the machine uses -------------------------------------------------------------------------

Ky::Brain* UGloamPawnARGoto::GetBotBrain() const {
  KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
  return Bot ? Bot->GetBrain() : nullptr;
}

FLOAT UGloamPawnARGoto::GetArrivalRadius() const { return (mGotoFlags & GOTOREQ_Run) ? RunArrivalRadius : ArrivalRadius; }

INT UGloamPawnARGoto::GetPawnMovementState() const { return mPawnMovementState; }

void UGloamPawnARGoto::SetPawnMovementState(INT _State) { mPawnMovementState = _State; }

void UGloamPawnARGoto::StopPawnMovement() {
  // The stored state, the pawn's velocity and the bot's path following all have to stop together,
  // or the bot would go on steering a standing pawn.
  SetPawnMovementState(1);
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->ClearDesiredVelocity();
  if (Ky::Brain* Brain = GetBotBrain()) Brain->StopFollowing();
}

void UGloamPawnARGoto::OnPathEndPassed(const FVector& _Location) {
  mLastPathEnd = _Location;
  ++mPathEndCount;
}

void UGloamPawnARGoto::ApplyTerrainOption() {
  KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
  if (!Bot) return;
  const UBOOL bExcluded = (Bot->ExcludedTerrain & 4u) != 0;
  const UBOOL bWanted = (mGotoFlags & GOTOREQ_ExcludeTerrain4) != 0;
  // UpdateWalk comes here every frame, so an unchanged option must return early; otherwise the bot
  // would search a new path each time.
  if (bExcluded == bWanted) return;
  if (bWanted) Bot->ExcludedTerrain |= 4u;
  else Bot->ExcludedTerrain &= ~4u;
  // The searches see the change from the next one on.
  if (Ky::Brain* Brain = Bot->GetBrain()) Brain->Replan();
}

void UGloamPawnARGoto::ApplyPathOption() {
  if (IsStopping()) return;
  // The route flag can switch the options on but not off, so options set through SetPathOptions
  // stay in force.
  mbHasPathOptions = (mGotoFlags & GOTOREQ_PathObjectRoute) ? 1 : mbHasPathOptions;
}

void UGloamPawnARGoto::SetPathObjectRoute(const FGotoPathObjectData& _Data) {
  // The record holds eight numbers: the four values at 0 to 3, the three extra ones at 4 to 6, and
  // at 7 whether the extras were given. Absent extras are written as 0, so none stay from an
  // earlier route.
  for (INT i = 0; i < 4; ++i) mPathObjectRecord[i] = _Data.Values[i];
  for (INT i = 0; i < 3; ++i) mPathObjectRecord[4 + i] = _Data.bHasExtra ? _Data.Extra[i] : 0;
  mPathObjectRecord[7] = _Data.bHasExtra ? 1 : 0;
  mGotoFlags |= GOTOREQ_PathObjectRoute;
}

void UGloamPawnARGoto::SetGoalFromSplice(const FVector& _Goal, UBOOL _bRun) {
  mDestination = ProjectOnNavMesh(_Goal);
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bRun);
}

UBOOL UGloamPawnARGoto::SetAgentGoal(const Ky::Vec3& _Goal) {
  // A goal the agent already has is not sent again. TRUE means the goal really changed, and
  // UpdateDestination replans a user path on that answer.
  if (!mPathTarget || (mbAgentGoalSet && mAgentGoal == FVector(_Goal.X, _Goal.Y, _Goal.Z))) return FALSE;
  mPathTarget->SetDestination(_Goal);
  mAgentGoal = FVector(_Goal.X, _Goal.Y, _Goal.Z);
  mbAgentGoalSet = 1;
  return TRUE;
}

// Changes the goal of a walk in progress, by editing the end of the current path where the mode
// and the path allow it and by a new search otherwise. The pawn's destination and the request's
// are updated afterwards in all modes.
void UGloamPawnARGoto::UpdateDestination(INT _Mode, const FVector& _Goal) {
  if (!mPawn || IsStopping()) return;
  ApplyTerrainOption();
  Ky::Brain* Brain = GetBotBrain();
  const Ky::Vec3 Goal = ToKyVec3(KyEngineToKit(_Goal));
  auto MoveGoalNode = [&](UBOOL _bAppend) {
    Ky::Path& Edited = GetScratchPath();
    // The edit is made on a copy, since the brain's path is being followed. The finished copy is
    // handed over in one step.
    Edited = Brain->GetPath();
    const INT Count = Edited.GetNodeCount();
    const UBOOL bClosed = Edited.bClosed;
    // The last node is already the goal, so the path stays and just the agent is told.
    if (!_bAppend && Count > 0 && Edited.Nodes[std::size_t(Count - 1)] == Goal) {
      SetAgentGoal(Goal);
      return;
    }
    if (_bAppend || Count == 0) {
      Edited.AddNode(Goal);
    } else {
      Edited.Nodes[std::size_t(Count - 1)] = Goal;
      if (bClosed) Edited.Nodes.back() = Goal;
    }
    // The current node is passed along so that the bot goes on from where it is on the path
    // instead of from its beginning.
    const INT Current = Brain->GetCurrentNode();
    Brain->SetPath(std::move(Edited), bClosed, Current);
    SetAgentGoal(Goal);
  };
  // With no next node there is no path end worth moving, so the mode becomes a search. The same
  // goes below for an empty path, and both tests also keep the edits from running without a brain.
  if (_Mode == PATHUPDATE_MoveGoal && !(Brain && Brain->GetNextNode() >= 0)) _Mode = PATHUPDATE_Search;
  if (_Mode == PATHUPDATE_MoveOrAppend && !(Brain && !Brain->GetPath().IsEmpty())) _Mode = PATHUPDATE_Search;
  switch (_Mode) {
    case PATHUPDATE_MoveGoal: MoveGoalNode(FALSE); break;
    case PATHUPDATE_MoveOrAppend: {
      const Ky::Path& Path = Brain->GetPath();
      const Ky::Vec3& Last = Path.Nodes[std::size_t(Path.GetNodeCount() - 1)];
      const Ky::Body& Body = mPawn->GetKynapseBot()->GetBody();
      // A quarter of the body's width is the limit: for a width of 0.8, a last node 0.15 from the
      // goal is moved onto it, while one 0.3 away stays and the goal is appended as a new node.
      const FLOAT Half = Body.Width * 0.25f;
      const UBOOL bOnGoalNode = Abs(Last.Z - Goal.Z) <= Body.Height * 0.5f && (Last - Goal).SizeSquared2D() <= Half * Half;
      MoveGoalNode(!bOnGoalNode);
      break;
    }
    default: {
      if (Brain) {
        Ky::Vec3 OnMesh;
        if (!Brain->ProjectOnMesh(Goal, OnMesh)) {
          Brain->SetLastPathResult(PATHRESULT_NoDestNode);
          // The failure is just marked here; the next UpdateWalk reports it and cancels the
          // request.
          mGotoFlags |= GOTOREQ_PathFailed;
          break;
        }
        // A bot that lost its place searches again from where it stands.
        if (_Mode == PATHUPDATE_Relocate) Brain->Replan();
        // Without an agent the goal goes straight to the brain. With one, a path laid by hand is
        // replanned when the goal changed, since it still leads to the old place.
        if (!mPathTarget) Brain->SetDestination(Goal);
        else if (SetAgentGoal(Goal) && Brain->HasUserPath()) Brain->Replan();
      }
      break;
    }
  }
  mPawn->SetDestinationA(_Goal);
  mDestination = _Goal;
}

void UGloamPawnARGoto::TurnToFinalRotation(FLOAT _DeltaSeconds) {
  if (!mPawn || !mNavContext || !mNavHSM->IsInState(GotoRotateState::StaticStateTypeId())) return;
  // Once no turn is needed, the machine is told in the same way as if the hips focus had reached
  // its goal, and that lets it leave the rotate state.
  if (!NeedsFinalRotation(*mNavContext)) {
    FocusReachedEvent Reached;
    Reached.mFocus = mHipsFocus;
    SendHsmEvent(Reached);
    return;
  }
  const INT Wanted = GetFinalRotation().Yaw;
  // The cast to a signed 16-bit value picks the shorter way round: from yaw 65000 to 1000 the
  // masked difference is 1536, so the pawn turns 1536 forward and not 64000 back.
  const INT Difference = INT(SWORD((Wanted - mPawn->Rotation.Yaw) & 0xFFFF));
  // At a sixtieth of a second the step is 546 units. The minimum of 1 keeps a very short frame
  // from making no progress.
  const INT Step = Max(1, appTrunc(FinalTurnRate * _DeltaSeconds));
  FRotator Facing = mPawn->Rotation;
  Facing.Yaw += Clamp(Difference, -Step, Step);
  mPawn->SetRotation(Facing);
  // Else the pawn's own turn takes it back to the walk's heading next frame.
  mPawn->DesiredRotation = Facing;
}

void UGloamPawnARGoto::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // Objects held by the machine's states are known to the states alone, so they are asked to add
  // them; the garbage collector could otherwise destroy one still in use.
  if (mNavHSM && mNavHSM->IsStarted()) mNavHSM->BroadcastToStates(_Objects);
}

void UGloamPawnARGoto::BeginDestroy() {
  // The machine is stopped without its exit calls, as the pawn and other objects may be going too.
  // The spares are released after it, because stopping puts the machine and the context into those
  // slots.
  StopMachine(FALSE);
  ReleaseSpareParts();
  // A bot that outlived the request keeps no target of it. The bot may have gone first (a world
  // torn down with the request still walking): only the pawn's live bot is touched.
  KynapseBot* Bot = mPathTarget && mPawn ? mPawn->GetKynapseBot() : nullptr;
  if (Bot && Bot == mTargetBot && Bot->GetCurrentAgent() == mPathTarget) {
    // The bot lets go of the agent before it is deleted, as in ReleasePathTarget. If the bot is a
    // different one or has another agent, nothing is read through the old pointer.
    Bot->SetCurrentAgent(nullptr);
    mPathTarget->StopAgent();
    delete mPathTarget;
  }
  mPathTarget = nullptr;
  mTargetBot = nullptr;
  Super::BeginDestroy();
}

// -- The pawn's navigation bots --------------------------------------------------------------------

KynapseBot* AGloamPawn_NPC::GetKynapseBot() const {
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(this);
  // A pawn without a handle has no bot, so callers must expect null. They ask again at each use,
  // since the bot may go or be replaced during a walk.
  return Handle ? Handle->GetBot() : nullptr;
}
