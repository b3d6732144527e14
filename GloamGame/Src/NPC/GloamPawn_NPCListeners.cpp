// The NPC pawn's listener registries: who hears what happens to the NPC, and its news on the bus.
#include "GloamPawn_NPCListeners.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIContainerManager.h"
#include "GloamAINPCObjects.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

// Keeps one array of listener pointers on the NPC pawn for each kind of news and calls the
// matching delegate on its entries when that news comes. Adding and removing change the arrays,
// and the notify methods walk them in index order. Some news, such as duty, room, waypoint and
// override-state changes, then also goes out through mStatePublisher, after the listeners have
// been told. Duties, group roles and goals are state as well as news: the new value is stored
// first, so a listener that reads the pawn back sees it. Focus listeners are the exception, being
// held by the focus component.
IMPLEMENT_CLASS(UGloamPawn_NPCAIEventListener) {
  DELEGATE(OnNewStimulus);
  DELEGATE(OnNewOverride);
}

IMPLEMENT_CLASS(UGloamPawn_NPCStateChangedListener) {
  CONFIG(Engine);
  DELEGATE(OnGroupRoleChanged);
  DELEGATE(OnGoalChanged);
}

IMPLEMENT_CLASS(UGloamPawn_NPCDutyChangedListener) {
  CONFIG(Engine);
  DELEGATE(OnOccupationChanged);
}
IMPLEMENT_CLASS(UGloamPawn_NPCFocusListener) {
  CONFIG(Engine);
  DELEGATE(OnFocusWillNotPlay);
  DELEGATE(OnFocusAdded);
  DELEGATE(OnFocusRemoved);
  DELEGATE(OnFocusReached);
}

// Ties the four focus delegates to functions of the same names on one target. A null, dying or
// unreachable target returns before the first Bind, so whatever was bound earlier stays bound.
void UGloamPawn_NPCFocusListener::Bind(UObject* _Target) {
  if (!_Target || _Target->IsPendingKill() || _Target->HasAnyFlags(RF_Unreachable)) return;
  // The functions are given by name, so renaming one on a target class breaks this link without a
  // compile error.
  __OnFocusWillNotPlay__Delegate.Bind(_Target, FName(TEXT("OnFocusWillNotPlay")));
  __OnFocusAdded__Delegate.Bind(_Target, FName(TEXT("OnFocusAdded")));
  __OnFocusRemoved__Delegate.Bind(_Target, FName(TEXT("OnFocusRemoved")));
  __OnFocusReached__Delegate.Bind(_Target, FName(TEXT("OnFocusReached")));
}
IMPLEMENT_CLASS(UGloamPawn_NPCPhysicalHitListener) {
  CONFIG(Engine);
  DELEGATE(OnPhysicalHit);
}
IMPLEMENT_CLASS(UGloamPawn_NPCSOSubActionListener) {
  CONFIG(Engine);
  DELEGATE(OnSOSubActionDone);
}
IMPLEMENT_CLASS(UGloamPawn_NPCWaypointReachedListener) {
  CONFIG(Engine);
  DELEGATE(OnWaypointReached);
}
IMPLEMENT_CLASS(UGloamPawn_NPCRoomChangedListener) {
  CONFIG(Engine);
  DELEGATE(OnRoomEntered);
}
IMPLEMENT_CLASS(UGloamPawn_NPCRagdollRequestListener) {
  CONFIG(Engine);
  DELEGATE(OnRagdollRequest);
}

IMPLEMENT_CLASS(UGloamPawn_NPCAttackListener) {
  CONFIG(Engine);
  DELEGATE(OnAttackAllowed);
  DELEGATE(OnProjectileActivated);
  DELEGATE(OnAttackHit);
}

IMPLEMENT_CLASS(UGloamPawn_NPCNavigationListener) {
  DELEGATE(OnNavigationCompleted);
  DELEGATE(OnPathNotFound);
}

