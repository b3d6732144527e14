// The filters the AI hands its line and shape traces, so that the actors taking part in a test,
// and volumes that only matter to the player, never stop them. They judge a candidate by its
// primitive's owning actor. Made on a memory stack (Make) and attached to a query or an
// iterator; a filter lives until that stack's mark is released, so no trace allocates.
#pragma once

#include "CollisionQuery.h"

class AActor;
class FMemStack;

// Rejects the two ignored actors and, by flag, triggers and hero-only blocking volumes. Both
// forms: one candidate at a time (an iterator's) and a batch (GatherHits').
class IgnoreActorsTraceFilter : public FCollisionQueryFilter {
public:
  struct FParams {
    AActor* mFirstIgnoredActor = nullptr;
    AActor* mSecondIgnoredActor = nullptr;
    // Non-zero: set.
    INT mSkipTriggers = 0;
    INT mSkipHeroVolumes = 0;
  };

  explicit IgnoreActorsTraceFilter(const FParams& _Params) : mParams(_Params) {}

  // A filter on _Mem with a copy of _Params; null without memory (the query then runs unfiltered).
  static IgnoreActorsTraceFilter* Make(FMemStack* _Mem, const FParams& _Params);

  UBOOL Accept(const FCollisionHashElement& _Candidate, DWORD _Unused) const override;

  FParams mParams;

private:
  // Whether a candidate owned by _Owner may hit. A candidate without an owner may.
  UBOOL PassesOwner(const AActor* _Owner) const;
};

// Rejects the ignored actor, every NPC pawn, triggers and hero-only blocking volumes: the hero and
// the rest of the world still hit. One candidate at a time only (an iterator's filter).
class IgnorePawnsTraceFilter : public FCollisionElementFilter {
public:
  explicit IgnorePawnsTraceFilter(AActor* _IgnoredActor) : mIgnoredActor(_IgnoredActor) {}

  // A filter on _Mem; null without memory (the query then runs unfiltered).
  static IgnorePawnsTraceFilter* Make(FMemStack* _Mem, AActor* _IgnoredActor);

  UBOOL Accept(const FCollisionHashElement& _Candidate, DWORD _Unused) const override;

  AActor* mIgnoredActor;

private:
  // Whether a candidate owned by _Owner may hit. A candidate without an owner may.
  UBOOL PassesOwner(const AActor* _Owner) const;
};
