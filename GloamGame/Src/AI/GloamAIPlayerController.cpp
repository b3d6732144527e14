/*
 * Drives an NPC pawn straight from stick input through one move request that is made at the start
 * of play and reused for each pawn. ProcessNpcMove picks a speed mode and a point ahead of the
 * pawn, and AssignActionRequestParameters hands the mode to the request. Taking a pawn cancels
 * what had been asked of it and registers this controller as a listener; giving it up cancels the
 * move and unregisters. The request callbacks only write log lines.
 */
#include "GloamAIPlayerController.h"

#include "GloamActionMapManager.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARMove.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMathBase.h"
#include "UnObjPackage.h"
#include "UnObjStructs.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(AGloamAIPlayerController) {
  CONFIG(Game);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mActionMapManager, 0);
  PROPERTY(mMoveSpeedMode, 0);
  PROPERTY(mMoveRequest, CPF_Transient);
  PROPERTY(mRunStickThreshold, CPF_Config);
  NATIVE(AssignActionRequestParameters);
  NATIVE(OnPossessPawn);
  NATIVE(OnUnPossessPawn);
  NATIVE(ProcessNpcMove);
  NATIVE(OnRequestedActionStarted);
  NATIVE(OnRequestedActionQueued);
  NATIVE(OnRequestedActionEnded);
  NATIVE(OnRequestedActionCancelled);
  NATIVE(OnRequestedActionWillNotPlay);
  NATIVE(OnRequestedActionError);
}

AGloamPawn_NPC* AGloamAIPlayerController::GetNPCPawn() const { return Cast<AGloamPawn_NPC>(Pawn); }

void AGloamAIPlayerController::PostBeginPlay() {
  Super::PostBeginPlay();
  mMoveRequest = ConstructObject<UGloamPawnARMove>(UObject::GetTransientPackage());
}

void AGloamAIPlayerController::TickSpecial(FLOAT _DeltaSeconds) {
  if (mActionMapManager) mActionMapManager->UpdateActionMap(_DeltaSeconds);
  Super::TickSpecial(_DeltaSeconds);
}

void AGloamAIPlayerController::Possess(APawn* _Pawn, UBOOL _bVehicleTransition) {
  // Read before the base call, which replaces Pawn; afterwards a newly taken pawn could not be
  // told from one already held.
  const APawn* Held = Pawn;
  Super::Possess(_Pawn, _bVehicleTransition);
  // Taking the pawn it already holds binds nothing twice.
  if (_Pawn && Pawn == _Pawn && Held != _Pawn) OnPossessPawn();
}

void AGloamAIPlayerController::UnPossess() {
  // Has to run before the base lets go of the pawn, because OnUnPossessPawn finds it through Pawn.
  if (Pawn) OnUnPossessPawn();
  Super::UnPossess();
}

// Turns the pawn's rate per second into a whole-number step for this frame: a yaw rate of 20000
// over 0.05 seconds gives 1000. Without a pawn the step is zero.
FRotator AGloamAIPlayerController::GetRotationRateFor(FLOAT _DeltaTime) const {
  if (!Pawn) return FRotator();
  const FRotator& Rate = Pawn->RotationRate;
  return FRotator(appRound(Rate.Pitch * _DeltaTime), appRound(Rate.Yaw * _DeltaTime), appRound(Rate.Roll * _DeltaTime));
}

