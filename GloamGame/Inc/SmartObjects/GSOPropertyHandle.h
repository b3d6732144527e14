// A reference to one typed value of a smart object, with the object that owns it and the object
// that keeps the list of changed values (reported to the smart object's property listeners).
#pragma once

#include "GSOPropertyValue.h"

class UGloamSmartObjectSystemComponent;

struct FGSOPropertyHandle {
  UObject* Owner = nullptr;
  FGSOPropertyValue* Value = nullptr;
  UGloamSmartObjectSystemComponent* ValueOwner = nullptr;

  // The owner and the value owner are there, neither being destroyed nor unreachable, and a
  // value is held. Callers test it before they set a value.
  UBOOL IsValid() const;
  // On an integer or a boolean value: stores it (an equal value changes nothing) and, when
  // _bNotify, records the change with the value owner; 0 then. Any other kind is left as it is
  // and its kind number is the answer.
  INT SetIntValue(const INT& _NewValue, UBOOL _bNotify);
};
