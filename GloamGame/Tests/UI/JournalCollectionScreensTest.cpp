// The journal's collections and item pages: which collections show, with their counts and "new"
// badge, the page a row opens, and an item's "new" state cleared as the player moves onto it or
// leaves the page; screen data of the wrong class opens an empty page.
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUIJournalHintScreen.h"
#include "InGameMenus/GloamUIJournalItemScreens.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "MenuTestSupport.h"
#include "UnCString.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"

#include <gtest/gtest.h>

namespace {

// Checks the journal's collection list and item pages against a spawned hero's inventory. Items
// are registered by name in the game's database and, when owned or new, in the hero's inventory;
// collections group them and join a list private to the test. Open() gives a screen its data and
// fills its rows, after which the tests call its handlers and compare the rows with the inventory.
// Counts and "new" badges come from the inventory, so a change there shows how the screens treat
// an item the player has looked at.
class FProgressionText : public FLocalizedTextSource {
public:
  // Answers for one package and one key, both compared without regard to case, and ignores the
  // section.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR*, const TCHAR* _Key, FString& _OutText) const override {
    if (appStricmp(_Package, TEXT("Tst_Global_UI")) != 0 || appStricmp(_Key, TEXT("Journal_CollectionProgression")) != 0)
      return FALSE;
    // Two numbers are expected, the held count and the total. The extra %s has no value and must
    // survive as plain text.
    _OutText = TEXT("%d OF %d %s");
    return TRUE;
  }
};

class JournalCollectionScreensTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Menu = ConstructObject<UGloamUIJournalMenu>(Game);
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    // Collections gather here, but a collection screen sees them only once a test assigns this
    // list to its mCollectionList.
    List = ConstructObject<UObjectReferencer>(Game);
  }
  // Owned and new are recorded separately, by name, so an item can be either without the other.
  // Names must differ within a test, since the database maps each name to one item.
  UGloamInventoryItemSettings* Item(const TCHAR* _Name, UBOOL _bOwned, UBOOL _bNew = FALSE) {
    auto* Result = ConstructObject<UGloamInventoryItemSettings>(Level->GetPackage(), FName(_Name));
    Game->ItemDatabase->mItemsByName.Set(Result->GetFName(), Result);
    if (_bOwned) Hero->mInventory->mItemCounts.Set(Result->GetFName(), 1);
    if (_bNew) Hero->mInventory->mNewItemNames.AddItem(Result->GetFName());
    return Result;
  }
  UGSOCollection* Collection(std::initializer_list<UGloamInventoryItemSettings*> _Items) {
    auto* Result = ConstructObject<UGSOCollection>(Game);
    for (UGloamInventoryItemSettings* Entry : _Items) Result->mItems.AddItem(Entry);
    // The order of the calls fixes each collection's place in the list, and that place becomes its
    // row's option id.
    List->ReferencedObjects.AddItem(Result);
    return Result;
  }
  // Gives the screen its data before filling the rows, since the rows depend on it. No content
  // clip is made or bound, so a test of the header has to do that itself.
  template <class TScreen> TScreen* Open(UObject* _Data) {
    auto* Screen = ConstructObject<TScreen>(Menu);
    Screen->Menu = Menu;
    Screen->SetScreenData(_Data);
    Screen->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    Screen->FillDataProvider(Screen->DataProvider);
    return Screen;
  }
  static UGFxObject* Element(UGloamUIListScreen* _Screen, INT _Index) { return _Screen->DataProvider->GetElementObject(_Index); }

  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIJournalMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UObjectReferencer* List = nullptr;
};

