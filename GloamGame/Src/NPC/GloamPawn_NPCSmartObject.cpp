// The NPC pawn as a smart object: the hero pickpockets, knocks out, drags and talks to it through
// the smart-object interface. The pawn keeps no smart-object machinery of its own: it hands the
// operations to its system component, answers neutrally without one, gates the requests that
// change something on its own state, and keeps its interaction groups itself.
#include "GloamPawn_NPC.h"

#include "3C/GloamActionRequest.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Framework/GloamContextualPrompts.h"
#include "GloamNPCDefinition.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamSocketTransforms.h"
#include "Targeting/GloamTargetingTypes.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"

namespace {

// The group an empty group argument stands for.
FName DefaultGroup() { return FName(TEXT("Default")); }

// An invalid component answer becomes "not handled".
void MakeUsable(FGloamSORequestResult& _Result) {
  // The result's own object, ticket and value go back in as arguments, so a caller still learns
  // which request was turned down. A result that is already usable passes through untouched.
  // RequestSubActionEvent runs its answer through here before returning it.
  if (!_Result.IsResultUsable()) _Result.InitRequestResult(0, 2, _Result.mObject, _Result.mTicket, _Result.mValue);
}

// Reads a property as a yes or no, whichever of three storage types it has. A byte of 0 is not
// set, while an int of 3 or of -1 is. An invalid handle, or a property of another type, counts as
// not set.
UBOOL IsLinkSet(const FGSOPropertyHandle& _Handle) {
  if (!_Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = _Handle.GetValue();
  // The type tag has to be tested before the cast: static_cast checks nothing at run time, so
  // reading a property as the wrong subclass would return unrelated memory.
  switch (Value->GetType()) {
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value != 0;
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value != 0;
    default: return FALSE;
  }
}

}  // namespace

// Stricter than the plain null test used by many methods here: a component marked for destruction,
// or flagged unreachable by the garbage collector, still has a non-null pointer but is refused.
// The global cancellation and the two ticking setters rely on it.
UBOOL AGloamPawn_NPC::HasValidSmartObjectComponent() const {
  return mSmartObjectComponent && !mSmartObjectComponent->IsPendingKill() && !mSmartObjectComponent->HasAnyFlags(RF_Unreachable);
}

// One of the two flags is enough: play has begun for this pawn, or it is static. Methods that test
// this gate give their neutral answer until then, even when the component already exists.
UBOOL AGloamPawn_NPC::PassesSmartObjectGate() const { return bHasBegunPlay || bStatic; }

// The pawn's own override wins over the definition shared through its NPC definition. Null when
// there is neither, so callers have to test the result.
UGloamSmartObjectDefinition* AGloamPawn_NPC::GetDefinition() {
  if (mSmartObjectDefinitionOverride) return mSmartObjectDefinitionOverride;
  return mNPCDefinition ? mNPCDefinition->mSmartObjectDefinition : nullptr;
}

// ----------------------------------------------------------------------------------------------
// Start-of-play listeners.

void AGloamPawn_NPC::RegisterInitListener(const FScriptInterface& _Listener) {
  // An FScriptInterface carries an object and an interface pointer, and both have to be set. An
  // object that does not implement the interface leaves the second one null and is not stored.
  if (!PassesSmartObjectGate() || !_Listener.GetObject() || !_Listener.GetInterface()) return;
  // No search for an earlier entry: a listener registered twice is held twice.
  // UnregisterInitListener makes up for this by removing every match.
  mSOInitListeners.AddItem(_Listener);
}

// Returns how many entries went: 2 for a listener that was registered twice, 0 for one that is
// unknown, is incomplete or comes before the gate opens.
INT AGloamPawn_NPC::UnregisterInitListener(const FScriptInterface& _Listener) {
  if (!PassesSmartObjectGate() || !_Listener.GetObject() || !_Listener.GetInterface()) return 0;
  INT Removed = 0;
  // Walks from the end because Remove closes the gap. With matches at 1 and 2, removing 2 first
  // leaves 1 in place; going forwards, removing 1 would move the second match into slot 1 and the
  // loop would step over it.
  for (INT i = mSOInitListeners.Num() - 1; i >= 0; --i) {
    const FScriptInterface& Entry = mSOInitListeners[i];
    // Object and interface pointer both have to agree, the same pair that registration demanded.
    if (Entry.GetObject() != _Listener.GetObject() || Entry.GetInterface() != _Listener.GetInterface()) continue;
    mSOInitListeners.Remove(i);
    ++Removed;
  }
  return Removed;
}

// ----------------------------------------------------------------------------------------------
// Interaction slot and requests.

UBOOL AGloamPawn_NPC::CanReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod, FName _ActionId,
                                                FName _GroupName) {
  // The null test comes first, so a pawn without a component answers FALSE: nothing can be
  // reserved on it.
  return mSmartObjectComponent &&
         mSmartObjectComponent->CanReserveInteractionSlot(_Interactant, _SlotKind, _InteractionMethod, _ActionId, _GroupName);
}

