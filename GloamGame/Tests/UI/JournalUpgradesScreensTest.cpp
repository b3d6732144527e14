// The journal's player page and its inventory pages: which items a page lists (the top of each
// upgrade chain), the details of a gear upgrade's chain, when an item stops being new, and the
// player page's sections by what the hero holds.
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "InGameMenus/GloamUIJournalStatsScreen.h"
#include "InGameMenus/GloamUIJournalUpgradesScreens.h"
#include "MenuTestSupport.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a spawned hero, an item database and a journal menu with its test movie behind the tests. A
// test makes items with MakeItem, hands some of them to the hero with Give, and then has
// MakeScreen build a page from what the inventory holds at that moment. The order matters: the
// page is filled in RefreshList, so an item given after MakeScreen needs another refresh to be
// listed.
class JournalUpgradesScreensTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Inventory = Hero->mInventory;
    Menu = ConstructObject<UGloamUIJournalMenu>(Game);
    Sounds = ConstructObject<UGloamUIAudioSettings>(Game);
    // The events get different names, Menu0 to Menu33, so that ConfirmSounds can tell the sound at
    // index 4 from the others by its event ID.
    for (INT Kind = 0; Kind < 34; ++Kind) Sounds->mMenuSounds.AddItem(MakeEvent(*FString::Printf(TEXT("Menu%d"), Kind)));
    Menu->mSoundSet = Sounds;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
  }
  void TearDown() override {
    // The flag is global, so it is reset here rather than left for the next test to inherit.
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }

  // The required items are the levels directly below, so a chain is linked from the top down:
  // Boots3 names Boots2, which names Boots1. The item is entered in the database but not given to
  // the hero, which lets a test have an item that exists and is not held.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name, std::vector<UGloamInventoryItemSettings*> _Required = {}) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(_Name));
    for (UGloamInventoryItemSettings* Required : _Required) Item->mRequiredItems.AddItem(Required);
    Game->ItemDatabase->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  }
  // Held, and new as an item that just came in.
  void Give(UGloamInventoryItemSettings* _Item) {
    Inventory->AddItem(_Item, 1, FALSE);
    // The name is added only when AddItem has not already marked it, so that it does not stand in
    // the list twice.
    if (!Inventory->IsItemNew(_Item->GetFName())) Inventory->mNewItemNames.AddItem(_Item->GetFName());
  }
  // Builds the page without going through the screen manager's opening: an empty movie object
  // stands in as the list clip and RefreshList is called by hand. The page is therefore not added
  // to the manager's Screens here, and a test can count what a click opens.
  template <class TScreen> TScreen* MakeScreen() {
    auto* Screen = ConstructObject<TScreen>(Menu->mScreenManager ? (UObject*)Menu->mScreenManager : (UObject*)Menu);
    Screen->Menu = Menu;
    Screen->ListClip = Menu->CreateMovieObject(TEXT("Object"));
    Screen->RefreshList();
    return Screen;
  }
  UGFxObject* Element(UGloamUIListScreen* _Screen, INT _Index) const { return _Screen->DataProvider->GetElementObject(_Index); }
  // Counts over the recorded calls without clearing them, so the result grows through a test: 1
  // after the first click, 2 after the second.
  UINT ConfirmSounds() const {
    UINT Count = 0;
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::PostEvent))
      if (Call.Id == Sounds->mMenuSounds(4)->GetEventID()) ++Count;
    return Count;
  }
  // The click handler finds the ID one level down, in itemData.optionID, hence the two nested
  // objects.
  UGFxObject* ClickEvent(INT _OptionId) {
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    UGFxObject* Data = Menu->CreateMovieObject(TEXT("Object"));
    Data->SetInt(TEXT("optionID"), _OptionId);
    Event->SetObject(TEXT("itemData"), Data);
    return Event;
  }

  AGloamPawn_Hero* Hero = nullptr;
  // Kept beside the hero's own pointer, because two tests set Hero->mInventory to null and put it
  // back from here.
  UGloamInventorySystem* Inventory = nullptr;
  UGloamUIJournalMenu* Menu = nullptr;
  UGloamUIAudioSettings* Sounds = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST_F(JournalUpgradesScreensTest, OnlyTheTopOfEachChainIsListedAndTheLevelsBelowAreNoLongerNew) {
  UGloamInventoryItemSettings* Boots1 = MakeItem(TEXT("Upgrades_Gear_Boots_1"));
  UGloamInventoryItemSettings* Boots2 = MakeItem(TEXT("Upgrades_Gear_Boots_2"), {Boots1});
  UGloamInventoryItemSettings* Boots3 = MakeItem(TEXT("Upgrades_Gear_Boots_3"), {Boots2});
  UGloamInventoryItemSettings* Quiver1 = MakeItem(TEXT("Upgrades_Gear_Quiver_1"));
  UGloamInventoryItemSettings* Quiver2 = MakeItem(TEXT("Upgrades_Gear_Quiver_2"), {Quiver1});
  // The items are given in another order than they were made in, with the two chains mixed. Boots
  // were made first but Quiver2 comes in before Boots3, so a list that starts with the quiver
  // follows the inventory.
  for (UGloamInventoryItemSettings* Item : {Quiver1, Boots1, Boots2, Quiver2, Boots3}) Give(Item);
  auto* Page = MakeScreen<UGloamUIJournalGearUpgradesScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 2);
  EXPECT_EQ(Page->ItemNames(0), Quiver2->GetFName()) << "inventory order";
  EXPECT_EQ(Page->ItemNames(1), Boots3->GetFName());
  EXPECT_EQ(Page->EntryCount, 2);
  // Building the page is what clears these marks: all five items were new after Give, and nothing
  // has been selected yet.
  for (UGloamInventoryItemSettings* Below : {Boots1, Boots2, Quiver1}) EXPECT_FALSE(Inventory->IsItemNew(Below->GetFName())) << *Below->GetName();
  EXPECT_TRUE(Inventory->IsItemNew(Boots3->GetFName()));
  EXPECT_TRUE(Element(Page, 1)->GetBool(TEXT("bIsNew")));

  // Level 3's chain: the three effects, and the level the movie counts from 2.
  UGFxObject* Top = Element(Page, 1);
  UGFxObject* Effects = Top->GetObject(TEXT("effects"));
  ASSERT_TRUE(Effects);
  EXPECT_EQ(Effects->GetElementCount(), 3);
  EXPECT_EQ(Effects->GetElement(0).s, GetItemEffectText(Boots1));
  EXPECT_EQ(Effects->GetElement(2).s, GetItemEffectText(Boots3));
  // The hero holds level 3 and the row says 4, one more than the level, while maxLevel is the
  // plain chain length of 3.
  EXPECT_EQ(Top->GetInt(TEXT("currentLevel")), 4);
  EXPECT_EQ(Top->GetInt(TEXT("maxLevel")), 3);
  EXPECT_EQ(Top->GetInt(TEXT("stashItemType")), 1);
  EXPECT_NE(Top->Get(TEXT("effect")).Type, 4) << "no single effect";
}

