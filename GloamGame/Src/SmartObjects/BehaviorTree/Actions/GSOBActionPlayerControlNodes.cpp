#include "BehaviorTree/Actions/GSOBActionPlayerControlNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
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
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

IGloamSmartObjectInteractant* FlowInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  return GetEventInteractant(_Instance, FlowEvent(_Stack));
}

AGloamPawn_Hero* HeroOf(IGloamSmartObjectInteractant* _Interactant) {
  return _Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(_Interactant)) : nullptr;
}

FGloam3CController* MovementControllerOf(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

const TCHAR* TrueFalse(UBOOL _bValue) { return _bValue ? TEXT("TRUE") : TEXT("FALSE"); }

}  // namespace

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionConfirmInteractionSelection::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                      const FGloamSmartObjectEvent* _Event) const {
  return Super::CanStart(_Instance, _Event);
}

void UGSOBActionConfirmInteractionSelection::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionConfirmInteractionSelection::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *mContextualAction.ToString());
}

UBOOL UGSOBActionCornerUnlockPlayerNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  IGloamSmartObjectInteractant* Interactant = GetEventInteractant(_Instance, _Event);
  if (!Interactant || !Super::CanStart(_Instance, _Event) || Interactant->GetInteractantType() != IT_Player) return FALSE;
  return IsHeroInCornerLockState(HeroOf(Interactant));
}

void UGSOBActionCornerUnlockPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionInputFilteringPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionSetPlayerLocomotionStateNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                       const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(_Instance, _Event);
}

void UGSOBActionSetPlayerLocomotionStateNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (FGloam3CInteractionRequest* Request = GetInteractionRequest(MovementControllerOf(HeroOf(FlowInteractant(_Instance, _Stack))))) {
    Request->Phase = mLocomotionState;
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetPlayerLocomotionStateNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *SOEventEnumValueName(TEXT("SOLocomotionState"), mLocomotionState));
}

UBOOL UGSOBActionPlayerCrouchNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(_Instance, _Event);
}

void UGSOBActionPlayerCrouchNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack))) Hero->SetCrouched(mCrouch, FALSE);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionPlayerCrouchNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, TrueFalse(mCrouch));
}

void UGSOBActionSetPlayerVanishStatusNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack))) Hero->SetAIVisibilityFlags(mIsVanished, mWasVanished);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetPlayerVanishStatusNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mIsVanished ? 1 : 0);
}

void UGSOBActionRequestActionPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AGloamPawn_Hero* Hero = HeroOf(FlowInteractant(_Instance, _Stack));
  if (Hero && Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(mRequestedAction);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionRequestActionPlayerNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %s"), *_OutText, *mRequestedAction.ToString());
}

UBOOL UGSOBActionLookAtTarget::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(_Instance, _Event);
}

void UGSOBActionLookAtTarget::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionLookAtTarget::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d, %d, %d, \"%s\""), *_OutText, mLookAtEnabled ? 1 : 0, mLookAtStopFlag ? 1 : 0, mLookAtMode,
                             *mLookAtEntryName.ToString());
}

void UGSOBActionLookAtTarget::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (Ar.IsLoading() && Ar.LicenseeVer() < GSOVER_LookAtModeByte) mLookAtMode = mLegacyLookAtFlag ? 1 : 0;
}

UBOOL UGSOBActionChangePlayerFOV::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(_Instance, _Event);
}

void UGSOBActionChangePlayerFOV::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionChangePlayerFOV::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d, %0.2f, \"%s\""), *_OutText, mApplyFOV ? 1 : 0, (double)mFOVDescriptionValue,
                             *mFOVEntryName.ToString());
}

UBOOL UGSOBActionGoToPositionPlayerNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return Super::CanStart(_Instance, _Event);
}

void UGSOBActionGoToPositionPlayerNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionGoToPositionPlayerNode::OnActionTick(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*, FLOAT) {}

void UGSOBActionGoToPositionPlayerNode::OnActionEnd(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) {}

void UGSOBActionGoToPositionPlayerNode::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mWaitForArrival ? 1 : 0);
}

namespace {

using FGoToPositionFrame = TGSOBehaviorFrameOfKind<UGSOBActionGoToPositionPlayerNode::GSOFRAME_GoToPosition>::Type;

// The frame's state bytes hold the flag word; they need not be aligned for it.
FGoToPositionFrame* GoToPositionFrame(FGSOBehaviorNodeFrame* _Frame) {
  return _Frame && _Frame->GetKind() == UGSOBActionGoToPositionPlayerNode::GSOFRAME_GoToPosition
             ? static_cast<FGoToPositionFrame*>(_Frame)
             : nullptr;
}

}  // namespace

DWORD UGSOBActionGoToPositionPlayerNode::GetFrameFlags(const UGSOBehaviorExecutionStack* _Stack) const {
  DWORD Flags = 0;
  if (const FGoToPositionFrame* Frame = GoToPositionFrame(FindActionFrame(_Stack))) std::memcpy(&Flags, Frame->Data, sizeof(Flags));
  return Flags;
}

void UGSOBActionGoToPositionPlayerNode::SetFrameFlags(const UGSOBehaviorExecutionStack* _Stack, DWORD _Flags) const {
  if (FGoToPositionFrame* Frame = GoToPositionFrame(FindActionFrame(_Stack))) std::memcpy(Frame->Data, &_Flags, sizeof(_Flags));
}
