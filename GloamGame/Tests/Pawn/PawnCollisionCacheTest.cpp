// The collision a pawn's move gathers: the levels' geometry as one primitive of surface and shape
// elements, the primitives around the move less the pawn's own, sorted into what blocks and what
// only touches, and the two queries over them.
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPawnCollisionCache.h"
#include "PhysXIntegration.h"
#include "RigidBodyPhysics.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnLevelGeometry.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

class PawnCollisionCacheTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  // Both indices are filled in by SetUp, since a surface has to be added to the level before a box
  // can refer to it.
  INT NoStepSurface = INDEX_NONE;
  INT NoFloorSurface = INDEX_NONE;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    NoStepSurface = Level.AddSurface(nullptr, SURFACE_NoStepUp);
    NoFloorSurface = Level.AddSurface(nullptr, SURFACE_NoFloor);
    // This box becomes a triangle surface, the solid one below becomes a shape element. Each
    // carries one of the two rules, so a mix-up of the step and floor flags shows in the tests.
    Level.AddBox(FBox(FVector(100.f, -50.f, 0.f), FVector(150.f, 50.f, 20.f)), NoStepSurface);
    Level.AddSolidBox(FBox(FVector(-150.f, -50.f, 0.f), FVector(-100.f, 50.f, 20.f)), NoFloorSurface);
    // Far away: never gathered.
    Level.AddBox(FBox(FVector(800.f, 800.f, 0.f), FVector(900.f, 900.f, 50.f)));
    // The geometry has to be complete before this call, and the pawn is spawned into the finished
    // level.
    Level.Build();
    // With its centre at 51 and a half-height of 50, the pawn's bottom is at z 1. It starts one
    // unit clear of the floor, which the sweep times below count on.
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 0.f, 51.f), 30.f, 50.f, NAME_None,
                                            AGloamPawn::StaticClass(), AController::StaticClass()));
    // A fatal failure in SetUp keeps the test body from running, so the tests can use Pawn without
    // checking it again.
    ASSERT_TRUE(Pawn);
  }

  // Gathers between two corners 300 units out on each side. Both low boxes lie inside, while the
  // box that starts at 800 lies well outside.
  void Build(FPawnCollisionCache& Cache) {
    BuildPrimitiveCache(Cache, Pawn, 0, FVector(-300.f, -300.f, -100.f), FVector(300.f, 300.f, 200.f));
  }

  // Looks for an actor among the entries of one list: TRUE picks the blocking list, FALSE the
  // touching one. The level's own entry has a null Primitive, so that is tested before Actor is
  // read, and the level can't be found this way.
  static bool Lists(const FPawnCollisionCache& Cache, UBOOL bBlockList, const AActor* Actor) {
    for (DWORD i = 0; i < Cache.GetCount(bBlockList); ++i) {
      const FPrimitiveCacheEntry& Entry = Cache.GetList(bBlockList)[i];
      if (Entry.Primitive && Entry.Primitive->Actor == Actor) return true;
    }
    return false;
  }
};

