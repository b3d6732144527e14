// The world collision hash: elements in a balanced tree of grown bounds, gathers over it, and the
// precise checks of the gathered elements.
#include "UnCollisionHash.h"

#include "FMemStack.h"
#include "UnCollisionPrivate.h"

#include <algorithm>

using namespace CollisionPrivate;

namespace {

// Keeps collision elements in numbered slots and answers line, box and sweep queries against them.
// Adding, moving or updating an element recomputes its slot's bounds and passes through Place,
// which decides whether the tree leaf must be reinserted. A query walks the tree to gather
// candidates onto a memory stack in serial order, then runs the shape's own check on those whose
// channel response does not ignore the query. Handles pair a slot index with a serial, so a reused
// slot rejects old handles. The checks that return UBOOL give TRUE for a miss and FALSE for a hit.
FLOAT SurfaceArea(const FVector& Min, const FVector& Max) {
  const FVector Size = Max - Min;
  // A 1 by 2 by 3 box gives 2 * (2 + 6 + 3) = 22.
  return 2.f * (Size.X * Size.Y + Size.Y * Size.Z + Size.Z * Size.X);
}

// The bounds the tree keeps: none when they are not finite, so that a shape made of NaNs is kept
// but never gathered instead of spoiling the tree.
FBox ElementBounds(const FCollisionHashElement& Element) {
  // Valid bounds supplied with the element win over the shape's own. If they hold a NaN the answer
  // is no bounds at all; the shape is not asked as a fallback.
  const FBox Bounds = Element.Bounds.IsValid ? Element.Bounds : Element.Shape.GetBounds();
  if (!Bounds.IsValid) return Bounds;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // An inverted axis, such as Min 5 with Max 3, is refused too, because the surface costs and
    // the containment test in Place rely on Min <= Max.
    if (!appIsFinite(Bounds.Min[Axis]) || !appIsFinite(Bounds.Max[Axis]) || Bounds.Min[Axis] > Bounds.Max[Axis]) {
      return FBox();
    }
  }
  return Bounds;
}

}  // namespace

// Elements.

FCollisionHashHandle FCollisionHash::AddElement(const FCollisionHashElement& Element) {
  // An owner has at most one element: adding it again updates the existing one and returns its
  // handle. Elements without an owner are added every time and can be reached only through the
  // returned handle.
  if (Element.Owner) {
    if (const INT* Existing = OwnerToSlot.Find(Element.Owner)) {
      const FCollisionHashHandle Handle{*Existing, Slots[*Existing].Element.Serial};
      UpdateElement(Handle, Element);
      return Handle;
    }
  }
  INT SlotIndex;
  if (FreeSlots.Num() > 0) {
    SlotIndex = FreeSlots.Pop(FALSE);
  } else {
    SlotIndex = Slots.Add();
  }
  // Taken only after Slots.Add, since growing the array can move the slots and leave an earlier
  // reference dangling.
  FSlot& Slot = Slots[SlotIndex];
  Slot.Element = Element;
  // Replaces whatever serial the caller's element carried. Serials rise with each new element, so
  // they both validate handles and order the gathered results.
  Slot.Element.Serial = NextSerial++;
  Slot.Bounds = ElementBounds(Element);
  Slot.Leaf = INDEX_NONE;
  Slot.bUsed = TRUE;
  if (Element.Owner) OwnerToSlot.Set(Element.Owner, SlotIndex);
  ++NumElements;
  Place(SlotIndex);
  return FCollisionHashHandle{SlotIndex, Slots[SlotIndex].Element.Serial};
}

UBOOL FCollisionHash::MoveElement(FCollisionHashHandle Handle, const FCollisionShape& NewShape) {
  // An empty box makes ElementBounds take the bounds from the new shape.
  return MoveElement(Handle, NewShape, FBox());
}

// Replaces only the shape and bounds; owner, serial, flags and the rest stay, so the handle
// remains good. A stale handle returns FALSE and changes nothing.
UBOOL FCollisionHash::MoveElement(FCollisionHashHandle Handle, const FCollisionShape& NewShape, const FBox& NewBounds) {
  if (!FindSlot(Handle)) return FALSE;
  FSlot& Slot = Slots[Handle.Slot];
  Slot.Element.Shape = NewShape;
  Slot.Element.Bounds = NewBounds;
  Slot.Bounds = ElementBounds(Slot.Element);
  Place(Handle.Slot);
  return TRUE;
}

