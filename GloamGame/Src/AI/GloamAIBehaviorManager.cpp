/*
 * Runs an NPC's behaviours as a single chain from a root to a leaf, linked by mSubBehavior and
 * mParentBehavior. New behaviours are linked at once but wait in a pending queue until Update
 * starts them and moves them to the started list. Replacing the root moves the old chain to a
 * detached list, where it is updated until it finishes. Listeners hear of starts and ends, and
 * most queries walk the chain from the root until a link answers.
 */
#include "GloamAIBehaviorManager.h"

#include "GloamAIController.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorListener) {
  DELEGATE(OnBehaviorEnded);
  DELEGATE(OnBehaviorStarted);
}

IMPLEMENT_CLASS(UGloamAIBehaviorListenerInterface) {}

IMPLEMENT_CLASS(UGloamAIBehaviorManager) {
  CONFIG(Engine);
  PROPERTY(mController, CPF_Transient);
  // Registered as properties so that the garbage collector sees the behaviours these lists hold;
  // transient, so they are not saved.
  PROPERTY(mPendingBehaviors, CPF_Transient);
  PROPERTY(mStartedBehaviors, CPF_Transient);
  PROPERTY(mDetachedBehaviors, CPF_Transient);
  PROPERTY(mRootBehavior, CPF_Transient);
  PROPERTY(mLeafBehavior, CPF_Transient);
  PROPERTY(mListeners, CPF_Transient);
  PROPERTY(mBehaviorListeners, CPF_Transient);
  NATIVE(AddListener);
  NATIVE(RemoveListener);
  NATIVE(StartBehavior);
  NATIVE(StartChildBehavior);
  NATIVE(DestroyAllBehaviors);
  NATIVE(Reset);
  NATIVE(Update);
  NATIVE(Init);
}

namespace {
// Every occurrence goes; the behaviour is taken by value so that it may be one of the entries.
void RemoveEvery(TArray<UGloamAIBehavior*>& _List, UGloamAIBehavior* _Behavior) {
  // Kept entries are moved forward in order and the tail is cut once. Removing A from A, B, A, C
  // leaves B, C with Write at 2, and the last two slots go.
  INT Write = 0;
  for (INT Read = 0; Read < _List.Num(); ++Read) {
    if (_List(Read) != _Behavior) _List(Write++) = _List(Read);
  }
  if (Write < _List.Num()) _List.Remove(Write, _List.Num() - Write);
}
} // namespace

// The pointer can still be set while the actor is being destroyed or the garbage collector has
// marked it unreachable, so both are tested as well.
UBOOL UGloamAIBehaviorManager::IsControllerAlive() const {
  return mController && !mController->IsPendingKillActor() && !mController->HasAnyFlags(RF_Unreachable);
}

AGloamPawn_NPC* UGloamAIBehaviorManager::GetPawn() const { return mController ? mController->GetGloamPawn_NPC() : nullptr; }

void UGloamAIBehaviorManager::RequestExtraUpdatePass() {
  if (mController) mController->RequestExtraUpdatePass();
}

// Listeners may register or unregister while they are told: the lists are walked by index.
void UGloamAIBehaviorManager::NotifyBehaviorStarted(UGloamAIBehavior* _Behavior) {
  // Num is read again on each turn, so a listener added during the walk hears of this start too.
  // Delegate listeners are told before interface listeners.
  for (INT i = 0; i < mListeners.Num(); ++i) {
    if (UGloamAIBehaviorListener* Listener = mListeners(i)) Listener->delegateOnBehaviorStarted(_Behavior);
  }
  for (INT i = 0; i < mBehaviorListeners.Num(); ++i) {
    if (IGloamAIBehaviorListener* Listener = mBehaviorListeners(i).operator->()) Listener->OnBehaviorStarted(_Behavior);
  }
}

