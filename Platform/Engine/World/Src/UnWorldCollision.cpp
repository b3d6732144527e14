// The world's checks over its levels' geometry and its collision hash, and the moves built on
// them: MoveActor, FarMoveActor, encroachment and the search for room.
#include "UnWorld.h"

#include "FMemStack.h"
#include "UnPrimitiveComponent.h"
#include "UnWorldInfo.h"

namespace {

// What a check by SourceActor sees of the hash: never the source itself, nothing destroyed, and
// only what its owner lets the check see (ShouldTrace: what blocks the source, with TRACE_Blocking).
class FWorldTraceFilter : public FCollisionElementFilter {
public:
  // A null source is allowed. It excludes nobody, because elements without an actor return before
  // the comparison, and the null is handed on to ShouldTrace.
  explicit FWorldTraceFilter(AActor* InSource) : Source(InSource) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override {
    AActor* Actor = Element.Actor;
    // An element with no actor has no owner to ask, so it is let through. This test must come
    // first, since the lines below dereference Actor.
    if (!Actor) return TRUE;
    if (Actor == Source || Actor->IsPendingKillActor()) return FALSE;
    return Actor->ShouldTrace(Element.Component, Source, TraceFlags);
  }

private:
  AActor* Source;
};

// Hits on primitives report the physical material the primitive gives for the spot.
void FixUpHit(FCheckResult& Hit) {
  if (Hit.Component) Hit.PhysMaterial = Hit.Component->GetHitPhysMaterial(Hit);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Checks.

UBOOL UWorld::SingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                              DWORD TraceFlags, const FVector& Extent, INT Channel) {
  // When the game shape applies, it gives the whole answer: neither the levels nor the hash are
  // looked at here, and Channel is not passed on.
  if (UsesGameShapeForExtentCheck(SourceActor, TraceFlags, Extent)) {
    return GameShapeSingleLineCheck(Hit, SourceActor, End, Start, TraceFlags, Extent);
  }
  // The result is TRUE when the line is clear and FALSE when something was hit. Time is the
  // fraction of the way from Start to End, so 1 means the whole way. The levels are tried first,
  // then the hash, and the nearer hit wins.
  FCheckResult Best(1.f);
  UBOOL bFound = FALSE;
  if ((TraceFlags & TRACE_Level) && LevelGeometry.Num() > 0) {
    if (!LineCheckLevels(Best, LevelGeometry.GetData(), LevelGeometry.Num(), End, Start, Extent, TraceFlags)) {
      // Level geometry has no actor of its own. MoveActor skips hits whose Actor is null, so
      // without this a wall would not stop anything.
      Best.Actor = GetWorldInfo();
      bFound = TRUE;
    }
  }
  // Under TRACE_StopAtAnyHit a level hit is enough, so the hash is not searched even though an
  // actor might be nearer.
  if (!(bFound && (TraceFlags & TRACE_StopAtAnyHit))) {
    const FWorldTraceFilter Filter(SourceActor);
    FCheckResult ActorHit(1.f);
    if (!CollisionHash.SingleLineCheck(ActorHit, End, Start, Extent, TraceFlags, Channel, &Filter)) {
      // With the level hit at 0.6, an actor at 0.4 replaces it. An actor at exactly 0.6 does not,
      // as the comparison is strict.
      if (!bFound || ActorHit.Time < Best.Time) {
        FixUpHit(ActorHit);
        Best = ActorHit;
        bFound = TRUE;
      }
    }
  }
  if (!bFound) return TRUE;
  // The assignment below overwrites the whole struct, so the caller's link is carried over first.
  // When nothing is hit, Hit stays as the caller passed it.
  Best.Next = Hit.Next;
  Hit = Best;
  return FALSE;
}

// Returns the hits as a list ordered by time, or null when the line is clear. The levels add at
// most one hit, their result from LineCheckLevelGeometry. The nodes are allocated from Mem, so the
// list must not be used after the caller's mark has released it.
FCheckResult* UWorld::MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                     DWORD TraceFlags, AActor* SourceActor, INT Channel) {
  if (UsesGameShapeForExtentCheck(SourceActor, TraceFlags, Extent)) {
    return GameShapeMultiLineCheck(Mem, End, Start, Extent, TraceFlags, SourceActor);
  }
  FCheckResultList List;
  FCheckResult LevelHit(1.f);
  if (!LineCheckLevelGeometry(LevelHit, End, Start, Extent, TraceFlags)) {
    List.Add(Mem, LevelHit);
    if (TraceFlags & TRACE_StopAtAnyHit) return List.GetHead();
  }
  for (FCheckResult* Hit = MultiLineCheckActors(Mem, End, Start, Extent, TraceFlags, SourceActor, Channel); Hit;
       Hit = Hit->GetNext()) {
    List.Add(Mem, *Hit);
  }
  // Stable: at equal times the levels' hit stays first.
  List.SortByTime();
  FCheckResult* Head = List.GetHead();
  // Cutting the list must wait until it is sorted, so that the one hit left is the nearest.
  if (Head && (TraceFlags & TRACE_SingleResult)) Head->Next = nullptr;
  return Head;
}