TEST_F(JournalUpgradesScreensTest, AnUpgradeAloneInItsChainGetsOneEffectAndNoEffects) {
  UGloamInventoryItemSettings* Landing = MakeItem(TEXT("Upgrades_Gear_SoftLanding"));
  // In the database but never given. It requires the held item, so it would make the chain two
  // levels long if it were counted.
  MakeItem(TEXT("DLC_Upgrades_Gear_SoftLanding_2"), {Landing});
  Give(Landing);
  auto* Page = MakeScreen<UGloamUIJournalGearUpgradesScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 1);
  UGFxObject* Row = Element(Page, 0);
  EXPECT_EQ(Row->GetString(TEXT("effect")), GetItemEffectText(Landing));
  // The reverse of the boots row: a chain of one fills "effect" and leaves out "effects", a longer
  // one does the opposite.
  EXPECT_FALSE(Row->GetObject(TEXT("effects")));
  EXPECT_EQ(Row->GetInt(TEXT("currentLevel")), 2);
  EXPECT_EQ(Row->GetInt(TEXT("maxLevel")), 1) << "the DLC successor is left out";
}

TEST_F(JournalUpgradesScreensTest, AnItemStopsBeingNewWhenTheSelectionLeavesItOrThePageLosesFocus) {
  UGloamInventoryItemSettings* Charm = MakeItem(TEXT("Item_Charm"));
  UGloamInventoryItemSettings* Ring = MakeItem(TEXT("item_ring"));
  MakeItem(TEXT("Consumables_Tallow"));
  Give(Charm);
  Give(Ring);
  Give(Game->ItemDatabase->FindItem(FName(TEXT("Consumables_Tallow"))));
  auto* Page = MakeScreen<UGloamUIJournalBuffsScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 2) << "both letter cases of \"Item\", no consumable";
  EXPECT_TRUE(Inventory->IsItemNew(Charm->GetFName())) << "a refresh keeping the selection clears nothing";

  // The selection starts on row 0, so moving to row 1 leaves the charm. Its mark goes in the
  // inventory and in the row already handed to the movie, without a new RefreshList.
  Page->SetCurrentOption(1, 1);
  EXPECT_FALSE(Inventory->IsItemNew(Page->ItemNames(0)));
  EXPECT_FALSE(Element(Page, 0)->GetBool(TEXT("bIsNew")));
  EXPECT_TRUE(Inventory->IsItemNew(Page->ItemNames(1))) << "the item moved to stays new";
  EXPECT_TRUE(Element(Page, 1)->GetBool(TEXT("bIsNew")));

  // No other row is selected here: losing the focus counts as leaving the current row, so the
  // ring's mark goes too.
  Page->OnFocusLost();
  EXPECT_FALSE(Inventory->IsItemNew(Page->ItemNames(1)));
  EXPECT_EQ(Element(Page, 1)->GetString(TEXT("effect")), GetItemEffectText(Ring));
  EXPECT_EQ(Element(Page, 1)->GetInt(TEXT("stashItemType")), 2);
}

