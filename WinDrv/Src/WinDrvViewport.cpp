/*
 * Creates, sizes and places the driver's windows, and turns pads, keyboard and mouse into calls on
 * the viewport client. Resize settles style, size and position, then EngineResize hands the size
 * to the renderer and the system settings. ProcessInput polls the pads through a shared, counted
 * XInput library and, for viewports that poll keys, the keyboard; both compare with stored states
 * to send presses, repeats and releases. The constructor enters the viewport in the list where the
 * window procedure looks it up, and the destructor takes it out. The last part is a variant living
 * in the port's own window, which adds mouse mapping and a stack of aspect constraints.
 */
#include "WinDrvViewport.h"

#include "GameTick.h"
#include "PdGameWindow.h"
#include "PortServices.h"
#include "UnCamera.h"
#include "UnClock.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnForceFeedback.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnWorld.h"
#include "SystemSettings.h"
#include "WinDrv.h"
#include "UnCommandLine.h"
#include "WinModules.h"
#include "WinMonitor.h"
#include "WindowDriverFlags.h"
#include "WindowsClient.h"
#include "XInput.h"

#include <cmath>

namespace {

// The pad library: loaded by the first viewport, freed with the last.
struct FXInputLibrary {
  HMODULE Module = nullptr;
  FXInputGetState GetState = nullptr;
  FXInputSetState SetState = nullptr;
  INT References = 0;
};
FXInputLibrary GXInput;

// Seconds of the pads' repeat clock.
DOUBLE PadSeconds() { return appSeconds() + 16777216.0; }

// The pad's digital buttons, in the order of the client's pad button map (the triggers, 10 and 11,
// have no bit).
constexpr WORD PadButtonBits[UWindowsClient::NumPadButtons] = {
    XINPUT_GAMEPAD_A,          XINPUT_GAMEPAD_B,           XINPUT_GAMEPAD_X,          XINPUT_GAMEPAD_Y,
    XINPUT_GAMEPAD_LEFT_SHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, XINPUT_GAMEPAD_BACK,   XINPUT_GAMEPAD_START,
    XINPUT_GAMEPAD_LEFT_THUMB, XINPUT_GAMEPAD_RIGHT_THUMB, 0,                         0,
    XINPUT_GAMEPAD_DPAD_UP,    XINPUT_GAMEPAD_DPAD_DOWN,   XINPUT_GAMEPAD_DPAD_LEFT,  XINPUT_GAMEPAD_DPAD_RIGHT,
};
constexpr INT LeftTriggerButton = 10;
constexpr INT RightTriggerButton = 11;

UGameViewportClient* GameClientOf(FViewportClient* _Client) { return dynamic_cast<UGameViewportClient*>(_Client); }

// Gives null when a link is missing: no game client, no player on that controller, or a player
// without an actor yet.
UForceFeedbackManager* ForceFeedbackOf(UGameViewportClient* _Client, INT _ControllerIndex) {
  ULocalPlayer* Player = _Client ? _Client->FindPlayerByControllerId(_ControllerIndex) : nullptr;
  return Player && Player->Actor ? Player->Actor->ForceFeedbackManager : nullptr;
}

// The first local player's camera, which the aspect constraints act on.
ACamera* FirstPlayerCamera() {
  UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  if (!Client || Client->GamePlayers.Num() == 0 || !Client->GamePlayers(0)) return nullptr;
  APlayerController* Controller = Client->GamePlayers(0)->Actor;
  return Controller ? Controller->PlayerCamera : nullptr;
}

}  // namespace

// ---- the pad library ----

void AddXInputReference() {
  // The count rises even when loading fails, so that each viewport's release matches its add. A
  // failed load is therefore not tried again until the count has gone back to zero.
  if (GXInput.References++ > 0) return;
  GXInput.Module = LoadLibrary(XINPUT_DLL);
  if (!GXInput.Module) {
    GetPortServices().DebugLog(TEXT("input"), TEXT("Failed to load XInput9_1_0.dll libary"));
    return;
  }
  // An entry point that is not found leaves its pointer null, and the callers test the pointers,
  // not the module.
  GXInput.GetState = reinterpret_cast<FXInputGetState>(GetProcAddress(GXInput.Module, "XInputGetState"));
  GXInput.SetState = reinterpret_cast<FXInputSetState>(GetProcAddress(GXInput.Module, "XInputSetState"));
}

// The last release resets the whole record: function pointers into an unloaded library would
// otherwise still pass the null tests.
void ReleaseXInputReference() {
  if (GXInput.References <= 0 || --GXInput.References > 0) return;
  if (GXInput.Module) FreeLibrary(GXInput.Module);
  GXInput = FXInputLibrary();
}

UBOOL IsXInputLoaded() { return GXInput.GetState != nullptr; }

// Called for a connected pad on each poll. It advances the waveform's clock, finds the current
// sample and sets the motor speeds from it.
void ApplyForceFeedback(INT _ControllerIndex, UForceFeedbackManager* _Manager, FLOAT _DeltaSeconds) {
  if (!GEngineSwitches.bForceFeedback || !GXInput.SetState || !_Manager) return;
  XINPUT_VIBRATION Vibration;
  UForceFeedbackWaveform* Waveform = _Manager->FFWaveform;
  // The pad rumbles only while it is what the player uses.
  if (Waveform && _Manager->bAllowsForceFeedback && !_Manager->bIsPaused && Waveform->Samples.Num() > 0 &&
      !GInputFromKeyboardMouse) {
    _Manager->Tick(_DeltaSeconds);
    // The sample the waveform's clock is in; none once a waveform that does not loop has ended.
    const FLOAT Duration = Waveform->GetDuration();
    FLOAT Time = _Manager->ElapsedTime;
    // Wraps the clock of a looping waveform: 5 seconds into one that lasts 2 becomes 1. The test
    // for a positive duration keeps fmod from dividing by zero.
    if (Waveform->bIsLooping && Duration > 0.f) Time = std::fmod(Time, Duration);
    const FWaveformSample* Sample = nullptr;
    // Walks the samples, taking off the time of those already over. With two samples of 0.5
    // seconds and Time 0.7, the first leaves 0.2 and the second is chosen.
    for (const FWaveformSample& Each : Waveform->Samples) {
      if (Time < Each.Duration) {
        Sample = &Each;
        break;
      }
      Time -= Each.Duration;
    }
    // FFWaveform is read again because the manager's Tick has run since it was first tested.
    if (Sample && _Manager->FFWaveform) {
      FLOAT Left = Sample->LeftAmplitude / 255.f;
      FLOAT Right = Sample->RightAmplitude / 255.f;
      if (_Manager->ScaleAllWaveformsBy != 1.f) {
        Left *= _Manager->ScaleAllWaveformsBy;
        Right *= _Manager->ScaleAllWaveformsBy;
      }
      // The scale can push the value past a WORD: amplitude 255 scaled by 2 gives 131070, which is
      // held at 65535 where a bare cast would wrap.
      Vibration.wLeftMotorSpeed = (WORD)Clamp<INT>((INT)(Left * 65535.f), 0, 65535);
      Vibration.wRightMotorSpeed = (WORD)Clamp<INT>((INT)(Right * 65535.f), 0, 65535);
    }
  }
  GXInput.SetState((DWORD)_ControllerIndex, &Vibration);
}

