// The broken form of a breakable: the pieces it falls into. Its state runs from whole (0) through
// broken (1) to finished (4), when its owner lets it go.
#pragma once

#include "UnStaticMeshComponent.h"

struct FCheckResult;
class UMaterialInterface;

enum : BYTE {
  BREAKABLEMESH_Whole = 0,
  BREAKABLEMESH_Broken = 1,
  BREAKABLEMESH_Gone = 4,
};

class UGloamBreakableMeshComponent : public UStaticMeshComponent {
  DECLARE_CLASS(UGloamBreakableMeshComponent, UStaticMeshComponent, 0, GloamGame)

public:
  NOT_REFLECTED BYTE mState = BREAKABLEMESH_Whole;
  // Seconds since the break, and how long the pieces stay.
  FLOAT mStateTime = 0.f;
  FLOAT mBrokenDuration = 3.f;

  // The pieces of the mesh, drawn with the material (none: the mesh's own).
  void SetUp(UStaticMesh* _Mesh, UMaterialInterface* _Material);
  // Falls apart under the hit (its strength and a second value, kept for the pieces' physics).
  void BreakWithHit(const FCheckResult& _Hit, FLOAT _Param1, FLOAT _Param2);
  void Tick(FLOAT DeltaSeconds) override;
  NOT_REFLECTED FVector mBreakLocation;
  NOT_REFLECTED FLOAT mBreakStrength = 0.f;
};
