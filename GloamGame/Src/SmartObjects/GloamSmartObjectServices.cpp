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

// Empties what a build creates. The exposed descriptors and config data instances stay, since they
// hold the per-instance values that the next build applies again; the stored versions stay too.
void ClearComponentsOf(AGloamSmartObject* _SmartObject) {
  _SmartObject->mCreatedComponents.Empty();
  // Loops over a copy, because DetachComponent takes entries out of Components while the loop
  // runs.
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

// Template and variation parts of the current definitions' versions (16-bit each).
void GetDefinitionVersions(const AGloamSmartObject* _SmartObject, INT& _OutTemplate, INT& _OutVariation) {
  // When the definition is a template the cast gives null and the variation part is 0. Only the
  // low 16 bits of each version count, so 65537 reads as 1.
  const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(GetSmartObjectEditionDefinition(_SmartObject));
  const UGloamSmartObjectTemplateDefinition* Template = GetSmartObjectTemplateDefinition(_SmartObject);
  _OutTemplate = Template ? (WORD)Template->mVersion : 0;
  _OutVariation = Variation ? (WORD)Variation->mVersion : 0;
}

}  // namespace

UBOOL IsSmartObjectTemplate(const AGloamSmartObject* _SmartObject) {
  // The object itself and each of its outers are tested, so an object nested in a template or
  // prefab counts as one. BuildFromDefinition leaves such objects unbuilt.
  for (const UObject* Object = _SmartObject; Object; Object = Object->GetOuter()) {
    if (Object->IsTemplate() || Object->IsA(UPrefab::StaticClass())) return TRUE;
  }
  return FALSE;
}

UGloamSmartObjectEditionDefinition* GetSmartObjectEditionDefinition(const AGloamSmartObject* _SmartObject) {
  // An instance definition leads to its edition; otherwise the definition has to be the edition
  // itself. Callers must expect null, for example when the object has no definition.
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
  // A stored version counts only while the matching kind of definition is there: template 3 with
  // variation 2 gives 5, template 3 alone gives 3.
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
  // The parts are compared one by one and not as a sum: stored template 3 and variation 2 against
  // 4 and 1 counts as newer, though both add up to 5.
  return Variation > mVariationVersion || Template > mTemplateVersion;
}

AGloamSmartObject* AGloamSmartObject::GetArchetypeSmartObject() const { return Cast<AGloamSmartObject>(GetArchetype()); }

// ----------------------------------------------------------------------------------------------
// Construction.

void AGloamSmartObject::Instantiate(TArray<FGSOValidationMessage>& _Messages, UBOOL _bForce) {
  if (mSmartObjectFlags & SOF_Cooked) return;
  RefreshConstructionValidity(_Messages);
  if (!IsConstructionValid()) return;
  // Migration has to come before BuildFromDefinition, which can store the new versions and so end
  // the difference. The archetype goes first because descriptors newly made for this object start
  // from the archetype's values.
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
  // Read before the versions are stored further down, after which IsDefinitionNewer would answer
  // FALSE.
  const UBOOL bNewer = IsDefinitionNewer();
  // When neither holds, the existing components are kept and only the descriptors are applied
  // again. A forced build at an unchanged version keeps the built lighting and does not mark the
  // package dirty here.
  if (_bForce || bNewer) {
    if (bNewer) {
      // The built lighting no longer matches the components.
      mBuiltDataInstances.Empty();
      AActor::ClearComponents();
      MarkPackageDirty();
    }
    ClearComponents(GetArchetypeSmartObject());
    CreateComponents();
    for (UActorComponent* Component : mCreatedComponents) AttachComponent(Component);
    GetDefinitionVersions(this, mTemplateVersion, mVariationVersion);
  }
  PrepareComponents();
  TArray<UGSOComponentDescriptor*> Descriptors;
  GetEffectiveDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) ApplyDescriptor(Descriptor, FALSE);
  // The exposed descriptors come second, so that values set on this object can replace the
  // definition's.
  for (UGSOComponentDescriptor* Descriptor : mExposedDescriptorList) ApplyDescriptor(Descriptor, FALSE);
  RemoveDisabledGroups();
  // The meshes' lighting: the basic meshes and the whole form of each breakable mesh.
  TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor)) Meshes.AddItem(Mesh);
    else if (auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
      if (Breakable->mNormalMesh) Meshes.AddItem(Breakable->mNormalMesh);
    }
  }
  ApplyMeshLighting(Meshes);
  ApplyDefinitionFlags(this);
}

void AGloamSmartObject::ClearComponents(AGloamSmartObject* _Archetype) {
  ClearComponentsOf(this);
  if (_Archetype && _Archetype != this) ClearComponentsOf(_Archetype);
}

