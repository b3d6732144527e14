#include "GloamAICrittersconfig.h"

#include "TestLevelBuilder.h"
#include "UnDistributions.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

UDistributionFloat* Constant(FLOAT _Value) {
  auto* Curve = ConstructObject<UDistributionFloatConstant>();
  Curve->Constant = _Value;
  return Curve;
}

FGloamNPCCurveEntry Entry(std::initializer_list<BYTE> _Kinds, UDistributionFloat* _Curve) {
  FGloamNPCCurveEntry Out;
  for (BYTE Kind : _Kinds) Out.mKinds.AddItem(Kind);
  Out.mCurve = _Curve;
  return Out;
}

TEST(GloamAICrittersconfigTest, TheFirstEntryListingTheKindGivesItsCurvesValueTimesTheFrameTime) {
  FTestLevelBuilder Level;
  Level.GetWorldInfo()->DeltaSeconds = 0.25f;
  // Rises with the measurement: 0 at 0, 10 at 10.
  auto* Rising = ConstructObject<UDistributionFloatConstantCurve>();
  Rising->Points.AddItem(FCurveKey{0.f, 0.f});
  Rising->Points.AddItem(FCurveKey{10.f, 10.f});

  auto* Config = ConstructObject<UGloamAICrittersconfig>();
  Config->mCurves.AddItem(Entry({3, 5}, Rising));
  Config->mCurves.AddItem(Entry({5, 7}, Constant(8.f)));
  Config->mCurves.AddItem(Entry({9}, nullptr));
  Config->mCurves.AddItem(Entry({11, 9}, Constant(4.f)));
  const struct {
    BYTE Kind;
    FLOAT X;
    FLOAT Rate;
  } Cases[] = {
      {3, 4.f, 1.f},   // 4 x 0.25
      {5, 6.f, 1.5f},  // listed twice: the first entry's curve
      {7, 6.f, 2.f},
      {9, 6.f, 0.f},   // its first entry has no curve: a later one with a curve does not answer
      {11, 6.f, 1.f},
      {4, 6.f, 0.f},   // listed nowhere
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Kind);
    EXPECT_FLOAT_EQ(Config->EvaluateRate(Case.Kind, Case.X), Case.Rate);
  }
}

}  // namespace
