// The menu map's station as the player uses it, with the shipped HUD and menus: he talks to the
// shopkeeper, whose greeting opens the station menu over the HUD movie on the station's stock and
// the game's upgrades shop (four tabs); he buys a poultice, moves to the sell tab with the tab
// action and sells it back, and the back action closes the menu and ends the conversation.
#include "GSOQuestGiver.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_Dialog.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "HUD/GloamUIHUD.h"
#include "InGameMenus/GloamUIStationMenu.h"
#include "InGameMenus/GloamUIStationScreens.h"
#include "LockPickTestSupport.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnGFxObjects.h"
#include "UnSequence.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT StationFrame = 1.f / 30.f;

// The station component's shipped configuration in its class's defaults while the test runs.
struct FShippedStationConfig {
  FShippedStationConfig() {
    Menu = UGloamUIStationMenuComponent::StaticClass()->GetDefaultObject<UGloamUIStationMenuComponent>();
    Saved = {Menu->MenuClass, Menu->MenuInfo, Menu->MenuMovieName};
    bLoaded = LoadShippedConfig(Menu, TEXT("DefaultUI.ini")) && Menu->MenuInfo && Menu->MenuClass;
  }
  ~FShippedStationConfig() {
    Menu->MenuClass = Saved.Class;
    Menu->MenuInfo = Saved.Info;
    Menu->MenuMovieName = Saved.MovieName;
  }
  struct FSaved {
    UClass* Class;
    UObject* Info;
    FName MovieName;
  };
  UGloamUIStationMenuComponent* Menu = nullptr;
  FSaved Saved{};
  UBOOL bLoaded = FALSE;
};

class MenuMapStationTest : public testing::Test {
protected:
  void TearDown() override {
    Map.Level.reset();
    GCurrentGameInfo = SavedGame;
    GMenuIsOpen = FALSE;
  }
  void Tick(INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) {
      TickViewedLevel(*Map.Level, Map.Player, StationFrame, 1);
      // The map's welcome message pauses the world: it is answered as soon as it is up.
      if (GWorld && GWorld->IsPaused() && Dialog && !bDialogClosed) {
        bDialogClosed = Dialog->ForceActivateInput(1);
        if (Dialog->ParentSequence) Dialog->ParentSequence->UpdateOp(StationFrame);
      }
    }
  }
  // The menu's active tab.
  UGloamUIStationScreenBase* ActiveTab(UGloamUIStationMenu* _Menu) const {
    return _Menu && _Menu->PanelManager ? Cast<UGloamUIStationScreenBase>(_Menu->PanelManager->GetPanel(_Menu->PanelManager->CurrentPanel)) : nullptr;
  }

  FLockPickTestMap Map;
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  UGloamSeqAct_Dialog* Dialog = nullptr;
  UBOOL bDialogClosed = FALSE;
};

