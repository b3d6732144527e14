// What the smart object answers through its interface: most operations ask a gate and hand the
// call to the system component; the rest answer from the actor's own state. Also the engine hooks
// that only switch its ticking and its registrations with the level's services.
#include "GloamSmartObject.h"

#include "AI/GloamAIManager.h"
#include "Data/GSOComponentDescriptor.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "AI/GloamBarkManager.h"
#include "AI/GloamKynapseRoom.h"
#include "GameTick.h"
#include "GloamAudioDevice.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GSOLogicImplementor.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawnWorldQueries.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "SmartObjectTickManagerInterface.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

// ----------------------------------------------------------------------------------------------
// Gates.

UBOOL AGloamSmartObject::IsReadyForPlay() const { return bHasBegunPlay || bStatic; }

// Valid construction is required in both cases; after that, either readiness for play or one of
// the two load flags is enough.
UBOOL AGloamSmartObject::PassesGateC() {
  // Lookups and listeners pass while its level is still being loaded, before its play begins.
  return IsConstructionValid() && (IsReadyForPlay() || HasAnyFlags(RF_NeedLoad | RF_NeedPostLoad));
}

void AGloamSmartObject::GetGeneratedEvents(TArray<UObject*>& _OutEvents) {
  // If the caller passes the object's own list, appending would read from the array it is growing
  // and double its entries, so nothing is done. Other lists keep what they hold and get these
  // events at the end.
  if (&_OutEvents == &GeneratedEvents) return;
  _OutEvents.Append(GeneratedEvents);
}

// ----------------------------------------------------------------------------------------------
// The interaction slot.

UGSOInteractionSlot* AGloamSmartObject::GetInteractionSlot() {
  // The system component's slot is the object's; an object without one keeps its own.
  if (mSystemComponent && mSystemComponent->mInteractionSlot) mInteractionSlot = mSystemComponent->mInteractionSlot;
  // Built on the first call that finds no slot and kept for later ones, with this actor as its
  // outer. Since the component is asked on each call, a slot it gains later takes the place of
  // this one.
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  return mInteractionSlot;
}

// ----------------------------------------------------------------------------------------------
// Start of play.

void AGloamSmartObject::RegisterInitListener(const FScriptInterface& _Listener) {
  // Only a start of play still to come tells its listeners.
  if (!IsReadyForPlay() || mInitStage != SOSTAGE_NotStarted || !_Listener.GetObject()) return;
  // Adds a listener once, however often it registers.
  mInitListeners.AddUniqueItem(_Listener);
}

// Removes each entry equal to the listener and returns how many there were. The remaining
// listeners keep their order.
INT AGloamSmartObject::UnregisterInitListener(const FScriptInterface& _Listener) {
  // Uses the same readiness test as registration; until it passes, the list is left alone and the
  // count is 0.
  if (!IsReadyForPlay()) return 0;
  // Equal: same object and same table; a null object matches only a null listener.
  auto Matches = [&_Listener](const FScriptInterface& _Entry) {
    return _Entry.GetObject() == _Listener.GetObject() && _Entry.GetInterface() == _Listener.GetInterface();
  };
  INT First = INDEX_NONE, Last = INDEX_NONE, Removed = 0;
  for (INT i = 0; i < mInitListeners.Num(); ++i) {
    if (!Matches(mInitListeners(i))) continue;
    if (First == INDEX_NONE) First = i;
    Last = i;
    ++Removed;
  }
  if (Removed == 0) return 0;
  // If the span from first to last match is as long as the number of matches, they lie side by
  // side and one Remove is enough. For A, L, L, B the matches are at 1 and 2: 2 - 1 + 1 = 2, so
  // two entries go from index 1.
  if (Last - First + 1 == Removed) {
    mInitListeners.Remove(First, Removed);
    return Removed;
  }
  INT Kept = 0;
  // Otherwise the entries to keep are moved forward in place. For L, A, L the span is 3 but the
  // matches are 2; A moves to index 0, Kept becomes 1, and the two entries from index 1 are cut
  // off. Kept cannot pass i, so no entry is overwritten before it has been read.
  for (INT i = 0; i < mInitListeners.Num(); ++i) {
    if (!Matches(mInitListeners(i))) mInitListeners(Kept++) = mInitListeners(i);
  }
  mInitListeners.Remove(Kept, mInitListeners.Num() - Kept);
  return Removed;
}

// ----------------------------------------------------------------------------------------------
// Interaction slot and requests.

