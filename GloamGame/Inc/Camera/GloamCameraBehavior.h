// The camera behaviours' common base: one way of looking at the game (first person, third
// person, aiming, cinematic shots, ...). The camera actor keeps them in slots and updates the
// current one each frame through UpdateView, whose order is fixed here: compute the view, post
// update, the camera's modifiers, the collision that pulls the camera towards its pivot, finish.
// A behaviour also owns post-process effects (motion blur, proxy light, an effect set) while it
// is active. Each reads its tuning from a configuration object.
#pragma once

#include "UnCamera.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UAkEvent;
class UCameraAnim;
class UCurve;
class UGloamPostProcessEffectDesc;
class USkeletalMeshComponent;

// The tuning every behaviour reads; subclasses add theirs (data assets: the code only reads them).
class UGloamCameraBehaviorConfig : public UObject {
  DECLARE_CLASS(UGloamCameraBehaviorConfig, UObject, CLASS_Config, GloamGame)

public:
  // Degrees.
  FLOAT FOV = 90.f;
  // The first-person cameras' eye offset, the follow-object camera's view offset.
  FVector ViewOffset;
  // In the hero's rotation frame.
  FVector PivotOffset;
  // Seconds the camera takes to move back out, and in, after a collision.
  FLOAT CollisionBlendOutTime = 0.5f;
  FLOAT CollisionBlendInTime = 0.1f;
  // How far the first-person cameras move the eye back along the view.
  FLOAT BackOffset = 0.f;
};

