// What an NPC is asked to do through its pawn (a goto, an interaction, an animation, a bark): the
// requester fills it and queues it on the pawn, which starts it once every running request accepts
// it, ticks it every frame and tells its listeners of its course. Each request runs a four-state
// machine; the kinds fill in the running state.
#pragma once

#include "GloamFSM.h"
#include "GloamNPCAudioCue.h"
#include "UnObject.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class IGloamPawnActionRequestExecutor;
class UGloamBarkRequestBase;
class UGloamPawn_AudioCueListener;

class UGloamPawnActionRequest : public UObject, public IGloamFSMInterface {
  DECLARE_CLASS(UGloamPawnActionRequest, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // Bit of mActionRequestFlags: it was cancelled or dropped as not played.
    ACTIONREQUEST_Stopped = 0x1,
    ACTIONREQUEST_Ended = ACTIONREQUEST_Stopped,
    // It may start a bark of its own when an audio cue reaches it (script defaults set it).
    ACTIONREQUEST_BarkOnAudioCue = 0x2,
    // Bit of mActionRequestFlags: spent for its pawn's moves (a new goto request is made instead).
    ACTIONREQUEST_Flagged = 0x20,
  };
  // The states of its machine.
  enum : INT {
    ARSTATE_Starting = 0,
    ARSTATE_Running = 1,
    ARSTATE_Ended = 2,
    ARSTATE_Expired = 3,
    ARSTATE_Count = 4,
  };

  // Made on the first start and kept: a request queued again reuses it.
  UGloamFSM* mFSM = nullptr;
  // Only script reads it.
  BYTE mScriptByte = 0;
  // Runs beside other requests: accepts any new one and is accepted by any running one.
  BYTE mbNonBlocking = 0;
  // Given by the executor when queued (from 1 per pawn).
  INT mID = 0;
  DWORD mActionRequestFlags = 0;
  // The pawn that executes it.
  AGloamPawn_NPC* mPawn = nullptr;
  UGloamBarkRequestBase* mBarkRequest = nullptr;
  // Registered on the pawn while it runs and wants audio cues.
  UGloamPawn_AudioCueListener* mAudioCueListener = nullptr;
  FLOAT mTimeLeft = 0.f;
  // Negative: it never expires.
  FLOAT mExpirationLength = -1.f;
  // Not read by the executor any more; kinds that keep it set it when done.
  BYTE mFinished = 0;

  // -- What requesters and script call ----------------------------------------------------------
  SCRIPT_CONST_NATIVE(UBOOL, IsQueued, ())
  SCRIPT_CONST_NATIVE(UBOOL, IsActive, ())
  // Asked of every running request before a queued one may start.
  SCRIPT_NATIVE(UBOOL, ValidateNewActionRequest, (UGloamPawnActionRequest * _NewRequest))
  // FALSE, not queued, without a live executor.
  virtual UBOOL Queue(IGloamPawnActionRequestExecutor* _Executor);
  SCRIPT_NATIVE(void, SetExpirationLength, (FLOAT _Length))
  // Bound as its audio-cue listener's delegate; only its own pawn's cues count.
  SCRIPT_NATIVE(void, OnAudioCue, (AGloamPawn_NPC * _Pawn, FGloamNPCAudioCue& _Cue, UObject* _Target))

  // -- Its state machine: enter, update and exit of each state -----------------------------------
  virtual void EnterStarting(FLOAT _DeltaTime);
  virtual void UpdateStarting(FLOAT _DeltaTime);
  virtual void ExitStarting(FLOAT /*_DeltaTime*/) {}
  virtual void EnterRunning(FLOAT /*_DeltaTime*/) { OnStateEntered(); }
  virtual void UpdateRunning(FLOAT /*_DeltaTime*/) {}
  virtual void ExitRunning(FLOAT /*_DeltaTime*/) {}
  virtual void EnterEnded(FLOAT /*_DeltaTime*/) { OnStateEntered(); }
  virtual void UpdateEnded(FLOAT /*_DeltaTime*/) {}
  virtual void ExitEnded(FLOAT /*_DeltaTime*/) {}
  virtual void EnterExpired(FLOAT _DeltaTime);
  virtual void UpdateExpired(FLOAT /*_DeltaTime*/) {}
  virtual void ExitExpired(FLOAT /*_DeltaTime*/) {}
  // _Kind 0 enter, 1 update, 2 exit; any other call, or none while it has no machine, is refused.
  SCRIPT_NATIVE(UBOOL, UpdateFSM, (BYTE _Kind, INT _State, FLOAT _DeltaTime))

  // -- Its course on the executor -----------------------------------------------------------------
  // It leaves the queue for the running list: its machine goes (back) to state 0.
  virtual void Begin();
  // Every frame while it runs: its machine's update.
  virtual void Tick(FLOAT _DeltaSeconds);
  virtual void Complete();
  virtual void Cancel(INT _Reason);
  virtual void WillNotPlay();
  // The executor lets go of it for good (completed, cancelled or not played).
  virtual void End();
  UBOOL IsExpired() const { return mExpirationLength >= 0.f && mTimeLeft <= 0.f; }
  UBOOL IsStopped() const { return (mActionRequestFlags & ACTIONREQUEST_Stopped) != 0; }
  UBOOL IsEnded() const { return IsStopped(); }
  // Its machine's state; -1 before its first start.
  INT GetState() const { return mFSM ? mFSM->mCurrentState : -1; }

  // -- Hooks --------------------------------------------------------------------------------------
  // At the end of Begin, and when the pawn's AI starts again.
  virtual void OnActivated() {}
  virtual void OnEnded() {}
  virtual void OnExpired() {}
  // On entering states 0, 2 and 3, and first in every kind's running enter.
  virtual void OnStateEntered() {}
  virtual UBOOL WantsAudioCues() const;
  virtual void HandleAudioCue(AGloamPawn_NPC* _Pawn, FGloamBarkParams& _Params, UObject* _Target);

  // -- Kinds that run outside the machine ---------------------------------------------------------
  // Called last in Begin.
  virtual void Start() {}
  // Called in End, before OnEnded.
  virtual void Finish() { mFinished = 1; }
  // What the pawn asks when it stops all its requests at once; a cancellation unless the kind
  // stops in its own way.
  virtual void Stop(INT _Reason, INT /*_Remaining*/) { Cancel(_Reason); }
  // The pawn's AI stops.
  virtual void OnAIDeactivated() {}

protected:
  // The executor while it is set and not being destroyed.
  IGloamPawnActionRequestExecutor* GetLiveExecutor() const;
};

// A request that does nothing of its own while it runs: it carries a bark, and script completes
// or cancels it.
class UGloamPawnARBark : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARBark, UGloamPawnActionRequest, 0, GloamGame)
};
