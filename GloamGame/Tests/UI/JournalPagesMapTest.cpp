// The journal map played with the shipped HUD: the journal's action opens it over the HUD movie, and
// each section of its root screen leads to its pages, every one loaded from the journal's screen
// descriptions: the objective page, the player page with the statistics and the three upgrade
// lists, the focus upgrades, the loot collections with a collection's page and its turning preview,
// and the document sets with a document's page. Back returns from each.
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIHUD.h"
#include "InGameMenus/GloamUIJournalItemScreens.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "MapScenarioTest.h"
#include "MenuTestSupport.h"
#include "UnGFxObjects.h"
#include "UnObjectReferencer.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT JournalMapFrameTime = 1.f / 30.f;

class JournalPagesMapTest : public MapScenarioTest {
protected:
  // A click on the screen's entry with the option id (FALSE when the list has none).
  static UBOOL ClickOption(UGloamUIListScreen* _Screen, INT _OptionId) {
    if (!_Screen || !_Screen->DataProvider || !_Screen->Menu) return FALSE;
    for (INT Index = 0; Index < _Screen->DataProvider->GetElementCount(); ++Index) {
      UGFxObject* Element = _Screen->DataProvider->GetElement(Index).o;
      // An element without "optionID" stands at its position.
      if (!Element || _Screen->GetOptionId(Element, Index) != _OptionId) continue;
      _Screen->SetCurrentOption(Index, _OptionId);
      UGFxObject* Event = _Screen->Menu->CreateMovieObject(TEXT("Object"));
      Event->SetObject(TEXT("itemData"), Element);
      _Screen->OnListItemClick(Event);
      return TRUE;
    }
    return FALSE;
  }
};

