// The menu map played with the shipped HUD: as play begins the hero takes a collection item, which
// comes up as a special-loot notification with the journal's hyperlink; the level script's message
// dialog comes up at 0.5 s and pauses the world, its second input takes it down and the dialogs'
// locks go 0.3 s later; then "OPENCHEATMENU" opens the game menu over the HUD movie on its debug screen, and the back
// action closes it, leaving none of its locks; the credits menu opens and closes the same way. The
// game's quest list names the map's side quest and the first map of a new game.
#include "AkSoundAssets.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamObjective.h"
#include "GloamPlayerController.h"
#include "GloamPawn_Hero.h"
#include "GloamSeqAct_Dialog.h"
#include "GloamUICreditsMenuComponent.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "HUD/GloamUIHealthComponent.h"
#include "GloamUIDialogManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIHyperlinkManager.h"
#include "GloamUINotifierSystem.h"
#include "GloamInventorySystem.h"
#include "HUD/GloamUIHUD.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenu.h"
#include "MapScenarioTest.h"
#include "UnLocalize.h"
#include "UnOutputDevice.h"
#include "UnSequence.h"
#include "UnWorld.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr FLOAT MenuMapFrameTime = 1.f / 30.f;

class MenuMapTest : public MapScenarioTest {};

TEST_F(MenuMapTest, TheScriptsDialogPausesTheWorldThenTheGameMenuOpensOnTheDebugScreenAndBackClosesIt) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The map's own texts, as a run finds them.
  const TArray<FString> SavedTextPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});
  appResetLocalizationCache();
  struct FRestoreTexts {
    const TArray<FString>& Paths;
    ~FRestoreTexts() {
      appSetLocalizationPaths(Paths);
      appResetLocalizationCache();
    }
  } RestoreTexts{SavedTextPaths};
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  FShippedMenuConfig<UGloamUIGameMenuComponent> ShippedMenu;
  ASSERT_TRUE(ShippedMenu.bLoaded);
  FShippedMenuConfig<UGloamUICreditsMenuComponent> ShippedCredits;
  ASSERT_TRUE(ShippedCredits.bLoaded);
  FShippedInitialScreen<UGloamUICreditsMenu> ShippedCreditsScreen;
  ASSERT_TRUE(ShippedCreditsScreen.bLoaded);
  MapHolder.emplace(TEXT("GloamMenuMap"));
  FTestMapWithHero& Map = *MapHolder;
  ASSERT_TRUE(Map.IsReady());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  UGloamActionMapManager* Actions = MakeMenuActions(Player, {TEXT("Movement"), TEXT("Menus"), TEXT("PopUpSystem")});
  Actions->mActionMap.Set(FName(TEXT("Menu_Back")), FGloamActionMapEntry());
  Actions->mGroupMap.Set(FName(TEXT("Menus")), TArray<FName>{FName(TEXT("Menus")), FName(TEXT("Menu_Back"))});
  Player->mActionMapManager = Actions;
  RunHolder.emplace(Map, MenuMapFrameTime);
  FTestMapScriptRun& Run = *RunHolder;
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);
  // Counted in frames: the world's clock stops while a dialog pauses it.
  auto TickFor = [&Run](FLOAT _Seconds) {
    for (INT Frame = 0; Frame < (INT)(_Seconds / MenuMapFrameTime + 0.5f); ++Frame) Run.Tick();
  };
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  UGloamUIComponentManager* UI = Map.Game->UIComponentManager;
  ASSERT_TRUE(UI);
  auto* Dialogs = UI->GetComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager);
  ASSERT_TRUE(Dialogs);

  // As play begins the hero takes the locket, a collection item: it comes up on the menu notifiers
  // with its set's count, and the journal's hyperlink waits while it shows.
  TickFor(0.2f);
  ASSERT_TRUE(Map.Hero->mInventory);
  EXPECT_EQ(Map.Hero->mInventory->GetItemCount(FName(TEXT("SpecialLoots_SilverLocket"))), 1);
  auto* Notifier = UI->GetComponent<UGloamUINotifierSystem>(GLOAMUI_Notifier);
  ASSERT_TRUE(Notifier);
  ASSERT_EQ(Notifier->MenuQueue.Num(), 1);
  const FNotifierEntry& Loot = Notifier->MenuQueue(0);
  EXPECT_EQ(Loot.Kind, NOTIFIER_SpecialLoot);
  ASSERT_TRUE(Loot.Clip);
  EXPECT_EQ(Loot.Clip->GetValue()->GetClassName(), std::wstring(L"SpecialLoot"));
  UGFxObject* LootData = Loot.Clip->GetObject(TEXT("data"));
  ASSERT_TRUE(LootData);
  EXPECT_EQ(LootData->GetString(TEXT("Name")), FString(TEXT("Silver Locket")));
  EXPECT_EQ(LootData->GetString(TEXT("CollectionName")), FString(TEXT("TRINKETS")));
  EXPECT_EQ(LootData->GetFloat(TEXT("CollectionCount")), 1.f);
  EXPECT_EQ(LootData->GetFloat(TEXT("CollectionTotal")), 2.f);
  EXPECT_TRUE(LootData->GetBool(TEXT("bHyperlinkPromptVisible")));
  ASSERT_TRUE(HUD->HyperlinkManager);
  const FHyperlink* Journal = nullptr;
  for (const FHyperlink& Link : HUD->HyperlinkManager->Hyperlinks)
    if (Link.Id == Loot.HyperlinkId) Journal = &Link;
  ASSERT_TRUE(Journal) << "the notification holds a live hyperlink";
  EXPECT_EQ(Journal->ActionName, FName(TEXT("JournalMenu_OpenOnly")));
  EXPECT_EQ(Journal->Target, Notifier);

  // At 0.2 s the hero is hurt: his health goes down and the vignette pulses before the dialog.
  TickFor(0.2f);
  EXPECT_TRUE(Log.Contains(TEXT("Hero hurt")));
  auto* Health = UI->GetComponent<UGloamUIHealthComponent>(GLOAMUI_HealthWidget);
  ASSERT_TRUE(Health);
  EXPECT_TRUE(Health->HealthFlags & UGloamUIHealthComponent::HEALTHFLAG_Pulse);

  // At 0.5 s the message comes up from the map's texts, and the world pauses under it.
  EXPECT_FALSE(Dialogs->HasDialogs());
  TickFor(0.6f);
  EXPECT_TRUE(Log.Contains(TEXT("Dialog shown")));
  ASSERT_TRUE(Dialogs->HasDialogs());
  UGloamUIDialog* Dialog = Dialogs->GetHead();
  EXPECT_EQ(Dialog->Kind, GLOAMDIALOG_Message);
  EXPECT_EQ(Dialog->GetTextField(GLOAMDIALOG_TitleField), FString(TEXT("Welcome to the menu map.")));
  EXPECT_TRUE(Dialog->Clip);
  EXPECT_TRUE(GWorld->IsPaused());
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("PopUpSystem"))));

  // The action's second input takes it down: its pop-up's outro ends, output 2, the world resumes.
  UGloamSeqAct_Dialog* Action = nullptr;
  for (USequence* Script : Map.Level.GetLevel()->GameSequences)
    for (USequenceObject* Object : Script ? Script->SequenceObjects : TArray<USequenceObject*>())
      if (!Action) Action = Cast<UGloamSeqAct_Dialog>(Object);
  ASSERT_TRUE(Action);
  ASSERT_TRUE(Action->ForceActivateInput(1));
  // Level scripts do not run while the world is paused: the script's one update that takes the
  // input is driven here.
  ASSERT_TRUE(Action->ParentSequence);
  Action->ParentSequence->UpdateOp(MenuMapFrameTime);
  TickFor(1.f);
  EXPECT_TRUE(Log.Contains(TEXT("Dialog closed")));
  EXPECT_FALSE(Dialogs->HasDialogs());
  EXPECT_FALSE(GWorld->IsPaused());
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Movement")))) << "released 0.3 s after the last dialog";

  // The cheat menu: the game menu over the HUD movie, on its debug screen.
  auto* GameMenu = UI->GetComponent<UGloamUIGameMenuComponent>(GLOAMUI_GameMenu);
  ASSERT_TRUE(GameMenu);
  // Free play, as when the front end starts the game (a map run on its own starts in no state).
  UI->SetUIState(UIState_Game);
  Player->ConsoleCommand(TEXT("OPENCHEATMENU"), TRUE);
  EXPECT_TRUE(GameMenu->Menu && GameMenu->mbMenuAttached);
  TickFor(0.5f);
  ASSERT_TRUE(GameMenu->IsMenuOpen());
  UGloamUIMenu* Menu = GameMenu->Menu;
  EXPECT_EQ(Menu->mMoviePlayer, HUD->HUDMovie);
  EXPECT_TRUE(GMenuIsOpen);
  ASSERT_TRUE(Menu->mContextBar) << "the frame's clips";
  ASSERT_TRUE(Menu->mScreenManager);
  auto* Screen = Cast<UGloamUICheatMenuScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Screen);
  EXPECT_TRUE(Screen->IsReady()) << "its movie loaded from the menu's screen infos";
  EXPECT_TRUE(Screen->IsInteractive());
  EXPECT_TRUE(Screen->BackButtonClip);
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Menus"))));

  // Back at the debug tree's root, which the screen's movie reports, closes the menu and every
  // lock it took goes.
  EXPECT_TRUE(Screen->CurrentPath.IsEmpty());
  ASSERT_TRUE(Screen->ContentClip);
  Screen->ContentClip->SetBool(TEXT("bCanQuitScreen"), TRUE);
  SetActionValue(Actions, TEXT("Menu_Back"), 1.f);
  Run.Tick();
  SetActionValue(Actions, TEXT("Menu_Back"), 0.f);
  TickFor(0.5f);
  EXPECT_FALSE(GameMenu->IsMenuOpen());
  EXPECT_FALSE(GMenuIsOpen);
  EXPECT_EQ(UI->UIState, UIState_Game);
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Menus"))));

  // The credits, as the level scripts roll them: the credits menu over the HUD movie on its one
  // screen, opening and closing with its own sounds.
  auto* Credits = UI->GetComponent<UGloamUICreditsMenuComponent>(UIKIND_CreditsMenu);
  ASSERT_TRUE(Credits);
  Credits->OpenMenu();
  TickFor(0.5f);
  ASSERT_TRUE(Credits->IsMenuOpen());
  auto* CreditsMenu = Cast<UGloamUICreditsMenu>(Credits->Menu);
  ASSERT_TRUE(CreditsMenu);
  EXPECT_EQ(CreditsMenu->mMoviePlayer, HUD->HUDMovie);
  EXPECT_EQ(CreditsMenu->GetMenuSound(MENUSOUND_OwnOpen), FindObject<UAkEvent>(nullptr, TEXT("GloamHUD.Play_UI_CreditsMenuOpen")));
  EXPECT_EQ(CreditsMenu->GetMenuSound(MENUSOUND_Close), FindObject<UAkEvent>(nullptr, TEXT("GloamHUD.Play_UI_CreditsClose")));
  ASSERT_TRUE(CreditsMenu->mScreenManager);
  UGloamUIMenuScreen* Roll = CreditsMenu->mScreenManager->GetTopScreen();
  ASSERT_TRUE(Roll);
  EXPECT_TRUE(Roll->IsReady()) << "the roll's movie loaded from the credits' screen infos";
  EXPECT_TRUE(Roll->GetScreenClip(TEXT("creditsRoll_mc")));
  ASSERT_EQ(CreditsMenu->mParticleGenerators.Num(), 1) << "its frame's embers";
  EXPECT_EQ(CreditsMenu->mParticleGenerators(0)->mParticles.Num(), 8);
  // The shipped roll: three sections, the first below the screen, the next as it rises.
  auto* Rolling = Cast<UGloamUICreditsMenuScreen>(Roll);
  ASSERT_TRUE(Rolling);
  EXPECT_EQ(Rolling->mSectionTotal, 3);
  ASSERT_EQ(Rolling->mSections.Num(), 1);
  TickFor(0.5f);
  EXPECT_LT(Rolling->mSections(0).Clip->GetDisplayY(), Rolling->mScreenHeight + 10.f) << "it scrolls";
  SetActionValue(Actions, TEXT("Menu_Back"), 1.f);
  Run.Tick();
  SetActionValue(Actions, TEXT("Menu_Back"), 0.f);
  TickFor(0.5f);
  EXPECT_FALSE(Credits->IsMenuOpen());
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Movement"))));

  // The game's quest list, in the game info's defaults that a run's start-up package sets (loaded
  // last here, so that it changes nothing of the scenes above): the map is a side quest's, and a new
  // game starts at the built-in map.
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  FString Title, Subtitle;
  BuildMissionLocationTexts(UIMISSIONS_SideQuest, FindObject<UGloamObjectiveGoal>(nullptr, TEXT("Prog_GP_GameFlow.MenusSideQuest.Goal")),
                            Title, Subtitle);
  EXPECT_EQ(Title, FString(TEXT("THE QUIET ROOM")));
  EXPECT_EQ(Subtitle, FString(TEXT("SIDE QUEST")));
  FString FirstMap, FirstTitle;
  GetFirstMissionTexts(FirstMap, FirstTitle);
  EXPECT_EQ(FirstMap, FString(TEXT("GloamTestMap")));
  EXPECT_EQ(FirstTitle, FString(TEXT("THE CLOCK TOWER")));
}

}  // namespace
