/*
 * Computes views for cameras that take their pose from an animated bone, a camera actor, a
 * followed object or a point above the hero. The ComputeView overrides write the pose, and the
 * base update then applies collision around GetPivotLocation and adds the camera modifiers. The
 * follow-object camera is a small state machine: OnActivate picks the actor and slows time,
 * ComputeView steps from start through flying to hold, and EndFlight or OnDeactivate gives normal
 * time back. Its last view is kept between frames as the pose to fall back on when the object is
 * gone.
 */
#include "Camera/GloamCameraCinematic.h"

#include "GloamDebugDraw.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamHeroStates.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamProjectile.h"
#include "GloamVerozada.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TimeDilationManager.h"

#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

// Follows a bone of the hero's mesh. mBlendWeight mixes between the pose the camera had at
// activation, at 0, and the bone with the configured FOV, at 1.
IMPLEMENT_CLASS(UGloamCameraAnimGeneric) {
  PROPERTY(mCameraBoneName, CPF_Edit);
  PROPERTY(mCameraBoneIndex, CPF_Transient);
  PROPERTY(mHeadBoneIndex, CPF_Transient);
  PROPERTY(mStartOffset, CPF_Transient);
  PROPERTY(mStartFOV, CPF_Transient);
  PROPERTY(mBlendWeight, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamCameraAnimBreakable) { PROPERTY(mLookTimer, CPF_Transient); }
IMPLEMENT_CLASS(UGloamCameraCinematicCamActor) { PROPERTY(mSecondConfig, CPF_Edit); }
IMPLEMENT_CLASS(UGloamCameraCinematicVerozada) {}
// The controller and the followed actor run in slow motion while the object flies; afterwards the
// camera holds its place.
IMPLEMENT_CLASS(UGloamCameraFollowObject) {
  PROPERTY(mFollowConfig, CPF_Edit);
  PROPERTY(mFollowedActor, CPF_Transient);
  PROPERTY(mTimeScale, CPF_Transient);
  PROPERTY(mRemainingTime, CPF_Transient);
  PROPERTY(mPhase, CPF_Transient);
  PROPERTY(mCameraAnim, CPF_Transient);
  PROPERTY(mLastView, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamCameraSentinel) {}

namespace {

// Lets the callers test one pointer for both a missing controller and a missing camera.
AGloamCamera* GetCameraOf(const AGloamPlayerController* _Controller) {
  return _Controller ? GetGloamCamera(_Controller) : nullptr;
}

}  // namespace

// == The animation cameras ===========================================================================

UBOOL UGloamCameraAnimGeneric::GetCameraBone(FVector& _OutLocation, FRotator& _OutRotation) const {
  const USkeletalMeshComponent* Mesh = GetMesh();
  // On failure the outputs are not written, so callers must check the result before they use them.
  if (!Mesh || mCameraBoneIndex == INDEX_NONE) return FALSE;
  const FMatrix Bone = Mesh->GetBoneMatrix(mCameraBoneIndex);
  _OutLocation = Bone.GetOrigin();
  // The camera bone looks down its negative Z axis.
  FMatrix View = FMatrix::Identity;
  // View X is the bone's negative Z, view Y its Y and view Z its X. The minus sign also keeps the
  // axes from being mirrored, and SafeNormal takes out any bone scale. An unrotated bone therefore
  // looks straight down.
  View.SetAxes(-Bone.GetAxis(2).SafeNormal(), Bone.GetAxis(1).SafeNormal(), Bone.GetAxis(0).SafeNormal());
  _OutRotation = View.Rotator();
  return TRUE;
}

void UGloamCameraAnimGeneric::OnActivate() {
  // The base part runs first: it resets the collision ratio and adds the effects.
  Super::OnActivate();
  const USkeletalMeshComponent* Mesh = GetMesh();
  // Has to be set before GetCameraBone is called below, which returns FALSE while the index is
  // INDEX_NONE.
  mCameraBoneIndex = Mesh ? Mesh->MatchRefBone(mCameraBoneName) : INDEX_NONE;
  mHeadBoneIndex = Mesh ? Mesh->MatchRefBone(FName(TEXT("Bone-Head"))) : INDEX_NONE;
  const AGloamCamera* Camera = GetCameraOf(mPlayerController);
  const FTPOV Current = Camera ? Camera->CameraCache.POV : FTPOV();
  FVector BoneLocation;
  FRotator BoneRotation;
  // The distance from the bone to where the camera is now, so that at weight 0 the view starts
  // from its old place: a camera at 100 and a bone at 80 store 20.
  mStartOffset = GetCameraBone(BoneLocation, BoneRotation) ? Current.Location - BoneLocation : FVector();
  mStartFOV = Current.FOV;
  // At 1 the view sits on the bone and the stored start offset and FOV have no influence.
  mBlendWeight = 1.f;
}

void UGloamCameraAnimGeneric::OnDeactivate() {
  Super::OnDeactivate();
  mStartOffset = FVector();
}

// Does not call Super, so the FOV and roll steps are done here.
void UGloamCameraAnimGeneric::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const FLOAT ConfigFOV = ComputeFOV(_DeltaTime, _View.FOV);
  // With a start of 90, a configured 70 and a weight of 0.5, the FOV is 80.
  _View.FOV = mStartFOV + (ConfigFOV - mStartFOV) * mBlendWeight;
  // Taken before the bone's rotation overwrites the view, which would lose the incoming roll; it
  // is added back on top of the bone's own roll.
  const INT Roll = _View.Rotation.Roll + ComputeRoll(_DeltaTime, _View.Rotation.Roll);
  FVector BoneLocation;
  FRotator BoneRotation;
  // Without the bone only the FOV has changed; location and rotation stay as they came in.
  if (!GetCameraBone(BoneLocation, BoneRotation)) return;
  const AGloamCamera* Camera = GetCameraOf(mPlayerController);
  const USkeletalMeshComponent* Mesh = GetMesh();
  FVector Anchor = BoneLocation;
  // If the camera names a transition bone, the weight-0 end follows that bone instead, with the
  // same start offset.
  if (Camera && Mesh && !Camera->mTransitionBone.IsNone()) Anchor = Mesh->GetBoneLocation(Camera->mTransitionBone);
  Anchor += mStartOffset;
  _View.Location = Anchor + (BoneLocation - Anchor) * mBlendWeight;
  _View.Rotation = BoneRotation;
  _View.Rotation.Roll += Roll;
  if (mUpdateFlags & UPDATE_Debug) {
    DrawDebugSphere(Anchor, 4.f, 8, FColor(255, 0, 0), FALSE, 0.f);
    DrawDebugSphere(BoneLocation, 4.f, 8, FColor(0, 255, 0), FALSE, 0.f);
    DrawDebugSphere(_View.Location, 4.f, 8, FColor(0, 0, 255), FALSE, 0.f);
  }
}

// In a VNav state the pivot is the camera bone itself. At weight 1 the view is on that bone too,
// so the distance is about zero and collision has next to nothing to shorten.
void UGloamCameraAnimGeneric::GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const {
  FVector BoneLocation;
  FRotator BoneRotation;
  if (IsHeroInVNavState(GetHero()) && GetCameraBone(BoneLocation, BoneRotation)) {
    _OutLocation = BoneLocation;
    return;
  }
  Super::GetPivotLocation(_Rotation, _OutLocation);
}

void UGloamCameraAnimBreakable::OnDeactivate() {
  Super::OnDeactivate();
  // Look input gathered during one use must not count towards breaking out of the next.
  mLookTimer = 0.f;
}

void UGloamCameraAnimBreakable::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const UPlayerInput* Input = mPlayerController ? mPlayerController->PlayerInput : nullptr;
  const FLOAT Look = Input ? std::sqrt(Input->aTurn * Input->aTurn + Input->aLookUp * Input->aLookUp) : 0.f;
  // Counts only unbroken input: a single frame without it, or without a PlayerInput, starts the
  // timer again.
  mLookTimer = Look > 0.f ? mLookTimer + _DeltaTime : 0.f;
  if (mLookTimer >= GLOAMCAMERA_LookBreakTime) {
    // Only asks the camera for the other state; the view for this frame is still computed below.
    if (AGloamCamera* Camera = GetCameraOf(mPlayerController)) Camera->ForcedState = GLOAMCAMERA_LookBreakState;
  }
  Super::ComputeView(_DeltaTime, _View);
}