TEST_F(PawnCollisionCacheTest, TheLevelIsOnePrimitiveWhoseSurfacesAndShapesAreElementsWithTheirStepAndFloorRules) {
  // The mark frees what was taken from the thread's memory stack after it once it goes out of
  // scope. It is declared before the cache, so it is destroyed after it and the cache's memory
  // lasts as long as the cache.
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  // The floor's and the low box's surfaces, and the solid box.
  ASSERT_EQ(Cache.BlockCount, 1u);
  EXPECT_EQ(Cache.TouchCount, 0u);
  EXPECT_EQ(Cache.NumPrimitives, 0) << "the pawn's own cylinder is not kept";
  const FPrimitiveCacheEntry& LevelEntry = Cache.BlockList[0];
  // A null primitive is how the level's entry is told from a component's.
  EXPECT_EQ(LevelEntry.Primitive, nullptr);
  ASSERT_EQ(LevelEntry.NumElements, 3);
  for (INT i = 0; i < LevelEntry.NumElements; ++i) {
    // Entries hold no elements themselves: each names a run in the cache's shared array by its
    // first index and its count.
    const FPawnCollisionShape& Element = Cache.Elements[LevelEntry.FirstElement + i];
    EXPECT_TRUE(Element.IsBlocking());
    EXPECT_EQ(Element.Actor, (AActor*)Level.GetWorldInfo());
    // A valid ShapeIndex marks the solid box. Otherwise the triangle count picks out the low box,
    // whose six faces of two triangles make 12. A surface with another count gets just the two
    // general checks above.
    if (Element.ShapeIndex != INDEX_NONE) {
      EXPECT_TRUE(Element.CanStepUpOn());
      EXPECT_FALSE(Element.CanBeFloor()) << "the solid box";
    } else if (Element.NumTriangles == 12) {
      EXPECT_FALSE(Element.CanStepUpOn()) << "the low box";
      EXPECT_TRUE(Element.CanBeFloor());
    }
  }
  // Sweeps name the element they hit: down onto the floor, across into the low box.
  FCheckResultList Down;
  // The box's bottom starts at z 1 and the floor is at 0, so it lands after 1 of the 51 units
  // travelled, at a time of about 0.0196.
  ASSERT_TRUE(LineCheckCachedPrimitives(Cache, FVector(0.f, 0.f, 51.f), FVector(0.f, 0.f, 0.f),
                                        FVector(30.f, 30.f, 50.f), TRUE, Down));
  EXPECT_NEAR(Down.GetHead()->Time, 1.f / 51.f, 1e-4f) << "exact: no skin of the engine's";
  EXPECT_TRUE(GetHitMoveFlags(*Down.GetHead()) & PHYSOBJ_CanBeFloor);
  FCheckResultList Across;
  // The box is 30 wide to each side, so it meets the face at x 100 when its centre is at 70. Its
  // bottom, at z 1, is below the box's top at 20 and above the floor, so the low box is the one
  // thing in its way.
  ASSERT_TRUE(LineCheckCachedPrimitives(Cache, FVector(0.f, 0.f, 51.f), FVector(200.f, 0.f, 51.f),
                                        FVector(30.f, 30.f, 50.f), TRUE, Across));
  EXPECT_EQ(Across.Num(), 1);
  EXPECT_FALSE(GetHitMoveFlags(*Across.GetHead()) & PHYSOBJ_CanStepUpOn);
  // Nothing touches: the touch list answers nothing, whatever the block list holds.
  FCheckResultList Touches;
  // The same sweep that hit the floor above, now with FALSE to ask the touching list.
  EXPECT_FALSE(LineCheckCachedPrimitives(Cache, FVector(0.f, 0.f, 51.f), FVector(0.f, 0.f, 0.f),
                                         FVector(30.f, 30.f, 50.f), FALSE, Touches));
  EXPECT_EQ(Touches.Num(), 0);
}

TEST_F(PawnCollisionCacheTest, APrimitiveOfSeveralElementsGivesOneHitPerQueryTheFirstOverlapAndTheClosestLineHit) {
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  ASSERT_EQ(Cache.BlockCount, 1u);
  const FPrimitiveCacheEntry& LevelEntry = Cache.BlockList[0];

  // A box across the low box's bottom and the floor's top overlaps two of the level's elements.
  const FVector At(125.f, 0.f, 5.f), Extent(10.f, 10.f, 10.f);
  // The expected answer is worked out from the elements one by one, in list order, and compared
  // with the cache's own answer afterwards.
  const FPawnCollisionShape* FirstOverlapped = nullptr;
  INT Overlapped = 0;
  for (INT i = 0; i < LevelEntry.NumElements; ++i) {
    FCheckResult Probe;
    // PointCheck returns zero when the probe overlaps the element, hence the negation.
    if (!Cache.Elements[LevelEntry.FirstElement + i].PointCheck(Probe, At, Extent, Cache.TraceFlags)) {
      if (!FirstOverlapped) FirstOverlapped = &Cache.Elements[LevelEntry.FirstElement + i];
      ++Overlapped;
    }
  }
  // Guards the set-up: with fewer than two elements overlapped, a single result would prove
  // nothing about one hit per primitive.
  ASSERT_EQ(Overlapped, 2);
  FCheckResultList Overlaps;
  ASSERT_TRUE(OverlapCachedPrimitives(Cache, At, Extent, TRUE, Overlaps));
  EXPECT_EQ(Overlaps.Num(), 1);
  // The hit carries a pointer to the element it came from. The first overlapping one in list order
  // wins, with no weighing of which overlap is deeper.
  EXPECT_EQ(Overlaps.GetHead()->CollisionShape, FirstOverlapped);

  // A line down through the low box's top and on to the floor: the top, the closer of the two.
  FCheckResultList Down;
  // The line falls 110 units. It crosses the low box's top at z 20 after 80 (time 0.727) and the
  // floor at z 0 after 100 (time 0.909), so the box's top is the hit to keep.
  ASSERT_TRUE(LineCheckCachedPrimitives(Cache, FVector(125.f, 0.f, 100.f), FVector(125.f, 0.f, -10.f), FVector(),
                                        TRUE, Down));
  EXPECT_EQ(Down.Num(), 1);
  EXPECT_NEAR(Down.GetHead()->Location.Z, 20.f, 1e-3f);
  EXPECT_FALSE(GetHitMoveFlags(*Down.GetHead()) & PHYSOBJ_CanStepUpOn) << "the low box's surface";
}

