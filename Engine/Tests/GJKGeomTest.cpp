// The convex shapes of the shape checks, the portal tests between them, the checks against the
// levels' BSP with its leaf-hull cache, and the world's shape checks.
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GJKGeom.h"
#include "GJKGeomLevel.h"
#include "GJKGeomMPR.h"
#include "TestLevelBuilder.h"
#include "UnAggregateGeom.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnOutputDevice.h"
#include "UnWorldInfo.h"
#include "UnPawn.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares component by component with an absolute tolerance, not by distance. The EXPECT form
// lets a test go on after a mismatch, so one run can report several wrong vectors.
void ExpectNear(const FVector& Actual, const FVector& Expected, FLOAT Tolerance = 1e-3f) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

// -- Primitive collision as shapes ---------------------------------------------------------------

class StaticMeshShapesTest : public testing::Test {
protected:
  // Puts one element of each kind into the body setup. The half sizes, radii and lengths all
  // differ, so an extent read back in a test shows which element it came from.
  void SetUp() override {
    Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKAggregateGeom& Geom = Mesh->BodySetup->AggGeom;
    FKBoxElem Box;
    Box.HalfExtent = FVector(10, 10, 10);
    Geom.BoxElems.AddItem(Box);
    FKConvexElem Convex;
    Convex.Hull.SetBox(FBox(FVector(-5, -5, -5), FVector(5, 5, 5)));
    Geom.ConvexElems.AddItem(Convex);
    FKSphereElem Sphere;
    Sphere.Radius = 8.f;
    Geom.SphereElems.AddItem(Sphere);
    // A capsule lying along (1, -1, 0): its Z axis turned there.
    FKSphylElem Capsule;
    Capsule.Radius = 4.f;
    Capsule.Length = 20.f;
    const FVector Along = FVector(1, -1, 0).SafeNormal();
    // The rows are the X, Y and Z axes and then the origin. With Z along (0.707, -0.707, 0) and X
    // straight up, Y has to be Z ^ X, which gives (-0.707, -0.707, 0), so the matrix stays a pure
    // rotation and adds no scale of its own.
    Capsule.TM = FMatrix(FVector(0, 0, 1), Along ^ FVector(0, 0, 1), Along, FVector(0, 0, 0));
    Geom.SphylElems.AddItem(Capsule);
    Component = ConstructObject<UStaticMeshComponent>(Level.GetPackage());
    Component->StaticMesh = Mesh;
  }

  // Places the component and asks it for its shapes on channel 3, the same channel whose response
  // the tests change. The scale comes first in the product, so the offset of 100 is not scaled and
  // the shapes stay centred on x 100. The array holds pointers only: the shapes lie on the main
  // thread's memory stack, under the fixture's Mark, and must not be used after the test.
  TArray<FGJKGeom*> ShapesAt(const FVector& Scale, DWORD TraceFlags = 0) {
    Component->LocalToWorld = FScaleMatrix(Scale) * FTranslationMatrix(FVector(100, 0, 0));
    TArray<FGJKGeom*> Shapes;
    Component->GetGJKGeoms(GMainThreadMemStack, Shapes, TraceFlags, 3);
    return Shapes;
  }

  FTestLevelBuilder Level;
  // Declared after Level, so it is destroyed before it: the stack memory goes first, then the
  // level with the objects in its package.
  FMemMark Mark{GMainThreadMemStack};
  UStaticMesh* Mesh = nullptr;
  UStaticMeshComponent* Component = nullptr;
};

// The half extent 10 becomes (20, 20, 30) and the hull's 5 becomes (10, 10, 15). A sphere or a
// capsule stretched by (2, 2, 3) would no longer be one, so neither gives a shape. The count is
// asserted before the array is indexed.
TEST_F(StaticMeshShapesTest, ANonUniformScaleKeepsOnlyBoxesAndConvexElements) {
  const TArray<FGJKGeom*> Shapes = ShapesAt(FVector(2, 2, 3));
  ASSERT_EQ(Shapes.Num(), 2);
  EXPECT_NE(dynamic_cast<FGJKGeomBox*>(Shapes[0]), nullptr);
  EXPECT_NE(dynamic_cast<FGJKGeomConvexMesh*>(Shapes[1]), nullptr);
  // Both stretched by the scale.
  ExpectNear(Shapes[0]->GetExtent(), FVector(20, 20, 30));
  ExpectNear(Shapes[1]->GetExtent(), FVector(10, 10, 15));
  ExpectNear(Shapes[0]->GetCenter(), FVector(100, 0, 0));
}

// The shapes come in the order boxes, convex elements, spheres, capsules, which is why index 2 is
// the sphere and 3 the capsule. The sphere's radius goes from 8 to 16, so its top is at z 16.
TEST_F(StaticMeshShapesTest, AUniformScaleDoublesSpheresAndCapsuleLengthsButNotCapsuleRadii) {
  const TArray<FGJKGeom*> Shapes = ShapesAt(FVector(2, 2, 2));
  ASSERT_EQ(Shapes.Num(), 4);
  const FGJKGeomSphere* Sphere = dynamic_cast<FGJKGeomSphere*>(Shapes[2]);
  ASSERT_NE(Sphere, nullptr);
  ExpectNear(Sphere->SupportWorld(FVector(0, 0, 1)), FVector(100, 0, 16));
  ExpectNear(Sphere->GetExtent(), FVector(16, 16, 16));
  // A capsule is the sum of two shapes, with the segment as its B. The support of a sum is the sum
  // of the supports, so along the axis it reaches 20 + 4 = 24 from the centre.
  const FGJKGeomSum* Capsule = dynamic_cast<FGJKGeomSum*>(Shapes[3]);
  ASSERT_NE(Capsule, nullptr);
  const FGJKGeomSegment* Segment = dynamic_cast<const FGJKGeomSegment*>(Capsule->B);
  ASSERT_NE(Segment, nullptr);
  // The segment runs along (1, -1, 0), 20 long times 2, and the caps keep the element's radius.
  const FVector Along = FVector(1, -1, 0).SafeNormal();
  ExpectNear(Segment->HalfAxis, Along * 20.f);
  ExpectNear(Capsule->SupportWorld(Along) - FVector(100, 0, 0), Along * 24.f);
  // Straight up is at right angles to the segment, so both of its ends are equally far. The
  // expected value fixes the choice: the end at +HalfAxis wins the tie, and the radius adds 4 in
  // z.
  ExpectNear(Capsule->SupportWorld(FVector(0, 0, 1)) - FVector(100, 0, 0), FVector(Segment->HalfAxis.X, Segment->HalfAxis.Y, 4.f));
}

