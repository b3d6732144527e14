// How the smart object reads its definition: the template behind it, the rebuild test, the
// descriptor lists with a variation's entries over its template's, and its configuration data
// with their per-object instances, including the master and slave links.
#include "GloamSmartObject.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObjectServices.h"
#include "GloamSmartObjectSystemComponent.h"

namespace {

// The template's descriptors of the class, then the variation's: one of a name already listed
// takes its place, the others go last.
template <class T>
UBOOL CollectMergedDescriptors(const AGloamSmartObject& _SmartObject, TArray<T*>& _Out) {
  // The template is the base of the merge: without one nothing is added, not even a variation's
  // own descriptors.
  UGloamSmartObjectTemplateDefinition* Template = _SmartObject.GetTemplateDefinition();
  if (!Template) return FALSE;
  const INT Before = _Out.Num();
  Template->CollectDescriptorsOfClass(_Out);
  auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(GetSmartObjectEditionDefinition(&_SmartObject));
  if (Variation) {
    TArray<T*> Overrides;
    Variation->CollectDescriptorsOfClass(Overrides);
    // With a template listing A and B and a variation listing its own B and C, the result is A,
    // the variation's B, then C. A replaced entry keeps its place, so the template's order
    // survives. Two overrides of one name end with the later one, since the first is already in
    // the list when the second is looked up.
    for (T* Descriptor : Overrides) {
      INT Replaced = INDEX_NONE;
      for (INT i = 0; i < _Out.Num() && Replaced == INDEX_NONE; ++i) {
        if (_Out[i] && _Out[i]->mNameId == Descriptor->mNameId) Replaced = i;
      }
      if (Replaced != INDEX_NONE) _Out[Replaced] = Descriptor;
      else _Out.AddItem(Descriptor);
    }
  }
  // The answer says whether the list grew, so entries the caller had already put there don't count
  // as a find.
  return _Out.Num() > Before;
}

UGSOComponentLightDescriptor* FindLightIn(const UGloamSmartObjectEditionDefinition* _Definition, FName _Name) {
  if (!_Definition) return nullptr;
  for (UGSOComponentDescriptor* Descriptor : _Definition->mComponentDescriptorList) {
    auto* Light = Cast<UGSOComponentLightDescriptor>(Descriptor);
    // A name of None matches the first light in the list, whatever it is called. Entries of other
    // classes fail the cast and are passed over.
    if (Light && (_Name.IsNone() || Light->mNameId == _Name)) return Light;
  }
  return nullptr;
}

// A linked value holds a non-zero word; a value of another kind or none counts as unlinked.
UBOOL HoldsNonZeroValue(const FGSOPropertyHandle& _Handle) {
  if (!_Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = _Handle.GetValue();
  // The type tag decides which struct the value is cast to, so a new kind needs its own case here;
  // until then it reads as zero.
  switch (Value->GetType()) {
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value != 0;
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value != 0;
    default: return FALSE;
  }
}

}  // namespace

UGloamSmartObjectTemplateDefinition* AGloamSmartObject::GetTemplateDefinition() const { return GetSmartObjectTemplateDefinition(this); }

void AGloamSmartObject::RefreshConstructionValidity(TArray<FGSOValidationMessage>& _Messages) {
  // While the definition is not newer than what was built, the full check runs and may add to
  // _Messages. The shorter path below adds no messages.
  if (!IsDefinitionNewer()) {
    UpdateValidity(_Messages);
    return;
  }
  // Out of date: the placement checks would look at components about to be rebuilt.
  const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition);
  // Here validity rests on the definition alone: an edition definition with a logic descriptor,
  // and a template behind it. A null mDefinition fails the cast and clears the flag.
  if (Edition && Edition->GetLogicDescriptor() && GetTemplateDefinition()) mSmartObjectFlags |= SOF_ConstructionValid;
  else mSmartObjectFlags &= ~SOF_ConstructionValid;
}

UGSOComponentLightDescriptor* AGloamSmartObject::FindLightDescriptor(FName _Name) const {
  const UGloamSmartObjectEditionDefinition* Edition = GetSmartObjectEditionDefinition(this);
  if (const auto* Variation = Cast<UGloamSmartObjectVariationDefinition>(Edition)) {
    // The variation's own lights are searched to the end before the template's. With a name of
    // None, any light of the variation therefore wins over those of the template. FindLightIn
    // takes a null definition, so neither template needs a check.
    if (UGSOComponentLightDescriptor* Light = FindLightIn(Variation, _Name)) return Light;
    return FindLightIn(Variation->mDefinitionTemplate, _Name);
  }
  return FindLightIn(GetTemplateDefinition(), _Name);
}

