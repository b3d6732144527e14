/*
 * Tests the collision hash with boxes placed by hand and, in one random run, against a plain test
 * of every live element. Gathers pick candidates by flags, filter and bounds and return them in
 * insertion order; line and point checks go on to the shapes and report hits. A single check
 * returns FALSE when it hit something, and line queries take the end before the start. Gathered
 * arrays and hit lists live on a memory stack, so a test holds an FMemMark for as long as it reads
 * them.
 */
#include "CollisionTestUtil.h"
#include "FMemStack.h"
#include "UnCollisionHash.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Owners are addresses the hash never looks behind.
char GOwners[4096];
// Neighbouring indices are neighbouring addresses, so the order of indices is also the address
// order. Elements need an index below 2048, because MakeElement uses the upper half of the array
// for actors.
void* Owner(INT Index) { return &GOwners[Index]; }
char GPhysMaterial;

FCollisionHashElement MakeElement(INT OwnerIndex, const FCollisionShape& Shape, DWORD TraceFlags = TRACE_Pawns,
                                  DWORD Flags = CEF_Default) {
  FCollisionHashElement Element;
  Element.Owner = Owner(OwnerIndex);
  // The component has the owner's address, so a hit, which carries only the component, can be
  // compared with Owner(i).
  Element.Component = reinterpret_cast<UPrimitiveComponent*>(Owner(OwnerIndex));
  Element.Actor = reinterpret_cast<AActor*>(&GOwners[2048 + OwnerIndex]);
  Element.Shape = Shape;
  Element.TraceFlags = TraceFlags;
  Element.Flags = Flags;
  return Element;
}

// With the default half size a box at x = 100 spans 90 to 110, which the expected hits below build
// on.
FCollisionShape BoxAt(const FVector& Center, FLOAT Half = 10.f) {
  return FCollisionShape::MakeBox(Center, FVector(Half, Half, Half));
}

std::vector<void*> Owners(const FCollisionGather& Gather) {
  std::vector<void*> Result;
  for (INT i = 0; i < Gather.Num; ++i) Result.push_back(Gather.Elements[i]->Owner);
  return Result;
}

// The segment against the box grown by Extent, in double and written out on its own.
bool SegmentMeetsBox(const FVector& Start, const FVector& End, const FBox& Box, const FVector& Extent) {
  DOUBLE Lo = 0.0, Hi = 1.0;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const DOUBLE Min = (DOUBLE)Box.Min[Axis] - Extent[Axis], Max = (DOUBLE)Box.Max[Axis] + Extent[Axis];
    const DOUBLE S = Start[Axis], D = (DOUBLE)End[Axis] - Start[Axis];
    // Without movement on an axis the division below would be by zero. The start then decides
    // alone: outside is a miss, inside or on the face leaves the range as it is.
    if (D == 0.0) {
      if (S < Min || S > Max) return false;
      continue;
    }
    DOUBLE T0 = (Min - S) / D, T1 = (Max - S) / D;
    // Moving in the negative direction meets the far plane first: from 1000 to 0 against 90 to
    // 110, the times are 0.91 and 0.89 before the swap.
    if (T0 > T1) std::swap(T0, T1);
    Lo = std::max(Lo, T0);
    Hi = std::min(Hi, T1);
  }
  // A range shrunk to a single time still counts, so touching is meeting.
  return Lo <= Hi;
}

// Walks a linked list of hits in its own order; a null list gives an empty vector.
std::vector<void*> Owners(const FCheckResult* List) {
  std::vector<void*> Result;
  for (; List; List = List->Next) Result.push_back(List->Component);
  return Result;
}

}  // namespace

