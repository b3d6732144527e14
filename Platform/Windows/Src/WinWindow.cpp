/*
 * Keeps the windows, messages and input of a Win32 program in plain memory, with no display behind
 * them. Nearly all state sits in one FWindowSystem under one mutex, which is let go before a
 * window procedure runs, since the procedure may call back in. Simulated user actions wait in one
 * shared input queue and become messages only when a thread looks for its next message, so focus,
 * cursor and window places are those of that moment. That look tries posted messages first, then
 * input, then paint requests. A thread that finds nothing asks the headless user to act and then
 * sleeps until something is posted, queued or invalidated.
 */
#include "WinWindow.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

#include "WinError.h"
#include "WinGdi.h"
#include "WinGdiInternal.h"
#include "WinMonitor.h"
#include "WinWindowInternal.h"

namespace {

// One window or control. Its rectangle is kept in screen coordinates even for a child, so hit
// tests need no walk up the parents, but whoever moves a window must move all its descendants too
// (see Shift). There is no frame: the client area is the whole rectangle.
struct FWindow {
  std::string ClassName;
  std::string Title;
  // Kept as given and read back through GetWindowLongPtr. Visibility and enabling live in their
  // own flags below, so changing the style later does not touch them.
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  RECT Rect;  // screen coordinates
  // Copied from the class at creation and replaceable per window through GWLP_WNDPROC. With null
  // here, messages sent to the window do nothing and give 0.
  WNDPROC Proc = nullptr;
  HWND Parent{};
  std::vector<HWND> Children;  // in the order they were made
  intptr_t Id = 0;
  intptr_t UserData = 0;
  std::map<std::string, void*> Props;
  bool bVisible = true;
  bool bEnabled = true;
  // Can be set together with bMaximized: minimising a maximised window leaves the other flag
  // alone. Code that asks for the visible state must therefore test this one first.
  bool bMinimized = false;
  bool bMaximized = false;
  // A record for IsWindowTopmost; the order in ZOrder does not depend on it.
  bool bTopmost = false;
  RECT NormalRect;  // top-level windows: where the window is when neither minimised nor maximised
  uint32_t Thread = 0;  // the thread that made it, which takes its messages
  bool bInvalid = false;
  RECT Invalid;  // client coordinates, while bInvalid
  FControlState Control;
};

// Info.lpszClassName is cleared on registration, so the name has to be read from Name.
struct FClass {
  WNDCLASSEX Info;
  std::string Name;
  WNDPROC Proc = nullptr;
};

// A posted message and the thread whose queue it waits in.
struct FQueued {
  MSG Message;
  uint32_t Thread = 0;
};

// One action of the user, waiting to be taken.
struct FInput {
  enum EKind { KeyDown, KeyUp, MouseMove, ButtonDown, ButtonUp, ChooseItem, MouseMoveBy, RawMouse, Wheel };
  EKind Kind = KeyDown;
  uint32_t Key = 0;
  // Makes the key count as pressed with Alt even when no Alt key is down in the key table.
  // UserCloseWindow sends Alt+F4 this way.
  bool bAlt = false;
  POINT Point;      // screen coordinates; the offset of a relative move
  HWND Target{};    // a click on a window's middle, or the control whose item is picked
  // For Wheel this is the number of notches, negative for the other direction.
  int32_t Item = 0;
  // At the cursor, not at Point (the user's own button presses, the program's cursor moves).
  bool bAtCursor = false;
  // The physical button. Which logical button it means is settled when the input is taken, by the
  // swap setting of that moment.
  EUserMouseButton Button = UserButton_Left;
};

// How many raw records stay readable. The oldest goes first, and GetRawInputData fails for a
// handle whose record has gone.
constexpr size_t RawInputKept = 256;

// The state shared by all threads; Mutex guards every field but itself and the condition. The
// mutex is not recursive, and the public functions lock it themselves, so code that holds it must
// use the helpers that take a FWindowSystem and not the public functions.
struct FWindowSystem {
  std::mutex Mutex;
  // Shared by the waiting threads of all queues. It is signalled with notify_all because a single
  // wake-up could reach a thread that the new message is not for.
  std::condition_variable Posted;
  // A std::map keeps its elements in place, so a pointer to one window survives the adding or
  // removing of others while the mutex is held.
  std::map<uintptr_t, FWindow> Windows;
  std::map<std::string, FClass> Classes;  // by lower-case name
  std::set<uint32_t> Icons;
  // Counts up and is not put back by ResetWindows, so an old handle does not come to name a newer
  // window.
  uintptr_t NextHandle = 0x10000;
  std::vector<HWND> ZOrder;  // top-level windows, top first
  HWND Active{};
  // The window last given the focus, which may since have been hidden, disabled or left in an
  // inactive window. Read it through FocusWindow, which checks these.
  HWND Focus{};
  std::deque<FQueued> Queue;
  std::set<uint32_t> QueueThreads;  // the threads that have a queue
  // One queue for all threads, in the order of the user's actions. The front entry holds back
  // those behind it until its thread takes it.
  std::deque<FInput> Input;
  FHeadlessUser* User = nullptr;
  int32_t CursorCount = 0;
  bool bCursorClipped = false;
  RECT CursorClip;
  POINT Cursor;
  bool bButtonsSwapped = false;
  uint32_t ButtonsDown = 0;  // MK_ flags of the logical buttons
  // Indexed by virtual key, mouse buttons included. A sided key such as VK_LSHIFT also keeps its
  // generic entry, VK_SHIFT, up to date.
  bool KeysDown[256] = {};
  // Pressed since GetAsyncKeyState last read the key.
  bool KeysUnseen[256] = {};
  HWND Capture{};
  uintptr_t CursorShape = 0;
  FUserMouseObserver MouseObserver = nullptr;
  // Raw mouse input: asked for, its target, and the last records by handle.
  bool bRawMouse = false;
  HWND RawTarget{};
  // Starts at 1, so 0 names no record.
  uintptr_t NextRawHandle = 1;
  std::deque<std::pair<uintptr_t, RAWINPUT>> RawRecords;
  std::vector<std::string> MessageBoxes;
};

FWindowSystem& System() {
  // Never destroyed: a message thread may still wait in GetMessage while the process exits, and
  // the statics' destruction would block on the condition it waits on.
  static FWindowSystem* Instance = new FWindowSystem();
  return *Instance;
}

// The kernel's thread id. It identifies a message queue here and is what GetCurrentThreadId hands
// to the program.
uint32_t CurrentThread() { return (uint32_t)syscall(SYS_gettid); }

constexpr WPARAM FALSE_WPARAM = 0;
constexpr WPARAM TRUE_WPARAM = 1;

// Used to make class names case-insensitive. Null gives an empty string. The cast to unsigned char
// is needed because tolower is undefined for negative values, which a plain char can hold.
std::string Lower(const char* Text) {
  std::string Result = Text ? Text : "";
  for (char& C : Result) C = (char)tolower((unsigned char)C);
  return Result;
}

// The window of a handle, or null with the last error set. The caller holds the mutex.
FWindow* Find(FWindowSystem& _System, HWND Window) {
  // The pointer is good only while the caller holds the mutex: once it is let go, another thread
  // may destroy the window.
  auto Found = _System.Windows.find((uintptr_t)Window);
  if (Found == _System.Windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &Found->second;
}

// Negative sizes count as 0, so right and bottom do not fall below left and top. The sums are made
// in 64 bits: X 2147483000 with Width 1000 would give 2147484000, which is cut to 2147483647
// instead of wrapping to a negative edge.
RECT MakeRect(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  RECT Rect;
  Rect.left = X;
  Rect.top = Y;
  // A size reaching past the coordinate range ends at its edge.
  Rect.right = (int32_t)std::min<int64_t>((int64_t)X + std::max(Width, 0), INT32_MAX);
  Rect.bottom = (int32_t)std::min<int64_t>((int64_t)Y + std::max(Height, 0), INT32_MAX);
  return Rect;
}

bool Contains(const RECT& Rect, const POINT& Point) {
  // Left and top belong to the rectangle, right and bottom do not. A rectangle from 0 to 10 holds
  // 0 and 9 but not 10, so neighbours share no point and an empty rectangle holds none.
  return Point.x >= Rect.left && Point.x < Rect.right && Point.y >= Rect.top && Point.y < Rect.bottom;
}

// The top-level window a window belongs to. The caller holds the mutex.
HWND TopLevelOf(FWindowSystem& _System, HWND Window) {
  // The limit ends the walk should the parents ever form a loop; a chain that long counts as
  // having no top-level window.
  for (int Depth = 0; Depth < 64; ++Depth) {
    const FWindow* Found = Find(_System, Window);
    if (!Found || !Found->Parent) return Found ? Window : HWND{};
    Window = Found->Parent;
  }
  return HWND{};
}

// The window and every parent of it are enabled (and visible, with bVisible). The caller holds the
// mutex.
bool ReachesInput(FWindowSystem& _System, HWND Window, bool _bVisible) {
  // A null handle passes the test, since there is nothing to fail, so callers check the handle
  // first.
  for (int Depth = 0; Window && Depth < 64; ++Depth) {
    const FWindow* Found = Find(_System, Window);
    if (!Found || !Found->bEnabled || (_bVisible && !Found->bVisible)) return false;
    Window = Found->Parent;
  }
  return true;
}

// The low four bits of a button's style hold its kind. A group box frames controls that are its
// siblings, so HitTest has to look through it to reach them.
bool IsGroupBox(const FWindow& _Window) { return Lower(_Window.ClassName.c_str()) == "button" && (_Window.Style & 0xF) == 7; }

// The caller holds the mutex.
HWND HitTest(FWindowSystem& _System, HWND Window, const POINT& Point) {
  const FWindow* Found = Find(_System, Window);
  if (!Found) return HWND{};
  // The first child made that holds the point wins, and the search goes on inside it without
  // returning to its siblings. A disabled control is still hit: the click on it is later dropped
  // by InputMessage and does not fall through to the parent.
  for (HWND Child : Found->Children) {
    const FWindow* Control = Find(_System, Child);
    if (!Control || !Control->bVisible || IsGroupBox(*Control) || !Contains(Control->Rect, Point)) continue;
    return HitTest(_System, Child, Point);
  }
  return Window;
}

// The caller holds the mutex.
HWND FindWindowAt(FWindowSystem& _System, const POINT& Point) {
  // Runs from the top window down, so a window hides those behind it from the mouse.
  for (HWND Window : _System.ZOrder) {
    const FWindow* Found = Find(_System, Window);
    if (Found && Found->bVisible && Contains(Found->Rect, Point)) return HitTest(_System, Window, Point);
  }
  return HWND{};
}

// The caller holds the mutex.
void BringToTop(FWindowSystem& _System, HWND Window) {
  auto It = std::find(_System.ZOrder.begin(), _System.ZOrder.end(), Window);
  // Controls are not in ZOrder, so a child's handle changes nothing; callers pass the result of
  // TopLevelOf.
  if (It == _System.ZOrder.end()) return;
  _System.ZOrder.erase(It);
  _System.ZOrder.insert(_System.ZOrder.begin(), Window);
}

// The caller holds the mutex. A control that cannot take input (disabled, hidden) has no focus:
// its window has it.
HWND FocusWindow(FWindowSystem& _System) {
  // The stored focus counts only while its window exists, lies in the active window and is visible
  // and enabled up through its parents. Focus itself is left alone, so a control that was disabled
  // for a while has the focus again once it is enabled.
  if (_System.Focus && _System.Windows.count((uintptr_t)_System.Focus) &&
      TopLevelOf(_System, _System.Focus) == _System.Active && ReachesInput(_System, _System.Focus, true)) {
    return _System.Focus;
  }
  return _System.Active;
}

// Moves a window and its controls by an offset. The caller holds the mutex.
void Shift(FWindowSystem& _System, HWND Window, int32_t Dx, int32_t Dy) {
  FWindow* Found = Find(_System, Window);
  if (!Found) return;
  Found->Rect.left += Dx;
  Found->Rect.right += Dx;
  Found->Rect.top += Dy;
  Found->Rect.bottom += Dy;
  // Goes through all levels, because each descendant stores its own screen rectangle.
  for (HWND Child : Found->Children) Shift(_System, Child, Dx, Dy);
}

// The window's origin in screen coordinates, for a control's parent-relative place. The caller
// holds the mutex.
POINT ParentOrigin(FWindowSystem& _System, HWND Parent) {
  POINT Origin;
  // With no parent the point keeps its initial value, which callers add to or subtract from screen
  // coordinates as the screen's origin.
  if (const FWindow* Found = Parent ? Find(_System, Parent) : nullptr) {
    Origin.x = Found->Rect.left;
    Origin.y = Found->Rect.top;
  }
  return Origin;
}

// A query of one window into Out under the mutex: false with the last error set for an unknown
// window or a null Out.
template <typename T, typename FRead>
bool ReadWindow(HWND Window, T* Out, FRead&& Read) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // The handle is checked before Out, so an unknown window sets the handle error even when Out is
  // null too. Read runs with the mutex held and must not call a function that locks it.
  const FWindow* Found = Find(S, Window);
  if (!Found) return false;
  if (!Out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Read(*Found, *Out);
  return true;
}

bool MatchesFilter(FWindowSystem& _System, HWND Target, HWND Filter, uint32_t Message, uint32_t Min, uint32_t Max) {
  // A filter lets through the window itself and, when it names a top-level window, everything
  // inside it. Naming a control in the middle of the tree does not bring in that control's own
  // children.
  if (Filter && Target != Filter && TopLevelOf(_System, Target) != Filter) return false;
  // Two zeros mean no range; otherwise both ends are included.
  return (Min == 0 && Max == 0) || (Message >= Min && Message <= Max);
}

// The point inside the clip rectangle nearest to it. The caller holds the mutex.
POINT Confine(const FWindowSystem& _System, POINT _Point) {
  const RECT& Clip = _System.CursorClip;
  // An empty or inverted clip is ignored, which also spares std::clamp a lower bound above its
  // upper one. The right and bottom edges lie outside: with a clip from 0 to 100, x 150 becomes
  // 99.
  if (_System.bCursorClipped && Clip.right > Clip.left && Clip.bottom > Clip.top) {
    _Point.x = std::clamp(_Point.x, Clip.left, Clip.right - 1);
    _Point.y = std::clamp(_Point.y, Clip.top, Clip.bottom - 1);
  }
  return _Point;
}

// The generic code of a left or right Shift, Ctrl or Alt key, as key messages carry it.
uint32_t MessageVirtualKey(uint32_t _Key) {
  switch (_Key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      // Cuts the code to one byte, so the result can index the 256-entry key tables.
      return _Key & 0xFF;
  }
}

bool IsAltKey(uint32_t _Key) { return _Key == VK_MENU || _Key == VK_LMENU || _Key == VK_RMENU; }

// What taking an input changes besides the message: the keys down, the cursor, the buttons down,
// a raw input record. Applied only when the input is used up, so that a look at the queue changes
// nothing.
struct FInputEffect {
  bool bKey = false;
  uint32_t Key = 0;
  bool bKeyDown = false;
  bool bCursor = false;
  POINT Cursor;
  bool bButtons = false;
  // The full set after the change, not just the button that changed.
  uint32_t ButtonsDown = 0;
  bool bRaw = false;
  RAWINPUT Record;
  // What the mouse itself reported.
  bool bMouse = false;
  int32_t MouseDx = 0;
  int32_t MouseDy = 0;
  // In units of WHEEL_DELTA, not in notches.
  int32_t Wheel = 0;
};

// The keys down with the effect's key changed. The caller holds the mutex.
void SetKeyDown(bool (&_Keys)[256], uint32_t _Key, bool _bDown) {
  // The key must already be below 256; MakeKeyMessage masks it.
  _Keys[_Key] = _bDown;
  const uint32_t Generic = MessageVirtualKey(_Key);
  if (Generic != _Key) {
    const bool bLeft = _Key == VK_LSHIFT || _Key == VK_LCONTROL || _Key == VK_LMENU;
    // The generic key stays down while either side is. With both Shifts held, letting go of the
    // left clears VK_LSHIFT but VK_SHIFT stays set because VK_RSHIFT is. The left and right codes
    // of each pair are neighbours, hence the +1 and -1.
    _Keys[Generic] = _Keys[_Key] || _Keys[bLeft ? _Key + 1 : _Key - 1];
  }
}

// Marks a key pressed for GetAsyncKeyState, with its side-less code.
void MarkKeyPressed(FWindowSystem& _System, uint32_t _Key) {
  // The mark stays after the key is released, so a short press between two reads of
  // GetAsyncKeyState is not lost.
  _System.KeysUnseen[_Key] = true;
  _System.KeysUnseen[MessageVirtualKey(_Key)] = true;
}

// Carries out what InputMessage worked out. TakeMessage calls it under the mutex, when an input is
// removed or turns out to reach no window.
void ApplyInputEffect(FWindowSystem& _System, const FInputEffect& _Effect) {
  if (_Effect.bKey) {
    SetKeyDown(_System.KeysDown, _Effect.Key, _Effect.bKeyDown);
    if (_Effect.bKeyDown) MarkKeyPressed(_System, _Effect.Key);
  }
  if (_Effect.bCursor) _System.Cursor = _Effect.Cursor;
  if (_Effect.bButtons) {
    static const std::pair<uint32_t, uint32_t> Buttons[] = {
        {MK_LBUTTON, VK_LBUTTON}, {MK_RBUTTON, VK_RBUTTON}, {MK_MBUTTON, VK_MBUTTON},
        {MK_XBUTTON1, VK_XBUTTON1}, {MK_XBUTTON2, VK_XBUTTON2}};
    for (const auto& [Flag, Key] : Buttons) {
      const bool bDown = (_Effect.ButtonsDown & Flag) != 0;
      // Compares with the old button set, so only a fresh press is marked, not a button that stays
      // held. The old set must therefore not be replaced until the loop is done.
      if (bDown && !(_System.ButtonsDown & Flag)) MarkKeyPressed(_System, Key);
      _System.KeysDown[Key] = bDown;
    }
    _System.ButtonsDown = _Effect.ButtonsDown;
  }
  // The observer runs with the mutex held, so it must not call a function of this layer that locks
  // it.
  if (_Effect.bMouse && _System.MouseObserver) _System.MouseObserver(_Effect.MouseDx, _Effect.MouseDy, _Effect.Wheel);
  if (_Effect.bRaw) {
    // The handle given here is the one InputMessage put into the message's lParam; they agree
    // because both happen within one hold of the mutex.
    _System.RawRecords.emplace_back(_System.NextRawHandle++, _Effect.Record);
    if (_System.RawRecords.size() > RawInputKept) _System.RawRecords.pop_front();
  }
}

// A key's message and its effect on the keys down. The caller holds the mutex.
void MakeKeyMessage(const FWindowSystem& _System, const FInput& _Input, MSG& _Out, FInputEffect& _Effect) {
  const bool bDown = _Input.Kind == FInput::KeyDown;
  const uint32_t Key = _Input.Key & 0xFF;
  const bool bWasDown = _System.KeysDown[Key];
  // The change is tried on a copy, so that a mere look at the queue leaves the real key table
  // alone while the message already shows the state after the key.
  bool Keys[256];
  std::copy(std::begin(_System.KeysDown), std::end(_System.KeysDown), Keys);
  SetKeyDown(Keys, Key, bDown);
  _Effect.bKey = true;
  _Effect.Key = Key;
  _Effect.bKeyDown = bDown;
  // The key itself is tested as well, because on the release of Alt the copied table already shows
  // it up and the message must still be a system one.
  const bool bAlt = _Input.bAlt || Keys[VK_MENU] || IsAltKey(Key);
  // F10 gives a system message without Alt, but it does not get the Alt flag set below.
  const bool bSystem = bAlt || Key == VK_F10;
  _Out.message = bSystem ? (bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (bDown ? WM_KEYDOWN : WM_KEYUP);
  _Out.wParam = MessageVirtualKey(Key);
  const uint32_t Scan = MapVirtualKey(Key, MAPVK_VK_TO_VSC_EX);
  // The low word is the repeat count, here 1, and the scan code goes into bits 16 to 23: scan code
  // 0x1E gives 0x001E0001.
  LPARAM LParam = 1 | (LPARAM)((Scan & 0xFF) << 16);
  // An extended key has 0xE0 in the upper byte of its scan code. The message carries only the
  // lower byte, so this flag is what tells such a key from its plain twin.
  if ((Scan & 0xFF00) == 0xE000) LParam |= KF_EXTENDED_LPARAM;
  if (bAlt) LParam |= KF_ALTDOWN_LPARAM;
  // Says that the key was down before. It is clear on a first press, set when a held key is
  // pressed again, and set on each release.
  if (!bDown || bWasDown) LParam |= KF_REPEAT_LPARAM;
  if (!bDown) LParam |= KF_UP_LPARAM;
  _Out.lParam = LParam;
}

// The logical button of a physical one, with the message of its press or release and its MK_ flag.
struct FButtonMessage {
  uint32_t Down;
  uint32_t Up;
  uint32_t Flag;
  // Goes into the high word of wParam to tell the two extra buttons apart, as they share one
  // message; 0 for the others.
  uint32_t XButton;
};

FButtonMessage ButtonMessageOf(EUserMouseButton _Button, bool _bSwapped) {
  switch (_Button) {
    case UserButton_Left:
    case UserButton_Right:
      // True for the left button unswapped and for the right button swapped. With the buttons
      // swapped, a physical left press gives WM_RBUTTONDOWN and MK_RBUTTON.
      if ((_Button == UserButton_Left) != _bSwapped) return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0};
      return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0};
    case UserButton_Middle:
      return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0};
    case UserButton_X1:
      return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1};
    case UserButton_X2:
    default:
      return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, XBUTTON2};
  }
}