namespace {
// An empty result (code 3, status 6) turned into "not handled" (code 0, status 2).
void MakeUsable(FGloamSORequestResult& _Result) {
  // Replaces code and status only; object, ticket and value are handed back in as they were. A
  // result that is already usable stays untouched.
  if (!_Result.IsResultUsable()) _Result.InitRequestResult(0, 2, _Result.mObject, _Result.mTicket, _Result.mValue);
}
}  // namespace

// Shared by the query and the reservation below, so both turn down the same interactants before
// the component is asked. An interactant that is not an NPC, or is null, has only to find the
// object interactible.
UBOOL AGloamSmartObject::PassesInteractantRule(UObject* _Interactant) {
  if (!IsInteractible(NAME_None)) return FALSE;
  // An NPC without access keeps off objects that support object type 11.
  if (const auto* Npc = Cast<AGloamPawn_NPC>(_Interactant)) {
    // The access flag is read first, so the supported types matter only for an NPC without it.
    if (!IsNPCAccessFlagSet(Npc) && IsObjectTypeSupported(SOTYPE_NPCRestricted)) return FALSE;
  }
  return TRUE;
}

UBOOL AGloamSmartObject::CanReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod, FName _ActionId,
                                                   FName _GroupName) {
  // The rule comes last because it may query the component, through IsObjectTypeSupported. The
  // component can still refuse after it passes.
  if (!PassesGateB() || !mSystemComponent || !PassesInteractantRule(_Interactant)) return FALSE;
  return mSystemComponent->CanReserveInteractionSlot(_Interactant, _SlotKind, _InteractionMethod, _ActionId, _GroupName);
}

UGSOInteractionSlotTicket* AGloamSmartObject::ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod,
                                                                     FName _ActionId, FName _GroupName) {
  // Null means that a gate or the interactant rule refused, or is whatever the component returned;
  // the caller cannot tell these apart.
  if (!PassesGateB() || !mSystemComponent || !PassesInteractantRule(_Interactant)) return nullptr;
  return mSystemComponent->ReserveInteractionSlot(_Interactant, _SlotKind, _InteractionMethod, _ActionId, _GroupName);
}

void AGloamSmartObject::ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) {
  // The interactant rule is not asked here, so a slot can still be given back when the object has
  // stopped being interactible, or the NPC has lost its access, since the reservation.
  if (PassesGateB() && mSystemComponent) mSystemComponent->ReleaseInteractionSlot(_Interactant, _Ticket);
}

void AGloamSmartObject::Reset(FName _Value) {
  // The reset goes straight to the logic implementor, not through the component; without an
  // implementor nothing happens.
  if (PassesGateB() && mSystemComponent && mSystemComponent->mLogicImplementor) mSystemComponent->mLogicImplementor->Reset(_Value);
}

void AGloamSmartObject::RegisterInteractionSlotTicketListener(const FScriptInterface& _Listener) {
  if (!PassesGateB() || !mSystemComponent) return;
  auto* Listener = Cast<UGSOInteractionSlotTicketListener>(_Listener.GetObject());
  UGSOInteractionSlot* Slot = mSystemComponent->mInteractionSlot;
  // The listener is tied to the ticket that is current at this moment, not to the slot. It needs
  // both a slot and an object of the listener class; otherwise the call has no effect.
  if (Listener && Slot) mSystemComponent->RegisterInteractionSlotTicketListener(Slot->mCurrentTicket, Listener);
}

void AGloamSmartObject::UnregisterInteractionSlotTicketListener(const FScriptInterface& _Listener) {
  if (!PassesGateB() || !mSystemComponent) return;
  auto* Listener = Cast<UGSOInteractionSlotTicketListener>(_Listener.GetObject());
  UGSOInteractionSlot* Slot = mSystemComponent->mInteractionSlot;
  // The ticket is looked up again here, so this names the one current now, which need not be the
  // one current at registration.
  if (Listener && Slot) mSystemComponent->UnregisterInteractionSlotTicketListener(Slot->mCurrentTicket, Listener);
}

UBOOL AGloamSmartObject::IsInteractionSupported(BYTE _InteractantType, BYTE _InteractionMethod) {
  // Needs no begun play, so the question can be answered as soon as construction is valid and
  // there is a component.
  return IsConstructionValid() && mSystemComponent && mSystemComponent->IsInteractionSupported(_InteractantType, _InteractionMethod);
}

