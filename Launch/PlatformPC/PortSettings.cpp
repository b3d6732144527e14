/*
 * Holds the process-wide port settings record and converts its fields to and from 32-bit stored
 * values. The key table ties a name to a kind and a byte offset, which is how encoding and
 * decoding reach a field. SetPortSettings publishes the record as a whole and GetPortSettings
 * returns a whole copy, from which the accessors derive their values. The change flags, the stereo
 * eye override and the test screen size are separate atomics beside the record, so they are not
 * part of its consistent snapshot.
 */
#include "PortSettings.h"

#include "PdMonitor.h"
#include "WinMonitor.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

static_assert(sizeof(PortSettings) == 112, "the record's layout is fixed");
static_assert(offsetof(PortSettings, StereoPlaneDepth) == 108, "the record's layout is fixed");

// The key's text is the member's own name, so renaming a member renames its key. The length leaves
// out the terminator: VSync gives 5.
#define PORT_SETTING_KEY(Kind, Field) \
  { PortSettingKind_##Kind, #Field, (INT)sizeof(#Field) - 1, offsetof(PortSettings, Field) }

// The kind must match the member's width, because Flag touches one byte and the other kinds touch
// four. An entry missing from the list would still compile and leave a zeroed key at the end.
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
  // The bound is 2 to the 31st, which a float holds exactly; INT_MAX itself has no exact float.
  if (Scaled >= 2147483648.0f) return INT_MAX;
  if (Scaled <= -2147483648.0f) return INT_MIN;
  INT Stored = (INT)Scaled;
  // Moves up one step only if that step decodes to exactly this value, so 1.012 stores 1012 while
  // 1.0125 stays at 1012. The INT_MAX test keeps the addition from overflowing.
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
// Zero until the first SetPortSettings. The words are atomic so that a read overlapping a write is
// defined; the sequence then decides whether the copy counts.
std::atomic<DWORD> GRecordWords[RecordWordCount];
std::mutex GRecordWriteMutex;

// ---- running state ----

// A size set by tests; 0 x 0 asks the display layer.
std::atomic<INT> GPrimaryScreenWidth{0};
std::atomic<INT> GPrimaryScreenHeight{0};
// One flag serves both TakePortQualityChanged and TakeSceneTargetReallocRequest, so whichever
// clears it first consumes the change for both.
std::atomic<bool> GQualityChanged{false};
std::atomic<bool> GFilteringChanged{false};
std::atomic<INT> GStereoEyeOverride{0};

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
      // Keeps the bit pattern, so a WindowLeft of -8 is stored as 0xFFFFFFF8 and decodes back to
      // -8.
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
      // The cast to INT brings the sign back: 0xFFFFEC78 is -5000 and gives -5.0.
      const FLOAT Value = FromThousandths((INT)_Stored);
      memcpy(Field, &Value, sizeof(Value));
      return;
    }
  }
  checkf(false, "port setting %s has kind %d", _Key.Name, (INT)_Key.Kind);
}

// ---- the record ----

void MakeDefaultPortSettings(PortSettings& _Out) {
  // Clears any padding as well, since PortSettingsDiffer compares raw bytes.
  memset((void*)&_Out, 0, sizeof(_Out));

  INT ScreenWidth = 0;
  INT ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  INT Width;
  INT Height;
  // The window takes three quarters of the tighter screen side and derives the other at 16:9. A
  // 3440 x 1440 screen is limited by height and gives 1920 x 1080; 1280 x 1024 is limited by width
  // and gives 960 x 540.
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
  // 2 falls to the default case of ScalePortShadowSize, a factor of 1. Likewise TextureFiltering 1
  // keeps the engine's own anisotropy.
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

// Each call takes a fresh snapshot, so values that must agree should come from one returned copy
// rather than from several accessor calls.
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
    // Keeps the word loads ahead of the second sequence load; without it a torn copy could pass
    // the check.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (GRecordSequence.load(std::memory_order_relaxed) == Before) break;
  }
  PortSettings Result;
  memcpy((void*)&Result, Words, sizeof(Result));
  return Result;
}