void UGloamAIBehaviorManager::NotifyBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  for (INT i = 0; i < mListeners.Num(); ++i) {
    if (UGloamAIBehaviorListener* Listener = mListeners(i)) Listener->delegateOnBehaviorEnded(_Behavior, _EndCode);
  }
  for (INT i = 0; i < mBehaviorListeners.Num(); ++i) {
    if (IGloamAIBehaviorListener* Listener = mBehaviorListeners(i).operator->()) Listener->OnBehaviorEnded(_Behavior, _EndCode);
  }
}

void UGloamAIBehaviorManager::EndBehavior(UGloamAIBehavior* _Behavior) {
  _Behavior->End();
  // Completed is reported when the behaviour was flagged as ended, Finished when only its Update
  // returned TRUE.
  const BYTE EndCode = _Behavior->IsEnded() ? GLOAMAIBEHAVIOREND_Completed : GLOAMAIBEHAVIOREND_Finished;
  // The listeners hear of it while it still hangs under its parent.
  NotifyBehaviorEnded(_Behavior, EndCode);
  // The parent becomes the leaf again, which lets it start another child. A behaviour that was
  // completed before it started can still be root or leaf when the detached pass brings it here.
  if (_Behavior == mLeafBehavior) mLeafBehavior = _Behavior->mParentBehavior;
  if (_Behavior == mRootBehavior) mRootBehavior = nullptr;
  _Behavior->mSubBehavior = nullptr;
  if (_Behavior->mParentBehavior) _Behavior->mParentBehavior->mSubBehavior = nullptr;
  _Behavior->mParentBehavior = nullptr;
  // Only the started list is cleaned here. Update removes the entry from the detached list itself,
  // because it has to correct its index.
  RemoveEvery(mStartedBehaviors, _Behavior);
}

void UGloamAIBehaviorManager::AddListener(UGloamAIBehaviorListener* _Listener) {
  if (_Listener) mListeners.AddUniqueItem(_Listener);
}

void UGloamAIBehaviorManager::RemoveListener(UGloamAIBehaviorListener* _Listener) {
  if (_Listener) mListeners.RemoveItem(_Listener);
}

void UGloamAIBehaviorManager::AddBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& _Listener) {
  if (!_Listener.GetObject() || !_Listener.GetInterface()) return;
  // Object and interface pointer must both match for an entry to count as a duplicate;
  // RemoveBehaviorListener compares the same pair.
  for (INT i = 0; i < mBehaviorListeners.Num(); ++i) {
    const FScriptInterface& Entry = mBehaviorListeners(i);
    if (Entry.GetObject() == _Listener.GetObject() && Entry.GetInterface() == _Listener.GetInterface()) return;
  }
  mBehaviorListeners.AddItem(_Listener);
}

void UGloamAIBehaviorManager::RemoveBehaviorListener(const TScriptInterface<IGloamAIBehaviorListener>& _Listener) {
  UObject* const Object = _Listener.GetObject();
  void* const Interface = _Listener.GetInterface();
  if (!Object || !Interface) return;
  INT Write = 0;
  for (INT Read = 0; Read < mBehaviorListeners.Num(); ++Read) {
    const FScriptInterface& Entry = mBehaviorListeners(Read);
    if (Entry.GetObject() == Object && Entry.GetInterface() == Interface) continue;
    // Copied only once a gap has opened, and the remaining listeners keep their order.
    if (Write != Read) mBehaviorListeners(Write) = mBehaviorListeners(Read);
    ++Write;
  }
  if (Write < mBehaviorListeners.Num()) mBehaviorListeners.Remove(Write, mBehaviorListeners.Num() - Write);
}

