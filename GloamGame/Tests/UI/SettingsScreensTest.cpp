// The audio, gameplay, HUD, PC input, key mapping and gamma settings screens against a menu movie
// of the tests', the profile of the platform manager, an in-memory registry, the game's engine
// object with the input manager among its viewport's interactions, and (where asked) the game's
// audio device.
#include "../Input/PCInputTestSupport.h"
#include "DifficultyTestSupport.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "MenuTestSupport.h"
#include "PlatformManager.h"
#include "PlatformManagerPC.h"
#include "PlatformProfileSettings.h"
#include "PortRegistry.h"
#include "PortServices.h"
#include "Settings/GloamUIAudioSettingsScreen.h"
#include "Settings/GloamUIGammaScreen.h"
#include "Settings/GloamUIGameplaySettingsScreens.h"
#include "Settings/GloamUIPCInputSettingsScreens.h"
#include "Settings/GloamUIPCKeyboardMappingScreen.h"
#include "UnGameViewportClient.h"
#include "UnLocalize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class SettingsScreensTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    Platform = UPlatformManager::Get();
    ASSERT_TRUE(Platform);
    // The PC's profile, which resets the PC screens' groups.
    SavedProfileObject = Platform->mProfileSettings;
    Platform->mProfileSettings = ConstructObject<UPlatformProfileSettingsPC>(UPlatformProfileSettingsPC::StaticClass(), Platform);
    Platform->mProfileSettings->Init();
    SavedProfile = Platform->GetProfileSettingsData();
    Platform->GetProfileSettingsData() = FPlatformProfileSettingsData();
    Engine = ConstructObject<UGloamEngine>();
    Engine->AddToRoot();
    Engine->GameViewport = ConstructObject<UGameViewportClient>(Engine);
    SavedEngine = GEngine;
    GEngine = Engine;
    MakeInput();
    Engine->GameViewport->GlobalInteractions.AddItem(Manager);
    Menu = ConstructObject<UGloamUIMenu>(UGloamUIMenu::StaticClass());
    Menu->AddToRoot();
    Movie = StartMenuMovie(Menu);
    Menu->Initialize(Movie);
    Menu->mActionMapManager = MakeMenuActions(Menu, {TEXT("Menu"), TEXT("GameMenu_Open"), TEXT("Menu_Confirm")});
  }
  void TearDown() override {
    if (Engine->AudioDevice) Engine->AudioDevice = nullptr;
    GEngine = SavedEngine;
    Engine->RemoveFromRoot();
    Menu->RemoveFromRoot();
    Platform->GetProfileSettingsData() = SavedProfile;
    Platform->mProfileSettings = SavedProfileObject;
    GKeyCaptureActive = FALSE;
    FPCInputTest::TearDown();
  }

  template <class TScreen> TScreen* MakeScreen() {
    auto* Screen = ConstructObject<TScreen>(TScreen::StaticClass(), Menu);
    Screen->Menu = Menu;
    Screen->ListClip = Menu->CreateMovieObject(TEXT("Object"));
    Screen->RefreshList();
    return Screen;
  }
  UGloamAudioDevice* UseAudioDevice() {
    auto* Device = ConstructObject<UGloamAudioDevice>(Engine);
    Engine->AudioDevice = Device;
    return Device;
  }
  static UGFxObject* Row(UGloamUIListScreen* _Screen, INT _Index) {
    return _Screen->DataProvider ? _Screen->DataProvider->GetElement(_Index).o : nullptr;
  }
  // The option ids of the rows, in order.
  static std::vector<INT> Ids(UGloamUIListScreen* _Screen) {
    std::vector<INT> Out;
    for (INT Index = 0; Index < _Screen->EntryCount; ++Index)
      Out.push_back(Row(_Screen, Index) ? (INT)Row(_Screen, Index)->GetFloat(TEXT("optionID")) : -1);
    return Out;
  }
  FPlatformProfileSettingsData& Profile() { return Platform->GetProfileSettingsData(); }
  static DWORD StoredSensitivity() {
    DWORD Value = 0;
    RegReadDword("mouseSensitivity", PortRegistryInput, Value);
    return Value;
  }

  UPlatformManager* Platform = nullptr;
  UPlatformProfileSettings* SavedProfileObject = nullptr;
  FPlatformProfileSettingsData SavedProfile;
  UGloamEngine* Engine = nullptr;
  UEngine* SavedEngine = nullptr;
  UGloamUIMenu* Menu = nullptr;
  UGloamUITweenableMoviePlayer* Movie = nullptr;
};