TEST(CollisionHash, GathersComeInInsertionOrderNotAddressOrder) {
  FCollisionHash Hash;
  // Added with falling addresses and out of place order along the line.
  const FLOAT Positions[] = {300, 100, 500, 200, 400};
  for (INT i = 0; i < 5; ++i) Hash.AddElement(MakeElement(100 - i, BoxAt(FVector(Positions[i], 0, 0))));
  FMemMark Mark(GMainThreadMemStack);
  const FCollisionGather Line = Hash.GatherLine(GMainThreadMemStack, FVector(1000, 0, 0), FVector(), TRACE_Pawns);
  EXPECT_EQ(Owners(Line), (std::vector<void*>{Owner(100), Owner(99), Owner(98), Owner(97), Owner(96)}));
  // Moving one keeps its place.
  Hash.MoveElement(Hash.FindElement(Owner(100)), BoxAt(FVector(600, 0, 0)));
  const FCollisionGather Again = Hash.GatherLine(GMainThreadMemStack, FVector(1000, 0, 0), FVector(), TRACE_Pawns);
  EXPECT_EQ(Owners(Again), Owners(Line));
}

TEST(CollisionHash, AddMoveAndRemove) {
  FCollisionHash Hash;
  const FCollisionHashHandle A = Hash.AddElement(MakeElement(1, BoxAt(FVector(0, 0, 0))));
  const FCollisionHashHandle B = Hash.AddElement(MakeElement(2, BoxAt(FVector(100, 0, 0))));
  const FCollisionHashHandle C = Hash.AddElement(MakeElement(3, BoxAt(FVector(200, 0, 0))));
  EXPECT_EQ(Hash.Num(), 3);
  FMemStack Mem;
  FMemMark Mark(Mem);
  // Gathers around a point with a half size of 1. The owners are copied out, so results can be
  // compared after further changes to the hash.
  auto Near = [&](const FVector& Where) { return Owners(Hash.GatherBox(Mem, Where, FVector(1, 1, 1), TRACE_Pawns)); };
  EXPECT_EQ(Near(FVector(0, 0, 0)), std::vector<void*>{Owner(1)});

  // A small move stays within the kept bounds; a long one re-inserts. Both are found where they are.
  ASSERT_TRUE(Hash.MoveElement(A, BoxAt(FVector(3, 0, 0))));
  // The box now spans -7 to 13 and the query 11 to 13, so they overlap. The query at -9 reaches
  // only from -10 to -8: it would have met the box at its old place but misses it now.
  EXPECT_EQ(Near(FVector(12, 0, 0)), std::vector<void*>{Owner(1)});
  EXPECT_TRUE(Near(FVector(-9, 0, 0)).empty()) << "the gather tests the element's own bounds, not the kept ones";
  ASSERT_TRUE(Hash.MoveElement(A, BoxAt(FVector(0, 5000, 0))));
  EXPECT_TRUE(Near(FVector(3, 0, 0)).empty());
  EXPECT_EQ(Near(FVector(0, 5000, 0)), std::vector<void*>{Owner(1)});

  ASSERT_TRUE(Hash.RemoveElement(B));
  EXPECT_EQ(Hash.Num(), 2);
  EXPECT_TRUE(Near(FVector(100, 0, 0)).empty());
  // A handle to a removed element is refused by every call here rather than treated as an error.
  EXPECT_FALSE(Hash.RemoveElement(B));
  EXPECT_FALSE(Hash.MoveElement(B, BoxAt(FVector())));
  EXPECT_EQ(Hash.GetElement(B), nullptr);
  EXPECT_FALSE(Hash.FindElement(Owner(2)).IsValid());

  // B's slot is used again; B's handle still finds nothing.
  const FCollisionHashHandle D = Hash.AddElement(MakeElement(4, BoxAt(FVector(100, 0, 0))));
  EXPECT_EQ(D.Slot, B.Slot);
  // B and D name the same slot, so a lookup going by the slot alone would return owner 4 for B.
  EXPECT_EQ(Hash.GetElement(B), nullptr);
  ASSERT_NE(Hash.GetElement(D), nullptr);
  EXPECT_EQ(Hash.GetElement(D)->Owner, Owner(4));

  // Adding an owner again updates it in place and keeps its order.
  const FCollisionHashHandle Again = Hash.AddElement(MakeElement(3, BoxAt(FVector(0, 5000, 0))));
  EXPECT_EQ(Again, C);
  // Owners 1, 3 and 4 are left; the repeated add did not count as a new element.
  EXPECT_EQ(Hash.Num(), 3);
  EXPECT_EQ(Near(FVector(0, 5000, 0)), (std::vector<void*>{Owner(1), Owner(3)}));

  Hash.Empty();
  EXPECT_EQ(Hash.Num(), 0);
  // Emptying the hash also makes the handles given out before it find nothing.
  EXPECT_EQ(Hash.GetElement(A), nullptr);
  EXPECT_TRUE(Near(FVector(0, 5000, 0)).empty());
}