UBOOL AGloamSmartObject::CollectBasicMeshDescriptors(TArray<UGSOComponentBasicMeshDescriptor*>& _OutDescriptors) const {
  return CollectMergedDescriptors(*this, _OutDescriptors);
}

UBOOL AGloamSmartObject::CollectComponentDescriptors(TArray<UGSOComponentDescriptor*>& _OutDescriptors) const {
  return CollectMergedDescriptors(*this, _OutDescriptors);
}

UBOOL AGloamSmartObject::CollectBreakableMeshDescriptors(TArray<UGSOComponentBreakableMeshDescriptor*>& _OutDescriptors) const {
  return CollectMergedDescriptors(*this, _OutDescriptors);
}

// Searches the merged list, so a variation's mesh is found in place of the template's. Merging
// goes by mNameId but this search by mGroupName, so several meshes may share a group, and the
// first in merged order is returned.
UGSOComponentBasicMeshDescriptor* AGloamSmartObject::FindBasicMeshDescriptor(FName _GroupName) const {
  TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
  CollectBasicMeshDescriptors(Meshes);
  for (UGSOComponentBasicMeshDescriptor* Mesh : Meshes) {
    if (Mesh->mGroupName == _GroupName) return Mesh;
  }
  return nullptr;
}

UGSOComponentBasicMeshDescriptor* AGloamSmartObject::FindTargetableMeshDescriptor(FName _GroupName) const {
  TArray<UGSOComponentBasicMeshDescriptor*> Meshes;
  CollectBasicMeshDescriptors(Meshes);
  for (UGSOComponentBasicMeshDescriptor* Mesh : Meshes) {
    // The targetable test is part of the match: if the group's first mesh is not targetable, the
    // search goes on to a later mesh of the same group.
    if (Mesh->mTargetable && Mesh->mGroupName == _GroupName) return Mesh;
  }
  return nullptr;
}

void AGloamSmartObject::CollectGlobalConfigDataInstances(UClass* _Class, TArray<UGSOConfigDataGlobalInstance*>& _OutInstances,
                                                         UBOOL _bInstancesOnly) {
  // Once the object is running with a valid construction, its system component answers. Before
  // that, the configuration data is read straight from the definition, so callers can ask at
  // either stage.
  if (IsEngineInitialized() && IsConstructionValid() && mSystemComponent) {
    mSystemComponent->CollectGlobalConfigDataInstances(_Class, _OutInstances, _bInstancesOnly);
    return;
  }
  const TArray<UGSOConfigData*>* List = nullptr;
  // The two kinds of definition keep their configuration data in different places: an edition
  // definition in its logic descriptor, an instance definition in its system configuration
  // descriptor. If neither yields a list, _OutInstances is left as it was.
  if (const auto* Edition = Cast<UGloamSmartObjectEditionDefinition>(mDefinition)) {
    if (const UGSOComponentSystemDescriptor* System = Edition->GetLogicDescriptor()) List = &System->mConfigData;
  } else if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition)) {
    if (Instance->mSystemConfigInstanceDescriptor) List = &Instance->mSystemConfigInstanceDescriptor->mConfigData;
  }
  if (!List) return;
  CollectConfigDataOfType(*List, mConfigDataInstanceList, _Class, _OutInstances, _bInstancesOnly);
}

UBOOL AGloamSmartObject::IsASlave() {
  // Links are read through the system component, with no fallback to the definition, so an object
  // not yet validly constructed answers FALSE even if its definition holds a slave link.
  if (!IsConstructionValid() || !mSystemComponent) return FALSE;
  TArray<UGSOConfigDataObjectSlaveInstance*> Links;
  mSystemComponent->CollectSlaveConfigDataInstances(UGSOConfigDataObjectSlave::StaticClass(), Links, FALSE);
  for (const UGSOConfigDataObjectSlaveInstance* Link : Links) {
    // One link with a non-zero value is enough; links whose handle is invalid or holds zero are
    // passed over.
    if (HoldsNonZeroValue(Link->mIsASlaveHandle)) return TRUE;
  }
  return FALSE;
}

UBOOL AGloamSmartObject::IsAMaster() {
  // Works as IsASlave does, on the master links. The two answers are independent, so one object
  // may be both.
  if (!IsConstructionValid() || !mSystemComponent) return FALSE;
  TArray<UGSOConfigDataObjectMasterInstance*> Links;
  mSystemComponent->CollectMasterConfigDataInstances(UGSOConfigDataObjectMaster::StaticClass(), Links, FALSE);
  for (const UGSOConfigDataObjectMasterInstance* Link : Links) {
    if (HoldsNonZeroValue(Link->mIsAMasterHandle)) return TRUE;
  }
  return FALSE;
}
