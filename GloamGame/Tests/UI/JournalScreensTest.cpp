// The journal's section pages: the objective page's tracking, the item pages' displayers
// (documents, loot with its turning preview, upgrades) and the focus shops (upgrades from the
// game's focus shop, a focus point for gold).
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GiverConversation.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamObjectReference.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIObjectiveMenu.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "MenuTestSupport.h"
#include "UnGFxObjects.h"
#include "UnCString.h"
#include "UnLocalize.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Every key of the UI's text package answers from the table; other keys miss.
class FTableTexts : public FLocalizedTextSource {
public:
  // Searched anew on each lookup, so a test can add texts after SetUp has installed the source.
  std::map<std::string, std::string> Texts;
  // The section is ignored, so a key has one text whatever section is asked for. On a miss the
  // output string stays untouched and FALSE tells the caller that there is no text.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR* /*_Section*/, const TCHAR* _Key, FString& _OutText) const override {
    if (appStricmp(_Package, TEXT("Tst_Global_UI")) != 0) return FALSE;
    const auto Found = Texts.find(_Key);
    if (Found == Texts.end()) return FALSE;
    _OutText = Found->second.c_str();
    return TRUE;
  }
};

// Fixture for the pages that show items, objectives and shops. Items go into the database and the
// hero's inventory, a page made by MakeScreen lists them, and the tests read the movie objects
// that it fills. Texts come from the Texts table, so a test decides which keys exist.
class JournalScreensTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    if (!Game->mObjectiveManager) Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
    Objectives = Game->mObjectiveManager;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    // An item belongs to a category through the prefix of its name: Docs_Letter to Docs,
    // SpecialLoots_Bust to SpecialLoots.
    for (const TCHAR* Prefix : {TEXT("Docs"), TEXT("SpecialLoots")}) {
      FGloamInventoryItemCategory Category;
      Category.Prefix = Prefix;
      Category.Section = Prefix;
      Game->ItemDatabase->mCategories.AddItem(Category);
    }
    // The localisation keeps a pointer to this member, so TearDown has to take it out again before
    // the fixture is destroyed.
    appSetLocalizedTextSource(&Texts);
    Menu = ConstructObject<UGloamUIJournalMenu>(Game);
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Menu->mContextBar = Cast<UGloamUIContextBar>(Menu->mRootClip->GetObject(TEXT("contextBar_mc"), UGloamUIContextBar::StaticClass()));
    // The mesh and scroll actions serve the loot preview; the track and confirm actions are
    // pressed through SetActionValue in the tests below.
    Actions = MakeMenuActions(Menu, {TEXT("MeshRotateX"), TEXT("MeshRotateY"), TEXT("MeshRotateHold"), TEXT("ScrollY"),
                                     TEXT("JournalMenu_TrackObjective"), TEXT("Menu_Confirm")});
    Menu->mActionMapManager = Actions;
  }
  void TearDown() override {
    appSetLocalizedTextSource(nullptr);
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }

  // Registers the item under its own name, because the pages keep names and look the item up in
  // the database. It does not put the item into the inventory; tests do that themselves. A value
  // of 0 means no price.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name, INT _Value = 0) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(_Name));
    Item->mValue = _Value;
    Game->ItemDatabase->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  }
  // A loaded icon, so the item has an image path.
  void GiveIcon(UGloamInventoryItemSettings* _Item) {
    auto* Icon = ConstructObject<UGloamTextureReference>(Level->GetPackage());
    Icon->mPackageName = TEXT("Icons");
    Icon->mObjectName = _Item->GetName();
    // A non-null object makes the reference count as loaded; the reference itself serves for that.
    // The path shown comes from the two names, for example Icons.SpecialLoots_Ring.
    Icon->mObject = Icon;
    _Item->mIconReference = Icon;
  }
  void GiveMesh(UGloamInventoryItemSettings* _Item) {
    auto* Mesh = ConstructObject<UGloamStaticMeshReference>(Level->GetPackage());
    Mesh->mPackageName = TEXT("Meshes");
    Mesh->mObjectName = _Item->GetName();
    _Item->mUIMeshReference = Mesh;
  }
  // Replaces the objective's whole record, so whatever the old record held besides the state is
  // lost.
  void SetState(UGloamObjectiveBase* _Objective, BYTE _State) {
    FGloamObjectiveRecord Record;
    Record.mState = _State;
    Objectives->mRecords.Set(_Objective, Record);
  }
  // Makes a page ready to read without opening it through the menu. Screen data is set only when
  // given, and before the fill, since the page selects the item it was opened for from it.
  // SCREEN_Loaded stays off until a test sets it.
  template <class TScreen> TScreen* MakeScreen(UObject* _Data = nullptr) {
    auto* Screen = ConstructObject<TScreen>(Menu->mScreenManager ? (UObject*)Menu->mScreenManager : (UObject*)Menu);
    Screen->Menu = Menu;
    if (_Data) Screen->SetScreenData(_Data);
    Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Interactive;
    Screen->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    // The displayer's data object, as binding the clips makes it.
    if (auto* Displayer = Cast<UGloamUIListDisplayerScreen>(Screen)) Displayer->DisplayerData = Menu->CreateMovieObject(TEXT("Object"));
    Screen->FillDataProvider(Screen->DataProvider);
    return Screen;
  }
  // An entry missing from the bar also gives FALSE, so tests check HasAction first where the
  // difference matters.
  UBOOL IsEntryEnabled(const TCHAR* _Action) const {
    const UGloamUIContextBar::FActionEntry* Entry = Menu->mContextBar ? Menu->mContextBar->mActions.Find(FName(_Action)) : nullptr;
    return Entry && Entry->bEnabled;
  }

  FTableTexts Texts;
  UGloamObjectiveManager* Objectives = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIJournalMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamActionMapManager* Actions = nullptr;
};

