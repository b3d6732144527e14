// The settings category list and the PC graphics and display screens over a port of the test's
// own: its record, presets, validation and monitor modes, and the applies they are handed.
#include "DialogTestSupport.h"
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUIMainMenu.h"
#include "InGameMenus/GloamUIGameMenu.h"
#include "MenuTestSupport.h"
#include "Menus/GloamUIMenuScreenManager.h"
#include "PortDisplaySettings.h"
#include "SaveTestSupport.h"
#include "Settings/GloamUIPCDisplaySettingsScreen.h"
#include "Settings/GloamUIPCGraphicsSettingsScreen.h"
#include "Settings/GloamUISettingsCategoryScreen.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The ten preset fields of presets 0 to 4, very low to very high.
struct FQuality {
  // The texture quality row runs the other way round: the preset test below finds entry 3 at -1
  // and entry 1 at 1, so entry = 2 - DropMips.
  INT DropMips;
  DWORD Shadow, Filtering;
  BYTE SSR;
  DWORD DOF;
  BYTE POM;
  DWORD SSAA;
  BYTE FXAA, CHS, Tessellation;
};
// Values stand in the member order of FQuality. DropMips differs in each row, so a lookup by
// quality stays unambiguous even after validation has clamped the shadow and cleared the level 11
// options.
const FQuality PresetQualities[5] = {
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {0, 2, 1, 1, 1, 1, 0, 1, 1, 1},
    {-1, 2, 2, 1, 1, 1, 1, 1, 1, 1}, {-2, 3, 3, 1, 1, 1, 2, 1, 1, 1},
};

// Writes the preset fields alone. Gamma, field of view and the display fields keep what the record
// held, which the tests on choosing and restoring presets depend on.
void SetQuality(FPortSettings& _Settings, const FQuality& _Q) {
  _Settings.TextureDropMipLevels = _Q.DropMips;
  _Settings.ShadowResolution = _Q.Shadow;
  _Settings.TextureFiltering = _Q.Filtering;
  _Settings.ScreenSpaceReflection = _Q.SSR;
  _Settings.DOFQuality = _Q.DOF;
  _Settings.POM = _Q.POM;
  _Settings.SSAAQuality = _Q.SSAA;
  _Settings.FXAA = _Q.FXAA;
  _Settings.CHS = _Q.CHS;
  _Settings.Tessellation = _Q.Tessellation;
}

// Must compare the same fields SetQuality writes. A field set but not compared would let a changed
// record still pass for a preset; one compared but not set would keep presets from matching.
UBOOL SameQuality(const FPortSettings& _A, const FPortSettings& _B) {
  return _A.TextureDropMipLevels == _B.TextureDropMipLevels && _A.ShadowResolution == _B.ShadowResolution &&
         _A.TextureFiltering == _B.TextureFiltering && _A.ScreenSpaceReflection == _B.ScreenSpaceReflection &&
         _A.DOFQuality == _B.DOFQuality && _A.POM == _B.POM && _A.SSAAQuality == _B.SSAAQuality && _A.FXAA == _B.FXAA &&
         _A.CHS == _B.CHS && _A.Tessellation == _B.Tessellation;
}

// Left at zero, the last two parameters describe a mono mode on a single display. GetResolutions
// and GetRefreshRates test them only for being nonzero.
FDisplayMode Mode(DWORD _Width, DWORD _Height, DWORD _Refresh, DWORD _Stereo = 0, DWORD _Span = 0) {
  FDisplayMode Made;
  Made.Width = _Width;
  Made.Height = _Height;
  Made.Refresh = _Refresh;
  Made.StereoKind = _Stereo;
  Made.MultiDisplayKind = _Span;
  return Made;
}

// A port that keeps its record, validates as a device without feature level 11 would when told
// so, and counts the applies.
class FTestDisplayPort : public IPortDisplaySettings {
public:
  // The hook captures a raw this, so the port has to stay at one address while it is registered;
  // the fixture holds it in a unique_ptr.
  FTestDisplayPort() {
    Providing = GPortDisplaySettingsProviders.Add(
        [this](IPortDisplaySettings*& _Out) {
          _Out = this;
          return true;
        },
        -1000);
    MakeDefaultPortSettings(Current);
    // Unsorted on purpose, with sizes repeated at several rates, one stereo mode and one spanning
    // mode. The mono list must come out as 1024x768, 1280x720, 1920x1080, 5760x1080, and the
    // stereo list as 1920x1080 alone.
    Modes = {Mode(1920, 1080, 60), Mode(1280, 720, 60), Mode(1920, 1080, 144), Mode(1280, 720, 50),
             Mode(1920, 1080, 120, 3), Mode(5760, 1080, 60, 0, 1), Mode(1024, 768, 75)};
  }

  // Read when a record is validated. Changing it does not touch Current, so a test that clears it
  // has to validate Current again itself.
  UBOOL bLevel11 = TRUE;
  UBOOL bStereo = TRUE;
  UBOOL bMultiMonitor = FALSE;
  FPortSettings Current;
  TArray<FDisplayMode> Modes;
  // Goes up with each apply, including one that hands over an unchanged record, so tests can tell
  // an apply without effect from no apply.
  INT Applies = 0;

