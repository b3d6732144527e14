// The debug menu: its tree of categories and options, callbacks heard once on registration and on
// every change, console-command files, the console's "value=" texts (a malformed one sets nothing),
// and the screen that browses the tree and keeps the warnings off while it is up.
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamPlayerController.h"
#include "GloamUIDialogManager.h"
#include "HitsTestSupport.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Hears the options' changes.
class UDebugMenuTestListener : public UObject {
  // The last argument names the package that SetUp registers this class in; the two names have to
  // stay the same.
  DECLARE_CLASS(UDebugMenuTestListener, UObject, 0, DebugMenuTests)

public:
  // One line per callback in the order heard, so comparing the whole list also proves that no
  // further call was made.
  NOT_REFLECTED std::vector<std::string> Heard;
  // The tests hand these handlers to the menu by name, as in FName(TEXT("OnBool")), so renaming
  // one means changing those strings too.
  SCRIPT_NATIVE(void, OnBool, (UBOOL _bValue, const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, OnEnum, (BYTE _Index, const FString& _Value, const FString& _Category, const FString& _Name))
  SCRIPT_NATIVE(void, OnNumeric, (INT _Value, const FString& _Category, const FString& _Name))
};
IMPLEMENT_CLASS(UDebugMenuTestListener) {
  NATIVE(OnBool);
  NATIVE(OnEnum);
  NATIVE(OnNumeric);
}
// Writes, for example, "General/Shown=1". This is the one handler that records the category as
// well.
void UDebugMenuTestListener::OnBool(UBOOL _bValue, const FString& _Category, const FString& _Name) {
  Heard.push_back(std::string(*_Category) + "/" + *_Name + "=" + (_bValue ? "1" : "0"));
}
// Both the index and the text are kept, as in "Mode=1:On", so a callback whose two values disagree
// would fail the comparison.
void UDebugMenuTestListener::OnEnum(BYTE _Index, const FString& _Value, const FString&, const FString& _Name) {
  Heard.push_back(std::string(*_Name) + "=" + std::to_string(_Index) + ":" + *_Value);
}
void UDebugMenuTestListener::OnNumeric(INT _Value, const FString&, const FString& _Name) {
  Heard.push_back(std::string(*_Name) + "=" + std::to_string(_Value));
}

// Keeps the console commands it is given.
class ADebugMenuTestController : public AGloamPlayerController {
  DECLARE_CLASS(ADebugMenuTestController, AGloamPlayerController, 0, DebugMenuTests)

public:
  // Commands in the order given, each with its quotes and trailing words.
  NOT_REFLECTED std::vector<std::string> Commands;
  // Nothing is executed and the reply is empty, so the command files named in the tests need not
  // exist.
  FString ConsoleCommand(const FString& _Command, UBOOL) override {
    Commands.push_back(*_Command);
    return FString();
  }
};
IMPLEMENT_CLASS(ADebugMenuTestController) {}

namespace {

// Gives each test an empty debug menu owned by the game and a listener for its callbacks.
class DebugMenuTest : public FHitsTest {
protected:
  void SetUp() override {
    // The base goes first because the objects below are constructed with Game as their outer.
    FHitsTest::SetUp();
    // The two classes are registered before the listener is constructed and before a test spawns
    // the controller.
    UObject::StaticRegisterNativePackage(TEXT("DebugMenuTests"), [](FNativePackageContents& P) {
      P.Class<UDebugMenuTestListener>();
      P.Class<ADebugMenuTestController>();
    });
    Menu = ConstructObject<UGloamCheatMenuBase>(Game);
    // The screen test never hands this menu to its screen, yet reads the screen's edits back from
    // it, so the game has to hold the same one.
    Game->CheatMenu = Menu;
    Listener = ConstructObject<UDebugMenuTestListener>(Game);
  }
  void TearDown() override {
    // These are globals that outlive the test. Resetting them here keeps a test that stops at a
    // failed ASSERT with the warnings off from affecting the next one.
    GScreenMessagesEnabled = GScreenMessagesRestoreValue = TRUE;
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }
  // Child categories come first, then options, each in stored order and without descending
  // further. The category must not be null.
  std::vector<std::string> Names(const FCheatMenuCategory* _Category) const {
    std::vector<std::string> Out;
    for (const FCheatMenuCategory* Child : _Category->Children) Out.push_back(*Child->Name);
    for (const FCheatMenuParameter* Option : _Category->Parameters) Out.push_back(*Option->Name);
    return Out;
  }

