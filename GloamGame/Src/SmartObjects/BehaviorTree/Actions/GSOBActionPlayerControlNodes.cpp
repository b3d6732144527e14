/*
 * Lets a smart object's behavior tree steer the hero who is using it: selection prompts, input
 * filtering, locomotion phase, crouch, AI visibility, requested actions, gaze, field of view and a
 * scripted walk to a standing place. A node finds its interactant through the event in the stack's
 * root frame, and its configuration through the component that owns the tree instance. CanStart
 * runs without a stack and so works from the event it is given; OnActionStart works from the
 * stack. The go-to-position node alone can stay active after its start, and it keeps its progress
 * in its stack frame rather than in itself.
 */
#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CHelpers.h"
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamSelectionTextProvider.h"
#include "GloamSmartObjectActionSupport.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Moves/Gloam3CScriptedMove.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "Moves/Gloam3CInteraction.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGSOBActionConfirmInteractionSelection) {
  CONFIG(Engine);
  PROPERTY(mContextualAction, CPF_Edit);
  PROPERTY_BOOL(mRequestOnOwner, CPF_Edit);
  PROPERTY(mSelectionIndex, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionCornerUnlockPlayerNode) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionInputFilteringPlayerNode) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGSOBActionSetPlayerLocomotionStateNode) {
  CONFIG(Engine);
  PROPERTY(mLocomotionState, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionPlayerCrouchNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mCrouch, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionSetPlayerVanishStatusNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mIsVanished, CPF_Edit);
  PROPERTY_BOOL(mWasVanished, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionRequestActionPlayerNode) {
  CONFIG(Engine);
  PROPERTY(mRequestedAction, CPF_Edit);
}
// mLegacyLookAtFlag carries no edit flag but stays registered, so that older data still loads into
// it; Serialize then turns it into mLookAtMode.
IMPLEMENT_CLASS(UGSOBActionLookAtTarget) {
  CONFIG(Engine);
  PROPERTY_BOOL(mLookAtEnabled, CPF_Edit);
  PROPERTY_BOOL(mLookAtStopFlag, CPF_Edit);
  PROPERTY_BOOL(mLegacyLookAtFlag);
  PROPERTY(mLookAtMode, CPF_Edit);
  PROPERTY(mLookAtEntryName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionChangePlayerFOV) {
  CONFIG(Engine);
  PROPERTY_BOOL(mApplyFOV, CPF_Edit);
  PROPERTY(mFOVEntryName, CPF_Edit);
  PROPERTY(mFOVDescriptionValue, CPF_Edit);
  PROPERTY(mFOVBlendTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionGoToPositionPlayerNode) {
  CONFIG(Engine);
  PROPERTY_BOOL(mWaitForArrival, CPF_Edit);
  PROPERTY_BOOL(mMoveOptionB, CPF_Edit);
  PROPERTY_BOOL(mMoveOptionA, CPF_Edit);
  PROPERTY_BOOL(mKeepApproachSide, CPF_Edit);
  PROPERTY_BOOL(mRelativeToObject, CPF_Edit);
}

// Each class implemented above has its line here; a node class added to this file needs one too,
// or it is left out of the package's contents.
void RegisterSmartObjectPlayerControlNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionConfirmInteractionSelection>();
  P.Class<UGSOBActionCornerUnlockPlayerNode>();
  P.Class<UGSOBActionInputFilteringPlayerNode>();
  P.Class<UGSOBActionSetPlayerLocomotionStateNode>();
  P.Class<UGSOBActionPlayerCrouchNode>();
  P.Class<UGSOBActionSetPlayerVanishStatusNode>();
  P.Class<UGSOBActionRequestActionPlayerNode>();
  P.Class<UGSOBActionLookAtTarget>();
  P.Class<UGSOBActionChangePlayerFOV>();
  P.Class<UGSOBActionGoToPositionPlayerNode>();
}

namespace {

// The event the flow runs for: the one of the stack's bottom frame.
const FGloamSmartObjectEvent* FlowEvent(const UGSOBehaviorExecutionStack* _Stack) {
  // Both the stack and its root frame may be missing, and either case gives a null event. The
  // start, tick and end methods take their event from here because they are handed no event of
  // their own.
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

IGloamSmartObjectInteractant* FlowInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  return GetEventInteractant(_Instance, FlowEvent(_Stack));
}

AGloamPawn_Hero* HeroOf(IGloamSmartObjectInteractant* _Interactant) {
  // The interface is not itself a UObject type, so dynamic_cast first crosses from it to the
  // object that implements it, and Cast then checks for a hero. An interactant of another kind,
  // such as an NPC, gives null, which callers treat as nothing to do.
  return _Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(_Interactant)) : nullptr;
}

FGloam3CController* MovementControllerOf(const AGloamPawn_Hero* _Hero) {
  // Null at any link, hero or component manager, ends as a null controller, so the result can be
  // used without testing the links before it.
  return _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

const TCHAR* TrueFalse(UBOOL _bValue) { return _bValue ? TEXT("TRUE") : TEXT("FALSE"); }

UGloamSmartObjectSystemComponent* ComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  // The instance's owner is held as a more general object; the checked cast gives null when the
  // tree is run by something other than a smart-object component.
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The smart-object actor's interface; null once the actor is gone.
IGloamSmartObjectInterface* SmartObjectOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  AActor* Owner = Component ? Component->GetOwnerActor() : nullptr;
  // An actor pending kill still has a valid pointer until it is collected, so the pointer test
  // alone would not be enough to tell that it is gone.
  return Owner && !Owner->IsPendingKill() ? InterfaceCast<IGloamSmartObjectInterface>(Owner) : nullptr;
}

// The global configuration data of the group and its interaction for the object's current action
// ("mCurrentActionId"); null when either is missing.
UGSOConfigSubDataAction* FindCurrentInteraction(const UGloamSmartObjectSystemComponent* _Component, FName _Group,
                                                UGSOConfigDataGlobal** _OutGlobal = nullptr) {
  UGSOConfigDataGlobal* Global = _Component ? _Component->FindConfigDataGlobal(_Group) : nullptr;
  // Written before the first return, so the caller's pointer is set even when no interaction is
  // found. A null result with a non-null global means that the group exists but has no usable
  // current action.
  if (_OutGlobal) *_OutGlobal = Global;
  if (!Global) return nullptr;
  const FGSOPropertyHandle Handle = _Component->FindDefinitionProperty(FName(TEXT("mCurrentActionId")));
  // The type is checked before the static_cast below, which checks nothing itself: a property of
  // the same name holding another type would otherwise be read as a name.
  if (!Handle.IsValid() || Handle.Value->GetType() != GSOPROP_Name) return nullptr;
  return Global->FindAction(static_cast<const FGSOPropertyName*>(Handle.Value)->Value);
}

// The interaction's zone name for the interactant kind; None when it has none.
FName ZoneKeyOf(const UGSOConfigSubDataAction* _Interaction, BYTE _Kind) {
  // The array is indexed by interactant kind and may be shorter than the list of kinds. With two
  // keys, kind 2 is out of range and gives None instead of reading past the end.
  return _Interaction && _Interaction->mInteractionZoneKeys.IsValidIndex(_Kind) ? _Interaction->mInteractionZoneKeys[_Kind] : FName();
}

// The turn the scripted approach asks for, unless the interaction turns the hero itself.
constexpr FLOAT GApproachTurnSetting = 30.f;
// The look-at's blend for modes 1 and 2, and the blend-out of a stop.
constexpr FLOAT GLookAtBlendTime = 0.5f;

}  // namespace

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionConfirmInteractionSelection::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                      const FGloamSmartObjectEvent* _Event) const {
  if (_Event && _Event->GetEventKind() == SOEVENTKIND_Targeting) {
    // The targeting query's answer is what it is asked with: its out fields are written here.
    auto* Targeting = const_cast<FGloamSmartObjectTargetingEvent*>(static_cast<const FGloamSmartObjectTargetingEvent*>(_Event));
    // The answer is filled in before the base class is asked, so the event carries these values
    // even when Super::CanStart then refuses.
    Targeting->mContextualAction = mContextualAction;
    Targeting->bRequestOnOwner = mRequestOnOwner;
    const UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
    const UGSOConfigDataGlobal* Global = Component ? Component->FindConfigDataGlobal(GetActionGroup(_Instance, nullptr, _Event)) : nullptr;
    if (Global && Global->mSelectionTextProvider) {
      // The texts go to a local array first and are copied only when the provider reports success,
      // so a failed lookup leaves the event's targeting data as it was.
      FString Texts[GLOAM_SelectionTextCount];
      if (Global->mSelectionTextProvider->GetSelectionTexts(mSelectionIndex, Texts)) {
        for (INT Text = 0; Text < GLOAM_SelectionTextCount; ++Text) Targeting->mTargetingData[Text] = Texts[Text];
      }
    }
  }
  return Super::CanStart(_Instance, _Event);
}

