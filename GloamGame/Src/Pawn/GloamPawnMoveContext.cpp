// The mover's move context and its primitives: sweeps with slides, step-ups, slopes and step-downs
// through the step's collision cache, the commit with its notifications, and depenetration.
#include "GloamPawnPhysics.h"

#include "GloamPawnPhysicsPrivate.h"

#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cfloat>

using namespace PawnPhysicsPrivate;

namespace {

const FQuat& TurnAboutZ(INT Sign) {
  // The angle is in radians, so each turn is 45 degrees. The quaternions are built on the first
  // call and shared afterwards, hence the const references.
  static const FQuat Plus(FVector(0.f, 0.f, 1.f), PI / 4.f);
  static const FQuat Minus(FVector(0.f, 0.f, 1.f), -PI / 4.f);
  return Sign > 0 ? Plus : Minus;
}

const FQuat& TurnAboutY(INT Sign) {
  static const FQuat Plus(FVector(0.f, 1.f, 0.f), PI / 4.f);
  static const FQuat Minus(FVector(0.f, 1.f, 0.f), -PI / 4.f);
  return Sign > 0 ? Plus : Minus;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Hits and the context.

FPawnMoveHit::FPawnMoveHit(const FCheckResult& Hit)
    : Actor(Hit.Actor),
      Location(Hit.Location),
      Normal(Hit.Normal),
      Time(Hit.bStartPenetrating ? 0.f : Hit.Time),
      Component(Hit.Component),
      PhysMaterial(Hit.PhysMaterial),
      BoneName(Hit.BoneName),
      Shape(Hit.CollisionShape) {}

// Goes back the other way from the constructor, which stores a penetrating start as time 0. A hit
// at exactly time 0 therefore comes back marked as penetrating, even if it was a plain contact.
FCheckResult FPawnMoveHit::ToCheckResult() const {
  FCheckResult Result(Time);
  Result.Actor = Actor;
  Result.Location = Location;
  Result.Normal = Normal;
  Result.Component = Component;
  Result.PhysMaterial = PhysMaterial;
  Result.BoneName = BoneName;
  Result.CollisionShape = Shape;
  Result.bStartPenetrating = Time == 0.f;
  return Result;
}

// The flag is tested first, so the cast is skipped for other pawns. It also means that the result
// is null until InitPawnMoveContext has set the flag.
AGloamPawn_Hero* FPawnMoveContext::GetHero() const { return HasFlag(PMF_Hero) ? CastToHero(Pawn) : nullptr; }

void FPawnMoveContext::AddBlockingHit(const FPawnMoveHit& Hit) {
  // Once the array is full further hits are dropped without notice, so the earliest ones are kept
  // and later ones bring no bump.
  if (NumBlockingHits < PAWNMOVE_MaxBlockingHits) BlockingHits[NumBlockingHits++] = Hit;
}

void FPawnMoveContext::AddTouch(const FPawnMoveHit& Hit) {
  if (NumTouches < PAWNMOVE_MaxTouches) Touches[NumTouches++] = Hit;
}

void InitPawnMoveContext(FPawnMoveContext& Context, AGloamPawn* Pawn) {
  // Starts from a fresh context, so flags, counts and hits from an earlier use cannot leak into
  // this step.
  Context = FPawnMoveContext();
  Context.Pawn = Pawn;
  Context.Mode = Pawn->Physics;
  Context.LandingMode = Pawn->WalkingPhysics;
  Context.StartLocation = Context.Location = Pawn->Location;
  Context.StartRotation = Context.Rotation = Pawn->Rotation;
  Context.Extent = Pawn->GetCylinderExtent();
  Context.WalkableFloorZ = Pawn->WalkableFloorZ;
  Context.StepUpHeight = Pawn->MaxStepHeight + 2.f;
  // The reach downwards equals the step-up height unless the fixed maximum is smaller. A
  // MaxStepHeight of 35 gives a step-up of 37 and a step-down of 37 or that maximum, whichever is
  // less.
  Context.StepDownHeight = Min(Context.StepUpHeight, PAWNMOVE_MaxStepDown);
  FLOAT TimeScale = Pawn->CustomTimeDilation;
  if (const AWorldInfo* Info = Pawn->GetWorldInfo()) TimeScale *= Info->TimeDilation * Info->DemoPlayTimeDilation;
  Context.TimeScale = TimeScale;
  // The smallest distance that counts as movement grows with frame time and time dilation.
  // StepDownToFloor measures its result against it.
  Context.MinMove = (FLOAT)GDeltaTime * 30.f * Pawn->GetMinMoveScale() * TimeScale;
  Context.GravityZ = Pawn->GetGravityZ();
  Context.Channel = Pawn->mMoveChannel;

  if (Pawn->bCollideActors) Context.Flags |= PMF_CollideActors;
  if (Pawn->bCollideWorld) Context.Flags |= PMF_CollideWorld;
  Context.Flags |= PMF_SnapToFloor;
  if (Pawn->mbUseFloorSupport) Context.Flags |= PMF_FloorSupport;
  if (AGloamPawn_Hero* Hero = CastToHero(Pawn)) {
    Context.Flags |= PMF_Hero;
    if (const UGloamHeroMoveSettings* Settings = Hero->GetMoveSettings()) {
      // The context borrows the settings' array instead of copying it, so the array must stay
      // alive and must not be resized while the context is in use.
      Context.SupportProbes = Settings->mSupportProbes.GetData();
      Context.NumSupportProbes = Settings->mSupportProbes.Num();
      Context.SupportGraceTime = Settings->mSupportGraceTime;
      Context.MinSupportWeight = Settings->mMinSupportWeight;
    }
    Context.UnsupportedTime = Hero->mUnsupportedTime;
    // Runs after the snap flag was set for everyone above; moved before that line, it would have
    // no effect.
    if (Hero->IsInMovementStateOfKind(14)) Context.Flags &= ~PMF_SnapToFloor;
    if (Hero->mbSuppressSupportProbes) Context.Flags |= PMF_NoSupportProbes;
  }
}

void UpdateRootMotionFlags(FPawnMoveContext& Context) {
  const USkeletalMeshComponent* Mesh = Context.Pawn->Mesh;
  if (!Mesh) return;
  // The previous mode must also have been something other than ignore, so root motion switched on
  // just now does not drive the move yet. The rotation flag below does not depend on this.
  const UBOOL bTaken = Mesh->PreviousRootMotionMode != RMM_Ignore;
  if (Mesh->RootMotionMode == RMM_Velocity && bTaken) Context.Flags |= PMF_RootMotionVelocity;
  if (Mesh->RootMotionMode == RMM_Accel && bTaken) Context.Flags |= PMF_RootMotionAccel;
  if (Context.Flags & (PMF_RootMotionVelocity | PMF_RootMotionAccel)) Context.Flags |= PMF_RootMotion;
  if (Mesh->RootMotionRotationMode == RMRM_RotateActor) Context.Flags |= PMF_RootMotionRotation;
}

void SeedFloorFromBase(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  // A floor already found in this step takes precedence over the one remembered from the pawn.
  if (Context.IsOnFloor() || !Pawn->Base) return;
  Context.FloorHit = FPawnMoveHit();
  Context.FloorHit.Normal = Pawn->Floor;
  Context.FloorHit.Actor = Pawn->Base;
  Context.FloorHit.Component = Pawn->Base->CollisionComponent;
  // PMF_FloorChanged is left alone on purpose of meaning: the pawn already has this base, so
  // CommitMove has no new floor to apply.
  Context.Flags |= PMF_OnFloor;
}

void BuildStepCollisionCache(FPawnMoveContext& Context, const FBox& SweptBox) {
  // Simple collision for the elements: the mover sweeps boxes.
  BuildPrimitiveCache(Context.Cache, Context.Pawn, 0, SweptBox.Min, SweptBox.Max);
}

void UpdateStepRotation(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  // Both calls come before the desired rotation is read, so a change they make to it still counts
  // in this step.
  Pawn->CheckDesiredRotation();
  Pawn->PreRotationHook(Context.TimeStep);
  USkeletalMeshComponent* Mesh = Pawn->Mesh;
  const FQuat Identity(0.f, 0.f, 0.f, 1.f);
  if (Context.HasFlag(PMF_RootMotionRotation) && Mesh && DiffersFromIdentity(Mesh->RootMotionDelta.Rotation)) {
    // The root motion turn is applied on top of the rotation at the start of the step. A result
    // too short to normalise falls back to identity instead of being divided by almost nothing.
    FQuat Turned = Context.StartRotation.Quaternion() * Mesh->RootMotionDelta.Rotation;
    Turned = Turned.SizeSquared() > PAWNMOVE_NormalizeFloor ? Turned.GetNormalized(0.f) : Identity;
    Context.Rotation = Turned.Rotator();
    Pawn->DesiredRotation = Context.Rotation;
    // The turn is used up here; left in place, it could be applied a second time.
    Mesh->RootMotionDelta.Rotation = Identity;
  } else if (Pawn->DesiredRotation == Pawn->Rotation && !Pawn->IsHumanControlled()) {
    return;
  } else {
    // The desired yaw is taken whole, with no rate limit here, while pitch and roll are levelled.
    // A pawn under human control comes this way even when its rotation already matches.
    Context.Rotation = FRotator(0, Pawn->DesiredRotation.Yaw, 0);
  }
  Pawn->AngularVelocity = GetAngularVelocity(Context.StartRotation, Context.Rotation, Context.TimeStep);
}

// ----------------------------------------------------------------------------------------------
// Swept boxes.

FBox GetWalkingSweptBox(const FPawnMoveContext& Context, const FVector& Delta) {
  const FVector& S = Context.Location;
  FBox Box(S, S);
  Box += S + Delta;
  // The turned copies widen the box for slides. A Delta of (100, 0, 0) becomes about (70.7, 70.7,
  // 0) and (70.7, -70.7, 0), while one slide along a vertical wall drifts sideways by at most half
  // of Delta, here 50. Sweeps consult nothing but the cache, so the box has to cover where the
  // step can go.
  Box += S + TurnAboutZ(1).RotateVector(Delta);
  Box += S + TurnAboutZ(-1).RotateVector(Delta);
  const FLOAT U = Context.StepUpHeight;
  // The small deduction keeps the denominator above zero even for a walkable limit of exactly 1.
  const FLOAT Q = Context.WalkableFloorZ - 0.0001f;
  // How far a walkable slope runs while it rises a step.
  const FLOAT Denominator = 1.f - Q * Q;
  // For a surface whose normal has Z = Q, run over rise is Q / sqrt(1 - Q * Q). With Q = 0.8 and a
  // step of 30 the run is 30 * 0.8 / 0.6 = 40.
  const FLOAT SlopeRun = Denominator > 0.f ? U * Q / appSqrt(Denominator) : 0.f;
  const FLOAT Side = SlopeRun + Context.Extent.X + PAWNMOVE_SweptBoxMargin;
  // Room for a full step both ways: StepUp raises the box by the step height and StepDownToFloor
  // lowers it by no more than that.
  Box.Min -= FVector(Side, Side, U + 2.f + Context.Extent.Z + PAWNMOVE_SweptBoxMargin);
  Box.Max += FVector(Side, Side, U + Context.Extent.Z + PAWNMOVE_SweptBoxMargin);
  return Box;
}

FBox GetFallingSweptBox(const FPawnMoveContext& Context, const FVector& Delta) {
  const FVector& S = Context.Location;
  FBox Box(S, S);
  Box += S + Delta;
  Box += S + TurnAboutZ(1).RotateVector(Delta);
  Box += S + TurnAboutZ(-1).RotateVector(Delta);
  Box += S + TurnAboutY(1).RotateVector(Delta);
  Box += S - TurnAboutY(-1).RotateVector(Delta);
  const FVector Grow = Context.Extent + FVector(1.f, 1.f, 1.f) * PAWNMOVE_SweptBoxMargin;
  Box.Min -= Grow;
  Box.Max += Grow;
  return Box;
}

FBox GetFlyingSweptBox(const FPawnMoveContext& Context, const FVector& Delta, UBOOL bFlying) {
  const FVector& S = Context.Location;
  FBox Box(S, S);
  Box += S + Delta;
  const FVector Grow = Context.Extent + FVector(1.f, 1.f, 1.f) * PAWNMOVE_SweptBoxMargin;
  Box.Min -= Grow;
  Box.Max += Grow;
  // StepUp needs headroom of a whole step, so the top is raised for flying alone; the other
  // callers get a box around the straight move.
  if (bFlying) Box.Max.Z += Context.StepUpHeight;
  return Box;
}

// ----------------------------------------------------------------------------------------------
// Sweeps.

UBOOL SweepMove(FPawnMoveContext& Context, FVector& Delta, FPawnMoveHit& Hit) {
  // Delta goes in as the wanted move and comes out as the part not yet travelled, which lets
  // callers slide with the rest. With nothing to move, Hit is left untouched.
  if (!IsNonZero(Delta)) return FALSE;
  const FVector Dir = SafeDirection(Delta);
  const FVector Start = Context.Location;
  // The sweep runs one skin further than the move, so a surface just beyond the destination is
  // noticed before the box comes to rest against it.
  const UBOOL bHit = CacheSweep(Context, Start, Start + Delta + Dir * PAWNMOVE_Skin, Context.Extent, Hit);
  FVector Move = Delta;
  if (bHit) {
    if (Hit.Time <= 0.f) {
      // The box touches or overlaps something at the very start. Neither the location nor Delta
      // changes, and the flag tells callers that the hit is no ordinary obstacle.
      Context.Flags |= PMF_Stuck;
      Context.StuckHit = Hit;
      return TRUE;
    }
    // Back off so that the box rests a skin away from the surface, measured along the normal.
    const FLOAT D = Dir | Hit.Normal;
    // Keeping one skin along the normal takes more distance along a slanted path. Head on, D = -1
    // and the box backs off one skin; at D = -0.5 it backs off two.
    FLOAT K = D >= 0.f ? -PAWNMOVE_Skin : PAWNMOVE_Skin / D;
    K -= 0.0001f;
    Move = Delta * Hit.Time + Dir * K;
    // The back-off uses up the whole approach, so the box stays where it is. The hit is still
    // reported, and all of Delta remains for a slide.
    if ((Move | Delta) <= 0.f) return TRUE;
  }
  // If no clear spot is found near the destination, the box does not move and Delta stays whole.
  // Otherwise Move may include a nudge, and the remainder is worked out from the nudged move.
  if (ResolveDestinationOverlap(Context, Move, PAWNMOVE_DestinationNudge, PAWNMOVE_DestinationTries)) {
    Context.Location += Move;
    Delta -= Move;
  }
  return bHit;
}

UBOOL ResolveDestinationOverlap(FPawnMoveContext& Context, FVector& Move, FLOAT Nudge, INT Tries) {
  // The test box is larger by a little more than one nudge, so an accepted place has clearance on
  // all sides.
  const FVector Grown = Context.Extent + FVector(Nudge + 0.0001f, Nudge + 0.0001f, Nudge + 0.0001f);
  FVector Test = Move;
  for (INT Try = 0;; ++Try) {
    FPawnMoveHit Overlap;
    if (!OverlapsAt(Context, Context.Location + Test, Grown, &Overlap)) {
      Move = Test;
      return TRUE;
    }
    // Tries counts nudges, not tests: with 2, three places are tested. On failure Move keeps the
    // caller's value, since the nudges went into Test.
    if (Try >= Tries) return FALSE;
    Test += Overlap.Normal * Nudge;
  }
}

UBOOL SlideAlongWalls(FPawnMoveContext& Context, FVector& Delta, FPawnMoveHit& Hit, UBOOL bHit) {
  if (!bHit || !IsNonZero(Delta)) return bHit;
  // Floors and ceilings are left to the caller. For them the hit comes back as it was and Delta is
  // not spent.
  if (Context.IsWalkable(Hit.Normal) || Hit.Normal.Z <= PAWNMOVE_CeilingZ) return bHit;
  // The normal is flattened so that a leaning wall cannot turn forward motion into climbing; the
  // vertical part of Delta passes through unchanged.
  const FVector Normal = SafeDirection(Horizontal(Hit.Normal));
  if ((Delta | Normal) > 0.f) return bHit;
  Context.AddBlockingHit(Hit);
  const FVector Incoming = Delta;
  // Takes out the part going into the wall. With (10, 0, 0) left and a normal of (-0.6, 0.8, 0),
  // the dot product is -6 and the slide becomes (6.4, 4.8, 0).
  FVector Slide = Delta - Normal * (Delta | Normal);
  if ((Slide | Incoming) < 0.f) return bHit;
  Delta = Slide;
  FPawnMoveHit Second;
  UBOOL bSecond = SweepMove(Context, Delta, Second);
  if (bSecond && !Context.IsWalkable(Second.Normal) && Second.Normal.Z > PAWNMOVE_CeilingZ && !Context.IsStuck()) {
    Context.AddBlockingHit(Second);
    const FVector SecondNormal = SafeDirection(Horizontal(Second.Normal));
    const FVector Along = Delta - SecondNormal * (Delta | SecondNormal);
    // The second slide is taken when it does not lead back against the original move. In a tight
    // corner the test fails and the pawn stops there, instead of being thrown from wall to wall.
    if ((Delta | SecondNormal) <= 0.f && (Along | Incoming) >= 0.f) {
      Delta = Along;
      FPawnMoveHit Third;
      const UBOOL bThird = SweepMove(Context, Delta, Third);
      // Hit is replaced even when the third sweep met nothing, so callers should read it after a
      // TRUE result and not otherwise.
      Hit = Third;
      return bThird;
    }
  }
  if (bSecond) Hit = Second;
  return bSecond;
}

UBOOL StepUp(FPawnMoveContext& Context, FVector& Delta) {
  // A failed step-up has to leave no trace in the place, the remaining move or the recorded hits,
  // so that the caller can try something else from the same state.
  const FVector SavedLocation = Context.Location;
  const FVector SavedDelta = Delta;
  const INT SavedBlocking = Context.NumBlockingHits;
  const INT SavedTouches = Context.NumTouches;
  FLOAT H = Context.StepUpHeight;

  // The hero climbs only as high as the ground under the destination needs.
  if (Context.HasFlag(PMF_Hero)) {
    const FLOAT FeetZ = Context.StartLocation.Z - Context.Extent.Z;
    const FVector From = FVector(Context.StartLocation.X, Context.StartLocation.Y, FeetZ + H) + Delta;
    FPawnMoveHit Ground;
    // A flat box is dropped from step height above the destination, over twice that height. Ground
    // found 10 units above the feet lowers H to 12, which avoids a needless climb under low
    // ceilings.
    if (CacheSweep(Context, From, From - FVector(0.f, 0.f, 2.f * H), FVector(Context.Extent.X, Context.Extent.X, 0.f),
                   Ground)) {
      H = Ground.Location.Z + 2.f - FeetZ;
    }
  }

  // An upward part of Delta is added to the climb here. It is not taken off again on the way down,
  // so the pawn keeps that height.
  FVector Up(0.f, 0.f, H + Max(Delta.Z, 0.f));
  FPawnMoveHit UpHit;
  SweepMove(Context, Up, UpHit);

  FVector Across = Horizontal(Delta);
  FPawnMoveHit AcrossHit;
  const UBOOL bAcross = SweepMove(Context, Across, AcrossHit);
  SlideAlongWalls(Context, Delta, AcrossHit, bAcross);

  // After the sweep Up.Z holds the climb that was not made, so this descends just what was gained.
  // With H = 37 and a ceiling after 20, 17 is left and Down is 17 - 37 = -20.
  FVector Down(0.f, 0.f, Up.Z - H + Min(Delta.Z, 0.f));
  FPawnMoveHit DownHit;
  // Meeting nothing on the way down still counts as success; what undoes the step is landing on
  // something that cannot be stepped on.
  if (SweepMove(Context, Down, DownHit) && !DownHit.CanStepUpOn()) {
    Context.Location = SavedLocation;
    Delta = SavedDelta;
    Context.NumBlockingHits = SavedBlocking;
    Context.NumTouches = SavedTouches;
    return FALSE;
  }
  Context.Flags |= PMF_SteppedUp;
  return TRUE;
}

UBOOL SlideAlongSlope(FPawnMoveContext& Context, FVector& Delta, const FPawnMoveHit& SlopeHit, FPawnMoveHit& BestHit) {
  FVector Move = Delta - SlopeHit.Normal * (Delta | SlopeHit.Normal);
  // The slide may follow the slope down or sideways, but must not carry the pawn up it.
  if (Move.Z > 0.f) Move.Z = 0.f;
  Delta = Move;
  // Marks where this slide's hits begin, so that walls recorded earlier in the step are not
  // mistaken for what it met.
  const INT FirstRecorded = Context.NumBlockingHits;
  FPawnMoveHit Hit;
  const UBOOL bHit = SweepMove(Context, Delta, Hit);
  FPawnMoveHit SlideHit = Hit;
  const UBOOL bSlide = SlideAlongWalls(Context, Delta, SlideHit, bHit);
  // FALSE does not mean that nothing moved: the location may have changed, and a caller that gives
  // up has to restore it.
  if (!bHit || !bSlide) return FALSE;
  // The most floor-like of what the slide met, the walkable surface it may have reached included.
  BestHit = Hit;
  // The largest normal Z is the flattest surface. The recorded hits are searched too, because a
  // later slide may have replaced the hit of a flatter one.
  if (SlideHit.Normal.Z > BestHit.Normal.Z) BestHit = SlideHit;
  for (INT i = FirstRecorded; i < Context.NumBlockingHits; ++i) {
    if (Context.BlockingHits[i].Normal.Z > BestHit.Normal.Z) BestHit = Context.BlockingHits[i];
  }
  return TRUE;
}

UBOOL StepDownToFloor(FPawnMoveContext& Context, const FVector& Direction) {
  const FVector SavedLocation = Context.Location;
  const INT SavedTouches = Context.NumTouches;
  auto StartFalling = [&Context]() {
    // Changes the context alone. The pawn's own physics mode follows in CommitMove, which acts on
    // these flags.
    Context.Mode = PHYS_Falling;
    Context.Flags &= ~PMF_OnFloor;
    Context.Flags |= PMF_FloorChanged;
  };
  auto Restore = [&]() {
    Context.Location = SavedLocation;
    Context.NumTouches = SavedTouches;
  };

  FVector Down(0.f, 0.f, -Context.StepDownHeight);
  FPawnMoveHit Hit;
  const UBOOL bHit = SweepMove(Context, Down, Hit);
  if (!bHit || Context.IsStuck()) {
    // Without ground in reach the drop is taken back, so the fall starts at walking height and not
    // a step lower. When stuck, the place is restored as well but the mode is kept.
    Restore();
    if (!bHit && !Context.IsStuck()) StartFalling();
  } else if (Context.IsWalkable(Hit.Normal)) {
    Context.Flags |= PMF_OnFloor | PMF_FloorChanged;
    Context.FloorHit = Hit;
  } else if (Hit.Normal.Z > 0.f && (Hit.Normal | Direction) < 0.f) {
    const FLOAT NZ = Hit.Normal.Z;
    // Projecting a vertical drop onto a slope leaves 1 - NZ * NZ of its height, so the drop is
    // divided by that to descend about one step. With NZ = 0.6 and a step of 32, 32 / 0.64 = 50;
    // the vector is -49.9, and its projection descends about 31.9.
    FVector Slope(0.f, 0.f, 0.1f - Context.StepUpHeight / (1.f - NZ * NZ));
    FPawnMoveHit Best;
    if (SlideAlongSlope(Context, Slope, Hit, Best) && Context.IsWalkable(Best.Normal)) {
      Context.Flags |= PMF_OnFloor | PMF_FloorChanged;
      Context.FloorHit = Best;
    } else {
      Restore();
      StartFalling();
    }
  } else {
    StartFalling();
  }
  // Reports whether the pawn moved noticeably, not whether it found a floor; for that, look at the
  // mode and PMF_OnFloor.
  return MovedAtLeast(SavedLocation, Context.Location, Context.MinMove);
}

void GatherTouches(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  // The pawn must still stand at its old location, since touches are gathered on the straight line
  // from there to the new one. After the commit has moved it, that line would have no length.
  if (!IsNonZero(Context.Location - Pawn->Location) || Context.Cache.TouchCount == 0) return;
  FCheckResultList Hits;
  if (!LineCheckCachedPrimitives(Context.Cache, Pawn->Location, Context.Location, Context.Extent, FALSE, Hits)) {
    return;
  }
  for (FCheckResult* Hit = Hits.GetHead(); Hit && Context.NumTouches < PAWNMOVE_MaxTouches; Hit = Hit->GetNext()) {
    Context.AddTouch(FPawnMoveHit(*Hit));
  }
}

// ----------------------------------------------------------------------------------------------
// The commit.

namespace {

// A rider's placement before it was moved, kept so that a failed commit can put it back.
struct FAttachedMove {
  AActor* Actor;
  FVector Location;
  FRotator Rotation;
};

// Moves what rides on the pawn (not on its bones) with it; FALSE, having moved back whatever it
// moved, when one of them cannot follow.
UBOOL MoveAttachedActors(FPawnMoveContext& Context, const FRotator& RotationChange, const FVector& Move) {
  AGloamPawn* Pawn = Context.Pawn;
  UWorld* World = Pawn->GetWorld();
  if (!World || Pawn->Attached.Num() == 0) return TRUE;
  // Built from the pawn's new placement, so CommitMove must write the location and rotation before
  // calling this.
  const FMatrix PawnFrame = FRotationTranslationMatrix(Pawn->Rotation, Pawn->Location);
  TArray<FAttachedMove> Moved;
  UBOOL bFailed = FALSE;
  // A copy, because moving riders can run code that attaches or detaches actors and so changes the
  // list during the loop.
  const TArray<AActor*> Riders = Pawn->Attached;
  for (AActor* Rider : Riders) {
    if (!Rider || Rider->IsPendingKillActor() || Rider->Base != Pawn || Rider->BaseSkelComponent) continue;
    // Recorded before the move, so a rider that gets only part of the way is put back too.
    Moved.AddItem({Rider, Rider->Location, Rider->Rotation});
    FCheckResult Hit(1.f);
    if (Rider->Physics == PHYS_Interpolating || Rider->bHardAttach) {
      const FVector NewLocation = PawnFrame.TransformFVector(Rider->RelativeLocation);
      const FRotator NewRotation = (FRotationMatrix(Rider->RelativeRotation) * PawnFrame.RemoveTranslation()).Rotator();
      World->MoveActor(Rider, NewLocation - Rider->Location, NewRotation, MOVE_IgnoreBases, Hit);
      // These riders must keep an exact place relative to the pawn, so any obstruction fails the
      // whole move. The looser riders below may lag behind and fail it only by blocking the pawn.
      if (Hit.Time < 1.f || Rider->Rotation != NewRotation) bFailed = TRUE;
    } else if (Rider->bIgnoreBaseRotation) {
      World->MoveActor(Rider, Move, Rider->Rotation, MOVE_IgnoreBases, Hit);
    } else {
      FRotator NewRotation = Rider->Rotation + RotationChange;
      if (AController* Controller = Cast<AController>(Rider)) {
        // The controller may settle on another rotation in this event, so its own value is read
        // back and used.
        Controller->eventUpdatePawnRotation(NewRotation);
        NewRotation = Controller->Rotation;
      }
      World->MoveActor(Rider, Move, NewRotation, MOVE_IgnoreBases, Hit);
    }
    if (!bFailed && !Rider->IsPendingKillActor() && Rider->IsBlockedBy(Pawn) && Rider->IsOverlapping(Pawn) &&
        World->ResolveEncroachment(Rider, Pawn)) {
      bFailed = TRUE;
    }
    if (bFailed || Pawn->IsPendingKillActor()) break;
  }
  if (!bFailed) return TRUE;
  // Undone in reverse order. Each offset is taken from the rider's present location, so it is
  // right however far the rider got.
  for (INT i = Moved.Num() - 1; i >= 0; --i) {
    AActor* Rider = Moved[i].Actor;
    if (!Rider || Rider->IsPendingKillActor()) continue;
    FCheckResult Hit(1.f);
    World->MoveActor(Rider, Moved[i].Location - Rider->Location, Moved[i].Rotation, MOVE_IgnoreBases | MOVE_NoFail,
                     Hit);
  }
  return FALSE;
}

}  // namespace

UBOOL CommitMove(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  // Has to come first, while the pawn's location is still the old one.
  GatherTouches(Context);

  const FVector OldLocation = Pawn->Location;
  const FRotator OldRotation = Pawn->Rotation;
  // Written directly, without another collision test: the step's sweeps have already chosen this
  // place.
  Pawn->Location = Context.Location;
  Pawn->Rotation = Context.Rotation;
  Pawn->ForceUpdateComponents();

  if (Context.HasFlag(PMF_FloorChanged)) {
    AActor* FloorActor = Context.IsOnFloor() ? Context.FloorHit.Actor : nullptr;
    const FVector FloorNormal = Context.IsOnFloor() ? Context.FloorHit.Normal : FVector(0.f, 0.f, 1.f);
    if (Context.Mode != Pawn->Physics) {
      // The floor goes along with the new mode, so no separate SetBase is needed. A pawn without a
      // floor passes a null base and an upright normal.
      Pawn->SetPhysics((EPhysics)Context.Mode, FloorActor, FloorNormal);
    } else if (FloorActor != Pawn->Base || IsNonZero(FloorNormal - Pawn->Floor)) {
      Pawn->SetBase(FloorActor, FloorNormal);
    }
  } else if (Context.Mode != Pawn->Physics) {
    Pawn->SetPhysics((EPhysics)Context.Mode, Pawn->Base, Pawn->Floor);
  }
  // Changing the mode or base can run code that destroys the pawn, hence the check here and after
  // the other calls that may do so.
  if (Pawn->IsPendingKillActor()) return FALSE;

  const FRotator RotationChange = CoarseRotationDelta(Pawn->Rotation, OldRotation);
  if (!MoveAttachedActors(Context, RotationChange, Pawn->Location - OldLocation)) {
    // A rider could not follow. The pawn returns to its old place and the move reports failure
    // before any hit or touch is announced.
    Pawn->Location = OldLocation;
    Pawn->Rotation = OldRotation;
    Pawn->ForceUpdateComponents();
    return FALSE;
  }
  if (Pawn->IsPendingKillActor()) return FALSE;

  // The pawn has moved on its base, so its stored offset is brought up to date. Hard-attached and
  // interpolating actors are left out because their place is derived from that offset, as
  // MoveAttachedActors does for riders.
  if (Pawn->Base && !Pawn->bHardAttach && Pawn->Physics != PHYS_Interpolating && !Pawn->BaseSkelComponent) {
    const FMatrix Frame = Pawn->GetBaseFrame();
    Pawn->RelativeLocation = Frame.InverseSafe().TransformFVector(Pawn->Location);
    if (Pawn->Rotation != OldRotation && !Pawn->bIgnoreBaseRotation) {
      Pawn->RelativeRotation = (FRotationMatrix(Pawn->Rotation) * Frame.RemoveTranslation().InverseSafe()).Rotator();
    }
  }
  NotifyBlockingHits(Context);
  // From here on the move has been made, so the result is TRUE even if a notification destroyed
  // the pawn. Callers must not take TRUE to mean that it still exists.
  if (Pawn->IsPendingKillActor()) return TRUE;
  NotifyTouches(Context);
  if (Pawn->IsPendingKillActor()) return TRUE;
  Pawn->UnTouchActors();
  if (!Pawn->IsPendingKillActor()) Pawn->UpdatePhysicsVolume();
  return TRUE;
}

void NotifyBlockingHits(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  // The pawn is checked again on each pass because the previous notification may have destroyed
  // it. Hits are not merged, so an actor met twice is notified twice.
  for (INT i = 0; i < Context.NumBlockingHits && !Pawn->IsPendingKillActor(); ++i) {
    const FPawnMoveHit& Hit = Context.BlockingHits[i];
    AActor* Other = Hit.Actor;
    if (IsWorldGeometry(Context, Other)) {
      Pawn->NotifyHitWorld(Hit.Location, Hit.Normal);
    } else if (Other && Other != Pawn && !Pawn->IsBasedOn(Other) && !Other->IsPendingKillActor()) {
      // The other actor hears of the bump first, and the pawn hears only if it survived that. The
      // pawn's own base is left out, since standing on it is no bump.
      Other->NotifyBump(Pawn, Pawn->CollisionComponent, Hit.Normal);
      if (!Pawn->IsPendingKillActor()) Pawn->NotifyBump(Other, Hit.Component, Hit.Normal);
    }
  }
}

void NotifyTouches(FPawnMoveContext& Context) {
  AGloamPawn* Pawn = Context.Pawn;
  for (INT i = 0; i < Context.NumTouches && !Pawn->IsPendingKillActor(); ++i) {
    const FPawnMoveHit& Touch = Context.Touches[i];
    // An earlier touch may have destroyed this actor, so it is checked just before use.
    if (!Touch.Actor || Touch.Actor == Pawn || Touch.Actor->IsPendingKillActor()) continue;
    Pawn->BeginTouch(Touch.Actor, Touch.Component, Touch.Location, Touch.Normal);
  }
}

// ----------------------------------------------------------------------------------------------
// Depenetration.

UBOOL FindFreeSpot(AGloamPawn* Pawn) {
  if (!Pawn || !Pawn->GetWorld()) return FALSE;
  // Gives back, on leaving the function, whatever is taken from the thread's memory stack after
  // this point.
  FMemMark Mark(GetThreadMemStack());
  FPawnMoveContext Context;
  InitPawnMoveContext(Context, Pawn);
  const FVector Reach = Context.Extent + FVector(36.f, 36.f, 36.f);
  BuildPrimitiveCache(Context.Cache, Pawn, 0, Context.Location - Reach, Context.Location + Reach);

  // The search grows a small box to full size, so the first pushes come from what is nearest the
  // centre. Offsets found at one scale are carried to the next.
  static const FLOAT Scales[] = {0.01f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.95f, 1.f};
  constexpr INT NumScales = sizeof(Scales) / sizeof(Scales[0]);
  FVector Offset;
  INT ScaleIndex = 0;
  INT Pushes = 0;
  FVector Reference;
  UBOOL bHaveReference = FALSE;
  UBOOL bFound = FALSE;
  // A free spot needs 12 passes, one for each scale, which leaves at most 18 of the 30 for pushes.
  for (INT Iteration = 0; Iteration < 30; ++Iteration) {
    const FLOAT Scale = Scales[ScaleIndex];
    const FVector Here = Context.Location + Offset;
    FPawnMoveHit Overlap;
    if (!OverlapsAt(Context, Here, (Context.Extent + FVector(0.085f, 0.085f, 0.085f)) * Scale, &Overlap)) {
      if (ScaleIndex == NumScales - 1) {
        bFound = TRUE;
        break;
      }
      ++ScaleIndex;
      Pushes = 0;
      continue;
    }
    // The centre itself is inside something: no way out from here.
    if (Iteration == 0) break;
    ++Pushes;
    FVector Push = Overlap.Normal * 3.5f;
    if (Overlap.Shape) {
      FCheckResult Probe;
      const FVector ProbeExtent = (Context.Extent + FVector(0.1f, 0.1f, 0.1f)) * Scale;
      // In this call the end comes before the start: the probe runs from 20 units outside the
      // surface to 10 units inside. Its result is used if the two normals agree within about 45
      // degrees; otherwise the push stays at 3.5 units.
      if (!Overlap.Shape->LineCheck(Probe, Here - Overlap.Normal * 10.f, Here + Overlap.Normal * 20.f, ProbeExtent,
                                    Context.Cache.TraceFlags | TRACE_Accurate) &&
          (Probe.Normal | Overlap.Normal) > 0.7f) {
        FVector Target = Probe.Location;
        if (Context.IsWalkable(Probe.Normal) && Context.Mode != PHYS_Walking) Target.Z += 1.f;
        const FVector ToTarget = Target - Here;
        // Goes one unit past the contact point, so a target 4 units away gives a push of 5.
        Push = SafeDirection(ToTarget) * (ToTarget.Size() + 1.f);
      }
    }
    if (Pushes >= 2) {
      // Pushing again at one scale: small steps, all one way.
      FVector Step = SafeDirection(Push) * 3.5f;
      if (!bHaveReference) {
        Reference = SafeDirection(Push);
        bHaveReference = TRUE;
      } else if ((Step | Reference) < 0.f) {
        // Two facing surfaces would push the box back and forth forever. Turning every step to the
        // side of the first repeated push makes it creep out one way; that reference is kept for
        // all later scales.
        Step = -Step;
      }
      Push = Step;
    }
    Offset += Push;
  }
  // A shift of the pawn's own half size or more on any axis is refused, as it could land beyond a
  // wall. A zero offset means that the pawn was already free, and also returns FALSE.
  if (!bFound || !IsNonZero(Offset) || Abs(Offset.X) >= Context.Extent.X || Abs(Offset.Y) >= Context.Extent.Y ||
      Abs(Offset.Z) >= Context.Extent.Z) {
    return FALSE;
  }
  Context.Location += Offset;
  FVector Back = -Offset;
  FPawnMoveHit Hit;
  // Sweeps from the free spot back towards the old place, so the pawn ends as near to it as the
  // surfaces allow.
  SweepMove(Context, Back, Hit);
  Context.Flags &= ~PMF_Stuck;
  CommitMove(Context);
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// What the steps share.

namespace PawnPhysicsPrivate {

UBOOL CacheSweep(const FPawnMoveContext& Context, const FVector& Start, const FVector& End, const FVector& Extent,
                 FPawnMoveHit& OutHit) {
  FCheckResultList Hits;
  // On a miss OutHit keeps what it held, so callers should read it after a TRUE result. On a hit
  // the head of the list is the one reported.
  if (!LineCheckCachedPrimitives(Context.Cache, Start, End, Extent, TRUE, Hits)) return FALSE;
  OutHit = FPawnMoveHit(*Hits.GetHead());
  return TRUE;
}

UBOOL OverlapsAt(const FPawnMoveContext& Context, const FVector& Location, const FVector& Extent, FPawnMoveHit* Hit) {
  FCheckResultList Hits;
  if (!OverlapCachedPrimitives(Context.Cache, Location, Extent, TRUE, Hits)) return FALSE;
  // Hit may be null when the caller wants only a yes or no.
  if (Hit) *Hit = FPawnMoveHit(*Hits.GetHead());
  return TRUE;
}

UBOOL IsWorldGeometry(const FPawnMoveContext& Context, const AActor* Actor) {
  if (!Actor) return FALSE;
  UWorld* World = Context.Pawn->GetWorld();
  // The world's info actor counts as world geometry too, so hits on it go to NotifyHitWorld and
  // not to NotifyBump.
  return Actor->bWorldGeometry || (World && Actor == World->GetWorldInfo());
}

FVector GetAngularVelocity(const FRotator& From, const FRotator& To, FLOAT TimeStep) {
  if (From == To || TimeStep <= 0.f) return FVector();
  FQuat Change = To.Quaternion() * From.Quaternion().Inverse();
  // The shorter way round.
  if (Change.W < 0.f) Change = -Change;
  FVector Axis;
  FLOAT Angle;
  Change.ToAxisAndAngle(Axis, Angle);
  return Axis * (Angle / TimeStep);
}

FRotator CoarseRotationDelta(const FRotator& A, const FRotator& B) {
  // Clearing the two lowest bits hides tiny rounding differences: 1003 and 1000 both become 1000
  // and give 0. Across a boundary a change of one unit shows as 4, as with 999 and 1000.
  return FRotator((A.Pitch & ~3) - (B.Pitch & ~3), (A.Yaw & ~3) - (B.Yaw & ~3), (A.Roll & ~3) - (B.Roll & ~3));
}

}  // namespace PawnPhysicsPrivate