  FPortSettings GetPortSettings() override { return Current; }
  // Stores the validated copy, not the record as handed in, as later preset lookups compare
  // against validated presets. Both flags are ignored and the apply cannot fail.
  UBOOL ApplyDisplaySettings(const FPortSettings& _Settings, UBOOL, UBOOL) override {
    ValidatePortSettings(Current, _Settings);
    ++Applies;
    return TRUE;
  }
  void MakeDefaultPortSettings(FPortSettings& _Out) override {
    // Fields not set below start at zero: no exclusive full screen, stereo or triple buffering,
    // and a field of view correction of 0, which the graphics screen shows as 90.
    memset((void*)&_Out, 0, sizeof(_Out));
    _Out.Fullscreen = 1;
    _Out.WindowLeft = 240;
    _Out.WindowTop = 135;
    _Out.WindowWidth = _Out.UserWindowWidth = 1440;
    _Out.WindowHeight = _Out.UserWindowHeight = 810;
    _Out.FullscreenWidth = 1280;
    _Out.FullscreenHeight = 720;
    _Out.RefreshRate = 60;
    _Out.VSync = 1;
    _Out.NormalizedGammaDecodingPower = 0.5f;
    // The default quality is preset 2, so a fresh screen starts with the preset row on entry 2.
    SetQuality(_Out, PresetQualities[2]);
    _Out.IBR = 1;
    _Out.StereoSeparation = 0.4f;
    _Out.StereoPlaneDepth = 0.1f;
  }
  // Copies first and then lowers values in place, so passing the same record as input and output
  // works; the feature level test does that. Without level 11, preset 4 goes from shadow 3 to 1
  // and loses depth of field, CHS and tessellation.
  void ValidatePortSettings(FPortSettings& _Out, const FPortSettings& _In) override {
    _Out = _In;
    if (!bLevel11) {
      _Out.ShadowResolution = Min<DWORD>(_Out.ShadowResolution, 1);
      _Out.DOFQuality = 0;
      _Out.CHS = _Out.Tessellation = 0;
    }
  }
  // Compares against validated presets because the record was validated too. Without level 11 a
  // normal record holds shadow 1 while the raw preset 2 holds 2, so a raw comparison would not
  // find it. The result 5, one past the last preset, means custom.
  INT GetGraphicsPreset(const FPortSettings& _Settings) override {
    for (INT Index = 0; Index < 5; ++Index) {
      FPortSettings Preset;
      ValidatePortSettings(Preset, GetGraphicsPresetSettings(Index));
      if (SameQuality(_Settings, Preset)) return Index;
    }
    return 5;
  }
  // An index outside 0 to 4 returns the defaults, whose quality is that of preset 2. The fields
  // that are not part of a preset come from the defaults as well, so a caller has to pick out the
  // quality fields if it wants to keep its own gamma or resolution.
  FPortSettings GetGraphicsPresetSettings(INT _Index) override {
    FPortSettings Preset;
    MakeDefaultPortSettings(Preset);
    if (_Index >= 0 && _Index < 5) SetQuality(Preset, PresetQualities[_Index]);
    return Preset;
  }
  UBOOL IsFeatureLevel11Supported() override { return bLevel11; }
  UBOOL IsStereoAvailable() override { return bStereo; }
  TArray<FDisplayMode> GetResolutions(DWORD, UBOOL _bFilterStereo, UBOOL _bStereo) override {
    TArray<FDisplayMode> Result;
    for (const FDisplayMode& Each : Modes) {
      // Both sides are reduced to a truth value first, since StereoKind may be any nonzero number,
      // such as the 3 in Modes. With the filter off, stereo and mono modes are listed together.
      if (_bFilterStereo && (Each.StereoKind != 0) != (_bStereo != 0)) continue;
      UBOOL bSeen = FALSE;
      // One entry per size: the first mode of a size is kept, so 1920x1080 appears once with the
      // rate 60, and the other rates come from GetRefreshRates.
      for (const FDisplayMode& Kept : Result) bSeen |= Kept.Width == Each.Width && Kept.Height == Each.Height;
      if (!bSeen) Result.AddItem(Each);
    }
    // Spanning modes go behind the single-display ones whatever their width; within each group the
    // order is by width, then height. The tests pick resolutions by these positions.
    Result.Sort([](const FDisplayMode& _A, const FDisplayMode& _B) {
      if ((_A.MultiDisplayKind != 0) != (_B.MultiDisplayKind != 0)) return _A.MultiDisplayKind == 0;
      return _A.Width != _B.Width ? _A.Width < _B.Width : _A.Height < _B.Height;
    });
    return Result;
  }
  // Ascending and without duplicates for one size and one stereo kind. Mono 1280x720 gives 50 and
  // 60, mono 1920x1080 gives 60 and 144, stereo 1920x1080 gives 120. An unknown size gives an
  // empty list.
  TArray<DWORD> GetRefreshRates(DWORD, DWORD _Width, DWORD _Height, UBOOL _bStereo) override {
    TArray<DWORD> Rates;
    for (const FDisplayMode& Each : Modes)
      if (Each.Width == _Width && Each.Height == _Height && (Each.StereoKind != 0) == (_bStereo != 0)) Rates.AddUniqueItem(Each.Refresh);
    Rates.Sort([](DWORD _A, DWORD _B) { return _A < _B; });
    return Rates;
  }
  UBOOL IsMultiMonitorResolution() override { return bMultiMonitor; }
  // Corrections are offsets from 90 degrees, so this range spans 70 to 110, and the nine entries
  // of the row lie 5 degrees apart.
  void GetFOVCorrectionRange(FLOAT& _OutMin, FLOAT& _OutMax) override {
    _OutMin = -20.f;
    _OutMax = 20.f;
  }
  void ToUpperForGameLanguage(FString& _Text) override { _Text = _Text.ToUpper(); }

private:
  // Declared last, so it is destroyed before the record and the modes that the hook's port serves.
  FHookRegistration Providing;
};

