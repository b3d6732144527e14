// The PC port's settings record and display modes as data, and what the settings screens ask of
// the port (Launch/PlatformPC, built above the game): the record in force, its defaults and its
// validation, applying a record, the graphics presets, the monitors' resolutions and refresh
// rates. The program's start-up provides the port through GPortDisplaySettingsProviders; without
// it (tests, tools) the answers are those of a port without monitors or presets that keeps the
// record last applied as it was given.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnString.h"

// Fields in their stored order; flags are one byte holding 0 or 1. Callers compare records byte
// by byte, so the layout is fixed (112 bytes) and MakeDefaultPortSettings clears the padding.
struct PortSettings {
  BYTE Fullscreen = 0;           // full-screen presentation (borderless or exclusive)
  BYTE ExclusiveFullscreen = 0;  // only meaningful with Fullscreen
  DWORD Monitor = 0;             // index into the monitor list
  INT WindowLeft = 0;            // relative to the chosen monitor's left edge
  INT WindowTop = 0;
  DWORD WindowWidth = 0;
  DWORD WindowHeight = 0;
  DWORD UserWindowWidth = 0;  // the size the user last chose
  DWORD UserWindowHeight = 0;
  BYTE WindowMaximized = 0;
  BYTE MultiMonitorEnabled = 0;  // the full-screen mode spans several monitors
  BYTE IsBezelCorrected = 0;
  FLOAT AspectRatio = 0.0f;  // 0: the one computed from the display
  DWORD FullscreenWidth = 0;
  DWORD FullscreenHeight = 0;
  DWORD RefreshRate = 0;  // Hz
  BYTE VSync = 0;
  BYTE TripleBuffering = 0;  // only with VSync
  BYTE HighPrecisionRT = 0;
  FLOAT NormalizedGammaDecodingPower = 0.0f;  // 0 to 1
  INT TextureDropMipLevels = 0;               // 2 very low ... -2 very high
  DWORD ShadowResolution = 0;                 // 0 to 3, see ScalePortShadowSize
  DWORD TextureFiltering = 0;                 // 0 trilinear ... 4 anisotropic 16x
  BYTE ScreenSpaceReflection = 0;
  DWORD DOFQuality = 0;  // 0 or 1
  BYTE POM = 0;          // parallax occlusion mapping
  BYTE Stereoscopic3D = 0;
  FLOAT FOVCorrection = 0.0f;  // degrees added to the base field of view, -20 to 20
  DWORD SSAAQuality = 0;       // 0 off, 1 = 1.5x, 2 = 2x
  BYTE EnableMantle = 0;
  BYTE FXAA = 0;
  BYTE CHS = 0;  // contact-hardening shadows
  BYTE Tessellation = 0;
  BYTE IBR = 0;  // image-based reflections
  DWORD TexturePoolMode = 0;  // 0 default, 1 on, 2 off
  FLOAT StereoSeparation = 0.0f;  // 0 to 1
  FLOAT StereoPlaneDepth = 0.0f;  // 0 to 1
};
typedef PortSettings FPortSettings;

// Field by field: a copy need not carry the padding bytes along, so a byte compare of two copies
// of one record can tell them apart.
inline bool PortSettingsFieldsEqual(const FPortSettings& _A, const FPortSettings& _B) {
  return _A.Fullscreen == _B.Fullscreen &&
         _A.ExclusiveFullscreen == _B.ExclusiveFullscreen &&
         _A.Monitor == _B.Monitor &&
         _A.WindowLeft == _B.WindowLeft &&
         _A.WindowTop == _B.WindowTop &&
         _A.WindowWidth == _B.WindowWidth &&
         _A.WindowHeight == _B.WindowHeight &&
         _A.UserWindowWidth == _B.UserWindowWidth &&
         _A.UserWindowHeight == _B.UserWindowHeight &&
         _A.WindowMaximized == _B.WindowMaximized &&
         _A.MultiMonitorEnabled == _B.MultiMonitorEnabled &&
         _A.IsBezelCorrected == _B.IsBezelCorrected &&
         _A.AspectRatio == _B.AspectRatio &&
         _A.FullscreenWidth == _B.FullscreenWidth &&
         _A.FullscreenHeight == _B.FullscreenHeight &&
         _A.RefreshRate == _B.RefreshRate &&
         _A.VSync == _B.VSync &&
         _A.TripleBuffering == _B.TripleBuffering &&
         _A.HighPrecisionRT == _B.HighPrecisionRT &&
         _A.NormalizedGammaDecodingPower == _B.NormalizedGammaDecodingPower &&
         _A.TextureDropMipLevels == _B.TextureDropMipLevels &&
         _A.ShadowResolution == _B.ShadowResolution &&
         _A.TextureFiltering == _B.TextureFiltering &&
         _A.ScreenSpaceReflection == _B.ScreenSpaceReflection &&
         _A.DOFQuality == _B.DOFQuality &&
         _A.POM == _B.POM &&
         _A.Stereoscopic3D == _B.Stereoscopic3D &&
         _A.FOVCorrection == _B.FOVCorrection &&
         _A.SSAAQuality == _B.SSAAQuality &&
         _A.EnableMantle == _B.EnableMantle &&
         _A.FXAA == _B.FXAA &&
         _A.CHS == _B.CHS &&
         _A.Tessellation == _B.Tessellation &&
         _A.IBR == _B.IBR &&
         _A.TexturePoolMode == _B.TexturePoolMode &&
         _A.StereoSeparation == _B.StereoSeparation &&
         _A.StereoPlaneDepth == _B.StereoPlaneDepth;
}

