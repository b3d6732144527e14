// The engine's client: the platform's side of the game's window and devices (the window driver's
// class), which the game engine makes at start-up from the "Client" key of "Engine.Engine" and
// ticks first in each frame, so that the devices' input reaches the game viewport's client before
// the world ticks.
#pragma once

#include "UnObject.h"

class FViewport;
class FViewportClient;

class UClient : public UObject {
  DECLARE_CLASS(UClient, UObject, CLASS_Abstract | CLASS_Transient | CLASS_Config, Engine)

public:
  // After the engine made it, before the game viewport exists.
  virtual void Init() {}
  // The frame's device work: the input that came since the last frame goes to the game viewport.
  virtual void Tick(FLOAT /*DeltaSeconds*/) {}
  // The window client's switch for whether the mouse's movement drives the game's mouse input;
  // null for a client that has none.
  virtual const UBOOL* GetMouseRoutingFlag() const { return nullptr; }
  // The game's viewport of the client's making (null: the engine makes a headless one), and its
  // end: the client then owns and deletes it.
  virtual FViewport* CreateGameViewport(FViewportClient* /*ViewportClient*/, const TCHAR* /*Name*/, UINT /*SizeX*/,
                                        UINT /*SizeY*/) {
    return nullptr;
  }
  virtual void CloseViewport(FViewport* /*Viewport*/) {}
  // Before the engine lets the client go at exit: the client's devices and threads end.
  virtual void Shutdown() {}

  // Seconds a held pad button or key waits before it repeats, then between repeats
  // ("InitialButtonRepeatDelay", "ButtonRepeatDelay" of the client's configuration).
  FLOAT InitialButtonRepeatDelay = 0.2f;
  FLOAT ButtonRepeatDelay = 0.1f;
};
