/*
 * Carries the hero over an obstacle in phases that share one FGloamCrossOverRequest. A motion
 * phase works out its Target on entry, then waits for an animation notify to tell it when to
 * travel, and sets a controller velocity that covers the distance in the time left. The run phases
 * in between use root motion or a steady slide speed instead. The exit phase searches for a
 * landing, opens the matching landing phase as its child and ends once that child is done.
 * AnimNodeName, bUseAnimTiming and bTurnPending pass from phase to phase through the request, so
 * they must be set before the phase that reads them starts.
 */
#include "Moves/Gloam3CCrossOverPhases.h"

#include "3C/Gloam3CRootState.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

namespace {

// Below this a time or a distance counts as none: nothing is divided by it.
constexpr FLOAT Tiny = 1e-4f;
// How far the hands reach out from the body onto an edge; the guidance does not carry it yet.
constexpr FLOAT GuidanceHandOffset = 10.f;
// From this far off its target the high step-up has lost its path.
constexpr FLOAT LostPathDistance = 35.f;

// The name is built on the first call, not at program start, and then kept, so the event handlers
// compare names without looking the text up again. The next two work the same way.
const FName& AnimEndName() {
  static const FName Name(TEXT("CrossOverAnimEnd"));
  return Name;
}
const FName& InterruptionName() {
  static const FName Name(TEXT("3CInterruption"));
  return Name;
}
const FName& MostRelevantName() {
  static const FName Name(TEXT("//CrossOverMostRelevant"));
  return Name;
}

// Flattened before it is normalized, so a pitched rotation does not shorten a speed multiplied
// onto it. Without any horizontal part SafeNormal gives a zero vector, and WalkOn then leaves the
// hero with no velocity.
FVector Facing2D(const AGloamPawn_Hero* _Pawn) {
  FVector Facing = _Pawn->Rotation.Vector();
  Facing.Z = 0.f;
  return Facing.SafeNormal();
}

void SetRootMotionMode(AGloamPawn_Hero* _Pawn, ERootMotionMode _Mode) {
  if (_Pawn && _Pawn->Mesh) _Pawn->Mesh->RootMotionMode = _Mode;
}

// The playing state of a named node of the hero's tree; FALSE without it.
UBOOL FindAnimNode(const AGloamPawn_Hero* _Pawn, FName _Name, FGloamWarpAnimation& _Out, DWORD* _OutFlags = nullptr) {
  USkeletalMeshComponent* Mesh = _Pawn ? _Pawn->Mesh : nullptr;
  // A tree that is not initialized counts the same as a missing node. Callers take FALSE as no
  // known timing and fall back on the notify's own duration.
  if (!Mesh || _Name.IsNone() || !Mesh->AnimTree.IsInitialized()) return FALSE;
  const INT Node = Mesh->AnimTree.FindNodeByName(_Name);
  if (Node == INDEX_NONE || !GetWarpAnimation(Mesh, Node, _Out)) return FALSE;
  // Written on success only, so a caller that reads the flags sets them to 0 beforehand.
  if (_OutFlags) *_OutFlags = Mesh->AnimTree.GetInstance(Node).Flags;
  return TRUE;
}

// Seconds until the end at the current rate: length 1.0, position 0.25 and rate 1.5 give 0.5. A
// stopped animation gives 0 instead of a division by zero, and a position past the end gives 0
// instead of a negative time.
FLOAT RemainingTime(const FGloamWarpAnimation& _Animation) {
  const FLOAT Rate = Abs(_Animation.PlayRate);
  return Rate > Tiny ? Max(_Animation.Length - _Animation.Position, 0.f) / Rate : 0.f;
}

// The hero leaves the phase walking at the entry speed along his facing.
void WalkOn(AGloamPawn_Hero* _Pawn, FLOAT _Speed) {
  if (!_Pawn) return;
  _Pawn->SetPhysics(PHYS_Walking);
  _Pawn->Velocity = Facing2D(_Pawn) * _Speed;
}

// Root motion is switched off before the physics change, so an animation that is still playing
// does not drive the body while it falls.
void Fall(AGloamPawn_Hero* _Pawn) {
  if (!_Pawn) return;
  SetRootMotionMode(_Pawn, RMM_Ignore);
  _Pawn->SetPhysics(PHYS_Falling);
}

// The request travels as a number and is turned back into a pointer by the child, so it must
// outlive the turn state.
FGameStateTransition TurnChild(FGloamCrossOverRequest* _Request) {
  return FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverTurnState>(), reinterpret_cast<QWORD>(_Request));
}

}  // namespace

