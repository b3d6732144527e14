// Upgrade managers: the owned steps of upgrade lists and their values, the custom hardest mode's
// allowed list, and the caps and upgrade-effects messages that follow the hero's inventory.
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamPawn_Hero.h"
#include "GloamUpgradeManager.h"
#include "GameContent.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CFall.h"
#include "TestLevelBuilder.h"
#include "UnPackage.h"
#include "UpgradeTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// A running game (difficulty manager and item database) and an inventory the managers read.
class UpgradeManagerTest : public ::testing::Test {
protected:
  // The global is saved before a game of this test's own replaces it. The managers read
  // GCurrentGameInfo when they judge whether an upgrade is available, so it must point at this
  // game before a test asks them anything.
  void SetUp() override {
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The two managers are made only if the spawned game has none, with the game as their outer.
    if (!Game->CustomHardestModeManager) Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    // New empty lists for each test, so the items that CappedItem appends to them are the test's
    // own.
    Game->ItemDatabase->mGearItems = ConstructObject<UGloamInventoryItemSettingsList>(Game);
    Game->ItemDatabase->mConsumableItems = ConstructObject<UGloamInventoryItemSettingsList>(Game);
    GCurrentGameInfo = Game;
    Inventory = ConstructObject<UGloamInventorySystem>(Game);
  }
  void TearDown() override {
    // The receiver holds a bare pointer to Effects, which dies with the fixture, so the
    // subscription has to end here. Subscriber is still null in tests that did not call
    // ListenToUpgradeEffects.
    if (Subscriber) Subscriber->UnsubscribeAll();
    GCurrentGameInfo = SavedGame;
  }

  UGloamInventoryItemSettings* Item(const TCHAR* _Name) {
    return ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(_Name));
  }
  // An item of the database's gear or consumable list, with a cap (none: unlimited).
  UGloamInventoryItemSettings* CappedItem(const TCHAR* _Name, UBOOL _bGear, INT _Cap) {
    // The list an item stands in decides which manager moves its cap: the gear manager for
    // mGearItems, the item manager for mConsumableItems.
    UGloamInventoryItemSettings* Result = Item(_Name);
    UGloamInventoryItemSettingsList* List = _bGear ? Game->ItemDatabase->mGearItems : Game->ItemDatabase->mConsumableItems;
    List->ReferencedObjects.AddItem(Result);
    // INT_MAX stands for no cap, and such an item gets no entry at all. The capacity test counts
    // the entries and relies on this.
    if (_Cap != INT_MAX) {
      // The new cap is added to a copy and the whole list handed back through the setter, so the
      // caps given earlier are kept. AddZeroed returns the new entry's index, and the reference
      // taken from it holds only while the array does not grow.
      TArray<FGloamItemStack> Caps = Inventory->mLimitedAmountItemList;
      FGloamItemStack& Cap = Caps(Caps.AddZeroed());
      Cap.Item = Result;
      Cap.Count = _Cap;
      Inventory->SetLimitedAmountItemList(Caps);
    }
    return Result;
  }
  // The upgrade-effects messages, as their three flags.
  void ListenToUpgradeEffects() {
    // Bound first and subscribed last, so the receiver is in place when the first message comes.
    // The lambda captures nothing; it gets &Effects back as its untyped context and appends one
    // string per message, a character per value: false, false, true becomes "001".
    Subscriber = ConstructObject<UBroadcastSubscriber>(UObject::GetTransientPackage());
    auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(UObject::GetTransientPackage());
    Receiver->Bind(Subscriber, [](const FBroadcastMessage* _Message, void* _Context) {
      std::string Flags;
      for (INT Index = 0; Index < _Message->ValueCount; ++Index) Flags += _Message->Values[Index].GetBoolean() ? '1' : '0';
      static_cast<std::vector<std::string>*>(_Context)->push_back(Flags);
    }, &Effects, FALSE);
    Subscriber->Subscribe(BROADCAST_HUDRefresh);
  }

  // Declared first and so destroyed last, after the other members.
  FTestLevelBuilder Level{TEXT("UpgradeMap")};
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamInventorySystem* Inventory = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
  // One entry per message heard, in order of arrival. Tests clear it between phases to compare
  // only what the next steps send.
  std::vector<std::string> Effects;
};

