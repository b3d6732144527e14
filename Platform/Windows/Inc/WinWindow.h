// Windows, their messages, the user's input and the cursor, headless.
//
// There is no window system: a window is a handle this layer hands out, with the rectangle it
// covers on the screen and the state the system keeps for it (shown, enabled, minimised, which
// window is active and has the focus, its text, its properties). Headless windows draw no frame,
// so the client area is the whole window. A window of a registered class has that class's
// procedure, which SendMessage and DispatchMessage call; a window of a class nobody registered has
// none, and its messages go nowhere. The system's own control classes ("BUTTON", "STATIC",
// "COMBOBOX", "SysTabControl32") and dialogs are WinDialog.h's.
//
// A window belongs to the thread that made it, and only that thread takes its messages, as each
// Windows thread has its own queue. A thread that takes messages gets, in this order: the posted
// ones for its windows (oldest first; PostQuitMessage's for itself), the user's input, and a
// WM_PAINT for each visible window of its own with an invalid part. The user is whoever drives the
// machine: a test, or the console (WinConsoleUser.h). Their actions (User... below) wait as input,
// in order, and reach the window that is under the mouse or has the focus when they are taken, as a
// real user's would; the thread of that window takes them, and input to a disabled window is lost.
// When a thread waits for a message (GetMessage, WaitMessage) and none is there, the headless user
// is asked to act; when they do not, the thread sleeps until a message is posted.
//
// What the system tells a window of its own changes it sends at once, on the thread that caused
// them (a real system would send them to the window's thread and wait): WM_MOVE and WM_SIZE when it
// moves or changes size, WM_NCACTIVATE and WM_ACTIVATE when it gains or loses the activation.
//
// The cursor keeps Windows' display counter, its clip rectangle and its position, and the user's
// buttons may be swapped (a left-handed user's setting). A program may ask for the mouse's raw,
// relative movement (RegisterRawInputDevices): it then gets WM_INPUT for each movement the user
// makes, however far the cursor can follow.
//
// Every function may be called from any thread. Functions that fail return false (or a null
// handle) and leave the reason in GetLastError().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WinKeyboard.h"

// A window handle; null is no window. Handles are never reused within a process.
enum HWND : uintptr_t {};

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

// A window procedure: the window's answer to a message.
typedef LRESULT (*WNDPROC)(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam);

struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct POINT {
  int32_t x = 0;
  int32_t y = 0;
};

