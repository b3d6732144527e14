/*
 * Checks the recorder that stores debug lines, points, triangles, sprites and strings, working on
 * its lists alone with no world or renderer. The first tests draw, tick by hand and count what is
 * left, since ageing happens in Tick. The next ones look at the lines that shapes are broken into,
 * where both the number and the order of the lines matter because they are read by index. The last
 * test covers the group of batchers, which picks a recorder by persistence and life time and ticks
 * them together.
 */
#include "DebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Puts one record in each of the five lists with the same life time, so a correct recorder holds
// either 5 or 0 of them after any tick.
void DrawOneOfEach(FDebugDrawRecorder& Recorder, FLOAT LifeTime) {
  Recorder.DrawLine(FVector(0, 0, 0), FVector(1, 0, 0), FLinearColor::White, SDPG_World, 0.f, LifeTime);
  Recorder.DrawPoint(FVector(1, 2, 3), FLinearColor::White, 8.f, SDPG_World, LifeTime);
  Recorder.DrawTriangle(FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FLinearColor::White, SDPG_World,
                        LifeTime);
  Recorder.DrawSprite(FVector(0, 0, 0), 30.f, 30.f, nullptr, FLinearColor::White, 0, SDPG_World, LifeTime);
  Recorder.DrawString(FVector(0, 0, 100), FString("label"), FLinearColor::White, LifeTime);
}

// Sums over all the lists, so a kind of record that failed to age would show up as a total between
// 0 and 5.
INT CountAll(const FDebugDrawRecorder& Recorder) {
  return Recorder.GetLines().Num() + Recorder.GetPoints().Num() + Recorder.GetTriangles().Num() +
         Recorder.GetSprites().Num() + Recorder.GetStrings().Num();
}

}  // namespace

TEST(DebugDraw, RecordsLastForTheirLifeTimeOrTheRecordersKind) {
  struct FCase {
    UBOOL bPersistent;
    FLOAT LifeTime;
    // Records left after ticks of 0.5 s each.
    INT AfterFirstTick, AfterSecondTick, AfterThirdTick;
  };
  const FCase Cases[] = {
      {FALSE, 0.f, 0, 0, 0},   // one frame: gone at the next tick
      {FALSE, -1.f, 0, 0, 0},  // a negative life time is no life time
      {TRUE, 0.f, 5, 5, 5},    // persistent: until flushed
      {FALSE, 1.2f, 5, 5, 0},  // timed, in either kind
      {TRUE, 1.0f, 5, 0, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "persistent " << Case.bPersistent << " life " << Case.LifeTime);
    FDebugDrawRecorder Recorder(Case.bPersistent);
    DrawOneOfEach(Recorder, Case.LifeTime);
    EXPECT_EQ(CountAll(Recorder), 5);
    // With a life of 1.2 the ticks leave 0.7, 0.2 and then less than nothing, so the third one
    // removes the records. With a life of 1.0 the second tick leaves exactly 0, which already
    // counts as expired.
    Recorder.Tick(0.5f);
    EXPECT_EQ(CountAll(Recorder), Case.AfterFirstTick);
    Recorder.Tick(0.5f);
    EXPECT_EQ(CountAll(Recorder), Case.AfterSecondTick);
    Recorder.Tick(0.5f);
    EXPECT_EQ(CountAll(Recorder), Case.AfterThirdTick);
    // The persistent row with no life time still holds its 5 records here, so this also shows that
    // a flush clears what ticking never would.
    Recorder.Flush();
    EXPECT_TRUE(Recorder.IsEmpty());
  }
}

