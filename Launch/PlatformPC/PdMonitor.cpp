/*
 * Finds adapters and monitors, lists their display modes, and keeps the render rects, the layout
 * and the desktop mode. FindMonitors fills GAdapters and GMonitors once and loads the vendor
 * libraries on the way; ListDisplayModes then fills the modes and stereo flags, so it has to run
 * second. The mode queries read those lists, which have no lock, while rects, layout and desktop
 * mode sit behind mutexes and are handed out as copies. Rects hang below one another by parent id,
 * and fitted ones are recomputed from their parents. ClearPortMonitors lets the search run again.
 */
#include "PdMonitor.h"

#include "PdApp.h"
#include "PdLog.h"
#include "PdVendorDisplay.h"
#include "UnStringConv.h"
#include "WinDxgi.h"
#include "WinGdi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>

static_assert(sizeof(PdDisplayMode) == 52, "the vendor code fills modes by position");
static_assert(offsetof(PdDisplayMode, StereoKind) == 48, "the vendor code fills modes by position");
static_assert(sizeof(PdRenderRect) == 32, "a render rect is eight 32-bit values");

namespace {

TArray<PdAdapter> GAdapters;
TArray<PdMonitor> GMonitors;
// Set when the search starts and cleared by ClearPortMonitors; while it is set, FindMonitors
// returns without searching.
bool GMonitorsFound = false;
// -1 until asked, then 0 or 1.
INT GAnyStereoMonitor = -1;

constexpr INT MaxMonitorCaps = 16;
constexpr SIZE_T MaxAdapterDescriptionBytes = 256;

// What the system tells of one monitor's device: its handle, physical and pixel sizes and the
// physical aspect, snapped to a common one for the log.
struct FMonitorCaps {
  // The key by which EnumerateMonitors pairs this entry with a DXGI output.
  HMONITOR Monitor{};
  INT WidthMm = 0;
  INT HeightMm = 0;
  INT Width = 0;
  INT Height = 0;
  FLOAT SnappedAspect = 0.0f;
};

// The render rects by id; the rendering thread refreshes them while the game thread waits.
std::mutex GRenderRectMutex;
std::map<DWORD, PdRenderRect> GRenderRects;
// Ids from PdRenderRect_FirstFitted upwards belong to rects fitted into a parent. Lower ids are
// rects stored as given through SetRenderRect, which UpdateFittedRenderRects leaves alone.
DWORD GNextRenderRectId = PdRenderRect_FirstFitted;

std::mutex GDesktopMutex;
PdDisplayMode GDesktopMode;

// Written by the rendering thread, read by the game thread.
std::mutex GLayoutMutex;
PdStoredLayout GLayout;

std::atomic<bool> GSpanningMode{false};

}  // namespace

// Sorts single-display modes before spanning ones, then by width, then by height: a spanning 5760
// x 1080 comes after 2560 x 1600, and 1920 x 1080 before 1920 x 1200. The refresh rate is not
// compared, so modes that differ only in rate count as equal and the sort sets no order between
// them.
bool PdDisplayModeLess(const PdDisplayMode& _A, const PdDisplayMode& _B) {
  const bool bASpans = _A.MultiDisplayKind != PdMultiDisplay_None;
  const bool bBSpans = _B.MultiDisplayKind != PdMultiDisplay_None;
  if (bASpans != bBSpans) return bBSpans;
  if (_A.Width != _B.Width) return _A.Width < _B.Width;
  return _A.Height < _B.Height;
}

TArray<PdAdapter>& GetPortAdapters() { return GAdapters; }
TArray<PdMonitor>& GetPortMonitors() { return GMonitors; }

// Releases the references taken during the search, outputs before adapters. A monitor's mAdapter
// is borrowed from the adapter list and so is not released a second time. References obtained from
// GetPortMonitor into the list end here.
void ClearPortMonitors() {
  for (PdMonitor& Monitor : GMonitors) {
    if (Monitor.mOutput) Monitor.mOutput->Release();
  }
  for (PdAdapter& Adapter : GAdapters) {
    if (Adapter.mAdapter) Adapter.mAdapter->Release();
  }
  GAdapters.Empty();
  GMonitors.Empty();
  GMonitorsFound = false;
  GAnyStereoMonitor = -1;
}

