/*
 * Keeps the list of pawns that count as focus mode pawns and writes highlight values into material
 * instances. RegisterFocusModePawn changes mPawns and IsFocusModePawn reads it, while neither
 * highlight function consults it. ApplyHighlight takes its values from the settings by container,
 * whereas SetActorFocusHighlight gets an on/off state and an intensity from its caller.
 */
#include "GloamFocusModeManager.h"

#include "GloamFocusModeSettings.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPawn.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamFocusModeManager) {
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mPawns, CPF_Transient);
}

UBOOL UGloamFocusModeManager::IsFocusModePawn(const APawn* _Pawn) const {
  return _Pawn && mPawns.FindItemIndex(const_cast<APawn*>(_Pawn)) != INDEX_NONE;
}

const UGloamFocusModeSettings* UGloamFocusModeManager::GetSettings() const {
  if (mSettings) return mSettings;
  // Without assigned settings the class defaults serve, so ApplyHighlight can use the result
  // without a null check.
  return UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
}

void UGloamFocusModeManager::ApplyHighlight(APawn* _Pawn, BYTE _ContainerID) const {
  if (!_Pawn || !_Pawn->Mesh) return;
  const UGloamFocusModeSettings* Settings = GetSettings();
  // An ID at or past the container count falls back to entry 0, so the index stays below that
  // count.
  const INT Index = _ContainerID < GLOAMFOCUS_NumContainerHighlights ? _ContainerID : 0;
  static const FName IntensityName(TEXT("Intensity"));
  static const FName ColourName(TEXT("Colour"));
  for (INT Element = 0; Element < _Pawn->Mesh->GetNumElements(); ++Element) {
    auto* Instance = Cast<UMaterialInstanceConstant>(_Pawn->Mesh->GetMaterial(Element));
    if (!Instance) continue;
    Instance->SetScalarParameterValue(IntensityName, Settings->mNPCHighlightIntensities[Index]);
    Instance->SetVectorParameterValue(ColourName, Settings->mNPCHighlightColours[Index]);
  }
}

void RegisterFocusModePawn(UGloamFocusModeManager* _Manager, UBOOL _bRegister, APawn* _Pawn) {
  if (!_Manager || !_Pawn) return;
  // Adding is unique, so a pawn registered twice has one entry and a single removal is enough.
  if (_bRegister) _Manager->mPawns.AddUniqueItem(_Pawn);
  else _Manager->mPawns.RemoveItem(_Pawn);
}

void SetActorFocusHighlight(AActor* _Actor, UBOOL _bOn, FLOAT _Intensity) {
  if (!_Actor) return;
  // For an NPC the flag changes even if none of its meshes has a material instance to write to.
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Actor)) {
    if (_bOn) NPC->mHighlightFlags |= AGloamPawn_NPC::NPCHIGHLIGHT_FocusVision;
    else NPC->mHighlightFlags &= ~AGloamPawn_NPC::NPCHIGHLIGHT_FocusVision;
  }
  static const FName HighlightName(TEXT("FocusHighlight"));
  static const FName IntensityName(TEXT("FocusHighlightIntensity"));
  for (UActorComponent* Component : _Actor->Components) {
    auto* Mesh = Cast<UMeshComponent>(Component);
    if (!Mesh) continue;
    for (INT Element = 0; Element < Mesh->GetNumElements(); ++Element) {
      auto* Instance = Cast<UMaterialInstanceConstant>(Mesh->GetMaterial(Element));
      if (!Instance) continue;
      Instance->SetScalarParameterValue(HighlightName, _bOn ? 1.f : 0.f);
      Instance->SetScalarParameterValue(IntensityName, _Intensity);
    }
  }
}
