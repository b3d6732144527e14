// The station and stash: prices rounded half up, transfers that move items and money (a shop side
// neither pays nor receives, a free item brings its prerequisites), the screens' lists and prices,
// upgrade chains that stop before a DLC level, the stash's filters, and the menu's tabs.
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIStashMenuComponent.h"
#include "GloamUpgradeManager.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "InGameMenus/GloamUIStationScreens.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <utility>

namespace {

// Each test starts with a spawned hero who has an inventory and a controller, three empty shop
// inventories and one money item. A test fills the inventories, builds a menu with MakeMenu and a
// screen with MakeScreen, then drives the screen directly through RequestTransaction and compares
// item counts, list rows and the values written to the movie's objects.
class StationMenusTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    // The database must exist before the first MakeItem call, because MakeItem writes straight
    // into its name map.
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Player = Hero->FindGloamPlayerController();
    // Money is an ordinary inventory item here, and TransferItem is told which one by name.
    // Nothing else in the fixture marks this item as the currency.
    Gold = MakeItem(TEXT("Core_Gold"), 1);
    Stock = ConstructObject<UGloamInventorySystem_Shop>(Game);
    Upgrades = ConstructObject<UGloamInventorySystem_Shop>(Game);
    Stash = ConstructObject<UGloamInventorySystem_Shop>(Game);
  }
  void TearDown() override {
    // The flag is global, so a menu opened by one test would still count as open in the next. It
    // is cleared before the base fixture takes the level down.
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }

  // Sets only the name, the value and the prerequisites, so the name is all that tells a
  // consumable, an upgrade, a trinket or a DLC item apart in these tests. Choose the prefix of a
  // new item's name with that in mind.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name, INT _Value, std::initializer_list<UGloamInventoryItemSettings*> _Required = {}) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(_Name));
    Item->mValue = _Value;
    for (UGloamInventoryItemSettings* Required : _Required) Item->mRequiredItems.AddItem(Required);
    // Registered under its own name so that code holding only an FName, as the list rows do, can
    // get back to the settings.
    Game->ItemDatabase->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  }
  INT Count(const UGloamInventorySystem* _Inventory, const UGloamInventoryItemSettings* _Item) const {
    return _Inventory->GetItemCount(_Item->GetFName());
  }

  // A station menu of the component on the test movie, its inventories set; the screens are made
  // on it without loading their clips.
  UGloamUIStationMenu* MakeMenu(UClass* _ComponentClass, INT _Kind, UGloamInventorySystem* _Stock, UGloamInventorySystem_Shop* _Upgrades) {
    // Gives null when the registered component is not a station menu component, so callers assert
    // on the returned menu before using it.
    auto* Component = Cast<UGloamUIStationMenuComponent>(Game->UIComponentManager->RegisterComponent(_ComponentClass, _Kind));
    if (!Component) return nullptr;
    Component->SetInventories(Hero->mInventory, _Stock, _Upgrades);
    // The component is the menu's outer. The selling test relies on this when it casts GetOuter()
    // back to read bTransactionDone.
    auto* Menu = ConstructObject<UGloamUIStationMenu>(_Kind == GLOAMUI_StashMenu ? UGloamUIStashMenu::StaticClass() : UGloamUIStationMenu::StaticClass(),
                                                      Component);
    Menu->mComponentKind = (BYTE)_Kind;
    // The set is kept in the fixture as well as on the menu, since PostedCount matches recorded
    // sound calls against these three events. Each MakeMenu call replaces it.
    Sounds = ConstructObject<UGloamUIAudioSettings>(Game);
    Sounds->mStationTabChangeEvent = MakeEvent(TEXT("Station_Tab"));
    Sounds->mStationPurchaseEvent = MakeEvent(TEXT("Station_Buy"));
    Sounds->mStationSaleEvent = MakeEvent(TEXT("Station_Sell"));
    Menu->mSoundSet = Sounds;
    Movie = StartMenuMovie(Menu);
    Movie->GetMovie()->GetStage().GetChild(L"menu_mc")->AddChild(L"panelNavigation_mc");
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Component->Menu = Menu;
    // The menu is assembled by hand, so it gets its inventories directly, in addition to those
    // handed to the component above. Both must name the same objects, or screens and component
    // would work on different stocks.
    Menu->HeroInventory = Hero->mInventory;
    Menu->StockInventory = _Stock;
    Menu->UpgradesShop = _Upgrades;
    return Menu;
  }
  // Stands in for opening a screen through the screen manager. The order matters: the menu pointer
  // comes before BindInventories, which takes no arguments and has only the screen's own state to
  // go by, and the provider object must exist before it is filled.
  template <class TScreen> TScreen* MakeScreen(UGloamUIStationMenu* _Menu) {
    auto* Screen = ConstructObject<TScreen>(_Menu->mScreenManager);
    Screen->Menu = _Menu;
    Screen->BindInventories();
    Screen->DataProvider = _Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    Screen->FillDataProvider(Screen->DataProvider);
    // Set by hand because the screen is never opened through the manager here.
    Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Interactive;
    return Screen;
  }
  // Finds the first row with the item's name, or INDEX_NONE when it is not listed. The stash test
  // uses that second result as its proof that a filter left the item out.
  INT RowOf(const UGloamUIStationScreenBase* _Screen, const UGloamInventoryItemSettings* _Item) const {
    for (INT Index = 0; Index < _Screen->Items.Num(); ++Index)
      if (_Screen->Items(Index).ItemName == _Item->GetFName()) return Index;
    return INDEX_NONE;
  }
  // Recorded calls are matched by event id, so each is traced back to one of the three events in
  // Sounds and then compared by name. Any other event counts as zero. MakeMenu must have run
  // first, because Sounds is null until then, and the count covers all calls still recorded since
  // the last ClearCalls.
  UINT PostedCount(const TCHAR* _Name) {
    UINT Found = 0;
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::PostEvent))
      for (UAkEvent* Event : {Sounds->mStationTabChangeEvent, Sounds->mStationPurchaseEvent, Sounds->mStationSaleEvent})
        if (Event && Event->GetEventID() == Call.Id && Event->mEventName == _Name) ++Found;
    return Found;
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamInventoryItemSettings* Gold = nullptr;
  UGloamInventorySystem_Shop* Stock = nullptr;
  UGloamInventorySystem_Shop* Upgrades = nullptr;
  UGloamInventorySystem_Shop* Stash = nullptr;
  UGloamUIAudioSettings* Sounds = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST(StationPriceTest, PricesRoundHalfUp) {
  // The 12.5 case is the one that separates half up from rounding to the even number, which would
  // give 12. For 7.5 both rules give 8. Both halves are exact as floats, so no representation
  // error decides the result.
  const struct {
    FLOAT Price;
    INT Expected;
  } Cases[] = {{12.5f, 13}, {12.49f, 12}, {7.5f, 8}, {0.f, 0}, {48.f, 48}, {0.49f, 0}};
  for (const auto& Case : Cases) EXPECT_EQ(RoundStationPrice(Case.Price), Case.Expected) << Case.Price;
}

