// Building a smart object from its definition: its versions, its components and mesh groups, its
// per-instance descriptors brought up to a newer definition.
#include "GloamSmartObjectServices.h"

#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "GSOLogicImplementor.h"
#include "GloamElements.h"
#include "GloamNames.h"
#include "GloamSmartObject.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnLightComponent.h"
#include "UnObjPackage.h"
#include "UnPrefab.h"
#include "UnStaticMeshComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamFlameComponent.h"
#include "GloamLightScatteringComponent.h"
#include "GloamNavigationObstacles.h"

namespace {

// The mesh descriptor's entry flags: its own, and interactive when the player targets it.
DWORD EntryFlagsOf(const UGSOComponentDescriptor* _Descriptor) {
  const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor);
  return _Descriptor->mEntryFlags | (Mesh && Mesh->mTargetable ? (DWORD)SOENTRY_Interactive : 0u);
}

// The group a descriptor's entry stands for: a mesh's group, else its own name.
FName EntryGroupOf(const UGSOComponentDescriptor* _Descriptor) {
  const auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor);
  return Mesh && !Mesh->mGroupName.IsNone() ? Mesh->mGroupName : _Descriptor->mNameId;
}

FGloamSOComponentEntry* FindEntry(AGloamSmartObject* _SmartObject, FName _Identifier) {
  for (FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (Entry.mIdentifier == _Identifier) return &Entry;
  }
  return nullptr;
}

void ClearComponentsOf(AGloamSmartObject* _SmartObject) {
  _SmartObject->mBuiltComponents.Empty();
  for (UActorComponent* Component : TArray<UActorComponent*>(_SmartObject->Components)) {
    if (Component) _SmartObject->DetachComponent(Component);
  }
  _SmartObject->Components.Empty();
  _SmartObject->mComponentList.Empty();
  _SmartObject->mInteractivityLayers.Empty();
  _SmartObject->mCookedComponents.Empty();
  _SmartObject->mGroups.Empty();
  _SmartObject->mSystemComponent = nullptr;
  _SmartObject->mLightEnvironment = nullptr;
}

// The per-instance descriptor of _Target with that descriptor id; INDEX_NONE when none.
INT FindInstanceDescriptor(const AGloamSmartObject* _Target, INT _DescriptorId) {
  for (INT i = 0; i < _Target->mExposedDescriptorList.Num(); ++i) {
    const UGSOComponentDescriptor* Descriptor = _Target->mExposedDescriptorList[i];
    if (Descriptor && Descriptor->mDescriptorIndex == _DescriptorId) return i;
  }
  return INDEX_NONE;
}

// The mesh settings of the descriptor into its component: a variation's mesh goes into the
// component its template's mesh built.
void ApplyMeshDescriptor(const UGSOComponentBasicMeshDescriptor* _Descriptor, UActorComponent* _Component) {
  if (auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<UStaticMeshComponent>(_Component);
    if (Mesh && Static->mMesh) Mesh->StaticMesh = Static->mMesh;
  } else if (auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<USkeletalMeshComponent>(_Component);
    if (Mesh && Skeletal->mMesh) Mesh->SkeletalMesh = Skeletal->mMesh;
  }
}

// Template and variation parts of the current definitions' versions (16-bit each).
void GetDefinitionVersions(const AGloamSmartObject* _SmartObject, INT& _OutTemplate, INT& _OutVariation) {
  const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(GetSmartObjectEditionDefinition(_SmartObject));
  const UGloamSmartObjectTemplateDefinition* Template = GetSmartObjectTemplateDefinition(_SmartObject);
  _OutTemplate = Template ? (WORD)Template->mVersion : 0;
  _OutVariation = Variation ? (WORD)Variation->mVersion : 0;
}

void AddBuiltComponent(AGloamSmartObject* _SmartObject, FName _Identifier, FName _Group, UActorComponent* _Component,
                       DWORD _Flags) {
  if (!_Component) return;
  FGloamSOComponentEntry Entry;
  Entry.mName = _Group;
  Entry.mIdentifier = _Identifier;
  Entry.mComponent = _Component;
  Entry.mFlags = _Flags;
  _SmartObject->mComponentList.AddItem(Entry);
  _SmartObject->mBuiltComponents.AddItem(_Component);
}

}  // namespace

