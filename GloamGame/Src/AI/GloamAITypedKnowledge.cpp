/*
 * Stores what an AI pawn knows about values, actors, NPCs and disturbances, and tells listeners
 * when it changes. General changes only set a flag, which a later Update turns into one
 * notification; location changes go to their own listeners at once. Actor and disturbance
 * knowledge keeps its position in a marker actor, so it can differ from where the real thing is.
 * NPC knowledge also passes the override state through three stages, raw, filtered and notified,
 * and announces it only while the NPC is perceived.
 */
#include "GloamAITypedKnowledge.h"

#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamAITypedKnowledgeListener) { DELEGATE(OnKnowledgeChanged); }
IMPLEMENT_CLASS(UGloamAIKnowledgeActorListener) { DELEGATE(OnLocationChanged); }
IMPLEMENT_CLASS(UGloamAIKnowledgeDisturbanceListener) { DELEGATE(OnDisturbanceLocationChanged); }
IMPLEMENT_CLASS(UGloamAIKnowledgeNPCListener) { DELEGATE(OnOverrideStateChanged); }
IMPLEMENT_CLASS(UGloamAIKnowledgeObjectListener) { DELEGATE(OnAttributeStateChanged); }

IMPLEMENT_CLASS(UGloamAITypedKnowledge) {
  PROPERTY(mKey);
  PROPERTY_BOOL(mIsChanged);
  PROPERTY(mHolder);
  PROPERTY(mListeners);
}
IMPLEMENT_CLASS(UGAIK_Bool) { PROPERTY_BOOL(mValue); }
IMPLEMENT_CLASS(UGAIK_Float) { PROPERTY(mValue); }
IMPLEMENT_CLASS(UGAIK_Int) {
  PROPERTY(mValue);
  PROPERTY(mValues);
}
IMPLEMENT_CLASS(UGAIK_Vector) { PROPERTY(mValue); }
IMPLEMENT_CLASS(UGAIK_Sound) { PROPERTY(mValue); }
IMPLEMENT_CLASS(UGAIK_ActorList) { PROPERTY(mActors); }
IMPLEMENT_CLASS(UGAIK_Actor) {
  PROPERTY(mActor);
  PROPERTY(mMarker);
  PROPERTY(mRoomID);
  PROPERTY_BOOL(mIsRoomPending);
  PROPERTY(mActorListeners);
}
IMPLEMENT_CLASS(UGAIK_ActorVision) {}
IMPLEMENT_CLASS(UGAIK_Hotspot) {}
IMPLEMENT_CLASS(UGAIK_NPC) {
  PROPERTY(mNotifiedOverrideState);
  PROPERTY(mOverrideState);
  PROPERTY(mRawOverrideState);
  PROPERTY(mStateListener);
  PROPERTY_BOOL(mIsPerceived);
  PROPERTY(mNPCListeners);
  NATIVE(OnOverrideStateChanged);
}
IMPLEMENT_CLASS(UGAIK_Disturbance) {
  PROPERTY(mDisturbance);
  PROPERTY(mDisturbanceListeners);
  PROPERTY(mMarker);
  PROPERTY(mSourceLocation);
  PROPERTY(mReactionKind);
  PROPERTY(mKind);
  PROPERTY(mLevel);
  PROPERTY(mExtra);
  PROPERTY(mRoomID);
}

namespace {

// Listener lists: append without a duplicate check, remove every occurrence by moving the last
// one into its place; null is neither added nor removed.
template <class T> void AddToListenerList(TArray<T*>& _List, T* _Listener) {
  if (_Listener) _List.AddItem(_Listener);
}
template <class T> void RemoveFromListenerList(TArray<T*>& _List, T* _Listener) {
  if (!_Listener) return;
  // The search starts over after each removal because the swap puts the last entry into the freed
  // slot, and that entry may be the same listener.
  for (INT Index = _List.FindItemIndex(_Listener); Index != INDEX_NONE; Index = _List.FindItemIndex(_Listener)) {
    _List.RemoveSwap(Index);
  }
}

// Moves within this 2D squared distance are not worth announcing.
constexpr FLOAT KNOWLEDGE_MoveThresholdSquared = 1.f;
// A dead NPC farther than this (2D, squared) counts as dead far away.
constexpr FLOAT KNOWLEDGE_DeadFarSquared = 4000000.f;

FLOAT DistSquared2D(const FVector& _A, const FVector& _B) { return (_A - _B).SizeSquared2D(); }

// Checks null first, then pending destruction and collection, and only then asks the pawn whether
// it is alive.
UBOOL IsValidLivingPawn(const APawn* _Pawn) {
  return _Pawn && !_Pawn->IsPendingKillActor() && !_Pawn->HasAnyFlags(RF_Unreachable) && _Pawn->IsAliveAndWell();
}

}  // namespace

