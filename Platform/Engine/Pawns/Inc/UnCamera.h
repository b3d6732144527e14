// The player's camera: the actor that works out, every frame, where the player sees from (the
// point of view of its view target, changed by its camera modifiers and camera animations, with
// fades and a blend between view targets), and keeps the result in its camera cache.
//
// Modifiers run in Priority order (lower first) and stop the chain when ModifyCamera answers TRUE.
// Camera shakes are played by the camera's shake modifier (UCameraModifier_CameraShake); camera
// animations by UCameraAnimInst, after the modifiers.
#pragma once

#include "UnActor.h"
#include "UnColor.h"
#include "UnPostProcessSettings.h"

class AController;
class APlayerController;
class ACamera;
class UCameraAnim;
class UCameraAnimInst;

// A point of view: location, rotation and the horizontal field of view in degrees.
struct FTPOV {
  FVector Location;
  FRotator Rotation;
  FLOAT FOV = 90.f;
};
DECLARE_STRUCT(FTPOV)

// The camera's result of the last update, and the game time it was made.
struct FCameraCacheEntry {
  FLOAT TimeStamp = 0.f;
  FTPOV POV;
};
DECLARE_STRUCT(FCameraCacheEntry)

// What the camera looks through: an actor (a pawn, a camera actor, anything), the controller
// that owns it when it is a pawn, and its point of view and aspect ratio of the last update.
struct FTViewTarget {
  AActor* Target = nullptr;
  AController* Controller = nullptr;
  FTPOV POV;
  FLOAT AspectRatio = 1.7777778f;
};
DECLARE_STRUCT(FTViewTarget)

enum EViewTargetBlendFunction : BYTE {
  VTBlend_Linear = 0,
  VTBlend_Cubic = 1,
  VTBlend_EaseIn = 2,
  VTBlend_EaseOut = 3,
  VTBlend_EaseInOut = 4,
  VTBlend_MAX = 5,
};
DECLARE_ENUM(EViewTargetBlendFunction)

// How SetViewTarget moves to the new target: at once (BlendTime 0) or blended over BlendTime.
struct FViewTargetTransitionParams {
  FLOAT BlendTime = 0.f;
  EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
  FLOAT BlendExp = 2.f;
  // The outgoing view stays as it was when the blend began.
  UBOOL bLockOutgoing = FALSE;
};
DECLARE_STRUCT(FViewTargetTransitionParams)


// A placed camera (cinematics, fixed views): a view target with its own field of view and aspect.
class ACameraActor : public AActor {
  DECLARE_CLASS(ACameraActor, AActor, 0, Engine)

public:
  enum : DWORD {
    // Its post-process overrides stay its own: the camera that looks through it takes none.
    CAMACTOR_KeepPostProcess = 0x8,
  };
  FLOAT FOVAngle = 90.f;
  FLOAT AspectRatio = 1.7777778f;
  BITFIELD bConstrainAspectRatio : 1 = 1;
  DWORD CameraActorFlags = 0;
  FPostProcessSettings CamOverridePostProcess;

  ACameraActor();

  // Game additions: the view limits (degrees: pitch minimum, pitch maximum, yaw minimum, yaw
  // maximum) the hero's passive state keeps while the camera is the player's view target.
  FLOAT mViewLimitAngles[4] = {-90.f, 90.f, -180.f, 180.f};
};

// -- Modifiers ----------------------------------------------------------------------------------

class UCameraModifier : public UObject {
  DECLARE_CLASS(UCameraModifier, UObject, 0, Engine)

public:
  ACamera* CameraOwner = nullptr;
  // Lower runs first; an exclusive modifier replaces one of the same priority.
  BYTE Priority = 127;
  BITFIELD bExclusive : 1 = 0;
  BITFIELD bDisabled : 1 = 0;
  // Blending out, then disabled.
  BITFIELD bPendingDisable : 1 = 0;
  // How much of its change applies (0..1), and where the alpha heads.
  FLOAT Alpha = 0.f;
  FLOAT TargetAlpha = 0.f;
  FLOAT AlphaInTime = 0.f;
  FLOAT AlphaOutTime = 0.f;

