// The mover's entry and its movement modes: walking with floor support and the ledge push,
// falling with landing, flying, driven (root motion or Matinee), push-through, waiting for the
// streaming level, and the move-smooth walk.
#include "GloamPawnPhysics.h"

#include "FMemStack.h"
#include "GloamPawnWorldQueries.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawnPhysicsPrivate.h"
#include "GloamPawn_NPC.h"
#include "UnClass.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnInterp.h"
#include "UnOutputDevice.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cfloat>

using namespace PawnPhysicsPrivate;

namespace {

// The pawn is tested again before each call because a wall handler may destroy it. The loop then
// stops, and the step functions test once more before they touch the pawn.
void NotifyHitWalls(FPawnMoveContext& Context, FLOAT TimeSlice) {
  for (INT i = 0; i < Context.NumBlockingHits && !Context.Pawn->IsPendingKillActor(); ++i) {
    Context.Pawn->NotifyHitWall(Context.BlockingHits[i], TimeSlice);
  }
}

// The velocity from the displacement of the step.
FVector StepDisplacementVelocity(const FPawnMoveContext& Context) {
  // A step of 0.0001 s or less gives zero velocity instead of a division by almost nothing.
  // Otherwise 10 units covered in 0.05 s give 200 units per second, so a pawn held by a wall loses
  // the speed it could not use.
  if (Context.TimeStep <= 0.0001f) return FVector();
  return (Context.Location - Context.StartLocation) / Context.TimeStep;
}

// Makes the end of the step the start of the next. It has to come after everything that compares
// the two ends: the displacement velocity, the climb in WalkingStep and the moved test in
// DrivenStep. MoveSmoothWalking leaves it out because its result compares them.
void FinishStep(FPawnMoveContext& Context) {
  Context.StartLocation = Context.Location;
  Context.StartRotation = Context.Rotation;
}

// Changes the context alone. The stored hit is what CheckFloorSupport then judges, and
// PushOffLedge may still turn the landing back into a fall.
void Land(FPawnMoveContext& Context, const FPawnMoveHit& Hit) {
  Context.Flags |= PMF_OnFloor | PMF_FloorChanged;
  Context.FloorHit = Hit;
  Context.Mode = Context.LandingMode;
}

// Standing still on a floor that does not move needs no new look for it.
UBOOL IsOnStillFloor(const FPawnMoveContext& Context) {
  // A floor without an actor counts as still; one with an actor is still while its velocity has no
  // component of note.
  if (!Context.IsOnFloor()) return FALSE;
  const AActor* Floor = Context.FloorHit.Actor;
  return !Floor || !IsNonZero(Floor->Velocity);
}

void StepDownWhileStanding(FPawnMoveContext& Context) {
  if (IsOnStillFloor(Context)) return;
  const FVector Before = Context.Location;
  // There is no movement to take a direction from, so the facing stands in for it. The old
  // location comes back when nothing was moved and the pawn still walks; if the mode has changed,
  // the new location is kept.
  const UBOOL bMoved = StepDownToFloor(Context, Context.Rotation.Vector());
  if (Context.Mode == PHYS_Walking && !bMoved) Context.Location = Before;
}

// The oriented box of a record's shape: centre, the three axes and the half extent along each.
UBOOL GetShapeBox(const FPawnCollisionShape& Object, FVector& OutCenter, FVector OutAxes[3], FVector& OutHalf) {
  // World axes are the default. Level triangles and the shapes handled by the last branch keep
  // them, since those are described by their world bounds.
  OutAxes[0] = FVector(1.f, 0.f, 0.f);
  OutAxes[1] = FVector(0.f, 1.f, 0.f);
  OutAxes[2] = FVector(0.f, 0.f, 1.f);
  if (Object.Level && Object.Triangles) {
    // Level triangles stand in the world's frame: their bounds.
    const TArray<FVector>& Vertices = Object.Level->GetMesh().GetVertices();
    const TArray<FCollisionTriangle>& Triangles = Object.Level->GetMesh().GetTriangles();
    // The box starts invalid and becomes valid with the first vertex added, so a record with no
    // triangles returns FALSE and PushOffLedge gives up.
    FBox Bounds(0);
    for (INT i = 0; i < Object.NumTriangles; ++i) {
      const FCollisionTriangle& Tri = Triangles[Object.Triangles[i]];
      for (INT Corner = 0; Corner < 3; ++Corner) Bounds += Vertices[Tri.Vertex[Corner]];
    }
    if (!Bounds.IsValid) return FALSE;
    OutCenter = Bounds.GetCenter();
    OutHalf = Bounds.GetExtent();
    return TRUE;
  }
  const FCollisionShape& Shape = Object.Level ? Object.Level->GetShape(Object.ShapeIndex) : Object.Shape;
  if (Shape.GetType() == FCollisionShape::Type_OrientedBox) {
    const FCollisionOrientedBox& Box = Shape.GetOrientedBox();
    OutCenter = Box.Center;
    for (INT i = 0; i < 3; ++i) OutAxes[i] = Box.Axes[i];
    OutHalf = Box.Extent;
    return TRUE;
  }
  if (Shape.GetType() == FCollisionShape::Type_ConvexHull || Shape.GetType() == FCollisionShape::Type_TriangleMesh) {
    // The local bounds placed by the shape's transform.
    const FMatrix& LocalToWorld = Shape.GetLocalToWorld();
    const FBox Local = Shape.GetType() == FCollisionShape::Type_ConvexHull ? Shape.GetConvexHull()->GetBounds()
                                                                           : Shape.GetTriangleMesh()->GetBounds();
    if (!Local.IsValid) return FALSE;
    // The scale has to be read from the axis lengths because the axes handed out are normalised. A
    // local half extent of 50 along an axis of length 2 comes out as 100.
    const FVector Scale(LocalToWorld.GetAxis(0).Size(), LocalToWorld.GetAxis(1).Size(), LocalToWorld.GetAxis(2).Size());
    for (INT i = 0; i < 3; ++i) OutAxes[i] = SafeDirection(LocalToWorld.GetAxis(i));
    OutCenter = LocalToWorld.TransformFVector(Local.GetCenter());
    const FVector Extent = Local.GetExtent();
    OutHalf = FVector(Extent.X * Scale.X, Extent.Y * Scale.Y, Extent.Z * Scale.Z);
    return TRUE;
  }
  const FBox Bounds = Shape.GetBounds();
  if (!Bounds.IsValid) return FALSE;
  OutCenter = Bounds.GetCenter();
  OutHalf = Bounds.GetExtent();
  return TRUE;
}

}  // namespace

