/*
 * Checks how an obstacle component turns its owner's shape into outlines in the navigation world.
 * The geometry tests call the component's static functions directly with small polygons. The
 * fixture tests place an owner in a level, enable and tick its component, and read the resulting
 * obstacles back from the obstacle world that belongs to Navigation. Owners are given in engine
 * units and outlines come back divided by 100 with Y mirrored, which explains most of the expected
 * numbers. Hooks registered in a test last as long as their registration object.
 */
#include <gtest/gtest.h>

#include "KynapseEngine.h"
#include "KynapseObstacleComponent.h"
#include "TestLevelBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

namespace {

// gtest builds a new fixture for each test, so every test starts with its own level and an
// obstacle world without obstacles.
class ObstacleComponentTest : public testing::Test {
protected:
  // The kit world is made and hooked into the world info before a test adds a component, since
  // without it no obstacle is created.
  void SetUp() override {
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->CreateKitWorld();
    Level.GetWorldInfo()->KynapseWorld = Navigation;
  }
  // A static-mesh owner (its mesh has no simple collision unless _BoxHalfSize is given).
  UKynapseObstacleComponent* MakeObstacle(const FVector& _Location, FLOAT _Radius, BYTE _Layer = 0,
                                          FLOAT _BoxHalfSize = 0.f) {
    AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(_Location - FVector(10, 10, 10), _Location + FVector(10, 10, 10)));
    Owner = Actor;
    if (_BoxHalfSize > 0.f) {
      URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Level.GetPackage());
      FKBoxElem Box;
      Box.HalfExtent = FVector(_BoxHalfSize, _BoxHalfSize, _BoxHalfSize);
      // The extents are half sizes, so 50 gives a box of 100 units a side. It goes on the mesh,
      // which is where the component finds simple collision.
      Body->AggGeom.BoxElems.AddItem(Box);
      Actor->StaticMeshComponent->StaticMesh->BodySetup = Body;
    }
    UKynapseObstacleComponent* Component = ConstructObject<UKynapseObstacleComponent>(Owner);
    Component->mCylinderRadius = _Radius;
    Component->mObstacleLayer = _Layer;
    Owner->Components.AddItem(Component);
    Owner->ForceUpdateComponents(FALSE);
    // The component is attached by the update above, then enabled, then ticked for zero seconds.
    // In this order its obstacles are in place when the function returns.
    Component->SetObstacleEnabled(TRUE);
    Component->Tick(0.f);
    return Component;
  }
  // The result is dereferenced, so this needs a Navigation that has an obstacle world. The test
  // without a kit world looks at the component's own list instead.
  FKyObstacleWorld& Obstacles() { return *GetKyObstacleWorld(Navigation); }
  INT NumObstacles() { return (INT)Obstacles().GetObstacles().size(); }

  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = nullptr;
  AActor* Owner = nullptr;
};

TEST(ObstacleGeometryTest, CylinderSidesFollowTheSegmentLengthWithinEightToThirtyTwo) {
  struct FCase {
    FLOAT Radius, SegmentLength;
    INT Sides;
  };
  // The count is the circumference over the segment length: 314.2 / 10 gives 31 and 251.3 / 25
  // gives 10. 62.8 / 20 would give 3 and is raised to 8, while a length of 0 gives the maximum of
  // 32.
  const FCase Cases[] = {{100.f, 0.f, 32}, {10.f, 20.f, 8}, {50.f, 10.f, 31}, {40.f, 25.f, 10}};
  for (const FCase& Case : Cases) {
    EXPECT_EQ(UKynapseObstacleComponent::GetCylinderSides(Case.Radius, Case.SegmentLength), Case.Sides)
        << Case.Radius << " " << Case.SegmentLength;
  }
}