// The mouse's buttons and keys as mouse messages carry them. The caller holds the mutex.
uint32_t MouseKeyFlags(const FWindowSystem& _System, uint32_t _ButtonsDown) {
  // The buttons are passed in and not read from the system, because a button message has to carry
  // the set after its own press or release, which is not stored yet.
  uint32_t Flags = _ButtonsDown;
  if (_System.KeysDown[VK_SHIFT]) Flags |= MK_SHIFT;
  if (_System.KeysDown[VK_CONTROL]) Flags |= MK_CONTROL;
  return Flags;
}

// The window under a screen point and the point in its client coordinates, as a mouse message's
// target; false over no window. The caller holds the mutex.
bool MouseTarget(FWindowSystem& _System, const POINT& _Point, MSG& _Out) {
  _Out.hwnd = FindWindowAt(_System, _Point);
  const FWindow* Found = _Out.hwnd ? Find(_System, _Out.hwnd) : nullptr;
  if (!Found) return false;
  // Works for controls too, as their rectangles are in screen coordinates. For a window at (100,
  // 50) the screen point (130, 70) becomes (30, 20).
  _Out.lParam = MAKELPARAM(_Point.x - Found->Rect.left, _Point.y - Found->Rect.top);
  return true;
}

// The middle of a window, where clicks on it land; false for no window. The caller holds the mutex.
bool WindowMiddle(FWindowSystem& _System, HWND _Window, POINT& _Point) {
  const FWindow* Target = Find(_System, _Window);
  if (!Target) return false;
  // Rounds by integer division: from 10 to 21 the middle is 15.
  _Point.x = (Target->Rect.left + Target->Rect.right) / 2;
  _Point.y = (Target->Rect.top + Target->Rect.bottom) / 2;
  return true;
}

