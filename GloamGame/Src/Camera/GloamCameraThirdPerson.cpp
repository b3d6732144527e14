/*
 * Places the player's camera on a sphere round a centre near the hero, and adapts that orbit to
 * climbing and to the grab that begins a climb. Each frame the base ComputeView asks virtual hooks
 * for a target frame, centre and orbit position, eases the stored values towards them and builds
 * the view from the eased values. The climbing camera overrides the hooks to read the climb's
 * state and turns the orbit by itself once the player leaves the look input alone; the entry
 * camera adds a turn towards the ledge. The snap methods fill the stored values without easing, so
 * a camera that takes over does not drift in from old ones.
 */
#include "Camera/GloamCameraThirdPerson.h"

#include "Camera/GloamCameraTransitions.h"
#include "GloamDebugDraw.h"
#include "GloamCamera.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CVNEntryChecks.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "PlatformManager.h"
#include "WindowDriverFlags.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamCameraThird) {
  PROPERTY_INT(mLimitsFlags, CPF_Transient);
  PROPERTY(mThirdPersonConfig, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamCameraVNav) {
  PROPERTY(mDefaultVNavConfig, CPF_Transient);
  PROPERTY(mVNavConfig, CPF_Transient);
  PROPERTY(mTimeWithoutLook, CPF_Transient);
  PROPERTY(mLastCentre, CPF_Transient);
  PROPERTY(mLastOrbitRotation, CPF_Transient);
  PROPERTY(mVerticalAccumulator, CPF_Transient);
  PROPERTY(mHorizontalAccumulator, CPF_Transient);
  PROPERTY(mAutoDirection, CPF_Transient);
  PROPERTY_BOOL(mbAutoDirectionComputed, CPF_Transient);
  PROPERTY(mCornerTimer, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamCameraVNavEntry) { PROPERTY_BOOL(mbActive, CPF_Transient); }

IMPLEMENT_CLASS(UGloamCameraSmartObjectDriven) {
  PROPERTY_BOOL(mbActive, CPF_Edit);
  PROPERTY(mTargetOffset, CPF_Transient);
}

namespace {

FLOAT ClampFloat(FLOAT _Value, FLOAT _Min, FLOAT _Max) { return _Value < _Min ? _Min : (_Value > _Max ? _Max : _Value); }

// Kinds 1 to 4 are turns round a corner. The climbing camera splits them further: 1 and 2 centre
// on the destination ledge during a transfer, 3 and 4 skip collision in the corner state.
UBOOL IsCornerKind(INT _Kind) { return _Kind >= 1 && _Kind <= 4; }

// The class default object stands in when an orbit has no config, so its callers can read settings
// without a null test. It is shared by the whole class and must not be written to, hence the
// const.
const UGloamCameraThirdPersonConfig& DefaultThirdConfig() {
  return *UGloamCameraThirdPersonConfig::StaticClass()->GetDefaultObject<UGloamCameraThirdPersonConfig>();
}

// The climb's anchor in the world: a moving edge keeps it in its actor's frame.
void GetVNAnchor(const FGloam3CVerticalNavigation& _VN, FVector& _OutPoint, FRotator& _OutRotation) {
  _OutPoint = _VN.AttachPoint;
  _OutRotation = _VN.AttachRotation;
  // With a live base the attach point and rotation are relative to it. A base at (100, 0, 0) with
  // a yaw of 90 degrees turns the local point (10, 0, 0) into (100, 10, 0).
  if (AActor* Base = _VN.AttachBase; Base && !Base->IsPendingKillActor()) {
    _OutPoint = Base->Location + FRotationMatrix(Base->Rotation).TransformNormal(_VN.AttachPoint);
    _OutRotation = (_OutRotation + Base->Rotation).GetNormalized();
  }
}

// The ledge a transfer goes to and the hero's facing there.
FRotator LedgeRotation(const FGloam3CVerticalNavigation& _VN) { return (-_VN.HoldTarget.Edge.Normal).Rotation(); }

}  // namespace

// -- The orbit ------------------------------------------------------------------------------------

UClass* UGloamCameraThird::GetDefaultConfigClass() const { return UGloamCameraThirdPersonConfig::StaticClass(); }

void UGloamCameraThird::Init(AGloamPlayerController* _PlayerController) {
  Super::Init(_PlayerController);
  mThirdPersonConfig = Cast<UGloamCameraThirdPersonConfig>(mConfig);
  // GetDefaultConfigClass is virtual, so a derived camera gets a config of its own class even if
  // the one found is a valid but plainer third person config. The replacement is written back to
  // mConfig so that both pointers name the same object.
  if (!mThirdPersonConfig || !mThirdPersonConfig->IsA(GetDefaultConfigClass())) {
    mThirdPersonConfig = Cast<UGloamCameraThirdPersonConfig>(StaticConstructObject(GetDefaultConfigClass(), this));
    mConfig = mThirdPersonConfig;
  }
}

FVector UGloamCameraThird::GetPivotOffset() const {
  return mThirdPersonConfig ? mThirdPersonConfig->OrbitPivotOffset : FVector();
}

// Angles are in degrees within the orbit's frame: azimuth 0 is straight behind, 90 is to the
// right, and a positive elevation is above. At a distance of 300, azimuth 90 and elevation 0 the
// local offset is (0, 300, 0), which the orbit's rotation then turns into the world.
FVector UGloamCameraThird::SphericalOffset(FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation) const {
  const FLOAT Az = _Azimuth * DEG_TO_RAD, El = _Elevation * DEG_TO_RAD;
  const FVector Local(-_Distance * appCos(Az) * appCos(El), _Distance * appSin(Az) * appCos(El), _Distance * appSin(El));
  return FRotationMatrix(mOrbitRotation.Value).TransformNormal(Local);
}

// The inverse of SphericalOffset, measured from the current centre and orbit rotation, so both
// must be set before it is called.
void UGloamCameraThird::SphericalFromPoint(const FVector& _Point, FLOAT& _OutDistance, FLOAT& _OutAzimuth,
                                           FLOAT& _OutElevation) const {
  const FVector Local = FRotationMatrix(mOrbitRotation.Value).InverseTransformNormal(_Point - mCentre.Value);
  const FLOAT Distance = Local.Size();
  const UGloamCameraThirdPersonConfig& Config = mThirdPersonConfig ? *mThirdPersonConfig : DefaultThirdConfig();
  // Written as a negated test so that a distance that is not a number also ends up here.
  if (!(Distance > KINDA_SMALL_NUMBER)) {
    // No direction to take the angles from (up/distance would be 0/0).
    _OutDistance = 0.f;
    _OutAzimuth = Config.DefaultAzimuth;
    _OutElevation = Config.DefaultElevation;
    return;
  }
  _OutDistance = Distance;
  // With x as the first argument, a point behind gives atan2(-d, 0) = -90, and adding 90 makes it
  // azimuth 0. A point on the right gives 0 + 90 = 90, and one on the left 270, which the wrap
  // then handles.
  _OutAzimuth = WrapAzimuthDegrees(appAtan2(Local.X, Local.Y) / DEG_TO_RAD + 90.f);
  // Rounding can push the ratio just past 1 for a point straight above, where the arcsine has no
  // value.
  _OutElevation = appAsin(ClampFloat(Local.Z / Distance, -1.f, 1.f)) / DEG_TO_RAD;
}

// Uses the eased centre and orbit, not their targets, so it has to follow the blend updates of the
// frame.
void UGloamCameraThird::ComputeOrbitLocation(FVector& _OutLocation) const {
  _OutLocation = mCentre.Value + SphericalOffset(mOrbit.Distance.Value, mOrbit.Azimuth.Value, mOrbit.Elevation.Value);
}

void UGloamCameraThird::ComputeLookAtRotation(const FVector& _Location, FRotator& _OutRotation) const {
  _OutRotation = (mCentre.Value - _Location).Rotation();
}

void UGloamCameraThird::GetTargetOrbitRotation(FRotator& _OutRotation) {
  const AGloamPawn_Hero* Hero = GetHero();
  _OutRotation = Hero ? Hero->Rotation : FRotator();
}

FLOAT UGloamCameraThird::GetRotationBlendTime() { return mThirdPersonConfig ? mThirdPersonConfig->RotationBlendTime : 0.f; }

// The pivot offset is turned by the eased orbit rotation, not by the hero's own, so the centre
// swings round smoothly while the frame is still catching up.
void UGloamCameraThird::GetTargetCentre(FVector& _OutLocation) {
  const AGloamPawn_Hero* Hero = GetHero();
  const FVector Base = Hero ? Hero->Location : mCentre.Value;
  _OutLocation = Base + FRotationMatrix(mOrbitRotation.Value).TransformNormal(GetPivotOffset());
}

FLOAT UGloamCameraThird::GetLocationBlendTime() { return mThirdPersonConfig ? mThirdPersonConfig->LocationBlendTime : 0.f; }

// Writes all three outputs from scratch: the distance is the config's default, and the angles are
// the orbit's targets plus this frame's input. A caller that wants another distance has to change
// it afterwards.
void UGloamCameraThird::ApplyLookInput(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) const {
  const UGloamCameraThirdPersonConfig& Config = mThirdPersonConfig ? *mThirdPersonConfig : DefaultThirdConfig();
  _OutDistance = Config.DefaultDistance;
  FLOAT X = mPlayerController ? mPlayerController->CameraYawInput : 0.f;
  FLOAT Y = mPlayerController ? mPlayerController->CameraPitchInput : 0.f;
  const FLOAT ExtraYaw = mPlayerController ? mPlayerController->CameraExtraYawInput : 0.f;
  const FLOAT ExtraPitch = mPlayerController ? mPlayerController->CameraExtraPitchInput : 0.f;
  const UBOOL bKeyboardMouse = GUsingKeyboardMouse != 0;
  // Mouse input counts by direction only: (3, 4) becomes (0.6, 0.8), so its size does not alter
  // the turning speed. The threshold keeps a resting mouse from dividing by zero. The extra inputs
  // are added later and are not scaled.
  if (bKeyboardMouse) {
    const FLOAT SizeSquared = X * X + Y * Y;
    if (SizeSquared <= 1e-8f) {
      X = Y = 0.f;
    } else {
      const FLOAT Scale = 1.f / appSqrt(SizeSquared);
      X *= Scale;
      Y *= Scale;
    }
  }
  const FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  const DWORD PadFlags = Profile.GameplayFlagsA;
  FLOAT ElevationStep = (Y + ExtraPitch) * Config.PitchSpeed * _DeltaTime;
  // A positive pitch input lowers the camera, except for a pad player with the inversion set.
  // Keyboard and mouse ignore that setting.
  if (bKeyboardMouse || !(PadFlags & PROFILE_PadInvertY)) ElevationStep = -ElevationStep;
  _OutElevation = ClampFloat(GetTargetElevation() + ElevationStep, Config.MinElevation, Config.MaxElevation);
  FLOAT AzimuthStep = (X + ExtraYaw) * Config.YawSpeed * _DeltaTime;
  // The config decides whether yaw is flipped at all; a pad player's inversion setting cancels the
  // flip.
  if ((bKeyboardMouse || !(Profile.GameplayFlagsB & PROFILE_PadInvertX)) && (Config.OrbitFlags & UGloamCameraThirdPersonConfig::ORBIT_InvertYaw)) {
    AzimuthStep = -AzimuthStep;
  }
  const FLOAT Azimuth = GetTargetAzimuth() + AzimuthStep;
  // Clamping needs both the config's flag and the runtime flag that ResetState raises. Otherwise
  // the azimuth may go all the way round and is only wrapped.
  if ((Config.OrbitFlags & UGloamCameraThirdPersonConfig::ORBIT_AzimuthLimited) && (mLimitsFlags & LIMITS_Azimuth)) {
    _OutAzimuth = ClampFloat(Azimuth, Config.MinAzimuth, Config.MaxAzimuth);
  } else {
    _OutAzimuth = WrapAzimuthDegrees(Azimuth);
  }
}

void UGloamCameraThird::ComputeOrbitTarget(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) {
  ApplyLookInput(_DeltaTime, _OutDistance, _OutAzimuth, _OutElevation);
}

// The order matters: the centre needs the new orbit rotation, the rotation offset needs the new
// orbit, and the look-at rotation needs the final location and offset. Moving a step earlier makes
// it work with last frame's values.
void UGloamCameraThird::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const UGloamCameraThirdPersonConfig& Config = mThirdPersonConfig ? *mThirdPersonConfig : DefaultThirdConfig();
  FRotator OrbitRotation;
  GetTargetOrbitRotation(OrbitRotation);
  BlendedRotatorStart(mOrbitRotation, OrbitRotation, GetRotationBlendTime(), FRotator(), TRUE);
  BlendedRotatorUpdate(mOrbitRotation, _DeltaTime);

  FVector Centre;
  GetTargetCentre(Centre);
  // The centre's present rate is handed on here, while the other blends in this method pass zero.
  BlendedVectorStart(mCentre, Centre, GetLocationBlendTime(), mCentre.Rate, FALSE);
  BlendedVectorUpdate(mCentre, _DeltaTime);

  FLOAT Distance = 0.f, Azimuth = 0.f, Elevation = 0.f;
  ComputeOrbitTarget(_DeltaTime, Distance, Azimuth, Elevation);
  BlendedSphericalStart(mOrbit, Distance, Azimuth, Elevation, Config.OrbitBlendTime, 0.f, 0.f, 0.f, FALSE);
  BlendedSphericalUpdate(mOrbit, _DeltaTime);

  // Has to come before the look-at rotation below, because the climbing camera adds the eased
  // offset there.
  UpdateRotationOffset(_DeltaTime);

  ComputeOrbitLocation(_View.Location);
  ComputeLookAtRotation(_View.Location, _View.Rotation);
  BlendedFloatStart(mFOV, Config.FOV, Config.FOVBlendTime, 0.f, TRUE);
  BlendedFloatUpdate(mFOV, _DeltaTime);
  _View.FOV = mFOV.Value;
  // The look-at rotation has just overwritten the view, so the roll is added last or it would be
  // lost.
  _View.Rotation.Roll += ComputeRoll(_DeltaTime, _View.Rotation.Roll);

  // Yellow marks the eased centre, green the hero and the way he faces, and red the centre and
  // camera position that the blends are heading for.
  if (mUpdateFlags & UPDATE_Debug) {
    debugf(TEXT("3rd person target coords: Dist:%3.2f, Azi:%3.2f, Ele: %3.2f"), Distance, Azimuth, Elevation);
    debugf(TEXT("3rd person current coords: Dist:%3.2f, Azi:%3.2f, Ele:%3.2f"), mOrbit.Distance.Value, mOrbit.Azimuth.Value,
           mOrbit.Elevation.Value);
    DrawDebugSphere(mCentre.Value, 5.f, 8, FColor(255, 255, 0), FALSE, 0.f);
    if (const AGloamPawn_Hero* Hero = GetHero()) {
      DrawDebugSphere(Hero->Location, 5.f, 8, FColor(0, 255, 0), FALSE, 0.f);
      DrawDebugLine(Hero->Location, Hero->Location + Hero->Rotation.Vector() * 10.f, FColor(0, 255, 0), FALSE, 0.f);
    }
    DrawDebugSphere(Centre, 3.f, 8, FColor(255, 0, 0), FALSE, 0.f);
    DrawDebugSphere(Centre + SphericalOffset(Distance, Azimuth, Elevation), 3.f, 8, FColor(255, 0, 0), FALSE, 0.f);
  }
}

