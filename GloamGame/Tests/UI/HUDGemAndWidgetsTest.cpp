// The gem cluster, the minimap, the stamina widget and the lock-picking widget on a movie of their
// own in a running game: the gem's clips play only on changes, the focus bar stays off without
// focus, the minimap loads only with a current region and starts toggled by the game's mode, the
// stamina follows the health-bar mode and the lock-picking widget its HUD option.
#include "WorldLifeTestSupport.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamUIComponentManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIGem.h"
#include "GloamUILockpick.h"
#include "GloamUIMiniMap.h"
#include "GloamUIStaminaComponent.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnGFxObjects.h"
#include "UnStringConv.h"
#include "Widgets/GFxGauge.h"
#include "Widgets/GFxHUDComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds each component inside a running game, hands it clips through OnContentLoaded and reads
// the outcome back from clip values and recorded timeline calls. Options live in the platform's
// shared profile: a test edits Profile() in place, then SettingsSaved broadcasts the message on
// which the components take the new values. Time passes for a component through the Update calls a
// test makes, so frame counts and seconds are exact. SetUp builds the stage from symbols that
// carry the frame labels the components play, so no movie asset is needed.
class HUDGemAndWidgetsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game);
    Player = ConstructObject<UGFxMoviePlayer>(Game);
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    FGFxMovie& Movie = *Player->GetMovie();
    FGFxSymbol Gem;
    Gem.TotalFrames = 20;
    // A label gives its name, first frame and length: _Intro covers frames 1 to 10 and _Outro 11
    // to 20, which fills the 20 frames.
    Gem.Labels = {{L"_Intro", 1, 10, L""}, {L"_Outro", 11, 10, L""}};
    Movie.AddSymbol(L"GemLight", Gem);
    Movie.AddSymbol(L"GemDark", Gem);
    FGFxSymbol Bar;
    Bar.TotalFrames = 100;
    Movie.AddSymbol(L"GemHealthBar", Bar);
    FGFxSymbol Pin;
    Pin.TotalFrames = 12;
    // Three labels of four frames each fill the 12 frames, so a pin's state can be read from the
    // label its timeline stands on.
    Pin.Labels = {{L"_Normal", 1, 4, L""}, {L"_Selected", 5, 4, L""}, {L"_Completed", 9, 4, L""}};
    Movie.AddSymbol(L"Tumbler", Pin);
    FGFxSymbol Fail;
    Fail.TotalFrames = 6;
    Fail.Labels = {{L"_Failed", 1, 6, L""}};
    Movie.AddSymbol(L"LockpickPinFail", Fail);
    Movie.AddSymbol(L"LockpickPinSpot", FGFxSymbol());
    // The part after a colon names the symbol that gives the clip its timeline; paths without one
    // are plain containers. Each parent stands in the list before its children.
    Movie.BuildClips({L"Gem_mc", L"Gem_mc.LightGem_mc", L"Gem_mc.LightGem_mc.light_mc:GemLight", L"Gem_mc.LightGem_mc.dark_mc:GemDark",
                      L"Gem_mc.FocusBar_mc", L"Gem_mc.HealthBar_mc:GemHealthBar", L"Lockpick_mc", L"Lockpick_mc.cursor_mc"},
                     Movie.GetStage());
    // Copied by value before a test changes anything, so TearDown has the untouched settings to
    // write back.
    Saved = Profile();
    Publisher = ConstructObject<UBroadcastPublisher>(Game);
    Publisher->SetChannel(BROADCAST_PlatformProfile);
  }
  void TearDown() override {
    // The profile belongs to the platform manager and not to this fixture, so a flag cleared by
    // one test would otherwise still be cleared in the next.
    Profile() = Saved;
    FWorldLifeTest::TearDown();
  }
  // Returns a reference, so flags set through it change the live profile and not a copy.
  static FPlatformProfileSettingsData& Profile() { return UPlatformManager::Get()->GetProfileSettingsData(); }
  // Call it after editing Profile(): the components pick the values up while this message is being
  // handled.
  void SettingsSaved() { Publisher->PublishBoolean(BROADCAST_ProfileSaved, FALSE); }
  UGFxObject* Clip(const wchar_t* _Path, UClass* _Class = nullptr) {
    return Player->Wrap(Player->GetMovie()->GetVariable(_Path), _Class ? _Class : UGFxObject::StaticClass());
  }
  // Keeps only the GotoAndPlay calls, in the order they were made since the clip's last
  // ClearCalls. Comparing the whole list therefore checks the order and also that nothing extra
  // was played.
  static std::vector<std::wstring> Plays(const UGFxObject* _Clip) {
    std::vector<std::wstring> Labels;
    for (const auto& Call : _Clip->GetValue()->GetCalls())
      if (Call.Operation == L"GotoAndPlay") Labels.push_back(Call.Value.String);
    return Labels;
  }
  // An on-demand sub-movie of the component (loadable in the normal game).
  UGFxHUDComponent* AddWidget(UGloamUIComponent* _Owner, const TCHAR* _Clip) {
    auto* Definition = ConstructObject<UGFxMovieDefinition>(UObject::GetTransientPackage(), FName(_Clip));
    // The widget is a real child of the stage wrapped as a HUD component, so its load state can be
    // followed without a movie file behind it.
    auto* SubMovie = Cast<UGFxHUDComponent>(
        Player->Wrap(Player->GetMovie()->GetStage().AddChild(appToWide(_Clip)), UGFxHUDComponent::StaticClass()));
    FGloamUIHUDComponentInfo Info;
    Info.ComponentKind = _Owner->Kind;
    Info.ClipName = FName(_Clip);
    Info.SubMovie = Definition;
    Info.LoadFlags = HUDLOAD_OnDemand;
    SubMovie->SetSubMovieDescription(Info);
    // The component works on its SubMovies list, so the widget has to be in it before the test
    // makes the call that should load it.
    _Owner->SubMovies.AddItem(SubMovie);
    return SubMovie;
  }

  FGFxCallRecorder Recorder;
  AWorldLifeTestGameInfo* Game = nullptr;
  UGFxMoviePlayer* Player = nullptr;
  UBroadcastPublisher* Publisher = nullptr;
  FPlatformProfileSettingsData Saved;
};