// The response set on the component stays for the later calls, so the order of the steps matters.
// With the simple response a complex trace gets all 4 shapes; with the ignore response even a
// trace without flags gets none.
TEST_F(StaticMeshShapesTest, ComplexTracesGetNoShapesUnlessTheChannelAsksForSimpleCollision) {
  EXPECT_EQ(ShapesAt(FVector(1, 1, 1), TRACE_ComplexCollision).Num(), 0);
  Component->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Simple);
  EXPECT_EQ(ShapesAt(FVector(1, 1, 1), TRACE_ComplexCollision).Num(), 4);
  Component->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  EXPECT_EQ(ShapesAt(FVector(1, 1, 1)).Num(), 0);
}

TEST(SkeletalShapesTest, BodiesFollowTheirBonesUnlessFlaggedOffOrCollapsed) {
  FTestLevelBuilder Level;
  FMemMark Mark(GMainThreadMemStack);
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
  Mesh->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Level.GetPackage());
  URB_BodySetup* Body = ConstructObject<URB_BodySetup>(Asset);
  Body->BoneName = FName(TEXT("Root"));
  FKBoxElem Box;
  Box.HalfExtent = FVector(20, 20, 20);
  Body->AggGeom.BoxElems.AddItem(Box);
  Asset->BodySetup.AddItem(Body);
  USkeletalMeshComponent* Component = ConstructObject<USkeletalMeshComponent>(Level.GetPackage());
  Component->SetSkeletalMesh(Mesh);
  Component->PhysicsAsset = Asset;
  Component->LocalToWorld = FTranslationMatrix(FVector(200, 0, 100));
  // SetSkeletalMesh has to have made one matrix for the one bone before SpaceBases[0] is written
  // below.
  ASSERT_EQ(Component->SpaceBases.Num(), 1);
  // Asks afresh on each call, so every count shows the flags and the bone matrix as they are at
  // that moment.
  auto Shapes = [&]() {
    TArray<FGJKGeom*> Out;
    Component->GetGJKGeoms(GMainThreadMemStack, Out, 0, 3);
    return Out;
  };
  Component->SpaceBases[0] = FMatrix::Identity;
  TArray<FGJKGeom*> Found = Shapes();
  ASSERT_EQ(Found.Num(), 1);
  ExpectNear(Found[0]->GetCenter(), FVector(200, 0, 100));
  ExpectNear(Found[0]->GetExtent(), FVector(20, 20, 20));
  Body->mBodyFlags &= ~BODYSETUP_ShapeCollision;
  EXPECT_EQ(Shapes().Num(), 0) << "a body not flagged for shape collision";
  // The flag is set again first, so that the zero scale is the only reason left for the body to
  // give no shape.
  Body->mBodyFlags |= BODYSETUP_ShapeCollision;
  Component->SpaceBases[0] = FScaleMatrix(FVector(0, 0, 0));
  EXPECT_EQ(Shapes().Num(), 0) << "a bone collapsed to no scale";
}

TEST(GJKGeomDrawTest, TheDefaultDrawingKeepsDistinctSupportPointsOnly) {
  const FGJKGeomCapsule Capsule(FVector(0, 0, 0), FVector(0, 0, 30), 10.f);
  FDebugDrawRecorder Lines;
  // Called through the base class, so the name lookup finds the base's Draw and its default
  // arguments, whatever the capsule class declares under that name.
  static_cast<const FGJKGeom&>(Capsule).Draw(FColor(255, 0, 0), 8, FALSE, 0.f, 0.f, 0, &Lines);
  // Every pair of kept points is joined: n (n - 1) / 2 lines for n points, none two within 0.5.
  std::vector<FVector> Points;
  for (const FBatchedLine& Line : Lines.GetLines()) {
    for (const FVector& P : {Line.Start, Line.End}) {
      UBOOL bSeen = FALSE;
      // An exact comparison is enough: a kept point is written unchanged into each line that ends
      // there. The points are gathered from the lines because the drawing hands out nothing else.
      // Nine points, for example, would give 36 lines and be found again as nine.
      for (const FVector& Q : Points) bSeen = bSeen || (P - Q).GetAbsMax() == 0.f;
      if (!bSeen) Points.push_back(P);
    }
  }
  ASSERT_GT(Points.size(), 8u);
  EXPECT_LE(Points.size(), 144u);
  EXPECT_EQ((size_t)Lines.GetLines().Num(), Points.size() * (Points.size() - 1) / 2);
  // The distance here is the largest difference along one axis, so two points may not lie within
  // 0.5 of each other on all three axes at once.
  for (size_t i = 0; i < Points.size(); ++i) {
    for (size_t j = i + 1; j < Points.size(); ++j) EXPECT_GE((Points[i] - Points[j]).GetAbsMax(), 0.5f);
  }
  // Without a batcher the default drawing draws nothing.
  FDebugDrawRecorder Unused;
  static_cast<const FGJKGeom&>(Capsule).Draw(FColor(255, 0, 0));
  EXPECT_TRUE(Unused.IsEmpty());
}

