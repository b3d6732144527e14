// The pin-and-tumbler lock: the hero picks it on a visual actor shown in front of him (the lock
// body with its pick, up to seven tumbler meshes and an end mesh). The stick slides the pick from
// tumbler to tumbler while it is lowered and raises it under the current one; torsion with the
// key pin's top in the shear band sets the tumbler, torsion outside it builds fail progress and
// costs an attempt once the fail animation has played. The lock's progress lives in the same
// smart-object properties as the older lock-picking node's, so either resumes what the other left.
#pragma once

#include "GSOBActionComplexInteractionNodeBase.h"
#include "GSOPicklockFrame.h"

class AGSOPickLockGameplayActor;
class FNativePackageContents;
class UAkEvent;
class UAnimNotify_AnimationEvent;
class UGloamAudioCueDescription;
class UGloamLockPickAudioSettings;
class UGSOConfigDataPickingLockInstance;
class UGSOGameplaySettingsPicklock;
class USkeletalMeshComponent;
struct FGSOPicklockSetting;

// The pick counts as lowered below this height (0 lowest, 1 highest): only then does it slide.
inline constexpr FLOAT PINLOCK_LoweredHeight = 0.01f;
// The game parameters of the pin lock's sounds: the pick's slide and the key pin's movement.
inline constexpr DWORD PINLOCK_PickSlideRTPC = 0x0CB2BA45;
inline constexpr DWORD PINLOCK_PinMovementRTPC = 0x91058145;
// The key pin's click threshold of a lock without audio settings.
inline constexpr FLOAT PINLOCK_DefaultPinClickThreshold = 0.7f;
// The mesh effect that highlights a tumbler.
inline constexpr INT PINLOCK_HighlightEffect = 12;

// The pose the lock shows on a tick: the pick's height (0 lowest, 1 highest, read back from the
// main mesh) and tumbler 0's shear band, in the lock's frame.
struct FPinLockPose {
  FLOAT Height = 0.f;
  FLOAT BandBottom = 0.f;
  FLOAT BandTop = 0.f;
  FLOAT BandMid = 0.f;
};

class UGSOBActionPicklockingNewPlayerNode : public UGSOBActionComplexInteractionNodeBase {
  DECLARE_CLASS(UGSOBActionPicklockingNewPlayerNode, UGSOBActionComplexInteractionNodeBase, 0, GloamGame)

public:
  // Seconds over which a tumbler's highlight fades in when its key pin enters the shear band, and
  // out again.
  FLOAT mHighlightFadeInTime = 0.f;
  FLOAT mHighlightFadeOutTime = 0.f;
  // Sent to the AI from the lock when the attempts run out.
  UGloamAudioCueDescription* mOutOfAttemptsAIEvent = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Picklock; }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The stick moves the pick, not the view.
  UBOOL AllowsFreeLook() const override { return FALSE; }
  // Until the lock is open.
  UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override;
  // The visual actor ended an animation (set, fail or opening): the picking goes on. _Instance and
  // _Stack are what the listener was given.
  SCRIPT_NATIVE(void, OnPicklockVisualActorAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))

  // The node's frame on that stack; null when it does not run there.
  FPicklockFrame* FindPicklockFrame(const UGSOBehaviorExecutionStack* _Stack) const;

  // -- The lock's data, for the node and its pin step ------------------------------------------
  // The frame's lock instance, its gameplay settings and the settings entry it names (null when
  // the list has none of that id); FALSE when the instance or the settings are missing.
  static UBOOL GetPinLockData(const FPicklockFrame& _Frame, UGSOConfigDataPickingLockInstance*& _OutInstance,
                              UGSOGameplaySettingsPicklock*& _OutSettings, const FGSOPicklockSetting*& _OutSetting);
  // The settings entry of the frame's lock; an empty entry when there is none.
  static const FGSOPicklockSetting& GetPinLockSetting(const FPicklockFrame& _Frame);
  // The frame's visual actor while it is a live picklock visual actor.
  static AGSOPickLockGameplayActor* GetVisualActor(const FPicklockFrame& _Frame);
  // Posts an event on the hero pawn through the audio device; nothing without either or the event.
  static void PostPinLockEvent(UAkEvent* _Event);
  // A game parameter for every game object, at once.
  static void SetPinLockRTPC(DWORD _Id, FLOAT _Value);
  // The threshold the key pin's click crosses downward; 0.7 without audio settings.
  static FLOAT GetPinClickThreshold(const UGloamLockPickAudioSettings* _Audio);
  // The pick's height and the shear band as the visual actor's meshes stand now.
  static FPinLockPose ReadPose(const FPicklockFrame& _Frame, const AGSOPickLockGameplayActor* _Actor);

  // -- The steps of a tick, in the order the tick runs them --------------------------------------
  void PickingTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FPicklockFrame& _Frame,
                   const FGSOPicklockSetting& _Setting, const UGSOGameplaySettingsPicklock& _Settings, FLOAT _DeltaTime);
  // The pick slides to the nearest locked tumbler in the stick's direction, at its slide speed.
  void SlideStep(FPicklockFrame& _Frame, const UGSOGameplaySettingsPicklock& _Settings, FLOAT _DeltaTime) const;
  // Torsion builds set or fail progress; the stick raises the pick toward its height target.
  void PickingStep(FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting, const UGSOGameplaySettingsPicklock& _Settings,
                   const FPinLockPose& _Pose, UBOOL _bAtTarget, UBOOL _bFocus, FLOAT _ToleranceFactor, FLOAT _DeltaTime) const;
  // The visual actor animates at real speed while the world is slowed.
  void UpdateTimeCompensation(AGSOPickLockGameplayActor* _Actor) const;
  // The attempts ran out: the sound, and the AI hears it from the lock.
  void OutOfAttemptsStep(UGSOBehaviorTreeInstance* _Instance, const UGSOGameplaySettingsPicklock& _Settings) const;
  void AnimationStep(const FPicklockFrame& _Frame, const FGSOPicklockSetting& _Setting) const;
  // The lock's progress into its properties.
  void SaveStep(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, const FPicklockFrame& _Frame);
};

void RegisterSmartObjectPicklockingNewNatives(FNativePackageContents& P);
