// The world collision hash: the primitives that collide, each an element with its owner, bounds,
// shape and collision flags, kept in a tree of bounds that moves with them. It gathers the
// candidate elements for a line, an extent line, a box and a shape sweep, and runs the precise
// checks of its elements' shapes over them.
//
// Gathers and multi-hit lists come in the order elements were added (moving one keeps its
// place), never in the order of their addresses, so the same world gives the same answers. The
// hash is not locked: change it on the game thread; gathers and checks only read it.
#pragma once

#include "UnCollisionShapes.h"
#include "UnMap.h"

// What an element answers.
inline constexpr DWORD CEF_BlockZeroExtent = 0x1;     // line checks (no extent) can hit it
inline constexpr DWORD CEF_BlockNonZeroExtent = 0x2;  // extent checks and overlaps can hit it
inline constexpr DWORD CEF_BlockActors = 0x4;         // it blocks actors: TRACE_Blocking checks consider it
inline constexpr DWORD CEF_Default = CEF_BlockZeroExtent | CEF_BlockNonZeroExtent | CEF_BlockActors;
// Game addition: an element the queries add for a stand-alone candidate record (its Owner).
inline constexpr DWORD CEF_StandIn = 0x8;

struct FCollisionHashElement {
  // Who the element stands for: the hash finds elements by it and never looks inside. Two
  // elements cannot share an owner; one with no owner is never found by owner.
  void* Owner = nullptr;
  // Reported by hits (the hash never looks inside them either).
  UPrimitiveComponent* Component = nullptr;
  AActor* Actor = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;

  FCollisionShape Shape;
  // The bounds the gathers use; an empty box means the shape's bounds.
  FBox Bounds;
  // The primitive kinds (TRACE_Pawns, TRACE_Movers, ...) whose checks see the element.
  DWORD TraceFlags = 0;
  DWORD Flags = CEF_Default;
  FCollisionChannelResponse ChannelResponse;

  // Set by the hash: the order of insertion.
  QWORD Serial = 0;
};

// Identifies an element while it is in the hash; a removed element's handle finds nothing, even
// when its slot is used again.
struct FCollisionHashHandle {
  INT Slot = INDEX_NONE;
  QWORD Serial = 0;

  UBOOL IsValid() const { return Slot != INDEX_NONE; }
  bool operator==(const FCollisionHashHandle& Other) const { return Slot == Other.Slot && Serial == Other.Serial; }
};

// Decides which elements a gather or check keeps, beyond their bounds and flags.
class FCollisionElementFilter {
public:
  virtual ~FCollisionElementFilter() = default;
  virtual UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const = 0;
};

// A filter from a callable: TCollisionElementFilter Filter([&](const FCollisionHashElement& E, DWORD) { ... });
template <class FCallable> class TCollisionElementFilter : public FCollisionElementFilter {
public:
  explicit TCollisionElementFilter(FCallable InCallable) : Callable(InCallable) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD TraceFlags) const override {
    return Callable(Element, TraceFlags) ? TRUE : FALSE;
  }

private:
  FCallable Callable;
};

// Candidates of a gather: on the memory stack it was made with, valid until that mark is popped
// or the hash changes.
struct FCollisionGather {
  const FCollisionHashElement** Elements = nullptr;
  INT Num = 0;
};

class FCollisionHash {
public:
  // Bounds are kept in the tree grown by this much, so that small moves need no re-insertion.
  explicit FCollisionHash(FLOAT InBoundsMargin = 8.f) : BoundsMargin(Max(InBoundsMargin, 0.f)) {}

  // Adds the element (its Serial is the hash's). An owner already in the hash is updated in place
  // instead, keeping its handle and order. An element with neither bounds nor a shape, or with
  // bounds that are not finite, is kept but never gathered.
  FCollisionHashHandle AddElement(const FCollisionHashElement& Element);
  // Moves the element to a new shape, with bounds from the shape. FALSE for a stale handle.
  UBOOL MoveElement(FCollisionHashHandle Handle, const FCollisionShape& NewShape);
  // The same with bounds of its own (an empty box means the shape's).
  UBOOL MoveElement(FCollisionHashHandle Handle, const FCollisionShape& NewShape, const FBox& NewBounds);
  // Replaces everything but the owner and the order: flags, shape, bounds, what hits report.
  UBOOL UpdateElement(FCollisionHashHandle Handle, const FCollisionHashElement& Element);
  UBOOL RemoveElement(FCollisionHashHandle Handle);
  void Empty();

  FCollisionHashHandle FindElement(const void* Owner) const;
  // Null for a stale handle.
  const FCollisionHashElement* GetElement(FCollisionHashHandle Handle) const;
  INT Num() const { return NumElements; }

