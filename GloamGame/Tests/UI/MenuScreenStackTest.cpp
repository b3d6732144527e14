// The menus' screen stack: instance names, pushes, replaces and pops with their transitions, the
// panel stack, screen-space offsets and tween names, descriptors; the list screens' selection, help
// and displayer; the sub-list root screen's placement and slide; the settings base's profile save
// and context-bar actions.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamUIAnimation.h"
#include "GloamUIDialogManager.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "Menus/GloamUISettingsScreenBase.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

namespace {

// Screens of the test movie's library, of three classes.
class UStackTestScreenA : public UGloamUIMenuScreen {
  DECLARE_CLASS(UStackTestScreenA, UGloamUIMenuScreen, 0, MenuScreenStackTests)

public:
  // Sets the two fields that the derived test screens rely on. B, C and the tick screen inherit
  // them unchanged, so they draw the same symbol and differ by class alone.
  UStackTestScreenA() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
};
IMPLEMENT_CLASS(UStackTestScreenA) {}

// Adds no behaviour. What matters is its own class, which gives it its own instance name and lets
// the tests tell which screen a stack holds or which offset applies.
class UStackTestScreenB : public UStackTestScreenA {
  DECLARE_CLASS(UStackTestScreenB, UStackTestScreenA, 0, MenuScreenStackTests)
};
IMPLEMENT_CLASS(UStackTestScreenB) {}

class UStackTestScreenC : public UStackTestScreenA {
  DECLARE_CLASS(UStackTestScreenC, UStackTestScreenA, 0, MenuScreenStackTests)
};
IMPLEMENT_CLASS(UStackTestScreenC) {}

// Counts its tick hook and its per-frame update.
class UStackTestTickScreen : public UStackTestScreenA {
  DECLARE_CLASS(UStackTestTickScreen, UStackTestScreenA, 0, MenuScreenStackTests)

public:
  // The counter names cross over the hook names: Ticks is raised by Update, and Updates is raised
  // by UpdateScreen.
  INT Ticks = 0;
  INT Updates = 0;
  // Neither override calls Super, so a tick on this screen does nothing but count.
  void Update(FLOAT /*_DeltaTime*/) override { ++Ticks; }
  void UpdateScreen(FLOAT /*_DeltaTime*/) override { ++Updates; }
};
IMPLEMENT_CLASS(UStackTestTickScreen) {}

// A displayer screen that always shows its displayer.
class UStackTestDisplayerScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UStackTestDisplayerScreen, UGloamUIListDisplayerScreen, 0, MenuScreenStackTests)

public:
  // Repeats the symbol setup of UStackTestScreenA because this class comes from the displayer
  // branch and does not inherit it.
  UStackTestDisplayerScreen() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
  // Writes elements 0, 1 and 2. The selection test relies on these three when it expects an
  // EntryCount of 3.
  void FillDataProvider(UGFxObject* _Provider) override {
    for (INT Index = 0; Index < 3; ++Index) _Provider->SetElement(Index, FASValue::Integer(Index));
  }
  // Option 2 gives "Entry2". Option 4 gives an empty key on purpose, so the help test can check
  // that no suffix is put onto nothing.
  FString GetOptionLabelKey(INT _OptionId) const override { return _OptionId == 4 ? FString() : FString::Printf(TEXT("Entry%d"), _OptionId); }
  UBOOL FillDisplayerData() override { return TRUE; }
};
IMPLEMENT_CLASS(UStackTestDisplayerScreen) {}

class UStackTestRootScreen : public UGloamUIMainScreenWithSubList {
  DECLARE_CLASS(UStackTestRootScreen, UGloamUIMainScreenWithSubList, 0, MenuScreenStackTests)

public:
  UStackTestRootScreen() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
  void FillDataProvider(UGFxObject* _Provider) override { _Provider->SetElement(0, FASValue::Integer(0)); }
  // The && tests the id first, so any option but 1 returns FALSE without trying a push. For option
  // 1 the returned pointer becomes the answer, so a refused push also reads as "nothing opened".
  UBOOL OpenSubScreen(INT _OptionId) override { return _OptionId == 1 && OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr); }
};
IMPLEMENT_CLASS(UStackTestRootScreen) {}

// A settings screen whose one toggle is the profile's invert-yaw flag.
class UStackTestSettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UStackTestSettingsScreen, UGloamUISettingsScreenBase, 0, MenuScreenStackTests)

public:
  UStackTestSettingsScreen() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
  // Raised on each call of RestoreDefaults, so the test can tell one restore message from two.
  INT Restores = 0;
  void FillDataProvider(UGFxObject* _Provider) override {
    // Builds the row from the profile as it is now, so a list filled again after a change shows
    // the changed value.
    _Provider->SetElement(0, FASValue::Object(CreateToggleOption(0, TEXT("Invert"), GetFlags() & PROFILE_InvertYaw, TRUE)));
  }
  // The option id is ignored because the screen has a single row. A second toggle would have to
  // look at it, or both rows would write the same flag.
  void OnToggleChanged(INT /*_OptionId*/, UBOOL _bValue) override {
    FPlatformProfileSettingsData& Data = UPlatformManager::Get()->GetProfileSettingsData();
    // Sets or clears the one bit and keeps the other invert flags as they were. The casts are
    // needed because the bit operators work on int while the setter takes a BYTE.
    Data.SetInvertFlags(_bValue ? (BYTE)(Data.GetInvertFlags() | PROFILE_InvertYaw) : (BYTE)(Data.GetInvertFlags() & ~PROFILE_InvertYaw));
  }
  void RestoreDefaults() override {
    // Counts first and then lets the base do its work, so the test watches the real restore and
    // does not replace it.
    ++Restores;
    Super::RestoreDefaults();
  }
  // Static, so a test can read the profile's flags before a screen exists and after its clips are
  // gone.
  static BYTE GetFlags() { return UPlatformManager::Get()->GetProfileSettingsData().GetInvertFlags(); }
};
IMPLEMENT_CLASS(UStackTestSettingsScreen) {}

// Hears the profile's saves.
class UStackTestProfileReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UStackTestProfileReceiver, UObject, 0, MenuScreenStackTests)

public:
  INT Saves = 0;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    // Checks the channel itself, so messages of another channel would not raise the count even if
    // the receiver were subscribed to them.
    if (_Message.Channel == BROADCAST_ProfileSaved) ++Saves;
  }
};
// The interface is named here as well as among the C++ bases, as part of the class's own
// registration.
IMPLEMENT_CLASS(UStackTestProfileReceiver) { IMPLEMENTS(BroadcastReceiver); }

