/*
 * Keeps trails of bone positions in one shared store keyed by component, so a component can own
 * several trails, one for each bone. AddBoneTrail starts or restarts a trail, TickBoneTrails
 * samples the bones, and DrawBoneTrails shows what has been gathered. The store holds plain
 * component pointers that the tick dereferences, so a component's trails must be removed before
 * the component is destroyed.
 */
#include "GloamDebugBoneDisplay.h"

#include "GloamDebugDraw.h"
#include "UnSkeletalMeshComponent.h"

#include <map>
#include <memory>

namespace {

using FTrailStore = std::multimap<const USkeletalMeshComponent*, std::unique_ptr<FGloamBoneTrail>>;

// Made on first use, gone at exit with every trail.
FTrailStore& Store() {
  static FTrailStore Trails;
  return Trails;
}

}  // namespace

void AddBoneTrail(USkeletalMeshComponent* _Component, INT _BoneIndex, FLOAT _Lifetime, const FColor& _PointColor,
                  const FColor& _LineColor) {
  if (!_Component || !_Component->SkeletalMesh) return;
  const TArray<FMeshBone>& Skeleton = _Component->SkeletalMesh->RefSkeleton;
  if (_BoneIndex < 0 || _BoneIndex >= Skeleton.Num()) return;
  auto [First, Last] = Store().equal_range(_Component);
  for (auto It = First; It != Last; ++It) {
    FGloamBoneTrail& Trail = *It->second;
    // A bone that already has a trail restarts it with the new settings and no points, so a bone
    // never gets two trails.
    if (Trail.BoneIndex != _BoneIndex) continue;
    Trail.Lifetime = _Lifetime;
    Trail.PointColor = _PointColor;
    Trail.LineColor = _LineColor;
    Trail.Points.Empty();
    return;
  }
  auto Trail = std::make_unique<FGloamBoneTrail>();
  Trail->BoneName = Skeleton(_BoneIndex).Name;
  Trail->BoneIndex = _BoneIndex;
  Trail->Lifetime = _Lifetime;
  Trail->PointColor = _PointColor;
  Trail->LineColor = _LineColor;
  Store().emplace(_Component, std::move(Trail));
}

void RemoveBoneTrails(USkeletalMeshComponent* _Component) { Store().erase(_Component); }

void ClearBoneTrails() { Store().clear(); }

void TickBoneTrails(FLOAT _DeltaSeconds) {
  if (!(_DeltaSeconds > 0.f)) return;
  for (auto& [Component, Trail] : Store()) {
    // A lifetime of -1 is endless. At 0 sampling stops, but the trail stays stored and drawn until
    // it is removed.
    if (Trail->Lifetime != -1.f && !(Trail->Lifetime > 0.f)) continue;
    Trail->Points.AddItem(Component->GetBoneMatrix(Trail->BoneIndex).GetOrigin());
    if (Trail->Lifetime > 0.f) {
      Trail->Lifetime -= _DeltaSeconds;
      // The clamp keeps an overshoot from landing on -1, which would read as endless: 0.5 minus a
      // step of 1.5 is exactly -1.
      if (!(Trail->Lifetime > 0.f)) Trail->Lifetime = 0.f;
    }
  }
}

void DrawBoneTrails(FDebugDrawRecorder* _Batcher) {
  constexpr FLOAT PointSize = 3.f;
  for (const auto& [Component, Trail] : Store()) {
    const TArray<FVector>& Points = Trail->Points;
    for (INT Index = 0; Index < Points.Num(); ++Index) {
      DrawDebugPoint(Points(Index), Trail->PointColor, PointSize, FALSE, 0.f, 0, _Batcher);
      if (Index > 0) DrawDebugLine(Points(Index - 1), Points(Index), Trail->LineColor, FALSE, 0.f, 0.f, 0, _Batcher);
    }
  }
}

TArray<const FGloamBoneTrail*> GetBoneTrails(const USkeletalMeshComponent* _Component) {
  TArray<const FGloamBoneTrail*> Result;
  auto [First, Last] = Store().equal_range(_Component);
  // The store still owns these trails, so the pointers die with RemoveBoneTrails or
  // ClearBoneTrails.
  for (auto It = First; It != Last; ++It) Result.AddItem(It->second.get());
  return Result;
}

INT CountBoneTrails() { return INT(Store().size()); }

void AddBoneTrailReferences(TArray<UObject*>& _Objects) {
  for (const auto& Entry : Store()) _Objects.AddUniqueItem(const_cast<USkeletalMeshComponent*>(Entry.first));
}