UBOOL FCollisionHash::UpdateElement(FCollisionHashHandle Handle, const FCollisionHashElement& Element) {
  if (!FindSlot(Handle)) return FALSE;
  FSlot& Slot = Slots[Handle.Slot];
  // The owner is the key in OwnerToSlot and the serial is part of every handle already given out,
  // so both survive the overwrite. A different owner in the new element is ignored.
  void* const Owner = Slot.Element.Owner;
  const QWORD Serial = Slot.Element.Serial;
  Slot.Element = Element;
  Slot.Element.Owner = Owner;
  Slot.Element.Serial = Serial;
  Slot.Bounds = ElementBounds(Slot.Element);
  Place(Handle.Slot);
  return TRUE;
}

UBOOL FCollisionHash::RemoveElement(FCollisionHashHandle Handle) {
  if (!FindSlot(Handle)) return FALSE;
  FSlot& Slot = Slots[Handle.Slot];
  if (Slot.Leaf != INDEX_NONE) {
    // RemoveLeaf only unlinks the leaf, so FreeNode must follow. In the other order RemoveLeaf
    // would read a Parent that FreeNode had already reset.
    RemoveLeaf(Slot.Leaf);
    FreeNode(Slot.Leaf);
    Slot.Leaf = INDEX_NONE;
  }
  // Must happen while the element still holds its owner, before the reset below.
  if (Slot.Element.Owner) OwnerToSlot.Remove(Slot.Element.Owner);
  Slot.Element = FCollisionHashElement();
  Slot.bUsed = FALSE;
  FreeSlots.AddItem(Handle.Slot);
  --NumElements;
  return TRUE;
}

// NextSerial is deliberately absent here: it keeps counting, so a handle from before the call
// cannot match an element later placed in the same slot.
void FCollisionHash::Empty() {
  Slots.Empty();
  FreeSlots.Empty();
  Nodes.Empty();
  FreeNodes.Empty();
  OwnerToSlot.Empty();
  Root = INDEX_NONE;
  NumElements = 0;
}

FCollisionHashHandle FCollisionHash::FindElement(const void* Owner) const {
  if (!Owner) return FCollisionHashHandle();
  const INT* SlotIndex = OwnerToSlot.Find(Owner);
  if (!SlotIndex) return FCollisionHashHandle();
  return FCollisionHashHandle{*SlotIndex, Slots[*SlotIndex].Element.Serial};
}

// The pointer leads into Slots itself, so it holds only until an element is added or removed. A
// stale handle gives null.
const FCollisionHashElement* FCollisionHash::GetElement(FCollisionHashHandle Handle) const {
  const FSlot* Slot = FindSlot(Handle);
  return Slot ? &Slot->Element : nullptr;
}

// A handle is good only if its index is in range, the slot is in use and the serials agree. If
// slot 3 is freed and reused, its serial goes from, say, 7 to 12, and the old handle {3, 7} finds
// nothing.
const FCollisionHash::FSlot* FCollisionHash::FindSlot(FCollisionHashHandle Handle) const {
  if (!Slots.IsValidIndex(Handle.Slot)) return nullptr;
  const FSlot& Slot = Slots[Handle.Slot];
  return Slot.bUsed && Slot.Element.Serial == Handle.Serial ? &Slot : nullptr;
}

// Leaves have height 0, so an empty tree and a tree of one element both answer 0.
INT FCollisionHash::GetTreeHeight() const { return Root == INDEX_NONE ? 0 : Nodes[Root].Height; }

// The tree. Leaves keep their element's bounds grown by the margin; a move within them changes
// nothing but the element's own bounds.