FGloamSORequestResult AGloamSmartObject::RequestInteraction(UGSOInteractionSlotTicket* _Ticket, UBOOL _bStartInAction) {
  FGloamSORequestResult Result;
  // The component writes its answer into Result. With the gate closed or no component, the caller
  // gets the result just as it was constructed.
  if (PassesGateB() && mSystemComponent) mSystemComponent->RequestInteraction(_Ticket, 2, _bStartInAction, Result);
  return Result;
}

FGloamSORequestResult AGloamSmartObject::RequestInteractionCancellation(UGSOInteractionSlotTicket* _Ticket, BYTE _CancelType,
                                                                        BYTE _Mode) {
  FGloamSORequestResult Result;
  if (PassesGateB() && mSystemComponent) mSystemComponent->RequestInteractionCancellation(_Ticket, _CancelType, _Mode, Result);
  return Result;
}

UBOOL AGloamSmartObject::RequestGlobalInteractionCancellation() {
  if (!IsConstructionValid()) return FALSE;
  UGloamSmartObjectSystemComponent* Component = mSystemComponent;
  // Tests the component itself instead of going through a gate, because PostScriptDestroyed calls
  // this while the actor is going away. A component that is marked for destruction, found
  // unreachable by garbage collection or not initialized is not called.
  if (!Component || Component->IsPendingKill() || Component->HasAnyFlags(RF_Unreachable) || !Component->mbInitialized) return FALSE;
  // Gives the reference below an empty list to bind to when the component has no shared data.
  // Being static, it is built once and outlives the call.
  static const TArray<FGSOGroupEntry> NoGroups;
  const TArray<FGSOGroupEntry>& Groups = Component->mSharedData ? Component->mSharedData->mGroupEntries : NoGroups;
  FGloamSORequestResult Result;
  return Component->RequestGlobalInteractionCancellation(0, 1, Groups, Result);
}

UBOOL AGloamSmartObject::RegisterResultListener(UGloamSmartObjectResultListener* _Listener) {
  // Uses gate C, so a listener can be attached while the level is still loading. TRUE says that
  // the call was passed on to the component.
  if (!PassesGateC() || !mSystemComponent) return FALSE;
  mSystemComponent->RegisterResultListener(_Listener);
  return TRUE;
}

UBOOL AGloamSmartObject::UnregisterResultListener(UGloamSmartObjectResultListener* _Listener) {
  if (!PassesGateB() || !mSystemComponent) return FALSE;
  mSystemComponent->UnregisterResultListener(_Listener);
  return TRUE;
}

FGloamSORequestResult AGloamSmartObject::RequestState(INT _State, UObject* _Source, FName _GroupName, BYTE _ExecutionMode) {
  FGloamSORequestResult Result;
  if (!PassesGateB() || !mSystemComponent) return Result;
  // A request without a group is meant for the targeted one, so the component receives that name
  // instead.
  if (_GroupName.IsNone()) _GroupName = GetTargetedGroup();
  mSystemComponent->RequestState(_Source, _State, _GroupName, _ExecutionMode, Result);
  return Result;
}

FGloamSORequestResult AGloamSmartObject::RequestAIEvent(UObject* _AIEvent, UBOOL _bFlag, UObject* _Interactant, FName _GroupName) {
  FGloamSORequestResult Result;
  if (!PassesGateB() || !mSystemComponent) return Result;
  // A group given by the caller wins; only an empty one is looked up from the interactant.
  if (_GroupName.IsNone()) _GroupName = GetGroupFromInteractant(_Interactant);
  // If no group is found either way, the component is not asked at all, and MakeUsable below turns
  // a still empty result into code 0, status 2. A closed gate has already returned above, before
  // that conversion.
  if (!_GroupName.IsNone()) mSystemComponent->RequestAIEvent(_AIEvent, _bFlag, _GroupName, Result);
  MakeUsable(Result);
  return Result;
}

FGloamSORequestResult AGloamSmartObject::RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName) {
  FGloamSORequestResult Result;
  if (!PassesGateB() || !mSystemComponent) return Result;
  // Here the source stands in for the interactant. Unlike in RequestAIEvent, the component is
  // called even if the group is still empty, and its result is returned without MakeUsable.
  if (_GroupName.IsNone()) _GroupName = GetGroupFromInteractant(_Source);
  mSystemComponent->RequestAIKismetEvent(_EventType, _Source, _GroupName, Result);
  return Result;
}

FGloamSORequestResult AGloamSmartObject::RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName) {
  FGloamSORequestResult Result;
  // The group is passed on as given; an empty name is not replaced here.
  if (PassesGateB() && mSystemComponent) mSystemComponent->RequestCustomBTEvent(_Source, _EventId, _GroupName, Result);
  return Result;
}

