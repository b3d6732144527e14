/*
 * Runs a player's interaction with a smart object as one action of a behaviour tree. The node
 * object keeps no state for a run: the hero, the controller, the stick values and the anim
 * listener sit in a frame on the execution stack, and each entry point looks that frame up first.
 * Start fills the frame and links the node to the hero's 3C controller, each tick reads the sticks
 * and steers the free look before the subclass hook runs, and the end undoes the links. Input and
 * animation events arrive with only the tree instance, so the running stack is searched for. Hooks
 * can run the tree, which is why a frame pointer is fetched again after them.
 */
#include "GSOBActionComplexInteractionNodeBase.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "GloamActionMapManager.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"

// The anim listener's delegate is bound by name, so this entry and the string in
// RegisterAnimListener have to stay the same.
IMPLEMENT_CLASS(UGSOBActionComplexInteractionNodeBase) { NATIVE(OnInteractantAnimEnd); }

namespace {

// A missing hero or manager gives null, so callers need only test the result.
FGloam3CController* Get3CController(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager ? Manager->Controller : nullptr;
}

// The profile's look inversion: its horizontal and vertical options.
BYTE GetLookInversion() {
  // Without a platform manager no flag is set and neither look axis is flipped.
  UPlatformManager* Platform = UPlatformManager::Get();
  return Platform ? Platform->GetProfileSettingsData().GetInvertFlags() : 0;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Look-ups.

FComplexInteractionFrame* UGSOBActionComplexInteractionNodeBase::FindPlayerFrame(const UGSOBehaviorExecutionStack* _Stack) const {
  // A null stack, a stack without a frame for this node and a frame of another kind all give null,
  // which callers read as "not running here". The kind must be compared before the static_cast,
  // since the cast itself checks nothing.
  FGSOBehaviorFrame* Frame = _Stack ? _Stack->FindFrameForNode(this) : nullptr;
  // Every kind of an interaction's frame begins with the base frame: the node's own kind is the
  // one it pushed.
  return Frame && Frame->GetKind() == GetFrameType() ? static_cast<FComplexInteractionFrame*>(Frame) : nullptr;
}

AGloamPawn_Hero* UGSOBActionComplexInteractionNodeBase::GetHero(const FComplexInteractionFrame& _Frame) {
  return Cast<AGloamPawn_Hero>(_Frame.Hero);
}

AGloamPlayerController* UGSOBActionComplexInteractionNodeBase::GetController(const FComplexInteractionFrame& _Frame) {
  return Cast<AGloamPlayerController>(_Frame.Controller);
}

UGloamSmartObjectSystemComponent* UGSOBActionComplexInteractionNodeBase::GetSystemComponent(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// A missing controller or action map reads as 0, the same as a centred stick, so the update code
// needs no case for it.
FLOAT UGSOBActionComplexInteractionNodeBase::GetInputAxis(const AGloamPlayerController* _Controller, const TCHAR* _Axis) {
  UGloamActionMapManager* Map = _Controller ? _Controller->mActionMapManager : nullptr;
  return Map ? Map->GetAnalogAction(FName(_Axis)) : 0.f;
}

// A TRUE result also proves that GetSystemComponent returns a component for this instance.
// OnActionStart and PlayInteractantAnimState dereference it on that ground, without a test of
// their own.
UBOOL UGSOBActionComplexInteractionNodeBase::HasTreeLogic(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  return Component && Cast<UGSOLogicBTImplementor>(Component->mLogicImplementor);
}

// Reads the interactant from the event in the stack's root frame and not from the node's own
// frame, so the answer does not depend on whether the exit step has already run.
IGloamSmartObjectInteractant* UGSOBActionComplexInteractionNodeBase::GetFlowInteractant(const UGSOBehaviorTreeInstance* _Instance,
                                                                                      const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return GetEventInteractant(_Instance, Root ? Root->Event : nullptr);
}

// ----------------------------------------------------------------------------------------------
// The action.

UBOOL UGSOBActionComplexInteractionNodeBase::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // The base conditions come first; after them an event without an interactant, or with one that
  // is not a player, refuses the start.
  if (!Super::CanStart(_Instance, _Event)) return FALSE;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  return Interactant && Interactant->GetInteractantType() == IT_Player;
}

void UGSOBActionComplexInteractionNodeBase::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  Super::OnActionStart(_Instance, _Stack);
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  if (!Frame) {
    // With no frame there is nowhere to keep the run's state, so the action fails at once, before
    // anything is linked that an end would have to undo.
    CompleteAction(_Instance, _Stack, FALSE);
    return;
  }
  PlayerNodeStart(_Stack, *Frame);
  IGloamSmartObjectInteractant* Interactant = GetFlowInteractant(_Instance, _Stack);
  // The interface pointer is not a UObject pointer, so dynamic_cast crosses over to the object
  // before the engine's Cast checks its class. An interactant that is not a hero leaves Hero and
  // Controller null, and the steps below allow for that.
  AGloamPawn_Hero* Hero = Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(Interactant)) : nullptr;
  Frame->Hero = Hero;
  Frame->Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  // Without the hero there is no controller to bind and no rotation to take over.
  if (FGloam3CController* Controller3C = Get3CController(Hero)) Controller3C->SetComplexInteraction(this, _Stack, _Instance);
  const UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr;
  // Remembers the override that was active before the interaction, or the "none" value when the
  // aim flag is off. UpdateFreeLook goes back to this mode whenever the look is centred again.
  Frame->SavedRotationOverrideMode =
      Aim && (Aim->AimFlags & AIMFLAG_RotationOverride) ? Aim->OverrideMode : GSOCOMPLEX_NoRotationOverride;
  // Starting with both equal means that a first tick without any look input pushes no override.
  Frame->CurrentRotationOverrideMode = Frame->SavedRotationOverrideMode;
  if (HasTreeLogic(_Instance)) {
    Frame->InteractantAnimState = GetSystemComponent(_Instance)->FindDefinitionProperty(FName(NAME_mInteractantAnimStateId));
  }
  // Registered ahead of OnPlayerStart, so that an animation started by that hook already has its
  // listener.
  if (UsesAnimListener()) RegisterAnimListener(_Instance, _Stack);
  // The listener's registration may not move the frame, but look it up again all the same.
  if ((Frame = FindPlayerFrame(_Stack)) != nullptr) OnPlayerStart(_Instance, _Stack, *Frame);
}

