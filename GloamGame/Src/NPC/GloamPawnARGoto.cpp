#include "GloamPawnARGoto.h"

#include "GloamFocusControlHips.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamGotoHsm.h"
#include "UnPrimitiveComponent.h"
#include "KyBot.h"
#include "KynapseAIController.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARGoto) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mPathPoints, CPF_Transient);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mFinalDirection, CPF_Transient);
  PROPERTY(mReachablePoint, CPF_Transient);
  PROPERTY_INT(mPathOptions, CPF_Transient);
  PROPERTY(mUrgency, CPF_Transient);
  PROPERTY(mMoveType, CPF_Transient);
  PROPERTY_BOOL(mbDestinationFlag, CPF_Transient);
  PROPERTY_BOOL(mbFinalDirectionSet, CPF_Transient);
  PROPERTY_BOOL(mbFinalLeg, CPF_Transient);
  PROPERTY_BOOL(mbRequestFlagA, CPF_Transient);
  PROPERTY_BOOL(mbPawnMovementFlag, CPF_Transient);
  PROPERTY_BOOL(mbSpecialMovement, CPF_Transient);
  PROPERTY_BOOL(mbHasPathOptions, CPF_Transient);
  PROPERTY_BOOL(mbPartialPath, CPF_Transient);
  PROPERTY_BOOL(mbFinishing, CPF_Transient);
  PROPERTY_INT(mGotoFlags, CPF_Transient);
  PROPERTY(mStopAtGoal, CPF_Transient);
  PROPERTY(mMovementState, CPF_Transient);
  PROPERTY(mHipsFocus, CPF_Transient);
}

namespace {
void SetGotoFlag(DWORD& _Flags, DWORD _Bit, UBOOL _bOn) {
  if (_bOn) _Flags |= _Bit;
  else _Flags &= ~_Bit;
}
const FRotator GotoUnsetRotation(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF);
// How fast the hips bring the pawn round to its final rotation (rotation units per second).
constexpr FLOAT FinalTurnRate = 32768.f;
}  // namespace

FVector UGloamPawnARGoto::ProjectOnNavMesh(const FVector& _Location) const {
  Ky::Brain* Brain = GetBotBrain();
  if (!Brain) return _Location;
  const AGloamPawn_NPC* Pawn = mPawn;
  const FLOAT Reach = Pawn && Pawn->CylinderComponent ? 2.f * Pawn->CylinderComponent->CollisionRadius * 0.01f : 1.f;
  Ky::Vec3 Found;
  if (!Brain->ProjectOnMesh(ToKyVec3(KyEngineToKit(_Location)), Found, Reach)) return _Location;
  return KyKitToEngine(FVector(Found.X, Found.Y, Found.Z));
}

void UGloamPawnARGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  if (IsGoalFrozen()) return;
  mPathPoints.Empty();
  mDestination = ProjectOnNavMesh(_Location);
  mbDestinationFlag = _bFlag ? 1 : 0;
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bFlag);
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetPath(const TArray<FVector>& _Points, UBOOL _bFlag) {
  if (IsGoalFrozen()) return;
  mPathPoints = _Points;
  if (_Points.Num() > 0) mDestination = ProjectOnNavMesh(_Points.Last());
  mbDestinationFlag = _bFlag ? 1 : 0;
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bFlag);
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetFinalDirection(const FVector& _Direction) {
  if (IsGoalFrozen()) return;
  mFinalDirection = _Direction;
  mbFinalDirectionSet = 1;
  mGotoFlags |= GOTOREQ_FinalRotation;
}

void UGloamPawnARGoto::ClearFinalDirection() {
  if (IsGoalFrozen()) return;
  mbFinalDirectionSet = 0;
  mGotoFlags &= ~GOTOREQ_FinalRotation;
}

void UGloamPawnARGoto::SetGoalFrozen(UBOOL _bFrozen) { SetGotoFlag(mGotoFlags, GOTOREQ_GoalFrozen, _bFrozen); }

FRotator UGloamPawnARGoto::GetFinalRotation() const {
  if (!mbFinalDirectionSet) return GotoUnsetRotation;
  return FRotator(0, mFinalDirection.Rotation().Yaw, 0);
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
  if (IsGoalFrozen()) return TRUE;
  mDestination = ProjectOnNavMesh(_Location);
  mbFinishing = 0;
  return TRUE;
}