UBOOL IsSmartObjectTemplate(const AGloamSmartObject* _SmartObject) {
  for (const UObject* Object = _SmartObject; Object; Object = Object->GetOuter()) {
    if (Object->IsTemplate() || Object->IsA(UPrefab::StaticClass())) return TRUE;
  }
  return FALSE;
}

UGloamSmartObjectEditionDefinition* GetSmartObjectEditionDefinition(const AGloamSmartObject* _SmartObject) {
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition)) return Instance->mEditionDefinition;
  return Cast<UGloamSmartObjectEditionDefinition>(_SmartObject->mDefinition);
}

UGloamSmartObjectTemplateDefinition* GetSmartObjectTemplateDefinition(const AGloamSmartObject* _SmartObject) {
  UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(_SmartObject);
  if (auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(Edition)) return Variation->mDefinitionTemplate;
  return Cast<UGloamSmartObjectTemplateDefinition>(Edition);
}

// ----------------------------------------------------------------------------------------------
// Versions.

WORD AGloamSmartObject::GetVersion() {
  INT Version = 0;
  if (Cast<UGloamSmartObjectVariationDefinition>(GetSmartObjectEditionDefinition(this))) Version += mVariationVersion;
  if (GetSmartObjectTemplateDefinition(this)) Version += mTemplateVersion;
  return (WORD)Version;
}

WORD AGloamSmartObject::GetDefinitionVersion() {
  INT Template = 0, Variation = 0;
  GetDefinitionVersions(this, Template, Variation);
  return (WORD)(Template + Variation);
}

FString AGloamSmartObject::GetDefinitionPathName() { return mDefinition ? mDefinition->GetPathName() : FString(); }

UBOOL AGloamSmartObject::IsDefinitionNewer() const {
  if (!mDefinition) return FALSE;
  INT Template = 0, Variation = 0;
  GetDefinitionVersions(this, Template, Variation);
  return Variation > mVariationVersion || Template > mTemplateVersion;
}

AGloamSmartObject* AGloamSmartObject::GetArchetypeSmartObject() const { return Cast<AGloamSmartObject>(GetArchetype()); }

// ----------------------------------------------------------------------------------------------
// Construction.

void AGloamSmartObject::Instantiate(TArray<FGSOValidationMessage>& _Messages, UBOOL _bForce) {
  if (mSmartObjectFlags & SOF_Cooked) return;
  RefreshConstructionValidity(_Messages);
  if (!IsConstructionValid()) return;
  if (GetVersion() < GetDefinitionVersion()) {
    if (AGloamSmartObject* Archetype = GetArchetypeSmartObject()) MigrateExposedDescriptors(Archetype);
    MigrateExposedDescriptors(this);
  }
  if (GIsEditor) SynchronizeConfigDataInstances();
  BuildFromDefinition(_bForce);
  UpdateValidity(_Messages);
}

void AGloamSmartObject::Instantiate(UBOOL _bForce) {
  TArray<FGSOValidationMessage> Messages;
  Instantiate(Messages, _bForce);
}

void AGloamSmartObject::BuildFromDefinition(UBOOL _bForce) {
  if (IsSmartObjectTemplate(this)) return;
  mSmartObjectFlags &= ~SOF_Cooked;
  const UBOOL bNewer = IsDefinitionNewer();
  if (_bForce || bNewer) {
    if (bNewer) {
      // The built lighting no longer matches the components.
      mBuiltDataInstances.Empty();
      AActor::ClearComponents();
      MarkPackageDirty();
    }
    ClearComponents(GetArchetypeSmartObject());
    CreateComponents();
    for (UActorComponent* Component : mBuiltComponents) AttachComponent(Component);
    GetDefinitionVersions(this, mTemplateVersion, mVariationVersion);
  }
  PrepareComponents();
  TArray<UGSOComponentDescriptor*> Descriptors;
  GetEffectiveDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) ApplyDescriptor(Descriptor, FALSE);
  for (UGSOComponentDescriptor* Descriptor : mExposedDescriptorList) ApplyDescriptor(Descriptor, FALSE);
  ApplyDefinitionFlags(this);
}