  UGloamCheatMenuBase* Menu = nullptr;
  UDebugMenuTestListener* Listener = nullptr;
};

TEST_F(DebugMenuTest, PathsNameCategoriesWithoutCaseAndRemovingOneTakesItsDescendants) {
  // One call makes all three levels. With Gameplay added below, the root holds two categories; had
  // the lower-case "ui.screens" made its own branch, there would be three.
  Menu->AddCategory(TEXT("UI.Screens.Deep"));
  Menu->AddBoolParameter(TEXT("ui.screens"), TEXT("Flag"), TRUE, nullptr, NAME_None);
  Menu->AddCategory(TEXT("Gameplay"));
  ASSERT_EQ(Menu->Categories.Num(), 2);
  const FCheatMenuCategory* Screens = Menu->FindCategory(TEXT("UI.SCREENS"));
  ASSERT_TRUE(Screens);
  // Deep and Flag sit side by side, so the option went into the existing category despite the
  // different case.
  EXPECT_EQ(Names(Screens), (std::vector<std::string>{"Deep", "Flag"}));
  EXPECT_TRUE(Menu->GetBoolValue(TEXT("UI.Screens"), TEXT("flag")));
  EXPECT_FALSE(Menu->FindCategory(TEXT("UI.Nowhere")));

  // Only the named category and what lies under it go; its parent UI stays.
  Menu->RemoveCategory(TEXT("UI.Screens"));
  EXPECT_FALSE(Menu->FindCategory(TEXT("UI.Screens.Deep")));
  EXPECT_TRUE(Menu->FindCategory(TEXT("UI")));
  // Flag was added as TRUE, so reading false here shows it went with its category.
  EXPECT_FALSE(Menu->GetBoolValue(TEXT("UI.Screens"), TEXT("Flag"))) << "a missing option reads false";
  EXPECT_EQ(Menu->GetEnumValue(TEXT("UI.Screens"), TEXT("Flag")), FString(TEXT("None")));
  Menu->RemoveCategory(TEXT("Gameplay"));
  EXPECT_EQ(Menu->Categories.Num(), 1);
}

TEST_F(DebugMenuTest, APathMatchesWholeNamesOnly) {
  Menu->AddCategory(TEXT("UI.Screens.Deep"));
  // Shares its first letters with UI, so a lookup that compared only beginnings could confuse the
  // two.
  Menu->AddCategory(TEXT("UIX"));
  // The failing paths cover partial names, names with extra letters, empty parts at the start,
  // middle or end, and a level below the deepest category.
  const struct {
    const TCHAR* Path;
    const char* Found;  // null: none
  } Cases[] = {
      {TEXT("UI.Screens"), "Screens"}, {TEXT("ui.SCREENS.deep"), "Deep"}, {TEXT("UIX"), "UIX"},
      {TEXT("UI.Scr"), nullptr},       {TEXT("UI.ScreensX"), nullptr},    {TEXT("U"), nullptr},
      {TEXT("UI."), nullptr},          {TEXT(""), nullptr},               {TEXT(".UI"), nullptr},
      {TEXT("UI..Screens"), nullptr},  {TEXT("UI.Screens.Deep."), nullptr}, {TEXT("UI.Screens.Deep.More"), nullptr},
  };
  for (const auto& Case : Cases) {
    const FCheatMenuCategory* Found = Menu->FindCategory(Case.Path);
    if (Case.Found) {
      ASSERT_TRUE(Found) << *FString(Case.Path);
      // Name is the category's own part of the path in the case it was added with:
      // "ui.SCREENS.deep" gives "Deep".
      EXPECT_EQ(std::string(*Found->Name), Case.Found) << *FString(Case.Path);
    } else {
      EXPECT_FALSE(Found) << *FString(Case.Path);
    }
  }
}

TEST_F(DebugMenuTest, CallbacksHearTheStartingValueOnceThenEveryChange) {
  // Starts TRUE so that the first callback has a value to report that differs from a zeroed one.
  UBOOL bVariable = TRUE;
  Menu->RegisterBoolOption(TEXT("General"), TEXT("Shown"), &bVariable, Listener, FName(TEXT("OnBool")));
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"General/Shown=1"}));
  // The same variable again: nothing at all.
  Menu->RegisterBoolOption(TEXT("General"), TEXT("Shown"), &bVariable, Listener, FName(TEXT("OnBool")));
  EXPECT_EQ(Listener->Heard.size(), 1u);
  EXPECT_EQ(Menu->FindCategory(TEXT("General"))->Parameters.Num(), 1);
  // Another variable takes the option over; it keeps its own value, since the first variable's
  // owner may be gone.
  UBOOL bOther = FALSE;
  // The option shows TRUE while bOther is FALSE. That bOther stays FALSE means the old value was
  // not copied into it.
  Menu->RegisterBoolOption(TEXT("General"), TEXT("Shown"), &bOther, nullptr, NAME_None);
  EXPECT_FALSE(bOther);
  // An option that kept its own value hands it over.
  Menu->AddBoolParameter(TEXT("General"), TEXT("Owned"), TRUE, nullptr, NAME_None);
  // Starts FALSE against the option's own TRUE, so it can only become TRUE by the handover.
  UBOOL bTaker = FALSE;
  Menu->RegisterBoolOption(TEXT("General"), TEXT("Owned"), &bTaker, nullptr, NAME_None);
  EXPECT_TRUE(bTaker);
  // Shown and Owned: registering a name again reuses its option instead of adding a third.
  EXPECT_EQ(Menu->FindCategory(TEXT("General"))->Parameters.Num(), 2);
  // Cleared by hand first, so that a write still reaching the old variable would show when the
  // option is set to TRUE.
  bVariable = FALSE;
  Menu->SetBoolValue(TEXT("General"), TEXT("Shown"), TRUE);
  EXPECT_TRUE(bOther);
  EXPECT_FALSE(bVariable) << "the first variable is let go";

  // An enum: a value it does not list changes nothing and calls nobody.
  Menu->AddEnumParameter(TEXT("Rendering"), TEXT("Mode"), TArray<FString>{TEXT("Off"), TEXT("On")}, 0, Listener, FName(TEXT("OnEnum")));
  Menu->SetEnumValue(TEXT("Rendering"), TEXT("Mode"), TEXT("Sideways"));
  // "on" matches the listed "On" without regard to case, and the listener gets index 1 with the
  // listed spelling.
  Menu->SetEnumValue(TEXT("Rendering"), TEXT("Mode"), TEXT("on"));
  // Setting Shown to TRUE above added no line here: the takeover with a null listener also dropped
  // the first registration's callback.
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"General/Shown=1", "Mode=0:Off", "Mode=1:On"}));
  EXPECT_EQ(Menu->GetEnumValue(TEXT("Rendering"), TEXT("Mode")), FString(TEXT("On")));
  // A callback added later hears the current value once.
  Menu->AddCallback(TEXT("Rendering"), TEXT("Mode"), Listener, FName(TEXT("OnEnum")));
  EXPECT_EQ(Listener->Heard.back(), "Mode=1:On");
}

