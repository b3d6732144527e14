/*
 * Makes a requested settings record one that the monitors and the device can carry out. The steps
 * run in an order where later ones read what earlier ones settled: first the monitor index, then
 * stereo, which may move the record to another monitor, then the window, which may send it back to
 * the default one. Only after that is the display mode looked up, in the list of the monitor
 * finally named. The quality limits follow, each compared with the untouched input to decide
 * whether a log line is due. The desktop's mode is published on the way, because it is searched
 * with the refresh rate and stereo choice just settled.
 */
#include "PdValidateSettings.h"

#include "PdApp.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PortRegistry.h"
#include "PortSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Both ends of the range are valid sizes: a width of 256 passes and 255 does not.
constexpr DWORD MinWindowWidth = 256;
constexpr DWORD MinWindowHeight = 192;
constexpr DWORD MaxWindowSize = 16383;

const char* TrueFalse(bool _bValue) { return _bValue ? "true" : "false"; }
const char* OnOff(bool _bValue) { return _bValue ? "on" : "off"; }

// Keeps a size inside its range; false when it had to take the default.
bool KeepSizeInRange(DWORD& _Size, DWORD _Min, DWORD _Default) {
  // A size outside the range is not moved to the nearest bound: 200 wide becomes the default
  // width, not 256. The field is unsigned, so a negative number stored in it lies above the
  // maximum and takes the default too.
  if (_Size >= _Min && _Size <= MaxWindowSize) return true;
  _Size = _Default;
  return false;
}

// 0 to 1; what is not a number becomes 0.
FLOAT ClampUnit(FLOAT _Value) { return _Value > 1.0f ? 1.0f : (_Value >= 0.0f ? _Value : 0.0f); }

// Limits compare as unsigned: a negative number stored in the field is very large.
void LimitTo(DWORD& _Value, DWORD _Limit) { _Value = std::min(_Value, _Limit); }

// Bit for bit, so that a value that is no number counts as unchanged when it stays so.
bool Differs(FLOAT _A, FLOAT _B) { return memcmp(&_A, &_B, sizeof(FLOAT)) != 0; }

void LogIfChanged(bool _bChanged, const char* _Line) {
  if (_bChanged) PortLog("[Validate Settings] %s", _Line);
}

// The work area counts as starting at 0,0, so only its size matters here. One visible pixel is
// enough because the comparisons are strict: with a work area 1920 wide, a window whose left edge
// is at 1919 still counts as visible, and one at 1920 does not.
bool IntersectsWorkArea(const PortSettings& _Settings, const PdMonitor& _Monitor) {
  // In 64 bits: a far-off window position plus its size must not wrap around.
  const SQWORD Left = _Settings.WindowLeft;
  const SQWORD Top = _Settings.WindowTop;
  const SQWORD Right = Left + _Settings.WindowWidth;
  const SQWORD Bottom = Top + _Settings.WindowHeight;
  const SQWORD WorkWidth = _Monitor.mWorkRect.right - _Monitor.mWorkRect.left;
  const SQWORD WorkHeight = _Monitor.mWorkRect.bottom - _Monitor.mWorkRect.top;
  return std::max(Left, (SQWORD)0) < std::min(Right, WorkWidth) && std::max(Top, (SQWORD)0) < std::min(Bottom, WorkHeight);
}