// Searches the hash alone and does not sort. Callers that need the hits in order of time should
// use MultiLineCheck, which merges them with the levels' hit.
FCheckResult* UWorld::MultiLineCheckActors(FMemStack& Mem, const FVector& End, const FVector& Start,
                                           const FVector& Extent, DWORD TraceFlags, AActor* SourceActor, INT Channel) {
  const FWorldTraceFilter Filter(SourceActor);
  FCheckResult* Head = CollisionHash.MultiLineCheck(Mem, End, Start, Extent, TraceFlags, Channel, &Filter);
  for (FCheckResult* Hit = Head; Hit; Hit = Hit->GetNext()) FixUpHit(*Hit);
  return Head;
}

// Returns TRUE when the levels leave the line clear, and also when TRACE_Level is not set or there
// are no levels to test. Hit is written only on a hit, and keeps its Next.
UBOOL UWorld::LineCheckLevelGeometry(FCheckResult& Hit, const FVector& End, const FVector& Start, const FVector& Extent,
                                     DWORD TraceFlags) {
  if (!(TraceFlags & TRACE_Level) || LevelGeometry.Num() == 0) return TRUE;
  FCheckResult LevelHit(1.f);
  if (LineCheckLevels(LevelHit, LevelGeometry.GetData(), LevelGeometry.Num(), End, Start, Extent, TraceFlags)) return TRUE;
  LevelHit.Actor = GetWorldInfo();
  LevelHit.Next = Hit.Next;
  Hit = LevelHit;
  return FALSE;
}

// Returns TRUE when the place is free. An overlap has no time to compare, so a level overlap
// settles the answer at once and the hash is asked only when the levels are clear.
UBOOL UWorld::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                         AActor* SourceActor, INT Channel) {
  if ((TraceFlags & TRACE_Level) && LevelGeometry.Num() > 0) {
    FCheckResult LevelHit(1.f);
    if (!PointCheckLevels(LevelHit, LevelGeometry.GetData(), LevelGeometry.Num(), Location, Extent, TraceFlags)) {
      LevelHit.Actor = GetWorldInfo();
      LevelHit.Next = Result.Next;
      Result = LevelHit;
      return FALSE;
    }
  }
  const FWorldTraceFilter Filter(SourceActor);
  FCheckResult ActorHit(1.f);
  if (CollisionHash.PointCheck(ActorHit, Location, Extent, TraceFlags, Channel, &Filter)) return TRUE;
  FixUpHit(ActorHit);
  ActorHit.Next = Result.Next;
  Result = ActorHit;
  return FALSE;
}

// Gathers the level overlap, at most one, and what the hash finds. There is no sort, as there is
// no path to order the hits along. The result is null when the place is free.
FCheckResult* UWorld::MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                                      AActor* SourceActor, INT Channel) {
  FCheckResultList List;
  if ((TraceFlags & TRACE_Level) && LevelGeometry.Num() > 0) {
    FCheckResult LevelHit(1.f);
    if (!PointCheckLevels(LevelHit, LevelGeometry.GetData(), LevelGeometry.Num(), Location, Extent, TraceFlags)) {
      LevelHit.Actor = GetWorldInfo();
      List.Add(Mem, LevelHit);
    }
  }
  const FWorldTraceFilter Filter(SourceActor);
  for (FCheckResult* Hit = CollisionHash.MultiPointCheck(Mem, Location, Extent, TraceFlags, Channel, &Filter); Hit;
       Hit = Hit->GetNext()) {
    FixUpHit(*Hit);
    List.Add(Mem, *Hit);
  }
  return List.GetHead();
}

