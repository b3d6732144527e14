/*
 * Lets level scripts steer the local player's camera: one action asks for a transition, the other
 * replaces or restores the configuration of the VNav behavior. Both reach the camera through the
 * local player controller and do nothing to it when there is none.
 */
#include "GloamSeqAct_CameraRequests.h"

#include "GloamCamera.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraThirdPerson.h"
#include "GloamCameraTransitions.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_RequestCameraTransition) {
  CONFIG(Engine);
  PROPERTY(mTransition, CPF_Edit);
  PROPERTY_BOOL(bTransitionFlag, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSeqAct_OverrideVNavCameraConfig) {
  CONFIG(Engine);
  PROPERTY(mConfig, CPF_Edit);
}

void UGloamSeqAct_RequestCameraTransition::Activated() {
  Super::Activated();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamCamera* Camera = Player ? Player->GameCamera : nullptr;
  if (!Camera || !mTransition) return;
  // A requested transition is no cut of a cancelled matinee.
  Camera->mCameraFlags &= ~(DWORD)AGloamCamera::CAMFLAG_MatineeCancelled;
  // The flag chooses between forcing the transition and merely requesting it from the camera.
  if (bTransitionFlag) {
    Camera->ForceCameraTransition(mTransition);
  } else {
    Camera->RequestCameraTransition(mTransition);
  }
}

UGloamSeqAct_OverrideVNavCameraConfig::UGloamSeqAct_OverrideVNavCameraConfig() {
  // Input 0 overrides and input 1 resets; Activated relies on this order.
  InputLinks(0).LinkDesc = TEXT("Override");
  AddInputLink(TEXT("Reset"));
}

void UGloamSeqAct_OverrideVNavCameraConfig::Activated() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamCamera* Camera = Player ? Player->GameCamera : nullptr;
  // Only the behavior active at this moment is changed. If it is another kind, the request is
  // dropped and not kept for later.
  if (auto* Climbing = Camera ? Cast<UGloamCameraVNav>(Camera->GetCurrentBehavior()) : nullptr) {
    // Everything but an override with a configuration restores, so the Override input with mConfig
    // unset acts like Reset.
    if (InputLinks(0).bHasImpulse && mConfig) Climbing->OverrideConfig(mConfig);
    else Climbing->RestoreConfig();
  }
  Super::Activated();
}
