/*
 * Keeps health and damage feedback state for the UI. One component turns a state number into a
 * critical flag. The other records the latest hit, keeps a list of indicated actors that
 * SetIndicated edits and ListsActor queries, and finds the mesh material that carries the feedback
 * parameter.
 */
#include "GloamUIHealthComponent.h"

#include "UnActor.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamUIHealthComponent) {
  PROPERTY(mState, CPF_Transient);
  PROPERTY_BOOL(mbCriticalEffect, CPF_Transient);
}

void UGloamUIHealthComponent::SetState(INT _State) {
  mState = _State;
  mbCriticalEffect = _State == 3 ? 1 : 0;
}

IMPLEMENT_CLASS(UGloamDamageUIComponent) {
  PROPERTY(mLastSource, CPF_Transient);
  PROPERTY_BOOL(mbLastDirectional, CPF_Transient);
  PROPERTY(mHitsShown, CPF_Transient);
  PROPERTY(mFeedbackParameterName, CPF_Edit);
}

void UGloamDamageUIComponent::SetIndicated(AActor* _Actor, UBOOL _bOn) {
  if (!_Actor) return;
  // An actor has at most one entry: switching it on again finds that entry and changes nothing.
  // Returning right after Remove matters, as the later entries have shifted down.
  for (INT Index = 0; Index < mIndicatedActors.Num(); ++Index) {
    if (mIndicatedActors(Index).mActor != _Actor) continue;
    if (!_bOn) mIndicatedActors.Remove(Index);
    return;
  }
  if (_bOn) mIndicatedActors.AddItem(FIndicatedActor{_Actor, 0});
}

UBOOL UGloamDamageUIComponent::ListsActor(const AActor* _Actor) const {
  for (const FIndicatedActor& Entry : mIndicatedActors) {
    // An entry with bit 0x1 set stays in the list but does not count here; SetIndicated adds
    // entries with no bits set.
    if (Entry.mActor == _Actor && (Entry.mFlags & 0x1) == 0) return TRUE;
  }
  return FALSE;
}

void UGloamDamageUIComponent::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  // The list is not among the declared properties, so this call is what tells the garbage
  // collector about these actors.
  for (FIndicatedActor& Entry : mIndicatedActors) _ObjectArray.AddItem(Entry.mActor);
}

void UGloamDamageUIComponent::ShowHit(UObject* _Source, UBOOL _bDirectional) {
  mLastSource = _Source;
  mbLastDirectional = _bDirectional ? 1 : 0;
  ++mHitsShown;
}

UMaterialInterface* UGloamDamageUIComponent::FindFeedbackMaterial(const UPrimitiveComponent* _Mesh) const {
  if (!_Mesh || mFeedbackParameterName.IsNone()) return nullptr;
  for (INT Element = 0; Element < _Mesh->GetNumElements(); ++Element) {
    UMaterialInterface* Material = _Mesh->GetMaterial(Element);
    // Only instances hold parameter values here (a base material's are its authored defaults).
    const auto* Instance = Cast<UMaterialInstanceConstant>(Material);
    FLOAT Scalar = 0.f;
    FLinearColor Vector;
    // The first element whose instance knows the parameter, as a scalar or as a vector, wins.
    if (Instance && (Instance->GetScalarParameterValue(mFeedbackParameterName, Scalar) ||
                     Instance->GetVectorParameterValue(mFeedbackParameterName, Vector))) {
      return Material;
    }
  }
  return nullptr;
}
