// Where an NPC stands in following its path, as its navigation's target point reads it: state 2 is
// the queued path following (NPCs walking in line), in which the target point keeps a steady
// target; a blocked NPC is not held to it. The target point tells it each time it hands out its
// kept target or moves it on.
#pragma once

#include "CoreTypes.h"

struct FGloamNPCPathState {
  static constexpr INT Queued = 2;

  INT State = 0;
  UBOOL bBlocked = FALSE;
  // How often the target point told it of its kept target.
  INT Notifications = 0;

  void Notify() { ++Notifications; }
};
