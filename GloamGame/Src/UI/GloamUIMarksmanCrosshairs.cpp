/*
 * Keeps a reticle's state in native fields and mirrors it into a GFx sub-movie clip that may be
 * absent at any moment. Update asks for the clip, OnContentLoaded stores it, and the value setters
 * compare with the stored state first so that an unchanged call sends nothing to the movie.
 * Drawing needs two things at once, combined in UpdateVisibility: VisibilityState, which OnShow
 * and OnHide flip, and an aiming or forced flag. Forcing takes precedence over aiming and shuts
 * out target changes until SetForced releases it.
 */
#include "GloamUIMarksmanCrosshairs.h"

#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIMarksmanCrosshairs) {
  CONFIG(UI);
  PROPERTY(mReticuleClip, CPF_Transient);
  PROPERTY(mDefaultArrow);
  PROPERTY(mScreenPosition, CPF_Transient);
  PROPERTY(mPixelPosition, CPF_Transient);
  PROPERTY_INT(mCrosshairFlags, CPF_Transient);
  PROPERTY(mScale, CPF_Transient);
  PROPERTY(mActiveArrow, CPF_Transient);
  PROPERTY(mMaxScale, CPF_Config);
  PROPERTY(mMinScale, CPF_Config);
}

namespace {
const TCHAR* const GReticuleWidget = TEXT("Reticule_mc");
}  // namespace

UGloamUIMarksmanCrosshairs::UGloamUIMarksmanCrosshairs() {
  Kind = GLOAMUI_MarksmanCrosshairs;
  // It asks for its clip again every frame it has none.
  bAlwaysUpdate = 1;
}

void UGloamUIMarksmanCrosshairs::SetFlag(DWORD _Flag, UBOOL _bOn) {
  if (_bOn) mCrosshairFlags |= _Flag;
  else mCrosshairFlags &= ~_Flag;
}

void UGloamUIMarksmanCrosshairs::SetAiming(UBOOL _bAiming) {
  if (IsAiming() == (_bAiming != FALSE)) return;
  SetFlag(CROSSHAIR_Aiming, _bAiming);
  if (mReticuleClip) mReticuleClip->SetBool(TEXT("bIsAiming"), _bAiming);
}

void UGloamUIMarksmanCrosshairs::SetShooting(UBOOL _bShooting) {
  // Both sides are reduced to a truth value before they are compared, so an argument of 2 counts
  // as on just as 1 does.
  if (((mCrosshairFlags & CROSSHAIR_Shooting) != 0) == (_bShooting != FALSE)) return;
  SetFlag(CROSSHAIR_Shooting, _bShooting);
  if (mReticuleClip) mReticuleClip->SetBool(TEXT("bIsShooting"), _bShooting);
}

void UGloamUIMarksmanCrosshairs::SetTarget(UBOOL _bInReticule, INT _Kind) {
  // While forced, target news is dropped rather than stored, so the in-reticule flag keeps its
  // earlier value.
  if (IsForced()) return;
  if (((mCrosshairFlags & CROSSHAIR_TargetInReticule) != 0) == (_bInReticule != FALSE)) return;
  SetFlag(CROSSHAIR_TargetInReticule, _bInReticule);
  if (!mReticuleClip) return;
  mReticuleClip->SetFloat(TEXT("targetType"), (FLOAT)(_bInReticule ? _Kind : TARGETTYPE_None));
  mReticuleClip->SetBool(TEXT("bIsTargetInReticule"), _bInReticule);
}

void UGloamUIMarksmanCrosshairs::SetActiveArrow(FName _Arrow) {
  // Without a clip the name is not recorded either, so a later call with the same arrow still
  // reaches the movie once there is a clip.
  if (!mReticuleClip || _Arrow == mActiveArrow) return;
  mActiveArrow = _Arrow;
  mReticuleClip->SetString(TEXT("activeWeapon"), _Arrow.ToString());
  // A change of arrow hides the reticle. OnHide can bring a forced one straight back, while an
  // aimed one waits for the next OnShow.
  OnHide();
}

void UGloamUIMarksmanCrosshairs::SetDefaultArrow(FName _Arrow) {
  if (_Arrow == mDefaultArrow) return;
  mDefaultArrow = _Arrow;
  SetActiveArrow(_Arrow);
}

void UGloamUIMarksmanCrosshairs::SetFeedbackEnabled() {
  if (!mReticuleClip) return;
  const DWORD Flags = UPlatformManager::Get()->GetProfileSettingsData().HudFlagsB;
  mReticuleClip->SetBool(TEXT("feedbackEnabled"), (Flags & PROFILE_CrosshairFeedback) != 0);
}

