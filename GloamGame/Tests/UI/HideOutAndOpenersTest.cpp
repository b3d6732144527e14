// The hideout's hyperlinks (a tooltip per item and actor on "HideOut_mc", the journal's pages for
// the item), the new collectibles' cursor, and the objective menu's openers: the offer's screen
// chosen by its first objective, the focus-point shop at its price and the purchase mark.
#include "GFxMovie.h"
#include "GiverConversation.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHideOutComponent.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUINewlyUnlockedCollections.h"
#include "GloamUIObjectiveMenu.h"
#include "Data/GSOConfigDataGivers.h"
#include "HUD/GloamUIHUD.h"
#include "HeroAimTestSupport.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "MenuTestSupport.h"
#include "UnGFxObjects.h"
#include "UnTargetPoint.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Runs the hideout's tooltips and the menus' opening calls against a real game info, component
// manager and HUD, and checks which screens end up in a menu's entry list and with what data. The
// tests register the component they need with the manager and call it as the game would. A tooltip
// reaches the journal through a listener id, so the HUD and its hyperlink manager must be in place
// before a hyperlink is added. The item database is shared by the tooltips and the journal pages,
// which look items up by name.
class HideOutAndOpenersTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    // Saved before the game info is spawned and initialised, and put back by TearDown, so that a
    // change of the global in between does not reach the next test.
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    UI = Game->UIComponentManager;
    ASSERT_TRUE(UI);
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    // The HUD's action-listener list.
    HUD = Level.Spawn<AGloamUIHUD>(FVector());
    ASSERT_TRUE(HUD);
    // The tooltips register their listeners with this manager, and the tests count them there.
    if (!HUD->HyperlinkManager) HUD->HyperlinkManager = ConstructObject<UGloamUIHyperlinkManager>(HUD);
    UI->HUD = HUD;
  }
  void TearDown() override {
    // Some tests end with a menu still open, so the global flag is cleared for the next one.
    GMenuIsOpen = FALSE;
    GCurrentGameInfo = SavedGame;
  }
  // Enters the item in the database under its name. Hyperlinks carry a name and no object, so a
  // name that never passed through here is an unknown item.
  UGloamInventoryItemSettings* Item(const TCHAR* _Name) {
    auto* Result = ConstructObject<UGloamInventoryItemSettings>(Game, FName(_Name));
    Game->ItemDatabase->mItemsByName.Set(Result->GetFName(), Result);
    return Result;
  }
  // The hideout's HUD with "HideOut_mc" loaded: the movie's clip with the tooltip's symbol.
  UGloamUIHideOutComponent* LoadedHideOut() {
    // Returns null if the component cannot be registered. Otherwise the symbol and the clip are
    // made first and OnContentLoaded comes last, since it is handed the finished clip.
    auto* HideOut = Cast<UGloamUIHideOutComponent>(UI->RegisterComponent(UGloamUIHideOutComponent::StaticClass(), GLOAMUI_HideOutHUD));
    if (!HideOut) return nullptr;
    Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Game);
    Movie->Start(TEXT("TestHideOut"));
    FGFxSymbol Tooltip;
    Tooltip.Clips = {L"nameTxt_mc", L"nameTxt_mc.textField"};
    Movie->GetMovie()->AddSymbol(L"HideOutTooltip", Tooltip);
    Movie->GetMovie()->GetStage().AddChild(L"HideOut_mc");
    HideOut->OnContentLoaded(UGloamUIHideOutComponent::WidgetName(), Movie->GetVariableObject(TEXT("HideOut_mc")));
    return HideOut;
  }
  // Counts the root's children by their name prefix, so other clips under the root do not matter.
  // Without a root widget the count is 0.
  static INT Tooltips(const UGloamUIHideOutComponent* _HideOut) {
    const FGFxDisplayObject* Root = _HideOut->mRootWidget ? _HideOut->mRootWidget->GetValue() : nullptr;
    INT Count = 0;
    for (INT Index = 0; Root && Index < Root->NumChildren(); ++Index)
      Count += Root->GetChildAt(Index)->GetName().rfind(L"__HideOutTooltip_", 0) == 0 ? 1 : 0;
    return Count;
  }
  // Lists the screen classes in the order of the entries, so comparing two lists also checks the
  // order of the pages. No journal or no init info gives an empty list.
  TArray<UClass*> JournalPages() const {
    TArray<UClass*> Out;
    auto* Journal = UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu);
    if (!Journal || !Journal->InitInfo) return Out;
    for (const FGloamUIScreenDescription& Entry : Journal->InitInfo->Entries) Out.AddItem(Cast<UClass>(Entry.ScreenClass));
    return Out;
  }
  // The tab is kept in the data of the first entry, the main screen. -1 means that there is no
  // journal, no entry or no such data.
  INT JournalTab() const {
    auto* Journal = UI->GetComponent<UGloamUIJournalMenuComponent>(GLOAMUI_JournalMenu);
    const auto* Data = Journal && Journal->InitInfo && Journal->InitInfo->Entries.Num() > 0
                           ? Cast<UGloamUIMenuScreenData>(Journal->InitInfo->Entries(0).ScreenData)
                           : nullptr;
    return Data ? Data->SelectedIndex : -1;
  }

  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamUIComponentManager* UI = nullptr;
  AGloamUIHUD* HUD = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST_F(HideOutAndOpenersTest, EachItemAndActorPairGetsOneTooltipUntilItsHyperlinkGoes) {
  UGloamUIHideOutComponent* HideOut = LoadedHideOut();
  ASSERT_TRUE(HideOut && HideOut->mRootWidget);
  EXPECT_FALSE(HideOut->mRootWidget->GetVisible()) << "no hyperlink yet";
  Item(TEXT("SpecialLoots_Ring"));
  AActor* Shelf = Level.Spawn(ATargetPoint::StaticClass(), FVector(100, 0, 0));
  AActor* Case = Level.Spawn(ATargetPoint::StaticClass(), FVector(200, 0, 0));
  const FName Ring(TEXT("SpecialLoots_Ring"));
  HideOut->AddHyperlink(Ring, Shelf, FALSE);
  // The same pair with the collection flag turned round adds no second record. Of the five calls
  // just two make one: the first, and the one with the other actor. A missing name or actor is
  // ignored.
  HideOut->AddHyperlink(Ring, Shelf, TRUE);
  HideOut->AddHyperlink(Ring, Case, FALSE);
  HideOut->AddHyperlink(NAME_None, Case, FALSE);
  HideOut->AddHyperlink(Ring, nullptr, FALSE);
  ASSERT_EQ(HideOut->mHyperlinks.Num(), 2) << "one record per item and actor";
  EXPECT_EQ(Tooltips(HideOut), 2);
  EXPECT_TRUE(HideOut->mRootWidget->GetVisible());
  ASSERT_TRUE(HideOut->mHyperlinks(0).mTooltip && HideOut->mHyperlinks(1).mTooltip);
  // Different ids let the input over one tooltip be told from the input over the other.
  EXPECT_NE(HideOut->mHyperlinks(0).mTooltip->mListenerId, HideOut->mHyperlinks(1).mTooltip->mListenerId);
  EXPECT_EQ(HUD->HyperlinkManager->Hyperlinks.Num(), 2) << "each tooltip listens to the journal's input";

  HideOut->RemoveHyperlink(Ring, Shelf);
  EXPECT_EQ(Tooltips(HideOut), 1);
  EXPECT_TRUE(HideOut->mRootWidget->GetVisible()) << "one is left";
  EXPECT_EQ(HUD->HyperlinkManager->Hyperlinks.Num(), 1);
  HideOut->RemoveHyperlink(Ring, Shelf);
  EXPECT_EQ(HideOut->mHyperlinks.Num(), 1) << "a pair not held changes nothing";
  // One hyperlink is still held here, so Clean has a tooltip and a listener to take away.
  HideOut->Clean();
  EXPECT_EQ(Tooltips(HideOut), 0);
  EXPECT_EQ(HUD->HyperlinkManager->Hyperlinks.Num(), 0);
}