// Stands in when no output was found. It is given no DXGI output, so ListMonitorModes asks DXGI
// for nothing and can fall back to the desktop's size.
PdMonitor MakeFallbackPortMonitor() {
  const INT Width = GetSystemMetrics(SM_CXSCREEN);
  const INT Height = GetSystemMetrics(SM_CYSCREEN);
  PdMonitor Monitor;
  Monitor.mName = FString("Monitor");
  Monitor.mMonitorRect.right = Width;
  Monitor.mMonitorRect.bottom = Height;
  Monitor.mWorkRect = Monitor.mMonitorRect;
  Monitor.mPixelAspect = Height ? (FLOAT)Width / (FLOAT)Height : 1.0f;
  Monitor.mPhysicalAspect = 0.0f;
  return Monitor;
}

namespace {

// Used for the log text. The choice of vendor library in EnumerateAdapters has a switch of its
// own, so an id added here does not load a library by itself.
const char* VendorName(UINT _VendorId) {
  switch (_VendorId) {
    case 0x1002:
    case 0x1022:
      return "AMD";
    case 0x10DE:
      return "nVidia";
    case 0x163C:
    case 0x8086:
    case 0x8087:
      return "Intel";
    default:
      return "Unknown";
  }
}

void EnumerateAdapters(IDXGIFactory* _Factory) {
  PortLog("[Render] Enumerating adapters:");
  if (!_Factory) return;
  IDXGIAdapter* Adapter = nullptr;
  for (UINT Index = 0; _Factory->EnumAdapters(Index, &Adapter) != DXGI_ERROR_NOT_FOUND; ++Index) {
    if (!Adapter) continue;
    DXGI_ADAPTER_DESC Desc;
    Adapter->GetDesc(&Desc);
    FString Description = appUtf16ToUtf8((const UNICHAR*)Desc.Description);
    // The record keeps at most 256 bytes, cut at a character boundary.
    while ((SIZE_T)Description.Len() > MaxAdapterDescriptionBytes - 1) {
      // Byte Cut is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx) the
      // cut moves back to the character's lead byte, so the whole character goes. A two-byte
      // character at bytes 254 and 255 moves the cut from 255 to 254.
      INT Cut = MaxAdapterDescriptionBytes - 1;
      while (Cut > 0 && ((BYTE)(*Description)[Cut] & 0xC0) == 0x80) --Cut;
      Description = Description.Left(Cut);
    }
    PortLog("[Render]\tAdapter %d:", Index);
    PortLog("\t\tDescription             : %s", *Description);
    PortLog("\t\tVendor                  : %s (%04x)", VendorName(Desc.VendorId), Desc.VendorId);
    PortLog("\t\tDevice                  : %x", Desc.DeviceId);
    PortLog("\t\tSub system              : %x", Desc.SubSysId);
    PortLog("\t\tRevision                : %d", Desc.Revision);
    // Shifting by 20 turns bytes into megabytes: 8 GB is logged as 8192 MB.
    PortLog("\t\tDedicated Video Memory  : %04d MB", (INT)(Desc.DedicatedVideoMemory >> 20));
    PortLog("\t\tDedicated System Memory : %04d MB", (INT)(Desc.DedicatedSystemMemory >> 20));
    PortLog("\t\tShared System Memory    : %04d MB", (INT)(Desc.SharedSystemMemory >> 20));
    PortLog("%s", "");
    // The vendor library is loaded while adapters are listed, because ListMonitorModes later asks
    // whether it is there before looking for stereo and spanning modes.
    switch (Desc.VendorId) {
      case 0x1002:
      case 0x1022:
        LoadADL();
        break;
      case 0x10DE:
        LoadNVAPI();
        break;
      default:
        break;
    }
    PdAdapter Record;
    // The record takes over the reference EnumAdapters returned; ClearPortMonitors releases it.
    Record.mAdapter = Adapter;
    Record.mDescription = Description;
    GAdapters.AddItem(Record);
    // Cleared so that a later call that yields no adapter is seen as null and does not record this
    // one twice.
    Adapter = nullptr;
  }
}

// Physical sizes come in whole millimetres, so a panel rarely hits its nominal ratio: 473 x 296 mm
// is 1.598 and becomes 1.6. A value outside the four ranges is returned unchanged, including 0 for
// an unknown size.
FLOAT SnapAspect(FLOAT _Aspect) {
  const struct {
    FLOAT Low, High, Snapped;
  } Snaps[] = {{1.23f, 1.27f, 1.25f}, {1.31f, 1.35f, 1.333333f}, {1.58f, 1.62f, 1.6f}, {1.76f, 1.8f, 1.78f}};
  for (const auto& Snap : Snaps) {
    if (_Aspect >= Snap.Low && _Aspect <= Snap.High) return Snap.Snapped;
  }
  return _Aspect;
}

struct FCapsTable {
  FMonitorCaps Entries[MaxMonitorCaps];
  INT Count = 0;
};

// Called once per monitor, with the table passed through the integer parameter. Returning false
// ends the enumeration: the sixteenth monitor raises Count to 16, so the entry index stays within
// the table.
bool AddMonitorCaps(HMONITOR _Monitor, HDC _MonitorDC, RECT* /*_Rect*/, intptr_t _Table) {
  FCapsTable& Table = *(FCapsTable*)_Table;
  FMonitorCaps& Caps = Table.Entries[Table.Count];
  Caps.Monitor = _Monitor;
  Caps.WidthMm = GetDeviceCaps(_MonitorDC, HORZSIZE);
  Caps.HeightMm = GetDeviceCaps(_MonitorDC, VERTSIZE);
  Caps.Width = GetDeviceCaps(_MonitorDC, HORZRES);
  Caps.Height = GetDeviceCaps(_MonitorDC, VERTRES);
  // A projector or a virtual display has no physical size: its aspect is unknown (0).
  const FLOAT Physical = Caps.HeightMm > 0 ? (FLOAT)Caps.WidthMm / (FLOAT)Caps.HeightMm : 0.0f;
  Caps.SnappedAspect = SnapAspect(Physical);
  PortLog("[Render] \tMonitor %d: handle = %016x, aspect = %1.2f", Table.Count, (UINT)(uintptr_t)_Monitor,
          Caps.SnappedAspect);
  return ++Table.Count < MaxMonitorCaps;
}

// Index of the display device of that name; the number of devices when none has it.
INT FindDisplayDeviceNumber(const FString& _DeviceName) {
  DISPLAY_DEVICE Device;
  INT Index = 0;
  for (; EnumDisplayDevices(nullptr, (uint32_t)Index, &Device, 0); ++Index) {
    if (_DeviceName == Device.DeviceName) return Index;
  }
  return Index;
}

void EnumerateMonitors() {
  PortLog("[Render] Enumerating monitors:");
  FCapsTable Table;
  // The screen's device context is needed here: without one, EnumDisplayMonitors hands the
  // callback no context per monitor, and AddMonitorCaps reads its sizes from that.
  const HDC Screen = GetDC(HWND{});
  EnumDisplayMonitors(Screen, nullptr, &AddMonitorCaps, (intptr_t)&Table);
  ReleaseDC(HWND{}, Screen);
  PortLog("%s", "");

  for (INT AdapterIndex = 0; AdapterIndex < GAdapters.Num(); ++AdapterIndex) {
    IDXGIAdapter* Adapter = GAdapters(AdapterIndex).mAdapter;
    IDXGIOutput* Output = nullptr;
    for (UINT OutputIndex = 0; Adapter->EnumOutputs(OutputIndex, &Output) != DXGI_ERROR_NOT_FOUND; ++OutputIndex) {
      if (!Output) continue;
      DXGI_OUTPUT_DESC Desc;
      Output->GetDesc(&Desc);
      PdMonitor Monitor;
      Monitor.mOutput = Output;
      Monitor.mAdapter = Adapter;
      Monitor.mMonitor = Desc.Monitor;
      Monitor.mName = FString::Printf(TEXT("Display %i (%s(%i))"), (INT)OutputIndex + 1,
                                      *GAdapters(AdapterIndex).mDescription, AdapterIndex + 1);
      // Starts at the first entry, which stays in use when no handle matches. With an empty table
      // that entry holds zeros, so the size tests below leave the aspects at their unknown values.
      const FMonitorCaps* Caps = &Table.Entries[0];
      for (INT Entry = 0; Entry < Table.Count; ++Entry) {
        if (Table.Entries[Entry].Monitor == Desc.Monitor) {
          Caps = &Table.Entries[Entry];
          break;
        }
      }
      // Sizes the system does not know (0) leave the pixels square and the physical aspect unknown.
      if (Caps->WidthMm > 0 && Caps->HeightMm > 0 && Caps->Height > 0) {
        // The ratio of the pixel counts over the ratio of the physical sizes; 1 means square
        // pixels. 1280 x 1024 on a 510 x 287 mm panel gives 1280 * 287 / (510 * 1024) = 0.70, so a
        // value below 1 means pixels wider than they are tall.
        Monitor.mPixelAspect =
            (FLOAT)((DOUBLE)Caps->Width * Caps->HeightMm / ((DOUBLE)Caps->WidthMm * Caps->Height));
      }
      Monitor.mPhysicalAspect = Caps->HeightMm > 0 ? (FLOAT)Caps->WidthMm / (FLOAT)Caps->HeightMm : 0.0f;
      MONITORINFOEX Info;
      if (GetMonitorInfo(Desc.Monitor, &Info)) {
        Monitor.mMonitorRect = Info.rcMonitor;
        Monitor.mWorkRect = Info.rcWork;
      }
      // The vendor code finds its spanning modes by this number, so it is the index among the
      // system's display devices and not the DXGI output index.
      Monitor.mDisplayDeviceNumber = FindDisplayDeviceNumber(appUtf16ToUtf8((const UNICHAR*)Desc.DeviceName));
      GMonitors.AddItem(Monitor);
      // The monitor now holds the output's reference, so the variable is emptied before the next
      // call.
      Output = nullptr;
    }
  }
  // Keeps the list from being empty after a search, also when DXGI could not be loaded and there
  // are no adapters to walk.
  if (GMonitors.Num() == 0) GMonitors.AddItem(MakeFallbackPortMonitor());
}

// The desktop's size at 60 Hz, for a monitor that lists no mode.
PdDisplayMode DesktopSizeMode() {
  PdDisplayMode Mode;
  Mode.Width = (DWORD)GetSystemMetrics(SM_CXSCREEN);
  Mode.Height = (DWORD)GetSystemMetrics(SM_CYSCREEN);
  Mode.Refresh = 60;
  Mode.PrimaryWidth = Mode.Width;
  Mode.PrimaryHeight = Mode.Height;
  return Mode;
}

void ListMonitorModes(PdMonitor& _Monitor) {
  // Emptied first, so listing again replaces the modes instead of appending to them.
  _Monitor.mDisplayModes.Empty();
  if (_Monitor.mOutput) {
    UINT Count = 0;
    // The first call, without a buffer, asks for the number of modes; the second fills the array
    // and updates Count. With no modes the second call is left out, since there is no element 0 to
    // point at.
    _Monitor.mOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, nullptr);
    TArray<DXGI_MODE_DESC> Listed;
    Listed.AddZeroed((INT)Count);
    if (Count > 0) _Monitor.mOutput->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, 0, &Count, &Listed(0));
    for (UINT Index = 0; Index < Count; ++Index) {
      const DXGI_MODE_DESC& Desc = Listed((INT)Index);
      PdDisplayMode Mode;
      Mode.Width = Desc.Width;
      Mode.Height = Desc.Height;
      // A rate without denominator is unknown.
      const DXGI_RATIONAL& Rate = Desc.RefreshRate;
      // Rounded to whole hertz: 60000 / 1001 is 59.94, plus 0.5 is 60.44, stored as 60.
      Mode.Refresh = Rate.Denominator ? (DWORD)((DOUBLE)Rate.Numerator / Rate.Denominator + 0.5) : 0;
      _Monitor.mDisplayModes.AddItem(Mode);
    }
  }
  // The vendors' stereo and spanning modes, from their libraries when loaded.
  if (IsADLLoaded()) {
    if (IsHD3DReady()) _Monitor.mStereoCapable = AddHD3DStereoModes(_Monitor);
    FindEyefinityModes(_Monitor.mDisplayModes, _Monitor.mDisplayDeviceNumber);
  }
  if (IsNVAPILoaded()) {
    // Sets the flag but does not clear it, so a positive answer from the AMD branch above
    // survives.
    if (IsNvStereoHandleReady() && AddNvStereoModes(_Monitor)) _Monitor.mStereoCapable = true;
    FindSurroundModes(_Monitor.mDisplayModes);
  }
  // Tested after the vendor modes were added, so the desktop mode appears just when neither source
  // gave one.
  if (_Monitor.mDisplayModes.Num() == 0) _Monitor.mDisplayModes.AddItem(DesktopSizeMode());

  PortLog("[Render]\tMonitor '%s' (%016x):", *_Monitor.mName, (UINT)(uintptr_t)_Monitor.mMonitor);
  for (INT Index = 0; Index < _Monitor.mDisplayModes.Num(); ++Index) {
    const PdDisplayMode& Mode = _Monitor.mDisplayModes(Index);
    if (Mode.MultiDisplayKind != PdMultiDisplay_None) {
      PortLog("[Render]\t\t- Mode %2d : %4d x %4d @ %3d Hz, stereo = %d, MM = %d, px = %d, py = %d, pw = %d, ph = %d",
              Index, Mode.Width, Mode.Height, Mode.Refresh, Mode.StereoKind, Mode.MultiDisplayKind, Mode.PrimaryX,
              Mode.PrimaryY, Mode.PrimaryWidth, Mode.PrimaryHeight);
    } else {
      PortLog("[Render]\t\t- Mode %2d : %4d x %4d @ %3d Hz, stereo = %d", Index, Mode.Width, Mode.Height,
              Mode.Refresh, Mode.StereoKind);
    }
  }
}

}  // namespace

