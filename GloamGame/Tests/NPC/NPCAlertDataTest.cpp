// The NPC's alert data: the eight triggers it is given at spawn, how long the alert set stays on,
// what becoming suspicious raises and what a reset keeps; and the NPC's keyed data.
#include "WorldLifeTestSupport.h"

#include "GloamAISchmittTrigger.h"
#include "GloamNPCAlertData.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "UnController.h"

namespace {

// Tests an NPC's alert data and its keyed data on real objects, without a running AI. SetUp gives
// a spawned pawn a definition with known rates and thresholds, and a test calls CreateTriggerSets
// to build the triggers from them. After that the tests drive the triggers through SetValue, Tick,
// SetAwarenessState and ResetAlertData and read their values and switches. The definition must be
// in place before the triggers are created, as their rates are taken from it.
class NPCAlertDataTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0.f, 0.f, 100.f), 30.f, 80.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    auto* Definition = ConstructObject<UGloamNPCDefinition>(NPC);
    Definition->mDefaultData = ConstructObject<UGloamNPCDataSet>(Game);
    UGloamNPCDataSet* Data = Definition->mDefaultData;
    // Five different values with mixed signs, one for each perception trigger in order, so that a
    // swapped index shows up in the comparison.
    const FLOAT Rates[] = {0.5f, -0.25f, 0.125f, -2.f, 3.f};
    for (INT i = 0; i < 5; ++i) Data->mPerceptionRates[i] = Rates[i];
    // These two thresholds belong to perception triggers 3 and 4. The first three get a threshold
    // of 1 that does not come from this data.
    Data->mPerceptionUpperThresholds[0] = 4.f;
    Data->mPerceptionUpperThresholds[1] = 0.f;
    NPC->mNPCDefinition = Definition;
  }
  FGloamNPCAlertData& Alert() { return NPC->mAlertData; }

  AWorldLifeTestGameInfo* Game = nullptr;
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCAlertDataTest, TheTriggerSetsTakeTheirThresholdsAndRatesAndDriftByThemselves) {
  EXPECT_EQ(Alert().mAlertFlags, (1u << 12) | (1u << 13)) << "as the pawn was made";
  Alert().CreateTriggerSets(NPC);
  struct FExpected {
    UGloamAISchmittTrigger* Trigger;
    FLOAT Upper, Param, Rate;
  } const Cases[] = {
      {Alert().mPerceptionTriggers[0], 1.f, 0.02f, 0.5f},  {Alert().mPerceptionTriggers[1], 1.f, 0.02f, -0.25f},
      {Alert().mPerceptionTriggers[2], 1.f, 0.1f, 0.125f}, {Alert().mPerceptionTriggers[3], 4.f, 0.1f, -2.f},
      {Alert().mPerceptionTriggers[4], 0.f, 0.f, 3.f},     {Alert().mAlertTriggers[0], 1.f, 0.08f, -0.08f},
      {Alert().mAlertTriggers[1], 1.f, 0.08f, -1.f},       {Alert().mAlertTriggers[2], 2.5f, 0.08f, -1.f},
  };
  TArray<UGloamAISchmittTrigger*> Seen;
  for (const FExpected& Case : Cases) {
    ASSERT_TRUE(Case.Trigger);
    // A trigger shared by two slots would be ticked twice and reset with the wrong set, so no
    // pointer may come up again.
    EXPECT_FALSE(Seen.ContainsItem(Case.Trigger)) << "eight triggers of their own";
    Seen.AddItem(Case.Trigger);
    EXPECT_EQ(Case.Trigger->GetOuter(), NPC);
    EXPECT_TRUE(Case.Trigger->mbAutoChange);
    EXPECT_EQ(Case.Trigger->mLowerThreshold, 0.f);
    EXPECT_FLOAT_EQ(Case.Trigger->mUpperThreshold, Case.Upper);
    EXPECT_FLOAT_EQ(Case.Trigger->mParam, Case.Param);
    EXPECT_FLOAT_EQ(Case.Trigger->mRate, Case.Rate);
  }
  // Perception trigger 4's threshold of 0 never lets it switch on, however high it climbs.
  UGloamAISchmittTrigger* Fourth = Alert().mPerceptionTriggers[4];
  // Ten ticks of one second at a rate of 3 bring the value to 30, far above the threshold, and the
  // trigger is still off.
  for (INT Frame = 0; Frame < 10; ++Frame) Fourth->Tick(1.f);
  EXPECT_FLOAT_EQ(Fourth->mValue, 30.f);
  EXPECT_FALSE(Fourth->mbOn);
}

