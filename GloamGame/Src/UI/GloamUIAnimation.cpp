/*
 * Plays UI animations on movie clips and tells a listener when each ends, either by a callback
 * from the movie or by a timeout. Play goes through BeginPlay, which registers the animation with
 * its movie player, and TickAnimation adds up the time. Both endings meet in Complete, which fires
 * the delegate and then resets the object for reuse. Groups run several children and finish when
 * the started ones are done, and screen animations also notify their screen. The settings classes
 * at the end hold configured transition values and look up offsets by screen name.
 */
#include "GloamUIAnimation.h"

#include "GloamUITweenableMoviePlayer.h"
#include "Menus/GloamUIMenuScreen.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UGloamUIAnimation) {
  CONFIG(Engine);
  PROPERTY(AnimState);
  PROPERTY(Clip);
  PROPERTY(Owner);
  PROPERTY(Duration);
  PROPERTY(Elapsed);
  PROPERTY(OnAnimFinished);
  NATIVE(OnAnimationCompleted);
}

namespace {

UGloamUITweenableMoviePlayer* TweenableOf(UObject* _Object) { return Cast<UGloamUITweenableMoviePlayer>(_Object); }

}  // namespace

void UGloamUIAnimation::SetOnAnimFinished(UObject* _Object, FName _Function) {
  OnAnimFinished.Object = _Object;
  OnAnimFinished.FunctionName = _Function;
}

void UGloamUIAnimation::OnAnimationCompleted() { Complete(); }

void UGloamUIAnimation::Complete() {
  AnimState = UIANIM_Finished;
  // Must come before Reset, which clears the delegate, the clip and the owner.
  if (OnAnimFinished.Object && OnAnimFinished.FunctionName != NAME_None)
    ProcessDelegate(FName(TEXT("OnAnimFinished")), &OnAnimFinished, nullptr);
  Reset();
}

void UGloamUIAnimation::BeginPlay() {
  AnimState = UIANIM_Playing;
  // An owner set beforehand is kept. A group's child has the group as its owner, so the cast below
  // fails and the child is not registered with the player.
  if (!Owner) Owner = GetOwner();
  if (UGloamUITweenableMoviePlayer* Player = TweenableOf(Owner)) Player->AddAnimation(this);
}

UBOOL UGloamUIAnimation::Play() {
  BeginPlay();
  return TRUE;
}

void UGloamUIAnimation::TickAnimation(FLOAT _DeltaTime) {
  // Both playing states run against the clock, so an animation whose callback fails to arrive
  // still ends. With a Duration of 0.5 and ticks of 0.2 the sum goes 0.2, 0.4, 0.6, and the third
  // tick completes it. Once the callback has come the state is idle and further ticks do nothing.
  if (AnimState != UIANIM_Playing && AnimState != UIANIM_PlayingUntilTimeOut) return;
  Elapsed += _DeltaTime;
  if (Duration <= Elapsed) Complete();
}

UObject* UGloamUIAnimation::GetOwner() const { return Clip ? TweenableOf(Clip->mMoviePlayer) : nullptr; }

void UGloamUIAnimation::Reset() {
  // Needs Owner, so it has to run before the fields are cleared.
  if (UGloamUITweenableMoviePlayer* Player = TweenableOf(Owner)) Player->RemoveAnimation(this);
  AnimState = UIANIM_Idle;
  Clip = nullptr;
  Owner = nullptr;
  Elapsed = 0.f;
  OnAnimFinished = FScriptDelegate();
}

// -- Timelines ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUITimelineAnimation) {
  CONFIG(Engine);
  PROPERTY(FrameLabel);
  PROPERTY(CallbackMember);
}

// FALSE means the timeline did not start and no callback can be expected. The state then leaves
// the ending to the timeout.
UBOOL UGloamUITimelineAnimation::Play() {
  BeginPlay();
  if (!Clip) {
    AnimState = UIANIM_PlayingUntilTimeOut;
    return FALSE;
  }
  // Installed before playback starts, so the movie finds the callback even if the label calls it
  // straight away.
  Clip->SetFunction(CallbackMember, this, FName(TEXT("OnAnimationCompleted")));
  if (Clip->GotoAndPlay(FrameLabel)) return TRUE;
  AnimState = UIANIM_PlayingUntilTimeOut;
  return FALSE;
}

