// The hysteresis trigger: where it switches, how it drifts by itself, what Reset restores and
// what a snapshot takes back.
#include "GloamAISchmittTrigger.h"

#include "UnCurve.h"
#include "UnDistributions.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// The tests build transient triggers whose level starts at the lower threshold, feed them through
// SetValue, AddValue or Tick, and read the public fields back. Setting a level can flip mbOn and
// marks mbUpdated. The next Tick finds that mark, holds the drift back and clears it, and only
// later Ticks drift, by mRateCurve if one is set and otherwise by mRate. How many Ticks follow a
// set therefore decides the expected level.
UGloamAISchmittTrigger* MakeTrigger(FLOAT _Lower, FLOAT _Upper) {
  auto* Trigger = ConstructObject<UGloamAISchmittTrigger>(UObject::GetTransientPackage());
  Trigger->mLowerThreshold = _Lower;
  Trigger->mUpperThreshold = _Upper;
  Trigger->mValue = _Lower;
  return Trigger;
}

TEST(GloamAISchmittTriggerTest, SwitchesOnAtTheUpperThresholdAndOffAtTheLowerOneAndHoldsBetween) {
  struct FCase {
    const char* What;
    // The thresholds double as the clamp range: with 0 and 1, a level of 50 is stored as 1 and -5
    // as 0.
    FLOAT Lower, Upper;
    UBOOL bClamp;
    // Levels set one after the other, and the state and level after each.
    std::vector<std::tuple<FLOAT, UBOOL, FLOAT>> Steps;
  } const Cases[] = {
      {"exactly at the thresholds", 0.25f, 0.75f, FALSE,
       {{0.5f, FALSE, 0.5f}, {0.75f, TRUE, 0.75f}, {0.5f, TRUE, 0.5f}, {0.25f, FALSE, 0.25f}, {0.5f, FALSE, 0.5f}}},
      {"an upper threshold of 0 never switches on", -1.f, 0.f, FALSE, {{0.f, FALSE, 0.f}, {1000.f, FALSE, 1000.f}}},
      {"a clamp holds the level but switches on the unclamped one", 0.f, 1.f, TRUE,
       {{50.f, TRUE, 1.f}, {-5.f, FALSE, 0.f}}},
      {"equal thresholds: on at the level, off at the next update that does not raise it", 1.f, 1.f, FALSE,
       {{1.f, TRUE, 1.f}, {1.f, FALSE, 1.f}, {1.f, TRUE, 1.f}}},
  };
  for (const FCase& Case : Cases) {
    UGloamAISchmittTrigger* Trigger = MakeTrigger(Case.Lower, Case.Upper);
    Trigger->mbClamp = Case.bClamp;
    UBOOL bWasOn = FALSE;
    for (const auto& [Level, bOn, Value] : Case.Steps) {
      // Cleared by hand so that a flip left over from an earlier step can't pass for one made by
      // this step.
      Trigger->mbChanged = 0;
      Trigger->SetValue(Level);
      EXPECT_EQ((UBOOL)Trigger->mbOn, bOn) << Case.What << " at " << Level;
      EXPECT_EQ((UBOOL)Trigger->mbChanged, bOn != bWasOn) << Case.What << " at " << Level;
      EXPECT_FLOAT_EQ(Trigger->mValue, Value) << Case.What << " at " << Level;
      EXPECT_TRUE(Trigger->mbUpdated);
      bWasOn = bOn;
    }
  }
}

TEST(GloamAISchmittTriggerTest, ALevelSetInAFrameHoldsThatFramesDriftBack) {
  UGloamAISchmittTrigger* Trigger = MakeTrigger(0.f, 1.f);
  Trigger->mRate = -0.5f;
  // At -0.5 per second this tick would take the level to -0.5 if the drift ran.
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.f) << "no drift without bAutoChange";

  Trigger->mbAutoChange = 1;
  Trigger->AddValue(1.f);
  ASSERT_TRUE(Trigger->mbOn);
  // AddValue has marked the trigger as updated, so this tick spends the mark instead of drifting.
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 1.f) << "raised this frame";
  EXPECT_FALSE(Trigger->mbUpdated) << "cleared at the end of the tick";
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.5f);
  EXPECT_TRUE(Trigger->mbOn);
  // 0.5 - 0.5 gives 0, which equals the lower threshold; reaching it is enough to switch off.
  Trigger->Tick(1.f);
  EXPECT_FALSE(Trigger->mbOn) << "decayed to the lower threshold";
  EXPECT_TRUE(Trigger->mbChanged);
}