void UGSOBActionComplexInteractionNodeBase::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                         FLOAT _DeltaTime) {
  Super::OnActionTick(_Instance, _Stack, _DeltaTime);
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  if (!Frame) return;
  // The interactant went away: the interaction cannot go on.
  if (!PlayerNodeUpdate(*Frame)) {
    // A failed completion runs OnActionEnd, after which Frame must not be used; hence the return
    // straight after it.
    CompletePlayerNode(_Instance, _Stack, FALSE);
    return;
  }
  const AGloamPlayerController* Controller = GetController(*Frame);
  // Stored before the hook runs, so OnPlayerUpdate works with this tick's stick and not the last
  // one's.
  Frame->StickX = GetInputAxis(Controller, TEXT("InteractLeftStickX"));
  Frame->StickY = GetInputAxis(Controller, TEXT("InteractLeftStickY"));
  if (AllowsFreeLook()) UpdateFreeLook(*Frame, _DeltaTime);
  OnPlayerUpdate(_Instance, _Stack, *Frame, _DeltaTime);
}

void UGSOBActionComplexInteractionNodeBase::UpdateFreeLook(FComplexInteractionFrame& _Frame, FLOAT _DeltaTime) const {
  AGloamPawn_Hero* Hero = GetHero(_Frame);
  if (!Hero) return;
  const AGloamPlayerController* Controller = GetController(_Frame);
  FLOAT X = GetInputAxis(Controller, TEXT("InteractPeekX"));
  FLOAT Y = GetInputAxis(Controller, TEXT("InteractPeekY"));
  const BYTE Inversion = GetLookInversion();
  if (Inversion & PROFILE_InvertPitch) Y = -Y;
  if (Inversion & PROFILE_InvertYaw) X = -X;
  // First-order smoothing: the offsets close this share of the remaining distance each tick.
  const FLOAT Step = Max(_DeltaTime, 0.f);
  // The share depends on the tick length: a step as long as the time constant gives 0.5, so an
  // offset heading from 0 to 1 reaches 0.5 and then 0.75. A step of zero gives 0 and leaves the
  // offsets alone.
  const FLOAT Alpha = Step / (Step + GSOCOMPLEX_LookTimeConstant);
  Hero->InteractionLookX += (X - Hero->InteractionLookX) * Alpha;
  Hero->InteractionLookY += (Y - Hero->InteractionLookY) * Alpha;

  UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent;
  // Tests the smoothed offsets and not the raw stick, so after a release the look-around mode
  // lasts until both offsets have sunk below the threshold.
  const UBOOL bLooking = Abs(Hero->InteractionLookX) >= GSOCOMPLEX_LookThreshold || Abs(Hero->InteractionLookY) >= GSOCOMPLEX_LookThreshold;
  const BYTE Wanted = bLooking ? GSOCOMPLEX_LookAroundOverride : _Frame.SavedRotationOverrideMode;
  // The override is pushed only when the mode changes, not on each tick. Without an aim component
  // the current mode is left as it was, so it keeps matching what was really pushed.
  if (_Frame.CurrentRotationOverrideMode == Wanted || !Aim) return;
  Aim->PushRotationOverride(Wanted, GSOCOMPLEX_RotationOverrideRate);
  _Frame.CurrentRotationOverrideMode = Wanted;
}