// == The cinematic cameras ===========================================================================

void UGloamCameraCinematicCamActor::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  Super::ComputeView(_DeltaTime, _View);
  AGloamCamera* Camera = GetCameraOf(mPlayerController);
  const ACameraActor* Actor = Camera ? Cast<ACameraActor>(Camera->GetViewTarget()) : nullptr;
  // When the view target is not a camera actor, the view from Super stands.
  if (!Actor) return;
  _View.Location = Actor->Location;
  _View.Rotation = Actor->Rotation;
  _View.FOV = Actor->FOVAngle;
  // Unless the actor carries this flag, its post-process overrides replace those on the camera.
  if (!(Actor->CameraActorFlags & ACameraActor::CAMACTOR_KeepPostProcess)) {
    Camera->CamOverridePostProcess = Actor->CamOverridePostProcess;
  }
  const AGloamPawn_Hero* Hero = GetHero();
  const UGloamRotationControl* Rotation = Hero ? Hero->mRotationControl : nullptr;
  // The offset applies only while its target exists; a destroyed actor can still be pointed to for
  // a while, hence the pending-kill test.
  if (Rotation && Rotation->mRotationMode == 2 && Rotation->mRotationTarget && !Rotation->mRotationTarget->IsPendingKillActor()) _View.Rotation += Rotation->mTargetOffset;
  // Adding the offset can carry an angle past a full turn.
  _View.Rotation = _View.Rotation.GetNormalized();
}

