// The pawn's collision: a cylinder resize that first tests the room around the pawn and grows in
// steps, pushed away from what is in the way; blocking on and off; the game's cylinder overlap
// test; the overlap query that tags the hero and the NPCs with their own channels.
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"

#include "CollisionQuery.h"
#include "GloamPawn_NPC.h"
#include "FMemStack.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// A resize is a request that can outlive its call: SetCollisionSize stores the wanted radius and
// height and raises the pending flag, and ApplyCollisionSize works towards them and drops the flag
// once they are reached. CanResizeAt tries the full size first; if that is blocked, its hits steer
// the search for a place where a smaller growth fits. Overlap tests are a separate matter:
// mCollisionAlgorithm chooses between the engine's test and the cylinder test here.
// QueryPawnOverlaps asks the query layer directly and reports one hit per owner.
static_assert(GLOAMPAWN_HeroChannel == GCC_GameChannel12 && GLOAMPAWN_NPCChannel == GCC_GameChannel13,
              "the pawns' own channels are game channels of the query layer");

namespace {

// Growth per call, the margin of the overlap tests, the push-out steps, and the tolerances.
constexpr FLOAT MaxGrowthPerStep = 2.f;
constexpr FLOAT OverlapMargin = 0.1f;
constexpr FLOAT MinPushStep = 2.f;
constexpr INT MaxPushSteps = 50;
constexpr FLOAT SizeTolerance = 1e-8f;
constexpr FLOAT MoveTolerance = 1e-4f;
// A cylinder pair overlaps only when it overlaps horizontally by more than this (squared units).
constexpr FLOAT CylinderOverlapDepth = -0.1f;

DWORD GetResizeChannels() { return MapTraceFlagsToCollisionChannels(GLOAMPAWN_ResizeTraceFlags); }

UBOOL GatherCylinderHits(AGloamPawn* _Pawn, const FVector& _Centre, FLOAT _Radius, FLOAT _Height,
                         TArray<FCollisionQueryHit>& _Hits) {
  // The mark gives the query's temporary memory back to the thread's stack on return.
  FMemMark Mark(GetThreadMemStack());
  const FGJKGeomExtentCylinder Shape(_Centre, _Radius, _Height);
  return FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeOverlap(Shape, GetResizeChannels()), _Pawn, _Hits);
}

UBOOL DiffersFrom(const FVector& _A, const FVector& _B) {
  return Abs(_A.X - _B.X) >= MoveTolerance || Abs(_A.Y - _B.Y) >= MoveTolerance || Abs(_A.Z - _B.Z) >= MoveTolerance;
}

// The size applied to the cylinder, the base offset first following its height.
void ApplySize(AGloamPawn* _Pawn, FLOAT _Radius, FLOAT _Height) {
  // A base offset of zero means the pawn does not use one, and it must stay zero: CanResizeAt and
  // ApplyCollisionSize read it to decide whether the centre rises with the height.
  if (_Pawn->mBaseTranslationOffset != 0.f) _Pawn->SetBaseTranslationOffset(-_Height);
  if (_Pawn->CylinderComponent) _Pawn->CylinderComponent->SetCylinderSize(_Radius, _Height);
}

// A cylinder at _A against one at _B: overlapping only when they meet vertically and overlap
// horizontally by more than the depth threshold.
UBOOL CylindersOverlap(const FVector& _A, FLOAT _RadiusA, FLOAT _HeightA, const FVector& _B, FLOAT _RadiusB,
                       FLOAT _HeightB) {
  const FLOAT DZ = _A.Z - _B.Z;
  // Comparing squares spares the absolute value. Half heights of 44 and 44 stop meeting at a
  // vertical distance of 88, and mere touching is no overlap.
  if (DZ * DZ >= Square(_HeightA + _HeightB)) return FALSE;
  // Negative when the circles overlap. With radii of 30 and 30, a distance of 60 gives 0 and no
  // overlap, while 59.99 gives about -1.2 and overlaps.
  const FLOAT Horizontal = Square(_A.X - _B.X) + Square(_A.Y - _B.Y) - Square(_RadiusA + _RadiusB);
  return Horizontal < CylinderOverlapDepth;
}

