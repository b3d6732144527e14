/*
 * Directs the hero's view from a level script. Start can turn the camera to a target, override the
 * head height and change the field of view, and Stop takes these back. mLookAtFlags selects the
 * parts and is read again on Stop, so a flag cleared in between leaves its override in place.
 */
#include "GloamSeqAct_PlayerLookAt.h"

#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamCamera.h"
#include "GloamCameraModifiers.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_PlayerLookAt) {
  CONFIG(Engine);
  PROPERTY_INT(mLookAtFlags, CPF_Edit);
  PROPERTY(mLookAtTargets, CPF_Edit);
  PROPERTY(mYawOffset, CPF_Edit);
  PROPERTY(mHeadHeight, CPF_Edit);
  PROPERTY(mFieldOfView, CPF_Edit);
  PROPERTY(mLookBlendTime, CPF_Edit);
}

UGloamSeqAct_PlayerLookAt::UGloamSeqAct_PlayerLookAt() {
  InputLinks(0).LinkDesc = TEXT("Start");
  AddInputLink(TEXT("Stop"));
}

void UGloamSeqAct_PlayerLookAt::Activated() {
  Super::Activated();
  AActor* Target = mLookAtTargets.Num() > 0 ? mLookAtTargets(0) : nullptr;
  const UBOOL bStart = InputLinks(0).bHasImpulse;
  // Start wins when both inputs have an impulse.
  const UBOOL bStop = !bStart && InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse;
  for (UObject* Object : Targets) {
    AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Object);
    if (!Hero) continue;
    AGloamCamera* Camera = GetGloamCamera(Hero->Controller);
    // Without a camera, or without this modifier on it, only the zoom is skipped.
    UGloamCameraModifier_FOV* FOV =
        Camera ? Cast<UGloamCameraModifier_FOV>(Camera->FindModifierOfClass(UGloamCameraModifier_FOV::StaticClass())) : nullptr;
    UGloamCameraAimComponent* Aim = Hero->mCameraAimComponent;
    UGloamHeadHeightComponent* Head = Hero->mHeadHeightComponent;
    if (bStart) {
      if ((mLookAtFlags & LOOKAT_TurnView) && Target && Aim) {
        // The location is read once, at activation; this action does not update it if the target
        // moves later.
        Aim->SetLookTarget(Target->Location, mYawOffset);
        Aim->PushRotationOverride(1, mLookBlendTime);
      }
      if ((mLookAtFlags & LOOKAT_HeadHeight) && Target && Head) {
        Head->PushHeightOverride(HEADHEIGHT_LookAtRequest, mHeadHeight, mLookBlendTime);
      }
      if ((mLookAtFlags & LOOKAT_Zoom) && FOV) {
        FOV->SetTargetFOV(mFieldOfView, mLookBlendTime);
        FOV->EnableModifier();
      }
    } else if (bStop) {
      // Stopping does not ask for a target, so the override can be taken back after the target is
      // gone. LOOKAT_RestoreRotation matters only here.
      if ((mLookAtFlags & LOOKAT_TurnView) && Aim) Aim->PopRotationOverride(mLookBlendTime, (mLookAtFlags & LOOKAT_RestoreRotation) != 0);
      // Uses the same request id as the push, so that it takes back the override made by Start.
      if ((mLookAtFlags & LOOKAT_HeadHeight) && Head) Head->PopHeightOverride(HEADHEIGHT_LookAtRequest, mLookBlendTime);
      if ((mLookAtFlags & LOOKAT_Zoom) && FOV) FOV->DisableModifier(FALSE);
    }
  }
}