IMPLEMENT_CLASS(UGloamPawn_NPCAwarenessWatcher) { DELEGATE(OnAwarenessUpdate); }

namespace {

// Null is dropped here, but duplicates are not: a listener added twice sits in the array twice and
// is told twice per event.
template <class T> void AddListener(TArray<T*>& _List, T* _Listener) {
  if (_Listener) _List.AddItem(_Listener);
}

// Every occurrence; the last entry fills each gap.
template <class T> INT RemoveListenerSwap(TArray<T*>& _List, T* _Listener) {
  INT Removed = 0;
  // The index advances only past an entry that stays, because the entry swapped into a gap has not
  // been tested yet. Removing A from [A, B, A] gives [A, B], then tests slot 0 again and gives
  // [B], with Removed at 2.
  for (INT i = 0; i < _List.Num();) {
    if (_List(i) == _Listener) {
      // The copy must come before the Pop. When the match is itself the last entry it is copied
      // onto itself and then popped, which is still right.
      _List(i) = _List.Last();
      _List.Pop();
      ++Removed;
    } else {
      ++i;
    }
  }
  // Zero means the listener was not registered.
  return Removed;
}

// Each listener in array order; the bound is read again at every step, so a listener that joins
// or leaves while it is told moves it.
template <class T, class TCall> void NotifyEach(TArray<T*>& _List, TCall&& _Call) {
  // Indexing, rather than holding a pointer into the array, keeps the walk valid if a callback's
  // Add makes the array reallocate. A listener appended during the walk is reached by the same
  // walk.
  for (INT i = 0; i < _List.Num(); ++i) {
    if (T* Listener = _List(i)) _Call(Listener);
  }
}

// Skipped, not failed, without a publisher that is enabled.
void PublishValues(UBroadcastPublisher* _Publisher, INT _Channel, const FBroadcastValue* _Values, INT _Count) {
  // Tested before the message is filled, so news without a subscriber costs little more than this
  // check.
  if (!_Publisher || !_Publisher->IsSubscribed()) return;
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  // The count is passed by hand and must match the caller's array; change both together when a
  // payload grows.
  Message.ValueCount = _Count;
  // The caller's array is handed on by pointer and lives on the caller's stack, so it can be read
  // only until the notify method returns.
  Message.Values = _Values;
  _Publisher->Publish(Message);
}

}  // namespace

// ---- AI events ----

void AGloamPawn_NPC::AddAIEventListener(UGloamPawn_NPCAIEventListener* _Listener) { AddListener(mAIEventListeners, _Listener); }

// Uses RemoveItem instead of the swap helper, so the remaining AI event listeners keep the order
// in which they were added.
void AGloamPawn_NPC::RemoveAIEventListener(UGloamPawn_NPCAIEventListener* _Listener) {
  mAIEventListeners.RemoveItem(_Listener);
}

// Goes to the listeners alone; nothing is published on the bus for stimuli or for overrides.
void AGloamPawn_NPC::NotifyNewStimulus(UObject* _Event) {
  NotifyEach(mAIEventListeners, [&](UGloamPawn_NPCAIEventListener* _Listener) { _Listener->delegateOnNewStimulus(_Event, this); });
}

void AGloamPawn_NPC::NotifyNewOverride(UObject* _Event) {
  NotifyEach(mAIEventListeners, [&](UGloamPawn_NPCAIEventListener* _Listener) { _Listener->delegateOnNewOverride(_Event, this); });
}

// ---- state ----

void AGloamPawn_NPC::AddStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener) {
  AddListener(mStateChangedListeners, _Listener);
}

void AGloamPawn_NPC::RemoveStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener) {
  RemoveListenerSwap(mStateChangedListeners, _Listener);
}