// Brings the two forms in which a notify can arrive down to one. Only the second form looks up a
// duration; the first leaves it at its default. FALSE means the event is no notify at all, and
// _Out is reset even then.
UBOOL GetCrossOverNotify(const FGameStateEvent& _Event, const AGloamPawn_Hero* _Hero, FGloamCrossOverNotify& _Out) {
  _Out = FGloamCrossOverNotify();
  if (const FGloam3CAnimNotifyEvent* Notify = GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) {
    // Fired on the hero: its own mesh.
    _Out.Name = Notify->mEventName;
    _Out.bOwnMesh = TRUE;
    return TRUE;
  }
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const FGloam3CEvent_Notify* Notify = PawnEvent && PawnEvent->mEvent ? PawnEvent->mEvent->As<FGloam3CEvent_Notify>() : nullptr;
  const FAnimNotifyEventRecord* Record = Notify ? Notify->mEvent : nullptr;
  if (!Record) return FALSE;
  _Out.Name = Record->EventName;
  // A notify can come from another mesh, such as an attached one. The motion phases start moving
  // only on notifies from the hero's own mesh.
  _Out.bOwnMesh = _Hero && _Hero->Mesh && Record->MeshComponent == _Hero->Mesh;
  // The record does not give the length directly, so the placed notify with the same object is
  // searched for in the sequence. Without a match the duration stays at its default.
  if (const UAnimSequence* Sequence = Record->Sequence) {
    for (const FAnimNotifyEvent& Placed : Sequence->Notifies) {
      if (Placed.Notify && Placed.Notify == Record->Notify) {
        _Out.Duration = Placed.Duration;
        break;
      }
    }
  }
  return TRUE;
}

// One tick of a turn that ends on the goal when the time is up. Returns the new yaw and counts the
// time left down; a time left of 0 or less tells the caller that the turn is over.
INT StepCrossOverTurn(INT _PawnYaw, INT _GoalYaw, FLOAT _TurnRateDegrees, FLOAT _DeltaTime, FLOAT& _InOutTimeLeft) {
  // The cast to 16 bits picks the shorter way round the 65536 units of a full turn. From 65000 to
  // 500 the difference is -64500, which wraps to 1036, so the hero turns a little forward across
  // zero instead of almost all the way back.
  const INT Delta = (INT)(SWORD)((_GoalYaw - _PawnYaw) & 0xFFFF);
  // What the turn rate could cover within this tick is taken at once, which also ends the turn
  // early.
  if ((FLOAT)Abs(Delta) < _TurnRateDegrees * _DeltaTime * DEG_TO_UNR_ROT) {
    _InOutTimeLeft = 0.f;
    return _GoalYaw;
  }
  // The share grows as the time shrinks, which keeps the pace even: 16384 units with 0.5 s left
  // and a tick of 0.1 s give a fifth, 3276; the next tick takes a quarter of the remaining 13108,
  // 3277. A tick at least as long as the time left takes all of it and avoids dividing by zero.
  const FLOAT Share = _DeltaTime < _InOutTimeLeft ? _DeltaTime / _InOutTimeLeft : 1.f;
  _InOutTimeLeft -= _DeltaTime;
  return _PawnYaw + (INT)((FLOAT)Delta * Share);
}

// ----------------------------------------------------------------------------------------------
// Motion phases.

void FGloamCrossOverMotionState::GetCrouchedSize(FLOAT& _OutRadius, FLOAT& _OutHeight) const {
  const AGloamPawn_Hero* Pawn = GetPawn();
  const FVector Extent = Pawn ? Pawn->GetCrouchedCollisionExtent() : FVector();
  _OutRadius = Extent.X;
  _OutHeight = Extent.Z;
}

// The velocity lives in the controller, not in the phase, so the phases that hand the movement to
// root motion set it to zero on entry.
void FGloamCrossOverMotionState::SetDesiredVelocity(const FVector& _Velocity) const {
  const FGloamCrossOverRequest* Request = GetRequest();
  if (Request && Request->Controller) Request->Controller->DesiredVelocity = _Velocity;
}

