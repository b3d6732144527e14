/*
 * Turns window messages, focus changes and forced switches into complete settings records and gets
 * each applied before the game thread goes on. Events queued by the message thread are swapped out
 * once per tick and thinned, and each remaining handler copies the settings in force, edits a few
 * fields and passes the copy to PdApp_ApplyDisplaySettings. That call blocks on the rendering
 * thread, or applies the record itself when the render loop is not running. Focus and cursor state
 * live in GPdApp, and the window's thread picks up the cursor part through a posted message.
 */
#include "PdDisplayChanges.h"

#include <list>

#include "MantleDrv.h"
#include "PdApp.h"
#include "PdAppListener.h"
#include "PdApplySettings.h"
#include "PdLog.h"
#include "PdMonitor.h"
#include "PdSwapChain.h"
#include "PdValidateSettings.h"
#include "PortSettings.h"
#include "UnClock.h"
#include "UnSync.h"
#include "UnThreading.h"

void PostCursorMessage() { PostMessage(GetPortWindowHandle(), PdApp_CursorMessage, 0, 0); }

namespace {

// A move event's monitor index, or the last monitor for a window on none.
DWORD MonitorIndex(INT _Index) {
  // With two monitors, Last is 1, so both -1 and 5 give 1. With none, Last is -1 and the result is
  // 0, never a huge unsigned index.
  const INT Last = GetPortMonitors().Num() - 1;
  return (DWORD)(_Index < 0 || _Index > Last ? (Last < 0 ? 0 : Last) : _Index);
}

// The cast through int16_t keeps the sign: a window left of the primary monitor reports a negative
// position, so 0xFFF6 must read as -10 and not 65526.
INT LowWord(LPARAM _Value) { return (int16_t)(_Value & 0xFFFF); }
INT HighWord(LPARAM _Value) { return (int16_t)((_Value >> 16) & 0xFFFF); }

// Seeds the saved values from the state in force, so that a focus gain arriving before any loss
// restores what is already set. Later calls do nothing; from then on the loss branch of
// PdApp_SetFocusState keeps the values current.
void TakeFocusStateOnce() {
  if (GPdApp.mbFocusStateTaken) return;
  const PortSettings Settings = GetPortSettings();
  GPdApp.mSavedExclusive = IsExclusiveFullscreen(Settings);
  GPdApp.mSavedStereo = Settings.Stereoscopic3D != 0;
  GPdApp.mSavedCursor = GPdApp.mCursorVisible.load();
  GPdApp.mbFocusStateTaken = true;
}

// A focus flag changed: the focus as a whole may have.
void NoteFocus(bool _bWasFocused) {
  const bool bFocused = IsPortWindowFocused();
  if (bFocused != _bWasFocused) PdApp_SetFocusState(bFocused);
}

}  // namespace

void ApplyPendingFullscreenSwitch() {
  MantleDevice* Device = GetPortMantleDevice();
  if (!Device) return;
  const INT Counter = Device->PendingExclusiveSwitch.load();
  if (Counter <= 0) {
    // With the memory cleared, a counter that starts again at 1 counts as a new request.
    GPdPresentation.mLastHandledSwitch = 0;
    return;
  }
  const PortSettings Current = GetPortSettings();
  // Example: the counter goes from 0 to 1 and the switch is made. While it stays at 1 and the
  // settings ask for exclusive mode, later frames stop here; a 2, or settings that no longer ask
  // for it, switches again.
  if (Counter == GPdPresentation.mLastHandledSwitch && WantsExclusiveFullscreen(Current)) return;
  PortLog("[render] Forcing exclusive fullscreen switch");
  GPdPresentation.mLastHandledSwitch = Counter;
  PortSettings Switched = Current;
  Switched.ExclusiveFullscreen = Switched.ExclusiveFullscreen ? 0 : 1;
  PdApp_ApplyDisplaySettings(Switched, false, true);
}

