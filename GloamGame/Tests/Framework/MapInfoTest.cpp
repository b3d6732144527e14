// The game's map information: made when a world information loads, carried over by a seamless
// map change; the navigation world the world information names loads with its level.
#include "GloamMapInfo.h"
#include "KynapseEngine.h"
#include "TestLevelBuilder.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnDistributions.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnStringAsset.h"

#include <gtest/gtest.h>

namespace {

class MapInfoTest : public testing::Test {
protected:
  void TearDown() override { GUseSeekFreeLoading = TRUE; }
  static UGloamMapInfo* MakeMapInfo(AWorldInfo* _Info) {
    UGloamMapInfo* MapInfo = ConstructObject<UGloamMapInfo>(_Info);
    _Info->SetMapInfo(MapInfo);
    return MapInfo;
  }
};

TEST_F(MapInfoTest, ACommitCarriesTheNewMapsInformationOrEmptiesTheSurvivingOne) {
  FTestLevelBuilder Current(TEXT("MapInfoCurrent"));
  FTestLevelBuilder New(TEXT("MapInfoNew"));
  UGloamMapInfo* Surviving = MakeMapInfo(Current.GetWorldInfo());
  UGloamMapInfo* Coming = MakeMapInfo(New.GetWorldInfo());
  Coming->OutdoorEffectParams.mValue0 = 3;
  Coming->OutdoorEffectParams.mNames.AddItem(FName(TEXT("Rain")));
  FParticleSysParam Spawn;
  Spawn.Name = FName(TEXT("OutdoorLensSpawn"));
  Coming->OutdoorLensEffectParams.AddItem(Spawn);
  Coming->OutdoorEffect = ConstructObject<UParticleSystem>(New.GetPackage());
  Coming->OutdoorLensEffect = Coming->OutdoorEffect;
  Coming->OutdoorLensEffectData = ConstructObject<UDistributionFloatConstant>(New.GetPackage());

  CopyMapInfo(Current.GetWorldInfo(), New.GetWorldInfo());
  EXPECT_EQ(Surviving->OutdoorEffectParams.mValue0, 3);
  EXPECT_EQ(Surviving->OutdoorEffectParams.mNames, Coming->OutdoorEffectParams.mNames);
  EXPECT_EQ(Surviving->OutdoorLensEffectParams.Num(), 1);
  EXPECT_EQ(Surviving->OutdoorEffect, Coming->OutdoorEffect);
  EXPECT_EQ(Surviving->OutdoorLensEffect, Coming->OutdoorEffect);
  EXPECT_EQ(Surviving->OutdoorLensEffectData, Coming->OutdoorLensEffectData);
  // A copy: the new map's lists are its own.
  Coming->OutdoorEffectParams.mNames.Empty();
  EXPECT_EQ(Surviving->OutdoorEffectParams.mNames.Num(), 1);

  // A new map without the game's information empties the surviving one.
  New.GetWorldInfo()->SetMapInfo(ConstructObject<UMapInfo>(New.GetWorldInfo()));
  CopyMapInfo(Current.GetWorldInfo(), New.GetWorldInfo());
  EXPECT_EQ(Surviving->OutdoorEffectParams.mValue0, 0);
  EXPECT_EQ(Surviving->OutdoorEffectParams.mNames.Num(), 0);
  EXPECT_EQ(Surviving->OutdoorLensEffectParams.Num(), 0);
  EXPECT_EQ(Surviving->OutdoorEffect, nullptr);
  EXPECT_EQ(Surviving->OutdoorLensEffect, nullptr);
  EXPECT_EQ(Surviving->OutdoorLensEffectData, nullptr);

  // Without the game's information in the surviving world nothing happens.
  Current.GetWorldInfo()->SetMapInfo(nullptr);
  CopyMapInfo(Current.GetWorldInfo(), New.GetWorldInfo());
}

TEST_F(MapInfoTest, ALoadedWorldInformationGetsItsMapInformationAndStringsUnlessCooked) {
  GUseSeekFreeLoading = FALSE;
  FTestLevelBuilder Level(TEXT("010_MapInfo_Persistent"));
  AWorldInfo* Info = Level.GetWorldInfo();
  // While a world runs (the builder's is GWorld) no string asset is made.
  OnWorldInfoLoaded(Info);
  EXPECT_EQ(Info->MapStringAsset, nullptr);
  UGloamMapInfo* MapInfo = Cast<UGloamMapInfo>(Info->MyMapInfo);
  ASSERT_NE(MapInfo, nullptr);
  EXPECT_EQ(MapInfo->GetOuter(), Info);

  UWorld* Running = GWorld;
  GWorld = nullptr;
  OnWorldInfoLoaded(Info);
  ASSERT_NE(Info->MapStringAsset, nullptr);
  EXPECT_EQ(Info->MapStringAsset->SectionName, "Tst_Maps_010");
  EXPECT_EQ(Info->MapStringAsset->GetOuter(), Info);
  EXPECT_EQ(Info->MyMapInfo, MapInfo) << "one is kept";
  // One of that section is kept.
  UStringAsset* Asset = Info->MapStringAsset;
  OnWorldInfoLoaded(Info);
  EXPECT_EQ(Info->MapStringAsset, Asset);
  GWorld = Running;

  // A map without an underscore has no section; cooked content carries its own.
  FTestLevelBuilder Plain(TEXT("PlainMapInfo"));
  GWorld = nullptr;
  OnWorldInfoLoaded(Plain.GetWorldInfo());
  EXPECT_EQ(Plain.GetWorldInfo()->MapStringAsset, nullptr);
  GUseSeekFreeLoading = TRUE;
  Plain.GetWorldInfo()->SetMapInfo(nullptr);
  OnWorldInfoLoaded(Plain.GetWorldInfo());
  EXPECT_EQ(Plain.GetWorldInfo()->MyMapInfo, nullptr);
  GWorld = Running;
}

TEST_F(MapInfoTest, TheNamedNavigationWorldLoadsWithItsLevel) {
  FContentPackage& Navigation = FContentRegistry::Get().DefinePackage(TEXT("MapInfoNavigation"));
  Navigation.AddObject(TEXT("KynapseWorld"), TEXT("World"));
  FTestLevelBuilder Level(TEXT("MapInfoNavigated"));
  AWorldInfo* Info = Level.GetWorldInfo();
  Info->KynapseWorldName = TEXT("MapInfoNavigation.World");
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* World = Cast<UKynapseWorld>(Info->KynapseWorld);
  ASSERT_NE(World, nullptr);
  EXPECT_EQ(World->GetPathName(), "MapInfoNavigation.World");
  // A name that loads nothing leaves it empty, quietly.
  FTestLevelBuilder Other(TEXT("MapInfoNavigatedNot"));
  Other.GetWorldInfo()->KynapseWorldName = TEXT("MapInfoNavigation.NoSuchWorld");
  ASSERT_TRUE(PopulateLevel(Other.GetWorld(), Other.GetLevel()));
  EXPECT_EQ(Other.GetWorldInfo()->KynapseWorld, nullptr);
  FContentRegistry::Get().RemovePackageDefinition(TEXT("MapInfoNavigation"));
}

}  // namespace
