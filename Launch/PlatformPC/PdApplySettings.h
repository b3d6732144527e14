// Applying display settings: what a settings record makes of the display. The rendering thread's
// application of new settings and the game window's placement grow here; for now, the viewport a
// record describes and the spanning test on it.
#pragma once

#include "CoreTypes.h"

struct PdMonitor;
struct PdRenderRect;
struct PortSettings;

// The viewport the record describes on its monitor: at (0, 0), the window size when windowed, the
// full-screen size in exclusive full screen and the monitor's size in borderless full screen. The
// aspect (in Aspect, MinAspect and MaxAspect) is the monitor's aspect times its pixel aspect in full
// screen, and width / height times the pixel aspect when windowed; ParentID is 0.
void DescribePortViewport(const PortSettings& _Settings, const PdMonitor& _Monitor, PdRenderRect& _Viewport);

// Whether one of the monitor's resolutions of a spanning mode has the record's viewport size, or the
// full-screen size in borderless full screen.
bool IsSpanningModeFor(const PortSettings& _Settings, const PdMonitor& _Monitor);
// Recomputes the spanning flag (IsPortSpanningMode) for the global record and the monitor it names;
// returns it.
bool RefreshPortSpanningMode();

// The render rects of the layout the swap-chain code stored last: the render target, the primary
// screen and the game view take their built-in ids, and every rect fitted into them is fitted
// again. At the end of every settings application and of the rendering thread's start-up.
void PublishPortDisplayRegions();
