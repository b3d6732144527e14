// A pawn action request that has the NPC play a contextual animation. The NPC tells the end or
// the cancellation of a request to its action-request listeners.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnString.h"
#include "UnVector.h"

class AGloamPawn_NPC;
class UGloamBarkRequestBase;
class UGloamCustomAction;

class UGloamPawnARPlayCA : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARPlayCA, UGloamPawnActionRequest, 0, GloamGame)

public:
  BYTE mRequestFlag = 0;
  FName mContextualAction;

  // -- What a behaviour asks it to play through the pawn's action requests ------------------------
  UGloamCustomAction* mAnimation = nullptr;
  FString mAnimName;
  // The first sequence; -1 lets the animation choose.
  INT mStartIndex = -1;
  FVector mHipsFocusParams;
  FLOAT mCurrentTime = 0.f;
  FLOAT mRate = 1.f;
  BITFIELD mbHipsFocus : 1 = 0;
  // An entry of the animation plays on the overlay node.
  BITFIELD mbHasOverlayEntry : 1 = 0;
  BITFIELD mbPaused : 1 = 0;
  BITFIELD mbLooped : 1 = 0;
  // It may take over barks.
  BITFIELD mbBarkOption : 1 = 0;
  // The animation is playing on the pawn.
  BITFIELD mbPlaying : 1 = 0;

  // FALSE when the NPC refuses it: none, being destroyed, dead, or no action to play.
  UBOOL Execute(AGloamPawn_NPC* _Pawn);
  // The animation played out: the NPC's listeners hear that it ended.
  void Finish() override;
  // Stops a running request; its NPC's listeners hear that it was cancelled.
  void Abort();
  UBOOL IsRunning() const { return mPawn != nullptr; }

  // Stores the pawn and queues it with the pawn's action requests.
  void Queue(AGloamPawn_NPC* _Pawn);
  // Plays mAnimation; a pawn that cannot play it ends it as not played.
  void Start() override;
  // Advances its time; ends it once the pawn no longer plays the animation.
  void Tick(FLOAT _DeltaSeconds) override;
  // Stops the animation and ends it as cancelled (queued or running).
  void Stop(INT _Reason, INT _Remaining = 0) override;
  UBOOL IsFinished() const { return IsEnded(); }
  void Restart();
  void SetPaused(UBOOL _bPaused) { mbPaused = _bPaused ? 1 : 0; }
  void SetLoop(UBOOL _bLooped) { mbLooped = _bLooped ? 1 : 0; }
  void SetCurrentTime(FLOAT _Time) { mCurrentTime = _Time; }
  void SetRate(FLOAT _Rate) { mRate = _Rate; }
  FLOAT GetCurrentTime() const { return mCurrentTime; }
  // What is left of the animation's duration; 0 when it has none.
  FLOAT GetTimeLeft() const;

private:
  // Marks it ended, takes it off the pawn's lists and tells the pawn's listeners (code 3 ended,
  // 4 cancelled, 5 will not play).
  void EndRequest(INT _Code);
};
