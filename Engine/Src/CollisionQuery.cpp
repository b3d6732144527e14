// The game's collision queries over the levels' static geometry and the world's collision hash.
#include "CollisionQuery.h"

#include "CollisionCandidates.h"

#include "FMemStack.h"
#include "PhysXIntegration.h"
#include "PhysicsObject.h"
#include "UnActor.h"
#include "UnTrigger.h"
#include "UnVolume.h"
#include "UnLevel.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct FChannelFlag {
  DWORD Channel;
  DWORD TraceFlag;
};
// One table serves both directions of the mapping, so the two cannot drift apart. A bit without a
// row here is dropped by either conversion.
constexpr FChannelFlag GChannelFlags[] = {
    {GCC_Pawns, TRACE_Pawns},
    {GCC_Movers, TRACE_Movers},
    {GCC_World, TRACE_Level},
    {GCC_Volumes, TRACE_Volumes},
    {GCC_Others, TRACE_Others},
    {GCC_LevelGeometry, TRACE_LevelGeometry},
    {GCC_Terrain, TRACE_Terrain},
    {GCC_PhysicsVolumes, TRACE_PhysicsVolumes},
    {GCC_SoundObstruction, TRACE_SoundObstruction},
    {GCC_ComplexCollision, TRACE_ComplexCollision},
    {GCC_SkeletalMeshes, TRACE_SkeletalMeshes},
    {GCC_GameChannel12, TRACE_GameChannel12},
    {GCC_GameChannel13, TRACE_GameChannel13},
};

// Query results, gathers and iterators are taken from the calling thread's memory stack. They last
// until an enclosing FMemMark is popped, so they must not be kept beyond it or handed to delete.
FMemStack& QueryMem() { return GetThreadMemStack(); }

UBOOL HasWorldStage(const FCollisionQuery& Query, const UWorld* World) {
  return (Query.Channels & GCC_World) && World && World->Levels.Num() > 0;
}

FBox ElementBounds(const FCollisionHashElement& Element) {
  // An element without a valid stored box is bounded by its shape instead.
  return Element.Bounds.IsValid ? Element.Bounds : Element.Shape.GetBounds();
}

// Whether the segment meets the box (slabs).
UBOOL SegmentMeetsBox(const FVector& Start, const FVector& End, const FBox& Box) {
  if (!Box.IsValid) return FALSE;
  // TMin to TMax is the part of the segment, as a fraction of its length, that lies inside all
  // slabs seen so far. With X running from 0 to 10 and a box from 4 to 6, it becomes 0.4 to 0.6; a
  // Y slab covering 0.7 to 0.9 then lifts TMin above TMax, which is a miss.
  FLOAT TMin = 0.f, TMax = 1.f;
  const FVector Delta = End - Start;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT S = Start[Axis], D = Delta[Axis], Lo = Box.Min[Axis], Hi = Box.Max[Axis];
    // Along an axis with practically no movement the division below would blow up, so the start
    // alone decides. A segment of zero length thus becomes a plain point-in-box test.
    if (Abs(D) < 1e-12f) {
      if (S < Lo || S > Hi) return FALSE;
      continue;
    }
    FLOAT T0 = (Lo - S) / D, T1 = (Hi - S) / D;
    // A segment running towards lower values meets the high face first, so the two times are put
    // in order.
    if (T0 > T1) std::swap(T0, T1);
    TMin = Max(TMin, T0);
    TMax = Min(TMax, T1);
    if (TMin > TMax) return FALSE;
  }
  return TRUE;
}

// The world-axis box of a shape's support points.
FBox ShapeBox(const FGJKGeom& Shape) {
  // Each of the six support points gives only the coordinate along its own direction, which is
  // where the shape reaches furthest. The result is the tightest world-axis box, whatever the
  // shape's rotation.
  return FBox(FVector(Shape.SupportWorld(FVector(-1.f, 0.f, 0.f)).X, Shape.SupportWorld(FVector(0.f, -1.f, 0.f)).Y,
                      Shape.SupportWorld(FVector(0.f, 0.f, -1.f)).Z),
              FVector(Shape.SupportWorld(FVector(1.f, 0.f, 0.f)).X, Shape.SupportWorld(FVector(0.f, 1.f, 0.f)).Y,
                      Shape.SupportWorld(FVector(0.f, 0.f, 1.f)).Z));
}

// Sweeping a box against another is the same as sweeping its centre against the other grown by its
// half extent. An invalid box is passed through unchanged, so the tests that follow still refuse
// it.
FBox Grow(const FBox& Box, const FVector& Extent) {
  return Box.IsValid ? FBox(Box.Min - Extent, Box.Max + Extent) : Box;
}

ULevel* LevelOfGeometryIndex(const UWorld* World, INT Index) {
  const TArray<const FLevelGeometry*>& Geometry = World->GetLevelGeometry();
  if (!Geometry.IsValidIndex(Index)) return nullptr;
  for (ULevel* Level : World->Levels) {
    // The index counts entries of GetLevelGeometry(), which need not line up with World->Levels,
    // so the level is found by the address of its geometry.
    if (Level && &Level->Geometry == Geometry[Index]) return Level;
  }
  return nullptr;
}

FCheckResult* NewClearedResult(FMemStack& Mem) {
  FCheckResult* Result = NewCheckResult(Mem);
  // Time 1 is the end of the path, meaning nothing was hit before it. The indices start at
  // INDEX_NONE so that a field the check does not fill cannot be taken for entry 0.
  Result->Time = 1.f;
  Result->Item = INDEX_NONE;
  Result->LevelIndex = INDEX_NONE;
  Result->SurfaceIndex = INDEX_NONE;
  return Result;
}

