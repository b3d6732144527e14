/*
 * Runs NPC action tasks that turn a pawn toward a target or hand animation values to its animation
 * component. A turn task is bound to a pawn, given an actor or a point, started and then ticked;
 * each tick refreshes the focus location, measures the yaw error and publishes a speed factor to
 * the animation tree. The actor target lives in the pawn's focus manager, not in the task, so
 * ending a running turn clears it there. The free functions at the end start animation actions
 * through the component.
 */
#include "GloamNPCActionTasks.h"

#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnRotator.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

FName LookAtFocusName() {
  static const FName Name(TEXT("ActionRequestLookAt"));
  return Name;
}
FName NavigationScaleName() {
  static const FName Name(TEXT("//Navigation_fScale"));
  return Name;
}
FName FeedbackEndName() {
  static const FName Name(TEXT("FeedbackEnd"));
  return Name;
}

// 65536 rotator units per turn.
constexpr FLOAT DegreesPerRotatorUnit = 0.005493164f;

}  // namespace

// == Task base =======================================================================================

void FGloamNPCActionTask::Bind(AGloamPawn_NPC* _NPC) {
  mNPC = _NPC;
  mController = _NPC ? _NPC->Controller : nullptr;
}

// Consumes the end notify and counts it down. With mCounter at 2 the first notify leaves 1 and the
// second completes the task; a counter of 0 completes on the first. Other names are left to the
// caller by returning FALSE.
UBOOL FGloamNPCFeedbackTask::OnAnimNotify(FName _Name) {
  if (_Name != FeedbackEndName()) return FALSE;
  if (--mCounter <= 0) Complete(TRUE);
  return TRUE;
}

// == Turn to target ==================================================================================

FGloamNPCTurnToTargetTask::FGloamNPCTurnToTargetTask() : FGloamNPCActionTask(NPCTASKKIND_TurnToTarget) {
  mHandlerFlags = TURN_PointTarget;
}

void FGloamNPCTurnToTargetTask::Bind(AGloamPawn_NPC* _NPC) {
  FGloamNPCActionTask::Bind(_NPC);
  mBaseValues[0] = mBaseValues[1] = 10.f;
}

// Clearing the point flag makes GetTarget read the actor. Bind has to come first: without a pawn
// the actor is not stored anywhere.
void FGloamNPCTurnToTargetTask::SetTargetActor(AActor* _Actor) {
  if (mNPC) mNPC->GetFocusManager()->mTargetActor = _Actor;
  mHandlerFlags &= ~TURN_PointTarget;
}

void FGloamNPCTurnToTargetTask::SetTargetPoint(const FVector& _Point) {
  mTargetPoint = _Point;
  mHandlerFlags |= TURN_PointTarget;
}

void FGloamNPCTurnToTargetTask::SetAngleTolerance(FLOAT _Degrees) { mAngleTolerance = Max(_Degrees, MinAngleTolerance); }

// A point wins over an actor. The actor's location is read at each call, so a moving target is
// followed; _Out is left alone when there is no target.
UBOOL FGloamNPCTurnToTargetTask::GetTarget(FVector& _Out) const {
  if (mHandlerFlags & TURN_PointTarget) {
    _Out = mTargetPoint;
    return TRUE;
  }
  const AActor* Actor = mNPC && mNPC->mFocusManager ? mNPC->mFocusManager->mTargetActor : nullptr;
  if (!Actor) return FALSE;
  _Out = Actor->Location;
  return TRUE;
}

// Unsigned error in degrees, on the ground plane. No target, or a target at the pawn's own
// position, gives 0 and so counts as aligned.
FLOAT FGloamNPCTurnToTargetTask::GetYawError() const {
  FVector Target;
  if (!mNPC || !GetTarget(Target)) return 0.f;
  const FVector Delta(Target.X - mNPC->Location.X, Target.Y - mNPC->Location.Y, 0.f);
  if (Delta.SizeSquared() <= 1e-8f) return 0.f;
  // Both yaws in one turn, the difference the short way: an NPC at 359 degrees faces a target at 1.
  const INT TargetYaw = Delta.Rotation().Yaw & 0xFFFF;
  // Wrapping into a signed 16-bit value picks the shorter way. For 359 and 1 degrees the yaws are
  // about 65354 and 182; their difference wraps to 364 units, or 2 degrees.
  const INT Difference = static_cast<SWORD>(static_cast<WORD>((TargetYaw - (mNPC->Rotation.Yaw & 0xFFFF)) & 0xFFFF));
  return std::abs(Difference) * DegreesPerRotatorUnit;
}