// Runs the screens against a real front-end main menu, with the test's port in place of the
// machine's display. Screens from MakeScreen are not on the menu's stack, so a test that fills a
// settings list has to call ClearMovieObjects itself.
class PCSettingsScreensTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    Engine->InitExecChain();
    Level = std::make_unique<FTestLevelBuilder>();
    Game = Level->Spawn<AGloamMenuGameInfo>(FVector());
    Level->GetWorldInfo()->Game = Game;
    Game->Init();
    auto* Component = Game->UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
    ASSERT_NE(Component, nullptr);
    Menu = Cast<UGloamUIMainMenu>(Component->Menu);
    ASSERT_NE(Menu, nullptr);
    // Has to exist before a screen is made or filled, since the screens take their record, presets
    // and modes from the port.
    Port = std::make_unique<FTestDisplayPort>();
    // The front end's manager makes its dialog manager on demand.
    if (!GetUIDialogManager()) Game->UIComponentManager->RegisterComponent(UGloamUIDialogManager::StaticClass(), GLOAMUI_DialogManager);
  }
  void TearDown() override {
    // Open dialogs are closed while the level and its component manager still exist; the port and
    // the level go after that.
    if (UGloamUIDialogManager* Dialogs = GetUIDialogManager()) Dialogs->CloseAllDialogs();
    Port.reset();
    Level.reset();
    FSaveTest::TearDown();
  }
  // Does by hand what the tests need of opening a screen: the screen gets its menu and empty
  // screen data, but no movie clip of its own and no place on the stack.
  template <class T> T* MakeScreen() {
    T* Screen = ConstructObject<T>(Menu);
    Screen->Menu = Menu;
    Screen->SetScreenData(nullptr);
    return Screen;
  }
  UGFxObject* Provider() { return Menu->CreateMovieObject(TEXT("scaleform.clik.data.DataProvider")); }
  // The settings screens put each row at the index of its option id, so the tests pass GRAPHICS_
  // and DISPLAY_ ids as the index. The category list does not: there the index is only a position
  // and the id is read from optionID.
  static UGFxObject* Entry(UGFxObject* _Provider, INT _Index) { return _Provider->GetElement(_Index).o; }
  // Movie numbers are read as floats. The default member, value, is the index of the chosen entry,
  // not the setting itself.
  static INT Int(UGFxObject* _Row, const TCHAR* _Member = TEXT("value")) { return (INT)_Row->GetFloat(_Member); }
  // Counts the choices inside one row, not the rows of the list.
  static INT Count(UGFxObject* _Row) { return (INT)_Row->GetObject(TEXT("values"))->GetFloat(TEXT("length")); }
  static FString Value(UGFxObject* _Row, INT _Index) { return _Row->GetObject(TEXT("values"))->GetElement(_Index).s; }
  // The movie sets a list row's value, then reports the change.
  static void Choose(UGloamUISettingsScreenBase* _Screen, UGFxObject* _Row, INT _Index) {
    _Row->SetInt(TEXT("value"), _Index);
    // The id is taken from the row, so a row carrying the wrong optionID would change the wrong
    // setting and fail the test.
    _Screen->OnListChanged(Int(_Row, TEXT("optionID")), _Index);
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamMenuGameInfo* Game = nullptr;
  UGloamUIMainMenu* Menu = nullptr;
  std::unique_ptr<FTestDisplayPort> Port;
};

// -- The category list -----------------------------------------------------------------------------

TEST_F(PCSettingsScreensTest, TheCategoriesAreSevenInTheFrontEndAndSixInTheGameMenu) {
  auto* Screen = MakeScreen<UGloamUISettingsCategoryScreen>();
  // In display order. The ids have gaps, so position and id differ: position 2 holds id 4.
  const INT FrontEnd[] = {1, 2, 4, 6, 8, 9, 10};
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  ASSERT_EQ(List->GetElementCount(), 7);
  for (INT Index = 0; Index < 7; ++Index) {
    EXPECT_EQ(Int(Entry(List, Index), TEXT("optionID")), FrontEnd[Index]);
    EXPECT_EQ(Entry(List, Index)->GetString(TEXT("label")), Screen->LocalizeText(Screen->GetOptionLabelKey(FrontEnd[Index])));
  }
  const BYTE Kind = Menu->mComponentKind;
  // The kind is switched only around the fill and put back before the next ASSERT, which would
  // otherwise leave the test with the menu still changed.
  Menu->mComponentKind = GLOAMUI_GameMenu;
  List = Provider();
  Screen->FillDataProvider(List);
  Menu->mComponentKind = Kind;
  ASSERT_EQ(List->GetElementCount(), 6);
  EXPECT_EQ(Int(Entry(List, 5), TEXT("optionID")), UGloamUISettingsCategoryScreen::CATEGORY_Graphics);
  EXPECT_EQ(Screen->GetOptionLabelKey(0), FString(TEXT("SettingsCategory_Controls"))) << "known though not listed";
  // An id that belongs to no category gives an empty key.
  EXPECT_EQ(Screen->GetOptionLabelKey(11), FString());
}