void UGloamCameraThird::ResetState(FTPOV& /*_View*/) {
  // The orbit starts in the hero's frame; a climb's own frame blends in from there.
  const AGloamPawn_Hero* Hero = GetHero();
  // The rotation is set before the centre because GetTargetCentre turns the pivot offset by it.
  // The orbit position and field of view are not touched; each snap method sets those after
  // calling this one.
  BlendedRotatorSet(mOrbitRotation, Hero ? Hero->Rotation : FRotator(), FRotator());
  FVector Centre;
  GetTargetCentre(Centre);
  BlendedVectorSet(mCentre, Centre, FVector());
  mLimitsFlags |= LIMITS_Azimuth;
}

// Takes over from another camera without a jump in position: the orbit is worked out from where
// the view already stands, relative to the freshly reset centre and frame. The view's field of
// view is kept too, and ComputeView then eases it to the config's.
void UGloamCameraThird::SnapToView(FTPOV& _View) {
  ResetState(_View);
  FLOAT Distance = 0.f, Azimuth = 0.f, Elevation = 0.f;
  SphericalFromPoint(_View.Location, Distance, Azimuth, Elevation);
  BlendedSphericalSet(mOrbit, Distance, Azimuth, Elevation, 0.f, 0.f, 0.f);
  BlendedFloatSet(mFOV, _View.FOV, 0.f);
}