void FCollisionHash::Place(INT SlotIndex) {
  FSlot& Slot = Slots[SlotIndex];
  // An element without usable bounds leaves the tree but keeps its slot, handle and place in
  // NumElements. A later move to finite bounds brings it back through the allocation below.
  if (!Slot.Bounds.IsValid) {
    if (Slot.Leaf != INDEX_NONE) {
      RemoveLeaf(Slot.Leaf);
      FreeNode(Slot.Leaf);
      Slot.Leaf = INDEX_NONE;
    }
    return;
  }
  if (Slot.Leaf != INDEX_NONE) {
    const FNode& Leaf = Nodes[Slot.Leaf];
    // With a margin of 10, bounds 0..20 on one axis are stored as -10..30. Moving to 8..28 stays
    // inside and costs nothing more, while 12..32 sticks out and forces a reinsertion. Bounds that
    // shrink leave the leaf oversized, which Gather makes up for with its second test.
    if (Leaf.Min.X <= Slot.Bounds.Min.X && Leaf.Min.Y <= Slot.Bounds.Min.Y && Leaf.Min.Z <= Slot.Bounds.Min.Z &&
        Leaf.Max.X >= Slot.Bounds.Max.X && Leaf.Max.Y >= Slot.Bounds.Max.Y && Leaf.Max.Z >= Slot.Bounds.Max.Z) {
      return;
    }
    // The leaf node is kept for reuse. RemoveLeaf frees the old parent, and InsertLeaf can take
    // that node back, so a move does not enlarge the node pool.
    RemoveLeaf(Slot.Leaf);
  } else {
    Slot.Leaf = AllocateNode();
  }
  FNode& Leaf = Nodes[Slot.Leaf];
  const FVector Margin(BoundsMargin, BoundsMargin, BoundsMargin);
  Leaf.Min = Slot.Bounds.Min - Margin;
  Leaf.Max = Slot.Bounds.Max + Margin;
  Leaf.Slot = SlotIndex;
  Leaf.Height = 0;
  Leaf.Child1 = Leaf.Child2 = INDEX_NONE;
  InsertLeaf(Slot.Leaf);
}

// Can grow Nodes and so move every node. Callers keep indices, not references, across this call.
INT FCollisionHash::AllocateNode() {
  if (FreeNodes.Num() > 0) {
    const INT Node = FreeNodes.Pop(FALSE);
    Nodes[Node] = FNode();
    return Node;
  }
  return Nodes.Add();
}

// Height -1 tells a free node from a leaf, whose height is 0. Nothing is unlinked here, so the
// node must already be out of the tree.
void FCollisionHash::FreeNode(INT Node) {
  Nodes[Node] = FNode();
  Nodes[Node].Height = -1;
  FreeNodes.AddItem(Node);
}

// Reads only the two direct children, so they must be up to date first. That is why callers refit
// from the bottom up.
void FCollisionHash::Refit(INT Index) {
  FNode& Node = Nodes[Index];
  const FNode& Child1 = Nodes[Node.Child1];
  const FNode& Child2 = Nodes[Node.Child2];
  Node.Min = Child1.Min.ComponentMin(Child2.Min);
  Node.Max = Child1.Max.ComponentMax(Child2.Max);
  Node.Height = 1 + Max(Child1.Height, Child2.Height);
}

