#include "GloamSmartObjectTickManager.h"

#include "GloamSmartObject.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSmartObjectTickManager) {
  PROPERTY(mTickingActors, CPF_Transient);
  PROPERTY(mPriorityActors, CPF_Transient);
  IMPLEMENTS(ISmartObjectTickManagerInterface);
}

namespace {
UBOOL IsGone(const AActor* _Actor) { return !_Actor || _Actor->IsPendingKillActor(); }
}  // namespace

void UGloamSmartObjectTickManager::Update() {
  for (INT i = mTickingActors.Num() - 1; i >= 0; --i) {
    if (IsGone(mTickingActors[i])) mTickingActors.Remove(i);
  }
  for (INT i = mPriorityActors.Num() - 1; i >= 0; --i) {
    if (IsGone(mPriorityActors[i])) mPriorityActors.Remove(i);
  }
}

void UGloamSmartObjectTickManager::TickList(const TArray<AActor*>& _Actors, ETickingGroup _TickGroup,
                                            ELevelTick _TickType, FLOAT _DeltaSeconds) {
  // A copy: an actor may stop ticking, or destroy itself, from its tick.
  const TArray<AActor*> Actors = _Actors;
  for (AActor* Actor : Actors) {
    if (IsGone(Actor) || Actor->TickGroup != _TickGroup) continue;
    // Its engine tick switch keeps it out of the world's own passes; here it is let through.
    Actor->bTickIsDisabled = 0;
    Actor->Tick(_DeltaSeconds, _TickType);
    if (mTickingActors.ContainsItem(Actor)) Actor->bTickIsDisabled = 1;
  }
}

void UGloamSmartObjectTickManager::TickActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) {
  TArray<AActor*> Normal;
  for (AActor* Actor : mTickingActors) {
    if (!mPriorityActors.ContainsItem(Actor)) Normal.AddItem(Actor);
  }
  TickList(Normal, _TickGroup, _TickType, _DeltaSeconds);
}

void UGloamSmartObjectTickManager::TickPriorityActor(ETickingGroup _TickGroup, ELevelTick _TickType,
                                                     FLOAT _DeltaSeconds) {
  TickList(mPriorityActors, _TickGroup, _TickType, _DeltaSeconds);
}

void UGloamSmartObjectTickManager::UpdateComponents() {
  for (AActor* Actor : mTickingActors) {
    if (!IsGone(Actor)) Actor->UpdateComponents();
  }
}

void UGloamSmartObjectTickManager::SetIsTickable(AActor* _Actor, UBOOL _bTickable) {
  if (!_Actor) return;
  if (_bTickable) {
    mTickingActors.AddUniqueItem(_Actor);
    _Actor->bTickIsDisabled = 1;
  } else {
    // A smart object that still has per-frame work keeps ticking.
    auto* SmartObject = Cast<AGloamSmartObject>(_Actor);
    if (SmartObject && mTickingActors.ContainsItem(_Actor) && SmartObject->NeedsTick()) return;
    mTickingActors.RemoveItem(_Actor);
    mPriorityActors.RemoveItem(_Actor);
    _Actor->bTickIsDisabled = 0;
  }
}

void UGloamSmartObjectTickManager::SetTickPriority(AActor* _Actor, BYTE _Priority) {
  if (!_Actor || !mTickingActors.ContainsItem(_Actor)) return;
  if (_Priority != 0) {
    mPriorityActors.AddUniqueItem(_Actor);
  } else {
    mPriorityActors.RemoveItem(_Actor);
  }
}
