// The built-in map's figure carries a breath gauge that ticks with it in a plain run: drained until
// its drain expires at 4 s, still for the refill's delay, then refilled to exactly 100, where the
// refill switches itself off.
#include "GloamGaugeComponent.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

namespace TestMapGauge {

constexpr FLOAT FrameTime = 1.f / 30.f;

TEST(TestMapGaugeTest, TheFiguresBreathDrainsExpiresWaitsAndRefillsToItsLimit) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  APawn* Figure = Map.Level.FindActor<APawn>(TEXT("TestPawn"));
  ASSERT_TRUE(Figure);
  UGloamGaugeComponent* Breath = nullptr;
  for (UActorComponent* Component : Figure->Components) {
    if (auto* Gauge = Cast<UGloamGaugeComponent>(Component)) Breath = Gauge;
  }
  ASSERT_TRUE(Breath);
  EXPECT_TRUE(Figure->Components.ContainsItem(Figure->CylinderComponent)) << "the figure keeps its cylinder";
  ASSERT_EQ(Breath->Modifiers.Num(), 2);
  auto* Drain = Cast<UGloamLinearGaugeModifier>(Breath->Modifiers(0));
  auto* Refill = Cast<UGloamRechargeGaugeModifier>(Breath->Modifiers(1));
  ASSERT_TRUE(Drain && Refill);
  EXPECT_EQ(Breath->GetValue(), 100.f);

  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(Breath->IsAttached());

  Run.RunUntil(2.f);
  EXPECT_NEAR(Breath->GetValue(), 80.f, 0.5f);
  Run.RunUntil(4.5f);
  EXPECT_FALSE(Breath->HasModifier(Drain)) << "expired at 4 s";
  EXPECT_NEAR(Breath->GetValue(), 60.f, 0.5f);
  const FLOAT Low = Breath->GetValue();
  Run.RunUntil(4.9f);
  EXPECT_EQ(Breath->GetValue(), Low) << "the refill still waits";
  EXPECT_TRUE(Refill->bEnabled);

  Run.RunUntil(8.f);
  EXPECT_EQ(Breath->GetValue(), 100.f);
  EXPECT_FALSE(Refill->bEnabled) << "done at its limit";
  EXPECT_TRUE(Breath->HasModifier(Refill));
}

} // namespace TestMapGauge
