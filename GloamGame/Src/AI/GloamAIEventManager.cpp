/*
 * Takes in AI stimuli and overrides for one owner, stamps them with that owner, queues them and
 * tells the listeners. Stimuli are also written to the demo channel while recording, and a
 * replayed record re-enters through the same ReceiveStimulus as a live one. Overrides leave one at
 * a time from the end of their array, while stimuli stay until ClearStimuli and are merely
 * compared by GetBestStimulus. The STAGE variant queues nothing and just passes events on to its
 * listeners. Init has to run before replayed messages can arrive, since it registers the channel.
 */
#include "GloamAIEventManager.h"

#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamCritterBase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

#include <algorithm>
#include <climits>

IMPLEMENT_CLASS(UGloamAIEventManagerListener) {
  DELEGATE(OnNewStimulus);
  DELEGATE(OnNewOverride);
}

IMPLEMENT_CLASS(UGloamAIEventManager) {
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mStimuli, CPF_Transient);
  PROPERTY(mOverrides, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY_BOOL(mAcceptOverrides);
  PROPERTY_BOOL(mAcceptStimuli);
}

IMPLEMENT_CLASS(UGloamAISTAGEEventManager) {}

// -- The demo channel -----------------------------------------------------------------------------

UObject* FGloamAIEventManagerReceiver::GetChannelObject() { return mManager; }

// The read order, pawn then stimulus, has to match the order in which ReceiveStimulus writes its
// record.
void FGloamAIEventManagerReceiver::ReceivedMessage(FArchive& _Reader) {
  UObject* PawnObject = nullptr;
  UObject* StimulusObject = nullptr;
  _Reader << PawnObject << StimulusObject;
  if (_Reader.IsError() || !mManager) return;
  // The record comes from a file: only a live pawn and a stimulus go on.
  APawn* Pawn = Cast<APawn>(PawnObject);
  UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(StimulusObject);
  if (!Pawn || !Stimulus || Pawn->IsPendingKill() || Stimulus->IsPendingKill()) return;
  mManager->ReceiveStimulus(Stimulus, Pawn);
}

// -- The manager ----------------------------------------------------------------------------------

void UGloamAIEventManager::Init(UObject* _Owner) {
  mOwner = _Owner;
  // Dropped before registering, so that a second Init does not leave the receiver listed under an
  // earlier path name as well.
  FDemoRecChannels::Unregister(&mRecordingReceiver);
  mChannelName = GetPathName();
  FDemoRecChannels::Register(mChannelName, &mRecordingReceiver);
}

void UGloamAIEventManager::BeginDestroy() {
  // The receiver is part of this object, so a registration that outlived it would point into freed
  // memory.
  FDemoRecChannels::Unregister(&mRecordingReceiver);
  mStimuli.Empty();
  mOverrides.Empty();
  mListeners.Empty();
  Super::BeginDestroy();
}

// Gives null for an owner of another kind. StampReceiver then leaves the receiver that the event
// already carries.
AActor* UGloamAIEventManager::ResolveOwnerNPC() const {
  if (auto* NPC = Cast<AGloamPawn_NPC>(mOwner)) return NPC;
  if (auto* Lite = Cast<AGloamNPCLite>(mOwner)) return Lite;
  if (auto* Critter = Cast<AGloamCritterBase>(mOwner)) return Critter;
  return nullptr;
}

void UGloamAIEventManager::StampReceiver(UGloamAIEvent* _Event) const {
  if (AActor* Owner = ResolveOwnerNPC()) _Event->mReceiver = Owner;
}

template <class F> void UGloamAIEventManager::TellListeners(F&& _Tell) {
  // A copy, so that one leaving while it is told makes no other miss the event; one that left
  // meanwhile is not told.
  const TArray<UGloamAIEventManagerListener*> Listeners = mListeners;
  for (UGloamAIEventManagerListener* Listener : Listeners) {
    // A listener added during the round is not in the copy and hears from the next event on.
    if (Listener && !Listener->IsPendingKill() && mListeners.FindItemIndex(Listener) != INDEX_NONE) _Tell(Listener);
  }
}

void UGloamAIEventManager::ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, APawn* _Pawn) {
  if (!mAcceptStimuli || !_Stimulus) return;
  StampReceiver(_Stimulus);
  // The same stimulus object sent twice is held once, yet it is recorded and announced both times.
  mStimuli.AddUniqueItem(_Stimulus);
  if (FDemoRecChannels::IsRecording()) {
    // The fallback covers a manager whose Init has not stored a channel name.
    FDemoRecChannelRecord Record(mChannelName.IsEmpty() ? GetPathName() : mChannelName);
    UObject* PawnObject = _Pawn;
    UObject* StimulusObject = _Stimulus;
    Record << PawnObject << StimulusObject;
  }
  TellListeners([&](UGloamAIEventManagerListener* _Listener) { _Listener->delegateOnNewStimulus(_Stimulus, _Pawn); });
}

