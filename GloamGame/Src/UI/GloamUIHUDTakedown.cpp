/*
 * Keeps the shown flag, step count and value of an indicator; Show sets them, the value through
 * SetValue.
 */
#include "GloamUIHUDTakedown.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIHUDTakedown) {
  PROPERTY_BOOL(mbShown, CPF_Transient);
  PROPERTY(mSteps, CPF_Transient);
  PROPERTY(mValue, CPF_Transient);
  PROPERTY(mWorldPosition, CPF_Transient);
}

void UGloamUIHUDTakedown::Show(INT _Steps, FLOAT _Value) {
  mbShown = 1;
  mSteps = _Steps;
  SetValue(_Value);
}