void UGSOBActionConfirmInteractionSelection::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The node's work is done in CanStart during the targeting query; when the action really runs
  // there is nothing left to do but complete it, so that the flow moves on.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionConfirmInteractionSelection::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  // Printf builds a new string before the assignment, which is why _OutText can be both an
  // argument and the target. A base text of Confirm and an action named Use give: Confirm, "Use".
  // The other descriptions here are built the same way.
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *mContextualAction.ToString());
}

UBOOL UGSOBActionCornerUnlockPlayerNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  // The interactant is tested first because its type is read at the end of this condition, and
  // only a player can go on to the corner-lock test below.
  if (!Interactant || !Super::CanStart(_Instance, _Event) || Interactant->GetInteractantType() != IT_Player) return FALSE;
  return IsHeroInCornerLockState(HeroOf(Interactant));
}

void UGSOBActionCornerUnlockPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // This node acts as a gate: the corner-lock condition was tested in CanStart, and reaching this
  // point changes nothing on the hero.
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionInputFilteringPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (IGloamSmartObjectInteractant* Interactant = FlowInteractant(_Instance, _Stack)) {
    // The filter belongs to the interaction of the object's current action, not to the node, so
    // the same node can give different filters as mCurrentActionId changes.
    const UGSOConfigSubDataAction* Interaction = FindCurrentInteraction(ComponentOf(_Instance), GetActionGroup(_Instance, _Stack, nullptr));
    const AGloamPawn_Hero* Hero = HeroOf(Interactant);
    if (Interaction && Interaction->mInputFilter && Hero) {
      // A hero driven by another kind of controller is passed over, and the action still completes
      // below, so a missing filter cannot hold up the tree.
      if (AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller)) {
        Player->SetInteractionInputFilter(1, Interaction->mInputFilter);
      }
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionSetPlayerLocomotionStateNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                       const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionSetPlayerLocomotionStateNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (FGloam3CInteractionRequest* Request = GetInteractionRequest(MovementControllerOf(HeroOf(FlowInteractant(_Instance, _Stack))))) {
    // This is the same field that StartApproach sets to GSOLOCOMOTION_ScriptedApproach, so
    // whichever of the two nodes runs later decides the phase.
    Request->Phase = mLocomotionState;
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetPlayerLocomotionStateNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *SOEventEnumValueName(TEXT("SOLocomotionState"), mLocomotionState));
}

UBOOL UGSOBActionPlayerCrouchNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionPlayerCrouchNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // mCrouch is passed on as it stands, so a node with it off asks the hero to stand up; it does
  // not mean "leave the stance alone".
  if (AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack))) Hero->SetCrouched(mCrouch, FALSE);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionPlayerCrouchNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, TrueFalse(mCrouch));
}

void UGSOBActionSetPlayerVanishStatusNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Both flags are handed over on every run, so a node that means to change one of them must also
  // carry the wanted value of the other.
  if (AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack))) Hero->SetAIVisibilityFlags(mIsVanished, mWasVanished);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetPlayerVanishStatusNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mIsVanished ? 1 : 0);
}

void UGSOBActionRequestActionPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack));
  // The request goes out and the node completes at once; it does not wait for the requested action
  // to begin or end.
  if (Hero && Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(mRequestedAction);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionRequestActionPlayerNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %s"), *_OutText, *mRequestedAction.ToString());
}

UBOOL UGSOBActionLookAtTarget::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionLookAtTarget::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack));
  // A hero without a player controller (a cinematic's, a possessed one) has no gaze to steer: the
  // look-at is skipped rather than ending the game.
  if (Hero && Cast<AGloamPlayerController>(Hero->Controller)) {
    if (mLookAtEnabled) {
      // Modes 1 and 2 blend over 0.5 seconds; any other value, such as 0 or 3, gets a blend time
      // of 0.
      const FLOAT BlendTime = mLookAtMode == 1 || mLookAtMode == 2 ? GLookAtBlendTime : 0.f;
      StartPlayerLookAt(Hero, SmartObjectOf(_Instance), GetActionGroup(_Instance, _Stack, nullptr), mLookAtEntryName, mLookAtMode, BlendTime,
                        TRUE);
    } else {
      // The stop uses the 0.5 blend whatever mLookAtMode says; the mode matters on the enabling
      // branch.
      StopPlayerLookAt(Hero, GLookAtBlendTime, 0.f, mLookAtStopFlag);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionLookAtTarget::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d, %d, %d, \"%s\""), *_OutText, mLookAtEnabled ? 1 : 0, mLookAtStopFlag ? 1 : 0, mLookAtMode,
                             *mLookAtEntryName.ToString());
}

