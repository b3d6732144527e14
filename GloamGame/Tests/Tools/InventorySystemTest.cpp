// The inventory: capped counts, the item messages in their order, money for valuables, removal,
// the rune rule, its checkpoint share (and damaged ones), the console listing, the level-script
// event, and the shop's locked and unlocked stock.
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamRecordArchives.h"
#include "GloamSeqEvt_InventoryItemCountChanged.h"
#include "Menus/GloamUIMenu.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Writes every item message it hears as text, and may act on each (a listener that changes the
// inventory while it hears of it).
class UInventoryTestListener : public UObject, public BroadcastReceiver {
  // InventoryTest must be the package name that SetUp registers below, since that registration is
  // what brings this class in.
  DECLARE_CLASS(UInventoryTestListener, UObject, 0, InventoryTest)

public:
  // Lines stand in the order of delivery until Take() hands them out and empties the list.
  NOT_REFLECTED std::vector<std::string> Heard;
  NOT_REFLECTED std::function<void(const FBroadcastMessage&)> OnHeard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    std::string Line;
    if (_Message.Channel == BROADCAST_ItemAcquired) {
      Line = "acquired " + std::string(*_Message.GetValue(0)->GetName().ToString()) +
             (_Message.GetValue(1)->GetBoolean() ? " flag" : "");
    } else if (_Message.Channel == BROADCAST_ItemCountChanged) {
      // The message carries the new count in value 1 and the old one in value 2, so they are read
      // in reverse to print old->new. An add from 0 to 3 becomes "changed Name 0->3".
      Line = "changed " + std::string(*_Message.GetValue(0)->GetName().ToString()) + " " +
             std::to_string(_Message.GetValue(2)->GetInteger()) + "->" + std::to_string(_Message.GetValue(1)->GetInteger()) +
             (_Message.GetValue(3)->GetBoolean() ? " flag" : "");
    } else {
      // Other channels leave no line and do not reach OnHeard either.
      return;
    }
    // Stored before the reaction runs: if OnHeard adds an item, the messages of that nested add
    // come in after this line and the order stays true.
    Heard.push_back(Line);
    if (OnHeard) OnHeard(_Message);
  }
};
IMPLEMENT_CLASS(UInventoryTestListener) { IMPLEMENTS(BroadcastReceiver); }

namespace {

using Lines = std::vector<std::string>;

// Gives each test an inventory owned by a game info, a database holding three known items, and a
// listener that hears every item message. Tests change the inventory, then compare what Take()
// returns with the lines they expect.
class InventorySystemTest : public testing::Test {
protected:
  InventorySystemTest() : Level(TEXT("InventoryMap")) {}

  void SetUp() override {
    // SetUp runs for every test but the registration lasts for the whole process, so it happens
    // only the first time.
    if (!UObject::IsNativePackageRegistered(TEXT("InventoryTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("InventoryTest"), [](FNativePackageContents& P) { P.Class<UInventoryTestListener>(); });
    }
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    GCurrentGameInfo = Game;
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    Database = Game->ItemDatabase;
    // Only CommonLoots is left as a category, so of the three items below the cup alone is a
    // valuable.
    Database->mCategories.Empty();
    Database->mCategories.AddItem(FGloamInventoryItemCategory{FString(TEXT("CommonLoots")), FString(TEXT("Loot")),
                                                              FGloamInventoryItemCategory::CATEGORYFLAG_Valuable});
    Gold = MakeItem(TEXT("Core_Gold"));
    // Has a worth of 2 but no valuable category, which lets a test show that worth alone pays
    // nothing.
    Arrow = MakeItem(TEXT("Consumables_BroadHeadArrow"), 2);
    Cup = MakeItem(TEXT("CommonLoots_Cup"), 25);
    // The game info owns the game's inventories.
    Inventory = ConstructObject<UGloamInventorySystem>(Game);
    Listener = ConstructObject<UInventoryTestListener>(Level.GetPackage());
    Subscriber = ConstructObject<UBroadcastSubscriber>(Level.GetPackage());
    // The listener only receives; the subscriber is what hears the channel group and passes both
    // item channels on to it.
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Listener), FALSE);
    Subscriber->Subscribe(BROADCAST_InventoryItems);
  }
  void TearDown() override {
    // The subscription must not outlive the test, or messages of a later one could still reach
    // this listener.
    Subscriber->UnsubscribeAll();
    GCurrentGameInfo = SavedGame;
  }