// Starts at the config's default orbit instead and ignores where the view was.
void UGloamCameraThird::SnapToHeroView(FTPOV& _View) {
  ResetState(_View);
  const UGloamCameraThirdPersonConfig& Config = mThirdPersonConfig ? *mThirdPersonConfig : DefaultThirdConfig();
  BlendedSphericalSet(mOrbit, Config.DefaultDistance, Config.DefaultAzimuth, Config.DefaultElevation, 0.f, 0.f, 0.f);
  BlendedFloatSet(mFOV, Config.FOV, 0.f);
}

// The centre already includes the orbit's pivot offset, so that is taken out before the config's
// plain PivotOffset goes in. With a level orbit, an orbit offset of 60 up and a plain offset of 40
// up, the result is 20 below the centre.
void UGloamCameraThird::GetPivotLocation(const FRotator& /*_Rotation*/, FVector& _OutLocation) const {
  const FRotationMatrix Orbit(mOrbitRotation.Value);
  const FVector BaseOffset = mConfig ? mConfig->PivotOffset : FVector();
  _OutLocation = mCentre.Value - Orbit.TransformNormal(GetPivotOffset()) + Orbit.TransformNormal(BaseOffset);
}

// -- The climbing camera --------------------------------------------------------------------------

UClass* UGloamCameraVNav::GetDefaultConfigClass() const { return UGloamCameraVNavConfig::StaticClass(); }

