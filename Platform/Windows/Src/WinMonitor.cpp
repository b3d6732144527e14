/*
 * Keeps an in-memory inventory of display adapters and their monitors and answers the Windows
 * monitor, device and display-mode calls from it. The inventory sits in one mutex-guarded object
 * that is filled with a default adapter on first use and replaced as a whole by the setters.
 * Lookups walk it in one fixed order: the first monitor is the primary one, and a monitor's
 * position also gives its device number. Mode changes leave the inventory alone and go to a
 * separate table of atomics indexed by that position, where 0 falls back to the monitor's own
 * mode. Setting a new inventory clears that table.
 */
#include "WinMonitor.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "WinError.h"
#include "WinGdiInternal.h"
#include "WinWindowInternal.h"

namespace {

// Mutex guards the other three members. It is not recursive, so a function that holds it must not
// call one that locks it again, such as GetSystemDisplays or OwnMode.
struct FMonitorSystem {
  std::mutex Mutex;
  std::vector<FSystemAdapter> Adapters;
  // Keeps counting across inventories, so a handle from a replaced inventory matches no monitor in
  // the new one. Starting above zero also keeps handed-out handles distinct from the null handle.
  uintptr_t NextHandle = 0x20000;
  bool bInitialised = false;
};

FMonitorSystem& System() {
  static FMonitorSystem Instance;
  return Instance;
}

// A new inventory's devices show their own modes.
void ResetDisplayDeviceModes();

RECT MakeRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  RECT Rect;
  Rect.left = Left;
  Rect.top = Top;
  Rect.right = Right;
  Rect.bottom = Bottom;
  return Rect;
}

// Inverted rectangles count as empty too, not just those with zero width or height.
bool IsEmpty(const RECT& Rect) { return Rect.right <= Rect.left || Rect.bottom <= Rect.top; }

// Hands out handles and device names. The caller holds the mutex.
std::vector<HMONITOR> Replace(FMonitorSystem& _System, const std::vector<FSystemAdapter>& _Adapters) {
  std::vector<HMONITOR> Handles;
  // Handles and names are written into this stored copy; the caller's adapters stay as they were.
  // Pointers into the previous inventory are invalid from here on.
  _System.Adapters = _Adapters;
  int32_t Number = 1;
  for (FSystemAdapter& Adapter : _System.Adapters) {
    for (FSystemMonitor& Monitor : Adapter.Outputs) {
      Monitor.Handle = (HMONITOR)_System.NextHandle++;
      char Name[32];
      // Numbers run across adapters and start again at 1 for each inventory, unlike handles.
      // DeviceIndex relies on this: number n is the monitor at position n - 1.
      snprintf(Name, sizeof(Name), "\\\\.\\DISPLAY%d", Number++);
      Monitor.DeviceName = Name;
      // A monitor described without a work area gets its whole rectangle as one.
      if (IsEmpty(Monitor.WorkRect)) Monitor.WorkRect = Monitor.Rect;
      Handles.push_back(Monitor.Handle);
    }
  }
  // Set even when the list is empty, so an inventory deliberately set to no monitors stays empty
  // and isn't filled with the default adapter.
  _System.bInitialised = true;
  return Handles;
}

// The adapters, the default one until some are set. The caller holds the mutex.
const std::vector<FSystemAdapter>& Adapters(FMonitorSystem& _System) {
  if (!_System.bInitialised) Replace(_System, {MakeDefaultSystemAdapter()});
  return _System.Adapters;
}

// Every monitor in inventory order, with its adapter. The caller holds the mutex.
template <class FVisit> void ForEachMonitor(FMonitorSystem& _System, FVisit&& _Visit) {
  for (const FSystemAdapter& Adapter : Adapters(_System)) {
    for (const FSystemMonitor& Monitor : Adapter.Outputs) {
      // A visitor returns false to stop the whole walk, not just the current adapter's monitors.
      if (!_Visit(Adapter, Monitor)) return;
    }
  }
}