FGloamSORequestResult AGloamSmartObject::RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) {
  FGloamSORequestResult Result;
  if (!PassesGateB() || !mSystemComponent) return Result;
  mSystemComponent->RequestSubActionEvent(_Event, Result);
  // An event the component left unanswered comes back as "not handled" instead of empty, so mode 1
  // of ResultMatchesMode accepts it and mode 0 does not.
  MakeUsable(Result);
  return Result;
}

UBOOL AGloamSmartObject::CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) {
  // The group is taken from the event itself. The sub action Init methods reset that field, so it
  // must be set after them and before this query.
  return PassesGateB() && mSystemComponent && mSystemComponent->CanExecuteSubActionEvent(_Event, _Event.mGroupName);
}

// ----------------------------------------------------------------------------------------------
// Properties, configuration data, relations.

void AGloamSmartObject::FindPropertyList(FName _ListKey, FGSOPropertyList*& _OutList) {
  // _OutList is written only when the gate passes and there is a component. The caller should set
  // it to null beforehand, or it may read an old pointer as the answer.
  if (PassesGateB() && mSystemComponent) _OutList = mSystemComponent->FindPropertyList(_ListKey);
}

UBOOL AGloamSmartObject::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) {
  // A FALSE from the gate looks the same as a property that was not found; the handle is then not
  // touched here.
  return PassesGateC() && mSystemComponent && mSystemComponent->FindProperty(_OutHandle, _PropertyName, _ListKey);
}

void AGloamSmartObject::RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  // Open during loading as well, by gate C, so listeners can be in place before play begins.
  if (PassesGateC() && mSystemComponent) mSystemComponent->RegisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

void AGloamSmartObject::UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (PassesGateB() && mSystemComponent) mSystemComponent->UnregisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

UGSOConfigDataGlobalInstance* AGloamSmartObject::FindConfigDataGlobalInstance(FName _GroupName) {
  // The configuration lookups need only valid construction, and so also work outside of play. Null
  // covers an invalid object, a missing component and a null answer from the component.
  return IsConstructionValid() && mSystemComponent ? mSystemComponent->FindConfigDataGlobalInstance(_GroupName) : nullptr;
}

UGSOConfigDataGlobal* AGloamSmartObject::FindConfigDataGlobal(FName _GroupName) {
  return IsConstructionValid() && mSystemComponent ? mSystemComponent->FindConfigDataGlobal(_GroupName) : nullptr;
}

UGSOConfigData* AGloamSmartObject::FindConfigDataType(UClass* _Class, FName _GroupName) {
  return IsConstructionValid() && mSystemComponent ? mSystemComponent->FindConfigData(_Class, _GroupName, TRUE) : nullptr;
}

void AGloamSmartObject::GetMasterList(TArray<AActor*>& _OutMasters) {
  // The relation queries leave the caller's array as it is when the object is not valid or has no
  // component, so an empty array does not prove that there are no relations.
  if (IsConstructionValid() && mSystemComponent) mSystemComponent->GetMasterList(_OutMasters);
}

void AGloamSmartObject::GetSlaveList(TArray<AActor*>& _OutSlaves) {
  if (IsConstructionValid() && mSystemComponent) mSystemComponent->GetSlaveList(_OutSlaves);
}

void AGloamSmartObject::GetInterdependencyList(TArray<AGloamSmartObject*>& _OutList) {
  if (IsConstructionValid() && mSystemComponent) mSystemComponent->GetInterdependencyList(_OutList);
}

// ----------------------------------------------------------------------------------------------
// Groups: what the component answers for them.

FName AGloamSmartObject::GetGroupFromInteractant(UObject* _Interactant) {
  // NAME_None also stands for a closed gate. RequestAIEvent relies on it to skip the component,
  // while OnInteractantHitReceived asks the component directly, having tested the gate itself.
  return PassesGateB() && mSystemComponent ? mSystemComponent->GetGroupFromInteractant(_Interactant) : NAME_None;
}

void AGloamSmartObject::SetIsTargetingHotspotEnabled(FName _Hotspot, UBOOL _bEnabled) {
  if (PassesGateC() && mSystemComponent) mSystemComponent->SetIsTargetingHotspotEnabled(_Hotspot, _bEnabled);
}

