// The NPC spawners of the waypoint network and the spawn-point attribute that describes one NPC.
#pragma once

#include "GloamAINPCObjects.h"
#include "GloamNPCWaypoint.h"
#include "GloamSeqAct_AILatent.h"
#include "UnString.h"
#include "Waypoint.h"
#include "WaypointAttribute_SpawnPoint.h"

class AGloamAIController;
class AGloamNPCLite;
class AGloamPawn_NPC;
class UCylinderComponent;
class UGloamAIManager;
class UGloamNPCDefinition;
class UGloamNPCSkinningDefinition;
class UPrimitiveComponent;
class USkeletalMeshComponent;
class UWaypointAttribute_SpawnPointNPC;
class UWaypointAttribute_SpawnPointNPCLite;
class ULightEnvironmentComponent;

// What a spawner keeps in saves and checkpoints.
struct FWaypointNPCSpawnerRecord {
  // Bit 0: mSpawned.
  DWORD mSpawnFlags = 0;
  FLOAT mSpawnDelay = 0.f;
  // Bit 0: mSpawnEnabled.
  DWORD mEnableFlags = 0;
};
DECLARE_STRUCT(FWaypointNPCSpawnerRecord)

// A waypoint that brings in the NPC of its spawn point (its first spawn-point attribute): it waits
// until its mode allows a spawn, counts its delay down, then queues the spawn point once with the
// AI manager, which makes the NPC. The NPC starts its routine here. Its GUID is the one its pawns
// start with.
class AWaypointNPCSpawnerBase : public AWaypoint, public IGloamAIInitializedActorInterface {
  DECLARE_ABSTRACT_CLASS(AWaypointNPCSpawnerBase, AWaypoint, CLASS_Placeable, GloamGame)

public:
  // Values of mSpawnMode; any other waits for mSpawnEnabled.
  enum : BYTE {
    SPAWNMODE_Always = 0,
    SPAWNMODE_Permitted = 1,
    SPAWNMODE_Revisits = 3,
  };

  BYTE mSpawnMode = SPAWNMODE_Always;
  // Bit n: it spawns during soft revisit n (mode 3).
  DWORD mRevisitMask = 0;
  BITFIELD mSpawnEnabled : 1 = 0;
  // It has its NPC; it does not tick meanwhile.
  BITFIELD mSpawned : 1 = 0;
  // Its translation offsets the spawn-location test.
  UCylinderComponent* mSpawnCylinder = nullptr;
  // Shown in the editor while the spawn location is blocked.
  UPrimitiveComponent* mBlockedIndicator = nullptr;
  // Seconds left before the request; -1 until begin play takes the spawn point's.
  FLOAT mSpawnDelay = -1.f;
  // Its NPCs still alive. A removal moves the last entry into the gap.
  TArray<AGloamPawn_NPC*> mSpawnedNPCs;
  // Numbers its generated names.
  INT mSpawnCount = 0;
  // Names for its next NPCs, taken from the last entry backwards.
  TArray<FString> mNPCNames;
  // Wait for its NPC; told once, then dropped.
  TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>> mInitListeners;
  // Set by the editor: the preview of its NPC, and the icon shown while there is none.
  USkeletalMeshComponent* mPreviewMesh = nullptr;
  UPrimitiveComponent* mIcon = nullptr;

  // -- Actor and waypoint life ----------------------------------------------------------------
  void PostLoad() override;
  // Its spawn points name their NPC types: they resolve their definitions once they are its own.
  void BindItems() override;
  // The waypoint's rule, and only once its spawn point is ready (its package loaded).
  UBOOL MayInitialize() override;
  // Keeps the on-demand levels of its NPC's definitions loaded while it lives.
  UBOOL IsReadyForInitialization() override;
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  // Its spawn points become its own; it takes its spawn point's delay and waits in the
  // initialisation pass for its spawn point.
  void PostBeginPlay() override;
  // Forgets its NPCs and listeners, leaves the spawn queue and lets its on-demand levels go.
  void ClearComponents() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  UBOOL IsAttributeValid(UWaypointAttribute* _Attribute) override;