struct MSG {
  HWND hwnd{};
  uint32_t message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

enum : uint32_t {
  WM_NULL = 0x0000,
  WM_DESTROY = 0x0002,
  WM_MOVE = 0x0003,  // lParam: the client area's new top-left (signed words)
  WM_SIZE = 0x0005,  // wParam: SIZE_...; lParam: the client area's width and height
  WM_ACTIVATE = 0x0006,  // wParam: WA_... in the low word, minimised in the high word
  WM_SETTEXT = 0x000C,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_NOTIFY = 0x004E,
  WM_NCACTIVATE = 0x0086,  // wParam: the frame shows active
  WM_INPUT = 0x00FF,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_SYSCHAR = 0x0106,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_SYSCOMMAND = 0x0112,
  WM_CTLCOLORSTATIC = 0x0138,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_XBUTTONDOWN = 0x020B,
  WM_XBUTTONUP = 0x020C,
  WM_SIZING = 0x0214,  // wParam: the edge dragged (WMSZ_...); lParam: the RECT*, which may be changed
  WM_ENTERSIZEMOVE = 0x0231,
  WM_EXITSIZEMOVE = 0x0232,
  WM_PRINTCLIENT = 0x0318,
  WM_USER = 0x0400,
  WM_APP = 0x8000,
};

// Messages a real system sends that this layer only names (for window procedures to answer).
enum : uint32_t {
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_ERASEBKGND = 0x0014,
  WM_ENDSESSION = 0x0016,
  WM_ACTIVATEAPP = 0x001C,
  WM_SETCURSOR = 0x0020,
  WM_MOUSEACTIVATE = 0x0021,
  WM_GETMINMAXINFO = 0x0024,
  WM_POWER = 0x0048,
  WM_DISPLAYCHANGE = 0x007E,
  WM_NCHITTEST = 0x0084,
  WM_GETDLGCODE = 0x0087,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDBLCLK = 0x0209,
  WM_XBUTTONDBLCLK = 0x020D,
  WM_CAPTURECHANGED = 0x0215,
  WM_POWERBROADCAST = 0x0218,
};

enum : uint32_t {
  SC_CLOSE = 0xF060,
  SC_KEYMENU = 0xF100,  // the window menu from the keyboard (F10, Alt)
  SC_SCREENSAVE = 0xF140,
  SC_MONITORPOWER = 0xF170,
};

enum : uint32_t {
  WA_INACTIVE = 0,
  WA_ACTIVE = 1,
  WA_CLICKACTIVE = 2,
};

enum : uint32_t {
  SIZE_RESTORED = 0,
  SIZE_MINIMIZED = 1,
  SIZE_MAXIMIZED = 2,
};

// The edge or corner a WM_SIZING drags.
enum : uint32_t {
  WMSZ_LEFT = 1,
  WMSZ_RIGHT = 2,
  WMSZ_TOP = 3,
  WMSZ_TOPLEFT = 4,
  WMSZ_TOPRIGHT = 5,
  WMSZ_BOTTOM = 6,
  WMSZ_BOTTOMLEFT = 7,
  WMSZ_BOTTOMRIGHT = 8,
};

// The key messages' lParam (the virtual keys are WinKeyboard.h's): the repeat count in bits 0-15,
// the scan code in bits 16-23, then these bits.
constexpr LPARAM KF_EXTENDED_LPARAM = (LPARAM)1 << 24;
constexpr LPARAM KF_ALTDOWN_LPARAM = (LPARAM)1 << 29;  // pressed with Alt held
constexpr LPARAM KF_REPEAT_LPARAM = (LPARAM)1 << 30;   // the key was down before
constexpr LPARAM KF_UP_LPARAM = (LPARAM)1 << 31;       // released

// The mouse messages' wParam: the buttons and keys down; WM_MOUSEWHEEL's high word is the wheel's
// turn in WHEEL_DELTA steps (positive: away from the user), the X buttons' high word which button.
enum : uint32_t {
  MK_LBUTTON = 0x0001,
  MK_RBUTTON = 0x0002,
  MK_SHIFT = 0x0004,
  MK_CONTROL = 0x0008,
  MK_MBUTTON = 0x0010,
  MK_XBUTTON1 = 0x0020,
  MK_XBUTTON2 = 0x0040,
  XBUTTON1 = 0x0001,
  XBUTTON2 = 0x0002,
  WHEEL_DELTA = 120,
};

constexpr WPARAM MAKEWPARAM(uint32_t Low, uint32_t High) { return (WPARAM)((Low & 0xFFFF) | ((High & 0xFFFF) << 16)); }
constexpr LPARAM MAKELPARAM(int32_t Low, int32_t High) {
  return (LPARAM)(uint32_t)(((uint32_t)Low & 0xFFFF) | (((uint32_t)High & 0xFFFF) << 16));
}
constexpr uint32_t LOWORD(uintptr_t Value) { return (uint32_t)(Value & 0xFFFF); }
constexpr uint32_t HIWORD(uintptr_t Value) { return (uint32_t)((Value >> 16) & 0xFFFF); }
// The signed coordinates of a mouse message's lParam.
constexpr int32_t GET_X_LPARAM(LPARAM Value) { return (int16_t)(Value & 0xFFFF); }
constexpr int32_t GET_Y_LPARAM(LPARAM Value) { return (int16_t)((Value >> 16) & 0xFFFF); }

enum : uint32_t {
  ERROR_INVALID_WINDOW_HANDLE = 1400,
  ERROR_INVALID_THREAD_ID = 1444,
  ERROR_CLASS_ALREADY_EXISTS = 1410,
  ERROR_CLASS_DOES_NOT_EXIST = 1411,
};

// ---- window classes ----

inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

// The system's arrow cursor and application icon.
enum : uint32_t { IDC_ARROW = 32512, IDI_APPLICATION = 32512 };

struct WNDCLASSEX {
  uint32_t cbSize = sizeof(WNDCLASSEX);
  uint32_t style = 0;
  WNDPROC lpfnWndProc = nullptr;
  void* hInstance = nullptr;
  uintptr_t hIcon = 0;
  uintptr_t hCursor = 0;
  uintptr_t hbrBackground = 0;  // none: the window paints its background itself
  const char* lpszClassName = nullptr;
};

// False (ERROR_CLASS_ALREADY_EXISTS) when a class of that name exists; names match without regard
// to case.
bool RegisterClassEx(const WNDCLASSEX* Class);
// False (ERROR_CLASS_DOES_NOT_EXIST) for a class nobody registered, or one of the system's.
bool UnregisterClass(const char* ClassName, void* Instance);
// The registration of a class the program registered (lpszClassName: null); false
// (ERROR_CLASS_DOES_NOT_EXIST) for any other.
bool GetClassInfoEx(void* Instance, const char* ClassName, WNDCLASSEX* Class);

// The program's icon resource of that number (the program registers its resources at start-up;
// without an instance, the system's icons), and the system's cursors; null
// (ERROR_RESOURCE_NAME_NOT_FOUND) for one that does not exist.
void RegisterIconResource(uint32_t Id);
uintptr_t LoadIcon(void* Instance, uint32_t Id);
uintptr_t LoadCursor(void* Instance, uint32_t Id);

// ---- windows ----

inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// A window of the class (its procedure, when the class is registered) at (X, Y) of Width x Height
// pixels (negative sizes count as 0), belonging to the calling thread. A top-level window is shown,
// not minimised, and on top of the others, but not yet active; its coordinates are the screen's. With WS_CHILD it is a control of Parent, at (X, Y) of
// the parent's client area, shown only with WS_VISIBLE, and Menu is its control id. WS_DISABLED
// makes it disabled. No message is sent while it is made; Instance and Param are not used.
HWND CreateWindowEx(uint32_t ExStyle, const char* ClassName, const char* WindowName, uint32_t Style, int32_t X,
                    int32_t Y, int32_t Width, int32_t Height, HWND Parent, void* Menu, void* Instance, void* Param);
// Sends WM_DESTROY to the window after its controls went; drops the windows' waiting messages and
// input; it stops being the active window.
bool DestroyWindow(HWND Window);
bool IsWindow(HWND Window);
// The parent of a control; null for a top-level window.
HWND GetParent(HWND Window);
// The class name the window was made with; empty for no window.
std::string GetWindowClassName(HWND Window);

bool GetWindowRect(HWND Window, RECT* Rect);  // screen coordinates
bool GetClientRect(HWND Window, RECT* Rect);  // (0, 0, width, height)
bool ClientToScreen(HWND Window, POINT* Point);
bool ScreenToClient(HWND Window, POINT* Point);
// From one window's client coordinates to another's (null: the screen); returns the last one's
// horizontal shift in the low 16 bits and vertical in the high, 0 on failure.
int32_t MapWindowPoints(HWND From, HWND To, POINT* Points, uint32_t Count);
// A control's X and Y are its parent's client coordinates; a window's controls move with it.
bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool bRepaint);

inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;
// Places for SetWindowPos' InsertAfter.
inline constexpr HWND HWND_TOPMOST = (HWND)(uintptr_t)-1;
inline constexpr HWND HWND_NOTOPMOST = (HWND)(uintptr_t)-2;
// Moves and sizes as MoveWindow, keeping what the flags say. InsertAfter HWND_TOPMOST keeps the
// window above the others, HWND_NOTOPMOST ends that (unless SWP_NOZORDER); other windows are not
// used.
bool SetWindowPos(HWND Window, HWND InsertAfter, int32_t X, int32_t Y, int32_t Width, int32_t Height, uint32_t Flags);
bool IsWindowTopmost(HWND Window);

// The window rectangle for a client area of that rectangle and style. Headless windows draw no
// frame, so it is the client rectangle itself.
bool AdjustWindowRect(RECT* Rect, uint32_t Style, bool bMenu);

// Where a top-level window shows in each state: its normal rectangle (screen coordinates) and the
// show command it is in.
struct WINDOWPLACEMENT {
  uint32_t length = sizeof(WINDOWPLACEMENT);
  uint32_t flags = 0;
  uint32_t showCmd = 0;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED when read
  POINT ptMinPosition;   // -1, -1: the system chooses
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
// Sets the normal rectangle and shows the window with the command (maximised: over the work area of
// its monitor, from the maximised position). False for a record of the wrong length.
bool SetWindowPlacement(HWND Window, const WINDOWPLACEMENT* Placement);
bool GetWindowPlacement(HWND Window, WINDOWPLACEMENT* Placement);

// The window's text: its title, or a control's caption.
bool SetWindowText(HWND Window, const char* Text);
std::string GetWindowText(HWND Window);

// Input reaches only enabled windows whose parents are enabled too. Returns whether the window was
// disabled before.
bool EnableWindow(HWND Window, bool bEnable);
bool IsWindowEnabled(HWND Window);

enum : int32_t {
  GWLP_WNDPROC = -4,
  GWL_STYLE = -16,
  GWLP_ID = -12,
  GWLP_USERDATA = -21,
};
// The user data, the control id, the style or the window's procedure; returns the previous value
// (0 on failure).
intptr_t SetWindowLongPtr(HWND Window, int32_t Index, intptr_t Value);
intptr_t GetWindowLongPtr(HWND Window, int32_t Index);

// Named values attached to a window. SetProp is false without a name; RemoveProp returns the
// value it removed.
bool SetProp(HWND Window, const char* Name, void* Value);
void* GetProp(HWND Window, const char* Name);
void* RemoveProp(HWND Window, const char* Name);

// ---- messages ----

// The window's procedure with the message, at once, on this thread; 0 for a window without one.
LRESULT SendMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam);
// What a window does with a message its procedure does not handle: WM_CLOSE destroys it, Alt+F4
// (WM_SYSKEYDOWN) is the system command SC_CLOSE, which sends WM_CLOSE, WM_PAINT validates it.
// Everything else: 0.
LRESULT DefWindowProc(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam);
// Sends a message taken from the queue to its window.
LRESULT DispatchMessage(const MSG* Message);
// Key messages make no character messages here: false.
bool TranslateMessage(const MSG* Message);
// Queues WM_QUIT with the exit code for the calling thread: its GetMessage then answers false.
void PostQuitMessage(int32_t ExitCode);
// The calling thread's kernel id, and the one of the thread that made the window (0 for none).
uint32_t GetCurrentThreadId();
uint32_t GetWindowThreadId(HWND Window);
// Queues a message without a window for the thread of that id (WM_QUIT ends its GetMessage loop);
// false (ERROR_INVALID_THREAD_ID) when that thread has no queue, that is it never made a window
// nor asked for a message.
bool PostThreadMessage(uint32_t ThreadId, uint32_t Message, WPARAM WParam, LPARAM LParam);
// Waits for a message (asking the headless user when none is there) and takes it; false for WM_QUIT.
bool GetMessage(MSG* Message, HWND Window, uint32_t MinMessage, uint32_t MaxMessage);
// Returns once a message is there to take.
bool WaitMessage();