void UGloamCameraVNav::Init(AGloamPlayerController* _PlayerController) {
  Super::Init(_PlayerController);
  // The base Init has made sure that the config is of the climbing class, so the cast holds. The
  // default is remembered for RestoreConfig.
  mDefaultVNavConfig = mVNavConfig = Cast<UGloamCameraVNavConfig>(mThirdPersonConfig);
}

FGloam3CVerticalNavigation* UGloamCameraVNav::GetVN() const { return GetHeroVerticalNavigation(GetHero()); }

void UGloamCameraVNav::OverrideConfig(UGloamCameraVNavConfig* _Config) {
  if (!_Config) return;
  // The three pointers must change together: base methods read mConfig or mThirdPersonConfig,
  // while the climbing ones read mVNavConfig. Null is ignored, and mDefaultVNavConfig is left
  // alone so that the override can be undone.
  mConfig = mThirdPersonConfig = mVNavConfig = _Config;
}

void UGloamCameraVNav::RestoreConfig() { mConfig = mThirdPersonConfig = mVNavConfig = mDefaultVNavConfig; }

FVector UGloamCameraVNav::GetPivotOffset() const {
  FVector Offset = Super::GetPivotOffset();
  const FGloam3CVerticalNavigation* VN = GetVN();
  if (mVNavConfig && VN && (VN->Context == VNC_Claw || VN->Context == VNC_Rappel)) Offset.Z += mVNavConfig->ClimbHeightOffset;
  return Offset;
}