bool FindMonitors() {
  if (GMonitorsFound) return true;
  // Set before the work, so the search is not repeated even when it finds nothing. The fallback
  // monitor covers that case, which is why the answer is true either way.
  GMonitorsFound = true;
  if (!GPdApp.mDXGIFactory) PdApp_LoadDXGI();
  EnumerateAdapters(GPdApp.mDXGIFactory);
  EnumerateMonitors();
  return true;
}

void ListDisplayModes() {
  PortLog("[Render] Enumerating Display Modes:");
  for (PdMonitor& Monitor : GMonitors) ListMonitorModes(Monitor);
  PortLog("%s", "");
}

// The first answer is kept until ClearPortMonitors. Ask after ListDisplayModes, which fills the
// stereo flags; an answer taken before it would stay in force.
bool AnyStereoMonitor() {
  if (GAnyStereoMonitor < 0) {
    GAnyStereoMonitor = 0;
    for (const PdMonitor& Monitor : GMonitors) {
      if (Monitor.mStereoCapable) GAnyStereoMonitor = 1;
    }
  }
  return GAnyStereoMonitor != 0;
}

// _bStereo counts only with _bFilterStereo set. The result keeps one entry per listed mode, so the
// same size can appear once for each refresh rate.
TArray<PdDisplayMode> GetModesOfResolution(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bFilterStereo,
                                           bool _bStereo) {
  TArray<PdDisplayMode> Result;
  for (const PdDisplayMode& Mode : _Monitor.mDisplayModes) {
    if (Mode.Width != _Width || Mode.Height != _Height) continue;
    if (_bFilterStereo && IsStereoMode(Mode) != _bStereo) continue;
    Result.AddItem(Mode);
  }
  Result.Sort(PdDisplayModeLess);
  return Result;
}

