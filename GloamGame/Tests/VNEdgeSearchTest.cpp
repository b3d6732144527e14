// The climbing move's target geometry: how a move between two targets is classified, and the
// order of scored candidates.
#include "Moves/Gloam3CVerticalNavigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

FGloamTraversalTarget Target(const FVector& _Point, const FVector& _Normal) {
  FGloamTraversalEdge Edge;
  Edge.Normal = _Normal;
  return FGloam3CVerticalNavigation::MakeTarget(Edge, _Point);
}

TEST(VNEdgeSearchTest, ClassifyTransitionSplitsMovesByTheNormalsAndTheSide) {
  UGloam3CSettings_VN* Settings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  const FLOAT Saved = Settings->EntryStepBack;
  Settings->EntryStepBack = 40.f;
  FGloam3CVerticalNavigation VN(nullptr, nullptr);
  const FVector Out(-1, 0, 0);
  const struct {
    FVector ToPoint, ToNormal;
    INT Expected;
  } Cases[] = {
      {FVector(-100, 0, 0), Out, 5},            // farther out along the normal
      {FVector(100, 0, 0), Out, 6},             // farther in
      {FVector(0, 0, 100), Out, 0},             // straight up the wall
      {FVector(-19, 0, 0), Out, 0},             // within half the step back
      {FVector(0, 100, 0), FVector(0, 1, 0), 4},   // round a corner, towards the new normal
      {FVector(0, 100, 0), FVector(0, -1, 0), 2},
      {FVector(0, -100, 0), FVector(0, -1, 0), 3},
      {FVector(0, -100, 0), FVector(0, 1, 0), 1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(VN.ClassifyTransition(Target(FVector(), Out), Target(Case.ToPoint, Case.ToNormal)), Case.Expected)
        << Case.ToPoint.X << "," << Case.ToPoint.Y << "," << Case.ToPoint.Z;
  }
  Settings->EntryStepBack = Saved;
}

TEST(VNEdgeSearchTest, CandidatesSortByDescendingScoreWithScoresThatAreNotNumbersLast) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  std::mt19937 Random(7);
  std::uniform_real_distribution<FLOAT> Score(-100.f, 100.f);
  for (const INT Count : {0, 1, 2, 7, 8, 9, 100, 1000}) {
    TArray<FGloamTraversalCandidate> Candidates;
    Candidates.AddZeroed(Count);
    for (INT Index = 0; Index < Count; ++Index) {
      // Repeats and a few NaNs among them.
      Candidates(Index).Score = Index % 13 == 5 ? NaN : (Index % 4 == 0 ? 1.f : Score(Random));
    }
    FGloam3CVerticalNavigation::SortCandidates(Count ? &Candidates(0) : nullptr, Count);
    INT Index = 0;
    while (Index < Count && !std::isnan(Candidates(Index).Score)) ++Index;
    for (INT Rest = Index; Rest < Count; ++Rest) EXPECT_TRUE(std::isnan(Candidates(Rest).Score)) << Count;
    for (INT Next = 1; Next < Index; ++Next) {
      EXPECT_GE(Candidates(Next - 1).Score, Candidates(Next).Score) << Count << " at " << Next;
    }
  }
}

}  // namespace