// -- Audio -----------------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, AudioListsOnlyTheProfileFlagsWithoutTheDeviceAndEverythingWithIt) {
  auto* Bare = MakeScreen<UGloamUIAudioSettingsScreen>();
  EXPECT_EQ(Ids(Bare), (std::vector<INT>{6, 5}));

  UseAudioDevice();
  UGloamAudioDevice::TrueAudioDetected = FALSE;
  Profile().AudioVolumes[1] = 35.f;
  auto* Screen = MakeScreen<UGloamUIAudioSettingsScreen>();
  EXPECT_EQ(Ids(Screen), (std::vector<INT>{0, 7, 3, 1, 2, 4, 6, 5}));
  EXPECT_FLOAT_EQ(Row(Screen, 2)->GetFloat(TEXT("value")), 35.f) << "the music volume";
  UGFxObject* Reverbs = Row(Screen, 1)->GetObject(TEXT("values"));
  ASSERT_TRUE(Reverbs);
  EXPECT_EQ(Reverbs->GetElementCount(), 2) << "no TrueAudio entry without the hardware";
  // The music slider's value reaches the device's music level, the reverb row's index its option.
  Screen->OnSliderChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_MusicVolume, 150.f);
  EXPECT_FLOAT_EQ(Profile().AudioVolumes[1], 100.f);
  Screen->OnListChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_ConvReverb, 0);
  EXPECT_EQ(UGloamAudioDevice::GetConvolutionReverbSetting(), 0);
  Screen->OnListChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_MixingPreset, 1);
  EXPECT_EQ(Profile().PanningRule, 1);
  // Restoring keeps the language and turns an off reverb into software.
  const FString Language = appGetLanguageExt();
  Screen->RestoreDefaults();
  EXPECT_EQ(FString(appGetLanguageExt()), Language);
  EXPECT_EQ(UGloamAudioDevice::GetConvolutionReverbSetting(), 1);
  EXPECT_FLOAT_EQ(Profile().AudioVolumes[1], 100.f);
  EXPECT_EQ(Profile().PanningRule, 0);
}

TEST_F(SettingsScreensTest, TheLanguageSwitchTakesOnlyAnotherLanguageOfTheGamesList) {
  UseAudioDevice();
  // Localisation folders of the test's own: texts for English and French (in other letter case),
  // and a folder of a language the game does not list.
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "GloamSettingsLanguages";
  std::filesystem::remove_all(Folder);
  for (const char* Name : {"int", "Fra", "HUN"}) std::filesystem::create_directories(Folder / Name);
  const TArray<FString> SavedPaths = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(Folder.string().c_str())});
  UGloamUIAudioSettingsScreen::ResetKnownLanguageExtensions();
  ASSERT_TRUE(appSetLanguageExt(TEXT("INT")));
  const TArray<FString> Languages = UGloamUIAudioSettingsScreen::GetKnownLanguageExtensions();
  EXPECT_EQ(Languages.Num(), 2);
  EXPECT_EQ(Languages(0), FString(TEXT("INT")));
  EXPECT_EQ(Languages(1), FString(TEXT("FRA")));
  auto* Screen = MakeScreen<UGloamUIAudioSettingsScreen>();
  EXPECT_EQ((INT)Row(Screen, 0)->GetFloat(TEXT("value")), 0);
  FString Stored;
  // The movie's index: outside the list, or the language in use, writes nothing.
  for (const INT Index : {-1, 2, 0}) {
    Screen->OnListChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_TextLanguage, Index);
    EXPECT_FALSE(RegReadString("LanguageExt", PortRegistryRoot, Stored)) << Index;
  }
  EXPECT_STREQ(appGetLanguageExt(), "INT");
  // Another language of the list is stored and taken at once.
  Screen->OnListChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_TextLanguage, 1);
  ASSERT_TRUE(RegReadString("LanguageExt", PortRegistryRoot, Stored));
  EXPECT_EQ(Stored, FString(TEXT("FRA")));
  EXPECT_STREQ(appGetLanguageExt(), "FRA");
  EXPECT_EQ((INT)Row(Screen, 0)->GetFloat(TEXT("value")), 1) << "the list is filled again";
  appSetLanguageExt(TEXT("INT"));
  appSetLocalizationPaths(SavedPaths);
  UGloamUIAudioSettingsScreen::ResetKnownLanguageExtensions();
  std::filesystem::remove_all(Folder);
}

