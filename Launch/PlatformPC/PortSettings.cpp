#include "PortSettings.h"

#include "PdApp.h"
#include "PdMonitor.h"
#include "UnSync.h"
#include "WinError.h"
#include "WinMonitor.h"
#include "WinRegistry.h"
#include "WinWindow.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

static_assert(sizeof(PortSettings) == 112, "the record's layout is fixed");
static_assert(offsetof(PortSettings, StereoPlaneDepth) == 108, "the record's layout is fixed");

#define PORT_SETTING_KEY(Kind, Field) \
  { PortSettingKind_##Kind, #Field, (INT)sizeof(#Field) - 1, offsetof(PortSettings, Field) }

const PortSettingKey PortSettingKeys[PortSettingKeyCount] = {
    PORT_SETTING_KEY(Flag, Fullscreen),
    PORT_SETTING_KEY(Flag, ExclusiveFullscreen),
    PORT_SETTING_KEY(Unsigned, Monitor),
    PORT_SETTING_KEY(Signed, WindowLeft),
    PORT_SETTING_KEY(Signed, WindowTop),
    PORT_SETTING_KEY(Unsigned, WindowWidth),
    PORT_SETTING_KEY(Unsigned, WindowHeight),
    PORT_SETTING_KEY(Unsigned, UserWindowWidth),
    PORT_SETTING_KEY(Unsigned, UserWindowHeight),
    PORT_SETTING_KEY(Flag, WindowMaximized),
    PORT_SETTING_KEY(Flag, MultiMonitorEnabled),
    PORT_SETTING_KEY(Flag, IsBezelCorrected),
    PORT_SETTING_KEY(Float, AspectRatio),
    PORT_SETTING_KEY(Unsigned, FullscreenWidth),
    PORT_SETTING_KEY(Unsigned, FullscreenHeight),
    PORT_SETTING_KEY(Unsigned, RefreshRate),
    PORT_SETTING_KEY(Flag, VSync),
    PORT_SETTING_KEY(Flag, TripleBuffering),
    PORT_SETTING_KEY(Flag, HighPrecisionRT),
    PORT_SETTING_KEY(Float, NormalizedGammaDecodingPower),
    PORT_SETTING_KEY(Signed, TextureDropMipLevels),
    PORT_SETTING_KEY(Unsigned, ShadowResolution),
    PORT_SETTING_KEY(Unsigned, TextureFiltering),
    PORT_SETTING_KEY(Flag, ScreenSpaceReflection),
    PORT_SETTING_KEY(Unsigned, DOFQuality),
    PORT_SETTING_KEY(Flag, POM),
    PORT_SETTING_KEY(Unsigned, SSAAQuality),
    PORT_SETTING_KEY(Flag, Stereoscopic3D),
    PORT_SETTING_KEY(Float, FOVCorrection),
    PORT_SETTING_KEY(Flag, EnableMantle),
    PORT_SETTING_KEY(Flag, FXAA),
    PORT_SETTING_KEY(Flag, CHS),
    PORT_SETTING_KEY(Flag, Tessellation),
    PORT_SETTING_KEY(Flag, IBR),
    PORT_SETTING_KEY(Unsigned, TexturePoolMode),
    PORT_SETTING_KEY(Float, StereoSeparation),
    PORT_SETTING_KEY(Float, StereoPlaneDepth),
};

#undef PORT_SETTING_KEY

const ANSICHAR PortRegistryKey[] = "Software\\Brannock Tervon\\Gloam";

namespace {

// ---- stored forms ----

FLOAT FromThousandths(INT _Stored) { return (FLOAT)(_Stored * 0.001); }

// Truncates towards zero; values beyond the 32-bit range saturate and NaN stores 0, where a plain
// conversion would be undefined. A value read from the store can come back a hair short of its
// thousandths (1.012 times 1000 is 1011.9999 in floats): it is stored as it was read, so that
// loading and saving never wears a setting down.
INT ToThousandths(FLOAT _Value) {
  const FLOAT Scaled = _Value * 1000.0f;
  if (Scaled != Scaled) return 0;
  if (Scaled >= 2147483648.0f) return INT_MAX;
  if (Scaled <= -2147483648.0f) return INT_MIN;
  INT Stored = (INT)Scaled;
  if (_Value > 0 && Stored < INT_MAX && FromThousandths(Stored + 1) == _Value) ++Stored;
  if (_Value < 0 && Stored > INT_MIN && FromThousandths(Stored - 1) == _Value) --Stored;
  return Stored;
}

// ---- the global record: a sequence lock over atomic words ----
//
// The render thread replaces the record while the game and message threads read it. A writer makes
// the sequence odd, stores the words and makes it even again; a reader copies the words and retries
// when the sequence was odd or moved meanwhile. Readers take no lock.

constexpr INT RecordWordCount = sizeof(PortSettings) / sizeof(DWORD);
static_assert(sizeof(PortSettings) % sizeof(DWORD) == 0, "the record is copied in whole words");

std::atomic<DWORD> GRecordSequence{0};
std::atomic<DWORD> GRecordWords[RecordWordCount];
std::mutex GRecordWriteMutex;

// ---- running state ----

std::atomic<INT> GPrimaryScreenWidth{1920};
std::atomic<INT> GPrimaryScreenHeight{1080};
std::atomic<bool> GSpanningMode{false};
std::atomic<bool> GDesktopSpanning{false};
std::atomic<bool> GQualityChanged{false};
std::atomic<bool> GFilteringChanged{false};
std::atomic<INT> GStereoEyeOverride{0};

// ---- registry cache ----

// One number and one text per value; a read answers from whichever part its kind uses, whichever
// kind last filled the entry.
struct FRegistryCacheEntry {
  DWORD Number = 0;
  std::string Text;
};

std::mutex GRegistryCacheMutex;
std::map<std::string, FRegistryCacheEntry> GRegistryCache;  // keys compare as bytes

const ANSICHAR* const SubKeyNames[PortRegistrySubKeyCount] = {"", "Graphics", "Input"};

const ANSICHAR* SubKeyName(INT _SubKey) {
  checkf(_SubKey >= 0 && _SubKey < PortRegistrySubKeyCount, "registry sub-key index %d", _SubKey);
  return SubKeyNames[_SubKey];
}

// The key of a sub-key: for the root, the key with a trailing backslash.
std::string MakeKeyPath(INT _SubKey) {
  return std::string(PortRegistryKey) + "\\" + SubKeyName(_SubKey);
}

std::string CacheKeyOf(const ANSICHAR* _ValueName, INT _SubKey) {
  check(_ValueName);
  return std::string(SubKeyName(_SubKey)) + "\\" + _ValueName;
}

bool FindCachedNumber(const std::string& _CacheKey, DWORD& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  auto Found = GRegistryCache.find(_CacheKey);
  if (Found == GRegistryCache.end()) return false;
  _Value = Found->second.Number;
  return true;
}

bool FindCachedText(const std::string& _CacheKey, FString& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  auto Found = GRegistryCache.find(_CacheKey);
  if (Found == GRegistryCache.end()) return false;
  _Value = FString(Found->second.Text);
  return true;
}

void CacheNumber(const std::string& _CacheKey, DWORD _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  GRegistryCache[_CacheKey].Number = _Value;
}

void CacheText(const std::string& _CacheKey, const std::string& _Value) {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  GRegistryCache[_CacheKey].Text = _Value;
}

// Creates or opens the sub-key and sets one value. A value that the store took but could not yet
// write to its file (ERROR_WRITE_FAULT) is held in memory and written with the next change, so
// it is what a read returns and it goes into the cache; the write still reports failure.
bool WriteValue(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Type, const BYTE* _Data, DWORD _Size,
                bool& _bStored) {
  _bStored = false;
  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  DWORD Disposition = 0;
  const int32_t Created = RegCreateKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, "", REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &Key, &Disposition);
  if (Created != ERROR_SUCCESS) {
    // The store may hand out a handle with a failed result (the key exists in memory only).
    if (Key) RegCloseKey(Key);
    return false;
  }
  const int32_t Set = RegSetValueEx(Key, _ValueName, 0, _Type, _Data, _Size);
  RegCloseKey(Key);
  _bStored = Set == ERROR_SUCCESS || Set == ERROR_WRITE_FAULT;
  return Set == ERROR_SUCCESS;
}

}  // namespace