// The full-screen mode the record asks for, or the best the monitor offers instead; false when
// the monitor offers none at all (the record then keeps its values).
bool ChooseDisplayMode(PortSettings& _Settings, const PdMonitor& _Monitor, PdDisplayMode& _Chosen) {
  const bool bStereo = _Settings.Stereoscopic3D != 0;
  for (const PdDisplayMode& Mode : _Monitor.mDisplayModes) {
    // All four properties must agree, so a stereo mode does not answer a mono request of the same
    // size and rate. An exact match leaves the record untouched.
    if (Mode.Width == _Settings.FullscreenWidth && Mode.Height == _Settings.FullscreenHeight &&
        Mode.Refresh == _Settings.RefreshRate && IsStereoMode(Mode) == bStereo) {
      _Chosen = Mode;
      return true;
    }
  }
  PortLog("[Validate Settings] The requested display mode (ResX:%u ResY:%u Hz:%u 3D:%s) was not available, finding "
          "the best alternative... ",
          _Settings.FullscreenWidth, _Settings.FullscreenHeight, _Settings.RefreshRate, TrueFalse(bStereo));
  PortLog("[Validate Settings] Attempting to find a display mode with a different refresh rate...");
  // Each fallback gives up one more wish: first the refresh rate, then the resolution, and stereo
  // last of all. The next search runs only when the one before it found nothing.
  TArray<PdDisplayMode> Candidates =
      GetModesOfResolution(_Monitor, _Settings.FullscreenWidth, _Settings.FullscreenHeight, true, bStereo);
  if (Candidates.Num() == 0) {
    PortLog("[Validate Settings] Attempting to find a display mode with a different resolution...");
    Candidates = GetResolutions(_Monitor, true, bStereo);
  }
  if (Candidates.Num() == 0 && bStereo) {
    PortLog("[Validate Settings] Attempting to find a display mode without stereoscopic 3D...");
    Candidates = GetResolutions(_Monitor, true, false);
  }
  // _Chosen is left as the caller constructed it. ValidatePortSettings does not look at the answer
  // and reads _Chosen in either case, so its initial values matter.
  if (Candidates.Num() == 0) return false;
  // The last candidate is taken as the best one, which relies on the order in which the list
  // functions return their modes.
  _Chosen = Candidates.Last();
  // The record must name the mode that was picked, since RecordDesktopMode searches with its
  // refresh rate and stereo flag afterwards.
  _Settings.FullscreenWidth = _Chosen.Width;
  _Settings.FullscreenHeight = _Chosen.Height;
  _Settings.RefreshRate = _Chosen.Refresh;
  _Settings.Stereoscopic3D = IsStereoMode(_Chosen) ? 1 : 0;
  PortLog("[Validate Settings] Changed display mode. (ResX:%u ResY:%u Hz:%u 3D:%s)", _Settings.FullscreenWidth,
          _Settings.FullscreenHeight, _Settings.RefreshRate, TrueFalse(_Settings.Stereoscopic3D != 0));
  return true;
}

// Looks for a mode with the primary screen's size but the record's refresh rate and stereo choice:
// on a 1920 x 1080 desktop with 60 Hz in the record, it wants 1920 x 1080 at 60 Hz. It therefore
// has to run after ChooseDisplayMode. When nothing matches, the chosen full-screen mode is
// recorded in its place.
void RecordDesktopMode(const PortSettings& _Settings, const PdMonitor& _Monitor, const PdDisplayMode& _Chosen) {
  INT ScreenWidth = 0;
  INT ScreenHeight = 0;
  GetPortPrimaryScreenSize(ScreenWidth, ScreenHeight);
  const bool bStereo = _Settings.Stereoscopic3D != 0;
  for (const PdDisplayMode& Mode : _Monitor.mDisplayModes) {
    if (Mode.Width == (DWORD)ScreenWidth && Mode.Height == (DWORD)ScreenHeight &&
        Mode.Refresh == _Settings.RefreshRate && IsStereoMode(Mode) == bStereo) {
      SetPortDesktopMode(Mode);
      PortLog("[Validate Settings] Desktop settings (Resolution: %i x %i, Multi-monitor: %s, Bezel correction: %s)",
              (INT)Mode.Width, (INT)Mode.Height, OnOff(Mode.MultiDisplayKind != PdMultiDisplay_None),
              OnOff((Mode.BezelCorrected & 0xFF) != 0));
      return;
    }
  }
  PortLog("[Validate Settings] No valid display mode could be found for the desktop.");
  SetPortDesktopMode(_Chosen);
}

}  // namespace