UGSOInteractionSlotTicket* AGloamPawn_NPC::ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE _InteractionMethod,
                                                                  FName _ActionId, FName _GroupName) {
  return mSmartObjectComponent
             ? mSmartObjectComponent->ReserveInteractionSlot(_Interactant, _SlotKind, _InteractionMethod, _ActionId, _GroupName)
             : nullptr;
}

void AGloamPawn_NPC::ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) {
  if (mSmartObjectComponent) mSmartObjectComponent->ReleaseInteractionSlot(_Interactant, _Ticket);
}

void AGloamPawn_NPC::Reset(FName _Value) {
  if (mSmartObjectComponent) mSmartObjectComponent->Reset(_Value);
}

// Listeners attach to a ticket, not to the pawn. The one used is whatever ticket the component's
// slot holds at the time of the call, so a registration does not carry over to a later ticket.
// Without a component, a slot or an object of the listener class, nothing happens.
void AGloamPawn_NPC::RegisterInteractionSlotTicketListener(const FScriptInterface& _Listener) {
  auto* Listener = Cast<UGSOInteractionSlotTicketListener>(_Listener.GetObject());
  UGSOInteractionSlot* Slot = mSmartObjectComponent ? mSmartObjectComponent->mInteractionSlot : nullptr;
  if (Listener && Slot) mSmartObjectComponent->RegisterInteractionSlotTicketListener(Slot->mCurrentTicket, Listener);
}

void AGloamPawn_NPC::UnregisterInteractionSlotTicketListener(const FScriptInterface& _Listener) {
  auto* Listener = Cast<UGSOInteractionSlotTicketListener>(_Listener.GetObject());
  UGSOInteractionSlot* Slot = mSmartObjectComponent ? mSmartObjectComponent->mInteractionSlot : nullptr;
  if (Listener && Slot) mSmartObjectComponent->UnregisterInteractionSlotTicketListener(Slot->mCurrentTicket, Listener);
}

UBOOL AGloamPawn_NPC::IsInteractionSupported(BYTE _InteractantType, BYTE _InteractionMethod) {
  return mSmartObjectComponent && mSmartObjectComponent->IsInteractionSupported(_InteractantType, _InteractionMethod);
}

// The component fills in Result through its last parameter. Without a component the caller gets a
// default-constructed result, as in the other request methods that return one.
FGloamSORequestResult AGloamPawn_NPC::RequestInteraction(UGSOInteractionSlotTicket* _Ticket, UBOOL _bStartInAction) {
  FGloamSORequestResult Result;
  if (mSmartObjectComponent) mSmartObjectComponent->RequestInteraction(_Ticket, 2, _bStartInAction, Result);
  return Result;
}

FGloamSORequestResult AGloamPawn_NPC::RequestInteractionCancellation(UGSOInteractionSlotTicket* _Ticket, BYTE _CancelType, BYTE _Mode) {
  FGloamSORequestResult Result;
  if (mSmartObjectComponent) mSmartObjectComponent->RequestInteractionCancellation(_Ticket, _CancelType, _Mode, Result);
  return Result;
}

UBOOL AGloamPawn_NPC::RequestGlobalInteractionCancellation() {
  // Three conditions in a fixed order: the validity test has to precede the read of mbInitialized,
  // which goes through the component pointer.
  if (!PassesSmartObjectGate() || !HasValidSmartObjectComponent() || !mSmartObjectComponent->mbInitialized) return FALSE;
  // The component does not own the pawn's groups, so their names are copied into a list of its
  // entry type to tell it what to cancel. A pawn without groups still makes the call, with an
  // empty list.
  TArray<FGSOGroupEntry> Groups;
  for (const FInteractionGroup& Group : mInteractionGroups) {
    FGSOGroupEntry Entry;
    Entry.mGroupName = Group.mGroupName;
    Groups.AddItem(Entry);
  }
  FGloamSORequestResult Result;
  return mSmartObjectComponent->RequestGlobalInteractionCancellation(0, 1, Groups, Result);
}