void UGloamAIEventManager::ReceiveOverride(UGloamAIEventOverride* _Override, APawn* _Pawn) {
  if (!mAcceptOverrides || !_Override) return;
  StampReceiver(_Override);
  // By type ascending; a type already there goes after its equals.
  INT Position = 0;
  // Searches from the back for the last entry whose type is not greater. With types 2, 5, 5
  // queued, a new 5 goes to position 3, a new 4 to position 1, and a new 1 finds no match and goes
  // to the front. Empty slots are stepped over.
  for (INT Index = mOverrides.Num() - 1; Index >= 0; --Index) {
    const UGloamAIEventOverride* Queued = mOverrides(Index);
    if (Queued && Queued->mType <= _Override->mType) {
      Position = Index + 1;
      break;
    }
  }
  mOverrides.InsertItem(_Override, Position);
  // By now the override is in the queue, so this hook and the listeners after it can already find
  // it there.
  OnOverrideQueued(_Override, _Pawn);
  TellListeners([&](UGloamAIEventManagerListener* _Listener) { _Listener->delegateOnNewOverride(_Override, _Pawn); });
}

// Takes from the end: with the order ReceiveOverride keeps, that is the highest type and, among
// equals, the latest arrival. After SortOverrides it is the smallest priority index instead.
UGloamAIEventOverride* UGloamAIEventManager::PopOverride() {
  if (mOverrides.Num() == 0) return nullptr;
  return mOverrides.Pop();
}

// Orders by descending priority index, because PopOverride takes the last entry: indices 3, 0, 1
// become 3, 1, 0 and the override with 0 leaves first. The order holds until the next
// ReceiveOverride, which places by type.
void UGloamAIEventManager::SortOverrides() {
  // An empty slot sorts first, so that it is taken last.
  auto IndexOf = [](const UGloamAIEventOverride* _Override) {
    return _Override ? _Override->GetPriorityIndex() : INT_MAX;
  };
  TArray<INT> Indices;
  for (const UGloamAIEventOverride* Override : mOverrides) Indices.AddItem(IndexOf(Override));
  TArray<INT> Order;
  for (INT Index = 0; Index < mOverrides.Num(); ++Index) Order.AddItem(Index);
  // Sorts positions rather than pointers, with the indices worked out once beforehand. The sort is
  // not stable, so overrides with equal indices may change places.
  std::sort(Order.GetData(), Order.GetData() + Order.Num(),
            [&Indices](INT _A, INT _B) { return Indices(_A) > Indices(_B); });
  TArray<UGloamAIEventOverride*> Sorted;
  for (INT Index : Order) Sorted.AddItem(mOverrides(Index));
  mOverrides = Sorted;
}

// Compares by severity, then type priority, then squared distance to _Location; a full tie keeps
// the earlier stimulus. At equal severity a type 8 (priority 20) beats a type 3 (priority 5)
// however far away it is. The winner stays queued, and the result is null when there is no
// stimulus.
UGloamAIEventStimulus* UGloamAIEventManager::GetBestStimulus(const FVector& _Location) {
  UGloamAIEventStimulus* Best = nullptr;
  for (INT Index = 0; Index < mStimuli.Num(); ++Index) {
    UGloamAIEventStimulus* Stimulus = mStimuli(Index);
    if (!Stimulus) continue;
    // Has to come before the comparison, which reads mSeverity; Best went through the same call in
    // an earlier round.
    ScoreStimulus(Stimulus);
    if (!Best || Stimulus->mSeverity > Best->mSeverity) {
      Best = Stimulus;
      continue;
    }
    if (Stimulus->mSeverity < Best->mSeverity) continue;
    const INT Priority = UGloamAIEventStimulus::GetTypePriority(Stimulus->mType);
    const INT BestPriority = UGloamAIEventStimulus::GetTypePriority(Best->mType);
    if (Priority != BestPriority) {
      if (Priority > BestPriority) Best = Stimulus;
      continue;
    }
    if ((Stimulus->mLocation - _Location).SizeSquared() < (Best->mLocation - _Location).SizeSquared()) Best = Stimulus;
  }
  return Best;
}

void UGloamAIEventManager::ClearOverrides() { mOverrides.Empty(); }

void UGloamAIEventManager::ClearStimuli() { mStimuli.Empty(); }

// Duplicates are not filtered: a listener added twice is told twice of an event.
void UGloamAIEventManager::AddListener(UGloamAIEventManagerListener* _Listener) {
  if (_Listener) mListeners.AddItem(_Listener);
}

void UGloamAIEventManager::RemoveListener(UGloamAIEventManagerListener* _Listener) {
  if (_Listener) mListeners.RemoveItem(_Listener);
}

// -- The STAGE's ----------------------------------------------------------------------------------

// The second parameter is always the owner, whatever pawn the caller gave.
void UGloamAISTAGEEventManager::ReceiveStimulus(UGloamAIEventStimulus* _Stimulus, APawn* /*_Pawn*/) {
  if (!_Stimulus) return;
  // Null when the owner is not a pawn, and the listeners then get null. The accept flags are not
  // consulted here and the event's receiver is left alone.
  APawn* Owner = Cast<APawn>(mOwner);
  TellListeners([&](UGloamAIEventManagerListener* _Listener) { _Listener->delegateOnNewStimulus(_Stimulus, Owner); });
}

void UGloamAISTAGEEventManager::ReceiveOverride(UGloamAIEventOverride* _Override, APawn* /*_Pawn*/) {
  if (!_Override) return;
  APawn* Owner = Cast<APawn>(mOwner);
  TellListeners([&](UGloamAIEventManagerListener* _Listener) { _Listener->delegateOnNewOverride(_Override, Owner); });
}
