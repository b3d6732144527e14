// The newly unlocked collections screen: one screen per queued collection, its name and rewards
// shown and granted as it is bound, the player's confirmation (pressed or sent by the movie) taking
// it to the next collection or out of the menu; the new special loots' screen before them, and the
// level script's opening of either.
#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"
#include "GloamUINewlyUnlockedCollections.h"
#include "HeroAimTestSupport.h"
#include "MenuTestSupport.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Runs the collection screens on a menu whose hide-out component holds the queue of collections. A
// test queues collections, opens a screen, confirms and ticks. The confirmation has two ways in:
// the action value polled during the menu's frame, and the string SendConfirm broadcasts, which
// the shown screen keeps until that frame. Both meet in the menu's Tick, which moves the queue on
// and replaces the screen or closes the menu. The later tests cover the component's opener and the
// special loots' screen, which hands over to the same queue.
class UCollectionsTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(UCollectionsTestActions, UGloamActionMapManager, CLASS_Transient, CollectionsScreenTests)

public:
  UBOOL bConfirm = FALSE;
  // Nothing clears bConfirm, so once set it reads as held in every later frame of the test.
  FLOAT GetAnalogAction(FName _Action) override { return bConfirm && _Action == FName(TEXT("Menu_Confirm")) ? 1.f : 0.f; }
};
IMPLEMENT_CLASS(UCollectionsTestActions) {}

class NewlyUnlockedCollectionsScreenTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("CollectionsScreenTests"), [](FNativePackageContents& P) { P.Class<UCollectionsTestActions>(); });
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    ASSERT_TRUE(Game->UIComponentManager);
    // The granted rewards are counted in this inventory, so one is made if the hero came without
    // it.
    if (!Hero->mInventory) Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Actions = ConstructObject<UCollectionsTestActions>(Player);
    Player->mActionMapManager = Actions;

    HideOut = Cast<UGloamUIHideOutMenuComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIHideOutMenuComponent::StaticClass(), GLOAMUI_HideOutMenu));
    ASSERT_TRUE(HideOut);
    // The screen's movie is a file of the menu's screen infos, loaded into the frame's holder.
    UObject* Package = Level.GetPackage();
    auto* Info = ConstructObject<UGloamUIMenuInfo>(Package, FName(TEXT("CollectionsMenu")));
    auto* ScreenInfo = ConstructObject<UGloamUIMenuScreenInfo>(Package, FName(TEXT("CollectionsScreen")));
    // The screen info is matched to its screen class by this name, the class's name without the
    // leading U. The special loots' info further down follows the same pattern.
    ScreenInfo->ScreenName = FName(TEXT("GloamUINewlyUnlockedCollectionsScreen"));
    ScreenInfo->Clips = {FString(TEXT("MenuScreen")), FString(TEXT("MenuScreen.nameTxt_mc")),
                         FString(TEXT("MenuScreen.rewardsStacker_mc")), FString(TEXT("MenuScreen.header_mc")),
                         FString(TEXT("MenuScreen.header_mc.backBtn_mc"))};
    Info->ScreenInfos.AddItem(ScreenInfo);
    Menu = ConstructObject<UGloamUIMenu>(HideOut);
    Menu->mMenuInfo = Info;
    // The component gets the menu before the movie starts, so the queue and the screens belong to
    // the same hide-out when the first screen is bound.
    HideOut->Menu = Menu;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    // Comes last, once the menu has its movie and its root clip.
    Menu->OnMovieLoaded(FALSE);
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  UGloamInventoryItemSettings* Item(const TCHAR* _Name) { return ConstructObject<UGloamInventoryItemSettings>(Game, FName(_Name)); }
  UGSOCollection* Collection(const TCHAR* _Name, std::initializer_list<FGloamCollectionReward> _Rewards) {
    auto* Result = ConstructObject<UGSOCollection>(Game, FName(_Name));
    Result->mDisplayName = _Name;
    // The order of the rewards is kept, and it matters: the reward clips are named by index.
    for (const FGloamCollectionReward& Reward : _Rewards) Result->mRewards.AddItem(Reward);
    return Result;
  }
  UGloamUINewlyUnlockedCollectionsScreen* Shown() const {
    // Null both when the menu has closed and when a screen of another class is on top, so a test
    // that must tell these apart also looks at mScreenManager.
    return Cast<UGloamUINewlyUnlockedCollectionsScreen>(Menu->mScreenManager ? Menu->mScreenManager->GetTopScreen() : nullptr);
  }
  FString ShownName() const {
    UGloamUINewlyUnlockedCollectionsScreen* Screen = Shown();
    UGFxObject* Name = Screen ? Screen->GetScreenClip(TEXT("nameTxt_mc")) : nullptr;
    return Name ? Name->GetText() : FString();
  }
  UGloamUINewlyUnlockedCollectionsScreen* Open() {
    auto* Screen = Cast<UGloamUINewlyUnlockedCollectionsScreen>(
        Menu->OpenScreen(UGloamUINewlyUnlockedCollectionsScreen::StaticClass(), TRUE, nullptr));
    // OpenScreen returns before the screen's movie has loaded. Only after this call can the screen
    // be ready, with its clips bound and its rewards granted.
    Movie->AdvanceLoads();
    return Screen && Screen->IsReady() ? Screen : nullptr;
  }
  void SendConfirm(const TCHAR* _Action) {
    auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
    // The publisher's channel is the event id with its lower 16 bits zeroed; the full id goes with
    // each message.
    Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
    Publisher->PublishString(BROADCAST_UIMenuInput, _Action);
  }
  // The menu's frame, then the loads it started.
  void Tick() {
    // A closed menu has no screen manager, and then only the loads advance. After a confirmation
    // the next screen's load finishes in the same call, so a test can look at it at once.
    if (Menu->mScreenManager) Menu->Tick(0.1f);
    Movie->AdvanceLoads();
  }

  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UCollectionsTestActions* Actions = nullptr;
  UGloamUIHideOutMenuComponent* HideOut = nullptr;
  UGloamUIMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST_F(NewlyUnlockedCollectionsScreenTest, EachConfirmationShowsTheNextCollectionThenLeaves) {
  UGloamInventoryItemSettings* Gold = Item(TEXT("Core_Gold"));
  UGloamInventoryItemSettings* Ring = Item(TEXT("Ring"));
  // The middle reward has a count of 3 but no item, so it must be passed over without stopping the
  // ring after it.
  HideOut->QueueCollection(Collection(TEXT("Jewels"), {{Gold, 50}, {nullptr, 3}, {Ring, 1}}));
  HideOut->QueueCollection(Collection(TEXT("Paintings"), {{Gold, 20}}));

  UGloamUINewlyUnlockedCollectionsScreen* First = Open();
  ASSERT_TRUE(First);
  EXPECT_EQ(ShownName(), FString(TEXT("?Jewels"))) << "the menu's translation of a name the texts lack";
  // A reward without an item grants nothing; the others are granted as the screen is bound.
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))), 50);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Ring"))), 1);
  ASSERT_TRUE(First->RewardsStacker);
  EXPECT_TRUE(First->RewardsStacker->GetObject(TEXT("reward_0")));
  // The ring is the third reward and keeps index 2: the reward without an item does not shift the
  // clips after it.
  EXPECT_TRUE(First->RewardsStacker->GetObject(TEXT("reward_2")));
  ASSERT_TRUE(Menu->mContextBar);
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("Menu_Confirm")));

  // A message of another action changes nothing; the confirmation, in any case, advances.
  SendConfirm(TEXT("Menu_Journal"));
  Tick();
  // The same object is still on top, so the screen was not rebuilt either.
  EXPECT_EQ(Shown(), First);
  SendConfirm(TEXT("menu_confirm"));
  Tick();
  UGloamUINewlyUnlockedCollectionsScreen* Second = Shown();
  ASSERT_TRUE(Second);
  // Advancing makes a new screen instead of filling the old one again, and the old one lets go of
  // its clips.
  EXPECT_NE(Second, First);
  EXPECT_EQ(First->RewardsStacker, nullptr);
  EXPECT_EQ(ShownName(), FString(TEXT("?Paintings")));
  // 50 from the first collection and 20 from the second. A first collection granted twice would
  // give 120.
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(TEXT("Core_Gold"))), 70);

  // The last confirmation closes the menu; the queue has no current collection left.
  Actions->bConfirm = TRUE;
  Tick();
  EXPECT_EQ(Shown(), nullptr);
  // The missing screen manager shows that the menu itself has closed, not just its top screen.
  EXPECT_EQ(Menu->mScreenManager, nullptr);
  EXPECT_FALSE(HideOut->HasCurrentCollection());
  // Advancing past the end is harmless and reports that there is no further collection.
  EXPECT_FALSE(HideOut->AdvanceCollection());
}

TEST_F(NewlyUnlockedCollectionsScreenTest, AConfirmationPressedAndSentInOneFrameAdvancesOnce) {
  // Three collections tell the outcomes apart: one advance shows B, two would show C. With only
  // two, a double advance would just close the menu.
  for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C")}) HideOut->QueueCollection(Collection(Name, {}));
  ASSERT_TRUE(Open());
  Actions->bConfirm = TRUE;
  SendConfirm(TEXT("Menu_Confirm"));
  Tick();
  EXPECT_EQ(ShownName(), FString(TEXT("?B")));
  // The index counts from 0, so B is 1.
  EXPECT_EQ(HideOut->mCurrentCollection, 1);
}

TEST_F(NewlyUnlockedCollectionsScreenTest, OnlyTheShownScreenHearsTheConfirmation) {
  HideOut->QueueCollection(Collection(TEXT("A"), {}));
  HideOut->QueueCollection(Collection(TEXT("B"), {}));
  UGloamUINewlyUnlockedCollectionsScreen* First = Open();
  ASSERT_TRUE(First);
  // Puts a plain screen over the first, which stays open underneath.
  Menu->OpenScreen(UGloamUIMenuScreen::StaticClass(), TRUE, nullptr);
  SendConfirm(TEXT("Menu_Confirm"));
  // Checked without a Tick: a screen that hears the message sets this flag at once and acts on it
  // in its next frame.
  EXPECT_FALSE(First->bConfirmRequested);
}