// The message an input becomes, or false when it reaches no window (it is used up all the same),
// with what taking it changes. The caller holds the mutex.
bool InputMessage(FWindowSystem& _System, const FInput& _Input, MSG& _Out, FInputEffect& _Effect) {
  // Changes nothing in the system but the last error. The effect is filled in before the test for
  // a target window, so input that lands nowhere still moves the cursor or changes the buttons
  // when TakeMessage uses it up.
  _Out = MSG();
  _Effect = FInputEffect();
  switch (_Input.Kind) {
    case FInput::KeyDown:
    case FInput::KeyUp: {
      // May be null when no window is active. The key then reaches nobody, but its effect on the
      // key table still counts.
      _Out.hwnd = FocusWindow(_System);
      MakeKeyMessage(_System, _Input, _Out, _Effect);
      break;
    }
    case FInput::MouseMove:
    case FInput::MouseMoveBy: {
      // Read when the input is taken, so moves queued earlier have already placed the cursor.
      POINT Point = _Input.bAtCursor ? _System.Cursor : _Input.Point;
      if (_Input.Target) {
        // The target was destroyed or is unknown: the input is dropped and the cursor stays.
        if (!WindowMiddle(_System, _Input.Target, Point)) return false;
      } else if (_Input.Kind == FInput::MouseMoveBy) {
        Point.x = _System.Cursor.x + _Input.Point.x;
        Point.y = _System.Cursor.y + _Input.Point.y;
      }
      Point = Confine(_System, Point);
      // A move the cursor cannot follow moves nothing.
      if (_Input.Kind == FInput::MouseMoveBy && Point.x == _System.Cursor.x && Point.y == _System.Cursor.y) {
        return false;
      }
      // Set before the target is looked for, so the cursor also moves over bare screen with no
      // window under it.
      _Effect.bCursor = true;
      _Effect.Cursor = Point;
      if (!MouseTarget(_System, Point, _Out)) return false;
      _Out.message = WM_MOUSEMOVE;
      _Out.wParam = MouseKeyFlags(_System, _System.ButtonsDown);
      break;
    }
    case FInput::ButtonDown:
    case FInput::ButtonUp: {
      POINT Point = _Input.bAtCursor ? _System.Cursor : _Input.Point;
      // A press or release uses its point only to find the window and does not move the cursor.
      // The click functions queue a move first for that.
      if (_Input.Target && !WindowMiddle(_System, _Input.Target, Point)) return false;
      const bool bDown = _Input.Kind == FInput::ButtonDown;
      const FButtonMessage Button = ButtonMessageOf(_Input.Button, _System.bButtonsSwapped);
      _Effect.bButtons = true;
      // Worked out from the stored set, so the press message of a button already includes its own
      // flag and the release message no longer does.
      _Effect.ButtonsDown = bDown ? (_System.ButtonsDown | Button.Flag) : (_System.ButtonsDown & ~Button.Flag);
      if (!MouseTarget(_System, Point, _Out)) return false;
      _Out.message = bDown ? Button.Down : Button.Up;
      _Out.wParam = MAKEWPARAM(MouseKeyFlags(_System, _Effect.ButtonsDown), Button.XButton);
      break;
    }
    case FInput::Wheel: {
      // Goes to the focused window, wherever the cursor is, and lParam holds the cursor in screen
      // coordinates, unlike the client coordinates of the other mouse messages.
      _Effect.bMouse = true;
      _Effect.Wheel = _Input.Item * (int32_t)WHEEL_DELTA;
      _Out.hwnd = FocusWindow(_System);
      _Out.message = WM_MOUSEWHEEL;
      // The high word is read as a signed 16-bit value: -2 notches are -240, stored as 0xFF10.
      _Out.wParam = MAKEWPARAM(MouseKeyFlags(_System, _System.ButtonsDown), (uint32_t)(_Input.Item * (int32_t)WHEEL_DELTA));
      _Out.lParam = MAKELPARAM(_System.Cursor.x, _System.Cursor.y);
      break;
    }
    case FInput::RawMouse: {
      // Set before the checks below, so the observer hears of the movement even when the program
      // did not ask for raw input.
      _Effect.bMouse = true;
      _Effect.MouseDx = _Input.Point.x;
      _Effect.MouseDy = _Input.Point.y;
      if (!_System.bRawMouse) return false;
      // Without a registered target window the record goes to whatever has the focus.
      _Out.hwnd = _System.RawTarget ? _System.RawTarget : FocusWindow(_System);
      if (!_Out.hwnd || !Find(_System, _Out.hwnd)) return false;
      _Effect.bRaw = true;
      _Effect.Record.header.dwType = RIM_TYPEMOUSE;
      _Effect.Record.header.dwSize = sizeof(RAWINPUT);
      _Effect.Record.data.mouse.lLastX = _Input.Point.x;
      _Effect.Record.data.mouse.lLastY = _Input.Point.y;
      _Out.message = WM_INPUT;
      // The handle the record gets when the input is taken.
      _Out.lParam = (LPARAM)_System.NextRawHandle;
      // Leaves before the test at the end of the function, so raw input is also delivered to a
      // disabled window.
      return true;
    }
    case FInput::ChooseItem: {
      const FWindow* Found = Find(_System, _Input.Target);
      // A hidden or disabled control, or one inside such a parent, cannot be picked from; the
      // input is then dropped.
      if (!Found || !ReachesInput(_System, _Input.Target, true)) return false;
      _Out.hwnd = _Input.Target;
      _Out.message = WM_SYSTEM_CHOOSEITEM;
      _Out.wParam = (WPARAM)_Input.Item;
      return true;
    }
  }
  // Input for a disabled window, or for a control inside one, is dropped here. Its effect still
  // applies.
  return _Out.hwnd && ReachesInput(_System, _Out.hwnd, false);
}

// The thread that takes a window's messages (0 for no window). The caller holds the mutex.
uint32_t ThreadOf(FWindowSystem& _System, HWND Window) {
  // Looks the handle up directly, so an unknown window gives 0 without touching the last error.
  auto Found = _System.Windows.find((uintptr_t)Window);
  return Found == _System.Windows.end() ? 0 : Found->second.Thread;
}