// ---- painting ----

// Adds the rectangle (client coordinates; null: the whole client area) to the window's invalid
// part, which WM_PAINT then repaints; nothing for a window without area. No window: every
// top-level window, wholly.
bool InvalidateRect(HWND Window, const RECT* Rect, bool bErase);
bool ValidateRect(HWND Window, const RECT* Rect);
// The bounding rectangle of the invalid part; false when all of it is valid.
bool GetUpdateRect(HWND Window, RECT* Rect, bool bErase);
// Sends WM_PAINT at once when part of the window is invalid.
bool UpdateWindow(HWND Window);

enum : int32_t {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_RESTORE = 9,
};

// Returns whether the window was visible before. A minimising command minimises, SW_SHOWMAXIMIZED
// maximises (the window covers its monitor's work area), the other showing ones restore the normal
// rectangle; SW_HIDE and SW_SHOW keep the state. On a top-level window SW_SHOWNORMAL, SW_SHOW,
// SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED and SW_RESTORE also activate it.
bool ShowWindow(HWND Window, int32_t Command);
bool IsWindowVisible(HWND Window);
bool IsIconic(HWND Window);  // minimised
bool IsZoomed(HWND Window);  // maximised

// The active top-level window, which is on top of the others. Activating a window returns the one
// active before; null deactivates them all (as switching to another program does). The window that
// loses the activation gets WM_NCACTIVATE (FALSE) and WM_ACTIVATE (WA_INACTIVE), then the one that
// gains it WM_NCACTIVATE (TRUE) and WM_ACTIVATE (WA_ACTIVE), with its minimised state in the high
// word.
HWND SetActiveWindow(HWND Window);
HWND GetActiveWindow();
// The window the user works with. Every window here is this process's, so it is the active one;
// bringing one to the foreground activates it.
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND Window);
// The keyboard focus: a control of the active window that was given it, else the active window.
// Setting it on a control activates the control's window; returns the window that had it.
HWND SetFocus(HWND Window);
HWND GetFocus();

