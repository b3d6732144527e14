// Display-settings changes: every change, whatever its source, is a complete settings record that
// the game thread hands to the rendering thread (PdApp_ApplyDisplaySettings), which applies it
// (PdApplySettings.h) while the game thread waits and then tells the engine. The sources: the game
// window's events, drained once a frame (PdApp_Tick), the focus, which leaves exclusive full screen
// and stereo while lost and gives them back when it returns, the settings screens, and the Mantle
// present's forced exclusive switch.
#pragma once

#include "CoreTypes.h"
#include "WinWindow.h"

struct PortSettings;

// Game thread only. Validates the record and has it applied, unless skip-if-unchanged is set and
// it equals the one in force; blocks until the rendering thread applied it (it runs the apply
// itself while the engine's rendering loop does not run), then tells the listener. _bReposition
// lets the apply step move and restyle the window. False when the block could not be applied: it
// is in force as the apply step left it, but the port does not store it for the next run.
bool PdApp_ApplyDisplaySettings(const PortSettings& _Settings, bool _bSkipIfUnchanged, bool _bReposition);

// The port's frame step: the forced exclusive switch, then the window's events. False once the
// user asked to close the window.
bool PdApp_Tick();
// Once a frame from the main tick (PdApp_Tick), and while the game thread waits for the rendering
// thread: while the Mantle present's pending-switch counter is above 0 and changed since the last
// switch, or the settings do not ask for exclusive full screen, applies the display settings again
// with exclusive full screen toggled ("[render] Forcing exclusive fullscreen switch").
void ApplyPendingFullscreenSwitch();
// Drains the window-event queue: the newest move and size of the frame, the others as they came.
bool PdApp_ProcessWindowEvents();
void PdApp_HandleWindowEvent(UINT _Kind, WPARAM _WParam, LPARAM _LParam, const INT* _Payload);
// Focus gained or lost: exclusive full screen, stereo and the cursor as the focus wants them.
void PdApp_SetFocusState(bool _bFocused);

// The game's cursor wish: visible or not; clipped to the window when hidden or in exclusive full
// screen. The message thread, which owns the cursor, applies it.
void PdApp_SetCursorState(bool _bVisible);
// Asks the window's thread to apply the cursor state again (message 0x500).
void PostCursorMessage();
// On the message thread (the cursor message): the wish while focused, else a free visible cursor.
void UpdatePortCursor();

// Forgets the window, focus and cursor state and the forced switch. For tests.
void PdApp_ResetDisplayChanges();