// The hull's support scans four vertices at a time: it must still give the first farthest vertex,
// for counts that do not fill the last four, for ties and through copies.
TEST(GJKGeomHullTest, TheSupportIsTheFirstFarthestVertexForAnyCount) {
  // A unit cube's corners (ties along the axes) followed by two points inside.
  const FVector Cube[] = {FVector(-1, -1, -1), FVector(1, -1, -1), FVector(-1, 1, -1), FVector(1, 1, -1),
                          FVector(-1, -1, 1),  FVector(1, -1, 1),  FVector(-1, 1, 1),  FVector(1, 1, 1),
                          FVector(0.5f, 0, 0), FVector(0, 0.5f, 0)};
  // The zero direction makes every product 0, so all vertices tie and the first must win. The axis
  // directions tie whole faces of the cube, while (-0.2, -0.1, 5) has a single farthest corner.
  const FVector Directions[] = {FVector(1, 0, 0),  FVector(-1, 0, 0),     FVector(0, 1, 0),  FVector(0, 0, -1),
                                FVector(1, 1, 0),  FVector(-1, 1, 1),     FVector(0.3f, -2, 0.7f),
                                FVector(0, 0, 0),  FVector(-0.2f, -0.1f, 5)};
  FMemStack& Mem = GetThreadMemStack();
  // Counts 1 to 3 do not fill even one group of four, 4 and 8 fill their groups exactly, and the
  // others leave a rest of one to three vertices. A slot past the count that took part in the scan
  // would show up as a wrong vertex.
  for (INT Count = 1; Count <= 10; ++Count) {
    const FGJKGeomConvexHull Hull(Cube, Count, FTranslationMatrix(FVector(10, 0, 0)));
    const FGJKGeomConvexHull Copy(Hull);
    // Marked before the stack copy is made, so each round gives its memory back and the ten rounds
    // do not pile up.
    FMemMark Mark(Mem);
    const FGJKGeomConvexHull OnStack(Hull, Mem);
    for (const FVector& Direction : Directions) {
      INT Best = 0;
      for (INT i = 1; i < Count; ++i) {
        // Strictly greater, so an equal vertex never replaces an earlier one. For direction (1, 0,
        // 0) and all ten points, vertices 1, 3, 5 and 7 tie at 1 and the answer stays vertex 1.
        if ((Cube[i] | Direction) > (Cube[Best] | Direction)) Best = i;
      }
      for (const FGJKGeomConvexHull* Shape : {&Hull, &Copy, &OnStack}) {
        // Support takes and gives local coordinates; SupportWorld adds the translation of 10 along
        // X. The comparison is exact because a support point is one of the vertices themselves,
        // not a computed position.
        EXPECT_EQ(Shape->Support(Direction), Cube[Best]) << Count << " " << Direction.X << " " << Direction.Y;
        EXPECT_EQ(Shape->SupportWorld(Direction), Cube[Best] + FVector(10, 0, 0)) << Count;
      }
    }
  }
}

// -- Portal tests --------------------------------------------------------------------------------

TEST(MPRTest, SpheresWithOneCentreOverlapAndStillGiveAContact) {
  const FGJKGeomSphere A(10.f, FTranslationMatrix(FVector(5, 5, 5)));
  const FGJKGeomSphere B(4.f, FTranslationMatrix(FVector(5, 5, 5)));
  EXPECT_TRUE(MPRIntersect(A, B, MPR_Tolerance, MPR_OverlapIterations));
  FVector Normal;
  FLOAT Depth = 0.f;
  ASSERT_TRUE(MPRContact(&Normal, nullptr, nullptr, &Depth, A, B, nullptr, TRUE, MPR_Tolerance, MPR_OverlapIterations));
  // Along the small X that stands in for the missing direction between the centres.
  EXPECT_NEAR(Abs(Normal.X), 1.f, 1e-3f);
  // Depth is negative for shapes that overlap. With one centre the spheres must move apart by the
  // sum of their radii, 10 + 4, which gives -14.
  EXPECT_NEAR(Depth, -14.f, 0.05f);
  const FGJKGeomBox BoxA(10, 10, 10, FMatrix::Identity), BoxB(10, 10, 10, FTranslationMatrix(FVector(5, 3, 1)));
  EXPECT_TRUE(MPRIntersect(BoxA, BoxB, MPR_Tolerance, MPR_OverlapIterations));
  // The same two boxes that overlapped one line above. FALSE therefore means "no overlap found
  // within the iterations", not proof that the shapes are apart.
  EXPECT_FALSE(MPRIntersect(BoxA, BoxB, MPR_Tolerance, 0)) << "no budget, no answer";
}

