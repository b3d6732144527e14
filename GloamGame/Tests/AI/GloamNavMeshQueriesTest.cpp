// Points on the navigation mesh: a floor and a step 1 m higher beside it for the nearest-point
// search's first try, its above penalty, its room filters and obstacles; the built-in map for the
// answers on the floor, its room and the snap out of the pillar's hole.
#include "GloamNavMeshQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GameContent.h"
#include "GloamKynapseRoom.h"
#include "KyNavigation.h"
#include "KynapseEngine.h"
#include "TestMapSupport.h"

namespace {

TEST(GloamNavMeshCentroidTest, TheEdgePointMovesTowardTheCentroidAndStopsThere) {
  const Ky::Vec3 Big[3] = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(3.f, 0.f, 0.f), Ky::Vec3(0.f, 3.f, 0.f)};
  const Ky::Vec3 Moved = MoveTowardTriangleCentroid(Ky::Vec3(1.f, 0.f, 0.f), Big, 0.5f);
  EXPECT_NEAR(Moved.X, 1.f, 1e-5f);
  EXPECT_NEAR(Moved.Y, 0.5f, 1e-5f) << "straight at the centroid (1, 1)";
  // A triangle smaller than the step: the point ends on its centroid, not beyond.
  const Ky::Vec3 Small[3] = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(0.03f, 0.f, 0.f), Ky::Vec3(0.f, 0.03f, 0.f)};
  const Ky::Vec3 Stopped = MoveTowardTriangleCentroid(Ky::Vec3(0.01f, 0.f, 0.f), Small, 0.5f);
  EXPECT_NEAR(Stopped.X, 0.01f, 1e-6f);
  EXPECT_NEAR(Stopped.Y, 0.01f, 1e-6f);
  const Ky::Vec3 AtCentroid = MoveTowardTriangleCentroid(Ky::Vec3(1.f, 1.f, 0.f), Big, 0.5f);
  EXPECT_NEAR(AtCentroid.X, 1.f, 1e-6f);
  EXPECT_NEAR(AtCentroid.Y, 1.f, 1e-6f);
}

// Floor A, x 0 to 10 at height 0; step B, x 12 to 20 at height 1 (metres; y 0 to 10 both). Cooked,
// each lies a cell (0.1 m) higher.
class GloamNavMeshQueriesTest : public testing::Test {
protected:
  void SetUp() override {
    GetSpatializationRegistry().Reset();
    Ky::CookInput Input;
    Input.CellSize = 0.2f;
    Input.CellHeight = 0.1f;
    AddQuad(Input, 0.f, 10.f, 0.f);
    AddQuad(Input, 12.f, 20.f, 1.f);
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
    Agent.mWorld = &KitWorld;
  }
  void TearDown() override { GetSpatializationRegistry().Reset(); }
  static void AddQuad(Ky::CookInput& _Input, FLOAT _X0, FLOAT _X1, FLOAT _Z) {
    const INT Base = INT(_Input.Vertices.size());
    _Input.Vertices.insert(_Input.Vertices.end(), {Ky::Vec3(_X0, 0.f, _Z), Ky::Vec3(_X1, 0.f, _Z), Ky::Vec3(_X1, 10.f, _Z),
                                                   Ky::Vec3(_X0, 10.f, _Z)});
    _Input.Triangles.insert(_Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    _Input.TriangleMasks.insert(_Input.TriangleMasks.end(), {1u, 1u});
  }
  // World units of a navigation point.
  static FVector World(FLOAT _X, FLOAT _Y, FLOAT _Z) { return KyKitToEngine(FVector(_X, _Y, _Z)); }
  UBOOL Nearest(FVector& _Point, FLOAT _Radius, FLOAT _Tolerance, const FGloamNavMeshAgent* _Agent,
                Ky::TriangleRef* _Out = nullptr, INT _Filter = -1, UBOOL _bHeroSafe = FALSE) {
    FGloamNavMeshQueryOptions Options;
    Options.mHeightTolerance = _Tolerance;
    Options.mRoomFilter = _Filter;
    return FindNearestNavMeshPoint(_Point, _Radius, _Agent, Data, Options, _Out, _bHeroSafe);
  }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  FGloamNavMeshAgent Agent;
};

TEST_F(GloamNavMeshQueriesTest, ACoordinateOutOfRangeOrNaNFailsAtOnce) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FVector Points[] = {FVector(1e20f, 0.f, 0.f), FVector(500.f, -1e20f, 0.f), FVector(500.f, -500.f, 1e21f),
                            FVector(NaN, -500.f, 0.f), FVector(500.f, -500.f, NaN)};
  for (const FVector& Start : Points) {
    SCOPED_TRACE(testing::Message() << Start.X << "," << Start.Y << "," << Start.Z);
    FVector Point = Start;
    Ky::TriangleRef Kept;
    Kept.Id = 5;
    EXPECT_FALSE(Nearest(Point, 500.f, 100.f, &Agent, &Kept));
    EXPECT_EQ(Kept.Id, 5u) << "nothing written";
    EXPECT_TRUE(Point.X == Start.X || (std::isnan(Point.X) && std::isnan(Start.X)));
  }
}

