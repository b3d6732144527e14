/*
 * Builds the rows of the PC graphics options list and turns the player's changes into display
 * settings. FillDataProvider takes one snapshot of the port settings, creates the rows and records
 * them by option id in static state, where the later handlers find them again. A change handler
 * copies the current settings, edits its field, brings the preset row into line when that field
 * belongs to a preset, and hands the whole record to the port. ClearMovieObjects releases the rows
 * and resets the row state, so lookups find nothing until the next fill.
 */
#include "Settings/GloamUIPCGraphicsSettingsScreen.h"

#include "GloamUIMainMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnMath.h"

#include <initializer_list>

IMPLEMENT_CLASS(UGloamUIPCGraphicsSettingsScreen) {}

// These statics are shared by all instances of the screen and describe the latest fill. ListObject
// is the data provider itself and is null while there is no list.
UGFxObject* UGloamUIPCGraphicsSettingsScreen::ListObject = nullptr;
TMap<INT, UGFxObject*> UGloamUIPCGraphicsSettingsScreen::OptionMap;
// Counts the real presets without the custom entry, so the value PresetCount doubles as the index
// of custom.
INT UGloamUIPCGraphicsSettingsScreen::PresetCount = 0;
// Holds the correction in degrees behind each entry of the field of view row; OnListChanged maps
// the chosen index back through it.
TArray<FLOAT> UGloamUIPCGraphicsSettingsScreen::FOVValues;

namespace {

// Indexed directly by option id, so the order must follow the GRAPHICS_ ids. An id added without a
// key here would leave a null pointer at the end of the array.
const TCHAR* const GraphicsRowKeys[UGloamUIPCGraphicsSettingsScreen::GRAPHICS_RowCount] = {
    TEXT("PCGraphicsSettings_Gamma"),
    TEXT("PCGraphicsSettings_FOV"),
    TEXT("PCGraphicsSettings_Preset"),
    TEXT("PCGraphicsSettings_TextureQuality"),
    TEXT("PCGraphicsSettings_TextureFiltering"),
    TEXT("PCGraphicsSettings_ShadowQuality"),
    TEXT("PCGraphicsSettings_ScreenSpaceReflection"),
    TEXT("PCGraphicsSettings_DepthOfField"),
    TEXT("PCGraphicsSettings_POM"),
    TEXT("PCGraphicsSettings_SSAA"),
    TEXT("PCGraphicsSettings_FXAA"),
    TEXT("PCGraphicsSettings_CHS"),
    TEXT("PCGraphicsSettings_Tessellation"),
};

const TCHAR* const GraphicsCustomKey = TEXT("PCGraphicsSettings_Custom");
// The field of view's steps, in degrees of correction.
constexpr FLOAT GraphicsFOVStep = 5.f;

// The ten fields a preset sets (gamma and the field of view are the player's own).
void CopyGraphicsPresetFields(FPortSettings& _To, const FPortSettings& _From) {
  // ApplyPreset uses this both to lay a preset over the current record and to take the validated
  // result back, so a field left out here would not change when a preset is chosen.
  _To.TextureDropMipLevels = _From.TextureDropMipLevels;
  _To.ShadowResolution = _From.ShadowResolution;
  _To.TextureFiltering = _From.TextureFiltering;
  _To.ScreenSpaceReflection = _From.ScreenSpaceReflection;
  _To.DOFQuality = _From.DOFQuality;
  _To.POM = _From.POM;
  _To.SSAAQuality = _From.SSAAQuality;
  _To.FXAA = _From.FXAA;
  _To.CHS = _From.CHS;
  _To.Tessellation = _From.Tessellation;
}

// The whole record is applied, not a single field, so callers start from a copy of GetPortSettings
// to keep the values they do not touch.
void ApplyGraphicsRecord(const FPortSettings& _Settings) { GetPortDisplaySettings().ApplyDisplaySettings(_Settings, FALSE, TRUE); }

}  // namespace

void UGloamUIPCGraphicsSettingsScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("PCGraphicsSettingsScreen"));
}

