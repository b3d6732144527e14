// The orbit cameras: the view leaves the hero's head and circles a blended centre near him, at
// blended spherical coordinates (distance, azimuth, elevation in degrees) in the frame of a blended
// orbit rotation, which the player turns with the look input. The climbing camera aims the orbit
// along the climb and turns by itself once the player stops looking; its entry variant frames the
// grab onto the first edge; the smart-object camera is the plain orbit without collision.
#pragma once

#include "BlendedValues.h"
#include "Camera/GloamCameraBehavior.h"

class FGloam3CVerticalNavigation;

class UGloamCameraThird : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraThird, UGloamCameraBehavior, 0, GloamGame)

public:
  enum : DWORD { LIMITS_Azimuth = 0x1 };

  FBlendedVector mCentre;
  FBlendedSpherical mOrbit;
  // LIMITS_Azimuth: the config's azimuth limits apply (set by every reset).
  DWORD mLimitsFlags = 0;
  FBlendedRotator mOrbitRotation;
  FBlendedFloat mFOV;
  UGloamCameraThirdPersonConfig* mThirdPersonConfig = nullptr;

  // Without a configuration of its family the camera makes one with the defaults.
  void Init(AGloamPlayerController* _PlayerController) override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void SnapToView(FTPOV& _View) override;
  void SnapToHeroView(FTPOV& _View) override;
  void ResetState(FTPOV& _View) override;
  // The orbit's own pivot swapped for the base's: the point collision and transitions turn about.
  void GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const override;

  virtual FVector GetPivotOffset() const;
  virtual void UpdateRotationOffset(FLOAT /*_DeltaTime*/) {}
  // The blended centre plus the current coordinates turned by the orbit rotation.
  virtual void ComputeOrbitLocation(FVector& _OutLocation) const;
  // From the location towards the blended centre.
  virtual void ComputeLookAtRotation(const FVector& _Location, FRotator& _OutRotation) const;
  virtual void GetTargetCentre(FVector& _OutLocation);
  virtual FLOAT GetLocationBlendTime();
  virtual void GetTargetOrbitRotation(FRotator& _OutRotation);
  virtual FLOAT GetRotationBlendTime();
  // The coordinates the orbit blends to this frame.
  virtual void ComputeOrbitTarget(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation);
  // The class of configuration the camera makes when it has none.
  virtual UClass* GetDefaultConfigClass() const;

  // The look input turns the running targets: distance the default, elevation within its limits,
  // azimuth clamped to its limits when they apply, else wrapped.
  void ApplyLookInput(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) const;
  // The offset of spherical coordinates in the orbit rotation's frame.
  FVector SphericalOffset(FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation) const;
  // The coordinates of a point around the blended centre; a point at the centre has no direction
  // and gets distance 0 with the default angles.
  void SphericalFromPoint(const FVector& _Point, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) const;
  FLOAT GetTargetDistance() const { return GetBlendedFloatTarget(mOrbit.Distance); }
  FLOAT GetTargetAzimuth() const { return GetBlendedFloatTarget(mOrbit.Azimuth); }
  FLOAT GetTargetElevation() const { return GetBlendedFloatTarget(mOrbit.Elevation); }
};

// The climbing camera.
class UGloamCameraVNav : public UGloamCameraThird {
  DECLARE_CLASS(UGloamCameraVNav, UGloamCameraThird, 0, GloamGame)

public:
  UGloamCameraVNavConfig* mDefaultVNavConfig = nullptr;
  UGloamCameraVNavConfig* mVNavConfig = nullptr;
  FBlendedRotator mRotationOffset;
  FLOAT mTimeWithoutLook = 0.f;
  FVector mLastCentre;
  FRotator mLastOrbitRotation;
  FLOAT mVerticalAccumulator = 0.f;
  FLOAT mHorizontalAccumulator = 0.f;
  // Towards the claw's target, kept for the jump once computed.
  FVector mAutoDirection;
  UBOOL mbAutoDirectionComputed = FALSE;
  // How long a sideways claw jump has pushed the orbit out.
  FLOAT mCornerTimer = 0.f;

  void Init(AGloamPlayerController* _PlayerController) override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void SnapToView(FTPOV& _View) override;
  void ResetState(FTPOV& _View) override;
  void ResolveCollision(FLOAT _DeltaTime, FVector& _Location) override;
  FVector GetPivotOffset() const override;
  void UpdateRotationOffset(FLOAT _DeltaTime) override;
  void ComputeLookAtRotation(const FVector& _Location, FRotator& _OutRotation) const override;
  void GetTargetCentre(FVector& _OutLocation) override;
  FLOAT GetLocationBlendTime() override;
  void GetTargetOrbitRotation(FRotator& _OutRotation) override;
  FLOAT GetRotationBlendTime() override;
  void ComputeOrbitTarget(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) override;
  UClass* GetDefaultConfigClass() const override;

  // From the offset input axes and the elevation curve.
  virtual void ComputeRotationOffset(FRotator& _OutRotation, const FTPOV& _View);
  // Level scripting swaps the tuning for a while.
  virtual void OverrideConfig(UGloamCameraVNavConfig* _Config);
  virtual void RestoreConfig();
  UBOOL IsConfigOverridden() const { return mVNavConfig != mDefaultVNavConfig; }
  // What the spherical transition turns about while this camera is current.
  FVector GetTransitionPivot() const { return mCentre.Value; }
  FRotator GetTransitionRotation() const { return mOrbitRotation.Value; }
  FGloam3CVerticalNavigation* GetVN() const;
};

// The climbing camera of the grab onto the first edge.
class UGloamCameraVNavEntry : public UGloamCameraVNav {
  DECLARE_CLASS(UGloamCameraVNavEntry, UGloamCameraVNav, 0, GloamGame)

public:
  // No transition ran when it became current.
  UBOOL mbActive = FALSE;

  void OnActivate() override;
  void SnapToView(FTPOV& _View) override;
  void SnapToHeroView(FTPOV& _View) override;
  void OnTransitionStarted() override;
  void ComputeRotationOffset(FRotator& _OutRotation, const FTPOV& _View) override;

  // The orbit's targets: the defaults, the azimuth on the side of the grab, the elevation below
  // it for grabs from above.
  void AimAtEntry();
};

// A smart object's outside view: the plain orbit, without collision.
class UGloamCameraSmartObjectDriven : public UGloamCameraThird {
  DECLARE_CLASS(UGloamCameraSmartObjectDriven, UGloamCameraThird, 0, GloamGame)

public:
  // While set the camera selector chooses the smart-object state.
  UBOOL mbActive = FALSE;

  void ResolveCollision(FLOAT /*_DeltaTime*/, FVector& /*_Location*/) override {}

  // The peek set-up aims the view here: the point it looks from, in the hero mesh's frame.
  FVector mTargetOffset;
  // How far ahead of the orbit's centre the view stands now: the orbit's current distance.
  FLOAT GetForwardDistance() const { return mOrbit.Distance.Value; }
};
