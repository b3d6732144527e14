// Menus and their screens: the context bar's content, renderers and clicks; the screen stack's
// pushes, pops and the menu's close with its sounds; a close a dialog refuses and retries; the
// screens' selection sounds, back button and context actions; translation; the frame's
// breadcrumbs, tilt, particle shifts, help line and background; the credits menu's sounds.
#include "Broadcast/BroadcastPublisher.h"
#include "GloamPlayerController.h"
#include "GloamPawn_Hero.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUICreditsMenuComponent.h"
#include "GloamUIAnimation.h"
#include "UnMap.h"
#include "GloamUITweenableMoviePlayer.h"
#include "Broadcast/BroadcastMessage.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "HitsTestSupport.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIListScreen.h"
#include "Menus/GloamUIMenu.h"
#include "GloamUIText.h"
#include "GloamUIQuestRecapScreen.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnLocalize.h"
#include "UnViewport.h"
#include "WindowDriverFlags.h"
#include "InGameMenus/GloamUIGameMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A list screen of the test movie's library, with as many entries as asked.
class UMenuFrameTestScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UMenuFrameTestScreen, UGloamUIListScreen, 0, MenuFrameTests)

public:
  // The screen is built from a symbol in the movie's own library. The recap screen below names the
  // same symbol, so one test movie serves both.
  UMenuFrameTestScreen() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
  // Five entries make 4 the last index, on which the wrap cases of the selection sound test
  // depend.
  INT Entries = 5;
  UBOOL bRefuseLeave = FALSE;
  // The elements are plain integers equal to their index, and the length is written explicitly
  // after them.
  void FillDataProvider(UGFxObject* _Provider) override {
    for (INT Index = 0; Index < Entries; ++Index) _Provider->SetElement(Index, FASValue::Integer(Index));
    _Provider->SetInt(TEXT("length"), Entries);
  }
  // A refusal set by the test wins; otherwise the base class still decides, so clearing the flag
  // restores the normal answer.
  UBOOL CanNavigateBack(INT _Reason) override { return !bRefuseLeave && Super::CanNavigateBack(_Reason); }
};
IMPLEMENT_CLASS(UMenuFrameTestScreen) {}

// A recap screen of the test movie's library, with the back action among its prompts.
class UMenuFrameTestRecapScreen : public UGloamUIQuestRecapScreen {
  DECLARE_CLASS(UMenuFrameTestRecapScreen, UGloamUIQuestRecapScreen, 0, MenuFrameTests)

public:
  UMenuFrameTestRecapScreen() {
    ScreenFlags = SCREEN_EmbeddedSymbol;
    SymbolName = TEXT("TestScreen");
  }
  // The base version is not called, so the prompts are just those AddContextBarEntries adds.
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override { AddContextBarEntries(_Actions, 0); }
};
IMPLEMENT_CLASS(UMenuFrameTestRecapScreen) {}

class UMenuFrameTestMenu : public UGloamUIMenu {
  DECLARE_CLASS(UMenuFrameTestMenu, UGloamUIMenu, 0, MenuFrameTests)

public:
  // With this class as the initial screen, a menu that has finished loading already has a
  // UMenuFrameTestScreen on top.
  UMenuFrameTestMenu() { mInitialScreenClass = UMenuFrameTestScreen::StaticClass(); }
};
IMPLEMENT_CLASS(UMenuFrameTestMenu) {}

