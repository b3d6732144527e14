// The game's answers to the navigation obstacle component: layer-2 obstacles follow the game
// info's switch, burnable static-mesh actors have their outlines grown, and smart objects name
// their skeletal mesh for the body outlines.
#pragma once

#include "KynapseObstacleComponent.h"

void ListenToNavigationObstacles();

// The navigation obstacle of a smart-object door.
class UGloamSODoorObstacleComponent : public UKynapseObstacleComponent {
  DECLARE_CLASS(UGloamSODoorObstacleComponent, UKynapseObstacleComponent, 0, GloamGame)

public:
  // Set by the smart object that builds it for a door's avoidance descriptor.
  BITFIELD mbDoor : 1 = 0;
};

// A smart object's navigation path object (a door's passage): the navigation integration sets its
// finished bit once the path object has done its work; a door keeps ticking until then.
class UGloamSOPathObjectComponent : public UActorComponent {
  DECLARE_CLASS(UGloamSOPathObjectComponent, UActorComponent, 0, GloamGame)

public:
  enum : DWORD { PATHOBJECT_Finished = 0x1 };
  NOT_REFLECTED DWORD mPathObjectFlags = 0;
  UBOOL IsFinished() const { return (mPathObjectFlags & PATHOBJECT_Finished) != 0; }
};
