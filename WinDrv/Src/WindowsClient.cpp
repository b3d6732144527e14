/*
 * Connects the engine to Windows: it creates and closes viewports, turns key codes and pad buttons
 * into names, and passes on mouse movement, queued window messages and console switches.
 * Initialize must come first; it sets aside the system's accessibility shortcuts and opens the
 * mouse device, and Shutdown undoes both. Each Tick applies a pending resize, delivers the mouse,
 * lets the viewports process their input, drains the message queue and finally deletes viewports
 * that have lost their window. The viewport list, the controller slots and the mouse device are
 * shared by the whole process, and the message queue is touched only under its lock.
 */
#include "WindowsClient.h"

#include "DirectInput.h"
#include "UnCallbackEvent.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnForceFeedback.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnControllerPlayer.h"
#include "UnMoviePlayer.h"
#include "PortServices.h"
#include "UnOutputDevice.h"
#include "UnSync.h"
#include "WinDrv.h"
#include "WinDrvViewport.h"
#include "WindowDriverFlags.h"

IMPLEMENT_CLASS(UWindowsClient) {
  CONFIG(Engine);
  PROPERTY_BOOL(AllowJoystickInput, CPF_Config);
  PROPERTY_BOOL(AllowJoystickInputUnfocused, CPF_Config);
  PROPERTY_BOOL(AllowMouseInput, CPF_Config);
  PROPERTY(VRServerIP, CPF_Config);
  PROPERTY(VRServerPort, CPF_Config);
  PROPERTY_BOOL(bRouteMouseToGame, CPF_Config);
}

// Chooses the path in ProcessMouseInput: nonzero sums the movement of a tick into one event per
// axis, zero sends one axis event per mouse event. The USENEWMOUSEINPUT console command flips it.
INT GUseNewMouseInput = 1;