// The menu runs inside a real level with a hero, a controller, an action map and the registered
// game menu component; the movie and the audio calls are test doubles read back afterwards. SetUp
// prepares the surroundings only. A test calls OpenMenu when its globals and defaults are as it
// wants them, then drives the menu directly, by broadcast or by an action value.
class UIMenuFrameTest : public FHitsTest {
protected:
  void SetUp() override {
    FHitsTest::SetUp();
    // The package name is the one given in the three DECLARE_CLASS lines, and the registration
    // comes before OpenMenu constructs a menu of these classes.
    UObject::StaticRegisterNativePackage(TEXT("MenuFrameTests"), [](FNativePackageContents& P) {
      P.Class<UMenuFrameTestScreen>();
      P.Class<UMenuFrameTestRecapScreen>();
      P.Class<UMenuFrameTestMenu>();
    });
    // The components are registered here only if the game has no manager yet, so an existing one
    // is kept.
    if (!Game->UIComponentManager) Game->RegisterUIComponents();
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Hero->FindGloamPlayerController();
    ASSERT_TRUE(Player);
    // OpenMenu allows the group "Menu" alone, which leaves Movement and Journal as the groups
    // whose locks the tests can watch.
    Actions = MakeMenuActions(Player, {TEXT("Movement"), TEXT("Menu"), TEXT("Journal")});
    // The back action is in the group the menu leaves free.
    Actions->mActionMap.Set(FName(TEXT("Menu_Back")), FGloamActionMapEntry());
    Actions->mGroupMap.Set(FName(TEXT("Menu")), TArray<FName>{FName(TEXT("Menu")), FName(TEXT("Menu_Back"))});
    Player->mActionMapManager = Actions;
    Component = Cast<UGloamUIMenuLevelComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIGameMenuComponent::StaticClass(), GLOAMUI_GameMenu));
    ASSERT_TRUE(Component);
    Component->Init();
    Shared = ConstructObject<UGloamUIAudioSettings>(Game);
    Own = ConstructObject<UGloamUIAudioSettings>(Game);
    // Each of the 16 slots gets an event named after its set and index, so an expected "Own_6"
    // says both which set was asked and for which kind.
    for (INT Kind = 0; Kind < 16; ++Kind) {
      Shared->mMenuSounds.AddItem(MakeEvent(*FString::Printf(TEXT("Shared_%d"), Kind)));
      Own->mMenuSounds.AddItem(MakeEvent(*FString::Printf(TEXT("Own_%d"), Kind)));
    }
  }
  void TearDown() override {
    // Both globals outlive the fixture; left set, they would change how the next test's menu
    // opens.
    GUsingKeyboardMouse = 0;
    GMenuIsOpen = FALSE;
    FHitsTest::TearDown();
  }

  // A menu of the component on the test movie, bound and showing its initial screen.
  UMenuFrameTestMenu* OpenMenu() {
    auto* Menu = ConstructObject<UMenuFrameTestMenu>(Component);
    // The allowed group and both sound sets must be in place before OnMovieLoaded: the opening
    // locks the other groups and posts the first sounds.
    Menu->mAllowedActionGroups.AddItem(FName(TEXT("Menu")));
    Menu->mSoundSet = Shared;
    Menu->mMenuSoundSet = Own;
    Menu->mComponentKind = GLOAMUI_GameMenu;
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mRootClip = Movie->GetVariableObject(TEXT("menu_mc"));
    // The menu is hung into the component by hand and marked as attached and loaded, so the
    // component reports it as open and can close it without having loaded a movie itself.
    Component->Menu = Menu;
    Component->mbMenuAttached = Component->mbMenuContentLoaded = 1;
    // Comes last because it starts the menu: after it the initial screen is on top and
    // interactive, and the opening sounds have been posted.
    Menu->OnMovieLoaded(TRUE);
    return Menu;
  }
  // Gives null when the top screen is of another class, as with the recap screen, which its test
  // casts for itself.
  UMenuFrameTestScreen* Top(UGloamUIMenu* _Menu) const { return Cast<UMenuFrameTestScreen>(_Menu->mScreenManager->GetTopScreen()); }
  // The menu-sound names posted since the last call.
  std::vector<FString> PostedSounds() {
    std::vector<FString> Out;
    // Posted ids are matched against both sets, so events from elsewhere do not appear. The result
    // follows the order of posting.
    for (const AK::Headless::FCall& Call : CallsOf(AK::Headless::ECallKind::PostEvent)) {
      for (UGloamUIAudioSettings* Set : {Shared, Own})
        for (UAkEvent* Event : Set->mMenuSounds)
          if (Event && Event->GetEventID() == Call.Id) Out.push_back(Event->mEventName);
    }
    // Clears the recorded audio calls, which is why tests also call this function for its effect
    // alone, to drop the sounds posted so far.
    AK::Headless::ClearCalls();
    return Out;
  }
  void Publish(INT _Channel, const TCHAR* _Text) {
    auto* Publisher = ConstructObject<UBroadcastPublisher>(Game);
    // The publisher is opened on the upper 16 bits of the channel, while the message below carries
    // the full number. Without a text an empty message is sent.
    Publisher->SetChannel(_Channel & (INT)0xFFFF0000);
    if (_Text) Publisher->PublishString(_Channel, _Text);
    else Publisher->PublishEmpty(_Channel);
  }

  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamActionMapManager* Actions = nullptr;
  UGloamUIMenuLevelComponent* Component = nullptr;
  UGloamUIAudioSettings* Shared = nullptr;
  UGloamUIAudioSettings* Own = nullptr;
  // Set by OpenMenu, so a test has to open a menu before it uses the movie.
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

