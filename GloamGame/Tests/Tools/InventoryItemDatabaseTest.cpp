// The item database: the items of the content package by name, the categories' texts from the UI
// table, valuables, the name tests, the required items and the collections' counts.
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIText.h"
#include "TestLevelBuilder.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Runs the item database and its free helper functions against a localization table and a category
// list that each test controls. SetUp writes the table into a directory of the test's own, points
// localization at it and makes a spawned game info the current one, because the text helpers reach
// the categories through GCurrentGameInfo. A test then adds categories in the order they are to be
// searched and asks for texts, name matches, worth, lookups or counts. TearDown puts back the game
// info and the localization paths, which are global and outlast the test.
class InventoryItemDatabaseTest : public testing::Test {
protected:
  InventoryItemDatabaseTest() : Level(TEXT("ItemDatabaseMap")) {}

  void SetUp() override {
    // An unset and an empty GLOAM_TEST_ROOT both fall back to /tmp.
    const char* Base = std::getenv("GLOAM_TEST_ROOT");
    Root = std::filesystem::path(Base && *Base ? Base : "/tmp") / "itemdatabase" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that broke off before TearDown may have left its files, so the directory starts empty.
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "INT");
    // The stream is a temporary and closes at the end of the statement, so the table is complete
    // on disk before localization looks for it. Plain_txt holds only the description while
    // Potions_txt holds both texts, and the search order test rests on that difference.
    std::ofstream(Root / "INT" / "Tst_Global_UI.INT")
        << "[Plain_txt]\nConsumables_Health_Desc=Plain description\n"
           "[Potions_txt]\nConsumables_Health=Health Potion\nConsumables_Health_Desc=Potion description\n"
           "[Loose_txt]\nCore_Gold=Gold\n";
    SavedPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString(Root.generic_string().c_str())});
    // Dropped after the paths change, so that texts cached under the earlier paths cannot answer
    // for the test's table.
    appResetLocalizationCache();

    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    GCurrentGameInfo = Game;
    if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
    Database = Game->ItemDatabase;
    Database->mCategories.Empty();
    // Never entered into the database: the text and prefix helpers work from the object's own
    // name.
    Health = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Consumables_Health")));
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    appSetLocalizationPaths(SavedPaths);
    appResetLocalizationCache();
    std::filesystem::remove_all(Root);
  }
  // Appends, so the order of the calls is the order in which the categories are searched.
  void AddCategory(const TCHAR* _Prefix, const TCHAR* _Section, DWORD _Flags = 0) {
    Database->mCategories.AddItem(FGloamInventoryItemCategory{FString(_Prefix), FString(_Section), _Flags});
  }

  FTestLevelBuilder Level;
  std::filesystem::path Root;
  TArray<FString> SavedPaths;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamInventoryItemDatabase* Database = nullptr;
  UGloamInventoryItemSettings* Health = nullptr;
};

std::string Str(const FString& _Text) { return std::string(*_Text); }

TEST_F(InventoryItemDatabaseTest, TheFirstCategoryWhosePrefixMatchesAndWhoseSectionHoldsTheKeyGivesTheText) {
  // This section holds both texts, so if the empty prefix matched, the description below would
  // come out as "Potion description".
  AddCategory(TEXT(""), TEXT("Potions_txt"));
  AddCategory(TEXT("Consumables"), TEXT("Plain_txt"));
  AddCategory(TEXT("Consumables_Health"), TEXT("Potions_txt"));
  EXPECT_EQ(Str(LocalizeItemName(Health)), "Health Potion") << "the first section lacks the name";
  // Plain_txt has this key, so the search ends at the second category and never reaches the longer
  // prefix behind it.
  EXPECT_EQ(Str(LocalizeItemDescription(Health)), "Plain description");
  // Swapped, the second category comes first and holds both.
  Database->mCategories.SwapItems(1, 2);
  EXPECT_EQ(Str(LocalizeItemName(Health)), "Health Potion");
  EXPECT_EQ(Str(LocalizeItemDescription(Health)), "Potion description");

  // A missing text is "?" and its key; the empty prefix never matched above.
  EXPECT_EQ(Str(LocalizeItemName(Health, TRUE)), "?Consumables_Health_P");
  // The missing key shows how it is built: the item's name with "_Effect" behind it, as TRUE put
  // "_P" behind the name above.
  EXPECT_EQ(Str(GetItemEffectText(Health)), "?Consumables_Health_Effect");
  Database->mCategories.Empty();
  AddCategory(TEXT(""), TEXT("Potions_txt"));
  EXPECT_EQ(Str(LocalizeItemName(Health)), "?Consumables_Health");

  // Without a running game nothing is looked up.
  AddCategory(TEXT("Consumables"), TEXT("Potions_txt"));
  GCurrentGameInfo = nullptr;
  // The category just added matches and its section holds the name, so only the null game info can
  // cause this answer.
  EXPECT_EQ(Str(LocalizeItemName(Health)), "?Consumables_Health");
}

