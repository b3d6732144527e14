// The game's collision queries: what a line, a box, a swept box or a convex shape touches over
// the game's collision channels. Two sources answer: the static geometry of the loaded levels
// (only for queries with the world-geometry channel) and the primitives of the world's collision
// hash, gathered coarsely by bounds and then tested precisely through their physics object
// records. Hits come all at once (GatherHits) or one at a time (CreateIterator).
//
// Everything temporary (gathers, marks, iterators, world results) lives on the calling thread's
// memory stack until the caller's mark is released. Game thread only; the world is GWorld.
#pragma once

#include "GJKGeom.h"
#include "UnCollision.h"
#include "UnCollisionHash.h"
#include "UnColor.h"
#include "UnMatrix.h"

template <class T> class TArray;
class UObject;
class UWorld;

// The game's collision channels and their engine trace flags.
inline constexpr DWORD GCC_Pawns = 0x1;
inline constexpr DWORD GCC_Movers = 0x2;
inline constexpr DWORD GCC_World = 0x4;  // the levels' static geometry: only these queries consult it
inline constexpr DWORD GCC_Volumes = 0x8;
inline constexpr DWORD GCC_Others = 0x10;
inline constexpr DWORD GCC_LevelGeometry = 0x20;
inline constexpr DWORD GCC_Terrain = 0x40;
inline constexpr DWORD GCC_PhysicsVolumes = 0x80;
inline constexpr DWORD GCC_SoundObstruction = 0x100;
inline constexpr DWORD GCC_ComplexCollision = 0x200;
inline constexpr DWORD GCC_SkeletalMeshes = 0x400;
inline constexpr DWORD GCC_GameChannel12 = 0x1000;
inline constexpr DWORD GCC_GameChannel13 = 0x2000;
// The masks callers pass most.
inline constexpr DWORD GCC_Blocking = GCC_SkeletalMeshes | GCC_LevelGeometry | GCC_Terrain | GCC_Others | GCC_Movers |
                                      GCC_Pawns;
inline constexpr DWORD GCC_BlockingAndWorld = GCC_Blocking | GCC_World;
inline constexpr DWORD GCC_StaticWorld = GCC_LevelGeometry | GCC_Terrain | GCC_Movers | GCC_World;
inline constexpr DWORD GCC_BlockingWorldAndVolumes = GCC_BlockingAndWorld | GCC_Volumes;
static_assert(GCC_Blocking == 0x473 && GCC_BlockingAndWorld == 0x477 && GCC_StaticWorld == 0x66 &&
                  GCC_BlockingWorldAndVolumes == 0x47F,
              "the masks the game's code spells out in hex");
// Guards' sight lines: the set a perception update starts from, and the wider one a sensing pass
// adds to it (0x477 together).
inline constexpr DWORD SightChannels = GCC_StaticWorld;
inline constexpr DWORD WideSightChannels = GCC_Blocking;

// Each engine flag is set exactly when its channel is; undefined channels map to nothing.
DWORD MapCollisionChannelsToTraceFlags(DWORD Channels);
DWORD MapTraceFlagsToCollisionChannels(DWORD TraceFlags);

enum ECollisionQueryKind : BYTE {
  CQK_Line = 0,
  CQK_Box = 1,
  CQK_SweptBox = 2,
  CQK_ShapeOverlap = 3,
  CQK_ShapeSweep = 4,
  CQK_MAX = 5,  // this and above: invalid
};

struct FPrimitiveGather;

// One query. Made by the named constructors; the pre-built gather, when given, replaces the
// world hash as the source of candidate elements.
struct FCollisionQuery {
  FPrimitiveGather* Gather = nullptr;
  DWORD Channels = 0;
  DWORD SecondWord = 0;  // carried with the query for its caller
  BYTE TracePurpose = 0;
  BYTE Kind = CQK_MAX;
  BYTE bSort = 0;
  BYTE Reserved = 0;
  FVector Start;
  FVector End;     // the end point (line, sweeps)
  FVector Extent;  // the box half-extent (box, swept box)
  const FGJKGeom* Shape = nullptr;