TEST(ObstacleGeometryTest, InflationGrowsAUnitSquareToOnePointNineEitherWayRound) {
  const TArray<FVector> Clockwise = {FVector(0, 0, 2), FVector(0, 1, 2), FVector(1, 1, 2), FVector(1, 0, 2)};
  const TArray<FVector> CounterClockwise = {FVector(1, 0, 2), FVector(1, 1, 2), FVector(0, 1, 2), FVector(0, 0, 2)};
  // With a straight-on vertex in the middle of an edge, and closed by its first point again.
  TArray<FVector> Closed = {FVector(0, 0, 2), FVector(0, 0.5f, 2), FVector(0, 1, 2), FVector(1, 1, 2),
                            FVector(1, 0, 2), FVector(0, 0, 2)};
  // Each outline is taken by copy, because the inflation works in place and two of the sources are
  // const.
  for (TArray<FVector> Outline : {Clockwise, CounterClockwise, Closed}) {
    const UBOOL bClosed = Outline.Num() == 6;
    UKynapseObstacleComponent::InflateObstaclePolygon(Outline);
    // The closed outline goes from 6 points to 5: the vertex in the middle of the edge is dropped,
    // and the four corners and the closing point stay.
    ASSERT_EQ(Outline.Num(), bClosed ? 5 : 4);
    FLOAT MinX = 1e9f, MaxX = -1e9f, MinY = 1e9f, MaxY = -1e9f;
    for (const FVector& Vertex : Outline) {
      MinX = Min(MinX, Vertex.X);
      MaxX = Max(MaxX, Vertex.X);
      MinY = Min(MinY, Vertex.Y);
      MaxY = Max(MaxY, Vertex.Y);
      // Each edge moves out by 0.45, so a corner goes from 0.5 to 0.95 away from the centre on
      // both axes, and the width becomes 1.9.
      EXPECT_NEAR(Abs(Vertex.X - 0.5f), 0.95f, 1e-4f);
      EXPECT_NEAR(Abs(Vertex.Y - 0.5f), 0.95f, 1e-4f);
      EXPECT_EQ(Vertex.Z, 2.f);
    }
    EXPECT_NEAR(MaxX - MinX, 1.9f, 1e-4f);
    EXPECT_NEAR(MaxY - MinY, 1.9f, 1e-4f);
    if (bClosed) {
      // The closing point has to move exactly with the first one, or the outline would no longer
      // be closed.
      EXPECT_EQ(Outline[0], Outline.Last());
    }
  }
  // A degenerate edge leaves the outline as it was.
  TArray<FVector> Degenerate = {FVector(0, 0, 0), FVector(0, 1, 0), FVector(1e-5f, 1, 0), FVector(1, 0, 0)};
  const TArray<FVector> Before = Degenerate;
  // The edge of length 1e-5 has no usable direction, so the whole polygon is left alone and not
  // just that edge.
  UKynapseObstacleComponent::InflateObstaclePolygon(Degenerate);
  EXPECT_EQ(Degenerate, Before);
}

TEST_F(ObstacleComponentTest, ACylinderStandsInTheNavigationWorldInNavigationUnits) {
  UKynapseObstacleComponent* Component = MakeObstacle(FVector(100, 200, 300), 50.f);
  ASSERT_EQ(NumObstacles(), 1);
  const FKyObstacle& Obstacle = *Obstacles().GetObstacles()[0];
  EXPECT_EQ(Obstacle.User, Owner);
  // Layer 0 stands for every bit but the highest.
  EXPECT_EQ(Obstacle.LayerMask, 0x7FFFFFFFu);
  EXPECT_FLOAT_EQ(Obstacle.Shape.Height, 1.f);
  // A segment length of 0 asks for the finest outline, which has 32 sides.
  ASSERT_EQ((INT)Obstacle.Shape.Vertices.size(), UKynapseObstacleComponent::GetCylinderSides(50.f, 0.f));
  // Centred on the owner, Y mirrored, every vertex at the base height.
  for (const Ky::Vec3& Vertex : Obstacle.Shape.Vertices) {
    // The owner at (100, 200) lies at (1, -2) here, so taking that centre away leaves the radius
    // of 0.5.
    EXPECT_NEAR(FVector(Vertex.X - 1.f, Vertex.Y + 2.f, 0.f).Size(), 0.5f, 1e-4f);
    // The base is at 250 engine units, 50 below the owner at 300, and the height of 1 spans 100
    // units, so the cylinder is centred on its owner.
    EXPECT_FLOAT_EQ(Vertex.Z, 2.5f);
  }
  // Clockwise once mirrored.
  const Ky::Vec3& A = Obstacle.Shape.Vertices[0];
  const Ky::Vec3& B = Obstacle.Shape.Vertices[1];
  const Ky::Vec3& C = Obstacle.Shape.Vertices[2];
  // A negative cross product of the first two edges means a turn to the right, which is clockwise.
  EXPECT_LT((B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X), 0.f);
  // A second tick makes no more.
  Component->Tick(0.f);
  EXPECT_EQ(NumObstacles(), 1);
  Component->SetObstacleEnabled(FALSE);
  EXPECT_EQ(NumObstacles(), 0);
}

