// The smart object's requests: each becomes an event record that the logic probes at once; what it
// accepts is queued and runs on the component's next tick, after the queue is consolidated.
#include "GloamSmartObjectSystemComponent.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "FMemStack.h"
#include "GSOInteractants.h"
#include "GloamCommandManager.h"
#include "GSOLogicImplementor.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamNames.h"
#include "GloamPawnOverlapFilter.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "PhysicReactionBehavior.h"
#include "PhysicsObject.h"
#include "UnCollision.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <utility>

namespace {

// A frame runs its queue again for a retick this many times at most: a flow that asks for one on
// every pass would otherwise hold the game thread.
constexpr INT MaxQueuePassesPerFrame = 4;

// The event value of the action event a node posts for its own object: nobody hears its result.
constexpr INT SOEVENTVALUE_Internal = 100;

// Hit-type bits the consolidation reads: a hit with the first set makes the hits with the second
// redundant.
constexpr DWORD HitTypeSupersedes = 1u << 7;
constexpr DWORD HitTypeSuperseded = 1u << 6;

// The interaction method of a targeted request, which ignores the object's interactibility.
constexpr BYTE SOIM_IgnoresInteractibility = 2;

// The damage share of the break threshold from which a hit breaks.
constexpr FLOAT BreakDamageShare = 0.02f;

// How far above and below an interaction zone its floor is looked for.
constexpr FLOAT ZoneFloorReach = 0.2f;


// Code 3 with status 6 is read here as a result nobody has filled. The request methods go on only
// with such a result, so a refusal written earlier in the same call also stops them.
UBOOL IsEmpty(const FGloamSORequestResult& _Result) { return _Result.mResultCode == 3 && _Result.mStatus == 6; }

// The mere presence of an entry counts and its remaining time isn't looked at. This relies on
// TickTimers removing each entry once its time has run out.
UBOOL HasTimer(const TArray<UGloamSmartObjectSystemComponent::FIgnoreTimer>& _List, BYTE _Type) {
  for (const auto& Entry : _List) {
    if (Entry.mType == _Type) return TRUE;
  }
  return FALSE;
}

inline void TickTimers(TArray<UGloamSmartObjectSystemComponent::FIgnoreTimer>& _List, FLOAT _DeltaTime) {
  if (_List.Num() == 0) return;
  // The walk goes backwards so that Remove(i) shifts only entries already visited. An entry with
  // 0.1 s left goes on a tick of 0.15 s, and one that reaches exactly zero goes too.
  for (INT i = _List.Num() - 1; i >= 0; --i) {
    _List[i].mRemaining -= _DeltaTime;
    if (_List[i].mRemaining <= 0.f) _List.Remove(i);
  }
}

// Gives null both for a null object and for one that does not implement the interface, so callers
// need a single test.
IGloamSmartObjectInteractant* AsInteractant(UObject* _Object) {
  return _Object ? InterfaceCast<IGloamSmartObjectInteractant>(_Object) : nullptr;
}

// The cast is unchecked. Call it only after GetEventKind() has returned SOEVENTKIND_Hit, as the
// consolidation does before each use.
FGloamSmartObjectHitEvent& AsHit(FGloamSmartObjectEvent* _Event) { return *static_cast<FGloamSmartObjectHitEvent*>(_Event); }

UBOOL IsHitOrReaction(const FGloamSmartObjectEvent& _Event) {
  const INT Kind = _Event.GetEventKind();
  return Kind == SOEVENTKIND_Hit || Kind == SOEVENTKIND_PhysicReaction;
}

// The pointer leads into the event itself and lives no longer than it. Null means the event
// carries no hit, which HandleHitEvent treats as nothing to react to.
const FGloamHitDescription* GetHitDescription(const FGloamSmartObjectEvent& _Event) {
  switch (_Event.GetEventKind()) {
    case SOEVENTKIND_Hit: return &static_cast<const FGloamSmartObjectHitEvent&>(_Event).mHitDescription;
    case SOEVENTKIND_PhysicReaction: return &static_cast<const FGloamSmartObjectPhysicReactionEvent&>(_Event).mHitDescription;
    default: return nullptr;
  }
}

// A property of the list, written as an int, a bool or a name, its listeners told.
void SetNameOrFalse(FGSOPropertyHandle& _Handle, FName _Name) {
  FGSOPropertyValue* Value = _Handle.IsValid() ? _Handle.GetValue() : nullptr;
  if (!Value) return;
  if (Value->GetType() == GSOPROP_Name) {
    auto* Named = static_cast<FGSOPropertyName*>(Value);
    // An unchanged name is not queued, so listeners hear only of real changes.
    if (Named->Value == _Name) return;
    Named->Value = _Name;
    // This only queues the change. The listeners are told when the caller, or the end of the tick,
    // runs NotifyChanges on the data system.
    _Handle.DataSystem->QueueChangedValue(Value);
  } else if (Value->GetType() == GSOPROP_Bool && _Name.IsNone()) {
    // A bool property can only be cleared here, and only by the name None. A real name leaves a
    // bool as it was.
    _Handle.SetIntValue(0, TRUE);
  }
}

// A picked-up object leaves the world.
class FPickedUpRemovalCommand : public TGloamCommand<FPickedUpRemovalCommand> {
public:
  using TGloamCommand::TGloamCommand;
  // The cast is unchecked, so the command must be made with an actor, as PickUp does.
  void Execute() override { static_cast<AActor*>(mObject)->Destroy(); }
};

}  // namespace

// -- Shared steps --------------------------------------------------------------------------------

const UGloamSmartObjectSystemComponent::FQueueOwner& UGloamSmartObjectSystemComponent::GetQueueOwner() {
  // The casts are made again only when the owner (or the outer that stands for it) changed.
  UObject* Key = Owner ? static_cast<UObject*>(Owner) : GetOuter();
  if (mQueueOwner.mKey != Key) {
    AActor* Actor = GetOwnerActor();
    mQueueOwner.mKey = Key;
    mQueueOwner.mActor = Actor;
    mQueueOwner.mInterface = InterfaceCast<IGloamSmartObjectInterface>(Actor);
    // Stays null when the owner is some other kind of actor. The hit code tests for that, while
    // the queue code needs only the interface.
    mQueueOwner.mSmartObject = Cast<AGloamSmartObject>(Actor);
  }
  return mQueueOwner;
}

// The return value says only that a name was given. TRUE also comes back when no row matches or
// there is no shared data, with both outputs None, so callers must test the outputs to learn
// whether the name was resolved.
UBOOL UGloamSmartObjectSystemComponent::ResolveContextualAction(FName _Name, FName& _OutActionId,
                                                                FName& _OutGroupName) const {
  _OutActionId = NAME_None;
  _OutGroupName = NAME_None;
  if (_Name.IsNone()) return FALSE;
  if (!mSharedData) return TRUE;
  for (const FGSOContextualActionEntry& Row : mSharedData->mContextualActions) {
    // Rows without a group are passed over and the first match wins. Its action may still be None,
    // which ResolveRequest accepts because the group is known.
    if (Row.mContextualAction != _Name || Row.mGroupName.IsNone()) continue;
    _OutActionId = Row.mActionId;
    _OutGroupName = Row.mGroupName;
    break;
  }
  return TRUE;
}

// Unlike ResolveContextualAction, this one falls back to the name it was given. A name that is
// already an action id therefore passes through unchanged, as does one whose row has no action.
FName UGloamSmartObjectSystemComponent::ResolveGroupAction(FName _Name, FName _GroupName) const {
  if (!mSharedData || _Name.IsNone()) return _Name;
  for (const FGSOContextualActionEntry& Row : mSharedData->mContextualActions)
    if (Row.mContextualAction == _Name && Row.mGroupName == _GroupName && !Row.mActionId.IsNone()) return Row.mActionId;
  return _Name;
}

