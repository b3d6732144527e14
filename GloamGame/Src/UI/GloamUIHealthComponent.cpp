#include "GloamUIHealthComponent.h"

#include "UnClassBuilder.h"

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
}

void UGloamDamageUIComponent::ShowHit(UObject* _Source, UBOOL _bDirectional) {
  mLastSource = _Source;
  mbLastDirectional = _bDirectional ? 1 : 0;
  ++mHitsShown;
}
