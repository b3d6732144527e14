// The built-in map's point of interest and shortcut: the POI registers itself with its action as
// play begins, and a hero at the player start sees it and carries its action's name.
#include "GloamAIManager.h"
#include "GloamAIPointOfInterestComponent.h"
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapPOITest, ThePOINearTheStartGivesTheHeroItsActionAndTheShortcutStandsInTheNorthEast) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  {
    FTestMapWithHero Map;
    ASSERT_TRUE(Map.IsReady());
    FTestLevelBuilder& Level = Map.Level;
    AGloamGameInfo* Game = Map.Game;
    AGloamPawn_Hero* Hero = Map.Hero;
    Level.BeginPlay();

    AGloamPointOfInterest* POI = Level.FindActor<AGloamPointOfInterest>(TEXT("TestPOI"));
    ASSERT_TRUE(POI);
    const FGloamPOIEntry* Entry = Game->POIManager->FindEntry(POI);
    ASSERT_TRUE(Entry) << "registered as play began";
    EXPECT_EQ(Entry->mActionName, FName(TEXT("FocusOnPOI")));
    // The AI knows it too, at its foot.
    ASSERT_TRUE(Game->AIManager);
    ASSERT_EQ(Game->AIManager->mPointsOfInterest.Num(), 1);
    const UGloamAIPointOfInterestComponent* AIPoint = Game->AIManager->mPointsOfInterest(0);
    ASSERT_TRUE(AIPoint);
    EXPECT_EQ(AIPoint->GetOwner(), POI);
    EXPECT_EQ(AIPoint->GetWorldLocation(), FVector(-450.f, -150.f, 20.f));
    Game->POIManager->Tick(1.f / 30.f);
    EXPECT_EQ(Game->POIManager->mNearestPOI, POI);
    EXPECT_EQ(Hero->mPOIActionName, FName(TEXT("FocusOnPOI")));

    AGloamShortcut* Shortcut = Level.FindActor<AGloamShortcut>(TEXT("TestShortcut"));
    ASSERT_TRUE(Shortcut);
    EXPECT_EQ(Shortcut->Location.X, 900.f);
    EXPECT_EQ(Shortcut->Location.Y, 900.f);
    // The level script hears the hero arrive there.
    UGloamSeqEvt_Shortcut* Arrived = nullptr;
    for (UObject* Event : Shortcut->GeneratedEvents) {
      if (Cast<UGloamSeqEvt_Shortcut>(Event)) Arrived = Cast<UGloamSeqEvt_Shortcut>(Event);
    }
    ASSERT_TRUE(Arrived);
    Game->ShortcutManager->TeleportToShortcut(Shortcut, Hero);
    EXPECT_EQ(Arrived->TriggerCount, 1);
  }
}

}  // namespace