// Returns null when the handle is unknown. The pointer leads into the stored inventory, so it may
// be used only while the caller still holds the mutex.
const FSystemMonitor* FindMonitor(FMonitorSystem& _System, HMONITOR Handle) {
  const FSystemMonitor* Found = nullptr;
  ForEachMonitor(_System, [&](const FSystemAdapter&, const FSystemMonitor& Monitor) {
    if (Monitor.Handle == Handle) Found = &Monitor;
    return Found == nullptr;
  });
  return Found;
}

// The first monitor, or null.
const FSystemMonitor* PrimaryMonitor(FMonitorSystem& _System) {
  const FSystemMonitor* Found = nullptr;
  ForEachMonitor(_System, [&](const FSystemAdapter&, const FSystemMonitor& Monitor) {
    Found = &Monitor;
    return false;
  });
  return Found;
}

// Shared area of two rectangles, 0 when they merely touch or lie apart. The 64-bit type keeps
// large coordinates from overflowing in the subtraction. Both sides must be checked before
// multiplying, since two negative extents would give a positive area.
int64_t Overlap(const RECT& A, const RECT& B) {
  const int64_t Width = (int64_t)std::min(A.right, B.right) - std::max(A.left, B.left);
  const int64_t Height = (int64_t)std::min(A.bottom, B.bottom) - std::max(A.top, B.top);
  return Width > 0 && Height > 0 ? Width * Height : 0;
}

// Right and bottom edges are exclusive, so a point on the border between two adjacent monitors
// belongs to just one: x = 1920 is outside a monitor spanning 0 to 1920 and inside its right-hand
// neighbour.
bool Contains(const RECT& Rect, int32_t X, int32_t Y) {
  return X >= Rect.left && X < Rect.right && Y >= Rect.top && Y < Rect.bottom;
}

// Squared distance between two rectangles; 0 when they touch or overlap.
int64_t Gap(const RECT& A, const RECT& B) {
  // For proper rectangles at most one of the two differences is positive: the free space on
  // whichever side B lies. With A starting at 2000 and B ending at 1920, Dx is 80. Leaving out the
  // square root keeps the order of distances, which is what the nearest-monitor search needs.
  const int64_t Dx = std::max<int64_t>({0, (int64_t)A.left - B.right, (int64_t)B.left - A.right});
  const int64_t Dy = std::max<int64_t>({0, (int64_t)A.top - B.bottom, (int64_t)B.top - A.bottom});
  return Dx * Dx + Dy * Dy;
}

// Cuts text that doesn't fit and always ends it with a zero byte. Size counts that byte and must
// be at least 1, because Size - 1 would wrap around at 0.
void CopyText(char* Out, size_t Size, const std::string& Text) {
  const size_t Length = std::min(Text.size(), Size - 1);
  memcpy(Out, Text.data(), Length);
  Out[Length] = 0;
}

}  // namespace

// ---- the inventory ----

FSystemMonitor MakeSystemMonitor(const RECT& Rect) {
  FSystemMonitor Monitor;
  Monitor.Rect = Rect;
  Monitor.WorkRect = Rect;
  // An inverted rectangle gives 0 here rather than a huge unsigned size.
  const uint32_t Width = (uint32_t)std::max(Rect.right - Rect.left, 0);
  const uint32_t Height = (uint32_t)std::max(Rect.bottom - Rect.top, 0);
  // 96 pixels to the inch.
  Monitor.WidthMm = (uint32_t)(Width * 25.4 / 96.0 + 0.5);
  // Adding 0.5 before the cast rounds to the nearest millimetre: 1080 pixels are 285.75 mm and
  // become 286.
  Monitor.HeightMm = (uint32_t)(Height * 25.4 / 96.0 + 0.5);
  FSystemDisplayMode Mode;
  Mode.Width = Width;
  Mode.Height = Height;
  // The only mode in the list, so it is also the one whose refresh rate OwnMode reports.
  Monitor.Modes.push_back(Mode);
  return Monitor;
}

