// The challenge map played as a chain challenge (the game flow and the challenge settings as the
// game ships them): the countdown with the input locked, the hero's loot counted into a chain and
// scored with the meter's multiplier, the chain's end bonus, and the time running out into the
// recap, as the map's README table says.
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeManager.h"
#include "GloamGameInfo.h"
#include "GloamActionMapManager.h"
#include "GloamInventorySystem.h"
#include "GloamPlayerController.h"
#include "GloamPawn_Hero.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIHideOutComponent.h"
#include "HUD/GloamUIHUD.h"
#include "TestMapSupport.h"
#include "UI/ChallengeHUDTestSupport.h"
#include "MapRunTable.h"
#include "MapScenarioTest.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr FLOAT ChallengeMapFrameTime = 1.f / 30.f;

class ChallengeMapTest : public MapScenarioTest {};

TEST_F(ChallengeMapTest, AChainChallengeScoresTheHerosLootAndEndsInTheRecapWhenTheTimeRunsOut) {
  // The game flow and the challenge settings as the game ships them.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  EXPECT_EQ(GetDefault<AGloamGameInfo>()->SetGameType(TEXT("GloamChallengeMap"), FString(), FString()),
            AGloamChallengeModeGameInfo::StaticClass()->GetPathName())
      << "the challenge map runs under the challenge-mode game info";
  MapHolder.emplace(TEXT("GloamChallengeMap"));
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  ASSERT_TRUE(Map.Hero->mInventory);
  // What "-CM=Chain" makes of the challenge-mode game info's start.
  Map.Game->InitializeChallengeMode();
  UGloamChallengeModeManager* Manager = Map.Game->ChallengeModeManager;
  ASSERT_TRUE(Manager && Manager->mChainSettings);
  Manager->mCurrentChallengeType = CHALLENGE_Chain;
  // The hero's action groups, as his controller's action maps make them.
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  UGloamActionMapManager* Actions = ConstructObject<UGloamActionMapManager>(Player);
  for (const TCHAR* Group : {TEXT("Movement"), TEXT("Camera"), TEXT("PopUpSystem")}) {
    Actions->mActionMap.Set(FName(Group), FGloamActionMapEntry());
    Actions->mGroupMap.Set(FName(Group), TArray<FName>{FName(Group)});
  }
  Player->mActionMapManager = Actions;
  // The HUD the game plays, with the challenge's widgets bound as a challenge game's HUD movie
  // binds them (this map's game info plays no challenge game's HUD).
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD && HUD->HUDMovie);
  ASSERT_TRUE(BindChallengeHUD(Map.Game->UIComponentManager, HUD->HUDMovie));
  RunHolder.emplace(Map, ChallengeMapFrameTime);
  FScopedLogCapture Log;
  ASSERT_TRUE(RunHolder->Begin());
  // The level script starts the challenge once the HUD's widgets are bound, in the first frames.
  for (INT Frame = 0; Frame < 30 && !Manager->mContext; ++Frame) RunHolder->Tick();
  FGloamChallengeModeContext* Context = Manager->mContext;
  ASSERT_TRUE(Context) << "the level script started no challenge";
  UGloamUIChallengeModeScore* Score = Context->mScoreHUD;
  UGloamUIChallengeModeTimer* Timer = Context->mTimerHUD;
  ASSERT_TRUE(Score && Timer);
  // The challenge shows the score and the leaderboard.
  ASSERT_TRUE(Score->IsWidgetReady() && Timer->IsWidgetReady());
  ASSERT_TRUE(Context->mLeaderboardHUD && Context->mLeaderboardHUD->IsWidgetReady());
  EXPECT_FALSE(Score->IsHidden());
  EXPECT_FALSE(Context->mLeaderboardHUD->IsHidden());
  EXPECT_EQ(Score->MultiplierBar->GetFloat(TEXT("maximum")), 100.f);
  EXPECT_EQ(Score->MultiplierBar->GetFloat(TEXT("value")), 30.f);
  EXPECT_EQ(Score->Markers.Num(), 3);
  EXPECT_EQ(Context->mMeter, 30);
  EXPECT_EQ(Context->mScoreLines.Num(), 11) << "the map's totals give its loot lines";

  // During the countdown the input is locked but for the camera and the pop-ups.
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Camera"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("PopUpSystem"))));
  RunHolder->RunUntil(3.5f);
  EXPECT_FALSE(Timer->IsHidden());
  EXPECT_EQ(Timer->CountdownClip->GetCurrentLabel(), FString(TEXT("_Outro"))) << "the countdown is over";
  EXPECT_TRUE(Timer->LootReminderClip->GetVisible());
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Movement")))) << "play frees the input";
  // Two pieces of loot, a second apart: one chain, the second a quick one.
  Map.Hero->mInventory->AddItemByName(FName(TEXT("CommonLoots_SilverGoblet")), 1, FALSE);
  RunHolder->RunUntil(4.5f);
  ASSERT_EQ(Context->mCommonLootCollected, 1);
  const INT AfterFirst = Context->mScoreLines.Find(CHALLENGELINE_Loot)->Value;
  EXPECT_GT(AfterFirst, 0);
  EXPECT_TRUE(Score->ChainText->GetVisible());
  Map.Hero->mInventory->AddItemByName(FName(TEXT("CommonLoots_GoldRing")), 1, FALSE);
  Map.Hero->mInventory->AddItemByName(FName(TEXT("Core_Gold")), 10, FALSE);
  RunHolder->Tick();
  EXPECT_EQ(Context->mCommonLootCollected, 2) << "gold is no challenge loot";
  EXPECT_EQ(Score->ChainText->GetText(), FString(TEXT("2")));
  EXPECT_EQ(Score->QuickChainClip->GetCurrentLabel(), FString(TEXT("enabled")));
  EXPECT_GT(Context->mScoreLines.Find(CHALLENGELINE_QuickChain)->Value, 0);
  EXPECT_GT(Context->mScoreLines.Find(CHALLENGELINE_Loot)->Value, AfterFirst);
  EXPECT_TRUE(Score->ActivePopup) << "the points pop up";
  // The chain closes five seconds after the last item: 2 items earn int(2 x 5 x 2 x 2).
  RunHolder->RunUntil(10.f);
  EXPECT_FALSE(Score->ChainText->GetVisible());
  EXPECT_EQ(Context->mScoreLines.Find(CHALLENGELINE_Chain)->Value, 40);
  const INT Total = Context->mTotalScore;

  UGloamUIMissionRecapMenuComponent* Recap =
      Map.Game->UIComponentManager->GetComponent<UGloamUIMissionRecapMenuComponent>(GLOAMUI_MissionRecapMenu);
  ASSERT_TRUE(Recap);
  const FLOAT End = Max(23.f, (FLOAT)FMapRunTable::Read(TEXT("GloamChallengeMap")).LastCheckedSeconds() + 1.f);
  // The recap holds the game paused: the world's clock stops with it.
  while (Map.Level.GetWorldInfo()->TimeSeconds < End && !Map.Level.GetWorld()->IsPaused()) RunHolder->Tick();
  EXPECT_TRUE(Map.Level.GetWorld()->IsPaused()) << "the challenge recap opens through the pause";
  EXPECT_FALSE(Manager->mContext) << "the time ran out";
  ASSERT_TRUE(Recap->mChallengeData);
  EXPECT_EQ(Recap->mChallengeData->mScore, Total);
  EXPECT_EQ(Recap->mChallengeData->mCommonLootCollected, 2);
  EXPECT_EQ(Recap->mChallengeData->mLongestChain, 2);
  INT Sum = 0;
  for (const FGloamChallengeScoreLine& Line : Recap->mChallengeData->mScoreLines) Sum += Line.Value;
  EXPECT_EQ(Sum, Total) << "every point is on a line";
  // Every point that popped up reached the HUD's score, which counted to it.
  INT Shown = 0;
  for (const FGloamChallengeScoreLine& Line : Recap->mChallengeData->mScoreLines)
    if (Line.Kind != FGloamChallengeScoreLine::KIND_Objective) Shown += Line.Value;
  EXPECT_EQ(Score->Score, Shown);
  EXPECT_EQ(Score->ScoreText->GetText(), FString::Printf(TEXT("%d"), Shown));
  EXPECT_TRUE(Log.Contains(TEXT("Challenge ended: reason 4")));
  ExpectRunFollowsReadme(TEXT("GloamChallengeMap"), Log.GetLines());
}

}  // namespace
