/*
 * Builds the table of graphics presets and tells which preset a settings record matches.
 * InitPortPresets fills PortPresets, which the other functions read, so it has to run before any
 * search. FindPortPreset validates a copy of each preset and hands it to HasPresetQuality, leaving
 * the table as it was filled. CopyPresetQuality moves the same ten fields between records, so a
 * new quality field belongs in the struct, the fill, the copy and the comparison alike.
 */
#include "PdPresets.h"

#include "PdValidateSettings.h"

#include <cstring>

PortSettings PortPresets[PortPresetCount];

namespace {

// The rows of PresetQualities are positional, so the order of these fields decides which number
// lands in which setting.
struct FPresetQuality {
  INT TextureDropMipLevels;
  DWORD ShadowResolution;
  DWORD TextureFiltering;
  BYTE ScreenSpaceReflection;
  DWORD DOFQuality;
  BYTE POM;
  DWORD SSAAQuality;
  BYTE FXAA;
  BYTE CHS;
  BYTE Tessellation;
};

// Very low, low, (normal: the defaults), high, very high.
const FPresetQuality PresetQualities[PortPresetCount] = {
    {2, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {0, 2, 1, 1, 1, 1, 0, 1, 1, 1},
    {-1, 2, 2, 1, 1, 1, 1, 1, 1, 1}, {-2, 3, 3, 1, 1, 1, 2, 1, 1, 1},
};

}  // namespace

void InitPortPresets() {
  for (INT Index = 0; Index < PortPresetCount; ++Index) {
    PortSettings& Preset = PortPresets[Index];
    if (Index == PortPresetNormal) {
      // The normal preset is filled whole from the defaults, so its fields outside the quality set
      // are usable too.
      MakeDefaultPortSettings(Preset);
      continue;
    }
    // Clears the fields that the table does not cover. Such a record is no complete set of
    // settings; CopyPresetQuality takes just its quality part.
    memset((void*)&Preset, 0, sizeof(Preset));
    const FPresetQuality& Quality = PresetQualities[Index];
    Preset.TextureDropMipLevels = Quality.TextureDropMipLevels;
    Preset.ShadowResolution = Quality.ShadowResolution;
    Preset.TextureFiltering = Quality.TextureFiltering;
    Preset.ScreenSpaceReflection = Quality.ScreenSpaceReflection;
    Preset.DOFQuality = Quality.DOFQuality;
    Preset.POM = Quality.POM;
    Preset.SSAAQuality = Quality.SSAAQuality;
    Preset.FXAA = Quality.FXAA;
    Preset.CHS = Quality.CHS;
    Preset.Tessellation = Quality.Tessellation;
  }
}

void CopyPresetQuality(PortSettings& _To, const PortSettings& _From) {
  _To.ScreenSpaceReflection = _From.ScreenSpaceReflection;
  _To.ShadowResolution = _From.ShadowResolution;
  _To.TextureDropMipLevels = _From.TextureDropMipLevels;
  _To.TextureFiltering = _From.TextureFiltering;
  _To.DOFQuality = _From.DOFQuality;
  _To.POM = _From.POM;
  _To.SSAAQuality = _From.SSAAQuality;
  _To.FXAA = _From.FXAA;
  _To.CHS = _From.CHS;
  _To.Tessellation = _From.Tessellation;
}

bool HasPresetQuality(const PortSettings& _Settings, const PortSettings& _Preset) {
  return _Settings.ScreenSpaceReflection == _Preset.ScreenSpaceReflection &&
         _Settings.ShadowResolution == _Preset.ShadowResolution &&
         _Settings.TextureDropMipLevels == _Preset.TextureDropMipLevels &&
         _Settings.TextureFiltering == _Preset.TextureFiltering && _Settings.DOFQuality == _Preset.DOFQuality &&
         _Settings.POM == _Preset.POM && _Settings.SSAAQuality == _Preset.SSAAQuality &&
         _Settings.FXAA == _Preset.FXAA && _Settings.CHS == _Preset.CHS && _Settings.Tessellation == _Preset.Tessellation;
}

INT FindPortPreset(const PortSettings& _Settings) {
  for (INT Index = 0; Index < PortPresetCount; ++Index) {
    PortSettings Validated;
    ValidatePortSettings(Validated, PortPresets[Index]);
    // Should validation reduce presets 3 and 4 to equal values, the search stops at 3.
    if (HasPresetQuality(_Settings, Validated)) return Index;
  }
  return PortPresetCustom;
}