TEST_F(PCSettingsScreensTest, AClickedCategoryPushesItsScreenAndAnUnknownIdNothing) {
  UGloamUIMenuScreenManager* Stack = Menu->mScreenManager;
  ASSERT_NE(Stack, nullptr);
  // Opened through the real stack, because a click pushes the next screen there. Before therefore
  // already counts the category screen itself.
  auto* Screen = Cast<UGloamUISettingsCategoryScreen>(Stack->OpenScreen(UGloamUISettingsCategoryScreen::StaticClass(), FALSE, nullptr));
  ASSERT_NE(Screen, nullptr);
  const INT Before = Stack->Screens.Num();
  struct FCase {
    INT Id;
    UClass* Pushed;
  } const Cases[] = {{UGloamUISettingsCategoryScreen::CATEGORY_Graphics, UGloamUIPCGraphicsSettingsScreen::StaticClass()},
                     {UGloamUISettingsCategoryScreen::CATEGORY_Display, UGloamUIPCDisplaySettingsScreen::StaticClass()},
                     {-1, nullptr},
                     {42, nullptr}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Id);
    UGFxObject* Item = Menu->CreateMovieObject(TEXT("Object"));
    UGFxObject* Data = Menu->CreateMovieObject(TEXT("Object"));
    // For -1 the member is left out altogether, so that case is a clicked item whose data has no
    // optionID; 42 is an id that is present but unknown.
    if (Case.Id >= 0) Data->SetInt(TEXT("optionID"), Case.Id);
    Item->SetObject(TEXT("itemData"), Data);
    Screen->OnListItemClick(Item);
    if (!Case.Pushed) {
      EXPECT_EQ(Stack->Screens.Num(), Before);
      continue;
    }
    ASSERT_EQ(Stack->Screens.Num(), Before + 1);
    EXPECT_TRUE(Stack->Screens.Last()->IsA(Case.Pushed));
    // Takes the pushed screen off again so that the next case starts from the same depth.
    Stack->Screens.Pop();
    Stack->Reset();
  }
}

// -- Graphics --------------------------------------------------------------------------------------

TEST_F(PCSettingsScreensTest, TheFieldOfViewRowShowsSeventyToOneHundredTenAndItsEntry) {
  // The entry is (correction + 20) / 5: 0 gives entry 4, labelled 90. The 35 lies beyond the
  // port's range and must show the last entry instead of an index past the row.
  const struct {
    FLOAT Correction;
    INT Entry;
    const TCHAR* Label;
  } Cases[] = {{-20.f, 0, TEXT("70")}, {0.f, 4, TEXT("90")}, {20.f, 8, TEXT("110")}, {35.f, 8, TEXT("110")}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Correction);
    // Written to the record before the screen is made, so the row has to be built from it. A new
    // screen and list serve each case.
    Port->Current.FOVCorrection = Case.Correction;
    auto* Screen = MakeScreen<UGloamUIPCGraphicsSettingsScreen>();
    UGFxObject* List = Provider();
    Screen->FillDataProvider(List);
    UGFxObject* Row = Entry(List, UGloamUIPCGraphicsSettingsScreen::GRAPHICS_FOV);
    ASSERT_EQ(Count(Row), 9);
    EXPECT_EQ(Int(Row), Case.Entry);
    EXPECT_EQ(Value(Row, Case.Entry), FString(Case.Label));
    EXPECT_FALSE(Row->GetBool(TEXT("disabled")));
    Screen->ClearMovieObjects();
  }
  // A spanning resolution leaves the field of view to the layout.
  Port->bMultiMonitor = TRUE;
  auto* Screen = MakeScreen<UGloamUIPCGraphicsSettingsScreen>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  EXPECT_TRUE(Entry(List, UGloamUIPCGraphicsSettingsScreen::GRAPHICS_FOV)->GetBool(TEXT("disabled")));
  // An entry outside the row leaves the correction, and the record is applied all the same.
  Port->Current.FOVCorrection = 5.f;
  const INT Applies = Port->Applies;
  // Twelve is past the nine entries. The correction of 5 has to survive, yet the apply is still
  // counted.
  Choose(Screen, Entry(List, UGloamUIPCGraphicsSettingsScreen::GRAPHICS_FOV), 12);
  EXPECT_EQ(Port->Current.FOVCorrection, 5.f);
  EXPECT_EQ(Port->Applies, Applies + 1);
  // The row is disabled here because of the spanning resolution, but a reported choice is still
  // taken: disabled is a flag for the movie, not a guard in the handler.
  Choose(Screen, Entry(List, UGloamUIPCGraphicsSettingsScreen::GRAPHICS_FOV), 0);
  EXPECT_EQ(Port->Current.FOVCorrection, -20.f);
  Screen->ClearMovieObjects();
}