// Tells the listeners first and the bus second. It stores nothing itself: both states come from
// the caller.
void AGloamPawn_NPC::NotifyOverrideStateChanged(BYTE _Previous, BYTE _New) {
  NotifyEach(mStateChangedListeners, [&](UGloamPawn_NPCStateChangedListener* _Listener) {
    _Listener->delegateOnOverrideStateChanged(this, _Previous, _New);
  });
  // The bus payload is pawn, new, previous, while the delegate above takes previous before new.
  // Keep the two orders apart when adding a receiver.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeInteger(_New),
                                    FBroadcastValue::MakeInteger(_Previous)};
  PublishValues(mStatePublisher, BROADCAST_NPCOverrideStateChanged, Values, 3);
}

// ---- duties ----

void AGloamPawn_NPC::AddDutyListener(UGloamPawn_NPCDutyChangedListener* _Listener) { AddListener(mDutyListeners, _Listener); }

// Drops each entry of this listener, so one call undoes repeated adds.
void AGloamPawn_NPC::RemoveDutyListener(UGloamPawn_NPCDutyChangedListener* _Listener) {
  RemoveListenerSwap(mDutyListeners, _Listener);
}

// Stores the new duty and its anchor, then tells the duty listeners and the bus about the change.
void AGloamPawn_NPC::SetCurrentDuty(UObject* _Duty, AActor* _Anchor) {
  // Setting the same duty again is silent and also leaves the anchor alone, even if a different
  // _Anchor is passed.
  if (_Duty == mCurrentDuty) return;
  // The old duty has to be saved before the overwrite, since both the listeners and the bus
  // message report it.
  UObject* Old = mCurrentDuty;
  mCurrentDuty = _Duty;
  // An anchor of its outer's own class stands for no place of its own.
  const UBOOL bAnchorValid = _Anchor && !_Anchor->IsPendingKill() && (!_Anchor->GetOuter() || _Anchor->GetOuter()->GetClass() != _Anchor->GetClass());
  // A rejected anchor is stored as null rather than left at the previous duty's anchor.
  mCurrentDutyAnchor = bAnchorValid ? _Anchor : nullptr;
  // Listeners get the new duty before the old one, the reverse of the override-state and goal
  // delegates. Either may be null.
  NotifyEach(mDutyListeners, [&](UGloamPawn_NPCDutyChangedListener* _Listener) { _Listener->delegateOnOccupationChanged(this, _Duty, Old); });
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeObject(_Duty),
                                    FBroadcastValue::MakeObject(Old)};
  PublishValues(mStatePublisher, BROADCAST_NPCDutyChanged, Values, 3);
}

// Picks the duty that fits the current container and makes it current if it differs. When no duty
// is found the result is null, which clears the current one through SetCurrentDuty.
void AGloamPawn_NPC::RefreshCurrentDuty() {
  // Without a container manager the search runs as for container 0.
  const BYTE Container = mContainerManager ? mContainerManager->mCurrentContainer : 0;
  // With the flag set, the target in slot 2 is tried ahead of the normal search. The condition
  // groups as flag and container together, so a missing duty container gives null here.
  UObject* Duty = (mNPCFlags2 & NPCFLAGS2_AlertDutyFirst) && mDutyContainer ? mDutyContainer->GetDutyTarget(2) : nullptr;
  // Reached with Duty still null, either because the flag is off or because slot 2 held nothing.
  // The search starts at the slot that belongs to the container.
  if (!Duty && mDutyContainer) Duty = mDutyContainer->FindDutyTargetFrom(UGloamAIDutyContainer::TargetSlotOfLevel(Container));
  // A duty object carries no anchor of its own yet: its anchor is the one it has now.
  if (Duty != mCurrentDuty) SetCurrentDuty(Duty, nullptr);
}

// Starts from the name slot, not the target slot that RefreshCurrentDuty uses, so its result can
// differ from mCurrentDuty. It changes nothing.
UObject* AGloamPawn_NPC::GetDutyForAlertLevel() const {
  const BYTE Container = mContainerManager ? mContainerManager->mCurrentContainer : 0;
  return mDutyContainer ? mDutyContainer->FindDutyTargetFrom(UGloamAIDutyContainer::NameSlotOfLevel(Container)) : nullptr;
}

