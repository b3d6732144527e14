#include "GloamUIAnimation.h"

#include "GFxMovie.h"
#include "GloamUIDialogManager.h"
#include "UnClassBuilder.h"
#include "UnStringConv.h"

void SetASNumberMember(FASMemberList& List, const FString& Name, FLOAT Value) {
  FASValue Number;
  Number.Type = GFXVALUE_Number;
  Number.n = Value;
  List.Set(Name, Number);
}

UGFxObject* CreateASObjectFromMembers(const FASMemberList& List, UGFxMoviePlayer* Movie) {
  if (!Movie || List.Num() == 0) return nullptr;
  UGFxObject* Object = Movie->CreateObject(TEXT("Object"));
  ApplyASMembers(List, Object);
  return Object;
}

void ApplyASMembers(const FASMemberList& List, UGFxObject* Object) {
  if (!Object) return;
  for (FASMemberList::TConstIterator It(List); It; ++It) {
    const FASValue& Value = It.Value();
    switch (Value.Type) {
    case GFXVALUE_Number: Object->SetFloat(It.Key(), Value.n); break;
    case GFXVALUE_String: Object->SetString(It.Key(), Value.s); break;
    case GFXVALUE_Boolean: Object->SetBool(It.Key(), Value.b); break;
    default: break;
    }
  }
}

IMPLEMENT_CLASS(UGloamUIDialog) {
  PROPERTY(mDataObject);
  PROPERTY(mKind);
  PROPERTY(mTitle);
  PROPERTY(mPresentationA);
  PROPERTY(mPresentationB);
  PROPERTY(mClipClass);
  PROPERTY(mPriority);
  PROPERTY(mName);
  PROPERTY(mCallbackObject);
  PROPERTY(mCallbackFunction);
  PROPERTY(mManager);
  PROPERTY(mTitleClip);
  PROPERTY(mButtonCount);
  PROPERTY(mMinDisplayTime);
  PROPERTY_BOOL(mbMayCloseEarly);
  PROPERTY(mDisplayedTime, CPF_Transient);
  PROPERTY(mCloseResult, CPF_Transient);
  NATIVE(OnDialogButtonClicked);
}

void UGloamUIDialog::AddParameters(const FASMemberList& List) {
  for (FASMemberList::TConstIterator It(List); It; ++It) mParameters.Set(It.Key(), It.Value());
}

UGFxObject* UGloamUIDialog::Show(UGFxMoviePlayer* Movie) {
  mDataObject = CreateASObjectFromMembers(mParameters, Movie);
  return mDataObject;
}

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
  FASValue Callback;
  Callback.Type = GFXVALUE_String;
  Callback.s = TEXT("OnAnimationCompleted");
  mTweenTargets.Set(TEXT("callback"), Callback);
  mTweenObject = CreateASObjectFromMembers(mTweenTargets, Player);
  return BeginPlay(Player, Target, mTweenObject && Target && Target->IsValid());
}

void UGloamUITweenAnimation::Stop() {
  mTweenTargets.Empty();
  mTweenObject = nullptr;
  Super::Stop();
}