TEST_F(PCSettingsScreensTest, WithoutFeatureLevel11TheRowsShrinkAndAHighPresetShowsAsCustom) {
  using S = UGloamUIPCGraphicsSettingsScreen;
  Port->bLevel11 = FALSE;
  // The constructor filled Current while level 11 was on. Validating it in place takes the shadow
  // from 2 to 1 and clears depth of field, CHS and tessellation, as an apply on such a device
  // would.
  Port->ValidatePortSettings(Port->Current, Port->Current);
  auto* Screen = MakeScreen<S>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  // Shadow values stop at 1 here, which leaves entries 0 and 1; depth of field has just its entry
  // for 0.
  EXPECT_EQ(Count(Entry(List, S::GRAPHICS_ShadowQuality)), 2);
  EXPECT_EQ(Count(Entry(List, S::GRAPHICS_DepthOfField)), 1);
  for (const INT Id : {S::GRAPHICS_DepthOfField, S::GRAPHICS_CHS, S::GRAPHICS_Tessellation})
    EXPECT_TRUE(Entry(List, Id)->GetBool(TEXT("disabled"))) << Id;
  // Validation does not touch POM, so its row stays usable without level 11.
  EXPECT_FALSE(Entry(List, S::GRAPHICS_POM)->GetBool(TEXT("disabled")));
  UGFxObject* Preset = Entry(List, S::GRAPHICS_Preset);
  EXPECT_EQ(Count(Preset), 3);
  EXPECT_EQ(Int(Preset), 2) << "the validated defaults are the validated normal preset";
  Screen->ClearMovieObjects();

  // Options that match the validated high preset: the row has no such entry.
  FPortSettings High = Port->GetGraphicsPresetSettings(3);
  // Keeps DropMips -1, filtering 2 and supersampling 1, so the port still recognises preset 3. The
  // row offers just presets 0 to 2 on this device.
  Port->ValidatePortSettings(Port->Current, High);
  ASSERT_EQ(Port->GetGraphicsPreset(Port->Current), 3);
  List = Provider();
  Screen->FillDataProvider(List);
  Preset = Entry(List, S::GRAPHICS_Preset);
  ASSERT_EQ(Count(Preset), 4);
  EXPECT_EQ(Int(Preset), 3);
  // Entry 3 is the custom entry, which follows the three presets. That the port's index for the
  // high preset is also 3 is a coincidence, hence the check of the label.
  EXPECT_EQ(Value(Preset, 3), Screen->LocalizeText(TEXT("PCGraphicsSettings_Custom")));
  // Choosing normal shows its reduced values, each one the rows list.
  Choose(Screen, Preset, 2);
  // The custom entry disappears once the options match a listed preset, so the row is back to
  // three.
  EXPECT_EQ(Count(Preset), 3);
  EXPECT_EQ(Int(Entry(List, S::GRAPHICS_ShadowQuality)), 1);
  EXPECT_FALSE(Entry(List, S::GRAPHICS_CHS)->GetBool(TEXT("value")));
  EXPECT_EQ(Port->GetGraphicsPreset(Port->Current), 2);
  Screen->ClearMovieObjects();
}

TEST_F(PCSettingsScreensTest, ThePresetRowFollowsTheOptionsToAPresetOrCustom) {
  using S = UGloamUIPCGraphicsSettingsScreen;
  auto* Screen = MakeScreen<S>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  UGFxObject* Preset = Entry(List, S::GRAPHICS_Preset);
  ASSERT_EQ(Int(Preset), 2);
  ASSERT_EQ(Count(Preset), 5);
  // The options of the high preset set one by one: texture quality, filtering, supersampling.
  Choose(Screen, Entry(List, S::GRAPHICS_TextureQuality), 3);
  // Texture quality of the high preset with the filtering and supersampling of the normal one
  // matches no preset, so a sixth entry, custom, is added at index 5 and chosen.
  EXPECT_EQ(Int(Preset), 5);
  EXPECT_EQ(Count(Preset), 6);
  EXPECT_EQ(Value(Preset, 5), Screen->LocalizeText(TEXT("PCGraphicsSettings_Custom")));
  Choose(Screen, Entry(List, S::GRAPHICS_TextureFiltering), 2);
  Choose(Screen, Entry(List, S::GRAPHICS_SSAA), 1);
  // These three options are where presets 2 and 3 differ. With the last one set the record equals
  // preset 3, and the custom entry is removed again.
  EXPECT_EQ(Int(Preset), 3);
  EXPECT_EQ(Count(Preset), 5);
  EXPECT_EQ(Port->Current.TextureDropMipLevels, -1);
  // One toggle away: custom again; gamma moves nothing.
  Entry(List, S::GRAPHICS_FXAA)->SetBool(TEXT("value"), FALSE);
  Screen->OnToggleChanged(S::GRAPHICS_FXAA, FALSE);
  EXPECT_EQ(Int(Preset), 5);
  Screen->OnSliderChanged(S::GRAPHICS_Gamma, 0.8f);
  EXPECT_EQ(Int(Preset), 5);
  EXPECT_FLOAT_EQ(Port->Current.NormalizedGammaDecodingPower, 0.8f);
  // Choosing custom applies the record unchanged; choosing a preset writes its rows.
  const FPortSettings Before = Port->Current;
  // Taken after the gamma change, so the difference below counts the custom choice alone.
  const INT Applies = Port->Applies;
  Choose(Screen, Preset, 5);
  EXPECT_EQ(Port->Applies, Applies + 1);
  EXPECT_TRUE(PortSettingsFieldsEqual(Before, Port->Current));
  Choose(Screen, Preset, 1);
  EXPECT_EQ(Count(Preset), 5);
  // Preset 1 has DropMips 1, shadow 0 and no reflections. The rows are checked as well as the
  // record, because choosing a preset must also update the other rows on show.
  EXPECT_EQ(Int(Entry(List, S::GRAPHICS_TextureQuality)), 1);
  EXPECT_EQ(Int(Entry(List, S::GRAPHICS_ShadowQuality)), 0);
  EXPECT_FALSE(Entry(List, S::GRAPHICS_ScreenSpaceReflection)->GetBool(TEXT("value")));
  EXPECT_EQ(Port->GetGraphicsPreset(Port->Current), 1);
  EXPECT_FLOAT_EQ(Port->Current.NormalizedGammaDecodingPower, 0.8f) << "not a preset's";
  Screen->ClearMovieObjects();
}

