#include "GloamBreakableMeshComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamBreakableMeshComponent) {
  PROPERTY(mBrokenDuration);
  PROPERTY(mFadeDuration);
}

void UGloamBreakableMeshComponent::SetUp(UStaticMesh*, UMaterialInterface*) {}
void UGloamBreakableMeshComponent::BreakWithHit(const FCheckResult&, FLOAT, FLOAT) {}
void UGloamBreakableMeshComponent::Tick(FLOAT DeltaSeconds) { Super::Tick(DeltaSeconds); }
