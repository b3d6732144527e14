// The persistency service: the engine object's keeper of the records that actors and level scripts
// write when their level unloads or a checkpoint is taken. The game's class of it does the
// recording; what the engine does with it is switch it on and off: every map load activates it,
// whatever the last map left it in.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class FCanvas;
class FViewport;

class UPersistency : public UObject {
  DECLARE_CLASS(UPersistency, UObject, 0, Engine)

public:
  // Bits of mFlags.
  enum : DWORD {
    PERSISTENCY_Active = 0x1,
  };
  DWORD mFlags = 0;

  SCRIPT_NATIVE(void, Activate, ())
  SCRIPT_NATIVE(void, Deactivate, ())
  // Forgets the records of the kind the game's class gives _Mode; the engine keeps none.
  SCRIPT_NATIVE(void, Reset, (INT _Mode))
  UBOOL IsActive() const { return (mFlags & PERSISTENCY_Active) != 0; }
  // The stats overlay's persistency page ("STAT PERSISTENCY") at (_X, _Y); the next free Y. The
  // engine's class keeps no records and draws nothing.
  virtual INT DebugDisplay(FViewport* /*_Viewport*/, FCanvas* /*_Canvas*/, INT /*_X*/, INT _Y) { return _Y; }
};
