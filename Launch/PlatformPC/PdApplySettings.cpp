/*
 * Compares a new settings record with the one in force and carries out the differences in a fixed
 * order. Under Direct3D the swap chain is rebuilt or resized first, then the full-screen state is
 * switched, then the window is placed; under Mantle the full-screen wish comes first and the
 * resize last. The hand-over with the requester uses two events: one reports the applied record,
 * the other lets the rendering thread go on. GPdApp and GPdPresentation hold the state these steps
 * share. The viewport, mode and window style routines compute from the record they are given and
 * answer through reference parameters.
 */
#include "PdApplySettings.h"

#include <atomic>

#include "D3D11.h"
#include "MantleDrv.h"
#include "PdApp.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdSwapChain.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "UnSync.h"
#include "WinDrvViewport.h"
#include "WinGdi.h"
#include "WinError.h"
#include "WinMonitor.h"

namespace {

// The first application always writes the settings to the log.
std::atomic<bool> GDumpForced{true};

// With Fullscreen off this is false whatever ExclusiveFullscreen holds, so a windowed record never
// counts as borderless.
bool IsBorderless(const PortSettings& _Settings) { return _Settings.Fullscreen && !_Settings.ExclusiveFullscreen; }

// Differs in a field other than the field of view and the stereo depth, which change often and
// need no record in the log.
bool DiffersForTheLog(const PortSettings& _A, const PortSettings& _B) {
  // Works on copies, so the caller's records keep their values. Giving both copies the same number
  // in an ignored field leaves PortSettingsDiffer nothing to find there; another field that
  // changes often would have to be levelled in the same way.
  PortSettings A = _A;
  PortSettings B = _B;
  A.FOVCorrection = B.FOVCorrection = 0.0f;
  A.StereoSeparation = B.StereoSeparation = 0.0f;
  A.StereoPlaneDepth = B.StereoPlaneDepth = 0.0f;
  return PortSettingsDiffer(A, B);
}

// The right and bottom edges lie just outside the rectangle, so no 1 is added: left 1920 and right
// 3840 give 1920.
INT Width(const RECT& _Rect) { return _Rect.right - _Rect.left; }
INT Height(const RECT& _Rect) { return _Rect.bottom - _Rect.top; }

void DumpPortSettings(const PortSettings& _S) {
  // The monitor is looked up from the record being written, not from the one in force, so the
  // rectangles match the new monitor number. The casts give each %u an argument of the type it
  // expects.
  const PdMonitor& Monitor = GetPortMonitor(_S.Monitor);
  PortLog("[Settings] New display settings are:");
  PortLog("[Settings] Using Mantle:%u", (UINT)_S.EnableMantle);
  PortLog("[Settings] Window mode:");
  PortLog("[Settings] \tFullscreen:%u", (UINT)_S.Fullscreen);
  PortLog("[Settings] \tExcl.Fullscreen:%u", (UINT)_S.ExclusiveFullscreen);
  PortLog("[Settings] \tMonitor:%u", (UINT)_S.Monitor);
  PortLog("[Settings] \t\tMonitor Rect: x:%i y:%i w:%u h:%u", Monitor.mMonitorRect.left, Monitor.mMonitorRect.top,
          (UINT)Width(Monitor.mMonitorRect), (UINT)Height(Monitor.mMonitorRect));
  PortLog("[Settings] \t\tWorkspace Rect: x:%i y:%i w:%u h:%u", Monitor.mWorkRect.left, Monitor.mWorkRect.top,
          (UINT)Width(Monitor.mWorkRect), (UINT)Height(Monitor.mWorkRect));
  PortLog("[Settings] \t\tAspect Ratio:%f (Pixel Aspect Ratio:%f)", Monitor.mPhysicalAspect, Monitor.mPixelAspect);
  PortLog("[Settings] Fullscreen display mode:");
  PortLog("[Settings] \tDisplay mode: %ux%u@%u", (UINT)_S.FullscreenWidth, (UINT)_S.FullscreenHeight,
          (UINT)_S.RefreshRate);
  PortLog("[Settings] \t\tVSync:%u, TripleBuffer:%u", (UINT)_S.VSync, (UINT)_S.TripleBuffering);
  PortLog("[Settings] \t\tMultiMonitor:%u", (UINT)_S.MultiMonitorEnabled);
  PortLog("[Settings] \t\tBezelCorrected:%u", (UINT)_S.IsBezelCorrected);
  PortLog("[Settings] \t\tStereoscopic3D:%u", (UINT)_S.Stereoscopic3D);
  PortLog("[Settings] Window settings:");
  PortLog("[Settings] \tWindow rect: x:%i y:%i w:%u h:%u", _S.WindowLeft, _S.WindowTop, (UINT)_S.WindowWidth,
          (UINT)_S.WindowHeight);
  PortLog("[Settings] \tUser window: w:%u h:%u", (UINT)_S.UserWindowWidth, (UINT)_S.UserWindowHeight);
  PortLog("[Settings] \tWindow maximized:%u", (UINT)_S.WindowMaximized);
  PortLog("[Settings] Graphics Options:");
  PortLog("[Settings] \tTextureQuality:%u, ShadowQuality:%u, TextureFiltering:%u", (UINT)_S.TextureDropMipLevels,
          (UINT)_S.ShadowResolution, (UINT)_S.TextureFiltering);
  PortLog("[Settings] \tSSR:%u, DOFQuality:%u, POM:%u, SSAA:%u, FXAA:%u, CHS:%u, Tess:%u",
          (UINT)_S.ScreenSpaceReflection, (UINT)_S.DOFQuality, (UINT)_S.POM, (UINT)_S.SSAAQuality, (UINT)_S.FXAA,
          (UINT)_S.CHS, (UINT)_S.Tessellation);
  PortLog("[Settings] \tFOVCorrection:%f", _S.FOVCorrection);
  PortLog("[Settings] \tStereoSeparation:%f", _S.StereoSeparation);
  PortLog("[Settings] \tStereoPlaneDepth:%f", _S.StereoPlaneDepth);
  PortLog("[Settings] End of settings.");
}

}  // namespace