// Makes _Behavior the only active chain. It does not start here: Update starts it from the pending
// queue, and the extra pass is requested so that this happens soon.
void UGloamAIBehaviorManager::StartBehavior(UGloamAIBehavior* _Behavior) {
  if (!IsControllerAlive() || !_Behavior) return;
  if (UGloamAIBehavior* OldRoot = mRootBehavior) {
    // A root that already succeeded or ended is not completed again, but its chain is detached
    // all the same: left behind, it would never end and whoever waits for its end would wait on.
    if (!OldRoot->IsSucceeded() && !OldRoot->IsEnded()) OldRoot->Complete(0);
    // The links between the old behaviours stay in place, since EndBehavior uses them to unhook
    // each one later. A replaced root that was still pending is added here and again by Update
    // when it leaves the queue, so the detached list can hold duplicates.
    for (UGloamAIBehavior* Link = OldRoot; Link; Link = Link->mSubBehavior) {
      RemoveEvery(mStartedBehaviors, Link);
      mDetachedBehaviors.AddItem(Link);
    }
  }
  mRootBehavior = _Behavior;
  mLeafBehavior = _Behavior;
  mPendingBehaviors.AddItem(_Behavior);
  RequestExtraUpdatePass();
}

UBOOL UGloamAIBehaviorManager::StartChildBehavior(UGloamAIBehavior* _Parent, UGloamAIBehavior* _Child) {
  // A child is accepted only under the current leaf, which keeps the chain free of branches. On
  // FALSE nothing has been linked or queued.
  if (!IsControllerAlive() || !_Parent || !_Child || _Parent != mLeafBehavior) return FALSE;
  _Parent->mSubBehavior = _Child;
  _Child->mParentBehavior = _Parent;
  mLeafBehavior = _Child;
  mPendingBehaviors.AddItem(_Child);
  RequestExtraUpdatePass();
  return TRUE;
}

void UGloamAIBehaviorManager::DestroyAllBehaviors() {
  if (!IsControllerAlive()) return;
  // An entry the garbage collector emptied is passed over.
  TArray<UGloamAIBehavior*>* const Lists[] = {&mStartedBehaviors, &mPendingBehaviors, &mDetachedBehaviors};
  for (TArray<UGloamAIBehavior*>* List : Lists) {
    for (INT i = 0; i < List->Num(); ++i) {
      // Abort is called instead of End and no listener is notified. The listeners stay registered,
      // unlike after Reset.
      if (UGloamAIBehavior* Behavior = (*List)(i)) Behavior->Abort();
    }
    List->Empty();
  }
  mRootBehavior = nullptr;
  mLeafBehavior = nullptr;
}

// Forgets all behaviours and listeners without calling End or Abort. Detached behaviours are
// reported as completed first, because their listeners may still be waiting; pending and started
// ones are dropped without a notice.
void UGloamAIBehaviorManager::Reset() {
  // Empty entries stand for no behaviour: no listener hears of them.
  for (INT i = 0; i < mDetachedBehaviors.Num(); ++i) {
    UGloamAIBehavior* Behavior = mDetachedBehaviors(i);
    if (!Behavior) continue;
    for (INT j = 0; j < mListeners.Num(); ++j) {
      if (UGloamAIBehaviorListener* Listener = mListeners(j))
        Listener->delegateOnBehaviorEnded(Behavior, (BYTE)GLOAMAIBEHAVIOREND_Completed);
    }
  }
  for (INT i = 0; i < mDetachedBehaviors.Num(); ++i) {
    UGloamAIBehavior* Behavior = mDetachedBehaviors(i);
    if (!Behavior) continue;
    for (INT j = 0; j < mBehaviorListeners.Num(); ++j) {
      if (IGloamAIBehaviorListener* Listener = mBehaviorListeners(j).operator->())
        Listener->OnBehaviorEnded(Behavior, GLOAMAIBEHAVIOREND_Completed);
    }
  }
  // The walk follows mSubBehavior, so clearing the parent links on the way does not disturb it.
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) Link->mParentBehavior = nullptr;
  mRootBehavior = nullptr;
  mLeafBehavior = nullptr;
  mBehaviorListeners.Empty();
  mListeners.Empty();
  mStartedBehaviors.Empty();
  mPendingBehaviors.Empty();
  mDetachedBehaviors.Empty();
}