  // -- Saved state: mSpawned, mSpawnDelay and mSpawnEnabled ------------------------------------
  UBOOL MayRecord() const override { return TRUE; }
  // Its own records, which replace its base's by name as script functions do.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FWaypointNPCSpawnerRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FWaypointNPCSpawnerRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FWaypointNPCSpawnerRecord & _OutRecord))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FWaypointNPCSpawnerRecord& _Record))
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // -- Spawning ---------------------------------------------------------------------------------
  // Whether the spawned archetype fits at the spawner; shows or hides the blocked indicator.
  virtual void CheckSpawnLocation();
  virtual FString GetSpawnerTypeName() const { return TEXT("NPCBase"); }
  // The default object of the pawn class it spawns.
  virtual AActor* GetDefaultSpawnedPawn();
  // The name for its next NPC: a handed-back name first, else "<type>_<digits>0<count>".
  void GetSpawnedNPCName(FString& _OutName);
  // The pawn archetype its spawn point's NPC definition names, else the default.
  AActor* GetSpawnedPawnArchetype();
  // The first spawn point from _InOutIndex on (then its index); null when none.
  UWaypointAttribute_SpawnPoint* FindSpawnPoint(INT& _InOutIndex) const;
  UWaypointAttribute_SpawnPoint* FindSpawnPoint() const {
    INT Index = 0;
    return FindSpawnPoint(Index);
  }
  // Its spawn point of that object name, compared without regard to case.
  UWaypointAttribute_SpawnPoint* FindSpawnPointByName(const FString& _Name) const;
  UBOOL IsSpawnPointArmed() const;
  void AddSpawnedNPC(AGloamPawn_NPC* _Pawn);
  // Removes every entry of it; the number removed.
  INT RemoveSpawnedNPC(AGloamPawn_NPC* _Pawn);
  void SetSpawned(UBOOL _bSpawned);
  // Its NPC exists: it stops and fires its NPC-spawned events.
  void OnNPCSpawned(AActor* _NPC);
  // Back to waiting, for permission (mode 1); its spawn point (null when none).
  UWaypointAttribute_SpawnPoint* Rearm();

  // -- Listeners waiting for its NPC --------------------------------------------------------------
  void RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) override;
  void CallInitListeners() override;

  // -- The AI manager's side ----------------------------------------------------------------------
  // Whether a live controller holds the point already (one restored from a record claims its point
  // by name before it finds it again).
  UBOOL IsSpawnPointClaimed(const UWaypointAttribute_SpawnPointNPC* _Point) const;
  // Spawns the controller of the spawn point's NPC beside the spawner and hands it the point,
  // which is then marked spawned; the controller spawns its pawn itself. Null when the controller
  // could not be spawned.
  AGloamAIController* SpawnController(UWaypointAttribute_SpawnPointNPC* _SpawnPoint);

protected:
  // The definitions its spawn point uses, when they are the full NPCs' kinds (else null).
  void GetNPCDefinitions(UGloamNPCDefinition*& _OutDefinition, UGloamNPCSkinningDefinition*& _OutSkinning) const;
  // Whether the spawn condition of its mode holds now.
  UBOOL MaySpawnNow() const;
  // The count-down and the one-time request.
  void TickSpawn(FLOAT _DeltaSeconds);
  // Whether the spawn-point attribute is one this spawner keeps.
  virtual UBOOL AcceptsSpawnPoint(const UWaypointAttribute_SpawnPoint* /*_Point*/) const { return TRUE; }

private:
  // It took use counts on its NPC's on-demand levels as it was initialised.
  NOT_REFLECTED UBOOL mbHoldsAssetReferences = FALSE;
};

// Spawns full NPCs (AGloamPawn_NPC).
class AWaypointNPCSpawner : public AWaypointNPCSpawnerBase {
  DECLARE_CLASS(AWaypointNPCSpawner, AWaypointNPCSpawnerBase, CLASS_Placeable, GloamGame)

public:
  // Not read natively.
  BYTE mReserved[16] = {};

  FString GetSpawnerTypeName() const override { return TEXT("NPC"); }

protected:
  UBOOL AcceptsSpawnPoint(const UWaypointAttribute_SpawnPoint* _Point) const override;
};

// Spawns light-weight NPCs (AGloamNPCLite).
class AWaypointNPCSpawnerLite : public AWaypointNPCSpawnerBase {
  DECLARE_CLASS(AWaypointNPCSpawnerLite, AWaypointNPCSpawnerBase, CLASS_Placeable, GloamGame)

public:
  // Its group, the first member first.
  TArray<AGloamNPCLite*> mSpawnedNPCLites;
  // The room its light NPCs join (-1: each finds the room it stands in), and the light environment
  // their meshes share (none: their own).
  INT mRoomId = -1;
  ULightEnvironmentComponent* mLightEnvironment = nullptr;

  FString GetSpawnerTypeName() const override { return TEXT("NPCLite"); }
  // Places the spawn point's group (its size, each member one spacing on from the last, facing as
  // the spawner does) and sets each up from the spawn point; its spawned events are told of the
  // last one placed. The number placed.
  INT SpawnNPCLites(UWaypointAttribute_SpawnPointNPCLite* _Point);
  AActor* GetDefaultSpawnedPawn() override;
  void AddSpawnedNPCLite(AGloamNPCLite* _NPCLite);
  INT RemoveSpawnedNPCLite(AGloamNPCLite* _NPCLite);
  void ClearComponents() override;
  UBOOL IsAttributeValid(UWaypointAttribute* _Attribute) override;

protected:
  UBOOL AcceptsSpawnPoint(const UWaypointAttribute_SpawnPoint* _Point) const override;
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
    // Bit of mStateFlags: a controller was made for its NPC (cleared when it is despawned).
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
  UGloamNPCDefinition* GetNPCDefinitionOverride() const override { return mNPCDefinition; }

  // Its table is the regular NPCs' by default.
  void PostInitProperties() override;
};