TEST_F(UIMenuFrameTest, TheContextBarsContentRenderersAndClicks) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UGloamUIContextBar* Bar = Menu->mContextBar;
  ASSERT_TRUE(Bar);
  Bar->SetActions({{TEXT("Menu_Back"), TEXT(""), 0}, {TEXT("GameMenu_Open"), TEXT("Open"), 2}});
  UGFxObject* Content = Bar->GetObject(TEXT("content"));
  ASSERT_TRUE(Content);
  ASSERT_EQ(Content->GetElementCount(), 2);
  // The bar hands the alignment to the movie one higher than the action holds it: 0 becomes 1 and
  // 2 becomes 3.
  EXPECT_EQ(Content->GetElement(0).o->GetFloat(TEXT("alignment")), 1.f);
  EXPECT_EQ(Content->GetElement(1).o->GetFloat(TEXT("alignment")), 3.f);
  EXPECT_EQ(Content->GetElement(1).o->GetString(TEXT("description")), FString(TEXT("Open")));

  // Disabled before its prompt exists: the renderer reported later comes up disabled.
  Bar->SetActionEnabled(TEXT("Menu_Back"), FALSE, TRUE);
  // Builds by hand what the movie's script would report: an array of items, each pairing an action
  // name with the clip that draws it.
  UGFxObject* Renderers = Movie->CreateArray();
  UGFxObject* Item = Movie->CreateObject(TEXT("Object"));
  UGFxObject* Renderer = Movie->CreateObject(TEXT("Object"));
  // Written in lower case although the action was set as "Menu_Back": the two must be matched
  // without regard to case.
  Item->SetString(TEXT("actionName"), TEXT("menu_back"));
  Item->SetObject(TEXT("renderer"), Renderer);
  Renderers->SetElement(0, FASValue::Object(Item));
  Renderers->SetInt(TEXT("length"), 1);
  Bar->SetObject(TEXT("mRenderers"), Renderers);
  // On this call the bar reads mRenderers and applies the state it remembered from before the
  // renderer existed.
  Bar->Invoke(TEXT("updateMovieClips"));
  EXPECT_FALSE(Renderer->GetBool(TEXT("enabled")));
  EXPECT_FALSE(Renderer->Get(TEXT("enabled")).Type == 0) << "the renderer's flag is set, not left undefined";
  Bar->SetActionEnabled(TEXT("Menu_Back"), TRUE, TRUE);
  EXPECT_TRUE(Renderer->GetBool(TEXT("enabled")));

  // New content forgets the renderers of the old.
  Bar->SetActions({{TEXT("Journal_ExitJournal"), TEXT(""), 0}});
  // Asking for the old action must fail even though its renderer had been reported, since
  // SetActions replaces the content instead of adding to it.
  EXPECT_FALSE(Bar->HasAction(TEXT("Menu_Back")));
  EXPECT_TRUE(Bar->HasAction(TEXT("Journal_ExitJournal")));
}

TEST_F(UIMenuFrameTest, BackPopsAScreenWithTheBackSoundAndOnTheLastClosesTheMenuWithItsSounds) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  EXPECT_TRUE(GMenuIsOpen);
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Menu"))));
  // Opening posts kind 6 from the menu's own set and then kind 7 from the shared one; the close
  // further down mirrors this with 8 and 9.
  EXPECT_EQ(PostedSounds(), (std::vector<FString>{TEXT("Own_6"), TEXT("Shared_7")}));
  UMenuFrameTestScreen* First = Top(Menu);
  ASSERT_TRUE(First);
  EXPECT_TRUE(First->IsInteractive());
  EXPECT_TRUE(First->ContainerClip->GetVisible());

  Menu->OpenScreen(UMenuFrameTestScreen::StaticClass(), TRUE, nullptr);
  UMenuFrameTestScreen* Second = Top(Menu);
  ASSERT_NE(Second, First);
  EXPECT_TRUE(Second->IsInteractive());
  EXPECT_FALSE(First->IsInteractive());
  EXPECT_FALSE(First->IsLoadedFlag()) << "without transition settings a covered screen is unloaded";
  EXPECT_NE(Second->GetScreenNameText(), First->GetScreenNameText()) << "each push numbers its screen";
  // Drops the sounds of the push, so that the next check sees those of the pop alone.
  PostedSounds();

  // The back action clicked in the context bar: one screen goes, with the back sound.
  Publish(BROADCAST_UIMenuInput, TEXT("MENU_BACK"));
  EXPECT_EQ(Top(Menu), First);
  EXPECT_TRUE(First->IsInteractive());
  ASSERT_TRUE(First->ContainerClip) << "loaded again";
  EXPECT_TRUE(First->ContainerClip->GetVisible());
  EXPECT_EQ(Second->ContainerClip, nullptr) << "the popped screen's clip is unloaded";
  EXPECT_EQ(PostedSounds(), (std::vector<FString>{TEXT("Shared_5")}));

  // The back action requested on the last screen closes the menu: its closing sounds, the locks gone.
  SetActionValue(Actions, TEXT("Menu_Back"), 1.f);
  // This way back is polled: the action's value set above takes effect when the menu ticks,
  // whereas the broadcast earlier acted at once.
  Menu->Tick(0.1f);
  EXPECT_EQ(PostedSounds(), (std::vector<FString>{TEXT("Own_8"), TEXT("Shared_9")}));
  EXPECT_FALSE(Component->IsMenuOpen());
  EXPECT_FALSE(GMenuIsOpen);
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Movement"))));
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Menu"))));
  // The closed menu lets go of the movie, while the fixture keeps its own pointer for the check
  // that follows.
  EXPECT_EQ(Menu->mMoviePlayer, nullptr);
  EXPECT_EQ(Movie->Translator, Game->UIComponentManager->GetHUD()) << "the translator is the HUD's again";
}

