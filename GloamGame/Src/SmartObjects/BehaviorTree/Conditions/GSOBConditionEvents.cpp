/*
 * Implements the conditions that look at the incoming event: its type, action, sender, hit,
 * cancellation or AI content. Most Evaluate methods first narrow the event to the record of one
 * kind through EventOfKind or AIEventOf, then compare a field with the value set on the condition,
 * so an event of another kind gives FALSE. A few also ask the smart object's implementor or the
 * global config data. Negation is not handled here but by the base class, which calls Evaluate.
 * The AI override condition also keeps its enumeration value in step with a saved name across save
 * and load.
 */
#include "BehaviorTree/Conditions/GSOBConditionEvents.h"

#include "Data/GSOConfigDataGlobal.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBConditionEventType) { PROPERTY(mEventType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionActionId) { PROPERTY(mActionId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionCustomEventId) { PROPERTY(mEventId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionInteractionMethod) { PROPERTY(mInteractionMethod, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionStateId) { PROPERTY(mStateId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionActionRequestIsFromMaster) {}
IMPLEMENT_CLASS(UGSOBConditionShouldStartInAction) {}
IMPLEMENT_CLASS(UGSOBConditionCancellationType) { PROPERTY(mCancelType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionPhysicReaction) { PROPERTY(mPhysicReaction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionHitForwardedFromInteractant) {}
IMPLEMENT_CLASS(UGSOBConditionIsReactingToHitType) {
  PROPERTY_INT(mHitTypes, CPF_Edit);
  PROPERTY_BOOL(bHitForwarded, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBConditionIsElementalReaction) { PROPERTY(mElementalReaction, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionRequesterInteractantType) { PROPERTY(mInteractantType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionInteractionSupportedForActionId) { PROPERTY(mActionId, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionAIStimulus) { PROPERTY(mSeverity, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionAIOverride) {
  PROPERTY(mOverrideType, CPF_Edit);
  // Not editable: PreSave fills it from mOverrideType, and PostLoad uses it to find the value
  // again.
  PROPERTY(mOverrideTypeName);
}
IMPLEMENT_CLASS(UGSOBConditionAIHeadShot) { PROPERTY_BOOL(bOverrideActive, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionAIReactionType) { PROPERTY(mReactionType, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBConditionAIOverrideForwardedFromInteractant) {}
IMPLEMENT_CLASS(UGSOBConditionAIReactionForwardedFromInteractant) {}

// Lists the condition classes implemented above, in the same order; a class added there needs its
// line here as well.
void RegisterSmartObjectEventConditionNatives(FNativePackageContents& P) {
  P.Class<UGSOBConditionEventType>();
  P.Class<UGSOBConditionActionId>();
  P.Class<UGSOBConditionCustomEventId>();
  P.Class<UGSOBConditionInteractionMethod>();
  P.Class<UGSOBConditionStateId>();
  P.Class<UGSOBConditionActionRequestIsFromMaster>();
  P.Class<UGSOBConditionShouldStartInAction>();
  P.Class<UGSOBConditionCancellationType>();
  P.Class<UGSOBConditionPhysicReaction>();
  P.Class<UGSOBConditionHitForwardedFromInteractant>();
  P.Class<UGSOBConditionIsReactingToHitType>();
  P.Class<UGSOBConditionIsElementalReaction>();
  P.Class<UGSOBConditionRequesterInteractantType>();
  P.Class<UGSOBConditionInteractionSupportedForActionId>();
  P.Class<UGSOBConditionAIStimulus>();
  P.Class<UGSOBConditionAIOverride>();
  P.Class<UGSOBConditionAIHeadShot>();
  P.Class<UGSOBConditionAIReactionType>();
  P.Class<UGSOBConditionAIOverrideForwardedFromInteractant>();
  P.Class<UGSOBConditionAIReactionForwardedFromInteractant>();
}

namespace {

// The event as the record of its kind; null for a null event or another kind.
template <class TEvent> const TEvent* EventOfKind(const FGloamSmartObjectEvent* _Event, INT _Kind) {
  return _Event && _Event->GetEventKind() == _Kind ? static_cast<const TEvent*>(_Event) : nullptr;
}

FString QuotedEnumValue(const TCHAR* _EnumName, BYTE _Value) {
  return FString::Printf(TEXT("\"%s\""), *SOEventEnumValueName(_EnumName, _Value));
}

FString QuotedName(FName _Name) { return FString::Printf(TEXT("\"%s\""), *_Name.ToString()); }

// The hit-reaction side of the object's implementor; null when it has none.
IGloamHitReactionSystemInterface* HitReactionOf(IGloamSmartObjectInterface* _SmartObject) {
  // The interface is looked up on the implementor object, not on the smart object interface
  // itself.
  return _SmartObject ? InterfaceCast<IGloamHitReactionSystemInterface>(_SmartObject->GetImplementor()) : nullptr;
}

// The AI event record's event object as that class; null otherwise.
template <class TAIEvent> TAIEvent* AIEventOf(const FGloamSmartObjectEvent* _Event) {
  const auto* AIEvent = EventOfKind<FGloamSmartObjectAIEvent>(_Event, SOEVENTKIND_AI);
  return AIEvent ? Cast<TAIEvent>(AIEvent->mAIEvent) : nullptr;
}

// Shared by the last two conditions of the file. The flag is read from the AI record only, so an
// event of any other kind gives FALSE.
UBOOL IsAIEventForwardedFromInteractant(const FGloamSmartObjectEvent* _Event) {
  const auto* AIEvent = EventOfKind<FGloamSmartObjectAIEvent>(_Event, SOEVENTKIND_AI);
  return AIEvent && AIEvent->bForwardedFromInteractant;
}

// "EHitType" bits of the two elements.
constexpr DWORD GFireSpreadOrFallBits = (1u << HT_FireSpread) | (1u << HT_Fall);
constexpr DWORD GGasOrWaterBits = (1u << HT_Gas) | (1u << HT_Water);

const TCHAR GAIEventTypeEnum[] = TEXT("EAIEventType");

}  // namespace

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBConditionEventType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  // The event's mType holds values of two enumerations, and bIsEventType tells which one. Without
  // that check an action request whose number happens to equal mEventType would match.
  return _Event && _Event->bIsEventType == 1 && _Event->mType == mEventType;
}

FString UGSOBConditionEventType::GetParamsString() { return QuotedEnumValue(TEXT("SOEventType"), mEventType); }

UBOOL UGSOBConditionActionId::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  // Names are compared as they are, so a condition left at None matches an event that carries no
  // action.
  return _Event && _Event->mActionId == mActionId;
}

FString UGSOBConditionActionId::GetParamsString() { return QuotedName(mActionId); }

UBOOL UGSOBConditionCustomEventId::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const auto* Custom = EventOfKind<FGloamSmartObjectCustomEvent>(_Event, SOEVENTKIND_Custom);
  return Custom && Custom->mEventId == mEventId;
}

FString UGSOBConditionCustomEventId::GetParamsString() { return QuotedName(mEventId); }

UBOOL UGSOBConditionInteractionMethod::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  return _Event && _Event->mInteractionMethod == mInteractionMethod;
}

FString UGSOBConditionInteractionMethod::GetParamsString() { return QuotedEnumValue(TEXT("SOInteractionMethod"), mInteractionMethod); }

UBOOL UGSOBConditionStateId::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  // The event carries the state as an integer, which must be the name's index; it is therefore
  // compared with GetIndex and not with the name.
  return _Event && _Event->mEventValue == mStateId.GetIndex();
}

FString UGSOBConditionStateId::GetParamsString() { return QuotedName(mStateId); }

UBOOL UGSOBConditionActionRequestIsFromMaster::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                       IGloamSmartObjectInterface*) {
  // The counterpart of the event type test: with bIsEventType at 0, mType is read as an action
  // request type, and both the normal and the forced master request count.
  return _Event && _Event->bIsEventType == 0 && (_Event->mType == SOAET_MasterAction || _Event->mType == SOAET_MasterActionForced);
}

UBOOL UGSOBConditionShouldStartInAction::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const auto* Request = EventOfKind<FGloamSmartObjectActionRequestEvent>(_Event, SOEVENTKIND_ActionRequest);
  // The logical AND turns the flag into exactly 0 or 1, which the base class needs for its
  // comparison.
  return Request && Request->bStartInAction;
}

UBOOL UGSOBConditionCancellationType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const auto* Cancel = EventOfKind<FGloamSmartObjectCancelEvent>(_Event, SOEVENTKIND_Cancel);
  // A cancel event has to carry this very type; no value of mCancelType is treated here as a
  // wildcard.
  return Cancel && Cancel->mCancelType == mCancelType;
}

FString UGSOBConditionCancellationType::GetParamsString() { return QuotedEnumValue(TEXT("SOCancellationType"), mCancelType); }

UBOOL UGSOBConditionPhysicReaction::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const auto* Reaction = EventOfKind<FGloamSmartObjectPhysicReactionEvent>(_Event, SOEVENTKIND_PhysicReaction);
  return Reaction && Reaction->mPhysicReaction == mPhysicReaction;
}