UBOOL bPawnSpeedModifierMovement = FALSE;

FString DescribePawnMovement(const APawn* Pawn) {
  if (!Pawn) return FString(TEXT("no pawn"));
  // Without the enum's data the mode is printed as its number.
  const UEnum* Modes = TEnumTraits<EPhysics>::StaticEnum();
  const FString Mode = Modes ? Modes->GetEnum(Pawn->Physics).ToString() : FString::Printf(TEXT("%d"), Pawn->Physics);
  return FString::Printf(TEXT("%s: %s at (%.1f, %.1f, %.1f)"), *Pawn->GetName(), *Mode, Pawn->Location.X,
                         Pawn->Location.Y, Pawn->Location.Z);
}

// Modes refused here go to PerformEnginePhysics. The switch in PerformPawnPhysics has no case for
// push-through and sends it to the default, so a mode added here without its own case would run as
// push-through.
UBOOL IsPawnMoverMode(INT Mode) {
  return Mode == PHYS_None || Mode == PHYS_Walking || Mode == PHYS_Falling || Mode == PHYS_Flying ||
         Mode == PHYS_Interpolating || Mode == PHYS_PushThrough;
}

// ----------------------------------------------------------------------------------------------
// Walking.

void WalkStep(FPawnMoveContext& Context) {
  FVector Delta = Context.StepVelocity * Context.TimeStep;
  const FVector Dir = SafeDirection(Delta);
  const FVector Before = Context.Location;

  FPawnMoveHit Hit;
  UBOOL bHit;
  const FVector& FloorNormal = Context.FloorHit.Normal;
  // Taken when the floor is tilted and the move goes against its normal, which is uphill. Downhill
  // and flat moves are swept level, and StepDownToFloor brings the pawn back to the ground
  // afterwards.
  if (Context.IsOnFloor() && FloorNormal.Z < PAWNMOVE_FlatFloorZ && (FloorNormal | Delta) < 0.f) {
    // Uphill: along the floor, as far across as on the flat.
    const FVector Along = Delta - FloorNormal * (Delta | FloorNormal);
    const FLOAT Length = Delta.Size();
    const FLOAT AlongLength = Along.Size();
    const FLOAT Cosine = AlongLength > 0.f && Length > 0.f ? (Along | Delta) / (AlongLength * Length) : 0.f;
    // Stretches the move along the floor until its level part equals the original. On a 45 degree
    // slope a Delta of (10, 0, 0) is projected to (5, 0, 5); with a cosine of 0.707 the factor is
    // 2, which gives (10, 0, 10).
    if (Cosine > 0.f) Delta = Along * (Length / (Cosine * AlongLength));
    bHit = SweepMove(Context, Delta, Hit);
    // The climb has done its work in the sweep. StepUp and SlideAlongWalls below get the level
    // part alone.
    Delta.Z = 0.f;
  } else {
    bHit = SweepMove(Context, Delta, Hit);
  }

  // Stepping up is tried first, and sliding follows if the obstacle cannot be stepped on or the
  // step fails. If the slide itself ends at something that can be stepped on and some movement is
  // left, a second step up is tried; whether it succeeds does not matter here.
  if (bHit && (!Hit.CanStepUpOn() || !StepUp(Context, Delta))) {
    const UBOOL bSlideHit = SlideAlongWalls(Context, Delta, Hit, TRUE);
    if (bSlideHit && IsNonZero(Delta) && Hit.CanStepUpOn()) StepUp(Context, Delta);
  }
  // Runs whether or not something was hit, so that the pawn follows a floor that falls away. Dir
  // is the direction first asked for, taken before the uphill turn and the slide.
  StepDownToFloor(Context, Dir);

  // A move-smooth request keeps even a tiny move, while the normal walk needs MinMove along at
  // least one axis. A stuck pawn goes back in both cases.
  if (!Context.IsStuck() &&
      (Context.HasFlag(PMF_MoveSmooth) || MovedAtLeast(Before, Context.Location, Context.MinMove))) {
    return;
  }
  // Too small a move (or none that is free): the pawn stays where it was.
  Context.Location = Before;
  // The touches gathered along the undone move must not be reported.
  Context.NumTouches = 0;
}