TEST_F(NPCAlertDataTest, RaisedToTheirThresholdsTheAlertTriggersStayOnTwelveAndAHalfOneAndTwoAndAHalfSeconds) {
  Alert().CreateTriggerSets(NPC);
  // The time is the threshold divided by the rate of fall, since a trigger switches off when it is
  // back at 0: 1 / 0.08 = 12.5, 1 / 1 = 1 and 2.5 / 1 = 2.5.
  const FLOAT Seconds[] = {12.5f, 1.f, 2.5f};
  const FLOAT Frame = 1.f / 20.f;
  for (INT Index = 0; Index < 3; ++Index) {
    UGloamAISchmittTrigger* Trigger = Alert().mAlertTriggers[Index];
    Trigger->SetValue(Trigger->mUpperThreshold);
    ASSERT_TRUE(Trigger->mbOn);
    // The frame it was raised in does not drift.
    Alert().TickAlertTriggers(Frame);
    FLOAT Elapsed = 0.f;
    // The limit of 60 seconds lets a trigger that stays on fail the comparison instead of looping
    // forever.
    while (Trigger->mbOn && Elapsed < 60.f) {
      Alert().TickAlertTriggers(Frame);
      Elapsed += Frame;
    }
    // Time moves in steps of 0.05, so the switch is seen up to a frame late, and the sums of
    // floats add a little more.
    EXPECT_NEAR(Elapsed, Seconds[Index], 1.5f * Frame) << "alert trigger " << Index;
  }
}

TEST_F(NPCAlertDataTest, BecomingSuspiciousFromCalmSwitchesAlertTriggerZeroOn) {
  Alert().CreateTriggerSets(NPC);
  const struct {
    BYTE From;
    UBOOL bOn;
  } Cases[] = {{1, TRUE}, {0, FALSE}, {2, FALSE}, {4, TRUE}};
  // State 2 is the suspicious one. Coming to it from 1 or 4 raises the trigger, while coming from
  // 0, or from 2 itself, leaves it alone.
  for (const auto& Case : Cases) {
    Alert().mAlertTriggers[0]->Reset(FALSE);
    // Written directly, so that the way into the starting state raises nothing and only the change
    // to 2 is tested.
    Alert().mAwarenessState = Case.From;
    Alert().SetAwarenessState(2);
    EXPECT_EQ(Alert().mAwarenessState, 2);
    EXPECT_EQ(Alert().IsAlertTriggerOn(0), Case.bOn) << "from " << (INT)Case.From;
    EXPECT_FLOAT_EQ(Alert().mAlertTriggers[0]->mValue, Case.bOn ? 1.f : 0.f) << "from " << (INT)Case.From;
  }
  Alert().SetAwarenessState(1);
  EXPECT_EQ(Alert().mAwarenessState, 1);
  // Long calm, its drift has taken it below its floor: the rise still switches it on.
  Alert().mAlertTriggers[0]->Reset(FALSE);
  // Twenty seconds at -0.08 take the value to about -1.6. Adding 1 to that would leave it below 0,
  // so the rise has to set the value to the threshold.
  for (INT Second = 0; Second < 20; ++Second) Alert().mAlertTriggers[0]->Tick(1.f);
  ASSERT_LT(Alert().mAlertTriggers[0]->mValue, 0.f);
  Alert().SetAwarenessState(2);
  EXPECT_TRUE(Alert().IsAlertTriggerOn(0));
}