void UGSOBActionLookAtTarget::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Must follow Super::Serialize, which loads the flag being read. For data older than the mode
  // byte, a set flag becomes mode 1 and so gets the 0.5 blend at start, while a clear one becomes
  // mode 0 and gets none. Newer data keeps the mode it loaded.
  if (Ar.IsLoading() && Ar.LicenseeVer() < GSOVER_LookAtModeByte) mLookAtMode = mLegacyLookAtFlag ? 1 : 0;
}

UBOOL UGSOBActionChangePlayerFOV::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionChangePlayerFOV::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Taken from the local player rather than from the flow's interactant, unlike the other nodes
  // here that act on a hero.
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && !mFOVEntryName.IsNone()) {
    // The player's camera holds the field-of-view modifier; the controller leads to it.
    IGloamSmartObjectInterface* SmartObject = SmartObjectOf(_Instance);
    const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
    // Apply and restore are given the same group and entry name, so a restoring node has to name
    // the entry that the applying node used.
    if (mApplyFOV) {
      ApplyPlayerFOV(Player, SmartObject, Group, mFOVEntryName, mFOVBlendTime);
    } else {
      RestorePlayerFOV(Player, SmartObject, Group, mFOVEntryName, mFOVBlendTime);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionChangePlayerFOV::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  // With the FOV applied, a description value of 65 and an entry named Zoom, the text gains: , 1,
  // 65.00, "Zoom".
  _OutText = FString::Printf(TEXT("%s, %d, %0.2f, \"%s\""), *_OutText, mApplyFOV ? 1 : 0, (double)mFOVDescriptionValue,
                             *mFOVEntryName.ToString());
}

UBOOL UGSOBActionGoToPositionPlayerNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // The group comes from the event because no stack exists yet; OnActionStart finds it again from
  // the stack, and StartApproach repeats the lookup because the current action may have changed by
  // then.
  const UGSOConfigSubDataAction* Interaction = FindCurrentInteraction(ComponentOf(_Instance), GetActionGroup(_Instance, nullptr, _Event));
  if (!Interaction || !Super::CanStart(_Instance, _Event)) return FALSE;
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  // An interaction with no zone key for players has nowhere to send the hero, so it is refused
  // here rather than failing later in StartApproach.
  return Interactant && Interactant->GetInteractantType() == IT_Player && !ZoneKeyOf(Interaction, IT_Player).IsNone();
}

void UGSOBActionGoToPositionPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // StartApproach is called in every case; only the completion depends on the rest. A failed
  // approach completes at once even when waiting was asked for, since there would be no move for
  // OnActionTick to see end.
  if (!StartApproach(_Instance, _Stack) || !mWaitForArrival) CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionGoToPositionPlayerNode::StartApproach(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const {
  UGloamSmartObjectSystemComponent* Component = ComponentOf(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  UGSOConfigDataGlobal* Global = nullptr;
  const UGSOConfigSubDataAction* Interaction = FindCurrentInteraction(Component, Group, &Global);
  // A found interaction also proves that Component is not null, because the lookup returns null
  // without one. The uses of Component below rely on this.
  if (!Interaction) return FALSE;
  IGloamSmartObjectInteractant* Interactant = FlowInteractant(_Instance, _Stack);
  AGloamPawn_Hero* Hero = HeroOf(Interactant);
  // A hero also proves Interactant non-null, which the zone lookup below relies on when it asks
  // for its type.
  if (!Hero || !Component->GetDefinition() || !Component->mInteractionSlot) return FALSE;
  UGSOInteractionZone* Zone = Component->mInteractionSlot->FindZone(ZoneKeyOf(Interaction, Interactant->GetInteractantType()));
  if (!Zone) return FALSE;
  // The placement on the zone, then the standing place on the floor below it.
  FVector Placement;
  FVector Direction;
  FRotator Facing;
  FLOAT ApproachAngle = 3.4028235e38f;
  if (!Component->ComputeApproachPlacement(Group, Hero, Zone, mKeepApproachSide, -1.f, Placement, Direction, Facing, ApproachAngle)) {
    return FALSE;
  }
  FVector Standing = Placement;
  UGloamSmartObjectSystemComponent::AdjustToFloor(Interaction->mFloorProbeHeight, Hero, Standing);
  FGloam3CController* Controller = MovementControllerOf(Hero);
  FGloam3CScriptedMove* Move = GetScriptedMove(Controller);
  if (!Move) return FALSE;
  // Cleared once the last early return is past. A MoveSeen bit left set would make the first tick,
  // when the hero is not yet moving, look like the end of the move. The other bits of the word are
  // kept.
  SetFrameFlags(_Stack, GetFrameFlags(_Stack) & ~GOTOFRAME_MoveSeen);

  // The move belongs to the hero's controller and outlives this action, so its blended state is
  // reset, and both branches below write object, location and offset so that no target from an
  // earlier approach remains.
  Move->ResetBlendedLocationRotation();
  AActor* Object = Component->GetOwnerActor();
  if (mRelativeToObject) {
    // The hero's dash carries him to a point held in the object's frame, so that he follows it.
    IGloamSmartObjectInterface* SmartObject = InterfaceCast<IGloamSmartObjectInterface>(Object);
    const UPrimitiveComponent* Mesh = SmartObject ? SmartObject->GetMesh(Group) : nullptr;
    const FVector Origin = Mesh ? Mesh->GetOrigin() : FVector();
    Move->MoveObject = Object;
    Move->TargetLocation = FVector();
    // A direction transform, so only the rotation is undone. For an object turned so that its
    // local X points along world Y, with origin (100, 0, 0) and a standing place at (100, 50, 0),
    // the difference (0, 50, 0) becomes the offset (50, 0, 0).
    Move->TargetOffset = Object ? FRotationMatrix(Object->Rotation).InverseTransformNormal(Standing - Origin) : FVector();
  } else {
    Move->MoveObject = nullptr;
    Move->TargetLocation = Standing;
    Move->TargetOffset = FVector();
  }
  Move->TargetRotation = Facing;
  if (mMoveOptionA) Move->MoveFlags |= FGloam3CScriptedMove::bRotate;
  if (mMoveOptionB) Move->MoveFlags |= FGloam3CScriptedMove::bAbortOnDrift;
  const UGloamHeroSettings* Settings = Hero->mHeroSettings;
  // Duration is filled from a speed value: the interaction's own when it is flagged to have one,
  // otherwise the default of the hero's settings, or 0 when the hero has no settings.
  if (Interaction->mInteractionFlags & GSOACTION_OwnSpeed) {
    Move->Duration = Interaction->mSpeed;
  } else {
    Move->Duration = Settings ? Settings->mDefaultScriptedMoveSpeed : 0.f;
  }
  Move->TurnSetting = (Interaction->mInteractionFlags & GSOACTION_NoApproachTurn) ? 0.f : GApproachTurnSetting;
  // Left out for a relative move, whose TargetLocation is the zero vector and whose real target is
  // the offset from the object.
  if (Global && Global->mApproachMode == GSOAPPROACH_SnapToPlace && !mRelativeToObject) {
    Move->MoveFlags |= FGloam3CScriptedMove::bSnapOnExit;
  }
  // Raised after the target, flags, speed and turn are written, so that a move picked up on this
  // request finds them complete.
  Move->bApproachRequested = TRUE;
  if (FGloam3CInteractionRequest* Request = GetInteractionRequest(Controller)) Request->Phase = GSOLOCOMOTION_ScriptedApproach;
  SetAnimFloat(Hero, GSOApproachAngleAnimVariable, ApproachAngle);
  return TRUE;
}

void UGSOBActionGoToPositionPlayerNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) {
  const AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack));
  // A hero who can no longer be found counts as not moving, so a move already seen ends the action
  // instead of holding it open.
  const UBOOL bMoving = Hero && IsHeroInScriptedMoveState(Hero);
  DWORD Flags = GetFrameFlags(_Stack);
  // The local copy is updated along with the frame. A typical run: tick 1 finds no move and no
  // bit, and waits; tick 2 sees the move and sets the bit; a later tick finds the bit set and the
  // move over, and completes.
  if (bMoving) SetFrameFlags(_Stack, Flags |= GOTOFRAME_MoveSeen);
  // Done once the move was seen and has ended; a move that never starts waits for a cancel.
  if ((Flags & GOTOFRAME_MoveSeen) && !bMoving) CompleteAction(_Instance, _Stack, TRUE);
}