// ---- the rendering thread's step ----

void ApplyPendingPortSettings() {
  // The lock is held until the Locked form returns, and so during its wait as well. A requester on
  // another thread that took this lock before triggering the continue event would leave both
  // threads waiting for each other.
  FScopeLock Lock(&PdApp_GetApplyLock());
  ApplyPendingPortSettingsLocked();
}

void ApplyPendingPortSettingsLocked() {
  // Without a pending record neither event is touched, so a call with nothing to do returns at
  // once and does not wait for a requester.
  if (!GPdApp.mbPending) return;
  // The result is stored and the pending flag cleared before the event is triggered, so a
  // requester woken by it finds both in their final state.
  GPdApp.mbLastApplyFailed = !ApplyPortSettings(GPdApp.mPendingSettings);
  GPdApp.mbPending = false;
  PdApp_GetAppliedEvent().Trigger();
  // The requester tells the engine while nothing renders.
  PdApp_GetAppliedAndContinueEvent().Wait();
}

void ForcePortSettingsDump() { GDumpForced = true; }

// A failed step does not stop the later ones: bResult gathers the failures while the window, the
// regions and the stored record still follow the new settings. Current is a copy, so the
// comparisons hold to the end of the function.
bool ApplyPortSettings(const PortSettings& _New) {
  const PortSettings Current = GetPortSettings();
  const bool bLiveResize = GPdApp.mbLiveResize;

  // Reasons to build a new swap chain instead of resizing the old one. A new monitor counts only
  // between two exclusive records, and a VSync change only when the new record uses triple
  // buffering: VSync going from 0 to 1 with TripleBuffering 0 in both records leaves this false.
  bool bRecreate = IsExclusiveFullscreen(_New) && IsExclusiveFullscreen(Current) && _New.Monitor != Current.Monitor;
  bRecreate |= _New.VSync != Current.VSync && _New.TripleBuffering;
  bRecreate |= _New.TripleBuffering != Current.TripleBuffering;
  bRecreate |= _New.Stereoscopic3D != Current.Stereoscopic3D;
  bRecreate |= _New.RefreshRate != Current.RefreshRate;

  if (_New.ShadowResolution != Current.ShadowResolution || _New.DOFQuality != Current.DOFQuality ||
      _New.CHS != Current.CHS || _New.ScreenSpaceReflection != Current.ScreenSpaceReflection) {
    RaisePortQualityChanged();
  }
  if (_New.TextureFiltering != Current.TextureFiltering) RaisePortFilteringChanged();

  bool bResult = true;
  const bool bMantle = IsPortMantleRunning();
  const bool bWasExclusive = IsExclusiveFullscreen(Current);
  const bool bExclusive = IsExclusiveFullscreen(_New);
  bool bWindowChanges = false;
  bool bPlaceWindow = true;
  // Mantle has no swap chain to switch here, so the full-screen wish is recorded first, and the
  // resize waits until the window has its new style and size.
  if (bMantle) {
    bResult = SetPortFullscreenState(_New);
    bWindowChanges = bWasExclusive != bExclusive || IsBorderless(Current) != IsBorderless(_New);
  } else {
    if (bRecreate) {
      // Direct3D 11 may put off destroying released objects while queued work still uses them.
      // Waiting for the GPU between the release and the creation lets that work finish before the
      // window gets another chain.
      ReleaseSwapChain();
      WaitForPortGpuIdle();
      bResult = CreateSwapChain(_New);
    } else if (!bLiveResize) {
      bResult = ResizeSwapChain(_New);
    }
    // The call stands left of && so that it runs even after a failed creation or resize; the other
    // way round, a failure would skip the full-screen switch.
    bResult = SetPortFullscreenState(_New) && bResult;
    // In exclusive full screen the swap chain owns the output: the window is left alone.
    bPlaceWindow = !bExclusive;
  }
  if (bPlaceWindow) {
    // Under Direct3D this point is reached only when the new record is not exclusive, so an
    // exclusive old record means the window must be given its style and place again. Under Mantle
    // a record that stays exclusive sets the flag too.
    bWindowChanges |= bWasExclusive;
    bWindowChanges |= IsBorderless(Current) != IsBorderless(_New);
    // In full screen the place follows from the monitor alone, so the stored window position and
    // user size are compared only for a windowed record.
    if (_New.Fullscreen) {
      bWindowChanges |= _New.Monitor != Current.Monitor;
    } else {
      bWindowChanges |= _New.WindowLeft != Current.WindowLeft || _New.WindowTop != Current.WindowTop ||
                        _New.UserWindowWidth != Current.UserWindowWidth ||
                        _New.UserWindowHeight != Current.UserWindowHeight;
    }
    if (bWindowChanges && GPdApp.mbReposition) {
      // The window stays hidden from view only when exclusive full screen is left while another
      // window has the focus. It is then shown minimised without activation, so it does not jump
      // in front of what the player is using.
      const bool bVisible = !(bWasExclusive && !bExclusive && !IsPortWindowFocused());
      ApplyPortWindowPlacement(_New, bVisible);
    }
  }
  // Skipped during a live resize, as in the Direct3D branch. The resize again stands left of && so
  // that an earlier failure does not suppress it.
  if (bMantle && !bLiveResize) bResult = ResizeSwapChain(_New) && bResult;

  if ((Current.Fullscreen && !_New.Fullscreen) || (bWasExclusive && !bExclusive)) {
    // Posted, not sent: the rendering thread does not wait for the window's thread to handle the
    // repaint.
    PostMessage(GetPortWindowHandle(), PdApp_RepaintMessage, 0, 0);
  }
  PublishPortDisplayRegions();
  if (GDumpForced.load() || DiffersForTheLog(_New, Current)) {
    GDumpForced = false;
    DumpPortSettings(_New);
  }
  // Until here GetPortSettings() still returns the old record, which is why the steps above are
  // handed _New. It is stored whether or not bResult is true.
  SetPortSettings(_New);
  return bResult;
}

