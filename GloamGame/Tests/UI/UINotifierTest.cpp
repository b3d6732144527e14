/*
 * Checks the path from a game event to a notice on screen. The queuer decides by item name, game
 * mode, profile options and restrictions whether to post, and hands a data map to the notifier,
 * which keeps an entry in its pickup or menu queue and makes a clip for it. Pickup entries show
 * side by side, while menu entries wait for the one on screen. The clip reports the end of its
 * intro and outro through callbacks that move the entry on or remove it; the tests invoke these by
 * hand. The second fixture adds a game and changes global state, which it restores afterwards.
 */
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamInteractionComponent.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMenuLevelComponent.h"
#include "GloamUINotifierSystem.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnStringConv.h"

#include <gtest/gtest.h>

namespace {

// Joins a queuer to a notifier with no game set up, so these tests see the rules that depend on
// the item and the queues alone.
class UINotifierTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
    Player->Start(TEXT("Test.Movie"));
    Notifier = ConstructObject<UGloamUINotifierSystem>(UObject::GetTransientPackage());
    // The notifier receives its containers by name as the movie loads them, and each has to be
    // accepted before notices can be placed in it. The player is already started because it
    // creates these clips.
    for (const TCHAR* Name : {TEXT("PickupNotifiers_mc"), TEXT("MenuNotifiers_mc"), TEXT("FocusPointNotifiers_mc")})
      ASSERT_TRUE(Notifier->OnContentLoaded(FName(Name), Player->CreateObject(TEXT("MovieClip"))));
    Queuer = ConstructObject<UGloamNotifierQueuerComponent>(UObject::GetTransientPackage());
    // Linked by hand, since there is no component manager here through which the two could be
    // joined.
    Queuer->NotifierSystem = Notifier;
  }

  // The object's own name is the item's name, and the queuer picks the kind of notice from it. The
  // item is not entered in any database, so a call that looks items up by name will not find it.
  UGloamInventoryItemSettings* Item(const TCHAR* _Name, BYTE _Rarity = 0) {
    auto* Made = ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(_Name));
    Made->mRarity = _Rarity;
    return Made;
  }
  // Stands in for the end of a clip's animation. The callback may remove the entry, so a test that
  // needs the clip afterwards keeps the clip pointer and not the queue index.
  static void Finish(UGFxObject* _Clip, const TCHAR* _Callback) { _Clip->Invoke(_Callback); }
  INT Children(UGFxObject* _Container) const { return _Container->GetValue()->NumChildren(); }

  UGFxMoviePlayer* Player = nullptr;
  UGloamUINotifierSystem* Notifier = nullptr;
  UGloamNotifierQueuerComponent* Queuer = nullptr;
};

}  // namespace

TEST_F(UINotifierTest, PickupsInOneFrameAllShowAtOnceEachWithItsDataAndLeaveAfterTheirOutros) {
  Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(100, 0, 0), 3);
  Queuer->NotifyPickup(Item(TEXT("Loot_Cup"), 2), FVector(200, 0, 0), 1);
  ASSERT_EQ(Notifier->PickupQueue.Num(), 2);
  // Both clips are held here because removing the first entry moves the second to index 0.
  UGFxObject* First = Notifier->PickupQueue(0).Clip;
  UGFxObject* Second = Notifier->PickupQueue(1).Clip;
  ASSERT_TRUE(First && Second);
  // The name comes before the rarity: this item has rarity 0, which would otherwise give the
  // common symbol.
  EXPECT_EQ(First->GetValue()->GetClassName(), L"ConsumablePickup");
  EXPECT_EQ(Second->GetValue()->GetClassName(), L"RarePickup");
  EXPECT_EQ(First->GetFloat(TEXT("type")), 0.f);
  EXPECT_EQ(First->GetObject(TEXT("data"))->GetFloat(TEXT("Quantity")), 3.f);
  EXPECT_EQ(First->GetObject(TEXT("data"))->GetString(TEXT("PickUpId")), FString(TEXT("Consumables_Arrow")));
  // The clip is named after its entry's id, which ties the two together.
  EXPECT_EQ(First->GetValue()->GetName(), appToWide(NotifierGuidText(Notifier->PickupQueue(0).Id)));
  EXPECT_TRUE(Notifier->PickupQueue(0).bSoundStarted && Notifier->PickupQueue(1).bSoundStarted);

  // The end of the outro removes just the entry that owns the clip, and the other one stays.
  Finish(First, TEXT("onOutroFinished_CPP"));
  ASSERT_EQ(Notifier->PickupQueue.Num(), 1);
  EXPECT_EQ(Notifier->PickupQueue(0).Clip, Second);
  Finish(Second, TEXT("onOutroFinished_CPP"));
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
}

