// A volume that takes hits for the level (an arrow into a wall of ivy, a blow on a gong): a tree
// switches it on and off, and its collision follows.
#pragma once

#include "UnVolume.h"

class AGloamHitAreaVolume : public AVolume {
  DECLARE_CLASS(AGloamHitAreaVolume, AVolume, 0, GloamGame)

public:
  BITFIELD mbHitAreaEnabled : 1 = 1;

  // On a change: stored, mirrored in the actor's collision flag, and the volume's collision
  // switched with it.
  void SetHitAreaEnabled(UBOOL _bEnabled);
};