// Counts the descriptors destroyed.
INT GDestroyedDescriptors = 0;
// Counts in its destructor. The base destructor is virtual, so the count is also raised when the
// object is deleted through a ScreenDescriptor pointer.
struct FCountedDescriptor : ScreenDescriptor {
  ~FCountedDescriptor() override { ++GDestroyedDescriptors; }
};
struct FCountedDescriptorWithChildren : ScreenDescriptorWithChildren {
  ~FCountedDescriptorWithChildren() override { ++GDestroyedDescriptors; }
};

// Gives each test a fresh menu with a running movie. The tests then build their own manager with
// MakeManager and mostly read its public fields to see what a push, pop or transition left behind.
class MenuScreenStackTest : public ::testing::Test {
protected:
  // The order matters: the classes are registered before any is used, the menu exists before the
  // movie that is started for it, and the clips are looked up last because they come out of that
  // movie.
  void SetUp() override {
    // Lists each class declared above with the package name MenuScreenStackTests. A new test class
    // needs a line here too.
    UObject::StaticRegisterNativePackage(TEXT("MenuScreenStackTests"), [](FNativePackageContents& P) {
      P.Class<UStackTestScreenA>();
      P.Class<UStackTestScreenB>();
      P.Class<UStackTestScreenC>();
      P.Class<UStackTestTickScreen>();
      P.Class<UStackTestDisplayerScreen>();
      P.Class<UStackTestRootScreen>();
      P.Class<UStackTestSettingsScreen>();
      P.Class<UStackTestProfileReceiver>();
    });
    Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    // The clip that MakeManager hands to managers as their root, so the screens' symbols are
    // looked for under it.
    Holder = Movie->GetVariableObject(TEXT("menu_mc.rotationHolder_mc.screenHolder_mc"));
    Menu->mHelpFieldClip = Movie->GetVariableObject(TEXT("menu_mc.helpFieldTxt_mc"));
  }
  // These are globals and outlive the fixture. Two tests change GUsingKeyboardMouse, and without
  // the reset the next test in the process would start in keyboard mode.
  void TearDown() override {
    GUsingKeyboardMouse = 0;
    GMenuIsOpen = FALSE;
  }

  // Makes a manager of the wanted class and fills by hand the fields it needs. With no settings
  // given, the basic manager runs no transitions and unloads covered screens, so pushes and pops
  // are finished when the call returns.
  template <class TManager = UGloamUIMenuScreenManager> TManager* MakeManager(UGloamUITransitionSettings* _Settings = nullptr) {
    auto* Manager = ConstructObject<TManager>(TManager::StaticClass(), Menu);
    Manager->Menu = Menu;
    Manager->RootClip = Holder;
    Manager->TransitionSettings = _Settings;
    return Manager;
  }
  // Accepts null, so a push that failed shows up as "null" in the failed comparison and does not
  // crash the test.
  static FString Name(const UGloamUIMenuScreen* _Screen) { return _Screen ? _Screen->GetScreenNameText() : FString(TEXT("null")); }
  // The help line shown ("" when hidden).
  FString HelpText() const {
    // A hidden field reads as an empty string even if it still holds old text, so one comparison
    // covers both "hidden" and "blank".
    if (!Menu->mHelpFieldClip->GetVisible()) return FString();
    UGFxObject* Field = Menu->mHelpFieldClip->GetObject(TEXT("textField"));
    return Field ? Field->GetText() : FString();
  }

  // The movie plays the transitions out (the test screens have no timelines of their own).
  void Settle() {
    // Twenty steps of 0.05 make one second of movie time, in small steps so that a transition
    // passes through its stages as it would over several frames.
    for (INT Step = 0; Step < 20; ++Step) Movie->TickMovie(0.05f);
  }

  // A value member, so it is constructed before SetUp starts the movie and lives until the fixture
  // itself is destroyed.
  FGFxCallRecorder Recorder;
  UGloamUIMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGFxObject* Holder = nullptr;
};

// -- The stack -------------------------------------------------------------------------------------

TEST_F(MenuScreenStackTest, TheFirstPushLoadsAtOnceAndInstanceNumbersCountLiveScreensOfAName) {
  auto* Stack = MakeManager();
  UGloamUIMenuScreen* First = Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  ASSERT_TRUE(First);
  EXPECT_TRUE(First->IsLoadedFlag()) << "no outro to wait for";
  EXPECT_FALSE(Stack->bShowTopWhenDone);
  EXPECT_FALSE(Stack->bTransitionRunning);
  EXPECT_TRUE(Holder->GetObject(TEXT("StackTestScreenA_0"))) << "its symbol sits under the root clip by its instance name";

  // The same class again, so the two instances can differ by number only.
  UGloamUIMenuScreen* Second = Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  EXPECT_EQ(Name(First), FString(TEXT("StackTestScreenA_0")));
  EXPECT_EQ(Name(Second), FString(TEXT("StackTestScreenA_1")));
  EXPECT_TRUE(Second->IsLoadedFlag());
  EXPECT_FALSE(First->IsLoadedFlag()) << "without settings a covered screen is unloaded";
  // First is covered and unloaded but still on the stack, so it counts along with Second.
  EXPECT_EQ(Stack->GetInstanceCount(TEXT("stacktestscreena")), 2) << "keys compare without case, covered screens count";

  EXPECT_TRUE(Stack->PopScreen());
  EXPECT_EQ(Stack->Screens.Num(), 1);
  EXPECT_FALSE(Stack->LeavingScreen) << "the transition ended: the leaving screen went";
  EXPECT_TRUE(First->IsLoadedFlag()) << "uncovered and loaded again";
  // After the pop one screen of this name is left, and that count becomes the next suffix. The
  // number 1 is therefore used again and does not go on to 2.
  UGloamUIMenuScreen* Third = Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  EXPECT_EQ(Name(Third), FString(TEXT("StackTestScreenA_1")));
}