FString UGSOBConditionPhysicReaction::GetParamsString() { return QuotedEnumValue(TEXT("SOPhysicReaction"), mPhysicReaction); }

UBOOL UGSOBConditionHitForwardedFromInteractant::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                         IGloamSmartObjectInterface*) {
  const auto* Hit = EventOfKind<FGloamSmartObjectHitEvent>(_Event, SOEVENTKIND_Hit);
  return Hit && Hit->bForwardedFromInteractant;
}

// Three tests must pass: the hit's forwarded flag agrees with bHitForwarded, the hit shares at
// least one type with mHitTypes, and the object says it reacts to them. An mHitTypes of 0 can
// share nothing and so never matches.
UBOOL UGSOBConditionIsReactingToHitType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                  IGloamSmartObjectInterface* _SmartObject) {
  const auto* Hit = EventOfKind<FGloamSmartObjectHitEvent>(_Event, SOEVENTKIND_Hit);
  // Both flags are negated so that they compare as truth values, whatever nonzero value stands for
  // set. A direct hit fails when bHitForwarded is set, and a forwarded one fails when it is clear.
  if (!Hit || !Hit->bForwardedFromInteractant != !bHitForwarded) return FALSE;
  // One common bit is enough: hit types 6 and a mask of 4 give 4 and pass, while 6 and 1 give 0
  // and fail.
  if ((Hit->mHitDescription.GetHitTypes() & mHitTypes) == 0) return FALSE;
  IGloamHitReactionSystemInterface* Reaction = HitReactionOf(_SmartObject);
  // The object is asked about the condition's whole mask, not just the bits found in the hit. An
  // object without a hit reaction interface gives FALSE, unlike in the elemental condition below.
  return Reaction && Reaction->IsReactingToHitType(FGloamHitTypeSet(mHitTypes));
}

