#include "GloamSmartObjectTickManager.h"

#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnLevel.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamSmartObjectTickManager) { IMPLEMENTS(ISmartObjectTickManagerInterface); }

namespace {

UBOOL IsGoneActor(const AActor* _Actor) {
  return !_Actor || _Actor->IsPendingKillActor() || _Actor->HasAnyFlags(RF_Unreachable);
}

// The purge runs before anything is marked: an actor whose level has left its world is out of
// play and may go in this collection, unmarked, so it is dropped too.
UBOOL IsPurgedActor(const AActor* _Actor) { return IsGoneActor(_Actor) || !_Actor->GetWorld(); }

// Only smart objects may sleep; anything else handed over keeps ticking.
UBOOL ActorNeedsTicking(AActor* _Actor) {
  auto* SmartObject = Cast<AGloamSmartObject>(_Actor);
  return SmartObject ? SmartObject->NeedsTicking() : TRUE;
}

// Takes the actor out by moving the last entry into its place.
void RemoveSwapActor(TArray<AActor*>& _Actors, AActor* _Actor) {
  const INT Index = _Actors.FindItemIndex(_Actor);
  if (Index != INDEX_NONE) _Actors.RemoveSwap(Index);
}

}  // namespace

UBOOL UGloamSmartObjectTickManager::IsLiveActor(const AActor* _Actor) {
  return !IsGoneActor(_Actor) && !_Actor->bTickIsDisabled && _Actor->bHasBegunPlay;
}

UBOOL UGloamSmartObjectTickManager::IsLevelTicking(const AActor* _Actor) {
  const ULevel* Level = _Actor ? _Actor->GetLevel() : nullptr;
  return Level && Level->bIsTickable && Level->GetOwningWorld();
}

// Update and the group walks run every frame over every awake object: what they call of their
// own (the live and level tests, the prune) is compiled into them rather than called.
[[gnu::flatten]] void UGloamSmartObjectTickManager::Update() {
  // Sleeping actors take turns: a few a frame, whatever the list's size.
  if (mDormantCursor >= mDormantActors.Num() || mDormantCursor < 0) mDormantCursor = 0;
  const INT VisitEnd = std::min(mDormantCursor + SOTICK_DormantVisitsPerFrame, mDormantActors.Num());
  for (INT i = mDormantCursor; i < VisitEnd; ++i) {
    AActor* Actor = mDormantActors[i];
    if (!IsLiveActor(Actor)) continue;
    const AWorldInfo* Info = Actor->GetWorldInfo();
    if (Info && Actor->LastRenderTime > Info->TimeSeconds - SOTICK_WakeRenderWindow) SetIsTickable(Actor, TRUE);
    Actor->UpdateComponents();
  }
  mDormantCursor += SOTICK_DormantVisitsPerFrame;

  for (const FSmartObjectTickChange& Change : mPendingChanges) ApplyChange(Change);

  PruneList(mTickableActors);
  PruneList(mPriorityActors);

  mTickableStates.Reset();
  mTickableStates.AddZeroed(mTickableActors.Num());
  mPriorityStates.Reset();
  mPriorityStates.AddZeroed(mPriorityActors.Num());
  mPendingChanges.Reset();
}

void UGloamSmartObjectTickManager::ApplyChange(const FSmartObjectTickChange& _Change) {
  AActor* Actor = _Change.Actor;
  if (!Actor) return;
  if (!_Change.bTickable) {
    // What still has work keeps ticking where it is.
    if (ActorNeedsTicking(Actor)) return;
    RemoveSwapActor(_Change.Priority == 0 ? mTickableActors : mPriorityActors, Actor);
    mDormantActors.AddUniqueItem(Actor);
    return;
  }
  if (_Change.Priority != 0) {
    if (mPriorityActors.ContainsItem(Actor)) {
      // Its place and priority stay.
      RemoveSwapActor(mDormantActors, Actor);
      return;
    }
    const AActor* First = mPriorityActors.Num() > 0 ? mPriorityActors[0] : nullptr;
    if (mPriorityActors.Num() == 0 || _Change.Priority > (First ? First->bTickPriority : 0)) {
      mPriorityActors.AddItem(Actor);
    } else {
      mPriorityActors.InsertItem(Actor, 0);
    }
    RemoveSwapActor(mDormantActors, Actor);
    RemoveSwapActor(mTickableActors, Actor);
    return;
  }
  mTickableActors.AddUniqueItem(Actor);
  RemoveSwapActor(mDormantActors, Actor);
  RemoveSwapActor(mPriorityActors, Actor);
}

void UGloamSmartObjectTickManager::PruneList(TArray<AActor*>& _Actors) {
  for (INT i = _Actors.Num() - 1; i >= 0; --i) {
    AActor* Actor = _Actors[i];
    if (IsLiveActor(Actor) && ActorNeedsTicking(Actor)) continue;
    mDormantActors.AddUniqueItem(Actor);
    _Actors.RemoveSwap(i);
  }
}