  static FCollisionQuery Line(const FVector& Start, const FVector& End, DWORD Channels, DWORD SecondWord = 0,
                              BYTE TracePurpose = 0, FPrimitiveGather* Gather = nullptr);
  static FCollisionQuery Box(const FVector& Center, const FVector& HalfExtent, DWORD Channels, DWORD SecondWord = 0,
                             BYTE TracePurpose = 0, FPrimitiveGather* Gather = nullptr);
  static FCollisionQuery SweptBox(const FVector& Start, const FVector& End, const FVector& HalfExtent, DWORD Channels,
                                  DWORD SecondWord = 0, BYTE TracePurpose = 0, FPrimitiveGather* Gather = nullptr);
  static FCollisionQuery ShapeOverlap(const FGJKGeom& Shape, DWORD Channels, DWORD SecondWord = 0,
                                      BYTE TracePurpose = 0, FPrimitiveGather* Gather = nullptr);
  static FCollisionQuery ShapeSweep(const FVector& Start, const FVector& End, const FGJKGeom& Shape,
                                    DWORD Channels, DWORD SecondWord = 0, BYTE TracePurpose = 0,
                                    FPrimitiveGather* Gather = nullptr);

  UBOOL IsValid() const { return Kind < CQK_MAX; }
  // Kinds with a direction, whose hit times are fractions of the path.
  UBOOL HasPath() const { return Kind == CQK_Line || Kind == CQK_SweptBox || Kind == CQK_ShapeSweep; }
  // The mapped channels with TRACE_Accurate.
  DWORD GetTraceFlags() const;
  // The box half-extent the checks move: the box's, the shape's, zero for a line.
  FVector GetCheckExtent() const;
  // Where a path starts and ends for the checks (a shape's centre moves along it).
  FVector GetCheckStart() const;
  FVector GetCheckEnd() const;

  // Every hit into Hits (emptied first): world hits, then element hits in gather order; sorted by
  // time for the kinds with a path. BatchFilter, when given, may reject elements first. TRUE when
  // anything was hit.
  static UBOOL GatherHits(const FCollisionQuery& Query, const class FCollisionQueryFilter* BatchFilter,
                          TArray<struct FCollisionQueryHit>& Hits);
  // A sweep or overlap by QueryingActor: GatherHits with the body query pre-filter
  // (FBodyQueryCandidateFilter) for that actor.
  static UBOOL GatherHitsFor(const FCollisionQuery& Query, class AActor* QueryingActor,
                             TArray<struct FCollisionQueryHit>& Hits);
  // A lazy iterator on the memory stack; null for an invalid kind.
  static struct FCollisionQueryIterator* CreateIterator(const FCollisionQuery& Query);
  // The query's own gather from the world hash on the memory stack; null for an invalid kind.
  static FPrimitiveGather* GetGather(const FCollisionQuery& Query);
  // The levels' static geometry (queries with GCC_World, a world with a level): the hit, or every
  // overlap for a shape overlap, on the memory stack; null when nothing was hit.
  static FCheckResult* SingleWorldCheck(const FCollisionQuery& Query);
  // What a precise hit may not carry: a normal that is not finite or too short becomes the up
  // vector, a location that is not finite the origin.
  static void RepairHit(FCheckResult& Result);
  // The precise test of one gathered element, its normal and location repaired on a hit.
  static UBOOL CheckElement(FCheckResult& Result, const FCollisionHashElement& Element, const FCollisionQuery& Query);
};

// One hit of a query.
struct FCollisionQueryHit {
  FName BoneName;
  FVector Location;
  FVector Normal;
  FLOAT Time = 1.f;  // a fraction of the path for kinds with one; else what the test left
  UPrimitiveComponent* Component = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;
  ULevel* Level = nullptr;  // of a world-geometry hit
  FPhysicsObject* PhysicsObject = nullptr;  // null for world-geometry hits

  static FCollisionQueryHit FromCheckResult(const FCheckResult& Result);
  // Cleared first; the actor is the component's owner, or the world's world info without a component.
  void ToCheckResult(FCheckResult& Result) const;
};

// The hits as a list of check results on the memory stack, in array order.
FCheckResult* HitsToCheckResultList(const TArray<FCollisionQueryHit>& Hits);
// Orders hits by time, earliest first.
inline bool CompareHitTime(const FCollisionQueryHit& A, const FCollisionQueryHit& B) { return A.Time < B.Time; }

// Candidate elements of a query's area: on the memory stack (storage 0) or the heap (storage 1,
// released by Free), with the geometry they were gathered for.
struct FPrimitiveGather {
  const FCollisionHashElement** Elements = nullptr;
  INT Num = 0;
  DWORD Channels = 0;
  BYTE Kind = CQK_MAX;
  BYTE Storage = 0;
  FVector Start;
  FVector End;
  FVector Extent;
  const FGJKGeom* Shape = nullptr;