// With nothing owned the plain value is 1, which changes nothing as a factor, and the OrZero form
// gives 0, which changes nothing as a summand. The increment is the newest owned step's value less
// that of the nearest earlier step that is owned too.
TEST_F(UpgradeManagerTest, TheOwnedStepsGiveTheirValueAndWhatTheNewestAddsOverTheOneBefore) {
  auto* Manager = MakeUpgradeManager(Game, Inventory);
  const TArray<UGloamInventoryItemSettings*> List =
      MakeUpgradeList(Level.GetPackage(), {TEXT("Upgrades_Gear_A1"), TEXT("Upgrades_Gear_A2"), TEXT("Upgrades_Gear_A3")},
                      {2.f, 3.f, 5.f});
  struct FCase {
    const char* Name;
    // Indices into List, whose steps are worth 2, 3 and 5. Owning 0 and 2 gives 5 - 2 = 3, as the
    // step between is not owned; owning all three gives 5 - 3 = 2; owning only 1 has nothing
    // before it to subtract and gives the full 3.
    std::vector<INT> Owned;
    INT Last;
    FLOAT Value, OrZero, Increment;
  } const Cases[] = {
      {"none", {}, -1, 1.f, 0.f, 0.f},
      {"the first", {0}, 0, 2.f, 2.f, 2.f},
      {"only a later one", {1}, 1, 3.f, 3.f, 3.f},
      {"steps 1 and 3", {0, 2}, 2, 5.f, 5.f, 3.f},
      {"all three", {0, 1, 2}, 2, 5.f, 5.f, 2.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Empties the inventory, so the steps of the case before do not count in this one.
    Inventory->SetContent(TArray<FGloamItemStack>());
    for (INT Index : Case.Owned) OwnUpgrade(Inventory, List(Index));
    EXPECT_EQ(Manager->FindLastOwnedUpgrade(List), Case.Last);
    EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValue(List), Case.Value);
    EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValueOrZero(List), Case.OrZero);
    EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeIncrement(List), Case.Increment);
    // The third step is the one asked about, so the answer is true just in the cases whose newest
    // step has index 2.
    EXPECT_EQ(Manager->IsLastOwnedUpgrade(List(2)->GetFName(), List), Case.Last == 2);
  }

  // An owned step without upgrade data is passed over by the increment, and a null step by all.
  Inventory->SetContent(TArray<FGloamItemStack>());
  OwnUpgrade(Inventory, List(0));
  OwnUpgrade(Inventory, List(1));
  OwnUpgrade(Inventory, List(2));
  List(1)->mUpgradeData = nullptr;
  // Step 2 has lost its data, so the subtraction goes back to step 1: 5 - 2 = 3, where it was 5 -
  // 3 = 2 with the data in place.
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeIncrement(List), 3.f);
  List(2)->mUpgradeData = nullptr;
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValue(List), 1.f) << "the last owned step has no data";
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValueOrZero(List), 0.f);
  // The newest owned step now counts as 0 while step 1 still counts as 2, so the increment is 0 -
  // 2 = -2. Callers can get a negative increment without any step being worth less than the one
  // before.
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeIncrement(List), -2.f);
  TArray<UGloamInventoryItemSettings*> WithNull = List;
  // The null goes in at index 3, behind the owned steps, so a search for the newest one meets it
  // and must still answer 2.
  WithNull.AddItem(nullptr);
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(WithNull), 2);
  EXPECT_FALSE(Manager->IsUpgradeOwned(static_cast<const UGloamInventoryItemSettings*>(nullptr)));
  EXPECT_FALSE(Manager->IsUpgradeAvailable(nullptr));
}

