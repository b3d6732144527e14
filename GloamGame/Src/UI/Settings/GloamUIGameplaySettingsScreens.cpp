#include "Settings/GloamUIGameplaySettingsScreens.h"

#include "GloamPlayerOptions.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMainMenu.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "Menus/GloamUIMenu.h"
#include "PCKeyboardMouseInput.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "Settings/GloamUISettingsStores.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIGameplaySettingsScreen) {}
IMPLEMENT_CLASS(UGloamUIHudSettingsScreenBase) {}
IMPLEMENT_CLASS(UGloamUIGameplayHudSettingsScreen) {}
IMPLEMENT_CLASS(UGloamUIHudSettingsScreen) {}

namespace {

// -- The HUD elements ----------------------------------------------------------------------------

enum EHudOptionStore : BYTE {
  HUDSTORE_FocusMode,      // SetFocusOption
  HUDSTORE_ContextualBit,  // a bit of HUD flags A
  HUDSTORE_HudBit,         // a bit of HUD flags B
  HUDSTORE_DisplayMode,    // one of the four HUD values
};

struct FHudOption {
  const TCHAR* Key;
  INT GameplayHudId;  // -1: not on that screen
  INT HudId;
  BYTE Store;
  DWORD BitOrMode;  // the bit, or the HUD value's index
};

// clang-format off
const FHudOption HudOptions[] = {
  {TEXT("GameplaySettings_FocusMode"),                     0, -1, HUDSTORE_FocusMode,     0},
  {TEXT("HudSettings_ContextualActionGroup_Navigation"),   1,  0, HUDSTORE_ContextualBit, PROFILE_ContextualNavigation},
  {TEXT("HudSettings_ContextualActionGroup_Interaction"),  2,  1, HUDSTORE_ContextualBit, PROFILE_ContextualInteraction},
  {TEXT("HudSettings_ObjectiveMarkers"),                   3,  2, HUDSTORE_HudBit,        PROFILE_ObjectiveIndicators},
  {TEXT("HudSettings_NPCIndicator"),                       4,  3, HUDSTORE_HudBit,        PROFILE_NpcIndicators},
  {TEXT("HudSettings_NPCHealthBar"),                       5,  4, HUDSTORE_HudBit,        PROFILE_NpcHealthBars},
  {TEXT("HudSettings_MinimapEnabled"),                     6,  5, HUDSTORE_HudBit,        PROFILE_MinimapEnabled},
  {TEXT("HudSettings_MinimapRotation"),                    7,  6, HUDSTORE_HudBit,        PROFILE_MinimapRotation},
  {TEXT("HudSettings_CrosshairFeedback"),                  8,  7, HUDSTORE_HudBit,        PROFILE_CrosshairFeedback},
  {TEXT("HudSettings_MenuNotifier"),                       9,  8, HUDSTORE_HudBit,        PROFILE_MenuNotifications},
  {TEXT("HudSettings_PickupNotifier"),                    10,  9, HUDSTORE_HudBit,        PROFILE_PickUpNotifications},
  {TEXT("HudSettings_HealthBar"),                         11, 10, HUDSTORE_DisplayMode,   0},
  {TEXT("HudSettings_FocusBar"),                          12, 11, HUDSTORE_DisplayMode,   1},
  {TEXT("HudSettings_Gem"),                               13, 12, HUDSTORE_HudBit,        PROFILE_Gem},
  {TEXT("HudSettings_InteractiveGlow"),                   14, 13, HUDSTORE_HudBit,        PROFILE_HighlightInteractive},
  {TEXT("HudSettings_LootGlint"),                         15, 14, HUDSTORE_HudBit,        PROFILE_PickUpGlint},
  {TEXT("HudSettings_InventorySelection"),                19, 15, HUDSTORE_DisplayMode,   2},
  {TEXT("HudSettings_Picklock"),                          16, 16, HUDSTORE_HudBit,        PROFILE_Picklock},
  {TEXT("HudSettings_SearchFrame"),                       17, 17, HUDSTORE_HudBit,        PROFILE_SearchFrame},
  {TEXT("HudSettings_LocationNames"),                     18, 18, HUDSTORE_HudBit,        PROFILE_LocationNames},
  {TEXT("HudSettings_WeaponBarBehavior"),                 20, -1, HUDSTORE_DisplayMode,   3},
};
// The rows in order: toggles first, then the display-mode lists.
const INT GameplayHudRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 11, 12, 19, 20};
const INT HudRows[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 10, 11, 15, 16, 17, 18};
// clang-format on