TEST_F(PCSettingsScreensTest, RestoringGraphicsDefaultsAppliesNormalGammaHalfAndNinetyDegreesAtOnce) {
  using S = UGloamUIPCGraphicsSettingsScreen;
  // Starts from values unlike the defaults in quality, gamma and field of view, so each one has to
  // be restored. The width is a marker for a field this screen must leave alone.
  SetQuality(Port->Current, PresetQualities[4]);
  Port->Current.NormalizedGammaDecodingPower = 0.2f;
  Port->Current.FOVCorrection = 10.f;
  Port->Current.FullscreenWidth = 1920;
  auto* Screen = MakeScreen<S>();
  UGFxObject* List = Provider();
  Screen->FillDataProvider(List);
  ASSERT_EQ(Int(Entry(List, S::GRAPHICS_Preset)), 4);
  const INT Applies = Port->Applies;
  Screen->RestoreDefaults();
  // One apply for the whole reset, not one for each row.
  EXPECT_EQ(Port->Applies, Applies + 1);
  EXPECT_EQ(Int(Entry(List, S::GRAPHICS_Preset)), 2);
  EXPECT_EQ(Int(Entry(List, S::GRAPHICS_FOV)), 4);
  EXPECT_FLOAT_EQ(Entry(List, S::GRAPHICS_Gamma)->GetFloat(TEXT("value")), 0.5f);
  EXPECT_EQ(Port->GetGraphicsPreset(Port->Current), 2);
  EXPECT_EQ(Port->Current.FOVCorrection, 0.f);
  EXPECT_EQ(Port->Current.FullscreenWidth, 1920u) << "the display fields are the display screen's";
  // Leaving lets the rows go.
  UGFxObject* Row = Entry(List, S::GRAPHICS_POM);
  // Rows are rooted while the screen holds them, which keeps the garbage collector away. Clearing
  // has to undo that, or the rows would never be collected.
  EXPECT_TRUE(Row->IsRooted());
  Screen->ClearMovieObjects();
  EXPECT_FALSE(Row->IsRooted());
  EXPECT_TRUE(Row->IsPendingKill());
  // The table is static and so outlives the screen; clearing empties it for the next one.
  EXPECT_EQ(S::FOVValues.Num(), 0);
}

// -- Display ---------------------------------------------------------------------------------------

class PCDisplaySettingsTest : public PCSettingsScreensTest {
protected:
  using S = UGloamUIPCDisplaySettingsScreen;
  void SetUp() override {
    PCSettingsScreensTest::SetUp();
    Screen = MakeScreen<S>();
    List = Provider();
    Screen->FillDataProvider(List);
  }
  void TearDown() override {
    // Lets go of the rows before the base class takes down the port and the level.
    Screen->ClearMovieObjects();
    PCSettingsScreensTest::TearDown();
  }
  UGFxObject* Row(INT _Id) { return Entry(List, _Id); }
  UBOOL Disabled(INT _Id) { return Row(_Id)->GetBool(TEXT("disabled")); }
  S* Screen = nullptr;
  UGFxObject* List = nullptr;
};

TEST_F(PCDisplaySettingsTest, StereoForcesExclusiveAndVSyncAndListsStereoModesOnly) {
  // The sizes are 1024x768, 1280x720, 1920x1080 and 5760x1080. The default 1280x720 is therefore
  // entry 1, and the span is marked with (S).
  EXPECT_EQ(Count(Row(S::DISPLAY_Resolution)), 4) << "the mono ones, the span last";
  EXPECT_EQ(Value(Row(S::DISPLAY_Resolution), 3), FString(TEXT("5760 X 1080 (S)")));
  EXPECT_EQ(Value(Row(S::DISPLAY_Resolution), 1), FString(TEXT("1280 X 720")));
  EXPECT_EQ(Int(Row(S::DISPLAY_Resolution)), 1);
  Port->Current.TripleBuffering = 1;
  // PendingSettings is static and holds the staged choices, apart from the port's record. Triple
  // buffering is set in both, so stereo has something to clear.
  S::PendingSettings.TripleBuffering = 1;
  Screen->OnToggleChanged(S::DISPLAY_Stereoscopic3D, TRUE);
  // A reference, so the checks after the later toggles read the staged values as they are then.
  const FPortSettings& P = S::PendingSettings;
  EXPECT_TRUE(P.ExclusiveFullscreen && P.VSync && !P.TripleBuffering);
  for (const INT Id : {S::DISPLAY_Fullscreen, S::DISPLAY_ExclusiveFullscreen, S::DISPLAY_VSync}) EXPECT_TRUE(Disabled(Id)) << Id;
  ASSERT_EQ(Count(Row(S::DISPLAY_Resolution)), 1);
  EXPECT_EQ(Value(Row(S::DISPLAY_Resolution), 0), FString(TEXT("1920 X 1080")));
  // The pending 1280x720 has no stereo mode, so the row falls to its last entry, which here is
  // also its only one.
  EXPECT_EQ(Int(Row(S::DISPLAY_Resolution)), 0) << "no stereo mode of the pending size: the last";
  // The separation row follows the applied record, and that is still mono.
  EXPECT_TRUE(Disabled(S::DISPLAY_StereoSeparation)) << "stereo is not in force yet";
  EXPECT_EQ(Port->Applies, 0) << "staged";
  // Full screen off takes exclusive full screen with it.
  Screen->OnToggleChanged(S::DISPLAY_Stereoscopic3D, FALSE);
  Screen->OnToggleChanged(S::DISPLAY_Fullscreen, FALSE);
  EXPECT_FALSE(P.ExclusiveFullscreen);
  // With full screen off, the choices that depend on it are disabled together.
  for (const INT Id : {S::DISPLAY_ExclusiveFullscreen, S::DISPLAY_Stereoscopic3D, S::DISPLAY_Resolution, S::DISPLAY_RefreshRate})
    EXPECT_TRUE(Disabled(Id)) << Id;
}