void AGloamSmartObject::CreateComponents() {
  UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
  UGSOComponentSystemDescriptor* System = Edition ? Edition->GetLogicDescriptor() : nullptr;
  const FName SystemName = System && !System->mNameId.IsNone() ? System->mNameId : FName(TEXT("System"));

  auto* SystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(this, SystemName);
  // Its runtime objects, owned by the component.
  SystemComponent->CreateLogicImplementor(System ? System->mLogicImplementor : nullptr);
  SystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(SystemComponent);
  SystemComponent->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(SystemComponent);
  mSystemComponent = SystemComponent;
  AddBuiltComponent(this, SystemName, SystemName, SystemComponent, SOENTRY_NoSavedState);

  const FName DrawDebugName(TEXT("DrawDebug"));
  auto* DrawDebug = ConstructObject<UGloamDrawTextSmartObjectComponent>(this, DrawDebugName);
  SystemComponent->mDrawTextComponent = DrawDebug;
  AddBuiltComponent(this, DrawDebugName, DrawDebugName, DrawDebug, SOENTRY_NoSavedState);

  // The variation's own descriptors take effect through ApplyDescriptor only.
  UGloamSmartObjectTemplateDefinition* Template = GetSmartObjectTemplateDefinition(this);
  if (!Template) return;
  for (UGSOComponentDescriptor* Descriptor : Template->mComponentDescriptorList) {
    if (!Descriptor) continue;
    const FName Name = Descriptor->mNameId;
    if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, EntryGroupOf(Mesh), CreateComponentForDescriptor(Mesh), EntryFlagsOf(Mesh));
    } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
      if (UGSOComponentBasicMeshDescriptor* Normal = Breakable->mNormalMesh) {
        UPrimitiveComponent* Component = CreateComponentForDescriptor(Normal);
        if (Component) mGroups.Last().mDescriptorName = Name;
        AddBuiltComponent(this, Name, EntryGroupOf(Normal), Component, EntryFlagsOf(Normal));
      }
    } else if (auto* Reference = Cast<UGSOComponentTargetableMeshReferenceDescriptor>(Descriptor)) {
      // No component: one more targetable group over a mesh already built.
      for (INT i = 0; i < mGroups.Num(); ++i) {
        if (mGroups[i].mDescriptorName != Reference->mTargetableMeshComponentId) continue;
        FGloamSOMeshGroup Group = mGroups[i];
        Group.mGroupName = Reference->mGroupName;
        Group.mGroupFlags = SOGROUP_NoHitAttribution | SOGROUP_Targetable;
        mGroups.AddItem(Group);
        mInteractivityLayers.AddItem(0);
        break;
      }
    } else if (Cast<UGSOComponentFlameDescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, Name, ConstructObject<UGloamFlameComponent>(this, Name), EntryFlagsOf(Descriptor));
    } else if (Cast<UGSOComponentLightScatterDescriptor>(Descriptor)) {
      AddBuiltComponent(this, Name, Name, ConstructObject<UGloamLightScatteringComponent>(this, Name), EntryFlagsOf(Descriptor));
    } else if (auto* Avoidance = Cast<UGSOComponentDynamicAvoidanceDescriptor>(Descriptor)) {
      UKynapseObstacleComponent* Obstacle = nullptr;
      if (Avoidance->mDoor) {
        auto* Door = ConstructObject<UGloamSODoorObstacleComponent>(this, Name);
        Door->mbDoor = 1;
        Obstacle = Door;
      } else {
        Obstacle = ConstructObject<UKynapseObstacleComponent>(this, Name);
      }
      Obstacle->bStartEnabled = Avoidance->mStartEnabled;
      // The obstacle's own start enables it.
      Obstacle->bObstacleEnabled = 0;
      Obstacle->mObstacleLayer = Avoidance->mObstacleLayer;
      Obstacle->mOffset = Avoidance->mOffset;
      Obstacle->mCylinderRadius = Avoidance->mCylinderRadius;
      Obstacle->mCylinderSegmentLength = Avoidance->mCylinderSegmentLength;
      AddBuiltComponent(this, Name, Name, Obstacle, EntryFlagsOf(Descriptor));
    } else if (Cast<UGSOComponentElementalSensorDescriptor>(Descriptor)) {
      const FName ProbeName(NAME_ElementProbe);
      AddBuiltComponent(this, ProbeName, ProbeName, ConstructObject<UGloamElementProbeComponent>(this, ProbeName),
                        EntryFlagsOf(Descriptor));
    } else if (UActorComponent* ComponentTemplate = Descriptor->mComponentTemplate) {
      // A family that builds no component of its own yet: a copy of the descriptor's template (the
      // system component is the one made above).
      if (ComponentTemplate->IsA(UGloamSmartObjectSystemComponent::StaticClass())) continue;
      auto* Component = Cast<UActorComponent>(
          StaticConstructObject(ComponentTemplate->GetClass(), this, Name, RF_NoFlags, ComponentTemplate));
      AddBuiltComponent(this, Name, EntryGroupOf(Descriptor), Component, EntryFlagsOf(Descriptor));
    }
    // Audio, hit-source, particle-system and FX-event descriptors make no component: the system
    // component and the effects read the descriptors.
  }
}