UGloamUITimelineAnimation* CreateTimelineAnimation(UObject* _Outer, const FString& _FrameLabel, const FString& _CallbackMember,
                                                   UGFxObject* _Clip) {
  // Without an outer the animation lives in the transient package, so it is not saved with any
  // content.
  auto* Animation = ConstructObject<UGloamUITimelineAnimation>(_Outer ? _Outer : (UObject*)UObject::GetTransientPackage());
  Animation->FrameLabel = _FrameLabel;
  Animation->CallbackMember = _CallbackMember;
  Animation->SetClip(_Clip);
  return Animation;
}

// -- Tweens ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUITweenAnimation) {
  CONFIG(Engine);
  PROPERTY(TweenDuration);
}

UBOOL UGloamUITweenAnimation::Play() {
  UGloamUITweenableMoviePlayer* Player = Clip ? TweenableOf(Clip->mMoviePlayer) : nullptr;
  BeginPlay();
  // The extra 0.2 seconds let the tween's own callback win. A tween of 0.5 seconds times out at
  // 0.7, and only if the callback has not come by then.
  Duration = TweenDuration + 0.2f;
  SetUIDataString(TweenProperties, TEXT("callback"), TEXT("OnAnimationCompleted"));
  UGFxObject* Props = Player ? CreateUIDataObject(TweenProperties, Player) : nullptr;
  // Props exists only when Player was found, and Player only when Clip is set, so this test also
  // guards the use of Clip.
  const UBOOL bStarted = Props && TweenTo(Player, Clip, Clip->GetString(TEXT("name")), TweenDuration, Props, this);
  if (!bStarted) AnimState = UIANIM_PlayingUntilTimeOut;
  return bStarted;
}

// -- Groups ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIAnimationGroup) {
  CONFIG(Engine);
  PROPERTY(PendingCount);
  PROPERTY(Children);
  NATIVE(OnAnimationFinished);
}

void UGloamUIAnimationGroup::AddChild(UGloamUIAnimation* _Child) {
  if (!_Child) return;
  // Marks the child as run by the group, which keeps it off the movie player's list. The child's
  // finish delegate is replaced as well, so a listener set on it earlier is no longer told.
  _Child->Owner = this;
  _Child->SetOnAnimFinished(this, FName(TEXT("OnAnimationFinished")));
  Children.AddItem(_Child);
}

UBOOL UGloamUIAnimationGroup::Play() {
  BeginPlay();
  UBOOL bAllStarted = TRUE;
  // Walks a copy because a child that ends during its own Play can complete the group, and Reset
  // then empties Children in the middle of the loop.
  for (UGloamUIAnimation* Child : TArray<UGloamUIAnimation*>(Children)) {
    if (!Child) {
      AnimState = UIANIM_PlayingUntilTimeOut;
      bAllStarted = FALSE;
      continue;
    }
    Duration = Max(Duration, Child->Duration + 0.2f);
    if (Child->Play()) {
      // Children that did not start are left out of the count, since no callback is due from them.
      ++PendingCount;
    } else {
      AnimState = UIANIM_PlayingUntilTimeOut;
      bAllStarted = FALSE;
    }
  }
  return bAllStarted;
}

void UGloamUIAnimationGroup::OnAnimationFinished() { OnChildFinished(); }

void UGloamUIAnimationGroup::OnChildFinished() {
  // With three started children the count goes 3, 2, 1, 0, and only the last one completes the
  // group.
  if (--PendingCount > 0) return;
  PendingCount = 0;
  Complete();
}

UObject* UGloamUIAnimationGroup::GetOwner() const {
  // The group has no clip of its own to ask, so the first child's clip supplies the movie player.
  return Children.Num() > 0 && Children(0) ? Children(0)->GetOwner() : nullptr;
}

void UGloamUIAnimationGroup::Reset() {
  // Resetting the children also clears their delegates, so a child cut short does not report back
  // to a group that is already gone.
  for (UGloamUIAnimation*& Child : Children) {
    if (Child) Child->Reset();
    Child = nullptr;
  }
  Children.Empty();
  PendingCount = 0;
  Super::Reset();
}

// -- Screen transitions -----------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIScreenAnimation) {
  CONFIG(Engine);
  PROPERTY(ScreenMode);
  PROPERTY(Screen);
}