// Having a step in the inventory is not enough: it must also be available. The switch narrows what
// is available to mCustomModeAllowedUpgrades, and the values follow because they start from the
// last owned step.
TEST_F(UpgradeManagerTest, TheCustomHardestModeLeavesOnlyTheAllowedStepsAndTheBonusNeedsItsUpgrade) {
  auto* Manager = MakeUpgradeManager(Game, Inventory);
  const TArray<UGloamInventoryItemSettings*> List =
      MakeUpgradeList(Level.GetPackage(), {TEXT("Upgrades_Gear_B1"), TEXT("Upgrades_Gear_B2"), TEXT("Upgrades_Gear_B3")},
                      {2.f, 3.f, 5.f});
  OwnUpgrade(Inventory, List(0));
  OwnUpgrade(Inventory, List(2));
  Game->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, TRUE);
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(List), -1) << "an empty allowed list allows nothing";
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValue(List), 1.f);

  // Steps 0 and 2 are held, steps 0 and 1 allowed. Only step 0 is both, so the index is 0 and the
  // value 2.
  Manager->mUpgrades->mCustomModeAllowedUpgrades.AddItem(List(0));
  Manager->mUpgrades->mCustomModeAllowedUpgrades.AddItem(List(1));
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(List), 0) << "the last owned step is not allowed: the earlier one";
  EXPECT_TRUE(Manager->IsLastOwnedUpgrade(List(0)->GetFName(), List));
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValue(List), 2.f);

  Game->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, FALSE);
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(List), 2);
  // The switch is on again before the global is cleared. With it off the answer would be 2 anyway,
  // and the check would not show that the missing game makes the difference.
  Game->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, TRUE);
  GCurrentGameInfo = nullptr;
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(List), 2) << "without a running game every upgrade is available";
  // Put back at once, as the bonus checks below are meant to run with a game.
  GCurrentGameInfo = Game;

  UGloamUpgrades* Upgrades = Manager->mUpgrades;
  // The bonus item's own value is 0 and does not enter the results: the three getters take their
  // factors from mBonusMultipliers, or give 1 while the item is not owned.
  Upgrades->mBonusUpgrade = MakeUpgradeItem(Level.GetPackage(), TEXT("Upgrades_Gear_Bonus"), 0.f);
  Upgrades->mBonusMultipliers[0] = 1.25f;
  Upgrades->mBonusMultipliers[1] = 1.5f;
  Upgrades->mBonusMultipliers[2] = 2.f;
  // Off before the first read, as the bonus item is not in the allowed list. Between the two reads
  // of the first multiplier only the ownership changes.
  Game->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, FALSE);
  EXPECT_EQ(Manager->GetBonusMultiplier1(), 1.f);
  OwnUpgrade(Inventory, Upgrades->mBonusUpgrade);
  EXPECT_EQ(Manager->GetBonusMultiplier1(), 1.25f);
  EXPECT_EQ(Manager->GetBonusMultiplier2(), 1.5f);
  EXPECT_EQ(Manager->GetBonusMultiplier3(), 2.f);
}

