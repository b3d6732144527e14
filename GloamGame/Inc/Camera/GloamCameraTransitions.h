// Camera transitions: when the camera state changes, the view blends from the old behaviour's view
// to the new behaviour's live view instead of jumping. The manager picks parameters for the pair of
// states from the settings asset, activates the new behaviour and runs one of its reusable
// transition objects (by curves, by speed, self-timed, or orbiting the hero's head).
#pragma once

#include "BlendedValues.h"
#include "UnCamera.h"
#include "UnObject.h"

class AGloamCamera;
class AGloamPawn_Hero;
class UCurve;
class UGloamCameraBehavior;
class UGloamCameraDOFSettings;
class UGloamCameraTransitionParameters;

// The transition kinds by their index in the manager.
inline constexpr BYTE GLOAMTRANSITION_Curve = 0;
inline constexpr BYTE GLOAMTRANSITION_SpeedBased = 1;
inline constexpr BYTE GLOAMTRANSITION_Timeless = 2;
inline constexpr BYTE GLOAMTRANSITION_Spherical = 3;
inline constexpr INT GLOAMTRANSITION_NumTypes = 4;

class UGloamCameraTransitionParameters : public UObject {
  DECLARE_CLASS(UGloamCameraTransitionParameters, UObject, 0, GloamGame)

public:
  enum : DWORD {
    TRANSFLAG_DurationEditable = 0x1,
    TRANSFLAG_HeroOrientation = 0x2,
    TRANSFLAG_RelativeOffset = 0x4,
    TRANSFLAG_CurvesEditable = 0x8,
    TRANSFLAG_Continue = 0x10,
    TRANSFLAG_StoreAsOverride = 0x20,
  };
  enum : BYTE { ROTATION_ResetHero = 0, ROTATION_HandToHero = 1 };

  BYTE TransitionType = GLOAMTRANSITION_SpeedBased;
  // 0: the hero's rotation control restarts over the duration; 1: it takes the camera-hero
  // difference; other: the hero is left alone.
  BYTE RotationMode = 2;
  DWORD Flags = TRANSFLAG_DurationEditable;
  FLOAT Duration = 0.5f;
  // The spherical kind reads them as distance, azimuth and elevation.
  UCurve* LocationCurve = nullptr;
  UCurve* RotationCurve = nullptr;
  UCurve* FOVCurve = nullptr;

  // Keeps the editable-field flags in step with the kind.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void ApplyTypeEditRule();
};

struct FGloamCameraTransitionTo {
  // 0: any state.
  BYTE ToState = 0;
  UGloamCameraTransitionParameters* Parameters = nullptr;
};
DECLARE_STRUCT(FGloamCameraTransitionTo)

struct FGloamCameraTransitionFrom {
  BYTE FromState = 0;
  TArray<FGloamCameraTransitionTo> Transitions;
};
DECLARE_STRUCT(FGloamCameraTransitionFrom)

class UGloamCameraTransitionSettings : public UObject {
  DECLARE_CLASS(UGloamCameraTransitionSettings, UObject, 0, GloamGame)

public:
  TArray<FGloamCameraTransitionFrom> Table;
  // Nearer than this to the head bone the hero shows its first-person body.
  FLOAT HeadDistance = 30.f;
  // Degrees of yaw between the two views above which the change is a cut.
  FLOAT CutAngle = 180.f;
};

class UGloamCameraTransition : public UObject {
  DECLARE_CLASS(UGloamCameraTransition, UObject, 0, GloamGame)

public:
  enum : BYTE { PHASE_Idle = 0, PHASE_Initialised = 1, PHASE_Started = 2 };
  enum : DWORD { TRANSITION_Relative = 0x1 };

  // The camera it blends for (its speeds, its hero).
  AGloamCamera* mCamera = nullptr;
  BYTE mPhase = PHASE_Idle;
  FLOAT mDuration = 0.f;
  FLOAT mElapsed = 0.f;
  FVector mLocationOffset;
  FRotator mRotationOffset;
  // The source location in the hero's frame.
  FVector mRelativeOffset;
  DWORD mTransitionFlags = 0;
  FLOAT mAlpha = 0.f;

  virtual UBOOL IsActive() const { return mPhase != PHASE_Idle && mDuration > 0.f; }
  virtual void Init(const UGloamCameraTransitionParameters* _Parameters);
  virtual void BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target);
  virtual void Update(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target, FTPOV& _OutView, const FVector& _Anchor);
  virtual FLOAT ComputeAlpha();
  virtual void Stop();

  UBOOL IsRelative() const { return (mTransitionFlags & TRANSITION_Relative) != 0; }
  AGloamPawn_Hero* GetHero() const;

protected:
  // Time passes: elapsed, alpha, and the stop once the duration is reached.
  void Advance(FLOAT _DeltaTime);
};

class UGloamCameraTransitionCurve : public UGloamCameraTransition {
  DECLARE_CLASS(UGloamCameraTransitionCurve, UGloamCameraTransition, 0, GloamGame)

public:
  UCurve* mLocationCurve = nullptr;
  UCurve* mRotationCurve = nullptr;
  UCurve* mFOVCurve = nullptr;
  FVector mStartLocation;

  void Init(const UGloamCameraTransitionParameters* _Parameters) override;
  void BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) override;
  void Update(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target, FTPOV& _OutView, const FVector& _Anchor) override;
  void Stop() override;
};