void AGloamSmartObject::GetEffectiveDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const {
  CollectComponentDescriptors(_OutDescriptors);
}

// Brings _Target's per-instance data in line with this object's definition, matching by id and not
// by position. First the exposed descriptors are added, renamed or removed to follow the template,
// then those whose id the template no longer lists are dropped, and last the config data instances
// that match no entry of the definition. It needs a valid construction and a template, else
// nothing changes.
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
      // The override keeps its own values; only its name follows the definition.
      _Target->mExposedDescriptorList[Existing]->mNameId = Descriptor->mNameId;
    } else if (UClass* ExposedClass = Descriptor->GetExposedDescriptorClass()) {
      // The object the new descriptor is constructed from, so that values changed on the archetype
      // are inherited. It stays null when there is no separate archetype or the archetype has no
      // descriptor with this id, and construction then starts from the class defaults.
      UObject* Archetypal = nullptr;
      if (Archetype && Archetype != _Target) {
        const INT Index = FindInstanceDescriptor(Archetype, Descriptor->mDescriptorIndex);
        if (Index != INDEX_NONE) Archetypal = Archetype->mExposedDescriptorList[Index];
      }
      auto* Made = Cast<UGSOComponentDescriptor>(StaticConstructObject(ExposedClass, _Target, NAME_None, RF_NoFlags, Archetypal));
      if (!Made) continue;
      // The id ties the new descriptor to the template's: FindInstanceDescriptor searches by it,
      // and the pass below removes descriptors whose id the template does not list.
      Made->mDescriptorIndex = Descriptor->mDescriptorIndex;
      Made->mNameId = Descriptor->mNameId;
      _Target->mExposedDescriptorList.AddItem(Made);
      _Target->MarkPackageDirty();
    }
  }
  // Runs backwards so that a removal shifts only entries already examined. Null entries go too:
  // with template ids 7 and 12, a list of 7, null and 9 shrinks to 7 alone.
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
    // A null instance matches nothing, so it is removed as well.
    for (const UGSOConfigData* Data : ConfigData) bMatched |= Instance && Data && Instance->mConfigDataId == Data->mConfigDataId;
    if (bMatched) continue;
    _Target->mConfigDataInstanceList.Remove(i);
    _Target->MarkPackageDirty();
  }
}

// Takes the entries whose descriptor is marked for cooking out of mComponentList and keeps their
// components in mCookedComponents. Entries are matched by name id, and all entries with that name
// are taken.
void RemoveCookedComponentEntries(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  TArray<UGSOComponentDescriptor*> Descriptors;
  _SmartObject->CollectDescriptors(Descriptors);
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (!Descriptor || !Descriptor->mbCookComponent) continue;
    for (INT i = _SmartObject->mComponentList.Num() - 1; i >= 0; --i) {
      FGloamSOComponentEntry& Entry = _SmartObject->mComponentList[i];
      if (Entry.mIdentifier != Descriptor->mNameId) continue;
      // Entry refers into the array, so its component has to be stored before Remove shifts the
      // entries. The unique add keeps a single reference when several entries share a component.
      if (Entry.mComponent) _SmartObject->mCookedComponents.AddUniqueItem(Entry.mComponent);
      _SmartObject->mComponentList.Remove(i);
    }
  }
}

void ApplyDefinitionFlags(AGloamSmartObject* _SmartObject) {
  if (!_SmartObject) return;
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(_SmartObject->mDefinition);
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition)) {
    Edition = Instance->mEditionDefinition;
  }
  const UGloamSmartObjectDescriptor* Descriptor = Edition ? Edition->GetObjectDescriptor() : nullptr;
  const UBOOL bFlag = Descriptor && (Descriptor->mFlags & GSOSHARED_ObjectFlag);
  // Written both ways, so a flag left by an earlier definition goes off when the current one lacks
  // it or has no object descriptor.
  if (bFlag) _SmartObject->mSmartObjectFlags |= SOF_DefinitionFlag;
  else _SmartObject->mSmartObjectFlags &= ~SOF_DefinitionFlag;
}

// Appends behind what the list already holds, null entries included, so callers have to test each
// descriptor. FALSE means that nothing was added: the definition is no edition, or its list is
// empty.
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
  // Runs before the check below, so that an implementor already made by this call is not made
  // twice. Logic can be null, for example when no edition is found.
  _SmartObject->mSystemComponent->Instantiate(Logic, ConfigData, _SmartObject->mConfigDataInstanceList);
  // An object built before its components made their runtime objects.
  if (!_SmartObject->mSystemComponent->mLogicImplementor) {
    _SmartObject->mSystemComponent->CreateLogicImplementor(Logic ? Logic->mLogicImplementor : nullptr);
  }
}