TEST_F(HUDGemAndWidgetsTest, TheGemPlaysItsClipsOnlyOnChangesAndABindingReplaysTheState) {
  auto* Gem = ConstructObject<UGloamUIGem>(Game);
  // No clip is bound yet. The gem has to remember the state and play it when the content arrives.
  Gem->SetGemState(GEMSTATE_Shadow, FALSE);
  ASSERT_TRUE(Gem->OnContentLoaded(FName(TEXT("Gem_mc")), Clip(L"Gem_mc")));
  ASSERT_TRUE(Gem->IsReady());
  UGFxObject* Light = Gem->mLightClip;
  UGFxObject* Dark = Gem->mDarkClip;
  ASSERT_TRUE(Light && Dark);
  // Binding first sends the dark clip to its outro and then, as the remembered state is shadow, to
  // its intro.
  EXPECT_EQ(Plays(Dark), (std::vector<std::wstring>{L"_Outro", L"_Intro"})) << "the binding replays the shadow";
  // Drops the two plays of the binding, so the next check sees only what the repeated states
  // cause.
  Dark->GetValue()->ClearCalls();
  Gem->SetGemState(GEMSTATE_Shadow, FALSE);
  Gem->SetGemState(GEMSTATE_Shadow, FALSE);
  EXPECT_TRUE(Plays(Dark).empty()) << "no change";
  // A change from shadow to light plays exactly one label on each clip: the old one goes out, the
  // new one comes in.
  Gem->SetGemState(GEMSTATE_Light, FALSE);
  EXPECT_EQ(Plays(Dark), std::vector<std::wstring>{L"_Outro"});
  EXPECT_EQ(Plays(Light), std::vector<std::wstring>{L"_Intro"});
  Light->GetValue()->ClearCalls();
  Dark->GetValue()->ClearCalls();
  // State 1 is neither light nor shadow. The light clip was showing and goes out; the dark one is
  // out already and must not play its outro again.
  Gem->SetGemState(1, FALSE);
  EXPECT_EQ(Plays(Light), std::vector<std::wstring>{L"_Outro"}) << "an intermediate state shows neither";
  EXPECT_TRUE(Plays(Dark).empty());
  Gem->SetGemState(GEMSTATE_Shadow, FALSE);
  EXPECT_EQ(Plays(Dark), std::vector<std::wstring>{L"_Intro"});
  // Light's calls were not cleared after state 1, so the one _Outro here is still that earlier
  // one. A second entry would mean that leaving the intermediate state played it again.
  EXPECT_EQ(Plays(Light), std::vector<std::wstring>{L"_Outro"}) << "nothing more from the intermediate state";
}