  // Enters the camera's list (AddCameraModifier); FALSE when it is there already or refused.
  virtual UBOOL Init() { return TRUE; }
  virtual UBOOL AddCameraModifier(ACamera* Camera);
  virtual UBOOL RemoveCameraModifier(ACamera* Camera);
  // Changes the point of view. TRUE stops the modifiers after it. The base updates the alpha.
  virtual UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV);
  // Moves Alpha toward TargetAlpha (1, or 0 while pending disable) over AlphaInTime/AlphaOutTime.
  virtual void UpdateAlpha(ACamera* Camera, FLOAT DeltaTime);
  virtual UBOOL IsDisabled() const { return bDisabled; }
  // Blends out first unless bImmediate.
  virtual void DisableModifier(UBOOL bImmediate = FALSE);
  virtual void EnableModifier();
  virtual void ToggleModifier();
};

// -- Shakes -------------------------------------------------------------------------------------

// A sine oscillation: Amplitude * sin(2 pi Frequency t + InitialOffset).
enum EInitialOscillatorOffset : BYTE {
  EOO_OffsetRandom = 0,
  EOO_OffsetZero = 1,
  EOO_MAX = 2,
};
DECLARE_ENUM(EInitialOscillatorOffset)

struct FFOscillator {
  FLOAT Amplitude = 0.f;
  FLOAT Frequency = 0.f;
  EInitialOscillatorOffset InitialOffset = EOO_OffsetRandom;
};
DECLARE_STRUCT(FFOscillator)

struct FROscillator {
  FFOscillator Pitch;
  FFOscillator Yaw;
  FFOscillator Roll;
};
DECLARE_STRUCT(FROscillator)

struct FVOscillator {
  FFOscillator X;
  FFOscillator Y;
  FFOscillator Z;
};
DECLARE_STRUCT(FVOscillator)

// A shake asset: oscillations of the view (in the camera's frame for the location), and/or a
// camera animation.
class UCameraShake : public UObject {
  DECLARE_CLASS(UCameraShake, UObject, 0, Engine)

public:
  // Only one instance plays at a time (playing it again restarts it).
  BITFIELD bSingleInstance : 1 = 0;
  // Seconds; negative plays until stopped.
  FLOAT OscillationDuration = 0.f;
  FLOAT OscillationBlendInTime = 0.1f;
  FLOAT OscillationBlendOutTime = 0.2f;
  FROscillator RotOscillation;
  FVOscillator LocOscillation;
  FFOscillator FOVOscillation;
  UCameraAnim* Anim = nullptr;
  FLOAT AnimPlayRate = 1.f;
  FLOAT AnimScale = 1.f;
  FLOAT AnimBlendInTime = 0.2f;
  FLOAT AnimBlendOutTime = 0.2f;

  UBOOL HasOscillation() const;
};

// A playing shake.
struct FCameraShakeInstance {
  UCameraShake* SourceShake = nullptr;
  FName SourceShakeName;
  // Seconds of oscillation left; negative plays until stopped.
  FLOAT OscillatorTimeRemaining = 0.f;
  UBOOL bBlendingIn = FALSE;
  FLOAT CurrentBlendInTime = 0.f;
  UBOOL bBlendingOut = FALSE;
  FLOAT CurrentBlendOutTime = 0.f;
  FVector LocSinOffset;
  FVector RotSinOffset;
  FLOAT FOVSinOffset = 0.f;
  FLOAT Scale = 1.f;
  UCameraAnimInst* AnimInst = nullptr;
};
DECLARE_STRUCT(FCameraShakeInstance)

class UCameraModifier_CameraShake : public UCameraModifier {
  DECLARE_CLASS(UCameraModifier_CameraShake, UCameraModifier, 0, Engine)

public:
  TArray<FCameraShakeInstance> ActiveShakes;

  UCameraModifier_CameraShake();

