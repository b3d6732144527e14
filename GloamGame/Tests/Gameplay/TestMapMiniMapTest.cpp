// The built-in map's flare-shelf marker: once the hero is there its icon shows, as he starts with
// three flares; it goes when his last flare is gone and comes back with the next one. And the
// special item the hero's loot tallies track.
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMiniMapActor.h"
#include "GloamUIMapActorComponent.h"
#include "GloamPawn_Hero.h"
#include "LockPickTestSupport.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others.
namespace TestMapMiniMap {

TEST(TestMapMiniMapTest, TheFlareShelfMarkerShowsWhileTheHeroCarriesFlares) {
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  {
    FLockPickTestMap Map;
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    auto* Marker = Map.Level->FindActor<AGloamInventoryItemMiniMapActor>(TEXT("FlareShelfMarker"));
    ASSERT_TRUE(Marker);
    ASSERT_TRUE(Marker->Item);
    UGloamInventorySystem* Inventory = Map.Hero->mInventory;
    ASSERT_TRUE(Inventory);
    auto* Flare = Cast<UGloamInventoryItemSettings>(Marker->Item);
    ASSERT_TRUE(Flare);
    ASSERT_EQ(Inventory->GetItemCount(Flare->GetFName()), 3);
    auto IsShown = [&] { return Marker->Components.ContainsItem(Marker->MiniMapComponent) && Marker->MiniMapComponent->IsAttached(); };

    Map.Level->BeginPlay();
    Map.Level->Tick(1.f / 30.f, 2);
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(Marker->MiniMapComponent->mMarkerFlags, 1u);
    EXPECT_EQ(Marker->MiniMapComponent->mIconKind, 3);

    Inventory->RemoveItem(Flare, 2, FALSE);
    EXPECT_TRUE(IsShown()) << "one is left";
    Inventory->RemoveItem(Flare, 1, FALSE);
    EXPECT_FALSE(IsShown()) << "a count of 0 hides it";
    Inventory->AddItem(Flare, 1, FALSE);
    EXPECT_TRUE(IsShown());
  }
  GCurrentGameInfo = SavedGame;
}

// The hero as the game makes him tracks the health potions among the loot he takes.
TEST(TestMapMiniMapTest, TheHerosLootTalliesTrackTheHealthPotion) {
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  {
    FLockPickTestMap Map;
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    ASSERT_TRUE(Map.Hero->mHeroSettings);
    const FGloamLootSpecialItem* Specials = Map.Hero->mHeroSettings->mLootSpecialItems;
    EXPECT_FALSE(Specials[0].mItem);
    ASSERT_TRUE(Specials[1].mItem);
    EXPECT_EQ(Specials[1].mItem->GetFName(), FName(TEXT("Consumables_Health")));
    EXPECT_GT(Specials[1].mAmount, 0.f);
  }
  GCurrentGameInfo = SavedGame;
}

}  // namespace TestMapMiniMap