TEST_F(HUDGemAndWidgetsTest, TheGemFollowsItsOptionAndTheFocusBarStaysOffWithoutFocus) {
  // Both options go off before the content is bound, because the binding already applies them to
  // the focus bar and the gem.
  Profile().GameplayFlagsA &= ~PROFILE_FocusOption;
  Profile().SetFocusDisplay(0);
  Profile().HudFlagsB &= ~PROFILE_Gem;
  auto* Gem = ConstructObject<UGloamUIGem>(Game);
  ASSERT_TRUE(Gem->OnContentLoaded(FName(TEXT("Gem_mc")), Clip(L"Gem_mc")));
  EXPECT_EQ(Gem->mFocusBar->GetFloat(TEXT("alpha")), 0.f);
  EXPECT_FALSE(Gem->mGemClip->GetVisible()) << "the option is off";
  // Being shown is not enough: the gem is visible only while the component is shown and its option
  // is on.
  Gem->OnShow();
  EXPECT_FALSE(Gem->mGemClip->GetVisible()) << "shown, still off";
  // Neither a new focus value, nor a frame, nor a save may bring the bar back while the focus
  // option is off.
  Gem->SetFocus(0.5f, 1);
  Gem->Update(0.1f);
  SettingsSaved();
  EXPECT_EQ(Gem->mFocusBar->GetFloat(TEXT("alpha")), 0.f) << "whatever the profile says";
  // The amount and type are still written to the bar's value object while the bar is transparent,
  // so it holds current numbers when it is turned on.
  UGFxObject* Value = Gem->mFocusBar->GetObject(TEXT("value"));
  ASSERT_TRUE(Value);
  EXPECT_EQ(Value->GetFloat(TEXT("value")), 0.5f);
  EXPECT_EQ(Value->GetFloat(TEXT("type")), 1.f);

  Profile().GameplayFlagsA |= PROFILE_FocusOption;
  Profile().HudFlagsB |= PROFILE_Gem;
  SettingsSaved();
  // The display mode is still the 0 set at the start, so the focus option alone decides between
  // alpha 0 and 1 here.
  EXPECT_EQ(Gem->mFocusBar->GetFloat(TEXT("alpha")), 1.f) << "focus available: the profile's mode";
  EXPECT_TRUE(Gem->mGemClip->GetVisible());
  // The other half of the rule: hiding the component hides the gem although its option is now on.
  Gem->OnHide();
  EXPECT_FALSE(Gem->mGemClip->GetVisible());
}

TEST_F(HUDGemAndWidgetsTest, AFadingBarGoesToItsFadedAlphaAfterTheHoldAndAChangeBringsItBack) {
  // In this slot 1 makes the health bar fade when nothing changes; the stamina test below uses 2
  // in the same slot for a bar that is off.
  Profile().HudValues[0] = 1;
  auto* Gem = ConstructObject<UGloamUIGem>(Game);
  Gem->mHealthFadedAlpha = 0.25f;
  Gem->mHealthHoldTime = 1.f;
  ASSERT_TRUE(Gem->OnContentLoaded(FName(TEXT("Gem_mc")), Clip(L"Gem_mc")));
  UGFxObject* Bar = Gem->mHealthBar;
  EXPECT_EQ(Bar->GetFloat(TEXT("alpha")), 1.f);
  // Nine frames of 0.1 s make 0.9 s, just inside the one-second hold. Stopping short of ten keeps
  // the check clear of rounding at the edge.
  for (INT Frame = 0; Frame < 9; ++Frame) Gem->Update(0.1f);
  EXPECT_EQ(Bar->GetFloat(TEXT("alpha")), 1.f) << "within the hold";
  // Eleven more frames bring the total to 2.0 s, well past the hold, which leaves a second for the
  // fade to reach 0.25.
  for (INT Frame = 0; Frame < 11; ++Frame) Gem->Update(0.1f);
  EXPECT_FLOAT_EQ(Bar->GetFloat(TEXT("alpha")), 0.25f);
  Gem->SetHealth(0.4f);
  // No Update runs between SetHealth and this check, so the change itself has to restore the full
  // alpha.
  EXPECT_EQ(Bar->GetFloat(TEXT("alpha")), 1.f);
  EXPECT_FLOAT_EQ(Gem->mHealthBar->Value, 0.4f);
}

