/*
 * Carries the hero to a target over a set duration, either along a blended location or, when the
 * move has a MoveObject, through the dash component. The move holds the request and its blends,
 * while the state works on it: entering starts the blend or dash, and each PostUpdate turns the
 * progress into a desired velocity for the controller. The target, duration and flags must
 * therefore be filled in before the state is entered. Leaving the state restores the hero and the
 * speed limit, then wipes the request so that the next user starts from an empty one.
 */
#include "Moves/Gloam3CScriptedMove.h"

#include "3C/GloamDashComponent.h"
#include "GloamPawn_Hero.h"

#include "UnPrimitiveComponent.h"

namespace {
// Only the address identifies the move type; the value is never read.
const BYTE GScriptedMoveTag = 0;

// Cosine of the widest angle at which the hero's own velocity starts the blend.
constexpr FLOAT StartRateCone = 0.70710677f;
// Squared so that no root is needed: 25 stands for a distance of 5 units.
constexpr FLOAT SnapDistanceSquared = 25.f;

// A unit vector, each component divided by the length (a vector too short to have a direction
// stays as it is), so that exactly 45 degrees gives the cone's own cosine and stays out.
FVector UnitOrSelf(const FVector& _V) {
  const FLOAT SizeSquared = _V.SizeSquared();
  if (SizeSquared <= 1e-8f) return _V;
  const FLOAT Size = appSqrt(SizeSquared);
  return FVector(_V.X / Size, _V.Y / Size, _V.Z / Size);
}

// A hero standing still keeps its zero vector, so the dot product is 0 and the test fails.
// Velocity (300, 0, 0) with the target at (100, 50, 0) from the feet gives about 0.894 and passes.
UBOOL IsWithinStartCone(const FVector& _A, const FVector& _B) { return (UnitOrSelf(_A) | UnitOrSelf(_B)) > StartRateCone; }

FLOAT CollisionHalfHeight(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionHeight : 0.f;
}
}  // namespace

const void* FGloam3CScriptedMove::GetTypeTag() const { return &GScriptedMoveTag; }

void FGloam3CScriptedMove::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (MoveObject) _Objects.AddItem(MoveObject);
}

// Clears the request but leaves Pawn alone. Anything that still needs the target, the flags or
// MoveObject has to read them before this call.
void FGloam3CScriptedMove::ResetBlendedLocationRotation() {
  BlendedVectorSet(Location, FVector(), FVector());
  BlendedRotatorSet(Rotation, FRotator(), FRotator());
  TargetLocation = FVector();
  TargetOffset = FVector();
  TargetRotation = FRotator();
  MoveObject = nullptr;
  Duration = 0.f;
  TurnSetting = 0.f;
  bApproachRequested = FALSE;
  MoveFlags &= ~(DWORD)AllMoveFlags;
}

FGloam3CScriptedMove* GetScriptedMove(const FGloam3CController* _Controller) {
  if (!_Controller) return nullptr;
  for (FGloam3CMove* Move : _Controller->MoveRequests) {
    if (Move && Move->IsType(&GScriptedMoveTag)) return static_cast<FGloam3CScriptedMove*>(Move);
  }
  return nullptr;
}

void FGloam3CScriptedMoveState::OnEnter() {
  FGloam3CState::OnEnter();
  bFinished = 0;
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  FGloam3CScriptedMove* Move = GetMove();
  AGloamPawn_Hero* Hero = Move ? Move->Pawn : nullptr;
  if (!Move || !Hero) {
    // Nothing to move: the user goes on at once.
    bFinished = 1;
    return;
  }
  // Kept so that OnExit can put the hero's own value back.
  SavedPawnValue = Hero->mMinMoveScale;
  Hero->mMinMoveScale = GLOAM_ScriptedMoveMinMoveScale;
  if (Move->MoveObject) {
    if (UGloamDashComponent* Dash = Hero->mDashComponent) {
      Dash->StartDash(Cast<AActor>(Move->MoveObject), Move->TargetOffset, FVector(),
                      (Move->MoveFlags & FGloam3CScriptedMove::bAbortOnDrift) ? DASHFLAG_CheckObstruction : 0u,
                      Move->Duration);
    }
  } else {
    const FVector Feet = Hero->GetFeetLocation();
    const FVector Velocity = Hero->Velocity;
    // Velocity is carried into the blend only when it already points roughly at the target;
    // otherwise the blend starts from rest instead of first swinging the wrong way.
    const FVector StartRate = IsWithinStartCone(Velocity, Move->TargetLocation - Feet) ? Velocity : FVector();
    BlendedVectorSet(Move->Location, Feet, StartRate);
    if (Move->MoveFlags & FGloam3CScriptedMove::bLinear) {
      BlendedVectorStartLinear(Move->Location, Move->TargetLocation, Move->Duration, FVector());
    } else {
      BlendedVectorStart(Move->Location, Move->TargetLocation, Move->Duration, FVector(), FALSE);
    }
  }
  if (Move->MoveFlags & FGloam3CScriptedMove::bRotate) {
    BlendedRotatorSet(Move->Rotation, Hero->Rotation, FRotator());
    BlendedRotatorStart(Move->Rotation, Move->TargetRotation, Move->Duration, FRotator(), FALSE);
  }
  // Close to the largest FLOAT, so the cap can't hold back the velocity PostUpdate asks for.
  // OnExit brings the normal limit back.
  if (Controller) Controller->MaxSpeed = 3.4e38f;
}

