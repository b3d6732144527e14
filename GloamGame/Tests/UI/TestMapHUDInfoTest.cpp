// What the shipped HUD tells on the built-in map in its first second: the test mission's goal comes
// up as a "New" notification in the main-goal displayer and its tracked objective's indicator points
// at ObjectivePOI; the hero is taken into the east half as play begins, whose name shows; the focus moment's
// widget sits in the focus HUD's holder.
#include "GFxMovie.h"
#include "Gameplay/GloamLocationIndicatorVolume.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "HUD/GloamUIHUD.h"
#include "HUD/GloamUILocationIndicator.h"
#include "HUD/GloamUIObjectiveSystem.h"
#include "Map/GloamPointOfInterest.h"
#include "Objectives/GloamObjective.h"
#include "TestMapScriptRun.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

constexpr FLOAT InfoFrame = 1.f / 30.f;

TEST(TestMapHUDInfoTest, TheGoalTheObjectivesIndicatorThePlaceAndTheFocusMomentShow) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The game's texts, as a run finds them.
  const TArray<FString> SavedTextPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});
  appResetLocalizationCache();
  struct FRestoreTexts {
    const TArray<FString>& Paths;
    ~FRestoreTexts() {
      appSetLocalizationPaths(Paths);
      appResetLocalizationCache();
    }
  } RestoreTexts{SavedTextPaths};
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, InfoFrame);
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);
  ASSERT_TRUE(Run.Begin());
  Run.RunUntil(1.f);
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI && HUD->HUDMovie && HUD->HUDMovie->GetMovie());
  FGFxMovie& Movie = *HUD->HUDMovie->GetMovie();

  // The goal's "New" in the main-goal displayer.
  auto* Objectives = UI->GetComponent<UGloamUIObjectiveSystem>(GLOAMUI_ObjectiveSystem);
  ASSERT_TRUE(Objectives);
  ASSERT_GE(Objectives->Queue.Num(), 1);
  auto* Goal = FindObject<UGloamObjectiveGoal>(ANY_PACKAGE, TEXT("GloamTestMap.TestMission.Goal"));
  EXPECT_EQ(Objectives->Queue(0).Objective, Goal);
  EXPECT_EQ(Objectives->Queue(0).Event, FString(TEXT("New")));
  ASSERT_TRUE(Objectives->MainGoalDisplayer);
  EXPECT_TRUE(Movie.GetVariable(L"root1.MainGoal_mc")->HasDescendant(Objectives->MainGoalDisplayer->GetValue()));
  EXPECT_TRUE(Objectives->MainGoalDisplayer->GetVisible());
  UGFxObject* Data = Objectives->MainGoalDisplayer->GetObject(TEXT("data"));
  ASSERT_TRUE(Data);
  EXPECT_EQ(Data->GetString(TEXT("type")), FString(TEXT("MainGoal")));
  EXPECT_EQ(Objectives->DisplayState, UGloamUIObjectiveSystem::DISPLAY_Showing);

  // The tracked objective's indicator at ObjectivePOI, with its distance.
  ASSERT_EQ(Objectives->Indicators.Num(), 1);
  UGloamUIObjectiveIndicator* Indicator = Objectives->Indicators(0);
  ASSERT_TRUE(Cast<AGloamPointOfInterest>(Indicator->Target));
  EXPECT_EQ(Indicator->Target->GetName(), FString(TEXT("ObjectivePOI")));
  EXPECT_NE(Indicator->PositionId, -1);
  EXPECT_TRUE(Movie.GetVariable(L"root1.ObjectiveIndicators_mc")->HasDescendant(Indicator->GetValue()));
  ASSERT_TRUE(Indicator->DistanceText);
  EXPECT_FALSE(Indicator->DistanceText->GetObject(TEXT("textField"))->GetText().IsEmpty());

  // The west half's name, once.
  auto* Location = UI->GetComponent<UGloamUILocationIndicator>(GLOAMUI_LocationIndicator);
  ASSERT_TRUE(Location);
  ASSERT_TRUE(Location->LocationClip);
  EXPECT_EQ(Location->LocationClip->GetObject(TEXT("MainText_mc"))->GetObject(TEXT("textField"))->GetText(),
            FString(TEXT("THE EAST HALL")));
  EXPECT_EQ(Location->LastLocation, FName(TEXT("EastTestMapNoneNone")));

  // The focus moment's widget in the holder.
  auto* Focus = UI->GetComponent<UGloamUIFocusModeComponent>(GLOAMUI_FocusMode);
  ASSERT_TRUE(Focus && Focus->PointsHolder);
  ASSERT_EQ(Focus->FocusPoints.Num(), 1);
  auto* Moment = Cast<UGloamUIFocusMoment>(Focus->FocusPoints(0));
  ASSERT_TRUE(Moment);
  EXPECT_TRUE(Focus->PointsHolder->GetValue()->HasDescendant(Moment->GetValue()));
  EXPECT_TRUE(Movie.GetVariable(L"root1.FocusMode_mc")->HasDescendant(Moment->GetValue()));
}

}  // namespace
