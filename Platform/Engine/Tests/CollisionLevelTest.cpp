/*
 * Checks how level geometry answers line, box sweep and overlap queries, first for one level and
 * then for a list of levels. All tests but the last build the same small room, add shapes where
 * they need them, and compare the time, normal, location and surface of a hit with values worked
 * out from the room's sizes. The checks return TRUE when the way is clear, so ASSERT_FALSE is what
 * demands a hit. In each line check the end of the move comes before its start.
 */
#include "CollisionTestUtil.h"
#include "UnLevelGeometry.h"

namespace {

// Stand-ins for objects the checks only pass along.
char GStone, GWood, GGlass, GStoneLook, GLevelA, GLevelB;
// Turns the address of a tag into a typed pointer. Distinct tags give distinct pointers, which may
// be compared but not followed, since there is no real object behind them.
template <class T> T* Fake(char& Tag) { return reinterpret_cast<T*>(&Tag); }

// A room 1000 across: a floor of two slabs meeting at x = 0, and four walls 300 high.
struct FSmallLevel {
  FLevelGeometry Geometry;
  INT Stone, Wood, Glass;

  // Surfaces go in before the boxes, because a box names its surface by index and an unknown index
  // is refused. The boxes use EXPECT_TRUE since gtest's ASSERT macros return from the function and
  // cannot be used in a constructor.
  explicit FSmallLevel(ULevel* Level = nullptr) {
    Geometry.Level = Level;
    FCollisionSurface StoneSurface;
    StoneSurface.PhysMaterial = Fake<UPhysicalMaterial>(GStone);
    // Only stone gets a material, which lets a test tell a looked-up material from a null one.
    StoneSurface.Material = Fake<UMaterialInterface>(GStoneLook);
    Stone = Geometry.AddSurface(StoneSurface);
    FCollisionSurface WoodSurface;
    WoodSurface.PhysMaterial = Fake<UPhysicalMaterial>(GWood);
    Wood = Geometry.AddSurface(WoodSurface);
    FCollisionSurface GlassSurface;
    GlassSurface.PhysMaterial = Fake<UPhysicalMaterial>(GGlass);
    GlassSurface.Flags = SURFACE_NoVisibilityBlock;
    Glass = Geometry.AddSurface(GlassSurface);

    // The slab tops lie at z = 0 and the inner wall faces at 500 from the middle, which are the
    // numbers the expected times are built on.
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(-500, -500, -20), FVector(0, 500, 0)), Wood));
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(0, -500, -20), FVector(500, 500, 0)), Wood));
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(500, -500, 0), FVector(520, 500, 300)), Stone));
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(-520, -500, 0), FVector(-500, 500, 300)), Stone));
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(-500, 500, 0), FVector(500, 520, 300)), Stone));
    EXPECT_TRUE(Geometry.AddBox(FBox(FVector(-500, -520, 0), FVector(500, -500, 300)), Stone));
    Geometry.Build();
  }
};

// Half sizes: the box is 60 x 60 x 100, so its centre is at z = 50 when it stands on the floor.
const FVector PawnExtent(30, 30, 50);

}  // namespace

TEST(CollisionLevel, LineHitsAWallWithItsNormalTimeAndSurface) {
  FSmallLevel Room(Fake<ULevel>(GLevelA));
  FCheckResult Hit;
  const FVector Start(0, 0, 100), End(1000, 0, 100);
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, End, Start, FVector(), TRACE_World | TRACE_Accurate));
  // The wall's face at x = 500 is halfway along the 1000 units of the line.
  EXPECT_NEAR(Hit.Time, 0.5f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Location, FVector(500, 0, 100), 1e-3f);
  EXPECT_EQ(Hit.Level, Fake<ULevel>(GLevelA));
  EXPECT_EQ(Hit.SurfaceIndex, Room.Stone);
  EXPECT_EQ(Hit.PhysMaterial, Fake<UPhysicalMaterial>(GStone));
  EXPECT_EQ(Hit.Material, nullptr) << "the material comes with TRACE_Material";
  EXPECT_EQ(Hit.Actor, nullptr);
  EXPECT_EQ(Hit.Component, nullptr);
  // For a hit on a triangle, Item is the index into the mesh's triangle array, and that triangle
  // must name the same surface as the result.
  const FCollisionTriangle& Tri = Room.Geometry.GetMesh().GetTriangles()[Hit.Item];
  EXPECT_EQ(Tri.SurfaceIndex, Room.Stone);

  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, End, Start, FVector(), TRACE_World | TRACE_Material));
  EXPECT_EQ(Hit.Material, Fake<UMaterialInterface>(GStoneLook));
  // Without TRACE_Accurate the reported place lies 0.1 before the contact: 500 - 0.1 = 499.9.
  EXPECT_NEAR(Hit.Location.X, 499.9f, 1e-3f) << "backed off";

  // Straight down onto the floor, through the seam between its slabs.
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, FVector(0, 0, -100), FVector(0, 0, 100), FVector(), TRACE_Accurate));
  EXPECT_NEAR(Hit.Time, 0.5f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
  EXPECT_EQ(Hit.PhysMaterial, Fake<UPhysicalMaterial>(GWood));
}