// The configuration families; each camera family adds its own tuning to its class.
// The base's FOV, view offset and back offset are the first person's FOV, eye offset and back
// offset. Yaw speeds in degrees per second, FOVs in degrees.
class UGloamCameraFirstPersonConfig : public UGloamCameraBehaviorConfig {
  DECLARE_CLASS(UGloamCameraFirstPersonConfig, UGloamCameraBehaviorConfig, 0, GloamGame)

public:
  FLOAT StandingLowYawSpeed = 0.f;
  FLOAT StandingHighYawSpeed = 0.f;
  FLOAT ConeAngle = 0.f;
  // Roll in degrees by the turn rate in degrees per second (optional).
  UCurve* RollCurve = nullptr;
  FLOAT RollBlendTime = 0.f;
  // Scales the roll by the hero's speed (optional).
  UCurve* SpeedCurve = nullptr;
  FLOAT ZoomFOV = 90.f;
  FLOAT CrouchedFOV = 90.f;
  FLOAT CrouchedLowYawSpeed = 0.f;
  FLOAT CrouchedHighYawSpeed = 0.f;
  FLOAT FOVBlendTime = 0.f;
  FLOAT CrouchedCornerLockFOV = 90.f;
  FLOAT CornerLockFOV = 90.f;
  FLOAT CrouchedComponentStateFOV = 90.f;
  FLOAT ComponentStateFOV = 90.f;
  // A turn is sustained (the fast yaw speeds) once the look's yaw has stayed past the cosine of
  // the angle (degrees) for the time (seconds).
  FLOAT TurnAngle = 30.f;
  FLOAT TurnTime = 0.5f;
};
class UGloamCameraRushConfig : public UGloamCameraFirstPersonConfig {
  DECLARE_CLASS(UGloamCameraRushConfig, UGloamCameraFirstPersonConfig, 0, GloamGame)

public:
  // The rush's FOV by the hero's speed (optional).
  UCurve* SpeedToFOVCurve = nullptr;
};
class UGloamCameraCinematicSecondPersonConfig : public UGloamCameraFirstPersonConfig {
  DECLARE_CLASS(UGloamCameraCinematicSecondPersonConfig, UGloamCameraFirstPersonConfig, 0, GloamGame)
};
// The orbit cameras: angles in degrees, speeds in degrees per second at full input, times in
// seconds.
class UGloamCameraThirdPersonConfig : public UGloamCameraBehaviorConfig {
  DECLARE_CLASS(UGloamCameraThirdPersonConfig, UGloamCameraBehaviorConfig, 0, GloamGame)

public:
  enum : DWORD { ORBIT_AzimuthLimited = 0x1, ORBIT_InvertYaw = 0x2 };
  // The orbit's centre above the hero, in the orbit rotation's frame.
  FVector OrbitPivotOffset;
  FLOAT YawSpeed = 90.f;
  FLOAT PitchSpeed = 60.f;
  FLOAT DefaultDistance = 250.f;
  FLOAT DefaultAzimuth = 0.f;
  FLOAT DefaultElevation = 15.f;
  FLOAT MaxElevation = 60.f;
  FLOAT MinElevation = -45.f;
  DWORD OrbitFlags = 0;
  FLOAT MaxAzimuth = 180.f;
  FLOAT MinAzimuth = -180.f;
  FLOAT RotationBlendTime = 0.3f;
  FLOAT OrbitBlendTime = 0.2f;
  FLOAT LocationBlendTime = 0.2f;
  FLOAT FOVBlendTime = 0.5f;
};
// The climbing camera: its rotation offset from the offset input and the elevation curve, and the
// automatic turn that follows the climb once the player stops looking.
class UGloamCameraVNavConfig : public UGloamCameraThirdPersonConfig {
  DECLARE_CLASS(UGloamCameraVNavConfig, UGloamCameraThirdPersonConfig, 0, GloamGame)

public:
  FLOAT OffsetYawGain = 0.f;
  FLOAT OffsetPitchGain = 0.f;
  // Written by the entry camera.
  FLOAT RotationOffsetBlendTime = 0.5f;
  FLOAT SideAzimuth = 45.f;
  FLOAT ClimbUpElevation = -10.f;
  FLOAT ClimbDownElevation = 40.f;
  FLOAT AzimuthGain = 1.f;
  FLOAT ElevationGain = 1.f;
  // Seconds without look input before the camera turns by itself.
  FLOAT AutoTurnDelay = 2.f;
  FLOAT LevelElevation = 15.f;
  FLOAT LedgeLocationBlendTime = 0.3f;
  // Orbit elevation (degrees) to extra pitch of the rotation offset (degrees; optional).
  UCurve* ElevationCurve = nullptr;
  // Added to the pivot's height on claw surfaces and the rope.
  FLOAT ClimbHeightOffset = 0.f;
  FLOAT ExtraDistance = 0.f;
  FLOAT DirectionGain = 1.f;
};
// The camera that follows a flying object (an arrow): times in seconds.
class UGloamCameraFollowObjectConfig : public UGloamCameraBehaviorConfig {
  DECLARE_CLASS(UGloamCameraFollowObjectConfig, UGloamCameraBehaviorConfig, 0, GloamGame)

public:
  // Subtracted from the object's distance to its aimed point before the flight time is counted.
  FLOAT DistanceBias = 0.f;
  // How long the view stays once the flight is over.
  FLOAT HoldTime = 1.f;
  // The flight's slow-motion factor, which also slows the camera animations.
  FLOAT TimeRate = 1.f;
  // The object's roll in rotator units per second.
  FLOAT RollSpeed = 0.f;
  UCameraAnim* CameraAnim = nullptr;
  UCameraAnim* AfterHitCameraAnim = nullptr;
  UAkEvent* StartSound = nullptr;
  UAkEvent* StopSound = nullptr;
  // From the projectile, in its frame: the point the view turns to once it has landed.
  FVector TrailOffset;
  // Nearer than this to his aim point the hero's shots never start the camera.
  FLOAT MinDistance = 0.f;
};

class UGloamCameraMotionBlurSettings : public UObject {
  DECLARE_CLASS(UGloamCameraMotionBlurSettings, UObject, 0, GloamGame)

public:
  UBOOL bEnabled = FALSE;
  FLOAT IntensityScale = 1.f;
  FLOAT Parameters[4] = {0.f, 0.f, 0.f, 0.f};
};

class UGloamCameraProxyLightSettings : public UObject {
  DECLARE_CLASS(UGloamCameraProxyLightSettings, UObject, 0, GloamGame)

public:
  UBOOL bEnabled = FALSE;
  // The "ProxyLight" layer it adds (switched on whatever its flags say).
  FGloamPostProcessProxyLightParams Layer;
};