  // Entering the item under its name is what lets the calls by name, such as AddItemByName and the
  // gold helper, find it.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name, INT _Value = 0) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(_Name));
    Item->mValue = _Value;
    Database->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  }
  INT Count(const UGloamInventoryItemSettings* _Item) const { return Inventory->GetItemCount(_Item->GetFName()); }
  // Emptying the list on each call means a check sees only what was heard since the last one.
  // Tests also call it bare to throw away the messages of their preparation.
  Lines Take() {
    Lines Out = Listener->Heard;
    Listener->Heard.clear();
    return Out;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamInventoryItemDatabase* Database = nullptr;
  UGloamInventoryItemSettings* Gold = nullptr;
  UGloamInventoryItemSettings* Arrow = nullptr;
  UGloamInventoryItemSettings* Cup = nullptr;
  UGloamInventorySystem* Inventory = nullptr;
  UInventoryTestListener* Listener = nullptr;
  UBroadcastSubscriber* Subscriber = nullptr;
};

TEST_F(InventorySystemTest, AddingIsCappedAndAnnouncedAcquiredFirstThenTheCount) {
  Inventory->SetLimitedAmountItemList({FGloamItemStack{Arrow, 3}});
  // The answer is the count afterwards, not the amount added: 5 asked with a cap of 3 gives 3. The
  // flag passed here reappears in both messages.
  EXPECT_EQ(Inventory->AddItem(Arrow, 5, TRUE), 3);
  EXPECT_EQ(Take(), (Lines{"acquired Consumables_BroadHeadArrow flag", "changed Consumables_BroadHeadArrow 0->3 flag"}));
  EXPECT_TRUE(Inventory->IsItemNew(Arrow->GetFName()));
  EXPECT_TRUE(Inventory->IsItemAtMaxCount(Arrow));

  // Already at the cap, so the count stays 3 and is still the answer.
  EXPECT_EQ(Inventory->AddItem(Arrow, 1, FALSE), 3);
  EXPECT_EQ(Take(), Lines{}) << "a count that does not change is not announced";

  // Nothing to add, an unknown name, no item: nothing changes.
  EXPECT_EQ(Inventory->AddItem(Gold, 0, FALSE), 0);
  EXPECT_EQ(Inventory->AddItem(Gold, -4, FALSE), 0);
  EXPECT_EQ(Inventory->AddItemByName(FName(TEXT("Core_Nothing")), 2, FALSE), 0);
  EXPECT_EQ(Inventory->AddItem((UGloamInventoryItemSettings*)nullptr, 2, FALSE), 0);
  EXPECT_EQ(Take(), Lines{});
  // Only the arrow has an entry: the refused calls left none behind, not even one with a count of
  // 0.
  EXPECT_EQ(Inventory->mItemCounts.Num(), 1);

  // By name through the database; an item capped at 0 enters as an entry, but not as new.
  EXPECT_EQ(Inventory->AddItemByName(FName(TEXT("Core_Gold")), 4, FALSE), 4);
  Inventory->mLimitedAmountItemList.AddItem(FGloamItemStack{Cup, 0});
  EXPECT_EQ(Inventory->AddItem(Cup, 1, FALSE), 0);
  // The entry exists with a count of 0, so having an entry and having the item are different
  // questions.
  EXPECT_TRUE(Inventory->mItemCounts.HasKey(Cup->GetFName()));
  EXPECT_FALSE(Inventory->IsItemNew(Cup->GetFName()));
}

// Money, experience and focus points by their names; amounts of 0 or less change nothing; the
// stacks' validity and worth.
TEST_F(InventorySystemTest, TheGoldAndExperienceHelpersAndTheStacks) {
  // SetUp makes only the gold, so the experience and focus items must be entered before their
  // helpers can find them.
  UGloamInventoryItemSettings* XP = MakeItem(TEXT("Core_XP"));
  MakeItem(TEXT("Core_FocusPoint"));
  EXPECT_EQ(Inventory->AddGold(0, FALSE), 0);
  EXPECT_EQ(Inventory->AddGold(-5, FALSE), 0);
  // A negative removal must not turn into an addition.
  EXPECT_EQ(Inventory->RemoveGold(-5, FALSE), 0);
  EXPECT_EQ(Inventory->AddXP(0, FALSE), 0);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Inventory->AddGold(7, FALSE), 7);
  // Both helpers answer the new total: 7, then 7 - 2 = 5.
  EXPECT_EQ(Inventory->RemoveGold(2, FALSE), 5);
  EXPECT_EQ(Inventory->GetGold(), 5);
  EXPECT_EQ(Inventory->AddXP(3, FALSE), 3);
  EXPECT_EQ(Count(XP), 3);
  EXPECT_EQ(Inventory->GetFocusPoints(), 0);
  // Setting the count it has changes nothing and answers it.
  EXPECT_EQ(Inventory->SetItemCount(Gold->GetFName(), 5, FALSE), 5);
  Take();
  EXPECT_EQ(Inventory->SetItemCount(Gold->GetFName(), 5, FALSE), 5);
  EXPECT_EQ(Take(), Lines{});