TEST_F(NPCAlertDataTest, AResetCalmsAlertTriggerZeroAndTheFirstThreePerceptionTriggersAndKeepsTheRest) {
  FGloamNPCAlertData Before;
  EXPECT_FALSE(Before.IsAlertTriggerOn(0)) << "no triggers yet";
  Alert().CreateTriggerSets(NPC);
  // The three alert triggers come first and then the five perception triggers. bReset below uses
  // the same order, so its entries 3 to 5 are perception triggers 0 to 2.
  UGloamAISchmittTrigger* const All[] = {Alert().mAlertTriggers[0],      Alert().mAlertTriggers[1],
                                         Alert().mAlertTriggers[2],      Alert().mPerceptionTriggers[0],
                                         Alert().mPerceptionTriggers[1], Alert().mPerceptionTriggers[2],
                                         Alert().mPerceptionTriggers[3], Alert().mPerceptionTriggers[4]};
  // 5 is above all the thresholds, but perception trigger 4 stays off because its threshold is 0.
  // That is why bWasOn is read from the triggers and not taken to be TRUE.
  for (UGloamAISchmittTrigger* Trigger : All) Trigger->SetValue(5.f);
  Alert().mAwarenessState = 4;
  Alert().mAwarenessSubState = 6;
  // All bits are on except 13. That way the comparison shows which bits the reset clears and also
  // that it switches 13 on.
  Alert().mAlertFlags = 0xFFFFFFFFu & ~(1u << 13);
  Alert().mAccumulator0 = Alert().mAccumulator1 = Alert().mAccumulator2 = 2.f;
  Alert().mCombatValue = 3.f;
  Alert().mTailFlags = 3;

  UBOOL bWasOn[8];
  for (INT i = 0; i < 8; ++i) bWasOn[i] = All[i]->mbOn;
  Alert().ResetAlertData();
  const UBOOL bReset[] = {TRUE, FALSE, FALSE, TRUE, TRUE, TRUE, FALSE, FALSE};
  for (INT i = 0; i < 8; ++i) {
    EXPECT_EQ((UBOOL)All[i]->mbOn, bReset[i] ? FALSE : bWasOn[i]) << i;
    EXPECT_FLOAT_EQ(All[i]->mValue, bReset[i] ? 0.f : 5.f) << i;
  }
  EXPECT_EQ(Alert().mAwarenessState, 0);
  EXPECT_EQ(Alert().mAwarenessSubState, 0);
  EXPECT_EQ(Alert().mAlertFlags, 0xFFFFFFFFu & ~0xDAFu) << "bits 0-3, 5, 7, 8, 10, 11 off; 12 kept; 13 on";
  EXPECT_EQ(Alert().mAccumulator0 + Alert().mAccumulator1 + Alert().mAccumulator2 + Alert().mCombatValue, 0.f);
  // It was 3 before, so the reset cleared bit 0 and kept bit 1.
  EXPECT_EQ(Alert().mTailFlags, 2u);

  Alert().mCombatValue = 3.f;
  Alert().mAccumulator1 = 4.f;
  Alert().ScaleCombatValue(0.5f);
  EXPECT_FLOAT_EQ(Alert().mCombatValue, 1.5f);
  // After the reset only accumulator 1 holds anything, so the result is 4 * 0.25 = 1.
  EXPECT_FLOAT_EQ(Alert().ScaleAccumulators(0.25f), 1.f);
}

TEST(GloamPawnNPCDataTest, AFreshNPCDataHoldsItsFiveKeysAndLacksKeyThree) {
  auto* Data = ConstructObject<UGloamPawn_NPCData>(UObject::GetTransientPackage());
  const struct {
    BYTE Key;
    FLOAT Factor;
  } Cases[] = {{0, 0.f}, {1, 0.1f}, {2, 0.25f}, {4, 0.75f}, {5, 1.f}};
  for (const auto& Case : Cases) {
    const FLOAT* Factor = Data->mKeyFactors.Find(Case.Key);
    const FVector* Scale = Data->mKeyScales.Find(Case.Key);
    ASSERT_TRUE(Factor && Scale) << (INT)Case.Key;
    EXPECT_FLOAT_EQ(*Factor, Case.Factor);
    EXPECT_EQ(*Scale, FVector(1.f, 1.f, 1.f));
  }
  // Key 3 is left out of both maps. Find answers null for it, so a reader has to test the pointer
  // before using it.
  EXPECT_EQ(Data->mKeyFactors.Find(3), nullptr);
  EXPECT_EQ(Data->mKeyScales.Find(3), nullptr);
  // Setting a key that exists replaces its value and adds no second entry, so the count stays at
  // 5.
  Data->mKeyFactors.Set(2, 0.5f);
  EXPECT_FLOAT_EQ(*Data->mKeyFactors.Find(2), 0.5f);
  EXPECT_EQ(Data->mKeyFactors.Num(), 5);
}

}  // namespace