// Resets what an earlier run of the phase left behind, then fixes Target once. Target does not
// follow the hero afterwards; only the velocity towards it is worked out later, on a notify.
void FGloamCrossOverMotionState::OnEnter() {
  FGloam3CState::OnEnter();
  bMotionStarted = FALSE;
  MotionFactor = 1.f;
  TurnTimeLeft = 0.f;
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn) return;
  // Request and pawn are checked before this call because the ComputeTarget overrides use them
  // without checking.
  Target = ComputeTarget();
  bAnimTiming = FALSE;
  FGloamWarpAnimation Animation;
  if (Request->bUseAnimTiming && FindAnimNode(Pawn, Request->AnimNodeName, Animation)) {
    bAnimTiming = TRUE;
    ApplyRate(Animation.Length * Animation.PlayRate, FDist(Target, Pawn->Location));
  }
  // Good for one phase only: the next motion phase falls back on notify durations unless the flag
  // is set again, as FGloamCrossOverExitState::OnEnter does for the landing.
  Request->bUseAnimTiming = 0;
  if (!TurnsToDirection()) return;
  GoalYaw = Request->Info.Direction.Rotation().Yaw;
  TurnTimeLeft = Request->GetSettings()->TurnTime;
  if (Request->Info.Height == 1 && Request->Controller) {
    // A high crossing holds the view straight.
    FGloam3CController* Controller = Request->Controller;
    for (INT& Limit : Controller->ViewLimits) Limit = 0;
    Controller->ViewFlags |= 1u;
  }
}

// Matches the animation's length to the time the travel takes. With _Length 1, speed 400 and
// distance 200 the travel takes 0.5 s, so the ratio is 2.
void FGloamCrossOverMotionState::ApplyRate(FLOAT _Length, FLOAT _Distance) {
  FGloamCrossOverRequest* Request = GetRequest();
  // At the target already there is no distance to match the animation to.
  if (!Request || !(_Distance > Tiny)) return;
  const UGloam3CSettings_CrossOver* Settings = Request->GetSettings();
  const FLOAT Ratio = _Length * Request->Speed / _Distance;
  const FLOAT Rate = Clamp(Ratio, Settings->AnimRateMin, Settings->AnimRateMax);
  // When the clamp changes the rate, the speed has to change by the same factor or body and
  // animation drift apart. A ratio of 2 held to a maximum of 1.5 gives 0.75: the hero moves at 300
  // instead of 400 and needs 0.67 s for 200 units, just as long as the animation at rate 1.5.
  MotionFactor = Ratio > Tiny ? Rate / Ratio : 1.f;
  SetAnimFloat(TEXT("CrossOver_fAnimRateMultiplier"), Rate);
}

INT FGloamCrossOverMotionState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamCrossOverNotify Notify;
  if (GetCrossOverNotify(_Event, GetPawn(), Notify)) {
    // The end is accepted from any mesh and consumed here. Other notifies may start the motion but
    // still go on to the base handler.
    if (Notify.Name == AnimEndName()) {
      OnAnimEnd();
      return 1;
    }
    if (Notify.bOwnMesh) OnMotionNotify(Notify);
  }
  return FGloam3CState::HandleEvent(_Event);
}

// Sets the velocity once per phase; bMotionStarted keeps later notifies from changing it. A notify
// that cannot be used leaves the flag clear, so a later one gets its chance.
void FGloamCrossOverMotionState::OnMotionNotify(const FGloamCrossOverNotify& _Notify) {
  const FGloamCrossOverRequest* Request = GetRequest();
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (bMotionStarted || !Request || !Pawn) return;
  const FVector ToTarget = Target - Pawn->Location;
  if (bAnimTiming) {
    FGloamWarpAnimation Relevant;
    DWORD Flags = 0;
    const UBOOL bFound = FindAnimNode(Pawn, MostRelevantName(), Relevant, &Flags);
    if (bFound && (Flags & 1u)) {
      SetDesiredVelocity(ToTarget.SafeNormal() * Request->Speed * MotionFactor);
      bMotionStarted = TRUE;
      return;
    }
    // Without the flag the hero has the rest of the animation plus the notify's span to arrive:
    // 0.3 s and 0.1 s for 120 units give a speed of 300. A node that is not found adds nothing,
    // and a total near zero is not divided by.
    const FLOAT Time = (bFound ? RemainingTime(Relevant) : 0.f) + _Notify.Duration;
    if (Time > Tiny) {
      SetDesiredVelocity(ToTarget / Time);
      bMotionStarted = TRUE;
    }
    return;
  }
  // Only a target the hero can reach within the notify is moved to; a notify without a duration
  // cannot time the move.
  if (!(_Notify.Duration > Tiny) || ToTarget.Size() > Pawn->Velocity.Size() * _Notify.Duration) return;
  // At a speed of 400 a notify of 0.25 s reaches 100 units. From farther away the hero keeps his
  // present movement and waits for the next notify.
  SetDesiredVelocity(ToTarget / _Notify.Duration);
  bMotionStarted = TRUE;
}