UBOOL UGSOBConditionIsElementalReaction::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                  IGloamSmartObjectInterface* _SmartObject) {
  const auto* Hit = EventOfKind<FGloamSmartObjectHitEvent>(_Event, SOEVENTKIND_Hit);
  if (!Hit) return FALSE;
  const DWORD HitTypes = Hit->mHitDescription.GetHitTypes();
  // Stays 0 for a reaction other than 0 or 1, so the mask test below then rejects every hit.
  DWORD Element = 0;
  if (mElementalReaction == 1) {
    Element = GFireSpreadOrFallBits;
  } else if (mElementalReaction == 0) {
    Element = GGasOrWaterBits;
  }
  if ((HitTypes & Element) == 0) return FALSE;
  // An object that cannot say how it reacts takes every element that matched.
  IGloamHitReactionSystemInterface* Reaction = HitReactionOf(_SmartObject);
  // Here the object is asked about all types of the hit, including those outside the chosen
  // element.
  return !Reaction || Reaction->IsReactingToHitType(FGloamHitTypeSet(HitTypes));
}

FString UGSOBConditionIsElementalReaction::GetParamsString() { return QuotedEnumValue(TEXT("SoElementalReaction"), mElementalReaction); }

UBOOL UGSOBConditionRequesterInteractantType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                       IGloamSmartObjectInterface*) {
  // The type is taken from the object that sent the event, not from the event's mInteractantType,
  // so a source without the interactant interface gives FALSE.
  IGloamSmartObjectInteractant* Sender = _Event ? InterfaceCast<IGloamSmartObjectInteractant>(_Event->mSource) : nullptr;
  return Sender && Sender->GetInteractantType() == mInteractantType;
}

FString UGSOBConditionRequesterInteractantType::GetParamsString() { return QuotedEnumValue(TEXT("InteractantType"), mInteractantType); }

// Asks the global config data whether the action supports the event's pairing of interactant type
// and interaction method. The data is looked up under the effective group, so a group name on the
// condition can point to another set than the event's.
UBOOL UGSOBConditionInteractionSupportedForActionId::Evaluate(UGSOBehaviorTreeInstance* _Instance, FGloamSmartObjectEvent* _Event,
                                                              IGloamSmartObjectInterface*) {
  if (!_Event) return FALSE;
  const UGSOConfigDataGlobal* Global = FindConfigDataGlobal(_Instance, _Event);
  // An action id on the condition takes precedence; None means the action the event itself asks
  // for.
  const UGSOConfigSubDataAction* Interaction = Global ? Global->FindAction(mActionId.IsNone() ? _Event->mActionId : mActionId) : nullptr;
  if (!Interaction) return FALSE;
  // The system's own events and its own method are never an interaction; they would also read
  // as the record's "any" queries.
  if (_Event->mInteractantType == IT_SmartObjectSystem || _Event->mInteractionMethod == SOIM_System) return FALSE;
  return Interaction->HasInteraction(_Event->mInteractantType, _Event->mInteractionMethod);
}