bool SetPortFullscreenState(const PortSettings& _Settings) {
  const bool bWanted = IsExclusiveFullscreen(_Settings);
  const PdMonitor& Monitor = GetPortMonitor(_Settings.Monitor);
  // The chain is asked for its real state, since it can differ from what the last record wanted.
  // Only on or off is compared, not the output: a move between two exclusive monitors relies on
  // ApplyPortSettings having rebuilt the chain first. DXGI wants a null target when full screen is
  // left.
  if (IDXGISwapChain* SwapChain = GPdPresentation.mSwapChain) {
    bool bFullscreen = false;
    SwapChain->GetFullscreenState(&bFullscreen, nullptr);
    if (bFullscreen == bWanted) return true;
    return SwapChain->SetFullscreenState(bWanted, bWanted ? Monitor.mOutput : nullptr) == S_OK;
  }
  // The Mantle display-mode change (ChangeMantleDisplayMode) carries the wish out.
  GPdPresentation.mExclusiveMonitor = bWanted ? Monitor.mMonitor : HMONITOR{};
  // Written only when exclusive mode is wanted, so leaving it keeps the last refresh rate; the
  // cleared monitor handle alone says that no exclusive mode is wished for.
  if (bWanted) GPdPresentation.mWantedRefresh = _Settings.RefreshRate;
  GPdPresentation.mbTripleBufferingWish = _Settings.TripleBuffering != 0;
  return true;
}