void FGloamCrossOverMotionState::Update(FLOAT _DeltaTime) {
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || !Request->Controller || !(TurnTimeLeft > 0.f)) return;
  FGloam3CController* Controller = Request->Controller;
  // The step starts from the yaw the pawn really has, so a tick in which he turned less than asked
  // is made up for in the later ones. Tunables[2] serves as the turn rate in degrees per second.
  const INT Yaw = StepCrossOverTurn(Pawn->Rotation.Yaw, GoalYaw, Controller->Tunables[2], _DeltaTime, TurnTimeLeft);
  Controller->DesiredRotation = FRotator(Pawn->Rotation.Pitch, Yaw, Pawn->Rotation.Roll);
}

// ----------------------------------------------------------------------------------------------
// The in phases.

FVector FGloamCrossOverStepUpInState::ComputeTarget() const {
  // The body's centre goes one crouched radius back from the reference point and one crouched
  // half-height above it. With radius 30, half-height 50, direction +X and a reference point of
  // (0, 0, 100) that is (-30, 0, 150).
  const FGloamCrossOverRequest* Request = GetRequest();
  FLOAT R, H;
  GetCrouchedSize(R, H);
  return Request->Info.ReferencePoint - Request->Info.Direction * R + FVector::UpVector * H;
}

// The target is where a crouched body stands; a standing one goes there with its feet where the
// crouched feet would be, not sunk into the obstacle.
void PlaceOnCrossOverTarget(AGloamPawn_Hero* _Pawn, const FVector& _Target) {
  if (!_Pawn) return;
  // A standing half-height of 80 against a crouched 50 raises the centre by 30. A hero who is
  // crouched already gets 0, and the lower bound of 0 keeps a smaller cylinder from being pushed
  // below the target.
  const FLOAT Height = _Pawn->CylinderComponent ? _Pawn->CylinderComponent->CollisionHeight : 0.f;
  _Pawn->SetLocation(_Target + FVector::UpVector * Max(Height - _Pawn->GetCrouchedCollisionExtent().Z, 0.f));
}

// The velocity brings the hero only roughly to Target; this puts him there exactly, so the next
// phase starts from a known place.
void FGloamCrossOverStepUpInState::OnExit() { PlaceOnCrossOverTarget(GetPawn(), Target); }

FVector FGloamCrossOverHighStepUpInState::ComputePullUpPoint() const {
  const FGloamCrossOverRequest* Request = GetRequest();
  FLOAT R, H;
  GetCrouchedSize(R, H);
  // The body hangs a radius and a hand's reach in front of the edge, its centre level with the top.
  FVector Point = Request->Info.ReferencePoint - Request->Info.Direction * (R + GuidanceHandOffset);
  Point.Z = Request->Info.ReferencePoint.Z;
  return Point;
}