// Starts pending behaviours, then updates the active chain, then the detached ones. The order lets
// a behaviour started in the first pass get its first Update in the same call, and one that ended
// while pending is finished by the last pass.
void UGloamAIBehaviorManager::Update(FLOAT _DeltaTime) {
  // The start queue. Starting calls into behaviours and listeners, which may queue more.
  for (INT i = 0; i < mPendingBehaviors.Num();) {
    UGloamAIBehavior* Behavior = mPendingBehaviors(i);
    if (!Behavior) {
      ++i;
      continue;
    }
    if (Behavior->IsEnded()) {
      // Completed before it could start: the detached pass finishes it.
      mPendingBehaviors.Remove(i);
      mDetachedBehaviors.AddItem(Behavior);
      continue;
    }
    AGloamPawn_NPC* Pawn = GetPawn();
    // A waiting behaviour keeps its place in the queue, while later ones that can start during an
    // interaction may go ahead of it.
    if (Pawn && Pawn->IsInteracting() && !Behavior->CanStartWhileInteracting()) {
      // It waits for the interaction to end, which is asked to end once.
      UGloamPawnARInteract* Request = Pawn->mCurrentInteractionRequest;
      if (Request && !Request->IsLeaveRequested()) Request->Leave(0);
      ++i;
      continue;
    }
    // Taken out before Start, which may add to the queue. The index stays put because the next
    // entry has moved into this slot.
    mPendingBehaviors.Remove(i);
    Behavior->Start();
    NotifyBehaviorStarted(Behavior);
    // Added last, so calls that go through the started list do not reach the behaviour while it is
    // starting or being announced.
    mStartedBehaviors.AddItem(Behavior);
  }

  // The active chain, from the root down to the first link not started yet. One behaviour ends
  // per update: chains end from the leaf upward.
  for (UGloamAIBehavior* Link = mRootBehavior; Link && Link->IsStarted(); Link = Link->mSubBehavior) {
    // Parents are updated before their children. The walk has to stop after EndBehavior, which
    // clears the link the loop would follow next.
    if (Link->Update(_DeltaTime)) {
      EndBehavior(Link);
      break;
    }
  }

  // The detached behaviours, each updated once.
  for (INT i = 0; i < mDetachedBehaviors.Num();) {
    UGloamAIBehavior* Behavior = mDetachedBehaviors(i);
    if (!Behavior || !Behavior->Update(_DeltaTime)) {
      ++i;
      continue;
    }
    EndBehavior(Behavior);
    // The entries before i that go with it shift the rest back: the walk goes on with the entry
    // that takes the place of this one.
    INT Before = 0;
    // Take X, B, X, C with the second X ending at index 2: one X lies before it, the list becomes
    // B, C, and the index drops to 1, where C now is.
    for (INT j = 0; j < i; ++j) Before += mDetachedBehaviors(j) == Behavior;
    RemoveEvery(mDetachedBehaviors, Behavior);
    i -= Before;
  }
}

// Until a controller is set, IsControllerAlive is FALSE and behaviours are refused.
void UGloamAIBehaviorManager::Init(AGloamAIController* _Controller) { mController = _Controller; }

void UGloamAIBehaviorManager::OnAnimEnd(const FAnimNotifyEventRecord& _Record, FLOAT _PlayedTime, FLOAT _ExcessTime) {
  // Chains replaced by StartBehavior have left this list, so their behaviours no longer hear of
  // animation ends.
  for (INT i = 0; i < mStartedBehaviors.Num(); ++i) {
    if (UGloamAIBehavior* Behavior = mStartedBehaviors(i)) Behavior->OnAnimEnd(_Record, _PlayedTime, _ExcessTime);
  }
}

UGloamAIBehavior* UGloamAIBehaviorManager::FindBehaviorByID(BYTE _ID) {
  // The match nearest the root wins, and links that are still pending are searched too.
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    if (Link->mBehaviorID == _ID) return Link;
  }
  return nullptr;
}