// A cylinder turned upside down does not pass, since its axis has a Z of -1.
UBOOL IsUpright(const UPrimitiveComponent* _Primitive) {
  const FVector Up = _Primitive->LocalToWorld.GetAxis(2).SafeNormal();
  return Abs(Up.Z - 1.f) < 1e-4f;
}

}  // namespace

UBOOL AGloamPawn::SetCollisionSize(FLOAT _Radius, FLOAT _Height) {
  // A size that is not finite is refused before it can be stored as the wanted one.
  if (!appIsFinite(_Radius) || !appIsFinite(_Height)) return FALSE;
  const UBOOL bSameAsAsked = _Radius == mDesiredCollisionRadius && _Height == mDesiredCollisionHeight;
  const UBOOL bSameAsNow = CylinderComponent && CylinderComponent->CollisionRadius == _Radius &&
                           CylinderComponent->CollisionHeight == _Height;
  // Both must match. If 40 is still pending on a cylinder of 34 and 34 is asked for, the size is
  // right already, but the old request has to be replaced or the pawn would go on growing.
  if (bSameAsAsked && bSameAsNow) return TRUE;
  mDesiredCollisionRadius = _Radius;
  mDesiredCollisionHeight = _Height;
  mPawnFlags |= GLOAMPAWN_CollisionSizePending;
  return ApplyCollisionSize();
}

// Tells whether the full size fits, and where the pawn's centre would then be. On failure _OutHits
// holds the blockers that ApplyCollisionSize pushes away from.
UBOOL AGloamPawn::CanResizeAt(FLOAT _Radius, FLOAT _Height, FVector& _OutLocation,
                              TArray<FCollisionQueryHit>& _OutHits) {
  _OutHits.Empty();
  _OutLocation = Location;
  const FLOAT Radius = CylinderComponent ? CylinderComponent->CollisionRadius : 0.f;
  const FLOAT Height = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  // Keeps the bottom of the cylinder where it is: growing from 40 to 44 at Z 100 moves the centre
  // to 104, and the bottom stays at 60.
  if (mBaseTranslationOffset != 0.f) _OutLocation.Z += _Height - Height;
  // A pawn that blocks nothing, or is moved in one of these physics modes, may take its size
  // without a test.
  if (!bBlockActors || Physics == PHYS_Interpolating || Physics == 15) return TRUE;
  // Shrinking in both measures stays within the space already held.
  if (_Radius <= Radius && _Height <= Height) return TRUE;
  return !GatherCylinderHits(this, _OutLocation, _Radius + OverlapMargin, _Height + OverlapMargin, _OutHits);
}