UBOOL UGloamPawnARGoto::IsActive() const {
  return mPawn && mPawn->mActiveActionRequests.FindItemIndex(const_cast<UGloamPawnARGoto*>(this)) != INDEX_NONE;
}

UBOOL UGloamPawnARGoto::IsQueued() const {
  return mPawn && mPawn->mQueuedActionRequests.FindItemIndex(const_cast<UGloamPawnARGoto*>(this)) != INDEX_NONE;
}

void UGloamPawnARGoto::Queue() {
  if (!mPawn || IsActive() || IsQueued()) return;
  mActionRequestFlags &= ~ACTIONREQUEST_Ended;
  mFinished = 0;
  mPawn->mQueuedActionRequests.AddItem(this);
}

void UGloamPawnARGoto::Cancel() {
  StopMoving();
  if (!mPawn) return;
  AGloamPawn_NPC* Pawn = mPawn;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  if (Pawn->mGotoRequest == this) Pawn->mGotoRequest = nullptr;
}

// -- The walk --------------------------------------------------------------------------------------

FVector UGloamPawnARGoto::GetCurrentTarget() const {
  return mPathPoints.IsValidIndex(mPathIndex) ? mPathPoints(mPathIndex) : mDestination;
}

void UGloamPawnARGoto::Start() {
  mFinished = 0;
  mPathIndex = 0;
  if (!mPawn || mPawn->IsDead()) {
    EndRequest(5);
    return;
  }
  // A pawn put down without physics (as spawning leaves it) walks from here on.
  if (mPawn->Physics == PHYS_None) mPawn->SetPhysics(PHYS_Walking);
  mGotoFlags &= ~(GOTOREQ_PathFailed | GOTOREQ_NearEnd | GOTOREQ_ArrivedAtStart);
  StartBotAgent();
  StartMachine();
}

// -- The go-to machine -----------------------------------------------------------------------------

void UGloamPawnARGoto::StartMachine() {
  StopMachine();
  if (!mHipsFocus) mHipsFocus = ConstructObject<UGloamFocusControlHips>(this);
  mHipsFocus->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
  mHipsFocus->mFocusName = GetFName();
  mHipsFocus->mHipsFlags &= ~UGloamFocusControlHips::HIPS_EndWhenReached;
  mPathObject = new Ky::Path;
  mNavContext = new FGotoHsmContext;
  mNavContext->Request = this;
  FeedContext();
  mNavHSM = new FGameStateMachine;
  mNavHSM->Start(FGameStateMachineDesc{&ConstructGameState<GotoRootState>, (QWORD)(UPTRINT)mNavContext}, this, 1024);
  MovementStateEvent Movement;
  Movement.mMovementState = mMovementState;
  SendHsmEvent(Movement);
  mNavHSM->Tick(0.f);
  SetGotoFlag(mGotoFlags, GOTOREQ_ArrivedAtStart, mNavContext->bArrived != 0);
}

void UGloamPawnARGoto::StopMachine(UBOOL _bCallExit) {
  if (mNavHSM) {
    mNavHSM->Stop(_bCallExit);
    delete mNavHSM;
    mNavHSM = nullptr;
  }
  delete mNavContext;
  mNavContext = nullptr;
  if (mPathObject) {
    // Going with the pawn, the bot may be gone already: it is left alone (it only compares the
    // path object, never reads it).
    KynapseBot* Bot = _bCallExit && mPawn && !mPawn->IsPendingKillActor() ? mPawn->GetKynapseBot() : nullptr;
    Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
    if (Brain && Brain->GetPathObject() == mPathObject) Brain->SetPathObject(nullptr);
    if (Brain && Brain->GetPathFinder().GetAttachedPath() == mPathObject) Brain->GetPathFinder().Reset();
    delete mPathObject;
    mPathObject = nullptr;
  }
  if (_bCallExit && mHipsFocus && mPawn && !mPawn->IsPendingKillActor() && mPawn->IsActiveFocus(mHipsFocus))
    mPawn->StopFocus(mHipsFocus);
}

void UGloamPawnARGoto::FeedContext() {
  if (!mNavContext) return;
  mNavContext->Goal = GetGoal();
  mNavContext->bRun = (mGotoFlags & GOTOREQ_Run) ? 1 : 0;
  mNavContext->FinalRotation = GetFinalRotation();
  mNavContext->bFinalRotation = (mGotoFlags & GOTOREQ_FinalRotation) ? 1 : 0;
}