TEST_F(MenuScreenStackTest, TheTickReachesTheDeepestActiveScreenAndItsUpdateOnlyWithFocus) {
  auto* Stack = MakeManager();
  EXPECT_EQ(Stack->GetActiveScreen(), nullptr);
  // With no active screen the tick has nothing to reach and must simply return.
  Stack->TickScreens(0.1f);
  UGloamUIMenuScreen* Top = Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  ASSERT_TRUE(Top);
  // Opened on Top and not on Stack: a screen can hold screens of its own, and the active one is
  // looked for downwards through them.
  auto* Sub = Cast<UStackTestTickScreen>(Top->OpenScreen(UStackTestTickScreen::StaticClass(), TRUE, nullptr));
  ASSERT_TRUE(Sub);
  EXPECT_EQ(Stack->GetActiveScreen(), Sub) << "the top screen's own active screen";
  // Its movie is the test's to give: loaded.
  Sub->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;

  // The flags are changed directly so that each condition is tried alone. Loaded without
  // Interactive raises Ticks to 1 and leaves Updates at 0; with both set they become 2 and 1.
  Sub->ScreenFlags &= ~UGloamUIMenuScreen::SCREEN_Interactive;
  Stack->TickScreens(0.1f);
  EXPECT_EQ(Sub->Ticks, 1);
  EXPECT_EQ(Sub->Updates, 0) << "loaded, but without focus";
  Sub->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Interactive;
  Stack->TickScreens(0.1f);
  EXPECT_EQ(Sub->Ticks, 2);
  EXPECT_EQ(Sub->Updates, 1);
  // Not loaded: neither.
  Sub->ScreenFlags &= ~UGloamUIMenuScreen::SCREEN_Loaded;
  // Interactive is still set here, so the missing loaded flag alone is what keeps Ticks at 2.
  Stack->TickScreens(0.1f);
  EXPECT_EQ(Sub->Ticks, 2);
  Sub->ScreenFlags |= UGloamUIMenuScreen::SCREEN_Loaded;

  // Without a transition the manager is unblocked again within the call.
  ASSERT_EQ(Stack->Transition, nullptr);
  // FALSE reports that nothing was started. The block must be lifted as well, since no end of a
  // transition will come to lift it later.
  EXPECT_FALSE(Stack->StartTransition());
  EXPECT_FALSE(Stack->IsBlocked());
  auto* Settings = ConstructObject<UGloamUITransitionSettings>(UGloamUITransitionSettings::StaticClass(), Menu);
  Stack->SetTransitionSettings(Settings);
  EXPECT_EQ(Stack->TransitionSettings, Settings);
}

TEST_F(MenuScreenStackTest, ReplaceTakesThePlaceOfTheTopOnceTheTransitionEndsAndIsRefusedWhileOneRuns) {
  auto* Stack = MakeManager();
  UGloamUIMenuScreen* A = Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  Stack->OpenScreen(UStackTestScreenB::StaticClass(), TRUE, nullptr);
  // The stack goes from A, B to A, C. Without settings the transition ends inside the call, which
  // is why the pending flag is already clear when it is checked.
  UGloamUIMenuScreen* C = Stack->ReplaceScreen(UStackTestScreenC::StaticClass(), nullptr);
  ASSERT_TRUE(C);
  ASSERT_EQ(Stack->Screens.Num(), 2);
  EXPECT_EQ(Stack->Screens(0), A);
  EXPECT_EQ(Stack->Screens(1), C);
  EXPECT_FALSE(Stack->bReplacePending);

  // Set by hand, because a manager without settings never stays in a transition long enough to be
  // caught in one.
  Stack->bTransitionRunning = TRUE;
  EXPECT_FALSE(Stack->ReplaceScreen(UStackTestScreenB::StaticClass(), nullptr));
  // A refused replace must leave no pending mark behind, or a later end of a transition could take
  // it for a real request.
  EXPECT_FALSE(Stack->bReplacePending);
  EXPECT_FALSE(Stack->OpenScreen(UStackTestScreenB::StaticClass(), TRUE, nullptr));
  EXPECT_FALSE(Stack->PopScreen());
  EXPECT_FALSE(Stack->CanNavigateBack(1));
  EXPECT_TRUE(Stack->OpenScreen(UStackTestScreenB::StaticClass(), FALSE, nullptr)) << "an unshown push goes ahead";
  // A, C and the unshown B. The refused calls before it added and removed nothing.
  EXPECT_EQ(Stack->Screens.Num(), 3);
}

TEST_F(MenuScreenStackTest, APopOfAScreenWithSubScreensPopsTheSubScreenAndUnloadAllGoesTopDown) {
  auto* Stack = MakeManager();
  ScreenDescriptorWithChildren Descriptor(UStackTestScreenA::StaticClass(), nullptr);
  // Allocated with new and not deleted here, because a descriptor destroys its children when it
  // goes itself.
  Descriptor.AddChild(new ScreenDescriptor(UStackTestScreenB::StaticClass(), nullptr));
  // One push builds the whole tree: the parent goes onto the stack and the child onto the parent.
  // The stack's own list therefore has one entry while the total count is 2.
  UGloamUIMenuScreen* Parent = Stack->PushScreen(Descriptor, TRUE);
  ASSERT_TRUE(Parent);
  ASSERT_EQ(Parent->Screens.Num(), 1);
  EXPECT_EQ(Stack->GetTotalScreenCount(), 2);
  EXPECT_EQ(Stack->GetActiveScreen(), Parent->Screens(0));
  EXPECT_TRUE(Stack->PopScreen());
  EXPECT_EQ(Stack->Screens.Num(), 1) << "the sub-screen went, its parent stays";
  EXPECT_EQ(Parent->Screens.Num(), 0);

  // The middle one of three is covered and not loaded: the top and the bottom go, all stay.
  auto* Settings = ConstructObject<UGloamUIMenuTransitionSettings>(UGloamUIMenuTransitionSettings::StaticClass());
  // With these settings a covered screen keeps its clips, unlike in a manager without settings.
  // That is how Bottom can still be loaded under TopScreen.
  auto* Kept = MakeManager(Settings);
  UGloamUIMenuScreen* Bottom = Kept->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  // Pushed with FALSE, so it takes its place on the stack without being loaded.
  UGloamUIMenuScreen* Middle = Kept->OpenScreen(UStackTestScreenB::StaticClass(), FALSE, nullptr);
  UGloamUIMenuScreen* TopScreen = Kept->OpenScreen(UStackTestScreenC::StaticClass(), TRUE, nullptr);
  ASSERT_TRUE(Bottom->IsLoadedFlag() && TopScreen->IsLoadedFlag() && !Middle->IsLoadedFlag());
  Kept->UnloadAllScreens(TRUE);
  EXPECT_FALSE(Bottom->IsLoadedFlag());
  EXPECT_FALSE(TopScreen->IsLoadedFlag());
  // Unloading takes the clips away but is not a pop, so the three entries remain.
  EXPECT_EQ(Kept->Screens.Num(), 3);
  EXPECT_EQ(Name(TopScreen), FString(TEXT("StackTestScreenC"))) << "its instance was given back";
}