// ---- stored forms ----

DWORD EncodePortSetting(const PortSettings& _Settings, const PortSettingKey& _Key) {
  const BYTE* Field = (const BYTE*)&_Settings + _Key.Offset;
  switch (_Key.Kind) {
    case PortSettingKind_Flag:
      return *Field ? 1 : 0;
    case PortSettingKind_Signed:
    case PortSettingKind_Unsigned: {
      DWORD Value;
      memcpy(&Value, Field, sizeof(Value));
      return Value;
    }
    case PortSettingKind_Float: {
      FLOAT Value;
      memcpy(&Value, Field, sizeof(Value));
      return (DWORD)ToThousandths(Value);
    }
  }
  checkf(false, "port setting %s has kind %d", _Key.Name, (INT)_Key.Kind);
  return 0;
}

void DecodePortSetting(PortSettings& _Settings, const PortSettingKey& _Key, DWORD _Stored) {
  BYTE* Field = (BYTE*)&_Settings + _Key.Offset;
  switch (_Key.Kind) {
    case PortSettingKind_Flag:
      *Field = _Stored ? 1 : 0;
      return;
    case PortSettingKind_Signed:
    case PortSettingKind_Unsigned:
      memcpy(Field, &_Stored, sizeof(_Stored));
      return;
    case PortSettingKind_Float: {
      const FLOAT Value = FromThousandths((INT)_Stored);
      memcpy(Field, &Value, sizeof(Value));
      return;
    }
  }
  checkf(false, "port setting %s has kind %d", _Key.Name, (INT)_Key.Kind);
}