TEST_F(SettingsScreensTest, SubtitlesOffTellsTheSubtitlesManagerAndOnDoesNot) {
  auto* UI = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
  UI->Initialize();
  auto* Subtitles = Cast<UGloamUISubtitlesManager>(UI->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
  ASSERT_TRUE(Subtitles);
  FTestLevelBuilder Level(TEXT("SubtitlesSettingsMap"));
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector());
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  GCurrentGameInfo = Game;
  Game->UIComponentManager = UI;
  auto* Screen = MakeScreen<UGloamUIAudioSettingsScreen>();
  Subtitles->bLineShown = 1;
  Screen->OnToggleChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_Subtitles, TRUE);
  EXPECT_TRUE(Subtitles->bLineShown);
  EXPECT_TRUE(Profile().AudioFlags & PROFILE_Subtitles);
  Screen->OnToggleChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_Subtitles, FALSE);
  EXPECT_FALSE(Subtitles->bLineShown);
  EXPECT_FALSE(Profile().AudioFlags & PROFILE_Subtitles);
  Screen->OnToggleChanged(UGloamUIAudioSettingsScreen::AUDIOOPTION_AudioHints, TRUE);
  EXPECT_TRUE(Profile().AudioFlags & PROFILE_HeroVoice);
  Game->UIComponentManager = nullptr;
  GCurrentGameInfo = SavedGame;
}

// -- Gameplay and HUD ------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, FocusModeOffHidesTheFocusBarAndGreysItsRowAtTheNextRefresh) {
  auto* Screen = MakeScreen<UGloamUIGameplayHudSettingsScreen>();
  EXPECT_EQ(Ids(Screen), (std::vector<INT>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 11, 12, 19, 20}));
  EXPECT_FALSE(Row(Screen, 18)->GetBool(TEXT("disabled"))) << "the focus bar's row";
  Screen->OnToggleChanged(0, FALSE);
  EXPECT_EQ(Profile().GetFocusDisplay(), (INT)PROFILEHUD_Off);
  Screen->RefreshList();
  EXPECT_TRUE(Row(Screen, 18)->GetBool(TEXT("disabled")));
  // The lists store the index as the element's display mode.
  Screen->OnListChanged(20, 1);
  EXPECT_EQ(Profile().HudValues[3], 1) << "the weapon bar";

  auto* Hud = MakeScreen<UGloamUIHudSettingsScreen>();
  EXPECT_EQ(Hud->EntryCount, 19) << "no focus mode, no weapon bar";
  EXPECT_EQ(Hud->GetOptionLabelKey(16), FString(TEXT("HudSettings_Picklock")));
  EXPECT_EQ(Hud->GetOptionLabelKey(20), FString());
}

