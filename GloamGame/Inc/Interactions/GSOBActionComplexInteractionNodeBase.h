// The base of the complex interactions: behaviour-tree actions that take over the player's hero for
// as long as he uses the smart object (a lock, a handwheel, a search, a carried object). The node
// runs only for the player; it binds itself to the hero's 3C controller, reads the interaction
// axes every tick, smooths the free look, listens to the interactant's animations, answers the
// interaction 3C state's view questions, and undoes its binding on every exit path. Its state
// lives in a FComplexInteractionFrame on the flow's stack: the node object is shared by every run.
//
// The tree's action operations keep the code's names: OnActionStart, OnActionTick and OnActionEnd
// are the start, tick and end of the action, GetFrameType the frame kind it runs with. The hero's
// rotation control is his camera aim (UGloamCameraAimComponent).
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnRotator.h"
#include "UnScript.h"
#include "UnVector.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class FGameStateEvent;
class UAnimNotify_AnimationEvent;
class UGloamSmartObjectAnimListener;
class UGloamSmartObjectSystemComponent;

// The view limits an interaction asks of the camera, in rotator units (65536 a turn).
struct FViewLimits {
  INT PitchMin = 0;
  INT PitchMax = 0;
  INT YawMin = 0;
  INT YawMax = 0;
  // VIEWLIMITS_Set once an interaction wrote the four limits.
  DWORD Flags = 0;
};
inline constexpr DWORD VIEWLIMITS_Set = 0x1;

// The rotation-override mode kept when no override ran at the start: none of the aim's own modes,
// so that pushing it back leaves the hero's view free.
inline constexpr BYTE GSOCOMPLEX_NoRotationOverride = 4;
// The mode pushed while the player looks around, and the rate of every push.
inline constexpr BYTE GSOCOMPLEX_LookAroundOverride = 0;
inline constexpr FLOAT GSOCOMPLEX_RotationOverrideRate = 0.5f;
// Look offsets at or above this (either axis) mean the player is looking around.
inline constexpr FLOAT GSOCOMPLEX_LookThreshold = 0.0001f;
// The free look follows the peek axes with this time constant, in seconds.
inline constexpr FLOAT GSOCOMPLEX_LookTimeConstant = 1.f / 6.f;

class UGSOBActionComplexInteractionNodeBase : public UGSOBActionNode {
  DECLARE_ABSTRACT_CLASS(UGSOBActionComplexInteractionNodeBase, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_PersistentPickUp; }

  // TRUE when the node runs on no flow of the instance and the interactant is the player.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  // Binds the interaction to the hero, then OnPlayerStart.
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  // The sticks and the free look, then OnPlayerUpdate.
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  // OnPlayerExit, then the hero unbound, the look offsets zeroed and the listener taken back.
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;

