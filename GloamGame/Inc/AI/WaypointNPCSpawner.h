// The NPC spawners of the waypoint network and the spawn-point attribute that describes one NPC
// (what the AI controller asks of them so far).
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnActor.h"

class AGloamPawn_NPC;

// Spawns and tracks the NPCs of its spawn points.
class AWaypointNPCSpawnerBase : public AActor, public IWaypointInterface {
  DECLARE_CLASS(AWaypointNPCSpawnerBase, AActor, 0, GloamGame)

public:
  // The pawns its controllers reported ready, in that order.
  TArray<AGloamPawn_NPC*> mReadyPawns;

  // A controller of this spawner's NPCs has its pawn set up and initialised.
  virtual void NotifyPawnReady(AGloamPawn_NPC* _Pawn);

  UObject* GetWaypointObject() override { return this; }
  FVector GetWaypointLocation() const override { return Location; }
};

class AWaypointNPCSpawner : public AWaypointNPCSpawnerBase {
  DECLARE_CLASS(AWaypointNPCSpawner, AWaypointNPCSpawnerBase, 0, GloamGame)
};

// Describes one NPC of a spawner; its owner is the waypoint (the spawner) that holds it.
class UWaypointAttribute_SpawnPointNPC : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_SpawnPointNPC, UWaypointAttribute, 0, GloamGame)

public:
  TScriptInterface<IWaypointInterface> mOwner;

  // The owner as a spawner; null when the owner is none or no spawner.
  AWaypointNPCSpawnerBase* GetOwnerSpawner() const;
};