// The rounding is that of floor(x + 0.5), not away from zero: -2.5 gives floor(-2.0) = -2, while
// -2.6 gives floor(-2.1) = -3. Values beyond the integer range end at its limits and NaN gives 0,
// as converting such floats directly is undefined in C++.
TEST(UpgradeCountChangeTest, RoundsHalvesUpAndStaysWithinTheRange) {
  struct FCase {
    FLOAT Change;
    INT Rounded;
  } const Cases[] = {
      {2.5f, 3}, {2.4f, 2}, {2.6f, 3}, {0.5f, 1}, {0.f, 0}, {-2.5f, -2}, {-2.6f, -3}, {-0.5f, 0},
      {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {NAN, 0},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(RoundUpgradeCountChange(Case.Change), Case.Rounded) << Case.Change;
}

// The cap grows by the rounded difference between the new step and the one before, not by the new
// step's whole value. Each round has its own inventory, manager and items, so the second starts
// again from a cap of 10.
TEST_F(UpgradeManagerTest, AGearCapacityStepRaisesTheGearCapsByItsRoundedIncrementAndAnnouncesIt) {
  ListenToUpgradeEffects();
  struct FCase {
    const char* Name;
    FLOAT Increment;
    INT Raised;
  } const Cases[] = {{"2.5 raises by 3", 2.5f, 3}, {"2.4 raises by 2", 2.4f, 2}};
  INT Round = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Effects.clear();
    // Replaces the fixture's member, not a local, because CappedItem writes its caps to that
    // member.
    Inventory = ConstructObject<UGloamInventorySystem>(Game);
    auto* Gear = MakeUpgradeManager<UGloamGearUpgradeManager>(Game, Inventory);
    // The round's number goes into the names, since the items of both rounds are made in the same
    // package.
    const FString Prefix = FString::Printf(TEXT("Upgrades_Gear_Quiver%d_"), Round++);
    // The second step is worth 2 plus the wanted increment, so the difference over the first is
    // just that: 4.5 - 2 = 2.5 is rounded to 3, and 4.4 - 2 = 2.4 to 2.
    Gear->mUpgrades->mGearCapacityUpgrades = MakeUpgradeList(
        Level.GetPackage(), {*(Prefix + TEXT("1")), *(Prefix + TEXT("2"))}, {2.f, 2.f + Case.Increment});
    UGloamInventoryItemSettings* Arrows = CappedItem(*(Prefix + TEXT("Arrow")), TRUE, 10);
    // One below the largest integer, so the first step's 2 would already overflow a plain
    // addition.
    UGloamInventoryItemSettings* NearlyUnlimited = CappedItem(*(Prefix + TEXT("Flare")), TRUE, INT_MAX - 1);
    UGloamInventoryItemSettings* Unlimited = CappedItem(*(Prefix + TEXT("Rope")), TRUE, INT_MAX);
    UGloamInventoryItemSettings* Potion = CappedItem(*(Prefix + TEXT("Potion")), FALSE, 5);

    OwnUpgrade(Inventory, Gear->mUpgrades->mGearCapacityUpgrades(0));
    EXPECT_EQ(Inventory->GetItemMaxCount(Arrows), 12) << "the first step adds all of its value";
    OwnUpgrade(Inventory, Gear->mUpgrades->mGearCapacityUpgrades(1));
    // 10 + 2 = 12 after the first step, then 15 in the first round and 14 in the second.
    EXPECT_EQ(Inventory->GetItemMaxCount(Arrows), 12 + Case.Raised);
    EXPECT_EQ(Inventory->GetItemMaxCount(NearlyUnlimited), INT_MAX) << "held at the unlimited cap, not wrapped";
    EXPECT_EQ(Inventory->GetItemMaxCount(Unlimited), INT_MAX);
    // The entries are those of the arrow, the flare and the potion. The rope must not get one,
    // since an entry would turn an unlimited item into a capped one.
    EXPECT_EQ(Inventory->mLimitedAmountItemList.Num(), 3) << "an item without a cap gets none";
    EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 5) << "consumables are the item manager's";
    // One message per gained step, with the third flag alone set; the item manager's effect steps
    // use the first two.
    EXPECT_EQ(Effects, (std::vector<std::string>{"001", "001"}));

    // Gaining the earlier step again, or another item, changes nothing.
    Effects.clear();
    // The entry is taken out so that the first step can be gained anew while the second is still
    // held. The gained step is then not the newest owned one, and adding its 2 again would count
    // it twice.
    Inventory->RemoveItemEntry(Gear->mUpgrades->mGearCapacityUpgrades(0)->GetFName());
    OwnUpgrade(Inventory, Gear->mUpgrades->mGearCapacityUpgrades(0));
    OwnUpgrade(Inventory, Arrows);
    EXPECT_EQ(Inventory->GetItemMaxCount(Arrows), 12 + Case.Raised);
    EXPECT_TRUE(Effects.empty());
    // Ends this manager's subscriptions before the next round makes another, as both rounds record
    // into the same Effects.
    Gear->mSubscriber->UnsubscribeAll();
  }
}

