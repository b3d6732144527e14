// A reference to one typed value of a smart object: the object it belongs to, the value, and the
// data system that owns the value's list. The handle owns none of them, and either object may go
// between frames: test it at each use, or read through GetValue.
#pragma once

#include "Data/GSOPropertyValue.h"

class UGloamSmartObjectDataSystem;
class UGSOPropertyMetadata;

struct FGSOPropertyHandle {
  UObject* Owner = nullptr;
  FGSOPropertyValue* Value = nullptr;
  UGloamSmartObjectDataSystem* DataSystem = nullptr;

  void Init(UObject* _Owner, UGloamSmartObjectDataSystem* _DataSystem, FGSOPropertyValue* _Value);
  void Reset();
  // The owner and the data system are there, neither being destroyed nor unreachable, and a value
  // is held.
  UBOOL IsValid() const;
  // The value while valid, else the shared null value (kind None, equal to nothing); never null.
  FGSOPropertyValue* GetValue() const;
  // What the definition says of the value; null while invalid or when it says nothing.
  UGSOPropertyMetadata* GetMetadata() const;
  // On an integer or a boolean value: stores it (an equal value changes nothing) and, when
  // _bNotify, queues the change with the data system; 0 then. Any other kind is left as it is and
  // its kind number is the answer.
  INT SetIntValue(const INT& _NewValue, UBOOL _bNotify);
  // The value of an integer value, or of a byte-sized one (boolean or byte); 0 for any other kind
  // and while invalid.
  INT GetIntPropertyValue() const;
  BYTE GetBytePropertyValue() const;
  // The float of a float value; 0 for an empty handle or another kind. Reads the value it holds,
  // valid or not: the callers hold values of a list they have in hand.
  FLOAT GetFloatValue() const;
};
