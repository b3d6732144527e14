#include "PdMonitor.h"

#include <cstddef>
#include <mutex>
#include <set>

#include "PortSettings.h"

static_assert(sizeof(PdDisplayMode) == 52, "the vendor code fills modes by position");
static_assert(offsetof(PdDisplayMode, StereoKind) == 48, "the vendor code fills modes by position");
static_assert(sizeof(PdRenderRect) == 32, "a render rect is eight 32-bit values");

namespace {

TArray<PdAdapter> GAdapters;
TArray<PdMonitor> GMonitors;

// Written by the rendering thread, read by the game thread.
std::mutex GLayoutMutex;
PdStoredLayout GLayout;

}  // namespace

bool PdDisplayModeLess(const PdDisplayMode& _A, const PdDisplayMode& _B) {
  const bool bASpans = _A.MultiDisplayKind != PdMultiDisplay_None;
  const bool bBSpans = _B.MultiDisplayKind != PdMultiDisplay_None;
  if (bASpans != bBSpans) return bBSpans;
  if (_A.Width != _B.Width) return _A.Width < _B.Width;
  return _A.Height < _B.Height;
}

TArray<PdAdapter>& GetPortAdapters() { return GAdapters; }
TArray<PdMonitor>& GetPortMonitors() { return GMonitors; }

void ClearPortMonitors() {
  GAdapters.Empty();
  GMonitors.Empty();
}

PdMonitor MakeFallbackPortMonitor() {
  INT Width = 0;
  INT Height = 0;
  GetPortPrimaryScreenSize(Width, Height);
  PdMonitor Monitor;
  Monitor.mName = FString("Monitor");
  Monitor.mMonitorRect.right = Width;
  Monitor.mMonitorRect.bottom = Height;
  Monitor.mWorkRect = Monitor.mMonitorRect;
  Monitor.mPixelAspect = Height ? (FLOAT)Width / (FLOAT)Height : 1.0f;
  Monitor.mPhysicalAspect = 0.0f;
  return Monitor;
}

TArray<PdDisplayMode> GetResolutions(const PdMonitor& _Monitor, bool _bFilterStereo, bool _bStereo) {
  std::set<DWORD> Seen;
  TArray<PdDisplayMode> Result;
  for (INT Index = 0; Index < _Monitor.mDisplayModes.Num(); ++Index) {
    const PdDisplayMode& Mode = _Monitor.mDisplayModes(Index);
    if (_bFilterStereo && (Mode.StereoKind != 0) != _bStereo) continue;
    const DWORD Key = (Mode.Width << 16) | (Mode.Height & 0xFFFF);
    if (Seen.insert(Key).second) Result.AddItem(Mode);
  }
  Result.Sort(PdDisplayModeLess);
  return Result;
}

void StoreLayout(const PdRenderRect& _BackBuffer, const PdRenderRect& _GameView, const PdRenderRect& _RenderTarget,
                 const PdRenderRect& _Primary) {
  PdStoredLayout Layout;
  Layout.BackBuffer = _BackBuffer;
  Layout.GameView = _GameView;
  Layout.RenderTarget = _RenderTarget;
  Layout.Primary = _Primary;
  Layout.PixelAspect = GetPortMonitor(GetPortSettings().Monitor).mPixelAspect;
  std::lock_guard<std::mutex> Lock(GLayoutMutex);
  GLayout = Layout;
}

PdStoredLayout GetStoredLayout() {
  std::lock_guard<std::mutex> Lock(GLayoutMutex);
  return GLayout;
}