// The sense is the reverse of PointCheck: TRUE means that the box overlaps something.
UBOOL UWorld::EncroachingWorldGeometry(FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                                       UBOOL bUseComplexCollision) {
  const DWORD TraceFlags = TRACE_World | TRACE_Blocking | (bUseComplexCollision ? TRACE_ComplexCollision : 0u);
  return !PointCheck(Hit, Location, Extent, TraceFlags);
}

// Location is both input and output. It is rewritten only when a free place was found by stepping,
// so on FALSE the caller still has the place it asked for.
UBOOL UWorld::FindSpot(const FVector& Extent, FVector& Location, UBOOL bUseComplexCollision) {
  FCheckResult Hit(1.f);
  if (!EncroachingWorldGeometry(Hit, Location, Extent, bUseComplexCollision)) return TRUE;
  // Step out the way each overlap leads, a few times and not far: a place deep inside the
  // geometry is not a place nearby.
  const FLOAT MaxShift = 2.f * Max(Extent.GetAbsMax(), 1.f);
  FVector Try = Location;
  // An extent of (40, 40, 90) allows a shift of 2 * 90 = 180 units, and a zero extent still allows
  // 2, because the size is taken as at least 1.
  for (INT Step = 0; Step < 8; ++Step) {
    Try = Hit.Location;
    // Measured from the place asked for and not from the last step, so that several small steps
    // cannot add up to a long one.
    if (FDist(Try, Location) > MaxShift) return FALSE;
    FCheckResult Next(1.f);
    if (!EncroachingWorldGeometry(Next, Try, Extent, bUseComplexCollision)) {
      Location = Try;
      return TRUE;
    }
    Hit = Next;
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Moves.

UBOOL UWorld::MoveActor(AActor* Actor, const FVector& Delta, const FRotator& NewRotation, DWORD MoveFlags,
                        FCheckResult& Hit) {
  // Hit is reset before any early return, so a refused call reads as time 1 with nothing struck.
  // The return value does not tell whether the way was clear: an ordinary actor stopped by a wall
  // still gives TRUE, and callers must look at Hit.Time for that.
  Hit = FCheckResult(1.f);
  if (!Actor || Actor->IsPendingKillActor() || Actor->GetWorld() != this) return FALSE;
  if (Actor->bStatic || !Actor->bMovable) return FALSE;
  const FVector OldLocation = Actor->Location;
  const FRotator OldRotation = Actor->Rotation;
  if (Delta.IsZero() && NewRotation == OldRotation) return TRUE;

  if (Actor->IsEncroacher()) {
    // Movers move whole, and go back when what they run into refuses.
    Actor->Location = OldLocation + Delta;
    Actor->Rotation = NewRotation;
    // CheckEncroachment reads the components' Bounds, so they must already stand at the new place
    // when it is called.
    Actor->ForceUpdateComponents();
    // With MOVE_NoFail the check is not run at all, so the encroachment events it would send are
    // not sent either.
    if (!(MoveFlags & MOVE_NoFail) && CheckEncroachment(Actor, Actor->Location, Actor->Rotation, TRUE)) {
      Actor->Location = OldLocation;
      Actor->Rotation = OldRotation;
      Actor->ForceUpdateComponents();
      return FALSE;
    }
    Actor->FindTouchingActors();
  } else {
    FMemStack& Mem = GetThreadMemStack();
    // The hit list is released at the end of this branch. What is needed later must be copied out
    // before then, as is done with Hit.
    FMemMark Mark(Mem);
    FCheckResult* Hits = nullptr;
    // A pure turn is not traced. Hits stays null and Hit.Time stays 1, so the new rotation is
    // taken without anything blocking it.
    if ((Actor->bCollideActors || Actor->bCollideWorld) && !Delta.IsZero()) {
      DWORD TraceFlags = 0;
      if (Actor->bCollideWorld) TraceFlags |= TRACE_World;
      if (Actor->bCollideActors) TraceFlags |= TRACE_Pawns | TRACE_Others | TRACE_Volumes;
      if (MoveFlags & MOVE_TraceHitMaterial) TraceFlags |= TRACE_Material;
      // TRACE_Blocking is left out on purpose of the list: it must also hold what the actor merely
      // passes into, which UpdateTouchingAfterMove needs. As the list is ordered by time, the
      // first blocker found below is the nearest.
      Hits = MultiLineCheck(Mem, OldLocation + Delta, OldLocation, Actor->GetCylinderExtent(), TraceFlags, Actor);
      // The first hit that blocks stops the move; the actor's riders never do, nor its bases when asked.
      for (FCheckResult* Test = Hits; Test; Test = Test->GetNext()) {
        AActor* Other = Test->Actor;
        if (!Other) continue;
        if ((MoveFlags & MOVE_IgnoreBases) && Actor->IsBasedOn(Other)) continue;
        if (Other->IsBasedOn(Actor)) continue;
        if (Actor->IsBlockedBy(Other, Test->Component)) {
          Hit = *Test;
          // The link points into the marked memory, which is gone once this branch ends.
          Hit.Next = nullptr;
          break;
        }
      }
    }
    // With a Delta of (100, 0, 0) and a blocker at 0.25 the actor moves 25 units. The rotation is
    // applied in full even when the move is cut short.
    Actor->Location = OldLocation + Delta * Hit.Time;
    Actor->Rotation = NewRotation;
    Actor->ForceUpdateComponents();
    // Has to run while the mark is alive, because it walks Hits.
    if (Actor->bCollideActors) UpdateTouchingAfterMove(Actor, Hits, Hit);
    if (Hit.Time < 1.f && Hit.Actor && !Actor->IsPendingKillActor()) {
      AActor* Other = Hit.Actor;
      if (Other->bWorldGeometry || Other == GetWorldInfo()) {
        Actor->ProcessHitWall(Hit);
      } else if (!Actor->IsBasedOn(Other)) {
        Other->NotifyBump(Actor, Actor->CollisionComponent, Hit.Normal);
        // The other actor is told first, and its handler may have destroyed this one.
        if (!Actor->IsPendingKillActor()) Actor->NotifyBump(Other, Hit.Component, Hit.Normal);
      }
    }
  }
  if (Actor->IsPendingKillActor()) return TRUE;
  // Runs after the move is settled, so riders follow the distance actually covered and not the one
  // asked for.
  MoveAttachedActors(Actor, OldLocation, OldRotation);
  if (Actor->Base && !Actor->bHardAttach) Actor->UpdateRelativePlacement();
  if (Actor->Location != OldLocation) Actor->UpdatePhysicsVolume();
  return TRUE;
}

// Begins touches with what the move passed into and ends those that no longer hold. Hits must be
// ordered by time.
void UWorld::UpdateTouchingAfterMove(AActor* Actor, FCheckResult* Hits, const FCheckResult& BlockingHit) {
  // What it passed into before it stopped. The hits live on the caller's mark; touching may run
  // anything, so the candidates are taken first.
  TArray<FCheckResult> Entered;
  for (FCheckResult* Test = Hits; Test; Test = Test->GetNext()) {
    // With a blocker at 0.5, hits at 0.3 and 0.5 are kept and one at 0.7 was not reached. Without
    // a blocker the limit is 1.
    if (Test->Time > BlockingHit.Time) break;
    AActor* Other = Test->Actor;
    if (!Other || Other == Actor || Other->bWorldGeometry || Other == GetWorldInfo() || !Other->bCollideActors)
      continue;
    if (Other->IsBasedOn(Actor) || Actor->IsBlockedBy(Other, Test->Component)) continue;
    FCheckResult Copy = *Test;
    Copy.Next = nullptr;
    Entered.AddItem(Copy);
  }
  for (const FCheckResult& Test : Entered) {
    // Tested before each touch, since the one before it may have destroyed the actor.
    if (Actor->IsPendingKillActor()) return;
    Actor->BeginTouch(Test.Actor, Test.Component, Test.Location, Test.Normal);
  }
  // What it no longer overlaps.
  if (!Actor->IsPendingKillActor()) Actor->UnTouchActors();
}

// Called once the base stands at its new place. Each rider goes through MoveActor, which carries
// that rider's own riders in turn, so a whole chain follows.
void UWorld::MoveAttachedActors(AActor* Actor, const FVector& OldLocation, const FRotator& OldRotation) {
  if (Actor->Attached.Num() == 0) return;
  const FVector Delta = Actor->Location - OldLocation;
  const UBOOL bRotated = Actor->Rotation != OldRotation;
  if (Delta.IsZero() && !bRotated) return;
  const FRotator DeltaRotation = Actor->Rotation - OldRotation;
  const FInverseRotationMatrix OldToLocal(OldRotation);
  const FRotationMatrix NewFromLocal(Actor->Rotation);

  // A copy, because moving a rider can run events that change Attached. For the same reason each
  // rider is tested again before it is moved.
  const TArray<AActor*> Riders = Actor->Attached;
  for (AActor* Rider : Riders) {
    if (!Rider || Rider->IsPendingKillActor() || Rider->Base != Actor || Actor->IsPendingKillActor()) continue;
    FCheckResult RiderHit(1.f);
    if (Rider->bHardAttach || Rider->BaseSkelComponent) {
      // Exactly where it belongs in the base's (or the bone's) frame.
      const FMatrix Frame = Rider->GetBaseFrame();
      const FVector NewLocation = Frame.TransformFVector(Rider->RelativeLocation);
      const FRotator NewRotation = (FRotationMatrix(Rider->RelativeRotation) * Frame.RemoveTranslation()).Rotator();
      MoveActor(Rider, NewLocation - Rider->Location, NewRotation, MOVE_IgnoreBases, RiderHit);
    } else {
      FVector RotationMotion;
      FRotator NewRotation = Rider->Rotation;
      if (bRotated && !Rider->bIgnoreBaseRotation) {
        // Carried round the base's turn.
        const FVector Offset = Rider->Location - OldLocation;
        // The offset is taken from the base's old place, as the rider has not moved yet; the
        // base's own shift is added as Delta. For a quarter turn of yaw from zero, an offset of
        // (100, 0, 0) becomes (0, 100, 0), so the motion is (-100, 100, 0).
        RotationMotion = NewFromLocal.TransformFVector(OldToLocal.TransformFVector(Offset)) - Offset;
        NewRotation = Rider->Rotation + DeltaRotation;
      }
      MoveActor(Rider, Delta + RotationMotion, NewRotation, MOVE_IgnoreBases, RiderHit);
    }
  }
}

// Returns TRUE when the actor may not stay where it is. The place and rotation passed in are not
// read: the test uses the components as they stand, so the caller must move the actor and update
// its components first.
UBOOL UWorld::CheckEncroachment(AActor* Actor, const FVector& /*TestLocation*/, const FRotator& /*TestRotation*/,
                                UBOOL bTouchNotify) {
  TArray<UPrimitiveComponent*> Primitives;
  Actor->GetCollidingPrimitives(Primitives);
  // The overlapped actors are gathered first; their events may change the hash.
  TArray<AActor*> Overlapped;
  TArray<UPrimitiveComponent*> OverlappedBy;
  {
    FMemStack& Mem = GetThreadMemStack();
    FMemMark Mark(Mem);
    for (UPrimitiveComponent* Primitive : Primitives) {
      const FBox Bounds = Primitive->Bounds.GetBox();
      // The gather goes by bounding boxes and can bring in actors that are merely near.
      // IsOverlapping makes the closer test in the second loop.
      const FCollisionGather Gather = CollisionHash.GatherBox(
          Mem, Bounds.GetCenter(), Bounds.GetExtent(), TRACE_Pawns | TRACE_Others | TRACE_Movers | TRACE_Volumes);
      for (INT i = 0; i < Gather.Num; ++i) {
        AActor* Other = Gather.Elements[i]->Actor;
        if (!Other || Other == Actor || Other->IsPendingKillActor() || Other->bWorldGeometry) continue;
        if (Other->IsBasedOn(Actor) || Actor->IsBasedOn(Other) || Overlapped.ContainsItem(Other)) continue;
        Overlapped.AddItem(Other);
        // Runs parallel to Overlapped: entry i is the first primitive whose box found actor i.
        OverlappedBy.AddItem(Primitive);
      }
    }
  }
  for (INT i = 0; i < Overlapped.Num(); ++i) {
    AActor* Other = Overlapped[i];
    // An event sent for an earlier entry may have destroyed this actor or moved it away.
    if (Other->IsPendingKillActor() || !Other->IsOverlapping(Actor, nullptr, OverlappedBy[i])) continue;
    if (Actor->IsBlockedBy(Other) || Other->IsBlockedBy(Actor)) {
      // The first refusal ends the check, and actors later in the list are not asked.
      if (ResolveEncroachment(Actor, Other)) return TRUE;
    } else if (bTouchNotify && !Actor->Touching.ContainsItem(Other)) {
      Actor->BeginTouch(Other, OverlappedBy[i], Actor->Location, FVector(0.f, 0.f, 1.f));
    }
    // An actor destroyed by these events counts as refused, so the caller takes its failure path.
    if (Actor->IsPendingKillActor()) return TRUE;
  }
  return FALSE;
}

// A TRUE from eventEncroachingOn refuses the move, and the other actor is then not told. Otherwise
// it is told, unless the first event destroyed it.
UBOOL UWorld::ResolveEncroachment(AActor* Encroacher, AActor* Other) {
  if (!Encroacher || !Other) return FALSE;
  if (Encroacher->eventEncroachingOn(Other)) return TRUE;
  if (!Other->IsPendingKillActor()) Other->eventEncroachedBy(Encroacher);
  return FALSE;
}

// Puts the actor at the destination without sweeping the way between. Unless bNoCheck is set,
// FindSpot may shift the destination for an actor that collides with the world, so the final place
// can differ from DestLocation.
UBOOL UWorld::FarMoveActor(AActor* Actor, const FVector& DestLocation, UBOOL bTest, UBOOL bNoCheck,
                           UBOOL bAttachedMove) {
  if (!Actor || Actor->IsPendingKillActor() || Actor->GetWorld() != this) return FALSE;
  if (Actor->bStatic || !Actor->bMovable) return FALSE;
  FVector NewLocation = DestLocation;
  if (!bNoCheck && Actor->bCollideWorld && Actor->CollisionComponent) {
    if (!FindSpot(Actor->GetCylinderExtent(), NewLocation)) return FALSE;
  }
  // A test changes nothing on the actor. Its answer covers room in the world, not encroachment on
  // other actors.
  if (bTest) return TRUE;

  const FVector OldLocation = Actor->Location;
  const FRotator OldRotation = Actor->Rotation;
  Actor->Location = NewLocation;
  Actor->ForceUpdateComponents();
  // Passes FALSE for the touch events, as FindTouchingActors handles touching once the place is
  // accepted.
  if (!bNoCheck && Actor->IsEncroacher() && CheckEncroachment(Actor, NewLocation, Actor->Rotation, FALSE)) {
    Actor->Location = OldLocation;
    Actor->ForceUpdateComponents();
    return FALSE;
  }
  Actor->bJustTeleported = 1;
  if (Actor->bCollideActors) Actor->FindTouchingActors();
  if (Actor->IsPendingKillActor()) return TRUE;

  // Riders come along the same way.
  const FVector Delta = Actor->Location - OldLocation;
  const TArray<AActor*> Riders = Actor->Attached;
  for (AActor* Rider : Riders) {
    if (!Rider || Rider->IsPendingKillActor() || Rider->Base != Actor) continue;
    if (Rider->bHardAttach || Rider->BaseSkelComponent) {
      const FMatrix Frame = Rider->GetBaseFrame();
      // FarMoveActor takes no rotation, so it is set beforehand and reaches the components with
      // the update made there.
      Rider->Rotation = (FRotationMatrix(Rider->RelativeRotation) * Frame.RemoveTranslation()).Rotator();
      // Passes TRUE for bNoCheck: a hard attached rider must land exactly in its frame, and
      // FindSpot could shift it.
      FarMoveActor(Rider, Frame.TransformFVector(Rider->RelativeLocation), FALSE, TRUE, TRUE);
    } else {
      FarMoveActor(Rider, Rider->Location + Delta, FALSE, bNoCheck, TRUE);
    }
  }
  // Riders are moved with bAttachedMove set and skip this, so only an actor moved in its own right
  // has its placement on its base worked out again.
  if (!bAttachedMove && Actor->Base && !Actor->bHardAttach) Actor->UpdateRelativePlacement();
  if (OldRotation != Actor->Rotation || Delta != FVector()) Actor->UpdatePhysicsVolume();
  return TRUE;
}
