/*
 * Keeps one shared list of named countdowns and broadcasts a name on OnFired when its time is up;
 * the free tick function drives it.
 */
#include "GloamTimedGameplayEvents.h"

constinit TMulticastHook<void(FName _Event)> FGloamTimedGameplayEvents::OnFired;

FGloamTimedGameplayEvents& FGloamTimedGameplayEvents::Get() {
  static FGloamTimedGameplayEvents Registry;
  return Registry;
}

INT FGloamTimedGameplayEvents::Find(FName _Name) const {
  for (INT i = 0; i < mEvents.Num(); ++i) {
    if (mEvents[i].mName == _Name) return i;
  }
  return INDEX_NONE;
}

void FGloamTimedGameplayEvents::Add(FName _Name, FLOAT _Seconds) {
  // A name is pending at most once: adding it again restarts its countdown.
  Remove(_Name);
  FEvent Event;
  Event.mName = _Name;
  Event.mRemaining = _Seconds;
  mEvents.AddItem(Event);
}

void FGloamTimedGameplayEvents::Remove(FName _Name) {
  const INT Index = Find(_Name);
  if (Index != INDEX_NONE) mEvents.Remove(Index);
}

UBOOL FGloamTimedGameplayEvents::IsPending(FName _Name) const { return Find(_Name) != INDEX_NONE; }

FLOAT FGloamTimedGameplayEvents::GetRemaining(FName _Name) const {
  const INT Index = Find(_Name);
  return Index == INDEX_NONE ? -1.f : mEvents[Index].mRemaining;
}

void FGloamTimedGameplayEvents::Tick(FLOAT _DeltaSeconds) {
  for (FEvent& Event : mEvents) Event.mRemaining -= _DeltaSeconds;
  TArray<FName> Fired;
  // Walking backwards keeps the remaining indices valid after a removal; inserting at the front
  // restores the list's order.
  for (INT i = mEvents.Num() - 1; i >= 0; --i) {
    if (mEvents[i].mRemaining > 0.f) continue;
    Fired.InsertItem(mEvents[i].mName, 0);
    mEvents.Remove(i);
  }
  // Broadcast last, so that a listener may add or remove events without disturbing the walk.
  for (const FName& Name : Fired) OnFired.Broadcast(Name);
}

void TickTimedGameplayEvents(FLOAT _DeltaSeconds) { FGloamTimedGameplayEvents::Get().Tick(_DeltaSeconds); }
