#include "KynapseObstacleWorld.h"

#include "KynapseEngine.h"
#include "UnMap.h"

namespace {
TMap<const UKynapseWorld*, FKyObstacleWorld*>& ObstacleWorlds() {
  static TMap<const UKynapseWorld*, FKyObstacleWorld*> Worlds;
  return Worlds;
}
}  // namespace

FKyObstacleWorld::~FKyObstacleWorld() {
  for (FKyObstacle* Obstacle : mMade) delete Obstacle;
}

FKyObstacle* FKyObstacleWorld::CreateObstacle(DWORD _LayerMask, AActor* _User) {
  FKyObstacle* Obstacle = new FKyObstacle;
  Obstacle->LayerMask = _LayerMask;
  Obstacle->User = _User;
  mMade.AddItem(Obstacle);
  return Obstacle;
}

void FKyObstacleWorld::AddObstacle(FKyObstacle* _Obstacle) {
  if (!_Obstacle || _Obstacle->bInWorld) return;
  _Obstacle->bInWorld = TRUE;
  mInWorld.AddItem(_Obstacle);
}

void FKyObstacleWorld::UpdateObstacle(FKyObstacle* _Obstacle, const FKyObstacleShape& _Shape,
                                      const FVector& _Velocity) {
  if (!_Obstacle) return;
  _Obstacle->Shape = _Shape;
  _Obstacle->Velocity = _Velocity;
  ++_Obstacle->NumUpdates;
}

void FKyObstacleWorld::RemoveObstacle(FKyObstacle* _Obstacle) {
  if (!_Obstacle || !_Obstacle->bInWorld) return;
  _Obstacle->bInWorld = FALSE;
  mInWorld.RemoveItem(_Obstacle);
}

void FKyObstacleWorld::DestroyObstacle(FKyObstacle* _Obstacle) {
  if (!_Obstacle || !mMade.ContainsItem(_Obstacle)) return;
  RemoveObstacle(_Obstacle);
  mMade.RemoveItem(_Obstacle);
  delete _Obstacle;
}

FKyObstacleWorld* GetKyObstacleWorld(UKynapseWorld* _World) {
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