void WaitForPortGpuIdle() {
  if (MantleDevice* Device = GetPortMantleDevice()) {
    WaitForMantleQueueIdle(Device);
    return;
  }
  // The presentation's own device and context come first, with the port's as the fallback. Without
  // both there is no queue to ask, and the function returns without waiting.
  ID3D11Device* Device = GPdPresentation.mDevice ? GPdPresentation.mDevice : GetPortDevice();
  ID3D11DeviceContext* Context = GPdPresentation.mContext ? GPdPresentation.mContext : GetPortDeviceContext();
  if (!Device || !Context) return;
  D3D11_QUERY_DESC Desc;
  Desc.Query = D3D11_QUERY_EVENT;
  ID3D11Query* Query = nullptr;
  if (Device->CreateQuery(&Desc, &Query) != S_OK || !Query) return;
  // An event query has no Begin: End places a marker behind the work queued so far, and GetData
  // reports S_OK once the GPU has passed it.
  Context->End(Query);
  // About five seconds, then the frame goes on regardless.
  HRESULT Reached = Context->GetData(Query, nullptr, 0, 0);
  // S_FALSE means the marker is not reached yet; an error code ends the loop as well, so a lost
  // device does not use up the whole time. At most 51 sleeps of 0.1 s follow the first poll, 5.1 s
  // in all.
  for (INT Further = 0; Reached == S_FALSE && Further < 51; ++Further) {
    appSleep(0.1);
    Reached = Context->GetData(Query, nullptr, 0, 0);
  }
  Query->Release();
}

// ---- viewport and regions ----

void DescribePortViewport(const PortSettings& _Settings, const PdMonitor& _Monitor, PdRenderRect& _Viewport) {
  const INT MonitorWidth = Width(_Monitor.mMonitorRect);
  const INT MonitorHeight = Height(_Monitor.mMonitorRect);
  // The reset puts every field not set below back to its default, so nothing of the caller's old
  // rectangle stays.
  _Viewport = PdRenderRect();
  FLOAT Aspect = 0.0f;
  if (!_Settings.Fullscreen) {
    _Viewport.Width = (INT)_Settings.WindowWidth;
    _Viewport.Height = (INT)_Settings.WindowHeight;
    // A window of height 0 keeps the aspect 0 and avoids the division. 1280 by 720 with a pixel
    // aspect of 1 gives 1.778.
    if (_Viewport.Height > 0) Aspect = (FLOAT)_Viewport.Width / (FLOAT)_Viewport.Height * _Monitor.mPixelAspect;
  } else {
    if (_Settings.ExclusiveFullscreen) {
      _Viewport.Width = (INT)_Settings.FullscreenWidth;
      _Viewport.Height = (INT)_Settings.FullscreenHeight;
    } else {
      _Viewport.Width = MonitorWidth;
      _Viewport.Height = MonitorHeight;
    }
    // The aspect comes from the monitor, not from the chosen mode: an exclusive 1024 by 768 on a
    // monitor with physical aspect 1.778 and pixel aspect 1 still yields 1.778, as the picture
    // fills the screen.
    if (_Monitor.mPhysicalAspect > 0.0f) {
      Aspect = _Monitor.mPhysicalAspect * _Monitor.mPixelAspect;
    } else if (MonitorHeight > 0) {
      // A projector or a virtual display has no physical size: physical times pixel aspect is its
      // pixel size's aspect, which is known.
      Aspect = (FLOAT)MonitorWidth / (FLOAT)MonitorHeight;
    }
  }
  _Viewport.Aspect = _Viewport.MinAspect = _Viewport.MaxAspect = Aspect;
}

