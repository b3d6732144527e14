// The spawn-point attributes of NPC spawners: what a spawner makes, named by NPC definition type.
// The type's skinning and animation definitions are resolved from the NPC definition package
// table, at once when the type's package is in, else when the package registry has loaded it.
#pragma once

#include "AsyncPackageRegistry.h"
#include "GloamNPCWaypoint.h"
#include "UnString.h"

class AWaypointNPCSpawnerBase;
class UGloamNPCAnimationDefinitionBase;
class UGloamNPCDefinition;
class UGloamNPCDefinitionPackagesBase;
class UGloamNPCSkinningDefinitionBase;
class UPackage;

// The kinds of NPC the game's content makes. The definition package table keys its entries by
// these value names (it finds the enumeration by name).
enum ENPCDefinitionType : BYTE {
  NPCDT_None,
  NPCDT_Guard,
  NPCDT_MAX,
};
DECLARE_ENUM(ENPCDefinitionType)

class UWaypointAttribute_SpawnPoint : public UWaypointAttribute, public IAsyncLoadingInterface {
  DECLARE_ABSTRACT_CLASS(UWaypointAttribute_SpawnPoint, UWaypointAttribute, 0, GloamGame)

public:
  enum : BYTE {
    // Definition types that name no NPC.
    SPAWNTYPE_None = 0,
    SPAWNTYPE_NoneAlt = 70,
  };
  enum : DWORD {
    // Bit of mSkinningFlags handed to the skinning step (its second set of base parts).
    SPAWNPOINT_SkinningFlag = 1u << 2,
  };
  enum : DWORD {
    // Bit of mLoadFlags: registered with the package registry (dropped again at destruction).
    SPAWNLOAD_Registered = 1u << 0,
  };
  enum : DWORD {
    // Bit of mResolveFlags: the definitions were taken from a loaded package.
    SPAWNRESOLVE_Resolved = 1u << 1,
  };

  // A value of ENPCDefinitionType; 0 and 70 name none.
  BYTE mDefinitionType = SPAWNTYPE_None;
  // The skinning variant asked for on high rendering levels (4 to 8), and on the others.
  FName mSkinningOptions[2];
  DWORD mSkinningFlags = 0;
  // Resolved from the type's package (or given by content when the point names no type).
  UGloamNPCSkinningDefinitionBase* mSkinningDefinition = nullptr;
  UGloamNPCAnimationDefinitionBase* mAnimationDefinition = nullptr;
  // Whose default object is the definition package table.
  UClass* mDefinitionPackagesClass = nullptr;
  DWORD mLoadFlags = 0;
  // What the table names for mDefinitionType.
  FString mSkinningDefinitionName;
  FString mAnimationDefinitionName;
  DWORD mResolveFlags = 0;
  // Editor only: the bark databases of its voice; nothing fills it in the game.
  TArray<UObject*> mBarkAssetDBs;
  // Seconds its spawner waits before it asks for the NPC.
  FLOAT mSpawnDelay = 0.f;
  // Its spawner may ask for its NPC.
  BITFIELD mArmed : 1 = 1;
  // Its spawner asked for its NPC (queued or done); cleared when the NPC is handed back.
  BITFIELD mRequested : 1 = 0;

  // Re-resolves the definitions from mDefinitionType (the owning spawner calls it when it
  // re-initialises its attributes).
  virtual void Refresh();
  // The table's package for mDefinitionType (refreshing the two definition names); empty for a
  // type that names none or that the table lacks.
  FString GetPackageName();
  // Dresses the spawner's preview mesh in the skinning definition (its icon shows without one).
  void PreviewOnSpawner(AWaypointNPCSpawnerBase* _Spawner);
  // Whether mDefinitionType names an NPC kind.
  UBOOL NamesDefinitionType() const { return mDefinitionType != SPAWNTYPE_None && mDefinitionType != SPAWNTYPE_NoneAlt; }
  // Whether its spawner may spawn from it: not while it waits for its package.
  UBOOL IsReady() const;
  // The spawner that holds it; null when none.
  virtual AWaypointNPCSpawnerBase* GetOwnerSpawner() const;
  // The NPC definition it names over its skinning's default; none by default.
  virtual UGloamNPCDefinition* GetNPCDefinitionOverride() const { return nullptr; }
  // The table of mDefinitionPackagesClass; null when the class is none or no table class.
  UGloamNPCDefinitionPackagesBase* GetDefinitionPackages() const;

  // -- The package registry's listener --
  UObject* GetAsyncLoadingOwner() override { return this; }
  void OnPackageLoaded(UPackage* _Package) override;
  // The package is gone: so are the definitions taken from it.
  void OnPackageUnloaded(UPackage* _Package) override;
  UBOOL IsPackageLoaded() override { return mSkinningDefinition != nullptr; }
  FString GetAsyncPackageName() override { return GetPackageName(); }

  void BeginDestroy() override;

private:
  // Both definitions of their names in the package (none outside it).
  void ResolveDefinitions(UPackage* _Package);
  // Lets go of its registration with the package registry.
  void DropRegistration();
};

// The spawn point of a light-weight NPC: its spawn data. Its spawner places mGroupSize of them,
// each mGroupSpacing from the one before, as one group.
class UWaypointAttribute_SpawnPointNPCLite : public UWaypointAttribute_SpawnPoint {
  DECLARE_CLASS(UWaypointAttribute_SpawnPointNPCLite, UWaypointAttribute_SpawnPoint, 0, GloamGame)

public:
  // What its barks are drawn from (none: it has no voice).
  UObject* mVoiceSet = nullptr;
  // The pose entry of the animation definition it stands in.
  FName mPoseKey;
  // The hero is noticed within this many metres and this half angle (degrees; 180 all around).
  FLOAT mNoticeRadius = 0.f;
  FLOAT mNoticeAngle = 180.f;
  // What it sees: units and half angle in degrees.
  FLOAT mSightRange = 0.f;
  FLOAT mSightAngle = 0.f;
  // Bit 1: a dismissal restored from a save is played again; bit 2: blind.
  DWORD mSpawnFlags = 0;
  // Its navigation obstacle's radius, and bit 0 of mObstacleFlags switches it on.
  FLOAT mObstacleRadius = 0.f;
  DWORD mObstacleFlags = 0;
  INT mGroupSize = 1;
  FVector mGroupSpacing;

  // Its table is the light-weight NPCs' by default.
  void PostInitProperties() override;
};