// TRUE means the call was handed to a component, not that the component accepted the listener; its
// own answer, if it gives one, is not looked at.
UBOOL AGloamPawn_NPC::RegisterResultListener(UGloamSmartObjectResultListener* _Listener) {
  if (!mSmartObjectComponent) return FALSE;
  mSmartObjectComponent->RegisterResultListener(_Listener);
  return TRUE;
}

UBOOL AGloamPawn_NPC::UnregisterResultListener(UGloamSmartObjectResultListener* _Listener) {
  if (!mSmartObjectComponent) return FALSE;
  mSmartObjectComponent->UnregisterResultListener(_Listener);
  return TRUE;
}

FGloamSORequestResult AGloamPawn_NPC::RequestState(INT _State, UObject* _Source, FName _GroupName, BYTE _ExecutionMode) {
  FGloamSORequestResult Result;
  if (!mSmartObjectComponent) return Result;
  // A request without a group goes to the targeted group, which GetTargetedGroup fixes as
  // "Default". The AI requests below resolve a missing group differently, from the interactant.
  if (_GroupName.IsNone()) _GroupName = GetTargetedGroup();
  // The component takes the source before the state, the reverse of this method's own order.
  mSmartObjectComponent->RequestState(_Source, _State, _GroupName, _ExecutionMode, Result);
  return Result;
}

FGloamSORequestResult AGloamPawn_NPC::RequestAIEvent(UObject* _AIEvent, UBOOL _bFlag, UObject* _Interactant, FName _GroupName) {
  FGloamSORequestResult Result;
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return Result;
  // Without a group, the component is asked which one the interactant belongs to. That lookup can
  // itself yield NAME_None, which is then passed on as it is.
  if (_GroupName.IsNone()) _GroupName = GetGroupFromInteractant(_Interactant);
  mSmartObjectComponent->RequestAIEvent(_AIEvent, _bFlag, _GroupName, Result);
  return Result;
}

FGloamSORequestResult AGloamPawn_NPC::RequestAIKismetEvent(BYTE _EventType, UObject* _Source, FName _GroupName) {
  FGloamSORequestResult Result;
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return Result;
  // Here the event's source plays the interactant's part in finding the group.
  if (_GroupName.IsNone()) _GroupName = GetGroupFromInteractant(_Source);
  mSmartObjectComponent->RequestAIKismetEvent(_EventType, _Source, _GroupName, Result);
  return Result;
}

FGloamSORequestResult AGloamPawn_NPC::RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName) {
  FGloamSORequestResult Result;
  // The group is passed on unresolved: unlike in the two AI requests above, NAME_None reaches the
  // component.
  if (PassesSmartObjectGate() && mSmartObjectComponent) mSmartObjectComponent->RequestCustomBTEvent(_Source, _EventId, _GroupName, Result);
  return Result;
}

FGloamSORequestResult AGloamPawn_NPC::RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) {
  FGloamSORequestResult Result;
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return Result;
  mSmartObjectComponent->RequestSubActionEvent(_Event, Result);
  // Has to come after the component's answer and before the return, so that callers of this
  // request get "not handled" instead of an invalid result.
  MakeUsable(Result);
  return Result;
}

UBOOL AGloamPawn_NPC::CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) {
  // Asks without executing. The group is taken from the event itself, and a closed gate or a
  // missing component means FALSE.
  return PassesSmartObjectGate() && mSmartObjectComponent && mSmartObjectComponent->CanExecuteSubActionEvent(_Event, _Event.mGroupName);
}

// ----------------------------------------------------------------------------------------------
// Properties, configuration data, relations.

void AGloamPawn_NPC::FindPropertyList(FName _ListKey, FGSOPropertyList*& _OutList) {
  // When the gate is closed or there is no component, _OutList keeps the value it came in with, so
  // a caller should set it to null first and test it afterwards.
  if (PassesSmartObjectGate() && mSmartObjectComponent) _OutList = mSmartObjectComponent->FindPropertyList(_ListKey);
}