// -- UGloamAITypedKnowledge ---------------------------------------------------------------------

void UGloamAITypedKnowledge::AddListener(UGloamAITypedKnowledgeListener* _Listener) {
  AddToListenerList(mListeners, _Listener);
}

void UGloamAITypedKnowledge::RemoveListener(UGloamAITypedKnowledgeListener* _Listener) {
  RemoveFromListenerList(mListeners, _Listener);
}

// Several changes between two updates reach the listeners as a single notification.
void UGloamAITypedKnowledge::Update() {
  if (mIsChanged) NotifyChanged();
}

void UGloamAITypedKnowledge::MarkChanged() { mIsChanged = 1; }

void UGloamAITypedKnowledge::NotifyChanged() {
  if (!mIsChanged) return;
  // Cleared before the calls, so a change that a listener makes is kept for the next Update
  // instead of being wiped after the loop.
  mIsChanged = 0;
  APawn* Owner = GetOwnerPawn();
  // A listener may add or remove listeners: the count is read again at every step.
  for (INT Index = 0; Index < mListeners.Num(); ++Index) {
    if (UGloamAITypedKnowledgeListener* Listener = mListeners(Index)) Listener->delegateOnKnowledgeChanged(Owner, this);
  }
}

UBOOL UGloamAITypedKnowledge::IsChanged() const { return mIsChanged; }

void UGloamAITypedKnowledge::Clear() {}

APawn* UGloamAITypedKnowledge::GetOwnerPawn() const { return mHolder ? mHolder->mOwner : nullptr; }

// -- UGAIK_Bool ---------------------------------------------------------------------------------

void UGAIK_Bool::SetValue(UBOOL _Value) {
  // Reduced to 0 or 1 before comparing: a 4 over a stored 1 is no change and must not notify.
  const UBOOL bValue = _Value ? 1 : 0;
  if (mValue == bValue) return;
  mValue = bValue;
  MarkChanged();
}

// -- UGAIK_Actor --------------------------------------------------------------------------------

void UGAIK_Actor::Update() {
  // The room lookup is retried before the notification, so listeners read the newest room there
  // is.
  if (mIsRoomPending) ResolveRoom();
  if (mIsChanged) NotifyChanged();
}

AActor* UGAIK_Actor::GetMarker() const { return mMarker; }

// The marker wins over the actor: the answer is the last known position, not the actor's real one.
// With neither set it is the origin, which a caller can't tell from a true position there.
FVector UGAIK_Actor::GetLocation(FVector& _OutLocation) const {
  if (mMarker) _OutLocation = mMarker->Location;
  else if (mActor) _OutLocation = mActor->Location;
  else _OutLocation = FVector(0.f, 0.f, 0.f);
  return _OutLocation;
}

void UGAIK_Actor::SetMarker(AActor* _Marker) {
  // The new marker takes over the last known position.
  if (mMarker && _Marker) _Marker->Location = mMarker->Location;
  mMarker = _Marker;
}

void UGAIK_Actor::SetLocationInRoom(const FVector& _Location, INT _RoomID) {
  if (!mMarker) return;
  // Height is ignored and a move of at most one unit in the same room is dropped: an offset of
  // (0.5, 0.5, 50) has a squared 2D length of 0.5 and changes nothing. A new room number alone is
  // enough to pass.
  if (_RoomID == mRoomID && DistSquared2D(mMarker->Location, _Location) <= KNOWLEDGE_MoveThresholdSquared) return;
  const FVector Previous = mMarker->Location;
  mMarker->SetLocation(_Location);
  // The caller supplies the room, so a lookup still pending is cancelled; otherwise the next
  // Update could overwrite the number.
  mIsRoomPending = 0;
  mRoomID = _RoomID;
  for (INT Index = 0; Index < mActorListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeActorListener* Listener = mActorListeners(Index)) {
      // The marker may have gone in an earlier listener.
      Listener->delegateOnLocationChanged(this, Previous, mMarker ? mMarker->Location : _Location);
    }
  }
}

