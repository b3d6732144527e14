// A hanging cloth (a banner, a curtain): a skeletal mesh the cloth simulation moves. Projectiles
// leave their impact on it and fly on through.
#pragma once

#include "UnSkeletalMeshActor.h"

class AGloamClothActor : public ASkeletalMeshActor {
  DECLARE_CLASS(AGloamClothActor, ASkeletalMeshActor, 0, GloamGame)

public:
  AGloamClothActor();
};