// Makes one attempt at the pending size and returns TRUE when nothing is left to do. While it
// returns FALSE the flag stays up, and a further call continues from the size reached.
UBOOL AGloamPawn::ApplyCollisionSize() {
  if (!(mPawnFlags & GLOAMPAWN_CollisionSizePending)) return TRUE;
  // Without a cylinder there is nothing to resize.
  if (!CylinderComponent) {
    mPawnFlags &= ~GLOAMPAWN_CollisionSizePending;
    return TRUE;
  }
  const FLOAT Radius = CylinderComponent->CollisionRadius;
  const FLOAT Height = CylinderComponent->CollisionHeight;
  FVector Target;
  TArray<FCollisionQueryHit> Hits;
  FLOAT NewRadius = mDesiredCollisionRadius;
  FLOAT NewHeight = mDesiredCollisionHeight;
  UBOOL bReached = TRUE;
  UBOOL bPlace = FALSE;
  if (CanResizeAt(mDesiredCollisionRadius, mDesiredCollisionHeight, Target, Hits)) {
    bPlace = mDesiredCollisionRadius < Radius;
  } else {
    // Only growth is limited; a measure that is to shrink gives a negative difference, which Min
    // passes in full. A blocked radius going from 34 to 40 gets to 36 in this call.
    const FLOAT GrowRadius = Min(mDesiredCollisionRadius - Radius, MaxGrowthPerStep);
    const FLOAT GrowHeight = Min(mDesiredCollisionHeight - Height, MaxGrowthPerStep);
    // A tenth of the wanted radius, but no less than 2: a radius of 40 moves 4 units per try, so
    // 50 tries search up to 200 units.
    const FLOAT Step = Max(0.1f * mDesiredCollisionRadius, MinPushStep);
    FVector Test = Location;
    if (mBaseTranslationOffset != 0.f) Test.Z += GrowHeight;
    INT Steps = 0;
    for (; Hits.Num() > 0 && Steps < MaxPushSteps; ++Steps) {
      FVector Push;
      // The normals are summed so that several blockers push together. Those of opposite walls
      // cancel out, which leaves the test position where it was.
      for (const FCollisionQueryHit& Hit : Hits) Push += Hit.Normal;
      if (Push.SizeSquared() >= 1e-8f) Push = Push.SafeNormal();
      Test += Push * Step;
      // The first push comes from the hits of the full size; from here on the smaller growth of
      // this call is tested, at the moved position.
      GatherCylinderHits(this, Test, Radius + GrowRadius + OverlapMargin, Height + GrowHeight + OverlapMargin, Hits);
    }
    if (Hits.Num() > 0) {
      // No free place was found, so size and position stay as they are and the request remains
      // pending.
      NewRadius = Radius;
      NewHeight = Height;
      Target = Location;
    } else {
      NewRadius = Radius + GrowRadius;
      NewHeight = Height + GrowHeight;
      Target = Test;
    }
    bReached = Abs(NewRadius - mDesiredCollisionRadius) <= SizeTolerance &&
               Abs(NewHeight - mDesiredCollisionHeight) <= SizeTolerance;
    bPlace = TRUE;
  }
  // A pawn that grows taller is moved first and resized after; one that shrinks is resized first.
  UBOOL bApplied = FALSE;
  // The size waits for the move only when the height grows and the radius does not.
  if (NewHeight <= Height || NewRadius > Radius) {
    ApplySize(this, NewRadius, NewHeight);
    bApplied = TRUE;
  }
  UWorld* World = GetWorld();
  if (bPlace && World && DiffersFrom(Target, Location)) {
    // Down (or up) to the floor through the pawn's height. Without a height to cross there is
    // nothing to sweep, and a hit the sweep starts in is no floor.
    const FVector Mirrored(Target.X, Target.Y, 2.f * Location.Z - Target.Z);
    if (Abs(Mirrored.Z - Target.Z) >= MoveTolerance) {
      FMemMark Mark(GetThreadMemStack());
      const FGJKGeomExtentCylinder Shape(Target, NewRadius, NewHeight);
      TArray<FCollisionQueryHit> Sweep;
      FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeSweep(Target, Mirrored, Shape, GetResizeChannels()), this,
                                     Sweep);
      for (const FCollisionQueryHit& Hit : Sweep) {
        if (Hit.Time <= 0.f) continue;
        // The small lift keeps the cylinder from resting in contact with the floor it was swept
        // onto.
        Target = Hit.Location + FVector(0.f, 0.f, 0.1f);
        break;
      }
    }
    World->FarMoveActor(this, Target, FALSE, TRUE);
  }
  if (!bApplied) ApplySize(this, NewRadius, NewHeight);
  if (bReached) mPawnFlags &= ~GLOAMPAWN_CollisionSizePending;
  return bReached;
}

void AGloamPawn::SetColliding(UBOOL _bColliding) {
  // Touching stays as it was; only blocking changes, and encroachers are ignored while it is off.
  SetCollision(bCollideActors, _bColliding, !_bColliding);
}

void AGloamPawn::SetCollisionAlgorithm(BYTE _Algorithm) {
  mCollisionAlgorithm = _Algorithm;
  UpdateValuesForShowCollision();
}

void AGloamPawn::UpdateValuesForShowCollision() {
  // The game's algorithms draw no engine box: the game's debug drawing shows their cylinder.
  if (UCylinderComponent* Cylinder = Cast<UCylinderComponent>(CollisionComponent)) {
    Cylinder->bDrawBoundingBox = mCollisionAlgorithm != 1 && mCollisionAlgorithm != 2;
  }
}