bool PdApp_ApplyDisplaySettings(const PortSettings& _Settings, bool _bSkipIfUnchanged, bool _bReposition) {
  {
    FScopeLock Lock(&PdApp_GetApplyLock());
    // Compares the record as passed in, before validation. A skipped call returns true without
    // telling the listener.
    if (_bSkipIfUnchanged && !PortSettingsDiffer(_Settings, GetPortSettings())) return true;
  }
  bool bHandedOver = false;
  {
    FScopeLock Lock(&PdApp_GetApplyLock());
    PortLog("[Render] Applying display settings");
    ValidatePortSettings(GPdApp.mPendingSettings, _Settings);
    // The skip flag doubles as the live-resize mark: the move and size handler sets it only while
    // the user is dragging.
    GPdApp.mbLiveResize = _bSkipIfUnchanged;
    GPdApp.mbReposition = _bReposition;
    GPdApp.mbPending = true;
    // Read under the same lock that publishes the request, so the choice of who applies it matches
    // the request. The wait below comes after the lock is released, leaving it free for the thread
    // that applies.
    bHandedOver = GPdApp.mbRenderLoopRunning;
    // Nobody else would apply it: the engine's loop runs nowhere.
    if (!bHandedOver) {
      GPdApp.mbLastApplyFailed = !ApplyPortSettings(GPdApp.mPendingSettings);
      GPdApp.mbPending = false;
    }
  }
  if (bHandedOver) PdApp_GetAppliedEvent().Wait();
  PortLog("[Render] Finished applying display settings");
  const bool bApplied = !GPdApp.mbLastApplyFailed.load();
  if (!bApplied) PortLog("[Render] Applying display settings failed; they are not saved");
  // The engine follows what the apply step left (the port's save skips a failed block).
  if (GPdApp.mListener) GPdApp.mListener->OnDisplaySettingsApplied(GPdApp.mPendingSettings);
  // Triggered only after the listener has returned, so whoever waits for this event goes on with
  // the engine already informed.
  if (bHandedOver) PdApp_GetAppliedAndContinueEvent().Trigger();
  return bApplied;
}

bool PdApp_Tick() {
  ApplyPendingFullscreenSwitch();
  return PdApp_ProcessWindowEvents();
}

bool PdApp_ProcessWindowEvents() {
  // Single-threaded mode: the message thread's work happens here.
  if (FRunnableThread* Messages = GPdApp.mMessageThread) {
    if (Messages->IsSingleThreaded()) Messages->Tick();
  }
  if (!GetPortWindowHandle()) return !GPdApp.mQuitRequested.load();
  std::list<PdWindowEvent> Events;
  {
    FScopeLock Lock(&PdApp_GetMessageLock());
    // The swap keeps the lock short. Handlers can block for a whole apply, and the message thread
    // can go on queuing meanwhile.
    Events.swap(GPdApp.mWindowEvents);
  }
  bool bMoveSeen = false;
  bool bSizeSeen = false;
  // Walks from newest to oldest, so the first move and the first size met are the ones kept. Size
  // A, Move, Size B becomes Move, Size B. Erase returns the element after the removed one, so the
  // next decrement lands on the one before it.
  for (auto It = Events.end(); It != Events.begin();) {
    --It;
    bool& bSeen = It->mKind == PdWindowEvent_Move ? bMoveSeen : bSizeSeen;
    if (It->mKind != PdWindowEvent_Move && It->mKind != PdWindowEvent_Size) continue;
    if (bSeen) {
      It = Events.erase(It);
    } else {
      bSeen = true;
    }
  }
  for (const PdWindowEvent& Event : Events) {
    PdApp_HandleWindowEvent(Event.mKind, Event.mWParam, Event.mLParam, Event.mPayload.get());
  }
  if (!GPdApp.mQuitRequested.load()) PdApp_ClearAltEnterPending();
  return !GPdApp.mQuitRequested.load();
}

