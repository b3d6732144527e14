#include "PdPresets.h"

#include <cstring>

PortSettings PortPresets[PortPresetCount];

namespace {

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
      MakeDefaultPortSettings(Preset);
      continue;
    }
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
