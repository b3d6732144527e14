// The aiming display of a throw: a marker where the throw lands and the path it flies there.
#pragma once

#include "UnStaticMeshComponent.h"
#include "UnArray.h"
#include "UnVector.h"

// A placeable static-mesh target.
class AGloamAimActor : public ADynamicSMActor {
  DECLARE_CLASS(AGloamAimActor, ADynamicSMActor, CLASS_Config, GloamGame)

public:
  // The points of the path display; empty while none is shown.
  TArray<FVector> mPathPoints;

  void ShowPath(const TArray<FVector>& _Points) { mPathPoints = _Points; }
  void ClearPath() { mPathPoints.Reset(); }
  UBOOL IsPathShown() const { return mPathPoints.Num() > 0; }
};