  EXPECT_FALSE((FGloamItemStack{Cup, -1}).IsValid());
  // A stack of 0 is valid; a negative count or a missing item is not.
  EXPECT_TRUE((FGloamItemStack{Cup, 0}).IsValid());
  EXPECT_FALSE((FGloamItemStack{nullptr, 1}).IsValid());
  // 3 cups of 25 make 75, and without an item the worth is 0 instead of a null access.
  EXPECT_EQ((FGloamItemStack{Cup, 3}).GetTotalValue(), 75);
  EXPECT_EQ((FGloamItemStack{nullptr, 3}).GetTotalValue(), 0);
  // A valuable's worth is paid through the gold helper.
  EXPECT_EQ(Inventory->AddItem(Cup, 2, FALSE), 2);
  // The 5 gold from before plus 2 cups of 25.
  EXPECT_EQ(Inventory->GetGold(), 55);
}

TEST_F(InventorySystemTest, ALoweredCapKeepsTheCountUntilTheNextAdd) {
  // The same item stands twice with different caps, to show which entry is read and which are
  // written.
  Inventory->SetLimitedAmountItemList({FGloamItemStack{Arrow, 10}, FGloamItemStack{Arrow, 99}});
  EXPECT_EQ(Inventory->GetItemMaxCount(Arrow), 10) << "the first entry counts";
  Inventory->AddItem(Arrow, 9, FALSE);
  Take();
  Inventory->SetItemMaxCount(Arrow, 4);
  EXPECT_EQ(Inventory->mLimitedAmountItemList(1).Count, 4) << "every entry of the item";
  // Lowering the cap takes nothing away by itself.
  EXPECT_EQ(Count(Arrow), 9);
  // The add is what applies the new cap: 9 + 1 is cut to 4, so adding one arrow lowers the count
  // by five, and the message says so.
  EXPECT_EQ(Inventory->AddItem(Arrow, 1, FALSE), 4);
  EXPECT_EQ(Take(), Lines{"changed Consumables_BroadHeadArrow 9->4"});
  Inventory->SetItemMaxCount(Gold, 5);
  // Setting a cap works only on entries that are there, so the gold stays unlimited.
  EXPECT_EQ(Inventory->GetItemMaxCount(Gold), UGloamInventorySystem::UnlimitedCount) << "no entry is added";
}

TEST_F(InventorySystemTest, ValuablesPayTheirWorthForWhatWasAskedWhateverTheCap) {
  Inventory->SetLimitedAmountItemList({FGloamItemStack{Cup, 1}});
  // Only 1 of the 3 cups fits under the cap, but the gold is paid for all 3 asked: 3 * 25 = 75.
  EXPECT_EQ(Inventory->AddItem(Cup, 3, FALSE), 1);
  EXPECT_EQ(Count(Gold), 75);
  // A worth outside a valuable category pays nothing.
  Inventory->AddItem(Arrow, 3, FALSE);
  EXPECT_EQ(Count(Gold), 75);
}