TEST_F(SettingsScreensTest, EachRestoreResetsItsOwnGroup) {
  UGloamUIPCMouseKeyboardSettingsScreen* Mouse = MakeScreen<UGloamUIPCMouseKeyboardSettingsScreen>();
  auto* Gameplay = MakeScreen<UGloamUIGameplaySettingsScreen>();
  auto* GameplayHud = MakeScreen<UGloamUIGameplayHudSettingsScreen>();
  auto* Hud = MakeScreen<UGloamUIHudSettingsScreen>();
  auto* Pad = MakeScreen<UGloamUIPCControllerSettingsScreen>();
  auto Scramble = [&] {
    Profile().HudFlagsB &= ~(PROFILE_Picklock | PROFILE_SearchFrame | PROFILE_MenuNotifications);
    Profile().HudFlagsB |= PROFILE_Gem;
    Profile().GameplayFlagsB = PROFILE_InvertYaw | PROFILE_InvertPitch | PROFILE_PadInvertX;
    Profile().GameplayFlagsA |= PROFILE_AimAssist;
    SetMouseSensitivity(5.f);
  };
  const FPlatformProfileSettingsData Def = Platform->mProfileSettings->GetDefaults();
  Profile().HudFlagsB = Def.HudFlagsB | PROFILE_Picklock | PROFILE_SearchFrame;
  Scramble();
  GameplayHud->RestoreDefaults();
  EXPECT_EQ(Profile().HudFlagsB & (PROFILE_Picklock | PROFILE_SearchFrame), 0u) << "kept as they were";
  EXPECT_TRUE(Profile().HudFlagsB & PROFILE_MenuNotifications);
  EXPECT_EQ(Profile().GameplayFlagsB, (DWORD)(PROFILE_InvertYaw | PROFILE_InvertPitch | PROFILE_PadInvertX));

  Scramble();
  Hud->RestoreDefaults();
  EXPECT_EQ(Profile().HudFlagsB, Def.HudFlagsB) << "the lock-picking and frame-search bits too";

  Scramble();
  Gameplay->RestoreDefaults();
  EXPECT_EQ(Profile().GameplayFlagsB, Def.GameplayFlagsB) << "the mouse's inversions go with the gameplay group";
  EXPECT_EQ(StoredSensitivity(), 500u) << "the mouse sensitivity is not the profile's";

  Scramble();
  Mouse->RestoreDefaults();
  EXPECT_EQ(Profile().GameplayFlagsB, (DWORD)PROFILE_PadInvertX);
  EXPECT_EQ(StoredSensitivity(), 1000u);
  EXPECT_TRUE(Profile().GameplayFlagsA & PROFILE_AimAssist);

  Scramble();
  Pad->RestoreDefaults();
  EXPECT_EQ(Profile().GameplayFlagsB, (DWORD)(PROFILE_InvertYaw | PROFILE_InvertPitch));
  EXPECT_FALSE(Profile().GameplayFlagsA & PROFILE_AimAssist);
  EXPECT_EQ(Profile().HudFlagsB & (PROFILE_Picklock | PROFILE_SearchFrame), Def.HudFlagsB & (PROFILE_Picklock | PROFILE_SearchFrame));
}

TEST_F(SettingsScreensTest, TheMouseSlidersStoreHundredthsOfTheirOwnScale) {
  auto* Mouse = MakeScreen<UGloamUIPCMouseKeyboardSettingsScreen>();
  ResetMouseSensitivity();
  Mouse->RefreshList();
  EXPECT_FLOAT_EQ(Row(Mouse, 0)->GetFloat(TEXT("value")), 9.f) << "the default 1000 shows as 9";
  auto* Gameplay = MakeScreen<UGloamUIGameplaySettingsScreen>();
  const struct {
    UGloamUISettingsScreenBase* Screen;
    INT Id;
    FLOAT Value;
    DWORD Stored;
  } Cases[] = {{Mouse, 0, 0.f, 100u}, {Mouse, 0, 40.f, 4100u}, {Gameplay, 11, 20.f, 2000u}, {Gameplay, 11, 1.f, 100u}};
  for (const auto& Case : Cases) {
    Case.Screen->OnSliderChanged(Case.Id, Case.Value);
    EXPECT_EQ(StoredSensitivity(), Case.Stored) << Case.Value;
  }
  // The stick's sensitivity is a float of the profile; the pad's horizontal inversion an input flag.
  auto* Pad = MakeScreen<UGloamUIPCControllerSettingsScreen>();
  Pad->OnSliderChanged(UGloamUIPCControllerSettingsScreen::PADOPTION_StickSensibility, 0.3f);
  EXPECT_FLOAT_EQ(Profile().GetStickSensitivity(), 0.3f);
  Pad->OnToggleChanged(UGloamUIPCControllerSettingsScreen::PADOPTION_XInvert, TRUE);
  EXPECT_TRUE(Profile().GameplayFlagsB & PROFILE_PadInvertX);
  Mouse->OnToggleChanged(UGloamUIPCMouseKeyboardSettingsScreen::MOUSEOPTION_InvertY, TRUE);
  EXPECT_EQ(Profile().GetInvertFlags(), (BYTE)PROFILE_InvertPitch);
}

