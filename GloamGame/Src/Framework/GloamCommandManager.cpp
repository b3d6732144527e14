#include "GloamCommandManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamCommandManager) {}

UGloamCommandManager* UGloamCommandManager::Get() {
  if (!GCurrentGameInfo) return nullptr;
  if (!GCurrentGameInfo->CommandManager) GCurrentGameInfo->CommandManager = ConstructObject<UGloamCommandManager>(GCurrentGameInfo);
  return GCurrentGameInfo->CommandManager;
}

void UGloamCommandManager::ScheduleImpulse(UPrimitiveComponent* _Component, const FVector& _Impulse,
                                           const FVector& _Location, FLOAT _Delay) {
  if (!_Component) return;
  FGloamScheduledImpulse Entry;
  Entry.mComponent = _Component;
  Entry.mImpulse = _Impulse;
  Entry.mLocation = _Location;
  Entry.mTimeLeft = _Delay;
  mImpulses.AddItem(Entry);
}

void UGloamCommandManager::Tick(FLOAT _DeltaSeconds) {
  TArray<FGloamScheduledImpulse> Due;
  for (INT Index = 0; Index < mImpulses.Num();) {
    FGloamScheduledImpulse& Entry = mImpulses(Index);
    // A hair of slack, so that a delay of n frame times arrives n frames after the first tick.
    if (Entry.mTimeLeft <= 1e-4f) {
      Due.AddItem(Entry);
      mImpulses.Remove(Index);
    } else {
      Entry.mTimeLeft -= _DeltaSeconds;
      ++Index;
    }
  }
  for (const FGloamScheduledImpulse& Entry : Due) {
    if (Entry.mComponent && !Entry.mComponent->IsPendingKill()) Entry.mComponent->AddImpulse(Entry.mImpulse, Entry.mLocation);
  }
}

void UGloamCommandManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamScheduledImpulse& Entry : mImpulses) {
    if (Entry.mComponent) ObjectArray.AddItem((UObject*)Entry.mComponent);
  }
}