TEST(CollisionHash, FlagsAndFiltersChooseWhatIsGathered) {
  FMemStack Mem;
  FMemMark Mark(Mem);
  const FCollisionShape Box = BoxAt(FVector(100, 0, 0));
  // Kinds and Flags describe the element, TraceFlags and bExtent the query. The line always passes
  // through the box, so only the flags decide. An element that blocks lines alone is found by a
  // plain line check but not by one that asks for TRACE_Blocking.
  const struct {
    const char* Name;
    DWORD Kinds;
    DWORD Flags;
    DWORD TraceFlags;
    bool bExtent;
    bool bGathered;
  } Cases[] = {
      {"pawn for a pawn check", TRACE_Pawns, CEF_Default, TRACE_Pawns, false, true},
      {"pawn for a world check", TRACE_Pawns, CEF_Default, TRACE_World, false, false},
      {"mover for a world check", TRACE_Movers, CEF_Default, TRACE_World, true, true},
      {"no kind at all", 0, CEF_Default, TRACE_AllBlocking, false, false},
      {"only extents, by a line", TRACE_Others, CEF_BlockNonZeroExtent, TRACE_Others, false, false},
      {"only extents, by an extent", TRACE_Others, CEF_BlockNonZeroExtent, TRACE_Others, true, true},
      {"only lines, by an extent", TRACE_Others, CEF_BlockZeroExtent, TRACE_Others, true, false},
      {"not blocking, for a blocking check", TRACE_Pawns, CEF_BlockZeroExtent, TRACE_Pawns | TRACE_Blocking, false,
       false},
      {"not blocking, for any check", TRACE_Pawns, CEF_BlockZeroExtent, TRACE_Pawns, false, true},
      {"flags that name no kind", TRACE_Pawns, CEF_Default, TRACE_Blocking | TRACE_Accurate, false, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FCollisionHash Hash;
    Hash.AddElement(MakeElement(1, Box, Case.Kinds, Case.Flags));
    // A zero extent makes the query a line, and any other a swept box.
    const FVector Extent = Case.bExtent ? FVector(5, 5, 5) : FVector();
    const FCollisionGather Gather =
        Hash.GatherExtentLine(Mem, FVector(1000, 0, 0), FVector(), Extent, Case.TraceFlags);
    EXPECT_EQ(Gather.Num, Case.bGathered ? 1 : 0);
    FCheckResult Hit;
    // The negation turns "nothing hit" into "hit", so the check must agree with the gather in each
    // case.
    EXPECT_EQ(!Hash.SingleLineCheck(Hit, FVector(1000, 0, 0), FVector(), Extent, Case.TraceFlags), Case.bGathered);
  }

  FCollisionHash Hash;
  for (INT i = 0; i < 4; ++i) Hash.AddElement(MakeElement(i, BoxAt(FVector(100.f * (i + 1), 0, 0))));
  // The distance from the start of the array gives back the owner's index, so this keeps 1 and 3.
  const TCollisionElementFilter OddOnly([](const FCollisionHashElement& Element, DWORD) {
    return ((char*)Element.Owner - GOwners) % 2 == 1;
  });
  const FCollisionGather Odd = Hash.GatherLine(Mem, FVector(1000, 0, 0), FVector(), TRACE_Pawns, &OddOnly);
  EXPECT_EQ(Owners(Odd), (std::vector<void*>{Owner(1), Owner(3)}));
  FCheckResult Hit;
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, FVector(1000, 0, 0), FVector(), FVector(), TRACE_Pawns, COLLISIONCHANNEL_None,
                                    &OddOnly));
  // Element 0 at x = 100 is nearer but filtered out, so the hit is element 1 at 200.
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(1)));
}