void FGloamNPCTurnToTargetTask::UpdateTurnSpeedFactor() {
  mTurnSpeedFactor = 1.f;
  const AActor* Actor = mNPC && mNPC->mFocusManager ? mNPC->mFocusManager->mTargetActor : nullptr;
  if ((mHandlerFlags & TURN_PointTarget) || !Actor) return;
  const FLOAT DX = Actor->Location.X - mNPC->Location.X;
  const FLOAT DY = Actor->Location.Y - mNPC->Location.Y;
  const FLOAT DistanceSquared = DX * DX + DY * DY;
  // The limit is 500 units squared. The factor is 2 at the target, 1.75 at 250 units and 1 from
  // 500 units on, so turns toward near actors run faster.
  if (DistanceSquared < 250000.f) mTurnSpeedFactor = 2.f - DistanceSquared / 250000.f;
}

void FGloamNPCTurnToTargetTask::ApplyFocus() {
  FVector Target;
  if (!mNPC || !GetTarget(Target)) return;
  mNPC->SetFocusOnLocation(Target, 1, LookAtFocusName());
  mNPC->GetFocusManager()->mConfirmed = 1;
}

void FGloamNPCTurnToTargetTask::CompleteWhenAligned() {
  // An active focus in slot 1 means the turn is still going on, so completion waits for it to end.
  if (!mNPC || mNPC->GetFocusManager()->HasActiveFocus(1)) return;
  if (mHandlerFlags & TURN_CompleteWhenAligned) Complete(TRUE);
}

void FGloamNPCTurnToTargetTask::RotateTowardTarget(FLOAT _DeltaTime) {
  FVector Target;
  if (!mNPC || !GetTarget(Target)) return;
  const FVector Delta(Target.X - mNPC->Location.X, Target.Y - mNPC->Location.Y, 0.f);
  // Keeps the pawn's pitch and roll, so a target above or below does not tilt it.
  const FRotator Goal(mNPC->Rotation.Pitch, Delta.Rotation().Yaw, mNPC->Rotation.Roll);
  mNPC->DesiredRotation = RInterpTo(mNPC->Rotation, Goal, _DeltaTime, mRotationRate);
}

void FGloamNPCTurnToTargetTask::SetupFocusMode() {
  if (!mNPC) return;
  UGloamPawn_NPCFocusManagementComponent* Focus = mNPC->GetFocusManager();
  Focus->mMode = (mHandlerFlags & TURN_FocusMode2) ? 2 : 0;
  Focus->mbEnabledA = TRUE;
  Focus->mbEnabledB = TRUE;
  Focus->mbHoldTurn = FALSE;
}

void FGloamNPCTurnToTargetTask::PublishTurnSpeed() const {
  if (mNPC && mNPC->Mesh) mNPC->Mesh->SetAnimVariable(NavigationScaleName(), mTurnSpeedFactor);
}

void FGloamNPCTurnToTargetTask::Start() {
  FGloamNPCActionTask::Start();
  SetupFocusMode();
  FVector Target;
  if (mNPC && GetTarget(Target)) mNPC->SetFocusOnLocation(Target, 0, LookAtFocusName());
  // The default turn rate is written only while mKeepValue is 0; another value leaves the focus
  // manager's rate as it stands.
  if (mNPC && mKeepValue == 0) mNPC->GetFocusManager()->mTurnRate = 500;
  PublishTurnSpeed();
}

