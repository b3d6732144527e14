// Prefabs: an asset (UPrefab) that holds archetypes of actors and their level script, placed in a
// level as a prefab instance (APrefabInstance) whose actors are made from the archetypes and whose
// script is a copy of the prefab's sequence (UPrefabSequence).
#pragma once

#include "UnActor.h"
#include "UnMap.h"
#include "UnSequence.h"

class APrefabInstance;
class UPrefabSequence;

class UPrefab : public UObject {
  DECLARE_CLASS(UPrefab, UObject, 0, Engine)

public:
  INT PrefabVersion = 0;
  // The archetypes of the prefab's actors.
  TArray<UObject*> PrefabArchetypes;
  UPrefabSequence* PrefabSequence = nullptr;
  FString PrefabDescription;
};

// The level script of a prefab, and of each of its instances.
class UPrefabSequence : public USequence {
  DECLARE_CLASS(UPrefabSequence, USequence, 0, Engine)

public:
  APrefabInstance* GetOwnerPrefab() const { return OwnerPrefab; }
  void SetOwnerPrefab(APrefabInstance* InOwner) { OwnerPrefab = InOwner; }

private:
  APrefabInstance* OwnerPrefab = nullptr;
};

class APrefabInstance : public AActor {
  DECLARE_CLASS(APrefabInstance, AActor, CLASS_Placeable, Engine)

public:
  // The prefab it was made from, and that prefab's version then.
  UPrefab* TemplatePrefab = nullptr;
  // Game additions: the full name of TemplatePrefab (beside it, as the game declares it).
  FString mTemplatePrefabFullName;
  INT TemplateVersion = 0;
  // Each archetype of the prefab, and the object made from it for this instance.
  NOT_REFLECTED TMap<UObject*, UObject*> ArchetypeToInstanceMap;
  // This instance's copy of the prefab's sequence.
  UPrefabSequence* SequenceInstance = nullptr;
  // For the instance's saved differences: which object stands at which index.
  NOT_REFLECTED TMap<UObject*, INT> PI_ObjectMap;

  // The actor's state, then the archetype map; then the game's additions (OnSerialize).
  void Serialize(FArchive& Ar) override;
  // The actor's after-load step, then the game's additions (OnPostLoad).
  void PostLoad() override;

  // The game's changes to the two steps, after the engine's part of each.
  static TMulticastHook<void(APrefabInstance* Instance, FArchive& Ar)> OnSerialize;
  static TMulticastHook<void(APrefabInstance* Instance)> OnPostLoad;

  // Game additions.
  // Bit 0 set and bit 1 cleared by an editor load (for editor tools).
  DWORD mPrefabEditorFlags = 0;
  // Where the instance stood when the editor last loaded it.
  FVector mLoadedLocation;
  FRotator mLoadedRotation;
};