void UGAIK_Actor::SetLocation(const FVector& _Location) {
  if (!mMarker) return;
  if (DistSquared2D(mMarker->Location, _Location) <= KNOWLEDGE_MoveThresholdSquared) return;
  const FVector Previous = mMarker->Location;
  mMarker->SetLocation(_Location);
  // Looked up before the listeners run, so that they see the room for the new position. If the
  // lookup finds none, they still see the previous one.
  ResolveRoom();
  for (INT Index = 0; Index < mActorListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeActorListener* Listener = mActorListeners(Index)) {
      Listener->delegateOnLocationChanged(this, Previous, mMarker ? mMarker->Location : _Location);
    }
  }
}

void UGAIK_Actor::SetActor(AActor* _Actor, UBOOL _bMoveMarker) {
  if (_Actor == mActor) return;
  // Has to be set before SetLocation, whose room lookup gives up when there is no actor.
  mActor = _Actor;
  if (_bMoveMarker && _Actor) SetLocation(_Actor->Location);
}

AActor* UGAIK_Actor::GetActor() const { return mActor; }

void UGAIK_Actor::SnapMarkerToActor() {
  if (mMarker && mActor) SetLocation(mActor->Location);
}

void UGAIK_Actor::ResolveRoom() {
  // Cleared first, so knowledge without a marker or an actor stops retrying. On a failed lookup
  // the flag is set again and mRoomID keeps its last good value.
  mIsRoomPending = 0;
  if (!mMarker || !mActor) return;
  UBOOL bFound = FALSE;
  FVector Found;
  const INT RoomID = GetRoomIDAtLocation(mMarker->Location, bFound, Found);
  // No room yet (or none there): try again at the next tick.
  if (RoomID <= 0) mIsRoomPending = 1;
  else mRoomID = RoomID;
}

void UGAIK_Actor::AddActorListener(UGloamAIKnowledgeActorListener* _Listener) {
  AddToListenerList(mActorListeners, _Listener);
}

void UGAIK_Actor::RemoveActorListener(UGloamAIKnowledgeActorListener* _Listener) {
  RemoveFromListenerList(mActorListeners, _Listener);
}

// -- UGAIK_NPC ----------------------------------------------------------------------------------

void UGAIK_NPC::BeginDestroy() {
  Super::BeginDestroy();
  // The listener held by the NPC is bound to this object, so it has to be taken off before this
  // object goes.
  if (mActor && mStateListener) UnregisterStateListener();
}

// Splits a raw dead state by distance. The limit of 4000000 is 2000 units squared, and exactly
// 2000 already counts as far away. Without an owner pawn the distance is measured from the origin.
void UGAIK_NPC::FilterOverrideState() {
  // Dead is final while the raw state stays dead, since both are then equal and the distance is no
  // longer checked. Dead far away differs from the raw state, so it is measured again at each
  // update and turns into dead once the owner is near.
  if (mRawOverrideState == mOverrideState) return;
  if (mRawOverrideState != OVERRIDE_Dead) {
    mOverrideState = mRawOverrideState;
    return;
  }
  APawn* Owner = GetOwnerPawn();
  const FVector OwnerLocation = Owner ? Owner->Location : FVector(0.f, 0.f, 0.f);
  mOverrideState = DistSquared2D(GetLocation(), OwnerLocation) >= KNOWLEDGE_DeadFarSquared ? OVERRIDE_DeadFarAway
                                                                                            : OVERRIDE_Dead;
}

void UGAIK_NPC::Update() {
  // Comes ahead of the notification, which compares and sends the filtered state, not the raw one.
  FilterOverrideState();
  if (mIsRoomPending) ResolveRoom();
  if (mIsChanged) NotifyChanged();
  // Perception counts for one update only and has to be set again before the next, or changes go
  // on waiting.
  mIsPerceived = 0;
}