void UGloamSmartObjectSystemComponent::QueueEvent(const FGloamSmartObjectEvent& _Event, BYTE _ExecutionMode) {
  // The caller's record usually lives on its stack, so the queue keeps a heap copy. The component
  // owns that copy until consolidation, dispatch or ClearPendingEvents deletes it.
  FGloamSmartObjectEvent* Copy = CopySmartObjectEvent(_Event);
  if (!Copy) return;
  Copy->mExecutionMode = _ExecutionMode;
  // Action requests get their own list because consolidation treats them differently: one per
  // group, refusals reported to listeners, and execution after the other events.
  if (Copy->GetEventKind() == SOEVENTKIND_ActionRequest) {
    mPendingRequests.AddItem(static_cast<FGloamSmartObjectActionRequestEvent*>(Copy));
  } else {
    mPendingEvents.AddItem(Copy);
  }
  // The queue is emptied only in Tick, so the owner is asked to tick as soon as something waits in
  // it.
  if (IGloamSmartObjectInterface* Owner = GetQueueOwner().mInterface) Owner->SetSOTickingPolicy(TRUE);
}

UBOOL UGloamSmartObjectSystemComponent::CanInteract(UObject* _Interactant, BYTE _InteractionMethod, FName _ActionId,
                                                    FName _GroupName) const {
  const UGSOConfigDataGlobal* Global = FindConfigDataGlobal(_GroupName);
  IGloamSmartObjectInteractant* Interactant = AsInteractant(_Interactant);
  if (!Global || !Interactant) return FALSE;
  const BYTE Kind = Interactant->GetInteractantType();
  // Interactant type 0 passes whatever the action and method, provided the group has a global
  // configuration.
  if (Kind == 0) return TRUE;
  if (!_ActionId.IsNone()) {
    const UGSOConfigSubDataAction* Action = Global->FindAction(_ActionId);
    return Action && Action->HasInteraction(Kind, _InteractionMethod);
  }
  // With no action named, one action that supports this type and method is enough.
  for (const UGSOConfigSubDataAction* Action : Global->mActionList) {
    if (Action && Action->HasInteraction(Kind, _InteractionMethod)) return TRUE;
  }
  return FALSE;
}

// -- Requests --------------------------------------------------------------------------------------

namespace {

// The action and group of a ticket: as it names them, or its action resolved as a contextual one.
// FALSE when both come out None.
UBOOL ResolveRequest(const UGloamSmartObjectSystemComponent& _Component, FName _ActionId, FName _GroupName,
                     FName& _OutActionId, FName& _OutGroupName) {
  // A named group restricts the lookup to that group's rows. Without one, the contextual action
  // supplies the group as well.
  if (!_GroupName.IsNone()) {
    _OutActionId = _Component.ResolveGroupAction(_ActionId, _GroupName);
    _OutGroupName = _GroupName;
  } else {
    _Component.ResolveContextualAction(_ActionId, _OutActionId, _OutGroupName);
  }
  // One of the two is enough. A ticket that names a group but no action is valid and leaves the
  // choice of action to the logic.
  return !(_OutActionId.IsNone() && _OutGroupName.IsNone());
}

}  // namespace

void UGloamSmartObjectSystemComponent::RequestInteraction(UGSOInteractionSlotTicket* _Request, BYTE _ExecutionMode,
                                                          UBOOL _bStartInAction, FGloamSORequestResult& _Result) {
  if (!_Request) return;
  FName ActionId, GroupName;
  if (!ResolveRequest(*this, _Request->mActionId, _Request->mGroupName, ActionId, GroupName)) {
    _Result.InitRequestResult(0, 4, GetOwnerActor(), 0, 0);
  }
  // Stops after the refusal just above, and also when the caller handed in a result that is
  // already filled.
  if (!IsEmpty(_Result)) return;
  FGSOPropertyHandle Interactible;
  // Only a bool property that is present and false refuses the request. A missing property, or one
  // of another type, counts as interactible.
  if (FindProperty(Interactible, FName(NAME_mIsInteractible), GroupName) && Interactible.GetValue()->GetType() == GSOPROP_Bool &&
      !static_cast<FGSOPropertyBool*>(Interactible.GetValue())->Value &&
      _Request->mInteractionMethod != SOIM_IgnoresInteractibility) {
    _Result.InitRequestResult(0, 4, nullptr, 0, 0);
    return;
  }
  IGloamSmartObjectInteractant* Interactant = AsInteractant(_Request->mInteractant);
  if (!Interactant || !mLogicImplementor) return;
  FGloamSmartObjectActionRequestEvent Event;
  Event.InitSmartObjectEvent(SOAET_Request, 0, _Request->mInteractant, ActionId, Interactant->GetInteractantType(),
                             _Request->mInteractionMethod, SOEVENTMODE_OneShot, GroupName, 0);
  Event.mRequest = _Request;
  Event.bStartInAction = _bStartInAction ? 1 : 0;
  // This is the probe: the event is OneShot and its answer arrives in _Result. A status other than
  // 0 leaves nothing in the queue, and the caller reads the reason from the result.
  mLogicImplementor->ProcessActionEvent(&Event, GroupName, _Result);
  // Only the queued copy takes the caller's execution mode. The record that was probed stays
  // OneShot.
  if (_Result.mStatus == 0) QueueEvent(Event, _ExecutionMode);
}

void UGloamSmartObjectSystemComponent::RequestInteractionCancellation(UGSOInteractionSlotTicket* _Request, BYTE _CancelType,
                                                                      BYTE _ExecutionMode, FGloamSORequestResult& _Result) {
  if (!_Request) return;
  FName ActionId, GroupName;
  if (!ResolveRequest(*this, _Request->mActionId, _Request->mGroupName, ActionId, GroupName)) {
    _Result.InitRequestResult(0, 4, GetOwnerActor(), 0, 0);
  }
  if (!IsEmpty(_Result) || !mLogicImplementor) return;
  AActor* Owner = GetOwnerActor();
  // An owner still waiting for its start of play cannot honour a soft cancellation yet.
  const UBOOL bReady = Owner && Owner->IsReadyForInitialization();
  FGloamSmartObjectCancelEvent Event;
  // Of the caller's modes only KeptOnMainFlow reaches the logic as it is. The others are probed as
  // OneShot, and the real mode is set on the queued copy.
  Event.InitSmartObjectEvent(SOET_Cancel, 1, _Request->mInteractant, ActionId, 4, _Request->mInteractionMethod,
                             _ExecutionMode == SOEVENTMODE_KeptOnMainFlow ? SOEVENTMODE_KeptOnMainFlow : SOEVENTMODE_OneShot,
                             GroupName, 0);
  Event.mCancelType = bReady ? _CancelType : 0;
  mLogicImplementor->ProcessCancelEvent(&Event, nullptr, _Result);
  // With KeptOnMainFlow the call to ProcessCancelEvent above was already the cancellation itself,
  // so queuing it would run it a second time.
  if (_ExecutionMode != SOEVENTMODE_KeptOnMainFlow && _Result.mStatus == 0) {
    // Cancel type 0 is queued on the main flow whatever mode was asked for. For example, type 2
    // with a ready owner keeps type 2 and the caller's mode, while with an owner that is not ready
    // it becomes type 0 in KeptOnMainFlow.
    QueueEvent(Event, !bReady || Event.mCancelType == 0 ? BYTE(SOEVENTMODE_KeptOnMainFlow) : _ExecutionMode);
  }
}

void UGloamSmartObjectSystemComponent::RequestPhysicReaction(UObject* _Source, const FGloamHitDescription& _HitDescription,
                                                             BYTE _Reaction, FName _GroupName, FGloamSORequestResult& _Result) {
  // An ignored reaction returns with _Result untouched, so the caller sees an unfilled result and
  // not a refusal.
  if (HasTimer(mIgnoredPhysicReactions, _Reaction) || !mLogicImplementor) return;
  FGloamSmartObjectPhysicReactionEvent Event;
  Event.InitSmartObjectEvent(SOET_Hit, 1, _Source, NAME_None, 4, SOIM_System, SOEVENTMODE_OneShot, _GroupName, 0);
  CopyHitDescription(Event.mHitDescription, _HitDescription);
  Event.mPhysicReaction = _Reaction;
  mLogicImplementor->ProcessEvent(&Event, _GroupName, 0, _Result);
  if (_Result.mStatus == 0) QueueEvent(Event);
}