void PdApp_HandleWindowEvent(UINT _Kind, WPARAM _WParam, LPARAM _LParam, const INT* _Payload) {
  // Taken before any flag changes; NoteFocus needs the old value to tell whether the focus really
  // changed.
  const bool bWasFocused = IsPortWindowFocused();
  switch (_Kind) {
    case PdWindowEvent_Move:
    case PdWindowEvent_Size: {
      PortSettings Settings = GetPortSettings();
      if (Settings.Fullscreen) return;
      const bool bInSizeMove = GPdApp.mInSizeMove.load();
      if (_Kind == PdWindowEvent_Size) {
        Settings.WindowWidth = (DWORD)(_LParam & 0xFFFF);
        Settings.WindowHeight = (DWORD)((_LParam >> 16) & 0xFFFF);
        Settings.WindowMaximized = _WParam == SIZE_MAXIMIZED;
        // Only a drag updates the user's own size, so maximizing the window does not overwrite it.
        if (bInSizeMove) {
          Settings.UserWindowWidth = Settings.WindowWidth;
          Settings.UserWindowHeight = Settings.WindowHeight;
        }
      } else if (bInSizeMove) {
        Settings.Monitor = MonitorIndex(_Payload ? *_Payload : -1);
        const RECT& Work = GetPortMonitor(Settings.Monitor).mWorkRect;
        // Stored relative to the monitor's work area: a window at -1910 on a monitor whose work
        // area starts at -1920 gets 10.
        Settings.WindowLeft = LowWord(_LParam) - Work.left;
        Settings.WindowTop = HighWord(_LParam) - Work.top;
      }
      // No repositioning: the window already is where the event says. During a drag, repeated
      // events with equal settings are skipped.
      PdApp_ApplyDisplaySettings(Settings, bInSizeMove, false);
      return;
    }
    case PdWindowEvent_Activate:
      // The high word tells whether the window is minimized, the low word whether it is active.
      // Both are stored before the focus is compared, so one message causes at most one focus
      // change.
      GPdApp.mMinimized = ((_WParam >> 16) & 0xFFFF) != 0;
      GPdApp.mActive = (_WParam & 0xFFFF) != 0;
      NoteFocus(bWasFocused);
      return;
    case PdWindowEvent_Close:
      GPdApp.mQuitRequested = true;
      // An inactive window first gets back the exclusive and stereo settings that the focus loss
      // cleared, so the listener sees the user's settings and not the reduced ones.
      if (!GPdApp.mActive.load()) PdApp_SetFocusState(true);
      if (GPdApp.mListener) GPdApp.mListener->OnCloseRequested();
      return;
    case PdWindowEvent_NonClientActivate:
      GPdApp.mNonClientActive = _WParam != 0;
      NoteFocus(bWasFocused);
      return;
    case PdWindowEvent_SystemKey: {
      // Only Alt+Enter passes. It toggles full screen on the monitor that holds the window now,
      // which may differ from the stored one.
      if (!(_LParam & KF_ALTDOWN_LPARAM) || _WParam != VK_RETURN) return;
      PortSettings Settings = GetPortSettings();
      Settings.Fullscreen = Settings.Fullscreen ? 0 : 1;
      Settings.Monitor = MonitorIndex(FindPortMonitorOfWindow());
      PdApp_ApplyDisplaySettings(Settings, false, true);
      return;
    }
    case PdWindowEvent_EnterSizeMove:
    case PdWindowEvent_ExitSizeMove:
      GPdApp.mInSizeMove = _Kind == PdWindowEvent_EnterSizeMove;
      NoteFocus(bWasFocused);
      // The drag is over: the size it left is applied once, in full.
      if (_Kind == PdWindowEvent_ExitSizeMove) PdApp_ApplyDisplaySettings(GetPortSettings(), false, false);
      return;
    case PdWindowEvent_NvStereo: {
      const bool bActivated = (_WParam & 0xFFFF) != 0;
      // Maps the 16-bit value to 0 to 1: 0 gives 0.0, 32768 about 0.5 and 65535 gives 1.0.
      const FLOAT Separation = (FLOAT)((_WParam >> 16) & 0xFFFF) / 65535.0f;
      PortLog("NVIDIA Stereo message recieved: activated=%u separation=%f", (UINT)bActivated, Separation);
      PortSettings Settings = GetPortSettings();
      Settings.Stereoscopic3D = bActivated;
      Settings.StereoSeparation = Separation;
      // Turning stereo on also asks for exclusive full screen; turning it off leaves both
      // full-screen fields as they are.
      if (bActivated) {
        Settings.Fullscreen = 1;
        Settings.ExclusiveFullscreen = 1;
      }
      PdApp_ApplyDisplaySettings(Settings, false, true);
      return;
    }
    default:
      return;
  }
}

