// The behaviours that take their view from elsewhere: a camera bone animated in the hero's mesh
// (take-downs, scripted moves), an engine camera actor or a cinematic insert placed by a level,
// a flying object such as an arrow, or a fixed spot above the hero.
#pragma once

#include "Camera/GloamCameraBehavior.h"

class UCameraAnimInst;
class UGloamCameraFollowObjectConfig;

class UGloamCameraAnimGeneric : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraAnimGeneric, UGloamCameraBehavior, 0, GloamGame)

public:
  FName mCameraBoneName = FName(TEXT("Bone-Camera"));
  INT mCameraBoneIndex = INDEX_NONE;
  INT mHeadBoneIndex = INDEX_NONE;
  // The camera's location less the camera bone's at activation.
  FVector mStartOffset;
  FLOAT mStartFOV = 90.f;
  FLOAT mBlendWeight = 0.f;

  void OnActivate() override;
  void OnDeactivate() override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const override;
  // The bone's world location and its Z axis turned into a view rotation; FALSE without the bone.
  UBOOL GetCameraBone(FVector& _OutLocation, FRotator& _OutRotation) const;
};

// Looking around breaks out of the animation.
class UGloamCameraAnimBreakable : public UGloamCameraAnimGeneric {
  DECLARE_CLASS(UGloamCameraAnimBreakable, UGloamCameraAnimGeneric, 0, GloamGame)

public:
  FLOAT mLookTimer = 0.f;

  void OnDeactivate() override;
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
};

// The camera state the breakable animation camera forces once the player looks around.
inline constexpr BYTE GLOAMCAMERA_LookBreakState = 7;
inline constexpr FLOAT GLOAMCAMERA_LookBreakTime = 0.1f;

class UGloamCameraCinematicCamActor : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraCinematicCamActor, UGloamCameraBehavior, 0, GloamGame)

public:
  // Not read by the camera; the passive move copies values of it.
  UGloamCameraFirstPersonConfig* mSecondConfig = nullptr;

  UBOOL IsCinematic() const override { return TRUE; }
  void ResolveCollision(FLOAT /*_DeltaTime*/, FVector& /*_Location*/) override {}
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
};

// A cinematic insert: the camera actor's view placed where the running insert is.
class UGloamCameraCinematicVerozada : public UGloamCameraCinematicCamActor {
  DECLARE_CLASS(UGloamCameraCinematicVerozada, UGloamCameraCinematicCamActor, 0, GloamGame)

public:
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
};

class UGloamCameraFollowObject : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraFollowObject, UGloamCameraBehavior, 0, GloamGame)

public:
  enum : BYTE { PHASE_Flying = 0, PHASE_Hold = 1, PHASE_Start = 2, PHASE_Landing = 3 };

  UGloamCameraFollowObjectConfig* mFollowConfig = nullptr;
  // What it follows: set by the caller, else the marksman's last arrow at activation.
  AActor* mFollowedActor = nullptr;
  FLOAT mTimeScale = 1.f;
  FLOAT mRemainingTime = 0.f;
  BYTE mPhase = PHASE_Hold;
  UCameraAnimInst* mCameraAnim = nullptr;
  FTPOV mLastView;

  void OnActivate() override;
  void OnDeactivate() override;
  void ResolveCollision(FLOAT /*_DeltaTime*/, FVector& /*_Location*/) override {}
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const override;
  // The selector leaves the camera once the hold after the flight is over.
  UBOOL IsFinished() const { return mPhase == PHASE_Hold && !(mRemainingTime > 0.f); }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  UBOOL IsFollowedAlive() const;
  void LookAtObject(FTPOV& _View) const;
  void StartSlowMotion();
  void EndSlowMotion();
  void EndFlight();
};

// A fixed view above the hero.
class UGloamCameraSentinel : public UGloamCameraBehavior {
  DECLARE_CLASS(UGloamCameraSentinel, UGloamCameraBehavior, 0, GloamGame)

public:
  void ComputeView(FLOAT _DeltaTime, FTPOV& _View) override;
  void SnapToView(FTPOV& _View) override { ComputeView(0.f, _View); }
  void SnapToHeroView(FTPOV& _View) override { ComputeView(0.f, _View); }
};

inline constexpr FLOAT GLOAMCAMERA_SentinelHeight = 110.f;
inline constexpr FLOAT GLOAMCAMERA_SentinelFOV = 70.f;