// Every pair of spheres and of world-axis boxes on a grid of offsets: the portal test agrees with
// the exact answer wherever the gap is not within the tolerance.
TEST(MPRTest, OverlapAgreesWithTheExactAnswerForSpheresAndBoxes) {
  INT Checked = 0;
  for (INT X = -6; X <= 6; ++X) {
    for (INT Y = -6; Y <= 6; ++Y) {
      for (INT Z = -3; Z <= 3; ++Z) {
        const FVector Offset(X * 4.3f, Y * 3.1f, Z * 5.7f);
        const FGJKGeomSphere SphereA(12.f, FMatrix::Identity);
        const FGJKGeomSphere SphereB(7.f, FTranslationMatrix(Offset));
        // The radii 12 and 7 add up to 19. An offset of (12.9, 0, 0) gives a gap of -6.1 and
        // overlaps; (17.2, 12.4, 0) is about 21.2 long and does not.
        const FLOAT SphereGap = Offset.Size() - 19.f;
        if (Abs(SphereGap) > 0.01f) {
          EXPECT_EQ(MPRIntersect(SphereA, SphereB, MPR_Tolerance, MPR_OverlapIterations), SphereGap < 0.f)
              << Offset.X << " " << Offset.Y << " " << Offset.Z;
          ++Checked;
        }
        const FGJKGeomBox BoxA(10, 8, 6, FMatrix::Identity);
        const FGJKGeomBox BoxB(5, 9, 4, FTranslationMatrix(Offset));
        // Boxes along the same axes are apart as soon as one axis separates them, so the largest
        // of the three gaps decides. The limits are sums of half sizes: 10 + 5, 8 + 9 and 6 + 4.
        // An offset of (17.2, 0, 0) gives 2.2, apart; no offset at all gives -10, overlapping.
        const FLOAT BoxGap = Max(Max(Abs(Offset.X) - 15.f, Abs(Offset.Y) - 17.f), Abs(Offset.Z) - 10.f);
        if (Abs(BoxGap) > 0.01f) {
          EXPECT_EQ(MPRIntersect(BoxA, BoxB, MPR_Tolerance, MPR_OverlapIterations), BoxGap < 0.f)
              << Offset.X << " " << Offset.Y << " " << Offset.Z;
          FCheckResult Contact(3.4e38f);
          // The contact query has to agree with the plain test on each pair, so a caller may use
          // either one to decide.
          EXPECT_EQ(GJKGeomOverlapContact(Contact, BoxA, BoxB), BoxGap < 0.f);
          ++Checked;
        }
      }
    }
  }
  // There are 13 * 13 * 7 = 1183 offsets with two pairs each, 2366 checks at most. The bound makes
  // sure that the skipping of near touches has not emptied the test.
  EXPECT_GT(Checked, 1500);
}