TEST(CollisionHash, SingleAndMultiLineChecks) {
  FCollisionHash Hash;
  // Along the line: element 0 at 300, 1 at 100, 2 at 200, 3 at 100 again (a tie with 1).
  const FLOAT Positions[] = {300, 100, 200, 100};
  for (INT i = 0; i < 4; ++i) {
    FCollisionHashElement Element = MakeElement(i, BoxAt(FVector(Positions[i], 0, 0)));
    // Set only so that the hit can be seen to carry it along.
    Element.PhysMaterial = reinterpret_cast<UPhysicalMaterial*>(&GPhysMaterial);
    Hash.AddElement(Element);
  }
  const FVector Start(0, 0, 0), End(1000, 0, 0);
  FCheckResult Hit;
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, End, Start, FVector(), TRACE_Pawns | TRACE_Accurate));
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(1))) << "the tie goes to the first added";
  EXPECT_EQ(Hit.Actor, reinterpret_cast<AActor*>(&GOwners[2048 + 1]));
  EXPECT_EQ(Hit.PhysMaterial, reinterpret_cast<UPhysicalMaterial*>(&GPhysMaterial));
  // The box at 100 begins at 90, and 90 of 1000 units is 0.09.
  EXPECT_NEAR(Hit.Time, 0.09f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-6f);

  // Stopping at any hit gives up on the nearest: element 0 at 300 is tested first and ends the
  // search.
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, End, Start, FVector(), TRACE_Pawns | TRACE_StopAtAnyHit));
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(0))) << "the first in insertion order";

  FMemStack Mem;
  FMemMark Mark(Mem);
  const FCheckResult* All = Hash.MultiLineCheck(Mem, End, Start, FVector(2, 2, 2), TRACE_Pawns);
  // Hits are sorted by time and ties keep insertion order, so 1 comes before 3, both at 100,
  // followed by 200 and 300.
  EXPECT_EQ(Owners(All), (std::vector<void*>{Owner(1), Owner(3), Owner(2), Owner(0)}));
  // Equal times are allowed because of that tie.
  for (const FCheckResult* Link = All; Link && Link->Next; Link = Link->Next) EXPECT_LE(Link->Time, Link->Next->Time);
  EXPECT_EQ(Owners(Hash.MultiLineCheck(Mem, End, Start, FVector(), TRACE_Pawns | TRACE_SingleResult)),
            std::vector<void*>{Owner(1)});
  EXPECT_EQ(Owners(Hash.MultiLineCheck(Mem, End, Start, FVector(), TRACE_Pawns | TRACE_StopAtAnyHit)),
            std::vector<void*>{Owner(0)});
  // This line runs straight up from the origin, while the nearest boxes begin at x = 90. No hit is
  // a null list.
  EXPECT_EQ(Hash.MultiLineCheck(Mem, FVector(0, 0, 1000), Start, FVector(), TRACE_Pawns), nullptr);

  // A channel that element 1 ignores.
  FCollisionHashElement Deaf = *Hash.GetElement(Hash.FindElement(Owner(1)));
  Deaf.ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  Hash.UpdateElement(Hash.FindElement(Owner(1)), Deaf);
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, End, Start, FVector(), TRACE_Pawns, 3));
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(3)));
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, End, Start, FVector(), TRACE_Pawns, 4));
  // On channel 4 element 1 wins the tie again, so the update has not cost it its place before
  // element 3.
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(1)));
}

