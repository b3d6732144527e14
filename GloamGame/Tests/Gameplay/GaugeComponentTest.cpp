// Gauges: the clamp (the maximum tested first, so crossed bounds give the maximum above it and the
// minimum below), the modifier list, and one frame's change built by linear, restricting and
// recharging modifiers, with expiry by world time.
#include "GloamGaugeComponent.h"
#include "TestLevelBuilder.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <limits>

namespace GaugeComponentTests {

// Gauges and modifiers are built in the test level's package, and each test gets its own Level, so
// a world time set in one test does not carry into another.
class GaugeComponentTest : public testing::Test {
protected:
  GaugeComponentTest() : Level(TEXT("GaugeMap")) {}

  // Writes the fields directly, so no clamp runs here: crossed bounds stay exactly as given. Note
  // the order, with the value between the two bounds.
  UGloamGaugeComponent* MakeGauge(FLOAT _Min, FLOAT _Value, FLOAT _Max) {
    auto* Gauge = ConstructObject<UGloamGaugeComponent>(Level.GetPackage());
    Gauge->MinValue = _Min;
    Gauge->Value = _Value;
    Gauge->MaxValue = _Max;
    return Gauge;
  }
  // An expire time of 0 means the modifier never expires, so Linear(2) stays in the list at any
  // world time.
  UGloamLinearGaugeModifier* Linear(FLOAT _Rate, FLOAT _ExpireTime = 0.f) {
    auto* Modifier = ConstructObject<UGloamLinearGaugeModifier>(Level.GetPackage());
    Modifier->Rate = _Rate;
    Modifier->ExpireTime = _ExpireTime;
    return Modifier;
  }
  // _Delay is in seconds. Tick counts it down in the modifier's own Delay field, so a modifier
  // object carries its progress with it and should not be shared between cases.
  UGloamRechargeGaugeModifier* Recharge(FLOAT _Rate, FLOAT _Limit, FLOAT _Delay) {
    auto* Modifier = ConstructObject<UGloamRechargeGaugeModifier>(Level.GetPackage());
    Modifier->Rate = _Rate;
    Modifier->Limit = _Limit;
    Modifier->Delay = _Delay;
    return Modifier;
  }
  UGloamRestrictGaugeModifier* Restrict() { return ConstructObject<UGloamRestrictGaugeModifier>(Level.GetPackage()); }

  FTestLevelBuilder Level;
};

TEST_F(GaugeComponentTest, ChangesAreClampedWithTheMaximumTestedFirst) {
  struct FCase {
    const char* What;
    FLOAT Min, Max, Start;
    int Op; // 0 SetValue, 1 Increase, 2 Decrease
    FLOAT Amount, Expected;
  };
  // With bounds 10 and 5, a candidate of 7 is above the maximum and becomes 5, though it is also
  // below the minimum. A candidate of 3 passes the maximum test, then fails the minimum test and
  // becomes 10.
  const FCase Cases[] = {
      {"increase past the maximum", 0, 100, 90, 1, 25, 100},
      {"decrease below the minimum", 0, 100, 10, 2, 25, 0},
      {"within the range", 0, 100, 50, 1, 5, 55},
      {"crossed bounds, candidate between them", 10, 5, 0, 0, 7, 5},
      {"crossed bounds, candidate below both", 10, 5, 0, 0, 3, 10},
      {"crossed bounds, candidate above both", 10, 5, 0, 0, 12, 5},
  };
  for (const FCase& Case : Cases) {
    UGloamGaugeComponent* Gauge = MakeGauge(Case.Min, Case.Start, Case.Max);
    if (Case.Op == 0) Gauge->SetValue(Case.Amount);
    if (Case.Op == 1) Gauge->Increase(Case.Amount);
    if (Case.Op == 2) Gauge->Decrease(Case.Amount);
    EXPECT_EQ(Gauge->GetValue(), Case.Expected) << Case.What;
  }
}

TEST_F(GaugeComponentTest, ANarrowerRangeLeavesTheValueUntilTheNextChange) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 80, 100);
  // SetRange stores the bounds only, so the value may lie outside them for a while.
  Gauge->SetRange(0, 50);
  EXPECT_EQ(Gauge->GetValue(), 80.f);
  EXPECT_EQ(Gauge->GetMaxValue(), 50.f);
  Gauge->Tick(0.1f);
  EXPECT_EQ(Gauge->GetValue(), 80.f) << "no modifier, no change, no clamp";
  // The decrease starts from the stored 80: 80 - 10 = 70, which is then clamped to 50. Had
  // SetRange clamped at once, the result would be 40.
  Gauge->Decrease(10);
  EXPECT_EQ(Gauge->GetValue(), 50.f);
  // SetToMax takes the maximum as it is, crossed bounds or not.
  Gauge->SetRange(60, 20);
  Gauge->SetToMax();
  EXPECT_EQ(Gauge->GetValue(), 20.f);
}