void UGAIK_NPC::NotifyChanged() {
  // Only announced in a frame in which the owner perceives the known NPC; until then it waits.
  if (!mIsPerceived) return;
  // Compares with the state last announced, not the last one held. A state that went from A to B
  // and back to A unseen sends nothing to the NPC listeners, while the general ones are still told
  // below.
  if (mOverrideState != mNotifiedOverrideState) {
    const BYTE Previous = mNotifiedOverrideState;
    // Stored before the loop, so a listener that causes another notification does not get the same
    // transition twice.
    mNotifiedOverrideState = mOverrideState;
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mActor);
    for (INT Index = 0; Index < mNPCListeners.Num(); ++Index) {
      if (UGloamAIKnowledgeNPCListener* Listener = mNPCListeners(Index)) {
        Listener->delegateOnOverrideStateChanged(NPC, Previous, mNotifiedOverrideState);
      }
    }
  }
  Super::NotifyChanged();
}

// Drops the link to the NPC and the NPC listeners; the actor, the marker and the general listeners
// stay.
void UGAIK_NPC::Clear() {
  UnregisterStateListener();
  mNPCListeners.Empty();
}

// Finds the NPC through mActor, so it must run while mActor is still the one the listener was
// registered with.
void UGAIK_NPC::UnregisterStateListener() {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mActor);
  auto* Listener = Cast<UGloamPawn_NPCStateChangedListener>(mStateListener);
  if (NPC && Listener) NPC->RemoveStateChangedListener(Listener);
  mStateListener = nullptr;
}

void UGAIK_NPC::SetActor(AActor* _Actor, UBOOL _bMoveMarker) {
  // Has to precede the change of mActor, or the old NPC would keep a listener that nobody can take
  // off again.
  if (mActor && mStateListener) UnregisterStateListener();
  mStateListener = nullptr;
  if (_Actor != mActor) {
    mActor = _Actor;
    if (_bMoveMarker && _Actor) SetLocation(_Actor->Location);
  }
  // Runs even when the actor is unchanged, because the listener was removed above in that case
  // too.
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mActor)) {
    auto* Listener = ConstructObject<UGloamPawn_NPCStateChangedListener>(this);
    // Bound by name: the text must match the handler registered with NATIVE for this class.
    Listener->__OnOverrideStateChanged__Delegate.Bind(this, FName(TEXT("OnOverrideStateChanged")));
    mStateListener = Listener;
    NPC->AddStateChangedListener(Listener);
    // From here on the knowledge is keyed by the NPC's name. Any other kind of actor leaves the
    // key alone.
    mKey = NPC->GetFName();
  }
}

// Records the raw state only. Filtering and announcing wait for Update, so the NPC's own call
// never reaches this object's listeners directly.
void UGAIK_NPC::OnOverrideStateChanged(AGloamPawn_NPC* /*_NPC*/, BYTE /*_PreviousState*/, BYTE _NewState) {
  if (_NewState == mRawOverrideState) return;
  mRawOverrideState = _NewState;
  MarkChanged();
}

void UGAIK_NPC::AddNPCListener(UGloamAIKnowledgeNPCListener* _Listener) { AddToListenerList(mNPCListeners, _Listener); }

void UGAIK_NPC::RemoveNPCListener(UGloamAIKnowledgeNPCListener* _Listener) {
  RemoveFromListenerList(mNPCListeners, _Listener);
}

// Marks a change even when the state is the same, unlike the handler above.
void UGAIK_NPC::SetRawOverrideState(BYTE _State) {
  mRawOverrideState = _State;
  MarkChanged();
}

// -- UGAIK_Disturbance --------------------------------------------------------------------------

AActor* UGAIK_Disturbance::GetMarker() const { return mMarker; }

FVector UGAIK_Disturbance::GetLocation(FVector& _OutLocation) const {
  _OutLocation = mMarker ? mMarker->Location : FVector(0.f, 0.f, 0.f);
  return _OutLocation;
}

INT UGAIK_Disturbance::GetRoomID() const { return mRoomID; }

void UGAIK_Disturbance::SetMarker(AActor* _Marker) { mMarker = _Marker; }

