// The game info's debug tools: its cheat-menu entries, its console commands and the report of
// referenced objects pending kill.
#include "GloamCheatMenuBase.h"
#include "GloamGameplayManagers.h"
#include "GloamUIComponentManager.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "ScopedEngineConfig.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnOutputDevice.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include "Menus/GloamUIMenu.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Starts a game with a cheat menu and drives the debug tools through it: entries read from
// configuration, shortcut and level visibility entries, console commands, and the report on
// objects pending kill. The tests call the game info's own methods and then look at the menu, the
// streaming level or the captured log for the effect. The holder class exists for the last of
// these, as its registered property lets one object visibly refer to another.
class UDebugToolsTestHolder : public UObject {
  DECLARE_CLASS(UDebugToolsTestHolder, UObject, 0, DebugToolsTest)

public:
  UObject* Held = nullptr;
};
IMPLEMENT_CLASS(UDebugToolsTestHolder) { PROPERTY(Held); }

namespace {

class FDebugToolsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    // The base fixture has to be set up first, since StartGame and the Level used by the tests
    // come from it.
    FWorldLifeTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("DebugToolsTest"),
                                         [](FNativePackageContents& P) { P.Class<UDebugToolsTestHolder>(); });
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
  }
  // A category that does not exist and one without entries both give an empty list, so callers
  // cannot tell the two apart.
  std::vector<std::string> Names(const TCHAR* _Category) const {
    std::vector<std::string> Out;
    if (const FCheatMenuCategory* Category = Game->CheatMenu->FindCategory(_Category)) {
      for (const FCheatMenuParameter* Parameter : Category->Parameters) Out.push_back(Parameter->Name.GetStdString());
    }
    return Out;
  }
  AWorldLifeTestGameInfo* Game = nullptr;
};

TEST_F(FDebugToolsTest, CustomCommandsBecomeOnAndOffFilesInTheCheatsFolderOnly) {
  FScopedEngineConfig Config;
  if (!GGameIni[0]) appStrncpy(GGameIni, TEXT("TestGame.ini"), MAX_INI_FILENAME);
  FConfigFile GameFile;
  // Keeps the test's entries in memory, so that no configuration file is written to disk.
  GameFile.NoSave = TRUE;
  GConfig->SetFile(GGameIni, std::move(GameFile));
  // The key names the menu category and the value names the command. The value also becomes the
  // file name, with its blank turned into an underscore.
  GConfig->SetString(TEXT("CustomCheatMenuCmds"), TEXT("Player"), TEXT("God Mode"), GGameIni);
  GConfig->SetString(TEXT("CustomCheatMenuCmds"), TEXT("Escape"), TEXT("../../../etc/passwd"), GGameIni);
  GConfig->SetString(TEXT("CustomCheatMenuCmds"), TEXT("Backslash"), TEXT("..\\Config\\x"), GGameIni);
  // The entries are built from the configuration during this call, so the three strings have to be
  // in place before it.
  Game->PostBeginPlay();

  const FCheatMenuParameter* God = Game->CheatMenu->FindParameter(TEXT("Player"), TEXT("God Mode"));
  ASSERT_NE(God, nullptr) << "the parameter keeps the blank";
  const FString Folder = AGloamGameInfo::GetCustomCheatFolder();
  EXPECT_EQ(Folder, FString(TEXT("..\\..\\GloamGame\\Cheats\\")));
  EXPECT_EQ(God->OnFile, Folder + TEXT("God_Mode.on"));
  EXPECT_EQ(God->OffFile, Folder + TEXT("God_Mode.off"));
  // A value that would leave the folder is not offered.
  EXPECT_TRUE(Names(TEXT("Escape")).empty());
  EXPECT_TRUE(Names(TEXT("Backslash")).empty());
  EXPECT_EQ(Names(TEXT("General")), std::vector<std::string>({"Show Version and Content Info"}));
}

TEST_F(FDebugToolsTest, ShortcutsAreListedByTagAndTheirItemTeleportsAndClosesTheGameMenu) {
  AGloamShortcut* Shortcut = Level->Spawn<AGloamShortcut>(FVector(100, 0, 0));
  ASSERT_NE(Shortcut, nullptr);
  Shortcut->Tag = FName(TEXT("Docks"));
  // An entry left from earlier has to go: the shortcut list is rebuilt and not appended to, so
  // only "Docks" remains.
  Game->CheatMenu->AddSelectableItem(TEXT("Level.Shortcuts"), TEXT("Stale"), Game, NAME_None);
  Game->InitShortcutsCheatMenu();
  EXPECT_EQ(Names(TEXT("Level.Shortcuts")), std::vector<std::string>({"Docks"}));

  UGloamUIGameMenuComponent* Menu = Cast<UGloamUIGameMenuComponent>(
      Game->UIComponentManager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu));
  ASSERT_NE(Menu, nullptr);
  Menu->MenuClass = UGloamUIMenu::StaticClass();
  Menu->Init();
  Menu->OpenMenuOnScreen(UGloamUICheatMenuScreen::StaticClass(), nullptr);
  // The menu must really be open at this point, or the later check for the game state would prove
  // nothing about closing it.
  ASSERT_EQ(Game->UIComponentManager->UIState, UIState_Menu);
  // No match teleports nobody and still closes the menu.
  Game->OnCheatMenuShortcutActivated(FString(), TEXT("NOWHERE"));
  EXPECT_EQ(Game->UIComponentManager->UIState, UIState_Game);
  EXPECT_EQ(Game->ShortcutManager->mCurrentShortcut, nullptr);
}