namespace {

struct FKeyName {
  BYTE VirtualKey;
  const TCHAR* Name;
};

// clang-format off
const FKeyName KeyNameTable[] = {
  {0x01, "LeftMouseButton"}, {0x02, "RightMouseButton"}, {0x04, "MiddleMouseButton"}, {0x05, "ThumbMouseButton"},
  {0x06, "ThumbMouseButton2"}, {0x08, "BackSpace"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x13, "Pause"},
  {0x14, "CapsLock"}, {0x1B, "Escape"}, {0x20, "SpaceBar"}, {0x21, "PageUp"}, {0x22, "PageDown"}, {0x23, "End"},
  {0x24, "Home"}, {0x25, "Left"}, {0x26, "Up"}, {0x27, "Right"}, {0x28, "Down"}, {0x2D, "Insert"}, {0x2E, "Delete"},
  {0x30, "Zero"}, {0x31, "One"}, {0x32, "Two"}, {0x33, "Three"}, {0x34, "Four"}, {0x35, "Five"}, {0x36, "Six"},
  {0x37, "Seven"}, {0x38, "Eight"}, {0x39, "Nine"},
  {0x60, "NumPadZero"}, {0x61, "NumPadOne"}, {0x62, "NumPadTwo"}, {0x63, "NumPadThree"}, {0x64, "NumPadFour"},
  {0x65, "NumPadFive"}, {0x66, "NumPadSix"}, {0x67, "NumPadSeven"}, {0x68, "NumPadEight"}, {0x69, "NumPadNine"},
  {0x6A, "Multiply"}, {0x6B, "Add"}, {0x6D, "Subtract"}, {0x6E, "Decimal"}, {0x6F, "Divide"},
  {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"}, {0x77, "F8"},
  {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"}, {0x90, "NumLock"}, {0x91, "ScrollLock"},
  {0xA0, "LeftShift"}, {0xA1, "RightShift"}, {0xA2, "LeftControl"}, {0xA3, "RightControl"}, {0xA4, "LeftAlt"},
  {0xA5, "RightAlt"}, {0xBA, "Semicolon"}, {0xBB, "Equals"}, {0xBC, "Comma"}, {0xBD, "Underscore"},
  {0xBE, "Period"}, {0xBF, "Slash"}, {0xC0, "Tilde"}, {0xDB, "LeftBracket"}, {0xDC, "Backslash"},
  {0xDD, "RightBracket"}, {0xDE, "Quote"},
};
// clang-format on

// By the pad's buttons in the order A, B, X, Y, left and right shoulder, back, start, left and
// right thumb, left and right trigger, d-pad up, down, left, right: their button slot.
constexpr BYTE PadButtonSlots[UWindowsClient::NumPadButtons] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// Indexed by button slot, not by the pad's own order, so a pad button goes through PadButtonSlots
// first. Back is pad button 6, its slot is 7, and entry 7 here is XboxTypeS_Back.
const TCHAR* const PadButtonNameTable[UWindowsClient::NumPadButtons] = {
    "XboxTypeS_A",           "XboxTypeS_B",          "XboxTypeS_X",          "XboxTypeS_Y",
    "XboxTypeS_LeftShoulder", "XboxTypeS_RightShoulder", "XboxTypeS_Start",   "XboxTypeS_Back",
    "XboxTypeS_LeftThumbstick", "XboxTypeS_RightThumbstick", "XboxTypeS_LeftTrigger", "XboxTypeS_RightTrigger",
    "XboxTypeS_DPad_Up",     "XboxTypeS_DPad_Down",  "XboxTypeS_DPad_Left",  "XboxTypeS_DPad_Right",
};

constexpr const TCHAR* AccessibilitySection = TEXT("WinDrv.Accessibility");

// Shared by the whole process rather than held per client. Both stay null when DirectInput or the
// mouse device can't be created, so the mouse functions test for null and then do nothing.
IDirectInput8* GDirectInput = nullptr;
IDirectInputDevice8* GSystemMouse = nullptr;

// Reads one buffered mouse event; false when none is left or the read failed.
bool ReadMouseEvent(DIDEVICEOBJECTDATA& _Event) {
  // A buffer overflow is reported as a success code, so the event read then still counts; only a
  // negative result or an empty buffer ends the reading.
  if (!GSystemMouse) return false;
  uint32_t Count = 1;
  const HRESULT Result = GSystemMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &_Event, &Count, 0);
  return Result >= 0 && Count == 1;
}

// Accepts null so that callers can ask again after each input event, whose handling may have left
// the viewport without a client.
FViewportClient* ClientOf(FWinDrvWindowViewport* _Viewport) { return _Viewport ? _Viewport->GetClient() : nullptr; }

// Whether the viewport's client takes the mouse's movement: the client's routing switch.
bool TakesMouseInput(UWindowsClient& _Client, FWinDrvWindowViewport* _Viewport) {
  return ClientOf(_Viewport) != nullptr && _Client.AllowMouseInput && _Client.bRouteMouseToGame;
}

}  // namespace

// The list is built on the first call, so it doesn't depend on the order in which globals are set
// up. Callers get the live list: code that may open or close viewports while looping must loop
// over a copy, as Tick and Shutdown do.
TArray<FWinDrvWindowViewport*>& GetWinDrvViewports() {
  static TArray<FWinDrvWindowViewport*> Viewports;
  return Viewports;
}

TArray<FWinDrvControllerSlot>& GetWinDrvControllerSlots() {
  static TArray<FWinDrvControllerSlot> Slots;
  return Slots;
}

// Fills the lookup tables in an order that matters: KeyNames first, from the table and the
// letters, then KeyCodes as its inverse. Codes without a name stay out of KeyCodes.
UWindowsClient::UWindowsClient() {
  for (const FKeyName& Entry : KeyNameTable) KeyNames[Entry.VirtualKey] = FName(Entry.Name);
  // The virtual key codes of the letters equal their ASCII capitals, so 'A' goes to entry 0x41 and
  // 'Z' to 0x5A without rows in the table.
  for (char Letter = 'A'; Letter <= 'Z'; ++Letter) {
    const TCHAR Name[2] = {Letter, 0};
    KeyNames[(BYTE)Letter] = FName(Name);
  }
  for (INT Code = 0; Code < 256; ++Code) {
    if (!KeyNames[Code].IsNone()) KeyCodes.Set(KeyNames[Code], (BYTE)Code);
  }
  for (INT Button = 0; Button < NumPadButtons; ++Button) {
    PadButtonMap[Button] = PadButtonSlots[Button];
    PadButtonNames[Button] = FName(PadButtonNameTable[Button]);
  }
  // BeginDestroy makes the same choice between factory and delete when it frees the lock, so the
  // factory must not appear or go away in between.
  MessageQueueLock = GSynchronizeFactory ? GSynchronizeFactory->CreateCriticalSection() : new FCriticalSection();
}

void RegisterWinDrvWindowClass(const FString& _Name);

// Gives the empty name both for codes outside 0 to 254 and for codes in range that no table entry
// names.
FName UWindowsClient::GetKeyName(INT _VirtualKey) const {
  if (_VirtualKey < 0 || _VirtualKey > 254) return FName();
  return KeyNames[_VirtualKey];
}

// The inverse of GetKeyName: "Enter" gives 0x0D. An unknown name gives 0, which can't be mistaken
// for a key because no named key has code 0.
BYTE UWindowsClient::GetKeyCode(FName _KeyName) const {
  const BYTE* Code = KeyCodes.Find(_KeyName);
  return Code ? *Code : 0;
}

void UWindowsClient::Init() {
  Super::Init();
  Initialize(GEngine);
}

void UWindowsClient::Initialize(UEngine* _Engine) {
  // Init calls this too, so a second call must change nothing. Reading the accessibility settings
  // again would save the already reduced flags as if they were the user's.
  if (bInitialized) return;
  bInitialized = TRUE;
  Engine = _Engine;
  WindowClassName = FString(TEXT("Gloam")) + TEXT("Unreal") + TEXT("UWindowsClient");
  RegisterWinDrvWindowClass(WindowClassName);

  // The reading has to come before the applying: it fills the saved structures that the next call
  // reduces and that Shutdown later writes back.
  ReadAccessibilityShortcuts();
  ApplyAccessibilityShortcuts(FALSE);

  StartKeyboardHookThread();

  // Failure here isn't fatal. The device pointer stays null and the client runs on without
  // DirectInput mouse movement.
  if (DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &GDirectInput, nullptr) >= 0 && GDirectInput &&
      GDirectInput->CreateDevice(GUID_SysMouse, &GSystemMouse, nullptr) >= 0) {
    GSystemMouse->SetDataFormat(c_dfDIMouse);
    DIPROPDWORD Value;
    Value.dwData = 1023;
    GSystemMouse->SetProperty(DIPROP_BUFFERSIZE, &Value);
    Value.dwData = DIPROPAXISMODE_REL;
    GSystemMouse->SetProperty(DIPROP_AXISMODE, &Value);
  }

