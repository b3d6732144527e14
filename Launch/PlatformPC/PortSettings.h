// The PC port's display, window and graphics-quality settings as data: one record, PortSettings,
// holds every choice. The process keeps one global instance that the renderer, the back ends, the
// window driver and the settings screens read, most of them through the small accessors at the end
// of this file. It is stored under the registry's "Graphics" sub-key (the store is PortRegistry.h's,
// in the engine library, where the game reaches it too); the monitors it names are
// PdMonitor.h's, the window and device it describes PdApp.h's.
#pragma once

#include "CoreTypes.h"
#include "PortDisplaySettings.h"
#include "UnString.h"

// ---- The settings record: PortDisplaySettings.h (the engine library's, where the game reads it) ----

// How a field is stored.
enum PortSettingKind : INT {
  PortSettingKind_Flag = 0,      // DWORD 0 or 1; any non-zero DWORD reads as 1
  PortSettingKind_Signed = 1,    // the DWORD itself
  PortSettingKind_Unsigned = 2,  // the DWORD itself
  PortSettingKind_Float = 3,     // the value times 1000, truncated to a signed integer
};

// One entry of the key table: binds a registry value name to a field of the record.
struct PortSettingKey {
  PortSettingKind Kind;
  const ANSICHAR* Name;
  INT NameLength;
  SIZE_T Offset;  // of the field in PortSettings
};

enum { PortSettingKeyCount = 37 };
// Every stored field, in the order values are read and written. A constant table, so it is
// complete before any code runs.
extern const PortSettingKey PortSettingKeys[PortSettingKeyCount];

// The stored DWORD of one field, and the field set from a stored DWORD.
DWORD EncodePortSetting(const PortSettings& _Settings, const PortSettingKey& _Key);
void DecodePortSetting(PortSettings& _Settings, const PortSettingKey& _Key, DWORD _Stored);

// The defaults, with a window of three quarters of the primary screen, 16:9 and centred.
void MakeDefaultPortSettings(PortSettings& _Out);

// The defaults, overwritten by every value present in the registry. True only when all were.
bool LoadPortSettings(PortSettings& _Out);
// Writes every field; a failed write does not stop the others. True only when all succeeded.
bool SavePortSettings(const PortSettings& _Settings);

// The global record: zero until start-up sets it. Readers on any thread get a consistent copy,
// never one half replaced; the record changes only through SetPortSettings.
PortSettings GetPortSettings();
void SetPortSettings(const PortSettings& _Settings);

// The primary screen's size in pixels, which the default window comes from: the display layer's
// answer, unless a size was set (by tests; 0 x 0 goes back to the display layer's).
void GetPortPrimaryScreenSize(INT& _Width, INT& _Height);
void SetPortPrimaryScreenSize(INT _Width, INT _Height);
void ResetPortPrimaryScreenSize();

// ---- Accessors of the global record ----

bool GetPortDisplayOption();  // Stereoscopic3D
// IBR as it stood at the first call, for the rest of the process: the resources it decides on are
// made once.
bool GetPortIBR();
// _Size scaled by the shadow quality (0.25, 0.5, 1.0, 1.3; 1.0 for anything else), rounded.
DWORD ScalePortShadowSize(DWORD _Size);
// The anisotropy for the texture filtering: 1, the engine's level, 4, 8, 16; the engine's level
// for anything else.
INT GetPortAnisotropy(INT _EngineLevel);
FLOAT GetPortSsaaScale();  // 1.0, 1.5, 2.0; 1.0 for anything else
bool GetPortTessellation();
bool GetPortCHS();
void GetFovCorrectionRange(FLOAT& _Min, FLOAT& _Max);

// Raised when applied settings need quality-dependent (or filtering-dependent) resources rebuilt;
// the renderer takes each once.
void RaisePortQualityChanged();
bool TakePortQualityChanged();
void RaisePortFilteringChanged();
// The flag the settings apply raises when "TextureFiltering" changes; _bClear resets it.
bool TakeTextureFilteringChanged(bool _bClear);
bool IsPortTessellationEnabled();
// The UI-scale setting's factor: 1 gives 1.5, 2 gives 2.0, anything else 1.0.
FLOAT GetPortUIScaleForSetting(INT _Setting);
FLOAT GetPortUIScale();
// Stereo present: 1 shows the right eye's image to both eyes, 2 the left eye's, else each its own.
void SetPortStereoEyeOverride(INT _Value);
INT GetPortStereoEyeOverride();

// The renderer's names of the accessors above and of the port state it reads.
inline FLOAT GetSSAAFactor() { return GetPortSsaaScale(); }
inline DWORD ScaleShadowResolution(DWORD _Resolution) { return ScalePortShadowSize(_Resolution); }
inline bool GetImageReflectionsEnabled() { return GetPortIBR(); }
inline bool GetTessellationEnabled() { return GetPortTessellation(); }
inline bool GetContactHardeningShadowsEnabled() { return GetPortCHS(); }
// The request to make the scene render targets again: raised with the quality-changed flag (the
// shadow atlas, the depth-of-field buffers and the contact-hardening chain follow those settings);
// _bClear takes it.
bool TakeSceneTargetReallocRequest(bool _bClear);

// ---- Helpers on a record ----

// Full screen that owns the output (Fullscreen and ExclusiveFullscreen).
inline bool WantsExclusiveFullscreen(const PortSettings& _Settings) {
  return _Settings.Fullscreen && _Settings.ExclusiveFullscreen;
}
inline bool IsExclusiveFullscreen(const PortSettings& _Settings) { return WantsExclusiveFullscreen(_Settings); }
// Any of the record's 112 bytes differs.
bool PortSettingsDiffer(const PortSettings& _A, const PortSettings& _B);
// The stereo separation and the convergence plane in the renderer's units.
FLOAT GetStereoSeparationUnits();
FLOAT GetStereoPlaneDepthUnits();
inline FLOAT GetStereoSeparation() { return GetStereoSeparationUnits(); }
inline FLOAT GetStereoConvergence() { return GetStereoPlaneDepthUnits(); }
// The field of view with the user's correction; unchanged while the full-screen size spans
// several displays, whose view the spanning layout already widens.
FLOAT ApplyFovCorrection(FLOAT _Fov);