TEST_F(UIMenuFrameTest, AMenuThatCannotBeClosedStaysOnItsLastScreen) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  // The flag is set on the open menu, so it is consulted at the time of going back. On the last
  // screen Back then has nothing to pop and must not close.
  Menu->mMenuFlags |= UGloamUIMenu::MENU_CannotClose;
  Menu->Back();
  EXPECT_TRUE(Component->IsMenuOpen());
  EXPECT_EQ(Menu->mScreenManager->GetTotalScreenCount(), 1);
}

TEST_F(UIMenuFrameTest, ACloseADialogRefusesIsRetriedWhenTheLastDialogHasGone) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UMenuFrameTestScreen* Screen = Top(Menu);
  Screen->bRefuseLeave = TRUE;
  Menu->RequestClose();
  // A refused request is not forgotten: the menu stays marked as closing while the component still
  // has it open, and that mark is what the later broadcast picks up.
  EXPECT_TRUE(Menu->IsClosing());
  EXPECT_TRUE(Component->IsMenuOpen());
  // The permission has to come before the broadcast, or the retry would be refused as well. No
  // real dialog is needed; the message alone sets off the retry.
  Screen->bRefuseLeave = FALSE;
  Publish(BROADCAST_UINoDialogLeft, nullptr);
  EXPECT_FALSE(Component->IsMenuOpen());
}

TEST_F(UIMenuFrameTest, SelectionSoundsFollowTheDirectionAndAWrapCountsAsDown) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UMenuFrameTestScreen* Screen = Top(Menu);
  PostedSounds();
  struct FCase {
    INT From, To;
    std::vector<FString> Sounds;
  };
  // Kind 1 is the sound for down and kind 0 for up. With five entries, 4 to 0 wraps forward and
  // sounds like 0 to 1, while 0 to 4 wraps back and sounds like 1 to 0. Choosing the same entry
  // again is silent.
  const FCase Cases[] = {
      {0, 1, {TEXT("Shared_1")}}, {1, 0, {TEXT("Shared_0")}}, {4, 0, {TEXT("Shared_1")}}, {0, 4, {TEXT("Shared_0")}}, {2, 2, {}},
  };
  for (const FCase& Case : Cases) {
    // The start index is written directly, so every case begins at its own place without a sound
    // of its own.
    Screen->SelectedIndex = Case.From;
    Screen->SetCurrentOption(Case.To, Case.To);
    EXPECT_EQ(PostedSounds(), Case.Sounds) << Case.From << " to " << Case.To;
  }
}

TEST_F(UIMenuFrameTest, TheBackActionSitsInTheContextBarWithMouseAndKeyboardAndOnTheBackButtonWithAPad) {
  // Set before the menu opens, because the first screen sorts its actions between bar and button
  // as it comes up.
  GUsingKeyboardMouse = 1;
  UMenuFrameTestMenu* Menu = OpenMenu();
  UMenuFrameTestScreen* Screen = Top(Menu);
  ASSERT_TRUE(Screen->BackButtonClip);
  EXPECT_FALSE(Screen->BackButtonClip->GetVisible());
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("Menu_Back")));
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("GameMenu_Open"))) << "the game menu's own action";

  GUsingKeyboardMouse = 0;
  // The test follows the switch with both calls itself: one collects the prompts again, the other
  // brings the button into line with the input device.
  Screen->RefreshContextActions();
  Screen->OnInputModeChanged();
  EXPECT_TRUE(Screen->BackButtonClip->GetVisible());
  // The button receives the action's name rather than a label.
  EXPECT_EQ(Screen->BackButtonClip->GetString(TEXT("actionText")), FString(TEXT("Menu_Back")));
  EXPECT_FALSE(Menu->mContextBar->HasAction(TEXT("Menu_Back")));
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("GameMenu_Open")));
}

