/*
 * Computes the first-person views: eye point and rotation from a camera bone, or from the hero and
 * controller when there is none, plus blended field of view, roll from turning, and motion blur
 * strength. The base ComputeView settles rotation before location, then records the hero's yaw
 * change, which roll and blur read as this frame's turn. Derived cameras replace single steps: the
 * marksman view blends its field of view by aim ratio, the rush view widens with speed, the flying
 * view keeps its own yaw, and the lock-picking view follows a bone on another object. The snap
 * methods reset the blends and the remembered yaw so that a cut leaves no false turn behind.
 */
#include "Camera/GloamCameraFirstPerson.h"

#include "Camera/GloamCameraModifiers.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Camera/GloamShakeSystem.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamMarksmanComponent.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "PortServices.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamCameraFirstPerson) {
  PROPERTY(mFirstPersonConfig, CPF_Edit);
  PROPERTY(mStanceSpeed, CPF_Transient);
  PROPERTY(mConeCos, CPF_Transient);
  PROPERTY(mLastHeroYaw, CPF_Transient);
  PROPERTY(mYawChange, CPF_Transient);
  PROPERTY(mActivationShake, CPF_Edit);
  PROPERTY(mBlurIntensity, CPF_Transient);
  PROPERTY_BOOL(mbBlurTurnsLeft, CPF_Transient);
  PROPERTY_BOOL(mbBlurEnabled, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamCameraMarksman) {
  PROPERTY_BOOL(mbWasAiming, CPF_Transient);
  PROPERTY(mEventSettings, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraMarksmanAim) {
  PROPERTY(mFocusDistance, CPF_Transient);
  PROPERTY(mFocusRadius, CPF_Transient);
  PROPERTY(mBlurAmount, CPF_Transient);
  PROPERTY(mMaxFocusDistance, CPF_Edit);
  PROPERTY(mMaxBlurAmount, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraPhantom) {}
IMPLEMENT_CLASS(UGloamCameraGloamDefault) {}
IMPLEMENT_CLASS(UGloamCameraRush) {
  PROPERTY(mHeroSpeed, CPF_Transient);
  PROPERTY(mBoostBlendTime, CPF_Edit);
  PROPERTY(mPendingCrossOverYaw, CPF_Transient);
  PROPERTY(mMinBlurSpeed, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamCameraGloamDefault2nd) {}
IMPLEMENT_CLASS(UGloamCameraFlying) {
  PROPERTY(mYaw, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamCameraLockpick) {
  CONFIG(Engine);
  PROPERTY(mLockpickObject);
}

namespace {

// No hero counts as standing.
UBOOL IsCrouched(const AGloamPawn_Hero* _Hero) { return _Hero && _Hero->bIsCrouched; }

// Wraps an angle into the signed 16-bit range, so that a difference becomes the short way round:
// from 32000 to -32000 is -64000, which wraps to a turn of 1536.
INT ShortWrap(INT _Angle) { return FRotator::NormalizeAxis(_Angle); }

}  // namespace

// The camera's own config wins over the general mConfig. The result is null when neither is a
// first-person config, so callers need a fallback.
UGloamCameraFirstPersonConfig* UGloamCameraFirstPerson::GetFirstPersonConfig() const {
  return mFirstPersonConfig ? mFirstPersonConfig : Cast<UGloamCameraFirstPersonConfig>(mConfig);
}

void UGloamCameraFirstPerson::Init(AGloamPlayerController* _PlayerController) {
  Super::Init(_PlayerController);
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  // ConeAngle is in degrees. Without a config the angle is 0 and the cosine 1.
  mConeCos = std::cos((Config ? Config->ConeAngle : 0.f) * (FLOAT)PI / 180.f);
}

void UGloamCameraFirstPerson::OnActivate() {
  Super::OnActivate();
  AGloamPawn_Hero* Hero = GetHero();
  if (mActivationShake && Hero && Hero->mShakeSystem && !Hero->mbNoCameraShake) {
    Hero->mShakeSystem->AddShake(mActivationShake, 1.f, TRUE, TRUE);
  }
}

// Undoes OnActivate by naming the same shake object, so mActivationShake must not be swapped while
// the camera is active.
void UGloamCameraFirstPerson::OnDeactivate() {
  Super::OnDeactivate();
  AGloamPawn_Hero* Hero = GetHero();
  if (mActivationShake && Hero && Hero->mShakeSystem && !Hero->mbNoCameraShake) Hero->mShakeSystem->RemoveShake(mActivationShake);
}

void UGloamCameraFirstPerson::ResetState(FTPOV& _View) {
  BlendedFloatSet(mFOV, GetTargetFOV(), 0.f);
  const AGloamPawn_Hero* Hero = GetHero();
  // Starting from the current yaw makes the next ComputeView measure only the turn since the snap.
  // A stale yaw would look like one huge turn and kick the roll and the blur.
  mLastHeroYaw = Hero ? Hero->Rotation.Yaw : 0;
  mYawChange = 0;
  ResetLocation(_View);
}

// Keeps the view's pitch and yaw and levels only its roll; the roll blend is zeroed as well, or
// the next ComputeRoll would bring the old tilt back.
void UGloamCameraFirstPerson::SnapToView(FTPOV& _View) {
  ResetState(_View);
  _View.Rotation.Roll = 0;
  BlendedFloatSet(mRoll, 0.f, 0.f);
}

// Unlike SnapToView, takes the rotation from the hero and puts the location at the eye point for
// that rotation. Without a hero the view's own rotation is used.
void UGloamCameraFirstPerson::SnapToHeroView(FTPOV& _View) {
  ResetState(_View);
  const AGloamPawn_Hero* Hero = GetHero();
  const FRotator Rotation = Hero ? Hero->Rotation : _View.Rotation;
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  ComputeEyeLocation(Rotation, _View.Location, Config ? Config->BackOffset : 0.f);
  _View.Rotation = Rotation;
  _View.FOV = Config ? Config->FOV : 90.f;
  BlendedFloatSet(mRoll, 0.f, 0.f);
}

FVector UGloamCameraFirstPerson::GetEyeOffset() const {
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  return Config ? Config->ViewOffset : FVector();
}

void UGloamCameraFirstPerson::ComputeRotation(FRotator& _OutRotation) {
  USkeletalMeshComponent* Mesh = GetMesh();
  if (Mesh && mBoneIndex != INDEX_NONE) {
    // The bone's axes as the view's, then the bone's frame turned into a view rotation.
    const FRotator Bone = RotatorRemapAxes(Mesh->GetBoneMatrix(mBoneIndex));
    // Negating the pitch and turning the yaw by half a circle (32768 units) reverses the forward
    // axis. A bone yaw of 20000 becomes 52768, which normalizes to -12768.
    _OutRotation = FRotator(-Bone.Pitch, Bone.Yaw + 32768, -Bone.Roll).GetNormalized();
    return;
  }
  // Without the camera bone the eyes look where the player looks.
  if (mPlayerController) _OutRotation = mPlayerController->Rotation;
}

// The back offset is ignored here; ComputeLocation subtracts it afterwards. With neither camera
// bone nor hero, the location passed in stays the base, so callers must hand over an initialised
// one.
void UGloamCameraFirstPerson::ComputeEyeLocation(const FRotator& _Rotation, FVector& _OutLocation, FLOAT /*_BackOffset*/) {
  USkeletalMeshComponent* Mesh = GetMesh();
  const AGloamPawn_Hero* Hero = GetHero();
  if (Mesh && mBoneIndex != INDEX_NONE) {
    _OutLocation = Mesh->GetBoneMatrix(mBoneIndex).GetOrigin();
  } else if (Hero) {
    // Without the camera bone: the hero's eyes.
    _OutLocation = Hero->GetPawnViewLocation();
  }
  const FVector Offset = GetEyeOffset();
  // The offset is in view space, so it turns with pitch and roll as well as yaw.
  if (!Offset.IsZero()) _OutLocation += FRotationMatrix(_Rotation).TransformNormal(Offset);
}

void UGloamCameraFirstPerson::ComputeLocation(FLOAT /*_DeltaTime*/, const FRotator& _Rotation, FLOAT _BackOffset,
                                              FVector& _OutLocation) {
  ComputeEyeLocation(_Rotation, _OutLocation, _BackOffset);
  // A positive back offset pulls the camera behind the eye, against the view direction.
  _OutLocation -= _Rotation.Vector() * _BackOffset;
}

// Turns the offset by yaw alone, so looking up or down does not swing the eye around the origin.
// Pitch acts only through the height curve.
void UGloamCameraFirstPerson::OffsetByYaw(const FVector& _Offset, const FRotator& _Rotation, const FVector& _Origin,
                                          FVector& _OutLocation) {
  FVector Offset = _Offset;
  const UCurve* PitchCurve = Cast<UCurve>(mPitchHeightCurve);
  // The curve is read in signed degrees: a pitch of 57344 normalizes to -8192 and is looked up at
  // -45.
  if (PitchCurve) Offset.Z += PitchCurve->GetSafeValueAt(FRotator::NormalizeAxis(_Rotation.Pitch) * UNR_ROT_TO_DEG);
  _OutLocation = _Origin + FRotationMatrix(FRotator(0, _Rotation.Yaw, 0)).TransformNormal(Offset);
}

// Corner lock is chosen over the normal stance, crouching picks the variant within either, and
// zoom overrides both. Without a config the result starts from 90.
FLOAT UGloamCameraFirstPerson::GetTargetFOV() {
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  const AGloamPawn_Hero* Hero = GetHero();
  const UBOOL bCrouched = IsCrouched(Hero);
  FLOAT FOV = 90.f;
  if (Config) {
    if (IsHeroInCornerLockState(Hero)) FOV = bCrouched ? Config->CrouchedCornerLockFOV : Config->CornerLockFOV;
    else FOV = bCrouched ? Config->CrouchedFOV : Config->FOV;
  }
  const AGloamCamera* Camera = mPlayerController ? GetGloamCamera(mPlayerController) : nullptr;
  if (Config && Camera && Camera->IsZoomOn()) FOV = Config->ZoomFOV;
  // Applied last, so the player's offset also reaches the zoomed, corner-lock and default values.
  return GetPortServices().ApplyPlayerFOVOffset(FOV);
}

void UGloamCameraFirstPerson::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  const AGloamPawn_Hero* Hero = GetHero();
  const UBOOL bCrouched = IsCrouched(Hero);
  const UBOOL bFast = mPlayerController && (mPlayerController->mControllerFlags & PCFLAG_SustainedTurn);
  if (Config) {
    // Without a config the speed from an earlier frame is kept.
    mStanceSpeed = bFast ? (bCrouched ? Config->CrouchedHighYawSpeed : Config->StandingHighYawSpeed)
                         : (bCrouched ? Config->CrouchedLowYawSpeed : Config->StandingLowYawSpeed);
  }
  FRotator Rotation = _View.Rotation;
  // Rotation comes first because ComputeLocation turns the eye offset and the back offset by it.
  ComputeRotation(Rotation);
  _View.Rotation = Rotation;
  ComputeLocation(_DeltaTime, Rotation, Config ? Config->BackOffset : 0.f, _View.Location);
  const INT HeroYaw = Hero ? Hero->Rotation.Yaw : 0;
  // Must run once per frame: a second call in the same frame would measure the turn against the
  // yaw just stored and read 0.
  mYawChange = ShortWrap(HeroYaw - mLastHeroYaw);
  mLastHeroYaw = HeroYaw;
  Super::ComputeView(_DeltaTime, _View);
}

FLOAT UGloamCameraFirstPerson::ComputeFOV(FLOAT _DeltaTime, FLOAT /*_CurrentFOV*/) {
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  // The target is worked out anew on each call, so crouching or zooming in the middle of a blend
  // redirects it. The field of view passed in is ignored in favour of the blend's own value.
  BlendedFloatStart(mFOV, GetTargetFOV(), Config ? Config->FOVBlendTime : 0.f, 0.f, TRUE);
  BlendedFloatUpdate(mFOV, _DeltaTime);
  return mFOV.Value;
}

INT UGloamCameraFirstPerson::ComputeRoll(FLOAT _DeltaTime, INT /*_CurrentRoll*/) {
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  const AGloamPawn_Hero* Hero = GetHero();
  FLOAT Roll = 0.f;
  // Outside these states the target roll stays 0, and the blend below brings the view back to
  // level instead of dropping the tilt at once.
  const UBOOL bRolls = Hero && (Hero->IsInMoveStateA() || IsHeroInRushState(Hero));
  // A frame without time has no turn rate.
  if (bRolls && Config && Config->RollCurve && mYawChange != 0 && _DeltaTime > 0.f) {
    // The curve takes degrees per second: 1024 units in 0.125 s are 8192 units per second, read at
    // 45. The rate goes in without its sign, and the turn's direction is put back on the result.
    const FLOAT UnitsPerSecond = (FLOAT)appTrunc(Abs((FLOAT)mYawChange / _DeltaTime));
    Roll = Config->RollCurve->GetSafeValueAt(UnitsPerSecond * UNR_ROT_TO_DEG) * (mYawChange > 0 ? 1.f : -1.f);
    // Here the curve gives a factor by the hero's speed, not a roll of its own.
    if (Config->SpeedCurve) Roll *= Config->SpeedCurve->GetSafeValueAt(Hero->Velocity.Size());
  }
  BlendedFloatStart(mRoll, Roll * DEG_TO_UNR_ROT, Config ? Config->RollBlendTime : 0.f, 0.f, TRUE);
  BlendedFloatUpdate(mRoll, _DeltaTime);
  return appTrunc(mRoll.Value);
}

void UGloamCameraFirstPerson::UpdateMotionBlur(FLOAT _DeltaTime) {
  Super::UpdateMotionBlur(_DeltaTime);
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  const UGloamCameraFirstPersonConfig* Config = GetFirstPersonConfig();
  if (!Manager || !Config || !mMotionBlurSettings || !mMotionBlurSettings->bEnabled || mMotionBlurHandle < 0) return;
  // Both the turn rate and the smoothing need real time; a frame without it keeps the last
  // intensity.
  if (!(_DeltaTime > 0.f)) return;
  const UBOOL bCrouched = IsCrouched(GetHero());
  const FLOAT Low = bCrouched ? Config->CrouchedLowYawSpeed : Config->StandingLowYawSpeed;
  const FLOAT High = bCrouched ? Config->CrouchedHighYawSpeed : Config->StandingHighYawSpeed;
  const UBOOL bFast = mPlayerController && (mPlayerController->mControllerFlags & PCFLAG_SustainedTurn);
  const INT Turn = mYawChange;
  // Low below High also keeps the division from dividing by zero when a config sets both speeds
  // equal.
  if (bFast && Low < High) {
    const FLOAT Rate = Abs((FLOAT)Turn * UNR_ROT_TO_DEG / _DeltaTime);
    // Maps the turn rate linearly between the two speeds: with 90 and 190 degrees per second, a
    // rate of 140 gives half of IntensityScale.
    const FLOAT Target = (Rate - Low) / (High - Low) * mMotionBlurSettings->IntensityScale;
    // Closes a share of the gap that depends on the frame's length: a frame of 1/30 s closes half
    // of it. The fade in the other branch is slower, closing a third in the same time.
    mBlurIntensity += (Target - mBlurIntensity) * (_DeltaTime / (_DeltaTime + 0.033333335f));
    // Left alone while fading, so the blur dies out in the direction it was built up in.
    mbBlurTurnsLeft = Turn < 0;
  } else {
    mBlurIntensity += (0.f - mBlurIntensity) * (_DeltaTime / (_DeltaTime + 0.06666667f));
  }
  // The fade only approaches zero, so this threshold is what finally switches the layer off.
  mbBlurEnabled = mBlurIntensity > 0.05f;
  if (auto* Layer = Manager->FindLayerParams<FGloamPostProcessMotionBlurFakeParams>(mMotionBlurHandle)) {
    Layer->Flags = mbBlurEnabled ? 1 : 0;
    Layer->Weight = mBlurIntensity;
  }
}

// -- Marksman -------------------------------------------------------------------------------------

void UGloamCameraMarksman::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  Super::ComputeView(_DeltaTime, _View);
  const AGloamPawn_Hero* Hero = GetHero();
  const AGloamCamera* Camera = mPlayerController ? GetGloamCamera(mPlayerController) : nullptr;
  // The event fires when the last frame was an unzoomed aim and the marksman state holds now. The
  // flag is rewritten at the end of each call, so the test sees the previous frame's value.
  if (IsHeroInMarksmanState(Hero) && mbWasAiming && mEventSettings && Camera) {
    for (UCameraModifier* Modifier : Camera->ModifierList) {
      if (UGloamCameraModifier_Event* Event = Cast<UGloamCameraModifier_Event>(Modifier)) Event->StartEvent(mEventSettings);
    }
  }
  mbWasAiming = IsHeroInMarksmanAimState(Hero) && !(Camera && Camera->IsZoomOn());
}

FLOAT UGloamCameraMarksman::GetTargetFOV() {
  const FLOAT Family = Super::GetTargetFOV();
  const AGloamCamera* Camera = mPlayerController ? GetGloamCamera(mPlayerController) : nullptr;
  // While zoomed the inherited value already is the zoom field of view and must not be mixed with
  // the aim ratio.
  if (Camera && Camera->IsZoomOn()) return Family;
  const UGloamCameraBehavior* Slot = Camera ? Camera->Behaviors[GLOAMCAMERA_MarksmanSlot] : nullptr;
  const UGloamCameraFirstPerson* Base = Cast<UGloamCameraFirstPerson>(Slot);
  // Prefers the marksman slot's current blended value, then its configured one. If the slot is
  // empty both ends of the blend are equal and the ratio has no effect.
  const FLOAT F0 = Base ? Base->GetFOVValue() : (Slot && Slot->mConfig ? Slot->mConfig->FOV : Family);
  const AGloamPawn_Hero* Hero = GetHero();
  const FLOAT AimRatio = Hero && Hero->mMarksmanComponent ? Hero->mMarksmanComponent->mAimRatio : 0.f;
  // No bow is here to give its draw factor: 1.
  const FLOAT DrawFactor = 1.f;
  // Goes from the slot's value to the inherited one as the aim ratio rises: 90 and 60 at a ratio
  // of 0.5 give 75.
  return F0 + (Family - F0) * AimRatio / DrawFactor;
}

void UGloamCameraMarksmanAim::UpdateEffects(FLOAT _DeltaTime) {
  Super::UpdateEffects(_DeltaTime);
  // Keeps the division below defined when no maximum distance is set.
  const FLOAT MaxDistance = mMaxFocusDistance > 0.f ? mMaxFocusDistance : 1.f;
  // No aimed point yet: the farthest focus.
  mFocusDistance = MaxDistance;
  // Blur falls linearly to 0 at the maximum distance, so the farthest focus has none.
  mBlurAmount = (1.f - mFocusDistance / MaxDistance) * mMaxBlurAmount;
  mFocusRadius = 0.2f * mFocusDistance;
  if (mUpdateFlags & UPDATE_Debug) {
    debugf(TEXT("MarksmanAim: Focus Distance: %fcm, Focus Radius: %fcm"), mFocusDistance, mFocusRadius);
  }
}

// -- Rush -----------------------------------------------------------------------------------------

void UGloamCameraRush::OnActivate() {
  Super::OnActivate();
  // Without this a boost left over from an earlier rush would still widen the first frames of the
  // next one.
  BlendedFloatSet(mFOVBoost, 0.f, 0.f);
}

void UGloamCameraRush::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const AGloamPawn_Hero* Hero = GetHero();
  // The speed is held during a cross-over, so the field of view and the blur go on from the speed
  // the hero had going in.
  if (!IsHeroInCrossOverState(Hero)) mHeroSpeed = Hero ? Hero->Velocity.Size() : 0.f;
  Super::ComputeView(_DeltaTime, _View);
  // Added after the base has run, because ComputeRotation writes the rotation afresh and would
  // discard a yaw added earlier.
  if (IsHeroInCrossOverState(Hero)) ApplyCrossOverYaw(_View);
}

void UGloamCameraRush::ApplyCrossOverYaw(FTPOV& _View) {
  // The pending yaw is in degrees.
  _View.Rotation.Yaw += appTrunc(mPendingCrossOverYaw * DEG_TO_UNR_ROT);
}

FLOAT UGloamCameraRush::ComputeFOV(FLOAT _DeltaTime, FLOAT _CurrentFOV) {
  const FLOAT Family = Super::ComputeFOV(_DeltaTime, _CurrentFOV);
  const UGloamCameraRushConfig* Config = Cast<UGloamCameraRushConfig>(GetFirstPersonConfig());
  FLOAT Boost = 0.f;
  if (Config && Config->SpeedToFOVCurve) {
    // The curve gives a whole field of view, not an increase, so the stance's own value is taken
    // off: 100 from the curve over a base of 90 is a boost of 10.
    Boost = Config->SpeedToFOVCurve->GetSafeValueAt(mHeroSpeed) - (IsCrouched(GetHero()) ? Config->CrouchedFOV : Config->FOV);
  }
  BlendedFloatStart(mFOVBoost, Boost, mBoostBlendTime, 0.f, TRUE);
  BlendedFloatUpdate(mFOVBoost, _DeltaTime);
  // Only widens: where the curve lies below the stance's value the boost is negative and is cut to
  // 0.
  return Max(0.f, mFOVBoost.Value) + Family;
}

void UGloamCameraRush::UpdateMotionBlur(FLOAT _DeltaTime) {
  // Skips the first-person version on purpose of order: that one would drive mBlurIntensity from
  // turning, while here it follows running speed.
  UGloamCameraBehavior::UpdateMotionBlur(_DeltaTime);
  if (!(_DeltaTime > 0.f)) return;
  const AGloamPawn_Hero* Hero = GetHero();
  const FLOAT MaxSpeed = Hero ? Hero->GroundSpeed : 0.f;
  const FLOAT Scale = mMotionBlurSettings ? mMotionBlurSettings->IntensityScale : 1.f;
  // The first test keeps the divisor positive. A speed above GroundSpeed falls to the other branch
  // and fades the blur.
  if (MaxSpeed > mMinBlurSpeed && mHeroSpeed >= mMinBlurSpeed && mHeroSpeed <= MaxSpeed) {
    // With a minimum of 400 and a ground speed of 800, running at 600 aims at half of the scale.
    const FLOAT Target = (mHeroSpeed - mMinBlurSpeed) / (MaxSpeed - mMinBlurSpeed) * Scale;
    mBlurIntensity += (Target - mBlurIntensity) * (_DeltaTime / (_DeltaTime + 0.033333335f));
  } else {
    mBlurIntensity += (0.f - mBlurIntensity) * (_DeltaTime / (_DeltaTime + 0.1f));
  }
  mbBlurEnabled = mBlurIntensity > 0.05f;
}

// -- Eye point from the hero's location, and free flying -------------------------------------------

void UGloamCameraGloamDefault2nd::ComputeEyeLocation(const FRotator& _Rotation, FVector& _OutLocation, FLOAT /*_BackOffset*/) {
  const AGloamPawn_Hero* Hero = GetHero();
  if (!Hero) return;
  const USkeletalMeshComponent* Mesh = GetMesh();
  // The mesh's own vertical shift is taken out of the offset, since the origin used is the hero's
  // location and not the mesh.
  const FVector Offset = GetEyeOffset() - FVector(0.f, 0.f, Mesh ? Mesh->Translation.Z : 0.f);
  // In this state the offset is added along the world's axes, with neither yaw nor the pitch curve
  // applied.
  if (IsHeroInVNavState(Hero) && !IsHeroInLandingState(Hero)) {
    _OutLocation = Hero->Location + GetEyeOffset();
    return;
  }
  OffsetByYaw(Offset, _Rotation, Hero->Location, _OutLocation);
}

void UGloamCameraFlying::SnapToView(FTPOV& _View) {
  Super::SnapToView(_View);
  // The flying camera turns from its own heading, so it has to pick up the view's yaw here or the
  // next frame would jump back to the old one.
  mYaw = _View.Rotation.Yaw;
}

void UGloamCameraFlying::SnapToHeroView(FTPOV& _View) {
  Super::SnapToHeroView(_View);
  mYaw = 0;
}

void UGloamCameraFlying::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const FLOAT TurnInput = mPlayerController ? mPlayerController->CameraYawInput : 0.f;
  // The input acts as degrees per second: 90 over 0.1 s adds 1638 units, the fraction being cut
  // off.
  mYaw = ShortWrap(mYaw + appTrunc(_DeltaTime * TurnInput * DEG_TO_UNR_ROT));
  // ComputeRotation writes this yaw only when there is a hero; setting it here covers the view
  // without one.
  _View.Rotation.Yaw = mYaw;
  Super::ComputeView(_DeltaTime, _View);
}