TEST_F(GloamNavMeshQueriesTest, APointJustAboveAFloorIsAnsweredOnItWithoutTheBoxSearch) {
  // 30 units up with no height tolerance: the box of the search holds no triangle there.
  FVector Point = World(5.f, 5.f, 0.3f);
  Ky::TriangleRef Triangle;
  ASSERT_TRUE(Nearest(Point, 0.f, 0.f, &Agent, &Triangle));
  EXPECT_NEAR(Point.X, 500.f, 0.01f);
  EXPECT_NEAR(Point.Y, -500.f, 0.01f);
  EXPECT_NEAR(Point.Z, 10.f, 5.f) << "the cooked floor";
  EXPECT_TRUE(Data->IsTriangleValid(Triangle));
  // Without an agent there is no first try, and the box finds nothing.
  FVector Again = World(5.f, 5.f, 0.3f);
  EXPECT_FALSE(Nearest(Again, 0.f, 0.f, nullptr, &Triangle));
  EXPECT_FALSE(Triangle.IsValid()) << "reset";
}

TEST_F(GloamNavMeshQueriesTest, APointUnderTheStepPaysForTheStepAndTakesTheFloorBelow) {
  // 10 cm under the step, 3 m from the floor's edge.
  FVector Point = World(13.f, 5.f, 0.9f);
  ASSERT_TRUE(Nearest(Point, 400.f, 100.f, &Agent));
  const FVector Nav = KyEngineToKit(Point);
  EXPECT_LT(Nav.X, 10.f);
  EXPECT_GT(Nav.X, 9.f);
  EXPECT_NEAR(Nav.Z, 0.1f, 0.05f);
  // The answer is on the floor, not on its edge.
  Ky::TriangleRef Under;
  EXPECT_TRUE(Data->FindTriangleUnder(Ky::Vec3(Nav.X, Nav.Y, Nav.Z), 0.5f, 0.5f, Under));
  // With the floor out of the box's height the step is all there is.
  FVector High = World(13.f, 5.f, 0.9f);
  ASSERT_TRUE(Nearest(High, 400.f, 50.f, &Agent));
  EXPECT_NEAR(KyEngineToKit(High).Z, 1.1f, 0.05f);
}

TEST_F(GloamNavMeshQueriesTest, RoomFiltersAndTheHeroSafeModeChooseNoTriangleOutsideARoom) {
  // No room holds any triangle here: each is of room -1.
  const struct {
    INT Filter;
    UBOOL bHeroSafe, bFound;
  } Cases[] = {{-1, FALSE, TRUE}, {-1, TRUE, FALSE}, {5, FALSE, FALSE}, {-7, TRUE, FALSE}, {0, TRUE, FALSE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Filter << " hero-safe " << Case.bHeroSafe);
    FVector Point = World(5.f, 5.f, 0.3f);
    EXPECT_EQ(Nearest(Point, 100.f, 100.f, &Agent, nullptr, Case.Filter, Case.bHeroSafe), Case.bFound);
  }
}

