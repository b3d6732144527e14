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
  if (UGloamUITweenableMoviePlayer* Tweenable = Cast<UGloamUITweenableMoviePlayer>(Player))
    Tweenable->mRunningAnimations.AddItem(this);
  return bStarted;
}

UBOOL UGloamUIAnimation::Play(UGFxMoviePlayer* Player, UGFxObject* Target) {
  return BeginPlay(Player, Target, Player && Target && Target->IsValid());
}

void UGloamUIAnimation::Tick(FLOAT DeltaTime) {
  if (mState != UIANIM_Playing && mState != UIANIM_StartRefused) return;
  mElapsedTime += DeltaTime;
  if (mElapsedTime >= mTimeOut) OnAnimationCompleted();
}

void UGloamUIAnimation::Stop() {
  if (UGloamUITweenableMoviePlayer* Tweenable = Cast<UGloamUITweenableMoviePlayer>(mMoviePlayer))
    Tweenable->RemoveRunningAnimation(this);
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

IMPLEMENT_CLASS(UGloamUITweenableMoviePlayer) { PROPERTY(mRunningAnimations); }

INT UGloamUITweenableMoviePlayer::RemoveRunningAnimation(UGloamUIAnimation* Animation) {
  return mRunningAnimations.RemoveItem(Animation);
}

void UGloamUITweenableMoviePlayer::TickAnimations(FLOAT DeltaTime) {
  // A copy: completing stops the animation, which takes it off the list.
  const TArray<UGloamUIAnimation*> Running = mRunningAnimations;
  for (UGloamUIAnimation* Animation : Running)
    if (Animation && mRunningAnimations.ContainsItem(Animation)) Animation->Tick(DeltaTime);
  TickTweens(DeltaTime);
}

void UGloamUITweenableMoviePlayer::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamUITween& Tween : mTweens)
    if (Tween.Clip) ObjectArray.AddItem(Tween.Clip);
  for (const FCallback& Callback : mTweenCallbacks)
    if (Callback.Listener) ObjectArray.AddItem(Callback.Listener);
}

FString GetTweenEaseName(BYTE _Ease) {
  static const TCHAR* const Names[] = {TEXT("linear"),      TEXT("easeInQuad"), TEXT("easeOutQuad"), TEXT("easeInOutQuad"),
                                       TEXT("easeInCubic"), TEXT("easeOutCubic"), TEXT("easeInOutCubic")};
  return _Ease < ARRAY_COUNT(Names) ? FString(Names[_Ease]) : FString(TEXT("linear"));
}

namespace {

// The clip member a tweenable property moves, and the factor its value is given in.
UBOOL TweenMember(const FString& _Property, FString& _OutMember, FLOAT& _OutFactor) {
  _OutFactor = 1.f;
  if (_Property == TEXT("x") || _Property == TEXT("y") || _Property == TEXT("z") || _Property == TEXT("alpha") ||
      _Property == TEXT("rotation")) {
    _OutMember = _Property;
    return TRUE;
  }
  _OutFactor = 100.f;
  if (_Property == TEXT("scaleX")) _OutMember = TEXT("_xscale");
  else if (_Property == TEXT("scaleY")) _OutMember = TEXT("_yscale");
  else return FALSE;
  return TRUE;
}

FLOAT ReadTweenMember(UGFxObject* _Clip, const FString& _Member) {
  if (_Member == TEXT("_xscale")) return _Clip->GetXScale();
  if (_Member == TEXT("_yscale")) return _Clip->GetYScale();
  if (_Member == TEXT("alpha")) return _Clip->GetAlpha();
  return _Clip->GetFloat(_Member);
}

}  // namespace

UBOOL TweenObject(UGloamUITweenableMoviePlayer* _Player, UGFxObject* _Clip, const FString& /*_ClipPath*/, FLOAT _Duration,
                  UGFxObject* _Params, UObject* _Listener) {
  if (!_Player || !_Clip || !_Clip->IsValid() || !_Params || !_Params->GetValue()) return FALSE;
  const INT Request = ++_Player->mLastTweenRequest;
  const FString Ease = _Params->GetString(TEXT("TweenType"));
  INT Made = 0;
  for (const auto& Member : _Params->GetValue()->GetMembers()) {
    if (Member.second.Type != GFXVALUE_Number && Member.second.Type != GFXVALUE_Integer) continue;
    FString Target;
    FLOAT Factor;
    if (!TweenMember(appFromWide(Member.first), Target, Factor)) continue;
    FGloamUITween Tween;
    Tween.Clip = _Clip;
    Tween.Member = Target;
    Tween.From = ReadTweenMember(_Clip, Target);
    Tween.To = (Member.second.Type == GFXVALUE_Integer ? (FLOAT)Member.second.Integer : Member.second.Number) * Factor;
    Tween.Duration = _Duration;
    Tween.Ease = Ease.IsEmpty() ? FString(TEXT("linear")) : Ease;
    Tween.Request = Request;
    _Player->mTweens.AddItem(Tween);
    ++Made;
  }
  if (Made == 0) return FALSE;
  const FString Callback = _Params->GetString(TEXT("callback"));
  if (!Callback.IsEmpty() && _Listener) {
    UGloamUITweenableMoviePlayer::FCallback Entry;
    Entry.Request = Request;
    Entry.Listener = _Listener;
    Entry.Function = FName(*Callback);
    _Player->mTweenCallbacks.AddItem(Entry);
  }
  return TRUE;
}

void UGloamUITweenableMoviePlayer::TickTweens(FLOAT DeltaTime) {
  if (mTweens.Num() == 0) return;
  TArray<INT> Ended;
  for (INT Index = 0; Index < mTweens.Num(); ++Index) {
    FGloamUITween& Tween = mTweens(Index);
    Tween.Elapsed += DeltaTime;
    const FLOAT Alpha = Tween.Duration > 0.f ? Min(Tween.Elapsed / Tween.Duration, 1.f) : 1.f;
    if (Tween.Clip && Tween.Clip->IsValid()) {
      const FLOAT Value = Tween.From + (Tween.To - Tween.From) * Alpha;
      if (Tween.Member == TEXT("alpha")) Tween.Clip->SetAlpha(Value);
      else Tween.Clip->SetFloat(Tween.Member, Value);
    }
    if (Alpha >= 1.f) Ended.AddUniqueItem(Tween.Request);
  }
  for (INT Index = mTweens.Num() - 1; Index >= 0; --Index)
    if (mTweens(Index).Elapsed >= mTweens(Index).Duration) mTweens.Remove(Index);
  for (const INT Request : Ended) {
    UBOOL bLeft = FALSE;
    for (const FGloamUITween& Tween : mTweens) bLeft |= Tween.Request == Request;
    if (bLeft) continue;
    for (INT Index = 0; Index < mTweenCallbacks.Num(); ++Index) {
      if (mTweenCallbacks(Index).Request != Request) continue;
      const FCallback Callback = mTweenCallbacks(Index);
      mTweenCallbacks.Remove(Index);
      UFunction* Function = Callback.Listener ? Callback.Listener->FindFunction(Callback.Function) : nullptr;
      if (Function) Callback.Listener->ProcessEvent(Function, nullptr);
      break;
    }
  }
}