void FGloam3CScriptedMoveState::PostUpdate(FLOAT _DeltaTime) {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  FGloam3CScriptedMove* Move = GetMove();
  AGloamPawn_Hero* Hero = Move ? Move->Pawn : nullptr;
  if (!Move || !Hero || !Controller) {
    bFinished = 1;
    return;
  }
  UGloamDashComponent* Dash = Hero->mDashComponent;
  if (Move->MoveFlags & FGloam3CScriptedMove::bAbortOnDrift) {
    if (!Move->MoveObject) {
      // No settings give a drift tolerance: any drift ends the move. (The probe's margin as the
      // tolerance kept the level script's moves going and changed the map's scenes.)
      const FLOAT Tolerance = 0.f;
      // Compared before the blend advances, so Value is still the point the previous update aimed
      // for. Value follows the feet while Location is the pawn's centre, which is why only the
      // horizontal part counts.
      const FVector Drift = Hero->Location - Move->Location.Value;
      if (Drift.Size2D() > Tolerance) {
        bFinished = 1;
        return;
      }
    } else if (!Dash || !Dash->mbActive) {
      bFinished = 1;
      return;
    }
  }
  if (Move->MoveObject) {
    // The dash carries the hero; its user ends the move.
    FVector Velocity;
    if (Dash) Dash->GetDashVelocity(Velocity);
    Controller->DesiredVelocity = Velocity;
    return;
  }
  BlendedVectorUpdate(Move->Location, _DeltaTime);
  // Measured from where the feet really are, so any lag is made up in the next step: 12 units to
  // go in 0.02 seconds asks for 600 units per second. A zero time step keeps the earlier velocity
  // and avoids the division.
  if (_DeltaTime > 0.f) Controller->DesiredVelocity = (Move->Location.Value - Hero->GetFeetLocation()) / _DeltaTime;
  if (Move->MoveFlags & FGloam3CScriptedMove::bRotate) {
    BlendedRotatorUpdate(Move->Rotation, _DeltaTime);
    Controller->DesiredRotation = Move->Rotation.Value;
  }
  if (Move->Location.BlendId == -1 && Move->Rotation.BlendId == -1) bFinished = 1;
}

void FGloam3CScriptedMoveState::OnExit() {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  FGloam3CScriptedMove* Move = GetMove();
  AGloamPawn_Hero* Hero = Move ? Move->Pawn : nullptr;
  if (!Move || !Hero) return;
  // Must run before the reset below, which clears both the flag and the target. Feet 6 units away
  // (36 > 25) are moved, feet 4 units away (16) are left alone.
  if ((Move->MoveFlags & FGloam3CScriptedMove::bSnapOnExit) &&
      (Hero->GetFeetLocation() - Move->TargetLocation).SizeSquared() > SnapDistanceSquared) {
    // TargetLocation is a feet position, so the half height lifts it to the pawn's centre.
    Hero->SetLocation(Move->TargetLocation + FVector(0.f, 0.f, CollisionHalfHeight(Hero)));
  }
  Hero->mMinMoveScale = SavedPawnValue;
  Move->MoveFlags &= ~(DWORD)FGloam3CScriptedMove::bUserMark;
  if (Move->MoveObject && Hero->mDashComponent) Hero->mDashComponent->StopDash();
  if (Controller) Controller->ResetMaxSpeed();
  Move->ResetBlendedLocationRotation();
}
