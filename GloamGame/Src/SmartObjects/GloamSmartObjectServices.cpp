// Building a smart object from its definition.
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

namespace {

void ClearComponentsOf(AGloamSmartObject* _SmartObject) {
  for (UActorComponent* Component : TArray<UActorComponent*>(_SmartObject->Components)) {
    if (Component) _SmartObject->DetachComponent(Component);
  }
  _SmartObject->Components.Empty();
  _SmartObject->mComponentList.Empty();
  _SmartObject->mInteractivityLayers.Empty();
  _SmartObject->mCookedComponents.Empty();
  _SmartObject->mSystemComponent = nullptr;
}

FGloamSOComponentEntry* FindEntry(AGloamSmartObject* _SmartObject, FName _Identifier) {
  for (FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (Entry.mIdentifier == _Identifier) return &Entry;
  }
  return nullptr;
}

// The component a descriptor without a template of its own stands for: the system descriptor's
// system component, a static mesh descriptor's mesh; none for the others.
UActorComponent* MakeDescriptorComponent(AGloamSmartObject* _SmartObject, UGSOComponentDescriptor* _Descriptor) {
  if (_Descriptor->IsA(UGSOComponentSystemDescriptor::StaticClass())) {
    return ConstructObject<UGloamSmartObjectSystemComponent>(_SmartObject, _Descriptor->mNameId);
  }
  if (auto* Mesh = Cast<UGSOComponentStaticMeshDescriptor>(_Descriptor); Mesh && Mesh->mMesh) {
    auto* Component = ConstructObject<UStaticMeshComponent>(_SmartObject, _Descriptor->mNameId);
    Component->StaticMesh = Mesh->mMesh;
    return Component;
  }
  return nullptr;
}

}  // namespace

UBOOL IsSmartObjectTemplate(const AGloamSmartObject* _SmartObject) {
  if (_SmartObject->IsTemplate()) return TRUE;
  for (const UObject* Outer = _SmartObject->GetOuter(); Outer; Outer = Outer->GetOuter()) {
    if (Outer->IsA(UPrefab::StaticClass())) return TRUE;
  }
  return FALSE;
}

void ClearSmartObjectComponents(AGloamSmartObject* _SmartObject, AGloamSmartObject* _Archetype) {
  if (_SmartObject) ClearComponentsOf(_SmartObject);
  if (_Archetype && _Archetype != _SmartObject) ClearComponentsOf(_Archetype);
}

void RebuildFromDefinition(AGloamSmartObject* _SmartObject, UBOOL /*_bRebuild*/) {
  if (!_SmartObject || IsSmartObjectTemplate(_SmartObject)) return;
  _SmartObject->mSmartObjectFlags &= ~SOF_Cooked;
  ClearComponentsOf(_SmartObject);
  TArray<UGSOComponentDescriptor*> Descriptors;
  _SmartObject->CollectDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (!Descriptor) continue;
    FGloamSOComponentEntry Entry;
    Entry.mName = Descriptor->mNameId;
    Entry.mIdentifier = Descriptor->mNameId;
    Entry.mFlags = Descriptor->mEntryFlags;
    if (UActorComponent* Template = Descriptor->mComponentTemplate) {
      Entry.mComponent = Cast<UActorComponent>(UObject::StaticConstructObject(
          Template->GetClass(), _SmartObject, Descriptor->mNameId, RF_NoFlags, Template));
    } else {
      Entry.mComponent = MakeDescriptorComponent(_SmartObject, Descriptor);
    }
    if (Entry.mComponent) _SmartObject->AttachComponent(Entry.mComponent);
    _SmartObject->mComponentList.AddItem(Entry);
    _SmartObject->mInteractivityLayers.AddItem(0);
  }
  for (UGSOComponentDescriptor* Descriptor : _SmartObject->mExposedDescriptorList) {
    ApplyExposedDescriptor(_SmartObject, Descriptor, FALSE);
  }
  const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(_SmartObject->mDefinition);
  const auto* Template = Variation ? Variation->mDefinitionTemplate : Cast<UGloamSmartObjectTemplateDefinition>(_SmartObject->mDefinition);
  _SmartObject->mTemplateVersion = Template ? (WORD)Template->mVersion : 0;
  _SmartObject->mVariationVersion = Variation ? (WORD)Variation->mVersion : 0;
}

void UpgradeToDefinitionVersion(AGloamSmartObject* _SmartObject, AGloamSmartObject* _Source) {
  if (!_SmartObject || !_Source) return;
  // Exposed descriptors of components the definition no longer has go.
  TArray<UGSOComponentDescriptor*> Current;
  _SmartObject->CollectDescriptors(Current);
  TArray<UGSOComponentDescriptor*>& Exposed = _Source->mExposedDescriptorList;
  for (INT i = Exposed.Num() - 1; i >= 0; --i) {
    UBOOL bKnown = FALSE;
    for (UGSOComponentDescriptor* Descriptor : Current) bKnown |= Descriptor && Exposed[i] && Descriptor->mNameId == Exposed[i]->mNameId;
    if (!bKnown) {
      Exposed.Remove(i);
      _Source->MarkPackageDirty();
    }
  }
}

void ApplyExposedDescriptor(AGloamSmartObject* _SmartObject, UGSOComponentDescriptor* _Descriptor, UBOOL /*_bReattach*/) {
  if (!_SmartObject || !_Descriptor) return;
  if (FGloamSOComponentEntry* Entry = FindEntry(_SmartObject, _Descriptor->mNameId)) Entry->mFlags = _Descriptor->mEntryFlags;
}

void PrepareInstanceData(AGloamSmartObject* _SmartObject, TArray<FGSOValidationMessage>& _Messages) {
  if (!_SmartObject) return;
  if (!(_SmartObject->mSmartObjectFlags & SOF_Cooked)) {
    _SmartObject->UpdateValidity(_Messages);
  } else if (Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition)) {
    _SmartObject->mSmartObjectFlags |= SOF_ConstructionValid;
  } else {
    _SmartObject->mSmartObjectFlags &= ~SOF_ConstructionValid;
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
      if (_SmartObject->mInteractivityLayers.IsValidIndex(i)) _SmartObject->mInteractivityLayers.Remove(i);
    }
  }
}

void FindSystemComponent(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  _SmartObject->mSystemComponent = nullptr;
  for (const FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (auto* System = Cast<UGloamSmartObjectSystemComponent>(Entry.mComponent)) {
      _SmartObject->mSystemComponent = System;
      return;
    }
  }
}

void ApplyBuiltComponentData(AGloamSmartObject* _SmartObject) {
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

void LinkBuiltMeshComponents(AGloamSmartObject* /*_SmartObject*/) {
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
  _SmartObject->mSystemComponent->CreateLogicImplementor(Logic ? Logic->mLogicImplementor : nullptr);
}