// The element's owner lets a check with these flags see it; an element without an owner has
// nobody to refuse it.
UBOOL OwnerAccepts(const FCollisionHashElement& Element, AActor* SourceActor, DWORD TraceFlags) {
  // The component's owner comes first; the element's own Actor is used only when there is no
  // component.
  AActor* Owner = Element.Component ? Element.Component->GetOwner() : Element.Actor;
  return !Owner || Owner->ShouldTrace(Element.Component, SourceActor, TraceFlags);
}

UBOOL InBaseChain(const AActor* Start, const AActor* Actor) {
  // Start itself counts as part of its chain, so an actor is found in its own. A null Start gives
  // FALSE.
  for (const AActor* Link = Start; Link; Link = Link->Base) {
    if (Link == Actor) return TRUE;
  }
  return FALSE;
}

}  // namespace

DWORD MapCollisionChannelsToTraceFlags(DWORD Channels) {
  DWORD Flags = 0;
  for (const FChannelFlag& Entry : GChannelFlags) {
    if (Channels & Entry.Channel) Flags |= Entry.TraceFlag;
  }
  return Flags;
}

DWORD MapTraceFlagsToCollisionChannels(DWORD TraceFlags) {
  DWORD Channels = 0;
  for (const FChannelFlag& Entry : GChannelFlags) {
    if (TraceFlags & Entry.TraceFlag) Channels |= Entry.Channel;
  }
  return Channels;
}

// ----------------------------------------------------------------------------------------------
// Queries.

namespace {

FCollisionQuery MakeQuery(BYTE Kind, DWORD Channels, DWORD SecondWord, BYTE TracePurpose, FPrimitiveGather* Gather) {
  FCollisionQuery Query;
  Query.Gather = Gather;
  Query.Channels = Channels;
  Query.SecondWord = SecondWord;
  Query.TracePurpose = TracePurpose;
  Query.Kind = Kind;
  // Only kinds that move along a path have hit times worth ordering. Box and shape overlaps keep
  // the order in which they were found.
  Query.bSort = (Kind == CQK_Line || Kind == CQK_SweptBox || Kind == CQK_ShapeSweep) ? 1 : 0;
  return Query;
}

}  // namespace

FCollisionQuery FCollisionQuery::Line(const FVector& Start, const FVector& End, DWORD Channels, DWORD SecondWord,
                                      BYTE TracePurpose, FPrimitiveGather* Gather) {
  FCollisionQuery Query = MakeQuery(CQK_Line, Channels, SecondWord, TracePurpose, Gather);
  Query.Start = Start;
  Query.End = End;
  return Query;
}

FCollisionQuery FCollisionQuery::Box(const FVector& Center, const FVector& HalfExtent, DWORD Channels,
                                     DWORD SecondWord, BYTE TracePurpose, FPrimitiveGather* Gather) {
  FCollisionQuery Query = MakeQuery(CQK_Box, Channels, SecondWord, TracePurpose, Gather);
  // Start and End are both the centre, so code that reads either one sees the same place.
  Query.Start = Center;
  Query.End = Center;
  Query.Extent = HalfExtent;
  return Query;
}

FCollisionQuery FCollisionQuery::SweptBox(const FVector& Start, const FVector& End, const FVector& HalfExtent,
                                          DWORD Channels, DWORD SecondWord, BYTE TracePurpose,
                                          FPrimitiveGather* Gather) {
  FCollisionQuery Query = MakeQuery(CQK_SweptBox, Channels, SecondWord, TracePurpose, Gather);
  Query.Start = Start;
  Query.End = End;
  Query.Extent = HalfExtent;
  return Query;
}

FCollisionQuery FCollisionQuery::ShapeOverlap(const FGJKGeom& Shape, DWORD Channels, DWORD SecondWord,
                                              BYTE TracePurpose, FPrimitiveGather* Gather) {
  FCollisionQuery Query = MakeQuery(CQK_ShapeOverlap, Channels, SecondWord, TracePurpose, Gather);
  // The query keeps the shape's address, not a copy. The shape must outlive the query and every
  // gather or iterator made from it, so a temporary will not do.
  Query.Shape = &Shape;
  return Query;
}

FCollisionQuery FCollisionQuery::ShapeSweep(const FVector& Start, const FVector& End, const FGJKGeom& Shape,
                                            DWORD Channels, DWORD SecondWord, BYTE TracePurpose,
                                            FPrimitiveGather* Gather) {
  FCollisionQuery Query = MakeQuery(CQK_ShapeSweep, Channels, SecondWord, TracePurpose, Gather);
  Query.Start = Start;
  Query.End = End;
  // As with an overlap, only the address is kept, and the caller's shape must stay alive while the
  // query is in use.
  Query.Shape = &Shape;
  return Query;
}

// The accurate flag is added whatever the channels say; it has no row in the channel table and
// could not be asked for through them.
DWORD FCollisionQuery::GetTraceFlags() const { return MapCollisionChannelsToTraceFlags(Channels) | TRACE_Accurate; }

FVector FCollisionQuery::GetCheckExtent() const {
  switch (Kind) {
    case CQK_Box:
    case CQK_SweptBox: return Extent;
    case CQK_ShapeOverlap:
    case CQK_ShapeSweep: return Shape ? Shape->GetExtent() : FVector();
    default: return FVector();
  }
}

FVector FCollisionQuery::GetCheckStart() const {
  if (Kind == CQK_ShapeOverlap) return Shape ? Shape->GetCenter() : FVector();
  // For a sweep Start and End are offsets added to the shape's own centre. A shape centred at (0,
  // 0, 50) swept from (100, 0, 0) is checked from (100, 0, 50).
  if (Kind == CQK_ShapeSweep && Shape) return Start + Shape->GetCenter();
  return Start;
}

FVector FCollisionQuery::GetCheckEnd() const {
  if (Kind == CQK_ShapeOverlap) return GetCheckStart();
  if (Kind == CQK_ShapeSweep && Shape) return End + Shape->GetCenter();
  if (Kind == CQK_Box) return Start;
  return End;
}

