// Applying display settings: what a new settings record does to the presentation and the game
// window, on the port's rendering thread, doing only what the differences need; and the routines
// that make the game window and compute its style and place, describe the viewport and a mode's
// main region. The request that hands a record over is PdDisplayChanges.h's.
#pragma once

#include "CoreTypes.h"
#include "WinWindow.h"

class PdAppListener;
struct PdMonitor;
struct PdRenderRect;
struct PortSettings;

// The rendering thread's step, once per run of rendering commands and each idle wake: applies a
// pending record under the hand-over's lock, tells the requester, and waits until it has seen the
// result. The Locked form is for a caller that holds the lock.
void ApplyPendingPortSettings();
void ApplyPendingPortSettingsLocked();

// Applies the record against the one in force: rebuilds, resizes or leaves the presentation,
// enters or leaves exclusive full screen, restyles and places the window, raises the
// quality-dependent resource flags, republishes the render rects, writes the settings dump when
// more than the field of view or the stereo depth changed (always the first time), and makes the
// record the one in force. False when a presentation call failed; the record is in force anyway.
bool ApplyPortSettings(const PortSettings& _New);
// Enters or leaves exclusive full screen as the record asks (Fullscreen and ExclusiveFullscreen),
// on the chosen monitor's output; false when the system refuses. Without a swap chain (Mantle, or
// before it exists) it records the wish for the Mantle display-mode change and succeeds.
bool SetPortFullscreenState(const PortSettings& _Settings);
// Waits for the GPU to finish what was queued: the Mantle queue's idle wait, or an event query
// polled every 100 ms, for about five seconds at most.
void WaitForPortGpuIdle();
// Forces the settings dump on the next application, as at start-up. For tests.
void ForcePortSettingsDump();

// The viewport the record describes on its monitor: at (0, 0), the window size when windowed, the
// full-screen size in exclusive full screen and the monitor's size in borderless full screen. The
// aspect (in Aspect, MinAspect and MaxAspect) is the monitor's physical aspect times its pixel
// aspect in full screen (its pixel size's when the physical size is unknown), and width / height
// times the pixel aspect when windowed; ParentID is 0.
void DescribePortViewport(const PortSettings& _Settings, const PdMonitor& _Monitor, PdRenderRect& _Viewport);
// The region, or in full screen with _bUseMode the primary rect and aspect of the chosen monitor's
// mode of the region's size, the record's refresh rate and stereo (all zeros without such a mode).
void GetPortModeRegion(const PortSettings& _Settings, const PdRenderRect& _Region, bool _bUseMode,
                       PdRenderRect& _Out);

// Over the monitor's distinct resolutions: whether any is a spanning mode, and whether such a mode
// has the record's viewport size (the full-screen size in borderless full screen).
void FindMultiDisplayMode(const PortSettings& _Settings, const PdMonitor& _Monitor, bool& _bAny, bool& _bOfSize);
// The second answer alone.
bool IsSpanningModeFor(const PortSettings& _Settings, const PdMonitor& _Monitor);
// Recomputes the spanning flag (IsPortSpanningMode) for the global record and the monitor it names;
// returns it.
bool RefreshPortSpanningMode();

// The render rects of the layout the swap-chain code stored last: the render target, the primary
// screen and the game view take their built-in ids, and every rect fitted into them is fitted
// again. At the end of every settings application and of the rendering thread's start-up.
void PublishPortDisplayRegions();

// The game window's style, show command and rectangle (workspace coordinates) for the record, and
// the monitor's work area: a pop-up over the monitor in full screen, else an overlapped window at
// the record's place and size grown by its frame (maximised when the record says). A window that
// is not to be visible shows minimised without activation.
void ComputePortWindowStyle(const PortSettings& _Settings, bool _bVisible, UINT& _Style, INT& _ShowCommand,
                            RECT& _Rect, RECT& _WorkArea);
// On the message thread: registers the window class "Gloam" and makes and shows the game window
// for the global record.
void CreatePortWindow(PdAppListener* _Listener);
// Restyles, places and sizes the game window for the record, unless a move or size loop runs.
void ApplyPortWindowPlacement(const PortSettings& _Settings, bool _bVisible);