void FGloamCrossOverHighStepUpInState::OnEnter() {
  // The base entry comes first: it fixes Target and bAnimTiming and already sets a rate for the
  // whole way, which is replaced below by one for the way to the pull-up point.
  FGloamCrossOverStepUpInState::OnEnter();
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn) return;
  bPulledUp = FALSE;
  Request->PlaceCrossOverHands(TRUE);
  PullUpPoint = ComputePullUpPoint();
  if (UWorld* World = Pawn->GetWorld()) {
    FCheckResult Hit;
    if (!World->ShapeExtentLineCheck(Hit, Pawn, PullUpPoint, Pawn->Location, TRACE_World | TRACE_Blocking,
                                     Pawn->GetCrouchedCollisionExtent()) &&
        Hit.Location.Z < PullUpPoint.Z) {
      PullUpPoint.Z = Hit.Location.Z;
    }
  }
  // Already past the pull-up: straight on to the step-up.
  if (((Pawn->Location - PullUpPoint) | Request->Info.Direction) > 0.f) {
    SetPendingTransition(Gloam3CFactory<FGloamCrossOverStepUpInState>(), FGloamCrossOverStepUpInState::StaticStateTypeId());
    return;
  }
  if (!bAnimTiming) return;
  FGloamWarpAnimation Animation;
  if (FindAnimNode(Pawn, Request->AnimNodeName, Animation)) {
    // Only what is left of the animation counts, and only the distance to the pull-up point, since
    // the step-up phase covers the rest.
    ApplyRate(RemainingTime(Animation), FDist(PullUpPoint, Pawn->Location));
  } else {
    bAnimTiming = FALSE;
  }
}

// Replaces the base version and its timing: here the velocity comes from the notify's duration
// alone, so notifies without one are ignored.
void FGloamCrossOverHighStepUpInState::OnMotionNotify(const FGloamCrossOverNotify& _Notify) {
  FGloamCrossOverRequest* Request = GetRequest();
  const AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || !(_Notify.Duration > Tiny)) return;
  if (!bPulledUp) {
    // The pull-up, once the point is within this notify's reach; the step-up follows.
    const FVector ToPullUp = PullUpPoint - Pawn->Location;
    if (ToPullUp.Size() > Pawn->Velocity.Size() * _Notify.Duration) return;
    SetDesiredVelocity(ToPullUp / _Notify.Duration);
    bPulledUp = TRUE;
    // The change of phase is only requested here. The part below serves notifies that still arrive
    // in this state after the pull-up was started.
    SetPendingTransition(Gloam3CFactory<FGloamCrossOverStepUpInState>(), FGloamCrossOverStepUpInState::StaticStateTypeId());
    return;
  }
  const FVector ToTarget = Target - Pawn->Location;
  if (ToTarget.Size() >= LostPathDistance) {
    // Too far off the top: the path is lost and the hero drops.
    SetDesiredVelocity(FVector());
    Request->bAbort = 1;
    return;
  }
  // Not limited to one notify: each later one aims again from where the hero is now.
  SetDesiredVelocity(ToTarget / _Notify.Duration);
}

// Stays two hand offsets farther back than the step-up target: with a radius of 30 the centre is
// 50 units in front of the reference point.
FVector FGloamCrossOverClawInState::ComputeTarget() const {
  const FGloamCrossOverRequest* Request = GetRequest();
  FLOAT R, H;
  GetCrouchedSize(R, H);
  return Request->Info.ReferencePoint - Request->Info.Direction * (R + 2.f * GuidanceHandOffset) + FVector::UpVector * H;
}

void FGloamCrossOverClawInState::OnExit() { PlaceOnCrossOverTarget(GetPawn(), Target); }

// Entry and exit each emit their own stimulus, so both must run for the pair to be complete.
void FGloamCrossOverClawOutState::OnEnter() {
  FGloamCrossOverMotionState::OnEnter();
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->EmitStimulus(16);
}

void FGloamCrossOverClawOutState::OnExit() {
  if (AGloamPawn_Hero* Pawn = GetPawn()) Pawn->EmitStimulus(17);
}

// One radius beyond the reference point, where the in phases stay in front of it, so the crouched
// body ends up wholly on the far side.
FVector FGloamCrossOverClawOutState::ComputeTarget() const {
  const FGloamCrossOverRequest* Request = GetRequest();
  FLOAT R, H;
  GetCrouchedSize(R, H);
  return Request->Info.ReferencePoint + Request->Info.Direction * R + FVector::UpVector * H;
}

// ----------------------------------------------------------------------------------------------
// Runs.

void FGloamCrossOverStepUpOutState::OnEnter() {
  // Skips the motion base on purpose of its own movement: root motion moves the body here, and the
  // velocity left by the phase before is cleared so that the two do not add up.
  FGloam3CState::OnEnter();
  AGloamPawn_Hero* Pawn = GetPawn();
  SetRootMotionMode(Pawn, RMM_Accel);
  if (const FGloamCrossOverRequest* Request = GetRequest(); Request && Request->Controller) {
    Request->Controller->DesiredVelocity = FVector();
  }
}