TEST_F(HUDGemAndWidgetsTest, TheMinimapLoadsOnlyWithARegionAndStartsToggledByTheGameMode) {
  Profile().HudFlagsB |= PROFILE_MinimapEnabled;
  auto* MiniMap = ConstructObject<UGloamUIMiniMap>(Game);
  UGFxHUDComponent* Widget = AddWidget(MiniMap, TEXT("MiniMap_mc"));
  // The option is on here, so only the missing region can keep the widget from loading.
  MiniMap->SetMap(nullptr);
  MiniMap->OnLevelRestored();
  EXPECT_FALSE(Widget->mLoaded) << "no current region";
  auto* Region = ConstructObject<UGloamMapRegionData>(Game);
  MiniMap->SetMap(Region);
  // Setting the region is enough; no save or level restore has to follow it.
  EXPECT_TRUE(Widget->mLoaded);

  // Bound in the normal game: toggled away until the player asks for it.
  UGFxObject* Content = Player->Wrap(Player->GetMovie()->GetStage().AddChild(L"MiniMapContent"), UGFxMapViewer::StaticClass());
  ASSERT_TRUE(MiniMap->OnContentLoaded(FName(TEXT("MiniMap_mc")), Content));
  // Attaching applies the starting visibility, so it comes after OnContentLoaded has taken the
  // content.
  MiniMap->OnContentAttached(FName(TEXT("MiniMap_mc")));
  EXPECT_TRUE(MiniMap->IsHidden());
  // The toggle is read from the player controller's action map, so a hero with such a controller
  // must exist before the next Update.
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  auto* Controller = Cast<AGloamPlayerController>(Hero->Controller);
  Controller->bIsPlayer = TRUE;
  if (!Controller->mActionMapManager) Controller->mActionMapManager = ConstructObject<UGloamActionMapManager>(Controller);
  const FName Toggle(TEXT("MiniMap_Toggle"));
  // The entry must be set before Find is used, as the next line writes through the pointer Find
  // returns.
  Controller->mActionMapManager->mActionMap.Set(Toggle, FGloamActionMapEntry());
  Controller->mActionMapManager->mActionMap.Find(Toggle)->Value = 1.f;
  MiniMap->Update(0.1f);
  EXPECT_FALSE(MiniMap->IsHidden()) << "toggled on";
  MiniMap->OnContentAttached(FName(TEXT("MiniMap_mc")));
  MiniMap->OnContentAttached(FName(TEXT("MiniMap_mc")));
  // The action's value is still 1, so this one Update toggles again. If each binding added a hide
  // request of its own, a single toggle would take back only one and the map would stay hidden.
  MiniMap->Update(0.1f);
  EXPECT_FALSE(MiniMap->IsHidden()) << "two bindings hold one toggle request, which the toggle takes back";

  // The option off hides it; the toggle then does nothing.
  Profile().HudFlagsB &= ~PROFILE_MinimapEnabled;
  SettingsSaved();
  // The second save must not add a second hide request, or the single save further down could not
  // bring the map back.
  SettingsSaved();
  EXPECT_TRUE(MiniMap->IsHidden());
  // The toggle action still has the value 1, so with the option on the next Update would flip this
  // flag. Remembering it shows that the press is ignored.
  const UBOOL bToggled = MiniMap->bMiniMapToggledOn;
  MiniMap->Update(0.1f);
  EXPECT_EQ(MiniMap->bMiniMapToggledOn, bToggled);
  Profile().HudFlagsB |= PROFILE_MinimapEnabled;
  SettingsSaved();
  // The expected visibility follows the toggle flag as it was before the option went off: toggled
  // on means not hidden.
  EXPECT_EQ(MiniMap->IsHidden(), !bToggled) << "one save brings the option back";

  // The rotation option switches the viewer's mode as the settings are saved; the journal borrows
  // the viewer and gives it back bound to the minimap.
  UGloamMapViewer* Viewer = Game->UIComponentManager ? Game->UIComponentManager->GetMapViewer() : nullptr;
  ASSERT_TRUE(Viewer);
  EXPECT_EQ(Viewer->mMapViewerClip, Content) << "bound as the widget came";
  Profile().HudFlagsB &= ~PROFILE_MinimapRotation;
  SettingsSaved();
  // Checking both directions shows that the mode follows the flag and does not just keep the one
  // it started with.
  EXPECT_EQ(Viewer->GetMode(), GLOAMMAP_MinimapNorth);
  Profile().HudFlagsB |= PROFILE_MinimapRotation;
  SettingsSaved();
  EXPECT_EQ(Viewer->GetMode(), GLOAMMAP_MinimapTurning);
  auto* Menus = ConstructObject<UBroadcastPublisher>(Game);
  // The mask keeps the upper 16 bits of the message id, which name the channel, and clears the
  // lower 16. An id of 0x00050003 would give channel 0x00050000, so one publisher can send both
  // the opened and the closed message.
  Menus->SetChannel(BROADCAST_UIMenuOpened & (INT)0xFFFF0000);
  Menus->PublishInteger(BROADCAST_UIMenuOpened, 33);
  EXPECT_EQ(Viewer->GetMode(), GLOAMMAP_Idle) << "the journal's open resets it";
  Menus->PublishInteger(BROADCAST_UIMenuClosed, 33);
  // Closing has to work the mode out again from the rotation option, which is still on, since the
  // open left the viewer idle.
  EXPECT_EQ(Viewer->GetMode(), GLOAMMAP_MinimapTurning);
  EXPECT_EQ(Viewer->mMapViewerClip, Content) << "bound to the minimap again";

  // In challenge mode it is shown at once.
  AGloamGameInfo* Normal = GCurrentGameInfo;
  auto* Challenge = ConstructObject<AGloamChallengeModeGameInfo>(Level->GetLevel());
  // The start state is chosen from the current game info while the widget is bound, so the global
  // is replaced around the binding and put back after it.
  GCurrentGameInfo = Challenge;
  auto* ChallengeMap = ConstructObject<UGloamUIMiniMap>(Game);
  ASSERT_TRUE(ChallengeMap->OnContentLoaded(FName(TEXT("MiniMap_mc")), Content));
  ChallengeMap->OnContentAttached(FName(TEXT("MiniMap_mc")));
  GCurrentGameInfo = Normal;
  EXPECT_TRUE(ChallengeMap->bMiniMapToggledOn);
  // Unlike in the normal game above, no toggle press and no Update come before this.
  EXPECT_FALSE(ChallengeMap->IsHidden());
}

