/*
 * Collects actors that offer the smart object interface or are NPC pawns, then narrows and orders
 * that list. GatherSmartObjectCandidates refills the caller's array from the world, and the
 * filters shrink the same array in place. They share KeepIf, which also drops entries whose actor
 * has died since gathering. The distance that SortCandidates compares is written by
 * FilterCandidatesByReach, so that filter has to run before the order means nearest first.
 */
#include "GloamSmartObjectCandidates.h"

#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <algorithm>

namespace {

// Calls _Visit with each primitive component's bounding sphere until it returns true.
template <class F> UBOOL AnyBoundingSphere(const AActor& _Actor, F&& _Visit) {
  for (const UActorComponent* Component : _Actor.Components) {
    const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(const_cast<UActorComponent*>(Component));
    if (Primitive && _Visit(Primitive->Bounds.Origin, Primitive->Bounds.SphereRadius)) return TRUE;
  }
  return FALSE;
}

template <class F> void KeepIf(TArray<FGloamSmartObjectCandidate>& _Candidates, F&& _Keep) {
  // Walks backwards so a removal shifts only entries already tested: taking out index 3 of 5 moves
  // entry 4 down, and the loop goes on to 2.
  for (INT Index = _Candidates.Num() - 1; Index >= 0; --Index) {
    // Validity is tested first, so _Keep may dereference mActor unchecked.
    if (!_Candidates(Index).IsValid() || !_Keep(_Candidates(Index))) _Candidates.Remove(Index);
  }
}

}  // namespace

UBOOL FGloamSmartObjectCandidate::IsValid() const {
  return mActor && !mActor->IsPendingKillActor() && !mActor->bDeleteMe && !mActor->HasAnyFlags(RF_Unreachable);
}

void GatherSmartObjectCandidates(TArray<FGloamSmartObjectCandidate>& _Out) {
  _Out.Empty();
  if (!GWorld) return;
  for (FActorIterator It; It; ++It) {
    AActor* Actor = *It;
    if (!Actor || Actor->bDeleteMe) continue;
    FGloamSmartObjectCandidate Candidate;
    if (InterfaceCast<IGloamSmartObjectInterface>(Actor)) {
      // NPC pawns without the interface are listed too, with mInterface left as constructed.
      Candidate.mInterface = TScriptInterface<IGloamSmartObjectInterface>(Actor);
    } else if (!Cast<AGloamPawn_NPC>(Actor)) {
      continue;
    }
    Candidate.mActor = Actor;
    _Out.AddItem(Candidate);
  }
}

void FilterCandidatesByReach(TArray<FGloamSmartObjectCandidate>& _Candidates, const FVector& _Point, FLOAT _Distance) {
  KeepIf(_Candidates, [&](FGloamSmartObjectCandidate& _Candidate) {
    UBOOL bInReach = FALSE;
    FLOAT Nearest = 3.4028235e38f;
    AnyBoundingSphere(*_Candidate.mActor, [&](const FVector& _Centre, FLOAT _Radius) {
      const FLOAT DistanceSquared = (_Centre - _Point).SizeSquared();
      // With _Distance 100 and a sphere radius of 50 the reach is 150, so a centre 140 away passes
      // (19600 <= 22500).
      const FLOAT Reach = _Distance + _Radius;
      if (DistanceSquared <= Reach * Reach) {
        bInReach = TRUE;
        Nearest = Min(Nearest, DistanceSquared);
      }
      // Returning false keeps the walk going, so Nearest covers all spheres in reach and not just
      // the first.
      return false;
    });
    // This is a squared distance to a sphere's centre, not to its surface.
    _Candidate.mDistance = Nearest;
    return bInReach;
  });
}

void FilterCandidatesByCone(TArray<FGloamSmartObjectCandidate>& _Candidates, const FTargetingCone& _Cone) {
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    return AnyBoundingSphere(*_Candidate.mActor, [&](const FVector& _Centre, FLOAT _Radius) {
      return _Cone.Contains(_Centre, _Cone.GetSphereCosineSquared(_Centre, _Radius)) == TRUE;
    });
  });
}

void RemoveEntriesUnlessClassListed(TArray<FGloamSmartObjectCandidate>& _Candidates, const TArray<UClass*>& _Classes) {
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    for (const UClass* Listed : _Classes) {
      // A null class in the list matches any candidate, while an empty list removes them all.
      if (!Listed || _Candidate.mActor->IsA(Listed)) return true;
    }
    return false;
  });
}

void SortCandidates(TArray<FGloamSmartObjectCandidate>& _Candidates) {
  // A stable sort keeps candidates at equal distance in their previous order.
  std::stable_sort(_Candidates.GetData(), _Candidates.GetData() + _Candidates.Num(),
                   [](const FGloamSmartObjectCandidate& A, const FGloamSmartObjectCandidate& B) {
                     return A.mDistance < B.mDistance;
                   });
}

void RemoveEntriesFartherThan(TArray<FGloamSmartObjectCandidate>& _Candidates, const FVector& _Point, FLOAT _Radius) {
  const FLOAT RadiusSquared = _Radius * _Radius;
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    // Measures to the actor's Location, not its bounds. The sign is tested because squaring hides
    // it: -10 would act like 10.
    return _Radius >= 0.f && (_Candidate.mActor->Location - _Point).SizeSquared() <= RadiusSquared;
  });
}

void FinishCandidateList(TArray<FGloamSmartObjectCandidate>& _Candidates) {
  // The predicate accepts everything, which leaves KeepIf's own validity test as the filter.
  KeepIf(_Candidates, [](const FGloamSmartObjectCandidate&) { return true; });
  SortCandidates(_Candidates);
}