TEST_F(DebugMenuTest, ACommandFileOptionRunsItsOffFileAtOnceAndItsFilesAsTheyAreSwitched) {
  // The player has to exist before the option is added, because adding it runs the off file at
  // once.
  auto* Player = Level->Spawn<ADebugMenuTestController>(FVector(0, 0, 0));
  ASSERT_TRUE(Player);
  Player->bIsPlayer = TRUE;
  Menu->AddConsoleCmdParameter(TEXT("Player"), TEXT("God Mode"), TEXT("Cheats/God_Mode.on"), TEXT("Cheats/God_Mode.off"));
  // The path is quoted inside the command, and the whole list is compared, so exactly one command
  // has run so far.
  EXPECT_EQ(Player->Commands, (std::vector<std::string>{"exec \"Cheats/God_Mode.off\" noforcebinariesfolder"}));
  EXPECT_TRUE(Menu->ApplyCheatCommand(TEXT("Player"), TEXT("God Mode"), TEXT("value=on")));
  EXPECT_TRUE(Menu->GetConsoleCmdValue(TEXT("Player"), TEXT("God Mode")));
  EXPECT_EQ(Player->Commands.back(), "exec \"Cheats/God_Mode.on\" noforcebinariesfolder");
  // Added again under the same name, it replaces the first and starts off.
  Menu->AddConsoleCmdParameter(TEXT("Player"), TEXT("God Mode"), TEXT("a.on"), TEXT("a.off"));
  EXPECT_EQ(Menu->FindCategory(TEXT("Player"))->Parameters.Num(), 1);
  // The first option was on at this point, so its value is not carried over to the replacement.
  EXPECT_FALSE(Menu->GetConsoleCmdValue(TEXT("Player"), TEXT("God Mode")));
}