TEST_F(HUDGemAndWidgetsTest, TheStaminaWidgetStaysAwayWhileTheHealthBarIsOff) {
  auto* Stamina = ConstructObject<UGloamUIStaminaComponent>(Game);
  UGFxHUDComponent* Widget = AddWidget(Stamina, TEXT("Stamina_mc"));
  Profile().HudValues[0] = 2;
  // The request is remembered although nothing is shown: the save below brings the widget up
  // without a second SetEnabled.
  Stamina->SetEnabled(TRUE);
  EXPECT_FALSE(Stamina->bStaminaShown);
  EXPECT_FALSE(Widget->mLoaded);
  Profile().HudValues[0] = 1;
  SettingsSaved();
  EXPECT_TRUE(Stamina->bStaminaShown);
  EXPECT_TRUE(Widget->mLoaded);
  UGFxObject* Content = Player->Wrap(Player->GetMovie()->GetStage().AddChild(L"StaminaContent"), UGFxObject::StaticClass());
  // Loading the sub-movie and receiving its content are two steps. The intro can play only now, as
  // there was no clip for it before.
  ASSERT_TRUE(Stamina->OnContentLoaded(FName(TEXT("Stamina_mc")), Content));
  EXPECT_EQ(Plays(Content), std::vector<std::wstring>{L"_Intro"});
  Stamina->SetEnabled(TRUE);
  // The clip's calls are not cleared in this test, so the list is its whole history and a repeated
  // intro would make it 2.
  EXPECT_EQ(Plays(Content).size(), 1u) << "enabled already";
  Stamina->SetEnabled(FALSE);
  EXPECT_EQ(Plays(Content), (std::vector<std::wstring>{L"_Intro", L"_Outro"}));
  // Either is accepted: the unload may have happened or may still be waiting.
  EXPECT_TRUE(Widget->mUnloadPending || !Widget->mLoaded);
  // A UI reset leaves it hidden until the stamina enables it again.
  Stamina->SetEnabled(TRUE);
  Stamina->ResetHideCounters();
  // The reset drops the request itself and not just the display. That is why the save below, with
  // the bar mode still at 1, finds nothing to show again.
  EXPECT_FALSE(Stamina->bStaminaEnabled);
  EXPECT_FALSE(Stamina->bStaminaShown);
  SettingsSaved();
  EXPECT_FALSE(Stamina->bStaminaShown);
}

