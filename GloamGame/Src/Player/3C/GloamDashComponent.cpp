/*
 * Steers the hero towards a point attached to a target actor. StartDash seeds the DashMotion
 * spring from the pawn; Tick then follows the target, reloads the spring from the pawn's actual
 * motion, steps it and may end the dash at an obstruction. GetDashVelocity hands the stepped
 * velocity out. PreviousFeetLocation carries the feet position from one tick to the next, which
 * gives IsWayBlocked the direction really travelled.
 */
#include "3C/GloamDashComponent.h"

#include "GloamPawn_Hero.h"
#include "Moves/Gloam3CDash.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamDashComponent) {
  CONFIG(Game);
  PROPERTY(PreviousFeetLocation, CPF_Transient);
  PROPERTY(DashTarget, CPF_Transient);
  PROPERTY(DashTargetOffset, CPF_Transient);
  PROPERTY_INT(DashFlags, CPF_Transient);
  PROPERTY_BOOL(mbActive, CPF_Transient);
}

namespace {

// The body sweep of the dash's look-ahead.
constexpr DWORD DashTraceFlags = 0x8020DF;

UBOOL IsInPlay(const AActor* _Actor) {
  return _Actor && !_Actor->IsPendingKillActor();
}

FVector HorizontalUnit(const FVector& _V) {
  const FVector Flat(_V.X, _V.Y, 0.f);
  return Flat.SizeSquared() > 1e-8f ? Flat.SafeNormal() : Flat;
}

}  // namespace

void UGloamDashComponent::StartDash(AActor* _Target, const FVector& _LocalOffset, const FVector& _EndVelocity,
                                    DWORD _bCheckObstruction, FLOAT _Duration) {
  if (!HeroPawn || !IsInPlay(_Target)) return;
  mbActive = 1;
  DashTarget = _Target;
  DashTargetOffset = _LocalOffset;
  // The offset is in the target's own space, so the goal turns with the target.
  const FVector Goal = _Target->Location + _Target->Rotation.RotateVector(_LocalOffset);
  DashMotion.CurrentLocation = HeroPawn->Location;
  DashMotion.CurrentVelocity = HeroPawn->Velocity;
  DashMotion.TargetLocation = Goal;
  DashMotion.TargetVelocity = _EndVelocity;
  DashMotion.Elapsed = 0.f;
  DashMotion.Duration = _Duration;
  PreviousFeetLocation = HeroPawn->GetFeetLocation();
  // Takes over just the obstruction bit from the argument; other bits in DashFlags survive.
  DashFlags = (DashFlags & ~DASHFLAG_CheckObstruction) | (_bCheckObstruction & DASHFLAG_CheckObstruction);
}

void UGloamDashComponent::GetDashVelocity(FVector& _OutVelocity) {
  _OutVelocity = DashMotion.CurrentVelocity;
  if (HeroPawn && HeroPawn->Physics == PHYS_Falling) {
    // A falling pawn keeps its own vertical speed, and the horizontal dash velocity is written
    // back to it.
    _OutVelocity.Z = HeroPawn->Velocity.Z;
    HeroPawn->Velocity = _OutVelocity;
  }
}

void UGloamDashComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!mbActive || !HeroPawn) return;
  // An actor that left play is not followed: the dash ends with it.
  if (!IsInPlay(DashTarget)) {
    mbActive = 0;
    return;
  }
  const FVector Shifted = DashTarget->Location + DashTarget->Rotation.RotateVector(DashTargetOffset);
  // X and Y follow the target, while the height stays the one StartDash set.
  const FVector Goal(Shifted.X, Shifted.Y, DashMotion.TargetLocation.Z);
  // Compares the new goal with the last one, so it must run before SetTargetsRaw. A goal that did
  // not move sideways gives a zero direction and hence a zero end velocity.
  const FVector Direction = HorizontalUnit(Goal - DashMotion.TargetLocation);
  const FLOAT TargetSpeed = FVector(DashTarget->Velocity.X, DashTarget->Velocity.Y, 0.f).Size();
  DashMotion.SetTargetsRaw(Goal, Direction * TargetSpeed);
  DashMotion.CurrentLocation = HeroPawn->Location;
  DashMotion.CurrentVelocity = HeroPawn->Velocity;
  DashMotion.Advance(DeltaSeconds);
  if ((DashFlags & DASHFLAG_CheckObstruction) && IsWayBlocked()) mbActive = 0;
  // Stored after the obstruction test, which still needs the previous tick's feet.
  PreviousFeetLocation = HeroPawn->GetFeetLocation();
}

UBOOL UGloamDashComponent::IsWayBlocked() const {
  const FVector& V = DashMotion.CurrentVelocity;
  if (Abs(V.X) < 0.0001f && Abs(V.Y) < 0.0001f && Abs(V.Z) < 0.0001f) return FALSE;
  UWorld* World = HeroPawn->GetWorld();
  if (!World) return FALSE;
  const FVector ToTarget = DashMotion.TargetLocation - HeroPawn->Location;
  const FLOAT Remaining = FVector(ToTarget.X, ToTarget.Y, 0.f).Size();
  // Looks a quarter second ahead, but not past the goal: at 800 units per second that is 200
  // units, or 120 if just 120 remain.
  const FLOAT LookAhead = Max(Min(0.25f * FVector(V.X, V.Y, 0.f).Size(), Remaining), 0.f);
  const FVector Start = HeroPawn->Location + FVector(0.f, 0.f, HeroPawn->BaseEyeHeight);
  FVector Direction = HeroPawn->GetFeetLocation() - PreviousFeetLocation;
  if (Direction.SizeSquared() > 1e-8f) Direction = Direction.SafeNormal();
  const UCylinderComponent* Cylinder = HeroPawn->CylinderComponent;
  const FLOAT Radius = Cylinder ? Cylinder->CollisionRadius : 0.f;
  const FLOAT Height = Cylinder ? Cylinder->CollisionHeight : 0.f;
  FCheckResult Hit(1.f);
  if (World->ShapeExtentLineCheck(Hit, HeroPawn, Start + Direction * LookAhead, Start, DashTraceFlags,
                                  FVector(0.9f * Radius, 0.9f * Radius, Height))) {
    return FALSE;
  }
  // Head-on within the obstruction angle blocks; a glancing hit lets the dash slide on.
  const UGloam3CSettings_Dash* Settings =
      UGloam3CSettings_Dash::StaticClass()->GetDefaultObject<UGloam3CSettings_Dash>();
  const FLOAT Angle = Settings ? Settings->mObstructionAngle : 45.f;
  // The dot product is -1 for a head-on hit. At 45 degrees the limit is about -0.71, so a hit 30
  // degrees off (-0.87) blocks and one 60 degrees off (-0.5) does not.
  return (Hit.Normal | Direction) <= -std::cos(Angle * 0.017453292f);
}

void UGloamDashComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (DashTarget) ObjectArray.AddItem(DashTarget);
}