FSystemAdapter MakeDefaultSystemAdapter() {
  FSystemAdapter Adapter;
  Adapter.Description = "Headless Display Adapter";
  Adapter.SharedSystemMemory = 512ull << 20;
  FSystemMonitor Monitor;
  Monitor.Rect = MakeRect(0, 0, 1920, 1080);
  Monitor.WorkRect = Monitor.Rect;
  Monitor.WidthMm = 528;
  Monitor.HeightMm = 297;
  const uint32_t Sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                               {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};
  // The list runs from small to large, so Modes[0] is 640x480 and not the size on show. OwnMode
  // therefore takes the size from Rect and only the refresh rate from Modes[0].
  for (const auto& Size : Sizes) {
    FSystemDisplayMode Mode;
    Mode.Width = Size[0];
    Mode.Height = Size[1];
    Monitor.Modes.push_back(Mode);
  }
  FSystemDisplayMode Fifty;
  Fifty.Width = 1920;
  Fifty.Height = 1080;
  Fifty.RefreshNumerator = 50;
  // A second 1920x1080 entry that differs in its refresh rate. It goes last so that Modes[0] still
  // carries the default rate.
  Monitor.Modes.push_back(Fifty);
  Adapter.Outputs.push_back(Monitor);
  return Adapter;
}

// Returns the new handles in inventory order, adapter by adapter. Modes set for the old devices
// are dropped, since the table is indexed by position and would otherwise apply them to whatever
// monitor now has that position.
std::vector<HMONITOR> SetSystemDisplays(const std::vector<FSystemAdapter>& InAdapters) {
  FMonitorSystem& S = System();
  ResetDisplayDeviceModes();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return Replace(S, InAdapters);
}

// Returns a copy, so the caller can walk it without the lock and isn't affected by a later
// replacement.
std::vector<FSystemAdapter> GetSystemDisplays() {
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  return Adapters(S);
}

// Puts all the rectangles on a single adapter that keeps the default description and memory size.
// The first rectangle becomes the primary monitor; an empty list leaves the system with no
// monitors.
std::vector<HMONITOR> SetSystemMonitors(const std::vector<RECT>& MonitorRects) {
  FSystemAdapter Adapter = MakeDefaultSystemAdapter();
  Adapter.Outputs.clear();
  for (const RECT& Rect : MonitorRects) Adapter.Outputs.push_back(MakeSystemMonitor(Rect));
  return SetSystemDisplays({Adapter});
}

// Indexing with [0] relies on the default adapter having one output.
HMONITOR ResetSystemMonitors() { return SetSystemDisplays({MakeDefaultSystemAdapter()})[0]; }

// ---- monitors ----