void GetPortModeRegion(const PortSettings& _Settings, const PdRenderRect& _Region, bool _bUseMode,
                       PdRenderRect& _Out) {
  _Out = _Region;
  if (!_Settings.Fullscreen || !_bUseMode) return;
  const PdMonitor& Monitor = GetPortMonitor(_Settings.Monitor);
  for (const PdDisplayMode& Mode : Monitor.mDisplayModes) {
    // The first mode that matches in size, refresh rate and stereo wins. Stereoscopic3D is turned
    // into a bool before the comparison, so any non-zero value counts as stereo.
    if (Mode.Width == (DWORD)_Region.Width && Mode.Height == (DWORD)_Region.Height &&
        Mode.Refresh == _Settings.RefreshRate && IsStereoMode(Mode) == (_Settings.Stereoscopic3D != 0)) {
      _Out.X = Mode.PrimaryX;
      _Out.Y = Mode.PrimaryY;
      _Out.Width = (INT)Mode.PrimaryWidth;
      _Out.Height = (INT)Mode.PrimaryHeight;
      _Out.Aspect = Mode.PrimaryAspect;
      return;
    }
  }
  // Only the place, size and Aspect are cleared; the other fields keep what was copied from
  // _Region.
  _Out.X = _Out.Y = _Out.Width = _Out.Height = 0;
  _Out.Aspect = 0.0f;
}

void FindMultiDisplayMode(const PortSettings& _Settings, const PdMonitor& _Monitor, bool& _bAny, bool& _bOfSize) {
  DWORD ModeWidth = _Settings.FullscreenWidth;
  DWORD ModeHeight = _Settings.FullscreenHeight;
  // In borderless full screen DescribePortViewport would give the monitor's size, so the record's
  // full-screen size is searched for instead. With a spanning mode of 5760 by 1080, a borderless
  // record of that size sets both answers, and one of 1920 by 1080 sets only _bAny.
  if (!IsBorderless(_Settings)) {
    PdRenderRect Viewport;
    DescribePortViewport(_Settings, _Monitor, Viewport);
    ModeWidth = (DWORD)Viewport.Width;
    ModeHeight = (DWORD)Viewport.Height;
  }
  _bAny = false;
  _bOfSize = false;
  for (const PdDisplayMode& Mode : GetResolutions(_Monitor, false, false)) {
    if (Mode.MultiDisplayKind == PdMultiDisplay_None) continue;
    _bAny = true;
    if (Mode.Width == ModeWidth && Mode.Height == ModeHeight) _bOfSize = true;
  }
}

bool IsSpanningModeFor(const PortSettings& _Settings, const PdMonitor& _Monitor) {
  bool bAny = false;
  bool bOfSize = false;
  FindMultiDisplayMode(_Settings, _Monitor, bAny, bOfSize);
  return bOfSize;
}

bool RefreshPortSpanningMode() {
  // Judges the record in force, so a call made before SetPortSettings has stored a new one answers
  // for the old one.
  const PortSettings Settings = GetPortSettings();
  const bool bSpanning = IsSpanningModeFor(Settings, GetPortMonitor(Settings.Monitor));
  SetPortSpanningMode(bSpanning);
  return bSpanning;
}

void PublishPortDisplayRegions() {
  // One copy of the layout feeds all three rects, so they belong together. The fitted rects come
  // last because they are computed from these.
  const PdStoredLayout Layout = GetStoredLayout();
  SetRenderRect(PdRenderRect_RenderTarget, Layout.RenderTarget);
  SetRenderRect(PdRenderRect_Primary, Layout.Primary);
  SetRenderRect(PdRenderRect_GameView, Layout.GameView);
  UpdateFittedRenderRects();
}

// ---- the game window ----