TEST_F(StationMenusTest, TransfersMoveItemsAndMoneyAndASideThatIsAShopNeitherPaysNorReceives) {
  // The value of 40 plays no part in this test: TransferItem charges the unit price it is passed,
  // which is 41, 40 and later 20 for the same item.
  UGloamInventoryItemSettings* Arrow = MakeItem(TEXT("Consumables_Arrow"), 40);
  Stock->AddItem(Arrow, 2, FALSE);
  Hero->mInventory->AddItem(Gold, 40, FALSE);

  // One less than the price: nothing moves.
  EXPECT_FALSE(TransferItem(Stock, Hero->mInventory, Arrow, 41, 1, Gold->GetFName()));
  EXPECT_EQ(Count(Hero->mInventory, Gold), 40);
  EXPECT_EQ(Count(Stock, Arrow), 2);
  // Exactly the price: bought, nothing left, and the shop took no money.
  EXPECT_TRUE(TransferItem(Stock, Hero->mInventory, Arrow, 40, 1, Gold->GetFName()));
  EXPECT_EQ(Count(Hero->mInventory, Gold), 0);
  EXPECT_EQ(Count(Hero->mInventory, Arrow), 1);
  EXPECT_EQ(Count(Stock, Arrow), 1);
  // Count is 0 because the 40 gold left the hero without arriving anywhere; a shop's stock would
  // otherwise pile up money with every purchase.
  EXPECT_EQ(Count(Stock, Gold), 0);
  // Sold back to the shop: the hero is paid, the shop pays nothing.
  Stock->AddItem(Gold, 5, FALSE);
  // The stock holds only 5 gold against a price of 20, so the sale could not go through at all if
  // the shop had to pay. The 5 still there afterwards show that it was not charged in part either.
  EXPECT_TRUE(TransferItem(Hero->mInventory, Stock, Arrow, 20, 1, Gold->GetFName()));
  EXPECT_EQ(Count(Hero->mInventory, Gold), 20);
  EXPECT_EQ(Count(Stock, Gold), 5);
  EXPECT_EQ(Count(Stock, Arrow), 2);

  // A cost beyond 32 bits, a count the source lacks, or none at all: refused, nothing changes.
  Hero->mInventory->AddItem(Gold, INT_MAX - 20, FALSE);
  // The hero now holds INT_MAX gold, so lack of money cannot explain the last two refusals.
  // INT_MAX times 2 would wrap to -2 in 32 bits and look affordable, which is what the first pair
  // guards against. The second asks for 3 of the 2 arrows in stock, and the third for none.
  for (const auto& [Price, Quantity] : {std::pair{INT_MAX, 2}, std::pair{1, 3}, std::pair{1, 0}}) {
    EXPECT_FALSE(TransferItem(Stock, Hero->mInventory, Arrow, Price, Quantity, Gold->GetFName())) << Price << " x " << Quantity;
    EXPECT_EQ(Count(Stock, Arrow), 2);
  }
  // A hero at the item's cap pays nothing for what he could not take.
  Hero->mInventory->SetLimitedAmountItemList(TArray<FGloamItemStack>{FGloamItemStack{Arrow, 0}});
  // The hero sold his only arrow, so a limit of 0 already leaves him no room. Stock and money
  // would both allow the purchase, which leaves the cap as the reason for refusing it.
  const INT Money = Count(Hero->mInventory, Gold);
  EXPECT_FALSE(TransferItem(Stock, Hero->mInventory, Arrow, 40, 1, Gold->GetFName()));
  EXPECT_EQ(Count(Hero->mInventory, Gold), Money);
  EXPECT_EQ(Count(Stock, Arrow), 2);
}

