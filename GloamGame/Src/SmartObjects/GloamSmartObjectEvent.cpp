/*
 * Implements the records that describe smart object events, and the small result with which a
 * request is answered. A base record holds the fields the kinds share; the kinds may add a payload
 * and override comparison, text and the list of referenced objects. A record is filled by an Init
 * method, which also marks it valid, and can then be compared, printed or duplicated. Duplication
 * goes by the event kind and casts to the matching type, so the kind a record reports must agree
 * with its real C++ type. The texts find enum names by position in the lists registered at the
 * top.
 */
#include "GloamSmartObjectEvent.h"

#include "GloamSeqEvt_Hit.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <cstring>

// mTicket is filled with the other fields in InitRequestResult but has no entry in this list.
IMPLEMENT_STRUCT(FGloamSORequestResult, GloamGame) {
  PROPERTY(mResultCode);
  PROPERTY(mStatus);
  PROPERTY(mValue);
  PROPERTY(mObject);
}

// The order of the names matters: SOEventEnumValueName uses the stored number as an index into
// these lists. Moving a name, or inserting one in the middle, changes the text printed for the
// existing values unless the constants move with it.
IMPLEMENT_ENUM(SOEventType, GloamGame, "SOET_Cancel", "SOET_AIEvent", "SOET_Hit", "SOET_GroupEvent", "SOET_AIKismetEvent",
               "SOET_CustomBTEvent", "SOET_SubAction")
IMPLEMENT_ENUM(SOActionEventType, GloamGame, "SOAET_Init", "SOAET_MasterAction", "SOAET_ShouldHighlight", "SOAET_Request",
               "SOAET_Unused", "SOAET_MasterActionForced", "SOAET_ChangeState", "SOAET_CanBeTargeted", "SOAET_SubActionReposted")
IMPLEMENT_ENUM(SOPhysicReaction, GloamGame, "SOPR_Break", "SOPR_Push", "SOPR_Wobble", "SOPR_Slide", "SOPR_SlideFast")
IMPLEMENT_ENUM(SOCancellationType, GloamGame, "SOCT_None", "SOCT_Soft", "SOCT_Hard", "SOCT_Immediate")
IMPLEMENT_ENUM(SOInteractionMethod, GloamGame, "SOIM_Default", "SOIM_Contextual", "SOIM_Targeted", "SOIM_System")

// ----------------------------------------------------------------------------------------------
// Request result.

void FGloamSORequestResult::InitRequestResult(BYTE _Code, BYTE _Status, UObject* _Object, QWORD _Ticket, INT _Value) {
  // The parameters run object, ticket, value, which is not the order of the property list. Ticket
  // and value are both integers, so a call that swaps them still compiles.
  mResultCode = _Code;
  mStatus = _Status;
  mValue = _Value;
  mObject = _Object;
  mTicket = _Ticket;
}

// Code 3 with status 6 is the empty result. Status 6 matches no mode in ResultMatchesMode, so a
// reset result does not count as a success there.
void FGloamSORequestResult::ResetRequestResult() { InitRequestResult(3, 6, nullptr, 0, 0); }

// Mode 0 takes status 0 alone, and mode 1 takes status 2 as well. A result with status 2 therefore
// fails mode 0 and passes mode 1, while an unknown mode matches nothing.
UBOOL FGloamSORequestResult::ResultMatchesMode(INT _Mode) const {
  switch (_Mode) {
    case 0: return mStatus == 0;
    case 1: return mStatus == 0 || mStatus == 2;
    default: return FALSE;
  }
}

// ----------------------------------------------------------------------------------------------
// Texts.