// Starts at the same slot as GetDutyForAlertLevel, so the two must keep using the same slot
// function to describe the same level. Without a duty container the name is NAME_None.
FName AGloamPawn_NPC::GetDutyName() const {
  const BYTE Container = mContainerManager ? mContainerManager->mCurrentContainer : 0;
  return mDutyContainer ? mDutyContainer->FindDutyNameFrom(UGloamAIDutyContainer::NameSlotOfLevel(Container)) : FName(NAME_None);
}

// ---- waypoints ----

void AGloamPawn_NPC::AddWaypointReachedListener(UGloamPawn_NPCWaypointReachedListener* _Listener) {
  AddListener(mWaypointReachedListeners, _Listener);
}

void AGloamPawn_NPC::RemoveWaypointReachedListener(UGloamPawn_NPCWaypointReachedListener* _Listener) {
  RemoveListenerSwap(mWaypointReachedListeners, _Listener);
}

// The point is split into three floats for the delegate and again for the bus, which makes this
// payload four values long.
void AGloamPawn_NPC::NotifyWaypointReached(const FVector& _Point) {
  NotifyEach(mWaypointReachedListeners, [&](UGloamPawn_NPCWaypointReachedListener* _Listener) {
    _Listener->delegateOnWaypointReached(this, _Point.X, _Point.Y, _Point.Z);
  });
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeFloat(_Point.X),
                                    FBroadcastValue::MakeFloat(_Point.Y), FBroadcastValue::MakeFloat(_Point.Z)};
  PublishValues(mStatePublisher, BROADCAST_NPCWaypointReached, Values, 4);
}

// ---- attacks ----

void AGloamPawn_NPC::AddAttackListener(UGloamPawn_NPCAttackListener* _Listener) { AddListener(mAttackListeners, _Listener); }

void AGloamPawn_NPC::RemoveAttackListener(UGloamPawn_NPCAttackListener* _Listener) {
  // A null or unregistered listener is turned away before the removal loop starts.
  if (_Listener && mAttackListeners.ContainsItem(_Listener)) RemoveListenerSwap(mAttackListeners, _Listener);
}

void AGloamPawn_NPC::NotifyAttackAllowed(UBOOL _bOn) {
  NotifyEach(mAttackListeners, [&](UGloamPawn_NPCAttackListener* _Listener) { _Listener->delegateOnAttackAllowed(this, _bOn); });
  // A UBOOL can hold a nonzero value other than 1, so the bus gets a normalised number: _bOn of 4
  // is published as 1, while the listeners receive it as passed.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeInteger(_bOn ? 1 : 0)};
  PublishValues(mStatePublisher, BROADCAST_NPCAttackAllowed, Values, 2);
}

// The hit record belongs to the caller and is passed by reference, so it has to outlive both the
// listener round and the publish.
void AGloamPawn_NPC::NotifyAttackHit(UObject* _Object, FGloamHitDescription& _ValueRecord) {
  NotifyEach(mAttackListeners, [&](UGloamPawn_NPCAttackListener* _Listener) { _Listener->delegateOnAttackHit(this, _Object, _ValueRecord); });
  // The record travels as an address, not as a copy. A receiver that needs it later must copy it
  // during the call.
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeObject(_Object),
                                    FBroadcastValue::MakePointer(&_ValueRecord)};
  PublishValues(mStatePublisher, BROADCAST_NPCAttackHit, Values, 3);
}

// Uses the attack listeners' array but has no bus message, unlike the other two attack events.
void AGloamPawn_NPC::NotifyProjectileActivated() {
  NotifyEach(mAttackListeners, [&](UGloamPawn_NPCAttackListener* _Listener) { _Listener->delegateOnProjectileActivated(this); });
}