TEST_F(StationMenusTest, AFreeItemBringsItsMissingPrerequisitesButNeverADLCOne) {
  UGloamInventoryItemSettings* Quiver = MakeItem(TEXT("Upgrades_Gear_Quiver"), 10);
  UGloamInventoryItemSettings* Pack = MakeItem(TEXT("DLC_Pack"), 10);
  UGloamInventoryItemSettings* Held = MakeItem(TEXT("Upgrades_Gear_Strap"), 10);
  // One prerequisite for each outcome: the quiver is missing and gets granted, the pack is missing
  // but belongs to a DLC, and the strap is already held.
  UGloamInventoryItemSettings* Bow = MakeItem(TEXT("Upgrades_Gear_Bow"), 10, {Quiver, Pack, Held});
  Hero->mInventory->AddItem(Held, 1, FALSE);
  Stash->AddItem(Bow, 1, FALSE);
  // The price of 0 is what makes the item free. The stash holds the bow alone, so the quiver that
  // the hero ends up with is granted and not moved out of the source.
  ASSERT_TRUE(TransferItem(Stash, Hero->mInventory, Bow, 0, 1, Gold->GetFName()));
  EXPECT_EQ(Count(Hero->mInventory, Bow), 1);
  EXPECT_EQ(Count(Hero->mInventory, Quiver), 1);
  EXPECT_EQ(Count(Hero->mInventory, Pack), 0);
  EXPECT_EQ(Count(Hero->mInventory, Held), 1) << "one already held is not granted again";
}