// -- Objectives ------------------------------------------------------------------------------------

TEST_F(JournalScreensTest, TrackingTheTrackedObjectiveChangesNothingAndAnotherDisablesTheTrackEntryAtTheNextFrame) {
  auto* Jobs = ConstructObject<UGloamJobData>(Game);
  auto* Tracked = ConstructObject<UGloamObjective>(Jobs);
  auto* Other = ConstructObject<UGloamObjective>(Jobs);
  SetState(Tracked, GLOAMOBJ_Active);
  SetState(Other, GLOAMOBJ_Active);
  Objectives->mCurrentObjective = Tracked;
  auto* Data = ConstructObject<UGloamUIObjectiveScreenData>(Game);
  Data->mObjective = Tracked;
  auto* Page = MakeScreen<UGloamUIJournalObjectiveScreen>(Data);
  Page->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
  // Binding is what lets this page hear the bus message published below. ClearMovieObjects at the
  // end of the test is its counterpart.
  Page->BindClips();
  Page->RefreshContextActions();
  ASSERT_TRUE(Menu->mContextBar->HasAction(TEXT("JournalMenu_TrackObjective")));
  ASSERT_TRUE(IsEntryEnabled(TEXT("JournalMenu_TrackObjective")));

  // The context bar's click reaches the page through the bus.
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
  // The mask clears the low 16 bits of the message id; the high half that remains is the channel
  // the message is sent on.
  Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("journalmenu_trackobjective"));
  EXPECT_EQ(Objectives->mCurrentObjective, Tracked);
  // An update in which a pending refresh would take effect. Tracking the current objective again
  // asked for none, so the entry stays enabled.
  Page->UpdateScreen(1.f / 30.f);
  EXPECT_TRUE(IsEntryEnabled(TEXT("JournalMenu_TrackObjective"))) << "the entry is left as it was";

  // The same data object is changed and handed to a second page, whose objective is not the
  // current one. This page is driven by the polled action and not by the bus, so it is not bound.
  Data->mObjective = Other;
  auto* OtherPage = MakeScreen<UGloamUIJournalObjectiveScreen>(Data);
  OtherPage->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
  OtherPage->RefreshContextActions();
  SetActionValue(Actions, TEXT("JournalMenu_TrackObjective"), 1.f);
  // The press is read and the refresh done within this one update, so the entry is already off
  // when it returns.
  OtherPage->UpdateScreen(1.f / 30.f);
  EXPECT_EQ(Objectives->mCurrentObjective, Other);
  EXPECT_FALSE(IsEntryEnabled(TEXT("JournalMenu_TrackObjective"))) << "the page's objective is tracked now";
  Page->ClearMovieObjects();
}