TEST_F(HideOutAndOpenersTest, TheJournalInputOverATooltipChoosesThePagesOfItsItem) {
  auto* Journal = Cast<UGloamUIJournalMenuComponent>(UI->RegisterComponent(UGloamUIJournalMenuComponent::StaticClass(), GLOAMUI_JournalMenu));
  ASSERT_TRUE(Journal);
  UGloamUIHideOutComponent* HideOut = LoadedHideOut();
  ASSERT_TRUE(HideOut);
  Item(TEXT("SpecialLoots_Ring"));
  Item(TEXT("Docs_Letter"));
  Item(TEXT("Lockpick"));
  AActor* Shelf = Level.Spawn(ATargetPoint::StaticClass(), FVector(100, 0, 0));
  UClass* Main = UGloamUIJournalMenuMainScreen::StaticClass();
  UClass* Loot = UGloamUIJournalMSLootCollectionScreen::StaticClass();
  UClass* Documents = UGloamUIJournalMSDocumentScreen::StaticClass();
  // The item's name, whether the link is to its collection, the pages expected in order, and the
  // tab. The letter's main page opens on tab 4, the others on 3. The lockpick belongs to neither
  // collection and gets the main page alone. So does the last name, which has the loot prefix but
  // is not in the database.
  const struct {
    const TCHAR* Item;
    UBOOL bCollection;
    TArray<UClass*> Pages;
    INT Tab;
  } Cases[] = {
      // A collection's link stops at the collections; an item's goes on to its page.
      {TEXT("SpecialLoots_Ring"), FALSE, {Main, Loot, UGloamUIJournalLootScreen::StaticClass()}, 3},
      {TEXT("SpecialLoots_Ring"), TRUE, {Main, Loot}, 3},
      {TEXT("Docs_Letter"), FALSE, {Main, Documents, UGloamUIJournalDocumentScreen::StaticClass()}, 4},
      {TEXT("Lockpick"), FALSE, {Main}, 3},
      {TEXT("SpecialLoots_Unknown"), FALSE, {Main}, 3},
  };
  for (const auto& Case : Cases) {
    HideOut->AddHyperlink(FName(Case.Item), Shelf, Case.bCollection);
    const FGloamHUDHyperlink& Record = HideOut->mHyperlinks.Last();
    ASSERT_TRUE(Record.mTooltip);
    // -1 stands for an id that no tooltip has. The call must not disturb the real one that
    // follows.
    HideOut->OnActionListened(-1);
    HideOut->OnActionListened(Record.mTooltip->mListenerId);
    EXPECT_EQ(JournalPages(), Case.Pages) << Case.Item;
    EXPECT_EQ(JournalTab(), Case.Tab) << Case.Item;
    // A second entry exists only if the item led to a collection page, so the data stays null for
    // a journal with the main page alone.
    const auto* Data = Journal->InitInfo->Entries.Num() > 1
                           ? Cast<UGloamUICollectibleScreenData>(Journal->InitInfo->Entries(1).ScreenData)
                           : nullptr;
    if (Case.Pages.Num() > 1) {
      EXPECT_TRUE(Data && Data->mItem && Data->mItem->GetFName() == FName(Case.Item)) << Case.Item;
    }
    // Frees the pair for the next pass. The ring comes twice with the same shelf, and a record
    // left over would make the second link a duplicate that keeps the old flag.
    HideOut->RemoveHyperlink(FName(Case.Item), Shelf);
  }
}