TEST(DebugDraw, TimedRecordsAgeAndKeepTheirOrder) {
  FDebugDrawRecorder Recorder(TRUE);
  // The X of each start serves as a tag. After one second the first line has used up its life, the
  // second has none to use in a persistent recorder, and the third has 3 - 1 = 2 left.
  Recorder.DrawLine(FVector(1, 0, 0), FVector(), FLinearColor::White, SDPG_Foreground, 2.f, 1.f);
  Recorder.DrawLine(FVector(2, 0, 0), FVector(), FLinearColor::White, SDPG_World, 0.f, 0.f);
  Recorder.DrawLine(FVector(3, 0, 0), FVector(), FLinearColor::White, SDPG_World, 0.f, 3.f);
  Recorder.Tick(1.f);
  ASSERT_EQ(Recorder.GetLines().Num(), 2);
  EXPECT_EQ(Recorder.GetLines()[0].Start.X, 2.f);
  EXPECT_EQ(Recorder.GetLines()[1].Start.X, 3.f);
  EXPECT_FLOAT_EQ(Recorder.GetLines()[1].RemainingLifeTime, 2.f);
  // Flushing the strings must leave the other lists alone.
  Recorder.FlushStrings();
  EXPECT_EQ(Recorder.GetLines().Num(), 2);
}

TEST(DebugDraw, SphereIsThreeClosedCirclesOfItsSegments) {
  const FVector Center(10.f, -20.f, 30.f);
  const FLOAT Radius = 50.f;
  // Three segments make the smallest closed polygon; sixteen is an ordinary count.
  for (const INT Segments : {3, 16}) {
    FDebugDrawRecorder Recorder;
    Recorder.DrawSphere(Center, Radius, FLinearColor::White, Segments);
    const TArray<FBatchedLine>& Lines = Recorder.GetLines();
    ASSERT_EQ(Lines.Num(), 3 * Segments);
    for (INT Circle = 0; Circle < 3; ++Circle) {
      // Each circle starts on its first axis and joins up with itself.
      const FBatchedLine& First = Lines[Circle * Segments];
      const FBatchedLine& Last = Lines[Circle * Segments + Segments - 1];
      // Compared exactly, so a circle whose last point differs from its first by rounding alone
      // fails.
      EXPECT_EQ(First.Start, Last.End);
      // The first two circles start at +X, here (60, -20, 30), and the third at +Y, here (10, 30,
      // 30).
      EXPECT_TRUE(First.Start.Equals(Center + (Circle < 2 ? FVector(Radius, 0, 0) : FVector(0, Radius, 0)), 1e-3f));
      for (INT i = 0; i < Segments; ++i) {
        const FBatchedLine& Line = Lines[Circle * Segments + i];
        EXPECT_NEAR(FDist(Line.Start, Center), Radius, 1e-3f);
        if (i > 0) {
          EXPECT_EQ(Line.Start, Lines[Circle * Segments + i - 1].End);
        }
      }
    }
    // The XY circle stays in the centre's XY plane.
    for (INT i = 0; i < Segments; ++i) EXPECT_EQ(Lines[i].End.Z, Center.Z);
  }
}

TEST(DebugDraw, ShapesRecordTheirLines) {
  FDebugDrawRecorder Recorder;
  struct FCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*Draw)(FDebugDrawRecorder&);
    INT ExpectedLines;
  };
  const FCase Cases[] = {
      {"circle",
       [](FDebugDrawRecorder& R) {
         R.DrawCircle(FVector(), FVector(1, 0, 0), FVector(0, 1, 0), FLinearColor::White, 5.f, 12);
       },
       12},
      {"cylinder",
       [](FDebugDrawRecorder& R) { R.DrawCylinder(FVector(), 10.f, 20.f, FMatrix::Identity, FLinearColor::White, 8); },
       4 * 8},
      {"cone",
       [](FDebugDrawRecorder& R) { R.DrawCone(FVector(), FVector(0, 0, 2), 10.f, 0.5f, FLinearColor::White, 6); },
       2 * 6},
      {"box",
       [](FDebugDrawRecorder& R) {
         R.DrawBox(FBox(FVector(-1, -1, -1), FVector(1, 1, 1)), FMatrix::Identity, FLinearColor::White);
       },
       12},
      {"axes",
       [](FDebugDrawRecorder& R) {
         R.DrawCoordinateSystem(FMatrix::Identity, 5.f, FLinearColor::White, FLinearColor::White, FLinearColor::White);
       },
       3},
      {"no segments", [](FDebugDrawRecorder& R) { R.DrawSphere(FVector(), 5.f, FLinearColor::White, 0); }, 0},
      {"empty box", [](FDebugDrawRecorder& R) { R.DrawBox(FBox(0), FMatrix::Identity, FLinearColor::White); }, 0},
      {"no direction",
       [](FDebugDrawRecorder& R) { R.DrawCone(FVector(), FVector(), 10.f, 0.5f, FLinearColor::White, 6); }, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // One recorder serves all the cases, so it is emptied first or the counts would add up.
    Recorder.Flush();
    Case.Draw(Recorder);
    EXPECT_EQ(Recorder.GetLines().Num(), Case.ExpectedLines);
    // A direction normalised from zero length could yield NaN. The rows that expect 0 lines never
    // enter this loop; the count alone covers them.
    for (const FBatchedLine& Line : Recorder.GetLines()) EXPECT_FALSE(appIsNaN(Line.End.X));
  }
}