INT FGloamNPCTurnToTargetTask::Tick(FLOAT _DeltaTime) {
  if (mStatus != NPCTASK_Running || !mNPC) return mStatus;
  UpdateTurnSpeedFactor();
  FVector Target;
  if (GetTarget(Target)) mNPC->SetFocusOnLocation(Target, 0, LookAtFocusName());
  // The look-at focus above is refreshed regardless; the turn itself also needs its flag and is
  // suspended while the AI state value is 4.
  if ((mHandlerFlags & TURN_WhileRunning) && mNPC->mAIStateValue != 4) {
    if (GetYawError() >= mAngleTolerance) {
      ApplyFocus();
      if (mHandlerFlags & TURN_RotatePawn) RotateTowardTarget(_DeltaTime);
      if (!mNPC->GetFocusManager()->HasActiveFocus(1)) CompleteWhenAligned();
    } else {
      CompleteWhenAligned();
    }
  }
  PublishTurnSpeed();
  return mStatus;
}

// Undoes what the turn left on the pawn and publishes a factor of 1 so the tree does not keep a
// raised speed. An actor target is lost here, while a point target stays in the task.
void FGloamNPCTurnToTargetTask::ReleaseTurn() {
  if (!mNPC) return;
  UGloamPawn_NPCFocusManagementComponent* Focus = mNPC->GetFocusManager();
  Focus->ClearFocus(2, LookAtFocusName());
  Focus->mTargetActor = nullptr;
  mTurnSpeedFactor = 1.f;
  PublishTurnSpeed();
}

void FGloamNPCTurnToTargetTask::Stop() {
  // Read before the base call, which may change mStatus; a task that was not running must not
  // clear a focus it does not hold.
  const UBOOL bWasRunning = mStatus == NPCTASK_Running;
  FGloamNPCActionTask::Stop();
  if (bWasRunning) ReleaseTurn();
}

void FGloamNPCTurnToTargetTask::Restart() {
  const UBOOL bWasRunning = mStatus == NPCTASK_Running;
  FGloamNPCActionTask::Restart();
  if (bWasRunning) ReleaseTurn();
}

// == Animation actions ===============================================================================

namespace {

UGloamNPCAnimComponent* HolderOf(const FGloamNPCActionTask& _Task) { return _Task.mNPC ? _Task.mNPC->mAnimComponent : nullptr; }

void HandOverValues(FGloamNPCAnimActionTask& _Handler, UGloamNPCAnimComponent* _Holder) {
  _Holder->mActionBytes[0] = _Handler.mFlag;
  // The weight approaches its target by 1.25 per second, so going from 0 to 1 takes 0.8 seconds of
  // component ticks.
  _Holder->mActionBytes[1] = _Handler.mMode;
  _Holder->mActionWeight.SetTarget(_Handler.mWeight, 1.25f);
}

void MarkActionRequests(const FGloamNPCActionTask& _Task) {
  static const FName NAME_ActionRequests(TEXT("//ActionRequests"));
  if (_Task.mNPC && _Task.mNPC->Mesh) _Task.mNPC->Mesh->SetAnimNodeFlags(NAME_ActionRequests, 1u);
}

}  // namespace

void CopyCombatFlags(FGloamNPCAnimActionTask& _Handler) {
  if (UGloamNPCAnimComponent* Holder = HolderOf(_Handler)) HandOverValues(_Handler, Holder);
}

void SetTargetPoint(FGloamNPCTurnToTargetTask& _Handler, const FVector& _Point) { _Handler.SetTargetPoint(_Point); }

void StartAnimAction(FGloamNPCAnimActionTask& _Handler) {
  _Handler.Refresh();
  if (UGloamNPCAnimComponent* Holder = HolderOf(_Handler)) Holder->mActionNPC = _Handler.mNPC;
  MarkActionRequests(_Handler);
}

// Like StartAnimAction, but also hands over flag, mode and weight. Refresh runs first so the
// values passed on are the task's current ones.
void StartAnimActionWithValues(FGloamNPCAnimActionTask& _Handler) {
  _Handler.Refresh();
  if (UGloamNPCAnimComponent* Holder = HolderOf(_Handler)) {
    Holder->mActionNPC = _Handler.mNPC;
    HandOverValues(_Handler, Holder);
  }
  // The duration is raised to at least 1: 0.4 becomes 1, while 3 stays 3.
  _Handler.mDuration = Max(_Handler.mDuration, 1.f);
  MarkActionRequests(_Handler);
}
