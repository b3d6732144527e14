/*
 * Provides two option screens, one for the controller and one for mouse and keyboard, that show
 * and edit the player's settings profile. Both fill their list from the profile data, and their
 * toggle and slider handlers write a change straight back, so each flag must be read and written
 * under the same mask. Mouse sensitivity is the exception: it goes through functions of its own.
 * Restoring defaults resets the stored values first and then refreshes the list from them. Each
 * screen also has one plain row that opens a further screen.
 */
#include "Settings/GloamUIPCInputSettingsScreens.h"

#include "GloamUIMainMenu.h"
#include "InGameMenus/GloamUIControllerLayout.h"
#include "Menus/GloamUIMenu.h"
#include "PCKeyboardMouseInput.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "Settings/GloamUISettingsStores.h"
#include "Settings/GloamUIGameplaySettingsScreens.h"
#include "Settings/GloamUIPCKeyboardMappingScreen.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIPCControllerSettingsScreen) {}
IMPLEMENT_CLASS(UGloamUIPCMouseKeyboardSettingsScreen) {}

namespace {

// Appends at the screen's running EntryCount, so the fill must reset that counter first. The third
// row goes to index 2 and sets the length to 3. List position and option id are therefore
// independent here.
void AddRow(UGloamUIMenuScreen* _Screen, UGFxObject* _DataProvider, UGFxObject* _Row) {
  _DataProvider->SetElement(_Screen->EntryCount++, FASValue::Object(_Row));
  _DataProvider->SetInt(TEXT("length"), _Screen->EntryCount);
}

}  // namespace

// -- Controller ----------------------------------------------------------------------------------

void UGloamUIPCControllerSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("PCControllerSettingsScreen"));
}

void UGloamUIPCControllerSettingsScreen::OnListItemClick(UGFxObject* _Event) {
  // The Controls row is the one that leads to another screen; clicks on other rows are ignored
  // here.
  if (GetEventOptionId(_Event, SelectedOptionId) == PADOPTION_Controls && Menu)
    Menu->OpenScreen(UGloamUIControllerSettingsScreen::StaticClass(), TRUE, nullptr);
}

// Both the row labels and the vibration help text come from this mapping, so a new option needs a
// case here or its label key is empty.
FString UGloamUIPCControllerSettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  switch (_OptionId) {
    case PADOPTION_XYInvert: return TEXT("GameplaySettings_XYInvert");
    case PADOPTION_XInvert: return TEXT("GameplaySettings_XInvert");
    case PADOPTION_StickSensibility: return TEXT("GameplaySettings_StickSensibility");
    case PADOPTION_AimAssist: return TEXT("GameplaySettings_AimAssist");
    case PADOPTION_Vibration: return TEXT("GameplaySettings_Vibration");
    case PADOPTION_Controls: return TEXT("SettingsCategory_Controls");
    default: return FString();
  }
}

void UGloamUIPCControllerSettingsScreen::UpdateHelpText(INT _OptionId) {
  // The vibration text needs formatting through FormatControllerHelp and a menu to show it; in
  // other cases the base class handles the help.
  if (_OptionId != PADOPTION_Vibration || !Menu) {
    Super::UpdateHelpText(_OptionId);
    return;
  }
  Menu->SetHelpText(FormatControllerHelp(this, GetOptionLabelKey(_OptionId)), FALSE);
}

void UGloamUIPCControllerSettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Reset before the early return, so a missing provider or profile leaves a count of zero instead
  // of the previous fill's.
  EntryCount = 0;
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!_DataProvider || !Data) return;
  auto Label = [&](INT _Id) { return LocalizeText(GetOptionLabelKey(_Id)); };
  // Comparing with 0 turns the masked bit into a plain true or false. The two inversion options
  // live in different flag words, A for this one and B for the next, and OnToggleChanged must use
  // the same pairing.
  AddRow(this, _DataProvider,
         CreateToggleOption(PADOPTION_XYInvert, Label(PADOPTION_XYInvert), (Data->GameplayFlagsA & PROFILE_PadInvertY) != 0, TRUE));
  AddRow(this, _DataProvider,
         CreateToggleOption(PADOPTION_XInvert, Label(PADOPTION_XInvert), (Data->GameplayFlagsB & PROFILE_PadInvertX) != 0, TRUE));
  // The slider runs from 0 to 1 in steps of 0.1, and OnSliderChanged passes its value to the
  // matching setter without conversion.
  AddRow(this, _DataProvider,
         CreateSliderOption(PADOPTION_StickSensibility, Label(PADOPTION_StickSensibility), Data->GetStickSensitivity(), 0.f, 1.f,
                            0.1f, TRUE));
  AddRow(this, _DataProvider,
         CreateToggleOption(PADOPTION_AimAssist, Label(PADOPTION_AimAssist), (Data->GameplayFlagsA & PROFILE_AimAssist) != 0, TRUE));
  AddRow(this, _DataProvider,
         CreateToggleOption(PADOPTION_Vibration, Label(PADOPTION_Vibration), (Data->GameplayFlagsA & PROFILE_Vibration) != 0, TRUE));
  AddRow(this, _DataProvider, CreatePlainOption(PADOPTION_Controls, Label(PADOPTION_Controls)));
}