UPrimitiveComponent* AGloamSmartObject::CreateComponentForDescriptor(UGSOComponentBasicMeshDescriptor* _Descriptor) {
  if (!_Descriptor) return nullptr;
  const FName Name = _Descriptor->mNameId;
  UPrimitiveComponent* Component = nullptr;
  if (UActorComponent* ComponentTemplate = _Descriptor->mComponentTemplate) {
    Component = Cast<UPrimitiveComponent>(
        StaticConstructObject(ComponentTemplate->GetClass(), this, Name, RF_NoFlags, ComponentTemplate));
  } else if (auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    auto* Mesh = ConstructObject<UStaticMeshComponent>(this, Name);
    Mesh->StaticMesh = Static->mMesh;
    Component = Mesh;
  } else if (auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(this, Name);
    Mesh->SkeletalMesh = Skeletal->mMesh;
    Component = Mesh;
  }
  if (!Component) return nullptr;
  FGloamSOMeshGroup Group;
  Group.mGroupName = _Descriptor->mGroupName;
  Group.mMeshComponent = Component;
  Group.mDescriptorName = Name;
  Group.mGroupFlags = (_Descriptor->mTargetable ? (DWORD)SOGROUP_Targetable : 0u) | (_Descriptor->mMainMesh ? (DWORD)SOGROUP_MainMesh : 0u);
  mGroups.AddItem(Group);
  // Its interactivity byte: no layer set yet.
  mInteractivityLayers.AddItem(0);
  return Component;
}

void AGloamSmartObject::ApplyDescriptor(UGSOComponentDescriptor* _Descriptor, UBOOL /*_bReattach*/) {
  if (!_Descriptor) return;
  FGloamSOComponentEntry* Entry = FindEntry(this, _Descriptor->mNameId);
  if (!Entry) return;
  if (Cast<UGSOComponentExposedDescriptor>(_Descriptor)) {
    Entry->mFlags = _Descriptor->mEntryFlags;
    return;
  }
  if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(_Descriptor)) {
    ApplyMeshDescriptor(Mesh, Entry->mComponent);
  } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(_Descriptor)) {
    ApplyMeshDescriptor(Breakable->mNormalMesh, Entry->mComponent);
  }
  // System, audio, hit-source, targetable-reference, particle, path-object, avoidance, sensor and
  // FX-event descriptors change nothing here.
}

void AGloamSmartObject::PrepareComponents() {
  // The fixed light and mesh settings are the renderer's; this engine draws neither yet.
}

void AGloamSmartObject::ClearComponents(AGloamSmartObject* _Archetype) {
  ClearComponentsOf(this);
  if (_Archetype && _Archetype != this) ClearComponentsOf(_Archetype);
}

