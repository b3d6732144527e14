#include "Settings/GloamUIAudioSettingsScreen.h"

#include "GloamAudioDevice.h"
#include "GloamPlayerOptions.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "GloamUISubtitlesManager.h"
#include "GloamUIWeaponSelector.h"
#include "LocalizedFileCache.h"
#include "Menus/GloamUIContextBar.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "Settings/GloamUISettingsStores.h"
#include "PortRegistry.h"
#include "PortServices.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnFile.h"
#include "UnLocalize.h"

IMPLEMENT_CLASS(UGloamUIAudioSettingsScreen) {}

namespace {

const TCHAR* const GameLanguages[] = {TEXT("INT"), TEXT("FRA"), TEXT("ITA"), TEXT("DEU"), TEXT("ESM"),
                                      TEXT("POL"), TEXT("RUS"), TEXT("CZE"), TEXT("JPN")};
const ANSICHAR LanguageExtValue[] = "LanguageExt";

TArray<FString> GKnownLanguages;
UBOOL GKnownLanguagesFound = FALSE;

UBOOL HasLocalizationFolder(const TCHAR* _Language) {
  for (const FString& Folder : appGetLocalizationPaths()) {
    TArray<FString> Found;
    GFileManager->FindFiles(Found, *(Folder + TEXT("/*")), FALSE, TRUE);
    for (const FString& Name : Found)
      if (appStricmp(*Name, _Language) == 0) return TRUE;
  }
  return FALSE;
}

void SetAudioFlag(DWORD _Flag, UBOOL _bOn) {
  if (FPlatformProfileSettingsData* Data = GetSettingsProfileData())
    Data->AudioFlags = _bOn ? (Data->AudioFlags | _Flag) : (Data->AudioFlags & ~_Flag);
}

UBOOL IsAudioFlagOn(DWORD _Flag) {
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  return Data && (Data->AudioFlags & _Flag) != 0;
}

}  // namespace

void NotifySubtitlesOff() {
  if (UGloamUISubtitlesManager* Subtitles = GetHUDComponent<UGloamUISubtitlesManager>(GLOAMUI_Subtitles))
    Subtitles->HideCurrentSubtitle();
}

const TArray<FString>& UGloamUIAudioSettingsScreen::GetKnownLanguageExtensions() {
  if (!GKnownLanguagesFound) {
    GKnownLanguagesFound = TRUE;
    GKnownLanguages.Empty();
    for (const TCHAR* Language : GameLanguages)
      if (HasLocalizationFolder(Language)) GKnownLanguages.AddItem(Language);
  }
  return GKnownLanguages;
}

void UGloamUIAudioSettingsScreen::ResetKnownLanguageExtensions() {
  GKnownLanguagesFound = FALSE;
  GKnownLanguages.Empty();
}

UGloamAudioDevice* UGloamUIAudioSettingsScreen::GetAudioDevice() { return UGloamAudioDevice::GetGameAudioDevice(); }

void UGloamUIAudioSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("AudioSettingsScreen"));
}

FString UGloamUIAudioSettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  switch (_OptionId) {
    case AUDIOOPTION_TextLanguage: return TEXT("SettingsMenu_TextLanguage");
    case AUDIOOPTION_VoiceVolume: return TEXT("SettingsMenu_VoiceVolume");
    case AUDIOOPTION_FXVolume: return TEXT("SettingsMenu_FXVolume");
    case AUDIOOPTION_MusicVolume: return TEXT("SettingsMenu_MusicVolume");
    case AUDIOOPTION_MixingPreset: return TEXT("SettingsMenu_MixingPreset");
    case AUDIOOPTION_Subtitles: return TEXT("SettingsMenu_Subtitles");
    case AUDIOOPTION_AudioHints: return TEXT("SettingsMenu_AudioHints");
    case AUDIOOPTION_ConvReverb: return TEXT("SettingsMenu_ConvReverb");
    default: return FString();
  }
}

void UGloamUIAudioSettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider) return;
  auto Add = [&](UGFxObject* _Row) {
    _DataProvider->SetElement(EntryCount++, FASValue::Object(_Row));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  };
  auto Label = [&](INT _Id) { return LocalizeText(GetOptionLabelKey(_Id)); };
  if (UGloamAudioDevice* Device = GetAudioDevice()) {
    const TArray<FString>& Languages = GetKnownLanguageExtensions();
    TArray<FString> Names;
    INT Current = 0;
    const FString InUse = GetPortServices().GetSteamLanguageExt();
    for (INT Index = 0; Index < Languages.Num(); ++Index) {
      Names.AddItem(LocalizeText(FString::Printf(TEXT("Global_Language_%s"), *Languages(Index))));
      if (appStricmp(*Languages(Index), *InUse) == 0) Current = Index;
    }
    Add(CreateChoiceOption(AUDIOOPTION_TextLanguage, Label(AUDIOOPTION_TextLanguage), Current, Names, TRUE));

    TArray<FString> Reverbs;
    Reverbs.AddItem(LocalizeText(TEXT("PCDisplaySettings_Off")));
    Reverbs.AddItem(LocalizeText(TEXT("SettingsMenu_Software")));
    if (UGloamAudioDevice::TrueAudioDetected) Reverbs.AddItem(LocalizeText(TEXT("SettingsMenu_TrueAudio")));
    for (FString& Entry : Reverbs) GetPortServices().ToUpperForGameLanguage(Entry);
    Add(CreateChoiceOption(AUDIOOPTION_ConvReverb, Label(AUDIOOPTION_ConvReverb), UGloamAudioDevice::GetConvolutionReverbSetting(),
                         Reverbs, TRUE));

    for (const INT Id : {(INT)AUDIOOPTION_MusicVolume, (INT)AUDIOOPTION_VoiceVolume, (INT)AUDIOOPTION_FXVolume})
      Add(CreateSliderOption(Id, Label(Id), Device->GetVolumeByKind(Id), 0.f, 100.f, 5.f, TRUE));

    TArray<FString> Presets;
    Presets.AddItem(LocalizeText(TEXT("Settings_MixingPresetSpeakers")));
    Presets.AddItem(LocalizeText(TEXT("Settings_MixingPresetHeadphones")));
    Add(CreateChoiceOption(AUDIOOPTION_MixingPreset, Label(AUDIOOPTION_MixingPreset), Device->GetMixingPreset(), Presets, TRUE));
  }
  const UBOOL bHintsAllowed = CanChangeHeroVoiceOption();
  Add(CreateToggleOption(AUDIOOPTION_AudioHints, Label(AUDIOOPTION_AudioHints), IsHeroVoiceOptionInForce(), bHintsAllowed));
  Add(CreateToggleOption(AUDIOOPTION_Subtitles, Label(AUDIOOPTION_Subtitles), IsAudioFlagOn(PROFILE_Subtitles), TRUE));
}

void UGloamUIAudioSettingsScreen::RestoreDefaults() {
  if (UGloamAudioDevice* Device = GetAudioDevice()) Device->RestoreAudioDefaults();
  if (!IsAudioFlagOn(PROFILE_Subtitles)) NotifySubtitlesOff();
  RefreshList();
}

void UGloamUIAudioSettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  if (_OptionId == AUDIOOPTION_Subtitles) {
    SetAudioFlag(PROFILE_Subtitles, _bValue);
    if (!_bValue) NotifySubtitlesOff();
  } else if (_OptionId == AUDIOOPTION_AudioHints) {
    SetAudioFlag(PROFILE_HeroVoice, _bValue);
  }
}

void UGloamUIAudioSettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  UGloamAudioDevice* Device = GetAudioDevice();
  if (!Device) return;
  if (_OptionId == AUDIOOPTION_VoiceVolume || _OptionId == AUDIOOPTION_FXVolume || _OptionId == AUDIOOPTION_MusicVolume)
    Device->SetVolumeByKind(_OptionId, _Value);
}

void UGloamUIAudioSettingsScreen::OnListChanged(INT _OptionId, INT _Index) {
  if (_OptionId == AUDIOOPTION_TextLanguage) {
    SwitchTextLanguage(_Index);
    return;
  }
  UGloamAudioDevice* Device = GetAudioDevice();
  if (!Device) return;
  // The row lists two presets: another index from the movie is none of them.
  if (_OptionId == AUDIOOPTION_MixingPreset && (_Index == 0 || _Index == 1)) Device->SetMixingPreset(_Index);
  else if (_OptionId == AUDIOOPTION_ConvReverb) Device->ApplyConvolutionReverbOption(_Index);
}

void UGloamUIAudioSettingsScreen::SwitchTextLanguage(INT _Index) {
  // Only an entry of the game's own list is written: the index comes from the movie.
  const TArray<FString>& Languages = GetKnownLanguageExtensions();
  if (!Languages.IsValidIndex(_Index)) return;
  const FString Chosen = Languages(_Index);
  if (appStricmp(*Chosen, *GetPortServices().GetSteamLanguageExt()) == 0) return;
  const FString Stored = Chosen.Left(3);
  if (RegWriteString(LanguageExtValue, PortRegistryRoot, *Stored)) {
    GetPortServices().SetSteamLanguageExt(Stored);
    appResetLocalizationCache();
    if (FLocalizedFileCache* Files = GetLocalizedFileCache()) Files->ReloadAll();
    if (!TitleKey.IsEmpty()) {
      UGFxObject* Header = GetScreenClip(TEXT("header_mc"));
      if (UGFxObject* Title = Header ? Header->GetObject(TEXT("titleTxt_mc")) : nullptr) Title->SetText(LocalizeText(TitleKey));
    }
    if (UGloamUIContextBar* Bar = Menu ? Menu->mContextBar : nullptr) Bar->Invoke(TEXT("invalidateSize"), TArray<FASValue>());
    RefreshList();
    UpdateHelpText(SelectedOptionId);
  }
  UPlatformManager* Platform = UPlatformManager::Get();
  if (IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr)
    if (Platform->IsOnline()) Online->RequestDailyMessages();
  if (UGloamUIWeaponSelector* Selector = GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector)) Selector->RefreshItemNames();
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->mbLanguageChanged = 1;
}