// Answers whether the floor still holds the pawn. bOutProbed tells the caller if the probes were
// weighed, which PushOffLedge uses to limit how far away a free side may be.
UBOOL CheckFloorSupport(FPawnMoveContext& Context, UBOOL bProbe, UBOOL& bOutProbed) {
  bOutProbed = FALSE;
  // Without probes to weigh, the surface alone decides and the unsupported time stays as it is.
  if (!bProbe || Context.NumSupportProbes == 0 || !Context.HasFlag(PMF_FloorSupport) ||
      Context.HasFlag(PMF_NoSupportProbes)) {
    return Context.FloorHit.CanBeFloor();
  }
  // A surface that cannot be a floor gets no grace time: the answer is FALSE at once and the timer
  // starts afresh.
  if (!Context.FloorHit.CanBeFloor()) {
    Context.UnsupportedTime = 0.f;
    return FALSE;
  }
  const FVector Feet = Context.Location - FVector(0.f, 0.f, Context.Extent.Z);
  const FQuat Facing = Context.Rotation.Quaternion();
  FLOAT Support = 0.f;
  for (INT i = 0; i < Context.NumSupportProbes; ++i) {
    const FGloamSupportProbe& Probe = Context.SupportProbes[i];
    // The probe's yaw is in degrees and relative to the facing. A yaw of 180 with a radius of 20
    // puts the probe 20 units behind the pawn at the height of its feet.
    const FQuat Turn(FVector(0.f, 0.f, 1.f), Probe.mYaw * (PI / 180.f));
    const FVector Direction = (Facing * Turn).RotateVector(FVector(1.f, 0.f, 0.f));
    const FVector At = Feet + Direction * Probe.mRadius;
    // A probe of no size is a plain line. Others are flat boxes, widened by 0.1 on each side.
    const FVector Extent = Probe.mHalfSize < 1e-8f ? FVector()
                                                   : FVector(Probe.mHalfSize + 0.1f, Probe.mHalfSize + 0.1f, 0.1f);
    FCheckResultList Hits;
    // The trace begins just above the feet and reaches a step height and 2 units below them, so
    // ground that the pawn could simply step down to still counts. With a step height of 35 that
    // is 37 units.
    if (!LineCheckCachedPrimitives(Context.Cache, At + FVector(0.f, 0.f, 0.1f),
                                   At - FVector(0.f, 0.f, Context.StepUpHeight + 2.f), Extent, TRUE, Hits)) {
      continue;
    }
    for (const FCheckResult* Hit = Hits.GetHead(); Hit; Hit = Hit->GetNext()) {
      // The break lets a probe add its weight once, however many things lie under it. The pawn's
      // own hits are skipped, and a hit without a shape counts as blocking.
      if (Hit->Actor != Context.Pawn && (!Hit->CollisionShape || Hit->CollisionShape->IsBlocking())) {
        Support += Probe.mWeight;
        break;
      }
    }
  }
  bOutProbed = TRUE;
  if (Support >= Context.MinSupportWeight) {
    Context.UnsupportedTime = 0.f;
    return TRUE;
  }
  // Too little support is tolerated for a while. With a grace time of 0.25 s and steps of 0.1 s
  // the total runs 0.1, 0.2, 0.3, and the third step answers FALSE. WalkingStep copies the total
  // to the hero, because PerformPawnPhysics makes a new context for every call.
  Context.UnsupportedTime += Context.TimeStep;
  return Context.UnsupportedTime < Context.SupportGraceTime;
}