const FHudOption* FindHudOption(INT _OptionId, UBOOL _bGameplayHud) {
  for (const FHudOption& Option : HudOptions)
    if ((_bGameplayHud ? Option.GameplayHudId : Option.HudId) == _OptionId && _OptionId >= 0) return &Option;
  return nullptr;
}

const TCHAR* const DisplayModeKeys[] = {TEXT("UIHudSettingsFade_AlwaysOn"), TEXT("UIHudSettingsFade_Fade"),
                                        TEXT("UIHudSettingsFade_Off")};

UGloamUIContextualActionsComponent* GetContextualActions() {
  return GetHUDComponent<UGloamUIContextualActionsComponent>(GLOAMUI_ContextualActions);
}

}  // namespace

FString FormatControllerHelp(UGloamUIMenuScreen* _Screen, const FString& _Key) {
  // The translated line is a format of one text; it is filled by hand so that a stray directive
  // of a localised line reads nothing.
  FString Line = _Screen->LocalizeText(_Key + TEXT("_HELP"));
  const FString Pad = _Screen->LocalizeText(TEXT("ControllerName_Generic"));
  const INT At = Line.InStr(TEXT("%s"));
  if (At != INDEX_NONE) Line = Line.Left(At) + Pad + Line.Mid(At + 2);
  return Line;
}

// -- Gameplay ------------------------------------------------------------------------------------

void UGloamUIGameplaySettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("GameplaySettingsScreen"));
}

FString UGloamUIGameplaySettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  switch (_OptionId) {
    case GAMEPLAYOPTION_FocusMode: return TEXT("GameplaySettings_FocusMode");
    case GAMEPLAYOPTION_MouseSensitivity: return TEXT("GameplaySettings_MouseSensitivity");
    case GAMEPLAYOPTION_XYInvert: return TEXT("GameplaySettings_XYInvert");
    case GAMEPLAYOPTION_StickSensibility: return TEXT("GameplaySettings_StickSensibility");
    case GAMEPLAYOPTION_AimAssist: return TEXT("GameplaySettings_AimAssist");
    case GAMEPLAYOPTION_Vibration: return TEXT("GameplaySettings_Vibration");
    default: return FString();
  }
}

void UGloamUIGameplaySettingsScreen::UpdateHelpText(INT _OptionId) {
  if (_OptionId != GAMEPLAYOPTION_Vibration || !Menu) {
    Super::UpdateHelpText(_OptionId);
    return;
  }
  Menu->SetHelpText(FormatControllerHelp(this, GetOptionLabelKey(_OptionId)), FALSE);
}

void UGloamUIGameplaySettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!_DataProvider || !Data) return;
  auto Add = [&](UGFxObject* _Row) {
    _DataProvider->SetElement(EntryCount++, FASValue::Object(_Row));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  };
  auto Label = [&](INT _Id) { return LocalizeText(GetOptionLabelKey(_Id)); };
  Add(CreateToggleOption(GAMEPLAYOPTION_FocusMode, Label(GAMEPLAYOPTION_FocusMode), (Data->GameplayFlagsA & PROFILE_FocusOption) != 0,
                         CanChangeFocusOption()));
  Add(CreateSliderOption(GAMEPLAYOPTION_MouseSensitivity, Label(GAMEPLAYOPTION_MouseSensitivity), GetMouseSensitivity(), 1.f, 20.f,
                         1.f, TRUE));
  Add(CreateToggleOption(GAMEPLAYOPTION_XYInvert, Label(GAMEPLAYOPTION_XYInvert), (Data->GameplayFlagsA & PROFILE_PadInvertY) != 0,
                         TRUE));
  Add(CreateSliderOption(GAMEPLAYOPTION_StickSensibility, Label(GAMEPLAYOPTION_StickSensibility), Data->GetStickSensitivity(), 0.f,
                         1.f, 0.1f, TRUE));
  Add(CreateToggleOption(GAMEPLAYOPTION_AimAssist, Label(GAMEPLAYOPTION_AimAssist), (Data->GameplayFlagsA & PROFILE_AimAssist) != 0,
                         TRUE));
  Add(CreateToggleOption(GAMEPLAYOPTION_Vibration, Label(GAMEPLAYOPTION_Vibration), (Data->GameplayFlagsA & PROFILE_Vibration) != 0,
                         TRUE));
}