TEST_F(PCDisplaySettingsTest, AResolutionWithoutThePendingRateTakesItsHighestAndOutsideIndicesAreIgnored) {
  Screen->OnToggleChanged(S::DISPLAY_ExclusiveFullscreen, TRUE);
  // Rates are listed in ascending order, so for 1280x720 entry 0 is 50 and entry 1 is 60.
  Choose(Screen, Row(S::DISPLAY_RefreshRate), 0);
  ASSERT_EQ(S::PendingSettings.RefreshRate, 50u);
  EXPECT_EQ(Value(Row(S::DISPLAY_RefreshRate), 1), FString(TEXT("60 Hz")));
  Choose(Screen, Row(S::DISPLAY_Resolution), 2);
  EXPECT_EQ(S::PendingSettings.FullscreenWidth, 1920u);
  // Mono 1920x1080 offers 60 and 144 but not the pending 50, so the highest is taken. The 120
  // belongs to the stereo mode and is not listed, which leaves two entries.
  EXPECT_EQ(S::PendingSettings.RefreshRate, 144u);
  EXPECT_EQ(Count(Row(S::DISPLAY_RefreshRate)), 2);
  EXPECT_EQ(Int(Row(S::DISPLAY_RefreshRate)), 1);
  const FPortSettings Before = S::PendingSettings;
  for (const INT Index : {7, -3}) Screen->OnListChanged(S::DISPLAY_Resolution, Index);
  Screen->OnListChanged(S::DISPLAY_RefreshRate, 9);
  // The last VSync entry is 2, which turns on VSync and triple buffering together; 3 is just past
  // it.
  Screen->OnListChanged(S::DISPLAY_VSync, 3);
  EXPECT_TRUE(PortSettingsFieldsEqual(Before, S::PendingSettings));
  Screen->OnListChanged(S::DISPLAY_VSync, 2);
  EXPECT_TRUE(S::PendingSettings.VSync && S::PendingSettings.TripleBuffering);
}

TEST_F(PCDisplaySettingsTest, AnExclusiveApplyIsRevertedAfterTwentySecondsUnlessKept) {
  UGloamUIDialogManager* Dialogs = GetUIDialogManager();
  ASSERT_NE(Dialogs, nullptr);
  // Windowed: no question.
  Screen->OnToggleChanged(S::DISPLAY_Fullscreen, FALSE);
  Screen->ApplyChanges();
  EXPECT_EQ(Screen->ResetDialog, nullptr);
  EXPECT_FALSE(Port->Current.Fullscreen);
  // A copy of the applied record, which the revert further down must bring back field by field.
  const FPortSettings Windowed = Port->Current;

  // The unanswered pass comes first: its revert restores the windowed record, so the confirmed
  // pass starts from the same state. The other order would leave exclusive full screen applied.
  for (const BYTE Answer : {DIALOGRESULT_None, DIALOGRESULT_Confirmed}) {
    SCOPED_TRACE(Answer);
    // Full screen goes on before exclusive, as exclusive full screen depends on it.
    Screen->OnToggleChanged(S::DISPLAY_Fullscreen, TRUE);
    Screen->OnToggleChanged(S::DISPLAY_ExclusiveFullscreen, TRUE);
    Screen->ApplyChanges();
    ASSERT_NE(Screen->ResetDialog, nullptr);
    EXPECT_EQ(Screen->ResetCountdown, 20.f);
    EXPECT_TRUE(Port->Current.ExclusiveFullscreen);
    // Restoring defaults now would replace the record on trial while the question about it is
    // still open, so the call must change nothing.
    Screen->RestoreDefaults();
    EXPECT_TRUE(Port->Current.ExclusiveFullscreen) << "refused while the question is open";
    UGloamUIDialog* Dialog = Screen->ResetDialog;
    // Shown, with the clip its pop-up movie gives it.
    Dialogs->Update(0.f);
    if (!Dialog->Clip) Dialog->Clip = Menu->CreateMovieObject(TEXT("Object"));
    if (Answer == DIALOGRESULT_Confirmed) {
      AnswerDialog(Dialogs, Dialog, DIALOGRESULT_Confirmed);
      EXPECT_TRUE(Port->Current.ExclusiveFullscreen);
      EXPECT_EQ(Screen->ResetDialog, nullptr);
      // The countdown reads -1 when no question is open.
      EXPECT_EQ(Screen->ResetCountdown, -1.f);
      continue;
    }
    // Nineteen updates of one second take the countdown from 20 to 1, so nothing may be reverted
    // yet.
    for (INT Second = 0; Second < 19; ++Second) Screen->UpdateScreen(1.f);
    EXPECT_NE(DialogTitle(Dialog).InStr(TEXT("2")), INDEX_NONE) << "the seconds left before the last: " << *DialogTitle(Dialog);
    EXPECT_TRUE(Port->Current.ExclusiveFullscreen) << "one second left";
    Screen->UpdateScreen(1.f);
    EXPECT_EQ(Dialog->ClosingResult, DIALOGRESULT_Cancelled);
    // The twentieth second only starts the close with a cancelled result. The revert arrives after
    // the outro has ended and the manager has updated, so both are driven here before the record
    // is compared.
    Dialog->OnOutroFinished();
    Dialogs->Update(0.f);
    EXPECT_TRUE(PortSettingsFieldsEqual(Windowed, Port->Current)) << "the record from before the apply";
    EXPECT_EQ(Screen->ResetDialog, nullptr);
  }
}

