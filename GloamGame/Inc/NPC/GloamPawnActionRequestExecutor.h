// What runs pawn action requests (the NPC pawn): other systems queue, cancel and complete requests
// through it. Callers reach the operations through the table: their order is binding.
#pragma once

#include "UnInterface.h"
#include "UnObjBase.h"

class UGloamPawnActionRequest;

class UGloamPawnActionRequestExecutor : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamPawnActionRequestExecutor, UInterface, GloamGame, IGloamPawnActionRequestExecutor)
};

class IGloamPawnActionRequestExecutor {
  DECLARE_NATIVE_INTERFACE(IGloamPawnActionRequestExecutor, UGloamPawnActionRequestExecutor)

  // TRUE when the request was queued (a null one is reported as not played).
  virtual UBOOL QueueActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL(IGloamPawnActionRequestExecutor::QueueActionRequest, return FALSE;)
  // Left to the interface: executors start their queued requests themselves.
  virtual UBOOL StartActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(IGloamPawnActionRequestExecutor::StartActionRequest, PVS_Error, return FALSE;)
  virtual void CancelActionRequest(UGloamPawnActionRequest* /*_Request*/, INT /*_Reason*/)
      PURE_VIRTUAL(IGloamPawnActionRequestExecutor::CancelActionRequest, )
  virtual void CompleteActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL(IGloamPawnActionRequestExecutor::CompleteActionRequest, )
  virtual void ActionRequestWillNotPlay(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL(IGloamPawnActionRequestExecutor::ActionRequestWillNotPlay, )
};
