#include "WaypointNPCSpawner.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AWaypointNPCSpawnerBase) {
  IMPLEMENTS(IWaypointInterface);
  PROPERTY(mReadyPawns, CPF_Transient);
}

IMPLEMENT_CLASS(AWaypointNPCSpawner) {}

IMPLEMENT_CLASS(UWaypointAttribute_SpawnPointNPC) { PROPERTY(mOwner); }

void AWaypointNPCSpawnerBase::NotifyPawnReady(AGloamPawn_NPC* _Pawn) {
  if (_Pawn) mReadyPawns.AddUniqueItem(_Pawn);
}

AWaypointNPCSpawnerBase* UWaypointAttribute_SpawnPointNPC::GetOwnerSpawner() const {
  return Cast<AWaypointNPCSpawnerBase>(mOwner.GetObject());
}