// Replaces the whole record. The mutex covers only the store, so two threads that each read,
// change one field and write back can lose one of the changes.
void SetPortSettings(const PortSettings& _Settings) {
  DWORD Words[RecordWordCount];
  memcpy(Words, (const void*)&_Settings, sizeof(Words));
  std::lock_guard<std::mutex> Lock(GRecordWriteMutex);
  const DWORD Sequence = GRecordSequence.load(std::memory_order_relaxed);
  GRecordSequence.store(Sequence + 1, std::memory_order_relaxed);
  // Orders the odd sequence before the new words, so a reader that picked up a new word also sees
  // the sequence moved and retries.
  std::atomic_thread_fence(std::memory_order_release);
  for (INT Index = 0; Index < RecordWordCount; ++Index) {
    GRecordWords[Index].store(Words[Index], std::memory_order_relaxed);
  }
  // Release pairs with the acquire load in GetPortSettings: a reader that sees this even value
  // also sees the words. Wrapping round at 32 bits keeps the parity.
  GRecordSequence.store(Sequence + 2, std::memory_order_release);
}

void GetPortPrimaryScreenSize(INT& _Width, INT& _Height) {
  _Width = GPrimaryScreenWidth.load();
  _Height = GPrimaryScreenHeight.load();
  // Only 0 x 0 asks the system; a size with a single zero is returned as set.
  if (_Width == 0 && _Height == 0) {
    _Width = GetSystemMetrics(SM_CXSCREEN);
    _Height = GetSystemMetrics(SM_CYSCREEN);
  }
}

void SetPortPrimaryScreenSize(INT _Width, INT _Height) {
  GPrimaryScreenWidth.store(_Width);
  GPrimaryScreenHeight.store(_Height);
}

void ResetPortPrimaryScreenSize() { SetPortPrimaryScreenSize(0, 0); }

// ---- accessors ----

bool GetPortDisplayOption() { return GetPortSettings().Stereoscopic3D != 0; }

bool GetPortIBR() {
  // The first call fixes the answer for the rest of the process, so the record must be set before
  // it. Later changes to IBR do not show here.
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
  // Adding a half rounds to nearest: 512 at factor 1.3 is 665.6 and gives 666.
  return (DWORD)((FLOAT)_Size * Factor + 0.5f);
}

INT GetPortAnisotropy(INT _EngineLevel) {
  switch (GetPortSettings().TextureFiltering) {
    case 0: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    // Setting 1 and unknown values keep the engine's level.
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

// ---- running state ----

void RaisePortQualityChanged() { GQualityChanged.store(true); }
// The exchange reads and clears in one step, so a change raised at the same moment is either
// returned now or kept for the next call.
bool TakePortQualityChanged() { return GQualityChanged.exchange(false); }
bool TakeSceneTargetReallocRequest(bool _bClear) {
  // Without _bClear this only peeks, and the request stays pending.
  return _bClear ? GQualityChanged.exchange(false) : GQualityChanged.load();
}
void RaisePortFilteringChanged() { GFilteringChanged.store(true); }
bool TakeTextureFilteringChanged(bool _bClear) {
  return _bClear ? GFilteringChanged.exchange(false) : GFilteringChanged.load();
}
bool IsPortTessellationEnabled() { return GetPortTessellation(); }
// No stored UI-scale setting yet: its value 0.
FLOAT GetPortUIScaleForSetting(INT _Setting) { return _Setting == 1 ? 1.5f : _Setting == 2 ? 2.0f : 1.0f; }
FLOAT GetPortUIScale() { return GetPortUIScaleForSetting(0); }
void SetPortStereoEyeOverride(INT _Value) { GStereoEyeOverride.store(_Value); }
INT GetPortStereoEyeOverride() { return GStereoEyeOverride.load(); }


bool PortSettingsDiffer(const PortSettings& _A, const PortSettings& _B) {
  static_assert(sizeof(PortSettings) == 112, "records are compared byte by byte");
  // Floats are compared by their bits, so 0.0 and -0.0 count as different.
  return memcmp(&_A, &_B, sizeof(PortSettings)) != 0;
}

FLOAT GetStereoSeparationUnits() { return GetPortSettings().StereoSeparation * 0.04f; }

FLOAT GetStereoPlaneDepthUnits() {
  const FLOAT Depth = GetPortSettings().StereoPlaneDepth;
  // Rises slowly at first and steeply towards 1: depth 0 gives 5, 0.1 about 14.8, 0.5 gives 80.5
  // and 1 gives 458. The divisor reaches zero at 1.25, so depths must stay below that.
  return Depth * 0.25f / (1.0f - Depth + 0.25f) * 453.0f + 5.0f;
}

FLOAT ApplyFovCorrection(FLOAT _Fov) {
  // Spanning modes use the field of view as passed in, whatever correction is stored.
  if (IsPortSpanningMode()) return _Fov;
  return _Fov + GetPortSettings().FOVCorrection;
}
