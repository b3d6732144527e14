#include "WindowsClient.h"

#include "PdGameWindow.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnViewport.h"
#include "WinDrv.h"
#include "WinModules.h"
#include "WinWindow.h"

IMPLEMENT_CLASS(UWindowsClient) {
  CONFIG(Engine);
  PROPERTY_BOOL(bRouteMouseToGame, CPF_Config);
}

namespace {

struct FKeyName {
  DWORD VirtualKey;
  const TCHAR* Name;
};

// clang-format off
const FKeyName KeyNames[] = {
  {VK_BACK, "BackSpace"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_PAUSE, "Pause"}, {VK_CAPITAL, "CapsLock"},
  {VK_ESCAPE, "Escape"}, {VK_SPACE, "SpaceBar"}, {VK_PRIOR, "PageUp"}, {VK_NEXT, "PageDown"}, {VK_END, "End"},
  {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"}, {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},
  {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"},
  {'0', "Zero"}, {'1', "One"}, {'2', "Two"}, {'3', "Three"}, {'4', "Four"}, {'5', "Five"}, {'6', "Six"},
  {'7', "Seven"}, {'8', "Eight"}, {'9', "Nine"},
  {'A', "A"}, {'B', "B"}, {'C', "C"}, {'D', "D"}, {'E', "E"}, {'F', "F"}, {'G', "G"}, {'H', "H"}, {'I', "I"},
  {'J', "J"}, {'K', "K"}, {'L', "L"}, {'M', "M"}, {'N', "N"}, {'O', "O"}, {'P', "P"}, {'Q', "Q"}, {'R', "R"},
  {'S', "S"}, {'T', "T"}, {'U', "U"}, {'V', "V"}, {'W', "W"}, {'X', "X"}, {'Y', "Y"}, {'Z', "Z"},
  {0x60, "NumPadZero"}, {0x61, "NumPadOne"}, {0x62, "NumPadTwo"}, {0x63, "NumPadThree"}, {0x64, "NumPadFour"},
  {0x65, "NumPadFive"}, {0x66, "NumPadSix"}, {0x67, "NumPadSeven"}, {0x68, "NumPadEight"}, {0x69, "NumPadNine"},
  {VK_MULTIPLY, "Multiply"}, {VK_ADD, "Add"}, {VK_SUBTRACT, "Subtract"}, {VK_DECIMAL, "Decimal"},
  {VK_DIVIDE, "Divide"},
  {0x70, "F1"}, {0x71, "F2"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"}, {0x77, "F8"},
  {0x78, "F9"}, {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"},
  {VK_NUMLOCK, "NumLock"}, {VK_SCROLL, "ScrollLock"},
  {VK_LSHIFT, "LeftShift"}, {VK_RSHIFT, "RightShift"}, {VK_LCONTROL, "LeftControl"}, {VK_RCONTROL, "RightControl"},
  {VK_LMENU, "LeftAlt"}, {VK_RMENU, "RightAlt"},
  {VK_OEM_1, "Semicolon"}, {VK_OEM_PLUS, "Equals"}, {VK_OEM_COMMA, "Comma"}, {VK_OEM_MINUS, "Underscore"},
  {VK_OEM_PERIOD, "Period"}, {VK_OEM_2, "Slash"}, {VK_OEM_3, "Tilde"}, {VK_OEM_4, "LeftBracket"},
  {VK_OEM_5, "Backslash"}, {VK_OEM_6, "RightBracket"}, {VK_OEM_7, "Quote"},
};
// clang-format on

// The side of a Shift, Ctrl or Alt key: the right Shift by its scan code, the right Ctrl and Alt by
// the extended bit.
DWORD SidedVirtualKey(DWORD _VirtualKey, PTRINT _LParam) {
  const DWORD Scan = (DWORD)((_LParam >> 16) & 0xFF);
  const bool bExtended = (_LParam & KF_EXTENDED_LPARAM) != 0;
  switch (_VirtualKey) {
    case VK_SHIFT:
      return Scan == MapVirtualKey(VK_RSHIFT, MAPVK_VK_TO_VSC) ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
      return bExtended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
      return bExtended ? VK_RMENU : VK_LMENU;
    default:
      return _VirtualKey;
  }
}

struct FViewportInput {
  UGameViewportClient* Client = nullptr;
  FViewport* Viewport = nullptr;
  FLOAT DeltaSeconds = 0.f;

  void Key(const TCHAR* _Name, EInputEvent _Event) { Key(FName(_Name), _Event); }
  void Key(FName _Name, EInputEvent _Event) {
    if (!_Name.IsNone()) Client->InputKey(Viewport, 0, _Name, _Event, _Event == IE_Released ? 0.f : 1.f, FALSE);
  }
  void Axis(const TCHAR* _Name, FLOAT _Delta) { Client->InputAxis(Viewport, 0, FName(_Name), _Delta, DeltaSeconds, FALSE); }
};

const TCHAR* ButtonName(DWORD _Message, UPTRINT _WParam) {
  switch (_Message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return TEXT("LeftMouseButton");
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return TEXT("RightMouseButton");
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return TEXT("MiddleMouseButton");
    default:
      return HIWORD(_WParam) == XBUTTON2 ? TEXT("ThumbMouseButton2") : TEXT("ThumbMouseButton");
  }
}

// The mouse's position in the viewport's pixels, from the game window's client coordinates.
void PlaceMouse(FViewport& _Viewport, PTRINT _LParam) {
  INT X = GET_X_LPARAM(_LParam);
  INT Y = GET_Y_LPARAM(_LParam);
  RECT Client;
  const HWND Window = GetGameWindowHandle();
  if (Window != HWND{} && GetClientRect(Window, &Client) && Client.right > 0 && Client.bottom > 0 &&
      _Viewport.GetSizeX() > 0 && _Viewport.GetSizeY() > 0) {
    X = (INT)((SQWORD)X * (SQWORD)_Viewport.GetSizeX() / Client.right);
    Y = (INT)((SQWORD)Y * (SQWORD)_Viewport.GetSizeY() / Client.bottom);
  }
  _Viewport.SetMousePosition(X, Y);
}

}  // namespace

FName GetEngineKeyName(UPTRINT _WParam, PTRINT _LParam) {
  const DWORD VirtualKey = SidedVirtualKey((DWORD)(_WParam & 0xFF), _LParam);
  for (const FKeyName& Entry : KeyNames) {
    if (Entry.VirtualKey == VirtualKey) return FName(Entry.Name);
  }
  return FName();
}

void UWindowsClient::Init() {
  Super::Init();
  RAWINPUTDEVICE Mouse;
  Mouse.usUsagePage = HID_USAGE_PAGE_GENERIC;
  Mouse.usUsage = HID_USAGE_GENERIC_MOUSE;
  RegisterRawInputDevices(&Mouse, 1, sizeof(Mouse));
}

namespace {

// The pad library's state record: a packet number that changes with every change of the pad.
struct FPadState {
  DWORD PacketNumber = 0;
  BYTE Gamepad[12] = {};
};
using FGetPadState = DWORD (*)(DWORD, FPadState*);
constexpr const char* PadLibrary = "XInput9_1_0.dll";

}  // namespace

void UWindowsClient::PollGamePads() {
  // Loaded once: the module stays with the process.
  HMODULE Library = GetModuleHandle(PadLibrary);
  if (!Library) Library = LoadLibrary(PadLibrary);
  const FGetPadState GetState = Library ? reinterpret_cast<FGetPadState>(GetProcAddress(Library, "XInputGetState")) : nullptr;
  if (!GetState) return;
  for (INT Pad = 0; Pad < MaxGamePads; ++Pad) {
    FPadState State;
    if (GetState((DWORD)Pad, &State) != 0) {
      LastPadPackets[Pad] = -1;
      continue;
    }
    if (LastPadPackets[Pad] >= 0 && (DWORD)LastPadPackets[Pad] != State.PacketNumber) {
      GLastInputWasKeyboardMouse = FALSE;
      // The pad is what the player uses now.
      if (GUsingKeyboardMouse) {
        GUsingKeyboardMouse = 0;
        bInputDeviceChanged = 1;
      }
    }
    LastPadPackets[Pad] = State.PacketNumber;
  }
}

void UWindowsClient::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  GetWindowDriver().ApplyPendingViewportResize();
  PollGamePads();
  TArray<FWindowInputMessage> Messages;
  GetWindowDriver().TakeInputMessages(Messages);
  FViewportInput Input;
  Input.Client = GEngine ? GEngine->GameViewport : nullptr;
  Input.Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  Input.DeltaSeconds = _DeltaSeconds;
  if (!Input.Client || Messages.Num() == 0) return;

  WindowDriverInputFlag = 1;
  // Raw movement adds up over the frame: one axis event each, as a polled mouse gives.
  INT RawX = 0, RawY = 0;
  for (const FWindowInputMessage& Message : Messages) {
    // Every message here is the keyboard's or the mouse's.
    GLastInputWasKeyboardMouse = TRUE;
    switch (Message.Message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        const bool bDown = Message.Message == WM_KEYDOWN || Message.Message == WM_SYSKEYDOWN;
        // The keyboard changed: it is what the player uses.
        if (!GUsingKeyboardMouse) {
          GUsingKeyboardMouse = 1;
          bInputDeviceChanged = 1;
        }
        const bool bRepeat = bDown && (Message.LParam & KF_REPEAT_LPARAM);
        Input.Key(GetEngineKeyName(Message.WParam, Message.LParam),
                  bDown ? (bRepeat ? IE_Repeat : IE_Pressed) : IE_Released);
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_XBUTTONDOWN:
        if (Input.Viewport) PlaceMouse(*Input.Viewport, Message.LParam);
        Input.Key(ButtonName(Message.Message, Message.WParam), IE_Pressed);
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
      case WM_XBUTTONUP:
        if (Input.Viewport) PlaceMouse(*Input.Viewport, Message.LParam);
        Input.Key(ButtonName(Message.Message, Message.WParam), IE_Released);
        break;
      case WM_MOUSEWHEEL: {
        // A press and a release for each notch.
        const INT Delta = (int16_t)HIWORD(Message.WParam);
        const TCHAR* Name = Delta > 0 ? TEXT("MouseScrollUp") : TEXT("MouseScrollDown");
        for (INT Notch = 0; Notch < Abs(Delta) / (INT)WHEEL_DELTA; ++Notch) {
          Input.Key(Name, IE_Pressed);
          Input.Key(Name, IE_Released);
        }
        break;
      }
      case WM_MOUSEMOVE:
        if (Input.Viewport) PlaceMouse(*Input.Viewport, Message.LParam);
        break;
      case WM_INPUT:
        RawX += Message.RawX;
        RawY += Message.RawY;
        break;
      default:
        break;
    }
  }
  // The engine's mouse axes count up and right.
  if (RawX != 0) Input.Axis(TEXT("MouseX"), (FLOAT)RawX);
  if (RawY != 0) Input.Axis(TEXT("MouseY"), (FLOAT)-RawY);
}
