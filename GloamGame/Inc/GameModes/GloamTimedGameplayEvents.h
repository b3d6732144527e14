// The game's timed gameplay events: named events that fire once their time has run out (the game
// modes' timers and delayed events). One registry per process, made on first use; the world tick
// advances it every frame, paused or not (TickTimedGameplayEvents).
#pragma once

#include "UnArray.h"
#include "UnHook.h"
#include "UnName.h"

class FGloamTimedGameplayEvents {
public:
  static FGloamTimedGameplayEvents& Get();

  // An event that fires after _Seconds (at once at the next tick for 0 or less); one of the same
  // name still waiting is replaced.
  void Add(FName _Name, FLOAT _Seconds);
  void Remove(FName _Name);
  UBOOL IsPending(FName _Name) const;
  // The seconds left; -1 for no such event.
  FLOAT GetRemaining(FName _Name) const;
  INT Num() const { return mEvents.Num(); }
  void Reset() { mEvents.Empty(); }

  // Two passes: every event ages by the frame time, then those whose time ran out fire, in the
  // order they were added, and leave. A listener may add events; they wait for the next tick.
  void Tick(FLOAT _DeltaSeconds);

  // An event fired.
  static TMulticastHook<void(FName _Event)> OnFired;

private:
  struct FEvent {
    FName mName;
    FLOAT mRemaining = 0.f;
  };
  INT Find(FName _Name) const;
  TArray<FEvent> mEvents;
};

void TickTimedGameplayEvents(FLOAT _DeltaSeconds);
