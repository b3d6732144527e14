// The engine's client: the platform's side of the game's window and devices (the window driver's
// class), which the game engine makes at start-up from the "Client" key of "Engine.Engine" and
// ticks first in each frame, so that the devices' input reaches the game viewport's client before
// the world ticks.
#pragma once

#include "UnObject.h"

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
};

// Which the player used last: set by a keyboard or mouse message, cleared when a pad's state
// changes (the map viewer navigates by mouse or by pad after it). The window client writes it.
extern UBOOL GLastInputWasKeyboardMouse;