void AGloamSmartObject::GetEffectiveDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const {
  CollectComponentDescriptors(_OutDescriptors);
}

void AGloamSmartObject::MigrateExposedDescriptors(AGloamSmartObject* _Target) {
  if (!_Target || !IsConstructionValid()) return;
  UGloamSmartObjectTemplateDefinition* Template = GetSmartObjectTemplateDefinition(this);
  if (!Template) return;
  AGloamSmartObject* Archetype = _Target->GetArchetypeSmartObject();
  TArray<INT> StandardIds;
  for (UGSOComponentDescriptor* Descriptor : Template->mComponentDescriptorList) {
    if (!Descriptor) continue;
    StandardIds.AddItem(Descriptor->mDescriptorIndex);
    const INT Existing = FindInstanceDescriptor(_Target, Descriptor->mDescriptorIndex);
    if (!Descriptor->IsExposed()) {
      // No longer exposed: the definition's values again, and no override.
      ApplyDescriptor(Descriptor, TRUE);
      if (Existing != INDEX_NONE) {
        _Target->mExposedDescriptorList.Remove(Existing);
        _Target->MarkPackageDirty();
      }
    } else if (Existing != INDEX_NONE) {
      _Target->mExposedDescriptorList[Existing]->mNameId = Descriptor->mNameId;
    } else if (UClass* ExposedClass = Descriptor->GetExposedDescriptorClass()) {
      UObject* Archetypal = nullptr;
      if (Archetype && Archetype != _Target) {
        const INT Index = FindInstanceDescriptor(Archetype, Descriptor->mDescriptorIndex);
        if (Index != INDEX_NONE) Archetypal = Archetype->mExposedDescriptorList[Index];
      }
      auto* Made = Cast<UGSOComponentDescriptor>(StaticConstructObject(ExposedClass, _Target, NAME_None, RF_NoFlags, Archetypal));
      if (!Made) continue;
      Made->mDescriptorIndex = Descriptor->mDescriptorIndex;
      Made->mNameId = Descriptor->mNameId;
      _Target->mExposedDescriptorList.AddItem(Made);
      _Target->MarkPackageDirty();
    }
  }
  for (INT i = _Target->mExposedDescriptorList.Num() - 1; i >= 0; --i) {
    const UGSOComponentDescriptor* Descriptor = _Target->mExposedDescriptorList[i];
    if (Descriptor && StandardIds.ContainsItem(Descriptor->mDescriptorIndex)) continue;
    _Target->mExposedDescriptorList.Remove(i);
    _Target->MarkPackageDirty();
  }
  TArray<UGSOConfigData*> ConfigData;
  CollectDefinitionConfigData(ConfigData);
  for (INT i = _Target->mConfigDataInstanceList.Num() - 1; i >= 0; --i) {
    const UGSOConfigDataInstance* Instance = _Target->mConfigDataInstanceList[i];
    UBOOL bMatched = FALSE;
    for (const UGSOConfigData* Data : ConfigData) bMatched |= Instance && Data && Instance->mConfigDataId == Data->mConfigDataId;
    if (bMatched) continue;
    _Target->mConfigDataInstanceList.Remove(i);
    _Target->MarkPackageDirty();
  }
}

