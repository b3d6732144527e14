// The UI's animations: timelines, groups and tweens that a movie player runs.
#pragma once

#include "Broadcast/BroadcastMessage.h"
#include "GloamUIData.h"
#include "GloamUITweenableMoviePlayer.h"
#include "UnGFxObjects.h"
#include "UnMap.h"
#include "UnScript.h"



enum EGloamUIAnimationState : BYTE {
  UIANIM_Idle = 0,
  UIANIM_Playing = 2,
  // Started, but the movie or a child animation refused; it still completes at its time-out.
  UIANIM_StartRefused = 3,
  UIANIM_Completed = 4,
};

class UGloamUITweenableMoviePlayer;

class UGloamUIAnimation : public UObject {
  DECLARE_CLASS(UGloamUIAnimation, UObject, CLASS_Config, GloamGame)

public:
  BYTE mState = UIANIM_Idle;
  UGFxObject* mTarget = nullptr;
  UGFxMoviePlayer* mMoviePlayer = nullptr;
  FLOAT mTimeOut = 0.f;
  FLOAT mElapsedTime = 0.f;
  FScriptDelegate mCompletionDelegate;

  // Completion: state 4, the delegate (as "OnAnimFinished") when bound, then Stop. The movie's
  // tween calls it back by name.
  SCRIPT_NATIVE(void, OnAnimationCompleted, ())
  // Starts on the player; FALSE when the animation could not start (it then still times out).
  virtual UBOOL Play(UGFxMoviePlayer* Player, UGFxObject* Target);
  // Advances the elapsed time while playing and completes at the time-out.
  virtual void TickAnimation(FLOAT DeltaTime);
  virtual UGFxMoviePlayer* GetMoviePlayer() const { return mMoviePlayer; }
  // Leaves the player's running list and goes back to idle, unbound.
  virtual void Stop();

protected:
  // The base play's bookkeeping: the player's running list, the state, the references.
  UBOOL BeginPlay(UGFxMoviePlayer* Player, UGFxObject* Target, UBOOL bStarted);
};

class UGloamUITimelineAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITimelineAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FString mStartLabel;
  FString mEndLabel;
};

class UGloamUIAnimationGroup : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUIAnimationGroup, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  TArray<UGloamUIAnimation*> mAnimations;
};

class UGloamUIScreenAnimation : public UGloamUIAnimationGroup {
  DECLARE_CLASS(UGloamUIScreenAnimation, UGloamUIAnimationGroup, CLASS_Config, GloamGame)
};

class UGloamUITweenAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITweenAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FLOAT mTweenDuration = 0.f;
  // Filled by the screen before play ("TweenType", "x", "y", ...).
  NOT_REFLECTED FUIDataMap mTweenTargets;
  // The ActionScript object the last play built from the targets.
  UGFxObject* mTweenObject = nullptr;

  // Adds "callback" = "OnAnimationCompleted" and builds the tween's object from the targets.
  UBOOL Play(UGFxMoviePlayer* Player, UGFxObject* Target) override;
  // The base stop, after the targets are emptied.
  void Stop() override;
};
