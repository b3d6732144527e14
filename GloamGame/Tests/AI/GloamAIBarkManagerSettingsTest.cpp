// The bark manager's timing settings: random ranges, the settings the hero's alternate ranges
// switch, and timings by id with their kind's default.
#include "GloamAIBarkManagerSettings.h"
#include "GloamAIManager.h"
#include "UnRandom.h"
#include "UnConfig.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Checks how the settings object answers a timing, a random delay and a switched setting, first on
// hand-filled objects and then on the shipped ini. The hand-filled tests build their own settings
// in the transient package, so no value carries over between them. The random draws depend on the
// global generator, which is seeded before each group of draws. The ini test puts its own config
// cache in the global pointer while it loads and puts the old one back before it checks anything.
TEST(GloamAIBarkManagerSettingsTest, ATimingNotListedAnswersTheDefaultOfItsKind) {
  auto* Settings = ConstructObject<UGloamAIBarkManagerSettings>(UObject::GetTransientPackage());
  Settings->mDefaultKindTiming = 4.f;
  Settings->mDefaultTiming = 9.f;
  // Id 7 stands in both lists with different values, so the answer shows which list was searched.
  Settings->mKindTimings.AddItem(FGloamBarkTiming{7, 1.5f});
  Settings->mTimings.AddItem(FGloamBarkTiming{7, 2.5f});
  Settings->mTimings.AddItem(FGloamBarkTiming{8, 3.5f});
  // A nonzero kind looks in mKindTimings, kind 0 in mTimings. Kind 3 with id 8 gives 4 although
  // mTimings lists 8: a miss goes to the default of its own list, not to the other list.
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
  // The game's own seeded generator, so a seed replays the same delays on every platform.
  appSrand(11);
  // The same seed gives the same raw number twice, so the draw can be worked out: raw 0 gives 2,
  // raw 32767 gives 6.
  const INT Raw = appRand();
  appSrand(11);
  EXPECT_FLOAT_EQ(Settings->GetRandomRangeValue(2), 2.f + 4.f * (FLOAT)Raw / 32767.f);
  EXPECT_EQ(Settings->GetRandomRangeValue(5), 0.f);
  // A negative index must answer 0 and not read in front of the array.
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

// The alert's talk runs on the first four ranges, the no-repeat switch and the five chances: a run
// that read none of them would never pause, answer late or choose a round.
TEST(GloamAIBarkManagerSettingsTest, TheShippedAISettingsGiveTheAlertsTalkItsDelaysAndChances) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  ASSERT_TRUE(Source && *Source) << "GLOAM_SOURCE_DIR is not set";
  const FName ConfigName = UGloamAIBarkManagerSettings::StaticClass()->ClassConfigName;
  EXPECT_FALSE(ConfigName.IsNone());
  EXPECT_EQ(ConfigName, UGloamAISettings::StaticClass()->ClassConfigName) << "read from the file its lines ship in";
  const FString Ini = FString(Source) + TEXT("/GloamGame/Config/DefaultAI.ini");
  auto* Settings = ConstructObject<UGloamAIBarkManagerSettings>(UObject::GetTransientPackage());
  // Config lives on this stack frame, so GConfig has to be restored before the first ASSERT after
  // the load, which returns from the test when it fails.
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  Settings->LoadConfig(nullptr, *Ini);
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
  for (INT Range = 0; Range < 4; ++Range) {
    EXPECT_GT(Settings->mRanges[Range].mMin, 0.f) << "range " << Range;
    EXPECT_GE(Settings->mRanges[Range].mMax, Settings->mRanges[Range].mMin) << "range " << Range;
  }
  EXPECT_NE(Settings->mNoRepeatConversationLine, 0);
  for (INT Chance = 0; Chance < UGloamAIBarkManagerSettings::NumConversationChances; ++Chance) {
    EXPECT_GT(Settings->mConversationChances[Chance], 0.f) << "chance " << Chance;
    EXPECT_LE(Settings->mConversationChances[Chance], 1.f) << "chance " << Chance;
  }
  EXPECT_FLOAT_EQ(Settings->mDetailedBarkChance, 0.5f) << "what the file does not set keeps its default";
}

}  // namespace