void UGloamUIGameplaySettingsScreen::RestoreDefaults() {
  // The mouse sensitivity is the input settings', not the profile's: it stays.
  ResetSettingsProfileGroup(PROFILERESET_Gameplay);
  RefreshList();
}

void UGloamUIGameplaySettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Data) return;
  switch (_OptionId) {
    case GAMEPLAYOPTION_FocusMode: SetFocusOption(_bValue); break;
    case GAMEPLAYOPTION_XYInvert: SetSettingsBit(Data->GameplayFlagsA, PROFILE_PadInvertY, _bValue); break;
    case GAMEPLAYOPTION_AimAssist: SetSettingsBit(Data->GameplayFlagsA, PROFILE_AimAssist, _bValue); break;
    case GAMEPLAYOPTION_Vibration: SetSettingsBit(Data->GameplayFlagsA, PROFILE_Vibration, _bValue); break;
    default: break;
  }
}

void UGloamUIGameplaySettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  if (_OptionId == GAMEPLAYOPTION_StickSensibility) {
    if (FPlatformProfileSettingsData* Data = GetSettingsProfileData()) Data->SetStickSensitivity(_Value);
  } else if (_OptionId == GAMEPLAYOPTION_MouseSensitivity) {
    SetMouseSensitivity(_Value);
  }
}

// -- The HUD screens -----------------------------------------------------------------------------

FString UGloamUIHudSettingsScreenBase::GetOptionLabelKey(INT _OptionId) const {
  const FHudOption* Option = FindHudOption(_OptionId, UsesGameplayHudIds());
  return Option ? FString(Option->Key) : FString();
}

void UGloamUIHudSettingsScreenBase::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!_DataProvider || !Data) return;
  const UBOOL bGameplayHud = UsesGameplayHudIds();
  TArray<FString> Modes;
  for (const TCHAR* Key : DisplayModeKeys) Modes.AddItem(LocalizeText(Key));
  const INT* Rows = bGameplayHud ? GameplayHudRows : HudRows;
  const INT RowCount = bGameplayHud ? (INT)ARRAY_COUNT(GameplayHudRows) : (INT)ARRAY_COUNT(HudRows);
  for (INT Row = 0; Row < RowCount; ++Row) {
    const INT Id = Rows[Row];
    const FHudOption* Option = FindHudOption(Id, bGameplayHud);
    if (!Option) continue;
    const FString Label = LocalizeText(Option->Key);
    UGFxObject* Entry = nullptr;
    switch (Option->Store) {
      case HUDSTORE_FocusMode:
        Entry = CreateToggleOption(Id, Label, (Data->GameplayFlagsA & PROFILE_FocusOption) != 0, CanChangeFocusOption());
        break;
      case HUDSTORE_ContextualBit: Entry = CreateToggleOption(Id, Label, (Data->HudFlagsA & Option->BitOrMode) != 0, TRUE); break;
      case HUDSTORE_HudBit:
        if (Option->BitOrMode == PROFILE_NpcIndicators)
          Entry = CreateToggleOption(Id, Label, IsNpcIndicatorOptionInForce(), CanChangeNpcIndicatorOption());
        else
          Entry = CreateToggleOption(Id, Label, (Data->HudFlagsB & Option->BitOrMode) != 0, TRUE);
        break;
      case HUDSTORE_DisplayMode: {
        // The focus bar's mode means nothing while focus mode is off.
        const UBOOL bEnabled = Option->BitOrMode != 1 || (Data->GameplayFlagsA & PROFILE_FocusOption) != 0;
        Entry = CreateChoiceOption(Id, Label, Data->HudValues[Option->BitOrMode], Modes, bEnabled);
        break;
      }
      default: break;
    }
    _DataProvider->SetElement(EntryCount++, FASValue::Object(Entry));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  }
}