  TArray<FWinDrvControllerSlot>& Slots = GetWinDrvControllerSlots();
  // Emptied first, so that the list holds exactly four slots with indices 0 to 3, the range Tick
  // cycles through.
  Slots.Empty();
  for (INT Index = 0; Index < 4; ++Index) {
    FWinDrvControllerSlot Slot;
    Slot.ControllerIndex = Index;
    Slot.DeviceKind = FWinDrvControllerSlot::XInputDevice;
    // The same mark Tick puts on a slot to have it asked again, so all four slots start out marked
    // without waiting for the countdown.
    Slot.ProbeMark = 1;
    Slots.AddItem(Slot);
  }
}

// ---- the accessibility shortcuts ----

void UWindowsClient::ReadAccessibilityShortcuts() {
  SystemParametersInfo(SPI_GETSTICKYKEYS, sizeof(STICKYKEYS), &SavedStickyKeys, 0);
  SystemParametersInfo(SPI_GETTOGGLEKEYS, sizeof(TOGGLEKEYS), &SavedToggleKeys, 0);
  SystemParametersInfo(SPI_GETFILTERKEYS, sizeof(FILTERKEYS), &SavedFilterKeys, 0);
  struct FShortcut {
    const TCHAR* HotkeyKey;
    const TCHAR* ConfirmationKey;
    DWORD* Flags;
  };
  // Each row points at the flags inside a saved structure, so the loop below edits those
  // structures in place.
  const FShortcut Shortcuts[] = {
      {TEXT("StickyKeysHotkey"), TEXT("StickyKeysConfirmation"), &SavedStickyKeys.dwFlags},
      {TEXT("ToggleKeysHotkey"), TEXT("ToggleKeysConfirmation"), &SavedToggleKeys.dwFlags},
      {TEXT("FilterKeysHotkey"), TEXT("FilterKeysConfirmation"), &SavedFilterKeys.dwFlags},
  };
  // The configuration keeps what the user had, so that a game that ended abruptly still gives it
  // back at the next exit.
  for (const FShortcut& Shortcut : Shortcuts) {
    // The SKF_ masks serve all three features, because the shortcut and confirmation bits have the
    // same values in the sticky, toggle and filter flags. Suppose the last run ended without
    // restoring: the system then reports the shortcut bit as off, the configuration still says on,
    // and the bit is set again in the saved flags.
    UBOOL bHotkey = (*Shortcut.Flags & SKF_HOTKEYACTIVE) != 0;
    UBOOL bConfirm = (*Shortcut.Flags & SKF_CONFIRMHOTKEY) != 0;
    if (GConfig) {
      GConfig->GetBool(AccessibilitySection, Shortcut.HotkeyKey, bHotkey, GEngineIni);
      GConfig->GetBool(AccessibilitySection, Shortcut.ConfirmationKey, bConfirm, GEngineIni);
    }
    *Shortcut.Flags = bHotkey ? (*Shortcut.Flags | SKF_HOTKEYACTIVE) : (*Shortcut.Flags & ~SKF_HOTKEYACTIVE);
    *Shortcut.Flags = bConfirm ? (*Shortcut.Flags | SKF_CONFIRMHOTKEY) : (*Shortcut.Flags & ~SKF_CONFIRMHOTKEY);
    if (GConfig) {
      GConfig->SetBool(AccessibilitySection, Shortcut.HotkeyKey, bHotkey, GEngineIni);
      GConfig->SetBool(AccessibilitySection, Shortcut.ConfirmationKey, bConfirm, GEngineIni);
    }
  }
  // Written to disk at once, before Initialize changes any system setting, so the user's values
  // survive even if the process dies right afterwards.
  FlushAccessibilitySection();
}