TEST_F(JournalScreensTest, TheObjectiveTypeFollowsTheOutersAndNoneGivesTheEmptyKey) {
  struct FCase {
    UClass* Outer;
    const TCHAR* Key;
  };
  // A challenge shares the mission's key. The last row has no class, which puts the objective
  // directly into the game.
  const FCase Cases[] = {{UGloamMissionData::StaticClass(), TEXT("Journal_ObjectiveType_Mission")},
                         {UGloamChallengeData::StaticClass(), TEXT("Journal_ObjectiveType_Mission")},
                         {UGloamSideContentData::StaticClass(), TEXT("Journal_ObjectiveType_SideObjective")},
                         {UGloamJobData::StaticClass(), TEXT("Journal_ObjectiveType_Job")},
                         {nullptr, TEXT("")}};
  for (const FCase& Case : Cases) {
    // The cast makes both arms a UObject pointer. The game is no quest data, so nothing in the
    // chain of outers gives a type and the key is empty.
    UObject* Outer = Case.Outer ? ConstructObject<UObject>(Case.Outer, Game) : (UObject*)Game;
    EXPECT_EQ(GetJournalObjectiveTypeKey(ConstructObject<UGloamObjective>(Outer)), FString(Case.Key));
  }
}

// -- Item pages ------------------------------------------------------------------------------------

TEST_F(JournalScreensTest, ADocumentsLayoutCountsContentBeginningWithAQuestionMarkAsNone) {
  struct FCase {
    const char* Name;
    const char* Content;  // null: no text at all
    UBOOL bImage;
    INT Type;
  };
  // The layout is 2 with text and picture, 0 with text alone, 1 with a picture alone and 3 with
  // neither. Text that begins with a question mark counts as no text, so "?unfinished" with a
  // picture gives 1 and not 2.
  const FCase Cases[] = {{"text and picture", "A letter", TRUE, 2}, {"text only", "A letter", FALSE, 0},
                         {"picture only", nullptr, TRUE, 1},       {"neither", nullptr, FALSE, 3},
                         {"a question mark", "?", FALSE, 3},       {"begins with one", "?unfinished", TRUE, 1}};
  INT Number = 0;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A new name for each case, so a text put into the table for an earlier letter cannot answer
    // for a later one.
    const FString Name = FString::Printf(TEXT("Docs_Letter%d"), Number++);
    UGloamInventoryItemSettings* Item = MakeItem(*Name);
    if (Case.bImage) GiveIcon(Item);
    // The page asks for the item's name plus _Content, for instance Docs_Letter0_Content. Without
    // an entry the lookup misses, which is the case of no text at all.
    if (Case.Content) Texts.Texts[std::string(*Name) + "_Content"] = Case.Content;
    Hero->mInventory->AddItem(Item, 1, FALSE);
    auto* Data = ConstructObject<UGloamUICollectibleScreenData>(Game);
    Data->mItem = Item;
    auto* Page = MakeScreen<UGloamUIJournalDocumentScreen>(Data);
    ASSERT_EQ(Page->ItemNames(Page->SelectedIndex), Item->GetFName()) << "the item it was opened for is selected";
    ASSERT_TRUE(Page->FillDisplayerData() && Page->DisplayerData);
    // Filled a second time into the same data object: a repeated fill has to succeed as well, and
    // the values below are read after it.
    ASSERT_TRUE(Page->FillDisplayerData());
    EXPECT_EQ(Page->DisplayerData->GetFloat(TEXT("type")), (FLOAT)Case.Type);
    EXPECT_EQ(Page->DisplayerData->GetFloat(TEXT("objectiveType")), -1.f) << "no objective watches it";
    EXPECT_EQ(Page->DisplayerData->GetString(TEXT("textureName")).IsEmpty(), !Case.bImage);
    Page->ClearMovieObjects();
    // Taken out again, so the next page does not list this letter beside its own.
    Hero->mInventory->RemoveItem(Item, 1, FALSE);
  }
}