// The first matching case wins. In move state A the centre sits on the attach point, not on the
// hero, so his animation does not shake the view.
void UGloamCameraVNav::GetTargetCentre(FVector& _OutLocation) {
  const FGloam3CVerticalNavigation* VN = GetVN();
  const AGloamPawn_Hero* Hero = GetHero();
  if (VN && VN->IsVNavInMoveStateA() && VN->Context != VNC_Rappel) {
    FVector Anchor;
    FRotator AnchorRotation;
    GetVNAnchor(*VN, Anchor, AnchorRotation);
    _OutLocation = Anchor + FRotationMatrix(mOrbitRotation.Value).TransformNormal(GetPivotOffset());
  } else if (VN && VN->IsVNavInCornerTransferState() && (VN->TransitionKind == 1 || VN->TransitionKind == 2)) {
    // The offset is turned by the destination ledge's facing, not by the orbit's rotation, so the
    // centre is already where it belongs once the hero arrives.
    _OutLocation = VN->HoldTarget.Point + FRotationMatrix(LedgeRotation(*VN)).TransformNormal(GetPivotOffset());
  } else if (IsHeroInFallState(Hero) || (VN && VN->IsVNavInExitState())) {
    const USkeletalMeshComponent* Mesh = Hero ? Hero->Mesh : nullptr;
    // A falling hero is followed by his bone without a pivot offset; if there is no mesh or bone,
    // his location is used.
    _OutLocation = Mesh && mBoneIndex != INDEX_NONE ? Mesh->GetBoneMatrix(mBoneIndex).GetOrigin() : (Hero ? Hero->Location : mCentre.Value);
  } else {
    Super::GetTargetCentre(_OutLocation);
  }
  if (mUpdateFlags & UPDATE_Debug) debugf(TEXT("Center pos: X:%f, Y:%f, Z:%f"), _OutLocation.X, _OutLocation.Y, _OutLocation.Z);
}

// The condition is the same as the first case of GetTargetCentre, so that the centre and the frame
// it is offset in come from the same anchor.
void UGloamCameraVNav::GetTargetOrbitRotation(FRotator& _OutRotation) {
  const FGloam3CVerticalNavigation* VN = GetVN();
  if (VN && VN->IsVNavInMoveStateA() && VN->Context != VNC_Rappel) {
    FVector Anchor;
    GetVNAnchor(*VN, Anchor, _OutRotation);
    return;
  }
  Super::GetTargetOrbitRotation(_OutRotation);
}

// No blend time in the corner state, so the centre keeps up with the hero. A transfer of kind 1 or
// 2 has its own time because its centre jumps ahead to the destination ledge.
FLOAT UGloamCameraVNav::GetLocationBlendTime() {
  const FGloam3CVerticalNavigation* VN = GetVN();
  if (VN && VN->IsVNavInCornerState() && IsCornerKind(VN->TransitionKind)) return 0.f;
  if (VN && mVNavConfig && VN->IsVNavInCornerTransferState() && (VN->TransitionKind == 1 || VN->TransitionKind == 2)) {
    return mVNavConfig->LedgeLocationBlendTime;
  }
  return Super::GetLocationBlendTime();
}

// Unlike the location, the rotation also gets no blend time during a transfer. ComputeOrbitTarget
// makes up for the sudden turn of the frame.
FLOAT UGloamCameraVNav::GetRotationBlendTime() {
  const FGloam3CVerticalNavigation* VN = GetVN();
  if (VN && (VN->IsVNavInCornerState() || VN->IsVNavInCornerTransferState()) && IsCornerKind(VN->TransitionKind)) return 0.f;
  return Super::GetRotationBlendTime();
}

// Gains and the curve work in degrees and are turned into engine units, 65536 to a full turn: 10
// degrees become 1820. The curve adds a pitch that depends on how high the camera currently sits
// on its orbit.
void UGloamCameraVNav::ComputeRotationOffset(FRotator& _OutRotation, const FTPOV& /*_View*/) {
  const FLOAT YawGain = mVNavConfig ? mVNavConfig->OffsetYawGain : 0.f;
  const FLOAT PitchGain = mVNavConfig ? mVNavConfig->OffsetPitchGain : 0.f;
  const FLOAT AxisYaw = mPlayerController ? mPlayerController->CameraOffsetInput[0] : 0.f;
  const FLOAT AxisPitch = mPlayerController ? mPlayerController->CameraOffsetInput[1] : 0.f;
  FLOAT PitchDegrees = AxisPitch * PitchGain;
  if (mVNavConfig && mVNavConfig->ElevationCurve) PitchDegrees += mVNavConfig->ElevationCurve->GetSafeValueAt(mOrbit.Elevation.Value);
  _OutRotation = FRotator(appTrunc(PitchDegrees * DEG_TO_UNR_ROT), appTrunc(AxisYaw * YawGain * DEG_TO_UNR_ROT), 0);
}

void UGloamCameraVNav::UpdateRotationOffset(FLOAT _DeltaTime) {
  FRotator Offset;
  ComputeRotationOffset(Offset, mResultView);
  // The blend time is read after ComputeRotationOffset on purpose: the entry camera's version of
  // it may change that time in the config.
  BlendedRotatorStart(mRotationOffset, Offset, mVNavConfig ? mVNavConfig->RotationOffsetBlendTime : 0.f, FRotator(), TRUE);
  BlendedRotatorUpdate(mRotationOffset, _DeltaTime);
}

void UGloamCameraVNav::ComputeLookAtRotation(const FVector& _Location, FRotator& _OutRotation) const {
  Super::ComputeLookAtRotation(_Location, _OutRotation);
  _OutRotation = (_OutRotation + mRotationOffset.Value).GetNormalized();
}