void FCollisionHash::InsertLeaf(INT Leaf) {
  Nodes[Leaf].Parent = INDEX_NONE;
  if (Root == INDEX_NONE) {
    Root = Leaf;
    return;
  }
  // Walk down to the sibling that grows the tree's surface least.
  const FVector LeafMin = Nodes[Leaf].Min;
  const FVector LeafMax = Nodes[Leaf].Max;
  INT Index = Root;
  while (!Nodes[Index].IsLeaf()) {
    const FNode& Node = Nodes[Index];
    const FLOAT Area = SurfaceArea(Node.Min, Node.Max);
    const FLOAT Combined = SurfaceArea(Node.Min.ComponentMin(LeafMin), Node.Max.ComponentMax(LeafMax));
    // Cost is the price of stopping here, with a new parent over this node and the leaf. Inherited
    // is what this node's growth adds to any choice further down. With Area 10 and Combined 14,
    // stopping costs 28 and going down starts at 8.
    const FLOAT Cost = 2.f * Combined;
    const FLOAT Inherited = 2.f * (Combined - Area);
    auto ChildCost = [&](INT ChildIndex) {
      const FNode& Child = Nodes[ChildIndex];
      const FLOAT Grown = SurfaceArea(Child.Min.ComponentMin(LeafMin), Child.Max.ComponentMax(LeafMax));
      // A leaf child would get a new parent of area Grown, so it pays in full; an inner child
      // already exists and pays only for its growth.
      return (Child.IsLeaf() ? Grown : Grown - SurfaceArea(Child.Min, Child.Max)) + Inherited;
    };
    const FLOAT Cost1 = ChildCost(Node.Child1);
    const FLOAT Cost2 = ChildCost(Node.Child2);
    // Continuing the numbers above, a leaf child grown to 12 costs 12 + 8 = 20, less than 28, so
    // the walk goes down. If both children cost more than 28, it stops here.
    if (Cost < Cost1 && Cost < Cost2) break;
    Index = Cost1 <= Cost2 ? Node.Child1 : Node.Child2;
  }
  const INT Sibling = Index;
  const INT OldParent = Nodes[Sibling].Parent;
  // No node reference from the walk is used past this point, because the allocation can move the
  // array.
  const INT NewParent = AllocateNode();
  {
    FNode& Parent = Nodes[NewParent];
    Parent.Parent = OldParent;
    Parent.Child1 = Sibling;
    Parent.Child2 = Leaf;
  }
  Refit(NewParent);
  Nodes[Sibling].Parent = NewParent;
  Nodes[Leaf].Parent = NewParent;
  if (OldParent == INDEX_NONE) {
    Root = NewParent;
  } else if (Nodes[OldParent].Child1 == Sibling) {
    Nodes[OldParent].Child1 = NewParent;
  } else {
    Nodes[OldParent].Child2 = NewParent;
  }
  // Every ancestor may have grown or become lopsided. Balance can put another node in this place,
  // so the climb continues from the index it returns.
  for (INT Up = Nodes[Leaf].Parent; Up != INDEX_NONE; Up = Nodes[Up].Parent) {
    Up = Balance(Up);
    Refit(Up);
  }
}

// Replaces the leaf's parent with the leaf's sibling and frees that parent. The leaf node stays
// allocated, for Place to insert again or for the caller to free.
void FCollisionHash::RemoveLeaf(INT Leaf) {
  if (Leaf == Root) {
    Root = INDEX_NONE;
    return;
  }
  const INT Parent = Nodes[Leaf].Parent;
  const INT GrandParent = Nodes[Parent].Parent;
  const INT Sibling = Nodes[Parent].Child1 == Leaf ? Nodes[Parent].Child2 : Nodes[Parent].Child1;
  if (GrandParent == INDEX_NONE) {
    Root = Sibling;
    Nodes[Sibling].Parent = INDEX_NONE;
  } else {
    if (Nodes[GrandParent].Child1 == Parent) Nodes[GrandParent].Child1 = Sibling;
    else Nodes[GrandParent].Child2 = Sibling;
    Nodes[Sibling].Parent = GrandParent;
    // The ancestors may now be too large or too tall on one side, so they are rebalanced and
    // refitted up to the root.
    for (INT Up = GrandParent; Up != INDEX_NONE; Up = Nodes[Up].Parent) {
      Up = Balance(Up);
      Refit(Up);
    }
  }
  FreeNode(Parent);
  Nodes[Leaf].Parent = INDEX_NONE;
}

