/*
 * Behavior tree actions that a smart object runs on its interactant, be it an NPC or the hero, and
 * on its own event filters. Most do their work in OnActionStart and complete in the same call; the
 * blink can instead wait, counting down in its tick. The file-local helpers find the component
 * through the tree instance, and the event and interactant through the execution stack's root
 * frame. Where such a target is missing, the instant actions skip their work but still complete
 * with TRUE, so the flow goes on.
 */
#include "BehaviorTree/Actions/GSOBActionAIHeroNodes.h"

#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamAIAlertManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Stealth/GloamEyeComponent.h"
#include "UnActor.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGSOBActionAIOverrideFilteringNode) {
  PROPERTY_BOOL(mFilterOn, CPF_Edit);
  PROPERTY(mOverrideType, CPF_Edit);
  // Registered without the edit flag because PreSave fills it from mOverrideType; it is not meant
  // to be set by hand.
  PROPERTY(mOverrideTypeName);
  PROPERTY(mFilterTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionAIStimulusFilteringNode) {
  PROPERTY_BOOL(mFilterOn, CPF_Edit);
  PROPERTY(mStimulusType, CPF_Edit);
  PROPERTY(mFilterTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionHitFilteringNode) {
  PROPERTY_BOOL(mFilterOn, CPF_Edit);
  PROPERTY_INT(mHitTypes, CPF_Edit);
  PROPERTY(mFilterTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionPhysicHitFilteringNode) {
  PROPERTY_BOOL(mFilterOn, CPF_Edit);
  PROPERTY(mPhysicReaction, CPF_Edit);
  PROPERTY(mFilterTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionAlertEstateNode) {}
IMPLEMENT_CLASS(UGSOBActionSetupAISensorsNode) {
  PROPERTY(mActivate, CPF_Edit);
  PROPERTY(mSensors, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionNotifyAIPlayerWasVanished) {}
IMPLEMENT_CLASS(UGSOBActionBlink) { PROPERTY_BOOL(mWait, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionRemoveEquipment) { PROPERTY(mEquipment, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionSetInteractantPhysicAuthoritative) { PROPERTY_BOOL(mAuthoritative, CPF_Edit); }

// Lists the node classes implemented above for the native package. A new node class needs a line
// here as well as its IMPLEMENT_CLASS block.
void RegisterSmartObjectAIHeroNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionAIOverrideFilteringNode>();
  P.Class<UGSOBActionAIStimulusFilteringNode>();
  P.Class<UGSOBActionHitFilteringNode>();
  P.Class<UGSOBActionPhysicHitFilteringNode>();
  P.Class<UGSOBActionAlertEstateNode>();
  P.Class<UGSOBActionSetupAISensorsNode>();
  P.Class<UGSOBActionNotifyAIPlayerWasVanished>();
  P.Class<UGSOBActionBlink>();
  P.Class<UGSOBActionRemoveEquipment>();
  P.Class<UGSOBActionSetInteractantPhysicAuthoritative>();
}

namespace {

const TCHAR* const GAIHeroFilteringCategory = TEXT("Event Filtering");
const TCHAR* const GAIHeroNPCCategory = TEXT("Interactant: NPC");
const TCHAR* const GAIHeroPlayerCategory = TEXT("Interactant: Player");
const TCHAR* const GAIHeroGeneralCategory = TEXT("Interactant: General");

// Null when there is no instance or when its owner is some other kind of object, so callers must
// test the result.
UGloamSmartObjectSystemComponent* AIHeroComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The event is read from the root frame, so nodes at any depth of the tree get the same one. Null
// without a stack, root frame or event.
const FGloamSmartObjectEvent* AIHeroBaseEventOf(const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return Root ? Root->Event : nullptr;
}

// The object of the flow's interactant; null without one.
UObject* AIHeroInteractantOf(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  // The interactant comes as an interface pointer, which is not itself a UObject; dynamic_cast
  // crosses over to the object that implements it, and passes null through.
  return dynamic_cast<UObject*>(GetEventInteractant(_Instance, AIHeroBaseEventOf(_Stack)));
}

// The value's name in the enumeration; empty when either is unknown.
FString AIHeroEnumValueName(const TCHAR* _EnumName, BYTE _Value) {
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, _EnumName, TRUE);
  // The value is checked against the number of entries first, since a stored byte may lie past the
  // end of the enumeration.
  return Enum && _Value < Enum->NumEnums() ? Enum->GetEnum(_Value).ToString() : FString();
}

FString AIHeroBaseDescription(const UGSOBActionNode* _Node) {
  FString Base;
  // The qualified name switches off virtual dispatch. A plain call would land in the derived
  // GetDescription, which calls this helper again, and would never end.
  _Node->UGSOBActionNode::GetDescription(Base);
  return Base;
}

}  // namespace

// -- Filters --------------------------------------------------------------------------------------

UBOOL UGSOBActionAIOverrideFilteringNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  // Limits the node to flows whose interactant passes the NPC check; the other NPC nodes share the
  // same helper.
  return CanStartWithNPC(this, _Instance, _Event);
}

void UGSOBActionAIOverrideFilteringNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (UGloamSmartObjectSystemComponent* Component = AIHeroComponentOf(_Instance)) {
    // The node holds no filter state of its own. It hands type, time and the on or off switch to
    // the component, so the filter can outlast this action, which completes at once.
    Component->IgnoreAIOverrideTypes(mOverrideType, mFilterTime, mFilterOn);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAIOverrideFilteringNode::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, %d, %d, %f"), *AIHeroBaseDescription(this), mFilterOn ? 1 : 0, mOverrideType, mFilterTime);
}

FString UGSOBActionAIOverrideFilteringNode::BTI_GetCategory() { return FString(GAIHeroFilteringCategory); }

// Saves the name of the chosen type beside its number, because the number alone would point to
// another type if the enumeration were reordered. A number outside the enumeration, or a missing
// enumeration, stores the empty name.
void UGSOBActionAIOverrideFilteringNode::PreSave() {
  Super::PreSave();
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, GSOBAIEventTypeEnumName, TRUE);
  mOverrideTypeName = Types && mOverrideType < Types->NumEnums() ? Types->GetEnum(mOverrideType) : FName();
}

void UGSOBActionAIOverrideFilteringNode::PostLoad() {
  Super::PostLoad();
  // Without a stored name there is nothing to look up, and the loaded number stands as it is.
  if (mOverrideTypeName.IsNone()) return;
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, GSOBAIEventTypeEnumName, TRUE);
  if (!Types) return;
  const INT Index = Types->FindEnumIndex(mOverrideTypeName);
  // The name wins over the stored number. If a type was saved as 3 and a new entry now stands
  // before it, the lookup gives 4 and mOverrideType becomes 4, as long as that is below
  // GSOBOVERRIDE_Unknown. A name that is no longer found, or whose index is not below that limit,
  // becomes GSOBOVERRIDE_Unknown.
  mOverrideType = Index >= 0 && Index < GSOBOVERRIDE_Unknown ? static_cast<BYTE>(Index) : static_cast<BYTE>(GSOBOVERRIDE_Unknown);
}

void UGSOBActionAIOverrideFilteringNode::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("mOverrideType")) &&
      (mOverrideType < GSOBOVERRIDE_FirstValid || mOverrideType > GSOBOVERRIDE_LastValid)) {
    // A value out of range on either side goes to the first valid type, not to the nearest one.
    // This happens before the base class is told of the change, so it already sees the corrected
    // value.
    mOverrideType = GSOBOVERRIDE_FirstValid;
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

UBOOL UGSOBActionAIStimulusFilteringNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithNPC(this, _Instance, _Event);
}

void UGSOBActionAIStimulusFilteringNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (UGloamSmartObjectSystemComponent* Component = AIHeroComponentOf(_Instance)) {
    // Works like the override filter, but on stimulus types. The type is kept only as a number,
    // with no name saved beside it, so the order of that enumeration matters to saved content.
    Component->IgnoreAIStimulusTypes(mStimulusType, mFilterTime, mFilterOn);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAIStimulusFilteringNode::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, %d, %d, %f"), *AIHeroBaseDescription(this), mFilterOn ? 1 : 0, mStimulusType, mFilterTime);
}

FString UGSOBActionAIStimulusFilteringNode::BTI_GetCategory() { return FString(GAIHeroFilteringCategory); }

void UGSOBActionHitFilteringNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (UGloamSmartObjectSystemComponent* Component = AIHeroComponentOf(_Instance)) {
    // Takes an integer of hit types where the other filters pass a single type; the value goes to
    // the component unchanged.
    Component->IgnoreHitTypes(mHitTypes, mFilterTime, mFilterOn);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionHitFilteringNode::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, %d, %f"), *AIHeroBaseDescription(this), mFilterOn ? 1 : 0, mFilterTime);
}

FString UGSOBActionHitFilteringNode::BTI_GetCategory() { return FString(GAIHeroFilteringCategory); }

void UGSOBActionPhysicHitFilteringNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (UGloamSmartObjectSystemComponent* Component = AIHeroComponentOf(_Instance)) {
    Component->IgnorePhysicReactions(mPhysicReaction, mFilterTime, mFilterOn);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionPhysicHitFilteringNode::GetDescription(FString& _OutText) const {
  // Shows the reaction by name instead of number; a value the enumeration does not know appears as
  // empty quotes.
  _OutText = FString::Printf(TEXT("%s, %d, \"%s\", %f"), *AIHeroBaseDescription(this), mFilterOn ? 1 : 0,
                             *AIHeroEnumValueName(GSOBPhysicReactionEnumName, mPhysicReaction), mFilterTime);
}

FString UGSOBActionPhysicHitFilteringNode::BTI_GetCategory() { return FString(GAIHeroFilteringCategory); }

// -- NPC interactant ------------------------------------------------------------------------------

void UGSOBActionAlertEstateNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  const AGloamGameInfo* GameInfo = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = GameInfo ? GameInfo->AIManager : nullptr;
  // The alert needs game info, AI manager and alert manager, and is dropped if one is absent. A
  // missing component does not stop it: the alert is then raised with a null actor.
  if (AI && AI->AlertManager) {
    const UGloamSmartObjectSystemComponent* Component = AIHeroComponentOf(_Instance);
    AI->AlertManager->Alert(GSOBALERT_RaisedLevel, nullptr, Component ? Component->GetOwnerActor() : nullptr);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

FString UGSOBActionAlertEstateNode::BTI_GetCategory() { return FString(GAIHeroNPCCategory); }

UBOOL UGSOBActionSetupAISensorsNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithNPC(this, _Instance, _Event);
}

void UGSOBActionSetupAISensorsNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(AIHeroInteractantOf(_Instance, _Stack))) {
    // mActivate is a number, so it is reduced to on or off here. Only sensors named in the mask
    // are touched: with vision and touch set and mActivate 0, those two are switched off and
    // hearing stays as it was.
    const UBOOL bOn = mActivate != 0;
    if (mSensors & GSOBSENSOR_Vision) NPC->EnableVision(bOn);
    if (mSensors & GSOBSENSOR_Hearing) NPC->EnableHearing(bOn);
    if (mSensors & GSOBSENSOR_Touch) NPC->EnableTouch(bOn);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetupAISensorsNode::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, Activate: %d, Vision: %d, Hearing: %d, Touch: %d"), *AIHeroBaseDescription(this), mActivate,
                             (mSensors & GSOBSENSOR_Vision) ? 1 : 0, (mSensors & GSOBSENSOR_Hearing) ? 1 : 0,
                             (mSensors & GSOBSENSOR_Touch) ? 1 : 0);
}

FString UGSOBActionSetupAISensorsNode::BTI_GetCategory() { return FString(GAIHeroNPCCategory); }

// -- Player interactant ---------------------------------------------------------------------------

void UGSOBActionNotifyAIPlayerWasVanished::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // Takes another way to the interactant than the helper above: from the event's source to the
  // smart object, and from there to whoever is using it now. Each step passes null on, so a break
  // anywhere ends with no hero and no stimulus.
  const FGloamSmartObjectEvent* Event = AIHeroBaseEventOf(_Stack);
  auto* SmartObject = Event ? Cast<AGloamSmartObject>(Event->mSource) : nullptr;
  IGloamSmartObjectInteractant* Interactant = SmartObject ? SmartObject->GetCurrentInteractant() : nullptr;
  AGloamPawn_NPC* NPC =
      Interactant && Interactant->GetInteractantType() == IT_NPC ? Cast<AGloamPawn_NPC>(dynamic_cast<UObject*>(Interactant)) : nullptr;
  // Without the hero as the NPC's target there is nothing to tell where he vanished.
  AGloamPawn_Hero* Hero = NPC ? Cast<AGloamPawn_Hero>(NPC->mTargetPawn) : nullptr;
  if (Hero) {
    auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(NPC);
    // The stimulus type records whether the hero's camera state was inactive at the moment he
    // vanished.
    const BYTE Type = Hero->IsCameraStateInactive() ? GSOBVANISHED_CameraInactive : GSOBVANISHED_CameraActive;
    // The hero's location is passed as it is now, and severity and source are filled in before
    // sending, so the NPC receives a complete stimulus.
    Stimulus->InitEvent(NPC, Type, Hero->Location, Hero->mStimulusVector, Hero->GetStimulusId());
    Stimulus->mSeverity = GSOBVANISHED_Severity;
    Stimulus->mSource = Hero;
    NPC->SendStimulusEvent(Stimulus);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

FString UGSOBActionNotifyAIPlayerWasVanished::BTI_GetCategory() { return FString(GAIHeroPlayerCategory); }

UBOOL UGSOBActionBlink::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionBlink::OnActionStart(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack* _Stack) {
  // Works on the hero pawn directly rather than on the flow's interactant; CanStart has already
  // asked for a player.
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  UGloamEyeComponent* Eyes = Hero->mEyeComponent;
  if (Eyes) Eyes->Blink();
  // Stores the blink's length when the node is set to wait. Otherwise, or without an eye
  // component, it stores -1, which makes the first tick complete the action.
  SetRemainingTime(_Stack, mWait && Eyes ? Eyes->GetBlinkDuration() : -1.f);
}

void UGSOBActionBlink::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
  // The test comes before the subtraction. With a blink of 0.5 s and ticks of 0.25 s, the ticks
  // read 0.5, 0.25 and 0, so the action completes on the third.
  const FLOAT Remaining = GetRemainingTime(_Stack);
  if (Remaining <= 0.f) CompleteAction(_Instance, _Stack, TRUE);
  SetRemainingTime(_Stack, Remaining - _DeltaTime);
}

