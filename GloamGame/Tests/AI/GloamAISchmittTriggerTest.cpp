// The hysteresis trigger switches on at its upper threshold, off at or below its lower one, and
// keeps its state between them.
#include "GloamAISchmittTrigger.h"

#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamAISchmittTriggerTest, AddValueSwitchesAtTheThresholdsAndHoldsBetween) {
  auto* Trigger = ConstructObject<UGloamAISchmittTrigger>(UObject::GetTransientPackage());
  Trigger->mLowThreshold = 0.25f;
  Trigger->mHighThreshold = 0.75f;
  struct FStep {
    FLOAT Delta;
    FLOAT Value;
    UBOOL bOn;
  } const Steps[] = {
      {0.5f, 0.5f, FALSE},   // between, from off
      {0.25f, 0.75f, TRUE},  // at the upper threshold
      {0.25f, 1.f, TRUE},    {-0.5f, 0.5f, TRUE},  // between, from on
      {-0.25f, 0.25f, FALSE},                      // at the lower threshold
      {0.25f, 0.5f, FALSE},  {-1.f, -0.5f, FALSE},
  };
  for (const FStep& Step : Steps) {
    Trigger->AddValue(Step.Delta);
    EXPECT_FLOAT_EQ(Trigger->mValue, Step.Value);
    EXPECT_EQ((UBOOL)Trigger->mbTriggered, Step.bOn) << Step.Value;
  }
}

}  // namespace