// Lifts a grandchild when one side is more than one level taller; returns the node now in A's place.
INT FCollisionHash::Balance(INT IndexA) {
  // The height read here can predate the change below it, as callers refit only afterwards. That
  // is enough: a node that had height 1 had two leaves, and one insertion cannot make it lean by
  // more than 1.
  if (Nodes[IndexA].IsLeaf() || Nodes[IndexA].Height < 2) return IndexA;
  const INT IndexB = Nodes[IndexA].Child1;
  const INT IndexC = Nodes[IndexA].Child2;
  const INT Lean = Nodes[IndexC].Height - Nodes[IndexB].Height;
  if (Lean >= -1 && Lean <= 1) return IndexA;

  // Up is the taller child, which takes A's place; A keeps its other child and takes the shorter
  // of Up's children.
  const UBOOL bRight = Lean > 1;
  const INT IndexUp = bRight ? IndexC : IndexB;
  const INT IndexF = Nodes[IndexUp].Child1;
  const INT IndexG = Nodes[IndexUp].Child2;
  const INT Parent = Nodes[IndexA].Parent;

  Nodes[IndexUp].Child1 = IndexA;
  Nodes[IndexUp].Parent = Parent;
  Nodes[IndexA].Parent = IndexUp;
  if (Parent == INDEX_NONE) {
    Root = IndexUp;
  } else if (Nodes[Parent].Child1 == IndexA) {
    Nodes[Parent].Child1 = IndexUp;
  } else {
    Nodes[Parent].Child2 = IndexUp;
  }
  // The taller grandchild stays high. With B of height 0 and C of height 2 over F of 1 and G of 0,
  // C rises and keeps F, A takes B and G, and the total height drops from 3 to 2.
  const UBOOL bKeepF = Nodes[IndexF].Height > Nodes[IndexG].Height;
  const INT Kept = bKeepF ? IndexF : IndexG;
  const INT Given = bKeepF ? IndexG : IndexF;
  Nodes[IndexUp].Child2 = Kept;
  if (bRight) Nodes[IndexA].Child2 = Given;
  else Nodes[IndexA].Child1 = Given;
  Nodes[Given].Parent = IndexA;
  // A is now a child of Up, so it must be refitted first.
  Refit(IndexA);
  Refit(IndexUp);
  return IndexUp;
}

// Gathers.

UBOOL FCollisionHash::SelectsElement(const FCollisionHashElement& Element, DWORD TraceFlags, UBOOL bZeroExtent) {
  // The element and the query must share at least one primitive kind; an element with none of
  // those bits is never gathered.
  if (!(Element.TraceFlags & TraceFlags & TRACE_PrimitiveKinds)) return FALSE;
  // Lines and boxes are blocked by separate flags, so an element may stop one and let the other
  // through.
  if (!(Element.Flags & (bZeroExtent ? CEF_BlockZeroExtent : CEF_BlockNonZeroExtent))) return FALSE;
  if ((TraceFlags & TRACE_Blocking) && !(Element.Flags & CEF_BlockActors)) return FALSE;
  return TRUE;
}

FCollisionGather FCollisionHash::Gather(FMemStack& Mem, const FVector& End, const FVector& Start,
                                        const FVector& InExtent, DWORD TraceFlags, UBOOL bZeroExtent,
                                        const FCollisionElementFilter* Filter) const {
  FCollisionGather Result;
  INT Capacity = 64;
  // Allocated before the empty-tree exit, so Elements points at storage even when Num is 0.
  Result.Elements = Mem.New<const FCollisionHashElement*>(Capacity);
  if (Root == INDEX_NONE) return Result;
  const FVector Extent = InExtent.GetAbs();
  const FVector Delta = End - Start;
  // A depth-first walk holds at most one pending node per level and one more.
  INT* Stack = Mem.New<INT>(Nodes[Root].Height + 2);
  INT Top = 0;
  Stack[Top++] = Root;
  const FSegmentProbe Probe(Start, Delta);
  while (Top > 0) {
    const FNode& Node = Nodes[Stack[--Top]];
    FLOAT Time;
    if (!Probe.Entry(Node.Min, Node.Max, Extent, Time)) continue;
    if (!Node.IsLeaf()) {
      Stack[Top++] = Node.Child2;
      Stack[Top++] = Node.Child1;
      continue;
    }
    const FSlot& Slot = Slots[Node.Slot];
    if (!SelectsElement(Slot.Element, TraceFlags, bZeroExtent)) continue;
    // The leaf was tested with its margin, so the element's own bounds decide whether the path
    // really comes near.
    if (!Probe.Entry(Slot.Bounds.Min, Slot.Bounds.Max, Extent, Time)) continue;
    // Runs last, so the filter sees only elements that passed the flags and both bounds tests.
    if (Filter && !Filter->Accept(Slot.Element, TraceFlags)) continue;
    if (Result.Num == Capacity) {
      // The outgrown array is not given back; it stays on the memory stack until the caller's mark
      // is released.
      const FCollisionHashElement** Grown = Mem.New<const FCollisionHashElement*>(Capacity * 2);
      std::copy(Result.Elements, Result.Elements + Result.Num, Grown);
      Result.Elements = Grown;
      Capacity *= 2;
    }
    Result.Elements[Result.Num++] = &Slot.Element;
  }
  // Tree order depends on the history of inserts and rotations. Sorting by serial makes ties and
  // early stops in the checks independent of it.
  std::sort(Result.Elements, Result.Elements + Result.Num,
            [](const FCollisionHashElement* A, const FCollisionHashElement* B) { return A->Serial < B->Serial; });
  return Result;
}