TEST(MPRTest, SweepTimesAgainstABox) {
  const FGJKGeomBox Wall(10, 100, 100, FTranslationMatrix(FVector(100, 0, 0)));
  const FGJKGeomSphere Probe(10.f, FMatrix::Identity);
  const struct {
    const char* Name;
    FVector Start;
    FVector End;
    FLOAT Limit;
    UBOOL bHit;
    FLOAT Time;
  } Cases[] = {
      // The sphere's front reaches the face at x 90 when its centre is at 80.
      {"head on", FVector(0, 0, 0), FVector(160, 0, 0), 1.f, TRUE, 0.5f},
      {"starting in contact", FVector(80, 0, 0), FVector(160, 0, 0), 1.f, TRUE, 0.f},
      {"moving away", FVector(70, 0, 0), FVector(0, 0, 0), 1.f, FALSE, 1.f},
      {"the face lies beyond the best time so far", FVector(0, 0, 0), FVector(160, 0, 0), 0.4f, FALSE, 0.4f},
      {"shorter than 0.001 in contact", FVector(80, 0, 0), FVector(80.0009f, 0, 0), 1.f, FALSE, 1.f},
      {"passing beside it", FVector(0, 200, 0), FVector(160, 200, 0), 1.f, FALSE, 1.f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The time goes in and out: it enters as the best time so far and only a hit before it counts.
    // On a miss it keeps the value it came with, which is why the expected time of each missing
    // case equals its limit.
    FLOAT Time = Case.Limit;
    FVector Normal, Location;
    // This free function takes the start before the end and returns TRUE for a hit. The sweeps of
    // components, models and the world below take the end first and return FALSE for a hit.
    EXPECT_EQ(GJKGeomSweep(Wall, Probe, Case.Start, Case.End, &Normal, &Location, &Time), Case.bHit);
    EXPECT_NEAR(Time, Case.Time, 2e-3f);
    if (Case.bHit) {
      ExpectNear(Normal, FVector(-1, 0, 0), 1e-2f);
      // The location is the point of contact on the wall's face at x 90, not the sphere's centre,
      // which is at 80 at that time.
      EXPECT_NEAR(Location.X, 90.f, 0.1f);
    }
  }
}

TEST(MPRTest, TheCylinderComponentPullsItsSweepTimeBackUnlessAccurate) {
  FTestLevelBuilder Level;
  UCylinderComponent* Cylinder = ConstructObject<UCylinderComponent>(Level.GetPackage());
  Cylinder->CollisionRadius = 10.f;
  Cylinder->CollisionHeight = 50.f;
  Cylinder->LocalToWorld = FTranslationMatrix(FVector(0, 0, 0));
  const FGJKGeomBox Probe(5, 5, 5, FMatrix::Identity);
  // Without TRACE_Accurate the hit is moved back towards the start. The times fit a tenth of the
  // sweep, held between 0.1 and 1 unit: 100 long gives 1 unit (0.01), 5 long gives 0.5 (0.1), and
  // 0.5 long gives 0.1 (0.2), each taken from 0.5.
  const struct {
    FLOAT Length;
    DWORD Flags;
    FLOAT Time;
  } Cases[] = {
      {100.f, 0, 0.49f}, {5.f, 0, 0.4f}, {0.5f, 0, 0.3f},
      {100.f, TRACE_Accurate, 0.5f}, {5.f, TRACE_Accurate, 0.5f}, {0.5f, TRACE_Accurate, 0.5f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Length << " flags " << Case.Flags);
    // The probe's face meets the rim at x -10 half way.
    const FVector Start(-15.f - Case.Length * 0.5f, 0, 0), End = Start + FVector(Case.Length, 0, 0);
    FCheckResult Hit(1.f);
    ASSERT_FALSE(Cylinder->GJKGeomSweep(Hit, End, Start, Probe, Case.Flags, 3));
    EXPECT_NEAR(Hit.Time, Case.Time, 2e-3f);
    // Here the location is the probe's centre at the reported time, so it includes the pull back
    // and agrees with Hit.Time.
    EXPECT_NEAR(Hit.Location.X, Start.X + Case.Length * Hit.Time, 1e-3f);
    EXPECT_EQ(Hit.Component, Cylinder);
  }
  FCheckResult Miss(1.f);
  EXPECT_TRUE(Cylinder->GJKGeomSweep(Miss, FVector(-15.0009f, 0, 0), FVector(-15.f, 0, 0), Probe, 0, 3))
      << "a sweep shorter than 0.001 never hits";
  // The sweep that follows runs straight through the cylinder, so only the channel's response can
  // make it miss.
  Cylinder->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  EXPECT_TRUE(Cylinder->GJKGeomSweep(Miss, FVector(50, 0, 0), FVector(-50, 0, 0), Probe, 0, 3));
}

// -- Level geometry ------------------------------------------------------------------------------

class LevelShapesTest : public testing::Test {
protected:
  // The cache is one object shared by all tests and outlives the fixture. Emptied on both sides,
  // it neither starts with hulls of another test's model nor keeps hulls of this one's.
  void SetUp() override { FGJKGeomLeafHullCache::Get().Empty(); }
  void TearDown() override { FGJKGeomLeafHullCache::Get().Empty(); }

  UModel* MakeModel(const std::vector<FBox>& Boxes) {
    UModel* Model = ConstructObject<UModel>(Level.GetPackage());
    for (const FBox& Box : Boxes) Model->Boxes.AddItem(Box);
    // The nodes come from the boxes, so all boxes have to be added before this call.
    Model->BuildBSP();
    return Model;
  }
  // The node behind which the leaf of box i lies.
  static INT LeafNodeOf(const UModel& Model, INT LeafIndex) {
    INT Found = 0;
    for (INT i = 0; i < Model.Nodes.Num(); ++i) {
      if (Model.Nodes[i].iCollisionBound != INDEX_NONE && Found++ == LeafIndex) return i;
    }
    return INDEX_NONE;
  }

  FTestLevelBuilder Level;
  FMemMark Mark{GMainThreadMemStack};
};

TEST_F(LevelShapesTest, OverlapsAndSweepsFindTheSolidLeavesOnly) {
  // Two boxes that overlap and one apart: the BSP keeps each point of them solid once.
  UModel* Model = MakeModel({FBox(FVector(0, 0, 0), FVector(100, 100, 100)), FBox(FVector(50, 50, 50), FVector(150, 150, 150)),
                             FBox(FVector(300, 0, 0), FVector(400, 100, 100))});
  const struct {
    const char* Name;
    FVector Center;
    UBOOL bOverlaps;
  } Cases[] = {
      {"inside the first", FVector(20, 20, 20), TRUE},
      {"where the two meet", FVector(75, 75, 75), TRUE},
      {"only in the second", FVector(140, 140, 140), TRUE},
      {"between them and the third", FVector(220, 50, 50), FALSE},
      {"in the corner the union leaves empty", FVector(130, 20, 20), FALSE},
      {"the third", FVector(350, 50, 50), TRUE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const FGJKGeomBox Probe(5, 5, 5, FTranslationMatrix(Case.Center));
    // The result is the head of a list, so null means that no solid leaf is touched.
    EXPECT_EQ(Model->GJKGeomOverlap(GMainThreadMemStack, nullptr, nullptr, Probe) != nullptr, Case.bOverlaps);
  }
  const FGJKGeomSphere Ball(10.f, FMatrix::Identity);
  FCheckResult Hit(1.f);
  // Along X at the height of the first box only: its face at x 0 is met when the ball is at -10.
  ASSERT_FALSE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(90, 20, 20), FVector(-110, 20, 20), Ball, TRACE_Accurate));
  // The path is 200 long, from x -110 to 90, and the ball meets the face after 100 of it.
  EXPECT_NEAR(Hit.Time, 0.5f, 2e-3f);
  ExpectNear(Hit.Location, FVector(-10, 20, 20), 0.5f);
  EXPECT_TRUE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(290, 50, 250), FVector(-100, 50, 250), Ball, 0))
      << "above everything";
  // A ball sunk 2 into the third block's top is let out of it, and stopped by it from above.
  EXPECT_TRUE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(350, 50, 200), FVector(350, 50, 108), Ball, TRACE_Accurate));
  ASSERT_FALSE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(350, 50, 108), FVector(350, 50, 200), Ball, TRACE_Accurate));
  // The block's top is at z 100, so the ball of radius 10 first touches it with its centre at 110:
  // 90 down from 200, on a path of 92. The time 0.5 found earlier in the same Hit does not act as
  // a limit on this later one.
  EXPECT_NEAR(Hit.Time, 90.f / 92.f, 2e-3f);
  // Hulls of the leaves the probe overlaps, as copies on the stack.
  TArray<FGJKGeomConvexHull*> Hulls;
  Model->CollectLeafHulls(GMainThreadMemStack, nullptr, nullptr, FGJKGeomBox(5, 5, 5, FTranslationMatrix(FVector(75, 75, 75))), Hulls);
  EXPECT_GE(Hulls.Num(), 1);
  // All planes of the boxes lie along the axes, so each convex leaf is itself a box with eight
  // corners, however the overlapping part was split. The number of leaves depends on that split,
  // hence only a lower bound above.
  for (FGJKGeomConvexHull* Hull : Hulls) EXPECT_EQ(Hull->GetNumVertices(), 8);
}