TEST_F(JournalScreensTest, ASelectionOutsideTheListOrANameTheDatabaseDoesNotKnowFillsNothing) {
  UGloamInventoryItemSettings* Letter = MakeItem(TEXT("Docs_Letter"));
  Hero->mInventory->AddItem(Letter, 1, FALSE);
  for (UClass* Class : {UGloamUIJournalDocumentScreen::StaticClass(), UGloamUIJournalLootScreen::StaticClass()}) {
    SCOPED_TRACE(*Class->GetName());
    // The class is known only at run time, so the MakeScreen template cannot be used and the few
    // fields needed are set by hand.
    auto* Page = Cast<UGloamUIJournalItemScreen>(ConstructObject<UObject>(Class, Menu));
    Page->Menu = Menu;
    Page->ItemNames = {Letter->GetFName(), FName(TEXT("Docs_Forgotten"))};
    Page->DisplayerData = Menu->CreateMovieObject(TEXT("Object"));
    // -1 and 2 lie on either side of the two names. Index 1 is in the list, but Docs_Forgotten was
    // never put into the database.
    for (INT Index : {-1, 2, 1}) {
      Page->SelectedIndex = Index;
      EXPECT_FALSE(Page->FillDisplayerData()) << Index;
    }
    // Type 0 is an undefined value: the three failed fills did not write a label.
    EXPECT_EQ(Page->DisplayerData->Get(TEXT("label")).Type, 0) << "the panel is left as it was";
    Page->SelectedIndex = 0;
    // The same page succeeds with a known item, so the failures above come from the index and the
    // name and not from the setup.
    EXPECT_TRUE(Page->FillDisplayerData());
  }
  auto* Buffs = MakeScreen<UGloamUIJournalBuffsScreen>();
  Buffs->SelectedIndex = 0;
  EXPECT_FALSE(Buffs->FillDisplayerData()) << "an empty list";
}

TEST_F(JournalScreensTest, ALootPreviewShowsTheModelBeforeThePictureAndOffersRotationOnlyWithAModel) {
  UGloamInventoryItemSettings* Both = MakeItem(TEXT("SpecialLoots_Bust"), 40);
  UGloamInventoryItemSettings* Picture = MakeItem(TEXT("SpecialLoots_Ring"), 25);
  GiveIcon(Both);
  GiveMesh(Both);
  GiveIcon(Picture);
  for (UGloamInventoryItemSettings* Item : {Both, Picture}) Hero->mInventory->AddItem(Item, 1, FALSE);
  auto* Page = MakeScreen<UGloamUIJournalLootScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 2);
  // The preview's model is turned through this loader, which is set by hand here.
  Page->MeshLoader = ConstructObject<UGFxMeshLoader>(Menu);
  // The rotation is offered only while a pad is used.
  Page->RefreshContextActions();
  EXPECT_FALSE(Menu->mContextBar->HasAction(TEXT("MeshRotateY")));
  GUsingKeyboardMouse = 0;
  Page->RefreshContextActions();
  GUsingKeyboardMouse = 1;
  // The bar changes when it is refreshed, not when the input device does, so the entry stays
  // although the global is back at 1. The loop below needs it there to see it go on and off.
  ASSERT_TRUE(Menu->mContextBar->HasAction(TEXT("MeshRotateY")));
  struct FCase {
    UGloamInventoryItemSettings* Item;
    const TCHAR* Texture;
    const TCHAR* Mesh;
    UBOOL bRotation;
  };
  // Both has an icon as well, yet its texture name stays empty: with a model the picture is not
  // sent.
  const FCase Cases[] = {{Both, TEXT(""), TEXT("mesh://Meshes.SpecialLoots_Bust"), TRUE},
                         {Picture, TEXT("img://Icons.SpecialLoots_Ring"), TEXT(""), FALSE}};
  for (const FCase& Case : Cases) {
    // Looked up by name, so the test does not depend on the order in which the page lists the two
    // items.
    const INT Row = Page->ItemNames.FindItemIndex(Case.Item->GetFName());
    Page->SetCurrentOption(Row, Row);
    // Lets the page take in the new selection; with a step of 0 no time passes for the preview.
    Page->UpdateScreen(0.f);
    ASSERT_TRUE(Page->FillDisplayerData() && Page->DisplayerData);
    ASSERT_TRUE(Page->FillDisplayerData());
    EXPECT_EQ(Page->DisplayerData->GetString(TEXT("textureName")), FString(Case.Texture));
    EXPECT_EQ(Page->DisplayerData->GetString(TEXT("meshName")), FString(Case.Mesh));
    EXPECT_EQ(Page->DisplayerData->GetFloat(TEXT("moneyvalue")), (FLOAT)Case.Item->mValue);
    EXPECT_EQ(IsEntryEnabled(TEXT("MeshRotateY")), Case.bRotation);
  }
  // Each listed image (and the loot's model) was taken once and goes back once.
  ASSERT_EQ(Page->HeldResources.Num(), 3);
  EXPECT_EQ(Movie->ObjectReferences.Num(), 3);
  Page->ClearMovieObjects();
  EXPECT_EQ(Movie->ObjectReferences.Num(), 0);
}

