// Smart-object definitions as the placed objects use them: the edition definitions designers write
// (a template, or a variation of one) with their component descriptors and shared data; the
// instance definition built from one for a placed object; the data meshes and lights keep from the
// editor's lighting build; and the pools that hold built instances.
#pragma once

#include "UnArray.h"
#include "UnGuid.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UActorComponent;

// One component of a definition. Its name is the component's identifier: the component entry,
// the built data and a variation's replacement descriptor go by it. The component is made from
// its template (none: an entry without a component), and its entry takes the flags.
class UGSOComponentDescriptor : public UObject {
  DECLARE_CLASS(UGSOComponentDescriptor, UObject, 0, GloamGame)

public:
  FName mName;
  INT mDescriptorId = 0;
  UActorComponent* mComponentTemplate = nullptr;
  // FGloamSOComponentEntry::mFlags of its entry (SOENTRY_...).
  DWORD mEntryFlags = 0;
  // The cook keeps the component it builds with the level, out of the entry list.
  BITFIELD mbCookComponent : 1 = 0;
};

// The shared data of an edition definition: its flag word (GSOSHARED_...).
class UGloamSmartObjectSharedData : public UObject {
  DECLARE_CLASS(UGloamSmartObjectSharedData, UObject, 0, GloamGame)

public:
  DWORD mFlags = 0;
};

enum : DWORD {
  // Carried by the placed objects (their SOF_DefinitionFlag).
  GSOSHARED_ObjectFlag = 0x1,
  // A cooked template or prefab object keeps its definition.
  GSOSHARED_KeepCookedTemplateDefinition = 0x80,
};

class UGloamSmartObjectDefinition : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamSmartObjectDefinition, UObject, 0, GloamGame)

public:
  // The version placed objects compare with the one they were built from.
  virtual INT GetDefinitionVersion() const { return 0; }

  // How the hero's interaction treats the object (GSODEF_...).
  DWORD mInteractionFlags = 0;
};

enum : DWORD {
  // The hero's interaction leaves the engine's interaction flag alone.
  GSODEF_NoEngineInteractionFlag = 0x200,
  // A hit on the hero while he uses it stops there.
  GSODEF_AbsorbsIncomingHits = 0x1000,
};

class UGloamSmartObjectEditionDefinition : public UGloamSmartObjectDefinition {
  DECLARE_ABSTRACT_CLASS(UGloamSmartObjectEditionDefinition, UGloamSmartObjectDefinition, 0, GloamGame)

public:
  INT mVersion = 0;
  UGloamSmartObjectSharedData* mSharedData = nullptr;
  TArray<UGSOComponentDescriptor*> mDescriptors;

  INT GetDefinitionVersion() const override { return mVersion; }
};

class UGloamSmartObjectTemplateDefinition : public UGloamSmartObjectEditionDefinition {
  DECLARE_CLASS(UGloamSmartObjectTemplateDefinition, UGloamSmartObjectEditionDefinition, 0, GloamGame)
};

// A template with some descriptors replaced or added.
class UGloamSmartObjectVariationDefinition : public UGloamSmartObjectEditionDefinition {
  DECLARE_CLASS(UGloamSmartObjectVariationDefinition, UGloamSmartObjectEditionDefinition, 0, GloamGame)

public:
  UGloamSmartObjectTemplateDefinition* mTemplate = nullptr;

  // Its own version and its template's.
  INT GetDefinitionVersion() const override;
};

// The definition of one placed object, built from its edition definition: what its system
// component is set up from.
class UGloamSmartObjectInstanceDefinition : public UGloamSmartObjectDefinition {
  DECLARE_CLASS(UGloamSmartObjectInstanceDefinition, UGloamSmartObjectDefinition, 0, GloamGame)

public:
  UGloamSmartObjectEditionDefinition* mEditionDefinition = nullptr;
  TArray<UObject*> mInstanceData;
  // The elements its data makes (one flag each in the system component).
  INT mElementCount = 0;

  INT GetDefinitionVersion() const override;
};

// -- Built data: what a placed object's components keep from the editor's lighting build -------

class UGSOBuiltDataInstance : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOBuiltDataInstance, UObject, 0, GloamGame)

public:
  // The identifier of the component it belongs to.
  FName mIdentifier;
};

class UGSOBuiltDataInstanceLight : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceLight, UGSOBuiltDataInstance, 0, GloamGame)

public:
  FGuid mLightGuid;
  FGuid mLightmapGuid;
  // Checksums of the two identities, for cooked content.
  DWORD mLightGuidCrc = 0;
  DWORD mLightmapGuidCrc = 0;
};

// An element emitter of a mesh: where on it an element (fire, water, ...) is given off.
struct FGSOElementEmitter {
  FVector mOffset;
  BYTE mElementKind = 0;
};
DECLARE_STRUCT(FGSOElementEmitter)

class UGSOBuiltDataInstanceStaticMesh : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceStaticMesh, UGSOBuiltDataInstance, 0, GloamGame)

public:
  TArray<FGSOElementEmitter> mElementEmitters;
  // The components linked to the mesh (by identifier).
  TArray<FName> mLinkedComponents;
};

class UGSOBuiltDataInstanceSkeletalMesh : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceSkeletalMesh, UGSOBuiltDataInstance, 0, GloamGame)
};

// -- Pools -----------------------------------------------------------------------------------

// The placed objects that use one instance definition.
struct FGSODefinitionInstanceUse {
  UGloamSmartObjectInstanceDefinition* mInstance = nullptr;
  TArray<AActor*> mUsers;
};
DECLARE_STRUCT(FGSODefinitionInstanceUse)

// Built instance definitions (their outer) and who uses them.
class UGloamSODefinitionInstancePool : public UObject {
  DECLARE_CLASS(UGloamSODefinitionInstancePool, UObject, 0, GloamGame)

public:
  TArray<UGloamSmartObjectInstanceDefinition*> mInstances;
  TArray<FGSODefinitionInstanceUse> mUses;

  void AddInstance(UGloamSmartObjectInstanceDefinition* _Instance);
  void AddUser(UGloamSmartObjectInstanceDefinition* _Instance, AActor* _User);
  // The smart object no longer uses the instance; with _bRemoveUnused an instance nobody uses
  // leaves the pool.
  void UnregisterSmartObject(UGloamSmartObjectInstanceDefinition* _Instance, AActor* _SmartObject,
                             UBOOL _bRemoveUnused);
};

// The running game's pool of instance definitions, into which each level's cooked pool goes.
class UGloamSmartObjectPoolsManager : public UObject {
  DECLARE_CLASS(UGloamSmartObjectPoolsManager, UObject, 0, GloamGame)

public:
  UGloamSODefinitionInstancePool* mPool = nullptr;

  // The pool, made on first need.
  UGloamSODefinitionInstancePool* GetPool();
  // Adds a level's instances.
  void RegisterInstancePool(UGloamSODefinitionInstancePool* _LevelPool);
};