TEST_F(PawnCollisionCacheTest, TheLevelsHitsThroughTheCacheAreTheLevelsOwn) {
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  UWorld* World = Level.GetWorld();
  // Restricts the world's own queries to level geometry, so that pawns and other actors can't make
  // the two sides differ.
  const DWORD LevelOnly = TRACE_Level | TRACE_Accurate;
  struct FSweep {
    FVector Start, End, Extent;
  };
  // The fourth box has its bottom at 40 - 19.95 = 20.05, a twentieth of a unit above the step. The
  // fifth, a line, drops 50 while crossing 160 in y: it reaches z 20 at time 0.8, where y is -48,
  // just inside the box's edge at -50.
  const FSweep Sweeps[] = {
      {FVector(0.f, 0.f, 51.f), FVector(0.f, 0.f, -20.f), FVector(30.f, 30.f, 50.f)},      // onto the floor
      {FVector(0.f, 0.f, 51.f), FVector(250.f, 0.f, 51.f), FVector(30.f, 30.f, 50.f)},     // into the low box
      {FVector(0.f, 0.f, 61.f), FVector(-250.f, 30.f, 61.f), FVector(30.f, 30.f, 50.f)},   // into the solid box
      {FVector(60.f, 0.f, 40.f), FVector(200.f, 0.f, 40.f), FVector(10.f, 10.f, 19.95f)},  // just over the step
      {FVector(125.f, 80.f, 60.f), FVector(125.f, -80.f, 10.f), FVector()},               // a line onto the step
      {FVector(0.f, 0.f, 150.f), FVector(0.f, 0.f, 120.f), FVector(5.f, 5.f, 5.f)},        // clear of everything
  };
  for (const FSweep& Sweep : Sweeps) {
    FCheckResult Own(1.f);
    // The world's check takes the end before the start and returns TRUE when the way is clear. The
    // cache's check takes the start first and returns TRUE on a hit, so the results are compared
    // with one of them negated.
    const UBOOL bClear = World->SingleLineCheck(Own, nullptr, Sweep.End, Sweep.Start, LevelOnly, Sweep.Extent);
    FCheckResultList Hits;
    ASSERT_EQ(LineCheckCachedPrimitives(Cache, Sweep.Start, Sweep.End, Sweep.Extent, TRUE, Hits), !bClear)
        << Sweep.End.X << " " << Sweep.End.Y;
    // A clear sweep leaves no hit whose time and normal could be compared.
    if (bClear) continue;
    EXPECT_NEAR(Hits.GetHead()->Time, Own.Time, 1e-5f);
    EXPECT_TRUE(Hits.GetHead()->Normal.Equals(Own.Normal, 1e-4f));

    FCheckResult OwnOverlap(1.f);
    // Steps a little past the hit so that the box really overlaps what it met. For the second
    // sweep the hit is at 70 / 250 = 0.28, so the probe stands at 0.3, or x 75, and reaches 5
    // units into the low box. The cap at 1 keeps it from passing the sweep's end.
    const FVector At = Sweep.Start + (Sweep.End - Sweep.Start) * Min(Own.Time + 0.02f, 1.f);
    const UBOOL bFree = World->PointCheck(OwnOverlap, At, Sweep.Extent, LevelOnly);
    FCheckResultList Overlaps;
    ASSERT_EQ(OverlapCachedPrimitives(Cache, At, Sweep.Extent, TRUE, Overlaps), !bFree);
    // The probe may still be free, for example when it is a bare point. There is then no normal to
    // compare, and agreeing on the result is enough.
    if (!bFree) {
      EXPECT_TRUE(Overlaps.GetHead()->Normal.Equals(OwnOverlap.Normal, 1e-4f));
    }
  }
}