TArray<PdDisplayMode> GetResolutions(const PdMonitor& _Monitor, bool _bFilterStereo, bool _bStereo) {
  std::set<DWORD> Seen;
  TArray<PdDisplayMode> Result;
  for (INT Index = 0; Index < _Monitor.mDisplayModes.Num(); ++Index) {
    const PdDisplayMode& Mode = _Monitor.mDisplayModes(Index);
    if (_bFilterStereo && IsStereoMode(Mode) != _bStereo) continue;
    // Width in the upper 16 bits and height in the lower: 1920 x 1080 becomes 0x07800438. The
    // first mode listed for a size is the one returned, so its refresh rate says nothing about the
    // other rates of that size.
    const DWORD Key = (Mode.Width << 16) | (Mode.Height & 0xFFFF);
    if (Seen.insert(Key).second) Result.AddItem(Mode);
  }
  Result.Sort(PdDisplayModeLess);
  return Result;
}

TArray<DWORD> GetRefreshRates(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bStereo) {
  // The set drops duplicates and hands the rates back in ascending order. Unlike the two queries
  // above, this one filters by stereo in every case.
  std::set<DWORD> Rates;
  for (const PdDisplayMode& Mode : _Monitor.mDisplayModes)
    if (Mode.Width == _Width && Mode.Height == _Height && IsStereoMode(Mode) == _bStereo) Rates.insert(Mode.Refresh);
  TArray<DWORD> Result;
  for (const DWORD Rate : Rates) Result.AddItem(Rate);
  return Result;
}