TEST_F(FDebugToolsTest, TheLevelVisibilityEntriesRunTheOverrideCommands) {
  AWorldInfo* Info = Level->GetWorldInfo();
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Info);
  Streaming->PackageName = FName(TEXT("Area1-Art"));
  // Set before the entries are built, because the entry takes its starting index from the current
  // override.
  Streaming->VisibilityOverride = 1;
  Info->StreamingLevels.AddItem(Streaming);
  Game->InitLevelVisibilityCheatMenu();
  // The entries act through console commands, which need the exec chain to reach their handler.
  Engine->InitExecChain();
  const FCheatMenuParameter* Entry = Game->CheatMenu->FindParameter(TEXT("Level.Hide/Show Levels"), TEXT("Area1-Art"));
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->EnumIndex, 1);
  EXPECT_EQ(Entry->Values.Num(), 3);
  // The fourth pass sends 7, beyond the three values the entry offers, and the override is
  // expected to read 2 there.
  const BYTE Expected[] = {0, 1, 2, 2};
  for (INT Index = 0; Index < 4; ++Index) {
    SCOPED_TRACE(Index);
    Game->OnCheatMenuEnumParamChanged(Index == 3 ? 7 : Index, FString(), FString(), TEXT("Area1-Art"));
    EXPECT_EQ(Streaming->VisibilityOverride, Expected[Index]);
  }
}

TEST_F(FDebugToolsTest, SetCheatValueNeedsThreeTokensAndTheMenu) {
  UBOOL bValue = FALSE;
  // The menu keeps the address of this local and writes through it, so the variable has to outlive
  // every command that uses the entry.
  Game->CheatMenu->RegisterBoolOption(TEXT("General"), TEXT("Flag"), &bValue, nullptr, NAME_None);
  struct FCase {
    const TCHAR* Command;
    UBOOL bHandled;
    UBOOL bValue;
  };
  // The rows share one variable and depend on their order: the second sets it, the third clears
  // it, and the rest must leave it FALSE. Lower case works for the command too, and FALSE in the
  // middle column means the command was not handled.
  const FCase Cases[] = {{TEXT("SETCHEATVALUE General Flag"), FALSE, FALSE},
                         {TEXT("SETCHEATVALUE General Flag 1"), TRUE, TRUE},
                         {TEXT("setcheatvalue General Flag off"), TRUE, FALSE},
                         // A value that does not read as a boolean sets nothing.
                         {TEXT("SETCHEATVALUE General Flag 1x"), FALSE, FALSE},
                         {TEXT("SETCHEATVALUE General NoSuch 1"), FALSE, FALSE},
                         {TEXT("SHOW ELEMENTS"), TRUE, FALSE},
                         {TEXT("DumpGuids"), TRUE, FALSE},
                         {TEXT("SHOW BOUNDS"), FALSE, FALSE}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Command);
    EXPECT_EQ(Game->ConsoleExec(Case.Command, *GNull), Case.bHandled);
    EXPECT_EQ(bValue, Case.bValue);
  }
  // The menu has no demo mode entry yet, so this call only has to cope with that. The flag turns
  // TRUE through the second call, once the entry is registered.
  Game->SetDemoModeActivated(TRUE);
  Game->CheatMenu->RegisterBoolOption(TEXT("General"), TEXT("Demo Mode"), &bValue, nullptr, NAME_None);
  Game->SetDemoModeActivated(TRUE);
  EXPECT_TRUE(bValue);
  Game->CheatMenu = nullptr;
  EXPECT_FALSE(Game->ConsoleExec(TEXT("SETCHEATVALUE General Flag 1"), *GNull));
}

TEST_F(FDebugToolsTest, PendingKillObjectsReportTheirLiveReferencers) {
  UDebugToolsTestHolder* Doomed = ConstructObject<UDebugToolsTestHolder>(Game, FName(TEXT("Doomed")));
  // Its outer is the doomed object, which makes this reference internal. OutsideRef sits beside
  // the doomed object and counts as external.
  UDebugToolsTestHolder* Inner = ConstructObject<UDebugToolsTestHolder>(Doomed, FName(TEXT("InnerRef")));
  UDebugToolsTestHolder* Outside = ConstructObject<UDebugToolsTestHolder>(Game, FName(TEXT("OutsideRef")));
  UDebugToolsTestHolder* Lonely = ConstructObject<UDebugToolsTestHolder>(Game, FName(TEXT("Lonely")));
  UDebugToolsTestHolder* DeadRef = ConstructObject<UDebugToolsTestHolder>(Game, FName(TEXT("DeadRef")));
  Inner->Held = Doomed;
  Outside->Held = Doomed;
  DeadRef->Held = Lonely;
  Doomed->MarkPendingKill();
  Lonely->MarkPendingKill();
  // The only object that refers to Lonely is itself pending kill, so Lonely must not appear in the
  // report.
  DeadRef->MarkPendingKill();
  Outside->AddToRoot();

  // Capturing starts just before the report, and the whole list of lines is compared, so an extra
  // line for Lonely would fail the test.
  FScopedLogCapture Log;
  Game->ShowReferencedObjectsPendingKill();
  std::vector<std::string> Lines;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Lines.push_back(Line.Text.GetStdString());
  EXPECT_EQ(Lines, (std::vector<std::string>{
                       "Object pending kill [\"Doomed\"] still has internal and external references from:",
                       "    \"InnerRef\" (internal)", "    \"OutsideRef\" (external)"}));
  // The references and the root flag are undone so that these objects do not stay alive past the
  // test.
  Outside->Held = nullptr;
  Inner->Held = nullptr;
  DeadRef->Held = nullptr;
  Outside->RemoveFromRoot();
}

}  // namespace