// With _bRestore it writes back all three saved structures, including those that were never
// changed. Otherwise it switches off the shortcuts of the features not in use. Both ways work on
// copies, so the saved values stay intact for a later restore.
void UWindowsClient::ApplyAccessibilityShortcuts(UBOOL _bRestore) {
  if (_bRestore) {
    STICKYKEYS Sticky = SavedStickyKeys;
    TOGGLEKEYS Toggle = SavedToggleKeys;
    FILTERKEYS Filter = SavedFilterKeys;
    // The last argument of 0 changes the running session without writing to the user's profile.
    // The change still outlives the process, which is why every exit path has to restore it.
    SystemParametersInfo(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &Sticky, 0);
    SystemParametersInfo(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &Toggle, 0);
    SystemParametersInfo(SPI_SETFILTERKEYS, sizeof(FILTERKEYS), &Filter, 0);
    return;
  }
  // A feature the user switched on keeps its shortcut; the others lose it while the game runs (five
  // Shift presses would otherwise pop a system dialog over it).
  constexpr DWORD ShortcutBits = SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY;
  // Tests whether the feature itself is on, not its shortcut: someone who plays with Sticky Keys
  // on keeps the shortcut to switch it off.
  if (!(SavedStickyKeys.dwFlags & SKF_STICKYKEYSON)) {
    STICKYKEYS Sticky = SavedStickyKeys;
    Sticky.dwFlags &= ~ShortcutBits;
    SystemParametersInfo(SPI_SETSTICKYKEYS, sizeof(STICKYKEYS), &Sticky, 0);
  }
  if (!(SavedToggleKeys.dwFlags & TKF_TOGGLEKEYSON)) {
    TOGGLEKEYS Toggle = SavedToggleKeys;
    Toggle.dwFlags &= ~ShortcutBits;
    SystemParametersInfo(SPI_SETTOGGLEKEYS, sizeof(TOGGLEKEYS), &Toggle, 0);
  }
  if (!(SavedFilterKeys.dwFlags & FKF_FILTERKEYSON)) {
    FILTERKEYS Filter = SavedFilterKeys;
    Filter.dwFlags &= ~ShortcutBits;
    SystemParametersInfo(SPI_SETFILTERKEYS, sizeof(FILTERKEYS), &Filter, 0);
  }
}

void UWindowsClient::FlushAccessibilitySection() {
  if (GConfig) GConfig->Flush(FALSE, GEngineIni);
}

// ---- viewports ----

FViewport* UWindowsClient::CreateGameViewport(FViewportClient* _ViewportClient, const TCHAR* /*_Name*/, UINT _SizeX,
                                              UINT _SizeY) {
  // The caller gets a plain owning pointer; CloseViewport, Shutdown or the sweep at the end of
  // Tick deletes it.
  return new FWinDrvViewport(this, _ViewportClient, _SizeX, _SizeY);
}