void UGloamSmartObjectSystemComponent::RequestAIEvent(UObject* _AIObject, UBOOL _bFlag, FName _GroupName,
                                                      FGloamSORequestResult& _Result) {
  // Both kinds of AI object are checked against their own ignore list before an event is built.
  // The instigator comes from the object itself, because the event's source must be who caused it
  // and not the AI object.
  UObject* Instigator = nullptr;
  if (auto* Override = Cast<UGloamAIEventOverride>(_AIObject)) {
    if (HasTimer(mIgnoredAIOverrideTypes, Override->mType)) return;
    Instigator = Override->mSource;
  } else if (auto* Stimulus = Cast<UGloamAIEventStimulus>(_AIObject)) {
    if (HasTimer(mIgnoredAIStimulusTypes, Stimulus->mType)) return;
    Instigator = Stimulus->mInstigator;
  } else {
    // Objects of other classes are dropped without a word in the result.
    return;
  }
  if (!mLogicImplementor) return;
  FGloamSmartObjectAIEvent Event;
  Event.InitSmartObjectEvent(SOET_AIEvent, 1, Instigator, NAME_None, 4, SOIM_System, SOEVENTMODE_OneShot, _GroupName, 0);
  Event.mAIEvent = _AIObject;
  Event.bForwardedFromInteractant = _bFlag ? 1 : 0;
  mLogicImplementor->ProcessEvent(&Event, _GroupName, 1, _Result);
  if (_Result.mStatus == 0) QueueEvent(Event);
}

void UGloamSmartObjectSystemComponent::RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName,
                                                            FGloamSORequestResult& _Result) {
  if (!mLogicImplementor) return;
  FGloamSmartObjectEvent Event;
  Event.InitSmartObjectEvent(SOET_AIKismetEvent, 1, _Source, NAME_None, 1, SOIM_Default, SOEVENTMODE_OneShot, _GroupName,
                             _EventType);
  mLogicImplementor->ProcessEvent(&Event, _GroupName, 1, _Result);
  if (_Result.mStatus == 0) QueueEvent(Event);
}

void UGloamSmartObjectSystemComponent::RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName,
                                                            FGloamSORequestResult& _Result) {
  if (!mLogicImplementor) return;
  FGloamSmartObjectCustomEvent Event;
  Event.InitSmartObjectEvent(SOET_CustomBTEvent, 1, _Source, NAME_None, 4, SOIM_System, SOEVENTMODE_OneShot, _GroupName, 0);
  Event.mEventId = _EventId;
  mLogicImplementor->ProcessEvent(&Event, _GroupName, 1, _Result);
  if (_Result.mStatus == 0) QueueEvent(Event);
}

namespace {

// An NPC's sub-action names a contextual action: its action and group replace the event's.
// FALSE when the action or its group is missing.
UBOOL ResolveNPCSubAction(const UGloamSmartObjectSystemComponent& _Component, FGloamSmartObjectEvent& _Event) {
  // Only interactant type 1 with a named action is resolved. Every other event passes unchanged
  // and counts as resolved.
  if (_Event.mInteractantType != 1 || _Event.mActionId.IsNone()) return TRUE;
  FName ActionId, GroupName;
  _Component.ResolveContextualAction(_Event.mActionId, ActionId, GroupName);
  // The event is rewritten even when the lookup finds nothing. After a FALSE, its action or group
  // may therefore be None, and the caller's original names are gone.
  _Event.mActionId = ActionId;
  _Event.mGroupName = GroupName;
  return !ActionId.IsNone() && !GroupName.IsNone();
}

}  // namespace

void UGloamSmartObjectSystemComponent::RequestSubActionEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result) {
  _Event.mExecutionMode = SOEVENTMODE_OneShot;
  if (!ResolveNPCSubAction(*this, _Event)) _Result.InitRequestResult(0, 4, GetOwnerActor(), 0, 0);
  if (!IsEmpty(_Result) || !mLogicImplementor) return;
  mLogicImplementor->ProcessEvent(&_Event, _Event.mGroupName, 1, _Result);
  if (_Result.mStatus != 0) return;
  const INT Kind = _Event.GetEventKind();
  // The comparison relies on the order of the kind enumeration: the kinds from SubAction to FillIn
  // must stay next to each other. Only these are queued, while an accepted event of another kind
  // just keeps the owner ticking.
  if (Kind >= SOEVENTKIND_SubAction && Kind <= SOEVENTKIND_FillIn) {
    QueueEvent(_Event);
  } else if (IGloamSmartObjectInterface* Owner = GetOwnerInterface()) {
    Owner->SetSOTickingPolicy(TRUE);
  }
}

void UGloamSmartObjectSystemComponent::OnInteractantHitReceived(const FGloamHitDescription& _HitDescription, FName _GroupName,
                                                                FName _AlternateGroupName, FGloamSORequestResult& _Result,
                                                                UBOOL _bForwarded) {
  DWORD HitTypes = _HitDescription.GetHitTypes();
  for (const FIgnoreTimer& Entry : mIgnoredHitTypes) {
    // Each ignored type clears its bit, so types 0x6 with type 1 ignored leave 0x4. The test
    // against 32 keeps the shift within the width of the word.
    if (Entry.mType < 32) HitTypes &= ~(1u << Entry.mType);
  }
  // A hit is dropped only when all its types are ignored. With one type left it goes on, carrying
  // just the types that remain.
  if (HitTypes == 0 || !mLogicImplementor) return;
  FGloamSmartObjectHitEvent Event;
  Event.InitSmartObjectEvent(SOET_Hit, 1, _HitDescription.Source, NAME_None, 4, SOIM_System, SOEVENTMODE_OneShot, _GroupName,
                             0);
  CopyHitDescription(Event.mHitDescription, _HitDescription);
  Event.mHitDescription.SetHitTypes(HitTypes);
  Event.bForwardedFromInteractant = _bForwarded ? 1 : 0;
  mLogicImplementor->ProcessEvent(&Event, _GroupName, 0, _Result);
  // Points at whichever record was tried last, so that the queue gets the group that accepted the
  // hit and not the one first asked.
  FGloamSmartObjectHitEvent* Final = &Event;
  FGloamSmartObjectHitEvent Alternate;
  // Status 2 means the logic of this group did not take the hit. It then goes to the alternate
  // group if one is named, otherwise straight to the object's own reactions. Other non-zero
  // statuses end the request here.
  if (_Result.mStatus == 2) {
    if (!_AlternateGroupName.IsNone()) {
      Alternate = Event;
      Alternate.mGroupName = _AlternateGroupName;
      Final = &Alternate;
      // The result still holds the first group's answer and must be cleared before the second
      // probe writes to it.
      _Result.ResetRequestResult();
      mLogicImplementor->ProcessEvent(&Alternate, _AlternateGroupName, 0, _Result);
      // The event is still OneShot, so HandleHitEvent only decides whether the object would react.
      // The reaction starts when the queued copy is dispatched.
      if (_Result.mStatus != 0) HandleHitEvent(Alternate, _Result);
    } else {
      HandleHitEvent(Event, _Result);
    }
  }
  if (_Result.mStatus == 0) QueueEvent(*Final);
}

INT UGloamSmartObjectSystemComponent::RequestState(UObject* _Source, INT _State, FName _GroupName, BYTE _ExecutionMode,
                                                   FGloamSORequestResult& _Result) {
  if (!mLogicImplementor) return INDEX_NONE;
  FGloamSmartObjectEvent Event;
  // A state change without a source is attributed to the object itself.
  Event.InitSmartObjectEvent(SOAET_ChangeState, 0, _Source ? _Source : GetOwnerActor(), FName(NAME_ChangeState), 4, SOIM_System,
                             SOEVENTMODE_OneShot, _GroupName, _State);
  mLogicImplementor->ProcessActionEvent(&Event, _GroupName, _Result);
  if (_Result.mStatus != 0) return INDEX_NONE;
  QueueEvent(Event, _ExecutionMode);
  // This is the position of the new record in the pending list. It means something only until the
  // next Tick, which swaps that list away.
  return mPendingEvents.Num() - 1;
}