FCollisionGather FCollisionHash::GatherLine(FMemStack& Mem, const FVector& End, const FVector& Start, DWORD TraceFlags,
                                            const FCollisionElementFilter* Filter) const {
  return Gather(Mem, End, Start, FVector(), TraceFlags, TRUE, Filter);
}

FCollisionGather FCollisionHash::GatherExtentLine(FMemStack& Mem, const FVector& End, const FVector& Start,
                                                  const FVector& Extent, DWORD TraceFlags,
                                                  const FCollisionElementFilter* Filter) const {
  return Gather(Mem, End, Start, Extent, TraceFlags, IsZeroExtent(Extent.GetAbs()), Filter);
}

FCollisionGather FCollisionHash::GatherBox(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                           DWORD TraceFlags, const FCollisionElementFilter* Filter) const {
  // A box at rest is a sweep whose start and end coincide.
  return Gather(Mem, Location, Location, Extent, TraceFlags, IsZeroExtent(Extent.GetAbs()), Filter);
}

FCollisionGather FCollisionHash::GatherShapeSweep(FMemStack& Mem, const FVector& End, const FVector& Start,
                                                  const FBox& ShapeBounds, DWORD TraceFlags,
                                                  const FCollisionElementFilter* Filter) const {
  if (!ShapeBounds.IsValid) {
    // Nothing to sweep.
    FCollisionGather Result;
    Result.Elements = Mem.New<const FCollisionHashElement*>(1);
    return Result;
  }
  // The bounds need not be centred on Start. For Start at Z 0 and bounds from 0 to 100, the centre
  // lies 50 higher, so the path is raised by 50 and swept with a half height of 50.
  const FVector Offset = ShapeBounds.GetCenter() - Start;
  return Gather(Mem, End + Offset, Start + Offset, ShapeBounds.GetExtent(), TraceFlags, FALSE, Filter);
}

// Precise checks.