// The item manager handles losses as well as gains. Capacity steps move the consumable caps
// silently, while effect steps leave the caps alone and send a message both when they are gained
// and when they are lost.
TEST_F(UpgradeManagerTest, ItemCapacityStepsRaiseAndLowerTheConsumableCapsAndEffectStepsAreAnnounced) {
  ListenToUpgradeEffects();
  auto* Items = MakeUpgradeManager<UGloamItemUpgradeManager>(Game, Inventory);
  UGloamUpgrades* Upgrades = Items->mUpgrades;
  Upgrades->mItemCapacityUpgrades =
      MakeUpgradeList(Level.GetPackage(), {TEXT("Item_Satchel_1"), TEXT("Item_Satchel_2")}, {1.f, 3.5f});
  UGloamInventoryItemSettings* Potion = CappedItem(TEXT("Consumables_Health"), FALSE, 5);
  UGloamInventoryItemSettings* Mine = CappedItem(TEXT("Consumables_Mine"), FALSE, 2);
  UGloamInventoryItemSettings* Arrows = CappedItem(TEXT("Consumables_BroadHeadArrow"), TRUE, 10);

  OwnUpgrade(Inventory, Upgrades->mItemCapacityUpgrades(0));
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 6);
  // The step adds 3.5 - 1 = 2.5, rounded to 3: the potion goes from 6 to 9, and the mine from 2 +
  // 1 = 3 to 6.
  OwnUpgrade(Inventory, Upgrades->mItemCapacityUpgrades(1));
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 9) << "2.5 over the step before, rounded up";
  EXPECT_EQ(Inventory->GetItemMaxCount(Mine), 6);
  EXPECT_EQ(Inventory->GetItemMaxCount(Arrows), 10) << "gear is the gear manager's";
  EXPECT_TRUE(Effects.empty()) << "capacity steps send no message";

  // Losing the newest step takes back what it added over the one still owned.
  Inventory->SetLimitedAmountItemList(TArray<FGloamItemStack>());
  // The caps are set anew by hand: the potion where the two steps had left it, the mine at 2,
  // which is less than the 3 about to be taken away.
  for (auto [Item, Cap] : {std::pair{Potion, 9}, std::pair{Mine, 2}}) {
    TArray<FGloamItemStack> Caps = Inventory->mLimitedAmountItemList;
    FGloamItemStack& Entry = Caps(Caps.AddZeroed());
    Entry.Item = Item;
    Entry.Count = Cap;
    Inventory->SetLimitedAmountItemList(Caps);
  }
  // The 2.5 is rounded to 3 before it is subtracted, so 9 falls to 6 and the loss mirrors the
  // gain. Rounding -2.5 itself would give -2 and leave 7. The mine would come to 2 - 3 = -1 and is
  // held at 0.
  Inventory->RemoveItem(Upgrades->mItemCapacityUpgrades(1), 1, FALSE);
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 6);
  EXPECT_EQ(Inventory->GetItemMaxCount(Mine), 0) << "a cap that would fall below 1 becomes 0";
  // No earlier step is left to compare with, so the first step takes back its whole value of 1 and
  // the potion is at its original 5 again.
  Inventory->RemoveItem(Upgrades->mItemCapacityUpgrades(0), 1, FALSE);
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 5);
  EXPECT_TRUE(Effects.empty());

  // The steps that scale the hero's values: first, second, both.
  Upgrades->mFirstEffectUpgrades = MakeUpgradeList(Level.GetPackage(), {TEXT("Item_Vigour_1")}, {1.2f});
  Upgrades->mSecondEffectUpgrades = MakeUpgradeList(Level.GetPackage(), {TEXT("Item_Focus_1")}, {1.2f});
  Upgrades->mSharedEffectUpgrades = MakeUpgradeList(Level.GetPackage(), {TEXT("Item_Spirit_1")}, {1.1f});
  Upgrades->mBonusUpgrade = MakeUpgradeItem(Level.GetPackage(), TEXT("Item_Bonus"), 0.f);
  for (UGloamInventoryItemSettings* Effect : {Upgrades->mFirstEffectUpgrades(0), Upgrades->mSecondEffectUpgrades(0),
                                              Upgrades->mSharedEffectUpgrades(0), Upgrades->mBonusUpgrade}) {
    // The name map is filled by hand, as SetUp gives the database only its gear and consumable
    // lists.
    Game->ItemDatabase->mItemsByName.Set(Effect->GetFName(), Effect);
    OwnUpgrade(Inventory, Effect);
  }
  OwnUpgrade(Inventory, Potion);
  // Five items were gained but four messages came: the potion sends none. The shared step and the
  // bonus step each set both flags in a single message instead of sending one for each value.
  EXPECT_EQ(Effects, (std::vector<std::string>{"100", "010", "110", "110"}));
  Effects.clear();
  // The shared step is left out of the removal, so three messages are expected, in the order of
  // the losses.
  for (UGloamInventoryItemSettings* Effect : {Upgrades->mFirstEffectUpgrades(0), Upgrades->mSecondEffectUpgrades(0),
                                              Upgrades->mBonusUpgrade, Potion}) {
    Inventory->RemoveItem(Effect, 1, FALSE);
  }
  EXPECT_EQ(Effects, (std::vector<std::string>{"100", "010", "110"})) << "a lost potion is no upgrade";
}

