// The hero's camera/animation component as the hero asks it: a skeletal mesh whose bones answer
// the reference-bone locations, and which runs a state machine, one of whose states the hero's
// queries test (the component's owner names that state).
#pragma once

#include "UnSkeletalMeshComponent.h"

class FGameStateMachine;

class UGloamCameraAnimComponent : public USkeletalMeshComponent {
  DECLARE_CLASS(UGloamCameraAnimComponent, USkeletalMeshComponent, 0, GloamGame)

public:
  // The component's machine (null before it starts), and the type id of its tested state (0: none).
  NOT_REFLECTED FGameStateMachine* mStateMachine = nullptr;
  NOT_REFLECTED INT mTestedStateTypeId = 0;

  UBOOL IsInTestedState() const;
};
