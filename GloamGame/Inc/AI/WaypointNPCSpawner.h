// The NPC spawners of the waypoint network and the spawn-point attribute that describes one NPC.
#pragma once

#include "GloamAINPCObjects.h"
#include "GloamNPCWaypoint.h"
#include "UnString.h"
#include "Waypoint.h"
#include "WaypointAttribute_SpawnPoint.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIManager;
class UWorld;
class UGloamNPCDefinition;
class UPrimitiveComponent;
class USkeletalMeshComponent;
class UWaypointAttribute_SpawnPointNPC;

// Spawns and tracks the NPCs of its spawn points (the spawn-point attributes among its attributes): it queues itself with the AI manager as it
// enters play, names the pawns its controllers spawn (a despawned pawn's name first, so a level
// finds its NPCs under the same names again) and keeps the pawns it spawned. Its GUID is the one
// its pawns start with.
class AWaypointNPCSpawnerBase : public AWaypoint {
  DECLARE_CLASS(AWaypointNPCSpawnerBase, AWaypoint, CLASS_Placeable, GloamGame)

public:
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
  // Set by the editor: the preview of its NPC, and the icon shown while there is none.
  USkeletalMeshComponent* mPreviewMesh = nullptr;
  UPrimitiveComponent* mIcon = nullptr;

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

  // Its spawn points that name an NPC type resolve their definitions once they are its own.
  void AdoptItems() override;
  // Its spawn points become its own, and it waits in the AI manager's queue once per NPC to spawn.
  void PostBeginPlay() override;
  // Waits in the manager's queue once per spawn point not yet spawned.
  void QueueSpawns(UGloamAIManager* _Manager);
  // The spawners of the world that began play before its game made its AI manager join the queue.
  static void QueueSpawnersInPlay(UWorld* _World, UGloamAIManager* _Manager);
};

class AWaypointNPCSpawner : public AWaypointNPCSpawnerBase {
  DECLARE_CLASS(AWaypointNPCSpawner, AWaypointNPCSpawnerBase, CLASS_Placeable, GloamGame)
};

// One attachment of a spawn point: the slot (0 to 6) and the actor template spawned there.
struct FGloamNPCAttachment {
  BYTE mSlot = 0;
  AActor* mTemplate = nullptr;
};
DECLARE_STRUCT(FGloamNPCAttachment)

// Describes one NPC of a spawner; its owner is the waypoint (the spawner) that holds it.
class UWaypointAttribute_SpawnPointNPC : public UWaypointAttribute_SpawnPoint {
  DECLARE_CLASS(UWaypointAttribute_SpawnPointNPC, UWaypointAttribute_SpawnPoint, 0, GloamGame)

public:
  TScriptInterface<IWaypointInterface> mOwner;

  // -- What the NPC is made of and how it starts (read by its controller's spawning and set-up) --
  enum : DWORD {
    // Bits of mSkinningFlags read by the NPC's set-up.
    SPAWNPOINT_BarkVoiceFlag = 1u << 1,
    SPAWNPOINT_PawnFlag = 1u << 3,
  };
  enum : DWORD {
    // Bits of mFlags2, copied to the pawn.
    SPAWNPOINT2_SnapToSlot = 1u << 0,
    SPAWNPOINT2_NoReward = 1u << 2,
    SPAWNPOINT2_Bit3 = 1u << 3,
    SPAWNPOINT2_Bit4 = 1u << 4,
  };
  enum : DWORD {
    // Bit of mStateFlags: its NPC is spawned (cleared when it is despawned).
    SPAWNPOINTSTATE_Spawned = 1u << 2,
  };
  enum { NumAttachmentSlots = 7 };

  // None: the skinning definition's default NPC definition.
  UGloamNPCDefinition* mNPCDefinition = nullptr;
  // Copied to the pawn when it is spawned.
  BYTE mPawnByte = 0;
  DWORD mFlags2 = 0;
  DWORD mStateFlags = 0;
  // The container the NPC starts in (a value of "EContainerID").
  BYTE mInitialContainerID = 1;
  // The NPC's first duty.
  UObject* mFirstDuty = nullptr;
  // The duties its NPC starts with; the first duty, when set, takes slot 0.
  FGloamDutySet mDutySet;
  // What it carries (a smart-object actor template; spawned when its skinning says it carries one).
  AActor* mCarriedObjectTemplate = nullptr;
  TArray<FGloamNPCAttachment> mAttachments;
  // Bit 0 vision, bit 1 hearing, bit 2 touch.
  DWORD mDefaultSenseSwitches = 0x7;
  // What its barks are drawn from.
  UObject* mVoiceSet = nullptr;

  // The owner as a spawner; null when the owner is none or no spawner.
  AWaypointNPCSpawnerBase* GetOwnerSpawner() const override;

  // Its table is the regular NPCs' by default.
  void PostInitProperties() override;
};
