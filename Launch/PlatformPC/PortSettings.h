// The PC port's display, window and graphics-quality settings, and the registry store they live in.
//
// One record, PortSettings, holds every choice; the process keeps one global instance that the
// renderer, the back ends, the window driver and the settings screens read, most of them through the
// small accessors at the end of this file. The record is stored in the current user's registry
// under "Software\Brannock Tervon\Gloam\Graphics", one DWORD per field, named as the field: flags as
// 0 or 1, integers as they are, floats as thousandths truncated to an integer.
//
// The registry store (RegRead..., RegWrite...) serves every value the port keeps under the game's
// key, with a process-wide cache in front of it: a value read or written once is answered from the
// cache until the process ends, so changes made by another process are not seen.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

#include <cstdint>

enum HKEY : uintptr_t;
enum HWND : uintptr_t;
struct PdMonitor;
struct PdDisplayMode;
struct PdRenderRect;
struct ID3D11Device;
struct ID3D11DeviceContext;
struct MantleDevice;
struct PdPresentImage;
struct PdTargetTexture;
struct PdTargetView;

// ---- The settings record ----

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

// The primary screen's size in pixels, which the default window comes from. Until the display
// layer answers it, 1920 x 1080 unless set (by tests).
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

// The monitor of a settings index; an index past the list (-1 included) reads the last monitor.
// Before any monitor is listed, the fallback monitor of the primary screen.
const PdMonitor& GetPortMonitor(DWORD _Index);
// The index of the monitor the game window is on, or -1 when it is on none (or there is no window).
INT FindPortMonitorOfWindow();
// The largest centred 16:9 rectangle inside a display region, in the region's pixels (rounded up),
// with the region's aspect; the last three fields are the region's. A region without area or
// without a positive aspect comes back unchanged.
PdRenderRect ComputeWideHudRect(const PdRenderRect& _Region);

// ---- The port's running state ----
// Plain process-wide values; the code that decides them sets them.

// The size of the back-buffer rect the swap-chain code stored last.
void GetPortResolution(INT& _Width, INT& _Height);
ID3D11Device* GetPortD3DDevice();
ID3D11DeviceContext* GetPortD3DContext();
// The Mantle device while Mantle renders, else null.
MantleDevice* GetPortRenderContext();
bool IsMantleSupported();
HWND GetPortWindowHandle();
DWORD GetPortRenderThreadId();
void SignalPortRenderThreadStart();
// Active, frame active, not minimised, and no move or size loop running.
bool IsPortWindowFocused();
// Returns the Alt+Enter latch and sets it, under the port's message lock.
bool TestAndSetAltEnterPending();
// The cursor rule, run by the message thread: while the window is focused the cursor shows or
// hides as the game wishes and is confined to the client area when the clip flag is on;
// otherwise it shows and is free.
void UpdatePortCursor();
// Sets the clip flag (the game hides the cursor, or the display is exclusive) and posts
// PdApp_CursorMessage to the game window.
void RequestPortCursorUpdate();
// The Mantle presentation chain: its image count and the image of an index (negative: the
// current one; null past the chain).
INT GetPortBackBufferCount();
PdPresentImage* GetPortBackBuffer(INT _Index);
bool HasPortFullscreenOwnership();
// The main render target's texture and view (_bMain), or the second eye's.
PdTargetTexture* GetPortTarget(bool _bMain);
PdTargetView* GetPortTargetView(bool _bMain);
// How many displays a spanning mode has across and down: its surface over its primary screen,
// rounded; 1 for a single-monitor mode.
INT GetSpanColumns(const PdDisplayMode& _Group);
INT GetSpanRows(const PdDisplayMode& _Group);

// The back-buffer size is a multi-display mode of the monitor.
bool IsPortSpanningMode();
void SetPortSpanningMode(bool _Spanning);
// Recomputes it for the global record and the monitor it names: set when one of the monitor's
// resolutions of a spanning mode has the window's size (the full-screen size in full screen).
bool RefreshPortSpanningMode();
// The desktop's own display mode spans several displays (found by validation).
bool IsDesktopSpanning();
void SetDesktopSpanning(bool _Spanning);
// Raised when applied settings need quality-dependent (or filtering-dependent) resources rebuilt;
// the renderer takes each once.
void RaisePortQualityChanged();
bool TakePortQualityChanged();
void RaisePortFilteringChanged();
bool TakePortFilteringChanged();
// Stereo present: 1 shows the right eye's image to both eyes, 2 the left eye's, else each its own.
void SetPortStereoEyeOverride(INT _Value);
INT GetPortStereoEyeOverride();

// ---- The registry store ----

// Sub-keys of the game's key, by index.
enum {
  PortRegistryRoot = 0,      // the key itself
  PortRegistryGraphics = 1,  // "Graphics"
  PortRegistryInput = 2,     // "Input"
  PortRegistrySubKeyCount = 3,
};

// The game's key under HKEY_CURRENT_USER.
extern const ANSICHAR PortRegistryKey[];

// All return true on success and leave the out value alone on failure. A value whose data is at
// most 4 bytes reads as a number whatever its type; a text must be a REG_SZ.
bool RegReadDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value);
bool RegReadBool(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value);
bool RegReadString(const ANSICHAR* _ValueName, INT _SubKey, FString& _Value);
// False when the key cannot be created or the value cannot be stored.
bool RegWriteDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Value);
bool RegWriteBool(const ANSICHAR* _ValueName, INT _SubKey, bool _Value);
bool RegWriteString(const ANSICHAR* _ValueName, INT _SubKey, const ANSICHAR* _Value);
// A missing value takes the default, which is written back; the result is then the write's.
bool RegReadDwordOrDefault(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value, DWORD _Default);
bool RegReadBoolOrDefault(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value, bool _Default);
// Reads a REG_SZ from an open key: the text up to its first terminator.
bool QueryRegistryString(HKEY _Key, const ANSICHAR* _ValueName, FString& _Value);
// "Graphics\VSync", "\Run32Bit": the sub-key's name, a backslash and the value name.
FString MakeRegistryCacheKey(const ANSICHAR* _ValueName, INT _SubKey);
// Forgets every cached value. The game never does; tests start from an empty cache.
void ClearRegistryCache();
