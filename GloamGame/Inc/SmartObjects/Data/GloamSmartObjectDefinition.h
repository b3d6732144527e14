// Smart-object definitions: the edition definitions designers author (a template, or a variation
// of one that overrides some of its descriptors and its logic groups) with their component
// descriptors, object descriptor and logic descriptor; the instance definition built for a placed
// object from its per-instance descriptors; the data meshes and lights keep from the editor's
// lighting build; and the pools that hold built instances. Edits raise a definition's version,
// validation reports what is wrong, cooking prepares templates and variations for the game.
#pragma once

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOValidationMessage.h"
#include "UnArray.h"
#include "UnGuid.h"
#include "UnMeshBuiltData.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class IGloamSmartObjectInterface;
class UGSOComponentInstanceBasicMeshDescriptor;
class UGSOComponentInstanceDescriptor;
class UGSOComponentInstanceSystemConfigDescriptor;
class UGSOComponentInstanceSystemDescriptor;
class UGSOComponentSystemDescriptor;
class UGSOComponentSystemOverrideDescriptor;

// Bits of the object descriptor's flag word that the definitions and their placed objects read.
enum : DWORD {
  // Carried by the placed objects (their SOF_DefinitionFlag).
  GSOSHARED_ObjectFlag = 0x1,
  // Its placed objects tick whatever their visibility or tick switch says.
  GSOSHARED_AlwaysTickable = 0x4,
  // A cooked template or prefab object keeps its definition, and cooking leaves the definition
  // as it is.
  GSOSHARED_KeepCookedTemplateDefinition = 0x80,
  // Its placed objects save their state (they support persistency).
  GSOSHARED_SupportsPersistency = 0x100,
  // The placement check leaves the definition's own validation out.
  GSOSHARED_SkipDefinitionValidation = 0x400,
};

class UGloamSmartObjectDefinition : public UObject {
  DECLARE_ABSTRACT_CLASS(UGloamSmartObjectDefinition, UObject, CLASS_Config, GloamGame)

public:
  // The version placed objects compare with the one they were built from.
  virtual INT GetDefinitionVersion() const { return 0; }
  // Appends its messages; _SmartObject is the object validated for, or null.
  virtual void Validate(TArray<FGSOValidationMessage>& /*_Messages*/, IGloamSmartObjectInterface* /*_SmartObject*/) {}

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
  // Grows with every edit that changed it.
  INT mVersion = 0;
  TArray<UGSOComponentDescriptor*> mComponentDescriptorList;
  // Copies of the descriptors taken just before mComponentDescriptorList is edited.
  TArray<UGSOComponentDescriptor*> mPreEditDescriptorList;
  // The next descriptor index handed out.
  INT mNextDescriptorIndex = 0;

  INT GetDefinitionVersion() const override { return mVersion; }
  // Fills a new definition from Source (copies of its standard descriptors), or with defaults.
  virtual void InitializeFrom(UGloamSmartObjectEditionDefinition* _Source);
  virtual UGSOComponentSystemDescriptor* GetLogicDescriptor() const { return nullptr; }
  virtual UGloamSmartObjectDescriptor* GetObjectDescriptor() const { return nullptr; }
  // Its descriptors of the family, in list order (empty entries skipped, subclasses included);
  // TRUE when the list grew.
  template <class T> UBOOL CollectDescriptorsOfClass(TArray<T*>& _OutDescriptors) const {
    const INT Before = _OutDescriptors.Num();
    for (UGSOComponentDescriptor* Descriptor : mComponentDescriptorList) {
      if (T* Typed = Cast<T>(Descriptor)) _OutDescriptors.AddItem(Typed);
    }
    return _OutDescriptors.Num() > Before;
  }
  UBOOL CollectBasicMeshDescriptors(TArray<UGSOComponentBasicMeshDescriptor*>& _OutDescriptors) const {
    return CollectDescriptorsOfClass(_OutDescriptors);
  }
  UBOOL CollectComponentDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const {
    return CollectDescriptorsOfClass(_OutDescriptors);
  }
  UBOOL CollectBreakableMeshDescriptors(TArray<UGSOComponentBreakableMeshDescriptor*>& _OutDescriptors) const {
    return CollectDescriptorsOfClass(_OutDescriptors);
  }
  UBOOL CollectStandardDescriptors(TArray<UGSOComponentStandardDescriptor*>& _OutDescriptors) const {
    return CollectDescriptorsOfClass(_OutDescriptors);
  }
  void CollectTargetableMeshReferenceDescriptors(TArray<UGSOComponentTargetableMeshReferenceDescriptor*>& _OutDescriptors) const;
  // The edition rules: descriptors present and valid, one main mesh, mesh groups unique.
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) override;

  void PostLoad() override;
  void PreEditChangeProperty(UProperty* PropertyAboutToChange) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