void FGloamCrossOverStepUpOutState::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  SetRootMotionMode(Pawn, RMM_Ignore);
  // Root motion is ignored again before walking resumes, and the speed comes from the request
  // because the velocity during the animation says nothing about how fast the hero came in.
  if (const FGloamCrossOverRequest* Request = GetRequest()) WalkOn(Pawn, Request->Speed);
}

// An interruption that is refused because the hero has to crouch is passed on to the base handler;
// the phase then lasts until the end of the animation.
INT FGloamCrossOverStepUpOutState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamCrossOverNotify Notify;
  if (GetCrossOverNotify(_Event, GetPawn(), Notify)) {
    const FGloamCrossOverRequest* Request = GetRequest();
    if (Notify.Name == AnimEndName()) {
      Finish();
      return 1;
    }
    // The hero may walk off early, unless he has to stay low.
    if (Notify.Name == InterruptionName() && Request && !Request->Info.bCrouchRequired && !Request->bWantCrouch) {
      Finish();
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloamCrossOverVaultRunState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn) return;
  SetRootMotionMode(Pawn, RMM_Accel);
  if (Request->Controller) Request->Controller->DesiredVelocity = FVector();
  const FLOAT EyeOffset = Pawn->mHeroSettings ? Pawn->mHeroSettings->mEyeOffset : 0.f;
  // The aim lies against the edge's normal: an eye offset of 20 and a target offset of 15 move it
  // by 55 units. Without hero settings only the target offset counts.
  const FVector Aim = Request->Info.ReferencePoint -
                      Request->Info.EdgeA.Normal * (2.f * EyeOffset + Request->GetSettings()->VaultTargetOffset);
  if (FGloam3CPlacementTarget* Placement = GetHeroPlacementTarget(Pawn)) {
    Placement->SetTargetLocation(MostRelevantName(), Aim, nullptr, 0);
  }
}

// A vault ends in the air, so whatever ends the phase, root motion is switched off and the hero
// falls.
void FGloamCrossOverVaultRunState::OnExit() {
  AGloamPawn_Hero* Pawn = GetPawn();
  Fall(Pawn);
}

INT FGloamCrossOverVaultRunState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamCrossOverNotify Notify;
  if (GetCrossOverNotify(_Event, GetPawn(), Notify) && Notify.Name == AnimEndName()) {
    Finish();
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

// A transition from the base class wins. Otherwise the placement child is opened on the target
// that OnEnter has already filled in; its address is the child's context.
void FGloamCrossOverVaultRunState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory || GetChild()) return;
  if (FGloam3CPlacementTarget* Placement = GetHeroPlacementTarget(GetPawn())) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CPlacementState>(), reinterpret_cast<QWORD>(Placement));
  }
}

void FGloamCrossOverSlideRunState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Request && Pawn && Request->Controller) Request->Controller->DesiredVelocity = Facing2D(Pawn) * Request->Speed;
}

// The velocity is set again on each tick because the facing may have changed since entry.
void FGloamCrossOverSlideRunState::Update(FLOAT /*_DeltaTime*/) {
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || PendingFactory) return;
  const FVector Facing = Facing2D(Pawn);
  if (Request->Controller) Request->Controller->DesiredVelocity = Facing * Request->Speed;
  // The dot product is the distance past the reference point along the facing: 10 units before it
  // gives -10, and the slide simply goes on.
  if (((Pawn->Location - Request->Info.ReferencePoint) | Facing) <= 0.f) return;
  UWorld* World = Pawn->GetWorld();
  if (!World) return;
  // Past the top, the ground must be right below.
  const FLOAT Depth = Pawn->MaxStepHeight * 0.25f;
  FCheckResult Hit;
  if (World->ShapeExtentLineCheck(Hit, Pawn, Pawn->Location - FVector::UpVector * Depth, Pawn->Location,
                                  TRACE_World | TRACE_Blocking, Pawn->GetCrouchedCollisionExtent())) {
    Finish();
  }
}

