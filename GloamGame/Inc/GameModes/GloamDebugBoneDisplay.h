// Bone trails: the path a bone of a skeletal mesh follows, sampled once a frame and drawn as
// debug points joined by lines (the cheats' curve-bone display). A process-wide store, advanced
// and drawn by the world's tick.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnMath.h"
#include "UnName.h"

class FDebugDrawRecorder;
class UObject;
class USkeletalMeshComponent;

struct FGloamBoneTrail {
  FName BoneName;
  INT BoneIndex = 0;
  // Seconds still sampled; -1: forever. At 0 sampling stops but the trail stays drawn.
  FLOAT Lifetime = -1.f;
  FColor PointColor;
  FColor LineColor;
  TArray<FVector> Points;
};

// Nothing for a missing component or mesh, or a bone outside the mesh's skeleton. A bone already
// trailed takes the new lifetime and colours and starts over.
void AddBoneTrail(USkeletalMeshComponent* _Component, INT _BoneIndex, FLOAT _Lifetime, const FColor& _PointColor,
                  const FColor& _LineColor);
void RemoveBoneTrails(USkeletalMeshComponent* _Component);
void ClearBoneTrails();
// Appends each live trail's bone position and counts its lifetime down; nothing for a delta that
// is not positive.
void TickBoneTrails(FLOAT _DeltaSeconds);
// Into the given batcher, or the world's frame batcher.
void DrawBoneTrails(FDebugDrawRecorder* _Batcher = nullptr);

// The component's trails, in the order they were added.
TArray<const FGloamBoneTrail*> GetBoneTrails(const USkeletalMeshComponent* _Component);
INT CountBoneTrails();
// The components trailed, for the collector.
void AddBoneTrailReferences(TArray<UObject*>& _Objects);