TEST_F(MenuScreenStackTest, WidgetsReachTheUpperAddressedScreenFirst) {
  auto* Stack = MakeManager();
  // Both screens are pushed unshown, so neither has a list clip until the calls below bind one.
  auto* Lower = Cast<UGloamUIListScreen>(Stack->OpenScreen(UStackTestDisplayerScreen::StaticClass(), FALSE, nullptr));
  auto* Upper = Cast<UGloamUIListScreen>(Stack->OpenScreen(UStackTestDisplayerScreen::StaticClass(), FALSE, nullptr));
  UGFxObject* Widget = Menu->CreateMovieObject(TEXT("Object"));
  // The path contains the instance names of both screens, so both are addressed and the order in
  // which they are asked decides who gets the widget.
  const FName Path(TEXT("root.StackTestDisplayerScreen_0.StackTestDisplayerScreen_1.list_mc"));
  EXPECT_TRUE(Stack->WidgetInitialized(FName(TEXT("list_mc")), Path, Widget));
  EXPECT_EQ(Upper->ListClip, Widget);
  EXPECT_FALSE(Lower->ListClip);
  EXPECT_TRUE(Stack->WidgetInitialized(FName(TEXT("list_mc")), FName(TEXT("root.StackTestDisplayerScreen_0.list_mc")), Widget));
  EXPECT_EQ(Lower->ListClip, Widget) << "the upper one is not addressed by that path";
  // The path fits, but neither screen knows a widget of this name, so the call reports it as not
  // taken.
  EXPECT_FALSE(Stack->WidgetInitialized(FName(TEXT("other_mc")), Path, Widget));
}

TEST_F(MenuScreenStackTest, TheDefaultManagerSlidesByTheScreensOffsetAndPlaysItsTimelines) {
  auto* Settings = ConstructObject<UGloamUIMenuTransitionSettings>(UGloamUIMenuTransitionSettings::StaticClass());
  Settings->bUnloadCoveredScreens = TRUE;
  Settings->IntroDuration = 0.5f;
  Settings->IntroTweenType = 4;
  FMenuTransition Offset;
  // The entry is matched by the screen's name without its instance number, so it would hold for
  // each StackTestScreenB on the stack.
  Offset.ScreenName = FName(TEXT("StackTestScreenB"));
  // An x of 1 means one full screen width once it has been scaled to the resolution.
  Offset.Values[0] = 1;
  Settings->ScreenOffsets.AddItem(Offset);
  auto* Stack = MakeManager<UGloamUIMenuDefaultScreenManager>(Settings);
  Stack->OpenScreen(UStackTestScreenA::StaticClass(), TRUE, nullptr);
  ASSERT_TRUE(Stack->bTransitionRunning) << "the first screen's intro plays";
  ASSERT_TRUE(Stack->Transition);
  // Ends the transition by hand, so the test can stop between the stages. Here it ends the intro
  // of A.
  Stack->OnTransitionFinished();
  UGloamUIMenuScreen* B = Stack->OpenScreen(UStackTestScreenB::StaticClass(), TRUE, nullptr);
  ASSERT_TRUE(Stack->bTransitionRunning) << "the covered screen's outro";
  EXPECT_TRUE(Stack->bShowTopWhenDone);
  EXPECT_FALSE(B->IsLoadedFlag());
  // Ends the outro of A. bShowTopWhenDone was set, so this call loads B and starts the second
  // stage, where its intro plays.
  Stack->OnTransitionFinished();
  ASSERT_TRUE(B->IsLoadedFlag());
  ASSERT_TRUE(Stack->Transition) << "the intro of the new one with the outro of the covered one";
  // The slide starts one screen width to the left (the pushed offset is negated) and tweens home.
  INT Width, Height;
  // The size is asked from the engine, so the expected offset holds at whatever resolution the
  // tests run.
  GetEngineResolution(Width, Height);
  EXPECT_FLOAT_EQ(B->ContainerClip->GetDisplayInfo().X, -(FLOAT)Width);
  UGloamUITweenAnimation* Tween = nullptr;
  // The transition holds one animation per screen, and each of those holds its parts. The search
  // takes the first tween that belongs to B and passes over its timeline.
  for (UGloamUIAnimation* Child : Stack->Transition->Children)
    if (auto* Screen = Cast<UGloamUIScreenAnimation>(Child); Screen && Screen->Screen == B)
      for (UGloamUIAnimation* Part : Screen->Children)
        if (!Tween) Tween = Cast<UGloamUITweenAnimation>(Part);
  ASSERT_TRUE(Tween);
  EXPECT_FLOAT_EQ(Tween->TweenDuration, 0.5f);
  // Type 4 from the settings must reach the movie as a name, since the tween property is a string.
  EXPECT_EQ(Tween->TweenProperties.FindRef(TEXT("TweenType")).String, FString(TEXT("easeOutQuart")));
}

TEST(MenuScreenStack, ScreenSpaceOffsetsAndTweenNames) {
  const struct {
    FVector In, Out;
  } Cases[] = {
      {FVector(1, 0, 5), FVector(1920, 0, 5)},
      {FVector(0, 1, 0), FVector(0, -1080, 0)},  // -1920 clamped to the height
      {FVector(0, 0, 7), FVector(0, 0, 7)},
      {FVector(-3, 0, 0), FVector(-1920, 0, 0)},  // normalised first
  };
  for (const auto& Case : Cases) {
    // The second case traced: y = 1 is flipped and scaled by the width to -1920, then limited to
    // -1080. Z takes no part in the normalising: in the first case it would shrink x from 1 to
    // about 0.196 and give roughly 377 in place of 1920.
    const FVector Out = GetScreenSpaceOffset(Case.In, 1920.f, 1080.f);
    EXPECT_FLOAT_EQ(Out.X, Case.Out.X);
    // Flipping a y of 0 can give negative zero, which EXPECT_FLOAT_EQ accepts as equal to 0.
    EXPECT_FLOAT_EQ(Out.Y, Case.Out.Y);
    EXPECT_FLOAT_EQ(Out.Z, Case.Out.Z);
  }

  EXPECT_EQ(GetTweenTypeName(0), FString(TEXT("easeOut")));
  EXPECT_EQ(GetTweenTypeName(7), FString(TEXT("callback")));
  // An index without a name must give an empty string and not read past the names.
  EXPECT_EQ(GetTweenTypeName(8), FString());
}