TEST_F(UIMenuFrameTest, ARecapScreenRefreshesItsPromptsAndUntiltsTheFrameAsItComesAndGoes) {
  GUsingKeyboardMouse = 1;
  UMenuFrameTestMenu* Menu = OpenMenu();
  Menu->mTiltSettings = ConstructObject<UGloamUITiltSettings>(Menu);
  Menu->mTiltSettings->ShortListMaxAngle = 10;
  Menu->mTiltSettings->ShortListItemLimit = 8;
  Menu->TiltWithList(4, 2, FALSE);
  // A precondition: without a tilt to begin with, the zero checked later would prove nothing.
  // Entry 2 of last index 4 is halfway, and half of 10 degrees is 5.
  ASSERT_EQ(Menu->mRotationHolder->GetFloat(TEXT("rotationX")), 5.f);
  Menu->OpenScreen(UMenuFrameTestRecapScreen::StaticClass(), TRUE, nullptr);
  auto* Recap = Cast<UMenuFrameTestRecapScreen>(Menu->mScreenManager->GetTopScreen());
  ASSERT_TRUE(Recap && Recap->IsInteractive());
  // A whole second lets the return to zero run to its end; the angle is checked only after that.
  Movie->TickMovie(1.f);
  EXPECT_EQ(Menu->mRotationHolder->GetFloat(TEXT("rotationX")), 0.f) << "a recap does not tilt with a list";
  ASSERT_TRUE(Recap->BackButtonClip);
  EXPECT_FALSE(Recap->BackButtonClip->GetVisible());
  EXPECT_TRUE(Menu->mContextBar->HasAction(TEXT("Menu_Back")));

  // The player took a pad up: leaving, the screen moves the back action onto its button.
  GUsingKeyboardMouse = 0;
  // Nothing else is called after the switch of device, so the deactivation itself has to collect
  // the prompts again and update the button.
  Recap->Deactivate();
  EXPECT_TRUE(Recap->BackButtonClip->GetVisible());
  EXPECT_FALSE(Menu->mContextBar->HasAction(TEXT("Menu_Back")));
}

TEST_F(UIMenuFrameTest, AScreensActionGroupIsFreeOnlyWhileItIsActive) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UMenuFrameTestScreen* Screen = Top(Menu);
  Screen->Deactivate();
  // The group is changed while the screen is inactive, and the second Deactivate then applies the
  // lock to the new group. Journal is not among the groups the menu allows.
  Screen->mActionGroup = FName(TEXT("Journal"));
  Screen->Deactivate();
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Journal"))));
  Screen->Activate();
  EXPECT_FALSE(Actions->IsGroupLocked(FName(TEXT("Journal"))));
  Screen->Deactivate();
  EXPECT_TRUE(Actions->IsGroupLocked(FName(TEXT("Journal"))));
}

// The UI package's texts by "section.key".
class FMenuTexts : public FLocalizedTextSource {
public:
  TMap<FString, FString> Texts;
  // Answers for the UI package alone, compared without regard to case. The output is written only
  // on a hit, so a miss leaves the caller's string as it was.
  UBOOL FindLocalizedText(const TCHAR* _Package, const TCHAR* _Section, const TCHAR* _Key, FString& _Out) const override {
    if (appStricmp(_Package, GLOAM_UI_TEXT_PACKAGE) != 0) return FALSE;
    const FString* Text = Texts.Find(FString::Printf(TEXT("%s.%s"), _Section, _Key));
    if (Text) _Out = *Text;
    return Text != nullptr;
  }
};

TEST_F(UIMenuFrameTest, TranslationLooksInTheScreenTheMenuThenBothGlobalSections) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UMenuFrameTestScreen* Screen = Top(Menu);
  Screen->mLocalizationSection = TEXT("ScreenTexts");
  Menu->mLocalizationSection = TEXT("MenuTexts");
  FMenuTexts Texts;
  // The source is a local object and the global keeps a pointer to it, so it must be unset before
  // the test ends. The checks in between are EXPECTs, which do not leave the function early.
  appSetLocalizedTextSource(&Texts);
  Texts.Texts.Set(TEXT("MenuTexts.Key"), TEXT("menu's"));
  Texts.Texts.Set(TEXT("1ddecc23-c03e-485d-9ad9-7c7b41acfb80_txt.Second"), TEXT("second's"));
  EXPECT_EQ(Screen->LocalizeText(TEXT("Key")), FString(TEXT("menu's"))) << "the screen's section lacks it";
  Texts.Texts.Set(TEXT("ScreenTexts.Key"), TEXT("screen's"));
  // The menu's text is still there, so this shows the order of the search and not just a fallback.
  // It also shows that the earlier answer was not kept.
  EXPECT_EQ(Screen->LocalizeText(TEXT("Key")), FString(TEXT("screen's")));
  // Neither the screen's nor the menu's section has this key, so the answer comes from a global
  // section.
  EXPECT_EQ(Menu->Translate(TEXT("Second")), FString(TEXT("second's")));
  // A key found nowhere comes back with a question mark in front, which keeps a missing text
  // visible on screen.
  EXPECT_EQ(Menu->Translate(TEXT("MenuFrameTest_Nowhere")), FString(TEXT("?MenuFrameTest_Nowhere")));
  appSetLocalizedTextSource(nullptr);
}

