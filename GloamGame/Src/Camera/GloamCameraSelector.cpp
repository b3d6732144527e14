#include "Camera/GloamCameraSelector.h"

#include "Camera/GloamCameraThirdPerson.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "Moves/Gloam3CVerticalNavigation.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamCameraSelector) {
  PROPERTY(mPlayerController, CPF_Transient);
  PROPERTY(mCamera, CPF_Transient);
  NATIVE(SetPlayerController);
}

void UGloamCameraSelector::SetPlayerController(AGloamPlayerController* _PlayerController) {
  mPlayerController = _PlayerController;
}

BYTE UGloamCameraSelector::SelectCameraState(BYTE _Current) {
  AGloamPlayerController* Player = mPlayerController;
  if (Player && Player->bCinematicMode) return CAMSTATE_Cinematic;
  const UBOOL bMatineeCancelled = mCamera && (mCamera->mCameraFlags & AGloamCamera::CAMFLAG_MatineeCancelled);
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // No cinematic insert plays yet: the state stays while the cinematic runs.
  if (Game && Game->IsInCinematic() && !bMatineeCancelled) return _Current;

  // A smart object that drives the view keeps its outside view.
  const auto* Driven =
      mCamera ? Cast<UGloamCameraSmartObjectDriven>(mCamera->Behaviors[GLOAMCAMERA_SmartObjectDrivenSlot]) : nullptr;
  if (Driven && Driven->mbActive) return CAMSTATE_SmartObjectDriven;

  const AGloamPawn_Hero* Hero = Player ? Player->GetHero() : nullptr;
  if (!Hero) return CAMSTATE_Default;
  if (Hero->mMarksmanComponent && Hero->mMarksmanComponent->IsMarksmanActive()) {
    if (IsHeroInMarksmanState(Hero)) return CAMSTATE_Marksman;
    if (Hero->mMarksmanComponent->mDrawRatio != 0.f && IsHeroInMarksmanAimState(Hero)) return CAMSTATE_MarksmanAim;
    return CAMSTATE_Default;
  }
  if (IsHeroInVNavState(Hero)) {
    // The climb's camera until the hero falls off the edge: its fall is the climbing move's exit
    // sub-state (the one whose entry writes the exit kind and clears the reattach), and no climbing
    // row answers it.
    const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
    if (VN && VN->IsVNavInExitState()) return CAMSTATE_Default;
    // The grab onto the first edge has its own framing, unless the climb's camera already took
    // over or level scripting retuned it.
    const auto* Climb = mCamera ? Cast<UGloamCameraVNav>(mCamera->Behaviors[GLOAMCAMERA_VNavSlot]) : nullptr;
    if (VN && VN->IsVNavInMoveStateA() && VN->Context != VNC_Rappel && _Current != CAMSTATE_VNav && Climb &&
        !Climb->IsConfigOverridden()) {
      return VN->EntryKind == VNE_RoofToTarget ? CAMSTATE_VNavEntryToTarget : CAMSTATE_VNavEntry;
    }
    return CAMSTATE_VNav;
  }
  if (IsHeroInLandingLightState(Hero) || IsHeroInLandingMediumState(Hero)) return CAMSTATE_Landing;
  if (IsHeroInLandingHeavyState(Hero)) return CAMSTATE_LandingHeavy;
  if (IsHeroInRushState(Hero)) return CAMSTATE_Rush;
  if (IsHeroInGhostState(Hero)) return CAMSTATE_Ghost;
  // The cross-over keeps the state until its request tells a high or a rushing one.
  if (IsHeroInCrossOverState(Hero)) return _Current;
  return CAMSTATE_Default;
}
