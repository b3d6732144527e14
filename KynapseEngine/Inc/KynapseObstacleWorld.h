// The navigation world's obstacles, as the kit's obstacle service keeps them (Platform/Navigation),
// and the module's side of them: the outline a component builds in navigation units (metres, Y
// mirrored) with the engine's types, handed to the service on each update.
#pragma once

#include "KyObstacles.h"
#include "UnArray.h"
#include "UnVector.h"

class UKynapseWorld;

// Engine units to navigation units.
inline FVector ToNavigationUnits(const FVector& _Engine) {
  return FVector(_Engine.X * 0.01f, _Engine.Y * -0.01f, _Engine.Z * 0.01f);
}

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

// The obstacle service of a navigation world whose kit world exists (made on first use); null
// otherwise.
FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World);
// The service when it was made already (for taking obstacles out, which never makes one).
FKyObstacleWorld* FindKyObstacleWorld(UKynapseWorld* _World);
// The navigation world leaves: its obstacles go.
void ReleaseKyObstacleWorld(UKynapseWorld* _World);
