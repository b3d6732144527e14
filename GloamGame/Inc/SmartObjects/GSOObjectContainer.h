// Containers: they hold smart objects (a chest's loot) and hear when a pawn takes one out.
#pragma once

#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamSmartObject.h"

class AGSOObjectContainer : public AGloamSmartObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(AGSOObjectContainer, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  // The object last taken out; null until one is.
  AActor* mLastTakenObject = nullptr;

  void OnSmartObjectInitializationDone(AGloamSmartObject* _SmartObject) override;
  void OnObjectTaken(AActor* _Object, FName _GroupName) override;
};