void UGAIK_Disturbance::SetDisturbanceLocation(const FVector& _Location, const FVector& _SourceLocation, INT _RoomID) {
  if (!mMarker) return;
  // Worked out before the marker and room are overwritten, as both are compared with their old
  // values.
  const UBOOL bChanged =
      _RoomID != mRoomID || DistSquared2D(mMarker->Location, _Location) > KNOWLEDGE_MoveThresholdSquared;
  const FVector Previous = mMarker->Location;
  // Unlike actor knowledge, a small move is stored too; it just isn't announced.
  mMarker->SetLocation(_Location);
  mSourceLocation = _SourceLocation;
  mRoomID = _RoomID;
  if (!bChanged) return;
  for (INT Index = 0; Index < mDisturbanceListeners.Num(); ++Index) {
    if (UGloamAIKnowledgeDisturbanceListener* Listener = mDisturbanceListeners(Index)) {
      Listener->delegateOnDisturbanceLocationChanged(this, Previous, mMarker ? mMarker->Location : _Location);
    }
  }
}

void UGAIK_Disturbance::UpdateFromDisturbance() {
  if (!mMarker || !mDisturbance) return;
  SetDisturbanceLocation(mDisturbance->Location, mDisturbance->SourceLocation, mDisturbance->Room);
}

void UGAIK_Disturbance::AddDisturbanceListener(UGloamAIKnowledgeDisturbanceListener* _Listener) {
  AddToListenerList(mDisturbanceListeners, _Listener);
}

void UGAIK_Disturbance::RemoveDisturbanceListener(UGloamAIKnowledgeDisturbanceListener* _Listener) {
  RemoveFromListenerList(mDisturbanceListeners, _Listener);
}

void UGAIK_Disturbance::SetDisturbance(UGloamAIDisturbance* _Disturbance) {
  // Also keeps the same disturbance from being given this knowledge a second time.
  if (_Disturbance == mDisturbance) return;
  APawn* Owner = GetOwnerPawn();
  // The link is two-sided: the old disturbance must forget this knowledge before the pointer
  // changes, and the new one is told after.
  if (mDisturbance) mDisturbance->RemoveKnowledge(Owner, this);
  mDisturbance = _Disturbance;
  if (mDisturbance) mDisturbance->AddKnowledge(Owner, this);
}

void UGAIK_Disturbance::Reset() {
  if (mDisturbance) {
    mDisturbance->RemoveKnowledge(GetOwnerPawn(), this);
    mDisturbance = nullptr;
  }
  mKind = 0;
  // Goes through the setter, so location listeners hear of the reset unless the marker was already
  // there with room -1. Without a marker, position and room stay as they are.
  SetDisturbanceLocation(GetKnowledgeNoPosition(), GetKnowledgeNoPosition(), -1);
  mReactionKind = 0;
  mLevel = 0;
}

void UGAIK_Disturbance::CopyFrom(UGAIK_Disturbance* _Other) {
  if (!_Other) return;
  SetDisturbance(_Other->mDisturbance);
  // Takes the kind as the other's owner can reach it, so the copy may hold 0 although the other's
  // own mKind is set.
  mKind = _Other->GetReachableKind();
  // Needs a marker of its own: without one the position, source and room are not copied, while the
  // remaining fields are.
  SetDisturbanceLocation(_Other->GetLocation(), _Other->mSourceLocation, _Other->GetRoomID());
  mReactionKind = _Other->mReactionKind;
  mLevel = _Other->mLevel;
  mExtra = _Other->mExtra;
}

// Gives 0 unless the owner is a living NPC standing in the disturbance's room. mKind itself is not
// changed, so the answer can return once the owner is back in the room.
BYTE UGAIK_Disturbance::GetReachableKind() const {
  APawn* Owner = GetOwnerPawn();
  if (!IsValidLivingPawn(Owner)) return 0;
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Owner);
  if (!NPC || NPC->IsDead() || !NPC->IsInRoom(GetRoomID())) return 0;
  return mKind;
}

FLOAT UGAIK_Disturbance::TakeDisturbanceSlot() const {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamAIManager* AI = Game ? Game->AIManager : nullptr;
  // Without an AI manager or a disturbance the result is 0, which callers can't tell from a timed
  // value of 0.
  if (!AI || !mDisturbance) return 0.f;
  return (FLOAT)AI->NextTimedValue(mDisturbance->Type);
}

UBOOL UGAIK_Disturbance::IsFlaggedForOwner() const {
  if (!mDisturbance) return FALSE;
  APawn* Owner = GetOwnerPawn();
  if (!IsValidLivingPawn(Owner)) return FALSE;
  return mDisturbance->IsActorEntryFlagged(Owner);
}