TEST_F(HideOutAndOpenersTest, TheNewCollectiblesCursorStepsPastTheLastItemOnce) {
  auto* Menu = Cast<UGloamUIHideOutMenuComponent>(UI->RegisterComponent(UGloamUIHideOutMenuComponent::StaticClass(), GLOAMUI_HideOutMenu));
  ASSERT_TRUE(Menu);
  Menu->Init();
  UObject* First = Item(TEXT("SpecialLoots_Ring"));
  UObject* Second = Item(TEXT("SpecialLoots_Cup"));
  Menu->ShowNewCollectibles(FALSE, {First, nullptr, Second});
  ASSERT_EQ(Menu->mNewItems.Num(), 2) << "null entries are dropped";
  ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1);
  EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, UGloamUINewlyUnlockedCollectionsScreen::StaticClass());
  EXPECT_EQ(Menu->mCurrentItem, 0);
  EXPECT_EQ(Menu->GetCurrentItem(), First);
  // With two items the cursor goes 0, 1, -1. Two steps answer true, and the third finds no current
  // item and answers false.
  EXPECT_TRUE(Menu->NextItem());
  EXPECT_EQ(Menu->mCurrentItem, 1);
  EXPECT_TRUE(Menu->NextItem()) << "the step past the last still answers true";
  EXPECT_EQ(Menu->mCurrentItem, -1);
  EXPECT_FALSE(Menu->HasCurrentItem());
  EXPECT_EQ(Menu->GetCurrentItem(), nullptr);
  EXPECT_FALSE(Menu->NextItem());

  // The special-loot flag opens its screen even without items; neither opens nothing.
  Menu->InitInfo->ClearEntries();
  Menu->ShowNewCollectibles(FALSE, {});
  EXPECT_EQ(Menu->InitInfo->Entries.Num(), 0);
  Menu->ShowNewCollectibles(TRUE, {});
  ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1);
  EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, UGloamUINewSpecialLootsScreen::StaticClass());
}

