// Skeletal-mesh actors: an animated or simulated body placed in a level.
#pragma once

#include "UnActor.h"

class USkeletalMeshComponent;

class ASkeletalMeshActor : public AActor {
  DECLARE_CLASS(ASkeletalMeshActor, AActor, 0, Engine)

public:
  USkeletalMeshComponent* SkeletalMeshComponent = nullptr;

  ASkeletalMeshActor();
};