// One full-screen mode of a monitor. The vendor display code fills these in place, so the layout
// is fixed: thirteen 32-bit values.
struct PdDisplayMode {
  DWORD Width = 0;  // of the whole surface
  DWORD Height = 0;
  DWORD Refresh = 0;           // Hz, rounded
  DWORD MultiDisplayKind = 0;  // 0 one monitor, 1 and 2 the two vendors' spanning groups
  DWORD BezelCorrected = 0;    // a flag in the low byte
  INT PrimaryX = 0;            // the primary screen inside the surface
  INT PrimaryY = 0;
  DWORD PrimaryWidth = 0;
  DWORD PrimaryHeight = 0;
  DWORD SurfaceWidth = 0;  // Width and Height again for spanning modes
  DWORD SurfaceHeight = 0;
  FLOAT PrimaryAspect = 0.0f;  // primary width / primary height
  DWORD StereoKind = 0;        // 0 mono, 3 and 4 the two vendors' stereo modes
};
typedef PdDisplayMode FPdDisplayMode;
typedef PdDisplayMode FDisplayMode;

class IPortDisplaySettings {
public:
  virtual ~IPortDisplaySettings() = default;
  // The record in force (the one last applied).
  virtual FPortSettings GetPortSettings() = 0;
  // Validates the record and switches the display and the renderer over before it returns; with
  // _bSkipIfUnchanged nothing happens when it equals the one in force. FALSE when it could not be
  // applied.
  virtual UBOOL ApplyDisplaySettings(const FPortSettings& _Settings, UBOOL _bSkipIfUnchanged, UBOOL _bUpdateWindow) = 0;
  virtual void MakeDefaultPortSettings(FPortSettings& _Out) = 0;
  // A copy of _In with what the hardware cannot use corrected (logged as "[Validate Settings]").
  virtual void ValidatePortSettings(FPortSettings& _Out, const FPortSettings& _In) = 0;
  // The first preset (0 very low to 4 very high) whose validated quality fields equal the
  // record's; 5 (custom) when none does.
  virtual INT GetGraphicsPreset(const FPortSettings& _Settings) = 0;
  // Preset _Index (0 to 4) as a record; the defaults for any other index.
  virtual FPortSettings GetGraphicsPresetSettings(INT _Index) = 0;
  virtual UBOOL IsFeatureLevel11Supported() = 0;
  // Some monitor offers stereoscopic 3D.
  virtual UBOOL IsStereoAvailable() = 0;
  // The distinct resolutions of the monitor of that index (the last monitor for a larger one):
  // single-monitor modes first, then by width and height; only stereo (or only mono) ones when
  // filtered.
  virtual TArray<FDisplayMode> GetResolutions(DWORD _Monitor, UBOOL _bFilterStereo, UBOOL _bStereo) = 0;
  // The refresh rates of the monitor's modes of that size and stereo state, ascending, each once.
  virtual TArray<DWORD> GetRefreshRates(DWORD _Monitor, DWORD _Width, DWORD _Height, UBOOL _bStereo) = 0;
  // The current resolution is that of a mode spanning several monitors.
  virtual UBOOL IsMultiMonitorResolution() = 0;
  virtual void GetFOVCorrectionRange(FLOAT& _OutMin, FLOAT& _OutMax) = 0;
  // Upper case in the locale of the game's language.
  virtual void ToUpperForGameLanguage(FString& _Text) = 0;
};

// The first listener that provides the port sets _OutSettings and returns true.
extern TMulticastHook<bool(IPortDisplaySettings*& _OutSettings)> GPortDisplaySettingsProviders;
// The port provided, else the stand-in described above (never null).
IPortDisplaySettings& GetPortDisplaySettings();
