#include "GloamAIAlertManager.h"

#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIAlertManager) {
  PROPERTY(mManager, CPF_Transient);
  PROPERTY_BOOL(mbDisabled);
  PROPERTY(mAlertLevel, CPF_Transient);
  PROPERTY(mAlertLocation, CPF_Transient);
  PROPERTY(mAlertStimulus, CPF_Transient);
}

void UGloamAIAlertManager::RaiseAlert(BYTE _Level, UGloamAIEventStimulus* _Stimulus, AActor* _Source) {
  if (mbDisabled) return;
  mAlertLevel = _Level;
  mAlertStimulus = _Stimulus;
  if (_Source) mAlertLocation = _Source->Location;
}