bool IsMultiMonitorResolution(const PortSettings& _Settings) {
  const DWORD Width = _Settings.Fullscreen ? _Settings.FullscreenWidth : _Settings.WindowWidth;
  const DWORD Height = _Settings.Fullscreen ? _Settings.FullscreenHeight : _Settings.WindowHeight;
  for (const PdDisplayMode& Mode : GetPortMonitor(_Settings.Monitor).mDisplayModes)
    if (Mode.MultiDisplayKind != PdMultiDisplay_None && Mode.Width == Width && Mode.Height == Height) return true;
  return false;
}

bool IsMultiMonitorResolution() { return IsMultiMonitorResolution(GetPortSettings()); }

// ---- render rects ----

PdRenderRect FindDisplayRegion(DWORD _Id, bool& _bFound) {
  // The caller gets a copy, which later updates do not change, or a default rect with _bFound
  // false.
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  const auto Found = GRenderRects.find(_Id);
  _bFound = Found != GRenderRects.end();
  return _bFound ? Found->second : PdRenderRect();
}

namespace {

// Fits the rect into its parent; false when the parent is missing. The caller holds the lock.
bool FitRenderRect(PdRenderRect& _Rect) {
  // GRenderRectMutex is not recursive, so this function must not take it again. It writes to _Rect
  // only once the parent is found, and logs otherwise.
  const auto Found = GRenderRects.find(_Rect.ParentID);
  if (Found == GRenderRects.end()) {
    PortLog("[Render] Failed to update renderRect because its parentID is not valid");
    return false;
  }
  const PdRenderRect& Parent = Found->second;
  const FLOAT ParentAspect = Parent.Aspect;
  if (ParentAspect > _Rect.MaxAspect) {
    // Pillar-boxed: as wide as the parent's height allows at the highest aspect, centred.
    const FLOAT Excess = std::max((FLOAT)Parent.Width - (FLOAT)Parent.Height * _Rect.MaxAspect, 0.0f);
    // A 1366 x 768 parent with a highest aspect of 1.333333 has an excess of about 342, so X moves
    // by 171. Rounding the width up turns 1023.9998 into 1024 instead of losing a pixel. The case
    // is chosen by the stored aspect but the excess comes from the pixel sizes, so the limit at 0
    // keeps the rect from outgrowing its parent when the two disagree.
    _Rect.X = Parent.X + (INT)std::floor(Excess / 2.0f);
    _Rect.Y = Parent.Y;
    _Rect.Width = (INT)std::ceil((FLOAT)Parent.Width - Excess);
    _Rect.Height = Parent.Height;
    _Rect.Aspect = _Rect.MaxAspect;
  } else if (ParentAspect >= _Rect.MinAspect) {
    _Rect.X = Parent.X;
    _Rect.Y = Parent.Y;
    _Rect.Width = Parent.Width;
    _Rect.Height = Parent.Height;
    _Rect.Aspect = ParentAspect;
  } else {
    // Letter-boxed: as tall as the parent's width allows at the lowest aspect, centred. A minimum
    // of 0 or less takes nothing away.
    const FLOAT Fitted = _Rect.MinAspect > 0.0f ? (FLOAT)Parent.Width / _Rect.MinAspect : (FLOAT)Parent.Height;
    // A 1280 x 1024 parent with a lowest aspect of 1.6 fits 800 rows: the excess is 224, Y moves
    // by 112 and the height becomes 800.
    const FLOAT Excess = std::max((FLOAT)Parent.Height - Fitted, 0.0f);
    _Rect.X = Parent.X;
    _Rect.Y = Parent.Y + (INT)std::floor(Excess / 2.0f);
    _Rect.Width = Parent.Width;
    _Rect.Height = (INT)std::ceil((FLOAT)Parent.Height - Excess);
    _Rect.Aspect = _Rect.MinAspect;
  }
  return true;
}

}  // namespace

