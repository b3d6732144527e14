#include "GloamFocusModeManager.h"

#include "GloamFocusModeSettings.h"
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
  return UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
}

void UGloamFocusModeManager::ApplyHighlight(APawn* _Pawn, BYTE _ContainerID) const {
  if (!_Pawn || !_Pawn->Mesh) return;
  const UGloamFocusModeSettings* Settings = GetSettings();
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
  if (_bRegister) _Manager->mPawns.AddUniqueItem(_Pawn);
  else _Manager->mPawns.RemoveItem(_Pawn);
}