  // Starts a shake at Scale; null shakes and a scale of zero or less do nothing.
  virtual void AddCameraShake(UCameraShake* NewShake, FLOAT Scale);
  // Stops every instance of the shake (its animation too).
  virtual void RemoveCameraShake(UCameraShake* Shake);
  virtual void RemoveAllCameraShakes();
  // One instance's change of the view for this frame (summed into POV), and its clock.
  virtual void UpdateCameraShake(FLOAT DeltaTime, FCameraShakeInstance& Shake, FTPOV& OutPOV);
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;

protected:
  FCameraShakeInstance InitializeShake(UCameraShake* NewShake, FLOAT Scale);
};

// -- Camera animations --------------------------------------------------------------------------

// One key of a camera animation: offsets from the view at Time.
struct FCameraAnimKey {
  FLOAT Time = 0.f;
  FVector LocationOffset;
  FRotator RotationOffset;
  FLOAT FOVOffset = 0.f;
};
DECLARE_STRUCT(FCameraAnimKey)

// Offsets of the view over time, interpolated linearly between keys (in time order).
class UCameraAnim : public UObject {
  DECLARE_CLASS(UCameraAnim, UObject, 0, Engine)

public:
  FLOAT AnimLength = 0.f;
  TArray<FCameraAnimKey> Keys;

  // The offsets at Time (clamped into the animation); zero without keys.
  FCameraAnimKey Evaluate(FLOAT Time) const;
};

class UCameraAnimInst : public UObject {
  DECLARE_CLASS(UCameraAnimInst, UObject, CLASS_Transient, Engine)

public:
  UCameraAnim* CamAnim = nullptr;
  FLOAT CurTime = 0.f;
  FLOAT PlayRate = 1.f;
  FLOAT BasePlayScale = 1.f;
  FLOAT BlendInTime = 0.f;
  FLOAT BlendOutTime = 0.f;
  FLOAT CurBlendInTime = 0.f;
  FLOAT CurBlendOutTime = 0.f;
  FLOAT CurrentBlendWeight = 0.f;
  // Seconds left to play when limited (Duration of Play); zero for the animation's own length.
  FLOAT RemainingTime = 0.f;
  BITFIELD bLooping : 1 = 0;
  BITFIELD bFinished : 1 = 1;
  BITFIELD bBlendingIn : 1 = 0;
  BITFIELD bBlendingOut : 1 = 0;

  void Play(UCameraAnim* Anim, FLOAT InRate, FLOAT InScale, FLOAT InBlendInTime, FLOAT InBlendOutTime, UBOOL bInLoop,
            UBOOL bRandomStartTime, FLOAT Duration = 0.f);
  // Blends out first unless bImmediate.
  void Stop(UBOOL bImmediate = FALSE);
  void AdvanceAnim(FLOAT DeltaTime);
  // Adds this frame's offsets, weighted, to the view.
  void ApplyToView(FTPOV& InOutPOV) const;
};

// -- The camera ---------------------------------------------------------------------------------

class ACamera : public AActor {
  DECLARE_CLASS(ACamera, AActor, CLASS_Config, Engine)

public:
  APlayerController* PCOwner = nullptr;
  FName CameraStyle;
  FLOAT DefaultFOV = 90.f;
  // While set, GetFOVAngle answers LockedFOV.
  BITFIELD bLockedFOV : 1 = 0;
  FLOAT LockedFOV = 0.f;
  // The views are letterboxed to this aspect ratio (width / height) while set.
  BITFIELD bConstrainAspectRatio : 1 = 0;
  FLOAT ConstrainedAspectRatio = 1.7777778f;
  FLOAT DefaultAspectRatio = 1.7777778f;
  // A fade of the view toward FadeColor: FadeAmount now, from FadeAlpha.X to .Y over FadeTime.
  BITFIELD bEnableFading : 1 = 0;
  FColor FadeColor;
  FLOAT FadeAmount = 0.f;
  FVector2D FadeAlpha;
  FLOAT FadeTime = 0.f;
  FLOAT FadeTimeRemaining = 0.f;

  FCameraCacheEntry CameraCache;
  // What a camera actor it looks through overrides of the post-process.
  FPostProcessSettings CamOverridePostProcess;
  FTViewTarget ViewTarget;
  // The target being blended to, and the blend.
  FTViewTarget PendingViewTarget;
  FLOAT BlendTimeToGo = 0.f;
  FViewTargetTransitionParams BlendParams;

