// What physics does to a smart object: the effect's data, read by the smart-object physics.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UGloamPhysicSOEffect : public UObject {
  DECLARE_CLASS(UGloamPhysicSOEffect, UObject, CLASS_Config, GloamGame)

public:
  // The objects the effect acts with (impulse curves, sounds, emitters), read by whoever runs it.
  TArray<UObject*> mEffectObjects;
};