// Builds a fresh gather for the query's area and does not look at Query.Gather; callers test that
// first. The result lives on the thread's memory stack, and an invalid query gives null.
FPrimitiveGather* FCollisionQuery::GetGather(const FCollisionQuery& Query) {
  if (!Query.IsValid()) return nullptr;
  FPrimitiveGather* Gather = new (QueryMem()) FPrimitiveGather;
  Gather->Channels = Query.Channels;
  Gather->Kind = Query.Kind;
  Gather->Storage = 0;
  Gather->Start = Query.Start;
  Gather->End = Query.End;
  Gather->Extent = Query.Extent;
  Gather->Shape = Query.Shape;
  Gather->Build();
  return Gather;
}

// Tests the query against the levels' static geometry alone. Null means nothing was hit as well as
// nothing to test. A shape overlap can return a linked list, while the other kinds return a single
// result.
FCheckResult* FCollisionQuery::SingleWorldCheck(const FCollisionQuery& Query) {
  UWorld* World = GWorld;
  if (!Query.IsValid() || !HasWorldStage(Query, World)) return nullptr;
  if (Query.Kind == CQK_ShapeOverlap || Query.Kind == CQK_ShapeSweep) {
    // Shapes meet the levels' BSP leaves; sweeps keep their exact time.
    if (!Query.Shape) return nullptr;
    FMemStack& Mem = QueryMem();
    if (Query.Kind == CQK_ShapeOverlap) {
      FCheckResult* List = World->GJKGeomLevelOverlap(Mem, nullptr, *Query.Shape, FALSE);
      // Static geometry has no component to name an owner, so the world info stands in as the
      // actor that was hit.
      for (FCheckResult* Entry = List; Entry; Entry = Entry->Next) Entry->Actor = World->GetWorldInfo();
      return List;
    }
    FCheckResult* Result = NewClearedResult(Mem);
    // The level checks return TRUE when the way is clear, so a true answer here means no hit. They
    // also take the end before the start.
    if (World->GJKGeomLevelSweep(*Result, nullptr, Query.End, Query.Start, *Query.Shape,
                                 Query.GetTraceFlags() | TRACE_Accurate)) {
      return nullptr;
    }
    Result->Actor = World->GetWorldInfo();
    Result->Next = nullptr;
    return Result;
  }
  const TArray<const FLevelGeometry*>& Levels = World->GetLevelGeometry();
  if (Levels.Num() == 0) return nullptr;
  FMemStack& Mem = QueryMem();
  const DWORD TraceFlags = Query.GetTraceFlags();
  if (Query.Kind == CQK_ShapeOverlap) {
    // Every level's overlap, in level order.
    FCheckResultList List;
    for (INT i = 0; i < Levels.Num(); ++i) {
      FCheckResult Hit(1.f);
      Hit.Item = INDEX_NONE;
      if (!Levels[i] || Levels[i]->PointCheck(Hit, Query.GetCheckStart(), Query.GetCheckExtent(), 0)) continue;
      Hit.LevelIndex = i;
      Hit.Level = LevelOfGeometryIndex(World, i);
      Hit.Actor = World->GetWorldInfo();
      List.Add(Mem, Hit);
    }
    return List.GetHead();
  }
  FCheckResult* Result = NewClearedResult(Mem);
  UBOOL bClear;
  if (Query.Kind == CQK_Box) {
    // A point check has no path, so it takes the centre and half extent directly. The result is
    // TRUE when clear, as with the line check below.
    bClear = PointCheckLevels(*Result, Levels.GetData(), Levels.Num(), Query.Start, Query.Extent, 0);
  } else {
    bClear = LineCheckLevels(*Result, Levels.GetData(), Levels.Num(), Query.GetCheckEnd(), Query.GetCheckStart(),
                             Query.GetCheckExtent(), TraceFlags);
  }
  if (bClear) return nullptr;
  // The check reports which geometry entry was hit; the level is looked up from that index before
  // the result leaves, since FCollisionQueryHit carries the level pointer and not the index.
  Result->Level = LevelOfGeometryIndex(World, Result->LevelIndex);
  Result->Actor = World->GetWorldInfo();
  Result->Next = nullptr;
  return Result;
}

UBOOL FCollisionQuery::CheckElement(FCheckResult& Result, const FCollisionHashElement& Element,
                                    const FCollisionQuery& Query) {
  if (!Element.Component) return FALSE;
  FPhysicsObject* Object = nullptr;
  if (Element.Flags & CEF_StandIn) {
    Object = static_cast<FPhysicsObject*>(Element.Owner);
    if (Object) Object->Refresh();
  } else {
    Object = Element.Component->GetPhysicsObject();
  }
  if (!Object || !FPhysicsObject::CheckQuery(Result, *Object, Query)) return FALSE;
  RepairHit(Result);
  return TRUE;
}

void FCollisionQuery::RepairHit(FCheckResult& Result) {
  // Callers may rely on a usable normal: one that is not finite, or is shorter than about 0.0001
  // (squared, 1e-8), becomes straight up. A location that is not finite is replaced by a default
  // vector.
  if (!appIsFinite(Result.Normal) || Result.Normal.SizeSquared() < 1e-8f) Result.Normal = FVector(0.f, 0.f, 1.f);
  if (!appIsFinite(Result.Location)) Result.Location = FVector();
}