void AGloamAIPlayerController::OnPossessPawn() {
  AGloamPawn_NPC* NPC = GetNPCPawn();
  // A pawn of another class gets no request and no listener, and OnUnPossessPawn passes it over in
  // the same way.
  if (!NPC) return;
  // What its AI had asked of it no longer stands, waiting or running, newest first.
  while (NPC->mQueuedActionRequests.Num() > 0) {
    // With three requests waiting, Last is 2. If the cancel already took that one off, index 2 is
    // no longer valid and the check below removes nothing more.
    const INT Last = NPC->mQueuedActionRequests.Num() - 1;
    UGloamPawnActionRequest* Request = NPC->mQueuedActionRequests(Last);
    NPC->CancelActionRequest(Request, 0);
    // A null entry or one the cancel did not take off still leaves.
    if (NPC->mQueuedActionRequests.IsValidIndex(Last) && NPC->mQueuedActionRequests(Last) == Request) NPC->mQueuedActionRequests.Remove(Last);
  }
  NPC->CancelAllActionRequests(0);
  mMoveSpeedMode = MOVESPEED_Walk;
  // Runs before SetPawn, so a request still bound to an earlier pawn only records the walk mode
  // and does not start that pawn moving.
  AssignActionRequestParameters();
  if (mMoveRequest) mMoveRequest->SetPawn(NPC);
  NPC->AddActionRequestListenerPair(this, this);
}

void AGloamAIPlayerController::OnUnPossessPawn() {
  AGloamPawn_NPC* NPC = GetNPCPawn();
  if (!NPC) return;
  if (mMoveRequest) mMoveRequest->Cancel(0);
  NPC->RemoveActionRequestListenerPair(this);
}

void AGloamAIPlayerController::AssignActionRequestParameters() {
  if (!mMoveRequest) return;
  // Still bound to a pawn it no longer drives (a new one is being taken): that pawn is not asked to move.
  if (mMoveRequest->mPawn && mMoveRequest->mPawn != Pawn) {
    mMoveRequest->mRequestedMoveState = mMoveSpeedMode;
    return;
  }
  mMoveRequest->SetMoveParameters(mMoveSpeedMode);
}

// The stick's length sets only the speed mode; the heading comes from _Direction alone.
void AGloamAIPlayerController::ProcessNpcMove(FLOAT /*_Unused*/, FVector2D _Stick, FRotator _Direction) {
  AGloamPawn_NPC* NPC = GetNPCPawn();
  if (!NPC) return;
  static const FName NAME_AIDebug_Run(TEXT("AIDebug_Run"));
  // Walk stands unless the stick passes the threshold. A stick of (0.3, 0.4) has length 0.5, so it
  // leaves walk only if mRunStickThreshold is below 0.5.
  mMoveSpeedMode = MOVESPEED_Walk;
  // Exactly at the threshold still walks.
  if (appSqrt(_Stick.X * _Stick.X + _Stick.Y * _Stick.Y) > mRunStickThreshold) {
    const UBOOL bRun = mActionMapManager && mActionMapManager->IsActionRequested(NAME_AIDebug_Run);
    mMoveSpeedMode = bRun ? NPC->mRunSpeedMode : (BYTE)MOVESPEED_Fast;
  }
  // The point lies 500 units ahead of where the pawn is now, so with repeated calls it moves on as
  // the pawn does.
  FVector Heading = _Direction.Vector();
  if (Heading.SizeSquared() > SMALL_NUMBER) Heading.Normalize();
  // A straight move, no path: its movement heads for the point.
  if (NPC->mAnimComponent) NPC->mAnimComponent->SetMoveTarget(NPC->Location + Heading * 500.f);
  AssignActionRequestParameters();
}

void AGloamAIPlayerController::LogMoveRequestEvent(UObject* _Request, const TCHAR* _Line) const {
  // The pawn also reports on requests that are not this controller's, so those are filtered out by
  // identity.
  if (mMoveRequest && _Request == mMoveRequest) debugf(TEXT("%s"), _Line);
}

void AGloamAIPlayerController::OnRequestedActionStarted(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest has been started"));
}

void AGloamAIPlayerController::OnRequestedActionQueued(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest has been queued"));
}

void AGloamAIPlayerController::OnRequestedActionEnded(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest has been ended"));
}

void AGloamAIPlayerController::OnRequestedActionCancelled(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest has been cancelled"));
}

void AGloamAIPlayerController::OnRequestedActionWillNotPlay(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest will not play"));
}

void AGloamAIPlayerController::OnRequestedActionError(UObject* _Request) {
  LogMoveRequestEvent(_Request, TEXT("GloamAIPlayerController: MoveActionRequest got an error"));
}
