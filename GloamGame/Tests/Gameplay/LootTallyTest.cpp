// The loot tally of one looted smart object: containers, pickpocketed loot, collection pieces, the
// tracked special items, frame-search and lockpicking spots and the value; the collection helpers;
// and the statistics tracker's counts of the loot the hero takes.
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataLocks.h"
#include "GSOPickUpObject.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamLoot.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamStatsTracker.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using FCounts = std::array<INT, FLootTally::Count>;

// The copy into an array lets a test compare all counters in one expectation.
FCounts CountsOf(const FLootTally& _Tally) {
  FCounts Counts{};
  for (INT Index = 0; Index < FLootTally::Count; ++Index) Counts[Index] = _Tally[Index];
  return Counts;
}

// Gives each test a current game with an item database of its own. The sums below use unit values
// of 1 for Gold, 25 for Goblet, 40 for Relic and 0 for Potion and Key.
class LootTallyTest : public testing::Test {
protected:
  LootTallyTest() : Level(TEXT("LootTallyMap")) {}

  void SetUp() override {
    // Saved before the first assertion, because TearDown runs even when SetUp fails and would
    // otherwise put back null.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Database = ConstructObject<UGloamInventoryItemDatabase>(Level.GetPackage());
    Game->ItemDatabase = Database;
    FGloamInventoryItemCategory Valuables;
    // An item's category comes from the start of its name: Goblet and Relic carry this prefix and
    // are valuables, while Gold has a value but is no valuable, so it adds to the sum without
    // making a container.
    Valuables.Prefix = TEXT("CommonLoots");
    Valuables.Section = TEXT("CommonLoots");
    Valuables.Flags = FGloamInventoryItemCategory::CATEGORYFLAG_Valuable;
    Database->mCategories.AddItem(Valuables);
    Gold = Item(TEXT("Core_Gold"), 1);
    Goblet = Item(TEXT("CommonLoots_Goblet"), 25);
    Relic = Item(TEXT("CommonLoots_Relic"), 40);
    Potion = Item(TEXT("Consumables_Focus"), 0);
    Key = Item(TEXT("MissionLoot_Key"), 0);
    Collection = ConstructObject<UGSOCollection>(Level.GetPackage());
    Collection->mItems.AddItem(Relic);
    Collections.AddItem(Collection);
    // Slot 0 feeds the counter of special item A and slot 1 that of B; slot 1 stays as constructed
    // unless a test fills it.
    Specials[0].mItem = Potion;
    Specials[0].mAmount = 1.f;
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  UGloamInventoryItemSettings* Item(const TCHAR* _Name, INT _Value) {
    auto* Settings = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(_Name));
    Settings->mValue = _Value;
    Database->mItemsByName.Set(Settings->GetFName(), Settings);
    return Settings;
  }

  // A smart object with configuration data of these classes (each a template with no instance
  // class, as a plain chest's are).
  AGloamSmartObject* Object(std::initializer_list<UClass*> _Data, AActor* _Owner = nullptr) {
    auto* SmartObject = Level.Spawn<AGloamSmartObject>(FVector(100.f * ++Placed, 0, 50));
    SmartObject->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(SmartObject);
    AController::RemovePendingInitialization(SmartObject);
    for (UClass* Class : _Data) {
      auto* Data = ConstructObject<UGSOConfigData>(Class, SmartObject);
      SmartObject->mSystemComponent->mConfigDataList.AddItem(Data);
    }
    // The owner decides between pickpocketed loot and a container, so it is set only when a test
    // gives one.
    if (_Owner) SmartObject->SetOwner(_Owner);
    return SmartObject;
  }
  static TArray<FGloamSOItemHandle> Items(std::initializer_list<FGloamSOItemHandle> _Items) {
    TArray<FGloamSOItemHandle> Result;
    for (const FGloamSOItemHandle& Entry : _Items) Result.AddItem(Entry);
    return Result;
  }
  FCounts Count(AActor* _Object, const TArray<FGloamSOItemHandle>& _Items) {
    // A fresh tally per call keeps the expected values independent of earlier calls in the same
    // test.
    FLootTally Tally;
    CountSmartObjectLoot(_Object, _Items, Tally, &Collections, Specials);
    return CountsOf(Tally);
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamInventoryItemDatabase* Database = nullptr;
  UGloamInventoryItemSettings* Gold = nullptr;
  UGloamInventoryItemSettings* Goblet = nullptr;
  UGloamInventoryItemSettings* Relic = nullptr;
  UGloamInventoryItemSettings* Potion = nullptr;
  UGloamInventoryItemSettings* Key = nullptr;
  UGSOCollection* Collection = nullptr;
  TArray<UGSOCollection*> Collections;
  FGloamLootSpecialItem Specials[2];
  INT Placed = 0;
};

UClass* PickUp() { return UGSOConfigDataPickUp::StaticClass(); }
UClass* FrameSearch() { return UGSOConfigDataFrameSearch::StaticClass(); }
UClass* PickingLock() { return UGSOConfigDataPickingLock::StaticClass(); }

// Counter order: containers, NPC loot, collection pieces, special A, special B, frame searches,
// lock picks, value.
TEST_F(LootTallyTest, APickUpIsClassifiedByWhatItHolds) {
  struct FCase {
    const char* What;
    TArray<FGloamSOItemHandle> Taken;
    FCounts Expected;
  };
  // Two goblets and five gold are 2 * 25 + 5 = 55; relic and goblet are 40 + 25 = 65. Two potions
  // in one entry raise special A by 1, not 2, and add 0 in value, which leaves the goblet's 25.
  const FCase Cases[] = {
      {"a chest with one gold entry adds only value", Items({{Gold, 40}}), {0, 0, 0, 0, 0, 0, 0, 40}},
      {"valuables and gold make one container", Items({{Goblet, 2}, {Gold, 5}}), {1, 0, 0, 0, 0, 0, 0, 55}},
      {"a plain item is neither value nor container", Items({{Key, 1}}), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"a valuable collection piece counts in value and as a piece, not as a container", Items({{Relic, 1}, {Goblet, 1}}),
       {0, 0, 1, 0, 0, 0, 0, 65}},
      {"a tracked special item keeps its object from being a container", Items({{Potion, 2}, {Goblet, 1}}),
       {0, 0, 0, 1, 0, 0, 0, 25}},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Count(Object({PickUp()}), Case.Taken), Case.Expected) << Case.What;
  }
}