// ---- physical hits and ragdoll requests ----

void AGloamPawn_NPC::AddPhysicalHitListener(UGloamPawn_NPCPhysicalHitListener* _Listener) {
  AddListener(mPhysicalHitListeners, _Listener);
}

void AGloamPawn_NPC::RemovePhysicalHitListener(UGloamPawn_NPCPhysicalHitListener* _Listener) {
  RemoveListenerSwap(mPhysicalHitListeners, _Listener);
}

// The delegate does not carry the pawn, so a listener registered with several NPCs cannot tell
// from the arguments which one was hit.
void AGloamPawn_NPC::NotifyPhysicalHit(AActor* _HitActor, UPrimitiveComponent* _HitComponent, const FVector& _HitLocation,
                                       const FVector& _HitNormal) {
  NotifyEach(mPhysicalHitListeners, [&](UGloamPawn_NPCPhysicalHitListener* _Listener) {
    _Listener->delegateOnPhysicalHit(_HitActor, _HitComponent, _HitLocation, _HitNormal);
  });
}

void AGloamPawn_NPC::AddRagdollRequestListener(UGloamPawn_NPCRagdollRequestListener* _Listener) {
  AddListener(mRagdollRequestListeners, _Listener);
}

// Hands back how many entries were removed, so a caller can tell whether the listener was
// registered at all.
INT AGloamPawn_NPC::RemoveRagdollRequestListener(UGloamPawn_NPCRagdollRequestListener* _Listener) {
  return RemoveListenerSwap(mRagdollRequestListeners, _Listener);
}

void AGloamPawn_NPC::NotifyRagdollRequest() {
  NotifyEach(mRagdollRequestListeners, [](UGloamPawn_NPCRagdollRequestListener* _Listener) { _Listener->delegateOnRagdollRequest(); });
}

// ---- rooms ----

void AGloamPawn_NPC::AddRoomChangedListener(UGloamPawn_NPCRoomChangedListener* _Listener) {
  AddListener(mRoomChangedListeners, _Listener);
}

void AGloamPawn_NPC::RemoveRoomChangedListener(UGloamPawn_NPCRoomChangedListener* _Listener) {
  RemoveListenerSwap(mRoomChangedListeners, _Listener);
}

// Listeners get the old room before the new one; the bus payload puts the new room first.
void AGloamPawn_NPC::NotifyRoomEntered(INT _OldRoomID, INT _NewRoomID) {
  NotifyEach(mRoomChangedListeners, [&](UGloamPawn_NPCRoomChangedListener* _Listener) {
    _Listener->delegateOnRoomEntered(this, _OldRoomID, _NewRoomID);
  });
  const FBroadcastValue Values[] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeInteger(_NewRoomID),
                                    FBroadcastValue::MakeInteger(_OldRoomID)};
  PublishValues(mStatePublisher, BROADCAST_NPCRoomEntered, Values, 3);
}

void AGloamPawn_NPC::OnRoomChanged(INT _NewRoomId) {
  // The base class runs first because the ids read below depend on what it has stored. Moving from
  // room 3 to 5 leaves 5 as current, so the old room is the previous id, 3. Leaving room 5 for -1
  // still finds 5 as current, and that is the old room.
  Super::OnRoomChanged(_NewRoomId);
  // Leaving every room keeps the current id until after the news; a move has stored it already.
  const INT OldRoomId = mCurrentRoomId == _NewRoomId ? mPreviousRoomId : mCurrentRoomId;
  NotifyRoomEntered(OldRoomId, _NewRoomId);
}

// ---- audio cues ----

void AGloamPawn_NPC::AddAudioCueListener(UGloamPawn_AudioCueListener* _Listener) { AddListener(mAudioCueListeners, _Listener); }

void AGloamPawn_NPC::RemoveAudioCueListener(UGloamPawn_AudioCueListener* _Listener) {
  RemoveListenerSwap(mAudioCueListeners, _Listener);
}