void StopVibration(INT _ControllerIndex) {
  if (!GXInput.SetState) return;
  XINPUT_VIBRATION Vibration;
  GXInput.SetState((DWORD)_ControllerIndex, &Vibration);
}

// ---- the window viewport ----

FWinDrvWindowViewport::FWinDrvWindowViewport(UWindowsClient* _Client, FViewportClient* _ViewportClient,
                                             const TCHAR* _Name, HWND _ParentWindow)
    : FViewport(_ViewportClient), Client(_Client), Name(_Name ? _Name : TEXT("")), ParentWindow(_ParentWindow) {
  GetWinDrvViewports().AddItem(this);
  // Keys already down when the viewport comes are not pressed by the player now.
  for (INT Key = 0; Key < 256; ++Key) {
    // Keys without an engine name are left at their initial state. One held now is stored as down,
    // so ProcessKeyboard goes on to repeats and the release without sending a press.
    if (Client && !Client->GetKeyName(Key).IsNone()) KeyStates[Key] = (GetAsyncKeyState(Key) & 0x8000) ? 1 : 0;
  }
  AddXInputReference();
}

FWinDrvWindowViewport::~FWinDrvWindowViewport() {
  // Queued messages hold a pointer to this viewport, so they are dropped before it goes away.
  if (Client) Client->ForgetViewportMessages(this);
  GetWinDrvViewports().RemoveItem(this);
  ReleaseXInputReference();
}

void FWinDrvWindowViewport::SetCursorVisible(UBOOL _bVisible) {
  FViewport::SetCursorVisible(_bVisible);
  GetPortServices().SetCursorVisible(_bVisible);
}

// The test of Window matters: GetFocus returns null when no window of this thread has the focus,
// and that would equal an empty handle.
UBOOL FWinDrvWindowViewport::HasFocus() const { return Window && GetFocus() == Window; }

namespace {

// The desktop and its work area that windows are placed in; the primary monitor's unless set.
bool GDesktopSet = false;
RECT GDesktop;
RECT GWorkArea;

// Takes the rectangles set through SetWinDrvDesktop, then those of the primary monitor, and last
// the bare screen size, where the work area equals the desktop.
void GetDesktop(RECT& _Desktop, RECT& _Work) {
  if (GDesktopSet) {
    _Desktop = GDesktop;
    _Work = GWorkArea;
    return;
  }
  const RECT Origin;
  MONITORINFOEX Info;
  if (GetMonitorInfo(MonitorFromRect(&Origin, MONITOR_DEFAULTTOPRIMARY), &Info)) {
    _Desktop = Info.rcMonitor;
    _Work = Info.rcWork;
    return;
  }
  _Desktop = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  _Work = _Desktop;
}

// The port's window, which the first viewport that makes a window takes instead of a window of
// its own (once), and the placement that window had when it was taken.
HWND GPortWindow{};
bool GAdoptPortWindow = false;
// Cleared by the first Resize that finds the port's window in use, so later resizes do not
// overwrite the recorded placement.
bool GRecordAdoptedPlacement = true;
struct FAdoptedPlacement {
  uint32_t Style = 0;
  INT X = 0, Y = 0, Width = 0, Height = 0;
};
FAdoptedPlacement GAdoptedPlacement;

constexpr uint32_t ChildStyle = 0x44000000;       // child, clip siblings
constexpr uint32_t FullscreenStyle = 0x80080000;  // pop-up with the system menu
constexpr uint32_t WindowedStyle = 0x00CB0000;    // caption, system menu, minimise and maximise boxes

}  // namespace

// Stays in force for later placements until ResetWinDrvDesktop.
void SetWinDrvDesktop(const RECT& _Desktop, const RECT& _WorkArea) {
  GDesktopSet = true;
  GDesktop = _Desktop;
  GWorkArea = _WorkArea;
}

void ResetWinDrvDesktop() { GDesktopSet = false; }

// Arms both the one-time adoption and the recording of the placement. An empty handle turns
// adoption off, and Resize then creates windows as usual.
void SetAdoptablePortWindow(HWND _Window) {
  GPortWindow = _Window;
  GAdoptPortWindow = _Window != HWND{};
  GRecordAdoptedPlacement = true;
}

HWND GetAdoptablePortWindow() { return GAdoptPortWindow ? GPortWindow : HWND{}; }

// Cuts the longer side to 16:9 and does not enlarge: 2560x1080 becomes 1920x1080, and 1920x1200
// becomes 1920x1080. The added 0.01 keeps a product that lands just under a whole number from
// losing a pixel in the cast. A zero height is left as it is, to avoid the division.
void FitWindowedSize(UINT& _SizeX, UINT& _SizeY) {
  if (_SizeY == 0) return;
  if ((FLOAT)_SizeX / (FLOAT)_SizeY > 1.7777778f) {
    _SizeX = (UINT)((FLOAT)_SizeY * 1.7777778f + 0.01f);
  } else {
    _SizeY = (UINT)((FLOAT)_SizeX * 0.5625f + 0.01f);
  }
}