void UGloamCameraFlying::ComputeRotation(FRotator& _OutRotation) {
  const AGloamPawn_Hero* Hero = GetHero();
  // Pitch and roll follow the hero while the yaw stays the camera's.
  if (Hero) _OutRotation = FRotator(Hero->Rotation.Pitch, mYaw, Hero->Rotation.Roll);
}

// ----------------------------------------------------------------------------------------------
// The lock-picking view.

FRotator GetLockpickViewRotation(const FMatrix& _Bone) {
  const FRotator Remapped = RotatorRemapAxes(_Bone);
  // The same half turn as in the first-person bone view, except that only the yaw is wrapped:
  // 20000 becomes 52768 and then -12768. One subtraction is enough as long as the remapped yaw is
  // within the signed 16-bit range.
  INT Yaw = Remapped.Yaw + 32768;
  if (Yaw > 32767) Yaw -= 65536;
  return FRotator(-Remapped.Pitch, Yaw, -Remapped.Roll);
}

// Stands in for the hero's mesh: the first skeletal mesh component on the lock-picking object, or
// null without one. Component order therefore decides which mesh carries the camera.
USkeletalMeshComponent* UGloamCameraLockpick::GetMesh() const {
  if (!mLockpickObject) return nullptr;
  for (UActorComponent* Component : mLockpickObject->Components) {
    if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(Component)) return Mesh;
  }
  return nullptr;
}

UBOOL UGloamCameraLockpick::GetCameraBone(FMatrix& _OutBone) const {
  // Looked up each time: the lock picking may hand over another object between frames.
  const USkeletalMeshComponent* Mesh = GetMesh();
  const INT Bone = Mesh ? Mesh->MatchRefBone(mBoneName) : INDEX_NONE;
  // On FALSE the output matrix is left unwritten, so callers must test the result before using it.
  if (Bone == INDEX_NONE) return FALSE;
  _OutBone = Mesh->GetBoneMatrix(Bone);
  return TRUE;
}

void UGloamCameraLockpick::ComputeEyeLocation(const FRotator& /*_Rotation*/, FVector& _OutLocation, FLOAT /*_BackOffset*/) {
  FMatrix Bone;
  // When the bone cannot be found the location stays as passed in, so the view holds still. No
  // view offset is added to the bone's origin.
  if (GetCameraBone(Bone)) _OutLocation = Bone.GetOrigin();
}

void UGloamCameraLockpick::ComputeRotation(FRotator& _OutRotation) {
  FMatrix Bone;
  if (GetCameraBone(Bone)) _OutRotation = GetLockpickViewRotation(Bone);
}