UBOOL AGloamPawn_NPC::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) {
  if (!mSmartObjectComponent) return FALSE;
  // An empty key means the "Default" list, so FindProperty(Handle, Name, NAME_None) and the same
  // call with "Default" search the same place. IsInteractible depends on this when it is given no
  // group.
  return mSmartObjectComponent->FindProperty(_OutHandle, _PropertyName, _ListKey.IsNone() ? DefaultGroup() : _ListKey);
}

void AGloamPawn_NPC::RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mSmartObjectComponent) mSmartObjectComponent->RegisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

void AGloamPawn_NPC::UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mSmartObjectComponent) mSmartObjectComponent->UnregisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

UGSOConfigDataGlobalInstance* AGloamPawn_NPC::FindConfigDataGlobalInstance(FName _GroupName) {
  return mSmartObjectComponent ? mSmartObjectComponent->FindConfigDataGlobalInstance(_GroupName) : nullptr;
}

UGSOConfigDataGlobal* AGloamPawn_NPC::FindConfigDataGlobal(FName _GroupName) {
  return mSmartObjectComponent ? mSmartObjectComponent->FindConfigDataGlobal(_GroupName) : nullptr;
}

UGSOConfigData* AGloamPawn_NPC::FindConfigDataType(UClass* _Class, FName _GroupName) {
  // Returns the component's own configuration object for the class and group, or null without a
  // component.
  return mSmartObjectComponent ? mSmartObjectComponent->FindConfigData(_Class, _GroupName, TRUE) : nullptr;
}

// The pawn is a slave as soon as one of its links has its property set; how many others are unset
// does not matter. No component, no links or only unset links give FALSE.
UBOOL AGloamPawn_NPC::IsASlave() {
  if (!mSmartObjectComponent) return FALSE;
  // Its links to its masters.
  TArray<UGSOConfigDataObjectSlaveInstance*> Links;
  mSmartObjectComponent->CollectSlaveConfigDataInstances(UGSOConfigDataObjectSlave::StaticClass(), Links, FALSE);
  for (const UGSOConfigDataObjectSlaveInstance* Link : Links) {
    // The list may hold null entries, hence the test before the handle is read.
    if (Link && IsLinkSet(Link->mIsASlaveHandle)) return TRUE;
  }
  return FALSE;
}

// Same search as IsASlave, over the links to its slaves. The two answers are independent, so one
// pawn can be both master and slave.
UBOOL AGloamPawn_NPC::IsAMaster() {
  if (!mSmartObjectComponent) return FALSE;
  TArray<UGSOConfigDataObjectMasterInstance*> Links;
  mSmartObjectComponent->CollectMasterConfigDataInstances(UGSOConfigDataObjectMaster::StaticClass(), Links, FALSE);
  for (const UGSOConfigDataObjectMasterInstance* Link : Links) {
    if (Link && IsLinkSet(Link->mIsAMasterHandle)) return TRUE;
  }
  return FALSE;
}

void AGloamPawn_NPC::GetMasterList(TArray<AActor*>& _OutMasters) {
  if (mSmartObjectComponent) mSmartObjectComponent->GetMasterList(_OutMasters);
}

void AGloamPawn_NPC::GetSlaveList(TArray<AActor*>& _OutSlaves) {
  if (mSmartObjectComponent) mSmartObjectComponent->GetSlaveList(_OutSlaves);
}

void AGloamPawn_NPC::GetInterdependencyList(TArray<AGloamSmartObject*>& _OutList) {
  if (mSmartObjectComponent) mSmartObjectComponent->GetInterdependencyList(_OutList);
}

// ----------------------------------------------------------------------------------------------
// Groups.

UPrimitiveComponent* AGloamPawn_NPC::GetMesh(FName _GroupName) {
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return nullptr;
  // The first group of that name decides, even if its mesh is null. NAME_None is not turned into
  // "Default" here, so it matches a group that is itself unnamed.
  for (const FInteractionGroup& Group : mInteractionGroups) {
    if (Group.mGroupName == _GroupName) return Group.mMeshComponent;
  }
  return nullptr;
}

UPrimitiveComponent* AGloamPawn_NPC::GetTargetableMesh(FName _GroupName) {
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return nullptr;
  for (const FInteractionGroup& Group : mInteractionGroups) {
    // Name and flag are tested together, so the search goes on past a group that is not
    // targetable. With two groups named "Default", the first without the flag and the second with
    // it, this returns the second's mesh while GetMesh returns the first's.
    if (Group.mGroupName == _GroupName && (Group.mGroupFlags & SOGROUP_Targetable)) return Group.mMeshComponent;
  }
  return nullptr;
}