INT UGloamPawnARGoto::SendHsmEvent(const FGameStateEvent& _Event) {
  return mNavHSM && mNavHSM->IsStarted() ? mNavHSM->DispatchEvent(_Event) : 0;
}

Ky::Brain* UGloamPawnARGoto::GetBotBrain() const {
  KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
  return Bot ? Bot->GetBrain() : nullptr;
}

FLOAT UGloamPawnARGoto::GetArrivalRadius() const { return (mGotoFlags & GOTOREQ_Run) ? RunArrivalRadius : ArrivalRadius; }

INT UGloamPawnARGoto::GetPawnMovementState() const { return mPawnMovementState; }

void UGloamPawnARGoto::SetPawnMovementState(INT _State) { mPawnMovementState = _State; }

void UGloamPawnARGoto::StopPawnMovement() {
  SetPawnMovementState(1);
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->ClearDesiredVelocity();
  if (Ky::Brain* Brain = GetBotBrain()) Brain->StopFollowing();
}

void UGloamPawnARGoto::OnPathEndPassed(const FVector& _Location) {
  mLastPathEnd = _Location;
  ++mPathEndCount;
}

void UGloamPawnARGoto::ApplyPathOption() {
  if (IsGoalFrozen()) return;
  mbHasPathOptions = (mGotoFlags & GOTOREQ_PathObjectRoute) ? 1 : mbHasPathOptions;
}

void UGloamPawnARGoto::SetPathObjectRoute(const FGotoPathObjectData& _Data) {
  for (INT i = 0; i < 4; ++i) mPathObjectRecord[i] = _Data.Values[i];
  for (INT i = 0; i < 3; ++i) mPathObjectRecord[4 + i] = _Data.bHasExtra ? _Data.Extra[i] : 0;
  mPathObjectRecord[7] = _Data.bHasExtra ? 1 : 0;
  mGotoFlags |= GOTOREQ_PathObjectRoute;
}

void UGloamPawnARGoto::SetGoalFromSplice(const FVector& _Goal, UBOOL _bRun) {
  mDestination = ProjectOnNavMesh(_Goal);
  SetGotoFlag(mGotoFlags, GOTOREQ_Run, _bRun);
  mbDestinationFlag = _bRun ? 1 : 0;
}

UBOOL UGloamPawnARGoto::SetAgentGoal(const Ky::Vec3& _Goal) {
  if (!mBotAgent || (mbAgentGoalSet && mAgentGoal == FVector(_Goal.X, _Goal.Y, _Goal.Z))) return FALSE;
  mBotAgent->SetDestination(_Goal);
  mAgentGoal = FVector(_Goal.X, _Goal.Y, _Goal.Z);
  mbAgentGoalSet = 1;
  return TRUE;
}

void UGloamPawnARGoto::UpdateDestination(INT _Mode, const FVector& _Goal) {
  if (!mPawn) return;
  Ky::Brain* Brain = GetBotBrain();
  const Ky::Vec3 Goal = ToKyVec3(KyEngineToKit(_Goal));
  auto MoveGoalNode = [&](UBOOL _bAppend) {
    Ky::Path Edited = Brain->GetPath();
    const INT Count = Edited.GetNodeCount();
    const UBOOL bClosed = Edited.bClosed;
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
    const INT Current = Brain->GetCurrentNode();
    Brain->SetPath(std::move(Edited), bClosed, Current);
    SetAgentGoal(Goal);
  };
  if (_Mode == PATHUPDATE_MoveGoal && !(Brain && Brain->GetNextNode() >= 0)) _Mode = PATHUPDATE_Search;
  if (_Mode == PATHUPDATE_MoveOrAppend && !(Brain && !Brain->GetPath().IsEmpty())) _Mode = PATHUPDATE_Search;
  switch (_Mode) {
    case PATHUPDATE_MoveGoal: MoveGoalNode(FALSE); break;
    case PATHUPDATE_MoveOrAppend: {
      const Ky::Path& Path = Brain->GetPath();
      const Ky::Vec3& Last = Path.Nodes[std::size_t(Path.GetNodeCount() - 1)];
      const Ky::Body& Body = mPawn->GetKynapseBot()->GetBody();
      const FLOAT Half = Body.Width * 0.25f;
      const UBOOL bOnGoalNode = Abs(Last.Z - Goal.Z) <= Body.Height * 0.5f && (Last - Goal).SizeSquared2D() <= Half * Half;
      MoveGoalNode(!bOnGoalNode);
      break;
    }
    default: {
      if (Brain) {
        Ky::Vec3 OnMesh;
        if (!Brain->ProjectOnMesh(Goal, OnMesh)) {
          mGotoFlags |= GOTOREQ_PathFailed;
          break;
        }
        // A bot that lost its place searches again from where it stands.
        if (_Mode == PATHUPDATE_Relocate) Brain->Replan();
        if (!mBotAgent) Brain->SetDestination(Goal);
        else if (SetAgentGoal(Goal) && Brain->HasUserPath()) Brain->Replan();
      }
      break;
    }
  }
  mPawn->SetDestinationA(_Goal);
  mDestination = _Goal;
}