void UGloamCameraVNav::ComputeView(FLOAT _DeltaTime, FTPOV& _View) {
  const FLOAT LookSize = mPlayerController ? mPlayerController->CameraInputSize : 0.f;
  // The time grows while there is no look input, and any input sets it back to 0. It is updated
  // before the base ComputeView, whose call to ComputeOrbitTarget compares it with AutoTurnDelay
  // in the same frame.
  mTimeWithoutLook = LookSize == 0.f ? mTimeWithoutLook + (_DeltaTime > 0.f ? _DeltaTime : 0.f) : 0.f;
  Super::ComputeView(_DeltaTime, _View);
}

// Chooses between the player's input and an automatic turn. It compares the centre and orbit
// rotation with those of the last call, so it has to run once per frame, after both have been
// eased.
void UGloamCameraVNav::ComputeOrbitTarget(FLOAT _DeltaTime, FLOAT& _OutDistance, FLOAT& _OutAzimuth, FLOAT& _OutElevation) {
  const UGloamCameraVNavConfig* Config = mVNavConfig;
  const FGloam3CVerticalNavigation* VN = GetVN();
  // Even without a climb the last centre and rotation are kept up to date, or the first climbing
  // frame would see one huge movement.
  if (!Config || !VN) {
    Super::ComputeOrbitTarget(_DeltaTime, _OutDistance, _OutAzimuth, _OutElevation);
    mLastCentre = mCentre.Value;
    mLastOrbitRotation = mOrbitRotation.Value;
    return;
  }
  const INT Kind = VN->TransitionKind;
  const UBOOL bCorner = VN->IsVNavInCornerState();
  const UBOOL bCornerTransfer = VN->IsVNavInCornerTransferState();

  // 1. How the centre moved; a claw jump that does not go round a corner follows its target.
  FVector Movement = mCentre.Value - mLastCentre;
  if (bCorner && !IsCornerKind(Kind)) {
    // The direction is taken once per jump and then held, because the vector to the target changes
    // as the hero nears it.
    if (!mbAutoDirectionComputed) {
      mbAutoDirectionComputed = TRUE;
      const FVector Towards = VN->EntryTarget.Point - mCentre.Value;
      FVector Direction = Towards.SizeSquared() < 1e-8f ? FVector() : Towards.SafeNormal() * Config->DirectionGain;
      // Only the stronger of the two parts is kept, so a jump pulls the orbit sideways or up and
      // down, not both. With a gain of 10, a target at (30, 0, 40) gives (6, 0, 8); 36 is not
      // above 64, so (0, 0, 8) remains. A tie counts as vertical.
      if (Direction.X * Direction.X + Direction.Y * Direction.Y > Direction.Z * Direction.Z) {
        Direction.Z = 0.f;
      } else {
        Direction.X = Direction.Y = 0.f;
      }
      mAutoDirection = Direction;
    }
    Movement = mAutoDirection;
  } else {
    // Leaving the jump clears the latch, so that the next one works out its own direction.
    mbAutoDirectionComputed = FALSE;
  }

  // 2. How the orbit turned.
  const FRotator RotationChange = (mOrbitRotation.Value - mLastOrbitRotation).GetNormalized();

  // Starting from the present targets means that a branch which changes nothing leaves the orbit
  // where it was heading.
  FLOAT Distance = Config->DefaultDistance, Azimuth = GetTargetAzimuth(), Elevation = GetTargetElevation();
  if (!VN->IsVNavInExitState() || VN->IsVNavInReattachState()) {
    const FLOAT HorizontalSquared = Movement.X * Movement.X + Movement.Y * Movement.Y;
    // The orbit's frame turns at once here, which alone would fling the camera round with it.
    // Adding the same yaw to the azimuth cancels that: with the frame going from 0 to 90 degrees
    // and the azimuth from 0 to 90, the camera stays at (-d, 0, 0) from the centre.
    if ((bCornerTransfer && IsCornerKind(Kind)) || (bCorner && IsCornerKind(Kind))) {
      // Round a corner the orbit turns with the hero: no lag behind the turn.
      BlendedSphericalSet(mOrbit, mOrbit.Distance.Value, mOrbit.Azimuth.Value + (FLOAT)RotationChange.Yaw * UNR_ROT_TO_DEG,
                          mOrbit.Elevation.Value, mOrbit.Distance.Rate, mOrbit.Azimuth.Rate, mOrbit.Elevation.Rate);
      ApplyLookInput(_DeltaTime, Distance, Azimuth, Elevation);
      if (bCorner) {
        // The camera backs off while the centre moves at least 1 unit per frame sideways, until
        // the timer passes 0.6. The extra distance must follow ApplyLookInput, which overwrites
        // Distance. Once the centre almost stops the timer is cleared for the next corner.
        if (HorizontalSquared >= 1.f && mCornerTimer <= 0.6f) {
          mCornerTimer += _DeltaTime;
          Distance += Config->ExtraDistance;
        }
        if (HorizontalSquared < 1.f) mCornerTimer = 0.f;
      }
    } else if (mTimeWithoutLook <= Config->AutoTurnDelay || Movement.SizeSquared() <= 1.f || VN->IsVNavInMoveStateA()) {
      // The player's input rules until it has been idle longer than AutoTurnDelay, and also while
      // the centre barely moves or the climb is in move state A.
      ApplyLookInput(_DeltaTime, Distance, Azimuth, Elevation);
    } else {
      // 3. The automatic turn: the climb's direction pulls the orbit, past a small dead zone.
      const FLOAT Vertical = Abs(Movement.Z) * 0.01f;
      // Movement is scaled by 0.01, so the thresholds of 0.01 below stand for 1 unit per frame and
      // the accumulators' 0.05 for 5 units.
      const FLOAT Horizontal = appSqrt(HorizontalSquared) * 0.01f;
      if (Vertical > 0.01f && (VN->Context != VNC_Claw || Horizontal <= 0.01f)) {
        const UBOOL bUp = Movement.Z > 0.f;
        // Climbing has to add up before the orbit reacts. At 2 units a frame upwards the
        // accumulator goes 0.02, 0.04, 0.06, and the orbit starts to move in the fourth frame.
        // After a reversal it must first run down past -0.05, so small steps back and forth do not
        // rock the camera.
        if (bUp && mVerticalAccumulator < 0.05f) {
          mVerticalAccumulator += Vertical;
        } else if (!bUp && mVerticalAccumulator > -0.05f) {
          mVerticalAccumulator -= Vertical;
        } else {
          const FLOAT Target = bUp ? Config->ClimbUpElevation : Config->ClimbDownElevation;
          // Covers a share of the remaining angle in proportion to the movement: with Vertical
          // 0.03, a gain of 1 and 20 degrees to go, the step is 0.6 degrees.
          Elevation += Vertical * (Target - Elevation) * Config->ElevationGain;
        }
      }
      if (Horizontal > 0.01f) {
        const FVector Facing = GetHero() ? GetHero()->Rotation.Vector() : FVector(1.f, 0.f, 0.f);
        // Negative when the movement is to the right of the hero's facing: facing (1, 0) and
        // moving (0, 1) gives -1. The azimuth is then drawn to -SideAzimuth, which leaves the
        // camera on the left, trailing the hero.
        const FLOAT Cross = Movement.X * Facing.Y - Movement.Y * Facing.X;
        const FLOAT Side = Cross > 0.f ? 1.f : (Cross < 0.f ? -1.f : 0.f);
        // True while the sideways dead zone is still filling up. Movement straight along the
        // facing has no side and does not turn the orbit either.
        UBOOL bInside = Side == 0.f;
        if (Side > 0.f && mHorizontalAccumulator > -0.05f) {
          mHorizontalAccumulator -= Horizontal;
          bInside = TRUE;
        } else if (Side < 0.f && mHorizontalAccumulator < 0.05f) {
          mHorizontalAccumulator += Horizontal;
          bInside = TRUE;
        }
        if (!bInside) {
          Azimuth += (Side * Config->SideAzimuth - Azimuth) * Horizontal * Config->AzimuthGain;
          // Sideways movement also levels the elevation, but only where the vertical pull above
          // did not act: there was too little vertical movement, or the climb is a claw, which
          // skips that pull when moving sideways.
          if (Vertical < 0.01f || VN->Context == VNC_Claw) {
            Elevation += (Config->LevelElevation - Elevation) * Horizontal * Config->AzimuthGain;
          }
        }
      }
    }
  } else {
    // 4. Falling off: the orbit rises behind the hero.
    Elevation = 35.f;
  }

  // 5. The limits, and this frame's centre and rotation for the next.
  _OutDistance = Distance;
  // The climb clamps the azimuth in all cases, whatever the config's and the runtime limit flags
  // say.
  _OutAzimuth = ClampFloat(Azimuth, Config->MinAzimuth, Config->MaxAzimuth);
  _OutElevation = ClampFloat(Elevation, Config->MinElevation, Config->MaxElevation);
  mLastCentre = mCentre.Value;
  mLastOrbitRotation = mOrbitRotation.Value;
}

