// The UI's animations: one effect on one clip that reports its end (a plain timer, a timeline of
// the clip's frame labels, a tween of its properties, a group that ends when all its children have,
// a screen's intro or outro). The duration is a time-out as well: an animation ends when its effect
// calls back or when its time runs out, whichever comes first.
#pragma once

#include "GloamUIData.h"
#include "UnGFxObjects.h"
#include "UnScript.h"
#include "UnVector.h"

class UGloamUIMenuScreen;

enum EGloamUIAnimationState : BYTE {
  UIANIM_Idle = 0,
  UIANIM_Playing = 2,
  // Playing without a callback from the movie: it ends by its time-out.
  UIANIM_PlayingUntilTimeOut = 3,
  UIANIM_Finished = 4,
};

class UGloamUIAnimation : public UObject {
  DECLARE_CLASS(UGloamUIAnimation, UObject, CLASS_Config, GloamGame)

public:
  BYTE AnimState = UIANIM_Idle;
  UGFxObject* Clip = nullptr;
  // Who ticks it: its clip's movie player, or the group that holds it.
  UObject* Owner = nullptr;
  FLOAT Duration = 0.f;
  FLOAT Elapsed = 0.f;
  FScriptDelegate OnAnimFinished;

  // -- Virtual operations, in their slot order ----------------------------------------------------
  virtual void Complete();
  // TRUE when the effect started.
  virtual UBOOL Play();
  virtual void TickAnimation(FLOAT _DeltaTime);
  virtual UObject* GetOwner() const;
  // Back to idle, clip and owner let go.
  virtual void Reset();

  // The movie's (or a child's) callback: Complete.
  SCRIPT_NATIVE(void, OnAnimationCompleted, ())

  void SetClip(UGFxObject* _Clip) { Clip = _Clip; }
  void SetOnAnimFinished(UObject* _Object, FName _Function);

protected:
  // The base's start: state 2 and registration with the owner's movie player.
  void BeginPlay();
};

class UGloamUITimelineAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITimelineAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FString FrameLabel;
  // The clip's member the movie calls at the end of the sequence.
  FString CallbackMember;

  UBOOL Play() override;
};

class UGloamUITweenAnimation : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUITweenAnimation, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  FLOAT TweenDuration = 0.f;
  // The properties' targets and the tween's options ("TweenType", ...).
  NOT_REFLECTED FUIDataMap TweenProperties;

  UBOOL Play() override;
};

class UGloamUIAnimationGroup : public UGloamUIAnimation {
  DECLARE_CLASS(UGloamUIAnimationGroup, UGloamUIAnimation, CLASS_Config, GloamGame)

public:
  INT PendingCount = 0;
  TArray<UGloamUIAnimation*> Children;

  UBOOL Play() override;
  UObject* GetOwner() const override;
  // Empties the group: refill it before playing it again.
  void Reset() override;
  virtual void OnChildFinished();

  // A child's end.
  SCRIPT_NATIVE(void, OnAnimationFinished, ())
  // The child is ticked and timed by the group from now on.
  void AddChild(UGloamUIAnimation* _Child);
};

class UGloamUIScreenAnimation : public UGloamUIAnimationGroup {
  DECLARE_CLASS(UGloamUIScreenAnimation, UGloamUIAnimationGroup, CLASS_Config, GloamGame)

public:
  enum : BYTE { SCREENANIM_None = 0, SCREENANIM_Intro = 1, SCREENANIM_Outro = 2 };
  BYTE ScreenMode = SCREENANIM_None;
  UGloamUIMenuScreen* Screen = nullptr;

  UBOOL Play() override;
  void Complete() override;
  void Reset() override;
};

// A timeline animation of the clip (outer: the transient package when none).
UGloamUITimelineAnimation* CreateTimelineAnimation(UObject* _Outer, const FString& _FrameLabel, const FString& _CallbackMember,
                                                   UGFxObject* _Clip);

// -- Transition settings of the screen stacks (configuration data) -------------------------------

// What every stack reads: whether a new screen loads at once over the old one, whether covered
// screens are unloaded, and the intros' and outros' tween types and durations.
class UGloamUITransitionSettings : public UObject {
  DECLARE_CLASS(UGloamUITransitionSettings, UObject, CLASS_Config, GloamGame)

public:
  BITFIELD bOverlapTransitions : 1 = 0;
  BITFIELD bUnloadCoveredScreens : 1 = 0;
  BYTE IntroTweenType = 0;
  BYTE OutroTweenType = 0;
  FLOAT IntroDuration = 0.f;
  FLOAT OutroDuration = 0.f;
};

// A screen's slide offset (unit directions: X right, Y up, Z depth).
struct FMenuTransition {
  FName ScreenName;
  INT Values[3] = {0, 0, 0};
};
DECLARE_STRUCT(FMenuTransition)

struct FMenuTransitionsEntry {
  FName MenuName;
  TArray<FMenuTransition> Transitions;
};
DECLARE_STRUCT(FMenuTransitionsEntry)

// The default and the line stacks' settings: per-screen slide offsets and the line layout's
// vertical corrections.
class UGloamUIMenuTransitionSettings : public UGloamUITransitionSettings {
  DECLARE_CLASS(UGloamUIMenuTransitionSettings, UGloamUITransitionSettings, CLASS_Config, GloamGame)

public:
  TArray<FMenuTransitionsEntry> MenuTransitions;
  FName MenuName;
  TArray<FMenuTransition> ScreenOffsets;
  FLOAT LineOffsetSubtract = 0.f;
  FLOAT LineOffsetAdd = 0.f;

  // The first entry of the screen (the name's number is not compared); FALSE, the record
  // untouched, when none.
  UBOOL FindTransition(FName _ScreenName, FMenuTransition& _OutTransition) const;
  UBOOL FindScreenOffset(FName _ScreenName, FVector& _OutOffset) const;
  // The editor's rebuild of ScreenOffsets from MenuName's entry: the entry's screens in its
  // order, each keeping the values it has already.
  void RebuildTransitions();
};

// A screen with sub-screens beside its list places them side by side and slides its content.
class UGloamUIJournalMSTransitionSettings : public UGloamUITransitionSettings {
  DECLARE_CLASS(UGloamUIJournalMSTransitionSettings, UGloamUITransitionSettings, CLASS_Config, GloamGame)

public:
  FLOAT ScreenSpacing = 0.f;
  FLOAT LevelShift = 0.f;
  FLOAT SlideScale = 1.f;
};