TEST_F(JournalScreensTest, ThePreviewTurnsByItselfTwoSecondsAfterTheLastInputAndAnyInputStopsIt) {
  auto* Page = MakeScreen<UGloamUIJournalLootScreen>();
  Page->MeshLoader = ConstructObject<UGFxMeshLoader>(Menu);
  // Reads the angle about Z from the matrix's first row, which holds its cosine and sine. The
  // result lies between -pi and pi, so the turns tested are kept small enough not to wrap.
  auto YawOf = [&Page] { return std::atan2(Page->MeshLoader->Transform.M[0][1], Page->MeshLoader->Transform.M[0][0]); };
  // Eleven frames of a quarter second: the eighth ends at 2 s and turns, as do the next three.
  for (INT Frame = 0; Frame < 11; ++Frame) Page->UpdatePreviewRotation(0.25f);
  // Seven frames reach 1.75 s and do not turn. Frames 8 to 11 turn 1.2 * 0.25 = 0.3 rad each, 1.2
  // rad together. A quarter is exact in binary, so eight of them make exactly 2.
  const FLOAT Expected = 1.2f * 0.25f * 4.f;
  EXPECT_NEAR(std::fabs(YawOf()), Expected, 1e-4f) << "four frames at 1.2 rad/s";
  // Holding stops it and restarts the count.
  SetActionValue(Actions, TEXT("MeshRotateHold"), 1.f);
  Page->UpdatePreviewRotation(0.25f);
  SetActionValue(Actions, TEXT("MeshRotateHold"), 0.f);
  const FLOAT Held = YawOf();
  // The frame with the hold leaves the count at 0, so seven more frames end at 1.75 s; the eighth
  // below reaches 2 s and turns 0.3 rad.
  for (INT Frame = 0; Frame < 7; ++Frame) Page->UpdatePreviewRotation(0.25f);
  EXPECT_NEAR(std::fabs(YawOf() - Held), 0.f, 1e-4f) << "not yet two seconds since the hold";
  Page->UpdatePreviewRotation(0.25f);
  EXPECT_NEAR(std::fabs(YawOf() - Held), 1.2f * 0.25f, 1e-4f);
  // The player's turn: minus the X axis about Z.
  Page->MeshLoader->SetTransform(FMatrix::Identity);
  SetActionValue(Actions, TEXT("MeshRotateX"), 2.f);
  Page->UpdatePreviewRotation(0.1f);
  EXPECT_NEAR(YawOf(), -0.2f, 1e-4f);
  // The player's turn also restarts the count, as the hold did.
  EXPECT_EQ(Page->IdleTime, 0.f);
}

TEST_F(JournalScreensTest, TheConsumablesRowsCarryStocksAndNoRowIsFilledWithoutAnInventory) {
  UGloamInventoryItemSettings* Potion = MakeItem(TEXT("Consumables_Health"));
  // Three potions make one row: the count goes into pawnStock and not into further rows.
  Hero->mInventory->AddItem(Potion, 3, FALSE);
  auto* Page = MakeScreen<UGloamUIJournalConsumablesScreen>();
  ASSERT_EQ(Page->ItemNames.Num(), 1);
  UGFxObject* Row = Page->DataProvider->GetElement(0).o;
  ASSERT_TRUE(Row);
  EXPECT_EQ(Row->GetFloat(TEXT("stashItemType")), 0.f);
  EXPECT_EQ(Row->GetFloat(TEXT("pawnStock")), 3.f);
  EXPECT_TRUE(Row->GetBool(TEXT("bHidePrice")));
  EXPECT_EQ(Row->GetFloat(TEXT("itemState")), 1.f);
  EXPECT_EQ(Row->GetString(TEXT("icon")), FString(TEXT("Consumables_Health")));
  UGloamInventorySystem* Inventory = Hero->mInventory;
  // The page finds the hero without an inventory and refuses the row. The pointer is put back
  // afterwards, so the teardown sees the hero as it was.
  Hero->mInventory = nullptr;
  EXPECT_FALSE(Page->FillItemOption(Potion, Menu->CreateMovieObject(TEXT("Object"))));
  Hero->mInventory = Inventory;
}

