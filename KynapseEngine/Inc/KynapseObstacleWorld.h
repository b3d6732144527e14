// The navigation world's obstacles, as the kit's obstacle service keeps them (Platform/Navigation),
// and the module's side of them: the outline a component builds in navigation units (metres, Y
// mirrored) with the engine's types, handed to the service on each update.
#pragma once

#include "KyObstacles.h"
#include "UnArray.h"
#include "UnVector.h"

class UKynapseWorld;

// An obstacle's outline as a component builds it: vertices in navigation units, all at the base
// height, and its height.
struct FKyObstacleShape {
  TArray<FVector> Vertices;
  FLOAT Height = 0.f;
};

// The kit's obstacle service and its obstacles.
using FKyObstacleWorld = Ky::ObstacleManager;
using FKyObstacle = Ky::Obstacle;

// Gives an obstacle its outline and velocity (navigation units).
void UpdateKyObstacle(FKyObstacleWorld& _World, FKyObstacle* _Obstacle, const FKyObstacleShape& _Shape,
                      const FVector& _Velocity);

// The obstacle service of a navigation world's kit world; null without a kit world.
FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World);
// The same service, for taking obstacles out.
FKyObstacleWorld* FindKyObstacleWorld(UKynapseWorld* _World);