TEST_F(SettingsScreensTest, OnlyTheLinkRowsOpenTheirScreens) {
  auto* Stack = ConstructObject<UGloamUIMenuScreenManager>(UGloamUIMenuScreenManager::StaticClass(), Menu);
  Menu->mScreenManager = Stack;
  Stack->Menu = Menu;
  auto Click = [&](UGloamUIListScreen* _Screen, INT _Id) {
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    UGFxObject* Data = Menu->CreateMovieObject(TEXT("Object"));
    Data->SetInt(TEXT("optionID"), _Id);
    Event->SetObject(TEXT("itemData"), Data);
    _Screen->OnListItemClick(Event);
    UGloamUIMenuScreen* Top = Stack->Screens.Num() ? Stack->Screens.Last() : nullptr;
    return Top ? Top->GetClass()->GetName() : FString(TEXT("none"));
  };
  auto* Pad = MakeScreen<UGloamUIPCControllerSettingsScreen>();
  EXPECT_EQ(Click(Pad, 0), FString(TEXT("none")));
  GUsingKeyboardMouse = 0;
  EXPECT_EQ(Click(Pad, 5), FString(TEXT("GloamUIControllerSettingsScreen")));
  auto* Mouse = MakeScreen<UGloamUIPCMouseKeyboardSettingsScreen>();
  EXPECT_EQ(Click(Mouse, 3), FString(TEXT("GloamUIPCKeyboardMappingScreen")));
  Menu->mScreenManager = nullptr;
}

// -- Key mapping -----------------------------------------------------------------------------------

class KeyMappingTest : public SettingsScreensTest {
protected:
  void SetUp() override {
    SettingsScreensTest::SetUp();
    Screen = MakeScreen<UGloamUIPCKeyboardMappingScreen>();
  }
  // A press of the keyboard or the mouse, then a click on the cell.
  void ClickCell(INT _Row, INT _Column) {
    Screen->OnButtonPress(Menu->CreateMovieObject(TEXT("Object")));
    UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
    Event->SetInt(TEXT("row"), _Row);
    Event->SetInt(TEXT("column"), _Column);
    Screen->OnButtonClick(Event);
  }
  FString Cell(INT _Row, INT _Column) { return Row(Screen, _Row)->GetString(FString::Printf(TEXT("keyBind_%d"), _Column)); }
  UBOOL MenuLocked() const { return Menu->mActionMapManager->IsGroupLocked(FName(TEXT("Menu"))); }

  UGloamUIPCKeyboardMappingScreen* Screen = nullptr;
};

TEST_F(KeyMappingTest, BackspaceEmptiesTheCellEscapeKeepsItAndAnyOtherKeyBindsThere) {
  ASSERT_EQ(Screen->EntryCount, 35);
  const FString Jump = Cell(PCACTION_Jump, 0);
  EXPECT_EQ(Jump, Input->GetBindingText(PCACTION_Jump, 0));
  EXPECT_FALSE(Jump.IsEmpty());

  ClickCell(PCACTION_Jump, 0);
  EXPECT_EQ(Cell(PCACTION_Jump, 0), FString(TEXT("...")));
  Screen->OnKeyCaptured(UGloamUIPCKeyboardMappingScreen::KEYMAP_Escape);
  EXPECT_EQ(Cell(PCACTION_Jump, 0), Jump);

  Screen->UpdateScreen(0.f);  // the key is up: the capture ends
  ClickCell(PCACTION_Jump, 0);
  Screen->OnKeyCaptured(UGloamUIPCKeyboardMappingScreen::KEYMAP_Backspace);
  EXPECT_EQ(Input->GetKeyBinding(PCACTION_Jump, 0), PCKEY_None);
  EXPECT_EQ(Cell(PCACTION_Jump, 0), FString());

  // A key of another action binds here too; the other keeps it.
  Screen->UpdateScreen(0.f);
  const INT Forward = Input->GetKeyBinding(PCACTION_MoveForward, 0);
  ClickCell(PCACTION_Jump, 1);
  Screen->OnKeyCaptured(5);  // not a key of the keyboard or the mouse: the capture goes on
  Screen->OnKeyCaptured(Forward);
  EXPECT_EQ(Input->GetKeyBinding(PCACTION_Jump, 1), Forward);
  EXPECT_EQ(Input->GetKeyBinding(PCACTION_MoveForward, 0), Forward);
  Screen->UpdateScreen(0.f);
  ClickCell(PCACTION_Jump, 1);
  Screen->OnKeyCaptured(PCKEY_MiddleMouseButton);
  EXPECT_EQ(Input->GetKeyBinding(PCACTION_Jump, 1), PCKEY_MiddleMouseButton);
}