HMONITOR MonitorFromRect(const RECT* Rect, uint32_t Flags) {
  if (!Rect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HMONITOR{};
  }
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  std::vector<const FSystemMonitor*> Monitors;
  ForEachMonitor(S, [&](const FSystemAdapter&, const FSystemMonitor& Monitor) {
    Monitors.push_back(&Monitor);
    return true;
  });

  const bool bEmpty = IsEmpty(*Rect);
  HMONITOR Best{};
  int64_t BestOverlap = 0;
  for (const FSystemMonitor* Monitor : Monitors) {
    if (bEmpty) {
      if (Contains(Monitor->Rect, Rect->left, Rect->top)) return Monitor->Handle;
      continue;
    }
    const int64_t Area = Overlap(*Rect, Monitor->Rect);
    // The strict comparison lets the earlier monitor win a tie. A window split evenly over two
    // monitors belongs to the first in inventory order.
    if (Area > BestOverlap) {
      BestOverlap = Area;
      Best = Monitor->Handle;
    }
  }
  // The empty check also protects the Monitors[0] accesses below.
  if (Best || Monitors.empty()) return Best;

  switch (Flags) {
    case MONITOR_DEFAULTTOPRIMARY:
      return Monitors[0]->Handle;
    case MONITOR_DEFAULTTONEAREST: {
      const FSystemMonitor* Nearest = Monitors[0];
      for (const FSystemMonitor* Monitor : Monitors) {
        // Equal distances keep the earlier monitor, as with equal overlaps.
        if (Gap(*Rect, Monitor->Rect) < Gap(*Rect, Nearest->Rect)) Nearest = Monitor;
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

bool GetMonitorInfo(HMONITOR Monitor, MONITORINFOEX* Info) {
  if (!Info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FSystemMonitor* Found = FindMonitor(S, Monitor);
  if (!Found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  Info->rcMonitor = Found->Rect;
  Info->rcWork = Found->WorkRect;
  // Both pointers lead into the same stored inventory under one lock, so comparing addresses is
  // enough to tell whether this is the primary monitor.
  Info->dwFlags = Found == PrimaryMonitor(S) ? (uint32_t)MONITORINFOF_PRIMARY : 0u;
  CopyText(Info->szDevice, sizeof(Info->szDevice), Found->DeviceName);
  return true;
}

bool EnumDisplayMonitors(HDC /*DC*/, const RECT* /*Clip*/, MONITORENUMPROC Callback, intptr_t Data) {
  if (!Callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The callback may ask about monitors itself: it runs on a copy, outside the lock.
  for (const FSystemAdapter& Adapter : GetSystemDisplays()) {
    for (const FSystemMonitor& Monitor : Adapter.Outputs) {
      // Each monitor gets its own device context of its pixel and millimetre size. It lives only
      // for the callback and is deleted before the result is looked at, so stopping early doesn't
      // leak it.
      const HDC MonitorDC = CreateMonitorDC(Monitor.Rect.right - Monitor.Rect.left,
                                            Monitor.Rect.bottom - Monitor.Rect.top, Monitor.WidthMm, Monitor.HeightMm);
      // The callback gets a pointer to a local copy, so writing through it doesn't change the
      // inventory.
      RECT Rect = Monitor.Rect;
      const bool bGoOn = Callback(Monitor.Handle, MonitorDC, &Rect, Data);
      DeleteDC(MonitorDC);
      if (!bGoOn) return false;
    }
  }
  return true;
}

// Lists monitors as devices, with DeviceIndex counting across all adapters. Callers count up from
// 0 until false comes back with ERROR_NO_MORE_ITEMS. A device name is refused, as there is no
// second level to list.
bool EnumDisplayDevices(const char* Device, uint32_t DeviceIndex, DISPLAY_DEVICE* DisplayDevice, uint32_t /*Flags*/) {
  if (Device || !DisplayDevice) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  uint32_t Index = 0;
  bool bFound = false;
  ForEachMonitor(S, [&](const FSystemAdapter& Adapter, const FSystemMonitor& Monitor) {
    // The increment must happen on each visit, matching or not, to keep Index equal to the
    // monitor's position.
    if (Index++ != DeviceIndex) return true;
    CopyText(DisplayDevice->DeviceName, sizeof(DisplayDevice->DeviceName), Monitor.DeviceName);
    CopyText(DisplayDevice->DeviceString, sizeof(DisplayDevice->DeviceString), Adapter.Description);
    DisplayDevice->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (DeviceIndex == 0 ? (uint32_t)DISPLAY_DEVICE_PRIMARY_DEVICE : 0u);
    bFound = true;
    return false;
  });
  if (!bFound) SetLastError(ERROR_NO_MORE_ITEMS);
  return bFound;
}

int32_t GetSystemMetrics(int32_t Index) {
  // Answered before the monitor lock is taken, as it doesn't depend on the inventory.
  if (Index == SM_SWAPBUTTON) return AreMouseButtonsSwapped() ? 1 : 0;
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  const FSystemMonitor* Primary = PrimaryMonitor(S);
  // Without monitors the screen size is 0, the same answer as for an index not handled here.
  if (!Primary) return 0;
  if (Index == SM_CXSCREEN) return Primary->Rect.right - Primary->Rect.left;
  if (Index == SM_CYSCREEN) return Primary->Rect.bottom - Primary->Rect.top;
  return 0;
}

// ---- display modes ----

namespace {

// Counts accepted change requests, including those that only write the registry mode. The second
// counter covers just the requests with a null mode, so each restore is counted in both.
std::atomic<uint32_t> GDisplayChanges{0};
std::atomic<uint32_t> GDisplayRestores{0};

// Per display device, in inventory order: the mode it shows and the registry's, packed so that the
// crash path can restore them without a lock. 0: the monitor's own mode.
constexpr size_t MaxDisplayDevices = 16;
struct FDeviceModes {
  std::atomic<uint64_t> Current{0};
  std::atomic<uint64_t> Registry{0};
};
FDeviceModes GDeviceModes[MaxDisplayDevices];

// Packs four 16-bit fields, from the low end: width, height, bits per pixel, frequency. 1920x1080
// at 32 bits and 60 Hz becomes 0x003C002004380780. One 64-bit word lets a mode be stored and read
// in a single atomic step, so no reader sees half of a change. Larger values lose their upper
// bits.
uint64_t PackMode(const FDevMode& Mode) {
  return (uint64_t)(Mode.PelsWidth & 0xFFFF) | ((uint64_t)(Mode.PelsHeight & 0xFFFF) << 16) |
         ((uint64_t)(Mode.BitsPerPel & 0xFFFF) << 32) | ((uint64_t)(Mode.DisplayFrequency & 0xFFFF) << 48);
}

FDevMode UnpackMode(uint64_t Packed) {
  FDevMode Mode;
  Mode.Fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
  Mode.PelsWidth = (uint32_t)(Packed & 0xFFFF);
  Mode.PelsHeight = (uint32_t)((Packed >> 16) & 0xFFFF);
  Mode.BitsPerPel = (uint32_t)((Packed >> 32) & 0xFFFF);
  Mode.DisplayFrequency = (uint32_t)((Packed >> 48) & 0xFFFF);
  return Mode;
}

// The device index of a name ("\\.\DISPLAYn" is n - 1; null the primary display's), or -1.
int32_t DeviceIndex(const char* DeviceName) {
  if (!DeviceName) return 0;
  static const char Prefix[] = "\\\\.\\DISPLAY";
  if (strncmp(DeviceName, Prefix, sizeof(Prefix) - 1) != 0) return -1;
  // atoi gives 0 when no digits follow the prefix, which the range check then turns into -1. That
  // check also keeps the result a valid index into GDeviceModes: "\\.\DISPLAY3" gives 2, and 17 is
  // refused.
  const int32_t Number = atoi(DeviceName + sizeof(Prefix) - 1);
  if (Number < 1 || Number > (int32_t)MaxDisplayDevices) return -1;
  return Number - 1;
}

// The monitor's own mode; false when the inventory has no such device.
bool OwnMode(int32_t Index, FDevMode& Mode) {
  FMonitorSystem& S = System();
  std::lock_guard<std::mutex> Lock(S.Mutex);
  int32_t Number = 0;
  bool bFound = false;
  ForEachMonitor(S, [&](const FSystemAdapter&, const FSystemMonitor& Monitor) {
    if (Number++ != Index) return true;
    Mode = FDevMode();
    Mode.Fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    Mode.PelsWidth = (uint32_t)(Monitor.Rect.right - Monitor.Rect.left);
    Mode.PelsHeight = (uint32_t)(Monitor.Rect.bottom - Monitor.Rect.top);
    Mode.BitsPerPel = 32;
    Mode.DisplayFrequency = 60;
    if (!Monitor.Modes.empty() && Monitor.Modes[0].RefreshDenominator) {
      // Adding half the denominator rounds to the nearest whole rate: 60000/1001 gives 60500 /
      // 1001 = 60. A zero denominator never gets here and leaves the 60 set above.
      Mode.DisplayFrequency = (Monitor.Modes[0].RefreshNumerator + Monitor.Modes[0].RefreshDenominator / 2) /
                              Monitor.Modes[0].RefreshDenominator;
    }
    bFound = true;
    return false;
  });
  return bFound;
}

void ResetDisplayDeviceModes() {
  for (FDeviceModes& Modes : GDeviceModes) {
    Modes.Current.store(0);
    Modes.Registry.store(0);
  }
}

}  // namespace

// Answers only for the current and the registry mode; a numbered mode fails like a bad device
// name. The name is checked first, so the table is never indexed with -1.
bool EnumDisplaySettings(const char* DeviceName, uint32_t ModeNumber, FDevMode* Mode) {
  const int32_t Index = DeviceIndex(DeviceName);
  FDevMode Own;
  if (!Mode || Index < 0 || !OwnMode(Index, Own) ||
      (ModeNumber != ENUM_CURRENT_SETTINGS && ModeNumber != ENUM_REGISTRY_SETTINGS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const uint64_t Packed =
      ModeNumber == ENUM_CURRENT_SETTINGS ? GDeviceModes[Index].Current.load() : GDeviceModes[Index].Registry.load();
  *Mode = Packed ? UnpackMode(Packed) : Own;
  return true;
}

// Changes one device. A null Mode goes back to the registry mode, and if that is 0 the monitor's
// own mode shows again. A given Mode is merged into the current one.
int32_t ChangeDisplaySettingsEx(const char* DeviceName, const FDevMode* Mode, HWND /*Window*/, uint32_t Flags,
                                void* /*Param*/) {
  const int32_t Index = DeviceIndex(DeviceName);
  FDevMode Own;
  if (Index < 0 || !OwnMode(Index, Own)) return DISP_CHANGE_BADPARAM;
  GDisplayChanges.fetch_add(1);
  FDeviceModes& Modes = GDeviceModes[Index];
  if (!Mode) {
    GDisplayRestores.fetch_add(1);
    Modes.Current.store(Modes.Registry.load());
    return DISP_CHANGE_SUCCESSFUL;
  }
  FDevMode Changed;
  EnumDisplaySettings(DeviceName, ENUM_CURRENT_SETTINGS, &Changed);
  // Only fields marked in Fields are taken over. Asking for 1280x720 without a frequency on a 60
  // Hz display keeps the 60.
  if (Mode->Fields & DM_PELSWIDTH) Changed.PelsWidth = Mode->PelsWidth;
  if (Mode->Fields & DM_PELSHEIGHT) Changed.PelsHeight = Mode->PelsHeight;
  if (Mode->Fields & DM_BITSPERPEL) Changed.BitsPerPel = Mode->BitsPerPel;
  if (Mode->Fields & DM_DISPLAYFREQUENCY) Changed.DisplayFrequency = Mode->DisplayFrequency;
  if (Flags & CDS_UPDATEREGISTRY) {
    Modes.Registry.store(PackMode(Changed));
    // Saves the mode for later without showing it; a following call with a null Mode brings it on
    // screen.
    if (Flags & CDS_NORESET) return DISP_CHANGE_SUCCESSFUL;
  }
  Modes.Current.store(PackMode(Changed));
  return DISP_CHANGE_SUCCESSFUL;
}

// With a mode this changes the primary display only, but with null it restores all devices. The
// null path touches nothing but atomics; the Ex variant looks up the device under the mutex even
// for a restore, so it can't stand in for this one where locking is ruled out.
int32_t ChangeDisplaySettings(const FDevMode* Mode, uint32_t Flags) {
  if (Mode) return ChangeDisplaySettingsEx(nullptr, Mode, HWND{}, Flags, nullptr);
  GDisplayChanges.fetch_add(1);
  GDisplayRestores.fetch_add(1);
  for (FDeviceModes& Modes : GDeviceModes) Modes.Current.store(Modes.Registry.load());
  return DISP_CHANGE_SUCCESSFUL;
}

uint32_t GetDisplaySettingsChangeCount() { return GDisplayChanges.load(); }
uint32_t GetDisplaySettingsRestoreCount() { return GDisplayRestores.load(); }
