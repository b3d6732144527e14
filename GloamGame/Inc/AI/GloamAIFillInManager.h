// The game's manager of NPC fill-ins (the idle animations an NPC plays between its duties). The
// STAGE creates it, ticks it, resets it with itself and shuts it down; its lists come later.
#pragma once

#include "UnObject.h"

class UGloamAIFillInManager : public UObject {
  DECLARE_CLASS(UGloamAIFillInManager, UObject, 0, GloamGame)

public:
  // Set by Init, cleared by ShutDown.
  BITFIELD mbInitialized : 1 = 0;
  // Time run since Init (or the last Reset).
  FLOAT mElapsed = 0.f;

  virtual void Init();
  virtual void Tick(FLOAT _DeltaTime);
  virtual void Reset();
  virtual void ShutDown();
};