TEST_F(HideOutAndOpenersTest, AnOfferOpensTheScreenItsFirstObjectiveChoosesForTheWholeList) {
  auto* Menu = Cast<UGloamUIObjectiveMenuComponent>(UI->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
  ASSERT_TRUE(Menu);
  Menu->Init();
  // Builds a quest, a goal inside it and an objective inside the goal. The three objectives differ
  // in nothing but the class of the quest at the top, so that class has to decide the screen.
  auto ObjectiveOf = [&](UClass* _QuestClass) {
    auto* Quest = ConstructObject<UGloamQuestData>(_QuestClass, Game);
    auto* Goal = ConstructObject<UGloamObjectiveGoal>(Quest);
    return ConstructObject<UGloamObjective>(Goal);
  };
  UGloamObjective* Job = ObjectiveOf(UGloamJobData::StaticClass());
  UGloamObjective* Side = ObjectiveOf(UGloamSideContentData::StaticClass());
  UGloamObjective* Mission = ObjectiveOf(UGloamMissionData::StaticClass());
  // The first two offers hold the same objectives in opposite order, which shows that the first
  // one chooses. A null in front is not skipped in favour of the job behind it.
  const struct {
    const char* Name;
    TArray<UGloamObjective*> Offer;
    UClass* Screen;  // null: nothing opens
  } Cases[] = {
      {"a job's first objective", {Job, Side}, UGloamUIJobScreen::StaticClass()},
      {"side content first", {Side, Job}, UGloamUIAcceptSideQuestScreen::StaticClass()},
      {"an empty offer", {}, nullptr},
      {"a null first objective", {nullptr, Job}, nullptr},
      {"neither a job nor side content", {Mission}, nullptr},
  };
  for (const auto& Case : Cases) {
    // A case that opens its screen leaves the menu open, so the flag is cleared before the next
    // one.
    Menu->mbOpen = 0;
    Menu->ShowObjectives(Case.Offer, nullptr);
    if (!Case.Screen) {
      // The case before the empty offer left one entry behind, so a count of 0 also shows that a
      // refused offer clears the old screen.
      EXPECT_EQ(Menu->InitInfo->Entries.Num(), 0) << Case.Name;
      EXPECT_FALSE(Menu->mbOpen) << Case.Name;
      continue;
    }
    ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1) << Case.Name;
    EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, Case.Screen) << Case.Name;
    const auto* Data = Cast<UGloamUIObjectiveListData>(Menu->InitInfo->Entries(0).ScreenData);
    ASSERT_TRUE(Data) << Case.Name;
    // The objective that did not choose the screen must still be handed to it, in its place.
    EXPECT_EQ(Data->mObjectives, Case.Offer) << Case.Name << ": the whole list";
    EXPECT_TRUE(Menu->mbOpen) << Case.Name;
  }
}

