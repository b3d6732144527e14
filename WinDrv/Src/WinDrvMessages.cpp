// The window messages of the driver's viewports: answered at once on the window's thread, or
// queued with the modifiers' state for the game thread.
#include "WinDrvViewport.h"

#include "UnAkAudioDevice.h"
#include "UnCallbackEvent.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnMoviePlayer.h"
#include "RenderingThread.h"
#include "WinDrv.h"
#include "WindowDriverFlags.h"
#include "WindowsClient.h"

namespace {

// The audio device's stop and reload, asked by another program; answered with lParam 2.
constexpr DWORD AudioDeviceMessage = WM_APP + 999;
// Returned for a suspend query that StaticWindowProc or WindowProc refuses; DefWindowProc is not
// asked about it.
constexpr LRESULT PowerBroadcastDeny = 0x424D5144;
constexpr uint32_t SC_SIZE = 0xF000;
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_RESTORE = 0xF120;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT DLGC_WANTALLKEYS = 4;

// The rendering thread ran when a full-screen viewport's window went to the background.
bool GRenderingThreadStoppedInBackground = false;

// The list is searched by handle. While CreateWindowEx is still running inside Resize the new
// viewport has no handle stored yet, so messages sent during creation find nothing here and
// StaticWindowProc leaves them to DefWindowProc.
FWinDrvWindowViewport* FindViewport(HWND _Window) {
  for (FWinDrvWindowViewport* Viewport : GetWinDrvViewports()) {
    if (Viewport->GetWindowHandle() == _Window) return Viewport;
  }
  return nullptr;
}

// A key state has its down bit at the top, which is the sign of a SWORD: 0x8000 is negative and
// down, while 0x0001, toggled but not held, is not.
bool IsDown(SWORD _State) { return _State < 0; }

// The mouse button of a button message and its virtual key.
struct FButton {
  DWORD Key;
  bool bDown;
  bool bDouble;
};

// Returns false and leaves _Out unwritten for other messages; ProcessMessage relies on that in its
// default case to drop what it has no use for.
bool ButtonOf(DWORD _Message, FButton& _Out) {
  switch (_Message) {
    case WM_LBUTTONDOWN: _Out = {VK_LBUTTON, true, false}; return true;
    case WM_LBUTTONUP: _Out = {VK_LBUTTON, false, false}; return true;
    case WM_LBUTTONDBLCLK: _Out = {VK_LBUTTON, true, true}; return true;
    case WM_RBUTTONDOWN: _Out = {VK_RBUTTON, true, false}; return true;
    case WM_RBUTTONUP: _Out = {VK_RBUTTON, false, false}; return true;
    case WM_RBUTTONDBLCLK: _Out = {VK_RBUTTON, true, true}; return true;
    case WM_MBUTTONDOWN: _Out = {VK_MBUTTON, true, false}; return true;
    case WM_MBUTTONUP: _Out = {VK_MBUTTON, false, false}; return true;
    case WM_MBUTTONDBLCLK: _Out = {VK_MBUTTON, true, true}; return true;
    // The thumb buttons share one set of messages, so the key here is provisional: ProcessMessage
    // turns it into VK_XBUTTON2 when wParam and the stored states point to the second.
    case WM_XBUTTONDOWN: _Out = {VK_XBUTTON1, true, false}; return true;
    case WM_XBUTTONUP: _Out = {VK_XBUTTON1, false, false}; return true;
    case WM_XBUTTONDBLCLK: _Out = {VK_XBUTTON1, true, true}; return true;
    default: return false;
  }
}

}  // namespace

void RegisterWinDrvWindowClass(const FString& _Name) {
  WNDCLASSEX Class;
  // Without CS_DBLCLKS Windows sends no double-click messages to the window, and IE_DoubleClick
  // would not reach the client.
  Class.style = CS_DBLCLKS;
  Class.lpfnWndProc = &FWinDrvWindowViewport::StaticWindowProc;
  Class.lpszClassName = *_Name;
  RegisterClassEx(&Class);
}

LRESULT FWinDrvWindowViewport::StaticWindowProc(HWND _Window, uint32_t _Message, WPARAM _WParam, LPARAM _LParam) {
  // The system asks whether it may suspend: not while the game runs.
  if (_Message == WM_POWERBROADCAST && _WParam < 2) return PowerBroadcastDeny;
  FWinDrvWindowViewport* Viewport = FindViewport(_Window);
  if (!Viewport) return DefWindowProc(_Window, _Message, _WParam, _LParam);
  return Viewport->WindowProc(_Message, _WParam, _LParam);
}