// A cue has to pass two gates before any listener gets it: the general actor checks, then the
// death check.
void AGloamPawn_NPC::NotifyAudioCue(FGloamNPCAudioCue& _Cue, UObject* _CueObject) {
  if (!PassesActorChecks()) return;
  // A dead NPC still delivers cues while it is dying and falls silent once that has ended.
  if (mOverrideState == NPCOVERRIDE_Dead && !IsDying()) return;
  NotifyEach(mAudioCueListeners, [&](UGloamPawn_AudioCueListener* _Listener) { _Listener->DeliverAudioCue(this, _Cue, _CueObject); });
}

// ---- focus ----

// The listeners live on the focus component, which tells them what becomes of its controls.
void AGloamPawn_NPC::AddFocusListener(UGloamPawn_NPCFocusListener* _Listener) { GetFocusManager()->AddListener(_Listener); }

// Reads mFocusManager directly where adding goes through GetFocusManager(). With no component
// there is no listener to take out, so nothing happens.
void AGloamPawn_NPC::RemoveFocusListener(UGloamPawn_NPCFocusListener* _Listener) {
  if (mFocusManager) mFocusManager->RemoveListener(_Listener);
}

void AGloamPawn_NPC::NotifyFocusReached(UGloamFocusControl* _FocusControl) {
  if (mFocusManager) mFocusManager->NotifyReached(_FocusControl);
}

// ---- navigation ----

void AGloamPawn_NPC::AddNavigationListener(UGloamPawn_NPCNavigationListener* _Listener) {
  AddListener(mNavigationListeners, _Listener);
}

void AGloamPawn_NPC::RemoveNavigationListener(UGloamPawn_NPCNavigationListener* _Listener) {
  RemoveListenerSwap(mNavigationListeners, _Listener);
}

// Hands out a spare from the end of the pool and discards null or dying entries on the way. Null
// means the pool is used up, and the caller must manage without a spare.
UGloamPawn_NPCNavigationListener* AGloamPawn_NPC::TakeSpareNavigationListener() {
  while (mSpareNavigationListeners.Num() > 0) {
    UGloamPawn_NPCNavigationListener* Listener = mSpareNavigationListeners.Pop(FALSE);
    if (Listener && !Listener->IsPendingKill()) return Listener;
  }
  return nullptr;
}

// Puts a listener into the pool for TakeSpareNavigationListener. It must have been removed from
// the navigation listeners first, or it is turned away.
void AGloamPawn_NPC::GiveBackNavigationListener(UGloamPawn_NPCNavigationListener* _Listener) {
  // Only one that no longer hears the pawn, and a few: behaviours end one at a time.
  constexpr INT MaxSpares = 4;
  // Each test guards the pool: a listener still registered would keep getting events, and one
  // pooled twice could be handed to two users. With four spares held, a fifth is not kept.
  if (!_Listener || _Listener->IsPendingKill() || mNavigationListeners.ContainsItem(_Listener) ||
      mSpareNavigationListeners.ContainsItem(_Listener) || mSpareNavigationListeners.Num() >= MaxSpares) {
    return;
  }
  // Unbound before pooling, so the next user does not start with delegates that still call the
  // last one's target.
  _Listener->__OnPathNotFound__Delegate.Unbind();
  _Listener->__OnNavigationCompleted__Delegate.Unbind();
  mSpareNavigationListeners.AddItem(_Listener);
}

void AGloamPawn_NPC::NotifyNavigationCompleted(INT _RequestID) {
  NotifyEach(mNavigationListeners, [&](UGloamPawn_NPCNavigationListener* _Listener) { _Listener->delegateOnNavigationCompleted(_RequestID); });
}

