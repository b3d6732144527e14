#include "PdApp.h"

#include "PdAppListener.h"
#include "PdMonitor.h"
#include "PortSettings.h"
#include "UnSync.h"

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
  GPdApp.mDevice = nullptr;
  GPdApp.mContext = nullptr;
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

bool PdApp_PreInit() { return true; }

bool PdApp_Create(const PortSettings& _Settings) {
  const PdMonitor& Monitor = GetPortMonitor(_Settings.Monitor);
  INT Left = Monitor.mMonitorRect.left + _Settings.WindowLeft;
  INT Top = Monitor.mMonitorRect.top + _Settings.WindowTop;
  INT Width = (INT)_Settings.WindowWidth;
  INT Height = (INT)_Settings.WindowHeight;
  if (_Settings.Fullscreen) {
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
  SetPortSettings(_Settings);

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