TEST_F(PawnCollisionCacheTest, PrimitivesThatBlockThePawnBlockVolumesOnlyTouchAndAnIgnoredChannelHidesThem) {
  // The other pawn stands 150 units to one side and the volume begins 150 units to the other, so
  // both are within reach of the gather without touching the pawn.
  AGloamPawn* Other = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 150.f, 51.f), 30.f, 50.f, NAME_None,
                                                       AGloamPawn::StaticClass(), AController::StaticClass()));
  AVolume* Volume = Level.SpawnVolume(FBox(FVector(-50.f, -250.f, 0.f), FVector(50.f, -150.f, 100.f)));
  ASSERT_TRUE(Other && Volume);
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  EXPECT_TRUE(Lists(Cache, TRUE, Other));
  EXPECT_FALSE(Lists(Cache, TRUE, Pawn)) << "never itself";
  // The volume has to be in the touching list and missing from the blocking one: being in both
  // would stop the pawn at the volume's edge.
  EXPECT_TRUE(Lists(Cache, FALSE, Volume));
  EXPECT_FALSE(Lists(Cache, TRUE, Volume));
  // Another pawn cannot be climbed as a step.
  for (INT i = 0; i < Cache.NumElements; ++i) {
    if (Cache.Elements[i].Actor == Other) {
      EXPECT_FALSE(Cache.Elements[i].CanStepUpOn());
    }
  }
  FCheckResultList Overlaps;
  // The probe lies wholly inside the volume, 40 units in from its near and far faces, and FALSE
  // asks the touching list.
  EXPECT_TRUE(OverlapCachedPrimitives(Cache, FVector(0.f, -200.f, 50.f), FVector(10.f, 10.f, 10.f), FALSE, Overlaps));
  EXPECT_EQ(Overlaps.GetHead()->Actor, (AActor*)Volume);

  // A primitive that ignores the pawn's move channel is not gathered.
  Other->CylinderComponent->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  Other->CylinderComponent->UpdateCollision();
  Pawn->mMoveChannel = 3;
  // A second cache is built because the first one still holds what was gathered before the change.
  FPawnCollisionCache OnChannel;
  Build(OnChannel);
  EXPECT_FALSE(Lists(OnChannel, TRUE, Other));
}

TEST_F(PawnCollisionCacheTest, AMoveAmongOnlyThePawnsOwnComponentsHasEmptyLists) {
  // Above the floor: what rides on the pawn, what it owns and its owner stand round it, and one
  // stranger that shows the gather reaches them.
  AStaticMeshActor* Rider = Level.SpawnStaticMeshBox(FBox(FVector(-20.f, -20.f, 102.f), FVector(20.f, 20.f, 112.f)));
  // The rider floats 1 unit over the pawn's top at 101. The other three stand 10 units off its
  // side, which is at radius 30.
  AStaticMeshActor* Owned = Level.SpawnStaticMeshBox(FBox(FVector(40.f, -10.f, 60.f), FVector(60.f, 10.f, 80.f)));
  AStaticMeshActor* Owner = Level.SpawnStaticMeshBox(FBox(FVector(-60.f, -10.f, 60.f), FVector(-40.f, 10.f, 80.f)));
  AStaticMeshActor* Stranger = Level.SpawnStaticMeshBox(FBox(FVector(-10.f, 40.f, 60.f), FVector(10.f, 60.f, 80.f)));
  ASSERT_TRUE(Rider && Owned && Owner && Stranger);
  // Three different ties are covered: standing on the pawn, being owned by it, and owning it. The
  // stranger has none of them.
  Rider->SetBase(Pawn);
  Owned->Owner = Pawn;
  Pawn->Owner = Owner;
  FMemMark Mark(GetThreadMemStack());
  // The gather starts at z 40, above the floor and the two boxes that end at 20, so the level adds
  // no entry and the counts below are those of components alone.
  const FVector Start(-80.f, -80.f, 40.f), End(80.f, 80.f, 150.f);
  FPawnCollisionCache Cache;
  BuildPrimitiveCache(Cache, Pawn, 0, Start, End);
  ASSERT_EQ(Cache.NumPrimitives, 1);
  EXPECT_EQ(Cache.Primitives[0]->Actor, (AActor*)Stranger);
  // The sum is checked because what matters here is that one entry exists at all, whichever list
  // it is sorted into.
  EXPECT_EQ(Cache.BlockCount + Cache.TouchCount, 1u);

  // With its collision off the stranger drops out too, leaving just the pawn and the actors tied
  // to it.
  Stranger->SetCollision(FALSE, FALSE, FALSE);
  FPawnCollisionCache Own;
  BuildPrimitiveCache(Own, Pawn, 0, Start, End);
  EXPECT_EQ(Own.NumPrimitives, 0);
  EXPECT_EQ(Own.BlockCount, 0u);
  EXPECT_EQ(Own.TouchCount, 0u);
  EXPECT_EQ(Own.NumElements, 0);
  FCheckResultList Hits;
  // The query runs where the pawn stands, at its full size, and must cope with a cache that has no
  // entries or elements.
  EXPECT_FALSE(OverlapCachedPrimitives(Own, Pawn->Location, Pawn->GetCylinderExtent(), TRUE, Hits));
}

