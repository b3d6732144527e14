// The game's arrow and screen-text debug drawing.
#include "GloamDebugDraw.h"

#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

class GloamDebugDrawTest : public testing::Test {
protected:
  void SetUp() override { Level.Build(); }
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
  const INT PersistentBefore = Draw.PersistentLineBatcher.GetLines().Num();
  DrawDebugArrow(FVector(0, 0, 0), FVector(0, 500, 0), FColor(0, 0, 255, 255), 0, 2.f, 0.f);
  EXPECT_EQ(Draw.PersistentLineBatcher.GetLines().Num() - PersistentBefore, 5);
  EXPECT_FLOAT_EQ(Draw.PersistentLineBatcher.GetLines().Last().RemainingLifeTime, 2.f);

  DrawDebugText2D(TEXT("DesiredRotation"), FColor(255, 255, 255, 255), FVector2D(10.f, 20.f), FVector(1, 2, 3));
  EXPECT_TRUE(Draw.LineBatcher.IsEmpty());
  EXPECT_EQ(Draw.PersistentLineBatcher.GetStrings().Num(), 0);
}

}  // namespace