// The calling thread's next message by the taking order. The caller holds the mutex.
bool TakeMessage(FWindowSystem& _System, MSG* _Out, HWND _Filter, uint32_t _Min, uint32_t _Max, bool _bRemove) {
  // Tries three sources in order: messages posted to this thread, the user's input, then windows
  // that need painting. The first match is returned and, with _bRemove, taken out. _Out may be
  // null to ask only whether there is something.
  const uint32_t Thread = CurrentThread();
  // Merely looking gives a thread its queue, after which PostThreadMessage accepts it.
  _System.QueueThreads.insert(Thread);
  for (auto It = _System.Queue.begin(); It != _System.Queue.end(); ++It) {
    if (It->Thread != Thread) continue;
    const MSG& Queued = It->Message;
    // Messages without a window (WM_QUIT, thread messages) come only to an unfiltered look.
    if (!Queued.hwnd ? (_Filter || !MatchesFilter(_System, HWND{}, HWND{}, Queued.message, _Min, _Max))
                     : !MatchesFilter(_System, Queued.hwnd, _Filter, Queued.message, _Min, _Max)) {
      continue;
    }
    if (_Out) *_Out = Queued;
    // Queued refers into the erased entry, so the copy above must come first; returning at once
    // also avoids using the dead iterator.
    if (_bRemove) _System.Queue.erase(It);
    return true;
  }
  while (!_System.Input.empty()) {
    MSG Message;
    FInputEffect Effect;
    // The message is made afresh at each look, so an input that was only peeked at can go to
    // another window later if the focus or the windows have changed.
    const bool bReaches = InputMessage(_System, _System.Input.front(), Message, Effect);
    // Input for another thread's window waits for that thread, and so does the input after it.
    if (bReaches && ThreadOf(_System, Message.hwnd) != Thread) break;
    // Stops and does not search further back: later input must not overtake the user's earlier
    // actions.
    if (bReaches && !MatchesFilter(_System, Message.hwnd, _Filter, Message.message, _Min, _Max)) break;
    // Input that reaches no window is used up even by a look that removes nothing, as it would
    // otherwise block the queue for good. The loop then goes on to the next input.
    if (_bRemove || !bReaches) {
      ApplyInputEffect(_System, Effect);
      _System.Input.pop_front();
    }
    if (!bReaches) continue;
    if (_Out) *_Out = Message;
    return true;
  }
  // Paint messages are not queued but derived from bInvalid, after everything else has been
  // served. Removing has no meaning here: the same window is reported again until ValidateRect
  // clears the flag.
  for (HWND Top : _System.ZOrder) {
    std::vector<HWND> Pending = {Top};
    while (!Pending.empty()) {
      // Takes the newest entry first, so a parent comes before its children and the last child
      // made before the earlier ones.
      const HWND Window = Pending.back();
      Pending.pop_back();
      const FWindow* Found = Find(_System, Window);
      if (!Found) continue;
      if (Found->bInvalid && Found->bVisible && Found->Thread == Thread &&
          MatchesFilter(_System, Window, _Filter, WM_PAINT, _Min, _Max)) {
        if (_Out) {
          *_Out = MSG();
          _Out->hwnd = Window;
          _Out->message = WM_PAINT;
        }
        return true;
      }
      Pending.insert(Pending.end(), Found->Children.begin(), Found->Children.end());
    }
  }
  return false;
}

// Hands out a copy of the pointer so that the caller can run the procedure without the mutex.
WNDPROC ProcOf(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found ? Found->Proc : nullptr;
}

void QueueInput(const FInput& _Input) {
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    S.Input.push_back(_Input);
  }
  // Signalled after the lock is gone, so a woken thread does not run straight into a held mutex.
  S.Posted.notify_all();
}

// Asks the headless user to act; true when something is there to take afterwards.
bool AskUser() {
  FWindowSystem& S = System();
  FHeadlessUser* User = nullptr;
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    User = S.User;
  }
  // Act runs without the mutex because it may queue input or call other functions here. The user
  // object has to outlive any call still running, even after it was replaced.
  return User && User->Act();
}

// The system's notes to a window of its own changes, sent once the window layer's lock is let go:
// the procedure may call the layer again.
void SendPlacementMessages(HWND Window, bool _bMoved, bool _bSized) {
  if (!_bMoved && !_bSized) return;
  WNDPROC Proc = nullptr;
  POINT Origin;
  int32_t Width = 0;
  int32_t Height = 0;
  WPARAM SizeKind = SIZE_RESTORED;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    const FWindow* Found = Find(S, Window);
    if (!Found) return;
    // Everything the messages need is copied under the lock, because the window may change or
    // vanish once it is released.
    Proc = Found->Proc;
    const POINT Parent = ParentOrigin(S, Found->Parent);
    // WM_MOVE reports a control's place relative to its parent, so the parent's origin is taken
    // off again.
    Origin.x = Found->Rect.left - Parent.x;
    Origin.y = Found->Rect.top - Parent.y;
    Width = Found->Rect.right - Found->Rect.left;
    Height = Found->Rect.bottom - Found->Rect.top;
    SizeKind = Found->bMinimized ? SIZE_MINIMIZED : Found->bMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  }
  if (!Proc) return;
  if (_bMoved) Proc(Window, WM_MOVE, 0, MAKELPARAM(Origin.x, Origin.y));
  if (_bSized) {
    // The stored rectangle does not shrink when a window is minimised, but the program is told a
    // size of 0 by 0.
    if (SizeKind == SIZE_MINIMIZED) Width = Height = 0;
    Proc(Window, WM_SIZE, SizeKind, MAKELPARAM(Width, Height));
  }
}

// Tells the window that loses activation before the one that gains it, and nothing if they are the
// same. It must be called without the mutex, as it sends messages.
void SendActivationMessages(HWND _Previous, HWND _Active) {
  if (_Previous == _Active) return;
  // The old window may have been destroyed in the meantime.
  if (_Previous && IsWindow(_Previous)) {
    SendMessage(_Previous, WM_NCACTIVATE, FALSE_WPARAM, 0);
    // The high word tells whether the window is minimised; lParam names the other window of the
    // change.
    SendMessage(_Previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(_Previous) ? 1 : 0), (LPARAM)_Active);
  }
  if (_Active) {
    SendMessage(_Active, WM_NCACTIVATE, TRUE_WPARAM, 0);
    SendMessage(_Active, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(_Active) ? 1 : 0), (LPARAM)_Previous);
  }
}

}  // namespace

// ---- window classes ----

bool RegisterClassEx(const WNDCLASSEX* Class) {
  if (!Class || !Class->lpszClassName || !*Class->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string Name = Lower(Class->lpszClassName);
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Names are compared in lower case, and a built-in control's name cannot be taken either.
  if (S.Classes.count(Name) || FindSystemClassProc(Name)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return false;
  }
  FClass Registered;
  Registered.Info = *Class;
  Registered.Name = Class->lpszClassName;
  Registered.Info.lpszClassName = nullptr;  // the caller's text may not outlive the call
  Registered.Proc = Class->lpfnWndProc;
  S.Classes[Name] = Registered;
  return true;
}

bool UnregisterClass(const char* ClassName, void* /*Instance*/) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Windows already made from the class go on working, since each holds its own copy of the
  // procedure.
  if (S.Classes.erase(Lower(ClassName)) == 0) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return false;
  }
  return true;
}

bool GetClassInfoEx(void* /*Instance*/, const char* ClassName, WNDCLASSEX* Class) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  auto Found = S.Classes.find(Lower(ClassName));
  if (Found == S.Classes.end() || !Class) {
    // With both an unknown class and a null Class, the unknown class is the error reported.
    SetLastError(Found == S.Classes.end() ? (uint32_t)ERROR_CLASS_DOES_NOT_EXIST : (uint32_t)ERROR_INVALID_PARAMETER);
    return false;
  }
  *Class = Found->second.Info;
  // The copy's lpszClassName is null, as registration cleared it.
  return true;
}

// Makes an icon id known, so that LoadIcon succeeds for it.
void RegisterIconResource(uint32_t Id) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Icons.insert(Id);
}

uintptr_t LoadIcon(void* Instance, uint32_t Id) {
  // The system's application icon needs no registration, but only when no instance is given.
  if (!Instance && Id == IDI_APPLICATION) return 0x3F000 + Id;
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if (!S.Icons.count(Id)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // The handle is just a number built from the id, with no image behind it: id 101 gives 0x30065.
  return 0x30000 + Id;
}

uintptr_t LoadCursor(void* /*Instance*/, uint32_t Id) {
  static const uint32_t SystemCursors[] = {IDC_ARROW, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                                           IDC_SIZENS, IDC_SIZEALL, IDC_HAND};
  // Only the listed system cursors exist; any other id fails, whatever the instance.
  if (std::find(std::begin(SystemCursors), std::end(SystemCursors), Id) == std::end(SystemCursors)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return 0x38000 + Id;
}

// ---- windows ----

HWND CreateWindowEx(uint32_t ExStyle, const char* ClassName, const char* WindowName, uint32_t Style, int32_t X,
                    int32_t Y, int32_t Width, int32_t Height, HWND Parent, void* Menu, void* /*Instance*/,
                    void* /*Param*/) {
  // Makes the window and returns without sending its procedure a message. The class name is
  // matched in lower case, and a name that is neither registered nor built in still gives a
  // window, one without a procedure.
  const std::string Name = Lower(ClassName);
  WNDPROC SystemProc = FindSystemClassProc(Name);
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const bool bChild = (Style & WS_CHILD) != 0;
  // A child needs a living parent. Find has already set the last error.
  if (bChild && !Find(S, Parent)) return HWND{};
  FWindow Window;
  Window.ClassName = ClassName ? ClassName : "";
  Window.Title = WindowName ? WindowName : "";
  Window.Style = Style;
  Window.ExStyle = ExStyle;
  Window.Proc = SystemProc;
  auto Class = S.Classes.find(Name);
  if (Class != S.Classes.end()) Window.Proc = Class->second.Proc;
  Window.bEnabled = (Style & WS_DISABLED) == 0;
  // The creating thread becomes the one that takes the window's messages, and it has a queue from
  // here on.
  Window.Thread = CurrentThread();
  S.QueueThreads.insert(Window.Thread);
  const uintptr_t Handle = S.NextHandle++;
  if (bChild) {
    const POINT Origin = ParentOrigin(S, Parent);
    // X and Y are relative to the parent: (10, 20) in a parent at (100, 50) is stored as (110,
    // 70).
    Window.Rect = MakeRect(Origin.x + X, Origin.y + Y, Width, Height);
    Window.Parent = Parent;
    // For a child the menu argument carries the control's id, as in Win32.
    Window.Id = (intptr_t)(uintptr_t)Menu;
    // Only a child's visibility follows WS_VISIBLE; a top-level window keeps the default and
    // starts visible.
    Window.bVisible = (Style & WS_VISIBLE) != 0;
    Find(S, Parent)->Children.push_back((HWND)Handle);
  } else {
    Window.Rect = MakeRect(X, Y, Width, Height);
    Window.NormalRect = Window.Rect;
    // A new top-level window goes in front of the others but is not made active; ShowWindow does
    // that.
    S.ZOrder.insert(S.ZOrder.begin(), (HWND)Handle);
  }
  S.Windows.emplace(Handle, std::move(Window));
  return (HWND)Handle;
}

// Destroys the children first, then sends WM_DESTROY, then removes the window, so the procedure
// can still use its own handle during that message. The lock is let go in between because the
// procedures may call back in.
bool DestroyWindow(HWND Window) {
  std::vector<HWND> Children;
  WNDPROC Proc = nullptr;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    const FWindow* Found = Find(S, Window);
    if (!Found) return false;
    // A copy is needed: each destroyed child removes itself from its parent's list while the loop
    // below runs.
    Children = Found->Children;
    Proc = Found->Proc;
  }
  for (HWND Child : Children) DestroyWindow(Child);
  if (Proc) Proc(Window, WM_DESTROY, 0, 0);
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FWindow* Found = Find(S, Window);
    // The procedure may have destroyed the window itself while handling WM_DESTROY; the work is
    // then done already.
    if (!Found) return true;
    if (FWindow* Parent = Found->Parent ? Find(S, Found->Parent) : nullptr) {
      Parent->Children.erase(std::remove(Parent->Children.begin(), Parent->Children.end(), Window),
                             Parent->Children.end());
    }
    S.Windows.erase((uintptr_t)Window);
    S.ZOrder.erase(std::remove(S.ZOrder.begin(), S.ZOrder.end(), Window), S.ZOrder.end());
    // Messages and targeted input still waiting for the window go with it, so nothing is delivered
    // to a dead handle.
    S.Queue.erase(std::remove_if(S.Queue.begin(), S.Queue.end(),
                                 [Window](const FQueued& Q) { return Q.Message.hwnd == Window; }),
                  S.Queue.end());
    S.Input.erase(
        std::remove_if(S.Input.begin(), S.Input.end(), [Window](const FInput& I) { return I.Target == Window; }),
        S.Input.end());
    // No other window is activated in its place.
    if (S.Active == Window) S.Active = HWND{};
    if (S.Focus == Window) S.Focus = HWND{};
  }
  ForgetWindowSurface(Window);
  return true;
}

