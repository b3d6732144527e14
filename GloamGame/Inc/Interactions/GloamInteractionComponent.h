// The hero's complex interactions (searching, lock picking, switches): whether one runs, and the
// object it works on. The posture code, the camera aim and the light sensor read it.
#pragma once

#include "UnComponent.h"
#include "UnName.h"

class UGloamInteractionComponent : public UActorComponent {
  DECLARE_CLASS(UGloamInteractionComponent, UActorComponent, 0, GloamGame)

public:
  // An interaction query runs.
  BITFIELD mbActiveQuery : 1 = 0;
  UObject* mCurrentObject = nullptr;
  // The running interaction's action name and the behaviour node that runs it (null when none).
  FName mActionName;
  UObject* mRunningActionNode = nullptr;

  virtual UBOOL IsInteractionActive() const { return mbActiveQuery; }
};
