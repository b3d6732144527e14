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
    // A transition request clears the mark: the mark goes on after it.
    if (mTransitionParameters) Camera->RequestTransition(mTransitionParameters);
    Camera->mCameraFlags |= AGloamCamera::CAMFLAG_Released;
  }
  Super::Activated();
}
