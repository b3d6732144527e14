/*
 * Turns animation notifies into gameplay effects: attaching an object for a hero whose weapon
 * selector is ready, setting a bool on the animation blackboards, playing a smart object's sound,
 * and passing an event kind to a pawn. Each handler starts from the event record, finds the mesh,
 * owner or hero it needs, and does nothing if that is absent. The sound notify has two routes, one
 * through a smart object actor and one through the definition of an owner that implements the
 * smart object interface.
 */
#include "GloamAnimNotifyEvents.h"

#include "AkSoundAssets.h"
#include "GloamAnimNotifySounds.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSmartObjectInterface.h"
#include "GloamWeaponSelectorComponent.h"
#include "UnAnimBlackboard.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAnimNotify_AttachDreskBow) {}

IMPLEMENT_CLASS(UGloamAnimNotify_SetBoolBlackboardParameter) {
  PROPERTY(ParameterName, CPF_Edit);
  PROPERTY_BOOL(bValue, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAnimNotify_SOSound) {
  PROPERTY(SoundName, CPF_Edit);
  PROPERTY(DisplayText);
}

IMPLEMENT_CLASS(UGloamAnimNotify_GenericEvent) {
  PROPERTY(EventKind, CPF_Edit);
  PROPERTY(Comment, CPF_Edit);
}

void UGloamAnimNotify_AttachDreskBow::Notify(const FAnimNotifyEventRecord& _Record) {
  AGloamPawn_Hero* Hero = GetAnimNotifyHero(_Record);
  const UGloamWeaponSelectorComponent* Selector = Hero ? Hero->mWeaponSelectorComponent : nullptr;
  // The inherited attach runs only once the selector reports ready; a notify that fires earlier is
  // dropped, not queued.
  if (Selector && Selector->IsReady()) Super::Notify(_Record);
}

void UGloamAnimNotify_SetBoolBlackboardParameter::Notify(const FAnimNotifyEventRecord& _Record) {
  USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(_Record.MeshComponent);
  if (!Mesh) return;
  // One key serves both boards, so a reader of the tree's inputs and a reader of its outputs find
  // the same value.
  const DWORD Key = GetAnimInputKey(ParameterName);
  Mesh->AnimTree.GetInputs().SetBool(Key, bValue);
  Mesh->AnimTree.GetOutputs().SetBool(Key, bValue);
}

// Searches the definition's own descriptors first and then, for a variation, those of its
// template, so a variation's entry wins over the template's. Null, or a definition that is not an
// edition definition, gives null.
UGSOComponentAudioDescriptor* UGloamAnimNotify_SOSound::FindAudioDescriptor(UGloamSmartObjectDefinition* _Definition,
                                                                          FName _Name) {
  const UGloamSmartObjectEditionDefinition* Edition = Cast<UGloamSmartObjectEditionDefinition>(_Definition);
  if (!Edition) return nullptr;
  for (UGSOComponentDescriptor* Descriptor : Edition->mComponentDescriptorList) {
    // A name of None matches any descriptor, which makes the first audio descriptor in the list
    // the result.
    if (!Descriptor || (!_Name.IsNone() && Descriptor->mNameId != _Name)) continue;
    // A match of another kind does not count: a later audio descriptor may still.
    if (UGSOComponentAudioDescriptor* Audio = Cast<UGSOComponentAudioDescriptor>(Descriptor)) return Audio;
  }
  if (const UGloamSmartObjectVariationDefinition* Variation = Cast<UGloamSmartObjectVariationDefinition>(_Definition)) {
    // The comparison stops a variation that is its own template from recursing without end.
    if (Variation->mDefinitionTemplate != _Definition) return FindAudioDescriptor(Variation->mDefinitionTemplate, _Name);
  }
  return nullptr;
}

void UGloamAnimNotify_SOSound::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AreAnimationSoundsOff()) return;
  if (!Cast<UActorComponent>(_Record.MeshComponent)) return;
  AActor* Owner = GetAnimNotifyOwner(_Record);
  // A smart object actor resolves the name itself, so the descriptor search below is left to other
  // owners.
  if (AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(Owner)) {
    SmartObject->PlayAudioComponent(SoundName);
    return;
  }
  IGloamSmartObjectInterface* Attached = InterfaceCast<IGloamSmartObjectInterface>(Owner);
  UGloamSmartObjectDefinition* Definition = Attached ? Attached->GetDefinition() : nullptr;
  const UGSOComponentAudioDescriptor* Descriptor = FindAudioDescriptor(Definition, SoundName);
  if (!Descriptor || !UGloamAudioDevice::GetEngineAudioDevice()) return;
  UGloamAudioDevice::PostEventOnGameObject(Descriptor->mPlayEvent, UGloamAudioManager::GameObject2D);
}

void UGloamAnimNotify_SOSound::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  // Refreshed before the base class handles the change, and on a change to any property, so the
  // shown text follows SoundName.
  DisplayText = SoundName.ToString();
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

void UGloamAnimNotify_GenericEvent::Notify(const FAnimNotifyEventRecord& _Record) {
  if (AGloamPawn* Pawn = Cast<AGloamPawn>(GetAnimNotifyOwner(_Record))) Pawn->OnGenericAnimationEvent(EventKind);
}