TEST_F(LevelShapesTest, TheHullCacheEvictsTheOldestAndKeepsALeafAskedForEveryFrame) {
  std::vector<FBox> Boxes;
  // Each box is 50 wide and starts 100 after the one before, so none touch and each gives a leaf
  // of its own. Eleven is one more than the cache holds.
  for (INT i = 0; i < 11; ++i) Boxes.push_back(FBox(FVector(i * 100.f, 0, 0), FVector(i * 100.f + 50.f, 50, 50)));
  UModel* Model = MakeModel(Boxes);
  FGJKGeomLeafHullCache& Cache = FGJKGeomLeafHullCache::Get();
  // Looks through the entries instead of calling FindOrBuild, which would add a missing leaf and
  // so change what is being checked. The node alone identifies a leaf here because the test has a
  // single model.
  auto Cached = [&](INT Leaf) {
    for (INT i = 0; i < Cache.Num(); ++i) {
      if (Cache.GetEntry(i).Node == LeafNodeOf(*Model, Leaf)) return TRUE;
    }
    return FALSE;
  };
  // Leaf 0 is asked for every frame, the others once each, a frame apart.
  for (INT Leaf = 0; Leaf < 11; ++Leaf) {
    // Asked for before the new leaf in every frame, so leaf 0 is never the one unused for longest.
    // When leaf 10 needs room, leaf 1 has waited since the second frame and has to go.
    Cache.FindOrBuild(*Model, nullptr, nullptr, LeafNodeOf(*Model, 0));
    if (Leaf > 0) Cache.FindOrBuild(*Model, nullptr, nullptr, LeafNodeOf(*Model, Leaf));
    Cache.Tick(1.f / 30.f);
  }
  EXPECT_EQ(Cache.Num(), 10);
  EXPECT_TRUE(Cached(0));
  EXPECT_FALSE(Cached(1)) << "the oldest went when the eleventh came";
  EXPECT_TRUE(Cached(10));
  // A hull of a leaf: its box's eight corners.
  const FGJKGeomConvexHull& Hull = Cache.FindOrBuild(*Model, nullptr, nullptr, LeafNodeOf(*Model, 3));
  ExpectNear(Hull.GetExtent(), FVector(25, 25, 25));
  // Box 3 runs from x 300 to 350, so its centre is at 325 and its half size 25. This also confirms
  // that LeafNodeOf gives the leaf of the box with the same index.
  ExpectNear(Hull.GetCenter(), FVector(325, 25, 25));
}

TEST_F(LevelShapesTest, LeavesTooLargeForThePortalTestsAreClippedByTheirPlanes) {
  UModel* Model = MakeModel({FBox(FVector(-40000, -40000, -100), FVector(40000, 40000, 0))});
  const FGJKGeomBox Probe(10, 10, 10, FMatrix::Identity);
  FCheckResult Hit(1.f);
  // Starting 0.05 below the top plane (the probe's bottom face), moving down: time 0 on that plane.
  ASSERT_FALSE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(0, 0, -50), FVector(0, 0, 9.95f), Probe, TRACE_Accurate));
  // The start already lies inside, so there is no way to travel before the contact, and the time
  // is exactly 0 rather than close to it.
  EXPECT_EQ(Hit.Time, 0.f);
  ExpectNear(Hit.Normal, FVector(0, 0, 1));
  // From above: the face is met a quarter of the way down (pulled back by at most a unit).
  ASSERT_FALSE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(0, 0, -30), FVector(0, 0, 50), Probe, TRACE_Accurate));
  // The probe's bottom starts at z 40 and the path is 80 long, so the face at 0 is met at 40 / 80
  // = 0.5. Cutting against a plane is direct arithmetic, which allows a tighter tolerance than the
  // portal sweeps have.
  EXPECT_NEAR(Hit.Time, 0.5f, 1e-4f);
  ASSERT_FALSE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(0, 0, -30), FVector(0, 0, 50), Probe, 0));
  // Without TRACE_Accurate the hit moves back by one unit of the 80, to 0.4875.
  EXPECT_NEAR(Hit.Time, 0.5f - 1.f / 80.f, 1e-4f);
  // Parallel to the top and wholly above it: nothing.
  EXPECT_TRUE(Model->GJKGeomSweep(Hit, nullptr, nullptr, FVector(500, 0, 20), FVector(0, 0, 20), Probe, TRACE_Accurate));
}

TEST_F(LevelShapesTest, SightSweepsPassFacesThatDoNotBlockSight) {
  const INT Glass = Level.AddSurface(nullptr, SURFACE_NoVisibilityBlock);
  Level.AddSolidBox(FBox(FVector(100, -50, 0), FVector(120, 50, 100)), Glass);
  Level.Build();
  const FGJKGeomSphere Ball(5.f, FMatrix::Identity);
  FCheckResult Hit(1.f);
  UWorld* World = Level.GetWorld();
  // The two sweeps differ only in TRACE_Visible. The first has to hit, otherwise the miss of the
  // second would say nothing about the surface.
  EXPECT_FALSE(World->GJKGeomLevelSweep(Hit, nullptr, FVector(200, 0, 50), FVector(0, 0, 50), Ball, TRACE_Accurate));
  EXPECT_TRUE(World->GJKGeomLevelSweep(Hit, nullptr, FVector(200, 0, 50), FVector(0, 0, 50), Ball,
                                       TRACE_Accurate | TRACE_Visible));
}

TEST_F(LevelShapesTest, OverlapsInTwoLevelsAreTaggedWithTheirLevel) {
  Level.AddSolidBox(FBox(FVector(0, 0, 0), FVector(100, 100, 100)));
  Level.Build();
  UWorld* World = Level.GetWorld();
  ULevel* Streamed = ConstructObject<ULevel>(Level.GetPackage(), FName(TEXT("StreamedLevel")));
  Streamed->Geometry.AddShape(FCollisionShape::MakeBox(FBox(FVector(50, 0, 0), FVector(200, 100, 100))),
                              Streamed->Geometry.AddSurface(FCollisionSurface()));
  ASSERT_TRUE(World->AddLevel(Streamed));
  // The probe covers x 70 to 90, which lies both in the first level's box (0 to 100) and in the
  // streamed level's (50 to 200), so each level has to report it once.
  const FGJKGeomBox Probe(10, 10, 10, FTranslationMatrix(FVector(80, 50, 50)));
  const FCheckResult* List = World->GJKGeomLevelOverlap(GMainThreadMemStack, nullptr, Probe, FALSE);
  std::vector<std::pair<ULevel*, INT>> Tags;
  for (const FCheckResult* Entry = List; Entry; Entry = Entry->Next) Tags.push_back({Entry->Level, Entry->LevelIndex});
  // The order matters too: the world's own level comes first with index 0, and the added one
  // follows with index 1.
  const std::vector<std::pair<ULevel*, INT>> Expected{{Level.GetLevel(), 0}, {Streamed, 1}};
  EXPECT_EQ(Tags, Expected);
  // The last argument asks for a single result. The search then ends with the first level, and the
  // entry has no next one.
  const FCheckResult* First = World->GJKGeomLevelOverlap(GMainThreadMemStack, nullptr, Probe, TRUE);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Level, Level.GetLevel());
  EXPECT_EQ(First->Next, nullptr);
  World->RemoveLevel(Streamed);
}

