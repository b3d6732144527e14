// The running game's instanced meshes whose instances sway in the wind: clusters of instances,
// each with its bounds, that wind volumes recolour. Their owners register and remove them.
#pragma once

#include "UnArray.h"
#include "UnBox.h"
#include "UnVector.h"

struct FGloamMeshInstance {
  enum : DWORD {
    // Flags: the instance follows its wind colour; otherwise it sways by its own.
    MESHINSTANCE_WindDriven = 1u << 12,
    // Second flags: cleared when a wind takes the instance over.
    MESHINSTANCE2_Bit4 = 1u << 4,
  };
  FVector Location;
  DWORD Flags = 0;
  DWORD SecondFlags = 0;
  DWORD WindColor = 0;
};

struct FGloamInstancedMeshCluster {
  FBox Bounds;
  TArray<FGloamMeshInstance> Instances;
};
