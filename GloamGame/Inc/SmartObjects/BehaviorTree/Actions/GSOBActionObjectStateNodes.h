// The actions that change the state of the object their tree runs on: its light, access, fuel and
// NPC switch (bool properties its listeners and level script hear of), its hit and element areas,
// targeting hotspots, level-streaming volume, a mesh's physic-reaction settings, its navigation
// obstacle and its elemental sensors. Each does its work as it starts and completes at once.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "GloamSoundManager.h"
#include "UnString.h"

class UPhysicReactionBehavior;

// The toggles' modes ("SOLightValueAction", "SOAccessValueAction", ...): the negation of the
// current value, on, off; any other value changes nothing.
enum : BYTE {
  GSOTOGGLE_Toggle = 0,
  GSOTOGGLE_On = 1,
  GSOTOGGLE_Off = 2,
};

// A sound the AI hears: whether it is raised, how far it carries and its kind.
class UGloamAudioCueDescription : public UObject {
  DECLARE_CLASS(UGloamAudioCueDescription, UObject, 0, GloamGame)

public:
  BITFIELD mEnabled : 1 = 0;
  FLOAT mRadius = 0.f;
  BYTE mKind = 0;
};

// The sound event of _Cue (its values zero without one) raised by _Source at its location (unset
// without a source), announced through the running game's sound manager; nothing without one.
SoundEventRecord MakeAudioCueRecord(const UGloamAudioCueDescription* _Cue, AActor* _Source);
void RaiseAudioCue(const UGloamAudioCueDescription* _Cue, AActor* _Source);

class UGSOBActionToggleLightNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleLightNode, UGSOBActionNode, 0, GloamGame)

public:
  // None: an extinguished light raises no cue.
  UGloamAudioCueDescription* mExtinguishAudioCue = nullptr;
  BYTE mLightAction = GSOTOGGLE_Toggle;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;

private:
  // A hit or a request put it out: the first time counts for the statistics, every time the AI
  // hears it.
  void OnExtinguished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FName _Group) const;
};

class UGSOBActionToggleAccessNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleAccessNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mAccessAction = GSOTOGGLE_Toggle;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionToggleFuelingNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleFuelingNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mFuelingAction = GSOTOGGLE_Toggle;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// An NPC operates a switch: "mToggled" is set first, then "mIsEnabled" follows the mode.
class UGSOBActionToggleSwitchNPCNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleSwitchNPCNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mSwitchAction = GSOTOGGLE_Toggle;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionToggleHitAreaNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleHitAreaNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mHitAreaAction = GSOTOGGLE_Toggle;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// mAreaFlags: bit 0 enables the area; bit 1 gives it mElementType (else type 4).
enum : BYTE {
  GSOELEMAREA_Enable = 0x1,
  GSOELEMAREA_UseType = 0x2,
};

class UGSOBActionToggleElementInteractionAreaNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleElementInteractionAreaNode, UGSOBActionNode, 0, GloamGame)

public:
  BYTE mAreaFlags = 0;
  // "ElementalVolumeType".
  BYTE mElementType = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionToggleHotspot : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleHotspot, UGSOBActionNode, 0, GloamGame)

public:
  FName mHotspotName;
  BITFIELD mEnable : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionToggleStreamingVolumeNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionToggleStreamingVolumeNode, UGSOBActionNode, 0, GloamGame)

public:
  // Set: the volume streams; clear: it is disabled.
  BITFIELD mVolumeState : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionSetPhysicReactionNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetPhysicReactionNode, UGSOBActionNode, 0, GloamGame)

public:
  UPhysicReactionBehavior* mPhysicReactionSettings = nullptr;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionSetDynamicAvoidanceNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetDynamicAvoidanceNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mEnable : 1 = 0;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionSetupElementalSensorNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetupElementalSensorNode, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mEnable : 1 = 0;
  FName mSensorName;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

void RegisterSmartObjectObjectStateNatives(FNativePackageContents& P);