// Asks the same question as RequestSubActionEvent but queues nothing and keeps the result to
// itself. The event passed in is still changed: its mode is set, and for interactant type 1 its
// action and group are replaced.
UBOOL UGloamSmartObjectSystemComponent::CanExecuteSubActionEvent(FGloamSmartObjectEvent& _Event, FName _GroupName) {
  if (!ResolveNPCSubAction(*this, _Event) || !mLogicImplementor) return FALSE;
  _Event.mExecutionMode = SOEVENTMODE_OneShot;
  FGloamSORequestResult Result;
  mLogicImplementor->ProcessEvent(&_Event, _GroupName, 1, Result);
  return Result.mStatus == 0;
}

UBOOL UGloamSmartObjectSystemComponent::RequestGlobalInteractionCancellation(BYTE _CancelType, BYTE _ExecutionMode,
                                                                             const TArray<FGSOGroupEntry>& _GroupEntries,
                                                                             FGloamSORequestResult& _Result) {
  // The animation is cleaned up before the logic is tested, so it happens even when the call then
  // returns FALSE.
  if (IGloamSmartObjectInteractant* Current = GetCurrentInteractant()) Current->ForceSOAnimationCleanUp();
  if (!mLogicImplementor) return FALSE;
  AActor* Owner = GetOwnerActor();
  for (const FGSOGroupEntry& Entry : _GroupEntries) {
    // Only groups with flag 0x2 are cancelled; the others keep their flows.
    if (!(Entry.mFlags & 0x2)) continue;
    FGloamSmartObjectCancelEvent Event;
    Event.InitSmartObjectEvent(SOET_Cancel, 1, Owner, NAME_None, 4, SOIM_System, _ExecutionMode, Entry.mGroupName, 0);
    Event.mCancelType = _CancelType;
    mLogicImplementor->ProcessCancelEvent(&Event, &Entry, _Result);
  }
  // The answers of the single groups are discarded. The return value and the result come only from
  // updating the cancelled flows.
  _Result.ResetRequestResult();
  mLogicImplementor->UpdateCancelledFlows(_Result);
  return _Result.mStatus == 0;
}

void UGloamSmartObjectSystemComponent::StartGroups(const TArray<BYTE>* _Data, const TArray<FGSOGroupEntry>& _GroupEntries) {
  if (mLogicImplementor) {
    for (const FGSOGroupEntry& Entry : _GroupEntries) {
      // Groups with flag 0x1 are not started here.
      if (!(Entry.mFlags & 0x1)) mLogicImplementor->StartGroupEvent(Entry);
    }
  }
  if (_Data && mDataSystem) {
    // Loading works on a copy, so the caller's bytes stay as they were. It comes after the groups
    // have started and happens even without a logic implementor.
    TArray<BYTE> Bytes = *_Data;
    mDataSystem->LoadProperties(Bytes);
  }
}

// -- Interaction slot ------------------------------------------------------------------------------

UBOOL UGloamSmartObjectSystemComponent::CanReserveInteractionSlot(UObject* _Interactant, BYTE /*_SlotKind*/,
                                                                  BYTE _InteractionMethod, FName _ActionId, FName _GroupName) {
  // When no group is given, this first lookup does not matter, since the contextual one below
  // overwrites both names.
  FName ActionId = ResolveGroupAction(_ActionId, _GroupName), GroupName = _GroupName;
  if (GroupName.IsNone()) {
    ResolveContextualAction(_ActionId, ActionId, GroupName);
    if (ActionId.IsNone() && GroupName.IsNone()) return FALSE;
  }
  if (!_Interactant || !mInteractionSlot || !mInteractionSlot->CanAccept(_Interactant)) return FALSE;
  if (!CanInteract(_Interactant, _InteractionMethod, ActionId, GroupName)) return FALSE;
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Interactant)) {
    const UGSOConfigDataGlobalInstance* Instance = FindConfigDataGlobalInstance(GroupName);
    // A group without an instance configuration accepts every NPC kind.
    if (Instance && !Instance->AcceptsNPCKind(NPC->mNPCKind)) return FALSE;
  }
  return TRUE;
}

UGSOInteractionSlotTicket* UGloamSmartObjectSystemComponent::ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind,
                                                                                    BYTE _InteractionMethod, FName _ActionId,
                                                                                    FName _GroupName) {
  FName ActionId = ResolveGroupAction(_ActionId, _GroupName), GroupName = _GroupName;
  if (GroupName.IsNone()) {
    ResolveContextualAction(_ActionId, ActionId, GroupName);
    if (ActionId.IsNone() && GroupName.IsNone()) return nullptr;
  }
  // While a ticket is in progress no other is created, whoever asks.
  if (!_Interactant || !mInteractionSlot || mInteractionSlot->IsTicketInProgress()) return nullptr;
  if (!CanInteract(_Interactant, _InteractionMethod, ActionId, GroupName)) return nullptr;
  // From here on the slot holds a ticket, so each way out that fails must release it or the slot
  // would stay taken.
  UGSOInteractionSlotTicket* Ticket =
      mInteractionSlot->CreateTicket(_Interactant, _InteractionMethod, _SlotKind, ActionId, GroupName);
  if (!Ticket) return nullptr;
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Interactant)) {
    const UGSOConfigDataGlobalInstance* Instance = FindConfigDataGlobalInstance(GroupName);
    if (Instance && !Instance->AcceptsNPCKind(NPC->mNPCKind)) {
      mInteractionSlot->ReleaseTicket(_Interactant, Ticket);
      return nullptr;
    }
  }
  // The cast needs no null test, because CanInteract above already refused objects that are not
  // interactants.
  const BYTE Kind = AsInteractant(_Interactant)->GetInteractantType();
  const UGSOConfigDataGlobal* Global = FindConfigDataGlobal(GroupName);
  const UGSOConfigSubDataAction* Action = Global && !ActionId.IsNone() ? Global->FindAction(ActionId) : nullptr;
  UGSOInteractionZone* Zone = nullptr;
  // The zone keys are indexed by interactant type, and only types 0 and 1 have zones. Type 1 with
  // a single key in the list gets no zone and takes the path below.
  if ((Kind == 0 || Kind == 1) && Action && Kind < Action->mInteractionZoneKeys.Num()) {
    Zone = mInteractionSlot->FindZone(Action->mInteractionZoneKeys(Kind));
  }
  if (!Zone) {
    // Having no zone is no failure: the ticket is valid, with a zero placement and a null zone to
    // tell the two cases apart.
    mInteractionSlot->SetTicketPlacement(Ticket, nullptr, FVector(0, 0, 0), FRotator(0, 0, 0));
    return Ticket;
  }
  FVector Location;
  FRotator Rotation;
  GetInteractionZoneTransform(NAME_None, Zone, Location, Rotation);
  // The zone must stand on something: a line through it, a hair up and down.
  const FLOAT Reach = ZoneFloorReach;
  AActor* Owner = GetOwnerActor();
  UWorld* World = Owner ? Owner->GetWorld() : nullptr;
  FCheckResult Hit;
  // SingleLineCheck returns non-zero when the line hits nothing, so that result means there is no
  // floor. For a zone at height 10 the line runs from 9.8 to 10.2. The owner is passed as the
  // source actor, so the object does not count as its own floor.
  if (!World ||
      World->SingleLineCheck(Hit, Owner, Location - FVector(0, 0, Reach), Location + FVector(0, 0, Reach), TRACE_World)) {
    mInteractionSlot->ReleaseTicket(_Interactant, Ticket);
    return nullptr;
  }
  mInteractionSlot->SetTicketPlacement(Ticket, Zone, Location, Rotation);
  return Ticket;
}

