// The verozada placement solver: the convex overlap test under it, growth, pushes and turns
// against candidate boxes, and the whole solve for an actor in a level.
#include "CollisionQuery.h"
#include "GloamVerozadaPlacement.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnPhysicsAsset.h"
#include "UnRandom.h"
#include "UnSkeletalMeshActor.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The box is solid and unturned; _Half is measured from the centre, so a half size of 10 spans 20
// on each axis.
FGJKGeomBox AxisBox(const FVector& _Center, const FVector& _Half) {
  return FGJKGeomBox(_Half.X, _Half.Y, _Half.Z, FTranslationMatrix(_Center));
}

TEST(GloamPlacementConvexOverlapTest, DepthAlongTheCentresLineAndNoneForSeparatedShapes) {
  const FGJKGeomBox Unit = AxisBox(FVector(), FVector(10, 10, 10));
  // A full turn is 65536 units, so a yaw of 8192 is 45 degrees and the box points a corner at
  // Unit. The corner is 10 * sqrt(2) = 14.1421 from its centre, so it reaches back to x 7.8579,
  // 2.1421 inside Unit's face at 10. With the centre at 25.1421 the same corner stops at x 11.
  const FGJKGeomBox Turned(10, 10, 10, FRotationTranslationMatrix(FRotator(0, 8192, 0), FVector(22, 0, 0)));
  // Centred at z 25 with a half height of 20, it stands on z 5, while Unit's top is at z 10.
  const FGJKGeomExtentCylinder Cylinder(FVector(0, 0, 25), 5.f, 20.f);
  const struct {
    const char* Name;
    // A reference may be held here because brace initialisation keeps the temporary boxes alive as
    // long as Cases itself. Copying the entries into a container would leave it dangling.
    const FGJKGeom& Other;
    UBOOL bOverlaps;
    FLOAT Depth;
  } Cases[] = {
      {"boxes 5 deep along X", AxisBox(FVector(15, 0, 0), FVector(10, 10, 10)), TRUE, 5.f},
      // Off the axis the depth is where the centres' line leaves the difference: 5 * |(15, 3)| / 15.
      {"boxes 5 deep along X, off the axis", AxisBox(FVector(15, 3, 0), FVector(10, 10, 10)), TRUE, 5.0990f},
      {"a box turned by 45 degrees, corner 2.14 deep", Turned, TRUE, 10.f + 14.1421f - 22.f},
      {"a cylinder standing 5 into the top", Cylinder, TRUE, 5.f},
      {"boxes 0.5 apart", AxisBox(FVector(20.5f, 0, 0), FVector(10, 10, 10)), FALSE, 0.f},
      {"a box turned by 45 degrees, 1 apart",
       FGJKGeomBox(10, 10, 10, FRotationTranslationMatrix(FRotator(0, 8192, 0), FVector(25.1421f, 0, 0))), FALSE, 0.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FLOAT Penetration = -1.f;
    EXPECT_EQ(GloamPlacementConvexOverlap(Unit, Case.Other, Penetration), Case.bOverlaps);
    // The depth is compared for overlapping shapes alone; what the function leaves in Penetration
    // for separated ones is not pinned down.
    if (Case.bOverlaps) { EXPECT_NEAR(Penetration, Case.Depth, 0.01f); }
  }
}

class VerozadaPlacementPoseTest : public testing::Test {
protected:
  // Extents are half sizes and growth goes in four equal steps, so the box is tried at half sizes
  // 12.5, 25, 37.5 and 50.
  void SetUp() override {
    Params.mExtents = FVector(50, 50, 50);
    Params.mScaleSteps = 4;
    Params.mMinPush = 1.f;
    Params.mMaxPush = 20.f;
    Params.mIterations = 10;
  }
  // _Pose is both the start and the result. The candidates point into Boxes, so they are gathered
  // anew for each solve: a later push_back may move the elements.
  UBOOL Solve(FGloamVerozadaPlacementPose& _Pose) {
    TArray<const FGJKGeom*> Candidates;
    for (const FGJKGeomBox& Box : Boxes) Candidates.AddItem(&Box);
    return SolveVerozadaPlacementPose(_Pose, FVector(1, 1, 1), Candidates, Params);
  }
  // Walls 40 thick round a room of half size _Half about the origin.
  void AddRoom(FLOAT _Half) {
    // The centre lies one half thickness beyond _Half, which puts the inner face exactly at _Half:
    // for 30 the wall runs from x 30 to 110. There is no floor or ceiling.
    Boxes.push_back(AxisBox(FVector(_Half + 40, 0, 0), FVector(40, 200, 200)));
    Boxes.push_back(AxisBox(FVector(-_Half - 40, 0, 0), FVector(40, 200, 200)));
    Boxes.push_back(AxisBox(FVector(0, _Half + 40, 0), FVector(200, 40, 200)));
    Boxes.push_back(AxisBox(FVector(0, -_Half - 40, 0), FVector(200, 40, 200)));
  }
  FGloamVerozadaPlacementParams Params;
  std::vector<FGJKGeomBox> Boxes;
};

// At full size the unturned box needs its centre at x -30 or less. One push gives at most 20, so a
// single iteration gets past the half-size step but cannot finish, while ten can.
TEST_F(VerozadaPlacementPoseTest, AWallMetAtHalfSizePushesTheBoxAwayBeforeItGrowsFurther) {
  // The wall's face is at x 20: the box of half size 25 is the first to reach into it.
  Boxes.push_back(AxisBox(FVector(60, 0, 0), FVector(40, 200, 200)));
  Params.mYawStep = 0.1f;
  Params.mYawRange = 0.3f;
  const struct {
    INT Iterations;
    UBOOL bFree;
    FLOAT MinScale;
    UBOOL bPushed;
  } Cases[] = {{0, FALSE, 0.5f, FALSE}, {1, FALSE, 0.75f, TRUE}, {10, TRUE, 1.f, TRUE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Iterations);
    Params.mIterations = Case.Iterations;
    FGloamVerozadaPlacementPose Pose;
    EXPECT_EQ(Solve(Pose), Case.bFree);
    EXPECT_GE(Pose.mScale.X, Case.MinScale);
    if (!Case.bPushed) {
      // The pose keeps the scale that overlapped, 0.5, not the last free one, 0.25.
      EXPECT_EQ(Pose.mScale.X, 0.5f) << "growth stops at the first overlap";
    }
    if (Case.bPushed) {
      // Pushed straight away from the wall, by at most the maximum push per iteration.
      EXPECT_LT(Pose.mLocation.X, -1.f);
      EXPECT_GE(Pose.mLocation.X, -20.f * Case.Iterations - 1e-3f);
      // The wall is centred on the box in Y and Z, so the line between the centres runs along X
      // and the push has no other part.
      EXPECT_NEAR(Pose.mLocation.Y, 0.f, 1e-3f);
      EXPECT_NEAR(Pose.mLocation.Z, 0.f, 1e-3f);
    } else {
      EXPECT_EQ(Pose.mLocation, FVector());
    }
    // The range is in radians and the yaw in rotation units, 65536 / (2 * pi) = 10430.378 to the
    // radian, so 0.3 allows 3129 either way.
    EXPECT_LE(Abs(Pose.mRotation.Yaw), appRound(0.3f * 10430.378f));
  }
}

TEST_F(VerozadaPlacementPoseTest, WithNoYawRangeTheBoxNeverTurnsAndFailsAfterTheLastIteration) {
  // A room too small for the full box: no push frees it.
  AddRoom(30.f);
  Params.mYawStep = 0.2f;
  const struct {
    FLOAT Range;
    UBOOL bTurns;
  } Cases[] = {{0.f, FALSE}, {0.5f, TRUE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Range);
    Params.mYawRange = Case.Range;
    // Turning draws on the random stream, so a fixed seed keeps each case repeatable.
    appSrand(3);
    FGloamVerozadaPlacementPose Pose;
    // A start yaw other than zero shows that a zero range keeps the pose's own yaw instead of
    // resetting it.
    Pose.mRotation = FRotator(0, 1000, 0);
    INT Tests = 0;
    TArray<const FGJKGeom*> Candidates;
    for (const FGJKGeomBox& Box : Boxes) Candidates.AddItem(&Box);
    // Called directly rather than through Solve, because the test counter comes after the overlap
    // function in the arguments.
    EXPECT_FALSE(SolveVerozadaPlacementPose(Pose, FVector(1, 1, 1), Candidates, Params,
                                            &GloamPlacementConvexOverlap, &Tests));
    EXPECT_EQ(Pose.mRotation.Yaw != 1000, Case.bTurns);
    EXPECT_LT(Pose.mScale.X, 1.f);
    // Every iteration tested again: three growth steps, then at least one test per iteration.
    EXPECT_GE(Tests, 4 * (3 + Params.mIterations));
  }
}

TEST_F(VerozadaPlacementPoseTest, PulledEveryWayAtOnceTheBoxTakesASeededDirectionAlongTheGround) {
  // Two walls the same distance either side: the pushes away from them cancel.
  Boxes.push_back(AxisBox(FVector(60, 0, 0), FVector(40, 200, 200)));
  Boxes.push_back(AxisBox(FVector(-60, 0, 0), FVector(40, 200, 200)));
  Params.mIterations = 1;
  std::vector<FVector> Locations;
  // The repeated 11 proves that the same seed gives the same push, and 12 that the direction
  // really depends on the seed.
  for (INT Seed : {11, 11, 12}) {
    appSrand(Seed);
    FGloamVerozadaPlacementPose Pose;
    Solve(Pose);
    EXPECT_NEAR(Pose.mLocation.Z, 0.f, 1e-4f);
    EXPECT_GT(Pose.mLocation.Size(), 0.5f);
    Locations.push_back(Pose.mLocation);
  }
  EXPECT_EQ(Locations[0], Locations[1]);
  EXPECT_NE(Locations[0], Locations[2]);
}

class VerozadaPlacementLevelTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // With the actor at z 100, a half height of 40 keeps the box between z 60 and 140, clear of
    // the floor at 0.
    Params.mExtents = FVector(50, 50, 40);
    Params.mTraceFlags = TRACE_AllBlocking | TRACE_StopAtAnyHit;
    Params.mScaleSteps = 4;
    Params.mMinPush = 1.f;
    Params.mMaxPush = 20.f;
    Params.mIterations = 20;
    Placement = Level.Spawn<ASkeletalMeshActor>(FVector(0, 0, 100));
    ASSERT_TRUE(Placement);
  }
  // Adds a box element to the mesh's body setup, as the solver works on convex shapes. GetExtent
  // gives half the size, which is what HalfExtent takes.
  AStaticMeshActor* SpawnMeshBox(const FBox& _Box) {
    AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(_Box);
    UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Elem;
    Elem.HalfExtent = _Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
    Actor->SetCollision(TRUE, TRUE, FALSE);
    return Actor;
  }
  FTestLevelBuilder Level;
  FGloamVerozadaPlacementParams Params;
  AActor* Placement = nullptr;
};