bool AddRenderRect(FLOAT _MinAspect, FLOAT _MaxAspect, DWORD _ParentID, DWORD& _Id) {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  // Checked before an id is used up; on failure _Id keeps its old value.
  if (GRenderRects.find(_ParentID) == GRenderRects.end()) return false;
  PdRenderRect Rect;
  Rect.MinAspect = _MinAspect;
  Rect.MaxAspect = _MaxAspect;
  Rect.ParentID = _ParentID;
  FitRenderRect(Rect);
  // The counter only rises, and neither RemoveRenderRect nor EmptyRenderRects sets it back, so an
  // old id does not come to mean a newer rect.
  _Id = GNextRenderRectId++;
  GRenderRects[_Id] = Rect;
  return true;
}

// Rects fitted into this one stay in the map. Their next fit finds no parent, and they keep their
// last position and size.
void RemoveRenderRect(DWORD _Id) {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  GRenderRects.erase(_Id);
}

// Works on the caller's rect and leaves the map alone; SetRenderRect is what stores one. Without a
// valid parent the rect stays unchanged.
void UpdateRenderRect(PdRenderRect& _Rect) {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  PdRenderRect Fitted = _Rect;
  if (FitRenderRect(Fitted)) _Rect = Fitted;
}

void SetRenderRect(DWORD _Id, const PdRenderRect& _Rect) {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  GRenderRects[_Id] = _Rect;
}

