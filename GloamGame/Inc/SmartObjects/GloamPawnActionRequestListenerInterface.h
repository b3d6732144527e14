// Who hears of a pawn's action requests: NPC behaviours that queue them, and smart objects that
// hold others (containers, light holders), which hear what a pawn did to one of their objects.
// Every callback does nothing by default.
#pragma once

#include "UnInterface.h"
#include "UnName.h"

class AActor;
class UObject;

class IGloamPawnActionRequestListenerInterface;

class UGloamPawnActionRequestListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamPawnActionRequestListenerInterface, UInterface, GloamGame,
                          IGloamPawnActionRequestListenerInterface)
};

class IGloamPawnActionRequestListenerInterface {
public:
  DECLARE_NATIVE_INTERFACE(IGloamPawnActionRequestListenerInterface, UGloamPawnActionRequestListenerInterface)

  // The request's course, in slot order; the pawn's notification codes 0 to 7 name them.
  virtual void OnRequestedActionStarted(UObject* /*_Request*/) {}
  virtual void OnRequestedActionUnnamed1(UObject* /*_Request*/) {}
  virtual void OnRequestedActionQueued(UObject* /*_Request*/) {}
  virtual void OnRequestedActionEnded(UObject* /*_Request*/) {}
  virtual void OnRequestedActionCancelled(UObject* /*_Request*/) {}
  virtual void OnRequestedActionWillNotPlay(UObject* /*_Request*/) {}
  virtual void OnRequestedActionUnnamed2(UObject* /*_Request*/) {}
  virtual void OnRequestedActionError(UObject* /*_Request*/) {}

  // A pawn took _Object out, for the group _GroupName.
  virtual void OnObjectTaken(AActor* /*_Object*/, FName /*_GroupName*/) {}

  // The callback of a notification code (0 to 7); other codes reach nobody.
  void OnRequestedActionCode(INT _Code, UObject* _Request) {
    switch (_Code) {
      case 0: OnRequestedActionStarted(_Request); break;
      case 1: OnRequestedActionUnnamed1(_Request); break;
      case 2: OnRequestedActionQueued(_Request); break;
      case 3: OnRequestedActionEnded(_Request); break;
      case 4: OnRequestedActionCancelled(_Request); break;
      case 5: OnRequestedActionWillNotPlay(_Request); break;
      case 6: OnRequestedActionUnnamed2(_Request); break;
      case 7: OnRequestedActionError(_Request); break;
      default: break;
    }
  }
};