TEST_F(StationMenusTest, BuyingPricesFollowDifficultyDiscountAndTheHardestModesOption) {
  auto* Difficulty = ConstructObject<UGloamDifficultyManager>(Game);
  Difficulty->mCurrentSettings = ConstructObject<UGloamDifficultySettings>(Difficulty);
  Difficulty->mCurrentSettings->GPSettings = ConstructObject<UGloamDifficultySettingsGP>(Difficulty);
  // First of three factors on the potion's price: the base of 40 becomes 60 here.
  Difficulty->mCurrentSettings->GPSettings->ConsumablePriceScale = 1.5f;
  Game->DifficultyManager = Difficulty;
  UGloamInventoryItemSettings* Discount = MakeItem(TEXT("Upgrades_Item_Discount"), 1);
  auto* DiscountData = ConstructObject<UGloamUpgradeItemSettings>(Discount);
  // A multiplier and not a percentage taken off: 0.8 leaves 80 percent of the price, so 60 becomes
  // 48.
  DiscountData->Value = 0.8f;
  Discount->mUpgradeData = DiscountData;
  Hero->mInventory->AddItem(Discount, 1, FALSE);
  auto* Items = ConstructObject<UGloamItemUpgradeManager>(Hero);
  // The upgrade manager looks at the same inventory that was given the discount item above. With
  // another one, the hero's discount would not be found.
  Items->mInventory = Hero->mInventory;
  Items->mUpgrades = ConstructObject<UGloamUpgrades>(Hero);
  Items->mUpgrades->mConsumablePriceDiscountUpgrades.AddItem(Discount);
  Hero->mUpgradeManagers[HEROUPGRADES_Third] = Items;
  auto* Mode = ConstructObject<UGloamCustomHardestModeManager>(Game);
  Mode->mSwitchesSettings = ConstructObject<UGloamCustomModeSwitchesSettings>(Mode);
  // The factor is set from the start but has an effect only while CHM_ExpensiveTools is switched
  // on, as the two passes below show.
  Mode->mSwitchesSettings->ExpensiveToolsPriceFactor = 2.f;
  Game->CustomHardestModeManager = Mode;
  UGloamInventoryItemSettings* Potion = MakeItem(TEXT("Consumables_Potion"), 40);
  UGloamInventoryItemSettings* Bread = MakeItem(TEXT("Consumables_Bread"), 15);
  Stock->AddItem(Potion, 3, FALSE);
  Hero->mInventory->AddItem(Bread, 2, FALSE);
  Hero->mInventory->AddItem(Gold, 100, FALSE);
  UGloamUIStationMenu* Menu = MakeMenu(UGloamUIStationMenuComponent::StaticClass(), GLOAMUI_StationMenu, Stock, nullptr);
  ASSERT_TRUE(Menu);

  // 40 x 1.5 x 0.8 gives 48, and the option doubles it to 96. Each pass builds a new screen, so
  // that the row's price is worked out under the switch as it then stands.
  for (const auto& [bExpensive, Expected] : {std::pair{FALSE, 48}, std::pair{TRUE, 96}}) {
    Mode->SetSwitch(CHM_ExpensiveTools, bExpensive);
    auto* Buy = MakeScreen<UGloamUIStationBuyConsumablesScreen>(Menu);
    ASSERT_EQ(Buy->Items.Num(), 1);
    EXPECT_EQ(Buy->Items(0).UnitPrice, Expected) << "option 10 " << (bExpensive ? "on" : "off");
  }
  Mode->SetSwitch(CHM_ExpensiveTools, FALSE);
  Game->CustomHardestModeManager = nullptr;

  // Selling a consumable of base value 15: 8 a unit, and the station's stock pays nothing.
  auto* Sell = MakeScreen<UGloamUIStationSellConsumablesScreen>(Menu);
  const INT Row = RowOf(Sell, Bread);
  ASSERT_NE(Row, INDEX_NONE);
  // Half of 15 is 7.5, rounded up to 8. The difficulty scale and the discount are still in place
  // and would make it 9, so this also shows that they apply to buying only.
  EXPECT_EQ(Sell->Items(Row).UnitPrice, 8);
  // The same object is read again after the sales, so a transaction has to update it in place and
  // not replace it.
  UGFxObject* Object = Sell->GetEntryObject(Row);
  ASSERT_TRUE(Object);
  EXPECT_EQ(Object->GetFloat(TEXT("unitPrice")), 8.f);
  EXPECT_TRUE(Object->GetBool(TEXT("bSell")));
  EXPECT_EQ(Object->GetFloat(TEXT("pawnStock")), 2.f);
  // Forgets the sounds recorded so far, so that the count below covers the two sales alone.
  AK::Headless::ClearCalls();
  Sell->RequestTransaction(Row);
  Sell->RequestTransaction(Row);
  // 100 gold plus two sales at 8 each. Consumables change hands at once, one unit per request,
  // with no pop-up to confirm as there is for upgrades.
  EXPECT_EQ(Count(Hero->mInventory, Gold), 116);
  EXPECT_EQ(Count(Stock, Gold), 0);
  EXPECT_EQ(Count(Stock, Bread), 2);
  EXPECT_EQ(PostedCount(TEXT("Station_Sell")), 2u);
  // The last unit gone: the row is spent, with both purchase animations, and takes no more.
  EXPECT_EQ(Sell->Items(Row).ItemState, FStationItemEntry::STATE_Gone);
  EXPECT_EQ(Object->GetFloat(TEXT("itemState")), 2.f);
  EXPECT_TRUE(Object->GetBool(TEXT("bNewlyPurchasedListItemToNotify")));
  EXPECT_TRUE(Object->GetBool(TEXT("bNewlyPurchasedDisplayerToNotify"))) << "the displayer plays it once";
  // The entry's flag is already cleared while the movie's object still carries it. That is how the
  // animation plays once: the next time the row is written, the flag goes out as false.
  EXPECT_FALSE(Sell->Items(Row).bNewlyPurchasedDisplayerToNotify);
  // The row stays in the list after its last unit is gone, so its index remains valid and a
  // further request has to be ignored and not paid.
  Sell->RequestTransaction(Row);
  EXPECT_EQ(Count(Hero->mInventory, Gold), 116);
  EXPECT_TRUE(Cast<UGloamUIStationMenuComponent>(Menu->GetOuter())->bTransactionDone);
}

