// The navigation kit's obstacle service of a navigation world: obstacles that NPC paths go round,
// each an outline in the ground plane (navigation units: metres, Y mirrored) at a base height,
// with a height, a layer mask, a velocity and the actor it stands for. The kit is not on this
// machine: the service keeps what a real one is told, for the debug display and for tests.
#pragma once

#include "UnArray.h"
#include "UnVector.h"

class AActor;
class UKynapseWorld;

// Engine units to navigation units.
inline FVector ToNavigationUnits(const FVector& _Engine) {
  return FVector(_Engine.X * 0.01f, _Engine.Y * -0.01f, _Engine.Z * 0.01f);
}

// An obstacle's outline: vertices in navigation units, all at the base height, and its height.
struct FKyObstacleShape {
  TArray<FVector> Vertices;
  FLOAT Height = 0.f;
};

struct FKyObstacle {
  DWORD LayerMask = 0;
  AActor* User = nullptr;
  FKyObstacleShape Shape;
  FVector Velocity;
  // Whether it is in the world, and how often it was given a shape.
  UBOOL bInWorld = FALSE;
  INT NumUpdates = 0;
};

class FKyObstacleWorld {
public:
  FKyObstacleWorld() = default;
  FKyObstacleWorld(const FKyObstacleWorld&) = delete;
  FKyObstacleWorld& operator=(const FKyObstacleWorld&) = delete;
  ~FKyObstacleWorld();

  FKyObstacle* CreateObstacle(DWORD _LayerMask, AActor* _User);
  // Once per obstacle; again does nothing.
  void AddObstacle(FKyObstacle* _Obstacle);
  void UpdateObstacle(FKyObstacle* _Obstacle, const FKyObstacleShape& _Shape, const FVector& _Velocity);
  void RemoveObstacle(FKyObstacle* _Obstacle);
  // Frees an obstacle the service made (removing it first).
  void DestroyObstacle(FKyObstacle* _Obstacle);

  // The obstacles in the world, in the order they were added.
  const TArray<FKyObstacle*>& GetObstacles() const { return mInWorld; }

private:
  TArray<FKyObstacle*> mMade;
  TArray<FKyObstacle*> mInWorld;
};

// The obstacle service of a navigation world whose kit world exists (made on first use); null
// otherwise.
FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World);
// The service when it was made already (for taking obstacles out, which never makes one).
FKyObstacleWorld* FindKyObstacleWorld(UKynapseWorld* _World);
// The navigation world leaves: its obstacles go.
void ReleaseKyObstacleWorld(UKynapseWorld* _World);
