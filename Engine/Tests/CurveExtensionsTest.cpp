// Curve queries: the value at an input, the last input, the largest output and the inverse lookup.
#include "UnCurve.h"

#include <gtest/gtest.h>

namespace {

// Takes (input, output) pairs, listed by the tests in ascending input order.
UCurve* MakeCurve(std::initializer_list<std::pair<FLOAT, FLOAT>> _Keys) {
  auto* Curve = ConstructObject<UCurve>(UCurve::StaticClass());
  for (const auto& Key : _Keys) Curve->AddKey(Key.first, Key.second);
  return Curve;
}

TEST(CurveExtensionsTest, EmptyCurvesAnswerTheirSentinels) {
  const UCurve* Empty = MakeCurve({});
  EXPECT_EQ(Empty->GetSafeValueAt(3.f), 0.f);
  // With no keys, the last input and the largest output answer a huge number, while the two
  // lookups answer 0.
  EXPECT_EQ(Empty->GetLastKeyInput(), 3.4e38f);
  EXPECT_EQ(Empty->GetMaxOutput(), 3.4e38f);
  EXPECT_EQ(Empty->GetInputForOutput(1.f), 0.f);
}

TEST(CurveExtensionsTest, TheInverseLookupWalksSegmentsAndFallsBackToTheNearestKey) {
  // The curve rises to 1, falls to 0 and rises to 0.5, so 0.25 lies in all three segments and the
  // first wins. For -1, the keys at inputs 0 and 2 are equally near.
  const UCurve* Curve = MakeCurve({{0.f, 0.f}, {1.f, 1.f}, {2.f, 0.f}, {3.f, 0.5f}});
  EXPECT_FLOAT_EQ(Curve->GetSafeValueAt(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(Curve->GetInputForOutput(0.25f), 0.25f) << "the first enclosing segment";
  EXPECT_FLOAT_EQ(Curve->GetInputForOutput(2.f), 1.f) << "no segment encloses it: the nearest key";
  EXPECT_FLOAT_EQ(Curve->GetInputForOutput(-1.f), 0.f) << "a tie keeps the earlier key";
  EXPECT_EQ(Curve->GetLastKeyInput(), 3.f);
  EXPECT_EQ(Curve->GetMaxOutput(), 1.f);
  // One key makes no segment.
  EXPECT_EQ(MakeCurve({{4.f, 1.f}})->GetInputForOutput(1.f), 0.f);
}

}  // namespace
