#include "WinWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "WinError.h"

namespace {

struct FWindow {
  std::string ClassName;
  std::string Title;
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
  RECT Rect;
  bool bVisible = true;
  bool bMinimized = false;
};

struct FWindowSystem {
  std::mutex Mutex;
  std::map<uintptr_t, FWindow> Windows;
  uintptr_t NextHandle = 0x10000;
  HWND Active{};
  std::deque<MSG> Queue;
  int32_t CursorCount = 0;
  bool bCursorClipped = false;
  RECT CursorClip;
  std::vector<std::string> MessageBoxes;
};

FWindowSystem& System() {
  static FWindowSystem Instance;
  return Instance;
}

// The window of a handle, or null with the last error set. The caller holds the mutex.
FWindow* Find(FWindowSystem& _System, HWND Window) {
  auto Found = _System.Windows.find((uintptr_t)Window);
  if (Found == _System.Windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &Found->second;
}

RECT MakeRect(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  RECT Rect;
  Rect.left = X;
  Rect.top = Y;
  // A size reaching past the coordinate range ends at its edge.
  Rect.right = (int32_t)std::min<int64_t>((int64_t)X + std::max(Width, 0), INT32_MAX);
  Rect.bottom = (int32_t)std::min<int64_t>((int64_t)Y + std::max(Height, 0), INT32_MAX);
  return Rect;
}

// A query of one window into Out under the mutex: false with the last error set for an unknown
// window or a null Out.
template <typename T, typename FRead>
bool ReadWindow(HWND Window, T* Out, FRead&& Read) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  if (!Found) return false;
  if (!Out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Read(*Found, *Out);
  return true;
}

}  // namespace

HWND CreateWindowEx(uint32_t ExStyle, const char* ClassName, const char* WindowName, uint32_t Style, int32_t X,
                    int32_t Y, int32_t Width, int32_t Height, HWND /*Parent*/, void* /*Menu*/, void* /*Instance*/,
                    void* /*Param*/) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow Window;
  Window.ClassName = ClassName ? ClassName : "";
  Window.Title = WindowName ? WindowName : "";
  Window.Style = Style;
  Window.ExStyle = ExStyle;
  Window.Rect = MakeRect(X, Y, Width, Height);
  const uintptr_t Handle = S.NextHandle++;
  S.Windows.emplace(Handle, std::move(Window));
  return (HWND)Handle;
}

bool DestroyWindow(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if (!Find(S, Window)) return false;
  S.Windows.erase((uintptr_t)Window);
  S.Queue.erase(std::remove_if(S.Queue.begin(), S.Queue.end(), [Window](const MSG& M) { return M.hwnd == Window; }),
                S.Queue.end());
  if (S.Active == Window) S.Active = HWND{};
  return true;
}

bool IsWindow(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.Windows.count((uintptr_t)Window) != 0;
}

bool SetWindowText(HWND Window, const char* Text) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  Found->Title = Text ? Text : "";
  return true;
}

int32_t GetWindowText(HWND Window, char* Text, int32_t MaxCount) {
  if (!Text || MaxCount <= 0) return 0;
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FWindow* Found = Find(S, Window);
  if (!Found) {
    Text[0] = 0;
    return 0;
  }
  size_t Length = std::min<size_t>(Found->Title.size(), (size_t)MaxCount - 1);
  // Never half a UTF-8 sequence: back off over continuation bytes.
  while (Length > 0 && Length < Found->Title.size() && ((unsigned char)Found->Title[Length] & 0xC0) == 0x80) --Length;
  Found->Title.copy(Text, Length);
  Text[Length] = 0;
  return (int32_t)Length;
}

bool GetWindowRect(HWND Window, RECT* Rect) {
  return ReadWindow(Window, Rect, [](const FWindow& Found, RECT& Out) { Out = Found.Rect; });
}

bool GetClientRect(HWND Window, RECT* Rect) {
  return ReadWindow(Window, Rect, [](const FWindow& Found, RECT& Out) {
    Out = MakeRect(0, 0, Found.Rect.right - Found.Rect.left, Found.Rect.bottom - Found.Rect.top);
  });
}

bool ClientToScreen(HWND Window, POINT* Point) {
  return ReadWindow(Window, Point, [](const FWindow& Found, POINT& Out) {
    Out.x += Found.Rect.left;
    Out.y += Found.Rect.top;
  });
}

bool MoveWindow(HWND Window, int32_t X, int32_t Y, int32_t Width, int32_t Height, bool /*bRepaint*/) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  Found->Rect = MakeRect(X, Y, Width, Height);
  return true;
}

bool ShowWindow(HWND Window, int32_t Command) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  FWindow* Found = Find(S, Window);
  if (!Found) return false;
  const bool bWasVisible = Found->bVisible;
  switch (Command) {
    case SW_HIDE:
      Found->bVisible = false;
      break;
    case SW_SHOW:
      Found->bVisible = true;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      Found->bVisible = true;
      Found->bMinimized = true;
      break;
    default:  // the normal, maximised and restoring commands
      Found->bVisible = true;
      Found->bMinimized = false;
      break;
  }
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

HWND SetActiveWindow(HWND Window) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if (Window && !Find(S, Window)) return HWND{};
  const HWND Previous = S.Active;
  S.Active = Window;
  return Previous;
}

HWND GetActiveWindow() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return S.Active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND GetFocus() { return GetActiveWindow(); }

bool PostMessage(HWND Window, uint32_t Message, WPARAM WParam, LPARAM LParam) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  if (!Find(S, Window)) return false;
  MSG Posted;
  Posted.hwnd = Window;
  Posted.message = Message;
  Posted.wParam = WParam;
  Posted.lParam = LParam;
  S.Queue.push_back(Posted);
  return true;
}

bool PeekMessage(MSG* Message, HWND Window, uint32_t MinMessage, uint32_t MaxMessage, uint32_t RemoveFlags) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const bool bAnyNumber = MinMessage == 0 && MaxMessage == 0;
  for (auto It = S.Queue.begin(); It != S.Queue.end(); ++It) {
    if (Window && It->hwnd != Window) continue;
    if (!bAnyNumber && (It->message < MinMessage || It->message > MaxMessage)) continue;
    if (Message) *Message = *It;
    if (RemoveFlags & PM_REMOVE) S.Queue.erase(It);
    return true;
  }
  return false;
}

int32_t ShowCursor(bool bShow) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.CursorCount += bShow ? 1 : -1;
  return S.CursorCount;
}

bool ClipCursor(const RECT* Rect) {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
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

void ResetWindows() {
  FWindowSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  S.MessageBoxes.clear();
  S.Windows.clear();
  S.Active = HWND{};
  S.Queue.clear();
  S.CursorCount = 0;
  S.bCursorClipped = false;
  S.CursorClip = RECT{};
}