// The manager does not toggle its bit on an event. When its upgrade is announced it looks up
// whether the upgrade is owned now, and sets or clears the bit to match.
TEST_F(UpgradeManagerTest, TheFocusManagerMirrorsTheGameFlagUpgradeInTheGameInfosFlagWord) {
  auto* Focus = MakeUpgradeManager<UGloamFocusUpgradeManager>(Game, Inventory);
  Focus->mUpgrades->mGameFlagUpgrade = MakeUpgradeItem(Level.GetPackage(), TEXT("Upgrades_Focus_Key"), 1.f);
  // Another flag is set beforehand to show that the manager touches its own bit alone; writing the
  // whole word would lose it.
  Game->mGameFlags = AGloamGameInfo::GAMEFLAG_PhysicsPush;
  OwnUpgrade(Inventory, Item(TEXT("Upgrades_Focus_Other")));
  EXPECT_EQ(Game->mGameFlags, (DWORD)AGloamGameInfo::GAMEFLAG_PhysicsPush) << "another item";
  OwnUpgrade(Inventory, Focus->mUpgrades->mGameFlagUpgrade);
  EXPECT_EQ(Game->mGameFlags, DWORD(AGloamGameInfo::GAMEFLAG_PhysicsPush) | AGloamGameInfo::GAMEFLAG_FocusUpgradeOwned);

  // Announced while not owned (the custom hardest mode forbids it): the flag is cleared.
  Game->CustomHardestModeManager->SetSwitch(CHM_NoUpgrades, TRUE);
  // Only the announcement is made here. The item is still in the inventory, so the bit goes
  // because the upgrade is no longer available, not because it was lost.
  Inventory->OnItemAcquired(Focus->mUpgrades->mGameFlagUpgrade->GetFName(), FALSE);
  EXPECT_EQ(Game->mGameFlags, (DWORD)AGloamGameInfo::GAMEFLAG_PhysicsPush);

  // Without a game the upgrade would count as available again, so a write would show as the bit
  // coming back. The word is read through the fixture's own pointer, and TearDown restores the
  // global.
  GCurrentGameInfo = nullptr;
  Inventory->OnItemAcquired(Focus->mUpgrades->mGameFlagUpgrade->GetFName(), FALSE);
  EXPECT_EQ(Game->mGameFlags, (DWORD)AGloamGameInfo::GAMEFLAG_PhysicsPush) << "no running game: nothing written";
}

}  // namespace