TEST_F(KeyMappingTest, TheMenuStaysLockedUntilTheCapturedKeyIsReleased) {
  ClickCell(PCACTION_Crouch, 0);
  ASSERT_TRUE(Screen->IsCapturing());
  EXPECT_TRUE(MenuLocked());
  EXPECT_TRUE(GKeyCaptureActive);
  EXPECT_EQ(Manager->mPressListener, Screen->mListener);
  Press(TEXT("C"));
  EXPECT_FALSE(Manager->mPressListener) << "one key a capture";
  Screen->UpdateScreen(0.f);
  EXPECT_TRUE(MenuLocked()) << "the key is still down";
  EXPECT_TRUE(Screen->IsCapturing());
  Release(TEXT("C"));
  Screen->UpdateScreen(0.f);
  EXPECT_FALSE(MenuLocked());
  EXPECT_FALSE(GKeyCaptureActive);
  EXPECT_FALSE(Screen->IsCapturing());
  EXPECT_EQ(Screen->mCapturedKey, PCKEY_None);
}

TEST_F(KeyMappingTest, APadClickOrAClickWithoutAPressOrOutsideTheTableStartsNoCapture) {
  GUsingKeyboardMouse = 0;
  ClickCell(PCACTION_Jump, 0);
  EXPECT_FALSE(Screen->IsCapturing());
  GUsingKeyboardMouse = 1;
  UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
  Event->SetInt(TEXT("row"), 1);
  Screen->OnButtonClick(Event);
  EXPECT_FALSE(Screen->IsCapturing()) << "no press came first";
  for (const auto& [Row, Column] : {std::pair{35, 0}, std::pair{-1, 0}, std::pair{2, 2}}) {
    ClickCell(Row, Column);
    EXPECT_FALSE(Screen->IsCapturing()) << Row << "," << Column;
  }
}

// -- Gamma -----------------------------------------------------------------------------------------

TEST_F(SettingsScreensTest, TheGammaSliderClampsAndMovingItBackSavesNothing) {
  auto* Screen = ConstructObject<UGloamUIGammaScreen>(UGloamUIGammaScreen::StaticClass(), Menu);
  Screen->Menu = Menu;
  UGFxObject* Slider = Menu->CreateMovieObject(TEXT("Object"));
  EXPECT_FALSE(Screen->WidgetInitialized(FName(TEXT("list_mc")), FName(TEXT("x")), Slider));
  Profile().SetGamma(0.25f);
  ASSERT_TRUE(Screen->WidgetInitialized(FName(TEXT("GammaSlider")), FName(TEXT("x")), Slider));
  EXPECT_FLOAT_EQ(Slider->GetFloat(TEXT("value")), 0.25f);
  Screen->BindClips();
  const DWORD Taken = Screen->ProfileChecksum;
  EXPECT_EQ(Taken, UGloamUISettingsScreenBase::GetProfileChecksum());
  UGFxObject* Event = Menu->CreateMovieObject(TEXT("Object"));
  Event->SetFloat(TEXT("value"), 3.f);
  Screen->OnSliderValueChanged(Event);
  EXPECT_FLOAT_EQ(GetDisplayGamma(), 1.f);
  EXPECT_NE(UGloamUISettingsScreenBase::GetProfileChecksum(), Taken);
  Event->SetFloat(TEXT("value"), 0.25f);
  Screen->OnSliderValueChanged(Event);
  EXPECT_EQ(UGloamUISettingsScreenBase::GetProfileChecksum(), Taken) << "nothing left to save";
  Screen->OnSliderValueChanged(nullptr);

  // The boot screen's confirmation marks the calibration even when the gamma stayed.
  auto* Boot = ConstructObject<UGloamUIBootGammaScreen>(UGloamUIBootGammaScreen::StaticClass(), Menu);
  Boot->Menu = Menu;
  ASSERT_TRUE(IsGammaCalibrationDue());
  Boot->ConfirmCalibration();
  EXPECT_FALSE(IsGammaCalibrationDue());
  EXPECT_TRUE(Profile().SystemFlags & PROFILE_GammaCalibrated);
  EXPECT_FALSE(Profile().Group4Flags & PROFILE_AccountPromptDone) << "the member-account answer is a bit of its own";
}