bool IsWindow(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Unlike Find, this leaves the last error alone for an unknown handle.
  return S.Windows.count((uintptr_t)Window) != 0;
}

HWND GetParent(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  // Null both for a top-level window and for an unknown one; only the latter sets the last error.
  return Found ? Found->Parent : HWND{};
}

std::string GetWindowClassName(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  // Spelled as it was passed to CreateWindowEx, not in lower case.
  return Found ? Found->ClassName : std::string();
}

bool GetWindowRect(HWND Window, RECT* Rect) {
  return ReadWindow(Window, Rect, [](const FWindow& Found, RECT& Out) { Out = Found.Rect; });
}

bool GetClientRect(HWND Window, RECT* Rect) {
  return ReadWindow(Window, Rect, [](const FWindow& Found, RECT& Out) {
    // The same size as the window, moved to the origin, because windows here have no border or
    // title bar.
    Out = MakeRect(0, 0, Found.Rect.right - Found.Rect.left, Found.Rect.bottom - Found.Rect.top);
  });
}

bool ClientToScreen(HWND Window, POINT* Point) {
  return ReadWindow(Window, Point, [](const FWindow& Found, POINT& Out) {
    // One addition is enough even for a nested control, since its rectangle is already in screen
    // coordinates.
    Out.x += Found.Rect.left;
    Out.y += Found.Rect.top;
  });
}

bool ScreenToClient(HWND Window, POINT* Point) {
  return ReadWindow(Window, Point, [](const FWindow& Found, POINT& Out) {
    Out.x -= Found.Rect.left;
    Out.y -= Found.Rect.top;
  });
}

// A null window stands for the screen. From a window at (100, 50) to one at (30, 20) the offset is
// (70, 30), so (5, 5) becomes (75, 35). The offset is returned packed, x in the low word; 0 means
// either an unknown window or no offset.
int32_t MapWindowPoints(HWND From, HWND To, POINT* Points, uint32_t Count) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if ((From && !Find(S, From)) || (To && !Find(S, To))) return 0;
  const POINT FromOrigin = ParentOrigin(S, From);
  const POINT ToOrigin = ParentOrigin(S, To);
  const int32_t Dx = FromOrigin.x - ToOrigin.x;
  const int32_t Dy = FromOrigin.y - ToOrigin.y;
  for (uint32_t Index = 0; Points && Index < Count; ++Index) {
    Points[Index].x += Dx;
    Points[Index].y += Dy;
  }
  return (int32_t)MAKELPARAM(Dx, Dy);
}

bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool /*bRepaint*/) {
  return SetWindowPos(Window, HWND{}, X, Y, Width, Height, SWP_NOZORDER);
}

// X and Y are relative to the parent for a control and to the screen for a top-level window.
// InsertAfter only sets or clears the topmost mark; the order of the windows stays as it was.
bool SetWindowPos(HWND Window, HWND InsertAfter, int32_t X, int32_t Y, int32_t Width, int32_t Height,
                  uint32_t Flags) {
  bool bMoved = false;
  bool bSized = false;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FWindow* Found = Find(S, Window);
    if (!Found) return false;
    const POINT Origin = ParentOrigin(S, Found->Parent);
    const RECT Old = Found->Rect;
    const int32_t Left = (Flags & SWP_NOMOVE) ? Old.left : Origin.x + X;
    const int32_t Top = (Flags & SWP_NOMOVE) ? Old.top : Origin.y + Y;
    const int32_t NewWidth = (Flags & SWP_NOSIZE) ? Old.right - Old.left : Width;
    const int32_t NewHeight = (Flags & SWP_NOSIZE) ? Old.bottom - Old.top : Height;
    // The controls keep their place in the window.
    for (HWND Child : Found->Children) Shift(S, Child, Left - Old.left, Top - Old.top);
    Found = Find(S, Window);
    Found->Rect = MakeRect(Left, Top, NewWidth, NewHeight);
    // The normal rectangle follows only while the window is neither minimised nor maximised;
    // otherwise restoring it would bring back the temporary size.
    if (!Found->Parent && !Found->bMinimized && !Found->bMaximized) Found->NormalRect = Found->Rect;
    if (!(Flags & SWP_NOZORDER)) {
      if (InsertAfter == HWND_TOPMOST) Found->bTopmost = true;
      if (InsertAfter == HWND_NOTOPMOST) Found->bTopmost = false;
    }
    // Compared with the old rectangle, so setting the same place and size again sends no messages.
    bMoved = Found->Rect.left != Old.left || Found->Rect.top != Old.top;
    bSized = Found->Rect.right - Found->Rect.left != Old.right - Old.left ||
             Found->Rect.bottom - Found->Rect.top != Old.bottom - Old.top;
  }
  SendPlacementMessages(Window, bMoved, bSized);
  return true;
}

bool IsWindowTopmost(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found && Found->bTopmost;
}

bool AdjustWindowRect(RECT* Rect, uint32_t /*Style*/, bool /*bMenu*/) {
  if (!Rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The rectangle stays as it is: with no frame, the window and its client area have the same
  // size.
  return true;
}

bool SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement) {
  if (!Placement || Placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const RECT Normal = Placement->rcNormalPosition;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FWindow* Found = Find(S, Window);
    if (!Found) return false;
    // Stored before ShowWindow, whose restoring commands copy it into the window's rectangle.
    // MakeRect turns a negative size into 0.
    Found->NormalRect = MakeRect(Normal.left, Normal.top, Normal.right - Normal.left, Normal.bottom - Normal.top);
  }
  ShowWindow(Window, (int32_t)Placement->showCmd);
  // A window shown normally (or already so) goes to its new normal rectangle.
  if (!IsIconic(Window) && !IsZoomed(Window)) {
    SetWindowPos(Window, HWND{}, Normal.left, Normal.top, Normal.right - Normal.left, Normal.bottom - Normal.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

bool GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement) {
  return ReadWindow(Window, Placement, [](const FWindow& Found, WINDOWPLACEMENT& Out) {
    Out = WINDOWPLACEMENT();
    // Minimised is tested first because a window can carry both flags.
    Out.showCmd = Found.bMinimized ? SW_SHOWMINIMIZED : Found.bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    Out.ptMinPosition.x = Out.ptMinPosition.y = -1;
    Out.ptMaxPosition.x = Out.ptMaxPosition.y = -1;
    Out.rcNormalPosition = Found.Parent ? Found.Rect : Found.NormalRect;
  });
}

bool SetWindowText(HWND Window, const char* Text) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  // Only stores the text: no message is sent and nothing is marked for painting.
  Found->Title = Text ? Text : "";
  return true;
}

std::string GetWindowText(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found ? Found->Title : std::string();
}

bool EnableWindow(HWND Window, bool bEnable) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  const bool bWasDisabled = !Found->bEnabled;
  Found->bEnabled = bEnable;
  // Returns whether the window was disabled before, not whether the call worked, so false also
  // comes back for an unknown window.
  return bWasDisabled;
}

bool IsWindowEnabled(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found && Found->bEnabled;
}

// Returns the previous value. As 0 can be a real value, only the last error tells a failure apart.
intptr_t SetWindowLongPtr(HWND Window, int32_t Index, intptr_t Value) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return 0;
  intptr_t* Slot = Index == GWLP_USERDATA ? &Found->UserData : Index == GWLP_ID ? &Found->Id : nullptr;
  if (Index == GWL_STYLE) {
    const intptr_t Previous = Found->Style;
    Found->Style = (uint32_t)Value;
    return Previous;
  }
  if (Index == GWLP_WNDPROC) {
    const intptr_t Previous = (intptr_t)Found->Proc;
    // The caller can keep the returned old procedure and pass messages on to it, which is how a
    // window is subclassed.
    Found->Proc = (WNDPROC)Value;
    return Previous;
  }
  if (!Slot) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const intptr_t Previous = *Slot;
  *Slot = Value;
  return Previous;
}