TEST_F(JournalPagesMapTest, EverySectionOfTheJournalOpensItsPagesAndBackReturnsFromEach) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FShippedMenuConfig<UGloamUIJournalMenuComponent> ShippedMenu;
  ASSERT_TRUE(ShippedMenu.bLoaded);
  FShippedInitialScreen<UGloamUIJournalMenu> ShippedScreen;
  ASSERT_TRUE(ShippedScreen.bLoaded);
  MapHolder.emplace(TEXT("GloamJournalMap"));
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  UGloamActionMapManager* Actions =
      MakeMenuActions(Player, {TEXT("Movement"), TEXT("Menus"), TEXT("PopUpSystem"), TEXT("JournalMenu_Open")});
  Player->mActionMapManager = Actions;
  RunHolder.emplace(Map, JournalMapFrameTime);
  FTestMapScriptRun& Run = *RunHolder;
  Player->ClientSetHUD(Map.Game->HUDType);
  ASSERT_TRUE(Cast<AGloamUIHUD>(Player->myHUD));
  auto TickFor = [&Run](FLOAT _Seconds) {
    for (INT Frame = 0; Frame < (INT)(_Seconds / JournalMapFrameTime + 0.5f); ++Frame) Run.Tick();
  };
  ASSERT_TRUE(Run.Begin());
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  auto* Journal = UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu);
  ASSERT_TRUE(Journal);
  UI->SetUIState(UIState_Game);

  // What the pages list, made here so that no other test's items get in the way: a tracked job, a
  // piece of a loot collection, gear, a trinket, potions, a letter of a document set, a focus
  // upgrade of the game's focus shop, and the fence's map that lists the focus upgrades.
  UGloamInventoryItemDatabase* Database = Map.Game->ItemDatabase;
  ASSERT_TRUE(Database);
  UGloamInventorySystem* Inventory = Map.Hero->mInventory;
  ASSERT_TRUE(Inventory);
  auto AddRuntimeItem = [&](const TCHAR* _Name, INT _Value) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Map.Level.GetPackage(), FName(_Name));
    Item->mValue = _Value;
    Database->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  };
  // Each collection also joins its section's shipped list while the test runs.
  struct FListed {
    UObjectReferencer* List;
    UGSOCollection* Collection;
  };
  TArray<FListed> Listed;
  auto AddCollection = [&](const TCHAR* _Name, UGloamInventoryItemSettings* _Item, UClass* _Section) {
    auto* Collection = ConstructObject<UGSOCollection>(Map.Level.GetPackage(), FName(_Name));
    Collection->mItems.AddItem(_Item);
    Database->mCollections.AddItem(Collection);
    auto* Section = Cast<UGloamUIJournalCollectionScreen>(_Section->GetDefaultObject());
    if (Section && Section->mCollectionList) {
      Section->mCollectionList->ReferencedObjects.AddItem(Collection);
      Listed.AddItem({Section->mCollectionList, Collection});
    }
    return Collection;
  };
  struct FUnlist {
    TArray<FListed>& Listed;
    ~FUnlist() {
      for (const FListed& Entry : Listed) Entry.List->ReferencedObjects.RemoveItem(Entry.Collection);
    }
  } Unlist{Listed};
  UGloamInventoryItemSettings* Letter = AddRuntimeItem(TEXT("Docs_JournalMapLetter"), 0);
  UGloamInventoryItemSettings* Brooch = AddRuntimeItem(TEXT("SpecialLoots_JournalMapBrooch"), 60);
  UGSOCollection* Letters =
      AddCollection(TEXT("Collection_JournalMapLetters"), Letter, UGloamUIJournalMSDocumentScreen::StaticClass());
  UGSOCollection* Brooches =
      AddCollection(TEXT("Collection_JournalMapBrooches"), Brooch, UGloamUIJournalMSLootCollectionScreen::StaticClass());
  struct FHeld {
    const TCHAR* Name;
    INT Value;
  };
  for (const FHeld& Held : {FHeld{TEXT("MiniMap_Hollowdames"), 0}, FHeld{TEXT("Upgrades_Gear_JournalMapQuiver"), 5},
                            FHeld{TEXT("Item_JournalMapCharm"), 8}, FHeld{TEXT("Consumables_JournalMapTonic"), 2}})
    Inventory->AddItem(AddRuntimeItem(Held.Name, Held.Value), 1, FALSE);
  Inventory->AddItem(Letter, 1, FALSE);
  Inventory->AddItem(Brooch, 1, FALSE);
  ASSERT_TRUE(Map.Game->FocusUpgradeInventory);
  Map.Game->FocusUpgradeInventory->AddItem(AddRuntimeItem(TEXT("Upgrades_Focus_JournalMapSight"), 2), 1, FALSE);
  UGloamObjectiveManager* Objectives = Map.Game->mObjectiveManager;
  ASSERT_TRUE(Objectives);
  auto* Job = ConstructObject<UGloamObjective>(ConstructObject<UGloamJobData>(Map.Level.GetPackage()));
  Objectives->AddObjective(Job, FALSE);
  Objectives->SetObjectiveState(Job, GLOAMOBJ_Active, FALSE);
  Objectives->mCurrentObjective = Job;

  SetActionValue(Actions, TEXT("JournalMenu_Open"), 1.f);
  Run.Tick();
  SetActionValue(Actions, TEXT("JournalMenu_Open"), 0.f);
  TickFor(0.5f);
  ASSERT_TRUE(Journal->IsMenuOpen());
  auto* Menu = Cast<UGloamUIJournalMenu>(Journal->Menu);
  ASSERT_TRUE(Menu);
  auto* Main = Cast<UGloamUIJournalMenuMainScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Main && Main->IsReady());

  auto Active = [&Menu] { return Menu->mScreenManager->GetActiveScreen(); };
  // The page the click leads to is shown, loaded from its description.
  auto Open = [&](UGloamUIListScreen* _From, INT _OptionId, UClass* _Page) -> UGloamUIMenuScreen* {
    EXPECT_TRUE(ClickOption(_From, _OptionId)) << *_Page->GetName();
    TickFor(0.6f);
    UGloamUIMenuScreen* Shown = Active();
    EXPECT_TRUE(Shown && Shown->IsA(_Page)) << *_Page->GetName() << " is shown";
    if (!Shown || !Shown->IsA(_Page)) return nullptr;
    EXPECT_TRUE(Shown->IsReady()) << *_Page->GetName();
    EXPECT_TRUE(Shown->ContentClip) << *_Page->GetName() << "'s movie";
    return Shown;
  };
  auto Back = [&](UGloamUIMenuScreen* _Expected) {
    Menu->Back();
    TickFor(0.6f);
    EXPECT_EQ(Active(), _Expected);
  };

  // The objectives: off the hub, the tracked objective's page, with the map on it.
  auto* Page = Cast<UGloamUIJournalObjectiveScreen>(Open(Main, UGloamUIJournalMenuMainScreen::JOURNALENTRY_Objectives,
                                                         UGloamUIJournalObjectiveScreen::StaticClass()));
  ASSERT_TRUE(Page);
  EXPECT_EQ(Page->mObjective, Job);
  EXPECT_TRUE(Page->mTrackedIndicator);
  EXPECT_TRUE(Menu->mContextBar && Menu->mContextBar->HasAction(TEXT("JournalMenu_TrackObjective")));
  Back(Main);

  // The player page and its four sections.
  auto* PlayerPage = Cast<UGloamUIJournalMSPlayerScreen>(
      Open(Main, UGloamUIJournalMenuMainScreen::JOURNALENTRY_Player, UGloamUIJournalMSPlayerScreen::StaticClass()));
  ASSERT_TRUE(PlayerPage);
  EXPECT_EQ(PlayerPage->EntryCount, 4);
  auto* Stats = Cast<UGloamUIJournalStatsScreen>(
      Open(PlayerPage, UGloamUIJournalMSPlayerScreen::PLAYERSECTION_Stats, UGloamUIJournalStatsScreen::StaticClass()));
  ASSERT_TRUE(Stats);
  ASSERT_TRUE(Stats->mFirstStack && Stats->mSecondStack);
  // No quest of the map is in the game flow: the whole game's filter alone, with its two panels.
  ASSERT_EQ(Stats->mFilters.Num(), 1);
  EXPECT_EQ(Stats->mFilters(0).Type, FGloamStatsFilter::TYPE_Overall);
  EXPECT_TRUE(Stats->mFirstStack->GetObject(TEXT("gloamingObjTotals_mc")));
  EXPECT_TRUE(Stats->mFirstStack->GetObject(TEXT("completedMissionsTotals_mc")));
  EXPECT_TRUE(Stats->mSecondStack->GetObject(TEXT("statHolder0_mc")));
  Back(PlayerPage);
  struct FList {
    INT Section;
    UClass* Page;
    FName Item;
  };
  const FList Lists[] = {{UGloamUIJournalMSPlayerScreen::PLAYERSECTION_GearUpgrades, UGloamUIJournalGearUpgradesScreen::StaticClass(),
                          FName(TEXT("Upgrades_Gear_JournalMapQuiver"))},
                         {UGloamUIJournalMSPlayerScreen::PLAYERSECTION_Buffs, UGloamUIJournalBuffsScreen::StaticClass(),
                          FName(TEXT("Item_JournalMapCharm"))},
                         {UGloamUIJournalMSPlayerScreen::PLAYERSECTION_Inventory, UGloamUIJournalConsumablesScreen::StaticClass(),
                          FName(TEXT("Consumables_JournalMapTonic"))}};
  for (const FList& List : Lists) {
    auto* Upgrades = Cast<UGloamUIJournalUpgradesScreen>(Open(PlayerPage, List.Section, List.Page));
    ASSERT_TRUE(Upgrades);
    EXPECT_TRUE(Upgrades->ItemNames.ContainsItem(List.Item)) << *List.Page->GetName();
    ASSERT_TRUE(Upgrades->DisplayerClip);
    EXPECT_EQ(Upgrades->DisplayerClip->GetObject(TEXT("data")), Upgrades->DataProvider->GetElement(Upgrades->SelectedIndex).o)
        << "the displayer shows the selected row";
    Back(PlayerPage);
  }
  Back(Main);

  // The focus upgrades, from the game's focus shop.
  auto* Focus = Cast<UGloamUIFocusUpgradesScreen>(
      Open(Main, UGloamUIJournalMenuMainScreen::JOURNALENTRY_FocusUpgrades, UGloamUIFocusUpgradesScreen::StaticClass()));
  ASSERT_TRUE(Focus);
  EXPECT_EQ(Focus->SourceInventory, Map.Game->FocusUpgradeInventory);
  EXPECT_EQ(Focus->TargetInventory, Inventory);
  ASSERT_EQ(Focus->Items.Num(), 1);
  EXPECT_EQ(Focus->Items(0).ItemName, FName(TEXT("Upgrades_Focus_JournalMapSight")));
  EXPECT_EQ(Focus->Items(0).UnitPrice, 2) << "undiscounted, in focus points";
  Back(Main);

  // The collections, a collection's pieces and the preview of the one held.
  auto* Collections = Cast<UGloamUIJournalMSLootCollectionScreen>(Open(
      Main, UGloamUIJournalMenuMainScreen::JOURNALENTRY_Collectibles, UGloamUIJournalMSLootCollectionScreen::StaticClass()));
  ASSERT_TRUE(Collections);
  ASSERT_TRUE(Collections->mCollectionList);
  const INT Row = Collections->mCollectionList->ReferencedObjects.FindItemIndex(Brooches);
  ASSERT_NE(Row, INDEX_NONE);
  auto* Loot = Cast<UGloamUIJournalLootScreen>(Open(Collections, Row, UGloamUIJournalLootScreen::StaticClass()));
  ASSERT_TRUE(Loot);
  ASSERT_EQ(Loot->ItemNames.Num(), 1);
  EXPECT_EQ(Loot->ItemNames(0), Brooch->GetFName());
  EXPECT_TRUE(Loot->MeshLoader && Loot->ImageLoader);
  ASSERT_TRUE(Loot->DisplayerData);
  EXPECT_EQ(Loot->DisplayerData->GetFloat(TEXT("moneyvalue")), 60.f);
  TickFor(2.5f);
  EXPECT_NE(Loot->MeshLoader->Transform.M[0][1], 0.f) << "left alone, the preview turns";
  Back(Collections);
  Back(Main);

  // The document sets and a letter's page.
  auto* Sets = Cast<UGloamUIJournalMSDocumentScreen>(
      Open(Main, UGloamUIJournalMenuMainScreen::JOURNALENTRY_Documents, UGloamUIJournalMSDocumentScreen::StaticClass()));
  ASSERT_TRUE(Sets);
  ASSERT_TRUE(Sets->mCollectionList);
  const INT Set = Sets->mCollectionList->ReferencedObjects.FindItemIndex(Letters);
  ASSERT_NE(Set, INDEX_NONE);
  auto* Document = Cast<UGloamUIJournalDocumentScreen>(Open(Sets, Set, UGloamUIJournalDocumentScreen::StaticClass()));
  ASSERT_TRUE(Document);
  ASSERT_TRUE(Document->DisplayerData);
  EXPECT_EQ(Document->DisplayerData->GetFloat(TEXT("type")), 3.f) << "the letter has neither text nor picture here";
  Back(Sets);
  Back(Main);

  Menu->RequestClose();
  TickFor(1.f);
  EXPECT_FALSE(Journal->IsMenuOpen());
}

}  // namespace
