// The hero's way into and out of a smart object's use. The approach node walks and turns him to the
// action's interaction point while his approach animation plays, aims his view, changes his field
// of view, blinds him briefly, lifts his eyes and places his hands; the exit node undoes it and
// gives him back his locomotion. Each runs a timeline of phases laid out from the action entry's
// approach or exit record and scaled to the hero's animation; a phase fires once when its start is
// reached, and the node completes once the timeline's end is reached and the animation has ended.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Interactions/GSOApproachExitFrames.h"
#include "UnScript.h"

class FArchive;
class UAnimNotify_AnimationEvent;
struct FGSOApproachRecord;
struct FGSOExitRecord;

// Bits of UGSOBActionInteractantPlayerApproachPlayAnim::mApproachFlags.
enum : DWORD {
  // What data older than licensee version 30 held instead of mLookAtMode.
  GSOAPPROACH_LegacyLookAt = 0x1,
  GSOAPPROACH_AbortOnDrift = 0x2,
  GSOAPPROACH_Rotate = 0x4,
  GSOAPPROACH_KeepApproachSide = 0x8,
  GSOAPPROACH_RelativeToObject = 0x10,
};

// Bits of UGSOBActionInteractantPlayerExit::mExitFlags.
enum : DWORD {
  GSOEXIT_HandsToHero = 0x1,
  GSOEXIT_SetLocomotion = 0x2,
};

class UGSOBActionInteractantPlayerApproachPlayAnim : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInteractantPlayerApproachPlayAnim, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  // The hero's animation state, and the animation whose length scales the timeline.
  FName mAnimId;
  DWORD mApproachFlags = 0;
  INT mLookAtMode = 0;
  // Entries of the group's look-at and field-of-view configuration data.
  FName mLookAtName;
  FName mFOVName;

  INT GetFrameType() const override { return GSOFRAME_PlayerApproach; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
  void Serialize(FArchive& Ar) override;
  FString BTI_GetCategory() override { return FString(TEXT("Interactant: Player")); }
  // Sets the frame's animation-ended bit for an end notify of mAnimId while the node is the flow's
  // active node.
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))

  FGSOPlayerApproachFrame* FindApproachFrame(const UGSOBehaviorExecutionStack* _Stack) const;

private:
  void PrepareTimeline(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOPlayerApproachFrame& _Frame) const;
  void FirePhase(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOPlayerApproachFrame& _Frame, INT _Phase);
};

class UGSOBActionInteractantPlayerExit : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionInteractantPlayerExit, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  FName mAnimId;
  DWORD mExitFlags = 0;
  // The hero's locomotion mode at the end (GSOEXIT_SetLocomotion).
  INT mLocomotion = 0;
  FName mFOVName;

  INT GetFrameType() const override { return GSOFRAME_PlayerExit; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override { return FString(TEXT("Interactant: Player")); }
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))

  FGSOPlayerExitFrame* FindExitFrame(const UGSOBehaviorExecutionStack* _Stack) const;

private:
  void PrepareTimeline(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOPlayerExitFrame& _Frame) const;
  void FirePhase(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOPlayerExitFrame& _Frame, INT _Phase);
};

// -- The timelines, apart from the world ----------------------------------------------------------
// In place (no approach data): every phase at 0, phases 2, 3, 4, 6 and 7 as long as the animation
// (1 s when it has no length), the blind none.
void LayOutInPlaceApproach(FGSOPlayerApproachFrame& _Frame, FLOAT _AnimLength);
// From the record, scaled so that its animation keys span the animation when _bScaleByAnim.
void LayOutPositionedApproach(FGSOPlayerApproachFrame& _Frame, const FGSOApproachRecord& _Record, FLOAT _AnimLength, UBOOL _bScaleByAnim);
// The time the walk-up takes longer for a hero _Distance away (horizontally) who must turn _YawDelta
// (rotator units) at the given pace and turn rate (degrees per second): at most the record's
// maximum duration less the completion, never below 0; a pace or rate of 0 adds nothing for it.
FLOAT ComputeApproachStretch(const FGSOApproachRecord& _Record, FLOAT _Completion, FLOAT _Distance, FLOAT _Speed, INT _YawDelta,
                             FLOAT _TurnRate);
// The stretch moves every phase but the move (which starts at once and lasts the longer) later.
void ApplyApproachStretch(FGSOPlayerApproachFrame& _Frame, FLOAT _Stretch);
void LayOutInPlaceExit(FGSOPlayerExitFrame& _Frame, FLOAT _AnimLength);
void LayOutTimedExit(FGSOPlayerExitFrame& _Frame, const FGSOExitRecord& _Record, FLOAT _AnimLength, UBOOL _bAnimValid);

class FNativePackageContents;
void RegisterApproachExitNatives(FNativePackageContents& P);