TEST_F(GloamNavMeshQueriesTest, ATriangleUnderAnObstacleOfTheAgentsLayerIsNotUsable) {
  Ky::ObstacleManager& Obstacles = KitWorld.GetObstacleManager();
  Ky::Obstacle* Cover = Obstacles.CreateObstacle(1u << 2, nullptr);
  Ky::ObstacleShape Shape;
  Shape.Vertices = {Ky::Vec3(-1.f, -1.f, 0.f), Ky::Vec3(11.f, -1.f, 0.f), Ky::Vec3(11.f, 11.f, 0.f), Ky::Vec3(-1.f, 11.f, 0.f)};
  Shape.Height = 2.f;
  Obstacles.UpdateObstacle(Cover, Shape, Ky::Vec3());
  Obstacles.AddObstacle(Cover);
  const FVector Point = World(5.f, 5.f, 0.3f);
  Agent.mObstacleLayers = 1u << 2;
  EXPECT_FALSE(FindNavTriangleAt(Point, &Agent, nullptr));
  Agent.mObstacleLayers = 1u << 3;
  Ky::TriangleRef Triangle;
  EXPECT_TRUE(FindNavTriangleAt(Point, &Agent, &Triangle));
  EXPECT_TRUE(Data->IsTriangleValid(Triangle));
  EXPECT_FALSE(FindNavTriangleAt(World(11.f, 5.f, 0.3f), &Agent, nullptr)) << "between floor and step";
  EXPECT_FALSE(FindNavTriangleAt(Point, nullptr, nullptr));
}

// -- The built-in map ---------------------------------------------------------------------------

class GloamNavMeshQueriesMapTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
};

TEST_F(GloamNavMeshQueriesMapTest, AFloorPointIsFoundFor30UnitsAboveItInsideTheMainRoomAndTheSnapLeavesThePillar) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f);
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  FGloamNavMeshAgent Agent;
  Agent.mWorld = Navigation->GetKitWorld();
  const Ky::Database* Data = Agent.mWorld->GetDatabaseManager().GetDatabase(0);
  ASSERT_TRUE(Data && Data->HasData());
  FGloamNavMeshQueryOptions Options;
  Options.mHeightTolerance = 50.f;

  FVector Point(-300.f, 200.f, 30.f);
  Ky::TriangleRef Triangle;
  ASSERT_TRUE(FindNearestNavMeshPoint(Point, 200.f, &Agent, Data, Options, &Triangle, FALSE));
  EXPECT_NEAR(Point.X, -300.f, 0.1f);
  EXPECT_NEAR(Point.Y, 200.f, 0.1f);
  EXPECT_NEAR(Point.Z, 0.f, 10.f) << "on the floor";
  EXPECT_TRUE(Data->IsTriangleValid(Triangle));

  // The main room's triangles are a room's: the hero-safe mode takes them, another room's filter not.
  const struct {
    INT Filter;
    UBOOL bHeroSafe, bFound;
  } Rooms[] = {{-1, TRUE, TRUE}, {0x01010101, TRUE, TRUE}, {0x01010101, FALSE, TRUE}, {0x01010102, FALSE, FALSE}};
  for (const auto& Case : Rooms) {
    SCOPED_TRACE(testing::Message() << Case.Filter << " hero-safe " << Case.bHeroSafe);
    FVector Again(-300.f, 200.f, 30.f);
    Options.mRoomFilter = Case.Filter;
    EXPECT_EQ(FindNearestNavMeshPoint(Again, 200.f, &Agent, Data, Options, nullptr, Case.bHeroSafe), Case.bFound);
  }

  // Inside the pillar, where the mesh has a hole: the point comes out onto the mesh beside it.
  const FVector Inside(400.f, 400.f, 20.f);
  FVector Snapped = Inside;
  Ky::TriangleRef Near;
  EXPECT_FALSE(SnapToNavMesh(Snapped, nullptr, &Near)) << "without an agent only the triangle is written";
  EXPECT_EQ(Snapped, Inside);
  EXPECT_TRUE(Data->IsTriangleValid(Near));
  FGloamNavMeshAgent Walker;
  Walker.mWorld = Agent.mWorld;
  Walker.mObstacleLayers = 1u;
  ASSERT_TRUE(SnapToNavMesh(Snapped, &Walker, &Near));
  EXPECT_LT((Snapped - Inside).Size2D(), 150.f);
  const FVector Kit = KyEngineToKit(Snapped);
  Ky::TriangleRef Under;
  EXPECT_TRUE(Data->FindTriangleUnder(Ky::Vec3(Kit.X, Kit.Y, Kit.Z), 0.5f, 0.5f, Under)) << "on the mesh, not its edge";
}

}  // namespace
