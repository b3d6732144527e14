// The first-person cameras: the view sits at a bone of the hero's own mesh and turns with it. The
// family's flavours change the field of view (aiming, rushing), the roll, the eye point (from the
// hero's location instead of a bone) or let the view turn freely (flying).
#pragma once

#include "BlendedValues.h"
#include "Camera/GloamCameraBehavior.h"

class AActor;
class FMatrix;
class UGloamCameraModifier_EventSettings;
class UGloamShakeEvent;

class UGloamCameraFirstPerson : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraFirstPerson, UGloamCameraBehavior, 0, GloamGame)

public:
  UGloamCameraFirstPersonConfig* mFirstPersonConfig = nullptr;
  // The yaw speed of the stance (degrees per second).
  FLOAT mStanceSpeed = 0.f;
  FLOAT mConeCos = 1.f;
  INT mLastHeroYaw = 0;
  // Short-wrapped.
  INT mYawChange = 0;
  FBlendedFloat mRoll;
  FBlendedFloat mFOV;
  // Played on the hero's shake system while the camera is active.
  UGloamShakeEvent* mActivationShake = nullptr;

  void Init(AGloamPlayerController* _PlayerController) override;
  void OnActivate() override;
  void OnDeactivate() override;
  void SnapToView(FTPOV& _View) override;
  void SnapToHeroView(FTPOV& _View) override;
  void ResetState(FTPOV& _View) override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  FLOAT ComputeFOV(FLOAT _DeltaTime, FLOAT _CurrentFOV) override;
  INT ComputeRoll(FLOAT _DeltaTime, INT _CurrentRoll) override;
  void UpdateMotionBlur(FLOAT _DeltaTime) override;
  UBOOL IsFirstPerson() const override { return TRUE; }

  // The camera bone's location plus the eye offset turned by the rotation.
  virtual void ComputeEyeLocation(const FRotator& _Rotation, FVector& _OutLocation, FLOAT _BackOffset);
  virtual void ComputeRotation(FRotator& _OutRotation);
  // The offset turned by the rotation's yaw only (after the pitch curve's height), from the origin.
  virtual void OffsetByYaw(const FVector& _Offset, const FRotator& _Rotation, const FVector& _Origin, FVector& _OutLocation);
  virtual void ResetLocation(FTPOV& _View) { UGloamCameraBehavior::ResetState(_View); }
  virtual FLOAT GetTargetFOV();
  // The eye location moved back by the back offset along the view.
  virtual void ComputeLocation(FLOAT _DeltaTime, const FRotator& _Rotation, FLOAT _BackOffset, FVector& _OutLocation);
  virtual FVector GetEyeOffset() const;

  FLOAT GetFOVValue() const { return mFOV.Value; }
  // The first-person tuning: the family's own config, else the base's when it is one.
  UGloamCameraFirstPersonConfig* GetFirstPersonConfig() const;

  // The motion-blur intensity the family drives and the blur's direction bit.
  FLOAT mBlurIntensity = 0.f;
  UBOOL mbBlurTurnsLeft = FALSE;
  UBOOL mbBlurEnabled = FALSE;
};

class UGloamCameraMarksman : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraMarksman, UGloamCameraFirstPerson, 0, GloamGame)

public:
  UBOOL mbWasAiming = FALSE;
  // Played by the camera's event modifier when the shot leaves the aim.
  UGloamCameraModifier_EventSettings* mEventSettings = nullptr;

  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  FLOAT GetTargetFOV() override;
};

class UGloamCameraMarksmanAim : public UGloamCameraMarksman {
  DECLARE_CLASS(UGloamCameraMarksmanAim, UGloamCameraMarksman, 0, GloamGame)

public:
  // The depth of field's focus on the aimed point (written each frame).
  FLOAT mFocusDistance = 0.f;
  FLOAT mFocusRadius = 0.f;
  FLOAT mBlurAmount = 0.f;
  // The settings' farthest focus and blur (the bow's settings are not here yet).
  FLOAT mMaxFocusDistance = 5000.f;
  FLOAT mMaxBlurAmount = 1.f;

  void UpdateEffects(FLOAT _DeltaTime) override;
};

class UGloamCameraPhantom : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraPhantom, UGloamCameraFirstPerson, 0, GloamGame)
};

class UGloamCameraGloamDefault : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraGloamDefault, UGloamCameraFirstPerson, 0, GloamGame)
};

class UGloamCameraRush : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraRush, UGloamCameraFirstPerson, 0, GloamGame)

public:
  FLOAT mHeroSpeed = 0.f;
  FBlendedFloat mFOVBoost;
  FLOAT mBoostBlendTime = 0.5f;
  // The yaw still to come of the cross-over turn, in degrees (the cross-over writes it).
  FLOAT mPendingCrossOverYaw = 0.f;
  // The hero's speeds between which the blur grows.
  FLOAT mMinBlurSpeed = 0.f;

  void OnActivate() override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  FLOAT ComputeFOV(FLOAT _DeltaTime, FLOAT _CurrentFOV) override;
  void UpdateMotionBlur(FLOAT _DeltaTime) override;
  virtual void ApplyCrossOverYaw(FTPOV& _View);
};

class UGloamCameraGloamDefault2nd : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraGloamDefault2nd, UGloamCameraFirstPerson, 0, GloamGame)

public:
  void ComputeEyeLocation(const FRotator& _Rotation, FVector& _OutLocation, FLOAT _BackOffset) override;
};

class UGloamCameraFlying : public UGloamCameraGloamDefault2nd {
  DECLARE_CLASS(UGloamCameraFlying, UGloamCameraGloamDefault2nd, 0, GloamGame)

public:
  INT mYaw = 0;

  void SnapToView(FTPOV& _View) override;
  void SnapToHeroView(FTPOV& _View) override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void ComputeRotation(FRotator& _OutRotation) override;
};

// The lock-picking view: the eye sits on the camera bone of the lock-picking mesh, exactly, and
// looks the bone's way, whatever the hero does.
class UGloamCameraLockpick : public UGloamCameraFirstPerson {
  DECLARE_CLASS(UGloamCameraLockpick, UGloamCameraFirstPerson, CLASS_Config, GloamGame)

public:
  // The actor that carries the lock-picking mesh (the lock picking sets it).
  AActor* mLockpickObject = nullptr;

  // The lock-pick object's skeletal mesh; null without one.
  USkeletalMeshComponent* GetMesh() const override;
  void ComputeEyeLocation(const FRotator& _Rotation, FVector& _OutLocation, FLOAT _BackOffset) override;
  void ComputeRotation(FRotator& _OutRotation) override;

private:
  // The camera bone's world transform on the current mesh; FALSE without a mesh or the bone.
  UBOOL GetCameraBone(FMatrix& _OutBone) const;
};

// The view rotation of a camera bone: the bone's Z, -X and -Y axes as the view's, the pitch and
// roll negated and the yaw turned half a turn (wrapped into the signed 16-bit range).
FRotator GetLockpickViewRotation(const FMatrix& _Bone);