TEST(MenuScreenStack, ADescriptorWithChildrenDestroysEveryDescendant) {
  // The counter is global, so it is reset here in case descriptors were counted earlier in the
  // process.
  GDestroyedDescriptors = 0;
  {
    // Root lives in an inner block so that its destructor has run by the time the count is read.
    FCountedDescriptorWithChildren Root;
    auto* Nested = new FCountedDescriptorWithChildren;
    Nested->AddChild(new FCountedDescriptor);
    Root.AddChild(Nested);
    Root.AddChild(new FCountedDescriptor);
    // A null child must be tolerated both when it is added and when the children are destroyed,
    // and it adds nothing to the count.
    Root.AddChild(nullptr);
    EXPECT_EQ(Root.GetKind(), 1);
    EXPECT_EQ(Nested->Children(0)->GetKind(), 0);
  }
  EXPECT_EQ(GDestroyedDescriptors, 4) << "three descendants and the root";
}

// -- Panels and lines ------------------------------------------------------------------------------

TEST_F(MenuScreenStackTest, PanelsLoadTheFirstClassesPanelWrapRoundAndPopNothingWithoutOne) {
  // The position in this array is the panel's index, so A is 0, B is 1 and C is 2.
  const TArray<UClass*> Classes{UStackTestScreenA::StaticClass(), UStackTestScreenB::StaticClass(), UStackTestScreenC::StaticClass()};
  auto* None = MakeManager<UGloamUIMenuPanelScreenManager>();
  // The displayer class is not among the three, so all panels are created but none is chosen or
  // loaded.
  EXPECT_EQ(None->InitPanels(Classes, UStackTestDisplayerScreen::StaticClass()), -1);
  EXPECT_EQ(None->Screens.Num(), 3);
  EXPECT_EQ(None->CurrentPanel, -1);
  for (UGloamUIMenuScreen* Panel : None->Screens) EXPECT_FALSE(Panel->IsLoadedFlag());
  // With no current panel the step does not go from -1 to 0; it stays at -1.
  EXPECT_EQ(None->SelectNextPanel(), -1);
  EXPECT_FALSE(None->PopScreen()) << "no current panel: nothing to pop";
  EXPECT_FALSE(None->bTransitionRunning);

  auto* Panels = MakeManager<UGloamUIMenuPanelScreenManager>();
  EXPECT_EQ(Panels->InitPanels(Classes, UStackTestScreenB::StaticClass()), 1);
  EXPECT_TRUE(Panels->bTransitionRunning) << "its intro plays";
  // A refusal returns the index that is still current, so a caller can't tell it from the number
  // alone.
  EXPECT_EQ(Panels->SelectNextPanel(), 1) << "refused meanwhile";
  // Needed between any two selections, since a panel change is refused while a transition runs.
  Settle();
  EXPECT_FALSE(Panels->Screens(0)->IsLoadedFlag());
  EXPECT_TRUE(Panels->Screens(1)->IsLoadedFlag());
  EXPECT_FALSE(Panels->Screens(2)->IsLoadedFlag());
  // The top is the current panel, index 1 here, and not the last entry of the array.
  EXPECT_EQ(Panels->GetTopScreen(), Panels->Screens(1));
  EXPECT_EQ(Panels->SelectNextPanel(), 2);
  Settle();
  EXPECT_EQ(Panels->PreviousPanel, 1);
  EXPECT_FALSE(Panels->Screens(1)->IsLoadedFlag()) << "the panel left is unloaded";
  EXPECT_EQ(Panels->SelectNextPanel(), 0) << "past the last wraps to the first";
  Settle();
  EXPECT_EQ(Panels->SelectPreviousPanel(), 2) << "before the first wraps to the last";
  Settle();
  // 7 is limited to 2, which is already current. Nothing changes, so PreviousPanel keeps the 0
  // from the step before.
  EXPECT_EQ(Panels->SelectPanel(7), 2) << "clamped; the current one does nothing";
  EXPECT_EQ(Panels->PreviousPanel, 0);
  EXPECT_TRUE(Panels->PopScreen());
  EXPECT_EQ(Panels->Screens.Num(), 3) << "a popped panel stays";
}

TEST_F(MenuScreenStackTest, TheLineManagerStartsAtNoOffsetWhenItHasNone) {
  auto* Settings = ConstructObject<UGloamUIMenuTransitionSettings>(UGloamUIMenuTransitionSettings::StaticClass());
  auto* Lines = MakeManager<UGloamUIMenuScreenManagerWithLines>(Settings);
  // Pushed unshown, so the test can load the screens and call the show and hide steps itself, one
  // at a time.
  UGloamUIMenuScreen* A = Lines->OpenScreen(UStackTestScreenA::StaticClass(), FALSE, nullptr);
  UGloamUIMenuScreen* B = Lines->OpenScreen(UStackTestScreenB::StaticClass(), FALSE, nullptr);
  Lines->LoadScreen(A);
  // Finishes whatever loading A began, so that B is loaded with no transition in the way.
  Lines->OnTransitionFinished();
  Lines->LoadScreen(B);
  ASSERT_TRUE(B->IsLoadedFlag());
  Lines->Transition = nullptr;
  // Loading may have left a line behind, so the list is emptied to reach the case with no offsets.
  Lines->Lines.Empty();
  // A position away from the origin, so the zeros below prove that the show moved the clip and did
  // not merely leave it.
  B->ContainerClip->SetPosition(50.f, 60.f);
  Lines->PlayShowTransition(B);
  EXPECT_FLOAT_EQ(B->ContainerClip->GetDisplayX(), 0.f);
  EXPECT_FLOAT_EQ(B->ContainerClip->GetDisplayY(), 0.f);
  // A leaving screen marks the show as part of a pop, which takes a line off the list. With the
  // list empty there is none to take.
  Lines->LeavingScreen = B;
  Lines->Lines.Empty();
  Lines->PlayShowTransition(A);
  EXPECT_EQ(Lines->Lines.Num(), 0) << "a pop with no offsets removes none";

  // A push's hide appends the covered screen's line; the show starts from its negation.
  Lines->LeavingScreen = nullptr;
  Lines->PlayHideTransition(A);
  ASSERT_EQ(Lines->Lines.Num(), 1);
  INT Width, Height;
  GetEngineResolution(Width, Height);
  // The settings name no offset for A, so a default of one screen width to the left is used.
  EXPECT_FLOAT_EQ(Lines->Lines(0).X, -(FLOAT)Width);
  Lines->PlayShowTransition(B);
  // At a width of 1920 the covered screen's line is -1920 and the new screen starts at +1920, so
  // both move left together.
  EXPECT_FLOAT_EQ(B->ContainerClip->GetDisplayX(), (FLOAT)Width);
  EXPECT_EQ(Lines->Lines.Num(), 1) << "a push keeps the entry";
}

// -- List screens ----------------------------------------------------------------------------------

