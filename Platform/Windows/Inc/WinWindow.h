// Windows, their posted messages and the cursor, headless.
//
// There is no window system: a window is a handle this layer hands out, with the rectangle it
// covers on the screen and the state the system keeps for it (shown, minimised, which window is
// active). Headless windows draw no frame, so the client area is the whole window. Posted messages
// wait in one process-wide queue, oldest first, until PeekMessage takes them; tests read them
// there. The cursor keeps Windows' display counter and clip rectangle.
//
// Every function may be called from any thread. Functions that fail return false (or a null
// handle) and leave the reason in GetLastError().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A window handle; null is no window. Handles are never reused within a process.
enum HWND : uintptr_t {};

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;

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
  WM_USER = 0x0400,
};

enum : uint32_t {
  ERROR_INVALID_WINDOW_HANDLE = 1400,
};

// ---- windows ----

// A shown, not minimised window at (X, Y) of Width x Height screen pixels (negative sizes count as
// 0). The class and title are kept for the record only: no window procedure runs here, and Parent,
// Menu, Instance and Param are not used.
HWND CreateWindowEx(uint32_t ExStyle, const char* ClassName, const char* WindowName, uint32_t Style, int32_t X,
                    int32_t Y, int32_t Width, int32_t Height, HWND Parent, void* Menu, void* Instance, void* Param);
// Drops the window's waiting messages; it stops being the active window.
bool DestroyWindow(HWND Window);
bool IsWindow(HWND Window);
// The title bar's text; null sets an empty one.
bool SetWindowText(HWND Window, const char* Text);
// The title into Text (at most MaxCount - 1 bytes, cut at a character boundary, terminated); the
// length written, 0 for an unknown window or no room.
int32_t GetWindowText(HWND Window, char* Text, int32_t MaxCount);

bool GetWindowRect(HWND Window, RECT* Rect);  // screen coordinates
bool GetClientRect(HWND Window, RECT* Rect);  // (0, 0, width, height)
bool ClientToScreen(HWND Window, POINT* Point);
bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool bRepaint);

enum : int32_t {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_RESTORE = 9,
};

// Returns whether the window was visible before. A minimising command minimises, the showing
// ones restore; SW_HIDE and SW_SHOW keep the minimised state.
bool ShowWindow(HWND Window, int32_t Command);
bool IsWindowVisible(HWND Window);
bool IsIconic(HWND Window);  // minimised

// The active window, which also has the keyboard focus (there are no child windows). Activating a
// window returns the one active before; null deactivates them all.
HWND SetActiveWindow(HWND Window);
HWND GetActiveWindow();
// The window the user works with. Every window here is this process's, so it is the active one.
HWND GetForegroundWindow();
HWND GetFocus();

// ---- posted messages ----

// Queues the message for the window; false (ERROR_INVALID_WINDOW_HANDLE) when there is no such
// window.
bool PostMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam);

enum : uint32_t {
  PM_NOREMOVE = 0,
  PM_REMOVE = 1,
};

// The oldest waiting message of the window (null: of any window) whose number lies in
// [MinMessage, MaxMessage] (both 0: any number); false when there is none. PM_REMOVE takes it out
// of the queue.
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

// Destroys every window and empties the queue; the cursor's counter goes back to 0, unclipped; the
// shown message boxes are forgotten. For tests.
void ResetWindows();