TEST_F(InventorySystemTest, CountsAndWorthSaturateAtTheUnlimitedCap) {
  // Quietly: the game's statistics, which outlive the test, add up the gold they hear of.
  Inventory->mPublisher = nullptr;
  const INT Max = std::numeric_limits<INT>::max();
  // One below the largest INT, so the next add has to cross the limit.
  EXPECT_EQ(Inventory->AddItem(Arrow, Max - 1, FALSE), Max - 1);
  // 2147483646 + 5 does not fit into an INT; the count stops at 2147483647 instead of turning
  // negative.
  EXPECT_EQ(Inventory->AddItem(Arrow, 5, FALSE), Max) << "no wrap past the largest count";
  EXPECT_TRUE(Inventory->IsItemAtMaxCount(Arrow)) << "an unlisted item is at its maximum only there";
  // 100 million cups of 25 are worth more than a count can hold.
  Inventory->AddItem(Cup, 100000000, FALSE);
  // The worth would be 2500000000, above the largest INT of 2147483647, so the gold is held at
  // that limit.
  EXPECT_EQ(Count(Gold), Max);
  // The arrows alone are already at the limit, so the total over the items has to saturate as
  // well.
  EXPECT_EQ(Inventory->GetTotalItemCount(FString()), Max);
}

TEST_F(InventorySystemTest, RemovingStopsAtZeroKeepsTheEntryAndAlwaysAnnounces) {
  Inventory->AddItem(Arrow, 3, FALSE);
  Take();
  // 5 are asked of 3, and the count stops at 0.
  EXPECT_EQ(Inventory->RemoveItem(Arrow, 5, FALSE), 0);
  // HasItem goes by the count, while the listing below still names the item because its entry
  // stays.
  EXPECT_FALSE(Inventory->HasItem(Arrow->GetFName()));
  TArray<FName> Names;
  Inventory->GetInventoryItems(Names, FString());
  EXPECT_EQ(Names, TArray<FName>({Arrow->GetFName()}));
  // Nothing is left to take, yet 0->0 is announced. Adding differs: there an unchanged count stays
  // silent.
  EXPECT_EQ(Inventory->RemoveItem(Arrow, 1, TRUE), 0);
  EXPECT_EQ(Take(), (Lines{"changed Consumables_BroadHeadArrow 3->0", "changed Consumables_BroadHeadArrow 0->0 flag"}));
  // Without an entry, or with an amount of 0, the removal does nothing and is silent.
  EXPECT_EQ(Inventory->RemoveItem(Gold, 1, FALSE), 0) << "no entry";
  EXPECT_EQ(Inventory->RemoveItem(Arrow, 0, FALSE), 0);
  EXPECT_EQ(Take(), Lines{});

  // TRUE only when there was an entry to take out, so the second call answers FALSE and a single
  // message is heard.
  EXPECT_TRUE(Inventory->RemoveItemEntry(Arrow->GetFName()));
  EXPECT_FALSE(Inventory->RemoveItemEntry(Arrow->GetFName()));
  EXPECT_EQ(Take(), Lines{"changed Consumables_BroadHeadArrow 0->0"});
}

TEST_F(InventorySystemTest, SettingACountAddsOrRemovesTheDifferenceAndContentIsQuiet) {
  Inventory->AddItem(Arrow, 4, FALSE);
  Take();
  EXPECT_EQ(Inventory->SetItemCount(Arrow->GetFName(), 0, TRUE), 0);
  // A negative count is taken as 0, which the arrow already has.
  EXPECT_EQ(Inventory->SetItemCount(Arrow->GetFName(), -3, FALSE), 0);
  // From no entry to 2 is an add of 2, so it goes through the rules of adding and pays 2 * 25
  // gold.
  EXPECT_EQ(Inventory->SetItemCount(Cup->GetFName(), 2, FALSE), 2);
  EXPECT_EQ(Count(Gold), 50) << "money comes with a set count too";
  // Only the first message is checked; those for the cups and their gold stand behind it.
  EXPECT_EQ(Take()[0], "changed Consumables_BroadHeadArrow 4->0 flag");

  // Replaces everything held so far: the cups and the 50 gold go, the record without an item and
  // the one with a count of 0 leave no entry, and only the arrow remains.
  Inventory->SetContent({FGloamItemStack{Arrow, 2}, FGloamItemStack{nullptr, 5}, FGloamItemStack{Gold, 0}, FGloamItemStack{Arrow, 7}});
  EXPECT_EQ(Take(), Lines{});
  EXPECT_EQ(Count(Arrow), 7) << "the later record wins";
  EXPECT_EQ(Inventory->mItemCounts.Num(), 1);
}