void UGloamSmartObjectSystemComponent::PickUp(UObject* _Interactant, AActor* _Object) {
  auto* Picked = Cast<AGloamSmartObject>(_Object);
  UGloamSmartObjectSystemComponent* Component = Picked ? Picked->mSystemComponent : nullptr;
  // Only smart objects with a component can be picked up. For anything else the interactant isn't
  // told and the object stays.
  if (!Component) return;
  FGSOPropertyHandle Handle;
  if (Component->FindProperty(Handle, FName(NAME_mIsPickedUp), FName(TEXT("Default")))) {
    Handle.SetIntValue(1, TRUE);
    // The object is about to be destroyed, so its listeners are told here and not left to its own
    // tick.
    if (Component->mDataSystem) Component->mDataSystem->NotifyChanges(_Object, _Interactant);
  }
  if (IGloamSmartObjectInteractant* Interactant = AsInteractant(_Interactant)) Interactant->OnPickUpObject(_Object);
  // It leaves the world after the frame, not under the flow that took it.
  if (UGloamCommandManager* Commands = UGloamCommandManager::Get()) {
    Commands->AddCommand(FPickedUpRemovalCommand(_Object), 0.f);
  } else {
    _Object->Destroy();
  }
}

// -- Results -----------------------------------------------------------------------------------------

void UGloamSmartObjectSystemComponent::NotifyResultListeners(const FGloamSmartObjectEvent& _Event,
                                                             const FGloamSORequestResult& _Result) {
  // Codes from 3 upward are not reported. They include the unfilled result, so an event nobody
  // answered stays silent.
  if (_Result.mResultCode >= 3 || mResultListeners.Num() == 0) return;
  // A listener may register or unregister listeners while it is told.
  const TArray<UGloamSmartObjectResultListener*> Listeners = mResultListeners;
  AActor* Owner = GetOwnerActor();
  for (INT i = Listeners.Num() - 1; i >= 0; --i) {
    UGloamSmartObjectResultListener* Listener = Listeners[i];
    // The copied list may still hold a listener that an earlier one has destroyed during this
    // loop, hence the test before each call.
    if (Listener && !Listener->IsPendingKill()) Listener->NotifyResult(Owner, _Event, _Result);
  }
}

// The interaction-status events of the object that answered: output 0 when an action ran, 1 when
// an interaction ended. A ghost's interactions stay out of the level script.
static void ActivateInteractionStatus(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result,
                                      INT _Output) {
  AActor* Answered = Cast<AActor>(_Result.mObject);
  if (!Answered || Cast<AGSOInteractantGhost>(_Event.mSource)) return;
  ActivateSmartObjectCallbacks(Answered, UGloamSeqEvt_SOEventReceiverInteractionStatus::StaticClass(), _Event.mGroupName,
                               Cast<AActor>(_Event.mSource), _Output);
}

void UGloamSmartObjectSystemComponent::ReportResult(const FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result) {
  // Event types, requests and reposted sub-actions end the interaction. Other action events are
  // only reported.
  const UBOOL bEndsInteraction =
      _Event.bIsEventType || _Event.mType == SOAET_Request || _Event.mType == SOAET_SubActionReposted;
  if (bEndsInteraction) {
    // A result without an action clears the current one. With an action named, the property keeps
    // its value.
    if (_Event.mActionId.IsNone()) {
      FGSOPropertyHandle Current = FindDefinitionProperty(FName(NAME_mCurrentActionId));
      SetNameOrFalse(Current, NAME_None);
      if (mDataSystem && mDataSystem->ChangedValues.Num() > 0) mDataSystem->NotifyChanges(GetOwnerActor(), nullptr);
    }
    if (mInteractionSlot) {
      // The ticket's id is read before EndTicket, while the slot still knows its current ticket.
      if (mInteractionSlot->mCurrentTicket) _Result.mTicket = mInteractionSlot->mCurrentTicket->mTicketId;
      mInteractionSlot->EndTicket(_Event.mSource);
    }
  }
  NotifyResultListeners(_Event, _Result);
  if (_Result.mResultCode == 1 || _Result.mResultCode == 2) ActivateInteractionStatus(_Event, _Result, 1);
}

// -- The queue ---------------------------------------------------------------------------------------

void UGloamSmartObjectSystemComponent::ConsolidatePendingEvents(TArray<FGloamSmartObjectEvent*>& _WorkList) {
  // Tick has just swapped the pending lists into these two, so nothing queued during this method
  // can change them. The records belong to them until the last step hands them to the work list.
  TArray<FGloamSmartObjectEvent*>& Events = mWorkEvents;
  TArray<FGloamSmartObjectActionRequestEvent*>& Requests = mWorkRequests;
  AActor* Owner = GetOwnerActor();
  auto Refuse = [&](INT _Index, BYTE _Code, BYTE _Status) {
    FGloamSmartObjectActionRequestEvent* Request = Requests[_Index];
    // The record leaves the list before the listeners are told and is deleted only afterwards, so
    // it is valid for them but no longer waiting to run.
    Requests.Remove(_Index);
    FGloamSORequestResult Result;
    Result.InitRequestResult(_Code, _Status, Owner, 0, 0);
    NotifyResultListeners(*Request, Result);
    delete Request;
  };

  // 1. Records equal to an earlier one go.
  if (Events.Num() > 1) {
    for (INT i = 0; i < Events.Num(); ++i) {
      // Walking backwards lets Remove(j) shift only entries already compared. A, B, A, C, A
      // becomes A, B, C: the first of each stays and the order is kept.
      for (INT j = Events.Num() - 1; j > i; --j) {
        if (!Events[i]->IsEqual(*Events[j])) continue;
        delete Events[j];
        Events.Remove(j);
      }
    }
  }
  // 2. Of the requests for one group only the latest stays.
  for (INT Later = Requests.Num() - 1; Later > 0; --Later) {
    for (INT Earlier = Later - 1; Earlier >= 0; --Earlier) {
      if (Requests[Earlier]->mGroupName != Requests[Later]->mGroupName) continue;
      Refuse(Earlier, 0, 4);
      // The removal moved the kept request down by one, and the index must follow it. With groups
      // G1, G2, G1, Later starts at 2. The request at 0 is refused, Later becomes 1 and still
      // points at the newer G1.
      --Later;
    }
  }
  // 3. Requests the logic no longer takes.
  for (INT i = Requests.Num() - 1; i >= 0; --i) {
    // Interactions accepted when requested may no longer be possible by now. Without a logic
    // implementor every request is refused here, so none can wait for an answer that never comes.
    if (!mLogicImplementor || !mLogicImplementor->AcceptsPendingEvent(Requests[i])) Refuse(i, 0, 4);
  }
  // What the remaining steps look for, in one pass.
  UBOOL bAnyCancellation = FALSE;
  UBOOL bSuperseding = FALSE;
  INT Hits = 0;
  INT Slides = 0;
  // The counts are taken after the duplicates are gone. They let the steps below be skipped
  // entirely on the usual frame, where none of these cases occurs.
  for (FGloamSmartObjectEvent* Event : Events) {
    if (Event->bIsEventType && Event->mType == SOET_Cancel) bAnyCancellation = TRUE;
    const INT Kind = Event->GetEventKind();
    if (Kind == SOEVENTKIND_Hit) {
      ++Hits;
      if (AsHit(Event).mHitDescription.GetHitTypes() & HitTypeSupersedes) bSuperseding = TRUE;
    } else if (Kind == SOEVENTKIND_PhysicReaction) {
      const BYTE Reaction = static_cast<FGloamSmartObjectPhysicReactionEvent*>(Event)->mPhysicReaction;
      if (Reaction == SOPR_Slide || Reaction == SOPR_SlideFast) ++Slides;
    }
  }
  // 4. A cancellation takes the requests of its group with it, and goes with them.
  for (INT i = Events.Num() - 1; bAnyCancellation && i >= 0; --i) {
    // Both tests are needed: mType holds either an event type or an action type, and bIsEventType
    // says which, so the number alone could belong to an action.
    if (Events[i]->mType != SOET_Cancel || !Events[i]->bIsEventType) continue;
    UBOOL bCancelled = FALSE;
    for (INT j = Requests.Num() - 1; j >= 0; --j) {
      if (Requests[j]->mGroupName != Events[i]->mGroupName) continue;
      // The request was called off and not turned down, so its listeners get code 1 with status 0
      // in place of the usual 0 and 4.
      Refuse(j, 1, 0);
      bCancelled = TRUE;
    }
    // A cancellation that found no request here stays in the list, since it is meant for a flow
    // already running.
    if (bCancelled) {
      delete Events[i];
      Events.Remove(i);
    }
  }
  // 5. Hits made redundant by another, and a pair of slides that cancel out.
  for (INT i = Events.Num() - 1; (bSuperseding || Slides == 2) && i >= 0; --i) {
    FGloamSmartObjectEvent* Event = Events[i];
    UBOOL bDrop = FALSE;
    if (bSuperseding && Event->GetEventKind() == SOEVENTKIND_Hit) {
      // One hit of type 0x80 anywhere in the batch is enough to drop hits of type 0x40, whatever
      // their groups.
      bDrop = (AsHit(Event).mHitDescription.GetHitTypes() & HitTypeSuperseded) != 0;
    } else if (Slides == 2 && Event->GetEventKind() == SOEVENTKIND_PhysicReaction) {
      const BYTE Reaction = static_cast<FGloamSmartObjectPhysicReactionEvent*>(Event)->mPhysicReaction;
      bDrop = Reaction == SOPR_Slide || Reaction == SOPR_SlideFast;
    }
    if (!bDrop) continue;
    delete Event;
    Events.Remove(i);
  }
  // 6. Hits on one group with the same origin arrive as one: damage summed, types joined. Hits on
  // different groups stay apart, so a hit on one part is never reported on another.
  for (INT i = 0; Hits > 1 && i < Events.Num(); ++i) {
    if (Events[i]->GetEventKind() != SOEVENTKIND_Hit) continue;
    // The reference is to the record on the heap and not to the array slot, so it survives the
    // removals below.
    FGloamSmartObjectHitEvent& First = AsHit(Events[i]);
    for (INT j = i + 1; j < Events.Num(); ++j) {
      if (Events[j]->GetEventKind() != SOEVENTKIND_Hit) continue;
      FGloamSmartObjectHitEvent& Later = AsHit(Events[j]);
      // The origin means only whether the hit was forwarded from an interactant; the source is not
      // compared.
      if (Later.bForwardedFromInteractant != First.bForwardedFromInteractant || Later.mGroupName != First.mGroupName) continue;
      // Damage 10 with types 0x1 and damage 15 with types 0x4 become damage 25 with types 0x5.
      // Everything else, such as the location and direction, stays that of the first hit. The sum
      // matters later, when it is compared with the break threshold.
      First.mHitDescription.SetDamage(First.mHitDescription.GetDamage() + Later.mHitDescription.GetDamage());
      First.mHitDescription.SetHitTypes(First.mHitDescription.GetHitTypes() | Later.mHitDescription.GetHitTypes());
      delete &Later;
      Events.Remove(j);
      // The next record has moved into this place and must be looked at too.
      --j;
    }
  }
  // 7. Events first, then requests.
  for (FGloamSmartObjectEvent* Event : Events) _WorkList.AddItem(Event);
  for (FGloamSmartObjectActionRequestEvent* Request : Requests) _WorkList.AddItem(Request);
  // The pointers now belong to the work list, so the lists are cleared without deleting the
  // records.
  Events.Reset();
  Requests.Reset();
}