FViewport* UWindowsClient::CreateChildViewport(FViewportClient* _ViewportClient, HWND _ParentWindow,
                                               const TCHAR* /*_Name*/, UINT _SizeX, UINT _SizeY) {
  FWinDrvWindowViewport* Viewport = new FWinDrvWindowViewport(this, _ViewportClient, TEXT(""), _ParentWindow);
  Viewport->Resize(_SizeX, _SizeY, FALSE, -1, -1);
  return Viewport;
}

void UWindowsClient::CloseViewport(FViewport* _Viewport) {
  // Null, or a viewport of another type, ends here and is left undeleted.
  FWinDrvWindowViewport* Viewport = dynamic_cast<FWinDrvWindowViewport*>(_Viewport);
  if (!Viewport) return;
  Viewport->Destroy();
  // The engine lets it go: it is the client's to delete, now rather than at a tick that may not
  // come (the engine closes its viewport at exit).
  delete Viewport;
}

FViewport* UWindowsClient::FindPlayInEditorViewport() {
  for (FWinDrvWindowViewport* Viewport : GetWinDrvViewports()) {
    if (Viewport->GetName().Equals(TEXT("Play In Editor"))) return Viewport;
  }
  return nullptr;
}

UAkAudioDevice* UWindowsClient::GetAudioDevice() { return Engine ? Engine->AudioDevice : nullptr; }

// Goes through every viewport and controller slot, using the slot's index as the controller id.
// Only controllers whose player has an actor with a force feedback manager are stopped.
void UWindowsClient::StopAllVibration() {
  for (FWinDrvWindowViewport* Viewport : GetWinDrvViewports()) {
    UGameViewportClient* Client = dynamic_cast<UGameViewportClient*>(Viewport->GetClient());
    for (INT Index = 0; Index < GetWinDrvControllerSlots().Num(); ++Index) {
      ULocalPlayer* Player = Client ? Client->FindPlayerByControllerId(Index) : nullptr;
      UForceFeedbackManager* Manager = Player && Player->Actor ? Player->Actor->ForceFeedbackManager : nullptr;
      if (Manager) StopVibration(Index);
    }
  }
}

// ---- console commands ----

UBOOL UWindowsClient::Exec(const TCHAR* _Cmd, FOutputDevice& _Ar) {
  // ParseCommand moves the pointer it is given, so it works on a copy. An unrecognised command
  // returns FALSE.
  const TCHAR* Cmd = _Cmd;
  if (ParseCommand(&Cmd, TEXT("PARANOIDDEVICELOSTCHECKING"))) {
    GParanoidDeviceLostChecking = !GParanoidDeviceLostChecking;
    _Ar.Logf(TEXT("GParanoidDeviceLostChecking=%d"), GParanoidDeviceLostChecking ? 1 : 0);
    return TRUE;
  }
  if (ParseCommand(&Cmd, TEXT("USENEWMOUSEINPUT"))) {
    GUseNewMouseInput = !GUseNewMouseInput;
    _Ar.Logf(TEXT("GUseNewMouseInput=%d"), GUseNewMouseInput);
    return TRUE;
  }
  return FALSE;
}

// ---- shutdown ----

void UWindowsClient::Shutdown() {
  // Runs once at most. BeginDestroy calls it again without harm, and a client that was never
  // initialized skips it, so it doesn't write accessibility settings it never read.
  if (!bInitialized || bShutDown) return;
  bShutDown = TRUE;
  if (GFullScreenMovie) GFullScreenMovie->StopMovie();
  // A copy, because destroying and deleting viewports may change the shared list during the loop.
  TArray<FWinDrvWindowViewport*> Viewports = GetWinDrvViewports();
  for (FWinDrvWindowViewport* Viewport : Viewports) {
    Viewport->Destroy();
    delete Viewport;
  }
  GetWinDrvViewports().Empty();
  ReleaseCapture();
  // The cursor's clip rectangle belongs to the whole desktop, so it has to be lifted here or the
  // pointer could stay confined.
  ClipCursor(nullptr);
  GetWinDrvControllerSlots().Empty();
  // The device goes before the DirectInput object that created it. The pointers are cleared so
  // that later mouse calls do nothing.
  if (GSystemMouse) GSystemMouse->Release();
  GSystemMouse = nullptr;
  if (GDirectInput) GDirectInput->Release();
  GDirectInput = nullptr;
  ApplyAccessibilityShortcuts(TRUE);
  FlushAccessibilitySection();
  StopKeyboardHookThread();
  {
    FScopeLock Lock(MessageQueueLock);
    MessageQueue.Empty();
  }
}

