// The small questions other systems ask the hero (AI perception, the camera selector, the light
// sensor, the takedown, the marksman aiming) and the bits they flip on it.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamCameraAnimComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamPlayerController.h"
#include "GloamUpgradeManager.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnCollision.h"
#include "UnWorld.h"

namespace {

constexpr FLOAT TinyScore = 1.1920929e-7f;
// The aim score's sight line: what hides the point from the camera.
constexpr DWORD AimScoreTraceFlags = 0x8020DF;

}  // namespace

void AGloamPawn_Hero::StartMaterialBlend(FLOAT _Duration, BYTE _Direction) {
  mHeroFlags |= HEROFLAG_MaterialBlending;
  mMaterialBlendDuration = _Duration;
  mMaterialBlendDirection = _Direction;
}

UBOOL AGloamPawn_Hero::IsCameraStateInactive() const {
  // A missing component counts as inactive.
  return !mCameraAnimComponent || !mCameraAnimComponent->IsInTestedState();
}

void AGloamPawn_Hero::SetAIVisibilityFlags(INT _Hidden, INT _Exception) {
  // Both flags are replaced together, and only the lowest bit of each argument counts: 3 switches
  // a flag on, 2 switches it off.
  mHeroFlags = (mHeroFlags & ~(HEROFLAG_HiddenFromAI | HEROFLAG_AIVisibilityException)) |
               ((_Hidden & 1) ? HEROFLAG_HiddenFromAI : 0) | ((_Exception & 1) ? HEROFLAG_AIVisibilityException : 0);
}

UBOOL AGloamPawn_Hero::IsCrouchedInElement() const {
  return (mHeroFlags & HEROFLAG_HiddenByElement) && IsCrouched(nullptr, 0, FALSE);
}

void AGloamPawn_Hero::SetSmartObjectCameraFlag(UBOOL _bOn) {
  if (_bOn) mHeroFlags |= HEROFLAG_SmartObjectCamera;
  else mHeroFlags &= ~HEROFLAG_SmartObjectCamera;
}

UBOOL AGloamPawn_Hero::IsFocusSecondStateActive() const {
  return mFocusComponent && mFocusComponent->IsInSecondFocusState();
}

FLOAT AGloamPawn_Hero::GetUpgradeValue(INT _Manager, FGloamUpgradeListField _List) const {
  // An index outside 0 to 2 or an empty slot gives 1, which changes nothing when used as a factor.
  // GetFocusUpgradeValue answers 0 in the same case, so the two are not interchangeable.
  const UGloamUpgradeManagerBase* Manager = _Manager >= 0 && _Manager < 3 ? mUpgradeManagers[_Manager] : nullptr;
  return Manager ? Manager->GetOwnedUpgradeValue(Manager->GetList(_List)) : 1.f;
}

UBOOL AGloamPawn_Hero::IsFocusUpgradeActive() const {
  const UGloamUpgradeManagerBase* Focus = mUpgradeManagers[HEROUPGRADES_Second];
  return mFocusComponent && mFocusComponent->IsInFocusMode() && Focus &&
         Focus->FindLastOwnedUpgrade(Focus->GetList(&UGloamUpgrades::mFocusModeUpgrades)) != INDEX_NONE;
}

FLOAT AGloamPawn_Hero::GetFocusUpgradeValue() const {
  const UGloamUpgradeManagerBase* Focus = mUpgradeManagers[HEROUPGRADES_Second];
  return Focus ? Focus->GetOwnedUpgradeValue(Focus->GetList(&UGloamUpgrades::mFocusModeUpgrades)) : 0.f;
}

UBOOL AGloamPawn_Hero::IsVNAreaActive() const { return m3CComponentManager && m3CComponentManager->mActiveVNAreas > 0; }

UBOOL AGloamPawn_Hero::Is3CStateCode14() const { return m3CComponentManager && m3CComponentManager->mStateCode == 14; }

UBOOL AGloamPawn_Hero::IsTakedownDragRequested() const {
  // Mode 2 asks for the drag outright, mode 1 only while the action is requested, and other modes
  // never do.
  if (mDragMode == 2) return TRUE;
  if (mDragMode != 1) return FALSE;
  const AGloamPlayerController* Player = FindGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  static const FName TakedownToDrag(TEXT("TakedownToDrag"));
  return Actions && Actions->IsActionRequested(TakedownToDrag);
}

// Adds a screen part and a distance part, each at most 0.5, so a close point in the middle of the
// screen nears 1. A point that is hidden, behind the camera, off screen or out of range scores 0
// overall.
FLOAT AGloamPawn_Hero::GetAimScore(const FVector& _Point, FLOAT _NearDistance, FLOAT _FarDistance) const {
  const AGloamPlayerController* Player = FindGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  UWorld* World = GetWorld();
  if (!Camera || !World || !(_FarDistance > 0.f)) return 0.f;
  FCheckResult Hit(1.f);
  // Traced from the camera, not from the hero, whose own body is left out of the trace.
  if (!World->SingleLineCheck(Hit, const_cast<AGloamPawn_Hero*>(this), _Point, Camera->GetViewLocation(),
                              AimScoreTraceFlags)) {
    return 0.f;
  }
  // A point behind the camera (or on its plane) projects mirrored onto the screen: it is not aimed at.
  if (((_Point - Camera->GetViewLocation()) | Camera->GetCameraForward()) <= 0.f) return 0.f;

  INT Width = 0, Height = 0;
  GetEngineResolution(Width, Height);
  FVector2D Screen;
  FLOAT Radius = 0.f;
  GetScreenRadius(*Camera, _Point, 0.f, Screen, Radius);
  const FLOAT HalfWidth = Width * 0.5f;
  const FLOAT HalfHeight = Height * 0.5f;
  const FLOAT E = 1.f - Abs((Screen.Y - HalfHeight) / HalfHeight);
  const FLOAT F = 1.f - Abs((Screen.X - HalfWidth) / HalfWidth);
  // On a 1920 by 1080 screen, a point at (1440, 540) has E of 1 and F of 0.5, so G is 0.375; the
  // exact centre gives 0.5.
  const FLOAT G = (E + F) / 4.f;
  // Each axis is tested by itself, because a point off one edge could still have a positive sum.
  if (G <= TinyScore || E < 0.f || F < 0.f) return 0.f;

  const FLOAT Horizontal = Min(FVector(_Point.X - Location.X, _Point.Y - Location.Y, 0.f).Size(), 3.4028235e38f);
  // Distance is horizontal and flat inside the near limit. With a near limit of 200 and a far one
  // of 1000, a point 600 away gives 0.2 and anything within 200 gives 0.4.
  const FLOAT D = (_FarDistance - Max(_NearDistance, Horizontal)) / _FarDistance / 2.f;
  // At or past the far distance the whole score drops to 0, however well the point is centred.
  return D > TinyScore ? D + G : 0.f;
}
