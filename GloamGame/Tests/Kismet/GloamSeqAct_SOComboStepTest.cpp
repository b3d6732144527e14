// A combination-lock slot steps within its range, round from one end to the other when it wraps.
#include "GloamSeqAct_SOBase.h"

#include <gtest/gtest.h>

namespace {

struct FStepCase {
  INT Value, Delta, Min, Max;
  UBOOL bWrap;
  INT Expected;
};

TEST(GloamSeqActSOComboStepTest, StaysWithinTheSlotsRange) {
  const FStepCase Cases[] = {
      {9, 1, 0, 9, TRUE, 0},     {9, 1, 0, 9, FALSE, 9},    {0, -1, 0, 9, TRUE, 9},   {0, -1, 0, 9, FALSE, 0},
      {3, 25, 0, 9, TRUE, 8},    {3, -25, 0, 9, TRUE, 8},   {4, 2, 0, 9, FALSE, 6},
      // A range that does not start at 0 never goes below its minimum.
      {5, -1, 5, 9, FALSE, 5},   {5, -1, 5, 9, TRUE, 9},    {9, 1, 5, 9, TRUE, 5},    {7, -10, 5, 9, FALSE, 5},
      {-3, -1, -5, -1, TRUE, -4}, {-5, -1, -5, -1, TRUE, -1},
      // A maximum one below the minimum: no division by zero, the minimum stands.
      {3, 1, 4, 3, TRUE, 4},     {3, 1, 4, 3, FALSE, 4},
      // No overflow at the ends of the integers.
      {0x7FFFFFFF, 1, 0, 0x7FFFFFFF, TRUE, 0},
  };
  for (const FStepCase& Case : Cases) {
    EXPECT_EQ(StepComboState(Case.Value, Case.Delta, Case.Min, Case.Max, Case.bWrap), Case.Expected)
        << Case.Value << " by " << Case.Delta << " in " << Case.Min << ".." << Case.Max << (Case.bWrap ? " wrapping" : "");
  }
}

}  // namespace
