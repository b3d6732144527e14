// The machine's display hardware: its graphics adapters, the monitors attached to them with their
// physical sizes and full-screen modes, and which monitor a window is on.
//
// There are no real displays here: the machine has the inventory set by SetSystemDisplays, by
// default one adapter driving one 1920 x 1080 monitor at (0, 0). The first monitor is the primary
// one. The graphics API's view of the same adapters and outputs is WinDxgi.h's; the device
// capabilities of a monitor's device context are WinGdi.h's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WinGdi.h"
#include "WinWindow.h"

// A monitor handle; null is no monitor. Each new inventory hands out new handles, so a handle of
// an earlier one matches nothing.
enum HMONITOR : uintptr_t {};

enum : uint32_t {
  MONITOR_DEFAULTTONULL = 0,
  MONITOR_DEFAULTTOPRIMARY = 1,
  MONITOR_DEFAULTTONEAREST = 2,
};

// ---- the inventory ----

// A full-screen mode as the system lists it, the refresh rate as a fraction.
struct FSystemDisplayMode {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t RefreshNumerator = 60;
  uint32_t RefreshDenominator = 1;
};

struct FSystemMonitor {
  RECT Rect;      // desktop coordinates
  RECT WorkRect;  // the part windows may use; an empty one is the whole Rect
  // Physical size; 0 where the system cannot tell (projectors, virtual displays).
  uint32_t WidthMm = 0;
  uint32_t HeightMm = 0;
  std::vector<FSystemDisplayMode> Modes;  // in the order the system lists them
  // Over a remote desktop connection DXGI lists no modes (DXGI_ERROR_NOT_CURRENTLY_AVAILABLE).
  bool bRemoteSession = false;
  // Given out by SetSystemDisplays ("\\.\DISPLAY1", ... in inventory order); ignored when set.
  HMONITOR Handle{};
  std::string DeviceName;
};

struct FSystemAdapter {
  std::string Description;  // UTF-8
  uint32_t VendorId = 0;    // PCI ids
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
  uint64_t DedicatedVideoMemory = 0;  // bytes
  uint64_t DedicatedSystemMemory = 0;
  uint64_t SharedSystemMemory = 0;
  std::vector<FSystemMonitor> Outputs;  // the monitors it drives, in its output order
};

// Replaces the inventory. Returns the monitors' handles in adapter order, then output order.
std::vector<HMONITOR> SetSystemDisplays(const std::vector<FSystemAdapter>& Adapters);
// The inventory, with the handles and device names given out.
std::vector<FSystemAdapter> GetSystemDisplays();
// The default adapter: "Headless Display Adapter" with one 1920 x 1080 monitor of 528 x 297 mm
// (square pixels) offering the usual modes up to its own size at 60 Hz, and 1920 x 1080 at 50 Hz.
FSystemAdapter MakeDefaultSystemAdapter();
// A monitor covering Rect at 96 pixels per inch, offering its own size at 60 Hz.
FSystemMonitor MakeSystemMonitor(const RECT& Rect);

// One adapter driving a monitor of each rectangle (MakeSystemMonitor); returns their handles.
std::vector<HMONITOR> SetSystemMonitors(const std::vector<RECT>& MonitorRects);
// Back to the default inventory; returns its monitor's handle.
HMONITOR ResetSystemMonitors();

// ---- monitors ----

// The monitor sharing the largest area with the window (the first of equals); a window without
// area counts as the point of its top-left corner. On none: null, the primary monitor or the
// nearest one, as the flag asks. Null without monitors and for a handle that is not a window.
HMONITOR MonitorFromWindow(HWND Window, uint32_t Flags);
HMONITOR MonitorFromRect(const RECT* Rect, uint32_t Flags);

enum : uint32_t {
  MONITORINFOF_PRIMARY = 0x1,
};

struct MONITORINFOEX {
  uint32_t cbSize = sizeof(MONITORINFOEX);
  RECT rcMonitor;
  RECT rcWork;
  uint32_t dwFlags = 0;
  char szDevice[32] = {};
};

// False (ERROR_INVALID_HANDLE) for a handle of no current monitor.
bool GetMonitorInfo(HMONITOR Monitor, MONITORINFOEX* Info);

