// The player's camera: each frame its selector names the camera state the game is in, the state's
// behaviour slot gives the behaviour that works out the point of view, and the result goes to the
// engine's camera cache, the controller's field of view and the hero's animation variables. Game
// code also reads where it sees from, its view-projection matrix and its axes, and starts and stops
// its shakes through its shake modifier.
#pragma once

#include "BlendedValues.h"
#include "GloamMapInfo.h"
#include "UnCamera.h"
#include "UnMatrix.h"

class AEmitter;
class AEmitterCameraLensEffectBase;
class AGloamEmitCameraLensGeneric;
class UDistributionFloat;
class UGloamCameraColorCorrectionSettings;
class UGloamCameraLensSettings;
struct FParticleSysParam;
class AGloamPlayerController;
class UParticleSystem;
class UGloamCameraBehavior;
class UGloamCameraSelector;
class UGloamCameraTransitionManager;
class UGloamCameraTransitionParameters;
class UGloamPostProcessEffectDesc;

class UGloamCameraModifier_CameraShake : public UCameraModifier_CameraShake {
  DECLARE_CLASS(UGloamCameraModifier_CameraShake, UCameraModifier_CameraShake, CLASS_Config, GloamGame)

public:
  // How far the shakes together may move the view in a frame (configuration; the defaults do not
  // bound them).
  FVector mMaxLocationChange = FVector(100000.f, 100000.f, 100000.f);
  FRotator mMaxRotationChange = FRotator(32767, 32767, 32767);
  FLOAT mMaxFOVChange = 180.f;

  // Starts the shake at the scale (the two further factors scale it too).
  virtual void AddShake(UCameraShake* _Shake, FLOAT _Scale, FLOAT _ScaleA = 1.f, FLOAT _ScaleB = 1.f);
  // Stops every running instance of the shake.
  virtual void RemoveShake(UCameraShake* _Shake);
  // The engine's shakes, with their change of the view bounded by the maxima.
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
  // A looping game shake has its oscillation extended before it would blend out.
  void UpdateCameraShake(FLOAT DeltaTime, FCameraShakeInstance& Shake, FTPOV& OutPOV) override;
  // Stops every shake's animation; immediately: the shakes go, else they blend out.
  virtual void StopAllShakes(UBOOL _bImmediately);
  // The shakes the game plays by kind (the bow's shot is kind 2); null for none or a kind out of
  // range.
  UCameraShake* mShakesOfKind[13] = {};
  UCameraShake* GetShakeOfKind(INT _Kind) const { return _Kind >= 0 && _Kind < 13 ? mShakesOfKind[_Kind] : nullptr; }
};

inline constexpr INT GLOAMCAMERA_NumStates = 43;
inline constexpr INT GLOAMCAMERA_NumSlots = 16;
// Events nobody took yet are not kept beyond this many.
inline constexpr INT GLOAMCAMERA_MaxQueuedEvents = 16;
// The behaviour slots the camera knows by number.
inline constexpr INT GLOAMCAMERA_MarksmanSlot = 1;
inline constexpr INT GLOAMCAMERA_VNavSlot = 11;
inline constexpr INT GLOAMCAMERA_SmartObjectDrivenSlot = 14;
inline constexpr INT GLOAMCAMERA_CinematicWideSlot = 14;
// The aspect-constraint owner kinds of the camera's slots.
inline constexpr INT GLOAMCAMERA_AspectFree = 1;
inline constexpr INT GLOAMCAMERA_AspectWide = 2;
// The zoom effect's order in the post-process stack.
inline constexpr INT GLOAMCAMERA_ZoomPriority = 722;

// What a smart object tells the camera as the hero's gaze is let go at once (code 513).
struct FGloamCameraEvent {
  INT mCode = 0;
  FLOAT mBlendTime = 0.f;
  DWORD mFlags = 0;
};

