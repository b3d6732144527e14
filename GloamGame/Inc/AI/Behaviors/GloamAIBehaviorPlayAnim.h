// The behaviour that makes an NPC play one of its animations (a custom action of its animation
// table) through one action request of the pawn, and ends when the request has: started on its
// own, or as the sub-behaviour of another behaviour.
#pragma once

#include "GloamAIBehavior.h"
#include "UnName.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnVector.h"

class UGloamCustomAction;
class UGloamPawnARPlayCA;

class UGloamAIBehaviorPlayAnim : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorPlayAnim, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Play states: not started, waiting for the starting delay, ready to request, requested (waiting
  // for the request to start), playing, done.
  enum : BYTE {
    PLAYSTATE_None = 0,
    PLAYSTATE_Delayed = 1,
    PLAYSTATE_Ready = 2,
    PLAYSTATE_Requested = 3,
    PLAYSTATE_Playing = 4,
    PLAYSTATE_Done = 5,
  };
  // Bits of mPlayFlags.
  enum : DWORD {
    PLAYFLAG_BarkOption = 1u << 0,
    PLAYFLAG_ClaimStimuli = 1u << 1,
    PLAYFLAG_RefuseOverrides = 1u << 2,
    PLAYFLAG_HipsFocus = 1u << 3,
    PLAYFLAG_Paused = 1u << 4,
    PLAYFLAG_Looped = 1u << 5,
  };

  // The animation to play; without one the behaviour completes at its first update.
  UGloamCustomAction* mAnimation = nullptr;
  // Handed to the request.
  FString mAnimName;
  // The request it built; none before and once the request has ended.
  UGloamPawnARPlayCA* mActionRequest = nullptr;
  FVector mHipsFocusParams;
  // Upper bound of the random wait before the request is made; 0 or less: none.
  FLOAT mStartingDelay = 0.f;
  INT mStartIndex = -1;
  BYTE mPlayState = PLAYSTATE_None;
  DWORD mPlayFlags = 0;
  FLOAT mCurrentTime = 0.f;
  FLOAT mRate = 1.f;
  // Set by the custom animation behaviour: the parameters of the entry it plays.
  TArray<FName> mParameters;

  UGloamAIBehaviorPlayAnim();

  // -- Script-callable operations, in slot order ---------------------------------------------------
  SCRIPT_NATIVE(void, OnStartingDelayCompleted, ())
  SCRIPT_NATIVE(void, SetPaused, (UBOOL _bPaused))
  SCRIPT_NATIVE(void, RestartAnim, ())
  SCRIPT_NATIVE(void, StopAnim, ())
  SCRIPT_NATIVE(void, SetLoop, (UBOOL _bLooped))
  SCRIPT_NATIVE(UBOOL, GetIsLooped, ())
  SCRIPT_NATIVE(void, SetCurrentTime, (FLOAT _Time))
  SCRIPT_NATIVE(FLOAT, GetCurrentTime, ())
  SCRIPT_NATIVE(FLOAT, GetTimeLeft, ())
  SCRIPT_NATIVE(void, SetRate, (FLOAT _Rate))
  SCRIPT_NATIVE(FLOAT, GetRate, ())

  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  // Waits its random starting delay (a timer of the world's info actor) or is ready at once.
  void Start() override;
  // Stops a request that has not finished.
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL RequestBark(const TArray<FGloamAIBarkCandidate>& _Candidates) override;

  // -- Its request's course ------------------------------------------------------------------------
  void OnRequestedActionStarted(UObject* _Request) override;
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;

private:
  void OnRequestGone(UObject* _Request);
  // Builds mActionRequest from the behaviour's settings (needs mAnimation).
  void BuildRequest();
  // The actor that holds the starting-delay timer.
  AActor* GetTimerHolder() const;
};

// Plays the pawn's draw-sword animation (table entry 21) unless one is set; claims every stimulus.
class UGloamAIBehaviorDrawSword : public UGloamAIBehaviorPlayAnim {
  DECLARE_CLASS(UGloamAIBehaviorDrawSword, UGloamAIBehaviorPlayAnim, CLASS_Config, GloamGame)

public:
  void Start() override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override { return 1; }
};

// Plays the pawn's sheathe-sword animation (table entry 22) unless one is set; claims every stimulus.
class UGloamAIBehaviorSheatheSword : public UGloamAIBehaviorPlayAnim {
  DECLARE_CLASS(UGloamAIBehaviorSheatheSword, UGloamAIBehaviorPlayAnim, CLASS_Config, GloamGame)

public:
  void Start() override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) override { return 1; }
};
