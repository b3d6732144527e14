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

class IDXGIAdapter;
class IDXGIOutput;

// One full-screen mode of a monitor: PdDisplayMode, PortDisplaySettings.h's.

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
  IDXGIAdapter* mAdapter = nullptr;  // owned: one reference, given back by ClearPortMonitors
  FString mDescription;              // UTF-8, at most 256 bytes
};

struct PdMonitor {
  IDXGIOutput* mOutput = nullptr;  // owned; null for the fallback monitor
  HMONITOR mMonitor{};
  FString mName;                        // "Display 1 (<adapter>(1))"
  TArray<PdDisplayMode> mDisplayModes;  // in the order they were listed
  RECT mMonitorRect;
  RECT mWorkRect;
  // (horizontal pixels x height in mm) / (width in mm x vertical pixels); 1 when a size is unknown
  FLOAT mPixelAspect = 1.0f;
  FLOAT mPhysicalAspect = 0.0f;  // width / height in millimetres; 0 when unknown
  IDXGIAdapter* mAdapter = nullptr;  // the adapter's record holds the reference
  INT mDisplayDeviceNumber = 0;  // of the display device with the output's name; the device count when none
  bool mStereoCapable = false;   // the stereo extension added stereo modes
};

// The lists, in the order the display search found them.
TArray<PdAdapter>& GetPortAdapters();
TArray<PdMonitor>& GetPortMonitors();
// Gives the adapters and outputs back and empties both lists, so that the search may run again
// (teardown, tests).
void ClearPortMonitors();

// Finds the adapters and then the monitors, once per process (until ClearPortMonitors): logs each
// adapter and loads its vendor's display library, fills the monitors from the adapters' outputs
// and the system's monitors, and adds the fallback monitor when there is no output. Always true.
bool FindMonitors();
// Lists every monitor's display modes (the device probe does, once) and logs them; a monitor
// without modes gets the desktop's size at 60 Hz.
void ListDisplayModes();

// What the search adds when the system reports no output: "Monitor", without output or adapter,
// covering the primary screen.
PdMonitor MakeFallbackPortMonitor();

// The monitor of a settings index; an index past the list (-1 included) reads the last monitor.
// Before any monitor is listed, the fallback monitor of the primary screen.
const PdMonitor& GetPortMonitor(DWORD _Index);

// The monitor's distinct resolutions: the first listed mode of each width and height, only
// stereo (or only mono) modes when filtered, in mode order.
TArray<PdDisplayMode> GetResolutions(const PdMonitor& _Monitor, bool _bFilterStereo, bool _bStereo);
// Every mode of the monitor with that width and height, only stereo (or only mono) ones when
// filtered, in mode order.
TArray<PdDisplayMode> GetModesOfResolution(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bFilterStereo,
                                           bool _bStereo);
// The refresh rates of the monitor's modes of that size whose stereo state is _bStereo, ascending,
// each once; empty when it has none.
TArray<DWORD> GetRefreshRates(const PdMonitor& _Monitor, DWORD _Width, DWORD _Height, bool _bStereo);
// The record's resolution (the window's size when windowed, else the full-screen size) is that of
// a spanning mode of the monitor it names; the second form asks for the record in force.
bool IsMultiMonitorResolution(const PortSettings& _Settings);
bool IsMultiMonitorResolution();
// A mode is a stereo mode of either vendor.
inline bool IsStereoMode(const PdDisplayMode& _Mode) { return _Mode.StereoKind != 0; }
// Some monitor can show stereo 3D; asked once, then remembered (until ClearPortMonitors).
bool AnyStereoMonitor();
// The renderer's name of it: any monitor of the list carries its flag.
inline bool IsAnyMonitorFlagged() { return AnyStereoMonitor(); }

// ---- render rects ----

// The built-in rects: the render target, the primary screen inside it, the aspect-corrected game
// view. AddRenderRect hands out ids from PdRenderRect_FirstFitted on.
enum : DWORD {
  PdRenderRect_RenderTarget = 0,
  PdRenderRect_Primary = 1,
  PdRenderRect_GameView = 2,
  PdRenderRect_FirstFitted = 3,
};

// A copy of the rect of that id (all zero when there is none); _bFound says which.
PdRenderRect FindDisplayRegion(DWORD _Id, bool& _bFound);
// A rect fitted into the parent within the aspect range, under the next id (written to _Id).
// False, and nothing stored, when the parent does not exist.
bool AddRenderRect(FLOAT _MinAspect, FLOAT _MaxAspect, DWORD _ParentID, DWORD& _Id);
void RemoveRenderRect(DWORD _Id);
// Fits the rect into its parent: the parent's rect when the parent's aspect lies in the range,
// else pillar-boxed to the maximum or letter-boxed to the minimum, centred. A missing parent
// leaves the rect as it was (and is logged).
void UpdateRenderRect(PdRenderRect& _Rect);
// Replaces (or adds) the rect of that id, as the published layout does.
void SetRenderRect(DWORD _Id, const PdRenderRect& _Rect);
// Refits every rect of an id from PdRenderRect_FirstFitted on, in id order.
void UpdateFittedRenderRects();
// Empties the map; the ids already handed out are not handed out again.
void EmptyRenderRects();

// ---- the current layout ----

// A viewport of the present pass, in back-buffer pixels, with its depth range.
struct PdViewport {
  FLOAT X = 0.0f;
  FLOAT Y = 0.0f;
  FLOAT Width = 0.0f;
  FLOAT Height = 0.0f;
  FLOAT MinDepth = 0.0f;
  FLOAT MaxDepth = 1.0f;
};

// What the swap-chain code stored last, for the present pass and the resolution accessor.
struct PdStoredLayout {
  PdRenderRect BackBuffer;
  PdRenderRect GameView;
  PdRenderRect RenderTarget;
  PdRenderRect Primary;
  PdViewport BackBufferViewport;  // the whole back buffer
  PdViewport GameViewport;        // the game view's rect
  FLOAT PixelAspect = 1.0f;       // of the monitor in use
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

// The desktop's own mode as validation found it: the fields after width, height and refresh
// (multi-display kind, bezel correction, primary rect, surface size, primary aspect, stereo kind).
void SetPortDesktopMode(const PdDisplayMode& _Mode);
PdDisplayMode GetPortDesktopMode();
// The desktop's own display mode spans several displays.
bool IsDesktopSpanning();