// Collects every hit of a query: static geometry first, then the gathered elements that the filter
// lets through. Hits is emptied even when the query is invalid, so no old entries survive.
UBOOL FCollisionQuery::GatherHits(const FCollisionQuery& Query, const FCollisionQueryFilter* BatchFilter,
                                  TArray<FCollisionQueryHit>& Hits) {
  Hits.Empty();
  if (!Query.IsValid()) return FALSE;
  FMemStack& Mem = QueryMem();
  // A gather already attached to the query is reused, which spares the hash lookup. It must cover
  // the query's area, since elements outside it are not found.
  const FPrimitiveGather* Gather = Query.Gather ? Query.Gather : GetGather(Query);
  const DWORD TraceFlags = Query.GetTraceFlags();
  const INT NumElements = Gather ? Gather->Num : 0;
  BYTE* Marks = Mem.New<BYTE>(Max(NumElements, 1));
  // Marks start at 1 so that every element passes when there is no filter. Asking for at least one
  // byte keeps an empty gather from making a zero-sized request.
  std::memset(Marks, 1, Max(NumElements, 1));
  INT Count = NumElements;
  if (BatchFilter && NumElements > 0) {
    Count = BatchFilter->Filter(Gather->Elements, NumElements, Marks, TraceFlags | TRACE_Accurate);
  }
  // The filter's count only sizes the array, with ten more slots for static-geometry hits. Further
  // hits simply make it grow.
  Hits.Empty(Count + 10);
  if (HasWorldStage(Query, GWorld)) {
    for (const FCheckResult* World = SingleWorldCheck(Query); World; World = World->Next) {
      // Static-geometry hits do not go through the filter, which judges hash elements only.
      Hits.AddItem(FCollisionQueryHit::FromCheckResult(*World));
    }
  }
  for (INT i = 0; i < NumElements; ++i) {
    if (!Marks[i] || !Gather->Elements[i]) continue;
    FCheckResult Result(1.f);
    Result.Item = INDEX_NONE;
    Result.LevelIndex = INDEX_NONE;
    if (CheckElement(Result, *Gather->Elements[i], Query)) Hits.AddItem(FCollisionQueryHit::FromCheckResult(Result));
  }
  // A stable sort keeps the order of collection among equal times, so static geometry stays ahead
  // of an element hit at the same moment.
  if (Query.bSort) std::stable_sort(Hits.GetData(), Hits.GetData() + Hits.Num(), CompareHitTime);
  return Hits.Num() > 0;
}

UBOOL FCollisionQuery::GatherHitsFor(const FCollisionQuery& Query, AActor* QueryingActor,
                                     TArray<FCollisionQueryHit>& Hits) {
  const FBodyQueryCandidateFilter Filter(QueryingActor);
  return GatherHits(Query, &Filter, Hits);
}

// The iterator yields hits one at a time in the order they are found, unsorted even for lines. It
// copies the query, but the shape behind the query is still the caller's.
FCollisionQueryIterator* FCollisionQuery::CreateIterator(const FCollisionQuery& Query) {
  if (!Query.IsValid()) return nullptr;
  FCollisionQueryIterator* Iterator = new (QueryMem()) FCollisionQueryIterator;
  Iterator->Gather = Query.Gather;
  Iterator->Query = Query;
  return Iterator;
}

