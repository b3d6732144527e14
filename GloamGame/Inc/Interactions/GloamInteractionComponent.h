// The hero's complex interactions (searching, lock picking, switches): whether one runs, and the
// object it works on. The posture code, the camera aim and the light sensor read it.
#pragma once

#include "UnComponent.h"

class UGloamInteractionComponent : public UActorComponent {
  DECLARE_CLASS(UGloamInteractionComponent, UActorComponent, 0, GloamGame)

public:
  // An interaction query runs.
  BITFIELD mbActiveQuery : 1 = 0;
  UObject* mCurrentObject = nullptr;

  virtual UBOOL IsInteractionActive() const { return mbActiveQuery; }
};
