// A pawn action request that has the NPC play a custom action, clip after clip (with looping,
// pausing, rate and time), optionally turning its hips to a point meanwhile. It also plays a
// contextual action handed to the NPC directly (Execute, Finish, Abort). The NPC tells the end or
// the cancellation of a request to its action-request listeners.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnString.h"
#include "UnVector.h"

class AGloamPawn_NPC;
class FGloamNPCCustomActionClipRequest;
class UAnimSet;
class UGloamCustomAction;

class UGloamPawnARPlayCA : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARPlayCA, UGloamPawnActionRequest, 0, GloamGame)

public:
  // Values of mPlayState.
  enum : BYTE {
    PLAYCA_Pending = 1,
    PLAYCA_StartClip = 2,
    PLAYCA_Playing = 3,
    PLAYCA_Paused = 4,
    PLAYCA_Held = 5,
    PLAYCA_Finished = 6,
  };
  // Bits of a custom action's flags that the request reads.
  enum : DWORD {
    CUSTOMACTION_KeepsPawnFlag = 1u << 1,
    CUSTOMACTION_HoldsHeadFocus = 1u << 4,
  };

  BYTE mRequestFlag = 0;
  FName mContextualAction;

  // The custom action it plays, and the animation sets handed to each clip.
  UGloamCustomAction* mAnimation = nullptr;
  TArray<UAnimSet*> mAdditionalAnimSets;
  // Only script reads it.
  FString mAnimName;
  // The first clip; -1 lets the action choose.
  INT mStartIndex = -1;
  INT mClipIndex = 0;
  BYTE mPlayState = PLAYCA_Pending;
  FLOAT mCurrentTime = 0.f;
  FLOAT mRate = 1.f;
  // The point the hips turn to while it plays (with mbHipsFocus).
  FVector mHipsFocusParams;
  // It suspended the NPC's head focus; it paused; the pawn's custom-action option before it
  // started, and that it changed it.
  BITFIELD mbHoldsFocus : 1 = 0;
  BITFIELD mbPaused : 1 = 0;
  BITFIELD mbSavedPawnOption : 1 = 0;
  BITFIELD mbPawnOptionChanged : 1 = 0;
  BITFIELD mbLooped : 1 = 0;
  BITFIELD mbHipsFocus : 1 = 0;
  // A clip of the action plays on the overlay node, beside other requests.
  BITFIELD mbHasOverlayEntry : 1 = 0;
  // It may take over barks.
  BITFIELD mbBarkOption : 1 = 0;
  // Its clip plays on the pawn.
  BITFIELD mbPlaying : 1 = 0;
  // The contextual action handed over by Execute is under way.
  BITFIELD mbContextual : 1 = 0;
  // The clip being played; owned.
  NOT_REFLECTED FGloamNPCCustomActionClipRequest* mAnimInstance = nullptr;

  // FALSE when the NPC refuses it: none, being destroyed, dead, or no action to play.
  UBOOL Execute(AGloamPawn_NPC* _Pawn);
  // The contextual action played out: the NPC's listeners hear that it ended.
  void Finish() override;
  // Stops a contextual action; its NPC's listeners hear that it was cancelled.
  void Abort();
  UBOOL IsRunning() const { return mPawn != nullptr; }

  // Knows before it is queued whether it runs beside other requests.
  UBOOL Queue(IGloamPawnActionRequestExecutor* _Executor) override;
  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;
  void Cancel(INT _Reason) override;
  // Cancels it while it is queued or running.
  void Stop(INT _Reason, INT /*_Remaining*/ = 0) override;
  void BeginDestroy() override;

  UBOOL IsFinished() const { return IsEnded() || GetState() == ARSTATE_Ended; }
  void SetCustomAction(UGloamCustomAction* _Action);
  void SetAdditionalAnimSets(const TArray<UAnimSet*>& _Sets) { mAdditionalAnimSets = _Sets; }
  void SetLoop(UBOOL _bLooped);
  void SetRate(FLOAT _Rate);
  // Also moves the playing clip on to that time.
  void SetCurrentTime(FLOAT _Time);
  // Takes effect once a clip plays.
  void SetPaused(UBOOL _bPaused);
  // A playing, paused or finished request goes back to its start; the state it is then in.
  BYTE RestartAnim();
  void Restart() { RestartAnim(); }
  FLOAT GetRate() const { return mRate; }
  FLOAT GetCurrentTime() const { return mCurrentTime; }
  UBOOL GetIsLooped() const { return mbLooped; }
  UBOOL HasAnimationFinished() const;
  UBOOL HasAnimInstanceEnded() const;
  // What is left of the playing clip; 0 when none plays.
  FLOAT GetTimeLeft() const;

private:
  // One step of the clip machine.
  void StepClipMachine(FLOAT _DeltaTime);
  void StartClip();
  void StopAnimation();
  UBOOL HasLayeredClip() const;
  // Marks the contextual action ended and tells the pawn's listeners (3 ended, 4 cancelled).
  void EndContextualAction(INT _Code);
};