// The end of the animation finishes the slide as well, whatever the ground check in Update has
// found.
INT FGloamCrossOverSlideRunState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamCrossOverNotify Notify;
  if (GetCrossOverNotify(_Event, GetPawn(), Notify) && Notify.Name == AnimEndName()) {
    Finish();
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloamCrossOverSlideRunState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  FGloamCrossOverRequest* Request = GetRequest();
  if (_Out.Factory || GetChild() || !Request || !Request->bRush) return;
  // With the flag clear, FGloamCrossOverTurnState neither turns the hero nor applies the remaining
  // yaw on exit. The landings set it to 1 instead.
  Request->bTurnPending = 0;
  _Out = TurnChild(Request);
}

// ----------------------------------------------------------------------------------------------
// Exit and landings.

void FGloamCrossOverExitState::OnEnter() {
  // Prepares the request for the landing phase. The child is opened later, in CheckTransition, and
  // reads these values in its own OnEnter.
  FGloam3CState::OnEnter();
  SetAnimInt(TEXT("CrossOver_eState"), 3);
  FGloamCrossOverRequest* Request = GetRequest();
  if (!Request) return;
  // No blend the camera aim had waiting carries over into the landing.
  if (AGloamPawn_Hero* Pawn = GetPawn(); Pawn && Pawn->mCameraAimComponent) Pawn->mCameraAimComponent->PendingBlendTime = -1.f;
  FVector Point;
  Request->LandingValid = Request->FindCrossOverLanding(Point) ? 1 : 0;
  // Written only when a landing was found, so after a failed search LandingPoint still holds an
  // older value and must not be read without LandingValid.
  if (Request->LandingValid) Request->LandingPoint = Point;
  Request->bUseAnimTiming = Request->bRush && !Request->Info.IsClaw() ? 1 : 0;
  // The landing takes its timing from this node. NAME_None is never found, so other types fall
  // back on notify durations even with bUseAnimTiming set.
  switch (Request->Info.Type) {
    case CROSSOVER_Vault: Request->AnimNodeName = FName(TEXT("//CrossOverVaultOut")); break;
    case CROSSOVER_Slide: Request->AnimNodeName = FName(TEXT("//CrossOverSlideOut")); break;
    default: Request->AnimNodeName = NAME_None; break;
  }
}

// Physical contact ends the exit before its child is done. Ground or a wall only switches to
// walking, while bumping into a pawn also restores the entry speed. Once a transition is pending,
// further contacts go to the base handler.
INT FGloamCrossOverExitState::HandleEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  const Gloam3CEvent* Event = PawnEvent ? PawnEvent->mEvent : nullptr;
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (Event && Request && Pawn && !PendingFactory) {
    if (Event->As<FGloam3CEvent_Landed>() || Event->As<FGloam3CEvent_WallHit>()) {
      Pawn->SetPhysics(PHYS_Walking);
      Finish();
      return 1;
    }
    if (Event->As<FGloam3CEvent_PawnHit>()) {
      WalkOn(Pawn, Request->Speed);
      Finish();
      return 1;
    }
  }
  return FGloam3CState::HandleEvent(_Event);
}

void FGloamCrossOverExitState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory) return;
  FGloamCrossOverRequest* Request = GetRequest();
  const QWORD Context = reinterpret_cast<QWORD>(Request);
  if (const FGameState* Child = GetChild()) {
    // The exit lasts as long as its landing: while the child runs, nothing else is opened, and
    // when it is done the whole state gives way to the terminal one.
    if (Child->IsDone()) _Out = FGameStateTransition::Replace(&ConstructGameState<FGameTerminalState>);
    return;
  }
  // The claw types are decided first and ignore the landing search. Without a request the type is
  // CROSSOVER_None, which leads to the landing without a found place.
  const BYTE Type = Request ? Request->Info.Type : (BYTE)CROSSOVER_None;
  if (Type == CROSSOVER_ClawA) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverLandState>(), Context);
  } else if (Type == CROSSOVER_ClawB) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverClawLandState>(), Context);
  } else if (Request && Request->LandingValid) {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverLandFoundState>(), Context);
  } else {
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamCrossOverLandNoneState>(), Context);
  }
}