TEST_F(ObstacleComponentTest, LayerMasksAndTheLayerTwoSwitch) {
  struct FCase {
    BYTE Layer;
    UBOOL bLayerTwoAllowed;
    INT Obstacles;
    DWORD Mask;
  };
  // Layer n sets bit n: 3 gives 8 and 2 gives 4. Layer 2 makes no obstacle at all while the hook
  // says no.
  const FCase Cases[] = {{0, FALSE, 1, 0x7FFFFFFFu}, {3, FALSE, 1, 8u}, {2, FALSE, 0, 0u}, {2, TRUE, 1, 4u}};
  for (const FCase& Case : Cases) {
    // The hook holds this variable by reference, so changing it below alters the answer without a
    // new registration. It is declared before the registration and so outlives it.
    UBOOL bAllowed = Case.bLayerTwoAllowed;
    FHookRegistration Answer = UKynapseObstacleComponent::OnAreLayerTwoObstaclesAllowed.Add(
        [&bAllowed](const UKynapseObstacleComponent*) { return bAllowed != FALSE; });
    UKynapseObstacleComponent* Component = MakeObstacle(FVector(), 50.f, Case.Layer);
    ASSERT_EQ(NumObstacles(), Case.Obstacles) << (INT)Case.Layer;
    if (Case.Obstacles) {
      EXPECT_EQ(Obstacles().GetObstacles()[0]->LayerMask, Case.Mask);
    }
    // The switch going off takes layer-2 obstacles away at the next tick.
    bAllowed = FALSE;
    Component->Tick(0.f);
    EXPECT_EQ(NumObstacles(), Case.Layer == 2 ? 0 : Case.Obstacles);
    // Clears the obstacle world, so that the next case counts from zero.
    Component->SetObstacleEnabled(FALSE);
  }
}

TEST_F(ObstacleComponentTest, TheOwnersChangesRebuildShiftOrOnlyRefreshTheOutline) {
  struct FCase {
    const TCHAR* Change;
    UBOOL bTranslateOnMove;
    FLOAT DrawScaleDelta;
    FLOAT DrawScale3DDelta;
    INT YawDelta;
    UBOOL bOutlineFollows;
  };
  // The outline follows a translating owner, a turn and even a tiny change of DrawScale. A plain
  // move, or a DrawScale3D change of 0.00001, leaves it in place although the owner has moved.
  const FCase Cases[] = {
      {TEXT("move"), FALSE, 0.f, 0.f, 0, FALSE},
      {TEXT("move, translating owner"), TRUE, 0.f, 0.f, 0, TRUE},
      {TEXT("draw scale by 0.00001"), FALSE, 0.00001f, 0.f, 0, TRUE},
      {TEXT("draw scale 3D by 0.00001"), FALSE, 0.f, 0.00001f, 0, FALSE},
      {TEXT("turn"), FALSE, 0.f, 0.f, 4096, TRUE},
  };
  for (const FCase& Case : Cases) {
    UKynapseObstacleComponent* Component = MakeObstacle(FVector(), 100.f);
    Component->bTranslateOnMove = Case.bTranslateOnMove;
    // A reference kept across the change, so the same obstacle object has to be updated and not
    // replaced by another.
    const FKyObstacle& Obstacle = *Obstacles().GetObstacles()[0];
    const INT UpdatesBefore = Obstacle.NumUpdates;
    const Ky::Vec3 FirstBefore = Obstacle.Shape.Vertices[0];
    // Every case also moves the owner 100 units along X, at 50 units a second along Y.
    Owner->Location += FVector(100.f, 0.f, 0.f);
    Owner->Velocity = FVector(0.f, 50.f, 0.f);
    Owner->DrawScale += Case.DrawScaleDelta;
    Owner->DrawScale3D.X += Case.DrawScale3DDelta;
    Owner->Rotation.Yaw += Case.YawDelta;
    Owner->ForceUpdateComponents(TRUE);
    // Exactly one update in each case, even where the outline stays: the velocity still has to
    // reach the obstacle.
    EXPECT_EQ(Obstacle.NumUpdates, UpdatesBefore + 1) << Case.Change;
    EXPECT_EQ(Obstacle.Velocity, Ky::Vec3(0.f, -0.5f, 0.f)) << Case.Change;
    // A cylinder's outline does not turn with its owner.
    const Ky::Vec3 Expected = Case.bOutlineFollows ? FirstBefore + Ky::Vec3(1.f, 0.f, 0.f) : FirstBefore;
    EXPECT_NEAR((Obstacle.Shape.Vertices[0] - Expected).Size(), 0.f, 1e-4f) << Case.Change;
    Component->SetObstacleEnabled(FALSE);
  }
}

TEST_F(ObstacleComponentTest, InvalidatingDropsTheObstaclesForTheNextTickAndBurnablesAreGrown) {
  UKynapseObstacleComponent* Component = MakeObstacle(FVector(), 100.f);
  // Finds the farthest X of the first obstacle's outline. It looks the obstacle up afresh each
  // time, as the one measured first is gone after the invalidation.
  auto Reach = [&] {
    FLOAT MaxX = 0.f;
    for (const Ky::Vec3& Vertex : Obstacles().GetObstacles()[0]->Shape.Vertices) MaxX = Max(MaxX, Vertex.X);
    return MaxX;
  };
  const FLOAT Radius = Reach();
  Component->InvalidateObstacles();
  EXPECT_EQ(NumObstacles(), 0);
  // Registered after the first outline was measured, so only the one made by the next tick is
  // grown.
  FHookRegistration Burnable = UKynapseObstacleComponent::OnIsInflatedOwner.Add([](const AActor*) { return true; });
  Component->Tick(0.f);
  ASSERT_EQ(NumObstacles(), 1);
  // The outline reaches out along X by more than the 0.45 its edges moved.
  EXPECT_GT(Reach(), Radius + 0.45f);
  // Detaching takes them out of the world.
  Owner->ClearComponents();
  EXPECT_EQ(NumObstacles(), 0);
  EXPECT_FALSE(Component->bObstacleEnabled);
}