// -- Statistics ------------------------------------------------------------------------------------

TEST_F(JournalScreensTest, GoldEqualToThePriceBuysAFocusPointLeavingNoneAndTellsTheRequester) {
  UGloamInventoryItemSettings* Gold = MakeItem(TEXT("Core_Gold"), 1);
  MakeItem(TEXT("Core_FocusPoint"));
  Hero->mInventory->AddItem(Gold, 250, FALSE);
  auto* Opener = Cast<UGloamUIObjectiveMenuComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIObjectiveMenuComponent::StaticClass(), GLOAMUI_ObjectiveMenu));
  ASSERT_TRUE(Opener);
  Opener->Init();
  auto* Config = ConstructObject<UGSOConfigDataHollowdamesInstance>(Game);
  // Handed over by address and told of the purchase through mbBought, so it has to live for as
  // long as the shop can use it.
  FHollowdamesGiverContext Fence(Config, nullptr, nullptr, nullptr, NAME_None);
  Opener->OpenFocusPointShop(250, &Fence);
  auto* Shop = ConstructObject<UGloamUIFocusPointShopScreen>(Menu);
  Shop->Menu = Menu;
  // The price and the requester reach the shop through the screen data that the opener prepared.
  // The shop is made by hand here, so the data is taken from the opener's first entry.
  Shop->SetScreenData(Opener->InitInfo->Entries(0).ScreenData);
  EXPECT_EQ(Shop->mPrice, 250);
  Shop->ContentClip = Movie->GetVariableObject(TEXT("menu_mc"));
  Shop->BindClips();
  UGFxObject* Data = Shop->ContentClip->GetObject(TEXT("data"));
  ASSERT_TRUE(Data);
  // 250 owned against a price of 250: an equal amount is enough, so the shop does not report a
  // shortage.
  EXPECT_FALSE(Data->GetBool(TEXT("notEnoughMoney")));
  EXPECT_EQ(Data->GetFloat(TEXT("ownedMoney")), 250.f);
  EXPECT_TRUE(Shop->HasEnoughMoney());
  // With the mouse the confirm is not polled: only the prompt's click buys.
  const INT SavedKeyboard = GUsingKeyboardMouse;
  GUsingKeyboardMouse = 1;
  SetActionValue(Actions, TEXT("Menu_Confirm"), 1.f);
  Shop->UpdateScreen(1.f / 30.f);
  // The confirm is held down during the update and the gold is untouched, as the device in use is
  // the mouse.
  EXPECT_EQ(Hero->mInventory->GetItemCount(Gold->GetFName()), 250);
  GUsingKeyboardMouse = SavedKeyboard;
  Shop->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
  Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("MENU_ACCEPT"));
  // The whole price is taken off, 250 - 250 = 0. The same click marks the requester and starts to
  // close the menu.
  EXPECT_EQ(Hero->mInventory->GetItemCount(Gold->GetFName()), 0);
  EXPECT_TRUE(Fence.mbBought);
  EXPECT_TRUE(Menu->IsClosing());
  // The shop lets go of its clips before the opener is closed.
  Shop->ClearMovieObjects();
  Opener->Close();
}