void UpdateFittedRenderRects() {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  // The map runs in ascending id order and AddRenderRect hands out rising ids, so a parent added
  // that way is refitted before its children and one pass carries a new size down the whole chain.
  for (auto& Entry : GRenderRects) {
    if (Entry.first < PdRenderRect_FirstFitted) continue;
    PdRenderRect Fitted = Entry.second;
    if (FitRenderRect(Fitted)) Entry.second = Fitted;
  }
}

void EmptyRenderRects() {
  std::lock_guard<std::mutex> Lock(GRenderRectMutex);
  GRenderRects.clear();
}

// ---- the current layout ----

namespace {

// With _bAtOrigin the rect's position is dropped and only its size is used, as StoreLayout does
// for the back buffer.
PdViewport ViewportOf(const PdRenderRect& _Rect, bool _bAtOrigin) {
  PdViewport Viewport;
  Viewport.X = _bAtOrigin ? 0.0f : (FLOAT)_Rect.X;
  Viewport.Y = _bAtOrigin ? 0.0f : (FLOAT)_Rect.Y;
  Viewport.Width = (FLOAT)_Rect.Width;
  Viewport.Height = (FLOAT)_Rect.Height;
  return Viewport;
}

}  // namespace

void StoreLayout(const PdRenderRect& _BackBuffer, const PdRenderRect& _GameView, const PdRenderRect& _RenderTarget,
                 const PdRenderRect& _Primary) {
  // Built in a local first, so the lock covers just the final copy and a reader sees either the
  // old layout or the new one, not a mixture. The settings and the monitor are read outside the
  // lock.
  PdStoredLayout Layout;
  Layout.BackBuffer = _BackBuffer;
  Layout.GameView = _GameView;
  Layout.RenderTarget = _RenderTarget;
  Layout.Primary = _Primary;
  Layout.BackBufferViewport = ViewportOf(_BackBuffer, true);
  Layout.GameViewport = ViewportOf(_GameView, false);
  Layout.PixelAspect = GetPortMonitor(GetPortSettings().Monitor).mPixelAspect;
  std::lock_guard<std::mutex> Lock(GLayoutMutex);
  GLayout = Layout;
}

PdStoredLayout GetStoredLayout() {
  std::lock_guard<std::mutex> Lock(GLayoutMutex);
  return GLayout;
}

const PdMonitor& GetPortMonitor(DWORD _Index) {
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  if (Monitors.Num() == 0) {
    // Asked before the display search ran: answer as the search would on a machine without outputs.
    static const PdMonitor Fallback = MakeFallbackPortMonitor();
    return Fallback;
  }
  // An index past the end gives the last monitor, so a stored setting still works after a display
  // is unplugged: index 2 with two monitors gives monitor 1. The reference points into the live
  // list and ends with ClearPortMonitors.
  const DWORD Last = (DWORD)Monitors.Num() - 1;
  return Monitors((INT)(_Index < Last ? _Index : Last));
}

void GetPortResolution(INT& _Width, INT& _Height) {
  const PdRenderRect BackBuffer = GetStoredLayout().BackBuffer;
  _Width = BackBuffer.Width;
  _Height = BackBuffer.Height;
}

namespace {

// A computed pixel coordinate as a whole pixel, rounded up; false when it is no number of pixels
// (an aspect so extreme that the arithmetic ran out of range).
bool CeilToPixels(FLOAT _Value, INT& _Pixels) {
  const FLOAT Rounded = std::ceil(_Value);
  // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
  // The upper bound is exclusive because 2147483648 is one more than the largest INT. On failure
  // _Pixels is untouched.
  if (!(Rounded >= -2147483648.0f && Rounded < 2147483648.0f)) return false;
  _Pixels = (INT)Rounded;
  return true;
}

}  // namespace