  static FPrimitiveGather* ConstructForLine(const FVector& Start, const FVector& End, DWORD Channels, BYTE Storage);
  static FPrimitiveGather* ConstructForPoint(const FVector& Location, const FVector& Extent, DWORD Channels,
                                             BYTE Storage);
  static FPrimitiveGather* ConstructForExtentLine(const FVector& Start, const FVector& End, const FVector& Extent,
                                                  DWORD Channels, BYTE Storage);
  static FPrimitiveGather* ConstructForShapeSweep(const FVector& Start, const FVector& End,
                                                  const FGJKGeom& Shape, DWORD Channels, BYTE Storage);
  // A line gather of the elements of Source that the line meets and their owners accept.
  static FPrimitiveGather* ConstructFromGather(const FVector& Start, const FVector& End, DWORD Channels,
                                               const FPrimitiveGather& Source, BYTE Storage);

  // Gathers from the world's collision hash for the gather's kind and geometry; a gather on the
  // memory stack also takes the world's registered proxies that meet it.
  void Build();
  void AppendStandIns(const UWorld* World);
  // Keeps the elements of Source that meet this gather's geometry and that their owners accept.
  void FilterInto(const FPrimitiveGather& Source);
  // Releases a heap-stored element array.
  void Free();
  DWORD GetTraceFlags() const;
};

// The collision elements of a gathered primitive, appended to Elements: the body shapes of a
// record that stands for several (an instance's, chosen by TRACE_ComplexCollision in Flags and the
// channel's usage), else the primitive's own shape. Appends nothing for a primitive without one.
void AppendPrimitiveCollisionElements(const FCollisionHashElement& Primitive, TArray<FCollisionShape>& Elements,
                                      DWORD Flags, INT Channel = COLLISIONCHANNEL_None);

// A filter of candidate elements, one at a time (the iterator's) or in a batch (GatherHits',
// which passes its trace flags with TRACE_Accurate as the argument).
class FCollisionQueryFilter : public FCollisionElementFilter {
public:
  // Writes 1 or 0 into OutPass for each item in order, by Accept; returns how many passed.
  virtual INT Filter(const FCollisionHashElement* const* Items, INT Count, BYTE* OutPass, DWORD Argument) const;
};

// Filters by the element's owner: ownerless elements, the source actor and the ignored actor are
// rejected; then the variant's tests; then the owner's trace test (with TRACE_Blocking when
// bBlocking).
class FCollisionActorFilter : public FCollisionQueryFilter {
public:
  enum EVariant : BYTE {
    Variant_Plain,         // the record blocks extents, the component collides
    Variant_LineOrExtent,  // the record blocks lines (bLine) or extents, the component collides
    Variant_WithBases,     // as plain, and neither actor rides on the other, however far down
    Variant_LightRay,      // as with bases, tested as a line, for rays of a light
  };

  FCollisionActorFilter(EVariant InVariant, AActor* InSourceActor, AActor* InIgnoredActor = nullptr,
                        UBOOL bInBlocking = FALSE, UBOOL bInLine = FALSE, UObject* InLightObject = nullptr)
      : Variant(InVariant),
        SourceActor(InSourceActor),
        IgnoredActor(InIgnoredActor),
        LightObject(InLightObject),
        bBlocking(bInBlocking),
        bLine(bInLine) {}

  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override;
  // The light-ray variant's engine object (the light whose rays it filters).
  UObject* GetLightObject() const { return LightObject; }

private:
  EVariant Variant;
  AActor* SourceActor;
  AActor* IgnoredActor;
  UObject* LightObject;
  UBOOL bBlocking;
  UBOOL bLine;
};

// The world checks' candidate filter: drops primitives without an owner, of the source or the
// ignored actor, not colliding, or whose owner refuses the trace (with TRACE_Blocking for
// bBlocking); a sweep's also drops owners that own the source or are owned by it, however far.
class FTraceCandidateFilter : public FCollisionQueryFilter {
public:
  FTraceCandidateFilter(AActor* InSourceActor, AActor* InIgnoredActor, UBOOL bInBlocking, UBOOL bInSweep)
      : SourceActor(InSourceActor), IgnoredActor(InIgnoredActor), bBlocking(bInBlocking), bSweep(bInSweep) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override;

  AActor* SourceActor;
  AActor* IgnoredActor;
  UBOOL bBlocking;
  UBOOL bSweep;
};

