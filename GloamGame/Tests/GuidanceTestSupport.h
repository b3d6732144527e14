// Hand-made guidance points for tests: the moves find them among the pawn's guidance points in
// every frame, as runtime points of the pawn itself in its probe.
#pragma once

#include "GloamPawn.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "TestLevelBuilder.h"
#include "UnTargetPoint.h"

// The held copy in the probe, or null for a pawn without one.
inline FGloamGuidancePoint* HoldGuidancePoint(AGloamPawn& _Pawn, const FGloamGuidancePoint& _Point) {
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(&_Pawn);
  if (!Probe) return nullptr;
  // Straight into the list: hand-made points often share an owner, element and index.
  FGloamRuntimeGuidancePoint Held;
  Held.mObject = &_Pawn;
  Held.mPoint = _Point;
  Probe->mRuntimePoints.AddItem(Held);
  Probe->mCacheFlags &= ~(DWORD)UGloamEnvironmentProbeComponent::CACHE_Points;
  return &Probe->mRuntimePoints.Last().mPoint;
}

inline void ClearHeldGuidancePoints(AGloamPawn& _Pawn) {
  UGloamEnvironmentProbeComponent* Probe = FindEnvironmentProbe(&_Pawn);
  if (!Probe) return;
  for (INT Index = Probe->mRuntimePoints.Num() - 1; Index >= 0; --Index) {
    if (Probe->mRuntimePoints(Index).mObject == &_Pawn) Probe->mRuntimePoints.Remove(Index);
  }
  Probe->mCacheFlags &= ~(DWORD)UGloamEnvironmentProbeComponent::CACHE_Points;
}

// A probe on an actor of its own, its lists held as given for the frame.
struct FHeldProbe {
  FTestLevelBuilder Level;
  AActor* Owner = nullptr;
  UGloamEnvironmentProbeComponent* Probe = nullptr;

  explicit FHeldProbe(const TCHAR* _Map) : Level(_Map) {
    Owner = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
    Probe = ConstructObject<UGloamEnvironmentProbeComponent>(UGloamEnvironmentProbeComponent::StaticClass(), Owner);
    Probe->Owner = Owner;
    Owner->Components.AddItem(Probe);
    Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points;
  }
};