TEST_F(GaugeComponentTest, TheModifierListHoldsEachOnceAndRemovesEveryOccurrence) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 0, 100);
  UGloamGaugeModifier* A = Linear(1);
  UGloamGaugeModifier* B = Restrict();
  UGloamGaugeModifier* C = Recharge(1, 100, 0);
  EXPECT_EQ(Gauge->AddModifier(A), 0);
  EXPECT_EQ(Gauge->AddModifier(B), 1);
  EXPECT_EQ(Gauge->AddModifier(A), 0) << "already held: its index";
  EXPECT_EQ(Gauge->Modifiers.Num(), 2);
  EXPECT_EQ(Gauge->AddModifier(nullptr), INDEX_NONE);
  EXPECT_EQ(Gauge->Modifiers.Num(), 2);

  // Content can hold one twice.
  Gauge->Modifiers.AddItem(C);
  // AddItem writes to the array directly and skips the duplicate check of AddModifier. The list is
  // now A, B, C, A.
  Gauge->Modifiers.AddItem(A);
  Gauge->RemoveModifier(A);
  // Stops the test here if the count is wrong, since the indexed reads below need two entries. The
  // survivors must keep their order.
  ASSERT_EQ(Gauge->Modifiers.Num(), 2);
  EXPECT_EQ(Gauge->Modifiers(0), B);
  EXPECT_EQ(Gauge->Modifiers(1), C);
  EXPECT_FALSE(Gauge->HasModifier(A));
  EXPECT_TRUE(Gauge->HasModifier(C));
  Gauge->RemoveAllModifiers();
  EXPECT_EQ(Gauge->Modifiers.Num(), 0);
  EXPECT_FALSE(Gauge->HasModifier(B));
}

TEST_F(GaugeComponentTest, ALinearModifierChangesTheGaugeEveryTickByRateTimesFrameTime) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 10, 100);
  Gauge->AddModifier(Linear(2));
  Gauge->Tick(0.5f);
  EXPECT_EQ(Gauge->GetValue(), 11.f);
  Gauge->Tick(0.5f);
  EXPECT_EQ(Gauge->GetValue(), 12.f);
  UGloamGaugeComponent* Drain = MakeGauge(0, 1, 100);
  // One tick asks for -4 * 0.5 = -2, which would take the gauge from 1 to -1.
  Drain->AddModifier(Linear(-4));
  Drain->Tick(0.5f);
  EXPECT_EQ(Drain->GetValue(), 0.f) << "a drain stops at the minimum";
}

TEST_F(GaugeComponentTest, ARestrictionFreezesTheFrameUnlessAStartedRechargeFollowsIt) {
  struct FCase {
    const char* What;
    const char* Order; // L linear +10/s, R restrict, C recharge +10/s (started), W recharge still waiting
    FLOAT Expected;
  };
  // Each rate of 10 over a 0.1 second tick is worth 1, so 51 means one modifier got through and 50
  // means none did. List order matters only for a started recharge: after the restriction it still
  // counts, before it its share is lost.
  const FCase Cases[] = {
      {"restriction last", "LR", 50},
      {"restriction first", "RL", 50},
      {"started recharge after it", "RC", 51},
      {"started recharge before it", "CR", 50},
      {"waiting recharge after it", "RW", 50},
      {"disabled restriction", "rL", 51},
  };
  for (const FCase& Case : Cases) {
    UGloamGaugeComponent* Gauge = MakeGauge(0, 50, 100);
    // Modifiers are added in the order of the letters, which is the order Tick applies them in.
    for (const char* Letter = Case.Order; *Letter; ++Letter) {
      switch (*Letter) {
      case 'L': Gauge->AddModifier(Linear(10)); break;
      case 'R': Gauge->AddModifier(Restrict()); break;
      case 'r': {
        UGloamGaugeModifier* Off = Restrict();
        Off->bEnabled = 0;
        Gauge->AddModifier(Off);
        break;
      }
      case 'C': Gauge->AddModifier(Recharge(10, 100, 0)); break;
      // A delay of 5 far outlasts the single 0.1 tick, so this recharge has not started.
      case 'W': Gauge->AddModifier(Recharge(10, 100, 5)); break;
      }
    }
    Gauge->Tick(0.1f);
    // 0.1 has no exact binary form, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(Gauge->GetValue(), Case.Expected) << Case.What;
  }
}