TEST(CollisionLevel, SweptBoxSlidesAlongTheFloorUntilTheWall) {
  FSmallLevel Room;
  FCheckResult Hit;
  // Resting exactly on the floor and moving along it (across the seam): only the wall stops it.
  const FVector Start(-400, 0, 50);
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, FVector(1000, 0, 50), Start, PawnExtent, TRACE_Accurate));
  // The box's front starts at -400 + 30 = -370 and meets the wall at 500, so it travels 870 of the
  // 1400 units.
  EXPECT_NEAR(Hit.Time, 870.f / 1400.f, 1e-6f);
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(-1, 0, 0), 1e-6f);
  EXPECT_FALSE(Hit.bStartPenetrating);

  // With the back-off it rests 0.1 short of the wall, and a second move along the floor from
  // there is clear.
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, FVector(1000, 0, 50), Start, PawnExtent, 0));
  // The wall at 500, less the half width 30 and the back-off 0.1.
  EXPECT_NEAR(Hit.Location.X, 469.9f, 1e-3f);
  EXPECT_TRUE(Room.Geometry.LineCheck(Hit, Hit.Location + FVector(0, 300, 0), Hit.Location, PawnExtent, 0));

  // Moving down and across, it lands on the floor and rests just above it.
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, FVector(100, 0, 0), FVector(0, 0, 100), PawnExtent, 0));
  // The centre falls from z = 100 to 0 and the bottom touches at z = 50, long before a wall is
  // near, so the normal must be the floor's.
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
  EXPECT_NEAR(Hit.Location.Z, 50.1f, 1e-3f);
  FCheckResult Overlap;
  EXPECT_TRUE(Room.Geometry.PointCheck(Overlap, Hit.Location, PawnExtent));
}

TEST(CollisionLevel, PointCheckFindsABoxSunkIntoTheFloor) {
  FSmallLevel Room;
  FCheckResult Hit;
  ASSERT_FALSE(Room.Geometry.PointCheck(Hit, FVector(100, 0, 45), PawnExtent, TRACE_Accurate));
  EXPECT_VECTOR_NEAR(Hit.Normal, FVector(0, 0, 1), 1e-6f);
  // At z = 45 the bottom is 5 under the floor, and the reported location is the box moved up by
  // those 5 to touch it.
  EXPECT_NEAR(Hit.Location.Z, 50.f, 1e-4f);
  EXPECT_EQ(Hit.PhysMaterial, Fake<UPhysicalMaterial>(GWood));
  EXPECT_TRUE(Room.Geometry.PointCheck(Hit, FVector(100, 0, 51), PawnExtent));
}

TEST(CollisionLevel, SimpleShapesAndSightLines) {
  FSmallLevel Room;
  // Shapes are added here after the room's Build() has run and are still found, so they do not
  // depend on the triangle tree.
  const INT Pillar = Room.Geometry.AddShape(FCollisionShape::MakeCylinder(FVector(200, 0, 150), 50, 150), Room.Stone);
  const INT Pane =
      Room.Geometry.AddShape(FCollisionShape::MakeBox(FVector(100, 0, 150), FVector(1, 400, 150)), Room.Glass);
  ASSERT_NE(Pillar, INDEX_NONE);
  ASSERT_NE(Pane, INDEX_NONE);

  FCheckResult Hit;
  const FVector Start(0, 0, 100), End(1000, 0, 100);
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, End, Start, FVector(), TRACE_Accurate));
  // The pane is 1 thick to each side of x = 100, so its near face is at 99 of 1000.
  EXPECT_NEAR(Hit.Time, 0.099f, 1e-6f);
  EXPECT_EQ(Hit.SurfaceIndex, Room.Glass);
  // A simple shape has no triangle to name.
  EXPECT_EQ(Hit.Item, INDEX_NONE);
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, End, Start, FVector(), TRACE_Accurate | TRACE_Visible));
  // TRACE_Visible passes the glass, and the pillar's side is next at 200 - 50 = 150.
  EXPECT_NEAR(Hit.Time, 0.15f, 1e-6f);
  EXPECT_EQ(Hit.SurfaceIndex, Room.Stone);
  EXPECT_EQ(Hit.PhysMaterial, Fake<UPhysicalMaterial>(GStone));
  // A box sweep meets the pillar's side by its own.
  ASSERT_FALSE(Room.Geometry.LineCheck(Hit, End, Start, FVector(20, 20, 20), TRACE_Accurate | TRACE_Visible));
  // The box's front runs 20 ahead of its centre: (150 - 20) / 1000.
  EXPECT_NEAR(Hit.Time, 0.13f, 1e-6f);
}

