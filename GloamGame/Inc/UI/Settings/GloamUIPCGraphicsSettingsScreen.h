// The PC graphics settings: gamma, the field of view, a quality preset and ten quality options.
// Nothing is staged: every change goes at once into a copy of the port's settings record, which
// the port validates and applies before the call returns. The preset row follows the options:
// the preset they match, else an appended "custom" entry.
#pragma once

#include "Menus/GloamUISettingsScreenBase.h"
#include "PortDisplaySettings.h"
#include "UnMap.h"

class UGloamUIPCGraphicsSettingsScreen : public UGloamUISettingsScreenBase {
  DECLARE_CLASS(UGloamUIPCGraphicsSettingsScreen, UGloamUISettingsScreenBase, CLASS_Config, GloamGame)

public:
  enum : INT {
    GRAPHICS_Gamma = 0,
    GRAPHICS_FOV = 1,
    GRAPHICS_Preset = 2,
    GRAPHICS_TextureQuality = 3,
    GRAPHICS_TextureFiltering = 4,
    GRAPHICS_ShadowQuality = 5,
    GRAPHICS_ScreenSpaceReflection = 6,
    GRAPHICS_DepthOfField = 7,
    GRAPHICS_POM = 8,
    GRAPHICS_SSAA = 9,
    GRAPHICS_FXAA = 10,
    GRAPHICS_CHS = 11,
    GRAPHICS_Tessellation = 12,
    GRAPHICS_RowCount = 13,
  };
  // GetGraphicsPreset's answer when no preset matches.
  static constexpr INT PresetCustom = 5;

  // One graphics screen exists at a time: its rows live from the fill to the clips' release.
  static UGFxObject* ListObject;
  static TMap<INT, UGFxObject*> OptionMap;
  // The real presets the preset row offers: 3, or 5 with feature level 11.
  static INT PresetCount;
  // The correction of each entry of the field-of-view row.
  static TArray<FLOAT> FOVValues;

  void SetScreenData(UObject* _ScreenData) override;
  void ShowAnimated() override;
  void ClearMovieObjects() override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void RestoreDefaults() override;
  void OnToggleChanged(INT _OptionId, UBOOL _bValue) override;
  void OnSliderChanged(INT _OptionId, FLOAT _Value) override;
  void OnListChanged(INT _OptionId, INT _Index) override;

  // "invalidate" (0) on the list's provider, so that it redraws its rows.
  static void InvalidateList();
  // Copies preset _Index into the record and shows its values; nothing for the custom entry.
  void ApplyPreset(FPortSettings& _Settings, INT _Index);
  // The preset row shows the preset the record matches, or the custom entry.
  void UpdatePresetOption(const FPortSettings& _Settings);
  // The preset row's entry of a preset number: the preset's own while it is listed, else the
  // custom entry after the listed ones.
  static INT GetPresetEntry(INT _Preset) { return _Preset >= 0 && _Preset < PresetCount ? _Preset : PresetCount; }

private:
  void AddRow(UGFxObject* _DataProvider, INT _OptionId, UGFxObject* _Row);
  static UGFxObject* FindRow(INT _OptionId);
  static void SetRowInt(INT _OptionId, INT _Value);
  static void SetRowBool(INT _OptionId, UBOOL _bValue);
  // The FOV row's entry of a correction, within the row.
  static INT GetFOVEntry(FLOAT _Correction);
};