PdRenderRect ComputeWideHudRect(const PdRenderRect& _Region) {
  const FLOAT Aspect = _Region.Aspect;
  // A region not found reads as all zeros: nothing to fit, and the divisions below would be 0 / 0.
  if (_Region.Width <= 0 || _Region.Height <= 0 || !(Aspect > 0.0f) || !std::isfinite(Aspect)) return _Region;

  const FLOAT Wide = 1.7777778f;
  const FLOAT Width = (FLOAT)_Region.Width;
  const FLOAT Height = (FLOAT)_Region.Height;
  // The pixel aspect correction: heights scaled by it are in the same units as widths.
  const FLOAT K = Width / Height / Aspect;
  // A 720 x 576 region with an aspect of 4:3 has K = 1.25 / 1.3333 = 0.9375, so its height counts
  // as 540 and 720 / 540 is the 4:3 seen on screen.
  FLOAT ScaledHeight = Height * K;
  FLOAT ScaledY = (FLOAT)_Region.Y * K;
  FLOAT X = (FLOAT)_Region.X;
  FLOAT NewWidth = Width;
  if (Aspect < Wide) {
    // Too narrow for 16:9, so rows are taken off above and below. 1280 x 1024 at aspect 1.25 has K
    // = 1: the excess is 1024 - 720 = 304, which leaves 720 rows starting 152 lower.
    const FLOAT Excess = ScaledHeight - Width * 0.5625f;
    ScaledHeight -= Excess;
    ScaledY += Excess * 0.5f;
  } else if (Aspect > Wide) {
    // Too wide, so columns go at both sides: 2560 x 1080 loses about 640 and keeps about 1920,
    // starting 320 further right.
    const FLOAT Excess = Width - ScaledHeight * Wide;
    X = X + Excess * 0.5f;
    NewWidth = Width - Excess;
  }

  PdRenderRect Result = _Region;
  // Dividing by K turns the scaled heights back into pixels. If one value is out of range the
  // whole region is returned, so a partly converted rect does not get out.
  if (!CeilToPixels(X, Result.X) || !CeilToPixels(NewWidth, Result.Width) || !CeilToPixels(ScaledY / K, Result.Y) ||
      !CeilToPixels(ScaledHeight / K, Result.Height)) {
    return _Region;
  }
  Result.Aspect = Aspect;
  return Result;
}

namespace {

// A spanning group's count of displays along one side: its size over one display's, rounded.
INT SpanCount(const PdDisplayMode& _Group, DWORD _Total, DWORD _One) {
  if (_Group.MultiDisplayKind == PdMultiDisplay_None) return 1;
  // A group without a primary size is malformed; count it as one display rather than divide by 0.
  if (_One == 0) return 1;
  // Rounding absorbs bezel correction: a 6048 wide surface over 1920 wide displays is 3.15 and
  // counts as 3.
  return (INT)((FLOAT)_Total / (FLOAT)_One + 0.5f);
}

}  // namespace

INT GetSpanColumns(const PdDisplayMode& _Group) {
  return SpanCount(_Group, _Group.SurfaceWidth, _Group.PrimaryWidth);
}

INT GetSpanRows(const PdDisplayMode& _Group) {
  return SpanCount(_Group, _Group.SurfaceHeight, _Group.PrimaryHeight);
}

bool IsPortSpanningMode() { return GSpanningMode.load(); }
void SetPortSpanningMode(bool _Spanning) { GSpanningMode.store(_Spanning); }
void SetPortDesktopMode(const PdDisplayMode& _Mode) {
  std::lock_guard<std::mutex> Lock(GDesktopMutex);
  GDesktopMode = _Mode;
  // The size and rate are stored as 0, so what GetPortDesktopMode keeps of _Mode is the rest, such
  // as the spanning kind IsDesktopSpanning tests. Do not read a resolution from it.
  GDesktopMode.Width = GDesktopMode.Height = GDesktopMode.Refresh = 0;
}

PdDisplayMode GetPortDesktopMode() {
  std::lock_guard<std::mutex> Lock(GDesktopMutex);
  return GDesktopMode;
}

bool IsDesktopSpanning() { return GetPortDesktopMode().MultiDisplayKind != PdMultiDisplay_None; }