TEST_F(LootTallyTest, ATrackedSpecialItemCountsOnlyWhileItsAmountIsAboveZero) {
  // The potion is tracked in both slots, then slot 0 is switched off by an amount of 0, so the
  // count moves from index 3 to index 4.
  Specials[1] = Specials[0];
  Specials[0].mAmount = 0.f;
  EXPECT_EQ(Count(Object({PickUp()}), Items({{Potion, 1}, {Goblet, 1}})), (FCounts{0, 0, 0, 0, 1, 0, 0, 25}));
  Specials[1].mAmount = -1.f;
  EXPECT_EQ(Count(Object({PickUp()}), Items({{Potion, 1}, {Goblet, 1}})), (FCounts{1, 0, 0, 0, 0, 0, 0, 25}))
      << "untracked: the valuable makes it a container";
}

TEST_F(LootTallyTest, APickpocketTargetIsNPCLootAndNeverAContainer) {
  auto* Guard = Level.Spawn<AGloamPawn_NPC>(FVector(0, 500, 90));
  ASSERT_TRUE(Guard);
  // Health above 0 is what makes the owner a pickpocket target; setting it to 0 further down turns
  // the same purse into a container's.
  Guard->Health = 100;
  auto* Spawner = Level.Spawn<AWaypointNPCSpawner>(FVector(0, 700, 90));
  ASSERT_TRUE(Spawner);
  // One goblet and three gold are worth 25 + 3 = 28. The value is added for NPC loot and for
  // containers alike.
  const TArray<FGloamSOItemHandle> Purse = Items({{Goblet, 1}, {Gold, 3}});
  EXPECT_EQ(Count(Object({PickUp()}, Guard), Purse), (FCounts{0, 1, 0, 0, 0, 0, 0, 28})) << "a living guard";
  EXPECT_EQ(Count(Object({PickUp()}, Spawner), Purse), (FCounts{0, 1, 0, 0, 0, 0, 0, 28})) << "what a spawner gives out";
  EXPECT_EQ(Count(Object({PickUp()}, Guard), Items({})), (FCounts{0, 1, 0, 0, 0, 0, 0, 0})) << "whatever it holds";

  Guard->Health = 0;
  EXPECT_EQ(Count(Object({PickUp()}, Guard), Purse), (FCounts{1, 0, 0, 0, 0, 0, 0, 28})) << "a dead guard's loot lies in a container";
}

TEST_F(LootTallyTest, WithoutPickUpDataFrameSearchComesBeforeLockpicking) {
  const TArray<FGloamSOItemHandle> Hoard = Items({{Goblet, 4}});
  EXPECT_EQ(Count(Object({PickingLock()}), Hoard), (FCounts{0, 0, 0, 0, 0, 0, 1, 0})) << "a safe adds no value";
  EXPECT_EQ(Count(Object({FrameSearch(), PickingLock()}), Hoard), (FCounts{0, 0, 0, 0, 0, 1, 0, 0}));
  // The pick-up data is listed second here, so its precedence comes from the kind and not from the
  // order in mConfigDataList.
  EXPECT_EQ(Count(Object({PickingLock(), PickUp()}), Hoard), (FCounts{1, 0, 0, 0, 0, 0, 0, 100})) << "pick-up data wins";
  EXPECT_EQ(Count(Object({}), Hoard), FCounts{}) << "an object of no loot kind";
  EXPECT_EQ(Count(nullptr, Hoard), FCounts{});
  EXPECT_EQ(Count(Level.Spawn<AGloamPawn_NPC>(FVector(0, -500, 90)), Hoard), FCounts{}) << "not a smart object";
}