TEST_F(InventoryItemDatabaseTest, NameTestsAndValuables) {
  struct FCase {
    const TCHAR* Prefix;
    bool bBegins;
  } const Cases[] = {{TEXT("Consumables"), true}, {TEXT("consumables_h"), true}, {TEXT(""), false},
                     {TEXT("Core"), false},       {TEXT("Consumables_Health_"), false}};
  // The item is Consumables_Health: case is ignored, and a prefix one character longer than the
  // name fails.
  for (const FCase& Case : Cases) {
    EXPECT_EQ((bool)ObjectNameBeginsWith(Health, FString(Case.Prefix)), Case.bBegins) << *FString(Case.Prefix);
  }
  // An unset FName matches everything, even a null object, while the empty string in the cases
  // above matches nothing.
  EXPECT_TRUE(ObjectNameBeginsWithName(Health, FName()));
  EXPECT_TRUE(ObjectNameBeginsWithName(nullptr, FName()));
  EXPECT_FALSE(ObjectNameBeginsWithName(Health, FName(TEXT("Core"))));
  EXPECT_FALSE(ObjectNameBeginsWith(nullptr, FString(TEXT("Consumables"))));

  AddCategory(TEXT("Consumables"), TEXT("Plain_txt"));
  EXPECT_FALSE(IsValuableItem(Health));
  AddCategory(TEXT("Consumables_H"), TEXT("Plain_txt"), FGloamInventoryItemCategory::CATEGORYFLAG_Valuable);
  // The first matching category is not valuable and the second is. Unlike the text search, this
  // one does not settle on the first match.
  EXPECT_TRUE(IsValuableItem(Health)) << "any valuable category whose prefix matches";
  EXPECT_FALSE(IsValuableItem(nullptr));
}

TEST_F(InventoryItemDatabaseTest, TheRequiredItemsNamesLeaveOutUnsetEntries) {
  auto* Quiver = ConstructObject<UGloamInventoryItemSettings>(Level.GetPackage(), FName(TEXT("Gear_Quiver")));
  Health->mRequiredItems = {Quiver, nullptr, Health};
  // The stale name must be gone afterwards: the array is refilled, not appended to.
  TArray<FName> Names{FName(TEXT("Stale"))};
  Health->GetRequiredItemNames(Names);
  EXPECT_EQ(Names, TArray<FName>({Quiver->GetFName(), Health->GetFName()}));
}

TEST_F(InventoryItemDatabaseTest, InitializeTakesEveryItemOfTheListsPackageListedOrNot) {
  UPackage* Items = UPackage::CreatePackage(TEXT("ItemDatabaseTestItems"));
  auto* Listed = ConstructObject<UGloamInventoryItemSettings>(Items, FName(TEXT("Core_Gold")));
  auto* Unlisted = ConstructObject<UGloamInventoryItemSettings>(Items, FName(TEXT("CommonLoots_Cup")));
  auto* All = ConstructObject<UGloamInventoryItemSettingsList>(Items, FName(TEXT("AllItems")));
  // Health lives in the level's package and Unlisted is left out, so the list's content and its
  // package disagree in both directions.
  All->ReferencedObjects = {Listed, Health};
  Database->mAllItems = All;
  // Emptied first, so that a lookup can only find what Initialize enters.
  Database->mItemsByName.Empty();
  Database->Initialize();
  EXPECT_EQ(Database->FindItem(FName(TEXT("Core_Gold"))), Listed);
  EXPECT_EQ(Database->FindItem(FName(TEXT("CommonLoots_Cup"))), Unlisted);
  EXPECT_EQ(Database->FindItem(FName(TEXT("Consumables_Health"))), nullptr) << "listed, but in another package";
  EXPECT_EQ(Database->FindItem(FName()), nullptr);

  INT Count = 0;
  // The lower-case filter still finds Core_Gold and passes over CommonLoots_Cup. The count after
  // the loop catches a walk that never starts.
  for (FGloamFilteredItemIterator It(Database, FString(TEXT("core"))); It; ++It) {
    EXPECT_EQ(*It, Listed);
    ++Count;
  }
  EXPECT_EQ(Count, 1);

  auto* Gear = ConstructObject<UGloamInventoryItemSettingsList>(Items);
  Gear->ReferencedObjects = {Listed};
  // Set after Initialize, so the gear questions must read the list when they are asked.
  Database->mGearItems = Gear;
  EXPECT_TRUE(Database->IsGearItem(FName(TEXT("Core_Gold"))));
  EXPECT_TRUE(Database->IsInGearItems(Listed));
  EXPECT_FALSE(Database->IsInGearItems(Unlisted));
  EXPECT_FALSE(Database->IsInConsumableItems(Listed)) << "no consumables list";
}

TEST_F(InventoryItemDatabaseTest, CollectionsAreCountedWithoutTheFlaggedOnesOnRequest) {
  auto* Plain = ConstructObject<UGSOCollection>(Level.GetPackage());
  auto* Flagged = ConstructObject<UGSOCollection>(Level.GetPackage());
  Flagged->mCollectionFlags = UGSOCollection::COLLECTIONFLAG_Skippable;
  Plain->mItems.AddItem(Health);
  Database->mCollections = {Plain, nullptr, Flagged};
  // Of the three slots the null one is not counted, which leaves 2, and leaving out the skippable
  // one gives 1.
  EXPECT_EQ(Database->CountCollections(FALSE), 2);
  EXPECT_EQ(Database->CountCollections(TRUE), 1);
  EXPECT_EQ(Database->CountCompletedCollections(FALSE), 0) << "no hero holds anything";
}

}  // namespace