// Moves through the hits as a small state machine. State -2 means static geometry has not been
// checked, -1 means its result list is being walked, and from 0 on State is the index of the next
// element. In array mode it just counts through the stored hits.
UBOOL FCollisionQueryIterator::Next(FCollisionQueryHit& OutHit) {
  if (bArrayMode) {
    if (State < 0) State = 0;
    if (State >= NumHits) return FALSE;
    OutHit = Hits[State++];
    return TRUE;
  }
  if (State < 0) {
    if (!HasWorldStage(Query, GWorld)) {
      State = 0;
    } else {
      if (State == -2) {
        WorldCursor = FCollisionQuery::SingleWorldCheck(Query);
        State = -1;
      }
      if (WorldCursor) {
        OutHit = FCollisionQueryHit::FromCheckResult(*WorldCursor);
        // The cursor moves on before returning, so the next call takes up the following list
        // entry. Once the list runs out, State becomes 0 and the elements begin.
        WorldCursor = WorldCursor->Next;
        return TRUE;
      }
      State = 0;
    }
  }
  // The gather is made only when the static-geometry hits are used up, so a caller that stops at
  // one of them never pays for it.
  if (!Gather) Gather = FCollisionQuery::GetGather(Query);
  if (!Gather) return FALSE;
  const DWORD TraceFlags = Query.GetTraceFlags() | TRACE_Accurate;
  while (State < Gather->Num) {
    // State advances before any test, so a refused element is not looked at again and the next
    // call resumes behind the last hit.
    const FCollisionHashElement* Element = Gather->Elements[State++];
    if (!Element || (Filter && !Filter->Accept(*Element, TraceFlags))) continue;
    FCheckResult Result(1.f);
    Result.Item = INDEX_NONE;
    Result.LevelIndex = INDEX_NONE;
    if (FCollisionQuery::CheckElement(Result, *Element, Query)) {
      OutHit = FCollisionQueryHit::FromCheckResult(Result);
      return TRUE;
    }
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Hits.

FCollisionQueryHit FCollisionQueryHit::FromCheckResult(const FCheckResult& Result) {
  // A hit keeps no actor, item or level index. ToCheckResult finds the actor again through the
  // component and sets the indices to INDEX_NONE, so those values are lost in a round trip.
  FCollisionQueryHit Hit;
  Hit.BoneName = Result.BoneName;
  Hit.Location = Result.Location;
  Hit.Normal = Result.Normal;
  Hit.Time = Result.Time;
  Hit.Component = Result.Component;
  Hit.PhysMaterial = Result.PhysMaterial;
  Hit.Level = Result.Level;
  Hit.PhysicsObject = Result.PhysicsObject;
  return Hit;
}

void FCollisionQueryHit::ToCheckResult(FCheckResult& Result) const {
  // Assigning a new result would wipe the link, so Next is saved and put back; a result that
  // already sits in a list stays linked.
  FCheckResult* const Next = Result.Next;
  Result = FCheckResult(Time);
  Result.Next = Next;
  Result.Item = INDEX_NONE;
  Result.LevelIndex = INDEX_NONE;
  Result.bStartPenetrating = FALSE;
  Result.SurfaceIndex = INDEX_NONE;
  if (Component) {
    Result.Actor = Component->GetOwner();
  } else {
    // No component means static geometry, which belongs to the world info.
    Result.Actor = GWorld ? GWorld->GetWorldInfo() : nullptr;
  }
  Result.Location = Location;
  Result.Normal = Normal;
  Result.Component = Component;
  Result.PhysMaterial = PhysMaterial;
  Result.BoneName = BoneName;
  Result.Level = Level;
  Result.PhysicsObject = PhysicsObject;
}

FCheckResult* HitsToCheckResultList(const TArray<FCollisionQueryHit>& Hits) {
  FMemStack& Mem = QueryMem();
  FCheckResult* Head = nullptr;
  // Running backwards and adding at the head leaves the list in the array's order, so sorted hits
  // stay sorted. An empty array gives null.
  for (INT i = Hits.Num() - 1; i >= 0; --i) {
    FCheckResult* Result = NewCheckResult(Mem);
    Hits[i].ToCheckResult(*Result);
    Result->Next = Head;
    Head = Result;
  }
  return Head;
}

// ----------------------------------------------------------------------------------------------
// Gathers.

namespace {

FPrimitiveGather* NewGather(BYTE Kind, DWORD Channels, BYTE Storage) {
  // The gather object itself comes from the memory stack for either storage. Storage decides only
  // where its element array lives: 0 for the stack, 1 for the heap, which Free() must release.
  FPrimitiveGather* Gather = new (QueryMem()) FPrimitiveGather;
  Gather->Kind = Kind;
  Gather->Channels = Channels;
  Gather->Storage = Storage;
  return Gather;
}

}  // namespace

DWORD FPrimitiveGather::GetTraceFlags() const { return MapCollisionChannelsToTraceFlags(Channels) | TRACE_Accurate; }

FPrimitiveGather* FPrimitiveGather::ConstructForLine(const FVector& Start, const FVector& End, DWORD Channels,
                                                     BYTE Storage) {
  FPrimitiveGather* Gather = NewGather(CQK_Line, Channels, Storage);
  Gather->Start = Start;
  Gather->End = End;
  Gather->Build();
  return Gather;
}

FPrimitiveGather* FPrimitiveGather::ConstructForPoint(const FVector& Location, const FVector& Extent, DWORD Channels,
                                                      BYTE Storage) {
  FPrimitiveGather* Gather = NewGather(CQK_Box, Channels, Storage);
  Gather->Start = Location;
  Gather->End = Location;
  Gather->Extent = Extent;
  Gather->Build();
  return Gather;
}

FPrimitiveGather* FPrimitiveGather::ConstructForExtentLine(const FVector& Start, const FVector& End,
                                                           const FVector& Extent, DWORD Channels, BYTE Storage) {
  FPrimitiveGather* Gather = NewGather(CQK_SweptBox, Channels, Storage);
  Gather->Start = Start;
  Gather->End = End;
  Gather->Extent = Extent;
  Gather->Build();
  return Gather;
}

FPrimitiveGather* FPrimitiveGather::ConstructForShapeSweep(const FVector& Start, const FVector& End,
                                                           const FGJKGeom& Shape, DWORD Channels,
                                                           BYTE Storage) {
  FPrimitiveGather* Gather = NewGather(CQK_ShapeSweep, Channels, Storage);
  Gather->Start = Start;
  Gather->End = End;
  Gather->Shape = &Shape;
  Gather->Build();
  return Gather;
}

// Narrows an earlier gather to a line without asking the hash again. The source must have covered
// the whole line, because elements missing from it cannot turn up here. The element pointers are
// shared, not copied.
FPrimitiveGather* FPrimitiveGather::ConstructFromGather(const FVector& Start, const FVector& End, DWORD Channels,
                                                        const FPrimitiveGather& Source, BYTE Storage) {
  FPrimitiveGather* Gather = NewGather(CQK_Line, Channels, Storage);
  Gather->Start = Start;
  Gather->End = End;
  Gather->FilterInto(Source);
  return Gather;
}

// Asks the collision hash for the elements near the query's area. An unknown kind or a missing
// world leaves an empty gather rather than an error.
void FPrimitiveGather::Build() {
  Elements = nullptr;
  Num = 0;
  const UWorld* World = GWorld;
  if (Kind >= CQK_MAX || !World) return;
  const FCollisionHash& Hash = World->GetCollisionHash();
  FMemStack& Mem = QueryMem();
  const DWORD TraceFlags = GetTraceFlags();
  auto Gather = [&]() -> FCollisionGather {
    switch (Kind) {
      case CQK_Line: return Hash.GatherLine(Mem, End, Start, TraceFlags);
      case CQK_Box: return Hash.GatherBox(Mem, Start, Extent, TraceFlags);
      case CQK_SweptBox: return Hash.GatherExtentLine(Mem, End, Start, Extent, TraceFlags);
      case CQK_ShapeOverlap: {
        if (!Shape) return FCollisionGather();
        // The hash is asked with the shape's box, which can bring in elements the shape does not
        // touch. CheckElement makes the exact test later.
        const FBox Box = ShapeBox(*Shape);
        return Hash.GatherBox(Mem, Box.GetCenter(), Box.GetExtent(), TraceFlags);
      }
      default: {
        if (!Shape) return FCollisionGather();
        const FBox Box = ShapeBox(*Shape);
        const FVector Center = Box.GetCenter();
        const FVector Half = Box.GetExtent();
        // The box centre is an offset from the path. With a centre of (0, 0, 40), half extents
        // (20, 20, 40) and Start (100, 0, 0), the starting box runs from (80, -20, 0) to (120, 20,
        // 80).
        return Hash.GatherShapeSweep(Mem, End + Center, Start + Center,
                                     FBox(Start + Center - Half, Start + Center + Half), TraceFlags);
      }
    }
  };
  if (Storage == 0) {
    const FCollisionGather Found = Gather();
    Elements = Found.Elements;
    Num = Found.Num;
    AppendStandIns(World);
    return;
  }
  {
    // The mark gives back the hash's scratch array at the end of this block, so the pointers are
    // copied to the heap while it is still in force.
    FMemMark Mark(Mem);
    const FCollisionGather Found = Gather();
    Num = Found.Num;
    Elements = Num > 0 ? new const FCollisionHashElement*[Num] : nullptr;
    for (INT i = 0; i < Num; ++i) Elements[i] = Found.Elements[i];
  }
}

void FPrimitiveGather::AppendStandIns(const UWorld* World) {
  // Asking for the registry creates it if the world has none, and it is keyed by a non-const
  // world, hence the cast. A registry without candidates ends the work here.
  FCollisionCandidateRegistry* Registry = GetCollisionCandidateRegistry(const_cast<UWorld*>(World));
  if (!Registry || Registry->GetCandidates().Num() == 0) return;
  // The proxies stand in the query's area as the hash's elements do: by their own bounds.
  FPrimitiveGather Source;
  Source.Storage = 0;
  // Room for every candidate is taken up front, so the loop below cannot run past the array
  // however many are skipped.
  Source.Elements = QueryMem().New<const FCollisionHashElement*>(Registry->GetCandidates().Num());
  const DWORD TraceFlags = GetTraceFlags();
  // Lines count as zero extent, and so do boxes of zero size. Shapes never do, however small they
  // are.
  const UBOOL bZeroExtent = (Kind == CQK_Line) || ((Kind == CQK_Box || Kind == CQK_SweptBox) && Extent.IsZero());
  for (FCollisionCandidate* Candidate : Registry->GetCandidates()) {
    UPrimitiveComponent* Primitive = Candidate ? Candidate->Component : nullptr;
    AActor* Owner = Primitive ? Primitive->GetOwner() : nullptr;
    if (!Owner || !Primitive->ShouldCollide()) continue;
    FCollisionHashElement* Element = new (QueryMem()) FCollisionHashElement;
    // CheckElement casts Owner back to a physics object whenever CEF_StandIn is set, so these two
    // fields belong together.
    Element->Owner = Candidate;
    Element->Component = Primitive;
    Element->Actor = Owner;
    Element->PhysMaterial = Primitive->PhysMaterialOverride;
    Element->Bounds = FBox(Candidate->ProxyOrigin - Candidate->ProxyExtent, Candidate->ProxyOrigin + Candidate->ProxyExtent);
    Element->TraceFlags = Owner->GetTraceKind(Primitive);
    // Blocking actors needs both sides to agree: the component's flag and its owner's. The two
    // extent flags come from the component alone.
    Element->Flags = CEF_StandIn | (Primitive->BlockZeroExtent ? CEF_BlockZeroExtent : 0u) |
                     (Primitive->BlockNonZeroExtent ? CEF_BlockNonZeroExtent : 0u) |
                     (Primitive->BlockActors && Owner->bBlockActors ? CEF_BlockActors : 0u);
    Element->ChannelResponse = Primitive->ChannelResponse;
    if (!FCollisionHash::SelectsElement(*Element, TraceFlags, bZeroExtent)) continue;
    Source.Elements[Source.Num++] = Element;
  }
  if (Source.Num == 0) return;
  FPrimitiveGather Met;
  Met.Kind = Kind;
  Met.Channels = Channels;
  Met.Storage = 0;
  Met.Start = Start;
  Met.End = End;
  Met.Extent = Extent;
  Met.Shape = Shape;
  Met.FilterInto(Source);
  // With storage 0 the array belongs to the memory stack, so the local gather simply lets go of
  // it.
  Source.Elements = nullptr;
  Source.Num = 0;
  if (Met.Num == 0) return;
  const INT Total = Num + Met.Num;
  const FCollisionHashElement** Joined = QueryMem().New<const FCollisionHashElement*>(Total);
  for (INT i = 0; i < Num; ++i) Joined[i] = Elements[i];
  for (INT i = 0; i < Met.Num; ++i) Joined[Num + i] = Met.Elements[i];
  Elements = Joined;
  Num = Total;
  Met.Elements = nullptr;
  Met.Num = 0;
}

void FPrimitiveGather::FilterInto(const FPrimitiveGather& Source) {
  // Anything held before is released first, so Source must be a different gather; filtering a
  // gather into itself would leave it empty.
  Free();
  // The result can't be larger than the source, so one allocation is enough, with no bounds check
  // when adding.
  const INT Capacity = Max(Source.Num, 1);
  Elements = Storage == 0 ? QueryMem().New<const FCollisionHashElement*>(Capacity)
                          : new const FCollisionHashElement*[Capacity];
  Num = 0;
  const DWORD TraceFlags = GetTraceFlags();
  for (INT i = 0; i < Source.Num; ++i) {
    const FCollisionHashElement* Element = Source.Elements[i];
    if (!Element) continue;
    const FBox Bounds = ElementBounds(*Element);
    UBOOL bMeets;
    switch (Kind) {
      case CQK_Line: bMeets = SegmentMeetsBox(Start, End, Bounds); break;
      case CQK_Box: bMeets = Bounds.IsValid && Bounds.Intersect(FBox(Start - Extent, Start + Extent)); break;
      // The centre's path is tested against the grown bounds: an element from 4 to 6 with a half
      // extent of 1 is met anywhere from 3 to 7.
      case CQK_SweptBox: bMeets = SegmentMeetsBox(Start, End, Grow(Bounds, Extent)); break;
      case CQK_ShapeOverlap: bMeets = Shape && Bounds.IsValid && Bounds.Intersect(ShapeBox(*Shape)); break;
      case CQK_ShapeSweep: {
        if (!Shape) {
          bMeets = FALSE;
          break;
        }
        const FBox Box = ShapeBox(*Shape);
        bMeets = SegmentMeetsBox(Start + Box.GetCenter(), End + Box.GetCenter(), Grow(Bounds, Box.GetExtent()));
        break;
      }
      default: bMeets = FALSE; break;
    }
    // No source actor is known at this stage, so the owner is asked with null. Filters that know
    // the querying actor ask in their own way later.
    if (bMeets && OwnerAccepts(*Element, nullptr, TraceFlags)) Elements[Num++] = Element;
  }
}

void FPrimitiveGather::Free() {
  // Only a heap array is deleted; stack memory goes when its mark is popped. Clearing the fields
  // afterwards makes a second call harmless.
  if (Storage == 1) delete[] Elements;
  Elements = nullptr;
  Num = 0;
}

void AppendPrimitiveCollisionElements(const FCollisionHashElement& Primitive, TArray<FCollisionShape>& Elements,
                                      DWORD Flags, INT Channel) {
  // Only records made by their creators carry several bodies; a component's own record answers
  // with the shape the hash holds.
  const FPhysicsObject* Object = Primitive.Component ? Primitive.Component->PeekPhysicsObject() : nullptr;
  if (Object && (Object->Kind == PHYSOBJKIND_IAVInstance || Object->Kind == PHYSOBJKIND_OwnBounds)) {
    Object->GatherCollisionGeometry(QueryMem(), Elements, Flags, Channel);
    return;
  }
  if (Primitive.Shape.GetType() != FCollisionShape::Type_None) Elements.AddItem(Primitive.Shape);
}

// ----------------------------------------------------------------------------------------------
// Filters.

INT FCollisionQueryFilter::Filter(const FCollisionHashElement* const* Items, INT Count, BYTE* OutPass,
                                  DWORD Argument) const {
  INT Passed = 0;
  for (INT i = 0; i < Count; ++i) {
    // A null item fails without reaching Accept. Each mark is exactly 0 or 1, so their sum is the
    // count of items that passed.
    OutPass[i] = Items[i] && Accept(*Items[i], Argument) ? 1 : 0;
    Passed += OutPass[i];
  }
  return Passed;
}

UBOOL FBodyQueryCandidateFilter::Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const {
  const FPhysicsObject* Record = Element.Component ? Element.Component->GetPhysicsObject() : nullptr;
  BYTE Keep = 0;
  // Runs the batch filter on a single record, so one-by-one and batched use follow the same rule.
  // Without a physics object the element is refused.
  return Record && FBodyQueryFilter(QueryingActor, &Record, 1, &Keep, TraceFlags) == 1;
}

INT FBodyQueryCandidateFilter::Filter(const FCollisionHashElement* const* InElements, INT Count, BYTE* Marks,
                                      DWORD TraceFlags) const {
  if (Count <= 0) return 0;
  // Only the record array is scratch. Marks belongs to the caller and was allocated before this
  // mark, so it survives when the mark is popped.
  FMemMark Mark(QueryMem());
  const FPhysicsObject** Records = QueryMem().New<const FPhysicsObject*>(Count);
  for (INT i = 0; i < Count; ++i) {
    UPrimitiveComponent* Component = InElements[i] ? InElements[i]->Component : nullptr;
    // Null entries are kept rather than skipped, so that record i still answers for mark i.
    Records[i] = Component ? Component->GetPhysicsObject() : nullptr;
  }
  return FBodyQueryFilter(QueryingActor, Records, Count, Marks, TraceFlags);
}

UBOOL FCollisionActorFilter::Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const {
  UPrimitiveComponent* Component = Element.Component;
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (!Owner || Owner == IgnoredActor || Owner == SourceActor) return FALSE;
  const FPhysicsObject* Object = Component->GetPhysicsObject();
  // A component without a physics object has no flags, so it fails wherever a blocking flag is
  // needed. Shadow-casting light rays don't look at these flags.
  const DWORD RecordFlags = Object ? Object->Flags : 0;
  switch (Variant) {
    case Variant_Plain:
      if (!(RecordFlags & PHYSOBJF_BlockNonZeroExtent) || !Component->CollideActors) return FALSE;
      break;
    case Variant_LineOrExtent:
      // Lines need zero-extent blocking, and anything with size needs non-zero-extent blocking.
      if (!(RecordFlags & (bLine ? PHYSOBJF_BlockZeroExtent : PHYSOBJF_BlockNonZeroExtent)) ||
          !Component->CollideActors) {
        return FALSE;
      }
      break;
    case Variant_WithBases:
    case Variant_LightRay:
      if (Variant == Variant_LightRay && (TraceFlags & TRACE_ShadowCast)) {
        // Shadow-casting rays go by the component's own shadow setting.
        if (!Component->CastShadow) return FALSE;
      } else {
        const DWORD Needed = Variant == Variant_LightRay ? PHYSOBJF_BlockZeroExtent : PHYSOBJF_BlockNonZeroExtent;
        if (!(RecordFlags & Needed) || !Component->CollideActors) return FALSE;
      }
      // Both directions are tested, so the source ignores what it is based on as well as what is
      // based on it, at any depth.
      if (InBaseChain(SourceActor, Owner) || InBaseChain(Owner, SourceActor)) return FALSE;
      break;
  }
  // After the variant's own tests the owner has the last word. Blocking checks tell it so through
  // an extra trace flag.
  return Owner->ShouldTrace(Component, SourceActor, TraceFlags | (bBlocking ? TRACE_Blocking : 0u));
}

namespace {

UBOOL InOwnerChain(const AActor* Start, const AActor* Actor) {
  INT Depth = 0;
  // The walk begins at Start's owner, so Start itself does not count, unlike in InBaseChain. The
  // limit of 256 links ends the walk even if owners form a ring.
  for (const AActor* Link = Start ? Start->Owner : nullptr; Link && Depth < 256; Link = Link->Owner, ++Depth) {
    if (Link == Actor) return TRUE;
  }
  return FALSE;
}

}  // namespace

UBOOL FTraceCandidateFilter::Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const {
  UPrimitiveComponent* Component = Element.Component;
  AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (!Owner || Owner == SourceActor || Owner == IgnoredActor || !Component->CollideActors) return FALSE;
  // Only sweeps with a source actor skip the owner chain, in both directions: a carried item
  // ignores its holder, and the holder ignores the item.
  if (bSweep && SourceActor && (InOwnerChain(SourceActor, Owner) || InOwnerChain(Owner, SourceActor))) return FALSE;
  return Owner->ShouldTrace(Component, SourceActor, TraceFlags | (bBlocking ? TRACE_Blocking : 0u));
}

UBOOL FIgnoreActorFilter::Accept(const FCollisionHashElement& Item, DWORD /*Argument*/) const {
  UPrimitiveComponent* Component = Item.Component;
  const AActor* Owner = Component ? Component->GetOwner() : nullptr;
  // With Actor null this refuses elements that have no owner, and the next line accepts all
  // others. With an actor set, an element must also have a physics object that blocks actors.
  if (Owner == Actor) return FALSE;
  if (!Actor) return TRUE;
  const FPhysicsObject* Record = Component ? Component->GetPhysicsObject() : nullptr;
  return Record && (Record->Flags & PHYSOBJF_BlockActors) ? TRUE : FALSE;
}

UBOOL FTwoActorIgnoreHitFilter::Accept(const FCollisionHashElement& Item, DWORD /*Argument*/) const {
  const UPrimitiveComponent* Component = Item.Component;
  const AActor* Owner = Component ? Component->GetOwner() : nullptr;
  if (!Owner || Owner == First || Owner == Second) return FALSE;
  // Triggers and volumes are refused by class, whatever their blocking flags say.
  if (Owner->IsA(ATrigger::StaticClass()) || Owner->IsA(AVolume::StaticClass())) return FALSE;
  return Component->BlockActors && !Owner->bDeleteMe;
}

UBOOL FOwnerFlagHitFilter::Accept(const FCollisionHashElement& Item, DWORD /*Argument*/) const {
  const AActor* Owner = Item.Component ? Item.Component->GetOwner() : nullptr;
  // Only the owner's flag is read; the component's own blocking settings play no part here.
  return Owner && Owner->bBlockActors;
}

UBOOL FGloamClassListHitFilter::Accept(const FCollisionHashElement& Item, DWORD /*Argument*/) const {
  const UPrimitiveComponent* Component = Item.Component;
  if (!Component || !Component->CollideActors) return FALSE;
  AActor* Owner = Component->GetOwner();
  if (Owner && Owner == Source) return FALSE;
  // With a source, the element needs an owner that is blocked by it. Without one this test is
  // skipped, and even an element that has no owner can pass.
  if (Source && (!Owner || !Owner->IsBlockedBy(Source, Component))) return FALSE;
  for (INT i = 0; Owner && i < NumClasses; ++i) {
    // The class list excludes: belonging to one listed class, or to a subclass of it, is enough
    // for refusal. Null entries are passed over.
    if (Classes[i] && Owner->IsA(Classes[i])) return FALSE;
  }
  return TRUE;
}

UBOOL FChannelFilter::Accept(const FCollisionHashElement& Item, DWORD Argument) const {
  return Test.Accept(Item, Argument);
}

// ----------------------------------------------------------------------------------------------
// Overlaps through a record filter.

INT OverlapQueryWithFilter(const FGJKGeom& Shape, DWORD Channels, const FOverlapShapeFilter& Filter,
                           TArray<FPhysicsObject*>& OutShapes) {
  // The levels' static geometry has no records to offer.
  const FCollisionQuery Query = FCollisionQuery::ShapeOverlap(Shape, Channels & ~GCC_World);
  // Everything taken from the memory stack below is released on return. OutShapes receives
  // pointers to physics objects, not to this scratch memory.
  FMemMark Mark(QueryMem());
  const FPrimitiveGather* Gather = FCollisionQuery::GetGather(Query);
  const INT NumElements = Gather ? Gather->Num : 0;
  if (NumElements <= 0) return 0;
  FPhysicsObject** Found = QueryMem().New<FPhysicsObject*>(NumElements);
  INT NumFound = 0;
  for (INT i = 0; i < NumElements; ++i) {
    const FCollisionHashElement* Element = Gather->Elements[i];
    FPhysicsObject* Object = Element && Element->Component ? Element->Component->GetPhysicsObject() : nullptr;
    if (!Object) continue;
    // A record stands for every element of its component: offered once.
    UBOOL bSeen = FALSE;
    // Only objects already hit are searched. One that was missed through one element is still
    // tested through its component's other elements.
    for (INT k = 0; k < NumFound && !bSeen; ++k) bSeen = Found[k] == Object;
    if (bSeen) continue;
    FCheckResult Result(1.f);
    Result.Item = INDEX_NONE;
    Result.LevelIndex = INDEX_NONE;
    if (FCollisionQuery::CheckElement(Result, *Element, Query)) Found[NumFound++] = Object;
  }
  if (NumFound == 0) return 0;
  BYTE* Keep = QueryMem().New<BYTE>(NumFound);
  // Marks start at 0, so an object the filter leaves untouched is dropped; only a mark of exactly
  // 1 keeps it.
  std::memset(Keep, 0, NumFound);
  Filter.Filter(Found, NumFound, Keep);
  INT Added = 0;
  for (INT i = 0; i < NumFound; ++i) {
    if (Keep[i] != 1) continue;
    // Results are appended to whatever OutShapes already holds, and the return value counts only
    // those added by this call.
    OutShapes.AddItem(Found[i]);
    ++Added;
  }
  return Added;
}
