// The engine components of a smart object: made from its definition's component descriptors,
// kept by name and by group, set up from the descriptors' collision and lighting settings and the
// cooked lighting data, and switched between static and dynamic lighting.
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamDrawTextSmartObjectComponent.h"
#include "GloamElements.h"
#include "GloamFlameComponent.h"
#include "GloamLightScatteringComponent.h"
#include "GloamNames.h"
#include "GloamNavigationObstacles.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectServices.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSOLogicImplementor.h"
#include "UnLightComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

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

// The mesh settings of the descriptor into its component: a variation's mesh goes into the
// component its template's mesh built.
void ApplyMeshAsset(const UGSOComponentBasicMeshDescriptor* _Descriptor, UActorComponent* _Component) {
  if (auto* Static = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<UStaticMeshComponent>(_Component);
    if (Mesh && Static->mMesh) Mesh->StaticMesh = Static->mMesh;
  } else if (auto* Skeletal = Cast<UGSOComponentSkeletalMeshDescriptor>(_Descriptor)) {
    auto* Mesh = Cast<USkeletalMeshComponent>(_Component);
    if (Mesh && Skeletal->mMesh) Mesh->SkeletalMesh = Skeletal->mMesh;
  }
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
  _SmartObject->mInteractivityLayers.AddItem(0);
  _SmartObject->mBuiltComponents.AddItem(_Component);
}

}  // namespace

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
    ApplyMeshAsset(Mesh, Entry->mComponent);
  } else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(_Descriptor)) {
    ApplyMeshAsset(Breakable->mNormalMesh, Entry->mComponent);
  }
  // System, audio, hit-source, targetable-reference, particle, path-object, avoidance, sensor and
  // FX-event descriptors change nothing here.
}

void AGloamSmartObject::PrepareComponents() {
  // The fixed light and mesh settings are the renderer's; this engine draws neither yet.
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


INT AGloamSmartObject::FindComponentIndex(FName _Name) const {
  for (INT i = 0; i < mComponentList.Num(); ++i) {
    if (mComponentList[i].mIdentifier == _Name) return i;
  }
  return INDEX_NONE;
}

void AGloamSmartObject::GetComponentName(const UActorComponent* _Component, FName& _OutName) const {
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (Entry.mComponent == _Component) {
      _OutName = Entry.mIdentifier;
      return;
    }
  }
}

void AGloamSmartObject::AddComponentEntry(UActorComponent* _Component, FName _Name) {
  FGloamSOComponentEntry Entry;
  Entry.mName = _Name;
  Entry.mIdentifier = _Name;
  Entry.mComponent = _Component;
  mComponentList.AddItem(Entry);
  mInteractivityLayers.AddItem(0);
}

void AGloamSmartObject::RemoveComponentEntry(FName _Name) {
  const INT Index = FindComponentIndex(_Name);
  if (Index == INDEX_NONE) return;
  mComponentList.Remove(Index);
  if (mInteractivityLayers.IsValidIndex(Index)) mInteractivityLayers.Remove(Index);
}

void AGloamSmartObject::ApplyMeshDescriptor(UGSOComponentBasicMeshDescriptor*) {}
void AGloamSmartObject::ApplyMeshLighting(const TArray<UGSOComponentBasicMeshDescriptor*>&) {}
void AGloamSmartObject::ApplyMeshBaseSettings(UGSOComponentBasicMeshDescriptor*, UPrimitiveComponent*) {}
void AGloamSmartObject::RemoveDisabledGroups() {}
void AGloamSmartObject::UpdateMeshComponentVisibility(UBOOL) { mSmartObjectFlags |= SOF_DynamicLightingApplied; }
void AGloamSmartObject::RestoreMeshComponentLighting() { mSmartObjectFlags &= ~SOF_DynamicLightingApplied; }