// The list holds A, B, C and a loose item at places 0 to 3. A has nothing owned and is left out,
// so the rows are B with id 1 and C with id 2. Row number and id therefore differ, and a click
// must go by the id.
TEST_F(JournalCollectionScreensTest, OnlyCollectionsWithAnOwnedItemShowAndTheirIdIsTheirPlaceInTheList) {
  Collection({Item(TEXT("SpecialLoots_A1"), FALSE)});
  UGSOCollection* B = Collection({Item(TEXT("SpecialLoots_B1"), TRUE), Item(TEXT("SpecialLoots_B2"), FALSE)});
  // C's only new item is its last owned one.
  UGSOCollection* C = Collection({Item(TEXT("SpecialLoots_C1"), TRUE), Item(TEXT("SpecialLoots_C2"), FALSE),
                                  Item(TEXT("SpecialLoots_C3"), TRUE, TRUE)});
  // This item is owned, so its absence from the rows comes from its not being a collection.
  List->ReferencedObjects.AddItem(Item(TEXT("SpecialLoots_NotACollection"), TRUE));
  auto* Screen = Open<UGloamUIJournalMSLootCollectionScreen>(nullptr);
  Screen->mCollectionList = List;
  Screen->mSubScreenClass = UGloamUIJournalLootScreen::StaticClass();
  // Open() filled the rows before the list was assigned, so they have to be filled again.
  Screen->FillDataProvider(Screen->DataProvider);
  ASSERT_EQ(Screen->EntryCount, 2);
  EXPECT_EQ(Screen->DataProvider->GetInt(TEXT("length")), 2);
  EXPECT_EQ(Element(Screen, 0)->GetInt(TEXT("optionID")), 1);
  EXPECT_EQ(Element(Screen, 1)->GetInt(TEXT("optionID")), 2);
  EXPECT_EQ(Element(Screen, 0)->GetInt(TEXT("count")), 1);
  EXPECT_EQ(Element(Screen, 0)->GetInt(TEXT("totalCount")), 2);
  EXPECT_FALSE(Element(Screen, 0)->GetBool(TEXT("bIsNew")));
  // C holds three items, of which C1 and C3 are owned. The new one comes last, so a badge check
  // that stopped at the first owned item would miss it.
  EXPECT_EQ(Element(Screen, 1)->GetInt(TEXT("count")), 2);
  EXPECT_TRUE(Element(Screen, 1)->GetBool(TEXT("bIsNew"))) << "its last owned item is new";
  EXPECT_EQ(Element(Screen, 1)->GetString(TEXT("CurrentAction")), FString(TEXT("Menu_Confirm")));

  // A click on C opens C's page; an id outside the list opens nothing.
  UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
  Event->SetObject(TEXT("itemData"), Element(Screen, 1));
  Screen->OnListItemClick(Event);
  auto* Page = Cast<UGloamUIJournalLootScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Page);
  EXPECT_EQ(Page->ShownCollection, C);
  // Taken after C's page has opened, so a page opened by either of the two clicks below would
  // change the number.
  const INT Screens = Menu->mScreenManager->Screens.Num();
  UGFxObject* Outside = Menu->CreateMovieObject(TEXT("Object"));
  Outside->SetInt(TEXT("optionID"), 9);
  Event->SetObject(TEXT("itemData"), Outside);
  Screen->OnListItemClick(Event);
  Screen->OnListItemClick(nullptr);
  EXPECT_EQ(Menu->mScreenManager->Screens.Num(), Screens);

  // Preselecting an item makes its collection the current entry.
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(Game);
  Data->mItem = B->mItems(0);
  Screen->SetScreenData(Data);
  // Starts on the other row, so that ending on 0, B's row, proves the refill moved the selection.
  Screen->SelectedIndex = 1;
  Screen->FillDataProvider(Screen->DataProvider);
  EXPECT_EQ(Screen->SelectedIndex, 0);
}