// The pre-filter of sweep and overlap queries by an actor: the candidates' physics object records
// go through FBodyQueryFilter (the querying actor, its riders and what its owners' trace tests
// refuse are dropped).
class FBodyQueryCandidateFilter : public FCollisionQueryFilter {
public:
  explicit FBodyQueryCandidateFilter(AActor* InQueryingActor) : QueryingActor(InQueryingActor) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override;
  INT Filter(const FCollisionHashElement* const* Items, INT Count, BYTE* OutPass, DWORD Argument) const override;

private:
  AActor* QueryingActor;
};

// Leaves one actor's items out: an item fails when its component's owner is the actor (no owner
// and no actor count as the same); the others pass when there is no actor, or when their record
// blocks actors (PHYSOBJF_BlockActors). The argument is not used.
class FIgnoreActorFilter : public FCollisionQueryFilter {
public:
  explicit FIgnoreActorFilter(AActor* InActor = nullptr) : Actor(InActor) {}
  UBOOL Accept(const FCollisionHashElement& Item, DWORD Argument) const override;

  AActor* Actor;
};

// -- The hero's probe filters -----------------------------------------------------------------

// The hero's own probes: an item counts when its component has an owner that is neither of the
// two actors (either may be null), nor a trigger or a volume, and the component blocks actors
// while its owner is not being deleted.
class FTwoActorIgnoreHitFilter : public FCollisionQueryFilter {
public:
  FTwoActorIgnoreHitFilter(AActor* InFirst, AActor* InSecond) : First(InFirst), Second(InSecond) {}
  UBOOL Accept(const FCollisionHashElement& Item, DWORD Argument) const override;

  AActor* First;
  AActor* Second;
};

// The traversal probes' ground test: an item counts when its component's owner blocks actors.
class FOwnerFlagHitFilter : public FCollisionQueryFilter {
public:
  UBOOL Accept(const FCollisionHashElement& Item, DWORD Argument) const override;
};

// The traversal probes' class-list filter: an item counts when its component collides, its owner
// is not the source actor (and, with a source, blocks it), and the owner is of none of the listed
// classes or their subclasses. The channel mask is carried for the query that uses it.
class FGloamClassListHitFilter : public FCollisionQueryFilter {
public:
  FGloamClassListHitFilter(DWORD InChannels, const class UClass* const* InClasses, INT InNumClasses,
                           AActor* InSource = nullptr)
      : Channels(InChannels), Classes(InClasses), NumClasses(InNumClasses), Source(InSource) {}
  UBOOL Accept(const FCollisionHashElement& Item, DWORD Argument) const override;

  DWORD Channels;
  const class UClass* const* Classes;
  INT NumClasses;
  AActor* Source;
};

// Passes exactly the items that the query's per-item acceptance test (a plain actor filter with
// the query's actors and its blocking flag) accepts for the argument.
class FChannelFilter : public FCollisionQueryFilter {
public:
  explicit FChannelFilter(const FCollisionActorFilter& InTest) : Test(InTest) {}
  UBOOL Accept(const FCollisionHashElement& Item, DWORD Argument) const override;

  const FCollisionActorFilter& Test;
};

// Walks a query's hits: world hits first, then element hits in gather order; never sorted. The
// caller may set Filter after creating it.
struct FCollisionQueryIterator {
  INT State = -2;
  const FCollisionElementFilter* Filter = nullptr;
  FCheckResult* WorldCursor = nullptr;
  FPrimitiveGather* Gather = nullptr;
  FCollisionQuery Query;
  // Array mode: the iterator hands out these hits instead.
  FCollisionQueryHit* Hits = nullptr;
  INT NumHits = 0;
  UBOOL bArrayMode = FALSE;

  // TRUE while a hit was written.
  UBOOL Next(FCollisionQueryHit& OutHit);
};

// Decides which physics object records an overlap query found are kept: writes 1 (kept) or 0
// into OutKeep for each record in order and returns how many it kept.
struct FPhysicsObject;
class FOverlapShapeFilter {
public:
  virtual ~FOverlapShapeFilter() = default;
  virtual INT Filter(const FPhysicsObject* const* Shapes, INT Count, BYTE* OutKeep) const = 0;
};

// The records of the world's primitives that Shape (a box or a cylinder) overlaps on Channels
// (never the levels' static geometry) and that Filter keeps, appended to OutShapes in the hash's
// order, each once; returns how many were appended. Primitives without a record are not offered.
INT OverlapQueryWithFilter(const FGJKGeom& Shape, DWORD Channels, const FOverlapShapeFilter& Filter,
                           TArray<FPhysicsObject*>& OutShapes);