void UWindowsClient::BeginDestroy() {
  // Has to come before the lock is freed, since Shutdown takes that lock to empty the queue.
  Shutdown();
  if (MessageQueueLock) {
    if (GSynchronizeFactory) {
      GSynchronizeFactory->Destroy(MessageQueueLock);
    } else {
      delete MessageQueueLock;
    }
    MessageQueueLock = nullptr;
  }
  Super::BeginDestroy();
}

// The short way out after a failure: it gives back the cursor, the mouse capture and the
// accessibility settings, and leaves viewports, devices and the message queue alone.
void UWindowsClient::EmergencyShutdown() {
  GetPortServices().SetCursorVisible(TRUE);
  ReleaseCapture();
  // Only the windows: the rendering thread may be the one that failed, and a surface's release
  // waits for it.
  for (FWinDrvWindowViewport* Viewport : GetWinDrvViewports()) Viewport->DestroyOwnWindow();
  ApplyAccessibilityShortcuts(TRUE);
  FlushAccessibilitySection();
}

// ---- the tick ----

UBOOL UWindowsClient::ReacquireMouse() {
  if (!GSystemMouse) return FALSE;
  // Polling doubles as the test for whether the device is still acquired. Foreground access is
  // lost whenever another window comes to the front, so this can fail on any tick.
  if (GSystemMouse->Poll() >= 0) return TRUE;
  // DirectInput refuses a new cooperative level while the device is acquired, hence the order:
  // release, set the level, acquire, then poll again to see whether it worked.
  GSystemMouse->Unacquire();
  GSystemMouse->SetCooperativeLevel(GetForegroundWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  GSystemMouse->Acquire();
  return GSystemMouse->Poll() >= 0;
}

// Leaves the device unacquired. The next ReacquireMouse acquires it, setting the level anew for
// whichever window is then in the foreground.
void UWindowsClient::BindMouseToWindow(HWND _Window) {
  if (!GSystemMouse) return;
  GSystemMouse->Unacquire();
  GSystemMouse->SetCooperativeLevel(_Window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
}

void UWindowsClient::DiscardMouseEvents() {
  if (!GSystemMouse) return;
  // A null buffer with a count of INFINITE makes DirectInput drop everything it has buffered
  // without copying it.
  uint32_t Count = INFINITE;
  GSystemMouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &Count, 0);
}

// Turns one wheel event into a press and a release of a named key, since a wheel has no held
// state. The size of the turn is ignored and only its sign counts: 120 and 240 both give one
// MouseScrollUp. The broadcasts 33 and 34 enclose input here as in Tick and DrainMessageQueue, and
// both are sent even when there is nothing to deliver.
void UWindowsClient::HandleWheel(FWinDrvWindowViewport* _Viewport, INT _Value) {
  GCallbackEvent.Broadcast(33, 0, nullptr);
  FViewportClient* Client = ClientOf(_Viewport);
  if (Client && _Value != 0) {
    const FName Name(_Value < 0 ? TEXT("MouseScrollDown") : TEXT("MouseScrollUp"));
    Client->InputKey(_Viewport, 0, Name, IE_Pressed, 1.f, FALSE);
    if (ClientOf(_Viewport)) ClientOf(_Viewport)->InputKey(_Viewport, 0, Name, IE_Released, 1.f, FALSE);
  }
  GCallbackEvent.Broadcast(34, 0, nullptr);
}

void UWindowsClient::ProcessMouseInput(FLOAT _DeltaSeconds) {
  // The viewport the mouse belongs to: the first that holds the capture, else the last focused.
  FWinDrvWindowViewport* Target = nullptr;
  for (FWinDrvWindowViewport* Viewport : GetWinDrvViewports()) {
    // No break here, so a later focused viewport replaces an earlier one, while a capture ends the
    // search at once. A capturing viewport is chosen even without a client; its movement is then
    // thrown away.
    if (Viewport->HasFocus() && Viewport->GetClient()) Target = Viewport;
    if (Viewport->HasMouseCapture()) {
      Target = Viewport;
      break;
    }
  }
  if (!ReacquireMouse()) return;
  DIDEVICEOBJECTDATA Event;
  if (GUseNewMouseInput) {
    if (!TakesMouseInput(*this, Target)) {
      // Movement made while the game doesn't take the mouse is dropped, or it would arrive as one
      // jump when routing is switched on again.
      if (ReacquireMouse()) DiscardMouseEvents();
      return;
    }
    INT SumX = 0, SumY = 0;
    bool bFirst = true;
    for (;;) {
      // The first round skips the poll because ReacquireMouse has just done one.
      if (!bFirst && GSystemMouse->Poll() < 0) break;
      bFirst = false;
      if (!ReadMouseEvent(Event)) break;
      const INT Value = (INT)Event.dwData;
      switch (Event.dwOfs) {
        case DIMOFS_X:
          SumX += Value;
          break;
        case DIMOFS_Y:
          // The screen's Y grows downwards, the engine's upwards.
          SumY -= Value;
          break;
        case DIMOFS_Z:
          // The wheel is delivered at once, ahead of the summed movement, and its handling may
          // change the viewport's client. That is why the client is looked up again below.
          HandleWheel(Target, Value);
          break;
        default:
          break;
      }
    }
    // Moves of 3, -1 and 4 in one tick arrive as a single MouseX of 6 over the tick's duration.
    // Moves that cancel out to 0 send nothing.
    if (SumX != 0 && ClientOf(Target)) {
      ClientOf(Target)->InputAxis(Target, 0, FName(TEXT("MouseX")), (FLOAT)SumX, _DeltaSeconds, FALSE);
    }
    if (SumY != 0 && ClientOf(Target)) {
      ClientOf(Target)->InputAxis(Target, 0, FName(TEXT("MouseY")), (FLOAT)SumY, _DeltaSeconds, FALSE);
    }
    return;
  }
  // One axis event per mouse event, each with the time since the one before.
  const bool bTakes = TakesMouseInput(*this, Target);
  // Collected first and sent after the buffer is empty, so the order of arrival is kept within an
  // axis but not between them: wheel turns go first, then all X moves, then all Y moves.
  TArray<TPair<DWORD, INT>> MovesX, MovesY;
  while (ReadMouseEvent(Event)) {
    // Keeps reading without using the events, which empties the buffer just as DiscardMouseEvents
    // does on the other path.
    if (!bTakes) continue;
    const INT Value = (INT)Event.dwData;
    if (Event.dwOfs == DIMOFS_X) {
      MovesX.AddItem(TPair<DWORD, INT>{Event.dwTimeStamp, Value});
    } else if (Event.dwOfs == DIMOFS_Y) {
      MovesY.AddItem(TPair<DWORD, INT>{Event.dwTimeStamp, -Value});
    } else if (Event.dwOfs == DIMOFS_Z) {
      HandleWheel(Target, Value);
    }
  }
  for (const TPair<DWORD, INT>& Move : MovesX) {
    if (!ClientOf(Target)) break;
    // Timestamps are in milliseconds. With the last move at 1000, moves at 1008 and 1020 get 0.008
    // and 0.012 seconds. The unsigned subtraction stays right when the counter wraps past its
    // 32-bit maximum.
    const FLOAT Seconds = (FLOAT)(DWORD)(Move.Key - LastMouseXTime) * 0.001f;
    ClientOf(Target)->InputAxis(Target, 0, FName(TEXT("MouseX")), (FLOAT)Move.Value, Seconds, FALSE);
    LastMouseXTime = Move.Key;
  }
  for (const TPair<DWORD, INT>& Move : MovesY) {
    if (!ClientOf(Target)) break;
    const FLOAT Seconds = (FLOAT)(DWORD)(Move.Key - LastMouseYTime) * 0.001f;
    ClientOf(Target)->InputAxis(Target, 0, FName(TEXT("MouseY")), (FLOAT)Move.Value, Seconds, FALSE);
    LastMouseYTime = Move.Key;
  }
}

void UWindowsClient::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  GetWindowDriver().ApplyPendingViewportResize();
  ProcessMouseInput(_DeltaSeconds);
  // Copy: a viewport's input may close a viewport.
  TArray<FWinDrvWindowViewport*> Viewports = GetWinDrvViewports();
  for (FWinDrvWindowViewport* Viewport : Viewports) {
    // Only compares the pointer with the live list, so a viewport closed earlier in this loop is
    // skipped without being touched.
    if (GetWinDrvViewports().FindItemIndex(Viewport) == INDEX_NONE) continue;
    GCallbackEvent.Broadcast(33, 0, nullptr);
    Viewport->ProcessInput(_DeltaSeconds);
    GCallbackEvent.Broadcast(34, 0, nullptr);
  }
  // One unplugged pad slot is asked again every half second.
  ControllerReprobeCountdown -= _DeltaSeconds;
  // The countdown is reset rather than added to, so one long frame leads to a single probe and not
  // to several in a row.
  if (ControllerReprobeCountdown < 0.f) {
    ControllerReprobeCountdown = 0.5f;
    TArray<FWinDrvControllerSlot>& Slots = GetWinDrvControllerSlots();
    // Marks the first unmarked slot and resumes after it next time, so no slot starves the others.
    // With NextReprobeSlot at 1, slot 1 marked and slot 2 not, slot 2 is marked and the next
    // search starts at 3.
    for (INT Visit = 0; Visit < 4; ++Visit) {
      const INT Index = NextReprobeSlot;
      NextReprobeSlot = (NextReprobeSlot + 1) % 4;
      if (Index < Slots.Num() && !Slots(Index).ProbeMark) {
        Slots(Index).ProbeMark = 1;
        break;
      }
    }
  }
  DrainMessageQueue();
  GetWindowDriver().ClearPendingInputMessages();
  // Viewports whose window went.
  TArray<FWinDrvWindowViewport*>& Listed = GetWinDrvViewports();
  // Walks from the end so that the indices still to be visited stay valid if a deletion shortens
  // the list.
  for (INT Index = Listed.Num() - 1; Index >= 0; --Index) {
    if (Listed(Index)->GetWindowHandle()) continue;
    delete Listed(Index);
  }
}