TEST_F(VerozadaPlacementLevelTest, InOpenSpaceItSucceedsWithoutMoving) {
  // The actor's own scale is the size to grow to, so success must give back 0.3 and not 1.
  Placement->DrawScale3D = FVector(0.3f, 0.3f, 0.3f);
  EXPECT_TRUE(SolveVerozadaPlacement(Placement, Params));
  EXPECT_EQ(Placement->Location, FVector(0, 0, 100));
  EXPECT_EQ(Placement->DrawScale3D, FVector(0.3f, 0.3f, 0.3f));
  EXPECT_FALSE(SolveVerozadaPlacement(nullptr, Params));
}

TEST_F(VerozadaPlacementLevelTest, ThePlacementLeavesTheGeometryAroundItButNotTheIgnoredActors) {
  AStaticMeshActor* Crate = SpawnMeshBox(FBox(FVector(30, -40, 60), FVector(110, 40, 140)));
  const struct {
    const char* Name;
    UBOOL bIgnoreCrate;
    UBOOL bMoves;
  } Cases[] = {{"the crate is in the way", FALSE, TRUE}, {"the crate is ignored", TRUE, FALSE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The first case moves the actor, so each one starts again from the same place.
    Placement->TeleportTo(FVector(0, 0, 100), FRotator(), TRUE);
    Params.mIgnoredActors.Empty();
    if (Case.bIgnoreCrate) Params.mIgnoredActors.AddItem(Crate);
    EXPECT_TRUE(SolveVerozadaPlacement(Placement, Params));
    EXPECT_EQ(Placement->DrawScale3D, FVector(1, 1, 1));
    if (Case.bMoves) {
      // Clear of the crate's face at x 30 with the full half size of 50.
      EXPECT_LE(Placement->Location.X, -20.f + 1e-3f);
    } else {
      EXPECT_EQ(Placement->Location, FVector(0, 0, 100));
    }
  }
}

TEST_F(VerozadaPlacementLevelTest, LevelGeometryCountsUnlessTheFlagsLeaveTheLevelOut) {
  // A wall of the level along x = 40 (its face at 32).
  Level.AddWall(FVector(40, -500, 0), FVector(40, 500, 0), 300.f);
  // Built a second time because SetUp's build knew only the floor.
  Level.Build();
  EXPECT_TRUE(SolveVerozadaPlacement(Placement, Params));
  EXPECT_LE(Placement->Location.X, -18.f + 1e-3f);
  Placement->TeleportTo(FVector(0, 0, 100), FRotator(), TRUE);
  // Only the level's bit is cleared. The box still reaches x 50, past the wall's face at 32, yet
  // the solve succeeds on the spot.
  Params.mTraceFlags &= ~TRACE_Level;
  EXPECT_TRUE(SolveVerozadaPlacement(Placement, Params));
  EXPECT_EQ(Placement->Location, FVector(0, 0, 100));
}

}  // namespace