void UGloamUIMarksmanCrosshairs::SetForced(UBOOL _bForced, FName _Arrow) {
  // The flag changes first because the calls below read it: OnShow refuses a reticle that is
  // neither aimed nor forced, and OnHide would show it again if the flag were still set.
  SetFlag(CROSSHAIR_Forced, _bForced);
  if (_bForced) {
    SetScale(1.f);
    SetActiveArrow(_Arrow);
    OnShow();
  } else if (IsAiming()) {
    SetActiveArrow(mDefaultArrow);
    OnShow();
  } else {
    OnHide();
  }
}

void UGloamUIMarksmanCrosshairs::SetScreenPosition(const FVector2D& _Position, UBOOL _bForce) {
  // Forcing is for the cases where an unchanged relative position still needs a new pixel: a
  // resized viewport or a freshly loaded clip.
  if (!_bForce && _Position == mScreenPosition) return;
  mScreenPosition = _Position;
  FLOAT Width, Height;
  GetViewportSize(Width, Height);
  // Maps -1..1 on each axis to the viewport, with 0 at the centre: at a width of 1280, X = 0 gives
  // 640, X = -1 gives 0 and X = 0.5 gives 960.
  MoveTo(FVector2D(Width * 0.5f * _Position.X + Width * 0.5f, Height * 0.5f * _Position.Y + Height * 0.5f));
}

void UGloamUIMarksmanCrosshairs::SetPixelPosition(const FVector2D& _Position, UBOOL _bForce) {
  if (!_bForce && _Position == mPixelPosition) return;
  MoveTo(_Position);
}

void UGloamUIMarksmanCrosshairs::MoveTo(const FVector2D& _Pixel) {
  mPixelPosition = _Pixel;
  if (!mReticuleClip) return;
  const FVector2D At = ViewportToMovie(_Pixel);
  mReticuleClip->SetPosition(At.X, At.Y);
}

void UGloamUIMarksmanCrosshairs::SetScale(FLOAT _Scale) {
  if (_Scale == mScale) return;
  mScale = _Scale;
  // The clip takes percentages, so a scale of 1 is sent as 100.
  if (mReticuleClip) mReticuleClip->SetScale(_Scale * 100.f, _Scale * 100.f);
}

// -- HUD component ----------------------------------------------------------------------------------

void UGloamUIMarksmanCrosshairs::Clean() {
  Super::Clean();
  // Cleared ahead of OnHide, which would otherwise show a forced reticle again.
  mCrosshairFlags &= ~(CROSSHAIR_Forced | CROSSHAIR_Aiming | CROSSHAIR_TargetInReticule | CROSSHAIR_Shooting);
  if (mReticuleClip) {
    mReticuleClip->SetBool(TEXT("bIsAiming"), FALSE);
    mReticuleClip->SetBool(TEXT("bIsTargetInReticule"), FALSE);
    mReticuleClip->SetBool(TEXT("bIsShooting"), FALSE);
  }
  OnHide();
  UpdateVisibility();
}

void UGloamUIMarksmanCrosshairs::OnShow() {
  // This may pass through OnHide, but for an unforced reticle OnHide does not call back here, so
  // the two cannot loop.
  if (!IsForced() && IsAiming()) SetActiveArrow(mDefaultArrow);
  if (!mReticuleClip || VisibilityState != UIVISIBILITY_Hidden || !(IsAiming() || IsForced())) return;
  mReticuleClip->SetBool(TEXT("displayCrosshair"), TRUE);
  VisibilityState = UIVISIBILITY_Shown;
  UpdateVisibility();
}

void UGloamUIMarksmanCrosshairs::OnHide() {
  if (mReticuleClip && VisibilityState == UIVISIBILITY_Shown) {
    mReticuleClip->SetBool(TEXT("displayCrosshair"), FALSE);
    VisibilityState = UIVISIBILITY_Hidden;
    UpdateVisibility();
  }
  if (IsForced() && !IsHidden()) OnShow();
}

UBOOL UGloamUIMarksmanCrosshairs::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(GReticuleWidget)) return FALSE;
  mReticuleClip = _Content;
  SetScreenPosition(mScreenPosition, TRUE);
  SetFeedbackEnabled();
  UpdateVisibility();
  return TRUE;
}

void UGloamUIMarksmanCrosshairs::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName == FName(GReticuleWidget)) mReticuleClip = nullptr;
}

void UGloamUIMarksmanCrosshairs::UpdateVisibility() {
  // Dropping the aiming flag does not hide the clip by itself; the change is seen when this next
  // runs.
  if (mReticuleClip) mReticuleClip->SetVisible(VisibilityState == UIVISIBILITY_Shown && (IsAiming() || IsForced()));
}

void UGloamUIMarksmanCrosshairs::OnViewportResized() { SetScreenPosition(mScreenPosition, TRUE); }

void UGloamUIMarksmanCrosshairs::Update(FLOAT _DeltaTime) {
  Super::Update(_DeltaTime);
  // The HUD reports the clip on a later frame; a clip whose movie has gone is asked for again.
  if (!mReticuleClip || !mReticuleClip->IsValid()) LoadSubMovieByName(FName(GReticuleWidget));
}