void UGSOBActionBlink::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, Wait %d"), *AIHeroBaseDescription(this), mWait ? 1 : 0);
}

FString UGSOBActionBlink::BTI_GetCategory() { return FString(GAIHeroPlayerCategory); }

// The countdown lives in the action's frame on the execution stack, not in the node, so the node
// itself carries no state from a run. A missing frame or one of another kind reads as 0, which the
// tick takes as finished.
FLOAT UGSOBActionBlink::GetRemainingTime(const UGSOBehaviorExecutionStack* _Stack) const {
  FLOAT Seconds = 0.f;
  FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack);
  if (Frame && Frame->GetKind() == GSOFRAME_Blink) {
    // The kind has been checked, so the cast to the blink frame holds. Copying bytes avoids
    // reading the frame's raw storage through a float pointer, which alignment and aliasing rules
    // might not allow.
    std::memcpy(&Seconds, static_cast<TGSOBehaviorFrameOfKind<GSOFRAME_Blink>::Type*>(Frame)->Data, sizeof(Seconds));
  }
  return Seconds;
}

// The counterpart of the getter, and it must use the same frame kind and byte layout. Without a
// matching frame the value is dropped.
void UGSOBActionBlink::SetRemainingTime(const UGSOBehaviorExecutionStack* _Stack, FLOAT _Seconds) const {
  FGSOBehaviorNodeFrame* Frame = FindActionFrame(_Stack);
  if (Frame && Frame->GetKind() == GSOFRAME_Blink) {
    std::memcpy(static_cast<TGSOBehaviorFrameOfKind<GSOFRAME_Blink>::Type*>(Frame)->Data, &_Seconds, sizeof(_Seconds));
  }
}

UBOOL UGSOBActionRemoveEquipment::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

void UGSOBActionRemoveEquipment::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // An interactant that is not a hero pawn is left alone, and the action still completes.
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(AIHeroInteractantOf(_Instance, _Stack))) Hero->DetachHeldItem(mEquipment);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionRemoveEquipment::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *AIHeroBaseDescription(this), *AIHeroEnumValueName(GSOBEquipmentObjectEnumName, mEquipment));
}

FString UGSOBActionRemoveEquipment::BTI_GetCategory() { return FString(GAIHeroPlayerCategory); }

// -- Any interactant ------------------------------------------------------------------------------

void UGSOBActionSetInteractantPhysicAuthoritative::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AGloamPawn* Pawn = Cast<AGloamPawn>(AIHeroInteractantOf(_Instance, _Stack))) {
    // Switching off does not bring back an earlier mode, since none is saved: the pawn is put into
    // walking whatever it was doing before.
    Pawn->SetPhysics(mAuthoritative ? PHYS_PushThrough : PHYS_Walking, nullptr, FVector(0.f, 0.f, 1.f));
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionSetInteractantPhysicAuthoritative::GetDescription(FString& _OutText) const {
  _OutText = FString::Printf(TEXT("%s, %d"), *AIHeroBaseDescription(this), mAuthoritative ? 1 : 0);
}

FString UGSOBActionSetInteractantPhysicAuthoritative::BTI_GetCategory() { return FString(GAIHeroGeneralCategory); }