// The visible window under a screen point: the top-most top-level window there, or the control of
// it there (the first made, as dialogs order theirs; group boxes let the point through).
HWND WindowFromPoint(POINT Point);

// ---- posted messages ----

// Queues the message for the window; false (ERROR_INVALID_WINDOW_HANDLE) when there is no such
// window.
bool PostMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam);

enum : uint32_t {
  PM_NOREMOVE = 0,
  PM_REMOVE = 1,
};

// The next message for the window or its controls (null: for any window) whose number lies in
// [MinMessage, MaxMessage] (both 0: any number): posted, then input, then WM_PAINT; false when
// there is none. PM_REMOVE takes it out of the queue (a WM_PAINT stays until the window is valid).
bool PeekMessage(MSG* Message, HWND Window, uint32_t MinMessage, uint32_t MaxMessage, uint32_t RemoveFlags);

// ---- the cursor ----

// Adds 1 (bShow) or -1 to the display counter and returns the new count; the cursor shows while
// the count is 0 or more. It starts at 0.
int32_t ShowCursor(bool bShow);
// Confines the cursor to the rectangle (screen coordinates); null frees it.
bool ClipCursor(const RECT* Rect);

// What a real cursor would show, for tests and diagnostics: the display counter, and whether the
// cursor is confined (with the rectangle).
int32_t GetCursorDisplayCount();
bool GetCursorClipRect(RECT* Rect);

// Screen coordinates, inside the clip rectangle when the cursor is confined (its right and bottom
// edges lie outside it). The cursor starts at the screen's origin.
bool GetCursorPos(POINT* Point);
// Moves the cursor there, or to the nearest point inside the clip rectangle; the window under it
// gets WM_MOUSEMOVE when the input is taken, as after the user's moves.
bool SetCursorPos(int32_t X, int32_t Y);
// Swaps (or restores) the meaning of the left and right buttons; returns whether they were swapped.
// GetSystemMetrics(SM_SWAPBUTTON) answers it.
bool SwapMouseButton(bool bSwap);

// A relative mouse movement of no length sent as the user's input: the system counts it as
// activity, so the screen saver and power saving wait again. Nothing moves; the count of such
// inputs is kept for tests.
void SendNullMouseInput();
uint32_t GetNullMouseInputCount();

// The system's other cursors (LoadCursor).
enum : uint32_t {
  IDC_CROSS = 32515,
  IDC_SIZENWSE = 32642,
  IDC_SIZENESW = 32643,
  IDC_SIZEWE = 32644,
  IDC_SIZENS = 32645,
  IDC_SIZEALL = 32646,
  IDC_HAND = 32649,
};
// The cursor's shape (a handle of LoadCursor; null: none); returns the one before.
uintptr_t SetCursor(uintptr_t Cursor);
uintptr_t GetCursor();

// ---- mouse capture ----

// The window that holds the mouse capture (the system only keeps it: mouse messages still go to the
// window under the cursor); returns the one that had it. A destroyed window loses it.
HWND SetCapture(HWND Window);
bool ReleaseCapture();
HWND GetCapture();