void UGloamCameraVNav::ResolveCollision(FLOAT _DeltaTime, FVector& _Location) {
  const FGloam3CVerticalNavigation* VN = GetVN();
  // In a corner of kind 3 or 4 the location is left as the orbit gave it, with no collision
  // applied.
  if (VN && VN->IsVNavInCornerState() && (VN->TransitionKind == 3 || VN->TransitionKind == 4)) return;
  Super::ResolveCollision(_DeltaTime, _Location);
}

void UGloamCameraVNav::ResetState(FTPOV& _View) {
  // An override config that is gone or being destroyed is dropped first, because the base reset
  // below already reads the pivot offset from it.
  if (!mVNavConfig || mVNavConfig->IsPendingKill()) RestoreConfig();
  Super::ResetState(_View);
  BlendedRotatorSet(mRotationOffset, FRotator(), FRotator());
  // The last centre and rotation must match the new ones, so that the next ComputeOrbitTarget does
  // not take the reset itself for movement.
  mLastCentre = mCentre.Value;
  mLastOrbitRotation = mOrbitRotation.Value;
  mbAutoDirectionComputed = FALSE;
  mVerticalAccumulator = mHorizontalAccumulator = 0.f;
}

// The offset is worked out after the base snap, since it depends on the new elevation and the
// reset has just cleared it. It is set at once instead of being eased in.
void UGloamCameraVNav::SnapToView(FTPOV& _View) {
  Super::SnapToView(_View);
  FRotator Offset;
  ComputeRotationOffset(Offset, _View);
  BlendedRotatorSet(mRotationOffset, Offset, FRotator());
}