// One collision probe: a turn of the pivot-to-camera direction and the box swept along it.
struct FGloamCameraCollisionProbe {
  enum : DWORD { PROBE_Hard = 0x1 };
  FRotator RotationOffset;
  FVector Extent;
  // 0-1: how much a hit shortens the view.
  FLOAT Weight = 1.f;
  // PROBE_Hard: a hit snaps the camera in at once.
  DWORD Flags = 0;
};
DECLARE_STRUCT(FGloamCameraCollisionProbe)

// The effects' order in the post-process stack.
inline constexpr INT GLOAMCAMERA_EffectPriority = 384;
inline constexpr INT GLOAMCAMERA_EffectSetPriority = 640;
inline constexpr DWORD GLOAMCAMERA_CameraActorPriority = 896;

class UGloamCameraBehavior : public UObject {
  DECLARE_CLASS(UGloamCameraBehavior, UObject, 0, GloamGame)

public:
  enum : DWORD { UPDATE_Debug = 0x2 };

  UGloamCameraBehaviorConfig* mConfig = nullptr;
  // What kind of view it is (the camera reports it for its current behaviour).
  BYTE mBehaviorKind = 0;
  FName mBoneName;
  INT mBoneIndex = INDEX_NONE;
  USkeletalMeshComponent* mMesh = nullptr;
  AGloamPlayerController* mPlayerController = nullptr;
  FTPOV mResultView;
  // 0-1: the free fraction of the pivot-to-camera distance.
  FLOAT mCollisionRatio = 1.f;
  TArray<FGloamCameraCollisionProbe> mCollisionProbes;
  DWORD mUpdateFlags = 0;
  // Evaluated at the view pitch in degrees (optional).
  UObject* mPitchHeightCurve = nullptr;
  FLOAT mEffectBlendTime = 0.3f;
  UGloamCameraMotionBlurSettings* mMotionBlurSettings = nullptr;
  UGloamCameraProxyLightSettings* mProxyLightSettings = nullptr;
  UGloamPostProcessEffectDesc* mEffectSet = nullptr;
  INT mMotionBlurHandle = -1;
  INT mProxyLightHandle = -1;
  INT mEffectSetHandle = -1;
  INT mCameraActorEffectHandle = -1;

  // Stores the controller; the mesh and the bone index follow.
  virtual void Init(AGloamPlayerController* _PlayerController);
  virtual void OnActivate();
  virtual void OnDeactivate();
  // The hero's location plus the pivot offset turned by the rotation.
  virtual void GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const;
  virtual void SnapToView(FTPOV& _View) { ResetState(_View); }
  virtual void OnTransitionStarted() {}
  // Pulls the location towards the pivot where the probes hit.
  virtual void ResolveCollision(FLOAT _DeltaTime, FVector& _Location);
  virtual void SnapToHeroView(FTPOV& _View) { ResetState(_View); }
  virtual void UpdateView(FLOAT _DeltaTime, FTPOV& _View, UBOOL _bDebug);
  virtual UBOOL IsCinematic() const { return FALSE; }
  virtual UBOOL IsFirstPerson() const { return FALSE; }
  virtual USkeletalMeshComponent* GetMesh() const;
  virtual void ResetState(FTPOV& /*_View*/) {}
  virtual void ComputeView(FLOAT _DeltaTime, FTPOV& _View);
  virtual void PostUpdate(FLOAT _DeltaTime, FTPOV* _Views);
  // The engine camera's modifiers on the working record's third view, a copy of the computed one.
  virtual void ApplyCameraModifiers(FLOAT _DeltaTime, FTPOV* _Views);
  virtual void FinishUpdate(FLOAT /*_DeltaTime*/, FTPOV* /*_Views*/) {}
  virtual FLOAT ComputeFOV(FLOAT /*_DeltaTime*/, FLOAT /*_CurrentFOV*/) { return mConfig ? mConfig->FOV : 90.f; }
  virtual INT ComputeRoll(FLOAT /*_DeltaTime*/, INT /*_CurrentRoll*/) { return 0; }
  virtual void UpdateEffects(FLOAT _DeltaTime);
  virtual void UpdateMotionBlur(FLOAT _DeltaTime);

  AGloamPawn_Hero* GetHero() const;
  void BeginDestroy() override;
};
