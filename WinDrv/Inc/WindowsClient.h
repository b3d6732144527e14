// The window driver's client: the keyboard and the mouse of the game window. The window's input
// messages (keys, buttons, the wheel, the cursor's moves and the mouse's raw movement) come to the
// window driver's listener as the port takes them from the window; each frame the client hands
// what came since the last frame to the game viewport's client as the engine's key and axis events
// ("W" pressed, "MouseX" moved by 3, ...), and tells the viewport where the mouse is.
#pragma once

#include "CoreTypes.h"
#include "UnClient.h"
#include "UnName.h"

class UWindowsClient : public UClient {
  DECLARE_CLASS(UWindowsClient, UClient, CLASS_Transient | CLASS_Config, WinDrv)

public:
  // Asks for the mouse's raw movement, which mouse look needs however far the cursor may go.
  void Init() override;
  // Delivers the queued input, with WindowDriverInputFlag set while it does.
  void Tick(FLOAT _DeltaSeconds) override;
  const UBOOL* GetMouseRoutingFlag() const override { return &bRouteMouseToGame; }

  // Whether the mouse's movement drives the game's mouse input (the input manager copies it at
  // its start).
  UBOOL bRouteMouseToGame = TRUE;

  // Reads the game pads' states (when the pad library is there); a pad whose state changed since
  // the last read clears GLastInputWasKeyboardMouse.
  void PollGamePads();
  enum { MaxGamePads = 4 };
  // The pads' last packet numbers; -1 for a pad not read yet or not connected.
  SQWORD LastPadPackets[MaxGamePads] = {-1, -1, -1, -1};
};

// The engine's name of a key message's key: its virtual key (wParam), with the scan code and the
// extended bit of its lParam telling left and right Shift, Ctrl and Alt apart; None for a key the
// engine has no name for.
FName GetEngineKeyName(UPTRINT _WParam, PTRINT _LParam);