TEST_F(GaugeComponentTest, ARechargeWaitsItsDelayThenStopsExactlyOnItsLimitAndSwitchesOff) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 40, 200);
  UGloamRechargeGaugeModifier* Waiting = Recharge(8, 100, 1);
  Gauge->AddModifier(Waiting);
  // 0.25 is exact in binary, so four steps bring the delay to exactly 0. The tick that uses up the
  // last of the delay adds nothing; the first gain, 8 * 0.25 = 2, comes on the fifth.
  for (int i = 0; i < 4; ++i) Gauge->Tick(0.25f);
  EXPECT_EQ(Gauge->GetValue(), 40.f) << "four ticks of 0.25 use the delay up";
  EXPECT_EQ(Waiting->Delay, 0.f);
  Gauge->Tick(0.25f);
  EXPECT_EQ(Gauge->GetValue(), 42.f);

  // The maximum is far above the limit: only the recharge itself stops the gauge at 100.
  UGloamGaugeComponent* Near = MakeGauge(0, 90, 200);
  UGloamRechargeGaugeModifier* Last = Recharge(30, 100, 0);
  Near->AddModifier(Last);
  // The full step would be 30 * 0.5 = 15, taking 90 to 105; the recharge cuts it to the 10 that is
  // left.
  Near->Tick(0.5f);
  EXPECT_EQ(Near->GetValue(), 100.f);
  EXPECT_FALSE(Last->bEnabled);
  EXPECT_TRUE(Near->HasModifier(Last)) << "finished, not expired";
  Near->Tick(0.5f);
  EXPECT_EQ(Near->GetValue(), 100.f) << "it stays off";
}

TEST_F(GaugeComponentTest, AnExpiredModifierGoesAndTheOnesAfterItApplyInTheSameTick) {
  // Expiry compares ExpireTime with this clock, not with the sum of tick times, so the test sets
  // it by hand before ticking.
  Level.GetWorldInfo()->TimeSeconds = 10.f;
  UGloamGaugeComponent* Gauge = MakeGauge(0, 50, 100);
  UGloamGaugeModifier* Expired = Linear(100, 9.f);
  UGloamGaugeModifier* Second = Linear(2);
  UGloamGaugeModifier* Third = Linear(4, 11.f);
  UGloamGaugeModifier* DisabledExpired = Linear(100, 1.f);
  DisabledExpired->bEnabled = 0;
  Gauge->AddModifier(Expired);
  Gauge->AddModifier(Second);
  Gauge->AddModifier(Third);
  Gauge->AddModifier(DisabledExpired);
  // 50 + 2 + 4 = 56. Removing the first entry shifts the others down; a loop that then moved on by
  // one would miss Second and give 54.
  Gauge->Tick(1.f);
  EXPECT_EQ(Gauge->GetValue(), 56.f);
  ASSERT_EQ(Gauge->Modifiers.Num(), 3);
  EXPECT_EQ(Gauge->Modifiers(0), Second);
  EXPECT_EQ(Gauge->Modifiers(2), DisabledExpired) << "a disabled one never expires";

  // Now past Third's time of 11, so only Second applies: 56 + 2 = 58.
  Level.GetWorldInfo()->TimeSeconds = 12.f;
  Gauge->Tick(1.f);
  EXPECT_EQ(Gauge->GetValue(), 58.f);
  EXPECT_FALSE(Gauge->HasModifier(Third));
}

TEST_F(GaugeComponentTest, ANaNChangeOrAnEmptySlotLeavesTheGaugeAlone) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 50, 100);
  // NaN compares false with both bounds, so range tests alone would let it through, and once
  // stored it would spoil every later sum.
  Gauge->AddModifier(Linear(std::numeric_limits<FLOAT>::quiet_NaN()));
  Gauge->Tick(0.1f);
  EXPECT_EQ(Gauge->GetValue(), 50.f);
  Gauge->RemoveAllModifiers();
  // AddModifier refuses null, so the empty slot is put in directly. Tick must step over it and
  // still apply the modifier behind it.
  Gauge->Modifiers.AddItem(nullptr);
  Gauge->AddModifier(Linear(10));
  Gauge->Tick(0.1f);
  EXPECT_FLOAT_EQ(Gauge->GetValue(), 51.f);
}

TEST_F(GaugeComponentTest, HundredsOfModifiersAllApplyEachTick) {
  UGloamGaugeComponent* Gauge = MakeGauge(0, 0, 1000);
  // Each pass creates a new object; adding one object 300 times would leave a single entry. The
  // maximum of 1000 keeps the clamp from hiding a wrong total.
  for (int i = 0; i < 300; ++i) Gauge->AddModifier(Linear(1));
  Gauge->Tick(1.f);
  EXPECT_EQ(Gauge->GetValue(), 300.f);
}

} // namespace GaugeComponentTests