TEST(CollisionHash, PointChecks) {
  FCollisionHash Hash;
  Hash.AddElement(MakeElement(0, FCollisionShape::MakeCylinder(FVector(20, 0, 0), 10, 50)));
  Hash.AddElement(MakeElement(1, BoxAt(FVector(-20, 0, 0))));
  Hash.AddElement(MakeElement(2, BoxAt(FVector(0, 300, 0))));
  FCheckResult Hit;
  // The query spans -15 to 15 on each axis. The cylinder begins at x = 10 and the first box ends
  // at -10, so both overlap it, and the single check reports the one added first.
  ASSERT_FALSE(Hash.PointCheck(Hit, FVector(), FVector(15, 15, 15), TRACE_Pawns));
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(0)));
  EXPECT_TRUE(Hit.bStartPenetrating);
  // Here the query covers y from 135 to 165, well short of the box that begins at 290.
  EXPECT_TRUE(Hash.PointCheck(Hit, FVector(0, 150, 0), FVector(15, 15, 15), TRACE_Pawns));
  FMemStack Mem;
  FMemMark Mark(Mem);
  EXPECT_EQ(Owners(Hash.MultiPointCheck(Mem, FVector(), FVector(15, 15, 15), TRACE_Pawns)),
            (std::vector<void*>{Owner(0), Owner(1)}));
  EXPECT_EQ(Hash.MultiPointCheck(Mem, FVector(), FVector(15, 15, 15), TRACE_Movers), nullptr);
}

TEST(CollisionHash, ResultsAndGathersLiveOnTheMemoryStackUntilTheMark) {
  FCollisionHash Hash;
  // The boxes reach from -5 to 3985, so a line from -100 to 5000 passes through all 200.
  for (INT i = 0; i < 200; ++i) Hash.AddElement(MakeElement(i, BoxAt(FVector(20.f * i, 0, 0), 5)));
  FMemStack Mem;
  const SIZE_T Before = Mem.GetByteCount();
  {
    FMemMark Mark(Mem);
    const FCheckResult* All =
        Hash.MultiLineCheck(Mem, FVector(5000, 0, 0), FVector(-100, 0, 0), FVector(), TRACE_Pawns);
    EXPECT_EQ(CountCheckResults(All), 200);
    // Read while the mark is still open: the hits themselves must take up room on the stack that
    // was passed in.
    EXPECT_GT(Mem.GetByteCount(), Before + 200 * sizeof(FCheckResult));
  }
  // The mark has given everything back, so the hit list may not be used beyond the block.
  EXPECT_EQ(Mem.GetByteCount(), Before);

  // The single checks clean up after themselves on the thread's stack.
  FMemStack& Thread = GetThreadMemStack();
  const SIZE_T ThreadBefore = Thread.GetByteCount();
  // The byte count alone could not show a mark left open, so the marks are compared too.
  const INT MarksBefore = Thread.GetNumMarks();
  FCheckResult Hit;
  EXPECT_FALSE(Hash.SingleLineCheck(Hit, FVector(5000, 0, 0), FVector(-100, 0, 0), FVector(), TRACE_Pawns));
  EXPECT_FALSE(Hash.PointCheck(Hit, FVector(), FVector(1, 1, 1), TRACE_Pawns));
  EXPECT_EQ(Thread.GetByteCount(), ThreadBefore);
  EXPECT_EQ(Thread.GetNumMarks(), MarksBefore);
}

