// The hero's eye height, aim and targeting components: made with the hero, started at its begin
// play and linked to the controller that possesses it.
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDashComponent.h"
#include "3C/GloamDefault3CComponent.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamDreskVNComponent.h"
#include "3C/GloamHeadHeightComponent.h"
#include "3C/GloamLockToNPCComponent.h"
#include "GloamCloakComponent.h"
#include "GloamLightSensorComponent.h"
#include "GloamHeroSettings.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamWeaponSelectorComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Stealth/GloamEyeComponent.h"
#include "Stealth/GloamEyeModeManager.h"
#include "UnSequenceActions.h"
#include "UnDynamicLightEnvironment.h"

// Expected to run before the begin-play and controller steps below, which skip components that are
// still null. The object names are fixed per component, so each must stay unique within the hero.
void AGloamPawn_Hero::MakeAimAndTargetingComponents() {
  mHeadHeightComponent = MakeHeroComponent<UGloamHeadHeightComponent>(TEXT("HeadHeight0"));
  mCameraAimComponent = MakeHeroComponent<UGloamCameraAimComponent>(TEXT("CameraAim0"));
  mDashComponent = MakeHeroComponent<UGloamDashComponent>(TEXT("Dash0"));
  mLockToNPCComponent = MakeHeroComponent<UGloamLockToNPCComponent>(TEXT("LockToNPC0"));
  mDefault3CComponent = MakeHeroComponent<UGloamDefault3CComponent>(TEXT("Default3C0"));
  mTargetingComponent = MakeHeroComponent<UGloamTargetingComponent>(TEXT("Targeting0"));
  mHandsComponent = MakeHeroComponent<UGloamDreskHandsComponent>(TEXT("Hands0"));
  mVNComponent = MakeHeroComponent<UGloamDreskVNComponent>(TEXT("DreskVN0"));
  // The light environment lights the sensors before the sensor sums them and the cloak reads them.
  mLightEnvironment = MakeHeroComponent<UDynamicLightEnvironmentComponent>(TEXT("LightEnvironment0"));
  mLightSensorComponent = MakeHeroComponent<UGloamLightSensorComponent>(TEXT("LightSensor0"));
  mCloakComponent = MakeHeroComponent<UGloamCloakComponent>(TEXT("Cloak0"));
  mEyeComponent = MakeHeroComponent<UGloamEyeComponent>(TEXT("Eye0"));
  mWeaponSelectorComponent = MakeHeroComponent<UGloamWeaponSelectorComponent>(TEXT("WeaponSelector0"));
  // Index 0 is the left hand and index 1 the right; code that indexes this array depends on that
  // order.
  mHandBoneNames[0] = FName(TEXT("LeftHand"));
  mHandBoneNames[1] = FName(TEXT("RightHand"));
}

// Starts the components that need a begin-play call here; each is tested for null, so a missing
// one does not stop the rest.
void AGloamPawn_Hero::BeginAimAndTargeting() {
  if (mHeadHeightComponent) mHeadHeightComponent->BeginPlay();
  if (mLockToNPCComponent) mLockToNPCComponent->BeginPlay();
  if (mTargetingComponent) {
    // Set before BeginPlay so that the targeting component already knows its hero when it starts.
    mTargetingComponent->mHero = this;
    mTargetingComponent->BeginPlay();
  }
  if (mHandsComponent) mHandsComponent->BeginPlay();
  // The cloak takes its light from the sensor, so the link is made only when both exist.
  if (mCloakComponent && mLightSensorComponent) mCloakComponent->SetupLightSensor(mLightSensorComponent);
}

// Passes the new controller to the components that keep one.
void AGloamPawn_Hero::LinkAimAndTargeting(AController* _Controller) {
  if (mCameraAimComponent) mCameraAimComponent->ChangeController(_Controller);
  if (mDashComponent) mDashComponent->OnChangeController(_Controller);
  if (mLockToNPCComponent) mLockToNPCComponent->OnChangeController(_Controller);
  if (mDefault3CComponent) mDefault3CComponent->OnChangeController(_Controller);
  if (mTargetingComponent) {
    // Set here as well as at begin play, so the link does not depend on which of the two runs
    // first.
    mTargetingComponent->mHero = this;
    // The cast gives null for a controller of another class, and targeting then holds no
    // controller.
    mTargetingComponent->mController = Cast<AGloamPlayerController>(_Controller);
  }
  if (mHandsComponent) mHandsComponent->ChangeController(_Controller);
}

// Uses the pawn's base eye height until hero settings exist. After that the settings choose the
// height by marksman state, and a missing marksman component counts as inactive.
FLOAT AGloamPawn_Hero::GetDefaultEyeHeight() const {
  if (!mHeroSettings) return BaseEyeHeight;
  return mHeroSettings->GetHeightValue(mMarksmanComponent && mMarksmanComponent->IsMarksmanActive());
}

FLOAT AGloamPawn_Hero::GetExtraEyeHeight() const { return GetDefaultEyeHeight(); }

UBOOL AGloamPawn_Hero::IsInMoveStateA() const { return IsHeroInFreeMoveState(this); }

// Lets a level script open or close the eye. The inputs are tested in the order on, off, toggle
// and only the first with an impulse acts: with on and toggle both pulsed, the eye is told to
// open.
void AGloamPawn_Hero::OnToggle(USeqAct_Toggle* _Action) {
  if (!_Action || !mEyeComponent) return;
  auto HasImpulse = [_Action](INT _Input) {
    // The index is tested first because an action may have fewer input links than the constants
    // name.
    return _Action->InputLinks.IsValidIndex(_Input) && _Action->InputLinks[_Input].bHasImpulse;
  };
  UGloamEyeModeManager* Manager = GetEyeModeManager();
  // Every state but idle counts as open, so a toggle then closes. Without a manager the eye counts
  // as closed and a toggle opens it.
  const UBOOL bOpen = Manager && Manager->GetState() != EYESTATE_Idle;
  if (HasImpulse(USeqAct_Toggle::INPUT_TurnOn)) mEyeComponent->StartBlink(TRUE, FALSE, FALSE);
  else if (HasImpulse(USeqAct_Toggle::INPUT_TurnOff)) mEyeComponent->StartBlink(FALSE, FALSE, FALSE);
  else if (HasImpulse(USeqAct_Toggle::INPUT_Toggle)) mEyeComponent->StartBlink(!bOpen, FALSE, FALSE);
}