TEST_F(HUDGemAndWidgetsTest, TheLockpickWidgetFollowsTheOptionOfItsModeAndIgnoresPinsOutOfRange) {
  Profile().HudFlagsB |= PROFILE_Picklock | PROFILE_SearchFrame;
  auto* Lockpick = ConstructObject<UGloamUILockpick>(Game);
  ASSERT_TRUE(Lockpick->OnContentLoaded(FName(TEXT("Lockpick_mc")), Clip(L"Lockpick_mc")));
  // The first argument is the mode and the second the number of tumblers. Mode 0 answers to the
  // picklock option, mode 1 to frame search and others, like 5 below, to neither.
  Lockpick->SetTumblers(0, 3);
  EXPECT_EQ(Lockpick->mClip->GetFloat(TEXT("alpha")), 1.f);
  Profile().HudFlagsB &= ~PROFILE_Picklock;
  SettingsSaved();
  EXPECT_EQ(Lockpick->mClip->GetFloat(TEXT("alpha")), 0.f) << "turned off while picking";
  // The picklock option is still off. Switching the mode works out the alpha again at once, with
  // no save in between.
  Lockpick->SetTumblers(1, 2);
  EXPECT_EQ(Lockpick->mClip->GetFloat(TEXT("alpha")), 1.f) << "frame search has its own option";
  Lockpick->SetTumblers(5, 2);
  Profile().HudFlagsB &= ~PROFILE_SearchFrame;
  // By now both options are off, so a visible widget shows that mode 5 looks at neither.
  SettingsSaved();
  EXPECT_EQ(Lockpick->mClip->GetFloat(TEXT("alpha")), 1.f) << "any other mode always shows";

  // With two tumblers the valid indices are 0 and 1, so -1 and 2 are the nearest values outside on
  // either side. Each call must ignore them and leave the real pins alone.
  for (const INT Pin : {-1, 2}) {
    Lockpick->MarkPinCompleted(Pin);
    Lockpick->PlayPinFailed(Pin);
    Lockpick->SetPinSpotAlpha(Pin, 1.f);
  }
  EXPECT_FALSE(Lockpick->IsTumblerCompleted(0) || Lockpick->IsTumblerCompleted(1));
  Lockpick->MarkPinCompleted(1);
  EXPECT_TRUE(Lockpick->IsTumblerCompleted(1));
  // Stops the test before a tumbler clip is fetched and dereferenced, should the count be wrong.
  ASSERT_EQ(Lockpick->GetTumblerCount(), 2);
  // The completed state has to reach the clip's timeline as well as the component's own record.
  EXPECT_EQ(Lockpick->GetTumblerClip(1)->GetCurrentLabel(), FString(TEXT("_Completed")));
  // Closing and opening again clears the pins.
  Lockpick->Close(TRUE);
  Lockpick->Open();
  EXPECT_EQ(Lockpick->GetTumblerCount(), 0);
  Lockpick->OnSubMovieUnloaded(FName(TEXT("Lockpick_mc")));
  // After the unload the component must hold no pointer to clips that went with the sub-movie.
  EXPECT_EQ(Lockpick->mClip, nullptr);
  EXPECT_EQ(Lockpick->mCursor, nullptr);
}

}  // namespace