class AGloamCamera : public ACamera {
  DECLARE_CLASS(AGloamCamera, ACamera, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    CAMFLAG_Zoom = 0x1,
    CAMFLAG_Initialised = 0x2,
    CAMFLAG_Debug = 0x4,
    CAMFLAG_Trail = 0x10,
    // A shot may hand its arrow to the follow camera.
    CAMFLAG_ArrowCamera = 0x20,
    CAMFLAG_MatineeCancelled = 0x40,
    CAMFLAG_WasCinematic = 0x80,
    // The level script released the camera to the player; a cut scene takes it back.
    CAMFLAG_Released = 0x100,
  };

  // Nearest distance drawn: the projection's near plane.
  FLOAT mNearClipPlane = 10.f;
  // The eyes' offset from the view target's location (the hero's view location adds it).
  FVector mEyeOffset = FVector(0.f, 0.f, 64.f);

  // Behaviour slot (0-15) of each camera state; a slot outside that range has no behaviour.
  BYTE StateToSlot[GLOAMCAMERA_NumStates] = {};
  BYTE SelectedState = 0;
  // Forced by game code (0: none) until the selector's own answer changes once.
  BYTE ForcedState = 0;
  BYTE mSelectorStateAtForcing = 0;
  AGloamPlayerController* mPlayerController = nullptr;
  FName mTransitionBone;
  INT mHeadBoneIndex = INDEX_NONE;
  // The bone of the hero's mesh the camera-bone queries report, and its index (looked up as the
  // orientation is initialised).
  FName CameraBoneName;
  INT CameraBoneIndex = INDEX_NONE;
  AActor* mBase = nullptr;
  FVector mBaseLocation;
  FRotator mBaseRotation;
  DWORD mCameraFlags = 0;
  // The behaviours by slot, then the current one.
  UGloamCameraBehavior* Behaviors[GLOAMCAMERA_NumSlots + 1] = {};
  FTPOV mPOV;
  UGloamCameraSelector* mSelector = nullptr;
  // Blends the view across state changes.
  UGloamCameraTransitionManager* mTransitionManager = nullptr;
  // Rebuilt from the cached view every frame (zero until the first update): the projection, the
  // camera-to-world (rows right, up, forward, location) and the view-projection.
  FMatrix ProjectionMatrix;
  FMatrix CameraToWorld;
  FMatrix ViewProjection;
  // The field of view without zoom and at full zoom (degrees).
  FLOAT NormalFOV = 90.f;
  FLOAT ZoomedFOV = 45.f;
  // While set the view's field of view is mOverrideFOV (the debug menu's marketing shots).
  BITFIELD mbOverrideFOV : 1 = 0;
  FLOAT mOverrideFOV = 90.f;
  FLOAT mTrailSeconds = 0.f;
  TArray<FVector> mTrailLocations;
  TArray<FVector> mTrailDirections;
  FVector mLocationSpeed;
  FRotator mRotationSpeed;
  FBlendedFloat mYawRate;
  FBlendedFloat mPitchRate;
  FLOAT mFOVSpeed = 0.f;
  // Blend-in and blend-out times and the post-process layers of the zoom.
  UGloamPostProcessEffectDesc* mZoomSettings = nullptr;
  INT mZoomEffectHandle = -1;
  // Nearer than this to the head bone the hero shows its first-person body.
  FLOAT mHeadDistance = 30.f;
  // The behaviour classes of the slots the camera makes at start-up (configuration; empty: none).
  FString mBehaviorClassNames[GLOAMCAMERA_NumSlots];
  // The outdoor lens effect while one is spawned, and the curve that gives its "OutdoorLensSpawn"
  // from the view's pitch (none: 1).
  AGloamEmitCameraLensGeneric* LensEmitter = nullptr;
  UDistributionFloat* LensSpawnCurve = nullptr;
  // The camera's post effects (script-set, may be none) and their effect-manager handles.
  UGloamCameraColorCorrectionSettings* ColorCorrection1 = nullptr;
  UGloamCameraColorCorrectionSettings* ColorCorrection2 = nullptr;
  UGloamCameraLensSettings* LensPostEffect = nullptr;
  INT ColorCorrection1Handle = -1;
  INT ColorCorrection2Handle = -1;
  INT LensPostEffectHandle = -1;

