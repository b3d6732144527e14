// The game's debug drawing: shapes into the world's batchers or the caller's, and the named
// groups of the world's debug game component.
#include "GloamDebugDraw.h"

#include "DebugDraw.h"
#include "GloamDebugGameComponent.h"
#include "TestLevelBuilder.h"
#include "UnBox.h"

#include <gtest/gtest.h>

namespace {

// The world built here has no debug game component until a test asks for one, so drawing calls
// without a batcher of their own land in the world's batchers.
class GloamDebugDrawTest : public testing::Test {
protected:
  void SetUp() override { Level.Build(); }
  // Returns the live array by reference, so a later draw or flush shows through it. It holds the
  // lines drawn with a life time of 0.
  const TArray<FBatchedLine>& FrameLines() const { return Level.GetWorld()->DebugDraw.LineBatcher.GetLines(); }
  FTestLevelBuilder Level;
};

TEST_F(GloamDebugDrawTest, AnArrowIsFourHeadLinesAt45DegreesThenTheLineWithOneStyle) {
  struct FCase {
    FVector Start, End;
  };
  // Along X, and straight up (where the side axis comes from Y instead of Z).
  const FCase Cases[] = {{FVector(10, 20, 30), FVector(110, 20, 30)}, {FVector(0, 0, 0), FVector(0, 0, -200)}};
  for (const FCase& Case : Cases) {
    // Each case counts from an empty batcher, or the second would find ten lines instead of five.
    Level.GetWorld()->DebugDraw.LineBatcher.Flush();
    DrawDebugArrow(Case.Start, Case.End, FColor(255, 0, 0, 255), 1, 0.f, 5.f);
    const TArray<FBatchedLine>& Lines = FrameLines();
    ASSERT_EQ(Lines.Num(), 5);
    const FVector Direction = (Case.End - Case.Start).SafeNormal();
    for (INT Index = 0; Index < 5; ++Index) {
      const FBatchedLine& Line = Lines[Index];
      EXPECT_FLOAT_EQ(Line.Thickness, 5.f);
      EXPECT_EQ(Line.DepthPriority, 1);
      EXPECT_FLOAT_EQ(Line.Color.R, 1.f);
      EXPECT_FLOAT_EQ(Line.Color.G, 0.f);
      // The arrow's own line comes last, after the four head lines, so index 4 is checked against
      // the whole span.
      if (Index == 4) {
        EXPECT_TRUE(Line.Start.Equals(Case.Start) && Line.End.Equals(Case.End));
        continue;
      }
      EXPECT_TRUE(Line.Start.Equals(Case.End));
      const FVector Back = Line.Start - Line.End;
      EXPECT_NEAR(Back.Size(), 5.f, 1e-3f);
      EXPECT_NEAR(Back.SafeNormal() | Direction, 0.70710678f, 1e-4f) << Index;
    }
    // The four heads point four different ways round the line.
    for (INT A = 0; A < 4; ++A)
      for (INT B = A + 1; B < 4; ++B) EXPECT_FALSE(Lines[A].End.Equals(Lines[B].End, 0.1f)) << A << " " << B;
  }
}

TEST_F(GloamDebugDrawTest, ALifeTimeKeepsTheArrowAndScreenTextDrawsNothing) {
  FDebugDrawRecorders& Draw = Level.GetWorld()->DebugDraw;
  Draw.LineBatcher.Flush();
  // The persistent batcher isn't flushed here, so its count is taken first and only the growth is
  // compared.
  const INT PersistentBefore = Draw.PersistentLineBatcher.GetLines().Num();
  DrawDebugArrow(FVector(0, 0, 0), FVector(0, 500, 0), FColor(0, 0, 255, 255), 0, 2.f, 0.f);
  EXPECT_EQ(Draw.PersistentLineBatcher.GetLines().Num() - PersistentBefore, 5);
  EXPECT_FLOAT_EQ(Draw.PersistentLineBatcher.GetLines().Last().RemainingLifeTime, 2.f);

  DrawDebugText2D(TEXT("DesiredRotation"), FColor(255, 255, 255, 255), FVector2D(10.f, 20.f), FVector(1, 2, 3));
  // This covers both calls: the batcher was flushed at the start, the arrow with a life time went
  // to the persistent one, and the text added nothing to either.
  EXPECT_TRUE(Draw.LineBatcher.IsEmpty());
  EXPECT_EQ(Draw.PersistentLineBatcher.GetStrings().Num(), 0);
}

TEST_F(GloamDebugDrawTest, ACircleOfNoSegmentsDrawsNothingAndOneOfFourStartsOnItsXAxis) {
  FDebugDrawRecorder Batcher;
  // Zero and negative counts are both tried, since a segment count used as a divisor or a loop
  // bound could go wrong on either.
  for (const INT Segments : {0, -3}) {
    DrawDebugCircle(FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FColor::White, 10.f, Segments, 0.f, 0.f, 1,
                    &Batcher);
    DrawDebugCylinder(FVector(0, 0, 0), 10.f, 20.f, FMatrix::Identity, FColor::White, Segments, FALSE, 0.f, &Batcher);
    DrawDebugSphere(FVector(0, 0, 0), 10.f, Segments, FColor::White, FALSE, 0.f, &Batcher);
    EXPECT_TRUE(Batcher.IsEmpty()) << Segments;
  }
  // With radius 10 round (100, 0, 0), the four segments run through (110, 0), (100, 10), (90, 0)
  // and (100, -10) and back to (110, 0): the first point lies on the X axis given, and the second
  // a quarter turn towards the Y axis given.
  DrawDebugCircle(FVector(100, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FColor::White, 10.f, 4, 0.f, 0.f, 1, &Batcher);
  const TArray<FBatchedLine>& Lines = Batcher.GetLines();
  ASSERT_EQ(Lines.Num(), 4);
  EXPECT_TRUE(Lines[0].Start.Equals(FVector(110, 0, 0), 1e-3f));
  EXPECT_TRUE(Lines[0].End.Equals(FVector(100, 10, 0), 1e-3f));
  EXPECT_TRUE(Lines[3].End.Equals(FVector(110, 0, 0), 1e-3f));
  EXPECT_EQ(FrameLines().Num(), 0) << "the caller's batcher took them";
}

TEST_F(GloamDebugDrawTest, TheLifeTimePicksTheBatcher) {
  FDebugDrawRecorders& Draw = Level.GetWorld()->DebugDraw;
  EXPECT_EQ(GetDebugLineBatcher(0.f), &Draw.LineBatcher);
  EXPECT_EQ(GetDebugLineBatcher(2.f), &Draw.PersistentLineBatcher);
  // A negative life time has to pick the persistent batcher too, so the choice can't be a plain
  // test for a value above 0.
  EXPECT_EQ(GetDebugLineBatcher(-1.f), &Draw.PersistentLineBatcher) << "kept until flushed";
}

TEST_F(GloamDebugDrawTest, BoxesMeshEdgesAndSectorsBecomeLinesAndTriangles) {
  FDebugDrawRecorder Batcher;
  DrawDebugBox(FBox(FVector(-1, -1, -1), FVector(1, 1, 1)), FTranslationMatrix(FVector(50, 0, 0)), FColor::Red, 0, 0.f,
               0.f, &Batcher);
  ASSERT_EQ(Batcher.GetLines().Num(), 12);
  // The box spans -1 to 1 and is moved by 50 along X, so its edges lie between 49 and 51. The
  // tolerance is that half size plus a little for rounding.
  for (const FBatchedLine& Line : Batcher.GetLines()) EXPECT_NEAR(Line.Start.X, 50.f, 1.001f);

  // Two triangles sharing an edge, one with a repeated vertex (its zero-length edge is left out).
  const TArray<FVector> Vertices = {FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 10, 0), FVector(0, 10, 0)};
  // Vertices 2 and 3 are the same point. The first triangle gives edges 0-1, 1-2 and 2-0, the
  // second 1-2 and 3-1, as its edge 2-3 has no length. That makes 5 lines, with the shared edge
  // 1-2 drawn twice.
  const TArray<INT> Triangles = {0, 1, 2, 1, 2, 3};
  FDebugDrawRecorder Edges;
  DrawDebugMeshEdges(Vertices, &Triangles, FMatrix::Identity, FColor::Green, 0, 0.f, 0.f, &Edges);
  EXPECT_EQ(Edges.GetLines().Num(), 5);
  FDebugDrawRecorder Pairs;
  // Without an index list each pair of vertices is joined: four vertices make 6 pairs, less the
  // equal pair 2-3. The count matches the one above but is reached another way.
  DrawDebugMeshEdges(Vertices, nullptr, FMatrix::Identity, FColor::Green, 0, 0.f, 0.f, &Pairs);
  EXPECT_EQ(Pairs.GetLines().Num(), 5) << "every pair but the two equal vertices";

  FDebugDrawRecorder Fans;
  // The sector and the disc share one batcher, so a single check shows that neither added a
  // triangle.
  DrawDebugSector(FVector(0, 0, 0), FVector(0, 0, 1), 50.f, FColor::Blue, 90.f, 4, 0, 0.f, FALSE, &Fans);
  DrawDebugSolidDisc(FVector(0, 0, 0), 0.f, FColor::Blue, 8, 0, 0.f, FALSE, &Fans);
  EXPECT_TRUE(Fans.IsEmpty()) << "four segments, or no radius, draw nothing";
  DrawDebugSolidDisc(FVector(0, 0, 40), 50.f, FColor::Blue, 8, 0, 0.f, FALSE, &Fans);
  ASSERT_EQ(Fans.GetTriangles().Num(), 8);
  // Each triangle is a slice of the fan: vertex 0 is the centre, vertices 1 and 2 lie on the rim.
  // In the last slice vertex 2 has to meet vertex 1 of the first, or the disc would have a gap.
  for (const FBatchedTriangle& Triangle : Fans.GetTriangles()) {
    EXPECT_TRUE(Triangle.Vertices[0].Equals(FVector(0, 0, 40)));
    EXPECT_NEAR((Triangle.Vertices[1] - Triangle.Vertices[0]).Size(), 50.f, 1e-3f);
    EXPECT_NEAR(Triangle.Vertices[2].Z, 40.f, 1e-3f);
  }
  EXPECT_TRUE(Fans.GetTriangles()[7].Vertices[2].Equals(Fans.GetTriangles()[0].Vertices[1], 1e-2f)) << "a closed disc";
}

// Builds its own level instead of using the fixture, because the floor has to be added before
// Build.
TEST(GloamDebugDrawGroundTest, ASnappedSectorLiesJustAboveTheGround) {
  FTestLevelBuilder Level(TEXT("SectorMap"));
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  // Where the world's traces meet the floor.
  FCheckResult Ground;
  // A false result means that the line hit something. The end comes before the start in the
  // arguments, so the trace runs down from Z 100 to -100.
  ASSERT_FALSE(Level.GetWorld()->SingleLineCheck(Ground, nullptr, FVector(0, 0, -100), FVector(0, 0, 100), TRACE_World));
  FDebugDrawRecorder Fans;
  // The disc is asked for at Z 60 with snapping on, yet its vertices, the centre included, have to
  // lie 0.1 above the traced height. The radius of 50 keeps the rim well within the floor.
  DrawDebugSolidDisc(FVector(0, 0, 60), 50.f, FColor::Blue, 6, 0, 0.f, TRUE, &Fans);
  ASSERT_EQ(Fans.GetTriangles().Num(), 6);
  for (const FBatchedTriangle& Triangle : Fans.GetTriangles())
    for (const FVector& Vertex : Triangle.Vertices) EXPECT_NEAR(Vertex.Z, Ground.Location.Z + 0.1f, 1e-3f);
}

TEST_F(GloamDebugDrawTest, NamedGroupsOfTheDebugComponentNestThroughPushAndPop) {
  // From here on lines drawn without a batcher go to the component's current group and no longer
  // to the world's batchers, which the last check of this test relies on.
  UpdateDebugGameComponent(Level.GetWorld());
  UGloamDebugGameComponent* Component = GetDebugGameComponent(Level.GetWorld());
  ASSERT_NE(Component, nullptr);
  const FName Outer(TEXT("Perception")), Inner(TEXT("Hotspots"));
  // Read before the first push, so that the last pop can be compared with the group it has to
  // return to.
  const INT Default = Component->mCurrentRenderGroup;
  PushDebugGroup(Outer, 2.f);
  const INT OuterIndex = Component->mCurrentRenderGroup;
  {
    // The inner group lasts as long as this block. Its end pops the group, which has to make the
    // outer one current again.
    const FScopedDebugRenderGroup Scoped(Inner, 1.f);
    EXPECT_NE(Component->mCurrentRenderGroup, OuterIndex);
    DrawDebugLine(FVector(0, 0, 0), FVector(1, 0, 0), FColor::White, FALSE, 0.f);
    EXPECT_EQ(Component->mPendingRenderGroups[Component->mCurrentRenderGroup].Lines.Num(), 1);
  }
  EXPECT_EQ(Component->mCurrentRenderGroup, OuterIndex) << "the scope is the same push and pop";
  // The inner group was pushed with a life time of 1, and the outer one still has its own 2: the
  // time belongs to the group, not to the component.
  EXPECT_FLOAT_EQ(Component->mPendingRenderGroups[OuterIndex].LifeTime, 2.f);
  PopDebugGroup(Outer);
  EXPECT_EQ(Component->mCurrentRenderGroup, Default);
  EXPECT_EQ(FrameLines().Num(), 0) << "with the component, lines go to its groups";
}

}  // namespace
