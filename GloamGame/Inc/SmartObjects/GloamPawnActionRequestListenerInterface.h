// Smart objects that hold others (containers, light holders) hear through it what a pawn did to
// one of their objects. Every callback does nothing by default.
#pragma once

#include "UnInterface.h"
#include "UnName.h"

class AActor;

class IGloamPawnActionRequestListenerInterface;

class UGloamPawnActionRequestListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamPawnActionRequestListenerInterface, UInterface, GloamGame,
                          IGloamPawnActionRequestListenerInterface)
};

class IGloamPawnActionRequestListenerInterface {
public:
  DECLARE_NATIVE_INTERFACE(IGloamPawnActionRequestListenerInterface, UGloamPawnActionRequestListenerInterface)

  // A pawn took _Object out, for the group _GroupName.
  virtual void OnObjectTaken(AActor* /*_Object*/, FName /*_GroupName*/) {}
};