// NoteFocus calls this only on a real change. That matters for a loss: a second one in a row would
// save the already reduced settings as the ones to restore.
void PdApp_SetFocusState(bool _bFocused) {
  TakeFocusStateOnce();
  if (_bFocused) {
    GPdApp.mCursorVisible = GPdApp.mSavedCursor;
    GPdApp.mClipCursor = !GPdApp.mCursorVisible.load() || IsExclusiveFullscreen(GetPortSettings());
    PostCursorMessage();
    if (GPdApp.mSavedExclusive || GPdApp.mSavedStereo) {
      // The system is still handing the screen back.
      appSleep(0.1f);
      // Starts from the settings in force now, so other changes made while the focus was away
      // survive; only the two saved fields are put back.
      PortSettings Settings = GetPortSettings();
      Settings.ExclusiveFullscreen = GPdApp.mSavedExclusive;
      Settings.Stereoscopic3D = GPdApp.mSavedStereo;
      PdApp_ApplyDisplaySettings(Settings, false, true);
    }
  } else {
    const PortSettings Current = GetPortSettings();
    // Saved before the apply below clears them.
    GPdApp.mSavedExclusive = IsExclusiveFullscreen(Current);
    GPdApp.mSavedStereo = Current.Stereoscopic3D != 0;
    if (GPdApp.mSavedExclusive || GPdApp.mSavedStereo) {
      PortSettings Settings = Current;
      Settings.ExclusiveFullscreen = 0;
      Settings.Stereoscopic3D = 0;
      PdApp_ApplyDisplaySettings(Settings, false, true);
    }
    GPdApp.mSavedCursor = GPdApp.mCursorVisible.load();
    GPdApp.mCursorVisible = true;
    // Computed after the apply, so it follows the settings that are now in force.
    GPdApp.mClipCursor = IsExclusiveFullscreen(GetPortSettings());
    PostCursorMessage();
  }
  if (GPdApp.mListener) GPdApp.mListener->OnActivationChanged(_bFocused);
}

void PdApp_SetCursorState(bool _bVisible) {
  GPdApp.mCursorVisible = _bVisible;
  GPdApp.mClipCursor = !_bVisible || IsExclusiveFullscreen(GetPortSettings());
  PostCursorMessage();
}

void UpdatePortCursor() {
  const bool bFocused = IsPortWindowFocused();
  const bool bShow = bFocused ? GPdApp.mCursorVisible.load() : true;
  const bool bClip = bFocused && GPdApp.mClipCursor.load();
  if (bShow) {
    // ShowCursor moves a counter and the cursor shows while it is 0 or more. From -2 two calls
    // reach 0; from 0 a single hiding call gives -1. Each call here moves the counter at least one
    // step, even when the cursor is already as wanted.
    while (ShowCursor(true) < 0) {
    }
  } else {
    while (ShowCursor(false) >= 0) {
    }
  }
  const HWND Window = GetPortWindowHandle();
  RECT Client;
  if (bClip && GetClientRect(Window, &Client)) {
    POINT TopLeft;
    TopLeft.x = Client.left;
    TopLeft.y = Client.top;
    POINT BottomRight;
    BottomRight.x = Client.right;
    BottomRight.y = Client.bottom;
    // GetClientRect answers in client coordinates, but ClipCursor wants screen ones: a 1280x720
    // client area at (100, 50) clips to (100, 50)-(1380, 770).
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

void PdApp_ResetDisplayChanges() {
  // Any positive counter is then acted on, even one equal to the last handled.
  GPdPresentation.mLastHandledSwitch = 0;
  ForcePortSettingsDump();
}
