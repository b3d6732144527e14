// The actions that run an NPC's interaction with a smart object: sleeping in it, waking another
// NPC, a scripted behaviour, dialogue and fill-in animations, and handing the interaction over to
// a ghost. Most last several frames and finish on a callback that a listener held in the action's
// frame delivers by name; the frame releases what it holds when the action ends.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "GloamNPCAudioCue.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class UAnimNotify_AnimationEvent;
struct FGloamNPCAudioCue;

class UGSOBActionAISleepingInteractionNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAISleepingInteractionNode, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return 28; }
  // A sleeper may always lie down, even while it runs elsewhere.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;

  // A cue the sleeper voiced: after the first three kind-14 barks, it repeats each as its own.
  SCRIPT_NATIVE(void, OnSOAudioCue,
                (AGloamPawn_NPC * _Source, FGloamNPCAudioCue& _Cue, UObject* _Value, UGSOBehaviorTreeInstance* _Instance,
                 UGSOBehaviorExecutionStack* _Stack))
};

// Has the NPC play its wake-up contextual action and waits for the request to end.
class UGSOBActionWakeUpOtherNPCNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionWakeUpOtherNPCNode, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return 22; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;

  SCRIPT_NATIVE(void, OnNPCRequestedActionEnded,
                (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_NATIVE(void, OnNPCRequestedActionCancelled,
                (UObject * _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack))

private:
  void OnRequestDone(UObject* _Request, UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
};

// Runs while the NPC's scripted behaviour does; the script side starts it and calls back.
class UGSOBActionScriptedNPCNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionScriptedNPCNode, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return 21; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  FString BTI_GetCategory() override;

  SCRIPT_NATIVE(void, OnNPCBehaviorEnded, (UGSOBehaviorTreeInstance * _Instance, UGSOBehaviorExecutionStack* _Stack))
  SCRIPT_NATIVE(void, OnNPCBehaviorStarted, (UGSOBehaviorTreeInstance * _Instance, UGSOBehaviorExecutionStack* _Stack))
};

// The dialogue and fill-in animations, alike but for their constants: the interactant plays the
// state named for the class, and the action ends on the animation-end notify of that name. An
// interrupted one drops its listener, so that no call reaches a stack gone by.
class UGSOBActionDialogAnimationNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDialogAnimationNode, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return 30; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
  // _Instance and _Stack are what the listener was given (its context and payload).
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
};

class UGSOBActionFillInAnimationNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionFillInAnimationNode, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return 31; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
  // _Instance and _Stack are what the listener was given (its context and payload).
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
};

// Reports the interaction's end now and hands the object's interaction slot to a ghost, so that
// the real interactant is free while the tree goes on.
class UGSOBActionReleaseInteractant : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionReleaseInteractant, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

class FNativePackageContents;
void RegisterSmartObjectNPCInteractionNatives(FNativePackageContents& P);
