#include "GloamUIAnimation.h"

#include "GFxMovie.h"
#include "GloamUIDialogManager.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

IMPLEMENT_CLASS(UGloamUIAnimation) {
  CONFIG(Engine);
  PROPERTY(mState);
  PROPERTY(mTarget);
  PROPERTY(mMoviePlayer);
  PROPERTY(mTimeOut);
  PROPERTY(mElapsedTime);
  PROPERTY(mCompletionDelegate);
  NATIVE(OnAnimationCompleted);
}

void UGloamUIAnimation::OnAnimationCompleted() {
  mState = UIANIM_Completed;
  if (mCompletionDelegate.Object && mCompletionDelegate.FunctionName != NAME_None)
    ProcessDelegate(FName(TEXT("OnAnimFinished")), &mCompletionDelegate, nullptr);
  Stop();
}

UBOOL UGloamUIAnimation::BeginPlay(UGFxMoviePlayer* Player, UGFxObject* Target, UBOOL bStarted) {
  mMoviePlayer = Player;
  mTarget = Target;
  mElapsedTime = 0.f;
  mState = bStarted ? UIANIM_Playing : UIANIM_StartRefused;
  if (UGloamUITweenableMoviePlayer* Tweenable = Cast<UGloamUITweenableMoviePlayer>(Player)) Tweenable->AddAnimation(this);
  return bStarted;
}

UBOOL UGloamUIAnimation::Play(UGFxMoviePlayer* Player, UGFxObject* Target) {
  return BeginPlay(Player, Target, Player && Target && Target->IsValid());
}

void UGloamUIAnimation::TickAnimation(FLOAT DeltaTime) {
  if (mState != UIANIM_Playing && mState != UIANIM_StartRefused) return;
  mElapsedTime += DeltaTime;
  if (mElapsedTime >= mTimeOut) OnAnimationCompleted();
}

void UGloamUIAnimation::Stop() {
  if (UGloamUITweenableMoviePlayer* Tweenable = Cast<UGloamUITweenableMoviePlayer>(mMoviePlayer))
    Tweenable->RemoveAnimation(this);
  mState = UIANIM_Idle;
  mTarget = nullptr;
  mMoviePlayer = nullptr;
  mElapsedTime = 0.f;
  mCompletionDelegate = FScriptDelegate();
}

IMPLEMENT_CLASS(UGloamUITimelineAnimation) {
  CONFIG(Engine);
  PROPERTY(mStartLabel);
  PROPERTY(mEndLabel);
}

IMPLEMENT_CLASS(UGloamUIAnimationGroup) {
  CONFIG(Engine);
  PROPERTY(mAnimations);
}

IMPLEMENT_CLASS(UGloamUIScreenAnimation) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamUITweenAnimation) {
  CONFIG(Engine);
  PROPERTY(mTweenDuration);
  PROPERTY(mTweenObject);
}

UBOOL UGloamUITweenAnimation::Play(UGFxMoviePlayer* Player, UGFxObject* Target) {
  SetUIDataString(mTweenTargets, TEXT("callback"), TEXT("OnAnimationCompleted"));
  mTweenObject = CreateUIDataObject(mTweenTargets, Player);
  return BeginPlay(Player, Target, mTweenObject && Target && Target->IsValid());
}

void UGloamUITweenAnimation::Stop() {
  mTweenTargets.Empty();
  mTweenObject = nullptr;
  Super::Stop();
}