UBOOL AGloamSmartObject::IsTargetingHotspotEnabled(FName _Hotspot) {
  // The default is TRUE: a hotspot counts as enabled until the component can be asked and says
  // otherwise. While gate B is closed, this holds even for one just disabled through the setter,
  // which goes by gate C.
  return !PassesGateB() || !mSystemComponent || mSystemComponent->IsTargetingHotspotEnabled(_Hotspot);
}

// ----------------------------------------------------------------------------------------------
// Object types, interactant, hits, ticking, the socket.

UBOOL AGloamSmartObject::IsObjectTypeSupported(BYTE _ObjectType) {
  // The types its own list names stand beside those of its configuration data.
  if (mSupportedObjectTypes.ContainsItem(_ObjectType)) return TRUE;
  // Reached only for a type missing from the actor's own list. That list is searched before any
  // gate, so its types are supported even when the object is not valid.
  return PassesGateC() && mSystemComponent && mSystemComponent->IsObjectTypeSupported(_ObjectType);
}

void AGloamSmartObject::AddSupportedObjectType(BYTE _ObjectType, FName _GroupName) {
  // Adds to the component's types, not to mSupportedObjectTypes on the actor.
  if (PassesGateB() && mSystemComponent) mSystemComponent->AddSupportedObjectType(_ObjectType, _GroupName);
}

void AGloamSmartObject::RemoveSupportedObjectType(BYTE _ObjectType, FName _GroupName) {
  // Reaches the component's types alone. A type in the actor's own list stays supported after this
  // call, because IsObjectTypeSupported looks there first.
  if (PassesGateB() && mSystemComponent) mSystemComponent->RemoveSupportedObjectType(_ObjectType, _GroupName);
}

IGloamSmartObjectInteractant* AGloamSmartObject::GetCurrentInteractant() {
  return PassesGateB() && mSystemComponent ? mSystemComponent->GetCurrentInteractant() : nullptr;
}

// Its definitions name no attachment socket yet.
FName AGloamSmartObject::GetAttachmentSocketName() { return NAME_None; }

UBOOL AGloamSmartObject::OnInteractantHitReceived(UObject* _Interactant, const FGloamHitDescription& _Hit) {
  if (!PassesGateB() || !mSystemComponent) return FALSE;
  // The hit is credited to the group the interactant belongs to, as the component sees it; an
  // empty name is passed on as it is.
  const FName Group = mSystemComponent->GetGroupFromInteractant(_Interactant);
  FGloamSORequestResult Result;
  mSystemComponent->OnInteractantHitReceived(_Hit, Group, NAME_None, Result, TRUE);
  // Only status 0 counts as taken, the same test as mode 0 of ResultMatchesMode. Status 2 gives
  // FALSE.
  return Result.mStatus == 0;
}

// Its configuration data lends the interactants no animation sets yet: the list stays as it is.
void AGloamSmartObject::GetInteractantAnimSetList(BYTE, TArray<UAnimSet*>&) {}

void AGloamSmartObject::SetSOTickingPolicy(UBOOL _bTickable) {
  if (!IsConstructionValid()) return;
  ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(GetWorld());
  // The world may have no tick manager, in which case there is nothing to switch.
  if (!Manager) return;
  const auto* Instance = Cast<UGloamSmartObjectInstanceDefinition>(mDefinition);
  // Null when the definition is missing, is not an instance definition or has no descriptor. The
  // always-tickable flag then cannot apply, and the caller's value is used.
  const UGloamSmartObjectDescriptor* Shared = Instance ? Instance->GetInstanceObjectDescriptor() : nullptr;
  // An always-tickable object stays so whatever its visibility or tick switch says.
  Manager->SetIsTickable(this, (Shared && (Shared->mFlags & GSOSHARED_AlwaysTickable)) ? TRUE : _bTickable);
}

void AGloamSmartObject::SetSOTickingPriority(BYTE _Priority) {
  if (!IsConstructionValid()) return;
  if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(GetWorld())) Manager->SetTickPriority(this, _Priority);
}

// ----------------------------------------------------------------------------------------------
// Engine hooks of play.

void AGloamSmartObject::InterpolationMoved() {
  // Casting to the common mesh base takes skeletal and static meshes alike. Pawns are pushed out
  // once for each attached mesh, as an object may be made of several.
  for (UActorComponent* Component : Components) {
    auto* Mesh = Cast<UMeshComponent>(Component);
    if (Mesh && Mesh->IsAttached()) PushPawnsOutOfBounds(Mesh);
  }
}