  // -- The interaction's own operations --------------------------------------------------------
  // The interactant finished an animation; _Instance and _Stack are what the listener was given.
  SCRIPT_NATIVE(void, OnInteractantAnimEnd, (FName _EventName, UAnimNotify_AnimationEvent* _Notify, UObject* _Instance, UObject* _Stack))
  // Creates the frame's listener once and appends it to the object's interactant listeners (again
  // at each call).
  virtual void RegisterAnimListener(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // Asks the interactant for that animation state (only under a behaviour-tree logic).
  virtual void PlayInteractantAnimState(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FName _StateName);
  // Asks the object's mesh of the node's group for that animation state.
  virtual void PlayObjectAnimState(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FName _StateName);
  // Takes every occurrence of the frame's listener out of the object's list.
  virtual void UnregisterAnimListener(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  virtual UBOOL ProvidesViewLocation() const { return TRUE; }
  virtual UBOOL ProvidesViewRotation() const { return FALSE; }
  virtual UBOOL ProvidesViewLimits() const { return FALSE; }
  virtual UBOOL AllowsFreeLook() const { return TRUE; }
  virtual UBOOL UsesAnimListener() const { return TRUE; }
  // Whether a checkpoint taken now should bring the interaction back.
  virtual UBOOL IsInProgress(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const {
    (void)_Instance, (void)_Stack;
    return TRUE;
  }
  // Stored with such a checkpoint: whether the hero goes back where he stood before the interaction.
  virtual UBOOL GetCheckpointResumeFlag() const { return TRUE; }
  // The view offset of the interaction; _LookX and _LookY are the hero's look offsets.
  virtual FVector GetViewLocation(FVector& _OutLocation, FLOAT _DeltaTime, FLOAT& _LookX, FLOAT& _LookY, AGloamPawn_Hero* _Hero) {
    (void)_DeltaTime, (void)_LookX, (void)_LookY, (void)_Hero;
    return _OutLocation = FVector();
  }
  // The view rotation of the interaction; _HeroRotation is the hero's rotation.
  virtual FRotator GetViewRotation(FRotator& _OutRotation, FLOAT _DeltaTime, FRotator& _HeroRotation, AGloamPawn_Hero* _Hero) {
    (void)_DeltaTime, (void)_HeroRotation, (void)_Hero;
    return _OutRotation = FRotator();
  }
  // An override writes the four limits and sets VIEWLIMITS_Set.
  virtual void GetViewLimits(FViewLimits& _OutLimits) const { (void)_OutLimits; }
  // A 3C event (an input action, a pawn event) the interaction state did not handle; TRUE when
  // the interaction consumed it.
  virtual UBOOL HandlePlayerEvent(const FGameStateEvent& _Event, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorTreeInstance* _Instance) {
    (void)_Event, (void)_Stack, (void)_Instance;
    return FALSE;
  }

  // -- Helpers for the interactions -----------------------------------------------------------
  // The node's frame on that stack; null when it does not run there.
  FComplexInteractionFrame* FindPlayerFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  static AGloamPawn_Hero* GetHero(const FComplexInteractionFrame& _Frame);
  static AGloamPlayerController* GetController(const FComplexInteractionFrame& _Frame);
  // The smart object's system component that owns the instance; null for other owners.
  static UGloamSmartObjectSystemComponent* GetSystemComponent(const UGSOBehaviorTreeInstance* _Instance);
  // Whether the smart object runs a behaviour-tree logic.
  static UBOOL HasTreeLogic(const UGSOBehaviorTreeInstance* _Instance);
  // An input axis of the player ("InteractRightTrigger", ...) through his controller; 0 without one.
  static FLOAT GetInputAxis(const AGloamPlayerController* _Controller, const TCHAR* _Axis);
  // The interactant of the flow's event, as CanStart finds it.
  static IGloamSmartObjectInteractant* GetFlowInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack);

  // The carried-object nodes' entry points: an input action, and an animation event (or end), of
  // the interactant while the node runs on the instance. TRUE when the input was taken.
  UBOOL HandleInputAction(UGSOBehaviorTreeInstance* _Instance, FName _Action);
  void HandleAnimationEvent(UGSOBehaviorTreeInstance* _Instance, FName _Event, UBOOL _bAnimationEnd);
  // Asks the interactant for an animation.
  void RequestAnimation(FComplexInteractionFrame& _Frame, FName _Animation) const { _Frame.RequestedAnimation = _Animation; }
  // The node reports its end: with success the flow goes on after it and its end comes when the
  // executor ends it; a failure ends the flow, so the end runs now.
  void CompletePlayerNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bSuccess);

protected:
  virtual void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame) {
    (void)_Instance, (void)_Stack, (void)_Frame;
  }
  virtual void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FComplexInteractionFrame& _Frame,
                              FLOAT _DeltaTime) {
    (void)_Instance, (void)_Stack, (void)_Frame, (void)_DeltaTime;
  }
  virtual void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) { (void)_Instance, (void)_Frame; }
  virtual UBOOL OnInputAction(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame, FName _Action) {
    (void)_Instance, (void)_Frame, (void)_Action;
    return FALSE;
  }
  virtual void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                FComplexInteractionFrame& _Frame, FName _Event, UBOOL _bAnimationEnd) {
    (void)_Instance, (void)_Stack, (void)_Frame, (void)_Event, (void)_bAnimationEnd;
  }

private:
  void UpdateFreeLook(FComplexInteractionFrame& _Frame, FLOAT _DeltaTime) const;
  void RunExitStep(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame);
  // The main stack of the instance on which the node runs, and its frame there.
  UGSOBehaviorExecutionStack* FindRunningStack(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame*& _OutFrame) const;
};