TEST_F(NewlyUnlockedCollectionsScreenTest, TheHideOutOpensOnTheSpecialLootsOrTheCollectionsAndWithNeitherOnNothing) {
  // A separate component, so the opener's requests do not touch the one that already has a menu on
  // its movie.
  auto* Opener = ConstructObject<UGloamUIHideOutMenuComponent>(Game->UIComponentManager);
  Opener->InitInfo = ConstructObject<UGloamUIMenuInitInfo>(Opener);
  UGloamUIComponentManager* Manager = Game->UIComponentManager;
  Manager->SetUIState(UIState_Game);
  struct FCase {
    UBOOL bSpecialLoots;
    TArray<FString> Collections;
    UClass* Screen;
  };
  const FCase Cases[] = {{FALSE, {}, nullptr},
                         {FALSE, {TEXT("Rings")}, UGloamUINewlyUnlockedCollectionsScreen::StaticClass()},
                         {TRUE, {}, UGloamUINewSpecialLootsScreen::StaticClass()}};
  for (const FCase& Case : Cases) {
    // Each case starts with no entries and in the game state, so the count and the state checked
    // below come from its own call.
    Opener->InitInfo->ClearEntries();
    Manager->SetUIState(UIState_Game);
    Opener->OpenHideOutScreens(Case.bSpecialLoots, Case.Collections);
    EXPECT_EQ(Opener->mbShowNewSpecialLoots, Case.bSpecialLoots ? 1u : 0u);
    EXPECT_EQ(Opener->mUnlockedCollectionNames, Case.Collections);
    ASSERT_EQ(Opener->InitInfo->Entries.Num(), Case.Screen ? 1 : 0);
    // With nothing to show the state must stay in the game, or the player would be left in a menu
    // state without a screen.
    EXPECT_EQ(Manager->UIState, Case.Screen ? UIState_Menu : UIState_Game);
    // Without an expected screen there is no entry 0 to read.
    if (Case.Screen) {
      EXPECT_EQ(Opener->InitInfo->Entries(0).ScreenClass, Case.Screen);
    }
  }
  Manager->SetUIState(UIState_Game);
}

TEST_F(NewlyUnlockedCollectionsScreenTest, TheSpecialLootsConfirmationGoesOnToACurrentCollectionOrLeaves) {
  auto* ScreenInfo = ConstructObject<UGloamUIMenuScreenInfo>(Level.GetPackage(), FName(TEXT("SpecialLootsScreen")));
  ScreenInfo->ScreenName = FName(TEXT("GloamUINewSpecialLootsScreen"));
  // This screen has neither a name nor a rewards clip; the header with its back button is enough
  // for it.
  ScreenInfo->Clips = {FString(TEXT("MenuScreen")), FString(TEXT("MenuScreen.header_mc")), FString(TEXT("MenuScreen.header_mc.backBtn_mc"))};
  Menu->mMenuInfo->ScreenInfos.AddItem(ScreenInfo);
  auto OpenLoots = [&]() {
    auto* Screen = Cast<UGloamUINewSpecialLootsScreen>(Menu->OpenScreen(UGloamUINewSpecialLootsScreen::StaticClass(), TRUE, nullptr));
    Movie->AdvanceLoads();
    return Screen && Screen->IsReady() ? Screen : nullptr;
  };
  ASSERT_TRUE(OpenLoots());
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("Menu_Confirm")));
  // Queued only after the loots' screen is open, so the screen must look for a current collection
  // when it is confirmed, not when it is bound.
  HideOut->QueueCollection(Collection(TEXT("Jewels"), {}));
  SendConfirm(TEXT("Menu_Journal"));
  Tick();
  EXPECT_TRUE(Cast<UGloamUINewSpecialLootsScreen>(Menu->mScreenManager->GetTopScreen())) << "another action";
  SendConfirm(TEXT("MENU_CONFIRM"));
  Tick();
  ASSERT_TRUE(Shown()) << "the current collection's screen takes its place";
  EXPECT_EQ(ShownName(), FString(TEXT("?Jewels")));
  // The collection's screen replaces the loots' screen instead of stacking on it, so going back
  // cannot return to the loots.
  EXPECT_EQ(Menu->mScreenManager->GetTotalScreenCount(), 1);

  // With no collection current the confirmation closes the menu.
  HideOut->AdvanceCollection();
  // The only collection has just been passed, and its screen is removed so that the loots' screen
  // opens on an empty stack.
  Menu->PopScreen();
  ASSERT_TRUE(OpenLoots());
  Actions->bConfirm = TRUE;
  Tick();
  EXPECT_EQ(Menu->mScreenManager, nullptr);
}

}  // namespace
