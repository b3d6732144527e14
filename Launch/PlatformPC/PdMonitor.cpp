#include "PdMonitor.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <set>

static_assert(sizeof(PdDisplayMode) == 52, "the vendor code fills modes by position");
static_assert(offsetof(PdDisplayMode, StereoKind) == 48, "the vendor code fills modes by position");
static_assert(sizeof(PdRenderRect) == 32, "a render rect is eight 32-bit values");

namespace {

TArray<PdAdapter> GAdapters;
TArray<PdMonitor> GMonitors;

// Written by the rendering thread, read by the game thread.
std::mutex GLayoutMutex;
PdStoredLayout GLayout;

std::atomic<bool> GSpanningMode{false};
std::atomic<bool> GDesktopSpanning{false};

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

const PdMonitor& GetPortMonitor(DWORD _Index) {
  const TArray<PdMonitor>& Monitors = GetPortMonitors();
  if (Monitors.Num() == 0) {
    // Asked before the display search ran: answer as the search would on a machine without outputs.
    static const PdMonitor Fallback = MakeFallbackPortMonitor();
    return Fallback;
  }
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
  FLOAT ScaledHeight = Height * K;
  FLOAT ScaledY = (FLOAT)_Region.Y * K;
  FLOAT X = (FLOAT)_Region.X;
  FLOAT NewWidth = Width;
  if (Aspect < Wide) {
    const FLOAT Excess = ScaledHeight - Width * 0.5625f;
    ScaledHeight -= Excess;
    ScaledY += Excess * 0.5f;
  } else if (Aspect > Wide) {
    const FLOAT Excess = Width - ScaledHeight * Wide;
    X = X + Excess * 0.5f;
    NewWidth = Width - Excess;
  }

  PdRenderRect Result = _Region;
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
bool IsDesktopSpanning() { return GDesktopSpanning.load(); }
void SetDesktopSpanning(bool _Spanning) { GDesktopSpanning.store(_Spanning); }