void UGloamUIPCGraphicsSettingsScreen::ShowAnimated() {
  Super::ShowAnimated();
  InvalidateList();
}

void UGloamUIPCGraphicsSettingsScreen::ClearMovieObjects() {
  for (auto& Pair : OptionMap) {
    UGFxObject* Row = Pair.Value;
    // AddRow rooted these objects, and a rooted object is not collected, so the root has to be
    // removed here before the row can go.
    if (Row && Row->IsRooted()) {
      Row->RemoveFromRoot();
      Row->MarkPendingKill();
    }
  }
  FOVValues.Empty();
  // Nothing may reach the released rows or the list until the next fill.
  OptionMap.Empty();
  ListObject = nullptr;
  Super::ClearMovieObjects();
}

FString UGloamUIPCGraphicsSettingsScreen::GetOptionLabelKey(INT _OptionId) const {
  // An id outside the table gives an empty key instead of a read past the array.
  return _OptionId >= 0 && _OptionId < GRAPHICS_RowCount ? FString(GraphicsRowKeys[_OptionId]) : FString();
}

void UGloamUIPCGraphicsSettingsScreen::InvalidateList() {
  // Does nothing while there is no list, so callers need no check of their own.
  if (ListObject) ListObject->Invoke(TEXT("invalidate"), TArray<FASValue>{FASValue::Number(0.f)});
}

// FindRef gives null for an id that has no row, and the setters below then do nothing.
UGFxObject* UGloamUIPCGraphicsSettingsScreen::FindRow(INT _OptionId) { return OptionMap.FindRef(_OptionId); }

void UGloamUIPCGraphicsSettingsScreen::SetRowInt(INT _OptionId, INT _Value) {
  if (UGFxObject* Row = FindRow(_OptionId)) Row->SetInt(TEXT("value"), _Value);
}

void UGloamUIPCGraphicsSettingsScreen::SetRowBool(INT _OptionId, UBOOL _bValue) {
  if (UGFxObject* Row = FindRow(_OptionId)) Row->SetBool(TEXT("value"), _bValue);
}

// Rounds a correction down to the entry at or below it. With a range of -10 to 10, a correction of
// 7 gives floor(17 / 5) = 3, the entry for 5 degrees, while 30 gives 8 and is clamped to the last
// entry, 4.
INT UGloamUIPCGraphicsSettingsScreen::GetFOVEntry(FLOAT _Correction) {
  FLOAT Minimum = 0.f, Maximum = 0.f;
  GetPortDisplaySettings().GetFOVCorrectionRange(Minimum, Maximum);
  // A stored correction outside the range still selects an entry of the row.
  const INT Entry = appFloor((_Correction - Minimum) / GraphicsFOVStep);
  // The count worked out from the range stands in when FOVValues is empty, so the result does not
  // depend on a list having been filled.
  const INT Last = Max(FOVValues.Num(), appFloor((Maximum - Minimum) / GraphicsFOVStep) + 1) - 1;
  return Clamp(Entry, 0, Max(Last, 0));
}

void UGloamUIPCGraphicsSettingsScreen::AddRow(UGFxObject* _DataProvider, INT _OptionId, UGFxObject* _Row) {
  if (!_Row) return;
  // Only the list refers to the row: the collector must keep it.
  _Row->AddToRoot();
  OptionMap.Set(_OptionId, _Row);
  // The option id is also the position in the list, unlike a running counter, so a row that could
  // not be created does not shift the ones after it.
  _DataProvider->SetElement(_OptionId, FASValue::Object(_Row));
}

void UGloamUIPCGraphicsSettingsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  ListObject = _DataProvider;
  // Emptied before the null check, so that after a fill without a provider the row lookups find
  // nothing rather than rows of an earlier list.
  OptionMap.Empty();
  if (!_DataProvider) return;
  IPortDisplaySettings& Port = GetPortDisplaySettings();
  const FPortSettings Settings = Port.GetPortSettings();
  const UBOOL bLevel11 = Port.IsFeatureLevel11Supported();
  auto Label = [this](INT _Id) { return LocalizeText(GraphicsRowKeys[_Id]); };
  auto Entries = [this](std::initializer_list<const TCHAR*> _Keys) {
    TArray<FString> Values;
    for (const TCHAR* Key : _Keys) Values.AddItem(LocalizeText(Key));
    return Values;
  };

  AddRow(_DataProvider, GRAPHICS_Gamma,
         CreateSliderOption(GRAPHICS_Gamma, Label(GRAPHICS_Gamma), Settings.NormalizedGammaDecodingPower, 0.f, 1.f, 0.05f, TRUE));

  FLOAT Minimum = 0.f, Maximum = 0.f;
  Port.GetFOVCorrectionRange(Minimum, Maximum);
  FOVValues.Empty();
  TArray<FString> FOVLabels;
  // Both ends of the range are counted: -10 to 10 gives 1 + 4 = 5 entries, labelled 80 to 100 by
  // the 90 added below. The outer Max keeps one entry even if the range is reversed.
  const INT FOVCount = Max(1 + appFloor((Maximum - Minimum) / GraphicsFOVStep), 1);
  for (INT Entry = 0; Entry < FOVCount; ++Entry) {
    const FLOAT Correction = Minimum + GraphicsFOVStep * (FLOAT)Entry;
    FOVValues.AddItem(Correction);
    FOVLabels.AddItem(FString::Printf(TEXT("%.0f"), Correction + 90.f));
  }
  // FOVValues must be complete by now, because GetFOVEntry takes its length into account when it
  // picks the selected entry.
  AddRow(_DataProvider, GRAPHICS_FOV,
         CreateChoiceOption(GRAPHICS_FOV, Label(GRAPHICS_FOV), GetFOVEntry(Settings.FOVCorrection), FOVLabels,
                          !Port.IsMultiMonitorResolution()));

  TArray<FString> Presets = Entries({TEXT("PCGraphicsSettings_VeryLow"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal")});
  if (bLevel11) {
    Presets.AddItem(LocalizeText(TEXT("PCGraphicsSettings_High")));
    Presets.AddItem(LocalizeText(TEXT("PCGraphicsSettings_VeryHigh")));
  }
  // Taken before the custom label can be appended, so it is 3 without feature level 11 and 5 with
  // it.
  PresetCount = Presets.Num();
  // Without feature level 11 the options can still match a high preset the row does not list:
  // the row then shows custom, never an entry past its list.
  const INT PresetEntry = GetPresetEntry(Port.GetGraphicsPreset(Settings));
  // Custom is listed only while the settings match no listed preset; UpdatePresetOption adds or
  // removes it later.
  if (PresetEntry == PresetCount) Presets.AddItem(LocalizeText(GraphicsCustomKey));
  AddRow(_DataProvider, GRAPHICS_Preset, CreateChoiceOption(GRAPHICS_Preset, Label(GRAPHICS_Preset), PresetEntry, Presets, TRUE));

  // Dropped mip levels run against the row's order: 2 dropped levels select entry 0, very low, and
  // -2 selects entry 4, very high. OnListChanged applies the same subtraction to get back.
  AddRow(_DataProvider, GRAPHICS_TextureQuality,
         CreateChoiceOption(GRAPHICS_TextureQuality, Label(GRAPHICS_TextureQuality), 2 - Settings.TextureDropMipLevels,
                          Entries({TEXT("PCGraphicsSettings_VeryLow"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal"),
                                   TEXT("PCGraphicsSettings_High"), TEXT("PCGraphicsSettings_VeryHigh")}),
                          TRUE));
  // The stored number is used as the index and the index is stored again on a change, so the order
  // of these labels must match the setting's values. The shadow, depth of field and SSAA rows work
  // the same way.
  AddRow(_DataProvider, GRAPHICS_TextureFiltering,
         CreateChoiceOption(GRAPHICS_TextureFiltering, Label(GRAPHICS_TextureFiltering), (INT)Settings.TextureFiltering,
                          Entries({TEXT("PCGraphicsSettings_Trilinear"), TEXT("PCGraphicsSettings_Default"),
                                   TEXT("PCGraphicsSettings_4xAnisotropic"), TEXT("PCGraphicsSettings_8xAnisotropic"),
                                   TEXT("PCGraphicsSettings_16xAnisotropic")}),
                          TRUE));
  TArray<FString> Shadows = Entries({TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_Normal")});
  if (bLevel11) {
    Shadows.AddItem(LocalizeText(TEXT("PCGraphicsSettings_High")));
    Shadows.AddItem(LocalizeText(TEXT("PCGraphicsSettings_VeryHigh")));
  }
  AddRow(_DataProvider, GRAPHICS_ShadowQuality,
         CreateChoiceOption(GRAPHICS_ShadowQuality, Label(GRAPHICS_ShadowQuality), (INT)Settings.ShadowResolution, Shadows, TRUE));
  AddRow(_DataProvider, GRAPHICS_ScreenSpaceReflection,
         CreateToggleOption(GRAPHICS_ScreenSpaceReflection, Label(GRAPHICS_ScreenSpaceReflection), Settings.ScreenSpaceReflection, TRUE));
  TArray<FString> DepthOfField = Entries({TEXT("PCGraphicsSettings_Normal")});
  if (bLevel11) DepthOfField.AddItem(LocalizeText(TEXT("PCGraphicsSettings_High")));
  // Without feature level 11 the list has a single entry, and bLevel11 is passed where most choice
  // rows pass TRUE.
  AddRow(_DataProvider, GRAPHICS_DepthOfField,
         CreateChoiceOption(GRAPHICS_DepthOfField, Label(GRAPHICS_DepthOfField), (INT)Settings.DOFQuality, DepthOfField, bLevel11));
  AddRow(_DataProvider, GRAPHICS_POM, CreateToggleOption(GRAPHICS_POM, Label(GRAPHICS_POM), Settings.POM, TRUE));
  AddRow(_DataProvider, GRAPHICS_SSAA,
         CreateChoiceOption(GRAPHICS_SSAA, Label(GRAPHICS_SSAA), (INT)Settings.SSAAQuality,
                          Entries({TEXT("PCGraphicsSettings_Off"), TEXT("PCGraphicsSettings_Low"), TEXT("PCGraphicsSettings_High")}), TRUE));
  AddRow(_DataProvider, GRAPHICS_FXAA, CreateToggleOption(GRAPHICS_FXAA, Label(GRAPHICS_FXAA), Settings.FXAA, TRUE));
  AddRow(_DataProvider, GRAPHICS_CHS, CreateToggleOption(GRAPHICS_CHS, Label(GRAPHICS_CHS), Settings.CHS, bLevel11));
  AddRow(_DataProvider, GRAPHICS_Tessellation,
         CreateToggleOption(GRAPHICS_Tessellation, Label(GRAPHICS_Tessellation), Settings.Tessellation, bLevel11));
  InvalidateList();
}

// -- Changes ---------------------------------------------------------------------------------------

void UGloamUIPCGraphicsSettingsScreen::OnSliderChanged(INT _OptionId, FLOAT _Value) {
  // Gamma is not part of a preset, so the preset row needs no update here.
  if (_OptionId != GRAPHICS_Gamma) return;
  FPortSettings Settings = GetPortDisplaySettings().GetPortSettings();
  Settings.NormalizedGammaDecodingPower = _Value;
  ApplyGraphicsRecord(Settings);
}

void UGloamUIPCGraphicsSettingsScreen::OnToggleChanged(INT _OptionId, UBOOL _bValue) {
  FPortSettings Settings = GetPortDisplaySettings().GetPortSettings();
  // Reduces any nonzero UBOOL to 1; a plain cast to BYTE would turn a value such as 256 into 0.
  const BYTE Value = _bValue ? 1 : 0;
  switch (_OptionId) {
  case GRAPHICS_ScreenSpaceReflection: Settings.ScreenSpaceReflection = Value; break;
  case GRAPHICS_POM: Settings.POM = Value; break;
  case GRAPHICS_FXAA: Settings.FXAA = Value; break;
  case GRAPHICS_CHS: Settings.CHS = Value; break;
  case GRAPHICS_Tessellation: Settings.Tessellation = Value; break;
  default: return;
  }
  // Needed even though UpdatePresetOption also invalidates, because that method returns early when
  // the preset entry stays the same.
  InvalidateList();
  // Matches the edited copy, not the port's current settings, so it can run before the record is
  // applied.
  UpdatePresetOption(Settings);
  ApplyGraphicsRecord(Settings);
}

void UGloamUIPCGraphicsSettingsScreen::OnListChanged(INT _OptionId, INT _Index) {
  // The row's own value is the one the movie chose.
  UGFxObject* Row = FindRow(_OptionId);
  const INT Index = Row ? (INT)Row->GetFloat(TEXT("value")) : _Index;
  FPortSettings Settings = GetPortDisplaySettings().GetPortSettings();
  switch (_OptionId) {
  case GRAPHICS_FOV:
    // An index without a stored correction leaves the field of view as it was.
    if (Index >= 0 && Index < FOVValues.Num()) Settings.FOVCorrection = FOVValues(Index);
    ApplyGraphicsRecord(Settings);
    return;
  case GRAPHICS_Preset:
    // Edits Settings in place and writes the other rows; choosing the custom entry leaves the
    // record unchanged.
    ApplyPreset(Settings, Index);
    ApplyGraphicsRecord(Settings);
    return;
  case GRAPHICS_TextureQuality: Settings.TextureDropMipLevels = 2 - Index; break;
  // A negative index would wrap to a huge number when cast to DWORD, so it is raised to 0 first.
  case GRAPHICS_TextureFiltering: Settings.TextureFiltering = (DWORD)Max(Index, 0); break;
  case GRAPHICS_ShadowQuality: Settings.ShadowResolution = (DWORD)Max(Index, 0); break;
  case GRAPHICS_DepthOfField: Settings.DOFQuality = (DWORD)Max(Index, 0); break;
  case GRAPHICS_SSAA: Settings.SSAAQuality = (DWORD)Max(Index, 0); break;
  default: return;
  }
  InvalidateList();
  UpdatePresetOption(Settings);
  ApplyGraphicsRecord(Settings);
}

void UGloamUIPCGraphicsSettingsScreen::ApplyPreset(FPortSettings& _Settings, INT _Index) {
  // Also turns away the custom entry: with five presets its index is 5, which equals PresetCount
  // and has no settings to load.
  if (_Index < 0 || _Index >= PresetCount) return;
  IPortDisplaySettings& Port = GetPortDisplaySettings();
  // The preset's fields as this device applies them (validated within the record, whose other
  // fields are sound), so that each row shows a value it lists.
  FPortSettings WithPreset = _Settings, Validated;
  CopyGraphicsPresetFields(WithPreset, Port.GetGraphicsPresetSettings(_Index));
  Port.ValidatePortSettings(Validated, WithPreset);
  // Just the preset fields are taken back, so anything validation does to the rest of the record
  // is left out.
  CopyGraphicsPresetFields(_Settings, Validated);
  SetRowBool(GRAPHICS_ScreenSpaceReflection, _Settings.ScreenSpaceReflection);
  SetRowInt(GRAPHICS_ShadowQuality, (INT)_Settings.ShadowResolution);
  SetRowInt(GRAPHICS_TextureQuality, 2 - _Settings.TextureDropMipLevels);
  SetRowInt(GRAPHICS_TextureFiltering, (INT)_Settings.TextureFiltering);
  SetRowInt(GRAPHICS_DepthOfField, (INT)_Settings.DOFQuality);
  SetRowBool(GRAPHICS_POM, _Settings.POM);
  SetRowInt(GRAPHICS_SSAA, (INT)_Settings.SSAAQuality);
  SetRowBool(GRAPHICS_FXAA, _Settings.FXAA);
  SetRowBool(GRAPHICS_CHS, _Settings.CHS);
  SetRowBool(GRAPHICS_Tessellation, _Settings.Tessellation);
  UGFxObject* PresetRow = FindRow(GRAPHICS_Preset);
  // Cuts the list back to the real presets, which drops the custom label if it was there: six
  // entries become five.
  if (UGFxObject* Values = PresetRow ? PresetRow->GetObject(TEXT("values")) : nullptr) Values->SetInt(TEXT("length"), PresetCount);
  InvalidateList();
}

void UGloamUIPCGraphicsSettingsScreen::UpdatePresetOption(const FPortSettings& _Settings) {
  UGFxObject* PresetRow = FindRow(GRAPHICS_Preset);
  if (!PresetRow) return;
  const INT Entry = GetPresetEntry(GetPortDisplaySettings().GetGraphicsPreset(_Settings));
  // The list already ends correctly when the entry is unchanged, so the work below can be skipped.
  if (Entry == (INT)PresetRow->GetFloat(TEXT("value"))) return;
  if (UGFxObject* Values = PresetRow->GetObject(TEXT("values"))) {
    // Writing at index PresetCount puts custom right after the last preset. The list is adjusted
    // before the value is set, so the value does not point past its end.
    if (Entry == PresetCount) Values->SetElement(PresetCount, FASValue::String(LocalizeText(GraphicsCustomKey)));
    else Values->SetInt(TEXT("length"), PresetCount);
  }
  PresetRow->SetInt(TEXT("value"), Entry);
  InvalidateList();
}

void UGloamUIPCGraphicsSettingsScreen::RestoreDefaults() {
  IPortDisplaySettings& Port = GetPortDisplaySettings();
  FPortSettings Made, Defaults;
  Port.MakeDefaultPortSettings(Made);
  // The defaults are validated before use, so the rows and the record receive values as the port
  // adjusts them for this device.
  Port.ValidatePortSettings(Defaults, Made);
  // Starting from the current settings keeps the fields this screen does not reset.
  FPortSettings Settings = Port.GetPortSettings();
  Settings.NormalizedGammaDecodingPower = Defaults.NormalizedGammaDecodingPower;
  if (UGFxObject* Row = FindRow(GRAPHICS_Gamma)) Row->SetFloat(TEXT("value"), Settings.NormalizedGammaDecodingPower);
  Settings.FOVCorrection = Defaults.FOVCorrection;
  SetRowInt(GRAPHICS_FOV, GetFOVEntry(Settings.FOVCorrection));
  Settings.TextureDropMipLevels = Defaults.TextureDropMipLevels;
  SetRowInt(GRAPHICS_TextureQuality, 2 - Settings.TextureDropMipLevels);
  Settings.TextureFiltering = Defaults.TextureFiltering;
  SetRowInt(GRAPHICS_TextureFiltering, (INT)Settings.TextureFiltering);
  Settings.ShadowResolution = Defaults.ShadowResolution;
  SetRowInt(GRAPHICS_ShadowQuality, (INT)Settings.ShadowResolution);
  Settings.ScreenSpaceReflection = Defaults.ScreenSpaceReflection;
  SetRowBool(GRAPHICS_ScreenSpaceReflection, Settings.ScreenSpaceReflection);
  Settings.DOFQuality = Defaults.DOFQuality;
  SetRowInt(GRAPHICS_DepthOfField, (INT)Settings.DOFQuality);
  Settings.POM = Defaults.POM;
  SetRowBool(GRAPHICS_POM, Settings.POM);
  Settings.SSAAQuality = Defaults.SSAAQuality;
  SetRowInt(GRAPHICS_SSAA, (INT)Settings.SSAAQuality);
  Settings.FXAA = Defaults.FXAA;
  SetRowBool(GRAPHICS_FXAA, Settings.FXAA);
  Settings.CHS = Defaults.CHS;
  SetRowBool(GRAPHICS_CHS, Settings.CHS);
  Settings.Tessellation = Defaults.Tessellation;
  SetRowBool(GRAPHICS_Tessellation, Settings.Tessellation);
  InvalidateList();
  // Has to follow the last field copy, since the preset is matched against the complete record;
  // the record is then applied once instead of per field.
  UpdatePresetOption(Settings);
  ApplyGraphicsRecord(Settings);
}