TEST_F(JournalScreensTest, InTheFrontEndTheFocusPointShopShowsNothingOwnedAndNotEnoughMoney) {
  Hero->mInventory->AddItem(MakeItem(TEXT("Core_Gold"), 1), 500, FALSE);
  AGloamGameInfo* Saved = GCurrentGameInfo;
  // Without a game info there is no running game to ask, so the hero's 500 gold must not show up
  // in the shop.
  GCurrentGameInfo = nullptr;
  struct FCase {
    INT Price;
    UBOOL bNotEnough;
  };
  // With 0 owned, a price of 100 is too much, while a price of 0 is still covered, since 0 is not
  // less than 0.
  for (const FCase& Case : {FCase{100, TRUE}, FCase{0, FALSE}}) {
    auto* Shop = ConstructObject<UGloamUIFocusPointShopScreen>(Menu);
    Shop->Menu = Menu;
    Shop->mPrice = Case.Price;
    Shop->ContentClip = Movie->GetVariableObject(TEXT("menu_mc"));
    Shop->BindClips();
    UGFxObject* Data = Shop->ContentClip->GetObject(TEXT("data"));
    ASSERT_TRUE(Data);
    EXPECT_EQ(Data->GetFloat(TEXT("ownedFocusPoint")), 0.f);
    EXPECT_EQ(Data->GetFloat(TEXT("ownedMoney")), 0.f);
    EXPECT_EQ(Data->GetBool(TEXT("notEnoughMoney")), Case.bNotEnough) << Case.Price;
    Shop->ClearMovieObjects();
  }
  // A global that later code reads, so it is restored once both prices are done.
  GCurrentGameInfo = Saved;
}

TEST_F(JournalScreensTest, FocusUpgradesComeFromTheFocusShopLockWhatTheHeroCannotTakeAndShowOwnedOnesAsState2) {
  // The shop belongs to the game and not to the page. What the page locks in it has to be released
  // again, which the last check looks at.
  UGloamInventorySystem_Shop* Shop = UGloamUIFocusUpgradesScreen::GetFocusShop();
  ASSERT_TRUE(Shop) << "the game's focus upgrades are a shop";
  UGloamInventoryItemSettings* Sight = MakeItem(TEXT("Upgrades_Focus_Sight1"), 2);
  UGloamInventoryItemSettings* Sight2 = MakeItem(TEXT("Upgrades_Focus_Sight2"), 3);
  // Makes Sight the level needed before Sight2 can be taken.
  Sight2->mRequiredItems.AddItem(Sight);
  UGloamInventoryItemSettings* Free = MakeItem(TEXT("Upgrades_Focus_Free"), 0);
  UGloamInventoryItemSettings* Gear = MakeItem(TEXT("Upgrades_Gear_Quiver"), 5);
  for (UGloamInventoryItemSettings* Item : {Sight, Sight2, Free, Gear}) Shop->AddItem(Item, 1, FALSE);
  auto* Page = ConstructObject<UGloamUIFocusUpgradesScreen>(Menu);
  Page->Menu = Menu;
  // Sets the shop as the source and the hero's inventory as the target, and locks the focus
  // upgrades that the hero cannot take yet. The locks checked below exist from here on.
  Page->BindInventories();
  EXPECT_EQ(Page->SourceInventory, Shop);
  EXPECT_EQ(Page->TargetInventory, Hero->mInventory);
  EXPECT_TRUE(Shop->IsItemLocked(Sight2)) << "its required level is not owned";
  EXPECT_FALSE(Shop->IsItemLocked(Sight));
  EXPECT_FALSE(Shop->IsItemLocked(Gear)) << "another category";
  EXPECT_TRUE(Page->IsItemHidden(Sight2));
  EXPECT_TRUE(Page->IsItemHidden(Free)) << "no price";
  EXPECT_FALSE(Page->IsItemHidden(Sight));
  EXPECT_EQ(Page->GetItemPrice(Sight2), 3.f);
  // Owned wins over locked.
  Hero->mInventory->AddItem(Sight2, 1, FALSE);
  FStationItemEntry Entry;
  // Sight2 was given to the hero without Sight, so it is owned while its requirement is still
  // unmet. The state follows the ownership.
  Page->InitEntryState(Sight2, Entry);
  EXPECT_EQ(Entry.ItemState, FStationItemEntry::STATE_Gone);
  Page->InitEntryState(Sight, Entry);
  EXPECT_EQ(Entry.ItemState, FStationItemEntry::STATE_Available);
  // Sight is not owned, and its state above is available, but the row goes because Sight2 already
  // covers it.
  EXPECT_TRUE(Page->IsItemHidden(Sight)) << "its next level is owned";
  Page->ClearMovieObjects();
  // Clearing the page took its locks off the shop; Sight2 would otherwise stay locked there after
  // the page is gone.
  EXPECT_EQ(Shop->mLockedItemNames.Num(), 0);
}

}  // namespace