PortSettings& ValidatePortSettings(PortSettings& _Out, const PortSettings& _In) {
  // Input stays as it came in and serves the comparisons behind the log lines; Settings takes the
  // repairs.
  const PortSettings Input = _In;
  PortSettings Settings = _In;
  PortSettings Defaults;
  MakeDefaultPortSettings(Defaults);
  const bool bFeatureLevel11 = DeviceHasFeatureLevel11();
  // Before the display search the monitor list is empty and the fallback monitor stands in.
  const DWORD MonitorCount = (DWORD)std::max(GetPortMonitors().Num(), 1);

  // Valid indices end one below the count. With an empty monitor list the count is 1, so only
  // index 0 passes.
  if (Settings.Monitor >= MonitorCount) {
    Settings.Monitor = Defaults.Monitor;
    PortLog("[Validate Settings] Selected monitor was invalid, using default monitor.");
  }

  if (Settings.EnableMantle && !IsMantleSupported()) {
    Settings.EnableMantle = 0;
    PortLog("[Validate Settings] Mantle has been disabled, it is not supported.");
  }

  if (Settings.Stereoscopic3D) {
    // Stereo needs all three: full screen, exclusive mode and v-sync. When the first two are set,
    // the missing one can only be v-sync, which is how the log line below is chosen.
    if (!Settings.Fullscreen || !Settings.ExclusiveFullscreen || !Settings.VSync) {
      Settings.Stereoscopic3D = 0;
      if (Settings.Fullscreen && Settings.ExclusiveFullscreen) {
        PortLog("[Validate Settings] Stereoscopic 3D has been disabled because v-sync was not enabled.");
      } else {
        PortLog("[Validate Settings] Stereoscopic 3D has been disabled because exclusive fullscreen was not enabled.");
      }
    } else if (!GetPortMonitor(Settings.Monitor).mStereoCapable) {
      const TArray<PdMonitor>& Monitors = GetPortMonitors();
      INT Found = INDEX_NONE;
      // Stereo is worth more than the choice of monitor here: the record moves to the lowest index
      // that can show it, and stereo is dropped only when no monitor can.
      for (INT Index = 0; Index < Monitors.Num() && Found == INDEX_NONE; ++Index) {
        if (Monitors(Index).mStereoCapable) Found = Index;
      }
      if (Found != INDEX_NONE) {
        Settings.Monitor = (DWORD)Found;
        PortLog("[Validate Settings] The selected monitor has been changed in order to accomodate for stereoscopic "
                "3D.");
      } else {
        Settings.Stereoscopic3D = 0;
        PortLog("[Validate Settings] Stereoscopic 3D has been disabled because no monitor that supports "
                "stereoscopic 3D could be found.");
      }
    }
  }

  if (!KeepSizeInRange(Settings.WindowWidth, MinWindowWidth, Defaults.WindowWidth)) {
    PortLog("[Validate Settings] The window width has been changed because it was outside of its valid range.");
  }
  if (!KeepSizeInRange(Settings.WindowHeight, MinWindowHeight, Defaults.WindowHeight)) {
    PortLog("[Validate Settings] The window height has been changed because it was outside of its valid range.");
  }
  if (!KeepSizeInRange(Settings.UserWindowWidth, MinWindowWidth, Defaults.WindowWidth)) {
    PortLog("[Validate Settings] The user window width has been changed because it was outside of its valid range.");
  }
  if (!KeepSizeInRange(Settings.UserWindowHeight, MinWindowHeight, Defaults.WindowHeight)) {
    PortLog(
        "[Validate Settings] The user window height has been changed because it was outside of its valid range.");
  }

  // This has to follow the size repairs. A width of 0 would make the overlap empty, and a good
  // window position would be thrown away along with the bad size.
  if (!IntersectsWorkArea(Settings, GetPortMonitor(Settings.Monitor))) {
    // The monitor goes back together with the position. That can undo the move made for stereo
    // above; the mode search below then falls back to a mono mode if the default monitor lists no
    // stereo ones.
    Settings.Monitor = Defaults.Monitor;
    Settings.WindowLeft = Defaults.WindowLeft;
    Settings.WindowTop = Defaults.WindowTop;
    Settings.WindowWidth = Defaults.WindowWidth;
    Settings.WindowHeight = Defaults.WindowHeight;
    Settings.UserWindowWidth = Defaults.UserWindowWidth;
    Settings.UserWindowHeight = Defaults.UserWindowHeight;
    PortLog("[Validate Settings] The window rect has been changed to its default because it was deemed invisible.");
  }

  // The mode is checked on the monitor the record names now: the window's reset above may have
  // moved it to the default monitor, whose modes are the ones full screen will use.
  const PdMonitor& Monitor = GetPortMonitor(Settings.Monitor);
  PdDisplayMode Chosen;
  ChooseDisplayMode(Settings, Monitor, Chosen);
  // Both flags follow from the mode alone; what the input record said about them is overwritten.
  Settings.MultiMonitorEnabled = Chosen.MultiDisplayKind != PdMultiDisplay_None ? 1 : 0;
  // Only the low byte of BezelCorrected counts as the flag, here as in the desktop's log line.
  Settings.IsBezelCorrected = (Chosen.BezelCorrected & 0xFF) != 0 ? 1 : 0;
  RecordDesktopMode(Settings, Monitor, Chosen);

  // A negative ratio loses its sign, so -1.5 becomes 1.5.
  Settings.AspectRatio = std::fabs(Settings.AspectRatio);
  LogIfChanged(Differs(Settings.AspectRatio, Input.AspectRatio), "Changed aspect ratio.");
  Settings.NormalizedGammaDecodingPower = ClampUnit(Settings.NormalizedGammaDecodingPower);
  LogIfChanged(Differs(Settings.NormalizedGammaDecodingPower, Input.NormalizedGammaDecodingPower), "Changed gamma.");
  // The limit depends on the device: a request for 3 stays 3 with feature level 11 and becomes 1
  // without it.
  LimitTo(Settings.ShadowResolution, bFeatureLevel11 ? 3 : 1);
  LogIfChanged(Settings.ShadowResolution != Input.ShadowResolution, "Changed shadow resolution.");
  LimitTo(Settings.TextureFiltering, 4);
  LogIfChanged(Settings.TextureFiltering != Input.TextureFiltering, "Changed texture filtering.");
  LimitTo(Settings.DOFQuality, bFeatureLevel11 ? 1 : 0);
  LogIfChanged(Settings.DOFQuality != Input.DOFQuality, "Changed depth of field quality.");
  LimitTo(Settings.SSAAQuality, 2);
  LogIfChanged(Settings.SSAAQuality != Input.SSAAQuality, "Changed SSAA quality.");
  if (!bFeatureLevel11) Settings.CHS = 0;
  LogIfChanged(Settings.CHS != Input.CHS, "Changed CHS.");
  if (!bFeatureLevel11) Settings.Tessellation = 0;
  LogIfChanged(Settings.Tessellation != Input.Tessellation, "Changed tessellation.");
  // Triple buffering is kept only together with v-sync.
  if (!Settings.VSync) Settings.TripleBuffering = 0;
  LogIfChanged(Settings.TripleBuffering != Input.TripleBuffering, "Changed triple buffering.");
  Settings.StereoSeparation = ClampUnit(Settings.StereoSeparation);
  LogIfChanged(Differs(Settings.StereoSeparation, Input.StereoSeparation), "Changed stereo separation.");
  Settings.StereoPlaneDepth = ClampUnit(Settings.StereoPlaneDepth);
  LogIfChanged(Differs(Settings.StereoPlaneDepth, Input.StereoPlaneDepth), "Changed stereo plane depth.");

  bool Run32Bit = false;
  RegReadBoolOrDefault("Run32Bit", PortRegistryRoot, Run32Bit, false);
  // This overrides the Mantle support check near the top and, unlike the other repairs, writes no
  // log line.
  if (Run32Bit) Settings.EnableMantle = 0;

  _Out = Settings;
  return _Out;
}