// Measured from where the hero is at entry and kept at his height: an eye offset of 20, a landing
// offset of 30 and the hand offset give 2 * 20 + 30 + 10 = 80 units forward.
FVector FGloamCrossOverClawLandState::ComputeTarget() const {
  const FGloamCrossOverRequest* Request = GetRequest();
  const AGloamPawn_Hero* Pawn = GetPawn();
  const FLOAT EyeOffset = Pawn->mHeroSettings ? Pawn->mHeroSettings->mEyeOffset : 0.f;
  return Pawn->Location +
         Request->Info.Direction * (2.f * EyeOffset + Request->GetSettings()->ClawLandingOffset + GuidanceHandOffset);
}

void FGloamCrossOverClawLandState::OnExit() { Fall(GetPawn()); }

// The found point is on the ground, so the centre is raised by the crouched half-height.
FVector FGloamCrossOverLandFoundState::ComputeTarget() const {
  FLOAT R, H;
  GetCrouchedSize(R, H);
  return GetRequest()->LandingPoint + FVector::UpVector * H;
}

// Unlike the in phases, this one does not snap to Target; the hero walks on from wherever he has
// come to.
void FGloamCrossOverLandFoundState::OnExit() {
  if (const FGloamCrossOverRequest* Request = GetRequest()) WalkOn(GetPawn(), Request->Speed);
}

void FGloamCrossOverLandFoundState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  FGloamCrossOverRequest* Request = GetRequest();
  if (_Out.Factory || GetChild() || !Request) return;
  // Set before the child opens, since the turn does nothing while the flag is clear.
  Request->bTurnPending = 1;
  _Out = TurnChild(Request);
}

// No place to aim for, so this phase does not compute a target: physics takes the hero down, and
// the phase lasts until the animation ends or contact is handled in
// FGloamCrossOverExitState::HandleEvent.
void FGloamCrossOverLandNoneState::OnEnter() {
  FGloam3CState::OnEnter();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Pawn) return;
  Fall(Pawn);
  // The fall is measured from here.
  Pawn->mHangFeetHeight = Pawn->GetFeetLocation().Z;
}

INT FGloamCrossOverLandNoneState::HandleEvent(const FGameStateEvent& _Event) {
  FGloamCrossOverNotify Notify;
  if (GetCrossOverNotify(_Event, GetPawn(), Notify) && Notify.Name == AnimEndName()) {
    Finish();
    return 1;
  }
  return FGloam3CState::HandleEvent(_Event);
}

// The turn runs during the fall just as it does on the way to a found landing.
void FGloamCrossOverLandNoneState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  FGloamCrossOverRequest* Request = GetRequest();
  if (_Out.Factory || GetChild() || !Request) return;
  Request->bTurnPending = 1;
  _Out = TurnChild(Request);
}

// ----------------------------------------------------------------------------------------------
// The turn.

void FGloamCrossOverTurnState::Update(FLOAT _DeltaTime) {
  // PendingYaw is in degrees and signed. At zero DesiredRotation is left alone, so other code can
  // steer the hero.
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || !Request->Controller || !Request->bTurnPending || Request->PendingYaw == 0.f) return;
  // At 360 degrees per second and a tick of 0.05 s the reach is 18, so a pending 90 becomes 72 and
  // -90 becomes -72. The lower bound of 0 keeps the limits of the clamp in order.
  const FLOAT Reach = Max(Request->Controller->Tunables[2] * _DeltaTime, 0.f);
  const FLOAT Step = Clamp(Request->PendingYaw, -Reach, Reach);
  const FRotator& Rotation = Pawn->Rotation;
  Request->Controller->DesiredRotation =
      FRotator(Rotation.Pitch, Rotation.Yaw + appTrunc(Step * DEG_TO_UNR_ROT), Rotation.Roll);
  Request->PendingYaw -= Step;
}

// A turn cut short is completed at once, so the hero leaves with the full turn whatever the length
// of the landing. Clearing both fields keeps the same turn from being applied again by the next
// crossing.
void FGloamCrossOverTurnState::OnExit() {
  FGloamCrossOverRequest* Request = GetRequest();
  AGloamPawn_Hero* Pawn = GetPawn();
  if (!Request || !Pawn || !Request->bTurnPending) return;
  if (Request->PendingYaw != 0.f) {
    FRotator Rotation = Pawn->Rotation;
    Rotation.Yaw += appTrunc(Request->PendingYaw * DEG_TO_UNR_ROT);
    Pawn->SetRotation(Rotation);
  }
  Request->PendingYaw = 0.f;
  Request->bTurnPending = 0;
}