TEST_F(InventorySystemTest, TheRuneDistrictGivesItsFocusPointsOnce) {
  UGloamInventoryItemSettings* Focus = MakeItem(TEXT("Core_FocusPoint"));
  // The rule's variable and map are set here, so the test does not depend on their defaults.
  Inventory->RuneCollectedVariable = TEXT("LD_000_Core_GlobalVar.b_Rune");
  Inventory->RuneDistrictMapName = TEXT("ElsewhereMap");
  EXPECT_EQ(Inventory->AddItem(Focus, 1, FALSE), 1);
  EXPECT_EQ(Inventory->AddItem(Focus, 1, FALSE), 2) << "outside the district";
  // The upper-case name has to match the map's own, so case does not count.
  Inventory->RuneDistrictMapName = GetPersistentMapName().ToUpper();
  // An empty name would leave the district undefined and make the next checks worthless.
  ASSERT_FALSE(Inventory->RuneDistrictMapName.IsEmpty());
  // The first add inside the district still counts, and it sets the variable that stops the next
  // one.
  EXPECT_EQ(Inventory->AddItem(Focus, 1, FALSE), 3);
  EXPECT_EQ(Game->mLevelScriptGlobals.GetValue(TEXT("LD_000_Core_GlobalVar.b_Rune")), 1);
  // The refused add answers 0, not the count it leaves untouched, which is still 3.
  EXPECT_EQ(Inventory->AddItem(Focus, 1, FALSE), 0);
  EXPECT_EQ(Count(Focus), 3);
}

TEST_F(InventorySystemTest, ACheckpointReadsBackAndAnnouncesEveryEntryWithTheFlag) {
  Inventory->SetLimitedAmountItemList({FGloamItemStack{Arrow, 6}});
  Inventory->AddItem(Arrow, 4, FALSE);
  Inventory->AddItem(Gold, 9, FALSE);
  TArray<BYTE> Record;
  CreateCheckpointRecord(Record, [&](FArchive& Ar) { Inventory->WriteCheckpointData(Ar); });

  Inventory->ClearInventory();
  // Clearing the counts is not relied on to clear the caps, so both are emptied and what is found
  // later must come from the record.
  Inventory->mLimitedAmountItemList.Empty();
  Take();
  ASSERT_TRUE(ApplyCheckpointRecord(Record, [&](FArchive& Ar) { Inventory->ReadCheckpointData(Ar); }));
  EXPECT_EQ(Count(Arrow), 4);
  EXPECT_EQ(Count(Gold), 9);
  EXPECT_EQ(Inventory->GetItemMaxCount(Arrow), 6);
  Lines Heard = Take();
  // The order in which the entries are walked is no promise, so the lines are sorted before they
  // are compared.
  std::sort(Heard.begin(), Heard.end());
  // Old and new count are the same in these messages: reading back tells listeners where a count
  // stands, not that it moved. No item is announced as acquired.
  EXPECT_EQ(Heard, (Lines{"changed Consumables_BroadHeadArrow 4->4 flag", "changed Core_Gold 9->9 flag"}));
}

