#include "KynapseObstacleWorld.h"

#include "KyWorld.h"
#include "KynapseEngine.h"

void UpdateKyObstacle(FKyObstacleWorld& _World, FKyObstacle* _Obstacle, const FKyObstacleShape& _Shape,
                      const FVector& _Velocity) {
  Ky::ObstacleShape Shape;
  Shape.Height = _Shape.Height;
  Shape.Vertices.reserve(_Shape.Vertices.Num());
  for (const FVector& Vertex : _Shape.Vertices) Shape.Vertices.push_back(Ky::Vec3(Vertex.X, Vertex.Y, Vertex.Z));
  _World.UpdateObstacle(_Obstacle, Shape, Ky::Vec3(_Velocity.X, _Velocity.Y, _Velocity.Z));
}

// The obstacle service is the kit world's own: it goes with the kit world.
FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World) {
  Ky::World* KitWorld = _World ? _World->GetKitWorld() : nullptr;
  return KitWorld ? &KitWorld->GetObstacleManager() : nullptr;
}

FKyObstacleWorld* FindKyObstacleWorld(UKynapseWorld* _World) { return GetKyObstacleWorld(_World); }