// -- World checks ------------------------------------------------------------------------------

class WorldShapeChecksTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }
  // The mesh gets a body setup with one box element, since shape checks collide with those
  // elements. The element has a half extent but no offset, so it sits at the mesh's origin; the
  // tests rely on that being the centre of Box.
  AStaticMeshActor* SpawnMeshBox(const FBox& Box) {
    AStaticMeshActor* Actor = Level.SpawnStaticMeshBox(Box);
    UStaticMesh* Mesh = Actor->StaticMeshComponent->StaticMesh;
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Elem;
    Elem.HalfExtent = Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
    Actor->SetCollision(TRUE, TRUE, FALSE);
    return Actor;
  }

  FTestLevelBuilder Level;
};

TEST_F(WorldShapeChecksTest, NothingHitGivesTimeOneAndNoActorAndTheFloorIsHit) {
  UWorld* World = Level.GetWorld();
  // Filled with leftovers on purpose. A miss resets the time and the actor but leaves the
  // location, so a caller has to look at the return value or the actor before using any other
  // field.
  FCheckResult Hit(0.25f);
  Hit.Actor = World->GetWorldInfo();
  Hit.Location = FVector(7, 8, 9);
  const FGJKGeomSphere Ball(10.f, FMatrix::Identity);
  EXPECT_TRUE(World->GloamMultiLineCheck(Hit, nullptr, FVector(500, 0, 100), FVector(0, 0, 100), Ball, 0x2086, 3));
  EXPECT_EQ(Hit.Time, 1.f);
  EXPECT_EQ(Hit.Actor, nullptr);
  EXPECT_EQ(Hit.Location, FVector(7, 8, 9)) << "the rest stays as the caller left it";
  // Down onto the floor (its top at 0): the ball's bottom reaches it after 90 of 180.
  ASSERT_FALSE(World->GloamMultiLineCheck(Hit, nullptr, FVector(0, 0, -80), FVector(0, 0, 100), Ball, 0x2086, 3));
  // Level geometry has no actor of its own, so a hit on it is reported with the world info as the
  // actor, and Level tells which level was hit.
  EXPECT_EQ(Hit.Actor, World->GetWorldInfo());
  EXPECT_EQ(Hit.Level, Level.GetLevel());
  EXPECT_NEAR(Hit.Time, 0.5f, 2e-3f);
  ExpectNear(Hit.Normal, FVector(0, 0, 1), 1e-2f);
  // Placed in the floor it overlaps it.
  const FGJKGeomSphere Sunk(10.f, FTranslationMatrix(FVector(0, 0, 5)));
  // This check has no path: the shape is tested where its own matrix places it. With its centre at
  // z 5 and a radius of 10 the ball reaches 5 below the floor's top.
  EXPECT_FALSE(World->GloamSingleLineCheck(Hit, Sunk, 0x2086, 3));
  EXPECT_EQ(Hit.Actor, World->GetWorldInfo());
}

TEST_F(WorldShapeChecksTest, TheIgnoredActorTheSourceAndItsOwnersAreNeverReported) {
  UWorld* World = Level.GetWorld();
  AStaticMeshActor* Near = SpawnMeshBox(FBox(FVector(100, -50, 50), FVector(120, 50, 150)));
  AStaticMeshActor* Far = SpawnMeshBox(FBox(FVector(300, -50, 50), FVector(320, 50, 150)));
  // The pawn stands at x -300, behind the start of the sweeps, so it can't be what they hit even
  // when it isn't the source.
  APawn* Source = Level.SpawnPawn(FVector(-300, 0, 100), 20.f, 40.f);
  const FGJKGeomSphere Ball(10.f, FMatrix::Identity);
  // Not only what blocks the source: static meshes as sources block nothing.
  const DWORD Flags = TRACE_AllBlocking & ~(TRACE_Level | TRACE_Blocking);
  // Gives the actor of the nearest hit, or null when the check returns TRUE for a miss. Near's
  // face is at x 100 and Far's at 300 on the same path, so getting Far means that Near was left
  // out.
  auto FirstHit = [&](AActor* SourceActor, AActor* Ignored) -> AActor* {
    FCheckResult Hit(1.f);
    return World->GloamMultiLineCheck(Hit, SourceActor, FVector(500, 0, 100), FVector(0, 0, 100), Ball, Flags, 3,
                                      nullptr, Ignored)
               ? nullptr
               : Hit.Actor;
  };
  EXPECT_EQ(FirstHit(nullptr, nullptr), Near);
  EXPECT_EQ(FirstHit(nullptr, Near), Far);
  EXPECT_EQ(FirstHit(Near, nullptr), Far) << "the source";
  Near->Owner = Source;
  EXPECT_EQ(FirstHit(Source, nullptr), Far) << "what the source owns";
  // Each owner link is undone before the next case, so only one relation at a time can be the
  // reason for leaving Near out.
  Near->Owner = nullptr;
  Source->Owner = Near;
  EXPECT_EQ(FirstHit(Source, nullptr), Far) << "what owns the source";
  Source->Owner = nullptr;
  // The overlap has no source: only the ignored actor is left out.
  const FGJKGeomBox InNear(5, 5, 5, FTranslationMatrix(FVector(110, 0, 100)));
  FCheckResult Hit(1.f);
  EXPECT_FALSE(World->GloamSingleLineCheck(Hit, InNear, Flags, 3));
  EXPECT_EQ(Hit.Actor, Near);
  EXPECT_TRUE(World->GloamSingleLineCheck(Hit, InNear, Flags, 3, nullptr, Near));
  // Stop at the first hit met: one result, whichever the query meets first.
  FMemMark Mark(GMainThreadMemStack);
  const FCheckResult* Any = World->MultiLineCheck(GMainThreadMemStack, FVector(500, 0, 100), FVector(0, 0, 100), Ball,
                                                  Flags | TRACE_StopAtAnyHit, nullptr, 3);
  ASSERT_NE(Any, nullptr);
  EXPECT_EQ(Any->Next, nullptr);
  const FCheckResult* All =
      World->MultiLineCheck(GMainThreadMemStack, FVector(500, 0, 100), FVector(0, 0, 100), Ball, Flags, nullptr, 3);
  ASSERT_NE(All, nullptr);
  ASSERT_NE(All->Next, nullptr);
  EXPECT_EQ(All->Actor, Near);
  EXPECT_EQ(All->Next->Actor, Far);
  // The full list is sorted by time. The ball touches Near with its centre at x 90, time 0.18, and
  // Far at 290, time 0.58.
  EXPECT_LT(All->Time, All->Next->Time);
}