// Returns TRUE when the loss of the floor was dealt with, by the pawn's own handler or by a push
// into a fall. FALSE means no shape box or no free side was found; FallingStep then accepts the
// spot as a landing.
UBOOL PushOffLedge(FPawnMoveContext& Context, UBOOL bProbed) {
  AGloamPawn* Pawn = Context.Pawn;
  // A floor hit may come without the shape needed below, so a short trace of 5 units down looks
  // for it. If the component is known, the hit has to belong to it; otherwise the first hit with a
  // shape is taken.
  if (!Context.FloorHit.Shape) {
    FCheckResultList Hits;
    LineCheckCachedPrimitives(Context.Cache, Context.Location, Context.Location - FVector(0.f, 0.f, 5.f),
                              Context.Extent, TRUE, Hits);
    const FCheckResult* Found = nullptr;
    for (const FCheckResult* Hit = Hits.GetHead(); Hit && !Found; Hit = Hit->GetNext()) {
      if (Context.FloorHit.Component ? Hit->Component == Context.FloorHit.Component : Hit->CollisionShape != nullptr) {
        Found = Hit;
      }
    }
    if (!Found || !Found->CollisionShape) return FALSE;
    Context.FloorHit = FPawnMoveHit(*Found);
  }

  // Without floor support the pawn's own handler decides. It works on the actor, not on the
  // context, so base, floor, location and mode are read back afterwards; otherwise the context
  // would still hold the state from before the call.
  if (!Context.HasFlag(PMF_FloorSupport)) {
    Pawn->HandleLostFloor(Context.FloorHit.Component);
    Context.Flags &= ~PMF_FloorChanged;
    if (Pawn->Base) {
      Context.FloorHit.Normal = Pawn->Floor;
      Context.FloorHit.Actor = Pawn->Base;
      Context.FloorHit.Component = Pawn->Base->CollisionComponent;
    } else {
      Context.Flags &= ~(PMF_OnFloor | PMF_FloorChanged);
    }
    Context.Location = Pawn->Location;
    Context.Mode = Pawn->Physics;
    return TRUE;
  }

  if (AGloamPawn* Other = Cast<AGloamPawn>(Context.FloorHit.Actor)) {
    if (!Other->IsPendingKillActor()) Other->NotifyPawnLeaving(Pawn);
  }
  FVector Center, Axes[3], Half;
  if (!GetShapeBox(*Context.FloorHit.Shape, Center, Axes, Half)) return FALSE;
  // The two axes of the box that lie most across.
  INT Up = 0;
  for (INT i = 1; i < 3; ++i) {
    if (Abs(Axes[i].Z) > Abs(Axes[Up].Z)) Up = i;
  }
  // Picks the two axes other than Up. Up 0 gives 1 and 2, Up 1 gives 0 and 2, and Up 2, an upright
  // box, gives 0 and 1.
  const INT IndexA = Up == 0 ? 1 : 0;
  const INT IndexB = Up == 2 ? 1 : 2;
  const FVector A = SafeDirection(Axes[IndexA]);
  const FVector B = SafeDirection(Axes[IndexB]);
  const FLOAT HalfA = Half[IndexA];
  const FLOAT HalfB = Half[IndexB];
  const FLOAT Radius = Context.Extent.X;
  const FVector Offset = Horizontal(Context.Location - Center);
  const FVector Sides[4] = {A, -A, B, -B};
  FVector Probes[4];
  for (INT i = 0; i < 4; ++i) {
    const UBOOL bAlongA = i < 2;
    const FVector& Across = bAlongA ? B : A;
    const FLOAT HalfOut = bAlongA ? HalfA : HalfB;
    // Each probe stands just outside one side of the box and keeps the pawn's offset along the
    // other axis, so the push goes straight out. With a half extent of 100 and a radius of 30 it
    // is 135 units from the centre.
    Probes[i] = Center + Sides[i] * (HalfOut + Radius + 5.f) + Across * (Offset | Across);
    Probes[i].Z = Context.Location.Z - 5.f;
  }
  UWorld* World = Pawn->GetWorld();
  // After weighing the probes, a side counts only if it is near. With a radius of 30 the limit is
  // 60: for a half extent of 100, a pawn 100 units from the centre is 35 from its probe and may be
  // pushed, while one at 50 is 85 away and is not. Without probing, any distance will do.
  const FLOAT Limit = bProbed ? 2.f * Radius : FLT_MAX;
  INT Best = INDEX_NONE;
  FLOAT BestDistance = FLT_MAX;
  const DWORD TraceFlags = Context.Cache.TraceFlags | TRACE_Blocking;
  for (INT i = 0; i < 4 && World; ++i) {
    FCheckResult Overlap(1.f);
    // PointCheck answers TRUE when nothing overlaps, so a blocked side is passed over. Among the
    // free ones the nearest wins.
    if (!World->PointCheck(Overlap, Probes[i], Context.Extent, TraceFlags, Pawn, Context.Channel)) continue;
    const FLOAT Distance = Horizontal(Probes[i] - Context.Location).Size();
    if (Distance < Limit && Distance < BestDistance) {
      Best = i;
      BestDistance = Distance;
    }
  }
  if (Best == INDEX_NONE) return FALSE;
  Context.Mode = PHYS_Falling;
  Context.Flags &= ~PMF_OnFloor;
  Context.Flags |= PMF_FloorChanged;
  // The box is lifted off the floor before it is swept sideways. If the sweep is blocked, the pawn
  // is falling all the same.
  Context.Location.Z += 1.f;
  // The push is a speed of radius plus 100 units per second. A radius of 30 and a step of 0.05 s
  // move the pawn 6.5 units.
  FVector Push = Sides[Best] * ((Radius + 100.f) * Context.TimeStep);
  FPawnMoveHit Hit;
  SweepMove(Context, Push, Hit);
  return TRUE;
}

void WalkingStep(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  UpdateRootMotionFlags(Context);
  // Walking has no vertical velocity of its own. Height changes come from the uphill sweep, StepUp
  // and StepDownToFloor.
  Pawn->Velocity.Z = 0.f;
  Pawn->Acceleration.Z = 0.f;
  Pawn->ComputeAnimatedVelocity(Context.TimeStep);
  Context.StepVelocity = Horizontal(Pawn->Velocity);
  // A door that opens through the pawn pushes it out of its way.
  Context.StepVelocity += Horizontal(Pawn->mPushVelocity);
  SeedFloorFromBase(Context);
  // Cleared before the move, so a flag found set afterwards was raised during this step. It stops
  // the displacement from overwriting the velocity.
  Pawn->mbKeepVelocity = 0;
  // The sweeps and support probes look in this cache, so StepVelocity must be final before the box
  // is built from it. A later change could carry the pawn beyond what was gathered.
  BuildStepCollisionCache(Context, GetWalkingSweptBox(Context, Context.StepVelocity * Context.TimeStep));
  UpdateStepRotation(Context);

  if (IsNonZero(Context.StepVelocity)) {
    WalkStep(Context);
  } else {
    StepDownWhileStanding(Context);
  }
  NotifyHitWalls(Context, Context.TimeStep);
  if (Pawn->IsPendingKillActor()) return;

  if (Context.IsOnFloor() && !Context.IsStuck()) {
    UBOOL bProbed = FALSE;
    if (!CheckFloorSupport(Context, TRUE, bProbed)) PushOffLedge(Context, bProbed);
  }
  // Covers both ways of losing the floor in this step: nothing found on the step down, or a push
  // off a ledge.
  if (!Context.IsOnFloor() && Context.Mode == PHYS_Falling) Pawn->StartFalling();
  if (Pawn->IsPendingKillActor()) return;

  if (!Pawn->mbKeepVelocity) Pawn->Velocity = Horizontal(StepDisplacementVelocity(Context));
  // The mesh glides over a step climbed rather than jumping up with the cylinder.
  const FLOAT Climb = Context.Location.Z - Context.StartLocation.Z;
  // A climb of 20 passes -20, which holds the mesh back by the height gained. Later steps pass 0
  // for as long as an offset remains.
  if (Context.HasFlag(PMF_SteppedUp) && Context.Mode == PHYS_Walking && Climb > 0.f) {
    Pawn->SmoothStep(-Climb);
  } else if (Pawn->mStepTranslationOffset != 0.f) {
    Pawn->SmoothStep(0.f);
  }
  FinishStep(Context);
  Pawn->DesiredRotation = Context.Rotation;
  if (AGloamPawn_Hero* Hero = Context.GetHero()) Hero->mUnsupportedTime = Context.UnsupportedTime;
}