protected:
  // The descriptor index from the counter, when it has none.
  void AssignDescriptorIndex(UGSOComponentDescriptor* _Descriptor);
  // A duplicate of the object, kept when it is of that class.
  UObject* DuplicateAs(UObject* _Source, UClass* _Class);
  // Cooking: shared sub-objects move into shared data; _bTemplate selects the template's rule.
  void CookDefinition(UBOOL _bTemplate);
};

class UGloamSmartObjectTemplateDefinition : public UGloamSmartObjectEditionDefinition {
  DECLARE_CLASS(UGloamSmartObjectTemplateDefinition, UGloamSmartObjectEditionDefinition, 0, GloamGame)

public:
  UGloamSmartObjectDescriptor* mObjectDescriptor = nullptr;
  UGSOComponentSystemDescriptor* mLogicDescriptor = nullptr;
  UGSOComponentSystemDescriptor* mPreEditLogicDescriptor = nullptr;

  // Without a source: an object descriptor, a logic descriptor with one global configuration
  // data, a behaviour-tree implementor and one interaction record.
  void InitializeFrom(UGloamSmartObjectEditionDefinition* _Source) override;
  UGSOComponentSystemDescriptor* GetLogicDescriptor() const override { return mLogicDescriptor; }
  UGloamSmartObjectDescriptor* GetObjectDescriptor() const override { return mObjectDescriptor; }
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) override;
  void PreEditChangeProperty(UProperty* PropertyAboutToChange) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void Cook() override;
};

// A template with some descriptors and the logic's groups overridden.
class UGloamSmartObjectVariationDefinition : public UGloamSmartObjectEditionDefinition {
  DECLARE_CLASS(UGloamSmartObjectVariationDefinition, UGloamSmartObjectEditionDefinition, 0, GloamGame)

public:
  // Shared, not owned.
  UGloamSmartObjectTemplateDefinition* mDefinitionTemplate = nullptr;
  UGSOComponentSystemOverrideDescriptor* mLogicDescriptorOverride = nullptr;
  // The configuration data (by object name) its placed objects run with; empty: all its template's.
  TArray<FName> mKeptConfigData;

  // Its own version and its template's.
  INT GetDefinitionVersion() const override;
  void InitializeFrom(UGloamSmartObjectEditionDefinition* _Source) override;
  // The template's; null without a template.
  UGSOComponentSystemDescriptor* GetLogicDescriptor() const override;
  UGloamSmartObjectDescriptor* GetObjectDescriptor() const override;
  virtual UGSOComponentSystemOverrideDescriptor* GetLogicDescriptorOverride() const;
  void Validate(TArray<FGSOValidationMessage>& _Messages, IGloamSmartObjectInterface* _SmartObject) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void Cook() override;
};

// One material choice of a mesh: the material a slot takes under an option name.
struct FGSOMaterialOptionEntry {
  FName mOptionName;
  INT mMaterialSlot = 0;
  class UMaterialInterface* mMaterial = nullptr;
};
DECLARE_STRUCT(FGSOMaterialOptionEntry)

// The material choices of the mesh of that descriptor name.
struct FGSOMaterialOptionGroup {
  FName mName;
  TArray<FGSOMaterialOptionEntry> mEntries;
};
DECLARE_STRUCT(FGSOMaterialOptionGroup)

// The definition of one placed object, built from its edition definition: what its system
// component is set up from.
class UGloamSmartObjectInstanceDefinition : public UGloamSmartObjectDefinition {
  DECLARE_CLASS(UGloamSmartObjectInstanceDefinition, UGloamSmartObjectDefinition, 0, GloamGame)

public:
  TArray<UGSOComponentInstanceDescriptor*> mInstanceDescriptorList;
  // The first system and system-configuration descriptors of the list.
  UGSOComponentInstanceSystemDescriptor* mSystemInstanceDescriptor = nullptr;
  UGSOComponentInstanceSystemConfigDescriptor* mSystemConfigInstanceDescriptor = nullptr;
  // Its own copy (outer: the instance definition).
  UGloamSmartObjectDescriptor* mInstanceObjectDescriptor = nullptr;
  // What it was built from, the descriptors its object's components are built from, and the
  // elements its data makes (one flag each in the system component).
  UGloamSmartObjectEditionDefinition* mEditionDefinition = nullptr;
  TArray<UObject*> mInstanceData;
  INT mElementCount = 0;
  TArray<FGSOMaterialOptionGroup> mMaterialOptionGroups;