// Copies one group out by position. With three groups, indices 0 to 2 succeed; 3 returns FALSE and
// leaves _OutGroup as it was, so a caller can count up until it gets FALSE.
UBOOL AGloamPawn_NPC::GetGroup(BYTE _Index, FGloamSOMeshGroup& _OutGroup) {
  if (!mInteractionGroups.IsValidIndex(_Index)) return FALSE;
  const FInteractionGroup& Group = mInteractionGroups[_Index];
  _OutGroup.mGroupName = Group.mGroupName;
  _OutGroup.mMeshComponent = Group.mMeshComponent;
  _OutGroup.mGroupFlags = Group.mGroupFlags;
  return TRUE;
}

FName AGloamPawn_NPC::GetGroupFromInteractant(UObject* _Interactant) {
  return PassesSmartObjectGate() && mSmartObjectComponent ? mSmartObjectComponent->GetGroupFromInteractant(_Interactant) : NAME_None;
}

// The same answer for any pawn and any moment; it does not look at what the hero is aiming at.
FName AGloamPawn_NPC::GetTargetedGroup() { return DefaultGroup(); }

FName AGloamPawn_NPC::GetGroupFromMesh(UPrimitiveComponent* _Mesh) {
  for (const FInteractionGroup& Group : mInteractionGroups) {
    if (Group.mMeshComponent == _Mesh) return Group.mGroupName;
  }
  return NAME_None;
}

// The order of mInteractionGroups matters: the first entry is the main mesh, and hotspots without
// a socket take their position from it. Reordering the groups would move them.
UPrimitiveComponent* AGloamPawn_NPC::GetMainMesh() { return mInteractionGroups.Num() > 0 ? mInteractionGroups[0].mMeshComponent : nullptr; }

// Interactible unless a boolean property says otherwise. A missing component, a missing property
// or one of another type gives TRUE, so a definition has to opt out explicitly. Both targeting
// tests below skip groups that answer FALSE.
UBOOL AGloamPawn_NPC::IsInteractible(FName _GroupName) {
  FGSOPropertyHandle Handle;
  if (!FindProperty(Handle, FName(NAME_mIsInteractible), _GroupName) || !Handle.IsValid()) return TRUE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  if (Value->GetType() != GSOPROP_Bool) return TRUE;
  return static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
}

// ----------------------------------------------------------------------------------------------
// Targeting and hotspots.

UBOOL AGloamPawn_NPC::IsTargetableSlow(AGloamPawn_Hero* _Hero, INT _Mode, FName& _OutActionName, UBOOL& _bOutRedirect,
                                       FString* /*_OutTexts5*/, FName _GroupName) {
  if (!mSmartObjectComponent || !PassesSmartObjectGate()) return FALSE;
  for (const FInteractionGroup& Group : mInteractionGroups) {
    // NAME_None lets any group through; a given name narrows the search to that group. A group
    // that is not interactible is skipped even when asked for by name.
    if (!IsInteractible(Group.mGroupName) || (!_GroupName.IsNone() && _GroupName != Group.mGroupName)) continue;
    // Scratch space the component's call needs for its five texts. Declared inside the loop, it
    // starts empty for each group, and its contents are dropped on return.
    FString TargetingData[5];
    // The first group the component accepts ends the search, so _OutActionName and _bOutRedirect
    // come from the call for that group.
    if (mSmartObjectComponent->CanBeTargeted(_Hero, (BYTE)_Mode, _OutActionName, _bOutRedirect, TargetingData, Group.mGroupName)) {
      return TRUE;
    }
  }
  return FALSE;
}

// Cheaper pre-test: it needs targeting support and one interactible group, but does not ask the
// component about a hero or an action. TRUE here can therefore still become FALSE in
// IsTargetableSlow.
UBOOL AGloamPawn_NPC::IsTargetableFast() {
  if (!mSmartObjectComponent || !PassesSmartObjectGate() || !SupportTargeting()) return FALSE;
  for (const FInteractionGroup& Group : mInteractionGroups) {
    if (IsInteractible(Group.mGroupName)) return TRUE;
  }
  return FALSE;
}

