/*
 * Looks for a surface lying between two straight rails that leave one point. Collision primitives
 * around the start are gathered once and thinned by FilterRailHits; line checks then run like the
 * rungs of a ladder from one rail to the other, moving outward until one hits. The rungs share
 * that one gather, so the filtering must be done before the first check.
 */
#include "GloamRailSweep.h"

#include "CollisionQuery.h"
#include "UnActor.h"
#include "UnCollision.h"
#include "UnCollisionHash.h"
#include "FMemStack.h"
#include "UnVolume.h"

#include <cmath>

namespace {

constexpr FLOAT RailMargin = 5.f;
constexpr FLOAT RungSpacing = 2.f * RailMargin;
constexpr DWORD RailChannels = GCC_BlockingAndWorld;

FVector RailDirection(const FVector& _From, const FVector& _To) {
  const FVector Delta = _To - _From;
  const FLOAT SizeSquared = Delta.SizeSquared();
  if (SizeSquared == 1.f) return Delta;
  if (SizeSquared < 1e-8f) return FVector();
  return Delta * (1.f / std::sqrt(SizeSquared));
}

// Whether either is found on the other's chain of owners (itself included).
UBOOL SameFamily(const AActor* _A, const AActor* _B) {
  if (!_A || !_B) return FALSE;
  for (const AActor* Up = _A; Up; Up = Up->Owner) {
    if (Up == _B) return TRUE;
  }
  for (const AActor* Up = _B; Up; Up = Up->Owner) {
    if (Up == _A) return TRUE;
  }
  return FALSE;
}

UBOOL KeepsElement(const FCollisionHashElement* _Element, const FGloamRailFilter& _Filter) {
  const AActor* Owner = _Element ? _Element->Actor : nullptr;
  // A kept actor overrides the other rules: its elements pass even when it is a blocking volume or
  // kin of the querying actor, and those of others go.
  if (_Filter.mKeptActor) return Owner == _Filter.mKeptActor;
  if (Owner && Owner->IsA(ABlockingVolume::StaticClass())) return FALSE;
  return !SameFamily(Owner, _Filter.mQueryingActor);
}

// The first hit of a line check against the gathered primitives (and the level's geometry when
// the channels ask for it).
UBOOL CheckRung(const FVector& _From, const FVector& _To, DWORD _Channels, FPrimitiveGather* _Gather,
                FCheckResult& _OutHit) {
  TArray<FCollisionQueryHit> Hits;
  const FCollisionQuery Query = FCollisionQuery::Line(_From, _To, _Channels, 0, 0, _Gather);
  if (!FCollisionQuery::GatherHits(Query, nullptr, Hits) || Hits.Num() == 0) return FALSE;
  Hits(0).ToCheckResult(_OutHit);
  return TRUE;
}

}  // namespace

void FilterRailHits(FPrimitiveGather& _Gather, const FGloamRailFilter& _Filter) {
  for (INT i = _Gather.Num - 1; i >= 0; --i) {
    if (KeepsElement(_Gather.Elements[i], _Filter)) continue;
    _Gather.Elements[i] = _Gather.Elements[_Gather.Num - 1];
    --_Gather.Num;
  }
}

// The end of rail B comes before that of rail A in the parameters. Rungs run from A to B, so
// exchanging the two can report the opposite face of a surface.
UBOOL FindSurfaceBetweenRails(const AActor* _QueryingActor, FCheckResult& _OutHit, const FVector& _Start,
                              const FVector& _RailEndB, const FVector& _RailEndA, FLOAT _Length,
                              const AActor* _KeptActor) {
  const FVector DirA = RailDirection(_Start, _RailEndA);
  const FVector DirB = RailDirection(_Start, _RailEndB);
  FMemMark Mark(GetThreadMemStack());
  const FLOAT Half = RailMargin + _Length;
  FPrimitiveGather* Gather = FPrimitiveGather::ConstructForPoint(_Start, FVector(Half, Half, Half), RailChannels, 0);
  FilterRailHits(*Gather, FGloamRailFilter{_QueryingActor, _KeptActor});
  // The level's own geometry belongs to no actor: with a kept actor it cannot count.
  const DWORD Channels = _KeptActor ? (RailChannels & ~GCC_World) : RailChannels;

  // Rungs sit 10 units apart, starting 5 out: a length of 35 gives three, at 5, 15 and 25. A
  // length below 10 gives none, and the result is FALSE.
  const INT Rungs = (INT)std::floor(_Length / RungSpacing);
  FVector LastRungStart = _Start + DirA * RailMargin;
  UBOOL bHit = FALSE;
  for (INT i = 0; i < Rungs && !bHit; ++i) {
    const FLOAT Along = RailMargin + RungSpacing * (FLOAT)i;
    LastRungStart = _Start + DirA * Along;
    bHit = CheckRung(LastRungStart, _Start + DirB * Along, Channels, Gather, _OutHit);
  }
  if (!bHit) return FALSE;
  if (_OutHit.Time == 0.f) {
    // The rung began inside a surface: where the first rail enters it is the better answer.
    FCheckResult Along;
    if (CheckRung(_Start + DirA * RailMargin, LastRungStart, Channels, Gather, Along)) _OutHit = Along;
  }
  // The reported point is moved 5 units against the normal: with normal (1, 0, 0), a hit at X 100
  // becomes 95.
  _OutHit.Location = _OutHit.Location - _OutHit.Normal * RailMargin;
  return TRUE;
}