TEST_F(UIMenuFrameTest, BreadcrumbsShowAllButTheNewest) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UGFxObject* Stacker = Menu->mBreadcrumbStacker;
  ASSERT_TRUE(Stacker);
  EXPECT_EQ(Stacker->GetString(TEXT("stackOrientation")), FString(TEXT("Right")));
  // False both for a crumb that is hidden and for one that was never made; the checks for null
  // below tell the two apart.
  auto Visible = [&](INT _Index) {
    UGFxObject* Crumb = Stacker->GetObject(FString::Printf(TEXT("breadcrumbTxt%d_mc"), _Index));
    return Crumb && Crumb->GetVisible();
  };
  EXPECT_TRUE(Visible(0)) << "one screen shows its crumb";
  Menu->OpenScreen(UMenuFrameTestScreen::StaticClass(), TRUE, nullptr);
  Menu->OpenScreen(UMenuFrameTestScreen::StaticClass(), TRUE, nullptr);
  EXPECT_TRUE(Visible(0));
  EXPECT_TRUE(Visible(1));
  EXPECT_EQ(Stacker->GetObject(TEXT("breadcrumbTxt2_mc")), nullptr);
  // Three screens are open, yet the stack holds two crumbs: the newest screen gets no clip at all,
  // not merely a hidden one.
  EXPECT_EQ(Stacker->GetObject(TEXT("stack"))->GetElementCount(), 2);
  Menu->PopScreen();
  Menu->PopScreen();
  // Back to a single screen, which is the exception to the rule: it shows its own crumb although
  // it is the newest.
  EXPECT_TRUE(Visible(0));
  EXPECT_EQ(Stacker->GetObject(TEXT("breadcrumbTxt1_mc")), nullptr);
}

TEST_F(UIMenuFrameTest, TheListTiltAndTheParticleShift) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  Menu->mTiltSettings = ConstructObject<UGloamUITiltSettings>(Menu);
  Menu->mTiltSettings->ShortListMaxAngle = 10;
  Menu->mTiltSettings->ShortListItemLimit = 8;
  Menu->mTiltSettings->LongListMinAngle = -20;
  UGFxObject* Holder = Menu->mRotationHolder;
  struct FCase {
    INT Last, Selected;
    FLOAT Angle;
  };
  // Selected beyond the last is ignored (the angle stays); a long list takes the long angles.
  const FCase Cases[] = {{4, 2, 5.f}, {4, 5, 5.f}, {0, 0, 0.f}, {9, 9, 0.f}, {9, 0, -20.f}};
  // The order of the cases matters: the one with selection 5 of last 4 expects the 5 degrees left
  // by the case before it. Last index 4 is within the limit of 8 and takes the short angles; 9 is
  // beyond it, so entry 0 takes the long minimum of -20.
  for (const FCase& Case : Cases) {
    Menu->TiltWithList(Case.Last, Case.Selected, FALSE);
    EXPECT_EQ(Holder->GetFloat(TEXT("rotationX")), Case.Angle) << Case.Last << ", " << Case.Selected;
  }
  UGFxObject* Counter = Movie->CreateObject(TEXT("MovieClip"));
  Menu->AddCounterTiltClip(Counter);
  Menu->TiltWithList(4, 2, FALSE);
  // A counter clip gets the opposite angle, -5 against the holder's 5, so that its content can
  // stay upright while the frame tilts.
  EXPECT_EQ(Counter->GetFloat(TEXT("rotationX")), -5.f);
  Menu->ResetListTilt(FALSE);
  EXPECT_EQ(Holder->GetFloat(TEXT("rotationX")), 0.f);

  Menu->mShiftParticlesSettings = ConstructObject<UGloamUIShiftParticlesSettings>(Menu);
  Menu->mShiftParticlesSettings->ListShiftMax = 10;
  Menu->mShiftParticlesSettings->ListDuration = 0.5f;
  UGFxObject* Clip = Movie->GetVariableObject(TEXT("menu_mc"))->CreateEmptyMovieClip(TEXT("particleGenerator_mc"));
  // Reporting the clip by name and path is what makes the menu create a generator for it.
  ASSERT_TRUE(Menu->WidgetInitialized(FName(TEXT("particleGenerator_mc")), FName(TEXT("menu_mc.particleGenerator_mc")), Clip));
  ASSERT_EQ(Menu->mParticleGenerators.Num(), 1);
  UGloamUIParticleGenerator* Generator = Menu->mParticleGenerators(0);
  Generator->SetPosition(0.f, 100.f);
  // The fraction is dropped: a range of 10 over 3 gives 3, not 3.33, which takes the generator
  // from 100 to 103. The tick of one second outlasts the half-second move.
  Menu->ShiftParticlesWithList(3, FALSE);
  Movie->TickMovie(1.f);
  EXPECT_FLOAT_EQ(Generator->GetDisplayY(), 103.f) << "(10 - 0) / 3 is 3";
  // The opposite direction takes the same 3 off the shifted place, ending at 100 rather than at
  // 97.
  Menu->ShiftParticlesWithList(3, TRUE);
  Movie->TickMovie(1.f);
  EXPECT_FLOAT_EQ(Generator->GetDisplayY(), 100.f);
}