// Nothing is withdrawn here: a node that does not wait completes right after requesting the move,
// and the hero still has to carry it out.
void UGSOBActionGoToPositionPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {}

void UGSOBActionGoToPositionPlayerNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mWaitForArrival ? 1 : 0);
}

namespace {

using FGoToPositionFrame = TGSOBehaviorFrameOfKind<UGSOBActionGoToPositionPlayerNode::GSOFRAME_GoToPosition>::Type;

// The frame's state bytes hold the flag word; they need not be aligned for it.
FGoToPositionFrame* GoToPositionFrame(FGSOBehaviorNodeFrame* _Frame) {
  // The kind is compared before the static_cast, so the frame of another node type is never read
  // as flag storage.
  return _Frame && _Frame->GetKind() == UGSOBActionGoToPositionPlayerNode::GSOFRAME_GoToPosition
             ? static_cast<FGoToPositionFrame*>(_Frame)
             : nullptr;
}

}  // namespace

DWORD UGSOBActionGoToPositionPlayerNode::GetFrameFlags(const UGSOBehaviorExecutionStack* _Stack) const {
  // Stays 0 when there is no matching frame, which reads as "move not seen". Keeping the word in
  // the frame lets one node object serve several stacks at once, and lets these accessors be
  // const.
  DWORD Flags = 0;
  if (const FGoToPositionFrame* Frame = GoToPositionFrame(FindActionFrame(_Stack))) std::memcpy(&Flags, Frame->Data, sizeof(Flags));
  return Flags;
}

void UGSOBActionGoToPositionPlayerNode::SetFrameFlags(const UGSOBehaviorExecutionStack* _Stack, DWORD _Flags) const {
  // Without a matching frame the write is dropped, and GetFrameFlags goes on returning 0.
  if (FGoToPositionFrame* Frame = GoToPositionFrame(FindActionFrame(_Stack))) std::memcpy(Frame->Data, &_Flags, sizeof(_Flags));
}