  // The lens effects playing, kept in front of the view.
  TArray<AEmitter*> mCameraLensEffects;

  AGloamCamera();

  // -- Lens effects -------------------------------------------------------------------------------
  // A generic lens emitter with the template, living _LifeSpan seconds (0: until its system ends),
  // added to the lens effects. The engine's spawn is trusted to give one.
  virtual AGloamEmitCameraLensGeneric* SpawnLensEffect(UParticleSystem* _Template, FLOAT _LifeSpan,
                                                       const TArray<FParticleSysParam>* _Parameters);
  // Places the emitter before the view, starts its lens template and keeps it among the lens
  // effects; an emitter held already is left alone unless it allows several instances.
  virtual void AddLensEffectEmitter(AEmitterCameraLensEffectBase* _Emitter, const TArray<FParticleSysParam>* _Parameters);
  void RemoveCameraLensEffect(AEmitter* _Emitter);
  // The newest generic lens emitter still in play; null when none.
  AGloamEmitCameraLensGeneric* GetCameraLensEmitter() const;
  // The outdoor lens effect: the current one stops, the template's (when given) takes its place.
  void SetLensEffect(UParticleSystem* _Template, UDistributionFloat* _SpawnCurve,
                     const TArray<FParticleSysParam>* _Parameters);
  // The map's outdoor lens unless the hero stands in an indoor volume that switches it off.
  void ChooseOutdoorLens();
  // Each frame: the outdoor lens's "OutdoorLensSpawn" from the view's pitch.
  void UpdateOutdoorLensSpawn();
  // -- Post effects -------------------------------------------------------------------------------
  // The colour corrections and the lens post effect blend in (each once while active), and out.
  void AddCameraEffects();
  void RemoveCameraEffects();

  FVector GetViewLocation() const { return CameraCache.POV.Location; }

  // -- View, projection and queries ---------------------------------------------------------------
  // Row-vector convention: a world point p maps to p * M in clip space (x, y, z, w); the far plane
  // is at infinity, the near plane at the near clip distance.
  FMatrix GetViewProjectionMatrix() const { return ViewProjection; }
  // A world point in normalised device coordinates (y up), and in viewport pixels (y down). A
  // point nearer than the near plane keeps the side of the screen it lies on.
  virtual FVector WorldToPixels(const FVector& _Point) const;
  virtual FVector WorldToNormalised(const FVector& _Point) const;
  // The point at the depth beyond the near plane on the view ray through (x, y).
  virtual FVector NormalisedToWorld(const FVector& _Normalised) const;
  virtual FVector PixelsToWorld(const FVector& _Pixels) const;
  virtual FLOAT GetNearPlaneHalfWidth() const;
  // The cached view's axes, rotation and location.
  virtual FVector GetCameraUp() const;
  virtual FVector GetCameraRight() const;
  virtual FVector GetCameraForward() const;
  virtual FRotator GetCachedRotation() const { return CameraCache.POV.Rotation; }
  virtual FVector GetCachedLocation() const { return CameraCache.POV.Location; }
  // The camera bone's axes (turned into the camera's convention), rotation and location; the
  // cached view's without a hero mesh or a camera bone.
  virtual FVector GetCameraBoneUp() const;
  virtual FVector GetCameraBoneRight() const;
  virtual FVector GetCameraBoneForward() const;
  virtual FRotator GetCameraBoneRotation() const;
  virtual FVector GetCameraBoneLocation() const;
  // The view's field of view over NormalFOV, and how far the zoom has gone (0 at NormalFOV, 1 at
  // ZoomedFOV and below).
  FLOAT GetFOVRatio() const;
  FLOAT GetZoomBlend() const;
  BYTE GetCurrentBehaviourKind() const;
  // The three rebuilds of the frame, in this order. A viewport of no size keeps the matrices.
  void UpdateProjection();
  void UpdateCameraToWorld();
  void UpdateViewProjection();
  // The view frustum to 100 units beyond the near plane, in blue, for one frame.
  void DrawViewFrustum() const;
  // The game's shake modifier; null before the camera is set up.
  UGloamCameraModifier_CameraShake* GetGloamShakeModifier() const;
  // After a teleport or a checkpoint load: no shake carries over.
  virtual void ResetCamera();

