/*
 * Keeps the hero hidden in a smart object and tells the rest of the game when that starts and
 * ends. OnPlayerStart broadcasts the hiding, adds two prompts, changes the camera's rotation mode
 * and sets the 3C flag. OnPlayerUpdate adds up the hidden time and completes the node on a
 * rush-out request; OnPlayerExit undoes the setup and broadcasts how long it lasted and whether
 * the hero rushed out. That last fact passes between the two through the object's mRushedOut
 * property, not through the frame.
 */
#include "GSOBActionHidingSpotPlayerNode.h"

#include "GSOBActionAssemblyLinePlayerNode.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOPropertyValue.h"
#include "GloamActionMapManager.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionHidingSpotPlayerNode) {}

// Registers the assembly-line node as well, so that class also depends on this call.
void RegisterSmartObjectHidingSpotNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionHidingSpotPlayerNode>();
  P.Class<UGSOBActionAssemblyLinePlayerNode>();
}

void ReleaseRotationOverride(AGloamPawn_Hero* _Hero) {
  UGloamCameraAimComponent* Aim = _Hero ? _Hero->mCameraAimComponent : nullptr;
  if (!Aim || !(Aim->AimFlags & AIMFLAG_RotationOverride)) return;
  // Read before the pop, which may change it, because the choice below depends on the override
  // that was active.
  const BYTE Mode = Aim->OverrideMode;
  Aim->PopRotationOverride(0.f, FALSE);
  // The look-at overrides leave the rotation mode as it was; the others hand it to the camera.
  if (Mode < AIMOVERRIDE_LookAt || Mode > AIMOVERRIDE_Centre) Aim->SetRotationMode(2, 0.f);
}

void GetHoldViewLimits(FViewLimits& _OutLimits) {
  _OutLimits.PitchMin = -GSOHOLD_ViewLimit;
  _OutLimits.PitchMax = GSOHOLD_ViewLimit;
  _OutLimits.YawMin = -GSOHOLD_ViewLimit;
  _OutLimits.YawMax = GSOHOLD_ViewLimit;
  // The flag is added to those already set, so other bits in the caller's limits survive.
  _OutLimits.Flags |= VIEWLIMITS_Set;
}

namespace {

FGloam3CController* HidingSpotController3C(AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

// The 3C state's hiding flag, reached as the controller's pawn.
void SetHidingFlag(const FComplexInteractionFrame& _Frame, INT _Value) {
  const AGloamPlayerController* Controller = UGSOBActionComplexInteractionNodeBase::GetController(_Frame);
  // The hero from the frame is used only when there is no controller. A controller without a hero
  // pawn leaves the flag untouched.
  AGloamPawn_Hero* Pawn = Controller ? Cast<AGloamPawn_Hero>(Controller->Pawn) : UGSOBActionComplexInteractionNodeBase::GetHero(_Frame);
  if (FGloam3CController* Controller3C = HidingSpotController3C(Pawn)) Controller3C->HidingSpotFlag = _Value;
}

void PublishHiding(AGloamPawn_Hero* _Hero, INT _Channel, const FBroadcastValue* _Values, INT _Count) {
  UBroadcastPublisher* Publisher = _Hero ? _Hero->mBroadcastPublisher : nullptr;
  // Without a publisher or a subscriber the message is dropped.
  if (Publisher && Publisher->IsSubscribed()) Publisher->Publish(FBroadcastMessage{_Channel, _Count, _Values});
}

// "mRushedOut" of the node's group.
UBOOL FindRushedOut(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack,
                    FGSOPropertyHandle& _OutHandle) {
  // True only for a property that was found and is valid, so callers may read the handle straight
  // after a true result.
  const UGloamSmartObjectSystemComponent* Component = UGSOBActionComplexInteractionNodeBase::GetSystemComponent(_Instance);
  return Component && Component->FindProperty(_OutHandle, FName(NAME_mRushedOut), _Node->GetActionGroup(_Instance, _Stack, nullptr)) &&
         _OutHandle.IsValid();
}

// The main stack that holds the frame; its end is told the frame only.
const UGSOBehaviorExecutionStack* FindStackOf(const UGSOBActionComplexInteractionNodeBase* _Node, const UGSOBehaviorTreeInstance* _Instance,
                                              const FComplexInteractionFrame& _Frame) {
  if (!_Instance) return nullptr;
  // The frame is matched by address, so the stack found is the one that owns this very frame and
  // not one with similar contents.
  for (const UGSOBehaviorExecutionStack* Stack : _Instance->MainStacks) {
    if (_Node->FindPlayerFrame(Stack) == &_Frame) return Stack;
  }
  return nullptr;
}

}  // namespace

void UGSOBActionHidingSpotPlayerNode::OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* /*_Stack*/,
                                                    FComplexInteractionFrame& _Frame) {
  // The cast is not checked, so this node must be run with a hiding-spot frame.
  auto& Frame = static_cast<FGSOHidingSpotFrame&>(_Frame);
  AGloamPawn_Hero* Hero = GetHero(Frame);
  const FBroadcastValue Hidden[1] = {FBroadcastValue::MakeObject(_Instance->GetOwnerActor())};
  PublishHiding(Hero, BROADCAST_HeroHidden, Hidden, 1);
  if (UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent()) {
    // The names are kept in the frame so that OnPlayerExit removes the same prompts.
    Frame.ContextualAction = FName(NAME_CA_HidingSpotQuickExit);
    Frame.SetSecondAction(FName(NAME_CA_Exit));
    Prompts->AddAction(Frame.ContextualAction, 0);
    Prompts->AddAction(Frame.GetSecondAction(), 0);
  }
  // Must come before the mode is set below, because releasing an override can itself set the
  // rotation mode and would replace the one wanted here.
  ReleaseRotationOverride(Hero);
  if (UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr) Aim->SetRotationMode(0, 0.f);
  SetHidingFlag(Frame, 1);
}