void AGloamPawn_NPC::NotifyPathNotFound(INT _A, INT _B, INT _C) {
  // Set before the round, so a listener that checks the flag already finds it. It stays set when
  // this method ends.
  mNPCFlags |= NPCFLAG_PathNotFound;
  NotifyEach(mNavigationListeners, [&](UGloamPawn_NPCNavigationListener* _Listener) { _Listener->delegateOnPathNotFound(_A, _B, _C); });
}

// ---- requested actions ----

void AGloamPawn_NPC::AddActionRequestListener(UGloamPawnActionRequestListener* _Listener) {
  AddListener(mRequestedActionListeners, _Listener);
}

void AGloamPawn_NPC::RemoveActionRequestListener(UGloamPawnActionRequestListener* _Listener) {
  RemoveListenerSwap(mRequestedActionListeners, _Listener);
}

// Ended and cancelled requests share one listener array, so each listener has to handle both
// delegates.
void AGloamPawn_NPC::NotifyRequestedActionEnded(UObject* _Request) {
  NotifyEach(mRequestedActionListeners, [&](UGloamPawnActionRequestListener* _Listener) { _Listener->delegateOnRequestedActionEnded(_Request); });
}

void AGloamPawn_NPC::NotifyRequestedActionCancelled(UObject* _Request) {
  NotifyEach(mRequestedActionListeners,
             [&](UGloamPawnActionRequestListener* _Listener) { _Listener->delegateOnRequestedActionCancelled(_Request); });
}

// ---- smart-object sub-actions ----

void AGloamPawn_NPC::AddSOSubActionListener(UGloamPawn_NPCSOSubActionListener* _Listener) {
  AddListener(mSOSubActionListeners, _Listener);
}

void AGloamPawn_NPC::RemoveSOSubActionListener(UGloamPawn_NPCSOSubActionListener* _Listener) {
  RemoveListenerSwap(mSOSubActionListeners, _Listener);
}

void AGloamPawn_NPC::NotifySOSubActionDone(UBOOL _bSucceeded) {
  NotifyEach(mSOSubActionListeners, [&](UGloamPawn_NPCSOSubActionListener* _Listener) { _Listener->delegateOnSOSubActionDone(this, _bSucceeded); });
}

// ---- kept objects ----

void AGloamPawn_NPC::AddTrackedObject(UObject* _Object) { mTrackedObjects.AddItem(_Object); }

// Removes each entry equal to the object, so one call undoes several adds.
void AGloamPawn_NPC::RemoveTrackedObject(UObject* _Object) { mTrackedObjects.RemoveItem(_Object); }

void AGloamPawn_NPC::AddWaypointConditionObject(UObject* _Object) { mWaypointConditionObjects.AddItem(_Object); }

// Takes out a single entry, the first match. An object added twice is still held after one
// removal, so adds and removes have to balance, unlike for tracked objects.
void AGloamPawn_NPC::RemoveWaypointConditionObject(UObject* _Object) {
  const INT Index = mWaypointConditionObjects.FindItemIndex(_Object);
  if (Index != INDEX_NONE) mWaypointConditionObjects.Remove(Index);
}

void AGloamPawn_NPC::AddAwarenessWatcher(UGloamPawn_NPCAwarenessWatcher* _Watcher) { AddListener(mAwarenessWatchers, _Watcher); }

void AGloamPawn_NPC::RemoveAwarenessWatcher(UGloamPawn_NPCAwarenessWatcher* _Watcher) {
  RemoveListenerSwap(mAwarenessWatchers, _Watcher);
}

void AGloamPawn_NPC::UpdateAwarenessWatchers(UObject* _Object) {
  NotifyEach(mAwarenessWatchers, [&](UGloamPawn_NPCAwarenessWatcher* _Watcher) { _Watcher->delegateOnAwarenessUpdate(this, _Object); });
}

void AGloamPawn_NPC::PushAIConfigValue(UObject* _Value) { mPushedValues.AddItem(_Value); }

// Takes off the value pushed last. Popping more often than pushing does nothing once the stack is
// empty.
void AGloamPawn_NPC::PopAIConfigValue() {
  if (mPushedValues.Num() > 0) mPushedValues.Pop();
}