void UGloamCameraCinematicVerozada::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  Super::ComputeView(_DeltaTime, _View);
  const AGloamCamera* Camera = GetCameraOf(mPlayerController);
  const ACameraActor* Actor = Camera ? Cast<ACameraActor>(Camera->GetViewTarget()) : nullptr;
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  // The manager's placement is only used while the insert is active; otherwise the view from Super
  // stands.
  if (!Actor || !Manager || !Manager->IsVerozadaActive()) return;
  // The insert's camera is placed relative to where the insert runs.
  const FRotator Placement = Manager->mPlacementRotation;
  // The actor's location is read as local to the placement: rotated first, then moved. With a
  // placement at (1000, 0, 0) turned by 90 degrees of yaw, an actor at (100, 0, 0) ends up at
  // (1000, 100, 0).
  _View.Location = Manager->mPlacementLocation + FRotationMatrix(Placement).TransformNormal(Actor->Location);
  _View.Rotation = (Actor->Rotation + Placement).GetNormalized();
}

// == The follow-object camera ========================================================================

UBOOL UGloamCameraFollowObject::IsFollowedAlive() const { return mFollowedActor && !mFollowedActor->IsPendingKillActor(); }

void UGloamCameraFollowObject::LookAtObject(FTPOV& _View) const {
  // Once the object is gone the camera stays at its last pose instead of jumping elsewhere. The
  // FOV is not touched in either case.
  if (!IsFollowedAlive()) {
    _View.Location = mLastView.Location;
    _View.Rotation = mLastView.Rotation;
    return;
  }
  const FVector Offset = mFollowConfig ? mFollowConfig->ViewOffset : FVector();
  // The full rotation is used here, roll included, so an offset to the side circles with the
  // object's spin.
  _View.Location = mFollowedActor->Location + FRotationMatrix(mFollowedActor->Rotation).TransformNormal(Offset);
  // Roll is dropped, since ComputeView spins the object and the picture would spin with it.
  _View.Rotation = FRotator(mFollowedActor->Rotation.Pitch, mFollowedActor->Rotation.Yaw, 0);
}

void UGloamCameraFollowObject::StartSlowMotion() {
  UTimeDilationManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->TimeDilationManager : nullptr;
  const FLOAT Rate = mFollowConfig ? mFollowConfig->TimeRate : 1.f;
  if (!Manager || !mPlayerController) return;
  // Registered under this object's name, the same one EndSlowMotion passes to undo it.
  Manager->SetCustomTimeDilation(mPlayerController, Rate, GetFName());
  if (IsFollowedAlive()) Manager->SetCustomTimeDilation(mFollowedActor, Rate, GetFName());
}

void UGloamCameraFollowObject::EndSlowMotion() {
  UTimeDilationManager* Manager = GCurrentGameInfo ? GCurrentGameInfo->TimeDilationManager : nullptr;
  if (!Manager) return;
  if (mPlayerController) Manager->ResetCustomTimeDilation(mPlayerController, GetFName());
  // Checks only for null, not for pending kill, so an actor that is already being destroyed has
  // its time reset as well.
  if (mFollowedActor) Manager->ResetCustomTimeDilation(mFollowedActor, GetFName());
}