// ---- the keyboard's live state ----

// A key's state (a virtual key; the mouse buttons too) as the user's input taken so far left it:
// bit 0x8000 while it is down, bit 0x0001 when it was pressed since the last call. The headless
// user's press and release come at once, where a real one's press lasts long enough for a frame to
// see it: so a press not yet seen by this call reads down once, even when the key went up since.
int16_t GetAsyncKeyState(int32_t VirtualKey);
// The key's state without that once-seen press: bit 0x8000 while it is down.
int16_t GetKeyState(int32_t VirtualKey);

// ---- hooks ----

enum : int32_t {
  WH_KEYBOARD_LL = 13,
  HC_ACTION = 0,
};
enum HHOOK : uintptr_t {};
typedef LRESULT (*HOOKPROC)(int32_t Code, WPARAM WParam, LPARAM LParam);
// A low-level keyboard hook's record (its lParam); wParam is WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or
// WM_SYSKEYUP.
struct KBDLLHOOKSTRUCT {
  uint32_t vkCode = 0;
  uint32_t scanCode = 0;
  uint32_t flags = 0;  // LLKHF_UP for a release
  uint32_t time = 0;
  uintptr_t dwExtraInfo = 0;
};
inline constexpr uint32_t LLKHF_UP = 0x80;
// Only WH_KEYBOARD_LL, system-wide (ThreadId 0), is a hook here; null (ERROR_INVALID_PARAMETER)
// otherwise. The newest hook is asked first, as the user's key goes down or up (before it is queued
// as input); a procedure that returns non-zero swallows the key: no window and no key state sees it.
HHOOK SetWindowsHookEx(int32_t IdHook, HOOKPROC Proc, void* Module, uint32_t ThreadId);
bool UnhookWindowsHookEx(HHOOK Hook);
// The hook after Hook, or 0 when it was the last.
LRESULT CallNextHookEx(HHOOK Hook, int32_t Code, WPARAM WParam, LPARAM LParam);
// The start menu opens when a Windows key (VK_LWIN, VK_RWIN) is released and no hook swallowed it:
// how often it did, for tests.
uint32_t GetStartMenuOpenCount();

// What the mouse itself reports, for device layers that read it beside the window messages (the
// user's relative moves and wheel turns, WHEEL_DELTA a notch), as the input is taken. One observer.
typedef void (*FUserMouseObserver)(int32_t Dx, int32_t Dy, int32_t Wheel);
void SetUserMouseObserver(FUserMouseObserver Observer);

// ---- raw input ----

enum HRAWINPUT : uintptr_t {};

enum : uint16_t {
  HID_USAGE_PAGE_GENERIC = 0x01,
  HID_USAGE_GENERIC_MOUSE = 0x02,
};

enum : uint32_t {
  RIDEV_REMOVE = 0x00000001,
  RID_INPUT = 0x10000003,
  RIM_TYPEMOUSE = 0,
  MOUSE_MOVE_RELATIVE = 0,
};

struct RAWINPUTDEVICE {
  uint16_t usUsagePage = 0;
  uint16_t usUsage = 0;
  uint32_t dwFlags = 0;
  HWND hwndTarget{};  // null: the window with the focus
};

struct RAWINPUTHEADER {
  uint32_t dwType = RIM_TYPEMOUSE;
  uint32_t dwSize = 0;
  uintptr_t hDevice = 0;
  WPARAM wParam = 0;
};

struct RAWMOUSE {
  uint16_t usFlags = MOUSE_MOVE_RELATIVE;
  uint16_t usButtonFlags = 0;
  uint16_t usButtonData = 0;
  uint32_t ulRawButtons = 0;
  int32_t lLastX = 0;  // the movement, in the mouse's own units
  int32_t lLastY = 0;  // positive: toward the user
  uint32_t ulExtraInformation = 0;
};

struct RAWINPUT {
  RAWINPUTHEADER header;
  union {
    RAWMOUSE mouse;
  } data = {};
};

