// The bow's side of the HUD crosshair.
#include "GloamMarksmanComponent.h"

#include "GloamCustomHardestModeManager.h"
#include "GloamCamera.h"
#include "GloamCritterBase.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCLite.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "UnMatrix.h"

namespace {

// The crosshair of the running HUD; null when kind 2 is missing or not the bow's.
UGloamUIMarksmanCrosshairs* FindCrosshairs() { return GetHUDComponent<UGloamUIMarksmanCrosshairs>(GLOAMUI_MarksmanCrosshairs); }

// Read by ShowCrosshair alone; hiding and the other updates go ahead whatever this switch says.
UBOOL IsCrosshairHiddenByOption() { return IsCustomHardestSwitchOn(CHM_NoReticle); }

// The point's height on the player's screen, -1 (top) to 1; 0 without a camera or behind it.
FLOAT GetScreenHeightOf(const UGloamMarksmanComponent& _Bow, const FVector& _Point) {
  const auto* Hero = Cast<AGloamPawn_Hero>(_Bow.GetOwner());
  const AGloamPlayerController* Player = Hero ? Hero->FindGloamPlayerController() : nullptr;
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  if (!Camera) return 0.f;
  // Clip Y grows upward while the screen value grows downward, hence the minus: Y 3 with W 6 gives
  // -0.5, a point in the upper half. W must be positive before the division.
  const FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_Point, 1.f));
  if (Clip.W <= 0.f) return 0.f;
  return Clamp(-Clip.Y / Clip.W, -1.f, 1.f);
}

}  // namespace

void UGloamMarksmanComponent::ShowCrosshair() {
  // Set before the early return, so the flag records that the bow wants a crosshair even when
  // there is no HUD or the option hides it.
  mbCrosshairShown = 1;
  UGloamUIMarksmanCrosshairs* Crosshairs = FindCrosshairs();
  if (!Crosshairs || IsCrosshairHiddenByOption()) return;
  // X stays 0, the middle of the screen; only the height follows the aim point.
  mAimScreenPoint = FVector2D(0.f, GetScreenHeightOf(*this, mAimPoint));
  Crosshairs->SetScreenPosition(mAimScreenPoint, TRUE);
  Crosshairs->SetAiming(TRUE);
  if (UGloamUIComponentManager* Manager = Crosshairs->GetManager()) Manager->ShowComponent(GLOAMUI_MarksmanCrosshairs, UIHIDE_State);
}

// Does not ask the option, so a crosshair shown before the switch was turned on can still be taken
// down.
void UGloamMarksmanComponent::HideCrosshair() {
  mbCrosshairShown = 0;
  UGloamUIMarksmanCrosshairs* Crosshairs = FindCrosshairs();
  if (!Crosshairs) return;
  Crosshairs->SetAiming(FALSE);
  if (UGloamUIComponentManager* Manager = Crosshairs->GetManager()) Manager->HideComponent(GLOAMUI_MarksmanCrosshairs, UIHIDE_State);
}

void UGloamMarksmanComponent::SetCrosshairScale(FLOAT _Steadiness) {
  // The shot's spread reads the steadiness: kept with or without a HUD.
  mSteadiness = mCrosshairSpread = _Steadiness;
  UGloamUIMarksmanCrosshairs* Crosshairs = FindCrosshairs();
  if (!Crosshairs) return;
  // Blends linearly from minimum to maximum: with 0.5, 1.5 and a steadiness of 0.25 the scale is
  // 0.75. The steadiness is not clamped here.
  Crosshairs->SetScale(Crosshairs->mMinScale + (Crosshairs->mMaxScale - Crosshairs->mMinScale) * _Steadiness);
}

void UGloamMarksmanComponent::SetCrosshairShooting(UBOOL _bShooting) {
  mbCrosshairShotMode = _bShooting ? 1 : 0;
  if (UGloamUIMarksmanCrosshairs* Crosshairs = FindCrosshairs()) Crosshairs->SetShooting(_bShooting);
}

void UGloamMarksmanComponent::UpdateCrosshairTarget() {
  ++mCrosshairTargetUpdates;
  UGloamUIMarksmanCrosshairs* Crosshairs = FindCrosshairs();
  if (!Crosshairs) return;
  // The floats nearest to 1 lie about 6e-8 away, so this tolerance accepts only a steadiness of
  // exactly 1.
  const UBOOL bInReticule = mAimTarget && !mAimTarget->IsPendingKillActor() && Abs(mSteadiness - 1.f) <= 1.0e-8f;
  // bInReticule comes first because it also guards the IsA calls against a null target.
  const UBOOL bCreature = bInReticule && (mAimTarget->IsA(AGloamPawn_NPC::StaticClass()) || mAimTarget->IsA(AGloamCritterBase::StaticClass()) ||
                                          mAimTarget->IsA(AGloamNPCLite::StaticClass()));
  Crosshairs->SetTarget(bInReticule, bCreature ? 1 : 0);
}
