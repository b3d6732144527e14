#include "PdApp.h"

#include "D3D11Drv.h"
#include "PdAppListener.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdValidateSettings.h"
#include "PortSettings.h"
#include "UnSync.h"
#include "WinDxgi.h"
#include "WinError.h"
#include "WinMonitor.h"
#include "WinWindow.h"

constinit PdAppState GPdApp;

FCriticalSection& PdApp_GetMessageLock() {
  // The message thread locks it briefly and often; spinning first is cheaper than sleeping.
  static FCriticalSection Lock(1024);
  return Lock;
}

FEvent& PdApp_GetRenderThreadStartEvent() {
  // An in-process event: no other process can signal or hold it.
  static FEvent Event(TRUE, TEXT("PdApp_RenderThreadStart"));
  return Event;
}

void PdApp_ClearAltEnterPending() {
  FScopeLock Lock(&PdApp_GetMessageLock());
  GPdApp.mAltEnterPending = false;
}

void PdApp_ResetState() {
  GPdApp.mWindow = HWND{};
  GPdApp.mActive = false;
  GPdApp.mNonClientActive = false;
  GPdApp.mMinimized = false;
  GPdApp.mInSizeMove = false;
  PdApp_ClearAltEnterPending();
  GPdApp.mCursorVisible = true;
  GPdApp.mClipCursor = false;
  if (GPdApp.mDXGIFactory) GPdApp.mDXGIFactory->Release();
  GPdApp.mDXGIFactory = nullptr;
  GPdApp.mDevice = nullptr;
  GPdApp.mContext = nullptr;
  GPdApp.mFeatureLevel11 = true;
  GPdApp.mMantleAvailable = false;
  GPdApp.mMantleDevice = nullptr;
  for (PdPresentImage*& Image : GPdApp.mPresentImages) Image = nullptr;
  GPdApp.mPresentImageCount = 0;
  GPdApp.mCurrentPresentImage = 0;
  GPdApp.mFullscreenOwnership = false;
  GPdApp.mMainTarget = nullptr;
  GPdApp.mMainTargetView = nullptr;
  GPdApp.mEyeTarget = nullptr;
  GPdApp.mEyeTargetView = nullptr;
  GPdApp.mRenderThreadId = 0;
  PdApp_GetRenderThreadStartEvent().Reset();
}

bool PdApp_LoadDXGI() {
  if (GPdApp.mDXGIFactory) return true;
  if (CreateDXGIFactory(&GPdApp.mDXGIFactory) != S_OK || !GPdApp.mDXGIFactory) {
    GPdApp.mDXGIFactory = nullptr;
    PortLog("[Render] Failed to create DXGIFactory");
    return false;
  }
  return true;
}

bool PdApp_PreInit() {
  PortLog("[Render] PdApp PreInit");
  EmptyRenderRects();
  if (!PdApp_LoadDXGI()) {
    PortLog("[Render] Failed to initialize DXGI.");
    return false;
  }
  FindMonitors();
  RegisterD3D11Runtime();
  // The device probe: no Direct3D device exists here, so no stereo extension answers; the modes
  // are listed as the probe lists them.
  ListDisplayModes();
  return true;
}

bool PdApp_Create(const PortSettings& _Requested) {
  PortSettings Settings;
  ValidatePortSettings(Settings, _Requested);
  const PdMonitor& Monitor = GetPortMonitor(Settings.Monitor);
  INT Left = Monitor.mMonitorRect.left + Settings.WindowLeft;
  INT Top = Monitor.mMonitorRect.top + Settings.WindowTop;
  INT Width = (INT)Settings.WindowWidth;
  INT Height = (INT)Settings.WindowHeight;
  if (Settings.Fullscreen) {
    Left = Monitor.mMonitorRect.left;
    Top = Monitor.mMonitorRect.top;
    Width = Monitor.mMonitorRect.right - Monitor.mMonitorRect.left;
    Height = Monitor.mMonitorRect.bottom - Monitor.mMonitorRect.top;
  }
  const HWND Window =
      CreateWindowEx(0, "GloamWindowClass", "Gloam", 0, Left, Top, Width, Height, HWND{}, nullptr, nullptr, nullptr);
  if (!Window) return false;
  SetActiveWindow(Window);

  GPdApp.mWindow = Window;
  GPdApp.mMinimized = false;
  GPdApp.mInSizeMove = false;
  GPdApp.mActive = true;
  GPdApp.mNonClientActive = true;
  SetPortSettings(Settings);

  if (GPdAppListener) GPdAppListener->OnDeviceCreated(PdDeviceCreatedInfo{});
  return true;
}

void PdApp_Tick() {
  const HWND Window = GPdApp.mWindow.load();
  if (!Window) return;
  MSG Message;
  while (PeekMessage(&Message, Window, 0, 0, PM_REMOVE)) {
    if (Message.message == PdApp_CursorMessage) {
      UpdatePortCursor();
    } else if (GPdAppListener) {
      GPdAppListener->OnWindowMessage(Message.message, Message.wParam, Message.lParam);
    }
  }
  PdApp_ClearAltEnterPending();
}

// ---- running state ----

ID3D11Device* GetPortD3DDevice() { return GPdApp.mDevice; }
ID3D11DeviceContext* GetPortD3DContext() { return GPdApp.mContext; }
MantleDevice* GetPortRenderContext() { return GPdApp.mMantleDevice; }
bool IsMantleSupported() { return GPdApp.mMantleAvailable.load(); }
bool IsPortFeatureLevel11() { return GPdApp.mFeatureLevel11.load(); }
void SetPortFeatureLevel11(bool _bSupported) { GPdApp.mFeatureLevel11 = _bSupported; }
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


void ReleaseSwapChain() {
  if (GPdApp.mFullscreenOwnership.exchange(false)) ChangeDisplaySettings(nullptr, 0);
  GPdApp.mMainTarget = nullptr;
  GPdApp.mMainTargetView = nullptr;
  GPdApp.mEyeTarget = nullptr;
  GPdApp.mEyeTargetView = nullptr;
}
