// The front end's input action-map state: which action maps the menus have enabled, advanced once
// a frame by the menu game info after its own tick.
#pragma once

#include "UnObject.h"

class UGloamActionMapStatus : public UObject {
  DECLARE_CLASS(UGloamActionMapStatus, UObject, 0, GloamGame)

public:
  // Seconds the state has run.
  FLOAT mElapsed = 0.f;

  virtual void Tick(FLOAT _DeltaSeconds) { mElapsed += _DeltaSeconds; }
};