INT AGloamPawn_NPC::GetTargetingHotspotCount() {
  // Hotspots live in the component's shared descriptor, which may be null even when the component
  // exists, so each pointer gets its own test.
  const UGSOComponentSystemDescriptor* Shared = mSmartObjectComponent ? mSmartObjectComponent->mSharedData : nullptr;
  return PassesSmartObjectGate() && Shared ? Shared->mTargetingHotspots.Num() : 0;
}

UBOOL AGloamPawn_NPC::GetTargetingHotspot(INT _Index, FGloamTargetingHotspot& _OutHotspot) {
  const UGSOComponentSystemDescriptor* Shared = mSmartObjectComponent ? mSmartObjectComponent->mSharedData : nullptr;
  // An index past the list has no record to copy.
  if (!Shared || !Shared->mTargetingHotspots.IsValidIndex(_Index)) return FALSE;
  // Copied before anything is resolved: the changes below go to the caller's copy and leave the
  // shared list alone. The copy also supplies the socket and group names used next.
  _OutHotspot = Shared->mTargetingHotspots[_Index];
  if (_OutHotspot.mName.IsNone()) {
    // No socket: where the main mesh stands and faces.
    if (const UPrimitiveComponent* Main = GetMainMesh()) {
      // Without a main mesh this block is skipped, and the centre and facing stored in the record
      // stand.
      _OutHotspot.mCentre = Main->LocalToWorld.GetOrigin();
      // Axis 0 is the mesh's forward axis and carries its scale: at a scale of 2 it could read (2,
      // 0, 0), which SafeNormal brings back to the unit direction (1, 0, 0).
      _OutHotspot.mFacing = Main->LocalToWorld.GetAxis(0).SafeNormal();
    }
    return TRUE;
  }
  // A named hotspot is a socket on its group's mesh, and that group has to be targetable. If not,
  // or if the socket's transform can't be found, the answer is FALSE, and the output then holds
  // the raw record, not a world position.
  UPrimitiveComponent* Mesh = GetTargetableMesh(_OutHotspot.mGroupName);
  if (!Mesh) return FALSE;
  FVector Where, Scale;
  FRotator Facing;
  if (!GetSocketWorldTransform(_OutHotspot.mName, Mesh, Where, Facing, Scale)) return FALSE;
  _OutHotspot.mCentre = Where;
  // Turns the socket's rotation into a unit direction, so both branches deliver the facing in the
  // same form.
  _OutHotspot.mFacing = Facing.Vector();
  return TRUE;
}

void AGloamPawn_NPC::SetIsTargetingHotspotEnabled(FName _Hotspot, UBOOL _bEnabled) {
  if (PassesSmartObjectGate() && mSmartObjectComponent) mSmartObjectComponent->SetIsTargetingHotspotEnabled(_Hotspot, _bEnabled);
}

UBOOL AGloamPawn_NPC::IsTargetingHotspotEnabled(FName _Hotspot) {
  // Enabled is the neutral answer: a closed gate or a missing component gives TRUE, and the
  // component is asked only when both tests pass.
  return !PassesSmartObjectGate() || !mSmartObjectComponent || mSmartObjectComponent->IsTargetingHotspotEnabled(_Hotspot);
}

// ----------------------------------------------------------------------------------------------
// The player's interaction range.

void AGloamPawn_NPC::OnOutsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& /*_Target*/) {
  // NAME_None: every group.
  if (PassesSmartObjectGate() && mSmartObjectComponent) mSmartObjectComponent->OnOutsidePlayerInteractionRange(NAME_None, _Hero);
}

// Puts up the prompt for the target's action if it can, then tells the component that the hero is
// in range.
void AGloamPawn_NPC::OnInsidePlayerInteractionRange(AGloamPawn_Hero* _Hero, const FGloam3CActionData& _Target, UBOOL /*_bPrompt*/) {
  if (!PassesSmartObjectGate() || !mSmartObjectComponent) return;
  // A hero may have no controller, or one of another class; the cast then yields null and no
  // prompt is made.
  auto* Player = _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
  UGloamContextualPromptRegistry* Prompts = UGloamContextualPromptRegistry::GetCurrent();
  const FActionRequestDelegate* Action = nullptr;
  // The order of the tests matters: Player has to be known before it is asked, and Action is read
  // inside the block only after the lookup has succeeded and filled it in.
  if (Player && Prompts && Player->FindContextualAction(_Target.mContextualActionName, Action)) {
    const FUITextRef Label{_Target.mTexts[0], _Target.mTexts[1], _Target.mTexts[2], _Target.mTexts[3], _Target.mTexts[4]};
    Prompts->AddContextualPrompt(_Target.mContextualActionName, Action->ContextualAction, Label, 0, 0, this);
  }
  // Outside the prompt block on purpose of order: the component hears of the hero even when no
  // prompt could be made, with NAME_None for the group as when the hero leaves the range.
  mSmartObjectComponent->OnInsidePlayerInteractionRange(NAME_None, _Hero);
}