TEST_F(MenuScreenStackTest, TheListsSelectionFollowsThePadOrTheListAndHelpShowsOnlySelectableKeys) {
  auto* Stack = MakeManager();
  auto* Screen = Cast<UStackTestDisplayerScreen>(Stack->OpenScreen(UStackTestDisplayerScreen::StaticClass(), TRUE, nullptr));
  ASSERT_TRUE(Screen && Screen->ListClip);
  EXPECT_EQ(Screen->EntryCount, 3);
  const struct {
    INT bMouse;
    INT Selected;
    INT ListIndex;
    INT Expected;
  } Cases[] = {
      {0, 0, 2, 0},   // the pad overwrites the list's own
      {0, 1, 2, 1},   //
      {1, 0, 2, 2},   // keyboard and mouse: a selection at the top takes the list's
      {1, 0, -1, 0},  // unless the list has none
      {1, 1, 2, 1},   //
  };
  for (const auto& Case : Cases) {
    // Each row sets the device, the screen's selection and the list's own index afresh, so no row
    // depends on the one before.
    GUsingKeyboardMouse = Case.bMouse;
    Screen->SelectedIndex = Case.Selected;
    Screen->ListClip->SetInt(TEXT("selectedIndex"), Case.ListIndex);
    // Called directly, without waiting for the movie. Afterwards the screen and the clip must hold
    // the same index: in the third row the screen's 0 gives way to the list's 2, while in the last
    // row the screen's 1 wins.
    Screen->OnDeferredCall(Screen->ListClip);
    EXPECT_EQ(Screen->SelectedIndex, Case.Expected);
    EXPECT_EQ((INT)Screen->ListClip->GetFloat(TEXT("selectedIndex")), Case.Expected);
  }

  Screen->UpdateHelpText(2);
  EXPECT_NE(HelpText().InStr(TEXT("Entry2_HELP")), INDEX_NONE) << "the key's help line";
  Screen->UpdateHelpText(-1);
  EXPECT_EQ(HelpText(), FString());
  // Shows the line again first. Otherwise the empty text after marking the entry could be left
  // over from the call with -1.
  Screen->UpdateHelpText(2);
  Screen->MarkedIndex = 2;
  Screen->UpdateHelpText(2);
  EXPECT_EQ(HelpText(), FString()) << "the marked entry";
  // The marked index is still 2, so it is the empty key of option 4 that hides the line here.
  Screen->UpdateHelpText(4);
  EXPECT_EQ(HelpText(), FString()) << "an empty key, not \"_HELP\"";

  // Focus adds the five listeners and removes them again.
  Screen->OnFocusGained();
  // Each listener is checked by name so that a missing one is reported by its event, which is
  // streamed into the message.
  for (const TCHAR* Event : {TEXT("listIndexChange"), TEXT("SelectionConfirmed"), TEXT("itemClick"), TEXT("itemPress"), TEXT("itemDataChange")})
    EXPECT_TRUE(Screen->ListClip->HasEventListener(Event)) << Event;
  Screen->OnFocusLost();
  EXPECT_FALSE(Screen->ListClip->HasEventListener(TEXT("itemPress")));
}

TEST_F(MenuScreenStackTest, TheDisplayerShowsForAConfirmedEntryButNotTheMarkedOneAndHidesAsTheSelectionMoves) {
  auto* Stack = MakeManager();
  auto* Screen = Cast<UStackTestDisplayerScreen>(Stack->OpenScreen(UStackTestDisplayerScreen::StaticClass(), TRUE, nullptr));
  ASSERT_TRUE(Screen);
  // Bare movie objects are enough, because the test reads nothing from the displayer but its
  // isVisible value.
  Screen->DisplayerClip = Menu->CreateMovieObject(TEXT("Object"));
  Screen->DisplayerData = Menu->CreateMovieObject(TEXT("Object"));
  // Selection and mark start on the same entry, the case in which confirming must not show the
  // displayer.
  Screen->SelectedIndex = Screen->MarkedIndex = 1;
  Screen->OnSelectionConfirmed(nullptr);
  EXPECT_FALSE(Screen->DisplayerClip->GetBool(TEXT("isVisible")));
  Screen->SelectedIndex = 2;
  Screen->OnSelectionConfirmed(nullptr);
  EXPECT_TRUE(Screen->DisplayerClip->GetBool(TEXT("isVisible")));
  Screen->OnCurrentIndexChanged(2, 2);
  EXPECT_TRUE(Screen->DisplayerClip->GetBool(TEXT("isVisible"))) << "the same index";
  Screen->OnCurrentIndexChanged(2, 0);
  EXPECT_FALSE(Screen->DisplayerClip->GetBool(TEXT("isVisible")));

  // An invalidation without a provider sends nothing; with one the list redraws.
  Screen->DataProvider = nullptr;
  // Must return without touching the null provider.
  Screen->InvalidateDataProvider();
  // Brings a provider back. The lines below use it without a null check and so depend on this
  // call.
  Screen->RefreshList();
  Screen->InvalidateDataProvider();
  // Stops the test if nothing was recorded, since back() on an empty list is undefined.
  ASSERT_FALSE(Screen->DataProvider->GetValue()->GetCalls().empty());
  EXPECT_EQ(Screen->DataProvider->GetValue()->GetCalls().back().Member, std::wstring(L"invalidate"));
}

// -- The root screen with sub-screens beside its list ----------------------------------------------