void UGloamSmartObjectSystemComponent::ProcessActionRequestEvent(FGloamSmartObjectActionRequestEvent& _Event,
                                                                 FGloamSORequestResult& _Result) {
  // The interactant gets the group's properties before the logic runs, so the flow that starts
  // finds them in place.
  ApplyPropertiesToInteractant(_Event.mSource, _Event.mGroupName);
  mLogicImplementor->ProcessActionEvent(&_Event, _Event.mGroupName, _Result);
  if (_Result.mStatus != 0) {
    // The logic accepted the request when it was probed but not now, so the group is reset rather
    // than left half-started. The ticket is not started in that case.
    mLogicImplementor->Reset(_Event.mGroupName);
    return;
  }
  auto* Ticket = Cast<UGSOInteractionSlotTicket>(_Event.mRequest);
  // The ticket starts only once the action has been accepted. ReportResult ends it later.
  if (mInteractionSlot && Ticket) mInteractionSlot->StartTicket(Ticket);
  if (!_Event.mActionId.IsNone()) {
    FGSOPropertyHandle Current = FindDefinitionProperty(FName(NAME_mCurrentActionId));
    SetNameOrFalse(Current, _Event.mActionId);
    if (mDataSystem && mDataSystem->ChangedValues.Num() > 0) mDataSystem->NotifyChanges(GetOwnerActor(), _Event.mSource);
  }
  if (Ticket) _Result.mTicket = Ticket->mTicketId;
}

void UGloamSmartObjectSystemComponent::ProcessPendingEvents(TArray<FGloamSmartObjectEvent*>& _WorkList) {
  IGloamSmartObjectInterface* Owner = GetQueueOwner().mInterface;
  for (INT Index = 0; Index < _WorkList.Num(); ++Index) {
    FGloamSmartObjectEvent* Event = _WorkList[Index];
    if (!Event) continue;
    FGloamSORequestResult Result;
    if (!Event->bIsEventType) {
      // The object may have stopped being interactible since the request was queued, so this is
      // asked again. The refusal carries code 2 and, as that is below 3, reaches the listeners.
      if (Owner && Owner->IsInteractible(Event->mGroupName) && mLogicImplementor) {
        Owner->SetSOSkeletalMeshTickingPolicy(1, Event->mGroupName);
        if (Event->GetEventKind() == SOEVENTKIND_ActionRequest) {
          ProcessActionRequestEvent(*static_cast<FGloamSmartObjectActionRequestEvent*>(Event), Result);
        } else {
          mLogicImplementor->ProcessActionEvent(Event, Event->mGroupName, Result);
        }
      } else {
        Result.InitRequestResult(2, 4, GetOwnerActor(), 0, 0);
      }
    } else {
      if (Owner) Owner->SetSOSkeletalMeshTickingPolicy(1, Event->mGroupName);
      const UBOOL bHit = IsHitOrReaction(*Event);
      if (bHit) HandleHitEvent(*Event, Result);
      // The object's own reaction goes first. Only when it did not handle the hit does the logic
      // get the event, so one hit is never answered twice. Other events go straight to the logic.
      if ((!bHit || Result.mStatus != 0) && mLogicImplementor) {
        mLogicImplementor->ProcessEvent(Event, Event->mGroupName, 1, Result);
      }
    }
    if (Event->mEventValue != SOEVENTVALUE_Internal) {
      if (Event->bIsEventType) {
        // Status 0 (taken) and status 2 (not handled) are no news for an event. Actions, by
        // contrast, are reported whatever their status, except the reposted sub-actions.
        if (Result.mStatus != 0 && Result.mStatus != 2) NotifyResultListeners(*Event, Result);
      } else if (Event->mType != SOAET_SubActionReposted) {
        NotifyResultListeners(*Event, Result);
        ActivateInteractionStatus(*Event, Result, 0);
      }
    }
    // A flow that keeps running on the record took its own copy.
    delete Event;
    // The slot is cleared together with its record, so that ClearPendingEvents, which also walks
    // this list, cannot delete it again.
    _WorkList[Index] = nullptr;
  }
  _WorkList.Reset();
}

void UGloamSmartObjectSystemComponent::UpdateIgnoreTimers(FLOAT _DeltaTime) {
  TickTimers(mIgnoredHitTypes, _DeltaTime);
  TickTimers(mIgnoredPhysicReactions, _DeltaTime);
  TickTimers(mIgnoredAIOverrideTypes, _DeltaTime);
  TickTimers(mIgnoredAIStimulusTypes, _DeltaTime);
}

// The filter actions' ignore lists.
namespace {
// Keeps at most one entry per type, which is why the first match ends the search. Adding can
// lengthen a timer but not shorten it: with 2 s left, adding 1 s changes nothing and adding 3 s
// makes it 3.
void UpdateIgnoreTimer(TArray<UGloamSmartObjectSystemComponent::FIgnoreTimer>& _List, BYTE _Type, FLOAT _Seconds, UBOOL _bAdd) {
  for (INT i = _List.Num() - 1; i >= 0; --i) {
    if (_List[i].mType != _Type) continue;
    if (!_bAdd) {
      // Removal takes the whole entry whatever time it has left; _Seconds plays no part.
      _List.Remove(i);
    } else if (_Seconds > _List[i].mRemaining) {
      _List[i].mRemaining = _Seconds;
    }
    return;
  }
  if (_bAdd) _List.AddItem({_Seconds, _Type});
}
}  // namespace