// The unowned second item gets no row, so First, Second and Third stand at rows 0, 1 and 2. Second
// is cleared by moving onto it and Third by losing the focus; First, never moved onto, stays new
// throughout.
TEST_F(JournalCollectionScreensTest, AnItemStopsBeingNewWhenThePlayerMovesOntoItOrLeavesThePage) {
  UGloamInventoryItemSettings* First = Item(TEXT("SpecialLoots_First"), TRUE, TRUE);
  UGloamInventoryItemSettings* Second = Item(TEXT("SpecialLoots_Second"), TRUE, TRUE);
  UGloamInventoryItemSettings* Third = Item(TEXT("SpecialLoots_Third"), TRUE, TRUE);
  UGSOCollection* Set = Collection({First, Item(TEXT("SpecialLoots_Missing"), FALSE), Second, Third});
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(Game);
  Data->mCollection = Set;
  auto* Page = Open<UGloamUIJournalLootScreen>(Data);
  ASSERT_EQ(Page->ItemNames, (TArray<FName>{First->GetFName(), Second->GetFName(), Third->GetFName()}));
  EXPECT_TRUE(Element(Page, 0)->GetBool(TEXT("bIsNew")));

  Page->SetCurrentOption(1, 1);
  EXPECT_FALSE(Hero->mInventory->IsItemNew(Second->GetFName())) << "the item moved onto";
  EXPECT_FALSE(Element(Page, 1)->GetBool(TEXT("bIsNew")));
  EXPECT_TRUE(Hero->mInventory->IsItemNew(First->GetFName())) << "not the item left";

  // Written directly, without SetCurrentOption, so Third is still new until OnFocusLost handles
  // the current row.
  Page->SelectedIndex = 2;
  Page->OnFocusLost();
  EXPECT_FALSE(Hero->mInventory->IsItemNew(Third->GetFName())) << "the current item as the page loses the focus";
  EXPECT_TRUE(Hero->mInventory->IsItemNew(First->GetFName()));

  // Opened on an item, that item is current.
  Data->mItem = Third;
  auto* Preselected = Open<UGloamUIJournalLootScreen>(Data);
  // Third is at place 3 in the collection but row 2 on the page, so the selection counts only the
  // items shown.
  EXPECT_EQ(Preselected->SelectedIndex, 2);
}

TEST_F(JournalCollectionScreensTest, ScreenDataOfAnotherClassIsReportedAndThePageOpensEmpty) {
  // Owned items of both kinds exist, so an empty page results from the wrong data and not from an
  // empty inventory.
  Collection({Item(TEXT("SpecialLoots_Held"), TRUE)});
  Item(TEXT("Docs_Held"), TRUE);
  for (UClass* Class : {UGloamUIJournalLootScreen::StaticClass(), UGloamUIJournalDocumentScreen::StaticClass()}) {
    SCOPED_TRACE(*Class->GetName());
    // The class is known only at run time, so the steps of Open(), which needs it as a template
    // argument, are repeated here through the common base.
    auto* Page = Cast<UGloamUIJournalItemScreen>(ConstructObject<UObject>(Class, Menu));
    Page->Menu = Menu;
    Page->SetScreenData(ConstructObject<UGloamUIMenuScreenData>(Game));
    Page->DataProvider = Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider"));
    Page->FillDataProvider(Page->DataProvider);
    EXPECT_EQ(Page->ItemNames.Num(), 0);
    EXPECT_EQ(Page->EntryCount, 0);
    EXPECT_EQ(Page->ShownCollection, nullptr);
  }
}

// One and Three are held and Two is not, so the header counts 2 of the collection's 3 items.
TEST_F(JournalCollectionScreensTest, TheItemPagesHeaderNamesTheCollectionAndCountsWhatTheHeroHolds) {
  UGSOCollection* Set = Collection({Item(TEXT("SpecialLoots_One"), TRUE), Item(TEXT("SpecialLoots_Two"), FALSE),
                                    Item(TEXT("SpecialLoots_Three"), TRUE)});
  Set->mDisplayName = TEXT("Collection_Test");
  auto* Data = ConstructObject<UGloamUICollectibleScreenData>(Game);
  Data->mCollection = Set;
  auto* Page = Open<UGloamUIJournalLootScreen>(Data);
  // BindClips writes the header, so the clip with its nested text field must be in place before
  // that call.
  Page->ContentClip = Menu->CreateMovieObject(TEXT("Object"));
  UGFxObject* Progression = Menu->CreateMovieObject(TEXT("Object"));
  Progression->SetObject(TEXT("textField"), Menu->CreateMovieObject(TEXT("Object")));
  Page->ContentClip->SetObject(TEXT("collectionProgressionTxt_mc"), Progression);
  FProgressionText Texts;
  appSetLocalizedTextSource(&Texts);
  Page->BindClips();
  // The source is a local object, so the global pointer is cleared as soon as the header has been
  // written. The checks below need only the finished texts.
  appSetLocalizedTextSource(nullptr);
  EXPECT_FALSE(Page->ContentClip->GetString(TEXT("headerText")).IsEmpty());
  EXPECT_EQ(Progression->GetObject(TEXT("textField"))->GetText(), FString(TEXT("2 OF 3 %s"))) << "filled, never a printf format";
}

}  // namespace