TEST_F(PCDisplaySettingsTest, RestoringDefaultsAppliesBorderlessSeventwentyPAndOutsideChangesKeepThePendingResolution) {
  // Moves the record away from the defaults, with supersampling as a graphics field that the reset
  // has to leave as it is.
  Port->Current.ExclusiveFullscreen = 1;
  Port->Current.FullscreenWidth = 1920;
  Port->Current.FullscreenHeight = 1080;
  Port->Current.RefreshRate = 144;
  Port->Current.VSync = 0;
  Port->Current.SSAAQuality = 2;
  // Filled again, since the list from SetUp was built on the record as it was before these
  // changes.
  Screen->FillDataProvider(List);
  Screen->RestoreDefaults();
  const FPortSettings& C = Port->Current;
  EXPECT_TRUE(C.Fullscreen && !C.ExclusiveFullscreen && C.VSync && !C.Stereoscopic3D);
  EXPECT_EQ(C.FullscreenWidth, 1280u);
  EXPECT_EQ(C.RefreshRate, 60u);
  EXPECT_EQ(C.SSAAQuality, 2u) << "graphics stay";
  // The restored mode is full screen but not exclusive, so it applies without the question.
  EXPECT_EQ(Screen->ResetDialog, nullptr);

  // Alt+Enter while a resolution is chosen but not applied.
  Choose(Screen, Row(S::DISPLAY_Resolution), 2);
  // Changed in the port's record directly, without the screen being told. The update with no time
  // passed has to notice the difference.
  Port->Current.Fullscreen = 0;
  Screen->UpdateScreen(0.f);
  EXPECT_FALSE(Row(S::DISPLAY_Fullscreen)->GetBool(TEXT("value")));
  EXPECT_TRUE(Disabled(S::DISPLAY_Resolution));
  // The outside change brings in the full screen state but must not overwrite the resolution that
  // is staged and not yet applied.
  EXPECT_EQ(S::PendingSettings.FullscreenWidth, 1920u);

  // A slider moved by less than the threshold changes nothing but applies all the same.
  const INT Applies = Port->Applies;
  // A move of 0.005 from 0.4 is too small to be written, while the later one of 0.2 is. Both count
  // as applies.
  Screen->OnSliderChanged(S::DISPLAY_StereoSeparation, 0.405f);
  EXPECT_FLOAT_EQ(Port->Current.StereoSeparation, 0.4f);
  Screen->OnSliderChanged(S::DISPLAY_StereoSeparation, 0.6f);
  EXPECT_FLOAT_EQ(Port->Current.StereoSeparation, 0.6f);
  // The slider writes the staged settings along with the record, so applying the staged ones later
  // does not bring the old separation back.
  EXPECT_FLOAT_EQ(S::PendingSettings.StereoSeparation, 0.6f);
  EXPECT_EQ(Port->Applies, Applies + 2);
}

TEST(PCDisplayResetTextTest, OnlyAFormatForTheSecondsAloneIsUsedAsOne) {
  // A text serves as a format only when it holds exactly one floating-point conversion, with %%
  // allowed beside it. Passing a float to %s or %d, or leaving a second %f without an argument, is
  // undefined behaviour. Such texts are kept letter for letter and the seconds are added after a
  // space without decimals, 12.3 as 12.
  const struct {
    const TCHAR* Format;
    const TCHAR* Text;
  } Cases[] = {
      {TEXT("KEEP? REVERTED IN %.0f SECONDS."), TEXT("KEEP? REVERTED IN 12 SECONDS.")},
      {TEXT("100%% SURE? %4.1f"), TEXT("100% SURE? 12.3")},
      {TEXT("KEEP?"), TEXT("KEEP? 12")},
      {TEXT("KEEP %s?"), TEXT("KEEP %s? 12")},
      {TEXT("%d SECONDS"), TEXT("%d SECONDS 12")},
      {TEXT("%.0f OF %.0f"), TEXT("%.0f OF %.0f 12")},
      {TEXT("TRAILING %"), TEXT("TRAILING % 12")},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(UGloamUIPCDisplaySettingsScreen::FormatCountdown(Case.Format, 12.3f), FString(Case.Text)) << Case.Format;
}

TEST(PCSettingsContentTest, TheGameMenuLoadsTheCategoryGraphicsAndDisplayScreensWithTheirLists) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // Reads the menu's shipped configuration, so this test checks content rather than the test
  // port's behaviour.
  FShippedMenuConfig<UGloamUIGameMenuComponent> Shipped;
  ASSERT_TRUE(Shipped.bLoaded);
  auto* Info = Cast<UGloamUIMenuInfo>(Shipped.Menu->MenuInfo);
  ASSERT_TRUE(Info);
  const struct {
    const TCHAR* Screen;
    const TCHAR* List;
  } Cases[] = {{TEXT("GloamUISettingsCategoryScreen"), TEXT("MenuScreen.list_mc")},
               {TEXT("GloamUIPCGraphicsSettingsScreen"), TEXT("MenuScreen.settingsList_mc")},
               {TEXT("GloamUIPCDisplaySettingsScreen"), TEXT("MenuScreen.settingsList_mc")}};
  for (const auto& Case : Cases) {
    // The number is part of an FName's identity, so the lookup needs the 1 as well as the text.
    const UGloamUIMenuScreenInfo* Screen = Info->FindScreenInfo(FName(Case.Screen, 1));
    ASSERT_TRUE(Screen) << Case.Screen;
    // The screen's clip list has to hold this exact path to its list.
    EXPECT_NE(Screen->Clips.FindItemIndex(FString(Case.List)), INDEX_NONE) << Case.Screen;
  }
}

}  // namespace