// ---- the record ----

void MakeDefaultPortSettings(PortSettings& _Out) {
  memset((void*)&_Out, 0, sizeof(_Out));

  INT ScreenWidth = 0;
  INT ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  INT Width;
  INT Height;
  if ((FLOAT)ScreenWidth / (FLOAT)ScreenHeight >= 1.7777778f) {
    Height = (ScreenHeight * 3) / 4;
    Width = (Height * 16) / 9;
  } else {
    Width = (ScreenWidth * 3) / 4;
    Height = (Width * 9) / 16;
  }

  _Out.Fullscreen = 1;
  _Out.ExclusiveFullscreen = 0;
  _Out.Monitor = 0;
  _Out.WindowLeft = (ScreenWidth - Width) / 2;
  _Out.WindowTop = (ScreenHeight - Height) / 2;
  _Out.WindowWidth = (DWORD)Width;
  _Out.WindowHeight = (DWORD)Height;
  _Out.UserWindowWidth = (DWORD)Width;
  _Out.UserWindowHeight = (DWORD)Height;
  _Out.WindowMaximized = 0;
  _Out.MultiMonitorEnabled = 0;
  _Out.IsBezelCorrected = 0;
  _Out.AspectRatio = 0.0f;
  _Out.FullscreenWidth = 1280;
  _Out.FullscreenHeight = 720;
  _Out.RefreshRate = 60;
  _Out.VSync = 1;
  _Out.TripleBuffering = 0;
  _Out.HighPrecisionRT = 0;
  _Out.NormalizedGammaDecodingPower = 0.5f;
  _Out.TextureDropMipLevels = 0;
  _Out.ShadowResolution = 2;
  _Out.TextureFiltering = 1;
  _Out.ScreenSpaceReflection = 1;
  _Out.DOFQuality = 1;
  _Out.POM = 1;
  _Out.Stereoscopic3D = 0;
  _Out.FOVCorrection = 0.0f;
  _Out.SSAAQuality = 0;
  _Out.EnableMantle = 0;
  _Out.FXAA = 1;
  _Out.CHS = 1;
  _Out.Tessellation = 1;
  _Out.IBR = 1;
  _Out.TexturePoolMode = 0;
  _Out.StereoSeparation = 0.4f;
  _Out.StereoPlaneDepth = 0.1f;
}

bool LoadPortSettings(PortSettings& _Out) {
  MakeDefaultPortSettings(_Out);
  bool bAllPresent = true;
  for (const PortSettingKey& Key : PortSettingKeys) {
    DWORD Stored = 0;
    if (RegReadDword(Key.Name, PortRegistryGraphics, Stored)) {
      DecodePortSetting(_Out, Key, Stored);
    } else {
      bAllPresent = false;
    }
  }
  return bAllPresent;
}

