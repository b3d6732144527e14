// Actors: collision flags, blocking rules, overlaps and touches.
#include "UnActor.h"

#include "FMemStack.h"
#include "UnLentArray.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

// The flags are written first because everything after them reads them. Touches end before the
// primitives are refreshed, and the search for new touches comes last, since FindTouchingActors
// returns at once while bCollideActors is clear.
void AActor::SetCollision(UBOOL bNewColActors, UBOOL bNewBlockActors, UBOOL bNewIgnoreEncroachers) {
  const UBOOL bOldCollideActors = bCollideActors;
  bCollideActors = bNewColActors ? 1 : 0;
  bBlockActors = bNewBlockActors ? 1 : 0;
  bIgnoreEncroachers = bNewIgnoreEncroachers ? 1 : 0;
  if (bOldCollideActors && !bCollideActors) {
    // EndTouch takes Other out of Touching, so the list shrinks with each pass. The last entry is
    // read afresh each time because the script run by EndTouch may have changed the list. EndTouch
    // returns early on null, so a null entry has to be popped here or the loop would not end.
    while (Touching.Num() > 0) {
      AActor* Other = Touching.Last();
      if (Other) EndTouch(Other, FALSE);
      else Touching.Pop();
    }
  }
  for (UActorComponent* Component : Components) {
    if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component)) Primitive->UpdateCollision();
  }
  // Searched only when collision goes from off to on; an actor that already collided keeps the
  // touches it has.
  if (!bOldCollideActors && bCollideActors) FindTouchingActors();
}

// Turns the type into the two flags SetCollision takes. COLLIDE_CustomDefault stores the type and
// leaves the flags as they are, and bIgnoreEncroachers is passed through unchanged in the other
// cases.
void AActor::SetCollisionType(ECollisionType NewType) {
  CollisionType = NewType;
  switch (NewType) {
    case COLLIDE_CustomDefault:
      return;
    case COLLIDE_NoCollision:
      SetCollision(FALSE, FALSE, bIgnoreEncroachers);
      return;
    case COLLIDE_BlockAll:
    case COLLIDE_BlockAllButWeapons:
      SetCollision(TRUE, TRUE, bIgnoreEncroachers);
      return;
    default:
      // Touching, or blocking weapons only: it collides but stops no actor.
      SetCollision(TRUE, FALSE, bIgnoreEncroachers);
      return;
  }
}

UBOOL AActor::IgnoreBlockingBy(const AActor* Other) const {
  return bIgnoreEncroachers && Other && Other->IsEncroacher();
}

// Primitive is the part of Other that was met, and null skips its own test. The cases run from
// special to general, so the order decides: between two ordinary actors both must have
// bBlockActors, and one with it set against one without gives FALSE.
UBOOL AActor::IsBlockedBy(const AActor* Other, const UPrimitiveComponent* Primitive) const {
  if (!Other || Other == this) return FALSE;
  if (IgnoreBlockingBy(Other) || Other->IgnoreBlockingBy(this)) return FALSE;
  if (Primitive && !Primitive->BlockActors) return FALSE;
  // The levels' geometry and the actors that are part of it block what collides with the world.
  if (Other->bWorldGeometry) return bCollideWorld && Other->bBlockActors;
  // An ordinary actor's bBlockActors is not asked against an encroacher; its bCollideWorld is. The
  // next line is the mirror case, so such a pair gets the same answer whichever of the two asks.
  if (Other->IsEncroacher()) return bCollideWorld && Other->bBlockActors;
  if (IsEncroacher()) return Other->bCollideWorld && bBlockActors;
  return Other->bBlockActors && bBlockActors;
}

// Without TRACE_Blocking every primitive is accepted. With it the source's blocking rules decide,
// and a trace without a source accepts everything.
UBOOL AActor::ShouldTrace(UPrimitiveComponent* Primitive, AActor* SourceActor, DWORD TraceFlags) {
  if (TraceFlags & TRACE_Blocking) return !SourceActor || SourceActor->IsBlockedBy(this, Primitive);
  return TRUE;
}

DWORD AActor::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const {
  // Tested before the plain geometry case, so world geometry that encroaches counts as a mover. An
  // actor outside the world geometry that is under PHYS_RigidBody still ends as TRACE_Others.
  if (Physics == PHYS_Interpolating || (bWorldGeometry && IsEncroacher())) return TRACE_Movers;
  return bWorldGeometry ? TRACE_LevelGeometry : TRACE_Others;
}

UBOOL AActor::IsEncroacher() const {
  // With bCollideActors off the answer is FALSE, even while the actor is interpolating.
  return bCollideActors && (bCollideAsEncroacher || Physics == PHYS_RigidBody || Physics == PHYS_Interpolating);
}

