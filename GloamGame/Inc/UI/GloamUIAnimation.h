// Named values handed to the UI kit's movies (ActionScript member lists), the dialogs that carry
// them, and the UI's animations: timelines, groups and tweens that a movie player runs.
#pragma once

#include "UnGFxObjects.h"
#include "UnMap.h"
#include "UnScript.h"

// Member name to value; a name is there at most once, iteration follows insertion.
typedef TMap<FString, FASValue> FASMemberList;

// Adds (or replaces) a number member; its text stays empty.
void SetASNumberMember(FASMemberList& List, const FString& Name, FLOAT Value);
// An ActionScript "Object" holding the members; none without a movie or without a member, in
// which case the movie is not asked for anything.
UGFxObject* CreateASObjectFromMembers(const FASMemberList& List, UGFxMoviePlayer* Movie);
// Sets the number, string and boolean members on the object in list order; other types (integers
// included) are skipped. Nothing without an object.
void ApplyASMembers(const FASMemberList& List, UGFxObject* Object);

// The bus channel on which a UI dialog's closing goes out (only while the channel has subscribers).
inline constexpr INT BROADCAST_UIDialogClosed = 0x06060001;

class UGloamUIDialog : public UObject {
  DECLARE_CLASS(UGloamUIDialog, UObject, 0, GloamGame)

public:
  // Becomes the dialog's ActionScript data object when it is shown.
  NOT_REFLECTED FASMemberList mParameters;
  // The data object the movie was given when the dialog was shown last.
  UGFxObject* mDataObject = nullptr;

  // Copies every member in, replacing the values of names already there.
  void AddParameters(const FASMemberList& List);
  // Hands the parameters to the movie as the dialog's data object (none without parameters).
  UGFxObject* Show(UGFxMoviePlayer* Movie);
};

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
  virtual void Tick(FLOAT DeltaTime);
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
  NOT_REFLECTED FASMemberList mTweenTargets;
  // The ActionScript object the last play built from the targets.
  UGFxObject* mTweenObject = nullptr;

  // Adds "callback" = "OnAnimationCompleted" and builds the tween's object from the targets.
  UBOOL Play(UGFxMoviePlayer* Player, UGFxObject* Target) override;
  // The base stop, after the targets are emptied.
  void Stop() override;
};

// A movie player that knows the UI animations running on it.
class UGloamUITweenableMoviePlayer : public UGFxMoviePlayer {
  DECLARE_CLASS(UGloamUITweenableMoviePlayer, UGFxMoviePlayer, CLASS_Transient, GloamGame)

public:
  TArray<UGloamUIAnimation*> mRunningAnimations;

  // Removes every occurrence, keeping the others' order; how many were removed.
  INT RemoveRunningAnimation(UGloamUIAnimation* Animation);
  // Ticks the running animations (one may stop itself, and others, while ticking).
  void TickAnimations(FLOAT DeltaTime);
};