void UGloamUIHudSettingsScreenBase::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  const FHudOption* Option = FindHudOption(_OptionId, UsesGameplayHudIds());
  FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Option || !Data) return;
  switch (Option->Store) {
    case HUDSTORE_FocusMode: SetFocusOption(_bValue); break;
    case HUDSTORE_ContextualBit: {
      const DWORD Before = Data->HudFlagsA;
      SetSettingsBit(Data->HudFlagsA, Option->BitOrMode, _bValue);
      if (Data->HudFlagsA != Before)
        if (UGloamUIContextualActionsComponent* Actions = GetContextualActions()) Actions->RefreshAllActions();
      break;
    }
    case HUDSTORE_HudBit:
      SetSettingsBit(Data->HudFlagsB, Option->BitOrMode, _bValue);
      if (Option->BitOrMode == PROFILE_CrosshairFeedback) {
        if (UGloamUIMarksmanCrosshairs* Crosshairs = GetHUDComponent<UGloamUIMarksmanCrosshairs>(GLOAMUI_MarksmanCrosshairs))
          Crosshairs->SetFeedbackEnabled();
      } else if (Option->BitOrMode == PROFILE_Picklock) {
        if (UGloamUIContextualActionsComponent* Actions = GetContextualActions())
          Actions->SetEnabled(FName(TEXT("CA_PickLockTumbler")), _bValue);
      } else if (Option->BitOrMode == PROFILE_SearchFrame) {
        if (UGloamUIContextualActionsComponent* Actions = GetContextualActions())
          Actions->SetEnabled(FName(TEXT("CA_InteractPullSwitch")), _bValue);
      }
      break;
    default: break;
  }
}

void UGloamUIHudSettingsScreenBase::OnListChanged(INT _OptionId, INT _Index) {
  const FHudOption* Option = FindHudOption(_OptionId, UsesGameplayHudIds());
  FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Option || !Data || Option->Store != HUDSTORE_DisplayMode) return;
  Data->HudValues[Option->BitOrMode] = _Index;
}

void UGloamUIGameplayHudSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("GameplayHudSettingsScreen"));
}

void UGloamUIGameplayHudSettingsScreen::RestoreDefaults() {
  ResetSettingsProfileGroup(PROFILERESET_GameplayHud);
  RefreshList();
}

void UGloamUIHudSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("HudSettingsScreen"));
}

void UGloamUIHudSettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider || !GetSettingsProfileData()) return;
  for (const INT Id : HudRows) {
    const FHudOption* Option = FindHudOption(Id, FALSE);
    // Every row reads the profile afresh.
    const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
    if (!Option || !Data) continue;
    UGFxObject* Entry = nullptr;
    switch (Option->Store) {
      case HUDSTORE_ContextualBit:
        Entry = CreateToggleOption(Id, LocalizeText(Option->Key), (Data->HudFlagsA & Option->BitOrMode) != 0, TRUE);
        break;
      case HUDSTORE_HudBit:
        if (Option->BitOrMode == PROFILE_NpcIndicators)
          Entry = CreateToggleOption(Id, LocalizeText(Option->Key), GetHudNPCIndicatorSetting(), IsHudNPCIndicatorSettingAvailable());
        else
          Entry = CreateToggleOption(Id, LocalizeText(Option->Key), (Data->HudFlagsB & Option->BitOrMode) != 0, TRUE);
        break;
      case HUDSTORE_DisplayMode: Entry = CreateFadeOption(Id); break;
      default: break;
    }
    _DataProvider->SetElement(EntryCount++, FASValue::Object(Entry));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  }
}

UGFxObject* UGloamUIHudSettingsScreen::CreateFadeOption(INT _OptionId) {
  const FPlatformProfileSettingsData* Data = GetSettingsProfileData();
  if (!Data) return nullptr;
  INT Mode = 0;
  UBOOL bEnabled = TRUE;
  switch (_OptionId) {
    case 10: Mode = Data->HudValues[0]; break;
    case 11:
      Mode = Data->HudValues[1];
      bEnabled = (Data->GameplayFlagsA & PROFILE_FocusOption) != 0;
      break;
    case 15: Mode = Data->HudValues[2]; break;
    default: return nullptr;
  }
  TArray<FString> Modes;
  for (const TCHAR* Key : DisplayModeKeys) Modes.AddItem(FString(Key));
  return CreateChoiceOption(_OptionId, LocalizeText(GetOptionLabelKey(_OptionId)), Mode, Modes, bEnabled);
}

void UGloamUIHudSettingsScreen::RestoreDefaults() {
  ResetSettingsProfileGroup(PROFILERESET_Hud);
  RefreshList();
}