// Only the mouse (HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_MOUSE) is a raw device here; RIDEV_REMOVE
// stops its WM_INPUT. False (ERROR_INVALID_PARAMETER) for any other device.
bool RegisterRawInputDevices(const RAWINPUTDEVICE* Devices, uint32_t Count, uint32_t Size);
// The record of a WM_INPUT's lParam (RID_INPUT): with null Data, its size in *Size and 0; else the
// bytes copied, or (uint32_t)-1 when *Size is too small or the record is no longer kept (the last
// 256 are).
uint32_t GetRawInputData(HRAWINPUT RawInput, uint32_t Command, void* Data, uint32_t* Size, uint32_t HeaderSize);

// ---- message boxes ----

enum : uint32_t {
  MB_OK = 0x0,
  MB_ICONERROR = 0x10,
  IDOK = 1,
};

// Nobody can answer a box here: the caption and the text go to standard error as one line
// ("Caption: Text"), the box is kept for tests, and the answer is IDOK.
int32_t MessageBox(HWND Owner, const char* Text, const char* Caption, uint32_t Type);
// The boxes shown so far, oldest first, as "Caption: Text".
std::vector<std::string> GetShownMessageBoxes();

// ---- the headless user ----

// Whoever works the machine. When a thread waits for a message and none is there, Act is asked,
// on that thread, to do what the user does next (the User... calls below); false when they do
// nothing now (the thread then waits for a message posted by another thread).
class FHeadlessUser {
public:
  virtual ~FHeadlessUser() = default;
  virtual bool Act() = 0;
};
// Installs a user (null: none) and returns the one before.
FHeadlessUser* SetHeadlessUser(FHeadlessUser* User);

// The user's actions, taken in order by the thread that takes messages:
// A key pressed and released, on the window with the focus (with Alt held: WM_SYSKEYDOWN).
void UserPressKey(uint32_t VirtualKey, bool bAlt = false);
// A key pressed, or released, on the window with the focus. The message's wParam is the key's
// virtual key (one code for either Shift, Ctrl or Alt key) and its lParam the layout's scan code
// of it; a key pressed while it is down is a repeat. With Alt held (bAlt, or an Alt key down) the
// messages are WM_SYSKEYDOWN and WM_SYSKEYUP, as they are for the Alt keys and F10 themselves.
void UserKeyDown(uint32_t VirtualKey, bool bAlt = false);
void UserKeyUp(uint32_t VirtualKey, bool bAlt = false);
// The mouse moved to a screen point (or as far toward it as the clip rectangle lets the cursor),
// over whatever window is there.
void UserMoveMouse(int32_t X, int32_t Y);
// The mouse moved by an offset (positive Y: toward the user): raw input, when asked for, gets the
// whole movement; the cursor follows as far as it may.
void UserMoveMouseBy(int32_t Dx, int32_t Dy);
// The left button pressed and released at a screen point.
void UserClick(int32_t X, int32_t Y);
// The user's buttons: their physical place; with the buttons swapped, the left one is the right.
enum EUserMouseButton : uint32_t {
  UserButton_Left = 0,
  UserButton_Right = 1,
  UserButton_Middle = 2,
  UserButton_X1 = 3,
  UserButton_X2 = 4,
};
// A button pressed, or released, wherever the cursor is when the input is taken.
void UserMouseButton(EUserMouseButton Button, bool bDown);
// The wheel turned by notches (positive: away from the user), on the window with the focus.
void UserTurnWheel(int32_t Notches);
// A click at the middle of the window (a control), wherever it is when the click is taken.
void UserClickWindow(HWND Window);
// An entry of a list or a tab of a tab control picked, as by a click on it.
void UserChooseItem(HWND Control, int32_t Index);
// Alt+F4 on the window with the focus.
void UserCloseWindow();
// Actions not yet taken.
uint32_t GetPendingUserInputCount();

// Destroys every window and empties the queue and the input, forgets the classes the program
// registered and its icons; the cursor's counter goes back to 0, unclipped, at the origin, the
// buttons unswapped, no raw input asked for, no key down, no capture; the shown message boxes are
// forgotten.
// For tests.
void ResetWindows();