FString SOEventEnumValueName(const TCHAR* _EnumName, INT _Value) {
  // The enum is looked up by name across the loaded packages on each call, so the name passed in
  // must be spelled exactly as registered above.
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, _EnumName, TRUE);
  // Values arrive from plain byte fields and may lie outside the enum, so the range is checked
  // before GetEnum indexes the list. An unknown enum and an index below 0 or past the end all give
  // the text "None".
  if (!Enum || _Value < 0 || _Value >= Enum->NumEnums()) return TEXT("None");
  return Enum->GetEnum(_Value).ToString();
}

namespace {

FString SOEventHitDescriptionString(const FGloamHitDescription& _Hit) {
  // %f reads a double from the variable arguments, hence the explicit cast of the damage.
  return FString::Printf(TEXT("HitDescription: {Source:%s, Weapon Id: %s, Damage: %f, Hits:%s}"), *GetNameSafe(_Hit.Source),
                         *_Hit.WeaponId.ToString(), (double)_Hit.GetDamage(), *HitTypesToString(_Hit.GetHitTypes()));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Base record.

void FGloamSmartObjectEvent::InitSmartObjectEvent(BYTE _Type, BYTE _bIsEventType, UObject* _Source, FName _ActionId,
                                                  BYTE _InteractantType, BYTE _InteractionMethod, BYTE _ExecutionMode,
                                                  FName _GroupName, INT _EventValue) {
  // Sets the base fields alone; a kind with fields of its own has to fill them separately. Several
  // neighbouring parameters are bytes, so the compiler won't notice when two of them change
  // places.
  mType = _Type;
  bIsEventType = _bIsEventType;
  mSource = _Source;
  mActionId = _ActionId;
  mInteractantType = _InteractantType;
  mInteractionMethod = _InteractionMethod;
  mEventValue = _EventValue;
  mExecutionMode = _ExecutionMode;
  mGroupName = _GroupName;
  // Marks the record as filled. This flag takes no part in IsBaseEqual.
  bValid = 1;
}

// Turns an existing record into a reposted sub action under another action id. Source, group,
// interactant type, method, mode and value stay as they were.
void FGloamSmartObjectEvent::SetActionEventId(FName _ActionId) {
  // Type and bIsEventType have to change together, because the flag decides which of the two enums
  // mType belongs to.
  mType = SOAET_SubActionReposted;
  bIsEventType = 0;
  mActionId = _ActionId;
}

// mSource is left out on purpose of the comparison's result: two records that differ only in who
// sent them are equal. bIsEventType must be compared along with mType, since the same number means
// different things in the two enums.
UBOOL FGloamSmartObjectEvent::IsBaseEqual(const FGloamSmartObjectEvent& _Other) const {
  return mType == _Other.mType && bIsEventType == _Other.bIsEventType && mActionId == _Other.mActionId &&
         mInteractantType == _Other.mInteractantType && mInteractionMethod == _Other.mInteractionMethod &&
         mEventValue == _Other.mEventValue && mExecutionMode == _Other.mExecutionMode && mGroupName == _Other.mGroupName;
}

// The kind of the other record is not checked here, so a kind that does not override this compares
// by the base fields alone.
UBOOL FGloamSmartObjectEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const { return IsBaseEqual(_Other); }

// The names are not uniform: this one has no leading F, while several kinds below return theirs
// with it. Code that matches on them must use the exact text.
void FGloamSmartObjectEvent::GetTypeName(FString& _Out) const { _Out = TEXT("GloamSmartObjectEvent"); }

FString FGloamSmartObjectEvent::BaseString() const {
  // The flag picks the enum in which mType is looked up. With mType 2, for example, a set flag
  // gives "SOET_Hit" and a cleared one "SOAET_ShouldHighlight".
  const FString Type = SOEventEnumValueName(bIsEventType ? TEXT("SOEventType") : TEXT("SOActionEventType"), mType);
  return FString::Printf(TEXT("Type: %s, Source: %s, ActionId: %s, mGroupName: %s"), *Type, *GetNameSafe(mSource),
                         *mActionId.ToString(), *mGroupName.ToString());
}

void FGloamSmartObjectEvent::ToString(FString& _Out) const { _Out = BaseString(); }

// Appends to the list without clearing it, and adds the source even when it is null, so whoever
// walks the list must expect null entries.
void FGloamSmartObjectEvent::AddReferencedObjects(TArray<UObject*>& _Out) const { _Out.AddItem(mSource); }

// ----------------------------------------------------------------------------------------------
// Kinds. Those that compare more than the base fields first require the other record to be of
// their own kind, so that no field of another kind is read.

void FGloamSmartObjectTargetingEvent::GetTypeName(FString& _Out) const { _Out = TEXT("FGloamSmartObjectTargetingEvent"); }

// Begins with BaseString, as the other overrides do, so the shared fields read the same in the
// text of each kind that uses it.
void FGloamSmartObjectTargetingEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, ContextualAction: %s, RequestOnOwner: %d"), *BaseString(), *mContextualAction.ToString(),
                         bRequestOnOwner ? 1 : 0);
}