class UGloamCameraTransitionSpeedBased : public UGloamCameraTransition {
  DECLARE_CLASS(UGloamCameraTransitionSpeedBased, UGloamCameraTransition, 0, GloamGame)

public:
  FTPOV mLastTarget;
  FBlendedVector mLocation;
  FBlendedRotator mRotation;
  FBlendedFloat mFOV;

  void BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) override;
  void Update(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target, FTPOV& _OutView, const FVector& _Anchor) override;
};

// Picks its own duration from how far the two views lie apart.
class UGloamCameraTransitionTimeless : public UGloamCameraTransitionSpeedBased {
  DECLARE_CLASS(UGloamCameraTransitionTimeless, UGloamCameraTransitionSpeedBased, 0, GloamGame)

public:
  static FLOAT ComputeDuration(const FTPOV& _Source, const FTPOV& _Target);
  void BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) override;
};

// Distance, azimuth and elevation (degrees) around a pivot, in the frame of a yaw; azimuth 0 lies
// behind the pivot, +90 to its right, 180 straight ahead.
struct FGloamSphericalCoords {
  FLOAT Distance = 0.f;
  FLOAT Azimuth = 0.f;
  FLOAT Elevation = 0.f;

  FVector ToPoint(const FVector& _Pivot, INT _Yaw) const;
};

// The point's coordinates round the centre in the frame of the rotation's yaw. Within a unit of the
// centre distance and azimuth are 0 and the elevation is that of the point seen from the tip of the
// rotation's unit direction (0 when the point is that tip).
FGloamSphericalCoords ToSphericalCoords(const FVector& _Point, const FVector& _Centre, const FRotator& _Rotation);

// Orbits from the source view to the target around the hero's head: the distance moves first,
// then the angles.
class UGloamCameraTransitionSpherical : public UGloamCameraTransitionSpeedBased {
  DECLARE_CLASS(UGloamCameraTransitionSpherical, UGloamCameraTransitionSpeedBased, 0, GloamGame)

public:
  INT mHeadBoneIndex = INDEX_NONE;
  UBOOL mbIntoFirstPerson = FALSE;
  // Fraction of the duration after which a move out of first person aims at the target angles.
  FLOAT mFirstPersonThreshold = 0.5f;
  FBlendedFloat mSphericalDistance;
  FBlendedFloat mSphericalAzimuth;
  FBlendedFloat mSphericalElevation;
  FGloamSphericalCoords mStartCoords;
  FBlendedVector mPivot;
  UCurve* mDistanceCurve = nullptr;
  UCurve* mAzimuthCurve = nullptr;
  UCurve* mElevationCurve = nullptr;
  // Added to the height when leaving first person (optional).
  UCurve* mHeightCurve = nullptr;
  FLOAT mLastTargetFOV = 0.f;
  // The simple depth of field a return into first person fades in (content; may be none), and its
  // effect handle while it runs.
  UGloamCameraDOFSettings* DOFSettings = nullptr;
  INT DOFHandle = -1;

  void Init(const UGloamCameraTransitionParameters* _Parameters) override;
  void BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) override;
  void Update(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target, FTPOV& _OutView, const FVector& _Anchor) override;
  void Stop() override;

  // The hero's head plus a little along its facing; the hero's location without a head bone.
  FVector ComputePivot();
  // The frame whose yaw the coordinates are taken in: the hero's rotation.
  FRotator ComputeFrameRotation();
};

class UGloamCameraTransitionManager : public UObject {
  DECLARE_CLASS(UGloamCameraTransitionManager, UObject, 0, GloamGame)

public:
  enum : DWORD { MANAGER_OverrideArmed = 0x1, MANAGER_OverrideForced = 0x2 };

  AGloamCamera* mCamera = nullptr;
  UGloamCameraTransitionSettings* mSettings = nullptr;
  DWORD mManagerFlags = 0;
  UGloamCameraTransitionParameters* mOverrideParameters = nullptr;
  UGloamCameraTransition* mCurrentTransition = nullptr;
  UGloamCameraTransition* mTransitions[GLOAMTRANSITION_NumTypes] = {};
  FTPOV mSourceView;
  FTPOV mTargetView;
  UGloamCameraBehavior* mSourceBehavior = nullptr;
  UGloamCameraBehavior* mTargetBehavior = nullptr;

  // Finds the settings asset (when not set already), makes the override object and a transition
  // object for every kind that has none.
  void Init(AGloamCamera* _Camera);
  UGloamCameraTransitionParameters* FindTransitionParameters(BYTE _FromState, BYTE _ToState) const;
  // FALSE when the parameters asked to be kept for the next change: nothing changed now.
  UBOOL StartTransition(FLOAT _DeltaTime, const FTPOV& _View, BYTE _FromState, UGloamCameraBehavior* _FromBehavior,
                        BYTE _ToState, UGloamCameraBehavior* _ToBehavior);
  void UpdateTransition(FLOAT _DeltaTime, FTPOV& _View, UBOOL _bDebug, const FVector& _Anchor);
  void SetOverrideParameters(const UGloamCameraTransitionParameters* _Parameters, UBOOL _bForced);
  UBOOL IsChangePending() const { return (mManagerFlags & MANAGER_OverrideForced) != 0; }
  UBOOL IsTransitionActive() const { return mCurrentTransition && mCurrentTransition->IsActive(); }
};