  INT GetDefinitionVersion() const override;
  virtual UGloamSmartObjectDescriptor* GetInstanceObjectDescriptor() const { return mInstanceObjectDescriptor; }
  // The first basic-mesh instance descriptor of that name; null when none.
  UGSOComponentInstanceBasicMeshDescriptor* FindBasicMeshInstanceDescriptor(FName _NameId) const;
  // The material-option group of that name; null when none.
  const FGSOMaterialOptionGroup* FindMaterialOptionGroup(FName _Name) const;
};

// What cooking moves the shared sub-objects of a definition into.
class UGloamSmartObjectInstanceDefinitionSharedData : public UObject {
  DECLARE_CLASS(UGloamSmartObjectInstanceDefinitionSharedData, UObject, 0, GloamGame)
};

// The first standard descriptor of the definition whose mNameId is the name (any one for None);
// null when none.
UGSOComponentStandardDescriptor* FindStandardDescriptor(const UGloamSmartObjectEditionDefinition* _Definition, FName _Name);

// -- Built data: what a placed object's components keep from the editor's lighting build -------

class UGSOBuiltDataInstance : public UObject {
  DECLARE_ABSTRACT_CLASS(UGSOBuiltDataInstance, UObject, CLASS_Config, GloamGame)

public:
  // The identifier of the smart-object component it belongs to.
  FName ComponentId;
};

class UGSOBuiltDataInstanceLight : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceLight, UGSOBuiltDataInstance, CLASS_Config, GloamGame)

public:
  // The light's built-lighting words, copied as they are, and bit 0 its built-lighting flag.
  DWORD LightValues[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  DWORD LightFlags = 0;
  // The light's identities, which the cook hashes for the cooked map check.
  FGuid mLightGuid;
  FGuid mLightmapGuid;
  DWORD mLightGuidCrc = 0;
  DWORD mLightmapGuidCrc = 0;
};

// An element emitter of a mesh: where on it an element (fire, water, ...) is given off.
struct FGSOElementEmitter {
  FVector mOffset;
  BYTE mElementKind = 0;
};
DECLARE_STRUCT(FGSOElementEmitter)

// The save form of the mesh kinds' built data beyond the reflected fields: the level-of-detail
// arrays from licensee version 90 (the second) and the data block from 60, never for class
// defaults or archetypes.
enum { GSOVER_BuiltDataBlock = 60, GSOVER_BuiltSecondLODData = 90 };

class UGSOBuiltDataInstanceStaticMesh : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceStaticMesh, UGSOBuiltDataInstance, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED TArray<FStaticMeshComponentLODInfo> LODData;
  NOT_REFLECTED TArray<FStaticMeshComponentLODInfo> LODDataSecond;
  // Owned; null without one.
  NOT_REFLECTED FMeshBuiltDataBlock* DataBlock = nullptr;
  // Applied to the component when not null.
  UObject* BuiltReference = nullptr;
  NOT_REFLECTED QWORD BuiltValues[2] = {0, 0};
  // Run-time only, released with the object.
  NOT_REFLECTED TArray<BYTE> BuiltArray;
  TArray<FGSOElementEmitter> mElementEmitters;
  // The components linked to the mesh (by identifier).
  TArray<FName> mLinkedComponents;

  ~UGSOBuiltDataInstanceStaticMesh() override;
  void Serialize(FArchive& Ar) override;
  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

class UGSOBuiltDataInstanceSkeletalMesh : public UGSOBuiltDataInstance {
  DECLARE_CLASS(UGSOBuiltDataInstanceSkeletalMesh, UGSOBuiltDataInstance, CLASS_Config, GloamGame)

public:
  // Owned; null without one.
  NOT_REFLECTED FMeshBuiltDataBlock* DataBlock = nullptr;
  UObject* BuiltReference = nullptr;
  NOT_REFLECTED QWORD BuiltValues[2] = {0, 0};

  ~UGSOBuiltDataInstanceSkeletalMesh() override;
  void Serialize(FArchive& Ar) override;
  void BeginDestroy() override;
};