// ---- the message queue ----

void UWindowsClient::QueueMessage(FWinDrvWindowViewport* _Viewport, DWORD _Message, UPTRINT _WParam, PTRINT _LParam) {
  FWinDrvQueuedMessage Record;
  Record.Viewport = _Viewport;
  Record.Window = _Viewport ? _Viewport->GetWindowHandle() : HWND{};
  Record.Message = _Message;
  Record.WParam = _WParam;
  Record.LParam = _LParam;
  Record.LeftControl = GetKeyState(VK_LCONTROL);
  Record.RightControl = GetKeyState(VK_RCONTROL);
  Record.LeftShift = GetKeyState(VK_LSHIFT);
  Record.RightShift = GetKeyState(VK_RSHIFT);
  Record.Alt = GetKeyState(VK_MENU);
  QueueMessage(Record);
}

void UWindowsClient::QueueMessage(const FWinDrvQueuedMessage& _Message) {
  FScopeLock Lock(MessageQueueLock);
  MessageQueue.AddItem(_Message);
  MessageQueueCount = MessageQueue.Num();
}

INT UWindowsClient::GetQueuedMessageCount() {
  FScopeLock Lock(MessageQueueLock);
  return MessageQueueCount;
}

void UWindowsClient::ForgetViewportMessages(FWinDrvWindowViewport* _Viewport) {
  FScopeLock Lock(MessageQueueLock);
  // Backwards, because a removal shifts only the entries that were already checked.
  for (INT Index = MessageQueue.Num() - 1; Index >= 0; --Index) {
    if (MessageQueue(Index).Viewport == _Viewport) MessageQueue.Remove(Index);
  }
  MessageQueueCount = MessageQueue.Num();
}

void UWindowsClient::DrainMessageQueue() {
  TArray<FWinDrvQueuedMessage> Messages;
  {
    FScopeLock Lock(MessageQueueLock);
    // Taken out under the lock but processed after its release, so other threads can go on
    // queueing meanwhile. Messages queued by the handlers themselves wait for the next drain.
    Messages = MessageQueue;
    MessageQueue.Empty();
    MessageQueueCount = 0;
  }
  WindowDriverInputFlag = 1;
  for (const FWinDrvQueuedMessage& Message : Messages) {
    // A viewport that went since the message came gets nothing.
    if (GetWinDrvViewports().FindItemIndex(Message.Viewport) == INDEX_NONE) continue;
    // The viewport is still listed but has a different window than when the message came, so the
    // message belongs to a window that is gone.
    if (Message.Viewport->GetWindowHandle() != Message.Window) continue;
    GCallbackEvent.Broadcast(33, 0, nullptr);
    Message.Viewport->ProcessMessage(Message);
    GCallbackEvent.Broadcast(34, 0, nullptr);
  }
}