[[gnu::flatten]] void UGloamSmartObjectTickManager::TickList(TArray<AActor*>& _Actors, TArray<DWORD>& _States,
                                            ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) {
  // Requests made from a tick only queue: the lists stay as they are while walked.
  const INT Count = std::min(_Actors.Num(), _States.Num());
  for (INT i = 0; i < Count; ++i) {
    AActor* Actor = _Actors[i];
    if (!Actor || Actor->IsPendingKillActor()) continue;
    DWORD& State = _States[i];
    const UBOOL bTickedBefore = (State & SOTICKSTATE_Ticked) != 0;
    if (Actor->TickGroup == _TickGroup && IsLevelTicking(Actor)) {
      Actor->Tick(_DeltaSeconds, _TickType);
      State |= SOTICKSTATE_Ticked;
    }
    if (!(State & SOTICKSTATE_Ticked)) continue;
    // The first call that ticks the actor catches up with its components of the earlier groups.
    for (INT c = 0; c < Actor->Components.Num() && !Actor->IsPendingKillActor(); ++c) {
      UActorComponent* Component = Actor->Components[c];
      if (!Component) continue;
      const UBOOL bDue = bTickedBefore ? Component->TickGroup == _TickGroup : Component->TickGroup <= _TickGroup;
      if (bDue) Component->ConditionalTick(_DeltaSeconds);
    }
  }
}

void UGloamSmartObjectTickManager::TickActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) {
  TickList(mTickableActors, mTickableStates, _TickGroup, _TickType, _DeltaSeconds);
}

void UGloamSmartObjectTickManager::TickPriorityActor(ETickingGroup _TickGroup, ELevelTick _TickType,
                                                     FLOAT _DeltaSeconds) {
  TickList(mPriorityActors, mPriorityStates, _TickGroup, _TickType, _DeltaSeconds);
}

void UGloamSmartObjectTickManager::UpdateComponents() {
  for (AActor* Actor : mPriorityActors) {
    if (Actor && IsLevelTicking(Actor)) Actor->UpdateComponents();
  }
  for (AActor* Actor : mTickableActors) {
    if (Actor && IsLevelTicking(Actor)) Actor->UpdateComponents();
  }
}

FSmartObjectTickChange* UGloamSmartObjectTickManager::FindPendingChange(const AActor* _Actor) {
  for (FSmartObjectTickChange& Change : mPendingChanges) {
    if (Change.Actor == _Actor) return &Change;
  }
  return nullptr;
}

void UGloamSmartObjectTickManager::SetIsTickable(AActor* _Actor, UBOOL _bTickable) {
  if (!_Actor) return;
  // Once handed over, the world's own passes leave it to the manager.
  _Actor->bTickedApart = 1;
  if (FSmartObjectTickChange* Queued = FindPendingChange(_Actor)) {
    Queued->bTickable = _bTickable ? 1 : 0;
    return;
  }
  if (_bTickable && (mTickableActors.ContainsItem(_Actor) || mPriorityActors.ContainsItem(_Actor))) return;
  FSmartObjectTickChange Change;
  Change.Actor = _Actor;
  Change.bTickable = _bTickable ? 1 : 0;
  mPendingChanges.AddItem(Change);
}

void UGloamSmartObjectTickManager::SetTickPriority(AActor* _Actor, BYTE _Priority) {
  if (!_Actor) return;
  _Actor->bTickedApart = 1;
  if (FSmartObjectTickChange* Queued = FindPendingChange(_Actor)) {
    Queued->Priority = _Priority;
    return;
  }
  FSmartObjectTickChange Change;
  Change.Actor = _Actor;
  Change.bTickable = 1;
  Change.Priority = _Priority;
  mPendingChanges.AddItem(Change);
}

void UGloamSmartObjectTickManager::PurgeGoneActors() {
  // The normal list keeps its order; the others fill holes from their ends.
  for (INT i = mTickableActors.Num() - 1; i >= 0; --i) {
    if (IsPurgedActor(mTickableActors[i])) mTickableActors.Remove(i);
  }
  // Its state words are rebuilt at the next Update; until then they stay as many.
  if (mTickableStates.Num() > mTickableActors.Num()) mTickableStates.Remove(mTickableActors.Num(), mTickableStates.Num() - mTickableActors.Num());
  for (INT i = mPriorityActors.Num() - 1; i >= 0; --i) {
    if (IsPurgedActor(mPriorityActors[i])) mPriorityActors.RemoveSwap(i);
  }
  if (mPriorityStates.Num() > mPriorityActors.Num()) mPriorityStates.Remove(mPriorityActors.Num(), mPriorityStates.Num() - mPriorityActors.Num());
  for (INT i = mPendingChanges.Num() - 1; i >= 0; --i) {
    if (IsPurgedActor(mPendingChanges[i].Actor)) mPendingChanges.RemoveSwap(i);
  }
  for (INT i = mDormantActors.Num() - 1; i >= 0; --i) {
    if (IsPurgedActor(mDormantActors[i])) mDormantActors.RemoveSwap(i);
  }
}

void UGloamSmartObjectTickManager::PurgeRunningGameManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (auto* Manager = Game ? Cast<UGloamSmartObjectTickManager>(Game->SmartObjectTickManager) : nullptr) {
    Manager->PurgeGoneActors();
  }
}
