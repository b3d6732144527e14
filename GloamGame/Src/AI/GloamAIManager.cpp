#include "GloamAIManager.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIManager) { PROPERTY(mSmartObjects); }

INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject) {
  if (!_Manager || !_SmartObject) return INDEX_NONE;
  const INT Index = _Manager->mSmartObjects.FindItemIndex(_SmartObject);
  return Index != INDEX_NONE ? Index : _Manager->mSmartObjects.AddItem(_SmartObject);
}