TEST(CollisionLevel, EarliestLevelWinsAndTiesGoToTheFirst) {
  FSmallLevel A(Fake<ULevel>(GLevelA));
  FSmallLevel B(Fake<ULevel>(GLevelB));
  B.Geometry.AddShape(FCollisionShape::MakeBox(FVector(300, 0, 150), FVector(10, 10, 150)), B.Stone);
  // The null entry is passed over but keeps its place, so A is reported as level 1 and B as level
  // 2.
  const FLevelGeometry* Levels[] = {nullptr, &A.Geometry, &B.Geometry};
  FCheckResult Hit;
  ASSERT_FALSE(LineCheckLevels(Hit, Levels, 3, FVector(1000, 0, 100), FVector(0, 0, 100), FVector(), TRACE_Accurate));
  EXPECT_EQ(Hit.LevelIndex, 2);
  EXPECT_EQ(Hit.Level, Fake<ULevel>(GLevelB));
  // B's extra box has its near face at 300 - 10 = 290, ahead of the wall at 500 that both levels
  // share.
  EXPECT_NEAR(Hit.Time, 0.29f, 1e-6f);

  // The same wall in both: the first level in the list.
  ASSERT_FALSE(LineCheckLevels(Hit, Levels, 3, FVector(0, 1000, 100), FVector(0, 0, 100), FVector(), TRACE_Accurate));
  EXPECT_EQ(Hit.LevelIndex, 1);

  FCheckResult Untouched;
  EXPECT_TRUE(LineCheckLevels(Untouched, Levels, 3, FVector(100, 0, 200), FVector(0, 0, 200), FVector(), 0));
  // A clear check leaves the result at its defaults, with time 1 and no level.
  EXPECT_EQ(Untouched.Time, 1.f);
  EXPECT_EQ(Untouched.LevelIndex, INDEX_NONE);
  EXPECT_TRUE(LineCheckLevels(Untouched, Levels, 0, FVector(1000, 0, 100), FVector(0, 0, 100), FVector(), 0));

  // Hit still holds the earlier answer from level 1, so finding 2 here shows that the overlap
  // check wrote its own.
  ASSERT_FALSE(PointCheckLevels(Hit, Levels, 3, FVector(300, 0, 100), FVector(5, 5, 5)));
  EXPECT_EQ(Hit.LevelIndex, 2);
  EXPECT_TRUE(PointCheckLevels(Hit, Levels, 3, FVector(0, 0, 100), FVector(5, 5, 5)));
}

// Each refused call differs from a good one in a surface index, a vertex index or an empty shape.
TEST(CollisionLevel, BadPiecesAreRefused) {
  FLevelGeometry Geometry;
  const INT Surface = Geometry.AddSurface(FCollisionSurface());
  const INT V0 = Geometry.AddVertex(FVector());
  const INT V1 = Geometry.AddVertex(FVector(1, 0, 0));
  const INT V2 = Geometry.AddVertex(FVector(0, 1, 0));
  EXPECT_EQ(Geometry.AddTriangle(V0, V1, V2, Surface + 1), INDEX_NONE);
  EXPECT_EQ(Geometry.AddTriangle(V0, V1, 7, Surface), INDEX_NONE);
  // The first accepted triangle gets index 0, so the two refusals before it used up no place.
  EXPECT_EQ(Geometry.AddTriangle(V0, V1, V2, Surface), 0);
  EXPECT_FALSE(Geometry.AddBox(FBox(FVector(), FVector(1, 1, 1)), -1));
  EXPECT_EQ(Geometry.AddShape(FCollisionShape(), Surface), INDEX_NONE);
  EXPECT_EQ(Geometry.AddShape(FCollisionShape::MakeSphere(FVector(), 1), 5), INDEX_NONE);
  // Counting at the end shows that the refused box left none of its triangles behind.
  EXPECT_EQ(Geometry.GetMesh().GetNumTriangles(), 1);
  EXPECT_EQ(Geometry.GetNumShapes(), 0);
}
