#include "GloamPawnARGoto.h"

#include "GloamPawn_NPC.h"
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
}

void UGloamPawnARGoto::SetDestination(const FVector& _Location, UBOOL _bFlag) {
  mPathPoints.Empty();
  mDestination = _Location;
  mbDestinationFlag = _bFlag ? 1 : 0;
  mbFinishing = 0;
}

void UGloamPawnARGoto::SetPath(const TArray<FVector>& _Points, UBOOL _bFlag) {
  mPathPoints = _Points;
  if (_Points.Num() > 0) mDestination = _Points.Last();
  mbDestinationFlag = _bFlag ? 1 : 0;
  mbFinishing = 0;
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
  mDestination = _Location;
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
  StartBotAgent();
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
  Bot->SetCurrentAgent(Holder);
  mBotAgent = Holder;
  mAgentBot = Bot;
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
  const Ky::Brain* Brain = Bot ? Bot->GetBrain() : nullptr;
  if (Distance <= ArrivalRadius || (Brain && Brain->IsGoalReached())) {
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

void UGloamPawnARGoto::StopMoving() {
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

void UGloamPawnARGoto::BeginDestroy() {
  // A bot that outlived the request keeps no agent of it.
  if (mBotAgent && mAgentBot && mAgentBot->GetCurrentAgent() == mBotAgent) {
    mAgentBot->SetCurrentAgent(nullptr);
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