// ----------------------------------------------------------------------------------------------
// Falling.

UBOOL FallStep(FPawnMoveContext& Context) {
  FVector Delta = Context.StepVelocity * Context.TimeStep;
  FPawnMoveHit Hit;
  const UBOOL bHit = SweepMove(Context, Delta, Hit);
  // A landing has three chances: the first hit, the hit met while sliding along it, and the best
  // hit found along a slope. The first walkable one ends the search.
  if (!bHit || Context.IsStuck()) return FALSE;
  if (Context.IsWalkable(Hit.Normal)) {
    Land(Context, Hit);
    return TRUE;
  }
  if (!SlideAlongWalls(Context, Delta, Hit, TRUE) || Context.IsStuck()) return FALSE;
  if (Context.IsWalkable(Hit.Normal)) {
    Land(Context, Hit);
    return TRUE;
  }
  // The surface faces up but is too steep to stand on, and the pawn is still moving into it.
  // Following it down may lead to ground that can be walked on.
  if (Hit.Normal.Z > 0.f && (Hit.Normal | Context.StepVelocity) < 0.f) {
    FPawnMoveHit Best;
    if (SlideAlongSlope(Context, Delta, Hit, Best) && Context.IsWalkable(Best.Normal)) {
      Land(Context, Best);
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL FallingStep(FPawnMoveContext& Context, FPawnMoveHit& LandingHit) {
  AGloamPawn* Pawn = Context.Pawn;
  UpdateRootMotionFlags(Context);
  // ComputeAnimatedVelocity may replace the vertical speed, so gravity is added to the value saved
  // before it. From -100 with a gravity of -800, a step of 0.05 s gives -140.
  const FLOAT OldVelocityZ = Pawn->Velocity.Z;
  Pawn->ComputeAnimatedVelocity(Context.TimeStep);
  Pawn->Velocity.Z = OldVelocityZ + Context.TimeStep * Context.GravityZ;
  // The engine's falling-speed limit (a pawn may answer its own).
  const FLOAT Terminal = Pawn->GetTerminalVelocity();
  // The limit applies to the whole velocity, not just the fall: (300, 0, -400) has a speed of 500,
  // and a limit of 250 turns it into (150, 0, -200). A limit of zero or less means none.
  if (Terminal > 0.f && Pawn->Velocity.SizeSquared() > Terminal * Terminal) {
    Pawn->Velocity = Pawn->Velocity.SafeNormal() * Terminal;
  }
  Context.StepVelocity = Pawn->Velocity;
  Pawn->mbKeepVelocity = 0;
  BuildStepCollisionCache(Context, GetFallingSweptBox(Context, Context.StepVelocity * Context.TimeStep));
  UpdateStepRotation(Context);

  UBOOL bLanded = FALSE;
  if (IsNonZero(Context.StepVelocity)) {
    bLanded = FallStep(Context);
    NotifyHitWalls(Context, 0.f);
    if (Pawn->IsPendingKillActor()) return FALSE;
  }
  UBOOL bLanding = FALSE;
  if (bLanded && !Context.IsStuck()) {
    UBOOL bProbed = FALSE;
    // Touching walkable ground is not yet a landing. It counts when the floor supports the pawn or
    // when there was nowhere to push it; after a successful push no landing is reported.
    if (CheckFloorSupport(Context, TRUE, bProbed) || !PushOffLedge(Context, bProbed)) {
      bLanding = TRUE;
      // The hit is copied out because PerformPawnPhysics raises the landing events later, after
      // the commit.
      LandingHit = Context.FloorHit;
    }
  }

  if (!Pawn->mbKeepVelocity) Pawn->Velocity = StepDisplacementVelocity(Context);
  if (Context.Mode == PHYS_Walking) {
    Pawn->Velocity.Z = 0.f;
    Pawn->Acceleration = SafeDirection(Pawn->Velocity);
  }
  const FLOAT MaxSpeed = Pawn->GetMaxSpeed();
  if (Pawn->Velocity.SizeSquared() > Square(MaxSpeed)) Pawn->Velocity = SafeDirection(Pawn->Velocity) * MaxSpeed;
  FinishStep(Context);
  return bLanding;
}

// ----------------------------------------------------------------------------------------------
// Flying, driven, push-through.

void FlyingStep(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  UpdateRootMotionFlags(Context);
  Pawn->mbKeepVelocity = 0;
  Pawn->ComputeAnimatedVelocity(Context.TimeStep);
  Context.StepVelocity = Pawn->Velocity;
  BuildStepCollisionCache(Context, GetFlyingSweptBox(Context, Context.StepVelocity * Context.TimeStep, TRUE));
  UpdateStepRotation(Context);
  // A hovering pawn still turns, since the rotation was updated above, but its velocity and start
  // location are left alone.
  if (!IsNonZero(Context.StepVelocity)) return;
  FVector Delta = Context.StepVelocity * Context.TimeStep;
  FPawnMoveHit Hit;
  if (SweepMove(Context, Delta, Hit) && !Context.IsStuck()) StepUp(Context, Delta);
  NotifyHitWalls(Context, 0.f);
  if (Pawn->IsPendingKillActor()) return;
  if (!Pawn->mbKeepVelocity) Pawn->Velocity = StepDisplacementVelocity(Context);
  FinishStep(Context);
}

void DrivenStep(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  Pawn->mbKeepVelocity = 0;
  UpdateRootMotionFlags(Context);
  SeedFloorFromBase(Context);
  // Root motion supplies a velocity that is applied further down. The Matinee track instead gives
  // the location and rotation outright.
  if (Context.HasFlag(PMF_RootMotion)) {
    Pawn->ComputeAnimatedVelocity(Context.TimeStep);
    Context.StepVelocity = Pawn->Velocity;
    UpdateStepRotation(Context);
  } else {
    USeqAct_Interp* Action = nullptr;
    UInterpTrackMove* Track = nullptr;
    UInterpTrackInstMove* TrackInst = nullptr;
    if (USeqAct_Interp::FindInterpMoveTrack(Pawn, Action, Track, TrackInst)) {
      if (Action->Position == 0.f) {
        // The NPC starts where it started the first time.
        if (AGloamPawn_NPC* Npc = Cast<AGloamPawn_NPC>(Pawn)) {
          // The start transform, moved by the mesh offset, is stored once and put back whenever
          // the track is at position zero. A replay therefore does not begin from where the last
          // one left the NPC.
          if (!Npc->mbInterpInitialTransformCached) {
            FMatrix Moved = TrackInst->InitialTM;
            Moved.SetOrigin(Moved.GetOrigin() + Npc->GetMeshTranslationOffset());
            Npc->mInterpInitialTransform = Moved;
            Npc->mbInterpInitialTransformCached = 1;
          }
          TrackInst->InitialTM = Npc->mInterpInitialTransform;
        }
        // The track's quaternion must match the transform just restored, so it is rebuilt from the
        // rotation part. A rotation within 0.0001 of identity gets the exact identity.
        const FMatrix Rotation = TrackInst->InitialTM.RemoveTranslation();
        TrackInst->InitialQuat =
            Rotation.Equals(FMatrix::Identity, 0.0001f) ? FQuat(0.f, 0.f, 0.f, 1.f) : FQuat(Rotation);
      }
      FVector Location;
      FRotator Rotation;
      if (!Track->GetLocationAtTime(TrackInst, Track->GetEvalTime(Action->Position), Location, Rotation)) return;
      Context.Location = Location;
      Context.Rotation = Rotation;
      Pawn->InterpolationMoved();
    }
  }
  BuildStepCollisionCache(Context, GetFlyingSweptBox(Context, Context.StepVelocity * Context.TimeStep, FALSE));
  if (!IsNonZero(Context.StepVelocity)) return;
  // Driven movement is added without a sweep, so obstacles do not stop it.
  if (Context.HasFlag(PMF_RootMotion)) Context.Location += Context.StepVelocity * Context.TimeStep;
  Pawn->Velocity = StepDisplacementVelocity(Context);
  Pawn->AngularVelocity = GetAngularVelocity(Context.StartRotation, Context.Rotation, Context.TimeStep);
  // A based pawn also needs its place in the base's frame, or the two would disagree after the
  // move. With an unrotated base at (100, 0, 0) and the pawn at (130, 0, 0), the relative location
  // is (30, 0, 0).
  if (Pawn->Base) {
    const FMatrix Frame = Pawn->GetBaseFrame().InverseSafe();
    Pawn->RelativeLocation = Frame.TransformFVector(Context.Location);
    Pawn->RelativeRotation = (FRotationMatrix(Context.Rotation) * Frame.RemoveTranslation()).Rotator();
  }
  Pawn->mbMovedThisStep = Context.Location != Context.StartLocation || Context.Rotation != Context.StartRotation;
  FinishStep(Context);
}

void PushThroughStep(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  UpdateRootMotionFlags(Context);
  Pawn->ComputeAnimatedVelocity(Context.TimeStep);
  Context.StepVelocity = Pawn->Velocity;
  SeedFloorFromBase(Context);
  Pawn->mbKeepVelocity = 0;
  UpdateStepRotation(Context);

  const FVector Delta = Context.StepVelocity * Context.TimeStep;
  UWorld* World = Pawn->GetWorld();
  if (World && IsNonZero(Delta)) {
    FMemStack& Mem = GetThreadMemStack();
    const FVector Target = Context.Location + Delta;
    const DWORD TraceFlags = GetPawnMoveTraceFlags(Pawn);
    // The hits are taken first: pushing a pawn moves the collision they came from.
    TArray<FCheckResult> Hits;
    for (FCheckResult* Hit = World->MultiLineCheck(Mem, Target, Context.Location, Context.Extent, TraceFlags, Pawn,
                                                   Context.Channel);
         Hit; Hit = Hit->GetNext()) {
      FCheckResult Copy = *Hit;
      // The copy must not keep a link into the trace's own list, which lives on the memory stack.
      Copy.Next = nullptr;
      Hits.AddItem(Copy);
    }
    FVector PushDirection = Horizontal(Delta);
    if (PushDirection.SizeSquared() != 1.f) PushDirection = SafeDirection(PushDirection);
    for (const FCheckResult& Hit : Hits) {
      AActor* Other = Hit.Actor;
      if (!Other || Other == Pawn || Other->IsBasedOn(Pawn) || Other->IsPendingKillActor()) continue;
      // Whatever does not block the pawn is recorded as a touch. Of the blockers, only pawns hit
      // on a cylinder are pushed.
      if (!Pawn->IsBlockedBy(Other, Hit.Component)) {
        Context.AddTouch(FPawnMoveHit(Hit));
        continue;
      }
      AGloamPawn* OtherPawn = Cast<AGloamPawn>(Other);
      UCylinderComponent* Cylinder = Cast<UCylinderComponent>(Hit.Component);
      if (!OtherPawn || !Cylinder) continue;
      const FLOAT Gap = Horizontal(Target - Cylinder->GetOrigin()).Size();
      // The push is the overlap there would be at the target, and at least 0.2 in total. Radii of
      // 30 and 30 with a gap of 40 give 20.1; a gap of 80 gives 0.2.
      const FLOAT Push = Max(Context.Extent.X + Cylinder->CollisionRadius - Gap, 0.1f) + 0.1f;
      // This pawn does not block the one it pushes while that one moves.
      const BITFIELD bBlocked = Pawn->bBlockActors;
      Pawn->bBlockActors = 0;
      OtherPawn->MoveSmooth(PushDirection * Push);
      Pawn->bBlockActors = bBlocked;
      if (Pawn->IsPendingKillActor()) return;
    }
  }
  // The full move is made whatever the trace found; blockers that were not pushed do not shorten
  // it.
  Context.Location += Delta;
  if (!Pawn->mbKeepVelocity) Pawn->Velocity = StepDisplacementVelocity(Context);
  FinishStep(Context);
}

// ----------------------------------------------------------------------------------------------
// Standing by (no physics): a hero not in the world yet waits here for its levels.

namespace {

// Whether every streaming level the hero waits for is in: the level it names, else those whose
// enabled volumes hold its start.
UBOOL AreHeroLevelsIn(const AGloamPawn_Hero& _Hero, const FVector& _Start) {
  const AWorldInfo* Info = _Hero.GetWorldInfo();
  if (!Info) return TRUE;
  const FName Required = _Hero.mRequiredLevelName;
  for (const ULevelStreaming* Entry : Info->StreamingLevels) {
    if (!Entry) continue;
    if (!Required.IsNone()) {
      // A named level has to be loaded and visible. If no streaming entry carries the name, there
      // is nothing to wait for.
      if (Entry->PackageName == Required && !(Entry->LoadedLevel && Entry->bIsVisible)) return FALSE;
      continue;
    }
    for (const ALevelStreamingVolume* Volume : Entry->StreamingVolumes) {
      if (!Volume || Volume->bDisabled || !Volume->Encompasses(_Start)) continue;
      // A level found by volume may be invisible if it is not meant to be visible, but it must be
      // loaded. One enclosing volume is enough to judge the entry, hence the break.
      if (!Entry->LoadedLevel || !(Entry->bIsVisible || !Entry->bShouldBeVisible)) return FALSE;
      break;
    }
  }
  return TRUE;
}

}  // namespace

void WaitStep(FPawnMoveContext& Context) {
  Context.Pawn->mbKeepVelocity = 0;
  Context.Flags &= ~PMF_WaitDone;
  AGloamPawn_Hero* Hero = Context.GetHero();
  if (Hero && !Hero->IsPlaced()) {
    if (AreHeroLevelsIn(*Hero, Context.StartLocation)) Context.Flags |= PMF_WaitDone;
    Context.RequestedMode = Hero->mPendingPhysics;
  }
  UpdateStepRotation(Context);
  // The flag was cleared at the top and is set in this function only where a hero exists, so Hero
  // can be used below without a test.
  if (!Context.HasFlag(PMF_WaitDone)) return;

  if (Context.HasFlag(PMF_SnapToFloor)) {
    Context.Flags |= PMF_FloorChanged;
    FVector FloorLocation;
    FCheckResult FloorHit;
    if (SnapPawnToFloor(Context.Pawn, FALSE, &FloorLocation, &FloorHit)) {
      Context.Flags |= PMF_OnFloor;
      Context.Location = FloorLocation;
      Context.FloorHit = FPawnMoveHit(FloorHit);
    }
  }
  Context.Mode = Context.RequestedMode;
  // If the snap found no floor, or was not asked for, a hero due to walk starts by falling and
  // finds the ground that way.
  if (Context.Mode == PHYS_Walking && !Context.IsOnFloor()) {
    Context.Mode = PHYS_Falling;
    Context.Flags |= PMF_FloorChanged;
  }
  // In the world from now on: the commit may change the hero's mode.
  Hero->mHeroStateFlags |= HEROSTATEFLAG_PhysicsInitialised;
  Context.Flags &= ~PMF_WaitDone;
  Hero->mRequiredLevelName = NAME_None;
  FinishStep(Context);
}

void RunHeroWaitStep(AGloamPawn_Hero* Hero) {
  if (!Hero || Hero->IsPlaced() || !Hero->GetWorld()) return;
  FMemMark Mark(GetThreadMemStack());
  FPawnMoveContext Context;
  InitPawnMoveContext(Context, Hero);
  Context.TimeStep = (FLOAT)GDeltaTime;
  WaitStep(Context);
  // While the levels are still missing nothing is committed. The hero is tested again here because
  // WaitStep may just have placed it.
  if (Hero->IsPlaced()) CommitMove(Context);
}

// ----------------------------------------------------------------------------------------------
// The entry.

void PerformPawnPhysics(AGloamPawn* Pawn, FLOAT DeltaSeconds) {
  if (!Pawn) return;
  if (!IsPawnMoverMode(Pawn->Physics)) {
    Pawn->PerformEnginePhysics(DeltaSeconds);
    return;
  }
  if (!Pawn->PhysicsVolume) Pawn->UpdatePhysicsVolume();
  if (DeltaSeconds < 0.0001f) return;
  // A pawn without a controller is stopped rather than moved, unless it is marked to run physics
  // on its own.
  if (!Pawn->Controller && !Pawn->bRunPhysicsWithNoController) {
    Pawn->Velocity = FVector();
    Pawn->Acceleration = FVector();
    return;
  }
  // Gives back, on every return below, what the step takes from the thread's memory stack. It must
  // be made before the context and the traces use that memory.
  FMemMark Mark(GetThreadMemStack());
  Pawn->OldZ = Pawn->Location.Z;
  FPawnMoveContext Context;
  InitPawnMoveContext(Context, Pawn);
  Context.TimeStep = DeltaSeconds;

  FPawnMoveHit LandingHit;
  UBOOL bLanded = FALSE;
  switch (Context.Mode) {
    case PHYS_None:
      WaitStep(Context);
      break;
    case PHYS_Walking:
      WalkingStep(Context);
      break;
    case PHYS_Falling:
      bLanded = FallingStep(Context, LandingHit);
      break;
    case PHYS_Flying:
      FlyingStep(Context);
      break;
    case PHYS_Interpolating:
      DrivenStep(Context);
      break;
    default:
      PushThroughStep(Context);
      break;
  }
  if (Pawn->IsPendingKillActor()) return;
  // The step works on the context; the commit comes before the landing events, so their handlers
  // run after it. Either side may destroy the pawn, hence the tests around it.
  CommitMove(Context);
  if (Pawn->IsPendingKillActor()) return;

  if (bLanded) {
    AController* Controller = Pawn->Controller;
    const FVector Feet = LandingHit.Location - FVector(0.f, 0.f, Context.Extent.Z);
    UBOOL bHandled = FALSE;
    if (Controller && Controller->IsProbing(NAME_NotifyLanded)) {
      bHandled = Controller->eventNotifyLanded(LandingHit.Normal, LandingHit.Actor, LandingHit.PhysMaterial,
                                               LandingHit.Component, Feet);
    }
    // The controller is asked first, and the pawn's own event follows only if the controller did
    // not handle the landing.
    if (!bHandled && !Pawn->IsPendingKillActor() && Pawn->IsProbing(NAME_Landed)) {
      Pawn->eventLanded(LandingHit.Normal, LandingHit.Actor);
    }
    if (Pawn->IsPendingKillActor()) return;
    // The player's landings are worth a line: where the hero stands shows in every run.
    if (Context.HasFlag(PMF_Hero)) debugf(NAME_Log, TEXT("Hero landed: %s"), *DescribePawnMovement(Pawn));
  }
  if (Context.Mode == PHYS_Walking) Pawn->WalkingHook(0.1f);
  if (AActor* Pending = Pawn->PendingTouch) {
    Pending->eventPostTouch(Pawn);
    // PendingTouch is a linked list. One entry is served per call: the next becomes the head, and
    // the served actor is unlinked.
    Pawn->PendingTouch = Pending->PendingTouch;
    Pending->PendingTouch = nullptr;
  }
  // A stuck pawn first looks for a free spot; the notification is the last resort.
  if (Context.IsStuck() && !Pawn->IsPendingKillActor() && !Pawn->FindFreeSpot()) Pawn->NotifyStuck(Context.StuckHit);
}

// Returns TRUE when the pawn did not move, which includes a null pawn, one without a world and one
// destroyed on the way.
UBOOL MoveSmoothWalking(AGloamPawn* Pawn, const FVector& Delta, const FRotator& NewRotation) {
  if (!Pawn || !Pawn->GetWorld()) return TRUE;
  FMemMark Mark(GetThreadMemStack());
  FPawnMoveContext Context;
  InitPawnMoveContext(Context, Pawn);
  Context.TimeStep = (FLOAT)GDeltaTime;
  Context.Flags |= PMF_MoveSmooth;
  // Keeps the part of a turn not yet completed, so that it can be added back to the desired
  // rotation after the move. If the new rotation is already the desired one, nothing is kept.
  const FRotator Offset =
      NewRotation != Pawn->DesiredRotation ? CoarseRotationDelta(Pawn->DesiredRotation, Pawn->Rotation) : FRotator();

  // WalkStep multiplies by the time step, so the wanted distance is turned into a speed first: 5
  // units in 0.05 s become 100 per second and then 5 units again. The vertical part is dropped.
  Context.StepVelocity =
      IsNonZero(Delta) && Context.TimeStep > 0.f ? Horizontal(Delta / Context.TimeStep) : FVector();
  SeedFloorFromBase(Context);
  Context.Rotation = FRotator(0, NewRotation.Yaw, 0);
  BuildStepCollisionCache(Context, GetWalkingSweptBox(Context, Delta));

  if (IsNonZero(Context.StepVelocity)) {
    WalkStep(Context);
  } else {
    StepDownWhileStanding(Context);
  }
  NotifyHitWalls(Context, 0.f);
  if (Pawn->IsPendingKillActor()) return TRUE;
  // The support probes are not weighed here; the surface alone decides. Passing FALSE also lifts
  // the distance limit on the free side.
  if (Context.IsOnFloor() && !Context.IsStuck() && !Context.FloorHit.CanBeFloor()) PushOffLedge(Context, FALSE);
  Pawn->DesiredRotation = Context.Rotation + Offset;
  if (!Context.IsOnFloor() && Context.Mode == PHYS_Falling && Pawn->IsProbing(NAME_Falling)) Pawn->eventFalling();
  if (Pawn->IsPendingKillActor()) return TRUE;
  CommitMove(Context);
  if (Context.Mode == PHYS_Walking && !Pawn->IsPendingKillActor()) Pawn->WalkingHook(0.1f);
  return !IsNonZero(Context.Location - Context.StartLocation);
}