TEST_F(MenuMapStationTest, ThePlayerTalksToTheShopkeeperBuysSellsAndSwitchesTabs) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FShippedStationConfig ShippedStation;
  ASSERT_TRUE(ShippedStation.bLoaded);
  ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TEXT("GloamMenuMap")));
  auto* Station = Map.Level->FindActor<AGSOQuestGiver>(TEXT("Station"));
  ASSERT_TRUE(Station);
  for (USequence* Script : Map.Level->GetLevel()->GameSequences)
    for (USequenceObject* Object : Script ? Script->SequenceObjects : TArray<USequenceObject*>())
      if (!Dialog) Dialog = Cast<UGloamSeqAct_Dialog>(Object);
  // 150 units before the counter's west face, facing it (east).
  ASSERT_NO_FATAL_FAILURE(StandHeroBeforeObject(*Map.Level, Map.Hero, Map.Player, -480.f, -500.f, FRotator(0, 0, 0)));
  Map.Player->ClientSetHUD(Map.Game->HUDType);
  ASSERT_TRUE(Cast<AGloamUIHUD>(Map.Player->myHUD));
  Map.Game->InitUpgradeInventories();
  Map.Level->BeginPlay();
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  UI->SetUIState(UIState_Game);
  auto* Component = UI->GetComponent<UGloamUIStationMenuComponent>(GLOAMUI_StationMenu);
  ASSERT_TRUE(Component) << "the game registers the station's component";
  UGloamInventorySystem* Hero = Map.Hero->mInventory;
  ASSERT_TRUE(Hero);
  Hero->AddItemByName(FName(TEXT("Core_Gold")), 100, FALSE);
  Tick();

  // "Talk", then the greeting: the station menu comes up over the HUD movie.
  UBOOL bOffered = FALSE;
  for (INT Frames = 0; Frames < 15 && !bOffered; ++Frames) {
    Tick();
    bOffered = IsOfferedToHero(Map.Hero, Station, TEXT("Talk"));
  }
  ASSERT_TRUE(bOffered) << "the shopkeeper's talk is offered to the hero";
  Map.Actions->Analog[FName(TEXT("Interact"))] = 1.f;
  Tick();
  Map.Actions->Analog.erase(FName(TEXT("Interact")));
  // The walk up to the counter, whose animation the hero's tree ends.
  Tick(60);
  EndHeroAnimation(Station, Map.Hero, TEXT("Giver_Approach"));
  for (INT Frames = 0; Frames < 300 && !Component->IsMenuOpen(); ++Frames) Tick();
  ASSERT_TRUE(Component->IsMenuOpen()) << "the greeting opened the station menu";
  auto* Menu = Cast<UGloamUIStationMenu>(Component->Menu);
  ASSERT_TRUE(Menu);
  EXPECT_EQ(Menu->mMoviePlayer, Cast<AGloamUIHUD>(Map.Player->myHUD)->HUDMovie);
  ASSERT_TRUE(Menu->PanelBar);
  UGFxObject* Tabs = Menu->PanelBar->GetObject(TEXT("tabNames"));
  ASSERT_TRUE(Tabs);
  EXPECT_EQ(Tabs->GetElementCount(), 4) << "the station sells the upgrades shop's too";
  for (INT Frames = 0; Frames < 30 && !(ActiveTab(Menu) && ActiveTab(Menu)->IsReady() && !ActiveTab(Menu)->IsBlocked()); ++Frames) Tick();
  UGloamUIStationBuyConsumablesScreen* Buy = Cast<UGloamUIStationBuyConsumablesScreen>(ActiveTab(Menu));
  ASSERT_TRUE(Buy);
  ASSERT_TRUE(Buy->IsReady()) << "its movie loaded from the menu's screen infos";
  INT Poultice = INDEX_NONE;
  for (INT Index = 0; Index < Buy->Items.Num(); ++Index)
    if (Buy->Items(Index).ItemName == FName(TEXT("Consumables_Poultice"))) Poultice = Index;
  ASSERT_NE(Poultice, INDEX_NONE);
  EXPECT_EQ(Buy->Items(Poultice).UnitPrice, 40);
  EXPECT_EQ(Buy->SourceInventory->GetItemCount(FName(TEXT("Consumables_Poultice"))), 2);

  // The displayer's button buys the selected poultice.
  ASSERT_TRUE(Buy->ListClip);
  Buy->ListClip->SetInt(TEXT("selectedIndex"), Poultice);
  Buy->OnButtonClick(nullptr);
  EXPECT_EQ(Hero->GetItemCount(FName(TEXT("Consumables_Poultice"))), 1);
  EXPECT_EQ(Hero->GetItemCount(FName(TEXT("Core_Gold"))), 60);
  EXPECT_EQ(Buy->SourceInventory->GetItemCount(FName(TEXT("Consumables_Poultice"))), 1);

  // The next-tab action shows the sell tab, which sells it back at half its worth.
  Map.Actions->Analog[FName(TEXT("StationMenu_NextPanel"))] = 1.f;
  Tick();
  Map.Actions->Analog.erase(FName(TEXT("StationMenu_NextPanel")));
  EXPECT_EQ(Menu->PanelManager->CurrentPanel, 1);
  EXPECT_EQ(Menu->PanelBar->GetFloat(TEXT("selectedIndex")), 1.f);
  for (INT Frames = 0; Frames < 30 && !(ActiveTab(Menu) && ActiveTab(Menu)->IsReady() && !ActiveTab(Menu)->IsBlocked()); ++Frames) Tick();
  auto* Sell = Cast<UGloamUIStationSellConsumablesScreen>(ActiveTab(Menu));
  ASSERT_TRUE(Sell);
  INT Row = INDEX_NONE;
  for (INT Index = 0; Index < Sell->Items.Num(); ++Index)
    if (Sell->Items(Index).ItemName == FName(TEXT("Consumables_Poultice"))) Row = Index;
  ASSERT_NE(Row, INDEX_NONE);
  Sell->RequestTransaction(Row);
  EXPECT_EQ(Hero->GetItemCount(FName(TEXT("Consumables_Poultice"))), 0);
  EXPECT_EQ(Hero->GetItemCount(FName(TEXT("Core_Gold"))), 80);
  EXPECT_TRUE(Component->bTransactionDone);

  // Back closes the menu; the conversation ends with it.
  Map.Actions->Analog[FName(TEXT("Menu_Back"))] = 1.f;
  Tick();
  Map.Actions->Analog.erase(FName(TEXT("Menu_Back")));
  for (INT Frames = 0; Frames < 60 && Component->IsMenuOpen(); ++Frames) Tick();
  EXPECT_FALSE(Component->IsMenuOpen());
  EXPECT_EQ(UI->UIState, UIState_Game);
  EXPECT_EQ(Component->StockInventory, nullptr) << "the component lets the inventories go";
}

}  // namespace