UBOOL UGloamUIScreenAnimation::Play() {
  if (Screen && ScreenMode == SCREENANIM_Intro) Screen->ShowAnimated();
  else if (Screen && ScreenMode == SCREENANIM_Outro) Screen->HideAnimated();
  return Super::Play();
}

void UGloamUIScreenAnimation::Complete() {
  // The screen is told first, because completing leads to Reset, which forgets Screen and
  // ScreenMode.
  if (Screen && ScreenMode == SCREENANIM_Intro) Screen->OnShowAnimationEnded();
  else if (Screen && ScreenMode == SCREENANIM_Outro) Screen->OnHideAnimationEnded();
  Super::Complete();
}

void UGloamUIScreenAnimation::Reset() {
  Screen = nullptr;
  ScreenMode = SCREENANIM_None;
  Super::Reset();
}

// -- Transition settings --------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUITransitionSettings) {
  CONFIG(Engine);
  PROPERTY_BOOL(bOverlapTransitions, CPF_Config);
  PROPERTY_BOOL(bUnloadCoveredScreens, CPF_Config);
  PROPERTY(IntroTweenType, CPF_Config);
  PROPERTY(OutroTweenType, CPF_Config);
  PROPERTY(IntroDuration, CPF_Config);
  PROPERTY(OutroDuration, CPF_Config);
}

IMPLEMENT_STRUCT(FMenuTransition, GloamGame) {
  PROPERTY(ScreenName);
  PROPERTY(Values);
}

IMPLEMENT_STRUCT(FMenuTransitionsEntry, GloamGame) {
  PROPERTY(MenuName);
  PROPERTY(Transitions);
}

IMPLEMENT_CLASS(UGloamUIMenuTransitionSettings) {
  CONFIG(UI);
  PROPERTY(MenuTransitions, CPF_Config);
  PROPERTY(MenuName, CPF_Config);
  PROPERTY(ScreenOffsets, CPF_Config);
  PROPERTY(LineOffsetSubtract, CPF_Config);
  PROPERTY(LineOffsetAdd, CPF_Config);
}

// On FALSE the output is left untouched, so a caller can keep a default in it.
UBOOL UGloamUIMenuTransitionSettings::FindTransition(FName _ScreenName, FMenuTransition& _OutTransition) const {
  for (const FMenuTransition& Transition : ScreenOffsets) {
    if (Transition.ScreenName.GetIndex() != _ScreenName.GetIndex()) continue;
    _OutTransition = Transition;
    return TRUE;
  }
  return FALSE;
}

// Brings ScreenOffsets in line with the entry for MenuName while keeping values already there. If
// the entry lists A and B and ScreenOffsets holds B and C, the result is A from the entry and B as
// it was, with C dropped. Without a matching entry nothing changes.
void UGloamUIMenuTransitionSettings::RebuildTransitions() {
  const FMenuTransitionsEntry* Entry = nullptr;
  for (const FMenuTransitionsEntry& Candidate : MenuTransitions)
    if (Candidate.MenuName == MenuName) {
      Entry = &Candidate;
      break;
    }
  if (!Entry) return;
  TArray<FMenuTransition> Rebuilt;
  for (const FMenuTransition& Transition : Entry->Transitions) {
    const FMenuTransition* Kept = nullptr;
    for (const FMenuTransition& Current : ScreenOffsets)
      if (Current.ScreenName == Transition.ScreenName) {
        Kept = &Current;
        break;
      }
    Rebuilt.AddItem(Kept ? *Kept : Transition);
  }
  // Replaced only at the end, since the search above still points into the old array.
  ScreenOffsets = Rebuilt;
}

UBOOL UGloamUIMenuTransitionSettings::FindScreenOffset(FName _ScreenName, FVector& _OutOffset) const {
  FMenuTransition Entry;
  if (!FindTransition(_ScreenName, Entry)) return FALSE;
  _OutOffset = FVector(static_cast<FLOAT>(Entry.Values[0]), static_cast<FLOAT>(Entry.Values[1]), static_cast<FLOAT>(Entry.Values[2]));
  return TRUE;
}

IMPLEMENT_CLASS(UGloamUIJournalMSTransitionSettings) {
  CONFIG(Engine);
  PROPERTY(ScreenSpacing, CPF_Config);
  PROPERTY(LevelShift, CPF_Config);
  PROPERTY(SlideScale, CPF_Config);
}