TEST_F(StationMenusTest, UpgradeChainsStopBeforeADLCLevelAndTheLastLevelIsSpent) {
  UGloamInventoryItemSettings* Pack = MakeItem(TEXT("DLC_Pack"), 5);
  UGloamInventoryItemSettings* Boots1 = MakeItem(TEXT("Upgrades_Gear_Boots1"), 30);
  UGloamInventoryItemSettings* Boots2 = MakeItem(TEXT("Upgrades_Gear_Boots2"), 60, {Boots1});
  // Registered in the database but not put in the shop. The chain can therefore only meet this
  // level through its prerequisites, and has to stop there because of the pack.
  MakeItem(TEXT("Upgrades_Gear_Boots3"), 90, {Boots2, Pack});
  for (UGloamInventoryItemSettings* Level : {Boots1, Boots2}) Upgrades->AddItem(Level, 1, FALSE);
  // The locked level must be kept off the list at first and be released by the purchase of the
  // first one.
  Upgrades->LockItem(Boots2);
  Hero->mInventory->AddItem(Gold, 200, FALSE);
  UGloamUIStationMenu* Menu = MakeMenu(UGloamUIStationMenuComponent::StaticClass(), GLOAMUI_StationMenu, Stock, Upgrades);
  ASSERT_TRUE(Menu);
  auto* Buy = MakeScreen<UGloamUIStationBuyUpgradesScreen>(Menu);
  ASSERT_EQ(Buy->Items.Num(), 1) << "the second level waits, locked, for the first";
  // A reference into the array, used up to the end of the test. It holds only because a purchase
  // rewrites the row in place; adding or removing rows could leave it dangling.
  FStationItemEntry& Entry = Buy->Items(0);
  EXPECT_EQ(Entry.ItemName, Boots1->GetFName());
  EXPECT_EQ(Entry.UpgradeLevels, (TArray<FName>{Boots1->GetFName(), Boots2->GetFName()})) << "the DLC level never shows";
  UGFxObject* Object = Buy->GetEntryObject(0);
  ASSERT_TRUE(Object);
  EXPECT_EQ(Object->GetFloat(TEXT("currentLevel")), 1.f);
  EXPECT_EQ(Object->GetFloat(TEXT("maxLevel")), 2.f);

  // Bought, then its pop-up confirmed: the row becomes the next level, unlocked and new.
  Buy->RequestTransaction(0);
  EXPECT_EQ(Buy->PendingPopUpIndex, 0);
  // Called directly, in place of the player confirming the dialog. The pending index tells it
  // which row to advance, and it resets that index to -1.
  Buy->OnDialogAccepted();
  EXPECT_EQ(Buy->PendingPopUpIndex, -1);
  EXPECT_EQ(Entry.ItemName, Boots2->GetFName());
  EXPECT_EQ(Entry.UnitPrice, 60);
  EXPECT_TRUE(Entry.bIsNew);
  EXPECT_EQ(Entry.ItemState, FStationItemEntry::STATE_Available);
  // The last level bought: spent, one level above the chain's count.
  Buy->RequestTransaction(0);
  Buy->OnDialogAccepted();
  EXPECT_EQ(Entry.ItemState, FStationItemEntry::STATE_Gone);
  EXPECT_EQ(Object->GetFloat(TEXT("currentLevel")), 3.f);
  // 200 less 30 for the first level and 60 for the second.
  EXPECT_EQ(Count(Hero->mInventory, Gold), 110);
  EXPECT_EQ(Count(Hero->mInventory, Boots2), 1);

  // Closing the menu forgets what this visit unlocked.
  Menu->RequestClose();
  EXPECT_EQ(Upgrades->mUnlockedItemNames.Num(), 0);
}