// Works in a fixed order: size, style, position, the window itself, then the window's style and
// the renderer. bInResize turns away nested calls while this runs; past the point where it is set
// there is no early return, so it is cleared at the end.
void FWinDrvWindowViewport::Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, INT _PosX, INT _PosY) {
  if (bInResize) return;
  if (_bFullscreen && Name.Equals(TEXT("Play In Editor"))) return;
  bInResize = TRUE;
  const UBOOL bWasFullscreen = IsFullscreen();
  const UBOOL bTopLevel = !ParentWindow;
  // A viewport inside a parent window stays windowed, whatever was asked.
  if (ParentWindow) _bFullscreen = FALSE;
  if (_bFullscreen && bTopLevel) {
    // The requested size is ignored in full screen; the primary screen's size is used.
    _SizeX = (UINT)GetSystemMetrics(SM_CXSCREEN);
    _SizeY = (UINT)GetSystemMetrics(SM_CYSCREEN);
  } else if (bTopLevel) {
    FitWindowedSize(_SizeX, _SizeY);
  }
  const uint32_t Style = ParentWindow ? ChildStyle : (_bFullscreen ? FullscreenStyle : WindowedStyle);
  RECT Outer{0, 0, (int32_t)_SizeX, (int32_t)_SizeY};
  // Grows the client rectangle by the frame that goes with the style. Left and top usually turn
  // negative, which is why the outer size is taken as differences.
  AdjustWindowRect(&Outer, Style, false);
  INT OuterWidth = Outer.right - Outer.left;
  INT OuterHeight = Outer.bottom - Outer.top;
  INT X = 0, Y = 0;
  RECT Desktop, Work;
  GetDesktop(Desktop, Work);
  if (!_bFullscreen) {
    RECT Current;
    // A window that exists keeps its corner; _PosX and _PosY count just for the first placement.
    if (Window && GetWindowRect(Window, &Current)) {
      X = Current.left;
      Y = Current.top;
    } else {
      const INT DesktopWidth = Desktop.right - Desktop.left;
      const INT DesktopHeight = Desktop.bottom - Desktop.top;
      // A negative position means none was given. The command line is asked next, and failing that
      // the window is centred: 1296 wide on a 1920 desktop gives X = 312.
      if (_PosX >= 0) {
        X = _PosX;
      } else if (!Parse(appCmdLine(), TEXT("WindowPosX="), X)) {
        X = OuterWidth < DesktopWidth ? (DesktopWidth - OuterWidth) / 2 : 0;
      }
      if (_PosY >= 0) {
        Y = _PosY;
      } else if (!Parse(appCmdLine(), TEXT("WindowPosY="), Y)) {
        Y = OuterHeight < DesktopHeight ? (DesktopHeight - OuterHeight) / 2 : 0;
      }
    }
  }
  UBOOL bExact = TRUE;
  if (!_bFullscreen && bTopLevel) {
    // Inside the work area; a client area the area cuts keeps to 16:9 in steps the renderer likes.
    OuterWidth = Min<INT>(OuterWidth, Work.right - Work.left);
    OuterHeight = Min<INT>(OuterHeight, Work.bottom - Work.top);
    // The size was cut to the work area just above, so the upper bound cannot fall below the lower
    // one.
    X = Clamp<INT>(X, Work.left, Work.right - OuterWidth);
    Y = Clamp<INT>(Y, Work.top, Work.bottom - OuterHeight);
    // Both hold the outer size, frame included, after the cut to the work area.
    const UINT ClientWidth = (UINT)OuterWidth;
    const UINT ClientHeight = (UINT)OuterHeight;
    if (ClientWidth != _SizeX || ClientHeight != _SizeY || _SizeX % 4 != 0 || _SizeY % 4 != 0) {
      if ((FLOAT)ClientWidth / (FLOAT)Max<UINT>(ClientHeight, 1) > 1.7777778f || _SizeY % 4 != 0) {
        // Heights in steps of 36 pair with widths in steps of 64, so the ratio is exact and both
        // sides divide by 4: a height of 1040 gives 1040 / 36 * 36 = 1008, and the width becomes
        // 1792.
        _SizeY = Max<UINT>(1, ClientHeight / 36 * 36);
        _SizeX = (UINT)((FLOAT)_SizeY * 1.7777778f + 0.01f);
      } else {
        _SizeX = Max<UINT>(1, ClientWidth / 64 * 64);
        _SizeY = (UINT)((FLOAT)_SizeX * 0.5625f + 0.01f);
      }
      OuterWidth = (INT)_SizeX;
      OuterHeight = (INT)_SizeY;
      // Tells EngineResize that this size was forced by the desktop, so it is not written to the
      // system settings.
      bExact = FALSE;
    }
  }
  bool bCreated = false;
  // Taken before a window is adopted or created below, so it speaks of the state at entry.
  const bool bExisted = Window != HWND{};
  if (!Window && GPortWindow && GAdoptPortWindow) {
    // The port's window is there already: it becomes this viewport's, not a second one.
    GAdoptPortWindow = false;
    Window = GPortWindow;
    WindowHandle = reinterpret_cast<void*>((UPTRINT)Window);
    SetWindowText(Window, *Name);
  } else if (!Window && Client) {
    Window = CreateWindowEx(0, *Client->WindowClassName, *Name, Style, X, Y, OuterWidth, OuterHeight, ParentWindow,
                            nullptr, nullptr, this);
    WindowHandle = reinterpret_cast<void*>((UPTRINT)Window);
    bCreated = Window != HWND{};
  }
  // Recorded on the first pass for the port's window in either mode, but applied here in full
  // screen alone.
  if (Window && Window == GPortWindow && GRecordAdoptedPlacement) {
    GRecordAdoptedPlacement = false;
    GAdoptedPlacement.Style = Style;
    GAdoptedPlacement.X = X;
    GAdoptedPlacement.Y = Y;
    GAdoptedPlacement.Width = OuterWidth;
    GAdoptedPlacement.Height = OuterHeight;
    if (_bFullscreen) {
      // The port's window takes the driver's procedure and the recorded placement, in its
      // monitor's work area.
      SetWindowLongPtr(Window, GWLP_WNDPROC, (intptr_t)&FWinDrvWindowViewport::StaticWindowProc);
      SetWindowLongPtr(Window, GWL_STYLE, (intptr_t)GAdoptedPlacement.Style);
      MONITORINFOEX Info;
      RECT MonitorWork = Work;
      if (GetMonitorInfo(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &Info)) MonitorWork = Info.rcWork;
      SetWindowPos(Window, HWND{}, MonitorWork.left + GAdoptedPlacement.X, MonitorWork.top + GAdoptedPlacement.Y,
                   GAdoptedPlacement.Width, GAdoptedPlacement.Height, SWP_NOZORDER);
    }
  }
  // Request 1 installs the keyboard hook that blocks the Windows keys, and 2 removes it. A child
  // viewport leaves the hook as it is.
  if (bTopLevel) PostKeyboardHookRequest(_bFullscreen ? 1 : 2);
  if (_bFullscreen) {
    // ShowCursor counts its calls and hides the cursor once the count is below zero, so one call
    // may not be enough. Leaving full screen counts back up the same way.
    while (::ShowCursor(false) >= 0) {
    }
  }
  if (!(bWasFullscreen && !_bFullscreen)) {
    // A window adopted in this same call neither existed at entry nor was created, so its style
    // and place are not touched here.
    if (bExisted || bCreated) ApplyWindowStyle(_bFullscreen, Style, X, Y, OuterWidth, OuterHeight);
    EngineResize(_SizeX, _SizeY, _bFullscreen, bExact);
  } else {
    while (::ShowCursor(true) < 0) {
    }
    // Leaving full screen reverses the order: the renderer gives up the mode first, and then the
    // window gets its frame and position back.
    EngineResize(_SizeX, _SizeY, FALSE, bExact);
    ApplyWindowStyle(FALSE, Style, X, Y, OuterWidth, OuterHeight);
  }
  if (bCreated) {
    // Shown last, when style, size and renderer are already settled.
    ShowWindow(Window, SW_SHOW);
    UpdateWindow(Window);
  }
  bInResize = FALSE;
}