// Prints "None" when the action is taken from the event, since no event is known here.
FString UGSOBConditionInteractionSupportedForActionId::GetParamsString() { return QuotedName(mActionId); }

UBOOL UGSOBConditionAIStimulus::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const UGloamAIEventStimulus* Stimulus = AIEventOf<UGloamAIEventStimulus>(_Event);
  // The severity must be equal; a higher one does not count as a match.
  return Stimulus && Stimulus->mSeverity == mSeverity;
}

FString UGSOBConditionAIStimulus::GetParamsString() { return QuotedEnumValue(TEXT("EAIEventStimulusSeverity"), mSeverity); }

UBOOL UGSOBConditionAIOverride::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  // A type whose name left the enumeration stands for no type at all.
  if (mOverrideType == GSOBAIOVERRIDE_Unknown) return FALSE;
  const UGloamAIEventOverride* Override = AIEventOf<UGloamAIEventOverride>(_Event);
  return Override && Override->mType == mOverrideType;
}

FString UGSOBConditionAIOverride::GetParamsString() { return QuotedEnumValue(GAIEventTypeEnum, mOverrideType); }

// Stores the name beside the number, because the number shifts when entries are added to or
// removed from the enumeration while the name does not.
void UGSOBConditionAIOverride::PreSave() {
  Super::PreSave();
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, GAIEventTypeEnum, TRUE);
  // Without the enumeration the name saved earlier is kept rather than cleared.
  if (!Types) return;
  // A number past the end stores the empty name, which makes PostLoad leave the number as it was
  // saved.
  mOverrideTypeName = mOverrideType < Types->NumEnums() ? Types->GetEnum(mOverrideType) : FName();
}

// Turns the saved name back into the current number. If a type was saved as 3 and an entry has
// since been inserted before it, the name is found at 4 and mOverrideType becomes 4. Without a
// name or without the enumeration, the saved number stays.
void UGSOBConditionAIOverride::PostLoad() {
  Super::PostLoad();
  if (mOverrideTypeName.IsNone()) return;
  const UEnum* Types = FindObject<UEnum>(ANY_PACKAGE, GAIEventTypeEnum, TRUE);
  if (!Types) return;
  const INT Index = Types->FindEnumIndex(mOverrideTypeName);
  // A value that left the enumeration matches no AI event rather than another one.
  mOverrideType = Index >= 0 && Index < GSOBAIOVERRIDE_Unknown ? static_cast<BYTE>(Index) : static_cast<BYTE>(GSOBAIOVERRIDE_Unknown);
}

// Puts a choice outside the editable range back to the first editable type. This runs before the
// base class call, so the base class already sees the corrected value.
void UGSOBConditionAIOverride::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("mOverrideType")) &&
      (mOverrideType < GSOBAIOVERRIDE_FirstEditable || mOverrideType > GSOBAIOVERRIDE_LastEditable)) {
    mOverrideType = GSOBAIOVERRIDE_FirstEditable;
  }
  Super::PostEditChangeProperty(PropertyChangedEvent);
}

UBOOL UGSOBConditionAIHeadShot::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const UGloamAIEventOverride* Override = AIEventOf<UGloamAIEventOverride>(_Event);
  // Compares truth values, so the condition can ask for either state. With bOverrideActive clear
  // it holds for an override event that is inactive, but still not for an event without an
  // override.
  return Override && !Override->IsOverrideActive() == !bOverrideActive;
}

FString UGSOBConditionAIHeadShot::GetParamsString() { return FString::Printf(TEXT("%d"), bOverrideActive ? 1 : 0); }

UBOOL UGSOBConditionAIReactionType::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) {
  const auto* Reaction = EventOfKind<FGloamSmartObjectAIReactionSubActionEvent>(_Event, SOEVENTKIND_AIReaction);
  // Only the low byte holds the reaction compared here: 0x0103 is reduced to 3 and matches an
  // mReactionType of 3. Without the mask, anything in the higher bits would prevent a match.
  return Reaction && (Reaction->mReactionType & 0xFF) == mReactionType;
}

FString UGSOBConditionAIReactionType::GetParamsString() { return QuotedEnumValue(TEXT("EAIReaction"), mReactionType); }

UBOOL UGSOBConditionAIOverrideForwardedFromInteractant::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                                IGloamSmartObjectInterface*) {
  return IsAIEventForwardedFromInteractant(_Event);
}

UBOOL UGSOBConditionAIReactionForwardedFromInteractant::Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event,
                                                                IGloamSmartObjectInterface*) {
  // The same test as in the override condition above, so the two give the same result for the same
  // event.
  return IsAIEventForwardedFromInteractant(_Event);
}