void UGloamPawnARGoto::StartBotAgent() {
  KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
  if (!Bot) return;
  auto* Holder = new FKynapseGoToAgentHolder;
  if (!Holder->CreateAgent(Bot)) {
    delete Holder;
    return;
  }
  // An agent another order left on the bot would stay bound to it with nobody to stop it.
  if (FKynapseAgentHolder* Previous = Bot->GetCurrentAgent()) {
    Bot->SetCurrentAgent(nullptr);
    Previous->StopAgent();
    delete Previous;
  }
  Holder->SetDestination(ToKyVec3(KyEngineToKit(mDestination)));
  // The bot walks at the pace the pawn walks without one (its own limit is a runner's).
  Bot->SetMaxSpeed(mPawn->GroundSpeed * WalkSpeedShare);
  Bot->SetCurrentAgent(Holder);
  mBotAgent = Holder;
  mAgentBot = Bot;
  mAgentGoal = KyEngineToKit(mDestination);
  mbAgentGoalSet = 1;
}

void UGloamPawnARGoto::Tick(FLOAT _DeltaSeconds) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (IsEnded() || !Pawn) return;
  if (Pawn->IsDead() || Pawn->IsPendingKillActor()) {
    EndRequest(4);
    return;
  }
  // A point of the path reached: on to the next one.
  while (mPathPoints.IsValidIndex(mPathIndex + 1) &&
         (mPathPoints(mPathIndex) - Pawn->Location).SizeSquared2D() <= ArrivalRadius * ArrivalRadius) {
    ++mPathIndex;
  }
  const FVector Target = GetCurrentTarget();
  const FVector ToTarget(Target.X - Pawn->Location.X, Target.Y - Pawn->Location.Y, 0.f);
  const FLOAT Distance = ToTarget.Size();
  KynapseBot* Bot = mBotAgent ? Pawn->GetKynapseBot() : nullptr;
  if (mBotAgent && (Bot != mAgentBot || !Bot || Bot->GetCurrentAgent() != mBotAgent)) {
    // The bot went, or another order took it: its agent is no longer ours to stop.
    mBotAgent = nullptr;
    mAgentBot = nullptr;
    Bot = nullptr;
  }
  if (mNavHSM) {
    FeedContext();
    // A goal the behaviour moved reaches the bot before the machine looks at the path.
    TurnToFinalRotation(_DeltaSeconds);
    mNavHSM->Tick(_DeltaSeconds);
    if (IsEnded()) return;
    if (mGotoFlags & GOTOREQ_PathFailed) {
      Pawn->NotifyPathNotFound(mID, 0, 4);
      EndRequest(4);
      return;
    }
    FGameState* Root = mNavHSM->GetRootState();
    // A walk stopped by result 2 waits at its root for the result that finishes it.
    if (!Root || (Root->GetStateTypeId() == GotoRootState::StaticStateTypeId() &&
                  (mNavContext->Result == 1 || (mNavContext->bArrived && mNavContext->Result == 0)))) {
      EndRequest(3);
      return;
    }
    // Only the follow state walks the pawn; arriving and turning stand.
    if (!mNavHSM->IsInState(GotoFollowState::StaticStateTypeId()) || mNavHSM->IsInState(GotoArriveState::StaticStateTypeId())) {
      if (_DeltaSeconds > 0.f) Pawn->ClearDesiredVelocity();
      mFinished = 1;
      return;
    }
  } else if (Distance <= ArrivalRadius) {
    EndRequest(3);
    return;
  }
  mFinished = 1;
  FVector Velocity;
  if (Bot) {
    // The kit plans, follows the path and steers; the pawn walks as its bot says.
    const Ky::Channel* Output = Bot->GetBody().GetOutput(Ky::BodyOutput::Velocity);
    if (Output && Output->bActive) Velocity = KyKitToEngine(FVector(Output->Vector.X, Output->Vector.Y, 0.f));
  } else if (_DeltaSeconds > 0.f) {
    // Straight there at a walk, never past it in one frame.
    const FLOAT Speed = Min(Pawn->GroundSpeed * WalkSpeedShare, Distance / _DeltaSeconds);
    Velocity = ToTarget * (Speed / Distance);
  }
  if (_DeltaSeconds <= 0.f) return;
  Velocity.Z = 0.f;
  Pawn->SetDesiredVelocity(Velocity);
  if (!Velocity.IsNearlyZero()) {
    // It faces where it walks.
    FRotator Facing = Pawn->Rotation;
    Facing.Yaw = Velocity.Rotation().Yaw;
    Pawn->SetRotation(Facing);
  }
}