TEST_F(StationMenusTest, TheStashListsByKindTakesGoldWholeAndNeverTakesATrinketItHolds) {
  UGloamInventoryItemSettings* Locket = MakeItem(TEXT("Item_Locket"), 0);
  UGloamInventoryItemSettings* Ring = MakeItem(TEXT("Item_Ring"), 0);
  UGloamInventoryItemSettings* Bread = MakeItem(TEXT("Consumables_Bread"), 15);
  UGloamInventoryItemSettings* Boots = MakeItem(TEXT("Upgrades_Gear_Boots1"), 30);
  Stash->AddItem(Gold, 250, FALSE);
  Stash->AddItem(Locket, 1, FALSE);
  Stash->AddItem(Boots, 1, FALSE);
  // Both sides hold a locket, so neither direction may list it. The ring is with the hero alone
  // and serves as the counterexample.
  Hero->mInventory->AddItem(Locket, 1, FALSE);
  Hero->mInventory->AddItem(Ring, 1, FALSE);
  Hero->mInventory->AddItem(Bread, 3, FALSE);
  Hero->mInventory->AddItem(Boots, 1, FALSE);
  // The stash takes the place of the station's stock, and there is no upgrades shop. The kind
  // passed here also makes MakeMenu build the stash's own menu class.
  UGloamUIStationMenu* Menu = MakeMenu(UGloamUIStashMenuComponent::StaticClass(), GLOAMUI_StashMenu, Stash, nullptr);
  ASSERT_TRUE(Menu);

  auto* Deposit = MakeScreen<UGloamUIStashDepositScreen>(Menu);
  EXPECT_EQ(RowOf(Deposit, Locket), INDEX_NONE) << "the stash holds that trinket already";
  EXPECT_NE(RowOf(Deposit, Ring), INDEX_NONE);
  EXPECT_NE(RowOf(Deposit, Bread), INDEX_NONE);
  EXPECT_EQ(RowOf(Deposit, Boots), INDEX_NONE) << "upgrades are never deposited";
  EXPECT_EQ(RowOf(Deposit, Gold), INDEX_NONE);

  auto* Take = MakeScreen<UGloamUIStashTakeScreen>(Menu);
  EXPECT_EQ(RowOf(Take, Locket), INDEX_NONE) << "the hero holds that trinket";
  EXPECT_EQ(RowOf(Take, Boots), INDEX_NONE);
  const INT Row = RowOf(Take, Gold);
  ASSERT_NE(Row, INDEX_NONE);
  EXPECT_EQ(Take->GetEntryObject(Row)->GetFloat(TEXT("stashItemType")), (FLOAT)STASHITEM_Gold);
  // A single request moves all 250, unlike the consumables of the selling test, which go one unit
  // at a time.
  Take->RequestTransaction(Row);
  EXPECT_EQ(Count(Hero->mInventory, Gold), 250) << "one activation moves the whole amount";
  EXPECT_EQ(Count(Stash, Gold), 0);
  EXPECT_EQ(Take->Items(Row).ItemState, FStationItemEntry::STATE_Gone);
}