void UGloamSmartObjectSystemComponent::IgnoreAIOverrideTypes(BYTE _Type, FLOAT _Seconds, UBOOL _bAdd) {
  UpdateIgnoreTimer(mIgnoredAIOverrideTypes, _Type, _Seconds, _bAdd);
}
void UGloamSmartObjectSystemComponent::IgnoreAIStimulusTypes(BYTE _Type, FLOAT _Seconds, UBOOL _bAdd) {
  UpdateIgnoreTimer(mIgnoredAIStimulusTypes, _Type, _Seconds, _bAdd);
}
void UGloamSmartObjectSystemComponent::IgnoreHitTypes(DWORD _TypeSet, FLOAT _Seconds, UBOOL _bAdd) {
  // Each of the lowest 25 bits becomes a separate timer, so a set of 0x5 starts or removes the
  // timers of types 0 and 2. Higher bits have no effect.
  for (BYTE Type = 0; Type < 25; ++Type) {
    if (_TypeSet & (1u << Type)) UpdateIgnoreTimer(mIgnoredHitTypes, Type, _Seconds, _bAdd);
  }
}
void UGloamSmartObjectSystemComponent::IgnorePhysicReactions(BYTE _Reaction, FLOAT _Seconds, UBOOL _bAdd) {
  UpdateIgnoreTimer(mIgnoredPhysicReactions, _Reaction, _Seconds, _bAdd);
}

void UGloamSmartObjectSystemComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  IGloamSmartObjectInterface* Owner = GetQueueOwner().mInterface;
  // Until the construction is valid nothing runs, but the queue is kept and dispatched on the
  // first tick that gets past this line.
  if (Owner && !Owner->IsConstructionValid()) return;
  for (INT Pass = 0; Pass < MaxQueuePassesPerFrame; ++Pass) {
    // Cleared before the dispatch and not after it, so that a retick asked for by an event or by
    // the logic in this pass is still seen at the end of it.
    bRetickRequested = 0;
    if (mPendingEvents.Num() > 0 || mPendingRequests.Num() > 0) {
      // The queues are taken whole before anything runs: what the dispatch queues waits for the
      // next pass, and no record is lost or run twice.
      std::swap(mPendingEvents, mWorkEvents);
      std::swap(mPendingRequests, mWorkRequests);
      ConsolidatePendingEvents(mWorkList);
      if (mWorkList.Num() > 0) ProcessPendingEvents(mWorkList);
    }
    UpdateIgnoreTimers(DeltaSeconds);
    // The logic ticks after the dispatch, so flows started by this pass's events already advance
    // in the same frame. It ticks even when the queue was empty.
    if (mLogicImplementor && mbInitialized) mLogicImplementor->Tick(DeltaSeconds);
    if (!bRetickRequested) break;
  }
  // Property changes of all passes are gathered and told once, after the last pass.
  if (mDataSystem && mDataSystem->ChangedValues.Num() > 0) mDataSystem->NotifyChanges(GetOwnerActor(), nullptr);
  DrawDebugTexts();
}

// A record sits in one list at a time as it moves from pending to work to dispatch, so walking all
// five deletes each one once. Null slots left by the dispatch do no harm to delete.
void UGloamSmartObjectSystemComponent::ClearPendingEvents() {
  for (FGloamSmartObjectEvent* Event : mPendingEvents) delete Event;
  for (FGloamSmartObjectActionRequestEvent* Request : mPendingRequests) delete Request;
  for (FGloamSmartObjectEvent* Event : mWorkEvents) delete Event;
  for (FGloamSmartObjectActionRequestEvent* Request : mWorkRequests) delete Request;
  for (FGloamSmartObjectEvent* Event : mWorkList) delete Event;
  mPendingEvents.Empty();
  mPendingRequests.Empty();
  mWorkEvents.Empty();
  mWorkRequests.Empty();
  mWorkList.Empty();
}

// Records hold object pointers while they wait for the tick. Listing them here lets the garbage
// collector see objects that nothing but the queue refers to.
void UGloamSmartObjectSystemComponent::AddPendingReferencedObjects(TArray<UObject*>& _Out) const {
  for (const FGloamSmartObjectEvent* Event : mPendingEvents) Event->AddReferencedObjects(_Out);
  for (const FGloamSmartObjectActionRequestEvent* Request : mPendingRequests) Request->AddReferencedObjects(_Out);
}

UGloamSmartObjectSystemComponent::~UGloamSmartObjectSystemComponent() { ClearPendingEvents(); }

// -- Hits ----------------------------------------------------------------------------------------------

namespace {

// The reaction settings of the group's mesh, else of the main mesh: those a tree gave the mesh,
// else its descriptor's.
const UPhysicReactionBehavior* FindReactionSettings(const AGloamSmartObject* _Owner, FName _GroupName) {
  if (auto* Self = const_cast<AGloamSmartObject*>(_Owner)) {
    UPrimitiveComponent* Component = _GroupName.IsNone() ? nullptr : Self->GetMesh(_GroupName);
    if (!Component) Component = Self->GetMainMesh();
    const auto* Mesh = Cast<UMeshComponent>(Component);
    if (const auto* Given = Mesh ? Cast<UPhysicReactionBehavior>(Mesh->PhysicReactionSettings) : nullptr) return Given;
  }
  const auto* Instance = _Owner ? Cast<UGloamSmartObjectInstanceDefinition>(_Owner->mDefinition) : nullptr;
  // The definition is either an instance, which points at its edition definition, or that edition
  // definition itself.
  const UGloamSmartObjectEditionDefinition* Edition =
      Instance ? Instance->mEditionDefinition : (_Owner ? Cast<UGloamSmartObjectEditionDefinition>(_Owner->mDefinition) : nullptr);
  if (!Edition) return nullptr;
  // The mesh descriptors in list order, then the breakables' whole forms (each one of its meshes
  // too), walked in place: every hit asks.
  const UPhysicReactionBehavior* Main = nullptr;
  for (INT Pass = 0; Pass < 2; ++Pass) {
    for (UGSOComponentDescriptor* Descriptor : Edition->mComponentDescriptorList) {
      const UGSOComponentBasicMeshDescriptor* Mesh = nullptr;
      if (Pass == 0) {
        Mesh = Cast<UGSOComponentBasicMeshDescriptor>(Descriptor);
      } else if (const auto* Breakable = Cast<UGSOComponentBreakableMeshDescriptor>(Descriptor)) {
        Mesh = Breakable->mNormalMesh;
      }
      if (!Mesh) continue;
      // A matching group ends the search at once, even if its descriptor has no behavior, in which
      // case null comes back. In the first pass a basic mesh thus wins over a breakable of the
      // same group.
      if (!_GroupName.IsNone() && Mesh->mGroupName == _GroupName) return Mesh->PhysicReactionBehavior;
      // The first main mesh is only remembered, because a later descriptor may still match the
      // group.
      if (Mesh->mMainMesh && !Main) Main = Mesh->PhysicReactionBehavior;
    }
  }
  return Main;
}

}  // namespace