void UGloamCameraFollowObject::OnActivate() {
  Super::OnActivate();
  // If mConfig is of another type, the follow config set on the behaviour is kept.
  mFollowConfig = Cast<UGloamCameraFollowObjectConfig>(mConfig) ? Cast<UGloamCameraFollowObjectConfig>(mConfig) : mFollowConfig;
  AGloamPawn_Hero* Hero = GetHero();
  UGloamMarksmanComponent* Marksman = Hero ? Hero->mMarksmanComponent : nullptr;
  // An actor assigned before activation wins; the last fired arrow is only the default.
  if (!mFollowedActor && Marksman) mFollowedActor = Marksman->mLastFiredArrow;
  // A rate at or near zero becomes 1, because it is divided by below.
  const FLOAT Rate = mFollowConfig && mFollowConfig->TimeRate > 1e-4f ? mFollowConfig->TimeRate : 1.f;
  // Comes after the actor is chosen, because it slows that actor too.
  StartSlowMotion();
  // The inverse makes up for the slowed time: a rate of 0.2 gives 5.
  mTimeScale = 1.f / Rate;
  AGloamCamera* Camera = GetCameraOf(mPlayerController);
  if (Camera && mFollowConfig && mFollowConfig->CameraAnim) {
    mCameraAnim = Camera->PlayCameraAnim(mFollowConfig->CameraAnim, 1.f / Rate, 1.f, 0.1f * Rate, 0.1f * Rate, TRUE, TRUE);
  }
  mRemainingTime = 0.f;
  if (const AGloamProjectile* Projectile = Cast<AGloamProjectile>(mFollowedActor)) {
    const FVector Aimed = Marksman ? Marksman->mAimingHitPoint : Projectile->Location;
    const FLOAT Bias = mFollowConfig ? mFollowConfig->DistanceBias : 0.f;
    // Estimates the flight time: 3000 units to go, a bias of 200 and a speed of 1400 give 2. For a
    // projectile at rest, or an actor that is not a projectile, it stays 0 and the flying phase
    // ends on its first update.
    if (Projectile->GetSpeed() > 1e-4f) mRemainingTime = ((Aimed - Projectile->Location).Size() - Bias) / Projectile->GetSpeed();
  }
  if (Marksman) Marksman->mbFollowCameraActive = 1;
  mPhase = PHASE_Start;
  // Gives the first frame a pose to fall back on if the object is already gone.
  mLastView = Camera ? Camera->CameraCache.POV : FTPOV();
  if (IsFollowedAlive() && mFollowConfig && mFollowConfig->StartSound) {
    UGloamAudioDevice::PostSoundEvent(mFollowedActor, mFollowConfig->StartSound, NAME_None);
  }
}

// Switches from flight to hold. Normal time returns first, then the timer is reused for the hold
// time and the flight animation gives way to an optional one after the hit.
void UGloamCameraFollowObject::EndFlight() {
  EndSlowMotion();
  mRemainingTime = mFollowConfig ? mFollowConfig->HoldTime : 0.f;
  AGloamCamera* Camera = GetCameraOf(mPlayerController);
  if (Camera && mCameraAnim) mCameraAnim->Stop(TRUE);
  // Cleared because the next animation may not be played, and OnDeactivate stops whatever this
  // still points to.
  mCameraAnim = nullptr;
  AGloamPawn_Hero* Hero = GetHero();
  const UGloamMarksmanComponent* Marksman = Hero ? Hero->mMarksmanComponent : nullptr;
  const UGloamTargetingComponent* Targeting = Hero ? Hero->GetTargetingComponent() : nullptr;
  FGloam3CActionData Aimed;
  // Aimed is only read if GetAimedTarget succeeded, so the order of the tests matters.
  const UBOOL bNPCTarget = Targeting && Targeting->GetAimedTarget(Aimed) && Cast<AGloamPawn_NPC>(Aimed.mTargetActor);
  if (Camera && mFollowConfig && mFollowConfig->AfterHitCameraAnim && Marksman &&
      !(Marksman->mMarksmanFlags & UGloamMarksmanComponent::MARKSMANFLAG_NoAfterHitAnim) && !bNPCTarget) {
    mCameraAnim = Camera->PlayCameraAnim(mFollowConfig->AfterHitCameraAnim, mTimeScale);
  }
  if (IsFollowedAlive() && mFollowConfig && mFollowConfig->StopSound) {
    UGloamAudioDevice::PostSoundEvent(mFollowedActor, mFollowConfig->StopSound, NAME_None);
  }
  mPhase = PHASE_Hold;
}

