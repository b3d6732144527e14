// What runs pawn action requests (the NPC pawn): other systems queue, cancel and complete requests
// through it, and hear of them through the pawn's action-request listeners. Callers reach the
// operations through the table: their order is binding.
#pragma once

#include "UnInterface.h"
#include "UnObjBase.h"

class UGloamPawnActionRequest;

class UGloamPawnActionRequestExecutor : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamPawnActionRequestExecutor, UInterface, GloamGame, IGloamPawnActionRequestExecutor)
};

class IGloamPawnActionRequestExecutor {
  DECLARE_NATIVE_INTERFACE(IGloamPawnActionRequestExecutor, UGloamPawnActionRequestExecutor)

  // The object that executes.
  virtual UObject* GetActionRequestExecutorObject() = 0;
  // TRUE when the request was queued (a null one is reported as not played).
  virtual UBOOL QueueActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(UGloamPawnActionRequestExecutor::QueueActionRequest, PVS_Error, return FALSE;)
  // Starts a queued request at once; an executor that starts its requests itself leaves it out.
  virtual void StartActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(UGloamPawnActionRequestExecutor::StartActionRequest, PVS_Error, )
  // Ends it as cancelled (the value is the caller's reason).
  virtual void CancelActionRequest(UGloamPawnActionRequest* /*_Request*/, INT /*_Reason*/)
      PURE_VIRTUAL_SEVERITY(UGloamPawnActionRequestExecutor::CancelActionRequest, PVS_Error, )
  virtual void CompleteActionRequest(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(UGloamPawnActionRequestExecutor::CompleteActionRequest, PVS_Error, )
  // Drops a request that cannot run.
  virtual void ActionRequestWillNotPlay(UGloamPawnActionRequest* /*_Request*/)
      PURE_VIRTUAL_SEVERITY(UGloamPawnActionRequestExecutor::ActionRequestWillNotPlay, PVS_Error, )
};