  TArray<UCameraModifier*> ModifierList;
  UCameraModifier_CameraShake* CameraShakeCamMod = nullptr;
  UClass* CameraShakeCamModClass = nullptr;
  // Camera animations playing, and finished instances kept for reuse.
  TArray<UCameraAnimInst*> ActiveAnims;
  TArray<UCameraAnimInst*> FreeAnims;

  ACamera();

  // -- Set-up -----------------------------------------------------------------------------------
  // Becomes PC's camera: owner, the shake modifier, the controller's view target.
  virtual void InitializeFor(APlayerController* PC);
  void PostBeginPlay() override;
  // The camera updates in its own tick, after the pawns moved.
  void TickSpecial(FLOAT DeltaSeconds) override;

  // -- Each frame -------------------------------------------------------------------------------
  // Works out this frame's point of view and fills the camera cache; the camera actor moves there.
  virtual void UpdateCamera(FLOAT DeltaTime);
  // The point of view of OutVT's target, written into OutVT.POV (modifiers not yet applied).
  virtual void UpdateViewTarget(FTViewTarget& OutVT, FLOAT DeltaTime);
  // The modifiers in order, then the camera animations.
  virtual void ApplyCameraModifiers(FLOAT DeltaTime, FTPOV& OutPOV);
  virtual void FillCameraCache(const FTPOV& NewPOV);
  // A cinematic (matinee) that drove the camera was cancelled.
  virtual void MatineeCancelled() {}

  // -- View -------------------------------------------------------------------------------------
  virtual FLOAT GetFOVAngle() const;
  virtual void SetFOV(FLOAT NewFOV);
  virtual void UnlockFOV() { bLockedFOV = 0; }
  virtual void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;
  // Looks through NewTarget from now on (its owner when null); blended when TransitionParams say.
  virtual void SetViewTarget(AActor* NewTarget, const FViewTargetTransitionParams& TransitionParams = {});
  AActor* GetViewTarget() const { return ViewTarget.Target; }

  // -- Fading -----------------------------------------------------------------------------------
  // Fades from FromAlpha to ToAlpha over Time seconds (at once when 0).
  void StartFade(const FColor& Color, FLOAT FromAlpha, FLOAT ToAlpha, FLOAT Time);
  void StopFade();

  // -- Modifiers --------------------------------------------------------------------------------
  UCameraModifier* CreateCameraModifier(UClass* ModifierClass);
  // Inserts by priority (after those of the same priority); an exclusive one takes the place of
  // the modifier of its priority. FALSE when it is listed already.
  UBOOL AddCameraModifier(UCameraModifier* Modifier);
  UBOOL RemoveCameraModifier(UCameraModifier* Modifier);
  UBOOL FindCameraModifier(const UCameraModifier* Modifier) const {
    return ModifierList.ContainsItem(const_cast<UCameraModifier*>(Modifier));
  }
  void ClearCameraModifiers();

  // -- Shakes and animations --------------------------------------------------------------------
  void PlayCameraShake(UCameraShake* Shake, FLOAT Scale);
  void StopCameraShake(UCameraShake* Shake);
  void StopAllCameraShakes();
  // Null when Anim is null.
  UCameraAnimInst* PlayCameraAnim(UCameraAnim* Anim, FLOAT Rate = 1.f, FLOAT Scale = 1.f, FLOAT BlendInTime = 0.f,
                                  FLOAT BlendOutTime = 0.f, UBOOL bLoop = FALSE, UBOOL bRandomStartTime = FALSE,
                                  FLOAT Duration = 0.f);
  void StopAllCameraAnimsByType(UCameraAnim* Anim, UBOOL bImmediate = FALSE);
  void StopAllCameraAnims(UBOOL bImmediate = FALSE);

protected:
  // Blend weight for the pending view target: 0 at the start, 1 when done.
  FLOAT GetBlendAlpha() const;
  void UpdateFade(FLOAT DeltaTime);
  void UpdateCameraAnims(FLOAT DeltaTime, FTPOV& OutPOV);
};