// The order matters: the exit step needs the interactant, the clean-up needs the frame, and the
// base class ends the action last.
void UGSOBActionComplexInteractionNodeBase::OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  if (Frame) {
    RunExitStep(_Instance, *Frame);
    // Its exit may have run the tree: the frame is looked up again.
    Frame = FindPlayerFrame(_Stack);
  }
  if (Frame) {
    AGloamPawn_Hero* Hero = GetHero(*Frame);
    IGloamSmartObjectInteractant* Interactant = GetFlowInteractant(_Instance, _Stack);
    // A hero on his way out takes the 3C link with him.
    if (Interactant && Interactant->GetInteractantType() == IT_Player && Hero && !Hero->IsPendingKillActor()) {
      // Undoes the link made in OnActionStart; the controller would otherwise keep pointers to
      // this node, its stack and its instance after the run.
      if (FGloam3CController* Controller3C = Get3CController(Hero)) Controller3C->SetComplexInteraction(nullptr, nullptr, nullptr);
    }
    // Whoever the interactant is now, the hero who looked around stops doing so.
    if (Hero) {
      // These offsets live on the hero and not in the frame, so they would outlast the interaction
      // if they were not cleared.
      Hero->InteractionLookX = 0.f;
      Hero->InteractionLookY = 0.f;
    }
    if (UsesAnimListener()) UnregisterAnimListener(_Instance, _Stack);
  }
  Super::OnActionEnd(_Instance, _Stack);
}

void UGSOBActionComplexInteractionNodeBase::RunExitStep(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) {
  // The exit forgets the interactant: a second end finds nothing to undo.
  if (!_Frame.Interactant) return;
  // The subclass hook goes first, while the frame still knows its interactant.
  OnPlayerExit(_Instance, _Frame);
  PlayerNodeExit(_Frame);
}

// The caller must leave its own frame pointer alone afterwards. On success only the completion is
// reported here, and the end is left to the executor.
void UGSOBActionComplexInteractionNodeBase::CompletePlayerNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                               UBOOL _bSuccess) {
  // A failure ends the flow without the executor ending the node: its end runs here.
  if (!_bSuccess) OnActionEnd(_Instance, _Stack);
  CompleteAction(_Instance, _Stack, _bSuccess);
}

// ----------------------------------------------------------------------------------------------
// Animations.

void UGSOBActionComplexInteractionNodeBase::OnInteractantAnimEnd(FName /*_EventName*/, UAnimNotify_AnimationEvent* /*_Notify*/,
                                                                 UObject* /*_Instance*/, UObject* /*_Stack*/) {}

