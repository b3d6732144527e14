/*
 * Marks the local player's camera as released when the first input fires, and requests a
 * transition if one is set; without that impulse, a player or a camera, only the base activation
 * runs.
 */
#include "GloamSeqAct_ReleaseCamera.h"

#include "GloamCamera.h"
#include "GloamCameraTransitions.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_ReleaseCamera) {
  CONFIG(Engine);
  PROPERTY(mTransitionParameters, CPF_Edit);
}

void UGloamSeqAct_ReleaseCamera::Activated() {
  AGloamPlayerController* Player = InputLinks.Num() > 0 && InputLinks(0).bHasImpulse ? GetLocalGloamPlayerController() : nullptr;
  if (AGloamCamera* Camera = Player ? Player->GameCamera : nullptr) {
    Camera->mCameraFlags |= AGloamCamera::CAMFLAG_Released;
    if (mTransitionParameters) Camera->RequestCameraTransition(mTransitionParameters);
  }
  Super::Activated();
}