class MenuSubListTest : public MenuScreenStackTest {
protected:
  // The root screen loaded, its list at (100, 50), 400 wide, its selected item at y 60.
  UStackTestRootScreen* OpenRoot(FLOAT _SlideScale) {
    Settings = ConstructObject<UGloamUIJournalMSTransitionSettings>(UGloamUIJournalMSTransitionSettings::StaticClass());
    // The gap between list and sub-screen. With the list at 100 and 400 wide, a sub-screen starts
    // at 100 + 400 + 20 = 520.
    Settings->ScreenSpacing = 20.f;
    Settings->SlideScale = _SlideScale;
    Settings->IntroDuration = Settings->OutroDuration = 0.3f;
    Stack = MakeManager();
    auto* Root = Cast<UStackTestRootScreen>(Stack->OpenScreen(UStackTestRootScreen::StaticClass(), FALSE, nullptr));
    // The settings have to be in place before the load, which is why the root screen is pushed
    // unshown and loaded afterwards.
    Root->TransitionSettings = Settings;
    Stack->LoadScreen(Root);
    UGFxObject* List = Root->ListClip;
    List->SetPosition(100.f, 50.f);
    List->SetFloat(TEXT("width"), 400.f);
    // The item's y of 60 adds to the list's 50, which gives the height of 110 at which the
    // sub-screen is placed.
    FGFxDisplayObject* Item = List->GetValue()->AddChild(L"selectedItem");
    Item->SetFloat(L"y", 60.f);
    // The item sits straight in the list's container.
    List->GetValue()->Set(L"container", FGFxValue::MakeObject(List->GetValue()));
    Item->Set(L"parent", FGFxValue::MakeObject(List->GetValue()));
    // Called after the list has its position and width, because this is where the screen takes
    // over ListX and ListWidth.
    Root->OnDeferredCall(List);
    // The holder for sub-screens is a child of the content clip, so it moves along whenever the
    // content slides.
    Root->RootClip = Root->ContentClip->CreateEmptyMovieClip(TEXT("screenHolder_mc"));
    return Root;
  }
  // The tween of the content clip in the pending transition, or null.
  UGloamUITweenAnimation* ContentTween(UGloamUIMenuScreen* _Root) const {
    if (!_Root->Transition) return nullptr;
    // Looks two levels down, through the groups of the transition, and picks the tween by its
    // clip, since the sub-screen's own animations sit in the same transition.
    for (UGloamUIAnimation* Child : _Root->Transition->Children)
      if (auto* Group = Cast<UGloamUIAnimationGroup>(Child))
        for (UGloamUIAnimation* Part : Group->Children)
          if (auto* Tween = Cast<UGloamUITweenAnimation>(Part); Tween && Tween->Clip == _Root->ContentClip) return Tween;
    return nullptr;
  }
  UGloamUIJournalMSTransitionSettings* Settings = nullptr;
  UGloamUIMenuScreenManager* Stack = nullptr;
};

TEST_F(MenuSubListTest, TheFirstSubScreenSitsBesideTheListAndTheContentSlidesBackAsItCloses) {
  UStackTestRootScreen* Root = OpenRoot(1.f);
  EXPECT_FLOAT_EQ(Root->ListX, 100.f);
  EXPECT_FLOAT_EQ(Root->ListWidth, 400.f);
  UGloamUIMenuScreen* Sub = Root->OpenScreen(UStackTestScreenA::StaticClass(), FALSE, nullptr);
  Root->PlayShowTransition(Sub);
  EXPECT_FLOAT_EQ(Root->RootClip->GetDisplayX(), 520.f);
  EXPECT_FLOAT_EQ(Root->RootClip->GetDisplayY(), 110.f);
  UGloamUITweenAnimation* Tween = ContentTween(Root);
  ASSERT_TRUE(Tween);
  // The content moves by the distance between holder and list: 100 - 520 = -420 and 50 - 110 =
  // -60. The holder then appears where the list was.
  EXPECT_FLOAT_EQ(Tween->TweenProperties.FindRef(TEXT("x")).Number, -420.f);
  EXPECT_FLOAT_EQ(Tween->TweenProperties.FindRef(TEXT("y")).Number, -60.f);

  // Closing it: the holder back to the list's place.
  Root->Transition = nullptr;
  // Puts the content where the slide would have ended, because the test never plays the tween.
  Root->ContentClip->SetPosition(-420.f, -60.f);
  // Imitates a pop: the sub-screen is off the list and named as leaving before the hide is called.
  // With no sub-screen left, the content has to go home to 0, 0.
  Root->Screens.Pop();
  Root->LeavingScreen = Sub;
  Root->PlayHideTransition(Sub);
  Tween = ContentTween(Root);
  ASSERT_TRUE(Tween);
  EXPECT_FLOAT_EQ(Tween->TweenProperties.FindRef(TEXT("x")).Number, 0.f);
  EXPECT_FLOAT_EQ(Tween->TweenProperties.FindRef(TEXT("y")).Number, 0.f);
}

TEST_F(MenuSubListTest, LoadingAllScreensPlaysTheDefaultLabelAndJumpsAndAScaleOfZeroCountsAsOne) {
  UStackTestRootScreen* Root = OpenRoot(0.f);
  Root->bLoadAllScreens = TRUE;
  UGloamUIMenuScreen* Sub = Root->OpenScreen(UStackTestScreenA::StaticClass(), FALSE, nullptr);
  Root->PlayShowTransition(Sub);
  // When all screens are loaded at once the content is placed directly, so there is no tween to
  // find.
  EXPECT_FALSE(ContentTween(Root));
  ASSERT_TRUE(Root->Transition);
  // The checks on both casts are needed because the next step goes straight into the children.
  auto* Intro = Cast<UGloamUIScreenAnimation>(Root->Transition->Children(0));
  ASSERT_TRUE(Intro);
  auto* Timeline = Cast<UGloamUITimelineAnimation>(Intro->Children(0));
  ASSERT_TRUE(Timeline);
  EXPECT_EQ(Timeline->FrameLabel, FString(TEXT("_Default")));
  // Scale 0 on the way in gives 0; on the way back the division would have no answer.
  Root->Transition = nullptr;
  // Set again so that the hide does not depend on what the show did with the flag.
  Root->bLoadAllScreens = TRUE;
  // Starts away from the origin, so that the zeros below prove a jump. With the scale counted as
  // 1, a content at -420, -60 comes back to exactly 0, 0.
  Root->ContentClip->SetPosition(-420.f, -60.f);
  Root->Screens.Pop();
  Root->LeavingScreen = Sub;
  Root->PlayHideTransition(Sub);
  EXPECT_FLOAT_EQ(Root->ContentClip->GetDisplayX(), 0.f);
  EXPECT_FLOAT_EQ(Root->ContentClip->GetDisplayY(), 0.f);
}

TEST_F(MenuSubListTest, PressingAnEntryThatOpensASubScreenHighlightsIt) {
  UStackTestRootScreen* Root = OpenRoot(1.f);
  // Loading the screen already made calls on the list, so the loop below looks at new calls only.
  const size_t Before = Root->ListClip->GetValue()->GetCalls().size();
  // OpenSubScreen answers FALSE for option 0, so this press opens nothing.
  Root->SelectedOptionId = 0;
  Root->OnListItemPressed(nullptr);
  for (size_t Index = Before; Index < Root->ListClip->GetValue()->GetCalls().size(); ++Index)
    EXPECT_NE(Root->ListClip->GetValue()->GetCalls()[Index].Member, std::wstring(L"highlightItem")) << "it opened nothing";
  Root->SelectedOptionId = 1;
  Root->SelectedIndex = 1;
  Root->OnListItemPressed(nullptr);
  EXPECT_EQ(Root->Screens.Num(), 1);
  ASSERT_FALSE(Root->ListClip->GetValue()->GetCalls().empty());
  // The highlight must be the last call made on the list, so nothing after it can undo it.
  EXPECT_EQ(Root->ListClip->GetValue()->GetCalls().back().Member, std::wstring(L"highlightItem"));
}

