/*
 * Registers the spatial volume component, its AI variant, the manager and the group, and gives the
 * component touch handlers.
 */
#include "GloamSpatialVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSpatialVolumeComponent) {
  NATIVE(Touch);
  NATIVE(UnTouch);
}

IMPLEMENT_CLASS(UGloamSpatialVolumeComponentAI) { PROPERTY(mActors, CPF_Transient); }

IMPLEMENT_CLASS(UGloamSpatialVolumeManager) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamSpatialVolumeGroup) { CONFIG(Engine); }

// The body is empty, so a touch changes no state at this level.
void UGloamSpatialVolumeComponent::Touch(AActor* /*_Other*/, UActorComponent* /*_OtherComponent*/, FVector /*_HitLocation*/,
                                         FVector /*_HitNormal*/) {}

void UGloamSpatialVolumeComponent::UnTouch(AActor* /*_Other*/) {}