UGloamSmartObjectInstanceDefinition* BuildDefinitionInstance(AGloamSmartObject* _SmartObject,
                                                             UGloamSODefinitionInstancePool* _Pool) {
  if (!_SmartObject) return nullptr;
  auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_SmartObject->mDefinition);
  // What the components are built from: the definition's descriptors, then the exposed ones.
  TArray<UObject*> InstanceData;
  TArray<UGSOComponentDescriptor*> Descriptors;
  _SmartObject->CollectDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) InstanceData.AddItem(Descriptor);
  for (UGSOComponentDescriptor* Descriptor : _SmartObject->mExposedDescriptorList) InstanceData.AddItem(Descriptor);
  INT ElementCount = 0;
  for (UGSOBuiltDataInstance* Built : _SmartObject->mBuiltDataInstances) {
    if (UGSOBuiltDataInstanceStaticMesh* Mesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built)) {
      ElementCount += Mesh->mElementEmitters.Num();
    }
  }
  // The system's instance descriptors: itself, and the configuration data it runs with. Equal
  // placements hand the pool equal ones and share one instance definition.
  UObject* DescriptorOuter = _Pool ? static_cast<UObject*>(_Pool) : UObject::GetTransientPackage();
  const UGSOComponentSystemDescriptor* Logic = Edition ? Edition->GetLogicDescriptor() : nullptr;
  auto* System = ConstructObject<UGSOComponentInstanceSystemDescriptor>(DescriptorOuter);
  auto* Config = ConstructObject<UGSOComponentInstanceSystemConfigDescriptor>(DescriptorOuter);
  if (Logic) {
    System->mNameId = Logic->mNameId;
    Config->mNameId = Logic->mNameId;
    Config->mConfigData = Logic->mConfigData;
  }
  TArray<UGSOComponentInstanceDescriptor*> InstanceDescriptors;
  InstanceDescriptors.AddItem(System);
  InstanceDescriptors.AddItem(Config);
  UGloamSODefinitionInstancePool* Pool = _Pool;
  // Without a game there is no pool to share through: a pool of its own, in the transient package.
  if (!Pool) Pool = ConstructObject<UGloamSODefinitionInstancePool>(UObject::GetTransientPackage());
  UGloamSmartObjectInstanceDefinition* Instance = Pool->GetInstanceDefinition(_SmartObject, _SmartObject->mDefinition, InstanceDescriptors, &InstanceData);
  Instance->mElementCount = ElementCount;
  return Instance;
}

void RemoveCookedComponentEntries(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  TArray<UGSOComponentDescriptor*> Descriptors;
  _SmartObject->CollectDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (!Descriptor || !Descriptor->mbCookComponent) continue;
    for (INT i = _SmartObject->mComponentList.Num() - 1; i >= 0; --i) {
      FGloamSOComponentEntry& Entry = _SmartObject->mComponentList[i];
      if (Entry.mIdentifier != Descriptor->mNameId) continue;
      if (Entry.mComponent) _SmartObject->mCookedComponents.AddUniqueItem(Entry.mComponent);
      _SmartObject->mComponentList.Remove(i);
    }
  }
}

void BindSystemComponent(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  _SmartObject->mSystemComponent = nullptr;
  for (const FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (auto* System = Cast<UGloamSmartObjectSystemComponent>(Entry.mComponent)) {
      _SmartObject->mSystemComponent = System;
      return;
    }
  }
}

void ApplyBuiltData(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  for (UGSOBuiltDataInstance* Built : _SmartObject->mBuiltDataInstances) {
    if (!Built) continue;
    FGloamSOComponentEntry* Entry = FindEntry(_SmartObject, Built->ComponentId);
    if (!Entry) continue;
    auto* Light = Cast<UGSOBuiltDataInstanceLight>(Built);
    auto* LightComponent = Cast<ULightComponent>(Entry->mComponent);
    if (Light && LightComponent) {
      appMemcpy(LightComponent->BuiltLightingValues, Light->LightValues, sizeof(Light->LightValues));
      LightComponent->bBuiltLightingFlag = (Light->LightFlags & 1) != 0;
      LightComponent->LightGuid = Light->mLightGuid;
      LightComponent->LightmapGuid = Light->mLightmapGuid;
    }
    auto* StaticMesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built);
    auto* StaticMeshComponent = Cast<UStaticMeshComponent>(Entry->mComponent);
    if (StaticMesh && StaticMeshComponent) {
      StaticMeshComponent->LODData = StaticMesh->LODData;
      StaticMeshComponent->LODDataSecond = StaticMesh->LODDataSecond;
      if (StaticMesh->BuiltReference) StaticMeshComponent->BuiltReference = StaticMesh->BuiltReference;
      StaticMeshComponent->BuiltValues[0] = StaticMesh->BuiltValues[0];
      StaticMeshComponent->BuiltValues[1] = StaticMesh->BuiltValues[1];
    }
    auto* SkeletalMesh = Cast<UGSOBuiltDataInstanceSkeletalMesh>(Built);
    auto* SkeletalMeshComponent = Cast<USkeletalMeshComponent>(Entry->mComponent);
    if (SkeletalMesh && SkeletalMeshComponent) {
      if (SkeletalMesh->DataBlock) SkeletalMeshComponent->BuiltDataBlock = *SkeletalMesh->DataBlock;
      if (SkeletalMesh->BuiltReference) SkeletalMeshComponent->BuiltReference = SkeletalMesh->BuiltReference;
      SkeletalMeshComponent->BuiltValues[0] = SkeletalMesh->BuiltValues[0];
      SkeletalMeshComponent->BuiltValues[1] = SkeletalMesh->BuiltValues[1];
    }
  }
}