// -- The HUD screen's list ----------------------------------------------------------------------------

TEST_F(SettingsScreensTest, TheHudListHoldsNineteenElementsReadFromTheProfileAsEachIsBuilt) {
  Profile().HudFlagsB |= PROFILE_NpcIndicators;
  Profile().GameplayFlagsA &= ~PROFILE_FocusOption;
  Profile().HudValues[0] = 2;
  Profile().HudValues[1] = 1;
  Profile().HudValues[2] = 0;
  auto* Hud = MakeScreen<UGloamUIHudSettingsScreen>();
  EXPECT_EQ(Ids(Hud), (std::vector<INT>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 10, 11, 15, 16, 17, 18}));
  // The front end shows the stored NPC-indicator bit, and lets it change.
  EXPECT_TRUE(Row(Hud, 3)->GetBool(TEXT("value")));
  EXPECT_FALSE(Row(Hud, 3)->GetBool(TEXT("disabled")));
  // Focus mode off: the focus bar cannot change, but shows its mode.
  UGFxObject* FocusBar = Row(Hud, 14);
  EXPECT_EQ((INT)FocusBar->GetFloat(TEXT("type")), 3);
  EXPECT_TRUE(FocusBar->GetBool(TEXT("disabled")));
  EXPECT_EQ((INT)FocusBar->GetFloat(TEXT("value")), 1);
  EXPECT_EQ((INT)Row(Hud, 13)->GetFloat(TEXT("value")), 2);
  EXPECT_FALSE(Row(Hud, 13)->GetBool(TEXT("disabled")));
  // The fade keys go to the movie as they are.
  UGFxObject* Values = FocusBar->GetObject(TEXT("values"));
  ASSERT_TRUE(Values);
  ASSERT_EQ(Values->GetElementCount(), 3);
  EXPECT_EQ(Values->GetElement(0).s, FString(TEXT("UIHudSettingsFade_AlwaysOn")));
  EXPECT_EQ(Values->GetElement(2).s, FString(TEXT("UIHudSettingsFade_Off")));
  EXPECT_EQ(Hud->CreateFadeOption(12), nullptr);
  EXPECT_TRUE(Hud->CreateFadeOption(15));

  // A difficulty that forbids NPC indicators shows the option off and fixed, the bit kept.
  FTestLevelBuilder Level(TEXT("HudSettingsMap"));
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  GCurrentGameInfo = Game;
  if (!Game->DifficultyManager) Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
  ApplyTestDifficultyLevel(Game->DifficultyManager, UGloamDifficultySettingsAI::AIFLAG_NoNpcIndicators, 0);
  Hud->RefreshList();
  EXPECT_FALSE(Row(Hud, 3)->GetBool(TEXT("value")));
  EXPECT_TRUE(Row(Hud, 3)->GetBool(TEXT("disabled")));
  EXPECT_NE(Profile().HudFlagsB & PROFILE_NpcIndicators, 0u);
  GCurrentGameInfo = SavedGame;
}

}  // namespace