void CopyHitDescription(FGloamHitDescription& _To, const FGloamHitDescription& _From) { _To = _From; }

// Written by hand, so a field added to this kind must be copied here too; otherwise the duplicates
// made by CopySmartObjectEvent would keep its default value.
FGloamSmartObjectHitEvent::FGloamSmartObjectHitEvent(const FGloamSmartObjectHitEvent& _Other)
    : FGloamSmartObjectEvent(_Other), bForwardedFromInteractant(_Other.bForwardedFromInteractant) {
  CopyHitDescription(mHitDescription, _Other.mHitDescription);
}

// The kind is tested before the cast, because the static_cast is valid only for a record that
// really is a hit event. Of the hit itself only the types count: two hits of the same types with
// 10 and 50 damage are equal.
UBOOL FGloamSmartObjectHitEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  if (_Other.GetEventKind() != SOEVENTKIND_Hit || !IsBaseEqual(_Other)) return FALSE;
  const auto& Other = static_cast<const FGloamSmartObjectHitEvent&>(_Other);
  return mHitDescription.GetHitTypes() == Other.mHitDescription.GetHitTypes() &&
         bForwardedFromInteractant == Other.bForwardedFromInteractant;
}

void FGloamSmartObjectHitEvent::GetTypeName(FString& _Out) const { _Out = TEXT("GloamSmartObjectHitEvent"); }

void FGloamSmartObjectHitEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, %s, Hit Forwarded: %d"), *BaseString(), *SOEventHitDescriptionString(mHitDescription),
                         bForwardedFromInteractant ? 1 : 0);
}

// The base call keeps the source in the list. An override that left it out would report the
// objects of the hit but no longer the sender.
void FGloamSmartObjectHitEvent::AddReferencedObjects(TArray<UObject*>& _Out) const {
  FGloamSmartObjectEvent::AddReferencedObjects(_Out);
  mHitDescription.AddReferencedObjects(_Out);
}

// The same rule as for the hit event: base fields, reaction and hit description are copied one by
// one, and a new field needs its own line.
FGloamSmartObjectPhysicReactionEvent::FGloamSmartObjectPhysicReactionEvent(const FGloamSmartObjectPhysicReactionEvent& _Other)
    : FGloamSmartObjectEvent(_Other), mPhysicReaction(_Other.mPhysicReaction) {
  CopyHitDescription(mHitDescription, _Other.mHitDescription);
}

UBOOL FGloamSmartObjectPhysicReactionEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  // Leaves before the cast when the kind differs, so the reaction is not read from a record that
  // has none.
  if (_Other.GetEventKind() != SOEVENTKIND_PhysicReaction || !IsBaseEqual(_Other)) return FALSE;
  const auto& Other = static_cast<const FGloamSmartObjectPhysicReactionEvent&>(_Other);
  return mPhysicReaction == Other.mPhysicReaction && mHitDescription.GetHitTypes() == Other.mHitDescription.GetHitTypes();
}

void FGloamSmartObjectPhysicReactionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectPhysicReactionEvent");
}

void FGloamSmartObjectPhysicReactionEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, %s, Physic Reaction: %s"), *BaseString(), *SOEventHitDescriptionString(mHitDescription),
                         *SOEventEnumValueName(TEXT("SOPhysicReaction"), mPhysicReaction));
}

void FGloamSmartObjectPhysicReactionEvent::AddReferencedObjects(TArray<UObject*>& _Out) const {
  FGloamSmartObjectEvent::AddReferencedObjects(_Out);
  mHitDescription.AddReferencedObjects(_Out);
}

// The && chain stops at the first failed test, so the cast is reached only once the kind is known
// to match. The AI event is compared by pointer, not by content.
UBOOL FGloamSmartObjectAIEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  return _Other.GetEventKind() == SOEVENTKIND_AI && IsBaseEqual(_Other) &&
         mAIEvent == static_cast<const FGloamSmartObjectAIEvent&>(_Other).mAIEvent;
}

void FGloamSmartObjectAIEvent::GetTypeName(FString& _Out) const { _Out = TEXT("GloamSmartObjectAIEvent"); }

void FGloamSmartObjectAIEvent::AddReferencedObjects(TArray<UObject*>& _Out) const {
  // Lists the source first, then this kind's own object; either may be null.
  FGloamSmartObjectEvent::AddReferencedObjects(_Out);
  _Out.AddItem(mAIEvent);
}

// Two custom events with the same base fields still differ when their event ids do.
UBOOL FGloamSmartObjectCustomEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  return _Other.GetEventKind() == SOEVENTKIND_Custom && IsBaseEqual(_Other) &&
         mEventId == static_cast<const FGloamSmartObjectCustomEvent&>(_Other).mEventId;
}

void FGloamSmartObjectCustomEvent::GetTypeName(FString& _Out) const { _Out = TEXT("FGloamSmartObjectCustomEvent"); }

void FGloamSmartObjectCustomEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, Event id: %s"), *BaseString(), *mEventId.ToString());
}

UBOOL FGloamSmartObjectCancelEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  return _Other.GetEventKind() == SOEVENTKIND_Cancel && IsBaseEqual(_Other) &&
         mCancelType == static_cast<const FGloamSmartObjectCancelEvent&>(_Other).mCancelType;
}

void FGloamSmartObjectCancelEvent::GetTypeName(FString& _Out) const { _Out = TEXT("FGloamSmartObjectCancelEvent"); }

void FGloamSmartObjectCancelEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, Cancel Type: %s"), *BaseString(), *SOEventEnumValueName(TEXT("SOCancellationType"), mCancelType));
}

// Compares the request by pointer. bStartInAction is not compared, so two records for the same
// request are equal even if only one starts in action.
UBOOL FGloamSmartObjectActionRequestEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  return _Other.GetEventKind() == SOEVENTKIND_ActionRequest && IsBaseEqual(_Other) &&
         mRequest == static_cast<const FGloamSmartObjectActionRequestEvent&>(_Other).mRequest;
}

void FGloamSmartObjectActionRequestEvent::GetTypeName(FString& _Out) const { _Out = TEXT("GloamSmartObjectActionRequestEvent"); }

void FGloamSmartObjectActionRequestEvent::ToString(FString& _Out) const {
  _Out = FString::Printf(TEXT("%s, Start In Action: %d"), *BaseString(), bStartInAction ? 1 : 0);
}

void FGloamSmartObjectActionRequestEvent::AddReferencedObjects(TArray<UObject*>& _Out) const {
  // The request object is listed in addition to the source, as both are held by plain pointers in
  // the record.
  FGloamSmartObjectEvent::AddReferencedObjects(_Out);
  _Out.AddItem(mRequest);
}

void FGloamSmartObjectSubActionEvent::GetTypeName(FString& _Out) const { _Out = TEXT("FGloamSmartObjectSubActionEvent"); }