  // -- Set-up: the selector and the configured behaviours are made for the controller. -----------
  void InitializeFor(APlayerController* PC) override;
  // The camera's modifier of exactly that class; null when it has none.
  UCameraModifier* FindModifierOfClass(UClass* _Class) const;
  // The events waiting for the camera, oldest first; the oldest go once it holds
  // GLOAMCAMERA_MaxQueuedEvents.
  NOT_REFLECTED TArray<FGloamCameraEvent> mQueuedEvents;
  void QueueCameraEvent(const FGloamCameraEvent& _Event);
  // Every behaviour slot without one gets its configured class's behaviour.
  void CreateBehaviors();
  UGloamCameraBehavior* GetCurrentBehavior() const { return Behaviors[GLOAMCAMERA_NumSlots]; }
  // The behaviour of the state's slot; null for a state or a slot out of range.
  UGloamCameraBehavior* GetBehaviorForState(INT _State) const;
  INT GetSlotForState(INT _State) const;

  // -- Script-callable -------------------------------------------------------------------------
  FLOAT GetFOVAngle() const override;
  // The override on (its value starts at the current field of view) or off.
  void SetFOVOverride(UBOOL _bOn);
  // The per-frame update (does nothing until InitCameraOrientation).
  virtual void Update(FLOAT _DeltaTime);
  // The next change is a cut, and the selector leaves the cinematic choices (states 30 and 24)
  // until a level script asks for a transition again.
  void MatineeCancelled() override;
  // The next behaviour change plays these parameters; the forced one plays them even when the
  // behaviour stays (the next update changes state for it).
  void RequestCameraTransition(const UGloamCameraTransitionParameters* _Parameters);
  void ForceCameraTransition(const UGloamCameraTransitionParameters* _Parameters);
  virtual void SetCameraTrace(FLOAT _Seconds);
  void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const override;
  // Points the view, snaps and activates the current behaviour, and starts the updates.
  virtual void InitCameraOrientation(const FRotator& _Rotation);

  // -- Further operations -----------------------------------------------------------------------
  virtual void SetZoom(UBOOL _bOn, UBOOL _bPlayOut);
  UBOOL IsZoomOn() const { return (mCameraFlags & CAMFLAG_Zoom) != 0; }
  // The state's behaviour at once, without a transition.
  virtual void ResetCameraState();
  // The new state's behaviour becomes current, blending from the old one (not on the first
  // change); the viewport's aspect constraints and the stereo override follow the slots.
  virtual void OnCameraStateChanged(FLOAT _DeltaTime, INT _OldState, INT _NewState);

  // The engine's update runs the game's once the camera is initialised; until then (or without
  // any behaviour) the engine's own.
  void UpdateCamera(FLOAT DeltaTime) override;

private:
  // The owning player's viewport size; the engine's resolution for a camera no viewport shows.
  UBOOL GetProjectionViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const;
  // The camera bone's matrix; FALSE without one.
  UBOOL GetCameraBoneMatrix(FMatrix& _OutMatrix) const;
  // The slot's aspect constraint and stereo override, taken off as it is left and put on as it is
  // entered (nothing without the game viewport).
  void LeaveSlotPresentation(INT _Slot);
  void EnterSlotPresentation(INT _Slot);
  void UpdateHeadHiding();
  void UpdateTrail(const FTPOV& _Start, FLOAT _DeltaTime);
  void UpdateSpeeds(const FTPOV& _Last, FLOAT _DeltaTime);
};

// The controller's camera when it is the game's; null otherwise.
class AController;
AGloamCamera* GetGloamCamera(const AController* _Controller);
UGloamCameraModifier_CameraShake* GetGloamCameraShakeModifier(const AController* _Controller);