// -- Settings screens ------------------------------------------------------------------------------

TEST_F(MenuScreenStackTest, ASettingsScreenSavesTheProfileOnlyWhenAValueChangedAndRestoresOnTheBarsMessage) {
  UPlatformManager* Platform = UPlatformManager::Get();
  // The platform manager is shared with other tests, so its profile pointer is kept and put back
  // at the end.
  UPlatformProfileSettings* const Before = Platform->mProfileSettings;
  if (!Platform->mProfileSettings) Platform->mProfileSettings = ConstructObject<UPlatformProfileSettings>(UPlatformProfileSettings::StaticClass(), Platform);
  UPlatformProfileSettings* Profile = Platform->mProfileSettings;
  Profile->Init();
  auto* Receiver = ConstructObject<UStackTestProfileReceiver>(UStackTestProfileReceiver::StaticClass());
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Receiver);
  Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
  Subscriber->Subscribe(BROADCAST_ProfileSaved);
  // Serves twice: as the value the changes are measured against, and as what is written back into
  // the profile at the end.
  const BYTE Saved = UStackTestSettingsScreen::GetFlags();

  auto* Stack = MakeManager();
  auto* Screen = Cast<UStackTestSettingsScreen>(Stack->OpenScreen(UStackTestSettingsScreen::StaticClass(), FALSE, nullptr));
  ASSERT_TRUE(Screen);
  // Given before the load, so the screen already has a list to fill when it is loaded.
  Screen->ListClip = Menu->CreateMovieObject(TEXT("Object"));
  Stack->LoadScreen(Screen);
  ASSERT_TRUE(Screen->IsLoadedFlag());
  UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
  // The row carries TRUE, so the check below needs a profile that starts with the yaw flag clear.
  UGFxObject* Row = Screen->CreateToggleOption(0, TEXT("Invert"), TRUE, TRUE);
  Event->SetObject(TEXT("itemData"), Row);
  Screen->OnListItemDataChanged(Event);
  EXPECT_NE(UStackTestSettingsScreen::GetFlags(), Saved);
  Row->SetBool(TEXT("value"), (Saved & PROFILE_InvertYaw) != 0);
  Screen->OnListItemDataChanged(Event);
  // Unloading is the moment of saving. The screen goes by the difference in values and not by the
  // number of edits, so two edits that cancel out save nothing.
  Stack->UnloadScreen(Screen, FALSE);
  EXPECT_EQ(Receiver->Saves, 0) << "changed and changed back";

  // A click on the bar's restore entry, in any letter case, restores.
  Stack->LoadScreen(Screen);
  auto* Publisher = ConstructObject<UBroadcastPublisher>(Receiver);
  // Keeps the upper 16 bits of the message id and clears the lower 16. An id of 0x00030005, say,
  // would give 0x00030000.
  Publisher->SetChannel(BROADCAST_UIMenuInput & (INT)0xFFFF0000);
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("settings_restoredefaults"));
  EXPECT_EQ(Screen->Restores, 1);
  // The opposite of the saved value, so this time a real difference is left when the screen is
  // unloaded.
  Row->SetBool(TEXT("value"), (Saved & PROFILE_InvertYaw) == 0);
  Screen->OnListItemDataChanged(Event);
  Stack->UnloadScreen(Screen, FALSE);
  EXPECT_EQ(Receiver->Saves, 1) << "a change kept";
  Publisher->PublishString(BROADCAST_UIMenuInput, TEXT("Settings_RestoreDefaults"));
  EXPECT_EQ(Screen->Restores, 1) << "not while its clips are gone";
  // The flags are written back while this profile is still the platform's. After the pointer is
  // put back below, the same call would reach the earlier profile, or none.
  UPlatformManager::Get()->GetProfileSettingsData().SetInvertFlags(Saved);
  Subscriber->UnsubscribeAll();
  Platform->mProfileSettings = Before;
}

TEST_F(MenuScreenStackTest, ASettingsScreensBarOffersRestoreByDeviceAndBindsItsOwnList) {
  // Built without a manager and never loaded, since the bar entries and the list binding need just
  // the menu.
  auto* Screen = ConstructObject<UStackTestSettingsScreen>(UStackTestSettingsScreen::StaticClass(), Menu);
  Screen->Menu = Menu;
  TArray<FGloamUIContextAction> Pad;
  Screen->AddContextBarEntries(Pad, 3);
  ASSERT_EQ(Pad.Num(), 2);
  EXPECT_EQ(Pad(0).ActionName, FString(TEXT("Adjust")));
  EXPECT_EQ(Pad(1).ActionName, FString(TEXT("Restore")));
  // TearDown sets this back for the tests that follow.
  GUsingKeyboardMouse = 1;
  TArray<FGloamUIContextAction> Mouse;
  Screen->AddContextBarEntries(Mouse, 3);
  ASSERT_EQ(Mouse.Num(), 1);
  // The mouse entry's action name is the same text that the settings screen answers to when the
  // bar publishes it. Renaming one without the other would break the click.
  EXPECT_EQ(Mouse(0).ActionName, FString(TEXT("Settings_RestoreDefaults")));

  UGFxObject* Widget = Menu->CreateMovieObject(TEXT("Object"));
  // The general list screens bind "list_mc"; a settings screen refuses that name and takes its
  // own.
  EXPECT_FALSE(Screen->WidgetInitialized(FName(TEXT("list_mc")), FName(TEXT("x")), Widget));
  EXPECT_TRUE(Screen->WidgetInitialized(FName(TEXT("SettingsList_MC")), FName(TEXT("x")), Widget));
  EXPECT_EQ(Screen->ListClip, Widget);

  UGFxObject* List = Screen->CreateChoiceOption(5, TEXT("Quality"), 1, TArray<FString>{TEXT("Low"), TEXT("High")}, FALSE);
  ASSERT_TRUE(List);
  EXPECT_EQ((INT)List->GetFloat(TEXT("type")), 3);
  EXPECT_EQ((INT)List->GetFloat(TEXT("value")), 1);
  // The last argument says whether the row is enabled, while the movie's object stores the
  // opposite, so FALSE arrives as disabled = TRUE.
  EXPECT_TRUE(List->GetBool(TEXT("disabled")));
  UGFxObject* Values = List->GetObject(TEXT("values"));
  ASSERT_TRUE(Values);
  // The value 1 is an index into this array, so the row shows "High".
  EXPECT_EQ(Values->GetElement(1).s, FString(TEXT("High")));
}

}  // namespace