TEST_F(PawnCollisionCacheTest, WhileTheWorldSimulatesBodiesItsMovingBlockersAnswerWhereTheyStandNowSortedWithTheCache) {
  AStaticMeshActor* Mover = Level.SpawnStaticMeshBox(FBox(FVector(240.f, -50.f, 0.f), FVector(260.f, 50.f, 120.f)));
  ASSERT_TRUE(Mover);
  // These flags turn the static box into a moving blocker. They are set before the cache is built,
  // so the gather already sees it as one.
  Mover->bCollideAsEncroacher = 1;
  Mover->bStatic = 0;
  Mover->bMovable = 1;
  FPhysXManager::Init(0);
  // The test depends on the world having a physics scene: the cache's queries are meant to ask the
  // world about moving blockers while there is one.
  ASSERT_TRUE(GetWorldPhysXScene(Level.GetWorld(), TRUE));
  {
    // The inner block ends the cache and its memory mark before the scene is released below.
    FMemMark Mark(GetThreadMemStack());
    FPawnCollisionCache Cache;
    Build(Cache);
    ASSERT_TRUE(Lists(Cache, TRUE, Mover));
    // The mover moves on after the build: the world's hit is where it stands now, and comes once.
    ASSERT_TRUE(Level.GetWorld()->FarMoveActor(Mover, Mover->Location + FVector(100.f, 0.f, 0.f), FALSE, TRUE));
    // The mover's near face goes from x 240 to 340, so a box 30 wide meets it with its centre at
    // 310, a time of 0.775. Its cached place would have given 210 / 400 = 0.525.
    const FVector Start(0.f, 0.f, 51.f), End(400.f, 0.f, 51.f), Extent(30.f, 30.f, 50.f);
    FCheckResultList Hits;
    ASSERT_TRUE(LineCheckCachedPrimitives(Cache, Start, End, Extent, TRUE, Hits));
    // Two hits are the low box and the mover. A third would mean that the mover had also answered
    // from the place it had when the cache was built.
    ASSERT_EQ(Hits.Num(), 2);
    // The list is ordered by time: the low box at 70 / 400 = 0.175 comes before the mover.
    const FCheckResult* First = Hits.GetHead();
    const FCheckResult* Second = First->GetNext();
    EXPECT_EQ(First->Actor, (AActor*)Level.GetWorldInfo()) << "the low box, nearer though listed after";
    EXPECT_NEAR(First->Time, 70.f / 400.f, 1e-4f);
    EXPECT_EQ(Second->Actor, (AActor*)Mover);
    EXPECT_NEAR(Second->Time, 310.f / 400.f, 1e-4f);
    // The hit found in the world still has to be joined to the mover's cached element, since the
    // rules for stepping and standing are read from there.
    EXPECT_TRUE(Second->CollisionShape) << "the cached element's step and floor rules";
    // The touch list has no world stage.
    FCheckResultList Touches;
    EXPECT_FALSE(LineCheckCachedPrimitives(Cache, Start, End, Extent, FALSE, Touches));
  }
  // The scene goes first, while the manager it belongs to is still running.
  ReleaseWorldPhysXScene(Level.GetWorld());
  FPhysXManager::Shutdown();
}

}  // namespace