void UGloamUIPCControllerSettingsScreen::RestoreDefaults() {
  // The reset must come first, because the refreshed list is meant to show the restored values.
  ResetSettingsProfileGroup(PROFILERESET_PCController);
  RefreshList();
}

void UGloamUIPCControllerSettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Data) return;
  switch (_OptionId) {
    // SetSettingsBit is given the flag word and one mask, so the change is aimed at a single
    // option among those sharing the word.
    case PADOPTION_XYInvert: SetSettingsBit(Data->GameplayFlagsA, PROFILE_PadInvertY, _bValue); break;
    case PADOPTION_XInvert: SetSettingsBit(Data->GameplayFlagsB, PROFILE_PadInvertX, _bValue); break;
    case PADOPTION_AimAssist: SetSettingsBit(Data->GameplayFlagsA, PROFILE_AimAssist, _bValue); break;
    case PADOPTION_Vibration: SetSettingsBit(Data->GameplayFlagsA, PROFILE_Vibration, _bValue); break;
    default: break;
  }
}

void UGloamUIPCControllerSettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  if (_OptionId != PADOPTION_StickSensibility) return;
  if (FPlatformProfileSettingsData* Data = GetSettingsProfileData()) Data->SetStickSensitivity(_Value);
}

// -- Mouse and keyboard --------------------------------------------------------------------------

void UGloamUIPCMouseKeyboardSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("PCMouseKeyboardSettingsScreen"));
}

void UGloamUIPCMouseKeyboardSettingsScreen::OnListItemClick(UGFxObject* _Event) {
  // Only the keyboard mapping row opens a screen; the sensitivity and inversion rows are changed
  // in place through the handlers below.
  if (GetEventOptionId(_Event, SelectedOptionId) == MOUSEOPTION_KeyboardMapping && Menu)
    Menu->OpenScreen(UGloamUIPCKeyboardMappingScreen::StaticClass(), TRUE, nullptr);
}

FString UGloamUIPCMouseKeyboardSettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  switch (_OptionId) {
    case MOUSEOPTION_Sensitivity: return TEXT("GameplaySettings_MouseSensitivity");
    case MOUSEOPTION_InvertX: return TEXT("GameplaySettings_MouseInvertXAxis");
    case MOUSEOPTION_InvertY: return TEXT("GameplaySettings_MouseInvertYAxis");
    case MOUSEOPTION_KeyboardMapping: return TEXT("GameplaySettings_KeyboardMapping");
    default: return FString();
  }
}

void UGloamUIPCMouseKeyboardSettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!_DataProvider || !Data) return;
  auto Label = [&](INT _Id) { return LocalizeText(GetOptionLabelKey(_Id)); };
  // The slider starts at 0 while the sensitivity starts at 1: a sensitivity of 11 is shown as 10,
  // and the range 0 to 40 stands for 1 to 41. OnSliderChanged adds the 1 back, so both offsets
  // must change together.
  AddRow(this, _DataProvider,
         CreateSliderOption(MOUSEOPTION_Sensitivity, Label(MOUSEOPTION_Sensitivity), GetMouseSensitivity() - 1.f, 0.f, 40.f, 1.f, TRUE));
  // Horizontal inversion is the yaw bit and vertical inversion the pitch bit. They are read
  // through GetInvertFlags but written to GameplayFlagsB.
  AddRow(this, _DataProvider,
         CreateToggleOption(MOUSEOPTION_InvertX, Label(MOUSEOPTION_InvertX), (Data->GetInvertFlags() & PROFILE_InvertYaw) != 0, TRUE));
  AddRow(this, _DataProvider,
         CreateToggleOption(MOUSEOPTION_InvertY, Label(MOUSEOPTION_InvertY), (Data->GetInvertFlags() & PROFILE_InvertPitch) != 0, TRUE));
  AddRow(this, _DataProvider, CreatePlainOption(MOUSEOPTION_KeyboardMapping, Label(MOUSEOPTION_KeyboardMapping)));
}

void UGloamUIPCMouseKeyboardSettingsScreen::RestoreDefaults() {
  ResetSettingsProfileGroup(PROFILERESET_PCMouseKeyboard);
  // Sensitivity is read and set outside the profile record used here, so it gets its own reset,
  // also before the refresh.
  ResetMouseSensitivity();
  RefreshList();
}

void UGloamUIPCMouseKeyboardSettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Data) return;
  if (_OptionId == MOUSEOPTION_InvertX) SetSettingsBit(Data->GameplayFlagsB, PROFILE_InvertYaw, _bValue);
  else if (_OptionId == MOUSEOPTION_InvertY) SetSettingsBit(Data->GameplayFlagsB, PROFILE_InvertPitch, _bValue);
}

void UGloamUIPCMouseKeyboardSettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  // Needs no profile check, unlike the toggles, because it does not touch the profile record
  // directly. A slider at 0 stores 1.
  if (_OptionId == MOUSEOPTION_Sensitivity) SetMouseSensitivity(_Value + 1.f);
}