TEST_F(WorldShapeChecksTest, SingleResultChecksLeaveTheFrameStackWhereItWas) {
  UWorld* World = Level.GetWorld();
  SpawnMeshBox(FBox(FVector(100, -50, 50), FVector(120, 50, 150)));
  const FGJKGeomSphere Ball(10.f, FMatrix::Identity);
  const FGJKGeomBox Placed(5, 5, 5, FTranslationMatrix(FVector(110, 0, 100)));
  FMemMark Mark(GMainThreadMemStack);
  // One byte pushed before the checks marks the top of the stack. The byte pushed at the end lands
  // directly behind it only if the checks gave back all they took.
  BYTE* Before = GMainThreadMemStack.PushBytes(1, 1);
  const INT Marks = GMainThreadMemStack.GetNumMarks();
  FCheckResult Hit(1.f);
  EXPECT_FALSE(World->GloamMultiLineCheck(Hit, nullptr, FVector(500, 0, 100), FVector(0, 0, 100), Ball, 0x8020DF, 3));
  EXPECT_FALSE(World->GloamSingleLineCheck(Hit, Placed, 0x8020DF, 3));
  // A result linked here would lie in stack memory that the check has already released, so the
  // copy handed to the caller must not point to one.
  EXPECT_EQ(Hit.Next, nullptr);
  EXPECT_EQ(GMainThreadMemStack.GetNumMarks(), Marks);
  EXPECT_EQ(GMainThreadMemStack.PushBytes(1, 1), Before + 1);
}

// Keeps the text of every line sent to it, whatever its event. Adding the text to a vector of
// std::string relies on TCHAR being a plain char.
class FCapturedLog : public FOutputDevice {
public:
  void Serialize(const TCHAR* Text, EName /*Event*/) override { Lines.push_back(Text); }
  std::vector<std::string> Lines;
};

TEST_F(WorldShapeChecksTest, TheLineCheckDisplayDrawsEverySweepAndSaysTheShapeIsNotDrawn) {
  UWorld* World = Level.GetWorld();
  const FGJKGeomSphere Ball(10.f, FMatrix::Identity);
  FCapturedLog Log;
  // The log is given the address of a local object, so it has to be removed again before the test
  // ends.
  GLog->AddOutputDevice(&Log);
  FCheckResult Hit(1.f);
  // Run with the display off but the log already captured: it must add neither a line nor a
  // message, and the totals of two below would show it if it did.
  World->GloamMultiLineCheck(Hit, nullptr, FVector(500, 0, 100), FVector(0, 0, 100), Ball, 0x2086, 3);
  EXPECT_EQ(World->DebugDraw.LineBatcher.GetLines().Num(), 0);
  World->bShowExtentLineChecks = TRUE;
  World->GloamMultiLineCheck(Hit, nullptr, FVector(500, 0, 100), FVector(0, 0, 100), Ball, 0x2086, 3);
  // The first displayed sweep misses and this one hits the floor. Both have to be drawn, and each
  // over its full length instead of up to the hit.
  World->GloamMultiLineCheck(Hit, nullptr, FVector(0, 0, -100), FVector(0, 0, 100), Ball, 0x2086, 3);
  GLog->RemoveOutputDevice(&Log);
  World->bShowExtentLineChecks = FALSE;
  const TArray<FBatchedLine>& Lines = World->DebugDraw.LineBatcher.GetLines();
  ASSERT_EQ(Lines.Num(), 2);
  // The line runs from the start to the end of the sweep, although the check takes the end first.
  EXPECT_EQ(Lines[0].Start, FVector(0, 0, 100));
  EXPECT_EQ(Lines[0].End, FVector(500, 0, 100));
  EXPECT_EQ(Lines[0].Color, FLinearColor(FColor(0, 255, 255, 255)));
  EXPECT_EQ(Lines[0].DepthPriority, 1);
  INT Said = 0;
  // Searches within each line, so text around the message doesn't matter and unrelated log lines
  // count as 0. The comparison adds 1 for each line that has it.
  for (const std::string& Line : Log.Lines) Said += Line.find("MultiLineCheck: Drawing of the _GJKGeom not implemented") != std::string::npos;
  EXPECT_EQ(Said, 2);
}

}  // namespace
