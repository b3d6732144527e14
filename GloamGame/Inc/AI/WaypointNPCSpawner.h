// The NPC spawners of the waypoint network and the spawn-point attribute that describes one NPC.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnString.h"
#include "Waypoint.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UWaypointAttribute_SpawnPointNPC;

// Spawns and tracks the NPCs of its spawn points: it queues itself with the AI manager as it
// enters play, names the pawns its controllers spawn (a despawned pawn's name first, so a level
// finds its NPCs under the same names again) and keeps the pawns it spawned. Its GUID is the one
// its pawns start with.
class AWaypointNPCSpawnerBase : public AWaypoint, public IWaypointInterface {
  DECLARE_CLASS(AWaypointNPCSpawnerBase, AWaypoint, CLASS_Placeable, GloamGame)

public:
  // Its attributes; the spawn points among them are the NPCs it spawns.
  TArray<UWaypointAttribute*> mAttributes;
  // The pawns its controllers reported ready, in that order.
  TArray<AGloamPawn_NPC*> mReadyPawns;
  // The pawns spawned for it and not forgotten since.
  TArray<AGloamPawn_NPC*> mSpawnedPawns;
  // Names of its despawned pawns, the oldest first: the next pawns take them again.
  TArray<FString> mDespawnedNames;
  // Counts the names it made up.
  INT mPawnCounter = 0;
  // Seconds until it spawns again (a despawn resets it).
  FLOAT mSpawnTimer = 0.f;
  BITFIELD mHasDespawned : 1 = 0;

  // A controller of this spawner's NPCs has its pawn set up and initialised.
  virtual void NotifyPawnReady(AGloamPawn_NPC* _Pawn);
  // The name of its next pawn: the oldest despawned name, else a new one free in its level.
  virtual FString GetNextPawnName();
  virtual void RegisterPawn(AGloamPawn_NPC* _Pawn);
  virtual void ForgetPawn(AGloamPawn_NPC* _Pawn);
  virtual void ResetSpawnTimer(FLOAT _Seconds) { mSpawnTimer = _Seconds; }

  // Its spawn point of that name (null: none).
  UWaypointAttribute_SpawnPointNPC* FindSpawnPoint(FName _Name) const;
  // Its first spawn point that has no NPC yet: not marked spawned and claimed by no live
  // controller (a controller restored from a record claims its point before it finds it again).
  UWaypointAttribute_SpawnPointNPC* FindSpawnPointToSpawn() const;
  // Spawns the controller of the spawn point's NPC beside the spawner and hands it the point,
  // which is then marked spawned; the controller spawns its pawn itself. Null when the controller
  // could not be spawned.
  AGloamAIController* SpawnController(UWaypointAttribute_SpawnPointNPC* _SpawnPoint);

  // Its spawn points become its own, and it waits in the AI manager's queue once per NPC to spawn.
  void PostBeginPlay() override;

  UObject* GetWaypointObject() override { return this; }
  FVector GetWaypointLocation() const override { return Location; }
  const TArray<UWaypointAttribute*>* GetWaypointAttributes() const override { return &mAttributes; }
};

class AWaypointNPCSpawner : public AWaypointNPCSpawnerBase {
  DECLARE_CLASS(AWaypointNPCSpawner, AWaypointNPCSpawnerBase, CLASS_Placeable, GloamGame)
};

// Describes one NPC of a spawner; its owner is the waypoint (the spawner) that holds it.
class UWaypointAttribute_SpawnPointNPC : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_SpawnPointNPC, UWaypointAttribute, 0, GloamGame)

public:
  TScriptInterface<IWaypointInterface> mOwner;

  // The owner as a spawner; null when the owner is none or no spawner.
  AWaypointNPCSpawnerBase* GetOwnerSpawner() const;
};
