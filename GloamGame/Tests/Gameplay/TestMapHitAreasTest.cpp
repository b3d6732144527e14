// The built-in map's hit level objects: the ember pit west of the start, the hit sensor over the
// burnable crate (whose fire reaches its centre) and the hero's hit event.
#include "GloamElements.h"
#include "GloamHitAreaVolume.h"
#include "GloamHitSensorVolume.h"
#include "GloamSeqEvt_Hit.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"

#include <gtest/gtest.h>

namespace TestMapHitAreas {

TEST(TestMapHitAreasTest, TheCratesFireReachesItsSensorAndTheHeroCarriesHisHitEvent) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Pit = Map.Level.FindActor<AGloamHitAreaVolume>(TEXT("EmberPit"));
  auto* Sensor = Map.Level.FindActor<AGloamHitSensorVolume>(TEXT("CrateSensor"));
  ASSERT_TRUE(Pit && Sensor);
  EXPECT_EQ(Pit->HitInterval, 1.f);
  EXPECT_EQ(Pit->HitTypeSource.Hits, FGloamHitTypeSet((1u << HT_Fire) | (1u << HT_WorldImpact)))
      << "fire that strikes props as an impact";
  EXPECT_EQ(Pit->HitTypeSource.Damage, 2.f);
  FScopedLogCapture Log;
  FTestMapScriptRun Run(Map, 0.1f);
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(Sensor->ElementProbe && Sensor->ElementProbe->IsProbeValid(0)) << "its probe is placed";
  EXPECT_FALSE(Sensor->CurrentElement.IsValid());

  // The crate's fire reaches the sensor's centre. The game's element settings make fire a fire hit
  // where nothing dealt one before: the sensor keeps the element and its hit event logs.
  const FGloamElementState* Seen = nullptr;
  for (INT Frame = 0; Frame < 60; ++Frame) {
    Run.Tick();
    Seen = Sensor->ElementProbe->GetProbeState(0);
    if (Seen && (Seen->GetMask() & (1u << 3))) break;
  }
  ASSERT_TRUE(Seen && (Seen->GetMask() & (1u << 3))) << "fire at the sensor's centre";
  Run.Tick();
  EXPECT_TRUE(Sensor->CurrentElement.IsValid());
  EXPECT_TRUE(Sensor->CurrentElement.GetMask() & (1u << 3));
  EXPECT_TRUE(Log.Contains(TEXT("Crate sensor: fire")));

  TArray<USequenceEvent*> HeroEvents;
  USequenceEvent::FindActorEvents(Map.Hero, UGloamSeqEvt_Hit::StaticClass(), HeroEvents);
  ASSERT_EQ(HeroEvents.Num(), 1) << "attached at level load";
  FGloamHitDescription Hit;
  Hit.Source = Pit;
  Hit.SetHitTypes(1u << HT_Fire);
  static_cast<UGloamSeqEvt_Hit*>(HeroEvents[0])->NotifyHit(Map.Hero, Hit);
  Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Hero hit")));
}

}  // namespace TestMapHitAreas
