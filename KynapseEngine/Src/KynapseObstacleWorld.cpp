/*
 * Keeps one obstacle world per navigation world in a function-local map. GetKyObstacleWorld
 * creates it on first request, FindKyObstacleWorld just looks it up, and ReleaseKyObstacleWorld
 * deletes it and drops the entry, so pointers handed out earlier end there. UpdateKyObstacle
 * copies an engine-side shape and velocity into kit types component by component, with no change
 * of axes or units.
 */
#include "KynapseObstacleWorld.h"

#include "KynapseEngine.h"
#include "UnMap.h"

namespace {
TMap<const UKynapseWorld*, FKyObstacleWorld*>& ObstacleWorlds() {
  static TMap<const UKynapseWorld*, FKyObstacleWorld*> Worlds;
  return Worlds;
}
}  // namespace

void UpdateKyObstacle(FKyObstacleWorld& _World, FKyObstacle* _Obstacle, const FKyObstacleShape& _Shape,
                      const FVector& _Velocity) {
  Ky::ObstacleShape Shape;
  Shape.Height = _Shape.Height;
  Shape.Vertices.reserve(_Shape.Vertices.Num());
  for (const FVector& Vertex : _Shape.Vertices) Shape.Vertices.push_back(Ky::Vec3(Vertex.X, Vertex.Y, Vertex.Z));
  _World.UpdateObstacle(_Obstacle, Shape, Ky::Vec3(_Velocity.X, _Velocity.Y, _Velocity.Z));
}

FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World) {
  // Without a kit world this gives null even when an entry exists; FindKyObstacleWorld has no such
  // condition.
  if (!_World || !_World->GetKitWorld()) return nullptr;
  if (FKyObstacleWorld** Service = ObstacleWorlds().Find(_World)) return *Service;
  return ObstacleWorlds().Set(_World, new FKyObstacleWorld);
}

FKyObstacleWorld* FindKyObstacleWorld(UKynapseWorld* _World) {
  FKyObstacleWorld** Service = _World ? ObstacleWorlds().Find(_World) : nullptr;
  return Service ? *Service : nullptr;
}

void ReleaseKyObstacleWorld(UKynapseWorld* _World) {
  if (FKyObstacleWorld** Service = ObstacleWorlds().Find(_World)) {
    delete *Service;
    ObstacleWorlds().Remove(_World);
  }
}
