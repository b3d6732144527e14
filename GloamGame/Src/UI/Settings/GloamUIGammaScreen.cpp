#include "Settings/GloamUIGammaScreen.h"

#include "FrontEnd/GloamUIMainMenuHLMScreen.h"
#include "GloamActionMapManager.h"
#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuInfo.h"
#include "Menus/GloamUISettingsScreenBase.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIGammaScreen) {
  PROPERTY(mGammaSlider, CPF_Transient);
  PROPERTY_INT(ProfileChecksum, CPF_Transient);
  NATIVE(OnSliderValueChanged);
}
IMPLEMENT_CLASS(UGloamUIBootGammaScreen) {}

UBOOL IsGammaCalibrationDue() {
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform && Platform->GetProfileSettings() && !(Platform->GetProfileSettingsData().SystemFlags & PROFILE_GammaCalibrated);
}

// -- The settings' screen --------------------------------------------------------------------------

void UGloamUIGammaScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("GammaScreen"));
}

UBOOL UGloamUIGammaScreen::WidgetInitialized(FName _WidgetName, FName /*_WidgetPath*/, UGFxObject* _Widget) {
  if (_WidgetName != FName(TEXT("GammaSlider"))) return FALSE;
  mGammaSlider = _Widget;
  if (_Widget) {
    _Widget->SetFloat(TEXT("value"), GetDisplayGamma());
    _Widget->SetFunction(TEXT("onValueChanged"), this, FName(TEXT("OnSliderValueChanged")));
  }
  return TRUE;
}

void UGloamUIGammaScreen::BindClips() {
  Super::BindClips();
  ProfileChecksum = UGloamUISettingsScreenBase::GetProfileChecksum();
}

void UGloamUIGammaScreen::OnFocusGained() {
  Super::OnFocusGained();
  if (mGammaSlider) mGammaSlider->SetInt(TEXT("focused"), 1);
}

void UGloamUIGammaScreen::OnFocusLost() {
  Super::OnFocusLost();
  if (mGammaSlider) mGammaSlider->SetInt(TEXT("focused"), 0);
}

void UGloamUIGammaScreen::ClearMovieObjects() {
  Super::ClearMovieObjects();
  mGammaSlider = nullptr;
  if (UGloamUISettingsScreenBase::GetProfileChecksum() != ProfileChecksum) {
    UPlatformManager* Platform = UPlatformManager::Get();
    if (UPlatformProfileSettings* Profile = Platform ? Platform->GetProfileSettings() : nullptr) Profile->SaveProfile();
  }
  ProfileChecksum = 0;
}

void UGloamUIGammaScreen::OnSliderValueChanged(UGFxObject* _Event) {
  if (!_Event) return;
  const FLOAT Value = _Event->GetFloat(TEXT("value"));
  if (Menu) Menu->PlayMenuSound(MENUSOUND_ValueChanged, FALSE);
  SetDisplayGamma(Value);
}

// -- The start-up's screen -------------------------------------------------------------------------

void UGloamUIBootGammaScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("BootGammaScreen"));
}

void UGloamUIBootGammaScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) ContentClip->SetBool(TEXT("bIsInBootFlow"), TRUE);
}

void UGloamUIBootGammaScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  UGloamActionMapManager* Actions = Menu ? Menu->mActionMapManager : nullptr;
  if (Actions && Actions->IsActionRequested(FName(TEXT("Menu_Confirm")))) ConfirmCalibration();
}

void UGloamUIBootGammaScreen::ConfirmCalibration() {
  // The profile is written as this screen unloads after the replacement.
  UPlatformManager* Platform = UPlatformManager::Get();
  if (Platform) Platform->GetProfileSettingsData().SystemFlags |= PROFILE_GammaCalibrated;
  if (!Menu) return;
  if (ShouldShowMemberScreen()) {
    auto* Data = ConstructObject<UGloamUIMenuScreenData>(Menu);
    Data->SelectedIndex = 0;
    Menu->ReplaceScreen(UGloamUIMainMenuHLMScreen::StaticClass(), Data);
    return;
  }
  Menu->ReplaceScreen(UGloamUIMainMenuMainScreen::StaticClass(), nullptr);
}