TEST_F(ObstacleComponentTest, ABoxElementGivesItsFootprintAndABurnableOneIsGrown) {
  for (const bool bBurnable : {false, true}) {
    FHookRegistration Burnable =
        UKynapseObstacleComponent::OnIsInflatedOwner.Add([bBurnable](const AActor*) { return bBurnable; });
    // A cylinder radius of 0 together with a box makes the outline come from the mesh's collision.
    UKynapseObstacleComponent* Component = MakeObstacle(FVector(0, 0, 100), 0.f, 0, 50.f);
    ASSERT_EQ(NumObstacles(), 1);
    const Ky::ObstacleShape& Shape = Obstacles().GetObstacles()[0]->Shape;
    // The top corners fall on the bottom ones.
    ASSERT_EQ(Shape.Vertices.size(), 4u);
    EXPECT_FLOAT_EQ(Shape.Height, 1.f);
    // Half of 100 units is 0.5, and growth adds the same 0.45 as in the unit square test.
    const FLOAT Half = bBurnable ? 0.95f : 0.5f;
    for (const Ky::Vec3& Vertex : Shape.Vertices) {
      EXPECT_NEAR(Abs(Vertex.X), Half, 1e-4f);
      EXPECT_NEAR(Abs(Vertex.Y), Half, 1e-4f);
      // The owner's height of 100 less the half size of 50 puts the base at 50 units.
      EXPECT_FLOAT_EQ(Vertex.Z, 0.5f);
    }
    Component->SetObstacleEnabled(FALSE);
  }
}

TEST_F(ObstacleComponentTest, PlayBeginningEnablesAComponentThatStartsEnabled) {
  UKynapseObstacleComponent* Components[2] = {};
  for (const UBOOL bStartEnabled : {FALSE, TRUE}) {
    AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(FBox(FVector(-10, -10, -10), FVector(10, 10, 10)));
    UKynapseObstacleComponent* Component = ConstructObject<UKynapseObstacleComponent>(Actor);
    Component->mCylinderRadius = 30.f;
    Component->bStartEnabled = bStartEnabled;
    Actor->Components.AddItem(Component);
    Actor->ForceUpdateComponents(FALSE);
    // As an actor of a loaded level, which begins play with its world.
    Actor->bHasBegunPlay = 0;
    // FALSE and TRUE serve as the indices 0 and 1.
    Components[bStartEnabled] = Component;
  }
  // Neither component was enabled by hand, so the flags read below can only come from play
  // beginning.
  Level.BeginPlay();
  EXPECT_FALSE(Components[0]->bObstacleEnabled);
  EXPECT_TRUE(Components[1]->bObstacleEnabled);
}

TEST_F(ObstacleComponentTest, WithoutAKitWorldNothingIsMade) {
  // Replaces the navigation world from SetUp by one on which CreateKitWorld was never called.
  // MakeObstacle still enables and ticks the component, which must cope with that.
  Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  UKynapseObstacleComponent* Component = MakeObstacle(FVector(), 100.f);
  EXPECT_EQ(Component->mObstacles.Num(), 0);
}

}  // namespace

namespace {

TEST(ObstacleGeometryTest, HullsAreCounterClockwiseWithoutRepeatsOrStraightRuns) {
  // A square given out of order, with a repeated corner, a point on an edge and one inside.
  const TArray<FVector> Points = {FVector(1, 1, 5), FVector(1, 1, 5), FVector(0, 0, 5), FVector(0.5f, 0, 5),
                                  FVector(1, 0, 5), FVector(0.5f, 0.5f, 5), FVector(0, 1, 5)};
  TArray<FVector> Hull;
  // Seven points leave four: the repeated corner, the point on the bottom edge and the one inside
  // go. The hull starts at (0, 0) although that is third in the input, and the height of 5 is
  // kept.
  UKynapseObstacleComponent::ConvexHull2D(Points, Hull);
  EXPECT_EQ(Hull, TArray<FVector>({FVector(0, 0, 5), FVector(1, 0, 5), FVector(1, 1, 5), FVector(0, 1, 5)}));
}

}  // namespace
