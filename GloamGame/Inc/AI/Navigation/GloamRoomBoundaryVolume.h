// Room boundary volumes: a box placed across a passage between two areas, which its component
// turns into one "Boundary" path object per navigation database, so that the navigation layer
// knows the passage as an explicit crossing from one side of the box to the other.
#pragma once

#include "UnArray.h"
#include "UnComponent.h"
#include "UnVolume.h"

class GloamBoundaryPathObject;

// Makes and owns the volume's path objects while it is attached.
class UGloamRoomBoundaryVolumeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamRoomBoundaryVolumeComponent, UActorComponent, 0, GloamGame)

public:
  // Owned; one per navigation database for each attachment.
  NOT_REFLECTED TArray<GloamBoundaryPathObject*> mPathObjects;

  void BeginDestroy() override;

protected:
  void Detach() override;
  void Attach() override;

private:
  void DestroyPathObjects();
};

class AGloamRoomBoundaryVolume : public AVolume {
  DECLARE_CLASS(AGloamRoomBoundaryVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  UGloamRoomBoundaryVolumeComponent* mBoundaryComponent = nullptr;

  AGloamRoomBoundaryVolume();
  void PostBeginPlay() override;
};