TEST_F(DebugMenuTest, TheConsolesValueTextSetsOnlyWhatReadsAsTheOptionsKind) {
  Menu->AddNumericParameter(TEXT("AI"), TEXT("Guards"), 0, 10, 1, 3, Listener, FName(TEXT("OnNumeric")));
  Menu->AddRangeParameter(TEXT("AI"), TEXT("Speed"), 0.f, 2.f, 0.1f, 1.f, nullptr, NAME_None);
  Menu->AddBoolParameter(TEXT("AI"), TEXT("Blind"), FALSE, nullptr, NAME_None);
  Menu->AddEnumParameter(TEXT("AI"), TEXT("Mood"), TArray<FString>{TEXT("Calm"), TEXT("Angry")}, 0, nullptr, NAME_None);
  // For each option the accepted text comes before the refused ones, so the values read after the
  // loop also show that a refused text left the earlier value alone. 99999999999 is refused
  // because it does not fit a 32-bit INT, whose largest value is 2147483647.
  const struct {
    const TCHAR* Name;
    const TCHAR* Arguments;
    UBOOL bSet;
  } Cases[] = {{TEXT("Guards"), TEXT("value=7"), TRUE},      {TEXT("Guards"), TEXT("value=7x"), FALSE},
               {TEXT("Guards"), TEXT("value="), FALSE},      {TEXT("Guards"), TEXT("7"), FALSE},
               {TEXT("Guards"), TEXT("value=99999999999"), FALSE},
               {TEXT("Speed"), TEXT("value=1.5"), TRUE},     {TEXT("Speed"), TEXT("value=fast"), FALSE},
               {TEXT("Blind"), TEXT("value=true"), TRUE},    {TEXT("Blind"), TEXT("value=maybe"), FALSE},
               {TEXT("Mood"), TEXT("value=angry"), TRUE},    {TEXT("Mood"), TEXT("value=Sleepy"), FALSE},
               {TEXT("Nobody"), TEXT("value=1"), FALSE}};
  for (const auto& Case : Cases) EXPECT_EQ(Menu->ApplyCheatCommand(TEXT("AI"), Case.Name, Case.Arguments), Case.bSet) << Case.Arguments;
  EXPECT_EQ(Menu->GetNumericValue(TEXT("AI"), TEXT("Guards")), 7);
  EXPECT_EQ(Menu->GetRangeValue(TEXT("AI"), TEXT("Speed")), 1.5f);
  EXPECT_TRUE(Menu->GetBoolValue(TEXT("AI"), TEXT("Blind")));
  EXPECT_EQ(Menu->GetEnumValue(TEXT("AI"), TEXT("Mood")), FString(TEXT("Angry")));
  // 3 is heard on registration and 7 from "value=7"; the four refused texts for Guards call
  // nobody.
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Guards=3", "Guards=7"}));
  // Another kind's getter reads its zero value.
  EXPECT_EQ(Menu->GetRangeValue(TEXT("AI"), TEXT("Guards")), 0.f);
  // Speed holds 1.5 here, yet the numeric getter gives 0 and not a truncated 1.
  EXPECT_EQ(Menu->GetNumericValue(TEXT("AI"), TEXT("Speed")), 0);
}