void FWinDrvWindowViewport::ApplyWindowStyle(UBOOL _bFullscreen, DWORD _Style, INT _X, INT _Y, INT _Width,
                                             INT _Height) {
  if (!Window) return;
  const uint32_t Current = (uint32_t)GetWindowLongPtr(Window, GWL_STYLE);
  // Written only when a required bit is missing. Further bits the system keeps in the style, such
  // as visibility, do not count as a difference.
  if ((Current & _Style) != _Style) SetWindowLongPtr(Window, GWL_STYLE, (intptr_t)_Style);
  if (ParentWindow || _bFullscreen) return;
  // The call below leaves the z-order alone, so a topmost window has to be lowered separately.
  if (IsWindowTopmost(Window)) SetWindowPos(Window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(Window, HWND{}, _X, _Y, _Width, _Height, SWP_NOZORDER);
}

void FWinDrvWindowViewport::EngineResize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, UBOOL _bExact) {
  // The renderer is told the largest of the viewports with a window and a client, this request
  // among them.
  UINT LargestX = _SizeX, LargestY = _SizeY;
  for (const FWinDrvWindowViewport* Other : GetWinDrvViewports()) {
    RECT Area;
    // This viewport is passed over because its window may still have the old size; its new one is
    // already the starting value.
    if (Other == this || !Other->Window || !Other->GetClient() || !GetClientRect(Other->Window, &Area)) continue;
    // The sides are compared separately: 1920x600 and 800x1080 together give 1920x1080.
    LargestX = Max<UINT>(LargestX, (UINT)Max<INT>(Area.right - Area.left, 0));
    LargestY = Max<UINT>(LargestY, (UINT)Max<INT>(Area.bottom - Area.top, 0));
  }
  SetLargestViewportSizeHint(LargestX, LargestY);
  ResizeViewport(_SizeX, _SizeY, _bFullscreen);
  // An empty size or one cut to the desktop is not kept as the player's setting.
  if (_SizeX != 0 && _SizeY != 0 && _bExact) {
    GSystemSettings.ResX = (INT)_SizeX;
    GSystemSettings.ResY = (INT)_SizeY;
    GSystemSettings.bFullscreen = _bFullscreen;
  }
}

// Zero by zero goes straight to UpdateViewportRHI with no size, as Destroy does. If just one side
// is zero it is raised to 1, so 0x600 becomes 1x600.
void FWinDrvWindowViewport::ResizeViewport(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) {
  if (_SizeX == 0 && _SizeY == 0) {
    UpdateViewportRHI(TRUE, 0, 0, _bFullscreen);
    return;
  }
  FViewport::Resize(Max<UINT>(_SizeX, 1), Max<UINT>(_SizeY, 1), _bFullscreen);
}

void FWinDrvWindowViewport::CaptureMouse(UBOOL _bCapture) {
  // Recorded even without a window, since the message handling chooses between CapturedMouseMove
  // and MouseMove by this flag.
  bMouseCaptured = _bCapture ? 1 : 0;
  if (!Window) return;
  if (_bCapture && GetCapture() != Window) {
    SetCapture(Window);
    // When the mouse had to be reacquired, movement gathered before that is thrown away, so the
    // view does not jump.
    if (Client && Client->ReacquireMouse()) Client->DiscardMouseEvents();
  } else if (!_bCapture && GetCapture() == Window) {
    ReleaseCapture();
  }
}

// Code 0 stands for a name the client does not know, and such a key reads as up.
INT FWinDrvWindowViewport::KeyState(FName _KeyName) const {
  const BYTE Code = Client ? Client->GetKeyCode(_KeyName) : 0;
  return Code ? KeyStates[Code] : 0;
}

void FWinDrvWindowViewport::Invalidate() {
  if (Window) InvalidateRect(Window, nullptr, false);
}