intptr_t GetWindowLongPtr(HWND Window, int32_t Index) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  if (!Found) return 0;
  switch (Index) {
    case GWLP_USERDATA:
      return Found->UserData;
    case GWLP_ID:
      return Found->Id;
    case GWL_STYLE:
      return Found->Style;
    case GWLP_WNDPROC:
      return (intptr_t)Found->Proc;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

bool SetProp(HWND Window, const char* Name, void* Value) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  if (!Name || !*Name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Replaces a value of the same name. The pointer is only stored: it is not freed when it is
  // replaced or when the window goes, so the caller stays its owner. Names are case-sensitive,
  // unlike class names.
  Found->Props[Name] = Value;
  return true;
}

void* GetProp(HWND Window, const char* Name) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  if (!Found || !Name) return nullptr;
  auto Prop = Found->Props.find(Name);
  return Prop == Found->Props.end() ? nullptr : Prop->second;
}

void* RemoveProp(HWND Window, const char* Name) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found || !Name) return nullptr;
  auto Prop = Found->Props.find(Name);
  if (Prop == Found->Props.end()) return nullptr;
  void* Value = Prop->second;
  Found->Props.erase(Prop);
  // Given back so that the owner can free it.
  return Value;
}

// Changes flags and rectangle under the lock, then sends the move and size messages, then
// activates the window if the command asks for it. Returns whether the window was visible before.
bool ShowWindow(HWND Window, int32_t Command) {
  // A maximised window covers the work area of its monitor, which is the monitor layer's to tell.
  RECT WorkArea = RECT();
  if (Command == SW_SHOWMAXIMIZED) {
    MONITORINFOEX Info;
    if (GetMonitorInfo(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &Info)) WorkArea = Info.rcWork;
  }
  bool bWasVisible = false;
  bool bTopLevel = false;
  bool bSized = false;
  bool bMoved = false;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FWindow* Found = Find(S, Window);
    if (!Found) return false;
    bWasVisible = Found->bVisible;
    bTopLevel = !Found->Parent;
    const bool bWasMinimized = Found->bMinimized;
    const bool bWasMaximized = Found->bMaximized;
    const RECT Old = Found->Rect;
    switch (Command) {
      case SW_HIDE:
        Found->bVisible = false;
        break;
      case SW_SHOW:
        Found->bVisible = true;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        Found->bVisible = true;
        // The rectangle and bMaximized are left alone, so only the flag shows that the window is
        // minimised.
        Found->bMinimized = true;
        break;
      case SW_SHOWMAXIMIZED:
        Found->bVisible = true;
        Found->bMinimized = false;
        // Children cannot be maximised; for them the command only shows them and clears the
        // minimised flag.
        if (bTopLevel) {
          Found->bMaximized = true;
          Found->Rect = WorkArea;
        }
        break;
      default:  // the normal and restoring commands
        Found->bVisible = true;
        Found->bMinimized = false;
        if (bTopLevel) {
          Found->bMaximized = false;
          Found->Rect = Found->NormalRect;
        }
        break;
    }
    // The controls keep their place in the window.
    const RECT New = Found->Rect;
    for (HWND Child : Found->Children) Shift(S, Child, New.left - Old.left, New.top - Old.top);
    bMoved = New.left != Old.left || New.top != Old.top;
    // A change of state counts as a change of size even when the rectangle is the same, so
    // minimising does send WM_SIZE.
    bSized = bWasMinimized != Found->bMinimized || bWasMaximized != Found->bMaximized ||
             New.right - New.left != Old.right - Old.left || New.bottom - New.top != Old.bottom - Old.top;
  }
  SendPlacementMessages(Window, bMoved, bSized);
  // Hiding, SW_MINIMIZE and SW_SHOWMINNOACTIVE leave the active window as it is.
  const bool bActivates = Command == SW_SHOWNORMAL || Command == SW_SHOW || Command == SW_SHOWMINIMIZED ||
                          Command == SW_SHOWMAXIMIZED || Command == SW_RESTORE;
  if (bTopLevel && bActivates) SetActiveWindow(Window);
  return bWasVisible;
}

bool IsWindowVisible(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found && Found->bVisible;
}

bool IsIconic(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  return Found && Found->bMinimized;
}

bool IsZoomed(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  // A maximised window that is minimised at the moment does not count as zoomed.
  return Found && Found->bMaximized && !Found->bMinimized;
}

// Activates the top-level window that holds the given one and brings it to the front; null leaves
// no window active. Returns the window active before, so null can mean that there was none or that
// the handle is unknown.
HWND SetActiveWindow(HWND Window) {
  HWND Previous{};
  HWND Top{};
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    if (Window && !Find(S, Window)) return HWND{};
    Top = Window ? TopLevelOf(S, Window) : HWND{};
    Previous = S.Active;
    S.Active = Top;
    if (Top) BringToTop(S, Top);
  }
  // Sent after the lock is released, as both procedures may call back in.
  SendActivationMessages(Previous, Top);
  return Previous;
}

HWND GetActiveWindow() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.Active;
}

// There is one active window for the whole process, so it is also the foreground window.
HWND GetForegroundWindow() { return GetActiveWindow(); }

bool SetForegroundWindow(HWND Window) {
  if (!IsWindow(Window)) return false;
  SetActiveWindow(Window);
  return true;
}

HWND SetFocus(HWND Window) {
  HWND Previous{};
  HWND PreviousActive{};
  HWND Active{};
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    // Read before the change and through FocusWindow, so the caller gets the window that really
    // had the input and not a stale entry.
    Previous = FocusWindow(S);
    if (Window && !Find(S, Window)) return HWND{};
    S.Focus = Window;
    PreviousActive = Active = S.Active;
    // Giving a control the focus also activates its top-level window. With null the active window
    // stays and receives the keys itself.
    if (Window) {
      Active = S.Active = TopLevelOf(S, Window);
      BringToTop(S, S.Active);
    }
  }
  SendActivationMessages(PreviousActive, Active);
  return Previous;
}

HWND GetFocus() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return FocusWindow(S);
}

HWND WindowFromPoint(POINT Point) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return FindWindowAt(S, Point);
}

// ---- messages ----

LRESULT SendMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  // Runs the procedure at once on the calling thread, even when the window belongs to another one.
  // An unknown window gives 0.
  const WNDPROC Proc = ProcOf(Window);
  return Proc ? Proc(Window, Message, WParam, LParam) : 0;
}

// Closing runs in steps, each sent to the window's own procedure so that the program can step in:
// Alt+F4 gives WM_SYSCOMMAND with SC_CLOSE, that gives WM_CLOSE, and that destroys the window.
LRESULT DefWindowProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  switch (Message) {
    case WM_CLOSE:
      DestroyWindow(Window);
      return 0;
    case WM_SYSKEYDOWN: {
      // The system command belongs to the top-level window, whichever control had the key.
      HWND Top = Window;
      for (HWND Parent = GetParent(Top); Parent; Parent = GetParent(Top)) Top = Parent;
      if (WParam == VK_F4 && (LParam & KF_ALTDOWN_LPARAM)) SendMessage(Top, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command and are masked off before comparing.
      if ((WParam & 0xFFF0) == SC_CLOSE) SendMessage(Window, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT:
      // Without this a window that does not paint itself would be given WM_PAINT again and again.
      ValidateRect(Window, nullptr);
      return 0;
    default:
      return 0;
  }
}

LRESULT DispatchMessage(const MSG* Message) {
  // Thread messages have no window and are left to the message loop itself.
  if (!Message || !Message->hwnd) return 0;
  return SendMessage(Message->hwnd, Message->message, Message->wParam, Message->lParam);
}

// Makes no character messages: programs get only the key messages.
bool TranslateMessage(const MSG* /*Message*/) { return false; }

// Puts WM_QUIT behind what was already posted to this thread. It belongs to no window, so a look
// filtered by window does not find it.
void PostQuitMessage(int32_t ExitCode) {
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FQueued Quit;
    Quit.Message.message = WM_QUIT;
    Quit.Message.wParam = (WPARAM)ExitCode;
    Quit.Thread = CurrentThread();
    S.QueueThreads.insert(Quit.Thread);
    S.Queue.push_back(Quit);
  }
  S.Posted.notify_all();
}

bool PostThreadMessage(uint32_t ThreadId, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    // A thread has a queue once it has made a window, looked for messages or posted a quit
    // message. Before that the call is refused.
    if (!S.QueueThreads.count(ThreadId)) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return false;
    }
    FQueued Posted;
    Posted.Message.message = Message;
    Posted.Message.wParam = WParam;
    Posted.Message.lParam = LParam;
    Posted.Thread = ThreadId;
    S.Queue.push_back(Posted);
  }
  S.Posted.notify_all();
  return true;
}

uint32_t GetCurrentThreadId() { return CurrentThread(); }

uint32_t GetWindowThreadId(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return ThreadOf(S, Window);
}

bool PostMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    const FWindow* Found = Find(S, Window);
    if (!Found) return false;
    FQueued Posted;
    Posted.Message.hwnd = Window;
    Posted.Message.message = Message;
    Posted.Message.wParam = WParam;
    Posted.Message.lParam = LParam;
    // The thread is stored with the message, so finding a thread's messages needs no window
    // lookup.
    Posted.Thread = Found->Thread;
    S.Queue.push_back(Posted);
  }
  S.Posted.notify_all();
  return true;
}

bool PeekMessage(MSG* Message, HWND Window, uint32_t MinMessage, uint32_t MaxMessage, uint32_t RemoveFlags) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Does not wait. Without PM_REMOVE a message stays, yet input that reaches no window is used up
  // even then.
  return TakeMessage(S, Message, Window, MinMessage, MaxMessage, (RemoveFlags & PM_REMOVE) != 0);
}