void UGloamCameraFollowObject::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  Super::ComputeView(_DeltaTime, _View);
  const FLOAT Rate = mFollowConfig ? mFollowConfig->TimeRate : 1.f;
  const AGloamProjectile* Projectile = Cast<AGloamProjectile>(mFollowedActor);
  // Landing shares the default case below. It waits for the projectile to stop flying, then
  // restores normal time and is in Hold within the same frame.
  if (mPhase == PHASE_Landing) {
    if (!Projectile || !Projectile->IsInFlight()) {
      EndSlowMotion();
      mPhase = PHASE_Hold;
    }
  }
  switch (mPhase) {
    case PHASE_Start:
      LookAtObject(_View);
      // A frame without elapsed time stays in Start, so flying begins only once time moves.
      if (_DeltaTime > 0.f) mPhase = PHASE_Flying;
      // The flight timer runs at the slowed rate to match the object: a frame of 0.1 at rate 0.2
      // takes off 0.02.
      mRemainingTime -= _DeltaTime * Rate;
      break;
    case PHASE_Flying: {
      LookAtObject(_View);
      mRemainingTime -= _DeltaTime * Rate;
      // Whichever comes first ends the flight: the actor is gone, the projectile has stopped, or
      // the estimated time has run out. An actor that is not a projectile has no flight test of
      // its own.
      const UBOOL bFlying = IsFollowedAlive() && (!Projectile || Projectile->IsInFlight()) && mRemainingTime > 0.f;
      if (!bFlying) EndFlight();
      break;
    }
    default:
      if (Projectile && IsFollowedAlive() && Projectile->mState == AGloamProjectile::PROJECTILESTATE_Kept) {
        const FVector Trail = mFollowConfig ? FRotationMatrix(Projectile->Rotation).TransformNormal(mFollowConfig->TrailOffset) : FVector();
        const FVector Point = Projectile->GetMeshPointFor(Projectile->Location + Trail);
        // The camera stays where the flight left it and only turns towards the kept projectile.
        _View.Location = mLastView.Location;
        _View.Rotation = (Point - _View.Location).Rotation();
      } else {
        _View.Location = mLastView.Location;
        _View.Rotation = mLastView.Rotation;
      }
      // Counted without the rate, unlike in the flight phases.
      mRemainingTime -= _DeltaTime;
      break;
  }
  if (IsFollowedAlive() && mFollowConfig) {
    // Done after the view was built, so the new roll shows in the next frame. mTimeScale keeps the
    // spin at its configured speed: 0.01 * 10000 * 5 adds 500 units, and fractions of a unit are
    // cut off.
    mFollowedActor->Rotation.Roll += appTrunc(_DeltaTime * mFollowConfig->RollSpeed * mTimeScale);
    mFollowedActor->Rotation = mFollowedActor->Rotation.GetNormalized();
  }
  _View.Rotation.Roll = 0;
  // Stored before the base update applies collision and shakes, so these do not build up in a held
  // pose.
  mLastView = _View;
}

void UGloamCameraFollowObject::OnDeactivate() {
  Super::OnDeactivate();
  // Posted here as well as in EndFlight, so leaving in mid-flight also ends the sound.
  if (IsFollowedAlive() && mFollowConfig && mFollowConfig->StopSound) {
    UGloamAudioDevice::PostSoundEvent(mFollowedActor, mFollowConfig->StopSound, NAME_None);
  }
  // Must come before the actor is cleared, or that actor would stay in slow motion.
  EndSlowMotion();
  // Lets the next activation pick the latest arrow again.
  mFollowedActor = nullptr;
  if (mCameraAnim) mCameraAnim->Stop(TRUE);
  mCameraAnim = nullptr;
  AGloamPawn_Hero* Hero = GetHero();
  if (UGloamMarksmanComponent* Marksman = Hero ? Hero->mMarksmanComponent : nullptr) Marksman->mbFollowCameraActive = 0;
}

void UGloamCameraFollowObject::GetPivotLocation(const FRotator& _Rotation, FVector& _OutLocation) const {
  if (IsFollowedAlive()) {
    // Collision is traced from the object to the camera, so walls between the hero and the object
    // do not matter.
    _OutLocation = mFollowedActor->Location;
    return;
  }
  Super::GetPivotLocation(_Rotation, _OutLocation);
}

void UGloamCameraFollowObject::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // Reports the followed actor to the garbage collector as referenced for as long as the pointer
  // is set.
  if (mFollowedActor) ObjectArray.AddItem(mFollowedActor);
}

// == The sentinel camera =============================================================================

void UGloamCameraSentinel::ComputeView(FLOAT /*_DeltaTime*/, FTPOV& _View) {
  const AGloamPawn_Hero* Hero = GetHero();
  // Without a hero the incoming view is kept. Super is not called, so the configured FOV and roll
  // play no part here.
  if (!Hero) return;
  _View.Location = Hero->Location + FVector(0.f, 0.f, GLOAMCAMERA_SentinelHeight);
  _View.Rotation = Hero->Rotation;
  _View.FOV = GLOAMCAMERA_SentinelFOV;
}