void UGloamPawnARGoto::Stop(INT /*_Reason*/, INT /*_Remaining*/) { EndRequest(4); }

void UGloamPawnARGoto::TurnToFinalRotation(FLOAT _DeltaSeconds) {
  if (!mPawn || !mNavContext || !mNavHSM->IsInState(GotoRotateState::StaticStateTypeId())) return;
  if (!NeedsFinalRotation(*mNavContext)) {
    FocusReachedEvent Reached;
    Reached.mFocus = mHipsFocus;
    SendHsmEvent(Reached);
    return;
  }
  const INT Wanted = GetFinalRotation().Yaw;
  const INT Difference = INT(SWORD((Wanted - mPawn->Rotation.Yaw) & 0xFFFF));
  const INT Step = Max(1, appTrunc(FinalTurnRate * _DeltaSeconds));
  FRotator Facing = mPawn->Rotation;
  Facing.Yaw += Clamp(Difference, -Step, Step);
  mPawn->SetRotation(Facing);
}

void UGloamPawnARGoto::StopMoving() {
  StopMachine();
  if (mBotAgent) {
    KynapseBot* Bot = mPawn ? mPawn->GetKynapseBot() : nullptr;
    // Only the agent this request made, on the bot it made it for.
    if (Bot && Bot == mAgentBot && Bot->GetCurrentAgent() == mBotAgent) {
      Bot->SetCurrentAgent(nullptr);
      mBotAgent->StopAgent();
      delete mBotAgent;
    }
    mBotAgent = nullptr;
    mAgentBot = nullptr;
  }
  if (mPawn && !mPawn->IsPendingKillActor()) mPawn->ClearDesiredVelocity();
}

void UGloamPawnARGoto::EndRequest(INT _Code) {
  if (IsEnded()) return;
  StopMoving();
  mActionRequestFlags |= ACTIONREQUEST_Ended;
  mFinished = 1;
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  Pawn->mQueuedActionRequests.RemoveItem(this);
  Pawn->mActiveActionRequests.RemoveItem(this);
  Pawn->NotifyActionRequestListeners(_Code, this);
  if (_Code == 3) Pawn->NotifyRequestedActionEnded(this);
  else if (_Code == 4) Pawn->NotifyRequestedActionCancelled(this);
}

void UGloamPawnARGoto::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  if (mNavHSM && mNavHSM->IsStarted()) mNavHSM->BroadcastToStates(_Objects);
}

void UGloamPawnARGoto::BeginDestroy() {
  StopMachine(FALSE);
  // A bot that outlived the request keeps no agent of it. The bot may have gone first (a world
  // torn down with the request still walking): only the pawn's live bot is touched.
  KynapseBot* Bot = mBotAgent && mPawn ? mPawn->GetKynapseBot() : nullptr;
  if (Bot && Bot == mAgentBot && Bot->GetCurrentAgent() == mBotAgent) {
    Bot->SetCurrentAgent(nullptr);
    mBotAgent->StopAgent();
    delete mBotAgent;
  }
  mBotAgent = nullptr;
  mAgentBot = nullptr;
  Super::BeginDestroy();
}

// -- The pawn's navigation bots --------------------------------------------------------------------

KynapseBot* AGloamPawn_NPC::GetKynapseBot() const {
  const UKynapseBotHandle* Handle = FindKynapseBotHandle(this);
  return Handle ? Handle->GetBot() : nullptr;
}