TEST(GloamAISchmittTriggerTest, ACurveAddsItsValueAtTheDriftTimeOncePerFrameAndStartsOverWhenSet) {
  UGloamAISchmittTrigger* Trigger = MakeTrigger(0.f, 100.f);
  Trigger->mbAutoChange = 1;
  // Far larger than the curve's values, so any use of the rate beside the curve would show in the
  // level.
  Trigger->mRate = 1000.f;
  // A curve of the drift time: 1 at 1 s, 10 from 2 s on.
  auto* Curve = ConstructObject<UDistributionFloatConstantCurve>(UObject::GetTransientPackage());
  for (const FCurveKey& Key : {FCurveKey{0.f, 1.f}, FCurveKey{1.f, 1.f}, FCurveKey{2.f, 10.f}, FCurveKey{10.f, 10.f}}) {
    Curve->Points.AddItem(Key);
  }
  Trigger->mRateCurve = Curve;
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 1.f) << "not the rate, not times the frame time";
  EXPECT_FLOAT_EQ(Trigger->mElapsedTime, 1.f);
  // The drift time is now 2 s, where the curve gives 10, and that is added to the 1 already there.
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 11.f);
  Trigger->SetValue(0.f);
  // This tick is held back by the set and leaves the drift time at 0, so the next one reads the
  // curve at 1 s again.
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mElapsedTime, 0.f);
  Trigger->Tick(1.f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 1.f) << "the curve time started over";
}

TEST(GloamAISchmittTriggerTest, ResetAndSnapshotsLeaveTheDriftAndClampBitsAlone) {
  UGloamAISchmittTrigger* Trigger = MakeTrigger(0.2f, 1.f);
  Trigger->mbAutoChange = 1;
  Trigger->mbClamp = 1;
  // 5 passes the upper threshold and switches on, while the clamp stores 1.
  Trigger->SetValue(5.f);
  // The argument becomes the state without a threshold check: the trigger stays on although its
  // level is back at 0.2.
  Trigger->Reset(TRUE);
  EXPECT_TRUE(Trigger->mbOn);
  EXPECT_FALSE(Trigger->mbChanged);
  EXPECT_FALSE(Trigger->mbUpdated);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.2f);
  EXPECT_TRUE(Trigger->mbAutoChange && Trigger->mbClamp);
  Trigger->Reset(FALSE);
  EXPECT_FALSE(Trigger->mbOn);

  // A trial that feeds the trigger leaves no trace once restored.
  Trigger->mbChanged = 1;
  Trigger->mElapsedTime = 3.f;
  FGloamAISchmittTriggerSnapshot Snapshot;
  Trigger->TakeSnapshot(Snapshot);
  // 0.2 + 1 passes the upper threshold, so the trial really switches the trigger on before the
  // restore.
  Trigger->AddValue(1.f);
  Trigger->Tick(0.5f);
  // Both bits were 1 when the snapshot was taken; a restore that wrote them back would fail the
  // last check.
  Trigger->mbAutoChange = 0;
  Trigger->mbClamp = 0;
  Trigger->RestoreSnapshot(Snapshot);
  EXPECT_FALSE(Trigger->mbOn);
  EXPECT_TRUE(Trigger->mbChanged);
  EXPECT_FALSE(Trigger->mbUpdated);
  EXPECT_FLOAT_EQ(Trigger->mValue, 0.2f);
  EXPECT_FLOAT_EQ(Trigger->mElapsedTime, 3.f);
  EXPECT_FALSE(Trigger->mbAutoChange || Trigger->mbClamp) << "not part of a snapshot";
}

}  // namespace