TEST_F(UIMenuFrameTest, TheHelpLineAndTheBackgroundImage) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  // An empty text hides the whole line instead of leaving an empty field.
  Menu->SetHelpText(FString(), FALSE);
  EXPECT_FALSE(Menu->mHelpFieldClip->GetVisible());
  Menu->SetHelpText(TEXT("Help"), FALSE);
  EXPECT_TRUE(Menu->mHelpFieldClip->GetVisible());
  EXPECT_EQ(Menu->mHelpFieldClip->GetObject(TEXT("textField"))->GetText(), FString(TEXT("Help")));

  Menu->SetBackgroundImage(TEXT("img://Pack.Image"), FALSE);
  UGFxObject* Background = Movie->CreateObject(TEXT("MovieClip"));
  ASSERT_TRUE(Menu->WidgetInitialized(FName(TEXT("backgroundImage_mc")), FName(TEXT("menu_mc.backgroundImage_mc")), Background));
  EXPECT_EQ(Background->GetString(TEXT("source")), FString(TEXT("img://Pack.Image"))) << "the path waits for its clip";
  // The clip's value is altered behind the menu's back, so a later write can be told from no
  // write.
  Background->SetString(TEXT("source"), TEXT("changed"));
  // Differs from the current path in case alone and counts as the same image, so nothing is
  // written. The TRUE in the second call forces the write, with the new spelling.
  Menu->SetBackgroundImage(TEXT("IMG://pack.image"), FALSE);
  EXPECT_EQ(Background->GetString(TEXT("source")), FString(TEXT("changed")));
  Menu->SetBackgroundImage(TEXT("IMG://pack.image"), TRUE);
  EXPECT_EQ(Background->GetString(TEXT("source")), FString(TEXT("IMG://pack.image")));
}

TEST_F(UIMenuFrameTest, TheCreditsMenuPlaysItsOwnOpeningAndClosingSounds) {
  auto* Credits = ConstructObject<UGloamUICreditsMenu>(Game);
  Credits->mSoundSet = Shared;
  Credits->mMenuSoundSet = Own;
  // One credits event is given to each set: opening, kind 6, is looked up in the menu's own set
  // and closing, kind 9, in the shared one. Kinds 7 and 8 have none and fall back to the ordinary
  // lists.
  Own->mCreditsOpenEvent = MakeEvent(TEXT("OwnCreditsOpen"));
  Shared->mCreditsCloseEvent = MakeEvent(TEXT("SharedCreditsClose"));
  EXPECT_EQ(Credits->GetMenuSound(6), Own->mCreditsOpenEvent);
  EXPECT_EQ(Credits->GetMenuSound(9), Shared->mCreditsCloseEvent);
  EXPECT_EQ(Credits->GetMenuSound(7), Shared->mMenuSounds(7)) << "no credits event: the base's";
  EXPECT_EQ(Credits->GetMenuSound(8), Own->mMenuSounds(8));
  EXPECT_EQ(Credits->GetMenuSound(5), Shared->mMenuSounds(5));
  // The menu's own set still holds an opening event, yet the result is null: the shared set is
  // required even for sounds that come from the other one.
  Credits->mSoundSet = nullptr;
  EXPECT_EQ(Credits->GetMenuSound(6), nullptr) << "no shared set: no sound at all";
}

}  // namespace