void ComputePortWindowStyle(const PortSettings& _Settings, bool _bVisible, UINT& _Style, INT& _ShowCommand,
                            RECT& _Rect, RECT& _WorkArea) {
  const PdMonitor& Monitor = GetPortMonitor(_Settings.Monitor);
  _WorkArea = Monitor.mWorkRect;
  if (_Settings.Fullscreen) {
    _Style = WS_POPUP | WS_CLIPCHILDREN;
    // Placements are in the system's workspace coordinates.
    const INT Dx = Monitor.mMonitorRect.left - _WorkArea.left;
    const INT Dy = Monitor.mMonitorRect.top - _WorkArea.top;
    // Workspace coordinates count from the work area's corner, so the monitor's rectangle is
    // shifted by the difference. With a 40-pixel taskbar at the top of a monitor at (0, 0), Dy is
    // -40 and the top becomes -40, which the system turns back into screen row 0. Both edges move
    // alike, so the size stays the monitor's.
    _Rect.left = Monitor.mMonitorRect.left + Dx;
    _Rect.top = Monitor.mMonitorRect.top + Dy;
    _Rect.right = Monitor.mMonitorRect.right + Dx;
    _Rect.bottom = Monitor.mMonitorRect.bottom + Dy;
    _ShowCommand = SW_SHOWNORMAL;
  } else {
    _Style = WS_OVERLAPPEDWINDOW;
    // The stored place is relative to the monitor's corner: WindowLeft 100 on a monitor that
    // starts at 1920 gives 2020. The user size is the client area, which AdjustWindowRect then
    // surrounds with the frame, without a menu.
    _Rect.left = Monitor.mMonitorRect.left + _Settings.WindowLeft;
    _Rect.top = Monitor.mMonitorRect.top + _Settings.WindowTop;
    _Rect.right = _Rect.left + (INT)_Settings.UserWindowWidth;
    _Rect.bottom = _Rect.top + (INT)_Settings.UserWindowHeight;
    AdjustWindowRect(&_Rect, _Style, false);
    _ShowCommand = _Settings.WindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  }
  // Comes last so that it overrides the maximised and the normal command alike.
  if (!_bVisible) _ShowCommand = SW_SHOWMINNOACTIVE;
}

void CreatePortWindow(PdAppListener* _Listener) {
  PdApp_GetMessageLock();  // made before the window can queue anything
  // Set before CreateWindowEx, which already calls the window procedure while it runs.
  GPdApp.mListener = _Listener;
  void* const Instance = GetModuleHandle(nullptr);
  WNDCLASSEX Class;
  Class.style = CS_DBLCLKS;
  Class.lpfnWndProc = &PdApp_WindowProc;
  Class.hInstance = Instance;
  Class.hIcon = LoadIcon(Instance, 100);
  if (!Class.hIcon) Class.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  Class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  Class.hbrBackground = (uintptr_t)GetStockObject(BLACK_BRUSH);
  Class.lpszClassName = "Gloam";
  // Made once per process; a second window of the process uses it again.
  RegisterClassEx(&Class);

  UINT Style = 0;
  INT ShowCommand = SW_SHOWNORMAL;
  RECT Rect;
  RECT WorkArea;
  ComputePortWindowStyle(GetPortSettings(), true, Style, ShowCommand, Rect, WorkArea);
  const HWND Window = CreateWindowEx(0, "Gloam", "Gloam", Style, Rect.left, Rect.top, Rect.right - Rect.left,
                                     Rect.bottom - Rect.top, HWND{}, nullptr, Instance, nullptr);
  // Messages handled during the creation arrive before this assignment, so the window procedure
  // cannot count on mWindow for them. If the creation failed, a null handle is stored and nothing
  // is shown.
  GPdApp.mWindow = Window;
  // A window the window driver would make for a viewport is this one.
  SetAdoptablePortWindow(Window);
  if (Window) ShowWindow(Window, ShowCommand);
}

void ApplyPortWindowPlacement(const PortSettings& _Settings, bool _bVisible) {
  const HWND Window = GetPortWindowHandle();
  // While the player drags or sizes the window, the system's loop sets its place, and a placement
  // from here would fight with it.
  if (!Window || GPdApp.mInSizeMove.load()) return;
  UINT Style = 0;
  INT ShowCommand = SW_SHOWNORMAL;
  RECT Rect;
  RECT WorkArea;
  ComputePortWindowStyle(_Settings, _bVisible, Style, ShowCommand, Rect, WorkArea);
  SetWindowLongPtr(Window, GWL_STYLE, (intptr_t)Style);
  WINDOWPLACEMENT Placement;
  Placement.showCmd = (uint32_t)ShowCommand;
  Placement.ptMinPosition.x = Placement.ptMinPosition.y = -1;
  Placement.ptMaxPosition.x = WorkArea.left;
  Placement.ptMaxPosition.y = WorkArea.top;
  Placement.rcNormalPosition = Rect;
  SetWindowPlacement(Window, &Placement);
  // A maximised window is sized to the work area, since Rect holds its restored size; full screen
  // ignores WindowMaximized. SWP_NOMOVE makes the two zeros below meaningless, so the place set by
  // SetWindowPlacement stays.
  const RECT& Size = _Settings.Fullscreen || !_Settings.WindowMaximized ? Rect : WorkArea;
  SetWindowPos(Window, HWND_NOTOPMOST, 0, 0, Width(Size), Height(Size), SWP_NOMOVE);
}