TEST_F(LootTallyTest, TheValueStopsAtTheLargestCountInsteadOfWrapping) {
  // Already the largest INT, so ten more gold would overflow if simply added. The sum is held at
  // 2147483647. The call also passes null for collections and specials, which leaves both out of
  // the count.
  Goblet->mValue = 2147483647;
  FLootTally Tally;
  CountSmartObjectLoot(Object({PickUp()}), Items({{Goblet, 1}, {Gold, 10}}), Tally, nullptr, nullptr);
  EXPECT_EQ(Tally[FLootTally::MonetaryValueOfLootPickedUp], 2147483647);
  EXPECT_EQ(Tally[FLootTally::LootPickedUp], 1);
}

TEST_F(LootTallyTest, CollectionsAreFoundByItemNameAndOwnedPiecesCounted) {
  EXPECT_EQ(FindCollectionContainingName(Relic->GetFName(), Collections), Collection);
  EXPECT_EQ(FindCollectionContainingName(Goblet->GetFName(), Collections), nullptr);
  EXPECT_EQ(FindCollectionContainingName(FName(TEXT("NoSuchItem")), Collections), nullptr);
  // The lookup goes through the current game, so without one even a listed relic is not found. The
  // game is put back before the rest of the test.
  GCurrentGameInfo = nullptr;
  EXPECT_EQ(FindCollectionContainingName(Relic->GetFName(), Collections), nullptr) << "no game";
  GCurrentGameInfo = Game;

  // Starting from -1 shows that both results are written, as 0, even when the function returns
  // false.
  INT Owned = -1, Total = -1;
  EXPECT_FALSE(CountOwnedCollectionPieces(nullptr, &Collections, Owned, Total));
  EXPECT_EQ(Owned, 0);
  EXPECT_EQ(Total, 0);
  auto* Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
  ASSERT_TRUE(Hero);
  Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
  EXPECT_FALSE(CountOwnedCollectionPieces(Hero, nullptr, Owned, Total));

  Collection->mItems.AddItem(Goblet);
  Collections.AddItem(ConstructObject<UGSOCollection>(Level.GetPackage()));
  // Two goblets are one owned piece: pieces are counted by kind, not by amount. The collection now
  // holds relic and goblet, hence 1 of 2.
  Hero->mInventory->AddItem(Goblet, 2, FALSE);
  ASSERT_TRUE(CountOwnedCollectionPieces(Hero, &Collections, Owned, Total));
  EXPECT_EQ(Owned, 1);
  EXPECT_EQ(Total, 2) << "the empty collection counts for nothing";
}

TEST_F(LootTallyTest, TheStatisticsCountTheLootTheHeroTakes) {
  auto* Tracker = ConstructObject<UGloamStatsTracker>(Level.GetPackage());
  const TArray<FGloamSOItemHandle> Taken = Items({{Goblet, 1}, {Gold, 2}});
  AGloamSmartObject* Chest = Object({PickUp()});
  // The message carries the looted object first and a pointer to the item list second, so Taken
  // must live until the tracker has handled the message. The const_cast only fits the pointer to
  // MakePointer's parameter.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(Chest),
                                     FBroadcastValue::MakePointer(const_cast<TArray<FGloamSOItemHandle>*>(&Taken))};
  // Each of the two messages adds one container and 25 + 2 = 27 in value, so all three records end
  // at 2 and 54. Loot from the same chest is counted again each time.
  Tracker->OnStatsMessage(FBroadcastMessage{BROADCAST_LootTaken, 2, Values});
  Tracker->OnStatsMessage(FBroadcastMessage{BROADCAST_LootTaken, 2, Values});
  for (const FGloamStatsRecord* Record : {&Tracker->ProfileRecord, &Tracker->GlobalRecord, &Tracker->GetCurrentRecord()}) {
    EXPECT_EQ(Record->LootCounts[FLootTally::LootPickedUp], 2);
    EXPECT_EQ(Record->LootCounts[FLootTally::MonetaryValueOfLootPickedUp], 54);
  }
  // The count of 1 leaves the list out of the message although Values still has it; the tracker
  // must go by the count and add nothing.
  Tracker->OnStatsMessage(FBroadcastMessage{BROADCAST_LootTaken, 1, Values});
  EXPECT_EQ(Tracker->ProfileRecord.LootCounts[FLootTally::LootPickedUp], 2) << "no item list";
}

}  // namespace
