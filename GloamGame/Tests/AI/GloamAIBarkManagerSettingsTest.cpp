// The bark manager's timing settings: random ranges, the settings the hero's alternate ranges
// switch, and timings by id with their kind's default.
#include "GloamAIBarkManagerSettings.h"
#include "GloamAIManager.h"
#include "UnRandom.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamAIBarkManagerSettingsTest, ATimingNotListedAnswersTheDefaultOfItsKind) {
  auto* Settings = ConstructObject<UGloamAIBarkManagerSettings>(UObject::GetTransientPackage());
  Settings->mDefaultKindTiming = 4.f;
  Settings->mDefaultTiming = 9.f;
  Settings->mKindTimings.AddItem(FGloamBarkTiming{7, 1.5f});
  Settings->mTimings.AddItem(FGloamBarkTiming{7, 2.5f});
  Settings->mTimings.AddItem(FGloamBarkTiming{8, 3.5f});
  struct FCase {
    BYTE Kind;
    INT Id;
    FLOAT Expected;
  } const Cases[] = {{1, 7, 1.5f}, {0, 7, 2.5f}, {0, 8, 3.5f}, {3, 8, 4.f}, {0, 99, 9.f}, {2, 99, 4.f}};
  for (const FCase& Case : Cases) {
    EXPECT_FLOAT_EQ(Settings->GetTimingFor(Case.Kind, Case.Id), Case.Expected) << (INT)Case.Kind << " " << Case.Id;
  }
}

TEST(GloamAIBarkManagerSettingsTest, RangesDrawBetweenTheirBoundsAndSettingsSwitchWithTheHerosAlternateRanges) {
  auto* Settings = ConstructObject<UGloamAIBarkManagerSettings>(UObject::GetTransientPackage());
  for (const FGloamBarkTimingRange& Range : Settings->mRanges) {
    EXPECT_EQ(Range.mMin, 0.f);
    EXPECT_EQ(Range.mMax, 0.f);
  }
  Settings->mRanges[2] = FGloamBarkTimingRange{2.f, 6.f};
  appSrand(3);
  INT Low = 0, High = 0;
  for (INT Draw = 0; Draw < 50; ++Draw) {
    const FLOAT Value = Settings->GetRandomRangeValue(2);
    EXPECT_GE(Value, 2.f);
    EXPECT_LE(Value, 6.f);
    (Value < 4.f ? Low : High) += 1;
  }
  EXPECT_GT(Low, 0);
  EXPECT_GT(High, 0);
  EXPECT_EQ(Settings->GetRandomRangeValue(5), 0.f);
  EXPECT_EQ(Settings->GetRandomRangeValue(-1), 0.f);

  auto* Manager = ConstructObject<UGloamAIManager>(UObject::GetTransientPackage());
  Settings->mSettings[1] = 10.f;
  Settings->mAlternateSettings[1] = 20.f;
  EXPECT_EQ(Settings->GetSwitchedSetting(1, Manager), 10.f);
  Manager->mHeroMoveFlags = UGloamAIManager::HERO_AlternateRanges;
  EXPECT_EQ(Settings->GetSwitchedSetting(1, Manager), 20.f);
  Manager->mHeroMoveFlags = UGloamAIManager::HERO_Far | UGloamAIManager::HERO_Near;
  EXPECT_EQ(Settings->GetSwitchedSetting(1, Manager), 10.f) << "only bit 22 switches";
  EXPECT_EQ(Settings->GetSwitchedSetting(3, Manager), 0.f);
}

}  // namespace