// Called per monitor with its handle, a device context of it (WinGdi.h's GetDeviceCaps answers for
// that monitor; the context is valid during the call only) and its rectangle; false stops.
typedef bool (*MONITORENUMPROC)(HMONITOR Monitor, HDC MonitorDC, RECT* MonitorRect, intptr_t Data);
// Every monitor in inventory order (the device context and clip rectangle are not used). False
// when the callback stopped the enumeration.
bool EnumDisplayMonitors(HDC DC, const RECT* Clip, MONITORENUMPROC Callback, intptr_t Data);

// The display devices: one per monitor, in inventory order.
enum : uint32_t {
  DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x1,
  DISPLAY_DEVICE_PRIMARY_DEVICE = 0x4,
};

struct DISPLAY_DEVICE {
  uint32_t cb = sizeof(DISPLAY_DEVICE);
  char DeviceName[32] = {};     // the monitor's device name
  char DeviceString[128] = {};  // its adapter's description
  uint32_t StateFlags = 0;
};

// False past the last device. The device name must be null (the devices of the whole system).
bool EnumDisplayDevices(const char* Device, uint32_t DeviceIndex, DISPLAY_DEVICE* DisplayDevice, uint32_t Flags);

enum : int32_t {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_SWAPBUTTON = 23,
};

// The primary monitor's width and height in pixels (0 without monitors); 1 while the mouse's
// buttons are swapped (SwapMouseButton, WinWindow.h). 0 for anything else.
int32_t GetSystemMetrics(int32_t Index);

// ---- display modes ----

enum : int32_t {
  DISP_CHANGE_SUCCESSFUL = 0,
  DISP_CHANGE_BADPARAM = -5,
};

// A display mode: its size in pixels, colour depth and refresh rate, and which of them are given.
struct FDevMode {
  uint32_t Fields = 0;  // DM_...
  uint32_t PelsWidth = 0;
  uint32_t PelsHeight = 0;
  uint32_t BitsPerPel = 0;
  uint32_t DisplayFrequency = 0;
};

enum : uint32_t {
  CDS_UPDATEREGISTRY = 0x00000001,
  CDS_FULLSCREEN = 0x00000004,  // for this program only: the registry keeps the desktop's mode
  CDS_NORESET = 0x10000000,     // with CDS_UPDATEREGISTRY: stored, applied by a later change
};

// The fields of an FDevMode that a change sets.
enum : uint32_t {
  DM_BITSPERPEL = 0x00040000,
  DM_PELSWIDTH = 0x00080000,
  DM_PELSHEIGHT = 0x00100000,
  DM_DISPLAYFREQUENCY = 0x00400000,
};

enum : uint32_t {
  ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu,
  ENUM_REGISTRY_SETTINGS = 0xFFFFFFFEu,
};

// Each display device (one per monitor) has the mode it shows and the mode stored for it in the
// registry, which the desktop comes back to. Both start as the monitor's own: its size, 32 bits per
// pixel, at the refresh of its first mode. The monitors show any mode they are given.
//
// A device's mode (DeviceName null: the primary display's) from its current or registry settings;
// false for no such device.
bool EnumDisplaySettings(const char* DeviceName, uint32_t ModeNumber, FDevMode* Mode);
// Changes a device's mode (DeviceName null: the primary display's). With CDS_UPDATEREGISTRY the
// mode is also stored (with CDS_NORESET only stored); otherwise the change is for now only. No mode:
// back to the registry's. The fields the mode does not name keep their values.
int32_t ChangeDisplaySettingsEx(const char* DeviceName, const FDevMode* Mode, HWND Window, uint32_t Flags,
                                void* Param);
// With a mode, ChangeDisplaySettingsEx of the primary display; with none, every device back to its
// registry mode (and stored changes waiting under CDS_NORESET applied). Takes no lock: the crash
// path calls it from a signal handler.
int32_t ChangeDisplaySettings(const FDevMode* Mode, uint32_t Flags);
// The changes asked for so far, and how many of them asked for the registry's mode.
uint32_t GetDisplaySettingsChangeCount();
uint32_t GetDisplaySettingsRestoreCount();