BYTE UGloamSmartObjectSystemComponent::ClassifyHitReaction(const FGloamHitDescription& _Hit, const UObject* _Settings,
                                                           UBOOL _bResolve) const {
  const auto* Settings = Cast<UPhysicReactionBehavior>(_Settings);
  if (!Settings) return 0;
  // GetQueueOwner may refresh its cache and so is not const; the cast lets this const method use
  // it.
  const AGloamSmartObject* Owner = const_cast<UGloamSmartObjectSystemComponent*>(this)->GetQueueOwner().mSmartObject;
  const UBOOL bBreakEnabled = Owner && (Owner->mSmartObjectFlags & SOF_BreakReaction);
  // A break strength threshold of 500 gives 0.02 * 500 = 10, so a damage of exactly 10 already
  // breaks.
  const UBOOL bBreaks = _Hit.GetDamage() >= BreakDamageShare * Settings->BreakStrengthThreshold;
  const DWORD Types = _Hit.GetHitTypes();
  auto* Pawn = Cast<AGloamPawn>(_Hit.Source);
  BYTE Reaction = 0;
  // The order of the tests is a priority: the first matching type decides and the rest of the set
  // is ignored. A hit with bits 1 and 17 takes Reactions[1].
  if (Types & ((1u << 0) | (1u << 2))) {
    Reaction = Settings->Reactions[0];
  } else if (Types & (1u << 1)) {
    Reaction = Settings->Reactions[1];
  } else if (Types & (1u << 17)) {
    Reaction = Settings->Reactions[2];
  } else if ((Types & (1u << 18)) && Pawn) {
    // The pawn's own test picks the second byte; the pawn side does not tell it yet.
    Reaction = Settings->Reactions[3];
  } else if ((Types & (1u << 19)) && Pawn) {
    Reaction = 0;
  } else if (Types & (1u << 20)) {
    Reaction = Settings->Reactions[5];
  } else if (Types & (1u << 21)) {
    // This type does not read the reaction table. It breaks when the damage reaches the share of
    // the threshold and otherwise does nothing.
    Reaction = bBreaks ? UPhysicReactionBehavior::PHYSICREACTION_Break : 0;
  }
  if (_bResolve) {
    if (Reaction == UPhysicReactionBehavior::PHYSICREACTION_Push) Reaction = 0;
    if (Reaction == UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak && !(bBreakEnabled && bBreaks)) Reaction = 0;
  }
  return Reaction;
}

void UGloamSmartObjectSystemComponent::HandleHitEvent(FGloamSmartObjectEvent& _Event, FGloamSORequestResult& _Result) {
  const FGloamHitDescription* Hit = GetHitDescription(_Event);
  AGloamSmartObject* Owner = GetQueueOwner().mSmartObject;
  // The same method serves the probe and the execution. A OneShot event only works out whether the
  // object would react, while any other mode also starts the reaction.
  const UBOOL bExecuting = _Event.mExecutionMode != SOEVENTMODE_OneShot;
  const UPhysicReactionBehavior* Settings = Owner ? FindReactionSettings(Owner, _Event.mGroupName) : nullptr;
  UBOOL bHandled = FALSE;
  INT Reported = INDEX_NONE;
  if (Hit && Settings && (Owner->mSmartObjectFlags & SOF_HitReactionsOn)) {
    // Asked for unresolved, so that PushAndBreak arrives as such and is settled just below, where
    // a hit too weak to break still pushes.
    BYTE Reaction = ClassifyHitReaction(*Hit, Settings, FALSE);
    const UBOOL bBreakEnabled = (Owner->mSmartObjectFlags & SOF_BreakReaction) != 0;
    if (Reaction == UPhysicReactionBehavior::PHYSICREACTION_PushAndBreak) {
      // With a threshold of 500, damage 12 breaks the object if SOF_BreakReaction is set, and
      // damage 8 pushes it. With the flag off, both push.
      Reaction = bBreakEnabled && Hit->GetDamage() >= BreakDamageShare * Settings->BreakStrengthThreshold
                     ? BYTE(UPhysicReactionBehavior::PHYSICREACTION_Break)
                     : BYTE(UPhysicReactionBehavior::PHYSICREACTION_Push);
    }
    // The push of the hit: its direction times its strength, where it landed.
    const FVector Impulse = Hit->HitDirection * Hit->Impulse;
    switch (Reaction) {
      case UPhysicReactionBehavior::PHYSICREACTION_Push:
        bHandled = Owner->IsPhysicsReactionEnabled();
        if (bHandled && bExecuting) {
          FGloamImpulseRecord Record;
          InitImpulseRecord(Record);
          Record.Impulse = Impulse;
          Record.Location = Hit->HitLocation;
          Owner->StartPhysicsMoverReaction(Record);
          Reported = SOPR_Push;
        }
        break;
      case UPhysicReactionBehavior::PHYSICREACTION_Break:
        bHandled = bBreakEnabled;
        if (bHandled && bExecuting) {
          // The group's breakable configuration says how the pieces fly; without one they drop.
          const auto* Breakable =
              Cast<UGSOConfigDataBreakable>(Owner->FindConfigDataType(UGSOConfigDataBreakable::StaticClass(), _Event.mGroupName));
          Owner->Break(*Hit, Breakable ? Breakable->mBreakImpulseMode : 0.f, Breakable ? Breakable->mBreakImpulseLevel : 0.f);
          Reported = SOPR_Break;
        }
        break;
      case UPhysicReactionBehavior::PHYSICREACTION_MonostaticPush:
        bHandled = Owner->IsMonostaticReactionEnabled();
        if (bHandled && bExecuting) {
          Owner->StartMonostaticReaction(Impulse, Hit->HitLocation);
          Reported = SOPR_Wobble;
        }
        break;
      default: break;
    }
  }
  // An ignored reaction is only kept from the logic; the object has already been pushed or broken
  // by now. In a probe Reported is still INDEX_NONE, so nothing is told.
  if (Reported != INDEX_NONE && !HasTimer(mIgnoredPhysicReactions, BYTE(Reported)) && mLogicImplementor) {
    FGloamSmartObjectPhysicReactionEvent Reaction;
    // The reaction is handed to the logic within this call and does not go through the queue, so
    // flows can answer it in the same frame as the hit.
    Reaction.InitSmartObjectEvent(SOET_Hit, 1, _Event.mSource, NAME_None, 4, SOIM_System, SOEVENTMODE_KeptOnMainFlow,
                                  _Event.mGroupName, 0);
    CopyHitDescription(Reaction.mHitDescription, *Hit);
    Reaction.mPhysicReaction = BYTE(Reported);
    FGloamSORequestResult ReactionResult;
    mLogicImplementor->ProcessEvent(&Reaction, _Event.mGroupName, 1, ReactionResult);
  }
  // Status 2 tells callers that the object did not react: the dispatch then passes the hit to the
  // logic, and a probe leaves it unqueued. The ticket and value already in the result are carried
  // over.
  _Result.InitRequestResult(bExecuting ? 1 : 0, bHandled ? 0 : 2, Owner, _Result.mTicket, _Result.mValue);
}

// -- Overlap tracking ------------------------------------------------------------------------------------

FGloamOverlapTracker::FGloamOverlapTracker(APawn* _Pawn, FLOAT _ExtraRadius, FLOAT _Duration)
    : mExtraRadius(_ExtraRadius), mPawn(_Pawn), mDuration(_Duration) {}

void FGloamOverlapTracker::Update(FLOAT _DeltaTime) {
  mHits.Reset();
  // Without a pawn or a world the hits stay empty, so the running time falls back to zero as well.
  UWorld* World = mPawn ? mPawn->GetWorld() : nullptr;
  if (World) {
    const FVector Extent = mPawn->CylinderComponent ? mPawn->CylinderComponent->GetExtent() : FVector(0, 0, 0);
    // The cylinder is widened sideways only and keeps the pawn's height. A collision radius of 34
    // with 10 extra gives 44, and a pawn without a cylinder is tested with the extra radius alone.
    const FLOAT Radius = Extent.X + mExtraRadius;
    const FGJKGeomExtentCylinder Cylinder(mPawn->Location, Radius, Extent.Z);
    const FGloamPawnOverlapFilter Filter(mPawn);
    TArray<FPhysicsObject*> Shapes;
    OverlapQueryWithFilter(Cylinder, GCC_Pawns, Filter, Shapes);
    // An actor may own several of the shapes found, and is listed once.
    for (FPhysicsObject* Shape : Shapes) mHits.AddUniqueItem(Shape->Component->GetOwner());
  }
  // The time runs while anything at all overlaps, even if the actors change in between, and one
  // update with no overlap sets it back to zero.
  mRunningTime = mHits.Num() > 0 ? mRunningTime + _DeltaTime : 0.f;
}