  // Gathers: the elements whose bounds the geometry meets, that the trace flags select (see
  // SelectsElement) and that the filter, when given, accepts; in insertion order, on Mem.
  FCollisionGather GatherLine(FMemStack& Mem, const FVector& End, const FVector& Start, DWORD TraceFlags,
                              const FCollisionElementFilter* Filter = nullptr) const;
  FCollisionGather GatherExtentLine(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                                    DWORD TraceFlags, const FCollisionElementFilter* Filter = nullptr) const;
  FCollisionGather GatherBox(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                             const FCollisionElementFilter* Filter = nullptr) const;
  // A shape whose bounds, where it stands at Start, are ShapeBounds, swept to End.
  FCollisionGather GatherShapeSweep(FMemStack& Mem, const FVector& End, const FVector& Start, const FBox& ShapeBounds,
                                    DWORD TraceFlags, const FCollisionElementFilter* Filter = nullptr) const;

  // The precise checks. Elements whose channel response ignores Channel are skipped; hits carry
  // the element's component, actor and physical material. TRUE when clear, as every check.
  //
  // The earliest hit; an equal time goes to the element added first. With TRACE_StopAtAnyHit the
  // first element hit in insertion order. Its gather uses the calling thread's memory stack.
  UBOOL SingleLineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                        DWORD TraceFlags, INT Channel = COLLISIONCHANNEL_None,
                        const FCollisionElementFilter* Filter = nullptr) const;
  // One result per element hit, earliest first (equal times in insertion order), on Mem; null when
  // nothing was hit. TRACE_SingleResult keeps the earliest only, TRACE_StopAtAnyHit the first.
  FCheckResult* MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                               DWORD TraceFlags, INT Channel = COLLISIONCHANNEL_None,
                               const FCollisionElementFilter* Filter = nullptr) const;
  // The first element, in insertion order, that the box overlaps.
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                   INT Channel = COLLISIONCHANNEL_None, const FCollisionElementFilter* Filter = nullptr) const;
  // Every element the box overlaps, in insertion order, on Mem.
  FCheckResult* MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                                INT Channel = COLLISIONCHANNEL_None,
                                const FCollisionElementFilter* Filter = nullptr) const;

  // Whether checks with these flags see the element: its kind bits meet the flags', it answers
  // lines or extents as the check needs, and it blocks actors when the check asks TRACE_Blocking.
  static UBOOL SelectsElement(const FCollisionHashElement& Element, DWORD TraceFlags, UBOOL bZeroExtent);
  // One element's precise checks; a hit also reports the element's component, actor and physical
  // material.
  static UBOOL LineCheckElement(const FCollisionHashElement& Element, FCheckResult& Result, const FVector& End,
                                const FVector& Start, const FVector& Extent, DWORD TraceFlags);
  static UBOOL PointCheckElement(const FCollisionHashElement& Element, FCheckResult& Result, const FVector& Location,
                                 const FVector& Extent, DWORD TraceFlags);

  // The height of the tree (0 for one element or none), for tests and statistics.
  INT GetTreeHeight() const;

private:
  // The tree of bounds: leaves hold one slot each, inner nodes the union of their children.
  struct FNode {
    FVector Min;
    FVector Max;
    INT Parent = INDEX_NONE;
    INT Child1 = INDEX_NONE;
    INT Child2 = INDEX_NONE;
    INT Height = 0;
    INT Slot = INDEX_NONE;
    UBOOL IsLeaf() const { return Child1 == INDEX_NONE; }
  };
  struct FSlot {
    FCollisionHashElement Element;
    FBox Bounds;  // what the gathers test
    INT Leaf = INDEX_NONE;
    UBOOL bUsed = FALSE;
  };

  const FSlot* FindSlot(FCollisionHashHandle Handle) const;
  // Puts a slot's bounds into the tree, or moves them there.
  void Place(INT SlotIndex);
  INT AllocateNode();
  void FreeNode(INT Node);
  void InsertLeaf(INT Leaf);
  void RemoveLeaf(INT Leaf);
  INT Balance(INT Node);
  void Refit(INT Node);
  // The candidates of a box of half-size Extent swept from Start to End.
  FCollisionGather Gather(FMemStack& Mem, const FVector& End, const FVector& Start, const FVector& Extent,
                          DWORD TraceFlags, UBOOL bZeroExtent, const FCollisionElementFilter* Filter) const;

  TArray<FSlot> Slots;
  TArray<INT> FreeSlots;
  TArray<FNode> Nodes;
  TArray<INT> FreeNodes;
  TMap<const void*, INT> OwnerToSlot;
  INT Root = INDEX_NONE;
  QWORD NextSerial = 1;
  INT NumElements = 0;
  FLOAT BoundsMargin;
};