TEST_F(StationMenusTest, TheTabsFollowTheUpgradesShopAndThePanelActionsWrapWithTheirSound) {
  for (const UBOOL bUpgrades : {FALSE, TRUE}) {
    UGloamUIStationMenu* Menu = MakeMenu(UGloamUIStationMenuComponent::StaticClass(), GLOAMUI_StationMenu, Stock, bUpgrades ? Upgrades : nullptr);
    ASSERT_TRUE(Menu);
    Menu->OpenInitialScreens();
    ASSERT_TRUE(Menu->PanelBar);
    UGFxObject* Names = Menu->PanelBar->GetObject(TEXT("tabNames"));
    ASSERT_TRUE(Names);
    TArray<FString> Tabs;
    for (INT Index = 0; Index < Names->GetElementCount(); ++Index) Tabs.AddItem(Names->GetElement(Index).s);
    // The upgrades shop adds its two tabs at the end, so the indices of the first two are the same
    // in both passes.
    const TArray<FString> Expected = bUpgrades ? TArray<FString>{TEXT("_Buy"), TEXT("_Sell"), TEXT("_Upgrades"), TEXT("_Trinkets")}
                                               : TArray<FString>{TEXT("_Buy"), TEXT("_Sell")};
    EXPECT_EQ(Tabs, Expected);
    // The panel actions are tried only in the pass with two tabs, where going back from index 0
    // must wrap to index 1.
    if (bUpgrades) continue;

    // The previous tab on the first shows the last, and the bar and the sound follow.
    UGloamActionMapManager* Actions = MakeMenuActions(Player, {TEXT("StationMenu_PrevPanel"), TEXT("StationMenu_NextPanel")});
    Menu->mActionMapManager = Actions;
    EXPECT_EQ(Menu->PanelManager->CurrentPanel, 0);
    // Cleared after the initial screens are open, so that a sound from opening them cannot be
    // counted as the tab change.
    AK::Headless::ClearCalls();
    SetActionValue(Actions, TEXT("StationMenu_PrevPanel"), 1.f);
    // The action value is only set above; the menu acts on it when it ticks.
    Menu->Tick(0.1f);
    EXPECT_EQ(Menu->PanelManager->CurrentPanel, 1);
    EXPECT_EQ(Menu->PanelBar->GetFloat(TEXT("selectedIndex")), 1.f);
    EXPECT_EQ(PostedCount(TEXT("Station_Tab")), 1u);
    // A tab chosen on the movie's bar shows it without a sound from here.
    AK::Headless::ClearCalls();
    // Imitates the event object of the movie's bar, of which only selectedIndex is filled in. The
    // panel shown at this point is 1, so index 0 is a real change.
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("selectedIndex"), 0);
    EXPECT_EQ(Menu->OnSelectedIndexChanged(Event), 0);
    EXPECT_EQ(PostedCount(TEXT("Station_Tab")), 0u);
  }
}

}  // namespace