// Appends to Out without emptying it. CollisionComponent goes first and is skipped in the loop, so
// it is not listed twice when Components holds it too.
void AActor::GetCollidingPrimitives(TArray<UPrimitiveComponent*>& Out) const {
  if (CollisionComponent && CollisionComponent->ShouldCollide()) Out.AddItem(CollisionComponent);
  for (UActorComponent* Component : Components) {
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
    if (Primitive && Primitive != CollisionComponent && Primitive->ShouldCollide()) Out.AddItem(Primitive);
  }
}

FBox AActor::GetComponentsBoundingBox(UBOOL bNonColliding) const {
  // Starts as an empty box, which is what comes back when no primitive counts.
  FBox Box(0);
  auto Add = [&](const UPrimitiveComponent* Primitive) {
    if (Primitive && (bNonColliding || Primitive->ShouldCollide())) Box += Primitive->Bounds.GetBox();
  };
  Add(CollisionComponent);
  for (UActorComponent* Component : Components) {
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
    if (Primitive != CollisionComponent) Add(Primitive);
  }
  return Box;
}

namespace {

// A primitive as the box that stands for it in overlap tests: a cylinder by its extent, anything
// else by its bounds.
void GetOverlapBox(const UPrimitiveComponent* Primitive, FVector& OutCenter, FVector& OutExtent) {
  if (const UCylinderComponent* Cylinder = Cast<UCylinderComponent>(Primitive)) {
    OutCenter = Cylinder->GetOrigin();
    OutExtent = Cylinder->GetExtent();
  } else {
    OutCenter = Primitive->Bounds.Origin;
    OutExtent = Primitive->Bounds.BoxExtent;
  }
}

// Whether the primitives overlap; the cylinder side is tested as a box against the other's shape.
UBOOL PrimitivesOverlap(UPrimitiveComponent* Mine, UPrimitiveComponent* Theirs, FCheckResult& Hit) {
  UPrimitiveComponent* Shape = Theirs;
  UPrimitiveComponent* Box = Mine;
  // Swapped only when theirs is the one cylinder of the pair. With two cylinders, or none, mine
  // stands as the box.
  if (!Mine->IsA(UCylinderComponent::StaticClass()) && Theirs->IsA(UCylinderComponent::StaticClass())) {
    Shape = Mine;
    Box = Theirs;
  }
  FVector Center, Extent;
  GetOverlapBox(Box, Center, Extent);
  const UBOOL bZeroExtent = Extent.IsZero();
  // Only the flags of the primitive tested as a shape are read, and the box's size picks which
  // one: a zero extent asks BlockZeroExtent, any other BlockNonZeroExtent.
  if (!(bZeroExtent ? Shape->BlockZeroExtent : Shape->BlockNonZeroExtent)) return FALSE;
  // PointCheck returns TRUE when it hits nothing, hence the negation.
  return !Shape->PointCheck(Hit, Center, Extent, 0);
}

}  // namespace

// One primitive of this actor, MyPrimitive or else CollisionComponent, is tested against the
// other's. Hit is optional and is written only when the answer is TRUE.
UBOOL AActor::IsOverlapping(AActor* Other, FCheckResult* Hit, UPrimitiveComponent* OtherPrimitive,
                            UPrimitiveComponent* MyPrimitive) {
  if (!Other || Other == this || IsPendingKillActor() || Other->IsPendingKillActor()) return FALSE;
  if (!bCollideActors || !Other->bCollideActors) return FALSE;
  UPrimitiveComponent* Mine = MyPrimitive ? MyPrimitive : CollisionComponent;
  if (!Mine || !Mine->ShouldCollide()) return FALSE;
  // The other's colliding primitives in GetCollidingPrimitives' order, tested as they come: this
  // runs for every touch after every move, so it builds no list.
  auto Overlaps = [&](UPrimitiveComponent* Primitive) {
    FCheckResult Test(1.f);
    if (!PrimitivesOverlap(Mine, Primitive, Test)) return FALSE;
    if (Hit) {
      *Hit = Test;
      Hit->Next = nullptr;
      Hit->Actor = Other;
      Hit->Component = Primitive;
    }
    return TRUE;
  };
  if (OtherPrimitive) return OtherPrimitive->ShouldCollide() && Overlaps(OtherPrimitive);
  UPrimitiveComponent* const OtherCollision = Other->CollisionComponent;
  if (OtherCollision && OtherCollision->ShouldCollide() && Overlaps(OtherCollision)) return TRUE;
  for (UActorComponent* Component : Other->Components) {
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
    if (Primitive && Primitive != OtherCollision && Primitive->ShouldCollide() && Overlaps(Primitive)) return TRUE;
  }
  return FALSE;
}