namespace {

TEST_F(UIMenuFrameTest, WithMouseAndKeyboardTheCursorShowsForADialogAndForAMenuAndStaysForTheMenuAfterTheDialog) {
  FViewport Viewport(nullptr);
  // The viewport is a local of this test, so the engine's pointer to it is cleared again at the
  // end.
  Engine->GameViewportFrame = &Viewport;
  GUsingKeyboardMouse = 1;
  auto* Dialogs = Game->UIComponentManager->GetComponent<UGloamUIDialogManager>(GLOAMUI_DialogManager);
  ASSERT_TRUE(Dialogs);
  auto Ask = [&]() {
    UGloamUIDialog* Dialog = UGloamUIDialogManager::CreateDialog(Dialogs, GLOAMDIALOG_Ok, TEXT("Title"), 3, 1, UGFxPopUp::StaticClass(), 0.f);
    Dialogs->PushDialog(Dialog);
    return Dialog;
  };
  // Closing starts an outro that takes some frames. No animation reports its end here, so the test
  // does so itself for as long as the dialog still has its clip.
  auto Answer = [&](UGloamUIDialog* _Dialog) {
    Dialogs->CloseDialog(_Dialog, DIALOGRESULT_Confirmed);
    for (INT Frame = 0; Frame < 5; ++Frame) {
      Dialogs->Update(0.1f);
      if (_Dialog->Clip) _Dialog->OnOutroFinished();
    }
  };
  // One full round of asking and answering comes first, to show that the cursor does not linger
  // after a dialog with no menu behind it.
  Answer(Ask());
  EXPECT_FALSE(Viewport.IsCursorVisible()) << "no menu: the cursor goes with the last dialog";
  UGloamUIDialog* Dialog = Ask();
  EXPECT_TRUE(Viewport.IsCursorVisible());
  Answer(Dialog);

  UMenuFrameTestMenu* Menu = OpenMenu();
  EXPECT_TRUE(Viewport.IsCursorVisible());
  // The UI state is set by hand to what it is with a menu up, before the dialog comes and goes
  // over it.
  Game->UIComponentManager->SetUIState(UIState_Menu);
  Answer(Ask());
  EXPECT_TRUE(Viewport.IsCursorVisible()) << "the menu keeps it";
  Menu->RequestClose();
  EXPECT_FALSE(Viewport.IsCursorVisible());
  Engine->GameViewportFrame = nullptr;
}

TEST_F(UIMenuFrameTest, AMeshPreviewUsesTheMovieRendererUntilTheLastLeaves) {
  UMenuFrameTestMenu* Menu = OpenMenu();
  UGFxObject* First = Movie->CreateObject(TEXT("Object"));
  UGFxObject* Second = Movie->CreateObject(TEXT("Object"));
  Menu->AddMeshRendererUser(First);
  Menu->AddMeshRendererUser(Second);
  // Adding a user again must not add a second entry, or one removal would leave the renderer in
  // use.
  Menu->AddMeshRendererUser(First);
  EXPECT_EQ(Movie->MeshTextureResources.Num(), 2) << "a user counts once";
  Movie->MeshRenderer = Movie;  // stands for the spawned renderer
  First->SetString(TEXT("renderTexture"), TEXT("Preview.First"));
  Menu->RemoveMeshRendererUser(First);
  EXPECT_TRUE(First->GetString(TEXT("renderTexture")).IsEmpty()) << "its texture reference cleared";
  // Second still uses the renderer, so it has to survive the first removal.
  EXPECT_TRUE(Movie->MeshRenderer);
  Menu->RemoveMeshRendererUser(Second);
  EXPECT_EQ(Movie->MeshRenderer, nullptr) << "forgotten after the last user";

  // The animation gets the menu as its outer and merely stores the label, the callback's name and
  // the clip; the checks read them back unchanged.
  UGloamUITimelineAnimation* Animation = Menu->CreateTimelineAnimation(TEXT("_Intro"), TEXT("onIntroFinished_CPP"), First);
  ASSERT_TRUE(Animation);
  EXPECT_EQ(Animation->GetOuter(), Menu);
  EXPECT_EQ(Animation->FrameLabel, FString(TEXT("_Intro")));
  EXPECT_EQ(Animation->CallbackMember, FString(TEXT("onIntroFinished_CPP")));
  EXPECT_EQ(Animation->Clip, First);
}

TEST_F(UIMenuFrameTest, TheGameViewportMirrorsTheWorldViewOptionWhileTheMenuShows) {
  FViewport Viewport(nullptr);
  Engine->GameViewportFrame = &Viewport;
  auto* Defaults = UMenuFrameTestMenu::StaticClass()->GetDefaultObject<UMenuFrameTestMenu>();
  for (const UBOOL bWorldView : {TRUE, FALSE}) {
    // The option goes onto the class's default object because OpenMenu constructs the menu itself
    // and a new object starts with its class's defaults. The old value is put back right after the
    // opening, so later menus are not affected.
    const DWORD Saved = Defaults->mMenuFlags;
    if (bWorldView) Defaults->mMenuFlags |= UGloamUIMenu::MENU_WorldView;
    UMenuFrameTestMenu* Menu = OpenMenu();
    Defaults->mMenuFlags = Saved;
    // With the option off the viewport must report FALSE while the menu is open, which shows that
    // the value is mirrored and not simply switched on by opening a menu.
    EXPECT_EQ(Viewport.GetMenuWorldView(), bWorldView);
    Menu->RequestClose();
    EXPECT_FALSE(Viewport.GetMenuWorldView()) << "cleared as the menu shuts down";
  }
  Engine->GameViewportFrame = nullptr;
}

}  // namespace