// Answers on the window's thread what needs an immediate result and queues the rest for
// ProcessMessage. The returned value matters by itself: it decides whether DefWindowProc still
// gets its turn.
LRESULT FWinDrvWindowViewport::WindowProc(DWORD _Message, WPARAM _WParam, LPARAM _LParam) {
  const HWND Self = Window;
  if (!Client || !Client->bProcessMessages || GetWinDrvViewports().FindItemIndex(this) == INDEX_NONE) {
    return DefWindowProc(Self, _Message, _WParam, _LParam);
  }
  switch (_Message) {
    case WM_DESTROY:
      // Later calls test Window before they use it, so clearing it here keeps them away from a
      // destroyed handle.
      Window = HWND{};
      return 0;
    case WM_DISPLAYCHANGE:
      return 0;
    case WM_ACTIVATE: {
      // A full-screen game in the background renders nothing: its rendering thread stops until
      // the window is active again.
      const UPTRINT State = (UPTRINT)_WParam & 0xFFFF;
      if (State == WA_ACTIVE || State == WA_CLICKACTIVE) {
        // The thread is restarted only if this handler stopped it and nothing has started it
        // since. The flag is cleared either way, so a second activation does nothing.
        if (GRenderingThreadStoppedInBackground && !GIsThreadedRendering) StartRenderingThread();
        GRenderingThreadStoppedInBackground = false;
      } else if (State == WA_INACTIVE && IsFullscreen() && GIsThreadedRendering) {
        StopRenderingThread();
        GRenderingThreadStoppedInBackground = true;
      }
      Client->QueueMessage(this, _Message, _WParam, _LParam);
      // DefWindowProc gives the activated window the keyboard focus, which in turn brings
      // WM_SETFOCUS.
      return DefWindowProc(Self, _Message, _WParam, _LParam);
    }
    case WM_SIZE:
    case WM_MOUSEMOVE:
    case WM_SIZING:
    case WM_CAPTURECHANGED:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
    case WM_PAINT:
    case WM_SETCURSOR:
      // These are queued and still handed to the system. WM_PAINT depends on it: DefWindowProc
      // validates the painted region, and without that Windows would go on sending the message.
      Client->QueueMessage(this, _Message, _WParam, _LParam);
      return DefWindowProc(Self, _Message, _WParam, _LParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CLOSE:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
      // Returning 0 keeps these from DefWindowProc. For WM_CLOSE that matters most, since the
      // default would destroy the window at once; here the viewport client decides through
      // CloseRequested.
      Client->QueueMessage(this, _Message, _WParam, _LParam);
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Keeping key messages from DefWindowProc stops the system from acting on combinations such
      // as Alt+F4 or on Alt opening the window menu.
      Client->QueueMessage(this, _Message, _WParam, _LParam);
      return 1;
    case WM_MOUSEACTIVATE:
      // The low word of lParam says which part of the window was clicked. A click outside the
      // client area, such as the title bar, sets the flag that the queued WM_SETFOCUS reads and
      // clears.
      if (LOWORD((UPTRINT)_LParam) != (uint32_t)HTCLIENT) bActivatedByFrameClick = 1;
      Client->QueueMessage(this, _Message, _WParam, _LParam);
      return 1;
    case WM_ENDSESSION:
      // A zero wParam means the session is not ending after all, so the game keeps running and the
      // message takes the default path.
      if (_WParam) {
        PostQuitMessage(0);
        GIsRequestingExit = TRUE;
        return 1;
      }
      break;
    case WM_ERASEBKGND:
      // Reporting the background as erased keeps Windows from painting over the rendered picture.
      return 1;
    case WM_ACTIVATEAPP:
      // Updates the same activity flag that IsApplicationActive and the keyboard hook read.
      GetWindowDriver().OnActivationChanged(_WParam == 1);
      break;
    case WM_POWER:
      // A suspend request.
      if (_WParam == 1) return -1;
      break;
    case WM_NCHITTEST:
      // In full screen the whole window counts as client area, so its edges cannot be grabbed to
      // move or size it.
      if (IsFullscreen()) return HTCLIENT;
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of the command itself, so they are masked off before
      // comparing: 0xF012 becomes 0xF010, SC_MOVE.
      const uint32_t Command = (uint32_t)_WParam & 0xFFF0;
      if (IsFullscreen() && (Command == SC_SIZE || Command == SC_MOVE || Command == SC_MAXIMIZE || Command == SC_KEYMENU)) {
        return 1;
      }
      if (Command == SC_RESTORE && IsIconic(Self)) {
        ShowWindow(Self, SW_RESTORE);
        return 0;
      }
      // Swallowing these keeps the screen saver and monitor power-down away during play with a
      // pad, which Windows does not count as activity; the editor lets them through.
      if ((Command == SC_SCREENSAVE || Command == SC_MONITORPOWER) && !GIsEditor) return 1;
      break;
    }
    case WM_POWERBROADCAST:
      if (_WParam < 2) return PowerBroadcastDeny;
      break;
    // Handled at once on this thread, not queued. The answer's lParam of 2 matches neither
    // request, so a window running this same procedure that receives it does not answer back.
    case AudioDeviceMessage: {
      UAkAudioDevice* Audio = Client->GetAudioDevice();
      if (Audio && _LParam == 0) Audio->Teardown();
      if (Audio && _LParam == 1) Audio->Init();
      // wParam is another program's word: answer only a window that exists.
      const HWND Asker = (HWND)_WParam;
      if ((_LParam == 0 || _LParam == 1) && Asker && IsWindow(Asker)) {
        SendMessage(Asker, AudioDeviceMessage, (WPARAM)Self, 2);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(Self, _Message, _WParam, _LParam);
}

// Sends a key under its engine name for controller 0, with amount 0 on release and 1 otherwise.
// Keys the client has no name for are dropped, as is the call when there is no viewport client.
void FWinDrvWindowViewport::SendKey(DWORD _Key, EInputEvent _Event) {
  const FName Name = Client ? Client->GetKeyName((INT)_Key) : FName();
  if (Name.IsNone() || !GetClient()) return;
  GetClient()->InputKey(this, 0, Name, _Event, _Event == IE_Released ? 0.f : 1.f, FALSE);
}

void FWinDrvWindowViewport::ToggleFullscreen() {
  const UBOOL bToFullscreen = !IsFullscreen();
  // The rectangle has to be read before Resize changes the window, as it is the place to return
  // to.
  if (bToFullscreen && Window) GetWindowRect(Window, &SavedWindowRect);
  Resize(GetSizeX(), GetSizeY(), bToFullscreen, SavedWindowRect.left, SavedWindowRect.top);
  // Resize leaves an existing window at its current corner and ignores the position passed in, so
  // the saved corner is put back here.
  if (!bToFullscreen && Window && !GIsEditor) {
    SetWindowPos(Window, HWND{}, SavedWindowRect.left, SavedWindowRect.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void FWinDrvWindowViewport::ReleaseCapturedButtons() {
  if (!bMouseCaptured) return;
  // Clears bMouseCaptured first. Giving up the capture makes Windows send WM_CAPTURECHANGED, which
  // comes back to this method through the queue and then returns at the first test.
  CaptureMouse(FALSE);
  for (DWORD Key : {(DWORD)VK_LBUTTON, (DWORD)VK_MBUTTON, (DWORD)VK_RBUTTON, (DWORD)VK_XBUTTON1, (DWORD)VK_XBUTTON2}) {
    if (!KeyStates[Key]) continue;
    KeyStates[Key] = 0;
    SendKey(Key, IE_Released);
  }
}

// Brings the six side-specific modifier states in line with the keyboard and sends the difference
// as presses and releases, since changes made while the focus was elsewhere brought no messages.
void FWinDrvWindowViewport::RefreshModifiers() {
  for (DWORD Key : {(DWORD)VK_LCONTROL, (DWORD)VK_RCONTROL, (DWORD)VK_LSHIFT, (DWORD)VK_RSHIFT, (DWORD)VK_LMENU,
                    (DWORD)VK_RMENU}) {
    const INT bDown = (GetKeyState((INT)Key) & 0x8000) ? 1 : 0;
    if (bDown == KeyStates[Key]) continue;
    KeyStates[Key] = bDown;
    SendKey(Key, bDown ? IE_Pressed : IE_Released);
  }
  // Set when the focus was lost. The buttons may have been let go over another window, so their
  // states are cleared without sending a release.
  if (bModifierRefreshPending) {
    KeyStates[VK_LBUTTON] = KeyStates[VK_RBUTTON] = KeyStates[VK_MBUTTON] = 0;
    bModifierRefreshPending = 0;
  }
}

// Runs for a queued record, so it takes Shift, Ctrl and Alt from the states stored with the
// message: the live keyboard may have moved on by now.
void FWinDrvWindowViewport::ProcessMessage(const FWinDrvQueuedMessage& _Record) {
  const DWORD Message = _Record.Message;
  const UPTRINT WParam = _Record.WParam;
  const PTRINT LParam = _Record.LParam;
  const bool bExtended = (LParam & KF_EXTENDED_LPARAM) != 0;
  FButton Button;
  switch (Message) {
    case WM_SIZE:
      if (bInResize) break;
      if (WParam == SIZE_MINIMIZED) {
        bMinimized = TRUE;
      } else if (WParam == SIZE_MAXIMIZED) {
        bMaximized = TRUE;
        UpdateWindowSize();
      } else if (bMaximized || bMinimized) {
        bMaximized = bMinimized = FALSE;
        UpdateWindowSize();
      } else if (!bInSizeMove) {
        // During a drag of the frame this is skipped and WM_EXITSIZEMOVE applies the final size
        // once.
        UpdateWindowSize();
      }
      break;
    case WM_SETFOCUS:
      if (Client) Client->BindMouseToWindow(Window);
      // A click on the frame activates without the game taking the focus.
      if (GetClient() && !bActivatedByFrameClick) GetClient()->ReceivedFocus(this);
      bActivatedByFrameClick = 0;
      if (GFullScreenMovie) GFullScreenMovie->SetPaused(FALSE);
      UpdateMouseCursor(TRUE);
      RefreshModifiers();
      UpdateClip();
      break;
    case WM_MOUSEACTIVATE:
      UpdateMouseCursor(TRUE);
      RefreshModifiers();
      UpdateClip();
      break;
    case WM_KILLFOCUS:
      if (GetClient()) GetClient()->LostFocus(this);
      if (GFullScreenMovie) GFullScreenMovie->SetPaused(TRUE);
      LockMouse(FALSE);
      ReleaseCapturedButtons();
      // ReleaseCapturedButtons does nothing when the mouse was not captured; this flag has
      // RefreshModifiers clear the three main buttons when the focus returns.
      bModifierRefreshPending = 1;
      break;
    case WM_CAPTURECHANGED:
      ReleaseCapturedButtons();
      break;
    case WM_PAINT:
      if (GetClient()) GetClient()->RedrawRequested(this);
      break;
    case WM_CLOSE:
      if (GetClient()) GetClient()->CloseRequested(this);
      break;
    case WM_SIZING:
      // The surface is about to change under the frames still queued.
      FlushRenderingCommands();
      break;
    case WM_ENTERSIZEMOVE:
      bInSizeMove = TRUE;
      break;
    case WM_EXITSIZEMOVE:
      bInSizeMove = FALSE;
      UpdateWindowSize();
      break;
    case WM_SETCURSOR:
      if (UpdateMouseCursor(TRUE)) UpdateClip();
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      DWORD Key = (DWORD)(WParam & 0xFF);
      // The message names just VK_SHIFT, so the side comes from the recorded right-hand state,
      // with left as the fallback. For Alt the extended-key bit tells the sides apart.
      if (Key == VK_SHIFT) Key = IsDown(_Record.RightShift) ? VK_RSHIFT : VK_LSHIFT;
      if (Key == VK_CONTROL) Key = IsDown(_Record.RightControl) ? VK_RCONTROL : VK_LCONTROL;
      if (Key == VK_MENU) Key = bExtended ? VK_RMENU : VK_LMENU;
      const FName Name = Client ? Client->GetKeyName((INT)Key) : FName();
      if (Name.IsNone()) break;
      // Windows repeats WM_KEYDOWN while a key is held; the old state turns those into IE_Repeat.
      const INT bWasDown = KeyStates[Key];
      KeyStates[Key] = 1;
      // Broadcasts 33 and 34 bracket the event. Unnamed keys leave before the first one, so the
      // two stay paired.
      GCallbackEvent.Broadcast(33, 0, nullptr);
      // The switch itself is not sent to the client as a press, though the key is recorded as down
      // and its release is still sent.
      if ((Key == VK_RETURN && IsDown(_Record.Alt)) || Key == 0x7A) {
        ToggleFullscreen();
      } else {
        SendKey(Key, bWasDown ? IE_Repeat : IE_Pressed);
      }
      GCallbackEvent.Broadcast(34, 0, nullptr);
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      DWORD Key = (DWORD)(WParam & 0xFF);
      // The side whose key was down and is up now.
      if (Key == VK_SHIFT) Key = (KeyStates[VK_RSHIFT] && !IsDown(_Record.RightShift)) ? VK_RSHIFT : VK_LSHIFT;
      // With both Ctrl keys held and the left one let go, RightControl is still down in the
      // record, so the result is VK_LCONTROL.
      if (Key == VK_CONTROL) Key = (KeyStates[VK_RCONTROL] && !IsDown(_Record.RightControl)) ? VK_RCONTROL : VK_LCONTROL;
      if (Key == VK_MENU) Key = bExtended ? VK_RMENU : VK_LMENU;
      const FName Name = Client ? Client->GetKeyName((INT)Key) : FName();
      if (Name.IsNone()) break;
      KeyStates[Key] = 0;
      GCallbackEvent.Broadcast(33, 0, nullptr);
      SendKey(Key, IE_Released);
      GCallbackEvent.Broadcast(34, 0, nullptr);
      break;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
      if (GetClient()) GetClient()->InputChar(this, 0, (DWORD)(WParam & 0xFFFF));
      break;
    case WM_MOUSEMOVE:
      PlaceMouse(LParam);
      // Coordinates are passed as signed window pixels; a captured drag that leaves the window on
      // the left gives a negative X.
      if (GetClient() && bMouseCaptured) {
        GetClient()->CapturedMouseMove(this, GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
      } else if (GetClient()) {
        GetClient()->MouseMove(this, GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam));
      }
      break;
    default:
      if (!ButtonOf(Message, Button)) break;
      PlaceMouse(LParam);
      if (Button.Key == VK_XBUTTON1) {
        // The second thumb button unless the message names the first.
        const bool bFirst = Button.bDouble ? HIWORD(WParam) == XBUTTON1
                                           : (Button.bDown ? (!KeyStates[VK_XBUTTON1] && (WParam & MK_XBUTTON1))
                                                           : (KeyStates[VK_XBUTTON1] && !(WParam & MK_XBUTTON1)));
        // With both thumb buttons held and the second let go, wParam still carries MK_XBUTTON1, so
        // bFirst is false and the release goes to VK_XBUTTON2.
        if (!bFirst) Button.Key = VK_XBUTTON2;
      }
      GCallbackEvent.Broadcast(33, 0, nullptr);
      if (Button.bDouble) {
        // A double-click message takes the place of the second button-down, so the state is set
        // here for the following button-up to find and release.
        KeyStates[Button.Key] = 1;
        const FName Name = Client ? Client->GetKeyName((INT)Button.Key) : FName();
        if (GetClient() && !Name.IsNone()) GetClient()->InputKey(this, 0, Name, IE_DoubleClick, 1.f, FALSE);
      } else if (Button.bDown) {
        // Capturing keeps moves and the button-up coming when the cursor leaves the window
        // mid-drag.
        CaptureMouse(TRUE);
        KeyStates[Button.Key] = 1;
        if (GetClient()) {
          // A click does not give a child window the focus by itself, so one with a parent takes
          // it here.
          if (Window && GetFocus() != Window && GetParent(Window)) SetFocus(Window);
          SendKey(Button.Key, IE_Pressed);
        }
        if (!GInputFromKeyboardMouse) {
          GInputFromKeyboardMouse = 1;
          GInputDeviceChanged = 1;
        }
      } else {
        // The capture stays while another button is held.
        const bool bOtherDown = (Button.Key != VK_LBUTTON && KeyStates[VK_LBUTTON]) ||
                                (Button.Key != VK_RBUTTON && KeyStates[VK_RBUTTON]) ||
                                (Button.Key != VK_MBUTTON && KeyStates[VK_MBUTTON]) ||
                                (Button.Key != VK_XBUTTON1 && KeyStates[VK_XBUTTON1]);
        if (!bOtherDown) CaptureMouse(FALSE);
        // A button whose state was already cleared, for instance by RefreshModifiers, gets no
        // second release.
        const INT bWasDown = KeyStates[Button.Key];
        KeyStates[Button.Key] = 0;
        if (bWasDown) SendKey(Button.Key, IE_Released);
      }
      GCallbackEvent.Broadcast(34, 0, nullptr);
      break;
  }
}
