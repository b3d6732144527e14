#include "GloamBreakableMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnCollision.h"

IMPLEMENT_CLASS(UGloamBreakableMeshComponent) {
  PROPERTY(mStateTime, CPF_Transient);
  PROPERTY(mBrokenDuration);
}

void UGloamBreakableMeshComponent::SetUp(UStaticMesh* _Mesh, UMaterialInterface* _Material) {
  StaticMesh = _Mesh;
  if (_Material) SetMaterial(0, _Material);
  // The pieces fall through pawns and are not stood on.
  BlockActors = 0;
  UpdateCollision();
}

void UGloamBreakableMeshComponent::BreakWithHit(const FCheckResult& _Hit, FLOAT _Param1, FLOAT /*_Param2*/) {
  if (mState != BREAKABLEMESH_Whole) return;
  mState = BREAKABLEMESH_Broken;
  mStateTime = 0.f;
  mBreakLocation = _Hit.Location;
  mBreakStrength = _Param1;
}

void UGloamBreakableMeshComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (mState != BREAKABLEMESH_Broken) return;
  mStateTime += DeltaSeconds;
  if (mStateTime >= mBrokenDuration) mState = BREAKABLEMESH_Gone;
}