UBOOL AGloamPawn::IsOverlapping(AActor* _Other, FCheckResult* _Hit, UPrimitiveComponent* _OtherPrimitive,
                                UPrimitiveComponent* _MyPrimitive) {
  if (mCollisionAlgorithm == 0) return Super::IsOverlapping(_Other, _Hit, _OtherPrimitive, _MyPrimitive);
  if (!_Other || _Other == this || _Other == GetWorldInfo() || IsPendingKillActor() || _Other->IsPendingKillActor()) {
    return FALSE;
  }
  if (IsBasedOn(_Other) || _Other->IsBasedOn(this)) return FALSE;
  const UBOOL bEncroacher = IsEncroacher();
  const UBOOL bOtherEncroacher = _Other->IsEncroacher();
  // Two encroachers never count as overlapping, and a single one is left to the engine's own test.
  if (bEncroacher && bOtherEncroacher) return FALSE;
  if (!bCollideActors || !_Other->bCollideActors) return FALSE;
  if (bEncroacher || bOtherEncroacher) return Super::IsOverlapping(_Other, _Hit, _OtherPrimitive, _MyPrimitive);

  UPrimitiveComponent* Mine = _MyPrimitive ? _MyPrimitive : CollisionComponent;
  TArray<UPrimitiveComponent*> Theirs;
  if (_OtherPrimitive) {
    Theirs.AddItem(_OtherPrimitive);
  } else {
    _Other->GetCollidingPrimitives(Theirs);
  }
  const UCylinderComponent* MyCylinder = Cast<UCylinderComponent>(Mine);
  for (UPrimitiveComponent* Primitive : Theirs) {
    if (!Mine || !Primitive || !Mine->ShouldCollide() || !Primitive->ShouldCollide()) continue;
    const UCylinderComponent* Cylinder = Cast<UCylinderComponent>(Primitive);
    UBOOL bOverlaps = FALSE;
    if (MyCylinder && Cylinder && IsUpright(Primitive)) {
      bOverlaps = CylindersOverlap(Mine->GetOrigin(), MyCylinder->CollisionRadius, MyCylinder->CollisionHeight,
                                   Primitive->GetOrigin(), Cylinder->CollisionRadius, Cylinder->CollisionHeight);
    } else {
      // Other shapes and tilted cylinders go to the engine one pair at a time. No hit is passed,
      // since the result is filled in below in the same way for both tests.
      bOverlaps = Super::IsOverlapping(_Other, nullptr, Primitive, Mine);
    }
    if (!bOverlaps) continue;
    if (_Hit) {
      *_Hit = FCheckResult(1.f);
      _Hit->Actor = _Other;
      _Hit->Component = Primitive;
    }
    return TRUE;
  }
  return FALSE;
}

// The result says whether the query could run, not whether it found anything: TRUE with an empty
// list means nothing overlaps.
UBOOL AGloamPawn::QueryPawnOverlaps(const FVector& _Location, DWORD _TraceFlags, TArray<FCollisionQueryHit>& _OutHits) {
  _OutHits.Empty();
  if (!CylinderComponent || !bCollideActors || !CylinderComponent->ShouldCollide()) return FALSE;
  DWORD Channels = MapTraceFlagsToCollisionChannels(_TraceFlags);
  if (IsA(AGloamPawn_Hero::StaticClass())) {
    Channels |= GLOAMPAWN_HeroChannel;
  } else if (IsA(AGloamPawn_NPC::StaticClass())) {
    Channels |= GLOAMPAWN_NPCChannel;
  }
  TArray<FCollisionQueryHit> Hits;
  {
    FMemMark Mark(GetThreadMemStack());
    const FGJKGeomExtentCylinder Shape(_Location, CylinderComponent->CollisionRadius, CylinderComponent->CollisionHeight);
    FCollisionQuery::GatherHitsFor(FCollisionQuery::ShapeOverlap(Shape, Channels), this, Hits);
  }
  TArray<AActor*> Seen;
  for (const FCollisionQueryHit& Hit : Hits) {
    // A hit without a component is counted as the world's, so all such hits shrink to one entry.
    AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : GetWorldInfo();
    if (Seen.ContainsItem(Owner)) continue;
    Seen.AddItem(Owner);
    _OutHits.AddItem(Hit);
  }
  return TRUE;
}