TEST_F(HideOutAndOpenersTest, TheFocusShopOpensAtItsPriceAndASaleMarksOnlyARequester) {
  auto* Menu = Cast<UGloamUIObjectiveMenuComponent>(UI->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
  ASSERT_TRUE(Menu);
  Menu->Init();
  // A sale before any shop was opened has nobody to tell.
  Menu->MarkFocusPointBought();
  auto* Config = ConstructObject<UGSOConfigDataHollowdamesInstance>(Game);
  // The menu is given the address of this local and writes the purchase mark through it, so the
  // context has to live as long as the menu may use it.
  FHollowdamesGiverContext Fence(Config, nullptr, nullptr, nullptr, NAME_None);
  Menu->OpenFocusPointShop(250, &Fence);
  ASSERT_EQ(Menu->InitInfo->Entries.Num(), 1);
  EXPECT_EQ(Menu->InitInfo->Entries(0).ScreenClass, UGloamUIFocusPointShopScreen::StaticClass());
  const auto* Data = Cast<UGloamUIMenuScreenData>(Menu->InitInfo->Entries(0).ScreenData);
  ASSERT_TRUE(Data);
  // The price travels in the screen data's SelectedIndex, so 250 here is an amount and not a
  // position in a list.
  EXPECT_EQ(Data->SelectedIndex, 250) << "the shop's price";
  // Opening the shop is no purchase: the mark may come only from the sale below.
  EXPECT_FALSE(Fence.mbBought);
  Menu->MarkFocusPointBought();
  EXPECT_TRUE(Fence.mbBought);
  // The conversation's end takes the requester away with the menu.
  Menu->Close();
  // The earlier sale set the mark, so it is cleared to make a late write through the old pointer
  // show.
  Fence.mbBought = FALSE;
  Menu->MarkFocusPointBought();
  EXPECT_FALSE(Fence.mbBought);
}

TEST_F(HideOutAndOpenersTest, AChallengeRecapKeepsItsResultAndLeavesThePauseBitClear) {
  auto* Recap = Cast<UGloamUIMissionRecapMenuComponent>(UI->RegisterComponent(UGloamUIMissionRecapMenuComponent::StaticClass(), GLOAMUI_MissionRecapMenu));
  ASSERT_TRUE(Recap);
  Recap->Init();
  auto* Data = ConstructObject<UGloamUIChallengeScreenData>(Recap);
  // Set beforehand, so that a clear bit afterwards can only be the work of the call.
  Recap->bPauseGame = 1;
  Recap->ShowChallengeRecap(Data);
  EXPECT_EQ(Recap->mChallengeData, Data);
  EXPECT_FALSE(Recap->bPauseGame) << "clear after the call, whatever it was before";
  // The recap's screen class may be null. The data is kept and the pause bit cleared in either
  // case, but an entry is expected only if there is a class to open.
  if (!UGloamUIMissionRecapMenuComponent::GetChallengeRecapScreenClass()) {
    EXPECT_EQ(Recap->InitInfo->Entries.Num(), 0) << "no challenge recap screen to open";
  } else {
    ASSERT_EQ(Recap->InitInfo->Entries.Num(), 1);
    // The screen gets the very object that was passed in, not a copy of it.
    EXPECT_EQ(Recap->InitInfo->Entries(0).ScreenData, Data);
  }
}

}  // namespace