// -- The entry ------------------------------------------------------------------------------------

void UGloamCameraVNavEntry::OnActivate() {
  const AGloamCamera* Camera = GetGloamCamera(mPlayerController);
  // Active unless a transition is already running at activation; with no camera or transition
  // manager it counts as active. OnTransitionStarted does nothing while this is false.
  mbActive = !(Camera && Camera->mTransitionManager && Camera->mTransitionManager->IsTransitionActive());
  Super::OnActivate();
}

void UGloamCameraVNavEntry::AimAtEntry() {
  const FGloam3CVerticalNavigation* VN = GetVN();
  const UGloamCameraVNavConfig* Config = mVNavConfig;
  if (!VN || !Config) return;
  const AGloamCamera* Camera = GetGloamCamera(mPlayerController);
  const FTPOV& View = Camera ? Camera->mPOV : mResultView;
  // The grab's side of the view.
  const FVector ToTarget = VN->EntryTarget.Point - View.Location;
  const FVector Forward = View.Rotation.Vector();
  // Positive when the target lies to the right of the view: forward (1, 0) and a target towards
  // (0, 1) gives 1. The orbit then goes to the positive, right-hand azimuth. A target straight
  // ahead also counts as right.
  const FLOAT SideCross = Forward.X * ToTarget.Y - Forward.Y * ToTarget.X;
  const FLOAT Azimuth = SideCross < 0.f ? -Abs(Config->DefaultAzimuth) : Abs(Config->DefaultAzimuth);
  const AGloamPawn_Hero* Hero = GetHero();
  const UBOOL bBelowTarget = Hero && Hero->Location.Z < VN->EntryTarget.Point.Z;
  // These entries put the camera below the centre, looking up, through a negative elevation; a
  // jump does so only if the hero is lower than his target. Taking the absolute value first makes
  // the sign in the config irrelevant.
  const UBOOL bFromAbove = VN->EntryKind == VNE_Roof || VN->EntryKind == VNE_RoofToTarget || (VN->EntryKind == VNE_Jump && bBelowTarget);
  const FLOAT Elevation = bFromAbove ? -Abs(Config->DefaultElevation) : Abs(Config->DefaultElevation);
  BlendedSphericalStart(mOrbit, Config->DefaultDistance, Azimuth, Elevation, Config->OrbitBlendTime, 0.f, 0.f, 0.f, TRUE);
}

// The base snap has to come first: it sets where the orbit stands, and AimAtEntry then starts the
// blend from there. SnapToHeroView follows the same order.
void UGloamCameraVNavEntry::SnapToView(FTPOV& _View) {
  Super::SnapToView(_View);
  AimAtEntry();
}

void UGloamCameraVNavEntry::SnapToHeroView(FTPOV& _View) {
  Super::SnapToHeroView(_View);
  AimAtEntry();
}

void UGloamCameraVNavEntry::OnTransitionStarted() {
  if (!mbActive) return;
  // The view goes on looking where it looked when the transition took over.
  const AGloamCamera* Camera = GetGloamCamera(mPlayerController);
  if (!Camera) return;
  FVector Location;
  ComputeOrbitLocation(Location);
  FRotator LookAt;
  UGloamCameraThird::ComputeLookAtRotation(Location, LookAt);
  // The offset is the difference that restores the camera's current rotation: with the camera at
  // yaw 30 and the plain look-at at 10, it is 20. The base look-at is called by name because the
  // climbing one would already add the old offset.
  BlendedRotatorSet(mRotationOffset, (Camera->mPOV.Rotation - LookAt).GetNormalized(), FRotator());
}

void UGloamCameraVNavEntry::ComputeRotationOffset(FRotator& _OutRotation, const FTPOV& _View) {
  Super::ComputeRotationOffset(_OutRotation, _View);
  const FGloam3CVerticalNavigation* VN = GetVN();
  if (!VN) return;
  // Turned towards the ledge the hero grabs.
  FVector Location;
  ComputeOrbitLocation(Location);
  FRotator LookAt;
  UGloamCameraThird::ComputeLookAtRotation(Location, LookAt);
  const FVector ToLedge = VN->EntryTarget.Point - Location;
  // Adds the turn from the centre to the ledge, so that the look-at rotation plus this offset
  // faces the grab point. A camera right on that point has no direction to it and keeps the plain
  // offset.
  if (ToLedge.SizeSquared() > 1e-8f) _OutRotation = (_OutRotation + (ToLedge.Rotation() - LookAt).GetNormalized()).GetNormalized();
  // UpdateRotationOffset reads this time right after the call, so it applies in the same frame.
  // Entries of other kinds leave the config's value as it is.
  if (mVNavConfig && VN->EntryKind == VNE_Roof) mVNavConfig->RotationOffsetBlendTime = 0.8f;
  if (mVNavConfig && VN->EntryKind == VNE_RoofToTarget) mVNavConfig->RotationOffsetBlendTime = 1.6f;
}
