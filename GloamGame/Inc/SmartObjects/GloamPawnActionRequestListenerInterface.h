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
};

// How a pawn tells a listener of its request: event n (0 to 7) calls the n-th callback above, in
// slot order; other events reach nobody.
void NotifyActionRequestListener(IGloamPawnActionRequestListenerInterface* _Listener, INT _Event, UObject* _Request);