TEST(CollisionHash, ShapeSweepGathersAlongTheShapesBounds) {
  FCollisionHash Hash;
  Hash.AddElement(MakeElement(0, BoxAt(FVector(500, 40, 0))));
  Hash.AddElement(MakeElement(1, BoxAt(FVector(500, -40, 0))));
  FMemStack Mem;
  FMemMark Mark(Mem);
  // A shape standing beside the path's start, reaching from y = 25 to 35.
  const FBox ShapeBounds(FVector(-5, 25, -5), FVector(5, 35, 5));
  // The elements span y from 30 to 50 and from -50 to -30. The shape's own offset reaches the
  // first only; the same box centred on the path would cover -5 to 5 and reach neither.
  EXPECT_EQ(Owners(Hash.GatherShapeSweep(Mem, FVector(1000, 0, 0), FVector(), ShapeBounds, TRACE_Pawns)),
            std::vector<void*>{Owner(0)});
  // A default box holds no bounds, so there is nothing to sweep and nothing is gathered.
  EXPECT_EQ(Hash.GatherShapeSweep(Mem, FVector(1000, 0, 0), FVector(), FBox(), TRACE_Pawns).Num, 0);
}

TEST(CollisionHash, TreeStaysBalancedAndGathersMatchEveryElementTested) {
  FCollisionHash Hash;
  // The fixed seed makes each run take the same steps, so a failing step can be reached again.
  FTestRandom Random(17);
  std::vector<FCollisionHashHandle> Live;
  INT NextOwner = 0;
  FMemStack Mem;
  for (INT Step = 0; Step < 3000; ++Step) {
    const FLOAT Action = Random.Unit();
    // Below 50 elements every step adds, and at 400 adding stops, so that share of the actions
    // moves elements instead. The tree is thus never trivially small once filled.
    if (Live.size() < 50 || (Action < 0.4f && Live.size() < 400)) {
      // Owners are never used twice, so each add is a new element, and the index must stay below
      // the half of the array used for actors.
      ASSERT_LT(NextOwner, 2048);
      const FVector Center = Random.Vector(-2000, 2000);
      Live.push_back(Hash.AddElement(MakeElement(NextOwner++, BoxAt(Center, Random.Range(1, 60)))));
    } else if (Action < 0.8f) {
      // The modulo keeps the index in range should the product come out equal to the size.
      const size_t Index = (size_t)(Random.Unit() * Live.size()) % Live.size();
      const FBox Old = Hash.GetElement(Live[Index])->Shape.GetBounds();
      // Mostly small steps, sometimes a jump.
      const FVector Step3 = Random.Unit() < 0.8f ? Random.Vector(-6, 6) : Random.Vector(-1500, 1500);
      // The boxes are cubes, so the extent on X is enough to rebuild one of the same size at the
      // new centre.
      ASSERT_TRUE(Hash.MoveElement(Live[Index], BoxAt(Old.GetCenter() + Step3, Old.GetExtent().X)));
    } else {
      const size_t Index = (size_t)(Random.Unit() * Live.size()) % Live.size();
      ASSERT_TRUE(Hash.RemoveElement(Live[Index]));
      Live.erase(Live.begin() + (std::ptrdiff_t)Index);
    }
    if (Step % 50 != 0) continue;
    ASSERT_EQ(Hash.Num(), (INT)Live.size());
    // Allows about twice the height of a perfectly balanced tree: with 400 elements the logarithm
    // rounds up to 9, giving a limit of 20. A tree that degenerated into a list would far exceed
    // it.
    EXPECT_LE(Hash.GetTreeHeight(), 2 * (INT)std::ceil(std::log2((DOUBLE)Live.size() + 1)) + 2);
    // Opened anew for each comparison, so the stack does not grow over the run.
    FMemMark Mark(Mem);
    const FVector Start = Random.Vector(-2500, 2500);
    const FVector End = Random.Vector(-2500, 2500);
    const FVector Extent = Random.Vector(0, 40);
    const FCollisionGather Gather = Hash.GatherExtentLine(Mem, End, Start, Extent, TRACE_Pawns);
    std::vector<const FCollisionHashElement*> Expected;
    for (const FCollisionHashHandle& Handle : Live) {
      const FCollisionHashElement* Element = Hash.GetElement(Handle);
      if (SegmentMeetsBox(Start, End, Element->Shape.GetBounds(), Extent)) Expected.push_back(Element);
    }
    // Serial follows the order of insertion, which is the order a gather has to keep.
    std::sort(Expected.begin(), Expected.end(),
              [](const FCollisionHashElement* A, const FCollisionHashElement* B) { return A->Serial < B->Serial; });
    const std::vector<const FCollisionHashElement*> Gathered(Gather.Elements, Gather.Elements + Gather.Num);
    EXPECT_EQ(Gathered, Expected) << "step " << Step;
    // Strictly rising serials also rule out an element gathered twice.
    for (size_t i = 1; i < Gathered.size(); ++i) EXPECT_LT(Gathered[i - 1]->Serial, Gathered[i]->Serial);
  }
}

