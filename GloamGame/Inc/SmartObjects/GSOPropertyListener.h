// An object that hears the changes of a smart object's value it is registered for
// (RegisterPropertyListener): script binds its delegate.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class AActor;
struct FGSOPropertyChange;

class UGSOPropertyListener : public UObject {
  DECLARE_CLASS(UGSOPropertyListener, UObject, CLASS_Config, GloamGame)

public:
  // The smart object, who changed the value, the value's list and its name.
  SCRIPT_DELEGATE(void, OnValueChanged, (AActor * _Owner, UObject* _Instigator, FName _ArrayName, FName _PropertyName))

  // Told by the data system; the delegate runs.
  virtual void OnPropertyValueChanged(const FGSOPropertyChange& _Change);
};