TEST_F(JournalUpgradesScreensTest, WithoutAHeroThePageKeepsItsListAndTheDisplayerShowsTheSelectedRow) {
  UGloamInventoryItemSettings* Tallow = MakeItem(TEXT("Consumables_Tallow"));
  Give(Tallow);
  auto* Page = MakeScreen<UGloamUIJournalConsumablesScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 1);
  ASSERT_TRUE(Page->FillDisplayerData());
  // The displayer gets the row object itself, so what the row holds is what the details show.
  EXPECT_EQ(Page->DisplayerData, Element(Page, 0));
  // With one item, 1 is the first index past the end.
  Page->SelectedIndex = 1;
  EXPECT_FALSE(Page->FillDisplayerData()) << "outside the items";
  // Taking the inventory away stands for the missing hero. The refresh then has nothing to read
  // and must leave the one row in place instead of emptying the list.
  Hero->mInventory = nullptr;
  Page->RefreshList();
  EXPECT_EQ(Page->ItemNames.Num(), 1);
  Hero->mInventory = Inventory;
}

TEST_F(JournalUpgradesScreensTest, TheSectionsFollowTheInventoryAndOnlyTheFourIdsOpenAPage) {
  MakeItem(TEXT("Upgrades_Gear_Boots_1"));
  UGloamInventoryItemSettings* Charm = MakeItem(TEXT("Item_Charm"));
  UGloamInventoryItemSettings* Tallow = MakeItem(TEXT("Consumables_Tallow"));
  Inventory->AddItem(Charm, 1, FALSE);
  // Makes the charm held but not new, whatever AddItem did, so that the Buffs section is enabled
  // without a mark.
  Inventory->ClearNewItem(Charm->GetFName());
  Give(Tallow);
  auto* Page = MakeScreen<UGloamUIJournalMSPlayerScreen>();
  ASSERT_EQ(Page->EntryCount, 4);
  // The boots are in the database but not held, so the gear section is disabled. The charm is held
  // and seen, the tallow held and new. The stats section needs no item.
  const struct {
    const TCHAR* Label;
    UBOOL bEnabled;
    UBOOL bNew;
  } Expected[] = {
      {TEXT("JournalPlayerSection_Stats"), TRUE, FALSE},
      {TEXT("JournalPlayerSection_GearUpgrades"), FALSE, FALSE},
      {TEXT("JournalPlayerSection_Buffs"), TRUE, FALSE},
      {TEXT("JournalPlayerSection_Inventory"), TRUE, TRUE},
  };
  for (INT Section = 0; Section < 4; ++Section) {
    UGFxObject* Row = Element(Page, Section);
    ASSERT_TRUE(Row) << Section;
    EXPECT_EQ(Page->GetOptionLabelKey(Section), FString(Expected[Section].Label));
    EXPECT_EQ(Row->GetString(TEXT("label")), Menu->Translate(Expected[Section].Label));
    EXPECT_EQ(!Row->GetBool(TEXT("disabled")), Expected[Section].bEnabled) << Section;
    EXPECT_EQ(Row->GetBool(TEXT("bIsNew")), Expected[Section].bNew) << Section;
    EXPECT_FALSE(Row->Get(TEXT("optionID")).IsNumeric()) << "the position serves";
  }
  EXPECT_EQ(Page->GetOptionLabelKey(4), FString());

  // Without a hero every section is there and none is new.
  Hero->mInventory = nullptr;
  // The gear section, disabled a moment ago, is now enabled, and the tallow's mark is gone from
  // the inventory section.
  Page->RefreshList();
  for (INT Section = 0; Section < 4; ++Section) {
    EXPECT_FALSE(Element(Page, Section)->GetBool(TEXT("disabled"))) << Section;
    EXPECT_FALSE(Element(Page, Section)->GetBool(TEXT("bIsNew"))) << Section;
  }
  Hero->mInventory = Inventory;

  // An id outside the sections: the sound, and nothing opens.
  const INT Before = Menu->mScreenManager->Screens.Num();
  // The sections have the IDs 0 to 3, so 4 is the first one outside. The sound is played before
  // the ID is found to open nothing.
  Page->OnListItemClick(ClickEvent(4));
  EXPECT_EQ(ConfirmSounds(), 1u);
  EXPECT_EQ(Menu->mScreenManager->Screens.Num(), Before);
  Page->OnListItemClick(ClickEvent(0));
  EXPECT_EQ(ConfirmSounds(), 2u);
  ASSERT_EQ(Menu->mScreenManager->Screens.Num(), Before + 1);
  EXPECT_TRUE(Menu->mScreenManager->Screens.Last()->IsA(UGloamUIJournalStatsScreen::StaticClass()));
  // The count stays at 2, so the handler returns before it plays the sound.
  Page->OnListItemClick(nullptr);
  EXPECT_EQ(ConfirmSounds(), 2u) << "a null event is ignored";
}

}  // namespace