// ----------------------------------------------------------------------------------------------
// Object types, interactant, validity, debugging, ticking, events.

UBOOL AGloamPawn_NPC::IsObjectTypeSupported(BYTE _ObjectType) {
  return mSmartObjectComponent && mSmartObjectComponent->IsObjectTypeSupported(_ObjectType);
}

void AGloamPawn_NPC::AddSupportedObjectType(BYTE _ObjectType, FName _GroupName) {
  if (PassesSmartObjectGate() && mSmartObjectComponent) mSmartObjectComponent->AddSupportedObjectType(_ObjectType, _GroupName);
}

void AGloamPawn_NPC::RemoveSupportedObjectType(BYTE _ObjectType, FName _GroupName) {
  if (PassesSmartObjectGate() && mSmartObjectComponent) mSmartObjectComponent->RemoveSupportedObjectType(_ObjectType, _GroupName);
}

IGloamSmartObjectInteractant* AGloamPawn_NPC::GetCurrentInteractant() {
  return mSmartObjectComponent ? mSmartObjectComponent->GetCurrentInteractant() : nullptr;
}

void AGloamPawn_NPC::UpdateValidity() {
  // The list exists to satisfy the overload's parameter and is dropped afterwards; that overload
  // raises a flag on the pawn and writes no messages.
  TArray<FGSOValidationMessage> Messages;
  UpdateValidity(Messages);
}

void AGloamPawn_NPC::UpdateValidity(TArray<FGSOValidationMessage>& /*_Messages*/) { mNPCFlags2 |= NPCFLAGS2_UpdateValidity; }

void AGloamPawn_NPC::SetDebuggingMode(UBOOL _bEnabled) {
  if (mSODebugObject) {
    if (_bEnabled) {
      mSODebugObject->mFlags |= UGloamNPCSODebugObject::SODEBUG_On;
    } else {
      mSODebugObject->mFlags &= ~UGloamNPCSODebugObject::SODEBUG_On;
    }
  }
  // Runs for both values of _bEnabled and without a debug object too, so switching debugging off
  // leaves an attached component ticking.
  SetSOTickingPolicy(TRUE);
}

void AGloamPawn_NPC::GetInteractantAnimSetList(BYTE _InteractantKind, TArray<UAnimSet*>& _OutSets) {
  if (mSmartObjectComponent) mSmartObjectComponent->GetInteractantAnimSetList(_InteractantKind, _OutSets);
}

void AGloamPawn_NPC::SetSOTickingPolicy(UBOOL _bTickable) {
  // Only a component that ticks with the pawn has a policy to follow.
  if (HasValidSmartObjectComponent() && mSmartObjectComponent->IsAttached()) mSmartObjectComponent->bTickComponent = _bTickable ? 1 : 0;
}

void AGloamPawn_NPC::SetSOTickingPriority(BYTE _Priority) {
  // Acts on the pawn's tick priority, not the component's, though it needs an attached component.
  // The byte is reduced to a yes or no: 0 gives FALSE, 1 and 2 both give TRUE.
  if (HasValidSmartObjectComponent() && mSmartObjectComponent->IsAttached()) SetTickPriority(_Priority != 0);
}

void AGloamPawn_NPC::GetGeneratedEvents(TArray<UObject*>& _OutEvents) {
  // The caller may pass one of these very arrays. Comparing addresses keeps an array from being
  // appended to itself, which would double its entries and read from storage that may be
  // reallocated meanwhile.
  if (&_OutEvents != &GeneratedEvents) _OutEvents.Append(GeneratedEvents);
  // The controller's events count as the pawn's too, and are added after the pawn's own. A pawn
  // without a controller adds just its own.
  if (Controller && &_OutEvents != &Controller->GeneratedEvents) _OutEvents.Append(Controller->GeneratedEvents);
}