void FWinDrvWindowViewport::Destroy() {
  RECT Clip;
  // The cursor's clip is shared by the whole desktop, so it is lifted only while it still equals
  // the rectangle this viewport holds.
  if (Window && GetCursorClipRect(&Clip) && Clip.left == ClipRect.left && Clip.top == ClipRect.top &&
      Clip.right == ClipRect.right && Clip.bottom == ClipRect.bottom) {
    ClipRect = RECT();
    ClipCursor(nullptr);
  }
  SetClient(nullptr);
  UpdateViewportRHI(TRUE, 0, 0, TRUE);
  // Forgets the handle without destroying the window. DestroyOwnWindow finds nothing to close
  // after this.
  Window = HWND{};
}

// Picks the pointer for the current position. FALSE means the shape was left alone, and
// WM_SETCURSOR then skips UpdateClip.
UBOOL FWinDrvWindowViewport::UpdateMouseCursor(UBOOL _bSet) {
  if (IsFullscreen()) {
    CursorKind = 0;
  } else {
    const POINT Mouse = GetMousePos();
    // Outside the viewport, for example over the frame, the system's own cursor stays.
    if (Mouse.x < 0 || Mouse.y < 0 || Mouse.x >= (INT)GetSizeX() || Mouse.y >= (INT)GetSizeY()) return FALSE;
    CursorKind = GetClient() ? GetClient()->GetCursor(this, Mouse.x, Mouse.y) : 2;
  }
  // Kind 0 with the focus changes nothing. Without the focus it goes on to the table, where entry
  // 0 is the arrow.
  if (CursorKind == 0 && HasFocus()) return FALSE;
  static const uint32_t Shapes[] = {IDC_ARROW, IDC_ARROW, IDC_ARROW, IDC_CROSS, IDC_SIZEALL, IDC_SIZENESW,
                                    IDC_SIZENWSE, IDC_SIZEWE, IDC_SIZENS, IDC_HAND};
  uintptr_t Cursor = 0;
  // Kind 1 keeps the shape that is showing now.
  if (CursorKind == 1) {
    Cursor = ::GetCursor();
  } else if (CursorKind == 10) {
    // The game's own cursor; the arrow while the module has none.
    Cursor = LoadCursor(reinterpret_cast<void*>(GetModuleHandle(nullptr)), 2001);
    if (!Cursor) Cursor = LoadCursor(nullptr, IDC_ARROW);
  } else {
    Cursor = LoadCursor(nullptr, CursorKind >= 0 && CursorKind < 10 ? Shapes[CursorKind] : IDC_ARROW);
  }
  if (_bSet) SetCursor(Cursor);
  return TRUE;
}

POINT FWinDrvWindowViewport::GetMousePos() const {
  POINT Point = GetScreenMousePos();
  if (Window) ScreenToClient(Window, &Point);
  return Point;
}

POINT FWinDrvWindowViewport::GetScreenMousePos() const {
  POINT Point;
  GetCursorPos(&Point);
  return Point;
}

// Takes client coordinates, the counterpart of GetMousePos; without a window they are used as
// screen coordinates.
void FWinDrvWindowViewport::SetMouse(INT _X, INT _Y) {
  POINT Point;
  Point.x = _X;
  Point.y = _Y;
  if (Window) ClientToScreen(Window, &Point);
  SetCursorPos(Point.x, Point.y);
}

// Follows the window after the user or the system has changed it, by resizing to its real client
// area. In full screen, or when the size already matches, nothing happens, so repeated size
// messages cost little.
void FWinDrvWindowViewport::UpdateWindowSize() {
  RECT Area;
  if (!Window || !GetClient() || !GetClientRect(Window, &Area)) return;
  const UINT Width = (UINT)(Area.right - Area.left);
  const UINT Height = (UINT)(Area.bottom - Area.top);
  if (!IsFullscreen() && (Width != GetSizeX() || Height != GetSizeY())) {
    Resize(Width, Height, FALSE, -1, -1);
    GetClient()->ReceivedFocus(this);
  }
}

void FWinDrvWindowViewport::DestroyOwnWindow() {
  const HWND Own = Window;
  // DestroyWindow sends WM_DESTROY before it returns. With the handle cleared beforehand, code
  // that runs meanwhile finds no window here.
  Window = HWND{};
  if (Own) DestroyWindow(Own);
}

// Polls the pads first and then the keyboard. The client is tested again in between because input
// sent from the pads can lead to the viewport losing it.
void FWinDrvWindowViewport::ProcessInput(FLOAT _DeltaSeconds) {
  if (!GetClient()) return;
  UGameViewportClient* GameClient = GameClientOf(GetClient());
  (void)GameClient;
  if (Client && Client->AllowJoystickInput && (HasFocus() || Client->AllowJoystickInputUnfocused) &&
      bPollPadsWithoutCapture) {
    ProcessPads(_DeltaSeconds);
  }
  // A window of the driver's own gets its keys as messages; polling them too would send each twice.
  if (!GetClient() || !PollsKeyboard()) return;
  // GetAsyncKeyState reads the keys whichever program is in front, so polling stops when another
  // window is; letting go of the held keys then keeps them from sticking.
  if (Window && GetForegroundWindow() == Window) {
    GetPortServices().RequestCursorUpdate();
    ProcessKeyboard(_DeltaSeconds);
  } else {
    ReleaseAllKeys();
  }
}