TEST_F(UINotifierTest, PickupKindsFollowTheNameAndRarityAndRarityThreeShowsNothing) {
  // A null symbol marks a row that must queue nothing. Rarities 0 and 1 pick the common and
  // uncommon symbols, 3 shows nothing, and the MissionLoot name wins over rarity 2, which gave
  // RarePickup in the test above.
  struct Case {
    const TCHAR* Name;
    BYTE Rarity;
    const wchar_t* Symbol;
  } const Cases[] = {{TEXT("Loot_Coin"), 0, L"CommonPickup"},        {TEXT("Loot_Ring"), 1, L"UncommonPickup"},
                     {TEXT("MissionLoot_Key"), 2, L"MissionLoot"}, {TEXT("Loot_Crown"), 3, nullptr}};
  for (const Case& C : Cases) {
    // Pickups do not replace each other, so without this the previous row's entry would still be
    // counted.
    Notifier->Clean();
    Queuer->NotifyPickup(Item(C.Name, C.Rarity), FVector(0, 0, 0), 1);
    if (!C.Symbol) {
      EXPECT_EQ(Notifier->PickupQueue.Num(), 0) << C.Name;
      continue;
    }
    ASSERT_EQ(Notifier->PickupQueue.Num(), 1) << C.Name;
    EXPECT_EQ(Notifier->PickupQueue(0).Clip->GetValue()->GetClassName(), C.Symbol);
  }
  Notifier->Clean();
  // Rarity 0 would show a common pickup, so it is the name that keeps this item out of the queue.
  Queuer->NotifyPickup(Item(TEXT("Core_FocusPoint")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
}

TEST_F(UINotifierTest, MenuNotificationsQueueWithOneOnScreenAndAHiddenNotifierDropsNewOnes) {
  Queuer->NotifyDocument(Item(TEXT("Docs_Letter")));
  Queuer->NotifyNewJobs();
  ASSERT_EQ(Notifier->MenuQueue.Num(), 2);
  UGFxObject* Head = Notifier->MenuQueue(0).Clip;
  ASSERT_NE(Head, nullptr);
  // The first entry finds nothing on screen, so it gets its clip and starts its intro in the same
  // call that queued it.
  EXPECT_EQ(Notifier->MenuQueue(0).State, FNotifierEntry::STATE_Intro);
  EXPECT_EQ(Notifier->MenuQueue(1).Clip, nullptr) << "the second waits";
  EXPECT_EQ(Head->GetObject(TEXT("data"))->GetString(TEXT("iconFrame")), FString(TEXT("Document")));
  EXPECT_EQ(Head->GetObject(TEXT("data"))->GetString(TEXT("titleText")), FString(TEXT("HUD_DocumentNotifier_Title")))
      << "the key itself without a HUD";

  Finish(Head, TEXT("onIntroFinished_CPP"));
  EXPECT_EQ(Notifier->MenuQueue(0).State, FNotifierEntry::STATE_Shown);
  // Ending the outro does two things: it removes the head, and it makes the clip for the entry
  // that was waiting.
  Finish(Head, TEXT("onOutroFinished_CPP"));
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  ASSERT_NE(Notifier->MenuQueue(0).Clip, nullptr);
  EXPECT_EQ(Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"))->GetString(TEXT("iconFrame")), FString(TEXT("Jobs")));

  // Hiding leaves the queued jobs notice alone but turns new ones away. The count therefore stays
  // at 1 through both calls below and does not grow when the notifier is shown again.
  Notifier->OnHide();
  Queuer->NotifyNewMapData(nullptr);
  Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Notifier->MenuQueue.Num(), 1) << "lost, not deferred";
  EXPECT_EQ(Notifier->PickupQueue.Num(), 0);
  Notifier->OnShow();
  EXPECT_EQ(Notifier->MenuQueue.Num(), 1);
}

// Special loot waits its turn in the menu queue although its clip is placed among the pickups.
TEST_F(UINotifierTest, ASpecialLootHeadIsSkippedOnlyOnceItsIntroEndedAndUnknownKindsQueueNothing) {
  Notifier->AddNotification(NOTIFIER_SpecialLoot, FUIDataMap(), FVector(0, 0, 0), nullptr);
  Notifier->AddNotification(NOTIFIER_None, FUIDataMap(), FVector(0, 0, 0), nullptr);
  // A number beyond the known kinds is ignored in the same way as NOTIFIER_None, so one of the
  // three calls leaves an entry.
  Notifier->AddNotification(12, FUIDataMap(), FVector(0, 0, 0), nullptr);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  UGFxObject* Clip = Notifier->MenuQueue(0).Clip;
  ASSERT_NE(Clip, nullptr);
  EXPECT_EQ(Clip->GetObject(TEXT("data")), nullptr) << "an empty map gives no data object";
  EXPECT_EQ(Clip->GetValue()->GetParent(), Notifier->PickupNotifiersClip->GetValue());

  // Skipping hides the clip, and it does so only in the shown state. A request during the intro is
  // not remembered: it has to be made again after the intro has ended.
  Notifier->SkipSpecialLootNotification();
  EXPECT_TRUE(Clip->GetVisible()) << "not skipped during its intro";
  Finish(Clip, TEXT("onIntroFinished_CPP"));
  Notifier->SkipSpecialLootNotification();
  EXPECT_FALSE(Clip->GetVisible());
}

// The same notifier with a running game: its item database, objectives and hero, and the player's
// profile options, put back after each test.
class UINotifierGameTest : public UINotifierTest {
protected:
  // The current game and the profile are saved before StartGame() and the tests overwrite them,
  // since both are shared with the rest of the test program.
  void SetUp() override {
    UINotifierTest::SetUp();
    SavedGame = GCurrentGameInfo;
    SavedProfile = Profile();
    StartGame(AGloamGameInfo::StaticClass());
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    Profile() = SavedProfile;
  }
  // Returns a reference, so assigning to it changes the platform's own settings. That is how the
  // tests set options and how TearDown() puts them back.
  static FPlatformProfileSettingsData& Profile() { return UPlatformManager::Get()->GetProfileSettingsData(); }
  // May be called again within a test to change the game mode. The new game gets the same item
  // database, so listed items and collections carry over, but its objective manager is new and
  // empty.
  void StartGame(UClass* _Class) {
    Game = Cast<AGloamGameInfo>(Level.Spawn(_Class, FVector()));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->ItemDatabase = Items;
    Game->mObjectiveManager = ConstructObject<UGloamObjectiveManager>(Game);
  }
  // Needed for calls that pass a name, such as OnItemAcquired(), which find the item through the
  // game's database.
  UGloamInventoryItemSettings* Listed(const TCHAR* _Name) {
    UGloamInventoryItemSettings* Made = Item(_Name);
    Items->mItemsByName.Set(FName(_Name), Made);
    return Made;
  }
  // Adding the collection to the database is what makes its members collection items for the
  // queuer.
  UGSOCollection* Collection(std::initializer_list<UObject*> _Items, DWORD _Flags = 0) {
    auto* Made = ConstructObject<UGSOCollection>(Items);
    for (UObject* Member : _Items) Made->mItems.AddItem(Member);
    Made->mCollectionFlags = _Flags;
    Items->mCollections.AddItem(Made);
    return Made;
  }
  UGloamInventorySystem* SpawnHero() {
    Hero = Level.Spawn<AGloamPawn_Hero>(FVector(0, 0, 100));
    // Null is returned and left for the caller to assert on, because a fatal gtest assertion
    // cannot be used in a function that returns a value.
    if (!Hero) return nullptr;
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    return Hero->mInventory;
  }
  // Adds both queues, for checks that ask whether anything was posted and not where it went.
  INT Queued() const { return Notifier->PickupQueue.Num() + Notifier->MenuQueue.Num(); }

  FTestLevelBuilder Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  FPlatformProfileSettingsData SavedProfile;
  // Made once for each test, before SetUp() runs, so it is there when StartGame() first hands it
  // to a game.
  UGloamInventoryItemDatabase* Items = ConstructObject<UGloamInventoryItemDatabase>(UObject::GetTransientPackage());
};

TEST_F(UINotifierGameTest, ANewProfileShowsNotificationsAndEachCallHeedsItsOwnOptions) {
  const FPlatformProfileSettingsData Fresh;
  EXPECT_EQ(Fresh.HudFlagsB & (PROFILE_MenuNotifications | PROFILE_PickUpNotifications), PROFILE_MenuNotifications | PROFILE_PickUpNotifications);
  Listed(TEXT("Docs_Letter"));
  // Each row sets one combination of options and says whether the call posts. Document and map
  // data follow the menu option, and the pick-up follows its own. Focus needs the pick-up option
  // and the focus option together, and restriction bits 0x2 and 0x4 each block it while 0x1 does
  // not.
  struct Case {
    const char* Call;
    DWORD HudB, GameplayA, Restriction;
    UBOOL bPosts;
  } const Cases[] = {
      {"document", PROFILE_MenuNotifications, 0, 0, TRUE},
      {"document", PROFILE_PickUpNotifications, PROFILE_FocusOption, 0, FALSE},
      {"map data", PROFILE_MenuNotifications, 0, 0, TRUE},
      {"map data", PROFILE_PickUpNotifications, 0, 0, FALSE},
      {"jobs", 0, 0, 0, FALSE},
      {"pick-up", PROFILE_PickUpNotifications, 0, 0, TRUE},
      {"pick-up", PROFILE_MenuNotifications, PROFILE_FocusOption, 0, FALSE},
      {"focus", PROFILE_PickUpNotifications, PROFILE_FocusOption, 0, TRUE},
      {"focus", PROFILE_PickUpNotifications, PROFILE_FocusOption, 0x1, TRUE},
      {"focus", PROFILE_PickUpNotifications, 0, 0, FALSE},
      {"focus", PROFILE_MenuNotifications, PROFILE_FocusOption, 0, FALSE},
      {"focus", PROFILE_PickUpNotifications, PROFILE_FocusOption, 0x2, FALSE},
      {"focus", PROFILE_PickUpNotifications, PROFILE_FocusOption, 0x4, FALSE},
  };
  for (const Case& C : Cases) {
    // Each row starts with empty queues, so the count after the call is 1 or 0 for that row alone.
    Notifier->Clean();
    Profile().HudFlagsB = C.HudB;
    Profile().GameplayFlagsA = C.GameplayA;
    Game->mRestrictionFlags = C.Restriction;
    const std::string Call = C.Call;
    // This goes in by name through the item message, which is why the letter was listed above.
    if (Call == "document") Queuer->OnItemAcquired(FName(TEXT("Docs_Letter")), FALSE);
    if (Call == "map data") Queuer->NotifyNewMapData(nullptr);
    if (Call == "jobs") Queuer->NotifyNewJobs();
    if (Call == "pick-up") Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(0, 0, 0), 1);
    if (Call == "focus") Queuer->NotifyFocusPointsChanged(1, 2);
    EXPECT_EQ(Queued(), C.bPosts ? 1 : 0) << C.Call << " hud " << C.HudB << " gameplay " << C.GameplayA << " restriction " << C.Restriction;
  }
  // Kind 11's data, once it is let through.
  Notifier->Clean();
  // The options are set anew because the last row left restriction 0x4 in place, which would block
  // this call.
  Profile().HudFlagsB = PROFILE_PickUpNotifications;
  Profile().GameplayFlagsA = PROFILE_FocusOption;
  Game->mRestrictionFlags = 0;
  Queuer->NotifyFocusPointsChanged(3, 5);
  // Focus notices obey the pick-up option but wait in the menu queue.
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  UGFxObject* Data = Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"));
  EXPECT_EQ(Data->GetFloat(TEXT("oldFPAmount")), 3.f);
  EXPECT_EQ(Data->GetFloat(TEXT("newFPAmount")), 5.f);
}

TEST_F(UINotifierGameTest, ACollectionThatDoesNotCountItsItemsShowsMinusOneForBoth) {
  UGloamInventorySystem* Inventory = SpawnHero();
  ASSERT_TRUE(Inventory);
  UGloamInventoryItemSettings* Locket = Listed(TEXT("SpecialLoots_Locket"));
  UGloamInventoryItemSettings* Comb = Listed(TEXT("SpecialLoots_Comb"));
  // Both collections hold the same two items and differ only in the flag, so the flag alone
  // explains the different numbers.
  UGSOCollection* Counted = Collection({Locket, Comb});
  UGSOCollection* Uncounted = Collection({Locket, Comb}, UGSOCollection::COLLECTIONFLAG_Skippable);
  // The hero holds the locket and not the comb, so the counted collection shows 1 of 2.
  Inventory->AddItemByName(FName(TEXT("SpecialLoots_Locket")), 1, FALSE);
  struct Case {
    UGSOCollection* Collection;
    FLOAT Count, Total;
  } const Cases[] = {{Counted, 1.f, 2.f}, {Uncounted, -1.f, -1.f}};
  for (const Case& C : Cases) {
    Notifier->Clean();
    Queuer->NotifyCollectionItem(Locket, C.Collection, TRUE);
    ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
    UGFxObject* Data = Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"));
    // The uncounted collection sends -1 for both numbers, which cannot be mistaken for a real
    // count such as 0 of 2.
    EXPECT_EQ(Data->GetFloat(TEXT("CollectionCount")), C.Count);
    EXPECT_EQ(Data->GetFloat(TEXT("CollectionTotal")), C.Total);
    // The entry carries the item itself as its context, whichever collection announced it.
    EXPECT_EQ(Notifier->MenuQueue(0).Context, Locket);
  }
}

TEST_F(UINotifierGameTest, ChallengeModePostsOnlyConsumablesAndAnnouncesCollectionItemsAtThePickUpWithoutPrompt) {
  ASSERT_TRUE(SpawnHero());
  UGloamInventoryItemSettings* Locket = Listed(TEXT("SpecialLoots_Locket"));
  // Membership in this collection is what turns the locket from a plain item into one that is
  // announced.
  Collection({Locket});
  // Outside challenge mode the bus message announces a collection item, the pick-up does not.
  Queuer->NotifyPickup(Locket, FVector(0, 0, 0), 1);
  // Exactly one of the two routes announces the item in each mode, so picking it up does not show
  // it twice.
  EXPECT_EQ(Queued(), 0);
  Queuer->OnItemAcquired(FName(TEXT("SpecialLoots_Locket")), FALSE);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  EXPECT_TRUE(Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"))->GetBool(TEXT("bHyperlinkPromptVisible")));

  Notifier->Clean();
  // From here the two routes change places: the item message stays silent and the pick-up posts
  // the notice, without the prompt.
  StartGame(AGloamChallengeModeGameInfo::StaticClass());
  Queuer->OnItemAcquired(FName(TEXT("SpecialLoots_Locket")), FALSE);
  EXPECT_EQ(Queued(), 0);
  Queuer->NotifyPickup(Locket, FVector(0, 0, 0), 1);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  EXPECT_FALSE(Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"))->GetBool(TEXT("bHyperlinkPromptVisible")));
  Notifier->Clean();
  // Outside challenge mode a coin shows a common pickup, so it is the mode that drops it here.
  Queuer->NotifyPickup(Item(TEXT("Loot_Coin")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Queued(), 0);
  Queuer->NotifyPickup(Item(TEXT("Consumables_Arrow")), FVector(0, 0, 0), 1);
  EXPECT_EQ(Notifier->PickupQueue.Num(), 1);
}

TEST_F(UINotifierGameTest, ACollectionItemTakenWhileTheHeroPicksALockIsDroppedForTheNextInLine) {
  ASSERT_TRUE(SpawnHero());
  // The spawned hero may come without this component, and the notifier reads the current action
  // from it.
  if (!Hero->mInteractionComponent) Hero->mInteractionComponent = ConstructObject<UGloamInteractionComponent>(Hero);
  Hero->mInteractionComponent->mActionName = FName(TEXT("Unlock"));
  Notifier->AddNotification(NOTIFIER_SpecialLoot, FUIDataMap(), FVector(0, 0, 0), nullptr);
  // The entry is dropped and does not wait for the lock to be finished, so nothing is left to show
  // later.
  EXPECT_EQ(Notifier->MenuQueue.Num(), 0);
  Notifier->AddNotification(NOTIFIER_Document, FUIDataMap(), FVector(0, 0, 0), nullptr);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  // The document gets its clip at once, which shows that the dropped entry does not hold up the
  // queue.
  EXPECT_NE(Notifier->MenuQueue(0).Clip, nullptr);
  Hero->mInteractionComponent->mActionName = FName(TEXT("Steal"));
  // The document is still on screen, so this entry waits behind it and the queue holds two.
  Notifier->AddNotification(NOTIFIER_SpecialLoot, FUIDataMap(), FVector(0, 0, 0), nullptr);
  EXPECT_EQ(Notifier->MenuQueue.Num(), 2) << "any other interaction keeps it";
}

TEST_F(UINotifierGameTest, ADocumentIsAHintOnlyWhileTheObjectiveItBelongsToIsActive) {
  UGloamInventoryItemSettings* Hint = Listed(TEXT("Hint_Map"));
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  // The objective lists the item but has not been added to the manager yet, so the first message
  // below finds no owner and falls back to a plain document.
  Objective->mHintItems.AddItem(Hint);
  UGloamObjectiveManager* Objectives = Game->mObjectiveManager;

  Queuer->OnItemAcquired(FName(TEXT("Hint_Map")), FALSE);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  EXPECT_EQ(Notifier->MenuQueue(0).Kind, NOTIFIER_Document) << "an unregistered objective owns nothing";
  Objectives->AddObjective(Objective, FALSE);
  Objectives->SetObjectiveState(Objective, GLOAMOBJ_Completed, FALSE);
  // A false result tells the caller that no hint was posted, here because the objective is
  // completed and not active.
  EXPECT_FALSE(Queuer->NotifyHintDocument(Hint)) << "its objective is over";

  Notifier->Clean();
  // The objective is reset before it is made active again, and the assertion below makes sure that
  // the change of state was accepted.
  Objectives->ResetObjective(Objective);
  ASSERT_TRUE(Objectives->SetObjectiveState(Objective, GLOAMOBJ_Active, FALSE));
  Queuer->OnItemAcquired(FName(TEXT("Hint_Map")), FALSE);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  EXPECT_EQ(Notifier->MenuQueue(0).Kind, NOTIFIER_HintDocument);
  EXPECT_EQ(Notifier->MenuQueue(0).Context, Hint);
  // A hint shows the same icon as a plain document, so the kind and the context are what tell them
  // apart.
  EXPECT_EQ(Notifier->MenuQueue(0).Clip->GetObject(TEXT("data"))->GetString(TEXT("iconFrame")), FString(TEXT("Document")));
}

TEST_F(UINotifierGameTest, TheJournalShortcutOfAHintWhoseObjectiveIsMissingOnlyDismisses) {
  // The notifier and the journal are registered with one manager so that the shortcut can reach
  // the journal. The fixture's own notifier belongs to no manager and would not find it.
  auto* Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
  auto* Journal = Cast<UGloamUIMenuLevelComponent>(Manager->RegisterComponent(UGloamUIMenuLevelComponent::StaticClass(), GLOAMUI_JournalMenu));
  ASSERT_TRUE(Journal);
  auto* Local = Cast<UGloamUINotifierSystem>(Manager->RegisterComponent(UGloamUINotifierSystem::StaticClass(), 9));
  ASSERT_TRUE(Local);
  ASSERT_TRUE(Local->OnContentLoaded(FName(TEXT("MenuNotifiers_mc")), Player->CreateObject(TEXT("MovieClip"))));
  ASSERT_TRUE(Local->OnContentLoaded(FName(TEXT("PickupNotifiers_mc")), Player->CreateObject(TEXT("MovieClip"))));
  UGloamInventoryItemSettings* Hint = Listed(TEXT("Hint_Map"));
  auto* Objective = ConstructObject<UGloamObjective>(Game);
  // The objective is known to the manager from the start, so the two passes differ only in whether
  // it lists the hint.
  Game->mObjectiveManager->AddObjective(Objective, FALSE);

  // In the first pass no objective lists the hint; in the second the item is added. The notice is
  // dismissed both times, and the journal gets its page only in the second.
  for (const UBOOL bOwned : {FALSE, TRUE}) {
    if (bOwned) Objective->mHintItems.AddItem(Hint);
    Local->Clean();
    // Cleared for each pass, so a value found afterwards was set by that pass's shortcut.
    Journal->InitInfo = nullptr;
    Local->AddNotification(NOTIFIER_HintDocument, FUIDataMap(), FVector(0, 0, 0), Hint);
    ASSERT_EQ(Local->MenuQueue.Num(), 1);
    // This reference is read again after the shortcut, which works because dismissing hides the
    // clip and leaves the entry in the queue.
    FNotifierEntry& Entry = Local->MenuQueue(0);
    ASSERT_TRUE(Entry.Clip);
    // The id is given by hand and matches the one activated next. Afterwards it goes back to -1,
    // so the entry no longer answers to 7.
    Entry.HyperlinkId = 7;
    Local->OnHyperlinkActivated(7);
    EXPECT_FALSE(Entry.Clip->GetVisible()) << bOwned;
    EXPECT_EQ(Entry.HyperlinkId, -1);
    EXPECT_EQ(Journal->InitInfo != nullptr, bOwned) << "the journal opens only on the objective's page";
  }
}
