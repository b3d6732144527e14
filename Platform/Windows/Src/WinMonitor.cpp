#include "WinMonitor.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "WinError.h"

namespace {

struct FMonitor {
  HMONITOR Handle{};
  RECT Rect;
};

struct FMonitorSystem {
  std::mutex Mutex;
  std::vector<FMonitor> Monitors;
  uintptr_t NextHandle = 0x20000;
  bool bInitialised = false;
};

std::vector<HMONITOR> Replace(FMonitorSystem& _System, const std::vector<RECT>& _Rects) {
  std::vector<HMONITOR> Handles;
  _System.Monitors.clear();
  for (const RECT& Rect : _Rects) {
    FMonitor Monitor;
    Monitor.Handle = (HMONITOR)_System.NextHandle++;
    Monitor.Rect = Rect;
    _System.Monitors.push_back(Monitor);
    Handles.push_back(Monitor.Handle);
  }
  _System.bInitialised = true;
  return Handles;
}

RECT DefaultScreen() {
  RECT Rect;
  Rect.right = 1920;
  Rect.bottom = 1080;
  return Rect;
}

// The screens, the default one until some are set. The caller holds the mutex.
const std::vector<FMonitor>& Screens(FMonitorSystem& _System) {
  if (!_System.bInitialised) Replace(_System, {DefaultScreen()});
  return _System.Monitors;
}

FMonitorSystem& System() {
  static FMonitorSystem Instance;
  return Instance;
}

int64_t Overlap(const RECT& A, const RECT& B) {
  const int64_t Width = (int64_t)std::min(A.right, B.right) - std::max(A.left, B.left);
  const int64_t Height = (int64_t)std::min(A.bottom, B.bottom) - std::max(A.top, B.top);
  return Width > 0 && Height > 0 ? Width * Height : 0;
}

bool Contains(const RECT& Rect, int32_t X, int32_t Y) {
  return X >= Rect.left && X < Rect.right && Y >= Rect.top && Y < Rect.bottom;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t Gap(const RECT& A, const RECT& B) {
  const int64_t Dx = std::max<int64_t>({0, (int64_t)A.left - B.right, (int64_t)B.left - A.right});
  const int64_t Dy = std::max<int64_t>({0, (int64_t)A.top - B.bottom, (int64_t)B.top - A.bottom});
  return Dx * Dx + Dy * Dy;
}

}  // namespace

std::vector<HMONITOR> SetSystemMonitors(const std::vector<RECT>& MonitorRects) {
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return Replace(S, MonitorRects);
}

HMONITOR ResetSystemMonitors() {
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return Replace(S, {DefaultScreen()})[0];
}

HMONITOR MonitorFromRect(const RECT* Rect, uint32_t Flags) {
  if (!Rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HMONITOR{};
  }
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const std::vector<FMonitor>& Monitors = Screens(S);

  const bool bEmpty = Rect->right <= Rect->left || Rect->bottom <= Rect->top;
  HMONITOR Best{};
  int64_t BestOverlap = 0;
  for (const FMonitor& Monitor : Monitors) {
    if (bEmpty) {
      if (Contains(Monitor.Rect, Rect->left, Rect->top)) return Monitor.Handle;
      continue;
    }
    const int64_t Area = Overlap(*Rect, Monitor.Rect);
    if (Area > BestOverlap) {
      BestOverlap = Area;
      Best = Monitor.Handle;
    }
  }
  if (Best || Monitors.empty()) return Best;

  switch (Flags) {
    case MONITOR_DEFAULTTOPRIMARY:
      return Monitors[0].Handle;
    case MONITOR_DEFAULTTONEAREST: {
      const FMonitor* Nearest = &Monitors[0];
      for (const FMonitor& Monitor : Monitors) {
        if (Gap(*Rect, Monitor.Rect) < Gap(*Rect, Nearest->Rect)) Nearest = &Monitor;
      }
      return Nearest->Handle;
    }
    default:
      return HMONITOR{};
  }
}

HMONITOR MonitorFromWindow(HWND Window, uint32_t Flags) {
  RECT Rect;
  if (!GetWindowRect(Window, &Rect)) return HMONITOR{};
  return MonitorFromRect(&Rect, Flags);
}

namespace {
std::atomic<uint32_t> GDisplayChanges{0};
std::atomic<uint32_t> GDisplayRestores{0};
}  // namespace

int32_t ChangeDisplaySettings(const FDevMode* Mode, uint32_t /*Flags*/) {
  GDisplayChanges.fetch_add(1);
  if (!Mode) GDisplayRestores.fetch_add(1);
  return DISP_CHANGE_SUCCESSFUL;
}

uint32_t GetDisplaySettingsChangeCount() { return GDisplayChanges.load(); }
uint32_t GetDisplaySettingsRestoreCount() { return GDisplayRestores.load(); }