bool GetMessage(MSG* Message, HWND Window, uint32_t MinMessage, uint32_t MaxMessage) {
  MSG Taken;
  // Takes a message if there is one, else lets the headless user act and looks again, else sleeps.
  // The user is asked only when this thread has nothing left to take.
  for (;;) {
    if (PeekMessage(&Taken, Window, MinMessage, MaxMessage, PM_REMOVE)) break;
    if (AskUser()) continue;
    FWindowSystem& S = System();
    std::unique_lock<std::mutex> Lock(S.Mutex);
    // The condition only looks and removes nothing; the message is taken by the PeekMessage at the
    // top of the loop. If another change makes it vanish in between, the loop simply goes on.
    S.Posted.wait(Lock, [&] { return TakeMessage(S, nullptr, Window, MinMessage, MaxMessage, false); });
  }
  if (Message) *Message = Taken;
  // False ends the usual message loop; WM_QUIT itself is still copied out, with the exit code in
  // wParam.
  return Taken.message != WM_QUIT;
}

bool WaitMessage() {
  for (;;) {
    // The message found stays where it is for a later GetMessage or PeekMessage.
    if (PeekMessage(nullptr, HWND{}, 0, 0, PM_NOREMOVE)) return true;
    if (AskUser()) continue;
    FWindowSystem& S = System();
    std::unique_lock<std::mutex> Lock(S.Mutex);
    S.Posted.wait(Lock, [&] { return TakeMessage(S, nullptr, HWND{}, 0, 0, false); });
    return true;
  }
}

// ---- painting ----

bool InvalidateRect(HWND Window, const RECT* Rect, bool bErase) {
  // No window means all top-level windows, but not their controls. The list is copied first
  // because each inner call takes the mutex itself.
  if (!Window) {
    std::vector<HWND> TopLevel;
    {
      FWindowSystem& S = System();
      std::lock_guard<std::mutex> Lock(S.Mutex);
      TopLevel = S.ZOrder;
    }
    for (HWND Each : TopLevel) InvalidateRect(Each, nullptr, bErase);
    return true;
  }
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    FWindow* Found = Find(S, Window);
    if (!Found) return false;
    const RECT Client = MakeRect(0, 0, Found->Rect.right - Found->Rect.left, Found->Rect.bottom - Found->Rect.top);
    RECT Area = Rect ? *Rect : Client;
    Area.left = std::max(Area.left, Client.left);
    Area.top = std::max(Area.top, Client.top);
    Area.right = std::min(Area.right, Client.right);
    Area.bottom = std::min(Area.bottom, Client.bottom);
    // Nothing of the area lies inside the window, so there is nothing to paint; this is no error.
    if (Area.right <= Area.left || Area.bottom <= Area.top) return true;
    if (!Found->bInvalid) {
      Found->Invalid = Area;
      Found->bInvalid = true;
    } else {
      // Only one bounding rectangle is kept: (0, 0, 10, 10) and (50, 50, 60, 60) together make (0,
      // 0, 60, 60).
      Found->Invalid.left = std::min(Found->Invalid.left, Area.left);
      Found->Invalid.top = std::min(Found->Invalid.top, Area.top);
      Found->Invalid.right = std::max(Found->Invalid.right, Area.right);
      Found->Invalid.bottom = std::max(Found->Invalid.bottom, Area.bottom);
    }
  }
  // Wakes a thread asleep in GetMessage, which can now derive a WM_PAINT from the flag.
  S.Posted.notify_all();
  return true;
}

bool ValidateRect(HWND Window, const RECT* /*Rect*/) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  // Validating a part validates the bounding rectangle as a whole.
  Found->bInvalid = false;
  return true;
}

bool GetUpdateRect(HWND Window, RECT* Rect, bool /*bErase*/) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  if (!Found) return false;
  if (Rect) *Rect = Found->bInvalid ? Found->Invalid : RECT();
  return Found->bInvalid;
}

bool UpdateWindow(HWND Window) {
  if (!IsWindow(Window)) return false;
  // Sends the message directly, ahead of everything in the queue. The window stays invalid until
  // its procedure validates it.
  if (GetUpdateRect(Window, nullptr, false)) SendMessage(Window, WM_PAINT, 0, 0);
  return true;
}

// ---- the state controls keep ----

bool VisitControlState(HWND Window, const std::function<void(FControlState&)>& Visit) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  // Runs with the mutex held: Visit must not call a function here that locks it, and must not keep
  // the reference after it returns.
  Visit(Found->Control);
  return true;
}

std::vector<HWND> GetChildWindows(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  // A copy in the order the children were made, so the caller can walk it while windows come and
  // go.
  return Found ? Found->Children : std::vector<HWND>();
}

// ---- the headless user ----

// ---- hooks ----

namespace {

struct FHook {
  HHOOK Handle{};
  HOOKPROC Proc = nullptr;
};
// Separate from the window system's mutex, and never held while a hook runs, so a hook can call
// CallNextHookEx or unhook itself.
std::mutex GHookMutex;
std::vector<FHook> GKeyboardHooks;  // newest first
uintptr_t GNextHook = 0x20000;
std::atomic<uint32_t> GStartMenuOpens{0};

LRESULT CallHookFrom(size_t _Index, int32_t _Code, WPARAM _WParam, LPARAM _LParam) {
  HOOKPROC Proc = nullptr;
  {
    std::lock_guard<std::mutex> Lock(GHookMutex);
    // Past the last hook there is nobody to ask, and the result 0 lets the key through.
    if (_Index < GKeyboardHooks.size()) Proc = GKeyboardHooks[_Index].Proc;
  }
  return Proc ? Proc(_Code, _WParam, _LParam) : 0;
}

// Asks the low-level keyboard hooks about the user's key; true when one swallowed it.
bool RunKeyboardHooks(uint32_t _Key, bool _bDown, bool _bAlt) {
  {
    std::lock_guard<std::mutex> Lock(GHookMutex);
    if (GKeyboardHooks.empty()) return false;
  }
  // Lives on this stack frame, so a hook must not keep the pointer after it returns.
  KBDLLHOOKSTRUCT Record;
  Record.vkCode = _Key & 0xFF;
  Record.scanCode = MapVirtualKey(Record.vkCode, MAPVK_VK_TO_VSC);
  Record.flags = _bDown ? 0 : LLKHF_UP;
  const bool bSystem = _bAlt || IsAltKey(Record.vkCode);
  const WPARAM Message = bSystem ? (_bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (_bDown ? WM_KEYDOWN : WM_KEYUP);
  // Only the newest hook is called from here. Older ones hear of the key only if it passes the
  // call on with CallNextHookEx.
  return CallHookFrom(0, HC_ACTION, Message, (LPARAM)&Record) != 0;
}

}  // namespace

HHOOK SetWindowsHookEx(int32_t IdHook, HOOKPROC Proc, void* /*Module*/, uint32_t ThreadId) {
  // Low-level keyboard hooks for all threads are the only kind supported.
  if (IdHook != WH_KEYBOARD_LL || !Proc || ThreadId != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HHOOK{};
  }
  std::lock_guard<std::mutex> Lock(GHookMutex);
  FHook Hook;
  Hook.Handle = (HHOOK)GNextHook++;
  Hook.Proc = Proc;
  // Put in front, so the hook set last is asked first.
  GKeyboardHooks.insert(GKeyboardHooks.begin(), Hook);
  return Hook.Handle;
}

bool UnhookWindowsHookEx(HHOOK Hook) {
  std::lock_guard<std::mutex> Lock(GHookMutex);
  for (auto It = GKeyboardHooks.begin(); It != GKeyboardHooks.end(); ++It) {
    if (It->Handle != Hook) continue;
    GKeyboardHooks.erase(It);
    return true;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

LRESULT CallNextHookEx(HHOOK Hook, int32_t Code, WPARAM WParam, LPARAM LParam) {
  size_t Next = 0;
  {
    std::lock_guard<std::mutex> Lock(GHookMutex);
    for (size_t Index = 0; Index < GKeyboardHooks.size(); ++Index) {
      // One past the caller's own place, so 0 is left to mean an unknown hook. With hooks C, B, A
      // in the list, B is at index 1 and the call goes on to A at index 2.
      if (GKeyboardHooks[Index].Handle == Hook) Next = Index + 1;
    }
    if (Next == 0) return 0;
  }
  return CallHookFrom(Next, Code, WParam, LParam);
}

uint32_t GetStartMenuOpenCount() { return GStartMenuOpens.load(); }

// ---- capture, the cursor's shape, the live key state ----

HWND SetCapture(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const HWND Previous = S.Capture;
  // An unknown or null window leaves the present capture in place.
  if (Find(S, Window)) S.Capture = Window;
  return Previous;
}

bool ReleaseCapture() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.Capture = HWND{};
  return true;
}

HWND GetCapture() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // DestroyWindow does not clear the capture, so a window that is gone is dropped here, on the
  // next question.
  if (S.Capture && S.Windows.find((uintptr_t)S.Capture) == S.Windows.end()) S.Capture = HWND{};
  return S.Capture;
}

uintptr_t SetCursor(uintptr_t Cursor) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const uintptr_t Previous = S.CursorShape;
  S.CursorShape = Cursor;
  return Previous;
}

uintptr_t GetCursor() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.CursorShape;
}

int16_t GetAsyncKeyState(int32_t VirtualKey) {
  if (VirtualKey < 0 || VirtualKey > 255) return 0;
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Reading clears the mark of this one code. A key pressed and released since the last read gives
  // 0x8001 once and then 0; a held key gives 0x8001 and then 0x8000. VK_SHIFT and VK_LSHIFT have
  // separate marks.
  const bool bPressed = S.KeysUnseen[VirtualKey];
  S.KeysUnseen[VirtualKey] = false;
  return (int16_t)((S.KeysDown[VirtualKey] || bPressed ? 0x8000 : 0) | (bPressed ? 0x0001 : 0));
}

int16_t GetKeyState(int32_t VirtualKey) {
  if (VirtualKey < 0 || VirtualKey > 255) return 0;
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Only the down bit is given; no toggle state is kept. The table changes as input is taken, so a
  // key still waiting in the queue does not show.
  return (int16_t)(S.KeysDown[VirtualKey] ? 0x8000 : 0);
}

void SetUserMouseObserver(FUserMouseObserver Observer) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Stays set through ResetWindows; pass null to remove it.
  S.MouseObserver = Observer;
}