void AGloamSmartObject::PostBeginPlay() {
  Super::PostBeginPlay();
  JoinGameManagers();
}

// Makes the actor known to the AI manager, the room system and the tick manager, and then to the
// AI manager once more if its configuration asks for it. The services are tested one by one, so a
// missing one does not stop the others. PostScriptDestroyed is the counterpart: a registration
// added here needs its removal there.
void AGloamSmartObject::JoinGameManagers() {
  Super::JoinGameManagers();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->AIManager) Game->AIManager->RegisterSmartObject(this);
  if (Game && Game->RoomSystem && !IsRoomRegistrationSkipped()) {
    UBOOL bFound = FALSE;
    FVector Where;
    // The id is kept because leaving the room later needs it; by then the actor may have moved
    // away from the location used here.
    mRoomId = GetRoomIDAtLocation(Location, bFound, Where);
    AddActorToRoom(Game->RoomSystem, this, mRoomId);
  }
  // Calls the manager directly instead of SetSOTickingPolicy, so ticking is switched on here even
  // if construction is not valid.
  if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(GetWorld())) Manager->SetIsTickable(this, TRUE);

  // The registrations above stand without a component; only the search below reads its
  // configuration data.
  if (!IsConstructionValid() || !mSystemComponent || !Game || !Game->AIManager) return;
  TArray<UGSOConfigDataGlobalInstance*> Globals;
  mSystemComponent->CollectGlobalConfigDataInstances(nullptr, Globals);
  for (const UGSOConfigDataGlobalInstance* Instance : Globals) {
    const auto* Global = Instance ? Cast<UGSOConfigDataGlobal>(Instance->mTemplate) : nullptr;
    // The types are read from the template each instance was made from. Instances without a
    // template of this class are passed over.
    if (Global && Global->mSupportedObjectTypes.ContainsItem(SOTYPE_AIRegistered)) {
      Game->AIManager->AddObjectOfType18(this);
      // One match is enough: if the second and third entries both list the type, the object is
      // added at the second and the loop ends, so it is not added twice.
      break;
    }
  }
}

void AGloamSmartObject::PostScriptDestroyed() {
  // Comes first, so that running interactions are cancelled while the actor is still registered
  // with its managers. The return value is not needed, as the actor goes away in either case.
  RequestGlobalInteractionCancellation();
  // Goes through the policy, so an object flagged as always tickable is passed to the manager as
  // tickable here too.
  SetSOTickingPolicy(FALSE);
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Game->BarkManager) Game->BarkManager->CancelRequestsOf(this);
  if (Game && Game->AIManager) {
    Game->AIManager->UnregisterSmartObject(this);
    // Asks the actor's own list and then the component, so it has to run while both can still
    // answer.
    if (IsObjectTypeSupported(SOTYPE_AIRegistered)) Game->AIManager->RemoveObjectOfType18(this);
  }
  // Uses the id stored by JoinGameManagers instead of looking up the room of the current location.
  if (Game && Game->RoomSystem) RemoveActorFromRoom(Game->RoomSystem, this, mRoomId, 0);
  // The stored room no longer applies once the actor has been taken out of it.
  mRoomId = -1;
  if (UAkAudioDevice* Audio = UGloamAudioDevice::GetEngineAudioDevice()) Audio->StopAllOnActor(this);
  // The parent runs last, since the steps above still use the actor's component, definition and
  // room id.
  Super::PostScriptDestroyed();
}

void AGloamSmartObject::SetHidden(UBOOL _bNewHidden) {
  Super::SetHidden(_bNewHidden);
  // Showing the object turns its ticking on; hiding it changes nothing about ticking here.
  if (!_bNewHidden) SetSOTickingPolicy(TRUE);
}

void AGloamSmartObject::OnAnimationEvent(const FAnimNotifyEventRecord& _Event, UAnimNotify_AnimationEvent* _Notify) {
  // Does not wait for play to begin: valid construction and a component are enough for a notify to
  // be passed on.
  if (IsConstructionValid() && mSystemComponent) mSystemComponent->DispatchAnimNotify(_Event, _Notify);
}

void AGloamSmartObject::ForwardLogicImplementorHook() {
  // Only a logic implementor of the BT class has pending flows to update. A missing component, a
  // missing implementor or one of another class makes this a no-op, and no gate is asked.
  if (auto* Logic = mSystemComponent ? Cast<UGSOLogicBTImplementor>(mSystemComponent->mLogicImplementor) : nullptr) {
    Logic->UpdatePendingFlows();
  }
}