// Goes through the controller slots, sends axes, rumble and buttons for each connected pad, and
// stores what it read for comparison on the next poll.
void FWinDrvWindowViewport::ProcessPads(FLOAT _DeltaSeconds) {
  TArray<FWinDrvControllerSlot>& Slots = GetWinDrvControllerSlots();
  const BYTE* ButtonMap = Client->GetPadButtonMap();
  const FLOAT InitialDelay = Client->InitialButtonRepeatDelay;
  const FLOAT RepeatDelay = Client->ButtonRepeatDelay;
  for (INT Index = 0; Index < Slots.Num(); ++Index) {
    FWinDrvControllerSlot& Slot = Slots(Index);
    const INT Controller = Slot.ControllerIndex;
    XINPUT_STATE State;
    UBOOL bConnected = FALSE;
    // XInput knows controllers 0 to 3; a slot outside that range is passed over.
    if (Controller >= 0 && Controller <= 3 && Slot.ProbeMark) {
      bConnected = GXInput.GetState && GXInput.GetState((DWORD)Controller, &State) == 0;
      // An unplugged pad is asked again only when the client's re-probe marks it.
      Slot.ProbeMark = bConnected ? 1 : 0;
    }
    if (!bConnected) continue;
    const XINPUT_GAMEPAD& Pad = State.Gamepad;
    INT Buttons[UWindowsClient::NumPadButtons] = {};
    for (INT Button = 0; Button < UWindowsClient::NumPadButtons; ++Button) {
      INT Value = 0;
      if (Button == LeftTriggerButton) {
        Value = Pad.bLeftTrigger;
      } else if (Button == RightTriggerButton) {
        Value = Pad.bRightTrigger;
      } else {
        Value = (Pad.wButtons & PadButtonBits[Button]) ? 1 : 0;
      }
      // The map gives the slot a physical button reports to, so its entries must stay below
      // NumPadButtons. If two pointed to the same slot, the later value would replace the earlier.
      Buttons[ButtonMap[Button]] = Value;
    }
    // Dividing by 32768 maps the lowest reading to exactly -1 and the highest, 32767, to just
    // under 1.
    const FLOAT LeftX = Pad.sThumbLX / 32768.f;
    const FLOAT LeftY = Pad.sThumbLY / 32768.f;
    const FLOAT RightX = Pad.sThumbRX / 32768.f;
    const FLOAT RightY = Pad.sThumbRY / 32768.f;
    const FLOAT LeftTrigger = Pad.bLeftTrigger / 255.f;
    const FLOAT RightTrigger = Pad.bRightTrigger / 255.f;
    // The 0.25 threshold serves just to notice that the player has turned to the pad. The axes are
    // sent below without a dead zone.
    const UBOOL bAnalogActive = Abs(LeftX) > 0.25f || Abs(LeftY) > 0.25f || Abs(RightX) > 0.25f ||
                                Abs(RightY) > 0.25f || LeftTrigger > 0.25f || RightTrigger > 0.25f;
    FViewportClient* Target = GetClient();
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_LeftX")), LeftX, _DeltaSeconds, TRUE);
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_LeftY")), LeftY, _DeltaSeconds, TRUE);
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_RightX")), RightX, _DeltaSeconds, TRUE);
    // The engine's look axis counts down for a stick pushed up.
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_RightY")), -RightY, _DeltaSeconds, TRUE);
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_LeftTriggerAxis")), LeftTrigger, _DeltaSeconds, TRUE);
    Target->InputAxis(this, Controller, FName(TEXT("XboxTypeS_RightTriggerAxis")), RightTrigger, _DeltaSeconds, TRUE);

    UGameViewportClient* GameClient = GameClientOf(GetClient());
    if (GWorld && IsGamePaused(GWorld)) {
      if (GameClient) {
        for (ULocalPlayer* Player : GameClient->GamePlayers) {
          UForceFeedbackManager* Manager = Player && Player->Actor ? Player->Actor->ForceFeedbackManager : nullptr;
          if (!Manager) continue;
          // A paused manager makes ApplyForceFeedback pass over the waveform, Tick included, so
          // its clock does not run on during the pause.
          Manager->bIsPaused = 1;
          ApplyForceFeedback(Controller, Manager, _DeltaSeconds);
        }
      }
    } else if (UForceFeedbackManager* Manager = ForceFeedbackOf(GameClient, Controller)) {
      ApplyForceFeedback(Controller, Manager, _DeltaSeconds);
    }

    const DOUBLE Now = PadSeconds();
    UBOOL bButtonsChanged = FALSE;
    // The client is tested on each turn because the handler of a button may detach it.
    for (INT Button = 0; Button < UWindowsClient::NumPadButtons && GetClient(); ++Button) {
      const INT Value = Buttons[Button];
      const FLOAT Amount =
          (Button == LeftTriggerButton || Button == RightTriggerButton) ? Value / 255.f : 1.f;
      const FName ButtonName = Client->GetPadButtonName(Button);
      // Triggers are compared by value, so a pull that goes from 100 to 120 counts as a change and
      // sends another IE_Pressed, with amount 120 / 255, about 0.47. Digital buttons change
      // between 0 and 1.
      if (Value != Slot.ButtonStates[Button]) {
        bButtonsChanged = TRUE;
        GetClient()->InputKey(this, Controller, ButtonName, Value == 0 ? IE_Released : IE_Pressed, Amount, TRUE);
        if (Value != 0) Slot.NextRepeatTimes[Button] = Now + InitialDelay;
      } else if (Value != 0 && Slot.NextRepeatTimes[Button] <= Now) {
        GetClient()->InputKey(this, Controller, ButtonName, IE_Repeat, Amount, TRUE);
        Slot.NextRepeatTimes[Button] = Now + RepeatDelay;
      }
    }
    // The change is flagged only on the switch from keyboard and mouse to pad. The keyboard and
    // button code sets it back the other way.
    if (GInputFromKeyboardMouse && (bButtonsChanged || bAnalogActive)) {
      GInputFromKeyboardMouse = 0;
      GInputDeviceChanged = 1;
    }
    // Stored after the loop, so the comparisons above see the previous poll's values.
    for (INT Button = 0; Button < UWindowsClient::NumPadButtons; ++Button) Slot.ButtonStates[Button] = Buttons[Button];
    Slot.LeftTrigger = Pad.bLeftTrigger;
    Slot.RightTrigger = Pad.bRightTrigger;
    Slot.DPad[0] = (Pad.wButtons & XINPUT_GAMEPAD_DPAD_UP) != 0;
    Slot.DPad[1] = (Pad.wButtons & XINPUT_GAMEPAD_DPAD_DOWN) != 0;
    Slot.DPad[2] = (Pad.wButtons & XINPUT_GAMEPAD_DPAD_LEFT) != 0;
    Slot.DPad[3] = (Pad.wButtons & XINPUT_GAMEPAD_DPAD_RIGHT) != 0;
    if (!GetClient()) return;
  }
}

