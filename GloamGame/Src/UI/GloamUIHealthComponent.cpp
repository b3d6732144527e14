#include "GloamUIHealthComponent.h"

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
    if (Instance && (Instance->GetScalarParameterValue(mFeedbackParameterName, Scalar) ||
                     Instance->GetVectorParameterValue(mFeedbackParameterName, Vector))) {
      return Material;
    }
  }
  return nullptr;
}