INT UGloamAIBehaviorManager::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    // The first non-zero answer ends the walk, so links near the root come before their children.
    // Zero means that nobody handled the event.
    if (const INT Answer = Link->HandleStimulusEvent(_Event)) return Answer;
  }
  return 0;
}

// Besides the chain, all three lists are searched, because a detached behaviour can still hold a
// stimulus although the root no longer leads to it.
UBOOL UGloamAIBehaviorManager::HoldsStimulus(const UGloamAIEventStimulus* _Stimulus) const {
  if (!_Stimulus) return FALSE;
  auto Holds = [_Stimulus](const UGloamAIBehavior* _Behavior) { return _Behavior && _Behavior->HoldsStimulus(_Stimulus); };
  for (const UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    if (Holds(Link)) return TRUE;
  }
  for (const TArray<UGloamAIBehavior*>* List : {&mPendingBehaviors, &mStartedBehaviors, &mDetachedBehaviors}) {
    for (const UGloamAIBehavior* Behavior : *List) {
      if (Holds(Behavior)) return TRUE;
    }
  }
  return FALSE;
}

INT UGloamAIBehaviorManager::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    if (const INT Answer = Link->HandleOverrideEvent(_Event)) return Answer;
  }
  return 0;
}

void UGloamAIBehaviorManager::RefreshAllBehaviors() {
  // Walked by index with Num read each time, since a behaviour may change the list while it is
  // called.
  for (INT i = 0; i < mStartedBehaviors.Num(); ++i) {
    if (UGloamAIBehavior* Behavior = mStartedBehaviors(i)) Behavior->Refresh();
  }
}

void UGloamAIBehaviorManager::InterruptAllBehaviors() {
  for (INT i = 0; i < mStartedBehaviors.Num(); ++i) {
    if (UGloamAIBehavior* Behavior = mStartedBehaviors(i)) Behavior->HandleInterrupt();
  }
}

// Calls OnActivated directly, without Start, so the started flag is not touched and listeners hear
// nothing.
void UGloamAIBehaviorManager::ActivateAllBehaviors() {
  for (INT i = 0; i < mStartedBehaviors.Num(); ++i) {
    if (UGloamAIBehavior* Behavior = mStartedBehaviors(i)) Behavior->OnActivated();
  }
}

void UGloamAIBehaviorManager::DeactivateAllBehaviors() {
  for (INT i = 0; i < mStartedBehaviors.Num(); ++i) {
    if (UGloamAIBehavior* Behavior = mStartedBehaviors(i)) Behavior->OnDeactivated();
  }
}

UBOOL UGloamAIBehaviorManager::AnyBehaviorHandlesBark(const FGloamBarkParams& _Params) {
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    if (Link->TryHandleBark(_Params)) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamAIBehaviorManager::RootAllowsInterruption(INT _A, INT _B, INT _C) {
  // With no root there is nothing to interrupt, so the answer is TRUE. Children are not asked.
  return mRootBehavior ? mRootBehavior->AllowsInterruption(_A, _B, _C) : TRUE;
}

UBOOL UGloamAIBehaviorManager::AnyBehaviorRequestsBark(const TArray<FGloamAIBarkCandidate>& _Candidates) {
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    // The base RequestBark returns TRUE in every case, so links below a behaviour that does not
    // override it are not asked.
    if (Link->RequestBark(_Candidates)) return TRUE;
  }
  return FALSE;
}

// A single refusal anywhere in the chain blocks replanning; an empty chain allows it.
UBOOL UGloamAIBehaviorManager::AllBehaviorsAllowReplan() {
  for (UGloamAIBehavior* Link = mRootBehavior; Link; Link = Link->mSubBehavior) {
    if (!Link->AllowsReplan()) return FALSE;
  }
  return TRUE;
}
