// Material options: the placement names an option and the mesh descriptors of its definition say
// which material each option puts on which mesh element. Frame search adds the setting entry the
// frame-search interaction plays.
#include "Data/GSOConfigDataKinds.h"

#include "Data/GSOComponentDescriptor.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOGameplaySettings.h"
#include "GloamSmartObject.h"
#include "UnPrimitiveComponent.h"
#include "UnProp.h"

namespace {

// The name is built on the first call, not at program start, and is then shared by the edit
// handlers and the record lookup.
const FName& MaterialIdName() {
  static const FName Name(TEXT("mMaterialId"));
  return Name;
}

// The mesh descriptors its components were built from: a built object's instance data, else its
// definition's descriptors.
void CollectMaterialDescriptors(const AGloamSmartObject* _SmartObject, TArray<UGSOComponentBasicMeshDescriptor*>& _Out) {
  TArray<UGSOComponentDescriptor*> Descriptors;
  // A built object is read from its mInstanceData, which may hold other kinds of data, hence the
  // cast on each entry. Both branches feed one list, so the mesh filter below is needed just once.
  if (const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(_SmartObject->mDefinition)) {
    for (UObject* Data : Instance->mInstanceData) {
      if (auto* Descriptor = Cast<UGSOComponentDescriptor>(Data)) Descriptors.AddItem(Descriptor);
    }
  } else {
    _SmartObject->CollectDescriptors(Descriptors);
  }
  for (UGSOComponentDescriptor* Descriptor : Descriptors) {
    if (auto* Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor)) _Out.AddItem(Mesh);
  }
}

// The first entry with the descriptor's id decides. If its component is not a mesh, the result is
// null and the callers skip that descriptor.
UMeshComponent* FindDescriptorMesh(AGloamSmartObject* _SmartObject, const UGSOComponentDescriptor* _Descriptor) {
  for (const FGloamSOComponentEntry& Entry : _SmartObject->mComponentList) {
    if (Entry.mIdentifier == _Descriptor->mNameId) return Cast<UMeshComponent>(Entry.mComponent);
  }
  return nullptr;
}

}  // namespace

void UGSOConfigDataMaterialOptionInstance::InitializeRuntime() {
  Super::InitializeRuntime();
  // At runtime setup only the mesh of this data's own group is changed, while ApplyDefinitionState
  // applies the option to the meshes of all groups.
  ApplyMaterialOption(TRUE);
}

void UGSOConfigDataMaterialOptionInstance::ApplyDefinitionState() {
  Super::ApplyDefinitionState();
  ApplyMaterialOption(FALSE);
}

// Walks the descriptors, finds the built mesh of each, and sets the materials of the records that
// carry the chosen option. If two records of one mesh name the same element, the later one wins.
void UGSOConfigDataMaterialOptionInstance::ApplyMaterialOption(UBOOL _bOwnGroup) {
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject || !SmartObject->mDefinition) return;
  TArray<UGSOComponentBasicMeshDescriptor*> Descriptors;
  CollectMaterialDescriptors(SmartObject, Descriptors);
  for (UGSOComponentBasicMeshDescriptor* Descriptor : Descriptors) {
    if (_bOwnGroup && Descriptor->mNameId != GetGroupName()) continue;
    UMeshComponent* Mesh = FindDescriptorMesh(SmartObject, Descriptor);
    if (!Mesh) continue;
    for (const FGSOPropertyBoundMaterial& Record : Descriptor->mPropertyMaterials) {
      // None names no option: the meshes keep what they show.
      if (Record.mPropertyName == MaterialIdName() && !mMaterialId.IsNone() && Record.mOptionName == mMaterialId) {
        Mesh->SetMaterial(Record.mElementIndex, Record.mMaterial);
      }
    }
  }
}

// Makes a change of mMaterialId visible at once. Choosing None needs its own path, because
// ApplyMaterialOption does nothing for None and the previous option's materials would stay.
void UGSOConfigDataMaterialOptionInstance::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (!PropertyChangedEvent.Property || PropertyChangedEvent.Property->GetFName() != MaterialIdName()) return;
  if (!mMaterialId.IsNone()) {
    ApplyMaterialOption(TRUE);
    return;
  }
  // Back to None: the group's meshes show their own materials again.
  AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  if (!SmartObject || !SmartObject->mDefinition) return;
  TArray<UGSOComponentBasicMeshDescriptor*> Descriptors;
  CollectMaterialDescriptors(SmartObject, Descriptors);
  for (UGSOComponentBasicMeshDescriptor* Descriptor : Descriptors) {
    if (Descriptor->mNameId != GetGroupName()) continue;
    if (UMeshComponent* Mesh = FindDescriptorMesh(SmartObject, Descriptor)) {
      // Clears each element, not just those of one option, since the option that was set before
      // the edit is no longer known here.
      for (INT Element = 0; Element < Mesh->GetNumElements(); ++Element) Mesh->SetMaterial(Element, nullptr);
    }
  }
}

void UGSOConfigDataMaterialOptionInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != MaterialIdName()) return;
  const AGloamSmartObject* SmartObject = GetOwnerSmartObject();
  // Options are offered only while the object uses an edition definition; otherwise the list holds
  // just what Super added.
  if (!SmartObject || !Cast<UGloamSmartObjectEditionDefinition>(SmartObject->mDefinition)) return;
  TArray<UGSOComponentBasicMeshDescriptor*> Descriptors;
  CollectMaterialDescriptors(SmartObject, Descriptors);
  for (const UGSOComponentBasicMeshDescriptor* Descriptor : Descriptors) {
    for (const FGSOPropertyBoundMaterial& Record : Descriptor->mPropertyMaterials) {
      // Names come from the mesh descriptors of all groups, matching the reach of
      // ApplyDefinitionState.
      if (Record.mPropertyName == MaterialIdName()) OutChoices.AddItem(Record.mOptionName.ToString());
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Frame search.

void UGSOConfigDataFrameSearchInstance::GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) {
  Super::GetPropertyValueChoices(Property, OutChoices);
  if (!Property || Property->GetFName() != FName(TEXT("mSettingId"))) return;
  const auto* FrameSearch = Cast<UGSOConfigDataFrameSearch>(mTemplate);
  // The settings belong to the template, so an instance without a frame search template or without
  // mGPSettings adds no choices.
  if (!FrameSearch || !FrameSearch->mGPSettings) return;
  for (const FFrameSearchSetting& Setting : FrameSearch->mGPSettings->mSettings) OutChoices.AddItem(Setting.mName.ToString());
}

// Copies out the first setting whose name equals mSettingId. When it returns FALSE the output is
// untouched, so the caller has to test the result before using it.
UBOOL UGSOConfigDataFrameSearchInstance::GetSetting(FFrameSearchSetting& _OutSetting) const {
  const auto* FrameSearch = Cast<UGSOConfigDataFrameSearch>(mTemplate);
  if (!FrameSearch || !FrameSearch->mGPSettings) return FALSE;
  for (const FFrameSearchSetting& Setting : FrameSearch->mGPSettings->mSettings) {
    if (Setting.mName == mSettingId) {
      _OutSetting = Setting;
      return TRUE;
    }
  }
  return FALSE;
}