TEST(CollisionHash, ElementsWithoutBoundsAreKeptButNeverGathered) {
  FCollisionHash Hash;
  const FCollisionHashHandle Empty = Hash.AddElement(MakeElement(0, FCollisionShape()));
  EXPECT_EQ(Hash.Num(), 1);
  FMemStack Mem;
  FMemMark Mark(Mem);
  EXPECT_EQ(Hash.GatherBox(Mem, FVector(), FVector(1e6f, 1e6f, 1e6f), TRACE_Pawns).Num, 0);
  // Given bounds, it is gathered by them.
  FCollisionHashElement WithBounds = MakeElement(0, FCollisionShape());
  // Bounds given on the element count for gathering even when its shape has none.
  WithBounds.Bounds = FBox(FVector(-1, -1, -1), FVector(1, 1, 1));
  ASSERT_TRUE(Hash.UpdateElement(Empty, WithBounds));
  EXPECT_EQ(Hash.GatherBox(Mem, FVector(), FVector(2, 2, 2), TRACE_Pawns).Num, 1);
  FCheckResult Hit;
  EXPECT_TRUE(Hash.PointCheck(Hit, FVector(), FVector(2, 2, 2), TRACE_Pawns)) << "but an empty shape is never hit";
}

TEST(CollisionHash, ElementsWithBoundsThatAreNotNumbersAreNeverGathered) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  FCollisionHash Hash;
  Hash.AddElement(MakeElement(0, BoxAt(FVector(NaN, 0, 0))));
  FCollisionHashElement Huge = MakeElement(1, FCollisionShape());
  // One infinite side is enough to keep an element out, though the rest of its box is ordinary.
  Huge.Bounds = FBox(FVector(-std::numeric_limits<FLOAT>::infinity(), 0, 0), FVector(10, 10, 10));
  Hash.AddElement(Huge);
  const FCollisionHashHandle Fine = Hash.AddElement(MakeElement(2, BoxAt(FVector(100, 0, 0))));
  EXPECT_EQ(Hash.Num(), 3);
  FMemStack Mem;
  FMemMark Mark(Mem);
  // All three elements are in the hash, but the two with unusable bounds must neither appear nor
  // keep the third from being found.
  EXPECT_EQ(Owners(Hash.GatherLine(Mem, FVector(1000, 0, 0), FVector(-1000, 0, 0), TRACE_Pawns)),
            std::vector<void*>{Owner(2)});
  FCheckResult Hit;
  ASSERT_FALSE(Hash.SingleLineCheck(Hit, FVector(1000, 0, 0), FVector(-1000, 0, 0), FVector(), TRACE_Pawns));
  EXPECT_EQ(Hit.Component, reinterpret_cast<UPrimitiveComponent*>(Owner(2)));
  // A line with an end that is not a number hits nothing, rather than everything.
  EXPECT_TRUE(Hash.SingleLineCheck(Hit, FVector(NaN, 0, 0), FVector(-1000, 0, 0), FVector(), TRACE_Pawns));
  // The move itself succeeds and the handle stays valid, but from then on no gather finds the
  // element.
  ASSERT_TRUE(Hash.MoveElement(Fine, BoxAt(FVector(0, NaN, 0))));
  EXPECT_EQ(Hash.GatherBox(Mem, FVector(), FVector(1e6f, 1e6f, 1e6f), TRACE_Pawns).Num, 0);
}