// Each frame has at most one listener: a second call finds it in the frame and registers it again
// instead of building another.
void UGSOBActionComplexInteractionNodeBase::RegisterAnimListener(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  if (!Frame) return;
  auto* Listener = Cast<UGloamSmartObjectAnimListener>(Frame->AnimListener);
  if (!Listener) {
    Listener = ConstructObject<UGloamSmartObjectAnimListener>(this);
    Listener->__OnAnimationEvent__Delegate.Bind(this, FName(TEXT("OnInteractantAnimEnd")));
    // One node can serve several runs, so the listener itself carries the instance and the stack
    // it was made for.
    Listener->ListenerContext = _Instance;
    Listener->ListenerPayload = _Stack;
    Frame->AnimListener = Listener;
  }
  if (UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance)) Component->RegisterInteractantAnimListener(Listener);
}

// The listener stays in the frame after this, where a later registration would pick it up again.
void UGSOBActionComplexInteractionNodeBase::UnregisterAnimListener(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const FComplexInteractionFrame* Frame = FindPlayerFrame(_Stack);
  auto* Listener = Frame ? Cast<UGloamSmartObjectAnimListener>(Frame->AnimListener) : nullptr;
  UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance);
  if (Listener && Component) Component->UnregisterInteractantAnimListener(Listener);
}

void UGSOBActionComplexInteractionNodeBase::PlayInteractantAnimState(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                                     FName _StateName) {
  // Does nothing unless a behaviour tree drives the object; the test also covers the unchecked
  // component on the next line.
  if (!HasTreeLogic(_Instance)) return;
  GetSystemComponent(_Instance)->SetInteractantAnimState(_StateName, FALSE);
  if (IGloamSmartObjectInteractant* Interactant = GetFlowInteractant(_Instance, _Stack)) Interactant->SetAnimationControlMode(0);
}

void UGSOBActionComplexInteractionNodeBase::PlayObjectAnimState(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                                FName _StateName) {
  if (UGloamSmartObjectSystemComponent* Component = GetSystemComponent(_Instance)) {
    // Needs only the component, not tree logic, and addresses the object through the action group
    // of this run.
    Component->SetObjectAnimState(GetActionGroup(_Instance, _Stack, nullptr), _StateName, FALSE);
  }
}

// ----------------------------------------------------------------------------------------------
// The carried-object nodes' entry points.

UGSOBehaviorExecutionStack* UGSOBActionComplexInteractionNodeBase::FindRunningStack(UGSOBehaviorTreeInstance* _Instance,
                                                                                 FComplexInteractionFrame*& _OutFrame) const {
  // The returned stack and _OutFrame are either both set or both null, so callers test the stack
  // alone and then dereference the frame. If several main stacks run this node, the first one in
  // the list wins.
  _OutFrame = nullptr;
  if (!_Instance) return nullptr;
  for (UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) {
    if ((_OutFrame = FindPlayerFrame(Stack)) != nullptr) return Stack;
  }
  return nullptr;
}

UBOOL UGSOBActionComplexInteractionNodeBase::HandleInputAction(UGSOBehaviorTreeInstance* _Instance, FName _Action) {
  FComplexInteractionFrame* Frame = nullptr;
  // FALSE means either that the node is not running on this instance or that the subclass did not
  // take the action. The order of the && keeps the null frame from being dereferenced.
  return FindRunningStack(_Instance, Frame) && OnInputAction(_Instance, *Frame, _Action);
}

void UGSOBActionComplexInteractionNodeBase::HandleAnimationEvent(UGSOBehaviorTreeInstance* _Instance, FName _Event,
                                                                 UBOOL _bAnimationEnd) {
  FComplexInteractionFrame* Frame = nullptr;
  // The hook gets the stack as well as the frame, so it can complete the node; an event for a node
  // that is not running is dropped.
  if (UGSOBehaviorExecutionStack* Stack = FindRunningStack(_Instance, Frame)) OnAnimationEvent(_Instance, Stack, *Frame, _Event, _bAnimationEnd);
}
