// The NPC spawners of the waypoint network and the spawn-point attribute that describes one NPC
// (what the AI controller asks of them so far).
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnActor.h"

class AGloamPawn_NPC;
class UGloamNPCAnimationDefinition;
class UGloamNPCDefinition;
class UGloamNPCSkinningDefinition;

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

// One attachment of a spawn point: the slot (0 to 6) and the actor template spawned there.
struct FGloamNPCAttachment {
  BYTE mSlot = 0;
  AActor* mTemplate = nullptr;
};
DECLARE_STRUCT(FGloamNPCAttachment)

// Describes one NPC of a spawner; its owner is the waypoint (the spawner) that holds it.
class UWaypointAttribute_SpawnPointNPC : public UWaypointAttribute {
  DECLARE_CLASS(UWaypointAttribute_SpawnPointNPC, UWaypointAttribute, 0, GloamGame)

public:
  TScriptInterface<IWaypointInterface> mOwner;

  // -- What the NPC is made of and how it starts (read by its controller's spawning and set-up) --
  enum : DWORD {
    // Bits of mFlags.
    SPAWNPOINT_BarkVoiceFlag = 1u << 1,
    SPAWNPOINT_SkinningFlag = 1u << 2,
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
  UGloamNPCSkinningDefinition* mSkinningDefinition = nullptr;
  UGloamNPCAnimationDefinition* mAnimationDefinition = nullptr;
  // Copied to the pawn when it is spawned.
  BYTE mPawnByte = 0;
  // The skinning variant asked for on high rendering levels (4 to 8), and on the others.
  FName mSkinningVariants[2];
  DWORD mFlags = 0;
  DWORD mFlags2 = 0;
  DWORD mStateFlags = 0;
  // The container the NPC starts in (a value of "EContainerID").
  BYTE mInitialContainerID = 1;
  // The NPC's first duty.
  UObject* mFirstDuty = nullptr;
  // What it carries (a smart-object actor template; spawned when its skinning says it carries one).
  AActor* mCarriedObjectTemplate = nullptr;
  TArray<FGloamNPCAttachment> mAttachments;
  // Bit 0 vision, bit 1 hearing, bit 2 touch.
  DWORD mDefaultSenseSwitches = 0x7;
  // What its barks are drawn from.
  UObject* mVoiceSet = nullptr;

  // The owner as a spawner; null when the owner is none or no spawner.
  AWaypointNPCSpawnerBase* GetOwnerSpawner() const;
};