UBOOL FCollisionHash::LineCheckElement(const FCollisionHashElement& Element, FCheckResult& Result, const FVector& End,
                                       const FVector& Start, const FVector& Extent, DWORD TraceFlags) {
  // The shape writes into a local result, so a miss leaves the caller's untouched. On a hit the
  // element's identity is stamped on it and the caller's Next link is carried over.
  FCheckResult Hit;
  if (Element.Shape.LineCheck(Hit, End, Start, Extent, TraceFlags)) return TRUE;
  Hit.Component = Element.Component;
  Hit.Actor = Element.Actor;
  Hit.PhysMaterial = Element.PhysMaterial;
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

UBOOL FCollisionHash::PointCheckElement(const FCollisionHashElement& Element, FCheckResult& Result,
                                        const FVector& Location, const FVector& Extent, DWORD TraceFlags) {
  // Follows the same contract as LineCheckElement: Result changes only on an overlap, and its Next
  // link survives.
  FCheckResult Hit;
  if (Element.Shape.PointCheck(Hit, Location, Extent, TraceFlags)) return TRUE;
  Hit.Component = Element.Component;
  Hit.Actor = Element.Actor;
  Hit.PhysMaterial = Element.PhysMaterial;
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

UBOOL FCollisionHash::SingleLineCheck(FCheckResult& Result, const FVector& End, const FVector& Start,
                                      const FVector& Extent, DWORD TraceFlags, INT Channel,
                                      const FCollisionElementFilter* Filter) const {
  FMemStack& Mem = GetThreadMemStack();
  // Releases the gathered candidates on every return. Best is a copy, so nothing handed back
  // refers to that memory.
  FMemMark Mark(Mem);
  const FCollisionGather Candidates = GatherExtentLine(Mem, End, Start, Extent, TraceFlags, Filter);
  FCheckResult Best;
  UBOOL bFound = FALSE;
  for (INT i = 0; i < Candidates.Num; ++i) {
    const FCollisionHashElement& Element = *Candidates.Elements[i];
    if (Element.ChannelResponse.IgnoresChannel(Channel)) continue;
    FCheckResult Hit;
    if (LineCheckElement(Element, Hit, End, Start, Extent, TraceFlags)) continue;
    // The strict comparison lets the element with the lower serial win when two are hit at the
    // same time.
    if (!bFound || Hit.Time < Best.Time) {
      Best = Hit;
      bFound = TRUE;
    }
    // The hit kept is then the first in serial order, not necessarily the nearest.
    if (TraceFlags & TRACE_StopAtAnyHit) break;
  }
  if (!bFound) return TRUE;
  Best.Next = Result.Next;
  Result = Best;
  return FALSE;
}

FCheckResult* FCollisionHash::MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                             const FVector& Extent, DWORD TraceFlags, INT Channel,
                                             const FCollisionElementFilter* Filter) const {
  // Candidates and hits both live on the caller's stack with no mark here, since the returned list
  // must outlive this call.
  const FCollisionGather Candidates = GatherExtentLine(Mem, End, Start, Extent, TraceFlags, Filter);
  FCheckResultList Hits;
  FCheckResult* Earliest = nullptr;
  for (INT i = 0; i < Candidates.Num; ++i) {
    const FCollisionHashElement& Element = *Candidates.Elements[i];
    if (Element.ChannelResponse.IgnoresChannel(Channel)) continue;
    FCheckResult Hit;
    if (LineCheckElement(Element, Hit, End, Start, Extent, TraceFlags)) continue;
    if (TraceFlags & TRACE_SingleResult) {
      // The list holds a single entry that is overwritten in place. Copying the whole result, Next
      // included, works only because no other entry is linked.
      if (!Earliest) Earliest = Hits.Add(Mem, Hit);
      else if (Hit.Time < Earliest->Time) *Earliest = Hit;
    } else {
      Hits.Add(Mem, Hit);
    }
    if (TraceFlags & TRACE_StopAtAnyHit) break;
  }
  Hits.SortByTime();
  return Hits.GetHead();
}

UBOOL FCollisionHash::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                 DWORD TraceFlags, INT Channel, const FCollisionElementFilter* Filter) const {
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  const FCollisionGather Candidates = GatherBox(Mem, Location, Extent, TraceFlags, Filter);
  for (INT i = 0; i < Candidates.Num; ++i) {
    const FCollisionHashElement& Element = *Candidates.Elements[i];
    if (Element.ChannelResponse.IgnoresChannel(Channel)) continue;
    // The first overlap in serial order ends the search; depths are not compared between elements.
    if (!PointCheckElement(Element, Result, Location, Extent, TraceFlags)) return FALSE;
  }
  return TRUE;
}

FCheckResult* FCollisionHash::MultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                              DWORD TraceFlags, INT Channel,
                                              const FCollisionElementFilter* Filter) const {
  const FCollisionGather Candidates = GatherBox(Mem, Location, Extent, TraceFlags, Filter);
  FCheckResultList Hits;
  for (INT i = 0; i < Candidates.Num; ++i) {
    const FCollisionHashElement& Element = *Candidates.Elements[i];
    if (Element.ChannelResponse.IgnoresChannel(Channel)) continue;
    FCheckResult Hit;
    if (PointCheckElement(Element, Hit, Location, Extent, TraceFlags)) continue;
    Hits.Add(Mem, Hit);
    // Either flag ends the list after one overlap, again the one with the lowest serial.
    if (TraceFlags & (TRACE_StopAtAnyHit | TRACE_SingleResult)) break;
  }
  return Hits.GetHead();
}