void AGloamPawn_NPC::ClearAIConfigValues() { mPushedValues.Empty(); }

// ---- group roles and goals ----

namespace {

// The slot of a requesting source; -1 for a source that makes no requests.
INT GroupRoleSlot(INT _Source) {
  // Maps the source constants to indices of mGroupRoleRequests; ResolveGroupRole takes its ranking
  // from these slot numbers, so reordering them changes who wins.
  switch (_Source) {
    case AGloamPawn_NPC::GROUPROLE_SourceA: return 0;
    case AGloamPawn_NPC::GROUPROLE_SourceB: return 1;
    case AGloamPawn_NPC::GROUPROLE_SourceC: return 2;
    default: return -1;
  }
}

}  // namespace

// Records one source's wish and works out the role again. An unknown source writes nothing, and
// the role is then resolved from the requests already there.
void AGloamPawn_NPC::SetGroupRoleRequest(BYTE _Role, INT _Source) {
  const INT Slot = GroupRoleSlot(_Source);
  if (Slot >= 0) mGroupRoleRequests[Slot] = _Role;
  ResolveGroupRole();
}

void AGloamPawn_NPC::ClearGroupRoleRequest(INT _Source) {
  const INT Slot = GroupRoleSlot(_Source);
  // Zero stands for no request, so clearing is the same as requesting role 0.
  if (Slot >= 0) mGroupRoleRequests[Slot] = 0;
  ResolveGroupRole();
}

void AGloamPawn_NPC::ResolveGroupRole() {
  // The later sources outrank the earlier ones.
  BYTE Role = 0;
  // Runs from slot 2 down and stops at the first nonzero request. Requests of {4, 0, 7} give role
  // 7; once the last source clears its own, {4, 0, 0} gives 4. With no requests the role is 0.
  for (INT Slot = 2; Slot >= 0 && Role == 0; --Slot) Role = mGroupRoleRequests[Slot];
  // A request that is outranked, or that repeats the current role, changes nothing and tells no
  // one.
  if (Role == mGroupRole) return;
  const BYTE Previous = mGroupRole;
  // Stored before the listeners run, so a listener that makes a new request resolves against the
  // new role.
  mGroupRole = Role;
  NotifyEach(mStateChangedListeners, [&](UGloamPawn_NPCStateChangedListener* _Listener) {
    _Listener->delegateOnGroupRoleChanged(this, Previous, Role);
  });
}

// Returns the request tied to a container, not the resolved role. Containers 3 and 4 share a slot,
// and a container outside 2 to 5 reads as no request.
BYTE AGloamPawn_NPC::GetGroupRoleRequest(BYTE _ContainerID) const {
  switch (_ContainerID) {
    case 2: return mGroupRoleRequests[0];
    case 3:
    case 4: return mGroupRoleRequests[1];
    case 5: return mGroupRoleRequests[2];
    default: return 0;
  }
}

void AGloamPawn_NPC::SetCurrentGoal(BYTE _GoalID, BYTE _ContainerID) {
  // The current pair has to move to the previous one before it is overwritten. There is no test
  // for an unchanged goal: setting the same goal twice makes both pairs equal and still tells the
  // listeners.
  mPreviousGoalID = mCurrentGoalID;
  mPreviousGoalContainerID = mCurrentGoalContainerID;
  mCurrentGoalID = _GoalID;
  mCurrentGoalContainerID = _ContainerID;
  // Both pairs are read after the four fields have been set, and held as values so that each
  // listener in the round gets the same two numbers.
  const INT Previous = GetPreviousGoalPair();
  const INT Current = GetCurrentGoalPair();
  NotifyEach(mStateChangedListeners, [&](UGloamPawn_NPCStateChangedListener* _Listener) {
    _Listener->delegateOnGoalChanged(this, Previous, Current);
  });
}