FHeadlessUser* SetHeadlessUser(FHeadlessUser* User) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FHeadlessUser* Previous = S.User;
  // The pointer is not owned and stays set through ResetWindows. The previous user is returned so
  // that a caller can put it back.
  S.User = User;
  return Previous;
}

void UserKeyDown(uint32_t VirtualKey, bool bAlt) {
  // The hooks run at once, on the thread of the caller and before anything is queued. A key they
  // swallow reaches neither a window nor the key table.
  if (RunKeyboardHooks(VirtualKey, true, bAlt)) return;
  FInput Input;
  Input.Kind = FInput::KeyDown;
  Input.Key = VirtualKey;
  Input.bAlt = bAlt;
  QueueInput(Input);
}

void UserKeyUp(uint32_t VirtualKey, bool bAlt) {
  if (RunKeyboardHooks(VirtualKey, false, bAlt)) return;
  // Counted only when no hook swallowed the release.
  if (VirtualKey == VK_LWIN || VirtualKey == VK_RWIN) GStartMenuOpens.fetch_add(1);
  FInput Input;
  Input.Kind = FInput::KeyUp;
  Input.Key = VirtualKey;
  Input.bAlt = bAlt;
  QueueInput(Input);
}

void UserPressKey(uint32_t VirtualKey, bool bAlt) {
  UserKeyDown(VirtualKey, bAlt);
  UserKeyUp(VirtualKey, bAlt);
}

void UserMoveMouse(int32_t X, int32_t Y) {
  FInput Input;
  Input.Kind = FInput::MouseMove;
  Input.Point.x = X;
  Input.Point.y = Y;
  QueueInput(Input);
}

void UserMoveMouseBy(int32_t Dx, int32_t Dy) {
  // One movement gives two inputs: the raw one first, with the full offset, then the cursor's,
  // which is held inside the clip. At the edge of the clip the raw movement still arrives though
  // the cursor stands still.
  FInput Input;
  Input.Kind = FInput::RawMouse;
  Input.Point.x = Dx;
  Input.Point.y = Dy;
  QueueInput(Input);
  Input.Kind = FInput::MouseMoveBy;
  QueueInput(Input);
}

void UserMouseButton(EUserMouseButton Button, bool bDown) {
  FInput Input;
  Input.Kind = bDown ? FInput::ButtonDown : FInput::ButtonUp;
  Input.Button = Button;
  // Lands where the cursor is when the press is taken, after the moves queued before it.
  Input.bAtCursor = true;
  QueueInput(Input);
}

void UserTurnWheel(int32_t Notches) {
  FInput Input;
  Input.Kind = FInput::Wheel;
  Input.Item = Notches;
  QueueInput(Input);
}

void UserClick(int32_t X, int32_t Y) {
  FInput Input;
  Input.Point.x = X;
  Input.Point.y = Y;
  // The move comes first because a press does not place the cursor by itself.
  for (FInput::EKind Kind : {FInput::MouseMove, FInput::ButtonDown, FInput::ButtonUp}) {
    Input.Kind = Kind;
    QueueInput(Input);
  }
}

void UserClickWindow(HWND Window) {
  FInput Input;
  // The middle is worked out when each input is taken, so the click follows a window that has
  // moved. Whatever lies on top at that point receives it, which can be another window or a
  // control inside this one.
  Input.Target = Window;
  for (FInput::EKind Kind : {FInput::MouseMove, FInput::ButtonDown, FInput::ButtonUp}) {
    Input.Kind = Kind;
    QueueInput(Input);
  }
}

void UserChooseItem(HWND Control, int32_t Index) {
  FInput Input;
  Input.Kind = FInput::ChooseItem;
  Input.Target = Control;
  Input.Item = Index;
  QueueInput(Input);
}

// Goes through the keyboard hooks and the window's procedure like a real Alt+F4, so the program
// can refuse it.
void UserCloseWindow() { UserPressKey(VK_F4, true); }

uint32_t GetPendingUserInputCount() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return (uint32_t)S.Input.size();
}

// ---- the cursor ----

int32_t ShowCursor(bool bShow) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // A counter and not a switch: after two calls with false it stands at -2 and needs two with true
  // to come back to 0.
  S.CursorCount += bShow ? 1 : -1;
  return S.CursorCount;
}

bool ClipCursor(const RECT* Rect) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // The cursor itself is not moved here; GetCursorPos pulls it in when asked, and moves are
  // confined as they are taken.
  S.bCursorClipped = Rect != nullptr;
  S.CursorClip = Rect ? *Rect : RECT{};
  return true;
}

int32_t GetCursorDisplayCount() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.CursorCount;
}

bool GetCursorClipRect(RECT* Rect) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if (Rect) *Rect = S.CursorClip;
  return S.bCursorClipped;
}

bool GetCursorPos(POINT* Point) {
  if (!Point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // A clip set after the cursor was placed pulls it in.
  S.Cursor = Confine(S, S.Cursor);
  *Point = S.Cursor;
  return true;
}

bool SetCursorPos(int32_t X, int32_t Y) {
  FWindowSystem& S = System();
  {
    std::lock_guard<std::mutex> Lock(S.Mutex);
    POINT Point;
    Point.x = X;
    Point.y = Y;
    // Takes effect at once, ahead of input still in the queue.
    S.Cursor = Confine(S, Point);
    // The window under the cursor hears of it, wherever the cursor is by then.
    FInput Input;
    Input.Kind = FInput::MouseMove;
    Input.bAtCursor = true;
    // Added directly because QueueInput would lock the mutex again.
    S.Input.push_back(Input);
  }
  S.Posted.notify_all();
  return true;
}

bool SwapMouseButton(bool bSwap) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const bool bWas = S.bButtonsSwapped;
  // Also affects presses already queued, since the logical button is chosen when the input is
  // taken.
  S.bButtonsSwapped = bSwap;
  return bWas;
}

bool AreMouseButtonsSwapped() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.bButtonsSwapped;
}

// ---- raw input ----

bool RegisterRawInputDevices(const RAWINPUTDEVICE* Devices, uint32_t Count, uint32_t Size) {
  if (!Devices || Size != sizeof(RAWINPUTDEVICE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // All entries are checked before any is applied, so a refused call changes nothing.
  for (uint32_t Index = 0; Index < Count; ++Index) {
    if (Devices[Index].usUsagePage != HID_USAGE_PAGE_GENERIC || Devices[Index].usUsage != HID_USAGE_GENERIC_MOUSE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  for (uint32_t Index = 0; Index < Count; ++Index) {
    const bool bRemove = (Devices[Index].dwFlags & RIDEV_REMOVE) != 0;
    // There is a single mouse registration, so with several entries the last one decides.
    S.bRawMouse = !bRemove;
    S.RawTarget = bRemove ? HWND{} : Devices[Index].hwndTarget;
  }
  return true;
}

uint32_t GetRawInputData(HRAWINPUT RawInput, uint32_t Command, void* Data, uint32_t* Size, uint32_t HeaderSize) {
  constexpr uint32_t Failed = (uint32_t)-1;
  if (Command != RID_INPUT || !Size || HeaderSize != sizeof(RAWINPUTHEADER)) return Failed;
  // A call without a buffer asks for the size needed; callers then allocate and call again.
  if (!Data) {
    *Size = sizeof(RAWINPUT);
    return 0;
  }
  if (*Size < sizeof(RAWINPUT)) return Failed;
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  // Reading does not remove the record, so a handle can be read again until newer records push it
  // out.
  for (const auto& Record : S.RawRecords) {
    if (Record.first != (uintptr_t)RawInput) continue;
    memcpy(Data, &Record.second, sizeof(RAWINPUT));
    return sizeof(RAWINPUT);
  }
  return Failed;
}

// Does not wait for anybody: the text goes to stderr, is kept as "caption: text" for
// GetShownMessageBoxes, and the answer is IDOK whatever buttons were asked for.
int32_t MessageBox(HWND /*Owner*/, const char* Text, const char* Caption, uint32_t /*Type*/) {
  const std::string Line = std::string(Caption ? Caption : "") + ": " + (Text ? Text : "");
  fprintf(stderr, "%s\n", Line.c_str());
  fflush(stderr);
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.MessageBoxes.push_back(Line);
  return IDOK;
}

std::vector<std::string> GetShownMessageBoxes() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.MessageBoxes;
}

// Drops all windows at once without sending WM_DESTROY. The handle counters, the headless user,
// the mouse observer and the keyboard hooks stay as they are.
void ResetWindows() {
  std::vector<uintptr_t> Handles;
  {
    FWindowSystem& S = System();
    std::lock_guard<std::mutex> Lock(S.Mutex);
    // Collected before the windows are cleared, so that their surfaces can be let go after the
    // mutex is released.
    for (const auto& Entry : S.Windows) Handles.push_back(Entry.first);
    S.MessageBoxes.clear();
    S.Windows.clear();
    S.Classes.clear();
    S.Icons.clear();
    S.ZOrder.clear();
    S.Active = HWND{};
    S.Focus = HWND{};
    S.Queue.clear();
    S.QueueThreads.clear();
    S.Input.clear();
    S.CursorCount = 0;
    S.bCursorClipped = false;
    S.CursorClip = RECT{};
    S.Cursor = POINT();
    S.bButtonsSwapped = false;
    S.ButtonsDown = 0;
    std::fill(std::begin(S.KeysDown), std::end(S.KeysDown), false);
    std::fill(std::begin(S.KeysUnseen), std::end(S.KeysUnseen), false);
    S.Capture = HWND{};
    S.CursorShape = 0;
    S.bRawMouse = false;
    S.RawTarget = HWND{};
    S.RawRecords.clear();
  }
  for (uintptr_t Handle : Handles) ForgetWindowSurface((HWND)Handle);
}

namespace {
// A plain count that orders no other data between threads, so relaxed access is enough.
std::atomic<uint32_t> GNullMouseInputs{0};
}  // namespace

void SendNullMouseInput() { GNullMouseInputs.fetch_add(1, std::memory_order_relaxed); }
uint32_t GetNullMouseInputCount() { return GNullMouseInputs.load(std::memory_order_relaxed); }