void FWinDrvWindowViewport::ProcessKeyboard(FLOAT _DeltaSeconds) {
  // These two defaults stand in when there is no client object.
  const FLOAT RepeatDelay = Client ? Client->ButtonRepeatDelay : 0.1f;
  const FLOAT InitialDelay = Client ? Client->InitialButtonRepeatDelay : 0.2f;
  const UBOOL bAltDown = (GetAsyncKeyState(VK_LMENU) & 0x8000) || (GetAsyncKeyState(VK_RMENU) & 0x8000);
  UBOOL bNewPress = FALSE;
  for (INT Key = 0; Key < 256 && GetClient(); ++Key) {
    // The main mouse buttons come as window messages, and polling them too would report them
    // twice.
    if (Key == VK_LBUTTON || Key == VK_RBUTTON || Key == VK_MBUTTON) continue;
    const FName KeyName = Client ? Client->GetKeyName(Key) : FName();
    if (KeyName.IsNone()) continue;
    // Alt+Enter is the window's full-screen switch, not the game's Enter.
    if (Key == VK_RETURN && bAltDown) continue;
    const UBOOL bDown = (GetAsyncKeyState(Key) & 0x8000) != 0;
    if (bDown && !KeyStates[Key]) {
      KeyStates[Key] = 1;
      // The timer starts below zero so the first repeat comes after the initial delay: with 0.1
      // and 0.2 it begins at -0.1 and reaches 0.1 after 0.2 seconds.
      KeyRepeatTimers[Key] = RepeatDelay - InitialDelay;
      GetClient()->InputKey(this, 0, KeyName, IE_Pressed, 1.f, FALSE);
      bNewPress = TRUE;
    } else if (bDown) {
      KeyRepeatTimers[Key] += _DeltaSeconds;
      if (KeyRepeatTimers[Key] >= RepeatDelay) {
        // The time left over carries into the next repeat, but no more than one delay of it. After
        // a long frame a key gives at most one repeat per poll and does not build up a long
        // backlog.
        KeyRepeatTimers[Key] = Min(RepeatDelay, KeyRepeatTimers[Key] - RepeatDelay);
        GetClient()->InputKey(this, 0, KeyName, IE_Repeat, 1.f, FALSE);
      }
    } else if (KeyStates[Key]) {
      KeyStates[Key] = 0;
      GetClient()->InputKey(this, 0, KeyName, IE_Released, 0.f, FALSE);
    }
  }
  if (bNewPress && !GInputFromKeyboardMouse) {
    GInputFromKeyboardMouse = 1;
    GInputDeviceChanged = 1;
  }
}

// Runs on each poll while the window is not in front. The first pass clears the states, so later
// passes send nothing. The loop covers all 256 codes, the mouse buttons among them.
void FWinDrvWindowViewport::ReleaseAllKeys() {
  for (INT Key = 0; Key < 256; ++Key) {
    const UBOOL bWasDown = KeyStates[Key] != 0;
    KeyStates[Key] = 0;
    KeyRepeatTimers[Key] = 0.f;
    if (!bWasDown || !GetClient() || !Client) continue;
    const FName KeyName = Client->GetKeyName(Key);
    if (!KeyName.IsNone()) GetClient()->InputKey(this, 0, KeyName, IE_Released, 0.f, FALSE);
  }
}

void FWinDrvWindowViewport::PlaceMouse(PTRINT _LParam) {
  INT X = GET_X_LPARAM(_LParam);
  INT Y = GET_Y_LPARAM(_LParam);
  // The window's client pixels to the viewport's, which may be larger or smaller.
  RECT Area;
  if (Window && GetClientRect(Window, &Area) && Area.right > 0 && Area.bottom > 0 && GetSizeX() > 0 && GetSizeY() > 0) {
    // With a client area of 1280 and a viewport of 1920, X = 640 becomes 960. The signed 64-bit
    // product keeps a negative coordinate negative, which unsigned arithmetic with GetSizeX would
    // not.
    X = (INT)((SQWORD)X * (SQWORD)GetSizeX() / Area.right);
    Y = (INT)((SQWORD)Y * (SQWORD)GetSizeY() / Area.bottom);
  }
  SetMousePosition(X, Y);
}

// ---- the game's viewport ----

FWinDrvViewport::FWinDrvViewport(UWindowsClient* _Client, FViewportClient* _ViewportClient, UINT _SizeX, UINT _SizeY)
    : FWinDrvWindowViewport(_Client, _ViewportClient, TEXT(""), HWND{}) {
  // The window belongs to the port, so it is taken over here and not created through Resize.
  Window = GetGameWindowHandle();
  WindowHandle = reinterpret_cast<void*>((UPTRINT)Window);
  GetPortServices().SetCursorVisible(FALSE);
  ResizeViewport(_SizeX, _SizeY, FALSE);
  HudRegionId = GetPortServices().RegisterHudRegion(1.25f, 1.7777778f, 1);
  // Done last: from here on the window's thread may queue messages for this viewport.
  SetGameWindowViewport(_Client, this);
}

FWinDrvViewport::~FWinDrvViewport() {
  // Done first, under the lock the window's thread takes, so that no new message is queued for a
  // viewport being taken apart. The base destructor then drops those already waiting.
  SetGameWindowViewport(nullptr, nullptr);
  GetPortServices().UnregisterHudRegion(HudRegionId);
  AspectConstraints.Empty();
}

void FWinDrvViewport::Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen, INT /*_PosX*/, INT /*_PosY*/) {
  // The port's window has no window-driver resize to install the hook: the game's own full screen
  // asks for it here.
  PostKeyboardHookRequest(_bFullscreen ? 1 : 2);
  // The renderer's viewport alone changes size; the port's window keeps its style and position.
  ResizeViewport(_SizeX, _SizeY, _bFullscreen);
}

