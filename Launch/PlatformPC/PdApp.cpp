#include "PdApp.h"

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