void UGSOBActionHidingSpotPlayerNode::OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                                     FComplexInteractionFrame& _Frame, FLOAT _DeltaTime) {
  auto& Frame = static_cast<FGSOHidingSpotFrame&>(_Frame);
  Frame.SetTimeHidden(Frame.GetTimeHidden() + _DeltaTime);
  const AGloamPlayerController* Controller = GetController(Frame);
  UGloamActionMapManager* Map = Controller ? Controller->mActionMapManager : nullptr;
  if (!Map || !Map->IsActionRequested(FName(NAME_HidingSpotRushOut))) return;
  FGSOPropertyHandle RushedOut;
  // Written before the node completes, so that OnPlayerExit reads the new value when it builds its
  // broadcast.
  if (FindRushedOut(this, _Instance, _Stack, RushedOut)) SetNotifiedBool(RushedOut, TRUE, _Instance->GetOwnerActor());
  CompletePlayerNode(_Instance, _Stack, TRUE);
}

void UGSOBActionHidingSpotPlayerNode::OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FComplexInteractionFrame& _Frame) {
  auto& Frame = static_cast<FGSOHidingSpotFrame&>(_Frame);
  AGloamPawn_Hero* Hero = GetHero(Frame);
  if (UGloamUIContextualActionsComponent* Prompts = UGloamUIContextualActionsComponent::GetCurrent()) {
    Prompts->RemoveAction(Frame.ContextualAction, 0);
    Prompts->RemoveAction(Frame.GetSecondAction(), 0);
  }
  if (UGloamCameraAimComponent* Aim = Hero ? Hero->mCameraAimComponent : nullptr) {
    Aim->SetRotationMode(1, 1.f);
    Aim->ResetToOwnerRotation();
  }
  FGSOPropertyHandle RushedOut;
  // This callback gets no stack, yet the property's group is looked up through one, so the stack
  // is found from the frame. If the property is missing or not a boolean, the exit counts as not
  // rushed.
  const UBOOL bRushed = FindRushedOut(this, _Instance, FindStackOf(this, _Instance, Frame), RushedOut) && RushedOut.GetValue()->GetType() == GSOPROP_Bool &&
                        static_cast<const FGSOPropertyBool*>(RushedOut.GetValue())->Value;
  // Receivers get the values by position: the object, the time hidden as a float, then 1 or 0 for
  // a rushed exit. The order and the count passed below must match.
  const FBroadcastValue Unhidden[3] = {FBroadcastValue::MakeObject(_Instance->GetOwnerActor()), FBroadcastValue::MakeFloat(Frame.GetTimeHidden()),
                                       FBroadcastValue::MakeInteger(bRushed ? 1 : 0)};
  PublishHiding(Hero, BROADCAST_HeroUnhidden, Unhidden, 3);
  SetHidingFlag(Frame, 0);
}