TEST_F(InventorySystemTest, ADamagedCheckpointLeavesTheInventoryAsItWas) {
  struct FCase {
    const char* Name;
    std::function<void(FArchive&)> Write;
  };
  FName ArrowName = Arrow->GetFName();
  // The record holds the number of entries, a name and a count for each, the number of caps, then
  // an item and a cap for each. Each case breaks one part of that; the last one promises two
  // entries and ends after the first.
  const FCase Cases[] = {
      {"a negative count", [&](FArchive& Ar) { INT N = 1, C = -2, Caps = 0; Ar << N << ArrowName << C << Caps; }},
      {"more entries than bytes", [&](FArchive& Ar) { INT N = 100000; Ar << N; }},
      {"a negative number of entries", [&](FArchive& Ar) { INT N = -1; Ar << N; }},
      {"a cap without an item", [&](FArchive& Ar) {
         // No entries and one cap, so the reader gets as far as the caps before it meets the
         // damage.
         INT N = 0, Caps = 1, Cap = 3;
         UObject* None = nullptr;
         Ar << N << Caps << None << Cap;
       }},
      {"a negative cap", [&](FArchive& Ar) {
         INT N = 0, Caps = 1, Cap = -3;
         UObject* Item = Arrow;
         Ar << N << Caps << Item << Cap;
       }},
      {"cut short", [&](FArchive& Ar) { INT N = 2, C = 1; Ar << N << ArrowName << C; }},
  };
  // This count and cap are what must survive, and no damaged record contains the gold, so nothing
  // can restore it by chance.
  Inventory->AddItem(Gold, 9, FALSE);
  Inventory->SetLimitedAmountItemList({FGloamItemStack{Gold, 20}});
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TArray<BYTE> Record;
    CreateCheckpointRecord(Record, Case.Write);
    // Drops the messages of the preparation, so that the last check of the round hears only the
    // failed read.
    Take();
    FOutputDeviceMemory Log;
    GLog->AddOutputDevice(&Log);
    EXPECT_FALSE(ApplyCheckpointRecord(Record, [&](FArchive& Ar) { Inventory->ReadCheckpointData(Ar); }));
    // The device is local to this round, so the log must let go of it before it is destroyed.
    GLog->RemoveOutputDevice(&Log);
    EXPECT_NE(std::string(*Log.GetText()).find("the inventory is kept"), std::string::npos);
    EXPECT_EQ(Count(Gold), 9);
    // A single entry means that no arrow from the readable part of a record slipped in before the
    // read failed.
    EXPECT_EQ(Inventory->mItemCounts.Num(), 1);
    EXPECT_EQ(Inventory->GetItemMaxCount(Gold), 20);
    EXPECT_EQ(Take(), Lines{});
  }
}

TEST_F(InventorySystemTest, ListenersThatAddItemsWhileAllAreAnnouncedAreSafe) {
  for (const TCHAR* Name : {TEXT("Core_A"), TEXT("Core_B"), TEXT("Core_C"), TEXT("Core_D")}) Inventory->AddItem(MakeItem(Name), 1, FALSE);
  TArray<BYTE> Record;
  CreateCheckpointRecord(Record, [&](FArchive& Ar) { Inventory->WriteCheckpointData(Ar); });
  // Each announcement brings a new item in: the map grows under the walk.
  INT Added = 0;
  Listener->OnHeard = [&](const FBroadcastMessage&) {
    // Each add is announced and comes back here, so the limit of 8 ends the recursion. The number
    // is raised while the arguments are evaluated, before AddItem runs, so a nested call already
    // sees the next one.
    if (Added < 8) Inventory->AddItem(MakeItem(*FString::Printf(TEXT("Core_New%d"), Added++)), 1, FALSE);
  };
  Take();
  ASSERT_TRUE(ApplyCheckpointRecord(Record, [&](FArchive& Ar) { Inventory->ReadCheckpointData(Ar); }));
  // The four restored items and at least one added by the listener; how many more survive is left
  // open.
  EXPECT_GE(Inventory->mItemCounts.Num(), 5);
  // Clearing announces its entries too, with the same listener attached, and must still end with
  // an empty map.
  EXPECT_TRUE(Inventory->ClearInventory());
  EXPECT_EQ(Inventory->mItemCounts.Num(), 0);
  // The function refers to the local Added, so it is dropped before that variable goes out of
  // scope.
  Listener->OnHeard = nullptr;
}

TEST_F(InventorySystemTest, ClearingTellsEveryEntryOnlyForALiveOwnerInARunningGame) {
  Inventory->AddItem(Arrow, 2, FALSE);
  Take();
  // Made inside the level's package instead of the game info, which is what leaves it without an
  // owner.
  auto* Loose = ConstructObject<UGloamInventorySystem>(Level.GetPackage());
  Loose->AddItem(Arrow, 2, FALSE);
  Take();
  // It is cleared all the same and answers TRUE; only the messages are held back.
  EXPECT_TRUE(Loose->ClearInventory());
  EXPECT_EQ(Take(), Lines{}) << "no owner";
  EXPECT_TRUE(Inventory->ClearInventory());
  EXPECT_EQ(Take(), Lines{"changed Consumables_BroadHeadArrow 2->0"});
  EXPECT_EQ(Inventory->mItemCounts.Num(), 0);
}

