/*
 * Runs one camera behaviour for the player. UpdateView is the per-frame path: ComputeView makes
 * the view, PostUpdate keeps motion blur in step with its settings, the camera modifiers run on a
 * copy, and ResolveCollision pulls the view towards the pivot before the modifiers' change is
 * added back. Init has to store the player controller first, since the hero, the mesh and the
 * pivot are reached through it. OnActivate and OnDeactivate bracket the time in use and handle the
 * post-process effects through stored handles, while mCollisionRatio carries the collision state
 * from frame to frame.
 */
#include "Camera/GloamCameraBehavior.h"

#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamDebugDraw.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "AkSoundAssets.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnCurve.h"
#include "UnCoreGlobals.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

#include <cmath>

// Tuning values open to the editor. The behaviour reads them through mConfig and accepts a null
// config, which then means no pivot offset and no collision blend times.
IMPLEMENT_CLASS(UGloamCameraBehaviorConfig) {
  CONFIG(Engine);
  PROPERTY(FOV, CPF_Edit);
  PROPERTY(ViewOffset, CPF_Edit);
  // Turned by the rotation passed to GetPivotLocation, so with the hero's rotation it is an offset
  // in the hero's own space.
  PROPERTY(PivotOffset, CPF_Edit);
  // Blend time for the camera moving back out once the way is clear.
  PROPERTY(CollisionBlendOutTime, CPF_Edit);
  // Blend time for being pulled in by soft probes; hard probes snap and do not use it.
  PROPERTY(CollisionBlendInTime, CPF_Edit);
  PROPERTY(BackOffset, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraFirstPersonConfig) {
  PROPERTY(StandingLowYawSpeed, CPF_Edit);
  PROPERTY(StandingHighYawSpeed, CPF_Edit);
  PROPERTY(ConeAngle, CPF_Edit);
  PROPERTY(RollCurve, CPF_Edit);
  PROPERTY(RollBlendTime, CPF_Edit);
  PROPERTY(SpeedCurve, CPF_Edit);
  PROPERTY(ZoomFOV, CPF_Edit);
  PROPERTY(CrouchedFOV, CPF_Edit);
  PROPERTY(CrouchedLowYawSpeed, CPF_Edit);
  PROPERTY(CrouchedHighYawSpeed, CPF_Edit);
  PROPERTY(FOVBlendTime, CPF_Edit);
  PROPERTY(CrouchedCornerLockFOV, CPF_Edit);
  PROPERTY(CornerLockFOV, CPF_Edit);
  PROPERTY(CrouchedComponentStateFOV, CPF_Edit);
  PROPERTY(ComponentStateFOV, CPF_Edit);
  PROPERTY(TurnAngle, CPF_Edit);
  PROPERTY(TurnTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraRushConfig) { PROPERTY(SpeedToFOVCurve, CPF_Edit); }
IMPLEMENT_CLASS(UGloamCameraCinematicSecondPersonConfig) {}
IMPLEMENT_CLASS(UGloamCameraThirdPersonConfig) {
  PROPERTY(OrbitPivotOffset, CPF_Edit);
  PROPERTY(YawSpeed, CPF_Edit);
  PROPERTY(PitchSpeed, CPF_Edit);
  PROPERTY(DefaultDistance, CPF_Edit);
  PROPERTY(DefaultAzimuth, CPF_Edit);
  PROPERTY(DefaultElevation, CPF_Edit);
  PROPERTY(MaxElevation, CPF_Edit);
  PROPERTY(MinElevation, CPF_Edit);
  PROPERTY_INT(OrbitFlags, CPF_Edit);
  PROPERTY(MaxAzimuth, CPF_Edit);
  PROPERTY(MinAzimuth, CPF_Edit);
  PROPERTY(RotationBlendTime, CPF_Edit);
  PROPERTY(OrbitBlendTime, CPF_Edit);
  PROPERTY(LocationBlendTime, CPF_Edit);
  PROPERTY(FOVBlendTime, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraVNavConfig) {
  PROPERTY(OffsetYawGain, CPF_Edit);
  PROPERTY(OffsetPitchGain, CPF_Edit);
  PROPERTY(RotationOffsetBlendTime, CPF_Edit);
  PROPERTY(SideAzimuth, CPF_Edit);
  PROPERTY(ClimbUpElevation, CPF_Edit);
  PROPERTY(ClimbDownElevation, CPF_Edit);
  PROPERTY(AzimuthGain, CPF_Edit);
  PROPERTY(ElevationGain, CPF_Edit);
  PROPERTY(AutoTurnDelay, CPF_Edit);
  PROPERTY(LevelElevation, CPF_Edit);
  PROPERTY(LedgeLocationBlendTime, CPF_Edit);
  PROPERTY(ElevationCurve, CPF_Edit);
  PROPERTY(ClimbHeightOffset, CPF_Edit);
  PROPERTY(ExtraDistance, CPF_Edit);
  PROPERTY(DirectionGain, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraFollowObjectConfig) {
  // Taken off the distance to the aimed point, so the estimated flight ends that much short of it.
  PROPERTY(DistanceBias, CPF_Edit);
  PROPERTY(HoldTime, CPF_Edit);
  // Factor on the passage of time during the flight: 0.2 means a fifth of normal speed.
  PROPERTY(TimeRate, CPF_Edit);
  // In rotator units per second, with 65536 units to a full turn.
  PROPERTY(RollSpeed, CPF_Edit);
  PROPERTY(CameraAnim, CPF_Edit);
  PROPERTY(AfterHitCameraAnim, CPF_Edit);
  PROPERTY(StartSound, CPF_Edit);
  PROPERTY(StopSound, CPF_Edit);
  PROPERTY(TrailOffset, CPF_Edit);
  PROPERTY(MinDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraMotionBlurSettings) {
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY(IntensityScale, CPF_Edit);
  PROPERTY(Parameters, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraProxyLightSettings) {
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY(Layer, CPF_Edit);
}

// One trace of the collision test, sent from the pivot along the camera's direction turned by
// RotationOffset.
IMPLEMENT_STRUCT(FGloamCameraCollisionProbe, GloamGame) {
  PROPERTY(RotationOffset, CPF_Edit);
  PROPERTY(Extent, CPF_Edit);
  // How strongly a hit counts: 1 takes the hit distance as it is, 0 turns it into the full
  // distance.
  PROPERTY(Weight, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraBehavior) {
  PROPERTY(mConfig, CPF_Edit);
  PROPERTY(mBehaviorKind, CPF_Edit);
  PROPERTY(mBoneName, CPF_Edit);
  // Derived from mBoneName and the current mesh, so it is not saved but looked up again by Init
  // and OnActivate.
  PROPERTY(mBoneIndex, CPF_Transient);
  PROPERTY(mMesh, CPF_Transient);
  PROPERTY(mPlayerController, CPF_Transient);
  PROPERTY(mResultView, CPF_Transient);
  PROPERTY(mCollisionRatio, CPF_Transient);
  PROPERTY(mCollisionProbes, CPF_Edit);
  PROPERTY(mPitchHeightCurve, CPF_Edit);
  PROPERTY(mEffectBlendTime, CPF_Edit);
  PROPERTY(mMotionBlurSettings, CPF_Edit);
  PROPERTY(mProxyLightSettings, CPF_Edit);
  PROPERTY(mEffectSet, CPF_Edit);
  // The handles refer to effects in the running manager, so they are not saved either; a negative
  // handle means no effect is held.
  PROPERTY(mMotionBlurHandle, CPF_Transient);
  PROPERTY(mProxyLightHandle, CPF_Transient);
  PROPERTY(mEffectSetHandle, CPF_Transient);
  PROPERTY(mCameraActorEffectHandle, CPF_Transient);
}

namespace {

// A blend step towards a target: dt/(T/6 + dt), 0 when nothing can move (no time passed, or a
// step that is not a number), 1 when the blend has no time.
FLOAT BlendStep(FLOAT _DeltaTime, FLOAT _BlendTime) {
  // The negated test also catches a NaN time, which a plain "less than or equal to zero" test
  // would let through.
  if (!(_DeltaTime > 0.f)) return 0.f;
  // With a blend time of 0.6 and a frame of 0.1 this is 0.1 + 0.1, so the step covers half of the
  // remaining way. With no blend time only the frame time is left and the step is 1.
  const FLOAT Denominator = (_BlendTime > 0.f ? _BlendTime / 6.f : 0.f) + _DeltaTime;
  const FLOAT Step = _DeltaTime / Denominator;
  // Step == Step is false only for NaN, which an infinite frame time would give as infinity over
  // infinity.
  return Step == Step ? (Step > 1.f ? 1.f : Step) : 0.f;
}

void RefreshMeshAndBone(UGloamCameraBehavior& _Behavior) {
  USkeletalMeshComponent* Mesh = _Behavior.GetMesh();
  // With no mesh the previous mesh and bone index stay as they were, whereas Init clears them.
  if (!Mesh) return;
  _Behavior.mMesh = Mesh;
  _Behavior.mBoneIndex = Mesh->MatchRefBone(_Behavior.mBoneName);
}

}  // namespace

AGloamPawn_Hero* UGloamCameraBehavior::GetHero() const {
  return mPlayerController ? mPlayerController->GetHero() : nullptr;
}

USkeletalMeshComponent* UGloamCameraBehavior::GetMesh() const {
  const AGloamPawn_Hero* Hero = GetHero();
  return Hero ? Hero->Mesh : nullptr;
}

void UGloamCameraBehavior::Init(AGloamPlayerController* _PlayerController) {
  // Stored before anything else, because GetMesh reaches the mesh through the controller and its
  // hero.
  mPlayerController = _PlayerController;
  mMesh = GetMesh();
  mBoneIndex = mMesh ? mMesh->MatchRefBone(mBoneName) : INDEX_NONE;
}

// Gives the point that collision pulls the camera towards. Subclasses override it to tie the
// camera to something other than the hero, and ResolveCollision picks that up without further
// changes.
void UGloamCameraBehavior::GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const {
  const AGloamPawn_Hero* Hero = GetHero();
  const FVector Base = Hero ? Hero->Location : FVector();
  const FVector Offset = mConfig ? FRotationMatrix(_Rotation).TransformNormal(mConfig->PivotOffset) : FVector();
  _OutLocation = Base + Offset;
}

// Shortens the line from the pivot to the camera so that it stops before blocking geometry. The
// probes yield a wanted fraction of the full length, and mCollisionRatio moves towards it over
// several frames or jumps to it. The direction from pivot to camera is never changed, only the
// distance.
void UGloamCameraBehavior::ResolveCollision(FLOAT _DeltaTime, FVector& _Location) {
  AGloamPawn_Hero* Hero = GetHero();
  const FRotator HeroRotation = Hero ? Hero->Rotation : FRotator();
  FVector Pivot;
  GetPivotLocation(HeroRotation, Pivot);
  const FVector Offset = _Location - Pivot;
  const FLOAT Length = Offset.Size();
  const FRotator Direction = Offset.Rotation();

  FLOAT Free = 1.f;
  // Both start at the current ratio, so if no probe of a kind hits, its "less than Ratio" test
  // below fails and that kind has no effect.
  FLOAT Hard = mCollisionRatio;
  FLOAT Soft = mCollisionRatio;
  UWorld* World = Hero ? Hero->GetWorld() : GWorld;
  // A camera sitting on the pivot has no direction to trace along. Free then stays 1 and the ratio
  // recovers as if nothing were hit.
  if (World && Length > 0.f) {
    for (const FGloamCameraCollisionProbe& Probe : mCollisionProbes) {
      const FRotator ProbeDirection = Direction + Probe.RotationOffset;
      const FVector End = Pivot + ProbeDirection.Vector() * Length;
      FCheckResult Hit(1.f);
      // SingleLineCheck returns true when nothing was hit, so a clear probe is skipped here.
      if (World->SingleLineCheck(Hit, Hero, End, Pivot, TRACE_AllBlocking, Probe.Extent)) continue;
      const FLOAT T = Hit.Time;
      // Moves the hit fraction towards 1 as the weight drops: a hit at 0.4 with weight 0.5 gives
      // 0.5 * 0.6 + 0.4 = 0.7.
      const FLOAT U = (1.f - Probe.Weight) * (1.f - T) + T;
      Free = U < Free ? U : Free;
      // Hard and Soft record the smallest fraction found so far, from probes of either kind, so
      // the order of the probes matters. After a soft 0.4, a hard probe at 0.7 sets Hard to 0.4.
      if (Probe.Flags & FGloamCameraCollisionProbe::PROBE_Hard) {
        Hard = Free;
      } else {
        Soft = Free;
      }
    }
  }

  FLOAT Ratio = mCollisionRatio;
  const FLOAT BlendOut = mConfig ? mConfig->CollisionBlendOutTime : 0.f;
  const FLOAT BlendIn = mConfig ? mConfig->CollisionBlendInTime : 0.f;
  // The order of the cases sets the priority. Moving out is blended, a hard hit snaps at once so
  // that the camera does not stay behind a wall, and a soft hit is blended. From a ratio of 1, a
  // soft 0.5 with blend time 0.6 and a frame of 0.1 gives 0.75.
  if (Free > Ratio) {
    Ratio += (Free - Ratio) * BlendStep(_DeltaTime, BlendOut);
  } else if (Hard < Ratio) {
    Ratio = Hard;
  } else if (Soft < Ratio) {
    Ratio += (Soft - Ratio) * BlendStep(_DeltaTime, BlendIn);
  }
  // A ratio that is not a number would stop the collision for good: it starts over free.
  if (Ratio != Ratio) Ratio = 1.f;
  // Comes after the NaN test, since both comparisons are false for NaN and the clamp would let it
  // through.
  Ratio = Ratio < 0.f ? 0.f : (Ratio > 1.f ? 1.f : Ratio);
  mCollisionRatio = Ratio;
  // At a ratio of 1 the location is left exactly as it came in, free of rounding from the pivot
  // arithmetic.
  if (Ratio < 1.f) {
    _Location = Pivot + Offset * Ratio;
    if (mUpdateFlags & UPDATE_Debug) debugf(TEXT("Camera Collision: New Distance: %f"), Length * Ratio);
  }
}

// The base view changes only FOV and roll; location, pitch and yaw pass through from the incoming
// view. The roll is added to what is already there.
void UGloamCameraBehavior::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  _View.FOV = ComputeFOV(_DeltaTime, _View.FOV);
  _View.Rotation.Roll += ComputeRoll(_DeltaTime, _View.Rotation.Roll);
}

void UGloamCameraBehavior::PostUpdate(FLOAT _DeltaTime, FTPOV* /*_Views*/) {
  // A frame in which no time passes, such as during a pause, leaves the effects alone.
  if (_DeltaTime > 0.f) UpdateEffects(_DeltaTime);
}

void UGloamCameraBehavior::ApplyCameraModifiers(FLOAT _DeltaTime, FTPOV* _Views) {
  // Works on the third entry, so the caller must pass at least three views and fill that one
  // first.
  if (mPlayerController && mPlayerController->PlayerCamera) mPlayerController->PlayerCamera->ApplyCameraModifiers(_DeltaTime, _Views[2]);
}

// Produces the final view for one frame and writes it back into _View. The debug flag is set first
// because ComputeView and ResolveCollision both read it, and it is cleared again at the end so
// that it never outlasts the call.
void UGloamCameraBehavior::UpdateView(FLOAT _DeltaTime, FTPOV& _View, UBOOL _bDebug) {
  if (_bDebug) {
    mUpdateFlags |= UPDATE_Debug;
    debugf(TEXT("%s"), *GetClass()->GetName());
    const AGloamPawn_Hero* Hero = GetHero();
    FVector Pivot;
    GetPivotLocation(Hero ? Hero->Rotation : FRotator(), Pivot);
    DrawDebugSphere(Pivot, 5.f, 8, FColor(255, 255, 0), FALSE, 0.f);
  } else {
    mUpdateFlags &= ~(DWORD)UPDATE_Debug;
  }
  // Entry 0 becomes the computed view, entry 1 keeps the incoming one, and entry 2 is filled later
  // for the modifiers.
  FTPOV Views[3] = {_View, _View, FTPOV()};
  ComputeView(_DeltaTime, Views[0]);
  // Holds the view before collision and modifiers.
  mResultView = Views[0];
  // Copied before PostUpdate, so whatever that or FinishUpdate writes into the array does not
  // reach the returned view.
  FTPOV Kept = Views[0];
  PostUpdate(_DeltaTime, Views);
  // The modifiers (shakes, camera bones, events, the FOV blend) work on the computed view; what
  // they change rides on the final view, so a shake neither disturbs the collision's blend nor is
  // lost to it.
  Views[2] = Views[0];
  ApplyCameraModifiers(_DeltaTime, Views);
  const FVector LocationChange = Views[2].Location - Views[0].Location;
  // Normalised so that a change across the wrap stays small: from 65500 to 100 the raw difference
  // is -65400, which becomes 136.
  const FRotator RotationChange = (Views[2].Rotation - Views[0].Rotation).GetNormalized();
  const FLOAT FOVChange = Views[2].FOV - Views[0].FOV;
  // Only the location without the modifiers' change is tested. If a shake of 3 units were included
  // at a ratio of 0.5, it would shrink to 1.5.
  ResolveCollision(_DeltaTime, Kept.Location);
  FinishUpdate(_DeltaTime, Views);
  Kept.Location += LocationChange;
  Kept.Rotation += RotationChange;
  Kept.FOV += FOVChange;
  _View = Kept;
  mUpdateFlags &= ~(DWORD)UPDATE_Debug;
}

void UGloamCameraBehavior::OnActivate() {
  // Starts at full distance, so a ratio left from an earlier use does not pull the new view in.
  mCollisionRatio = 1.f;
  if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) {
    if (IsCinematic() && mProxyLightSettings && mProxyLightSettings->bEnabled) {
      FGloamPostProcessBlendParams Params;
      Params.BlendInTime = mEffectBlendTime;
      Params.BlendOutTime = mEffectBlendTime;
      Params.Priority = GLOAMCAMERA_EffectPriority;
      // Shown in every view: the behaviour is not a view context.
      Manager->AddEffect(mProxyLightHandle, nullptr, Params);
      FGloamPostProcessProxyLightParams Layer = mProxyLightSettings->Layer;
      // Set on a local copy, so the shared settings object stays unchanged.
      Layer.Flags |= 1;
      CameraEffectStackAddCloakChaseLayer(*Manager, mProxyLightHandle, Layer, nullptr, TEXT("ProxyLight"));
    }
    if (mEffectSet) {
      FGloamPostProcessBlendParams Params;
      // The effect set brings its own blend times, while the proxy light and motion blur use
      // mEffectBlendTime.
      Params.BlendInTime = mEffectSet->BlendInTime;
      Params.BlendOutTime = mEffectSet->BlendOutTime;
      Params.Priority = GLOAMCAMERA_EffectSetPriority;
      Manager->AddEffect(mEffectSetHandle, nullptr, Params);
      BuildCameraEffectStack(*Manager, mEffectSetHandle, mEffectSet->Settings, FALSE);
    }
  }
  // The hero's mesh may differ from the one seen by Init, so the bone is looked up again.
  RefreshMeshAndBone(*this);
}

// Also called from BeginDestroy, so it has to cope with effects that were never added: a negative
// handle is skipped.
void UGloamCameraBehavior::OnDeactivate() {
  if (FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager()) {
    if (mMotionBlurHandle >= 0) Manager->RemoveEffect(mMotionBlurHandle, mEffectBlendTime);
    if (mProxyLightHandle >= 0) Manager->RemoveEffect(mProxyLightHandle, mEffectBlendTime);
    if (mEffectSetHandle >= 0) Manager->RemoveEffect(mEffectSetHandle, mEffectSet ? mEffectSet->BlendOutTime : 0.f);
    // No blend time here: the camera actor's effect is cut at once.
    if (mCameraActorEffectHandle >= 0) Manager->RemoveEffect(mCameraActorEffectHandle, 0.f);
  }
  // With the handle negative, UpdateMotionBlur sees no active blur and adds a new one after the
  // next activation.
  mMotionBlurHandle = -1;
  mCameraActorEffectHandle = -1;
}

void UGloamCameraBehavior::UpdateEffects(FLOAT _DeltaTime) { UpdateMotionBlur(_DeltaTime); }

// Compares what the settings ask for with what the manager is running and acts only when the two
// differ, so it can run every frame. Toggling bEnabled while the game runs therefore takes effect
// on the next update.
void UGloamCameraBehavior::UpdateMotionBlur(FLOAT /*_DeltaTime*/) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  if (!Manager) return;
  const UBOOL bEnabled = mMotionBlurSettings && mMotionBlurSettings->bEnabled;
  // A handle alone is not enough: an effect the manager reports as inactive counts as gone and is
  // added again.
  const UBOOL bActive = mMotionBlurHandle >= 0 && !Manager->IsEffectInactive(mMotionBlurHandle);
  if (bEnabled && !bActive) {
    FGloamPostProcessBlendParams Params;
    Params.BlendInTime = mEffectBlendTime;
    Params.BlendOutTime = mEffectBlendTime;
    Params.Priority = GLOAMCAMERA_EffectPriority;
    Manager->AddEffect(mMotionBlurHandle, nullptr, Params);
    // Switched on, at intensity 1 (the first-person cameras drive it), with the scale and the
    // settings' four values as the first two vectors.
    FGloamPostProcessMotionBlurFakeParams Layer;
    Layer.Flags = 1;
    Layer.Weight = 1.f;
    Layer.ValueA = mMotionBlurSettings->IntensityScale;
    Layer.Vectors[0] = FVector2D(mMotionBlurSettings->Parameters[0], mMotionBlurSettings->Parameters[1]);
    Layer.Vectors[1] = FVector2D(mMotionBlurSettings->Parameters[2], mMotionBlurSettings->Parameters[3]);
    Layer.ValueB = 300.f;
    Layer.ValueC = 800.f;
    CameraEffectStackAddLayer(*Manager, mMotionBlurHandle, Layer, nullptr, TEXT("MotionBlurFake"));
  } else if (!bEnabled && bActive) {
    Manager->RemoveEffect(mMotionBlurHandle, mEffectBlendTime);
    // Dropping the handle makes bActive false from the next update on, whatever the state of the
    // fading effect, so blur can be switched on again during the fade.
    mMotionBlurHandle = -1;
  }
}

void UGloamCameraBehavior::BeginDestroy() {
  // Effects of a behaviour that goes while active do not stay in the stack.
  if (!IsTemplate()) OnDeactivate();
  Super::BeginDestroy();
}
