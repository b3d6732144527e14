// The built-in map's point of interest and shortcut: the POI registers itself with its action as
// play begins, and a hero at the player start sees it and carries its action's name.
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapPOITest, ThePOINearTheStartGivesTheHeroItsActionAndTheShortcutStandsInTheNorthEast) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  {
    FTestLevelBuilder Level(TEXT("GloamTestMap"));
    AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
    AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(-700, 0, 100), 30.f, 80.f, NAME_None,
                                                                  AGloamPawn_Hero::StaticClass(),
                                                                  AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Level.BeginPlay();

    AGloamPointOfInterest* POI = Level.FindActor<AGloamPointOfInterest>(TEXT("TestPOI"));
    ASSERT_TRUE(POI);
    const FGloamPOIEntry* Entry = Game->POIManager->FindEntry(POI);
    ASSERT_TRUE(Entry) << "registered as play began";
    EXPECT_EQ(Entry->mActionName, FName(TEXT("FocusOnPOI")));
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
  GCurrentGameInfo = SavedGame;
}

}  // namespace