TEST_F(InventorySystemTest, TheConsoleListingShowsTheKnownItemsWithTheirNames) {
  Inventory->AddItem(Arrow, 12, FALSE);
  // Written straight into the map, because adding by name would refuse an item the database does
  // not know.
  Inventory->mItemCounts.Set(FName(TEXT("Core_Unknown")), 3);
  // Below the largest INT, yet printed as "inf" by the listing.
  Inventory->mItemCounts.Set(Gold->GetFName(), 2000000000);
  FOutputDeviceMemory Out;
  // The listing goes to this device, so its text can be read back.
  Inventory->mConsole = &Out;
  Inventory->ListToConsole();
  const std::string Text(*Out.GetText());
  // The columns are the count, the display name and the object's name. No category matches
  // Consumables here, so the display name is the "?" and key of a missing text.
  EXPECT_NE(Text.find(" 12 ?Consumables_BroadHeadArrow (Consumables_BroadHeadArrow)"), std::string::npos) << Text;
  EXPECT_NE(Text.find("inf ?Core_Gold (Core_Gold)"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Core_Unknown"), std::string::npos) << "the database does not hold it";
}

TEST_F(InventorySystemTest, TheLevelScriptsEventsFireForTheirOwnItemWithTheCounts) {
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  // The event has to sit in a sequence of the level to be found when a count changes.
  Level.GetLevel()->GameSequences.AddItem(Sequence);
  auto* Event = ConstructObject<UGloamSeqEvt_InventoryItemCountChanged>(Sequence);
  Sequence->AddSequenceObject(Event);
  Event->mItem = Arrow;
  auto* NoItem = ConstructObject<UGloamSeqEvt_ArrowCountChanged>(Sequence);
  Sequence->AddSequenceObject(NoItem);
  Inventory->AddItem(Gold, 3, FALSE);
  EXPECT_EQ(Event->mNewCount, 0) << "another item";
  // Two changes of the arrow follow, 0->3 with the flag and 3->2 without. The event fires for both
  // and keeps the values of the second.
  Inventory->AddItem(Arrow, 3, TRUE);
  Inventory->RemoveItem(Arrow, 1, FALSE);
  EXPECT_EQ(Event->mOldCount, 3);
  EXPECT_EQ(Event->mNewCount, 2);
  EXPECT_FALSE(Event->bCountFlag);
  EXPECT_EQ(Event->TriggerCount, 2);
  EXPECT_EQ(NoItem->TriggerCount, 0) << "an event without an item never fires";
}

TEST_F(InventorySystemTest, NewItemsAreAskedByPrefixAndForgottenOneByOne) {
  // An unset name asks about all new items, and there are none yet.
  EXPECT_FALSE(Inventory->HasNewItemInCategory(FName()));
  Inventory->AddItem(Arrow, 1, FALSE);
  Inventory->AddItem(Arrow, 1, FALSE);
  // The second add of the same item does not enter its name again.
  EXPECT_EQ(Inventory->mNewItemNames.Num(), 1);
  EXPECT_TRUE(Inventory->HasNewItemInCategory(FName()));
  // The prefix matches without regard to case.
  EXPECT_TRUE(Inventory->HasNewItemInCategory(FName(TEXT("consumables"))));
  EXPECT_FALSE(Inventory->HasNewItemInCategory(FName(TEXT("Core"))));
  Inventory->ClearNewItem(Arrow->GetFName());
  EXPECT_FALSE(Inventory->IsItemNew(Arrow->GetFName()));
}

// Builds on the inventory tests so that the same listener is attached, which is how the shop's
// silence can be shown.
class ShopTest : public InventorySystemTest {
protected:
  void SetUp() override {
    // Runs first, because the shop is constructed inside the Game it spawns.
    InventorySystemTest::SetUp();
    Shop = ConstructObject<UGloamInventorySystem_Shop>(Game);
  }
  UGloamInventorySystem_Shop* Shop = nullptr;
};

TEST_F(ShopTest, ItLocksAndUnlocksOnlyWhatItHoldsAndAnnouncesNothing) {
  EXPECT_FALSE(Shop->LockItem(Arrow)) << "not in stock";
  EXPECT_FALSE(Shop->UnlockItem(Arrow));
  Shop->AddItem(Arrow, 2, FALSE);
  EXPECT_EQ(Take(), Lines{});
  // Being in stock is not enough: unlocking needs a lock to take away.
  EXPECT_FALSE(Shop->UnlockItem(Arrow)) << "never locked";
  EXPECT_TRUE(Shop->LockItem(Arrow));
  EXPECT_FALSE(Shop->LockItem(Arrow)) << "already locked";
  EXPECT_TRUE(Shop->IsItemLocked(Arrow));
  // Unlocking is remembered as a state of its own, so an item is locked, unlocked or neither, as
  // it was when first added.
  EXPECT_TRUE(Shop->UnlockItem(Arrow));
  EXPECT_FALSE(Shop->IsItemLocked(Arrow));
  EXPECT_TRUE(Shop->IsItemNameUnlocked(Arrow->GetFName()));
  EXPECT_FALSE(Shop->IsItemNameUnlocked(FName(TEXT("Core_Nothing"))));

  // A checkpoint carries the lists after the counts.
  Shop->AddItem(Gold, 1, FALSE);
  Shop->LockItem(Gold);
  TArray<BYTE> Record;
  CreateCheckpointRecord(Record, [&](FArchive& Ar) { Shop->WriteCheckpointData(Ar); });
  // The stock is left alone and only the two lists are emptied, so the locks found below must come
  // from the record.
  Shop->EmptyLockedItemNames();
  Shop->EmptyUnlockedItemNames();
  ASSERT_TRUE(ApplyCheckpointRecord(Record, [&](FArchive& Ar) { Shop->ReadCheckpointData(Ar); }));
  // Each name returns to its own list: the gold was locked and the arrow unlocked when the record
  // was written.
  EXPECT_TRUE(Shop->IsItemLocked(Gold));
  EXPECT_TRUE(Shop->IsItemUnlocked(Arrow));

  // Taking an entry out takes its name out of the lists.
  EXPECT_TRUE(Shop->RemoveItemEntry(Arrow->GetFName()));
  EXPECT_FALSE(Shop->IsItemUnlocked(Arrow));
  EXPECT_TRUE(Shop->ClearInventory());
  // Clearing the stock clears the gold's lock with it, so no lock is left for an item the shop no
  // longer holds.
  EXPECT_EQ(Shop->mLockedItemNames.Num(), 0);
  // Covers everything since the first add: locking, reading back, removing an entry and clearing
  // were all silent.
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(ShopTest, ACompletedObjectiveTakesTheItemsItWatchedOutOfTheShop) {
  // Enters the shop among the game's managers; without this call the objective messages below
  // would not concern it.
  Shop->Initialize();
  EXPECT_TRUE(Game->Managers.ContainsItem(Shop));
  Shop->AddItem(Arrow, 2, FALSE);
  Shop->AddItem(Cup, 1, FALSE);
  Shop->LockItem(Arrow);
  auto* Objective = ConstructObject<UGloamObjective>(Level.GetPackage());
  // The unset entry must be passed over without harm.
  Objective->mWatchedItems = {Arrow, nullptr};
  UBroadcastPublisher* Objectives = ConstructObject<UBroadcastPublisher>(Level.GetPackage());
  Objectives->SetChannel(BROADCAST_ObjectiveSummary);
  // With nobody on the channel the messages below would go nowhere, and the checks would say
  // nothing about the shop.
  ASSERT_TRUE(Objectives->IsSubscribed());
  // The mask travels as a pointer to this parameter, so it is valid only while Publish runs. The 2
  // in the message is the number of values in the array.
  auto Summary = [&](DWORD _Mask) {
    const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(Objective), FBroadcastValue::MakePointer(&_Mask)};
    Objectives->Publish(FBroadcastMessage{BROADCAST_ObjectiveSummary, 2, Values});
  };
  Summary(1u << OBJEVENT_Activated);
  EXPECT_TRUE(Shop->mItemCounts.HasKey(Arrow->GetFName())) << "not completed";
  // A second bit is set beside the completed one, so the shop has to test for the bit and not
  // compare the whole mask.
  Summary((1u << OBJEVENT_Completed) | (1u << OBJEVENT_NotifyBit));
  EXPECT_FALSE(Shop->mItemCounts.HasKey(Arrow->GetFName()));
  // The lock goes with the entry, as it does when an entry is removed by hand.
  EXPECT_FALSE(Shop->IsItemLocked(Arrow));
  EXPECT_EQ(Shop->GetItemCount(Cup->GetFName()), 1) << "not watched";
}

}  // namespace
