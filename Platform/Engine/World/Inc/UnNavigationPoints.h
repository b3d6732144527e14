// Navigation points: actors that mark places of the level for the AI's movement (a door to open, a
// ladder to climb, the exits of a lift). They only carry what the navigation code reads of them.
#pragma once

#include "UnActor.h"
#include "UnVolume.h"

class AInterpActor;
class ALadder;

class ANavigationPoint : public AActor {
  DECLARE_CLASS(ANavigationPoint, AActor, 0, Engine)
};

// Marks a door: the AI waits before it while it is closed.
class ADoorMarker : public ANavigationPoint {
  DECLARE_CLASS(ADoorMarker, ANavigationPoint, CLASS_Placeable, Engine)

public:
  // The door actor (its bounding box is the opening).
  AActor* MyDoor = nullptr;
  // The flag word; bit 3 is set while the door stands open.
  BITFIELD bWaitUntilCompletelyOpened : 1 = 0;
  BITFIELD bInitiallyClosed : 1 = 1;
  BITFIELD bBlockedWhenClosed : 1 = 0;
  BITFIELD bDoorOpen : 1 = 0;
};

// The volume a ladder stands in: its wall faces WallDir; its ladders form a list.
class ALadderVolume : public APhysicsVolume {
  DECLARE_CLASS(ALadderVolume, APhysicsVolume, CLASS_Placeable, Engine)

public:
  FRotator WallDir;
  // The first ladder of the volume; each ladder names the next.
  ALadder* LadderList = nullptr;
};

// One end of a ladder.
class ALadder : public ANavigationPoint {
  DECLARE_CLASS(ALadder, ANavigationPoint, CLASS_Placeable, Engine)

public:
  ALadderVolume* MyLadder = nullptr;
  // The next ladder of its volume's list.
  ALadder* LadderList = nullptr;

  // The ladder at the other end: the first other one of its volume's list (null without).
  ALadder* GetOtherEnd() const;
};

// The centre of a lift: its platform is a mover.
class ALiftCenter : public ANavigationPoint {
  DECLARE_CLASS(ALiftCenter, ANavigationPoint, CLASS_Placeable, Engine)

public:
  AInterpActor* MyLift = nullptr;
};

// Where a lift is left (and boarded).
class ALiftExit : public ANavigationPoint {
  DECLARE_CLASS(ALiftExit, ANavigationPoint, CLASS_Placeable, Engine)

public:
  ALiftCenter* MyLiftCenter = nullptr;
};