namespace {

// The hero as the game makes him on the built-in map (from his archetype), with the game's items.
class UpgradeContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT inside a helper returns from that helper alone. The macro makes SetUp stop
    // too, before it uses a map that did not load.
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    // The package has to be loaded before the lists are looked up, as FindObject finds only
    // objects already in memory.
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Prog_GP_Items"), LOAD_None));
    // The database as the game's settings give it (the tests' configuration is empty).
    UGloamInventoryItemDatabase* Database = Map.Game->ItemDatabase;
    ASSERT_TRUE(Database);
    Database->mAllItems = FindObject<UGloamInventoryItemSettingsList>(nullptr, TEXT("Prog_GP_Items.AllItems"));
    Database->mGearItems = FindObject<UGloamInventoryItemSettingsList>(nullptr, TEXT("Prog_GP_Items.GearItems"));
    Database->mConsumableItems = FindObject<UGloamInventoryItemSettingsList>(nullptr, TEXT("Prog_GP_Items.ConsumableItems"));
    ASSERT_TRUE(Database->mAllItems && Database->mGearItems && Database->mConsumableItems);
    // Runs after the three lists are assigned and before play begins, so the items are there to be
    // found by name once the hero is in play.
    Database->Initialize();
    Map.Level->BeginPlay();
    Hero = Map.Hero;
  }
  // The level goes first and the global is restored last, so nothing done while the level is
  // destroyed can overwrite the restored value.
  void TearDown() override {
    Map.Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  UGloamInventoryItemSettings* Find(const TCHAR* _Name) const { return Map.Game->ItemDatabase->FindItem(FName(_Name)); }

  // Initialised as the fixture is constructed and declared ahead of Map, so it holds the value
  // from before the test map exists.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(UpgradeContentTest, TheHerosManagersReadTheGamesUpgradesAndRaiseHisCapsWhenHeGainsSatchelsAndQuivers) {
  // All of the hero's managers share one settings object and read his own inventory, which is why
  // a single gain can be judged by each of them.
  for (UGloamUpgradeManagerBase* Manager : Hero->mUpgradeManagers) {
    ASSERT_TRUE(Manager && Manager->mUpgrades);
    EXPECT_EQ(Manager->mUpgrades->GetPathName(), FString(TEXT("Prog_GP_Settings.Settings_Upgrades")));
    EXPECT_EQ(Manager->mInventory, Hero->mInventory);
  }
  UGloamInventoryItemSettings* Potion = Find(TEXT("Consumables_Health"));
  UGloamInventoryItemSettings* Arrow = Find(TEXT("Consumables_BroadHeadArrow"));
  ASSERT_TRUE(Potion && Arrow);
  UGloamInventorySystem* Inventory = Hero->mInventory;
  // Asserted, not just expected, because every cap below is counted from these two: 3 + 2 = 5 and
  // 20 + 5 = 25 after the first steps.
  ASSERT_EQ(Inventory->GetItemMaxCount(Potion), 3);
  ASSERT_EQ(Inventory->GetItemMaxCount(Arrow), 20);

  // Satchels 2.0 and 4.5, quivers 5.0 and 12.5: each step adds what it has over the one before.
  Inventory->AddItemByName(FName(TEXT("Item_Satchel_1")), 1, FALSE);
  Inventory->AddItemByName(FName(TEXT("Upgrades_Gear_Quiver_1")), 1, FALSE);
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 5);
  EXPECT_EQ(Inventory->GetItemMaxCount(Arrow), 25);
  Inventory->AddItemByName(FName(TEXT("Item_Satchel_2")), 1, FALSE);
  Inventory->AddItemByName(FName(TEXT("Upgrades_Gear_Quiver_2")), 1, FALSE);
  // 4.5 - 2 = 2.5 gives 3 more, so 5 becomes 8; for the arrows 12.5 - 5 = 7.5 gives 8 more, so 25
  // becomes 33.
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 8) << "2.5 more, rounded up";
  EXPECT_EQ(Inventory->GetItemMaxCount(Arrow), 33) << "7.5 more, rounded up";
  // Ten are asked for and eight granted, so the raised cap is what limits adding and not just a
  // number that can be read.
  EXPECT_EQ(Inventory->AddItem(Potion, 10, FALSE), 8);

  // Selling the second satchel back takes its share away again.
  Inventory->RemoveItemByName(FName(TEXT("Item_Satchel_2")), 1, FALSE);
  EXPECT_EQ(Inventory->GetItemMaxCount(Potion), 5);

  // The health step scales his maximum health through the item manager; the falls ask the gear
  // manager for soft landings; the focus ability shows in the game's flag word.
  const UGloamUpgradeManagerBase* Items = Hero->mUpgradeManagers[HEROUPGRADES_Third];
  Inventory->AddItemByName(FName(TEXT("Item_Vigour_1")), 1, FALSE);
  EXPECT_FLOAT_EQ(Items->GetOwnedUpgradeValue(Items->mUpgrades->mFirstEffectUpgrades), 1.25f);
  // Asked once before the upgrade is gained and once after. The fall code gets its answer through
  // this hook, which counts as handled only while the hero owns the step.
  EXPECT_FALSE(FGloamFallUpgradeQuery::Hook().BroadcastUntilHandled(Hero));
  Inventory->AddItemByName(FName(TEXT("Upgrades_Gear_SoftLanding")), 1, FALSE);
  EXPECT_TRUE(FGloamFallUpgradeQuery::Hook().BroadcastUntilHandled(Hero));
  // He starts with the focus ability (his archetype's inventory, so no acquisition is heard): the
  // flag follows what he holds whenever its acquisition is announced.
  const FName Focus(TEXT("Upgrades_Focus_Awakening"));
  ASSERT_TRUE(Inventory->HasItem(Focus));
  // The acquisition is announced by hand, which makes the manager compare the flag with what he
  // holds.
  Inventory->OnItemAcquired(Focus, FALSE);
  EXPECT_TRUE(Map.Game->mGameFlags & AGloamGameInfo::GAMEFLAG_FocusUpgradeOwned);
  Inventory->RemoveItemByName(Focus, 1, FALSE);
  // The same announcement for an item he no longer has: ownership is looked up anew, so the flag
  // is cleared although the message speaks of a gain.
  Inventory->OnItemAcquired(Focus, FALSE);
  EXPECT_FALSE(Map.Game->mGameFlags & AGloamGameInfo::GAMEFLAG_FocusUpgradeOwned);
}

}  // namespace
