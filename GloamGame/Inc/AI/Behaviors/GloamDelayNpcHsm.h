// Holding an aware NPC back for a moment during a global alert: the delay test the investigation
// asks, the process-wide delay registry and the context of the delay machine.
#pragma once

#include "GloamBehaviorHsmContext.h"
#include "UnArray.h"

class AGloamPawn_NPC;

struct FDelayNpcRegistry {
  // NPCs queued for the delaying action, and those whose delay machine runs (each at most once).
  TArray<AGloamPawn_NPC*> WaitingDelayNpcs;
  TArray<AGloamPawn_NPC*> DelayingNpcs;
  // World seconds of the last delay start; far enough back that the first one may start at once.
  FLOAT LastDelayStartTime = -100.f;

  static FDelayNpcRegistry& Get();
};

// Whether the NPC should be held back before it goes for the hero's location.
UBOOL ShouldDelayNpc(AGloamPawn_NPC* _Pawn, const FVector& _HeroLocation);

struct FDelayNpcHsmContext : public TBehaviorHsmContext<FDelayNpcHsmContext> {
  using TBehaviorHsmContext::TBehaviorHsmContext;

  // The point to turn to: the hero's location at the pawn's own floor height.
  FVector Target = FVector(0.f, 0.f, 0.f);
  INT bIntroDone = 0;
  // Seconds left before the behaviour completes.
  FLOAT Duration = 1.f;
  // 0 not queued, 1 queued in WaitingDelayNpcs, 2 left the queue.
  INT QueueState = 0;
  INT bOthersWaiting = 0;

  // Called by the behaviour as it deletes the context: the pawn is no longer delayed anywhere.
  void TearDown();
};