TEST(DebugDraw, BoxAndCylinderFollowTheirTransform) {
  FDebugDrawRecorder Recorder;
  // A quarter turn about Z, then a move.
  const FMatrix Transform = FRotationMatrix(FRotator(0, 16384, 0)) * FTranslationMatrix(FVector(100, 0, 0));
  // The turn takes (x, y) to (-y, x), and the move follows: corner (2, 1) becomes (-1, 2), then
  // (99, 2). With the factors swapped, the move itself would be turned onto Y.
  Recorder.DrawBox(FBox(FVector(0, 0, 0), FVector(2, 1, 1)), Transform, FLinearColor::White);
  // Starts as an empty box, so the first point sets the bounds. If the origin were counted in,
  // Min.X would be 0 instead of 99.
  FBox Bounds(0);
  for (const FBatchedLine& Line : Recorder.GetLines()) {
    Bounds += Line.Start;
    Bounds += Line.End;
  }
  EXPECT_TRUE(Bounds.Min.Equals(FVector(99, 0, 0), 1e-4f));
  EXPECT_TRUE(Bounds.Max.Equals(FVector(100, 2, 1), 1e-4f));

  Recorder.Flush();
  Recorder.DrawCylinder(FVector(0, 0, 50), 10.f, 20.f, FMatrix::Identity, FLinearColor::White, 4);
  const TArray<FBatchedLine>& Lines = Recorder.GetLines();
  // Rings at 30, 50 and 70; the uprights join the bottom ring to the top one.
  EXPECT_EQ(Lines[0].Start, FVector(10, 0, 30));
  EXPECT_EQ(Lines[4].Start.Z, 50.f);
  EXPECT_EQ(Lines[12].Start, FVector(10, 0, 30));
  EXPECT_EQ(Lines[12].End, FVector(10, 0, 70));
}

TEST(DebugDraw, WorldBatchersRouteByPersistenceAndLifeTime) {
  FDebugDrawRecorders Batchers;
  // Addresses are compared because the identity of the batcher matters, not its contents.
  EXPECT_EQ(&Batchers.GetBatcher(FALSE, 0.f), &Batchers.LineBatcher);
  EXPECT_EQ(&Batchers.GetBatcher(TRUE, 0.f), &Batchers.PersistentLineBatcher);
  // A life time is enough to send a record to the persistent batcher, even when persistence was
  // not asked for.
  EXPECT_EQ(&Batchers.GetBatcher(FALSE, 2.f), &Batchers.PersistentLineBatcher);
  Batchers.GetBatcher(FALSE, 0.f).DrawLine(FVector(), FVector(1, 1, 1), FLinearColor::White);
  Batchers.GetBatcher(TRUE, 0.f).DrawLine(FVector(), FVector(1, 1, 1), FLinearColor::White);
  // Drawn on directly, since none of the GetBatcher calls above returns this batcher.
  Batchers.ForegroundLineBatcher.DrawLine(FVector(), FVector(1, 1, 1), FLinearColor::White, SDPG_Foreground);
  // One call ages all three batchers; only the line in the persistent one outlives the frame.
  Batchers.Tick(0.016f);
  EXPECT_TRUE(Batchers.LineBatcher.IsEmpty());
  EXPECT_TRUE(Batchers.ForegroundLineBatcher.IsEmpty());
  EXPECT_EQ(Batchers.PersistentLineBatcher.GetLines().Num(), 1);
}