TEST_F(DebugMenuTest, TheScreenListsAPathClimbsOnBackAndKeepsTheWarningsOffWhileShown) {
  Menu->AddCategory(TEXT("Level Selection"));
  Menu->AddSelectableItem(TEXT("Level Selection"), TEXT("Mission 1"), nullptr, NAME_None);
  Menu->AddNumericParameter(TEXT("Level Selection"), TEXT("Chapter"), 1, 9, 1, 2, nullptr, NAME_None);
  // Added last but listed first, which shows that the list puts categories ahead of options
  // whatever the order of adding.
  Menu->AddCategory(TEXT("Level Selection.Hub"));
  auto* GameMenu = ConstructObject<UGloamUIMenu>(Game);
  // The movie is started and the menu initialized with it before the screen is made, since the
  // screen's outer is the menu's screen manager and its clip comes from the menu's movie.
  UGloamUITweenableMoviePlayer* Movie = StartMenuMovie(GameMenu);
  GameMenu->Initialize(Movie);
  auto* Screen = ConstructObject<UGloamUICheatMenuScreen>(GameMenu->mScreenManager);
  Screen->Menu = GameMenu;
  Screen->ContentClip = GameMenu->CreateMovieObject(TEXT("Object"));
  auto* Data = ConstructObject<UGloamUICheatMenuScreenData>(Game);
  // Makes the screen open at "Level Selection" instead of the root.
  Data->bOpenLevelSelection = 1;
  Screen->SetScreenData(Data);

  // Called by hand in place of the movie; the list read below is in the content clip once it
  // returns.
  Screen->OnDeferredCall(Screen->ContentClip);
  EXPECT_EQ(Screen->CurrentPath, FString(TEXT("Level Selection")));
  UGFxObject* List = Screen->ContentClip->GetObject(TEXT("newList"));
  ASSERT_TRUE(List);
  UGFxObject* Entries = List->GetObject(TEXT("dataProvider"));
  ASSERT_TRUE(Entries);
  ASSERT_EQ(Entries->GetElementCount(), 3) << "the child category first, then the options";
  EXPECT_EQ(Entries->GetElement(0).o->GetString(TEXT("label")), FString(TEXT("Hub")));
  EXPECT_TRUE(Entries->GetElement(0).o->GetBool(TEXT("bIsCategory")));
  // Index 2, after Hub at 0 and Mission 1 at 1.
  UGFxObject* Chapter = Entries->GetElement(2).o;
  EXPECT_EQ(Chapter->GetString(TEXT("categoryName")), FString(TEXT("Level Selection")));
  EXPECT_EQ(Chapter->GetFloat(TEXT("cheatType")), (FLOAT)CHEATPARAM_Numeric);
  EXPECT_EQ(Chapter->GetFloat(TEXT("type")), 1.f);
  EXPECT_EQ(Chapter->GetFloat(TEXT("value")), 2.f);

  // A slider moved on the movie sets the option of the open category.
  UGFxObject* Changed = GameMenu->CreateMovieObject(TEXT("Object"));
  Changed->SetString(TEXT("name"), TEXT("Chapter"));
  // The new value is written into the list entry itself, and the handler carries it from there to
  // the option, which goes from 2 to 5.
  Chapter->SetFloat(TEXT("value"), 5.f);
  Changed->SetObject(TEXT("data"), Chapter);
  Screen->OnListItemDataChanged(Changed);
  EXPECT_EQ(Menu->GetNumericValue(TEXT("Level Selection"), TEXT("Chapter")), 5);

  // Into the child and back out; at the root back keeps the screen while the movie says so.
  UGFxObject* Click = GameMenu->CreateMovieObject(TEXT("Object"));
  Click->SetString(TEXT("name"), TEXT("Hub"));
  Click->SetObject(TEXT("data"), Entries->GetElement(0).o);
  Screen->OnListItemClick(Click);
  EXPECT_EQ(Screen->CurrentPath, FString(TEXT("Level Selection.Hub")));
  // IsBackLocked does more than answer: each call climbs one level, so it stands for one press of
  // back and must be called once per step. From "Level Selection.Hub" the path becomes "Level
  // Selection", then the empty root, then stays there.
  for (const TCHAR* Expected : {TEXT("Level Selection"), TEXT(""), TEXT("")}) {
    EXPECT_TRUE(Screen->IsBackLocked());
    EXPECT_EQ(Screen->CurrentPath, FString(Expected));
  }
  // At the root the movie's flag decides; once it is set, back is no longer held and the screen
  // can be left.
  Screen->ContentClip->SetBool(TEXT("bCanQuitScreen"), TRUE);
  EXPECT_FALSE(Screen->IsBackLocked());

  // Shown, the warnings go off and the player edits the value they return to.
  auto* Player = Level->Spawn<ADebugMenuTestController>(FVector(0, 0, 0));
  ASSERT_TRUE(Player);
  Player->bIsPlayer = TRUE;
  Screen->ShowAnimated();
  EXPECT_FALSE(Menu->IsScreenMessageEnabled());
  const FCheatMenuParameter* Warnings = Menu->FindParameter(TEXT("General"), TEXT("Display Warning Messages"));
  ASSERT_TRUE(Warnings);
  // While the screen is up the option is bound to the value to restore, not to the live flag, so
  // editing it does not bring warnings up over the menu.
  EXPECT_EQ(Warnings->BoolValue, &GScreenMessagesRestoreValue);
  Menu->SetBoolValue(TEXT("General"), TEXT("Display Warning Messages"), FALSE);
  // Hiding is what puts the edited value into GScreenMessagesEnabled.
  Screen->OnHideAnimationEnded();
  EXPECT_FALSE(GScreenMessagesEnabled) << "they come back as the player left them";
  // The second round starts with the warnings off, so their being on at the end can only come from
  // the edit made while the screen was shown.
  Screen->ShowAnimated();
  Menu->SetBoolValue(TEXT("General"), TEXT("Display Warning Messages"), TRUE);
  Screen->OnHideAnimationEnded();
  EXPECT_TRUE(GScreenMessagesEnabled);
}

}  // namespace
