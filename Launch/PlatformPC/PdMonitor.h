// The graphics adapters and monitors the port found, their display modes, and the render rects of
// the current layout.
//
// The lists are filled once at start-up, before the message and rendering threads exist, and are
// read-only afterwards; tests fill them through the same calls.
#pragma once

#include "PortSettings.h"

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"
#include "WinMonitor.h"

struct IDXGIAdapter;
struct IDXGIOutput;

// One full-screen mode of a monitor. The vendor display code fills these in place, so the layout
// is fixed: thirteen 32-bit values.
struct PdDisplayMode {
  DWORD Width = 0;  // of the whole surface
  DWORD Height = 0;
  DWORD Refresh = 0;           // Hz, rounded
  DWORD MultiDisplayKind = 0;  // 0 one monitor, 1 and 2 the two vendors' spanning groups
  DWORD BezelCorrected = 0;    // a flag in the low byte
  INT PrimaryX = 0;            // the primary screen inside the surface
  INT PrimaryY = 0;
  DWORD PrimaryWidth = 0;
  DWORD PrimaryHeight = 0;
  DWORD SurfaceWidth = 0;  // Width and Height again for spanning modes
  DWORD SurfaceHeight = 0;
  FLOAT PrimaryAspect = 0.0f;  // primary width / primary height
  DWORD StereoKind = 0;        // 0 mono, 3 and 4 the two vendors' stereo modes
};
typedef PdDisplayMode FPdDisplayMode;

// PdDisplayMode::MultiDisplayKind of a single-monitor mode; the vendor display code numbers its
// spanning groups 1 and 2.
enum { PdMultiDisplay_None = 0 };

// The order of every sorted view of modes: single-monitor modes first, then by width, then by
// height.
bool PdDisplayModeLess(const PdDisplayMode& _A, const PdDisplayMode& _B);

// A rectangle of the back buffer with the aspect it shows, and for fitted rects the aspect range
// and the rect it is fitted into. Eight 32-bit values, in this order.
struct PdRenderRect {
  INT X = 0;
  INT Y = 0;
  INT Width = 0;
  INT Height = 0;
  FLOAT Aspect = 0.0f;
  FLOAT MinAspect = 0.0f;
  FLOAT MaxAspect = 0.0f;
  DWORD ParentID = 0;
};
typedef PdRenderRect FPdRenderRect;

struct PdAdapter {
  IDXGIAdapter* mAdapter = nullptr;
  FString mDescription;
};

struct PdMonitor {
  IDXGIOutput* mOutput = nullptr;  // null for the fallback monitor
  HMONITOR mMonitor{};
  FString mName;                        // "Display 1 (<adapter>(1))"
  TArray<PdDisplayMode> mDisplayModes;  // in the order they were listed
  RECT mMonitorRect;
  RECT mWorkRect;
  // (horizontal pixels x height in mm) / (width in mm x vertical pixels)
  FLOAT mPixelAspect = 1.0f;
  FLOAT mPhysicalAspect = 0.0f;  // width / height in millimetres; 0 when unknown
  IDXGIAdapter* mAdapter = nullptr;
  INT mDisplayDeviceNumber = 0;
  bool mStereoCapable = false;
};

// The lists, in the order the display search found them.
TArray<PdAdapter>& GetPortAdapters();
TArray<PdMonitor>& GetPortMonitors();
// Empties both lists (teardown, tests).
void ClearPortMonitors();

// What the search adds when the system reports no output: "Monitor", without output or adapter,
// covering the primary screen.
PdMonitor MakeFallbackPortMonitor();

// The monitor of a settings index; an index past the list (-1 included) reads the last monitor.
// Before any monitor is listed, the fallback monitor of the primary screen.
const PdMonitor& GetPortMonitor(DWORD _Index);

// The monitor's distinct resolutions: the first listed mode of each width and height, only
// stereo (or only mono) modes when filtered, in mode order.
TArray<PdDisplayMode> GetResolutions(const PdMonitor& _Monitor, bool _bFilterStereo, bool _bStereo);

// ---- the current layout ----

// What the swap-chain code stored last, for the present pass and the resolution accessor.
struct PdStoredLayout {
  PdRenderRect BackBuffer;
  PdRenderRect GameView;
  PdRenderRect RenderTarget;
  PdRenderRect Primary;
  FLOAT PixelAspect = 1.0f;  // of the monitor in use
};

void StoreLayout(const PdRenderRect& _BackBuffer, const PdRenderRect& _GameView, const PdRenderRect& _RenderTarget,
                 const PdRenderRect& _Primary);
PdStoredLayout GetStoredLayout();

// The size of the back-buffer rect the swap-chain code stored last.
void GetPortResolution(INT& _Width, INT& _Height);

// The largest centred 16:9 rectangle inside a display region, in the region's pixels (rounded up),
// with the region's aspect; the last three fields are the region's. A region without area or
// without a positive aspect comes back unchanged.
PdRenderRect ComputeWideHudRect(const PdRenderRect& _Region);

// ---- spanning modes ----

// How many displays a spanning mode has across and down: its surface over its primary screen,
// rounded; 1 for a single-monitor mode.
INT GetSpanColumns(const PdDisplayMode& _Group);
INT GetSpanRows(const PdDisplayMode& _Group);

// The back-buffer size is a multi-display mode of the monitor.
bool IsPortSpanningMode();
void SetPortSpanningMode(bool _Spanning);
// RefreshPortSpanningMode (PdApplySettings.h) decides it.
// The desktop's own display mode spans several displays (found by validation).
bool IsDesktopSpanning();
void SetDesktopSpanning(bool _Spanning);
