#include "GSOObjectContainer.h"


#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGSOObjectContainer) {
  CONFIG(Engine);
  PROPERTY(mLastTakenObject, CPF_Transient);
}

void AGSOObjectContainer::OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) {
  Super::OnSmartObjectInitializationDone(_SmartObject);
}

void AGSOObjectContainer::OnObjectTaken(AActor*, FName) {}
IMPLEMENT_CLASS(UGloamPawnActionRequestListenerInterface) {}