void AActor::BeginTouch(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitLocation,
                        const FVector& HitNormal, UPrimitiveComponent* MyComp) {
  if (!Other || Other == this || IsPendingKillActor() || Other->IsPendingKillActor()) return;
  // Both lists are filled before any event is sent. A handler therefore sees the touch from either
  // side, and a nested BeginTouch for the same pair stops here.
  if (Touching.ContainsItem(Other)) return;
  Touching.AddItem(Other);
  Other->Touching.AddUniqueItem(this);
  if (IsProbing(NAME_Touch)) eventTouch(Other, OtherComp, HitLocation, HitNormal);
  // Asked again because the first eventTouch runs script that may destroy either actor.
  if (!IsPendingKillActor() && !Other->IsPendingKillActor() && Other->IsProbing(NAME_Touch)) {
    // The other side gets the normal reversed: (0, 0, 1) becomes (0, 0, -1).
    Other->eventTouch(this, MyComp ? MyComp : CollisionComponent, HitLocation, -HitNormal);
  }
}

// The pair is unlinked on both sides before the events, and a pair linked on neither side sends
// none, so a second call is silent. bNoNotifySelf holds back this actor's own event, not the
// other's.
void AActor::EndTouch(AActor* Other, UBOOL bNoNotifySelf) {
  if (!Other) return;
  const UBOOL bWasTouching = Touching.RemoveItem(Other) > 0;
  const UBOOL bWasTouched = Other->Touching.RemoveItem(this) > 0;
  if (!bWasTouching && !bWasTouched) return;
  if (!bNoNotifySelf && IsProbing(NAME_UnTouch)) eventUnTouch(Other);
  if (Other->IsProbing(NAME_UnTouch)) Other->eventUnTouch(this);
}

void AActor::FindTouchingActors() {
  UWorld* World = GetWorld();
  if (!World || !bCollideActors || IsPendingKillActor()) return;
  UnTouchActors();
  if (!CollisionComponent || !CollisionComponent->ShouldCollide()) return;

  // The candidates are found while the stack is marked; touching them may run anything.
  TArray<AActor*> Candidates;
  // Runs parallel to Candidates: entry i is the component by which actor i was first found.
  TArray<UPrimitiveComponent*> CandidateComponents;
  {
    FVector Center, Extent;
    GetOverlapBox(CollisionComponent, Center, Extent);
    FMemStack& Mem = GetThreadMemStack();
    // The results are allocated from Mem and are released when Mark leaves this block, so only the
    // actor and component pointers are carried out of it.
    FMemMark Mark(Mem);
    for (FCheckResult* Test =
             World->MultiPointCheck(Mem, Center, Extent, TRACE_Pawns | TRACE_Others | TRACE_Volumes, this);
         Test; Test = Test->GetNext()) {
      AActor* Other = Test->Actor;
      if (!Other || Other == this || Other->bWorldGeometry || Other == World->GetWorldInfo()) continue;
      if (Candidates.ContainsItem(Other)) continue;
      Candidates.AddItem(Other);
      CandidateComponents.AddItem(Test->Component);
    }
  }
  for (INT i = 0; i < Candidates.Num() && !IsPendingKillActor(); ++i) {
    AActor* Other = Candidates[i];
    // Touching is asked again because an event sent earlier in this loop may already have linked
    // the two. What blocks this actor is not touched.
    if (Touching.ContainsItem(Other) || IsBlockedBy(Other, CandidateComponents[i])) continue;
    FCheckResult Hit(1.f);
    // The query used a box, so the overlap is tested again, which also yields the component and
    // normal for the event. The location sent is this actor's own, not a contact point.
    if (IsOverlapping(Other, &Hit)) BeginTouch(Other, Hit.Component, Location, Hit.Normal);
  }
}

void AActor::UnTouchActors() {
  // Ending a touch runs script, which may change the list: walk a copy (kept from call to call).
  thread_local TArray<AActor*> Store;
  TLentArray<AActor*> Lent(Store);
  TArray<AActor*>& List = *Lent;
  List = Touching;
  for (AActor* Other : List) {
    // Script run by an earlier EndTouch may have destroyed this actor.
    if (IsPendingKillActor()) return;
    if (!Other) {
      Touching.RemoveItem(nullptr);
      continue;
    }
    // IsOverlapping is also FALSE once either side stops colliding or is being destroyed, so those
    // touches end here as well.
    if (!IsOverlapping(Other)) EndTouch(Other, FALSE);
  }
}