bool SavePortSettings(const PortSettings& _Settings) {
  bool bAllWritten = true;
  for (const PortSettingKey& Key : PortSettingKeys) {
    if (!RegWriteDword(Key.Name, PortRegistryGraphics, EncodePortSetting(_Settings, Key))) bAllWritten = false;
  }
  return bAllWritten;
}

PortSettings GetPortSettings() {
  DWORD Words[RecordWordCount];
  for (;;) {
    const DWORD Before = GRecordSequence.load(std::memory_order_acquire);
    if (Before & 1) {
      std::this_thread::yield();
      continue;
    }
    for (INT Index = 0; Index < RecordWordCount; ++Index) {
      Words[Index] = GRecordWords[Index].load(std::memory_order_relaxed);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (GRecordSequence.load(std::memory_order_relaxed) == Before) break;
  }
  PortSettings Result;
  memcpy((void*)&Result, Words, sizeof(Result));
  return Result;
}

void SetPortSettings(const PortSettings& _Settings) {
  DWORD Words[RecordWordCount];
  memcpy(Words, (const void*)&_Settings, sizeof(Words));
  std::lock_guard<std::mutex> Lock(GRecordWriteMutex);
  const DWORD Sequence = GRecordSequence.load(std::memory_order_relaxed);
  GRecordSequence.store(Sequence + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  for (INT Index = 0; Index < RecordWordCount; ++Index) {
    GRecordWords[Index].store(Words[Index], std::memory_order_relaxed);
  }
  GRecordSequence.store(Sequence + 2, std::memory_order_release);
}

void GetPortPrimaryScreenSize(INT& _Width, INT& _Height) {
  _Width = GPrimaryScreenWidth.load();
  _Height = GPrimaryScreenHeight.load();
}

void SetPortPrimaryScreenSize(INT _Width, INT _Height) {
  GPrimaryScreenWidth.store(_Width);
  GPrimaryScreenHeight.store(_Height);
}

void ResetPortPrimaryScreenSize() { SetPortPrimaryScreenSize(1920, 1080); }

// ---- accessors ----

bool GetPortDisplayOption() { return GetPortSettings().Stereoscopic3D != 0; }

bool GetPortIBR() {
  static const bool bFirstIBR = GetPortSettings().IBR != 0;
  return bFirstIBR;
}

DWORD ScalePortShadowSize(DWORD _Size) {
  FLOAT Factor;
  switch (GetPortSettings().ShadowResolution) {
    case 0: Factor = 0.25f; break;
    case 1: Factor = 0.5f; break;
    case 3: Factor = 1.3f; break;
    default: Factor = 1.0f; break;
  }
  return (DWORD)((FLOAT)_Size * Factor + 0.5f);
}

INT GetPortAnisotropy(INT _EngineLevel) {
  switch (GetPortSettings().TextureFiltering) {
    case 0: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    default: return _EngineLevel;
  }
}

FLOAT GetPortSsaaScale() {
  switch (GetPortSettings().SSAAQuality) {
    case 1: return 1.5f;
    case 2: return 2.0f;
    default: return 1.0f;
  }
}

bool GetPortTessellation() { return GetPortSettings().Tessellation != 0; }
bool GetPortCHS() { return GetPortSettings().CHS != 0; }

void GetFovCorrectionRange(FLOAT& _Min, FLOAT& _Max) {
  _Min = -20.0f;
  _Max = 20.0f;
}

const PdMonitor& GetPortMonitor(DWORD _Index) {
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  if (Monitors.Num() == 0) {
    // Asked before the display search ran: answer as the search would on a machine without outputs.
    static const PdMonitor Fallback = MakeFallbackPortMonitor();
    return Fallback;
  }
  const DWORD Last = (DWORD)Monitors.Num() - 1;
  return Monitors((INT)(_Index < Last ? _Index : Last));
}

INT FindPortMonitorOfWindow() {
  const HMONITOR Monitor = MonitorFromWindow(GetPortWindowHandle(), MONITOR_DEFAULTTONULL);
  // The fallback monitor has no handle: a window on no screen must not find it.
  if (!Monitor) return -1;
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  for (INT Index = 0; Index < Monitors.Num(); ++Index) {
    if (Monitors(Index).mMonitor == Monitor) return Index;
  }
  return -1;
}

namespace {

// A computed pixel coordinate as a whole pixel, rounded up; false when it is no number of pixels
// (an aspect so extreme that the arithmetic ran out of range).
bool CeilToPixels(FLOAT _Value, INT& _Pixels) {
  const FLOAT Rounded = std::ceil(_Value);
  if (!(Rounded >= -2147483648.0f && Rounded < 2147483648.0f)) return false;
  _Pixels = (INT)Rounded;
  return true;
}

}  // namespace

PdRenderRect ComputeWideHudRect(const PdRenderRect& _Region) {
  const FLOAT Aspect = _Region.Aspect;
  // A region not found reads as all zeros: nothing to fit, and the divisions below would be 0 / 0.
  if (_Region.Width <= 0 || _Region.Height <= 0 || !(Aspect > 0.0f) || !std::isfinite(Aspect)) return _Region;

  const FLOAT Wide = 1.7777778f;
  const FLOAT Width = (FLOAT)_Region.Width;
  const FLOAT Height = (FLOAT)_Region.Height;
  // The pixel aspect correction: heights scaled by it are in the same units as widths.
  const FLOAT K = Width / Height / Aspect;
  FLOAT ScaledHeight = Height * K;
  FLOAT ScaledY = (FLOAT)_Region.Y * K;
  FLOAT X = (FLOAT)_Region.X;
  FLOAT NewWidth = Width;
  if (Aspect < Wide) {
    const FLOAT Excess = ScaledHeight - Width * 0.5625f;
    ScaledHeight -= Excess;
    ScaledY += Excess * 0.5f;
  } else if (Aspect > Wide) {
    const FLOAT Excess = Width - ScaledHeight * Wide;
    X = X + Excess * 0.5f;
    NewWidth = Width - Excess;
  }

  PdRenderRect Result = _Region;
  if (!CeilToPixels(X, Result.X) || !CeilToPixels(NewWidth, Result.Width) || !CeilToPixels(ScaledY / K, Result.Y) ||
      !CeilToPixels(ScaledHeight / K, Result.Height)) {
    return _Region;
  }
  Result.Aspect = Aspect;
  return Result;
}

// ---- running state ----

void GetPortResolution(INT& _Width, INT& _Height) {
  const PdRenderRect BackBuffer = GetStoredLayout().BackBuffer;
  _Width = BackBuffer.Width;
  _Height = BackBuffer.Height;
}

ID3D11Device* GetPortD3DDevice() { return GPdApp.mDevice; }
ID3D11DeviceContext* GetPortD3DContext() { return GPdApp.mContext; }
MantleDevice* GetPortRenderContext() { return GPdApp.mMantleDevice; }
bool IsMantleSupported() { return GPdApp.mMantleAvailable.load(); }
HWND GetPortWindowHandle() { return GPdApp.mWindow.load(); }

DWORD GetPortRenderThreadId() { return GPdApp.mRenderThreadId.load(); }

void SignalPortRenderThreadStart() { PdApp_GetRenderThreadStartEvent().Trigger(); }

bool IsPortWindowFocused() {
  return GPdApp.mActive.load() && GPdApp.mNonClientActive.load() && !GPdApp.mMinimized.load() &&
         !GPdApp.mInSizeMove.load();
}

bool TestAndSetAltEnterPending() {
  FScopeLock Lock(&PdApp_GetMessageLock());
  const bool bWasPending = GPdApp.mAltEnterPending;
  GPdApp.mAltEnterPending = true;
  return bWasPending;
}

void UpdatePortCursor() {
  const bool bFocused = IsPortWindowFocused();
  const bool bShow = bFocused ? GPdApp.mCursorVisible.load() : true;
  const bool bClip = bFocused && GPdApp.mClipCursor.load();

  if (bShow) {
    while (ShowCursor(true) < 0) {
    }
  } else {
    while (ShowCursor(false) >= 0) {
    }
  }

  const HWND Window = GetPortWindowHandle();
  RECT Client;
  POINT TopLeft;
  POINT BottomRight;
  if (bClip && GetClientRect(Window, &Client)) {
    TopLeft.x = Client.left;
    TopLeft.y = Client.top;
    BottomRight.x = Client.right;
    BottomRight.y = Client.bottom;
    ClientToScreen(Window, &TopLeft);
    ClientToScreen(Window, &BottomRight);
    RECT Screen;
    Screen.left = TopLeft.x;
    Screen.top = TopLeft.y;
    Screen.right = BottomRight.x;
    Screen.bottom = BottomRight.y;
    ClipCursor(&Screen);
  } else {
    ClipCursor(nullptr);
  }
}

void RequestPortCursorUpdate() {
  const PortSettings Settings = GetPortSettings();
  const bool bExclusive = Settings.Fullscreen && Settings.ExclusiveFullscreen;
  GPdApp.mClipCursor = !GPdApp.mCursorVisible.load() || bExclusive;
  PostMessage(GetPortWindowHandle(), PdApp_CursorMessage, 0, 0);
}

INT GetPortBackBufferCount() { return GPdApp.mPresentImageCount; }

PdPresentImage* GetPortBackBuffer(INT _Index) {
  const INT Index = _Index < 0 ? GPdApp.mCurrentPresentImage : _Index;
  // An index past the chain (or a chain not yet made) has no image.
  if (Index < 0 || Index >= GPdApp.mPresentImageCount || Index >= PdApp_MaxPresentImages) return nullptr;
  return GPdApp.mPresentImages[Index];
}

bool HasPortFullscreenOwnership() { return GPdApp.mFullscreenOwnership.load(); }

PdTargetTexture* GetPortTarget(bool _bMain) { return _bMain ? GPdApp.mMainTarget : GPdApp.mEyeTarget; }
PdTargetView* GetPortTargetView(bool _bMain) { return _bMain ? GPdApp.mMainTargetView : GPdApp.mEyeTargetView; }

namespace {

// A spanning group's count of displays along one side: its size over one display's, rounded.
INT SpanCount(const PdDisplayMode& _Group, DWORD _Total, DWORD _One) {
  if (_Group.MultiDisplayKind == PdMultiDisplay_None) return 1;
  // A group without a primary size is malformed; count it as one display rather than divide by 0.
  if (_One == 0) return 1;
  return (INT)((FLOAT)_Total / (FLOAT)_One + 0.5f);
}

}  // namespace

INT GetSpanColumns(const PdDisplayMode& _Group) {
  return SpanCount(_Group, _Group.SurfaceWidth, _Group.PrimaryWidth);
}

INT GetSpanRows(const PdDisplayMode& _Group) {
  return SpanCount(_Group, _Group.SurfaceHeight, _Group.PrimaryHeight);
}

bool RefreshPortSpanningMode() {
  const PortSettings Settings = GetPortSettings();
  const DWORD Width = Settings.Fullscreen ? Settings.FullscreenWidth : Settings.WindowWidth;
  const DWORD Height = Settings.Fullscreen ? Settings.FullscreenHeight : Settings.WindowHeight;
  const TArray<PdDisplayMode> Resolutions = GetResolutions(GetPortMonitor(Settings.Monitor), false, false);
  bool bSpanning = false;
  for (INT Index = 0; Index < Resolutions.Num() && !bSpanning; ++Index) {
    const PdDisplayMode& Mode = Resolutions(Index);
    bSpanning = Mode.MultiDisplayKind != PdMultiDisplay_None && Mode.Width == Width && Mode.Height == Height;
  }
  SetPortSpanningMode(bSpanning);
  return bSpanning;
}

bool IsPortSpanningMode() { return GSpanningMode.load(); }
void SetPortSpanningMode(bool _Spanning) { GSpanningMode.store(_Spanning); }
bool IsDesktopSpanning() { return GDesktopSpanning.load(); }
void SetDesktopSpanning(bool _Spanning) { GDesktopSpanning.store(_Spanning); }
void RaisePortQualityChanged() { GQualityChanged.store(true); }
bool TakePortQualityChanged() { return GQualityChanged.exchange(false); }
void RaisePortFilteringChanged() { GFilteringChanged.store(true); }
bool TakePortFilteringChanged() { return GFilteringChanged.exchange(false); }
void SetPortStereoEyeOverride(INT _Value) { GStereoEyeOverride.store(_Value); }
INT GetPortStereoEyeOverride() { return GStereoEyeOverride.load(); }

// ---- registry store ----

FString MakeRegistryCacheKey(const ANSICHAR* _ValueName, INT _SubKey) {
  return FString(CacheKeyOf(_ValueName, _SubKey));
}

void ClearRegistryCache() {
  std::lock_guard<std::mutex> Lock(GRegistryCacheMutex);
  GRegistryCache.clear();
}

bool RegReadDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  if (FindCachedNumber(CacheKey, _Value)) return true;

  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  if (RegOpenKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  // Any value of up to 4 bytes reads as a number, whatever its type; a longer one fails.
  DWORD Value = 0;
  uint32_t Size = sizeof(Value);
  const int32_t Status = RegQueryValueEx(Key, _ValueName, nullptr, nullptr, (uint8_t*)&Value, &Size);
  RegCloseKey(Key);
  if (Status != ERROR_SUCCESS) return false;

  CacheNumber(CacheKey, Value);
  _Value = Value;
  return true;
}

bool RegReadBool(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value) {
  DWORD Value = 0;
  if (!RegReadDword(_ValueName, _SubKey, Value)) return false;
  _Value = Value != 0;
  return true;
}

bool QueryRegistryString(HKEY _Key, const ANSICHAR* _ValueName, FString& _Value) {
  uint32_t Type = REG_NONE;
  uint32_t Size = 0;
  if (RegQueryValueEx(_Key, _ValueName, nullptr, &Type, nullptr, &Size) != ERROR_SUCCESS) return false;
  if (Type != REG_SZ) return false;
  // One more zero byte than the data, so a text stored without its terminator still ends.
  std::string Buffer(Size + 1, '\0');
  if (RegQueryValueEx(_Key, _ValueName, nullptr, &Type, (uint8_t*)Buffer.data(), &Size) != ERROR_SUCCESS) {
    return false;
  }
  _Value = FString(Buffer.c_str());
  return true;
}

bool RegReadString(const ANSICHAR* _ValueName, INT _SubKey, FString& _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  if (FindCachedText(CacheKey, _Value)) return true;

  const std::string Path = MakeKeyPath(_SubKey);
  HKEY Key{};
  if (RegOpenKeyEx(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  FString Value;
  const bool bRead = QueryRegistryString(Key, _ValueName, Value);
  RegCloseKey(Key);
  if (!bRead) return false;

  CacheText(CacheKey, Value.GetStdString());
  _Value = Value;
  return true;
}

bool RegWriteDword(const ANSICHAR* _ValueName, INT _SubKey, DWORD _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  bool bStored = false;
  const bool bWritten = WriteValue(_ValueName, _SubKey, REG_DWORD, (const BYTE*)&_Value, sizeof(_Value), bStored);
  if (bStored) CacheNumber(CacheKey, _Value);
  return bWritten;
}

bool RegWriteBool(const ANSICHAR* _ValueName, INT _SubKey, bool _Value) {
  return RegWriteDword(_ValueName, _SubKey, _Value ? 1 : 0);
}

bool RegWriteString(const ANSICHAR* _ValueName, INT _SubKey, const ANSICHAR* _Value) {
  const std::string CacheKey = CacheKeyOf(_ValueName, _SubKey);
  const std::string Text = _Value ? _Value : "";
  bool bStored = false;
  const bool bWritten =
      WriteValue(_ValueName, _SubKey, REG_SZ, (const BYTE*)Text.c_str(), (DWORD)Text.size() + 1, bStored);
  if (bStored) CacheText(CacheKey, Text);
  return bWritten;
}

bool RegReadDwordOrDefault(const ANSICHAR* _ValueName, INT _SubKey, DWORD& _Value, DWORD _Default) {
  if (RegReadDword(_ValueName, _SubKey, _Value)) return true;
  _Value = _Default;
  return RegWriteDword(_ValueName, _SubKey, _Default);
}

bool RegReadBoolOrDefault(const ANSICHAR* _ValueName, INT _SubKey, bool& _Value, bool _Default) {
  if (RegReadBool(_ValueName, _SubKey, _Value)) return true;
  _Value = _Default;
  return RegWriteBool(_ValueName, _SubKey, _Default);
}
