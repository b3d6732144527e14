#include "GloamSmartObjectCandidates.h"

#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "Targeting/GloamTargetingTypes.h"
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
  for (INT Index = _Candidates.Num() - 1; Index >= 0; --Index) {
    if (!_Candidates(Index).IsValid() || !_Keep(_Candidates(Index))) _Candidates.Remove(Index);
  }
}

// Calls _Visit with each targeting hotspot of a smart-object candidate until it returns true.
template <class F> UBOOL AnyTargetingHotspot(const FGloamSmartObjectCandidate& _Candidate, F&& _Visit) {
  IGloamSmartObjectInterface* Interface = _Candidate.mInterface.GetInterface() ? &*_Candidate.mInterface : nullptr;
  if (!Interface) return FALSE;
  const INT Count = Interface->GetTargetingHotspotCount();
  for (INT Index = 0; Index < Count; ++Index) {
    FGloamTargetingHotspot Hotspot;
    if (Interface->GetTargetingHotspot(Index, Hotspot) && _Visit(Hotspot)) return TRUE;
  }
  return FALSE;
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
      const FLOAT Reach = _Distance + _Radius;
      if (DistanceSquared <= Reach * Reach) {
        bInReach = TRUE;
        Nearest = Min(Nearest, DistanceSquared);
      }
      return false;
    });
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

void FilterInView(TArray<FGloamSmartObjectCandidate>& _Candidates, const FTargetingCone& _View) {
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    return AnyTargetingHotspot(_Candidate, [&](const FGloamTargetingHotspot& _Hotspot) {
      return _View.TestSphere(_Hotspot.mCentre, _Hotspot.mRadius) == TRUE;
    });
  });
}

void FilterByHotspotDistance(TArray<FGloamSmartObjectCandidate>& _Candidates, BYTE _Mode, const FVector& _Point, FLOAT _Radius) {
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    return AnyTargetingHotspot(_Candidate, [&](const FGloamTargetingHotspot& _Hotspot) {
      const FLOAT D = (_Hotspot.mCentre - _Point).SizeSquared();
      const FLOAT Reach = _Radius + _Hotspot.mRadius;
      const FLOAT R = Reach * Reach;
      switch (_Mode) {
      case HOTSPOTDISTANCE_On: return D == R;
      case HOTSPOTDISTANCE_Within: return D <= R;
      case HOTSPOTDISTANCE_Inside: return D < R;
      case HOTSPOTDISTANCE_NotInside: return D >= R;
      case HOTSPOTDISTANCE_Outside: return D > R;
      default: return false;
      }
    });
  });
}

void RemoveEntriesUnlessClassListed(TArray<FGloamSmartObjectCandidate>& _Candidates, const TArray<UClass*>& _Classes) {
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    for (const UClass* Listed : _Classes) {
      if (!Listed || _Candidate.mActor->IsA(Listed)) return true;
    }
    return false;
  });
}

void SortCandidates(TArray<FGloamSmartObjectCandidate>& _Candidates) {
  std::stable_sort(_Candidates.GetData(), _Candidates.GetData() + _Candidates.Num(),
                   [](const FGloamSmartObjectCandidate& A, const FGloamSmartObjectCandidate& B) {
                     return A.mDistance < B.mDistance;
                   });
}

void RemoveEntriesFartherThan(TArray<FGloamSmartObjectCandidate>& _Candidates, const FVector& _Point, FLOAT _Radius) {
  const FLOAT RadiusSquared = _Radius * _Radius;
  KeepIf(_Candidates, [&](const FGloamSmartObjectCandidate& _Candidate) {
    return _Radius >= 0.f && (_Candidate.mActor->Location - _Point).SizeSquared() <= RadiusSquared;
  });
}

void FinishCandidateList(TArray<FGloamSmartObjectCandidate>& _Candidates) {
  KeepIf(_Candidates, [](const FGloamSmartObjectCandidate&) { return true; });
  SortCandidates(_Candidates);
}