void FWinDrvViewport::Destroy() {
  SetGameWindowViewport(nullptr, nullptr);
  FWinDrvWindowViewport::Destroy();
}

// Turns the cursor's place in region 2 into coordinates of region 1's wide HUD rectangle. On
// failure it returns false without writing the outputs, and the getters fall back to the stored
// position.
bool FWinDrvViewport::MapMouse(INT& _X, INT& _Y) const {
  IPortServices& Port = GetPortServices();
  FPortDisplayRegion View, Primary;
  if (!Window || !Port.FindDisplayRegion(2, View) || !Port.FindDisplayRegion(1, Primary)) return false;
  const FPortDisplayRegion WideView = Port.ComputeWideHudRect(View);
  const FPortDisplayRegion WidePrimary = Port.ComputeWideHudRect(Primary);
  // Empty rectangles would make the scales below zero or undefined.
  if (WideView.Width <= 0 || WideView.Height <= 0 || WidePrimary.Width <= 0 || WidePrimary.Height <= 0) return false;
  POINT Cursor;
  if (!GetCursorPos(&Cursor) || !ScreenToClient(Window, &Cursor)) return false;
  const FLOAT ScaleX = (FLOAT)WideView.Width / (FLOAT)WidePrimary.Width;
  const FLOAT ScaleY = (FLOAT)WideView.Height / (FLOAT)WidePrimary.Height;
  // With a view 960 wide and a primary 1920 wide the scale is 0.5, so a cursor 240 pixels into the
  // view lands at 480, less the primary's own offset.
  _X = (INT)((FLOAT)(Cursor.x - View.X) / ScaleX) - WidePrimary.X;
  _Y = (INT)((FLOAT)(Cursor.y - View.Y) / ScaleY) - WidePrimary.Y;
  return true;
}

INT FWinDrvViewport::GetMouseX() const {
  INT X = 0, Y = 0;
  return MapMouse(X, Y) ? X : FWinDrvWindowViewport::GetMouseX();
}

INT FWinDrvViewport::GetMouseY() const {
  INT X = 0, Y = 0;
  return MapMouse(X, Y) ? Y : FWinDrvWindowViewport::GetMouseY();
}

UBOOL FWinDrvViewport::HasFocus() const { return IsGameWindowFocused() ? TRUE : FALSE; }

// The port's answer comes first; the state kept by the base class counts only when the port has
// none.
UBOOL FWinDrvViewport::IsFullscreen() const {
  UBOOL bFullscreen = FALSE;
  return GetPortServices().GetPortFullscreen(bFullscreen) ? bFullscreen : FWinDrvWindowViewport::IsFullscreen();
}

FLOAT FWinDrvViewport::GetViewportScale() const {
  FPortDisplayRegion Region;
  return GetPortServices().FindDisplayRegion(0, Region) ? Region.Aspect : 1.f;
}

// Keeps a stack whose last entry is the one in effect, and copies that entry to the first player's
// camera. Without a camera the stack is emptied, as there is nothing to apply it to.
void FWinDrvViewport::AddAspectConstraint(INT _Kind, UBOOL _bEnabled, FLOAT _Ratio) {
  ACamera* Camera = FirstPlayerCamera();
  if (!Camera) {
    AspectConstraints.Empty();
    return;
  }
  FWinDrvAspectConstraint Entry;
  Entry.Kind = _Kind;
  Entry.bEnabled = _bEnabled ? 1 : 0;
  Entry.Ratio = _Ratio;
  const auto IsVideoKind = [](INT _Each) { return _Each == 3 || _Each == 4 || _Each == 5; };
  // A video's constraint stays in effect over what menus push while it plays.
  if (AspectConstraints.Num() > 0 && IsVideoKind(AspectConstraints.Last().Kind) && !IsVideoKind(_Kind)) {
    // With kind 4 on top, adding kind 1 puts it just beneath, and the camera is not touched. A new
    // video kind goes on top as usual.
    AspectConstraints.InsertItem(Entry, AspectConstraints.Num() - 1);
    return;
  }
  AspectConstraints.AddItem(Entry);
  Camera->bConstrainAspectRatio = Entry.bEnabled;
  Camera->ConstrainedAspectRatio = Entry.Ratio;
}

void FWinDrvViewport::PopAspectConstraint(INT _Kind) {
  ACamera* Camera = FirstPlayerCamera();
  if (!Camera) {
    AspectConstraints.Empty();
    return;
  }
  // Searched from the top, so of several entries of one kind the newest is taken; a kind that is
  // not there changes nothing.
  for (INT Index = AspectConstraints.Num() - 1; Index >= 0; --Index) {
    if (AspectConstraints(Index).Kind != _Kind) continue;
    const FWinDrvAspectConstraint Removed = AspectConstraints(Index);
    AspectConstraints.Remove(Index);
    Camera->bConstrainAspectRatio = Removed.bEnabled;
    Camera->ConstrainedAspectRatio = Removed.Ratio;
    return;
  }
}

// With no entry the view is reported as unconstrained, yet the ratio is still filled in: the
// camera's own, or 4:3 without a camera.
void FWinDrvViewport::GetActiveAspect(UBOOL& _bEnabled, FLOAT& _Ratio) const {
  if (AspectConstraints.Num() > 0) {
    _bEnabled = AspectConstraints.Last().bEnabled;
    _Ratio = AspectConstraints.Last().Ratio;
    return;
  }
  _bEnabled = FALSE;
  const ACamera* Camera = FirstPlayerCamera();
  _Ratio = Camera ? Camera->ConstrainedAspectRatio : 1.3333334f;
}

// Copies the stack from bottom to top, so the last item of the list is the one GetActiveAspect
// reports.
TArray<FViewportAspectConstraint> FWinDrvViewport::ListAspectConstraints() const {
  TArray<FViewportAspectConstraint> List;
  for (const FWinDrvAspectConstraint& Entry : AspectConstraints) {
    FViewportAspectConstraint Out;
    Out.OwnerKind = Entry.Kind;
    Out.bConstrained = Entry.bEnabled;
    Out.Ratio = Entry.Ratio;
    List.AddItem(Out);
  }
  return List;
}
