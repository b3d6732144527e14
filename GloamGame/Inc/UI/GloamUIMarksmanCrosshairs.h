// The bow's crosshair on the HUD (UI kind 2): the HUD movie's clip "Reticule_mc", into which the
// component writes what the bow tells it (aiming, shooting, the target in the reticule and its
// kind, the arrow, whether it shows, hit feedback) and which it places and scales. The bow drives
// it while it aims; the focus moment forces it on.
#pragma once

#include "GloamUIHUDComponent.h"
#include "UnVector.h"

inline constexpr INT GLOAMUI_MarksmanCrosshairs = 2;

class UGloamUIMarksmanCrosshairs : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIMarksmanCrosshairs, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  // Bits of mCrosshairFlags.
  enum : DWORD {
    CROSSHAIR_Aiming = 1u << 0,
    CROSSHAIR_TargetInReticule = 1u << 1,
    CROSSHAIR_Shooting = 1u << 2,
    CROSSHAIR_Forced = 1u << 3,
  };
  // "targetType" while nothing is in the reticule.
  enum : INT { TARGETTYPE_None = 2 };

  UGloamUIMarksmanCrosshairs();

  UGFxObject* mReticuleClip = nullptr;
  // The arrow shown when the crosshair is not forced.
  FName mDefaultArrow;
  // -1 to 1 per axis, and in viewport pixels.
  FVector2D mScreenPosition = FVector2D(0.f, 0.f);
  FVector2D mPixelPosition = FVector2D(0.f, 0.f);
  DWORD mCrosshairFlags = 0;
  // None set yet: the first scale is always written.
  FLOAT mScale = 0.f;
  FName mActiveArrow;
  // The scale at full steadiness and at none.
  FLOAT mMaxScale = 1.f;
  FLOAT mMinScale = 1.f;

  UBOOL IsAiming() const { return (mCrosshairFlags & CROSSHAIR_Aiming) != 0; }
  UBOOL IsForced() const { return (mCrosshairFlags & CROSSHAIR_Forced) != 0; }
  UBOOL IsDisplayed() const { return VisibilityState == UIVISIBILITY_Shown; }

  // -- What the bow and the focus moment tell it ----------------------------------------------------
  void SetAiming(UBOOL _bAiming);
  void SetShooting(UBOOL _bShooting);
  // Not while forced.
  void SetTarget(UBOOL _bInReticule, INT _Kind);
  void SetActiveArrow(FName _Arrow);
  void SetDefaultArrow(FName _Arrow);
  // From the player's crosshair feedback setting.
  void SetFeedbackEnabled();
  void SetForced(UBOOL _bForced, FName _Arrow);
  // -1..1 per axis, centre 0.
  void SetScreenPosition(const FVector2D& _Position, UBOOL _bForce);
  // Viewport pixels.
  void SetPixelPosition(const FVector2D& _Position, UBOOL _bForce);
  void SetScale(FLOAT _Scale);

  // -- HUD component ----------------------------------------------------------------------------
  // The aim and the reticule's flags go with the movie.
  void Clean() override;
  // The reticule shows while aiming or forced (its hide layers allowing), and hides.
  void OnShow() override;
  void OnHide() override;
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Content) override;
  void OnSubMovieUnloaded(FName _MovieName) override;
  // The reticule clip shows exactly while it is displayed and the aim or the force asks for it.
  void UpdateVisibility();
  // The clip goes where it was, in the new viewport's pixels.
  void OnViewportResized() override;
  // Asks the HUD for the clip until it has it.
  void Update(FLOAT _DeltaTime) override;

private:
  void SetFlag(DWORD _Flag, UBOOL _bOn);
  // Keeps the viewport pixel and moves the clip to it in movie units.
  void MoveTo(const FVector2D& _Pixel);
};