void FGloamSmartObjectSubActionEvent::InitSmartObjectSubActionEvent(FName _ActionId, BYTE _InteractantType,
                                                                    BYTE _InteractionMethod, UObject* _Source) {
  // Overwrites the whole base record, including group and value, which are set to a default name
  // and 0. A caller that wants a group must therefore set mGroupName after this call, not before
  // it.
  InitSmartObjectEvent(SOET_SubAction, 1, _Source, _ActionId, _InteractantType, _InteractionMethod, SOEVENTMODE_OwnedByFlow,
                       FName(), 0);
}

// Fixes the interactant type to 1 and the method to 0, so the NPC and the action id are all that
// vary.
void FGloamSmartObjectSubActionEvent::InitSmartObjectAIEvent(FName _ActionId, UObject* _NPC) {
  InitSmartObjectSubActionEvent(_ActionId, 1, 0, _NPC);
}

// Both the object and the type of the reaction must match. The kind is tested first, as the cast
// depends on it.
UBOOL FGloamSmartObjectAIReactionSubActionEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  if (_Other.GetEventKind() != SOEVENTKIND_AIReaction || !IsBaseEqual(_Other)) return FALSE;
  const auto& Other = static_cast<const FGloamSmartObjectAIReactionSubActionEvent&>(_Other);
  return mReactionObject == Other.mReactionObject && mReactionType == Other.mReactionType;
}

void FGloamSmartObjectAIReactionSubActionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectAIReactionSubActionEvent");
}

void FGloamSmartObjectAIReactionSubActionEvent::InitSmartObjectAIReactionEvent(FName _ActionId, UObject* _ReactionObject,
                                                                               BYTE _ReactionType, UObject* _NPC) {
  // The base part is filled through a chain: this call goes to InitSmartObjectSubActionEvent,
  // which goes to InitSmartObjectEvent. The two reaction fields are outside that chain and are set
  // afterwards.
  InitSmartObjectAIEvent(_ActionId, _NPC);
  mReactionObject = _ReactionObject;
  mReactionType = _ReactionType;
}

void FGloamSmartObjectAIInvestigationSubActionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectAIInvestigationSubActionEvent");
}

void FGloamSmartObjectAISleepDisturbSubActionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectAISleepDisturbSubActionEvent");
}

namespace {
// A template, so that the dialogue and fill-in records can share it through their equally named
// fields.
template <class TEvent> void CopySOEventParticipants(TEvent& _To, const TEvent& _From) {
  // Empties the target and reserves room for the known count, so the loop need not grow the array.
  // Source and target must be different records, or this line would clear the list about to be
  // read.
  _To.mParticipants.Empty(_From.mParticipants.Num());
  for (UObject* Participant : _From.mParticipants) _To.mParticipants.AddItem(Participant);
  _To.mDialogueData = _From.mDialogueData;
  _To.mDialogueIndex = _From.mDialogueIndex;
}
}  // namespace

FGloamSmartObjectDialogueSubActionEvent::FGloamSmartObjectDialogueSubActionEvent(
    const FGloamSmartObjectDialogueSubActionEvent& _Other)
    : FGloamSmartObjectSubActionEvent(_Other) {
  CopySOEventParticipants(*this, _Other);
}

// The order of the participants counts: A, B does not equal B, A. Dialogue data and index are
// copied with the record but not compared.
UBOOL FGloamSmartObjectDialogueSubActionEvent::IsEqual(const FGloamSmartObjectEvent& _Other) const {
  if (_Other.GetEventKind() != SOEVENTKIND_Dialogue || !IsBaseEqual(_Other)) return FALSE;
  const auto& Other = static_cast<const FGloamSmartObjectDialogueSubActionEvent&>(_Other);
  // With equal counts, one index is valid in both arrays below. Two empty lists are equal.
  if (mParticipants.Num() != Other.mParticipants.Num()) return FALSE;
  for (INT Index = 0; Index < mParticipants.Num(); ++Index) {
    if (mParticipants(Index) != Other.mParticipants(Index)) return FALSE;
  }
  return TRUE;
}

void FGloamSmartObjectDialogueSubActionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectDialogueSubActionEvent");
}

// Takes the same three fields as the dialogue record, through the shared helper.
FGloamSmartObjectFillInSubActionEvent::FGloamSmartObjectFillInSubActionEvent(const FGloamSmartObjectFillInSubActionEvent& _Other)
    : FGloamSmartObjectSubActionEvent(_Other) {
  CopySOEventParticipants(*this, _Other);
}

void FGloamSmartObjectFillInSubActionEvent::GetTypeName(FString& _Out) const {
  _Out = TEXT("FGloamSmartObjectFillInSubActionEvent");
}

// ----------------------------------------------------------------------------------------------

FGloamSmartObjectEvent* CopySmartObjectEvent(const FGloamSmartObjectEvent& _Event) {
  // Returns a new object that the caller must delete. Each case names the concrete type so that
  // its own copy constructor runs; copying through the base reference would lose the kind's own
  // fields.
  switch (_Event.GetEventKind()) {
    case SOEVENTKIND_Targeting: return new FGloamSmartObjectTargetingEvent(static_cast<const FGloamSmartObjectTargetingEvent&>(_Event));
    case SOEVENTKIND_Hit: return new FGloamSmartObjectHitEvent(static_cast<const FGloamSmartObjectHitEvent&>(_Event));
    case SOEVENTKIND_PhysicReaction:
      return new FGloamSmartObjectPhysicReactionEvent(static_cast<const FGloamSmartObjectPhysicReactionEvent&>(_Event));
    case SOEVENTKIND_AI: return new FGloamSmartObjectAIEvent(static_cast<const FGloamSmartObjectAIEvent&>(_Event));
    case SOEVENTKIND_Custom: return new FGloamSmartObjectCustomEvent(static_cast<const FGloamSmartObjectCustomEvent&>(_Event));
    case SOEVENTKIND_Cancel: return new FGloamSmartObjectCancelEvent(static_cast<const FGloamSmartObjectCancelEvent&>(_Event));
    case SOEVENTKIND_ActionRequest:
      return new FGloamSmartObjectActionRequestEvent(static_cast<const FGloamSmartObjectActionRequestEvent&>(_Event));
    case SOEVENTKIND_SubAction: return new FGloamSmartObjectSubActionEvent(static_cast<const FGloamSmartObjectSubActionEvent&>(_Event));
    case SOEVENTKIND_AIReaction:
      return new FGloamSmartObjectAIReactionSubActionEvent(static_cast<const FGloamSmartObjectAIReactionSubActionEvent&>(_Event));
    case SOEVENTKIND_AIInvestigation:
      return new FGloamSmartObjectAIInvestigationSubActionEvent(
          static_cast<const FGloamSmartObjectAIInvestigationSubActionEvent&>(_Event));
    case SOEVENTKIND_AISleepDisturb:
      return new FGloamSmartObjectAISleepDisturbSubActionEvent(
          static_cast<const FGloamSmartObjectAISleepDisturbSubActionEvent&>(_Event));
    case SOEVENTKIND_Dialogue:
      return new FGloamSmartObjectDialogueSubActionEvent(static_cast<const FGloamSmartObjectDialogueSubActionEvent&>(_Event));
    case SOEVENTKIND_FillIn:
      return new FGloamSmartObjectFillInSubActionEvent(static_cast<const FGloamSmartObjectFillInSubActionEvent&>(_Event));
    // A kind without a case above ends up here and keeps just its base fields, so a newly added
    // kind with a payload needs its own case.
    default: return new FGloamSmartObjectEvent(_Event);
  }
}