void ApplyStaticMeshAttachments(AGloamSmartObject* /*_SmartObject*/) {
  // The link is the renderer's: a listed component is lit as part of its mesh. This engine draws
  // no lighting, so there is nothing to link yet.
}

void ApplyDefinitionFlags(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_SmartObject->mDefinition);
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition)) {
    Edition = Instance->mEditionDefinition;
  }
  const UGloamSmartObjectDescriptor* Descriptor = Edition ? Edition->GetObjectDescriptor() : nullptr;
  const UBOOL bFlag = Descriptor && (Descriptor->mFlags & GSOSHARED_ObjectFlag);
  if (bFlag) _SmartObject->mSmartObjectFlags |= SOF_DefinitionFlag;
  else _SmartObject->mSmartObjectFlags &= ~SOF_DefinitionFlag;
}

void BuildElementEntries(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  UGloamElementProbeComponent* Probe = nullptr;
  for (const FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (Entry.mName == FName(NAME_ElementProbe)) Probe = Cast<UGloamElementProbeComponent>(Entry.mComponent);
  }
  if (!Probe) return;
  _SmartObject->mElementEntries.Empty();
  Probe->ClearProbePoints();
  for (UGSOBuiltDataInstance* Built : _SmartObject->mBuiltDataInstances) {
    auto* Mesh = Cast<UGSOBuiltDataInstanceStaticMesh>(Built);
    if (!Mesh) continue;
    for (INT i = 0; i < Mesh->mElementEmitters.Num(); ++i) {
      FGloamSOElementEntry Element;
      Element.mEmitterIndex = i;
      Element.mBuiltData = Mesh;
      Element.mPosition = _SmartObject->Location + Mesh->mElementEmitters[i].mOffset;
      Element.mProbeIndex = Probe->AddProbePoint(Mesh->mElementEmitters[i].mOffset);
      Element.mFlags = SOELEMENT_Registered;
      _SmartObject->mElementEntries.AddItem(Element);
    }
  }
  Probe->Finalize();
}

UBOOL AppendDefinitionDescriptors(UGloamSmartObjectDefinition* _Definition,
                                  TArray<UGSOComponentDescriptor*>& _OutDescriptors) {
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_Definition);
  if (!Edition) return FALSE;
  const INT Before = _OutDescriptors.Num();
  for (UGSOComponentDescriptor* Descriptor : Edition->mComponentDescriptorList) _OutDescriptors.AddItem(Descriptor);
  return _OutDescriptors.Num() > Before;
}

void BindSystemConfigData(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject || !_SmartObject->mSystemComponent) return;
  TArray<UGSOConfigData*> ConfigData;
  _SmartObject->CollectDefinitionConfigData(ConfigData);
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition);
  const UGloamSmartObjectEditionDefinition* Edition =
      Instance ? Instance->mEditionDefinition : Cast<UGloamSmartObjectEditionDefinition>(_SmartObject->mDefinition);
  UGSOComponentSystemDescriptor* Logic = Edition ? Edition->GetLogicDescriptor() : nullptr;
  _SmartObject->mSystemComponent->Instantiate(Logic, ConfigData, _SmartObject->mConfigDataInstanceList);
  // An object built before its components made their runtime objects.
  if (!_SmartObject->mSystemComponent->mLogicImplementor) {
    _SmartObject->mSystemComponent->CreateLogicImplementor(Logic ? Logic->mLogicImplementor : nullptr);
  }
}
