/*
 * Blends the game camera from one behaviour's view to the next when the camera state changes. The
 * manager picks parameters from a table or an armed override, snaps the new behaviour to a
 * starting view, then calls Init and BeginTransition on the transition object it keeps for that
 * type. Later updates refresh the source and target views and hand them to that object, which
 * advances its clock and writes the mixed view. Advance calls Stop when time runs out, after which
 * the curve, speed and spherical updates yield the target view. The objects are reused, so each
 * start must reset their state.
 */
#include "Camera/GloamCameraTransitions.h"

#include "Camera/GloamCameraBehavior.h"
#include "Camera/GloamCameraEffectSettings.h"
#include "Camera/GloamCameraFirstPerson.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Camera/GloamCameraThirdPerson.h"
#include "GloamDebugDraw.h"
#include "GloamCamera.h"
#include "GloamHelpers.h"
#include "GloamHeroComponents.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"

namespace {

constexpr FLOAT HeadForward = 3.f;

// Built on the first call rather than during static initialisation, when the engine's name table
// may not be ready for an FName.
const FName& HeadBoneName() {
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}

// Into (-180, 180].
FLOAT WrapDegrees(FLOAT _Degrees) {
  // Worked through: 190 gives fmod(370) = 10, so -170. For -190 the remainder is -10, which the
  // next line lifts to 350, giving 170. A remainder of exactly 0 is lifted too, so both 180 and
  // -180 come out as 180.
  FLOAT Wrapped = appFmod(_Degrees + 180.f, 360.f);
  if (Wrapped <= 0.f) Wrapped += 360.f;
  return Wrapped - 180.f;
}

FRotator ScaleRotator(const FRotator& _Rotator, FLOAT _Scale) { return _Rotator * _Scale; }

}  // namespace

// -- Parameters and settings ----------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransitionParameters) {
  PROPERTY(TransitionType, CPF_Edit);
  PROPERTY(RotationMode, CPF_Edit);
  PROPERTY_INT(Flags, CPF_Edit);
  PROPERTY(Duration, CPF_Edit);
  // The spherical transition reads these three curves differently: location drives the orbit
  // distance, rotation the azimuth and FOV the elevation.
  PROPERTY(LocationCurve, CPF_Edit);
  PROPERTY(RotationCurve, CPF_Edit);
  PROPERTY(FOVCurve, CPF_Edit);
}

// Keeps the edit flags in step with the type. Curves are open for the two types that sample them,
// and the duration is closed for the timeless type, which works out its own in BeginTransition.
// Spherical also switches the relative offset on.
void UGloamCameraTransitionParameters::ApplyTypeEditRule() {
  if (TransitionType == GLOAMTRANSITION_Curve || TransitionType == GLOAMTRANSITION_Spherical) {
    Flags |= TRANSFLAG_CurvesEditable;
  } else {
    Flags &= ~(DWORD)TRANSFLAG_CurvesEditable;
  }
  if (TransitionType == GLOAMTRANSITION_Timeless) {
    Flags &= ~(DWORD)TRANSFLAG_DurationEditable;
  } else {
    Flags |= TRANSFLAG_DurationEditable;
  }
  if (TransitionType == GLOAMTRANSITION_Spherical) Flags |= TRANSFLAG_RelativeOffset;
}

void UGloamCameraTransitionParameters::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  static const FName TypeName(TEXT("TransitionType"));
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == TypeName) ApplyTypeEditRule();
}

IMPLEMENT_STRUCT(FGloamCameraTransitionTo, GloamGame) {
  PROPERTY(ToState, CPF_Edit);
  PROPERTY(Parameters, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCameraTransitionFrom, GloamGame) {
  PROPERTY(FromState, CPF_Edit);
  PROPERTY(Transitions, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraTransitionSettings) {
  PROPERTY(Table, CPF_Edit);
  PROPERTY(HeadDistance, CPF_Edit);
  // In degrees of yaw. StartTransition turns a blend into a cut when the two views differ by more
  // than this.
  PROPERTY(CutAngle, CPF_Edit);
}

// -- The base -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransition) {
  PROPERTY(mCamera, CPF_Transient);
  PROPERTY(mPhase, CPF_Transient);
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mLocationOffset, CPF_Transient);
  PROPERTY(mRotationOffset, CPF_Transient);
  // The source location in the hero's own frame. The manager turns it back into world space in
  // UpdateTransition, so the starting point travels and turns with the hero.
  PROPERTY(mRelativeOffset, CPF_Transient);
  PROPERTY_INT(mTransitionFlags, CPF_Transient);
  PROPERTY(mAlpha, CPF_Transient);
}

AGloamPawn_Hero* UGloamCameraTransition::GetHero() const {
  return mCamera && mCamera->mPlayerController ? mCamera->mPlayerController->GetHero() : nullptr;
}

// Null parameters give a zero duration, which ComputeAlpha counts as complete. The relative bit is
// cleared as well as set, because the object is reused and may still carry the bit from an earlier
// change.
void UGloamCameraTransition::Init(const UGloamCameraTransitionParameters* _Parameters) {
  mDuration = _Parameters ? _Parameters->Duration : 0.f;
  mPhase = PHASE_Initialised;
  mElapsed = 0.f;
  if (_Parameters && (_Parameters->Flags & UGloamCameraTransitionParameters::TRANSFLAG_RelativeOffset)) {
    mTransitionFlags |= TRANSITION_Relative;
  } else {
    mTransitionFlags &= ~(DWORD)TRANSITION_Relative;
  }
}

// Records how far the source lies from the target; the derived classes ease that difference away
// or replace it with their own start values. The rotation difference is normalised so that a blend
// over it turns the short way, for example 20 degrees from 350 to 10 and not 340.
void UGloamCameraTransition::BeginTransition(FLOAT /*_DeltaTime*/, const FTPOV& _Source, const FTPOV& _Target) {
  mElapsed = 0.f;
  mAlpha = 0.f;
  mLocationOffset = _Source.Location - _Target.Location;
  mRotationOffset = (_Source.Rotation - _Target.Rotation).GetNormalized();
  if (IsRelative()) {
    const AGloamPawn_Hero* Hero = GetHero();
    // Without a hero the world location is kept as it is. The manager rebuilds the source from
    // this value only when there is a hero, so the two meanings don't mix there.
    mRelativeOffset = Hero ? Hero->Rotation.UnrotateVector(_Source.Location - Hero->Location) : _Source.Location;
  }
  mPhase = PHASE_Started;
}

// Moves the clock and leaves the output view untouched; producing a view is up to the derived
// classes.
void UGloamCameraTransition::Update(FLOAT _DeltaTime, const FTPOV&, const FTPOV&, FTPOV&, const FVector&) {
  Advance(_DeltaTime);
}

FLOAT UGloamCameraTransition::ComputeAlpha() {
  // A zero duration means a cut: the progress is complete at once, and the division below can't be
  // by zero.
  if (mDuration <= 0.f) return 1.f;
  return Clamp(mElapsed / mDuration, 0.f, 1.f);
}

void UGloamCameraTransition::Stop() { mPhase = PHASE_Idle; }

// The alpha is taken before Stop, so the final frame has alpha 1 but already lacks whatever an
// overriding Stop lets go. Elapsed is then pinned to the duration, which makes the remaining time
// exactly 0. With a duration of 0.5, going from 0.48 by 0.03 gives 0.51: alpha 1, stopped, elapsed
// 0.5.
void UGloamCameraTransition::Advance(FLOAT _DeltaTime) {
  mElapsed += _DeltaTime;
  mAlpha = ComputeAlpha();
  if (mElapsed >= mDuration) {
    Stop();
    mElapsed = mDuration;
  }
}

// -- Curves ---------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransitionCurve) {
  PROPERTY(mLocationCurve, CPF_Transient);
  PROPERTY(mRotationCurve, CPF_Transient);
  PROPERTY(mFOVCurve, CPF_Transient);
  PROPERTY(mStartLocation, CPF_Transient);
}

void UGloamCameraTransitionCurve::Init(const UGloamCameraTransitionParameters* _Parameters) {
  Super::Init(_Parameters);
  mLocationCurve = _Parameters ? _Parameters->LocationCurve : nullptr;
  mRotationCurve = _Parameters ? _Parameters->RotationCurve : nullptr;
  mFOVCurve = _Parameters ? _Parameters->FOVCurve : nullptr;
}

// Replaces the base's source-to-target offset with one from the hero's location. Update adds this
// to the anchor it is given, so a start point that isn't relative still moves along with the hero,
// though it doesn't turn with him.
void UGloamCameraTransitionCurve::BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) {
  Super::BeginTransition(_DeltaTime, _Source, _Target);
  mStartLocation = _Source.Location;
  const AGloamPawn_Hero* Hero = GetHero();
  mLocationOffset = _Source.Location - (Hero ? Hero->Location : FVector());
}

void UGloamCameraTransitionCurve::Update(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target, FTPOV& _OutView,
                                         const FVector& _Anchor) {
  Advance(_DeltaTime);
  // Stopping clears the curves: the last frame lands on the target.
  const FLOAT A = mLocationCurve ? mLocationCurve->GetSafeValueAt(mAlpha) : 1.f;
  // The relative case can use the source directly, since the manager has already moved it with the
  // hero. In the other case the start is rebuilt as offset plus anchor. On one axis: offset -50,
  // anchor 100 and target 150 give a start of 50, and A = 0.5 puts the view at 50 + 100 * 0.5 =
  // 100.
  if (IsRelative()) {
    _OutView.Location = _Source.Location + (_Target.Location - _Source.Location) * A;
  } else {
    _OutView.Location = (mLocationOffset + _Anchor) + (_Target.Location - _Anchor - mLocationOffset) * A;
  }
  // The fallbacks chain: rotation without a curve follows the location's value, and FOV without
  // one follows the rotation's. With no curves at all the three values are 1, so the view is on
  // the target from the first update.
  const FLOAT B = mRotationCurve ? mRotationCurve->GetSafeValueAt(mAlpha) : A;
  _OutView.Rotation = _Source.Rotation + ScaleRotator((_Target.Rotation - _Source.Rotation).GetNormalized(), B);
  const FLOAT C = mFOVCurve ? mFOVCurve->GetSafeValueAt(mAlpha) : B;
  _OutView.FOV = _Source.FOV + (_Target.FOV - _Source.FOV) * C;
}

void UGloamCameraTransitionCurve::Stop() {
  Super::Stop();
  mLocationCurve = mRotationCurve = mFOVCurve = nullptr;
}

// -- By speed -------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransitionSpeedBased) { PROPERTY(mLastTarget, CPF_Transient); }

// Sets up one of two schemes. Relative: the blends hold offsets from the target that run down to
// zero over the duration, so the target may move freely. Otherwise: the blends hold the view
// itself, and their goals are set afresh in each Update.
void UGloamCameraTransitionSpeedBased::BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) {
  UGloamCameraTransition::BeginTransition(_DeltaTime, _Source, _Target);
  mLastTarget = _Target;
  if (IsRelative()) {
    BlendedVectorSet(mLocation, mLocationOffset, FVector());
    BlendedVectorStart(mLocation, FVector(), mDuration, FVector(), FALSE);
    BlendedRotatorSet(mRotation, mRotationOffset, FRotator());
    BlendedRotatorStart(mRotation, FRotator(), mDuration, FRotator(), FALSE);
    BlendedFloatSet(mFOV, _Source.FOV - _Target.FOV, 0.f);
    BlendedFloatStart(mFOV, 0.f, mDuration, 0.f, FALSE);
    return;
  }
  // The view carries on at the speed it had.
  const FVector LocationSpeed = mCamera ? mCamera->mLocationSpeed : FVector();
  const FRotator RotationSpeed = mCamera ? mCamera->mRotationSpeed : FRotator();
  const FLOAT FOVSpeed = mCamera ? mCamera->mFOVSpeed : 0.f;
  // The start is moved on by one frame at the camera's current speed, so a camera gliding at 100
  // units a second with a 0.02 second frame starts 2 units further along instead of pausing.
  BlendedVectorSet(mLocation, _Source.Location + LocationSpeed * _DeltaTime, LocationSpeed);
  BlendedRotatorSet(mRotation, _Source.Rotation + ScaleRotator(RotationSpeed, _DeltaTime), RotationSpeed);
  BlendedFloatSet(mFOV, _Source.FOV + FOVSpeed * _DeltaTime, FOVSpeed);
}

void UGloamCameraTransitionSpeedBased::Update(FLOAT _DeltaTime, const FTPOV&, const FTPOV& _Target, FTPOV& _OutView,
                                              const FVector&) {
  Advance(_DeltaTime);
  const FLOAT Remaining = mDuration - mElapsed;
  // Advance has already run, so the last frame has nothing remaining and takes the target exactly.
  // The same happens when there is no local player controller.
  if (Remaining > 0.f && GetLocalGloamPlayerController()) {
    if (IsRelative()) {
      BlendedVectorUpdate(mLocation, _DeltaTime);
      BlendedRotatorUpdate(mRotation, _DeltaTime);
      BlendedFloatUpdate(mFOV, _DeltaTime);
      _OutView.Location = _Target.Location + mLocation.Value;
      _OutView.Rotation = (_Target.Rotation + mRotation.Value).GetNormalized();
      _OutView.FOV = _Target.FOV + mFOV.Value;
    } else {
      // The target's own speed; a frame without time gives it none rather than a division by zero.
      const FLOAT InvDt = _DeltaTime > 0.f ? 1.f / _DeltaTime : 0.f;
      const FVector LocationSpeed = (_Target.Location - mLastTarget.Location) * InvDt;
      const FRotator RotationSpeed = ScaleRotator((_Target.Rotation - mLastTarget.Rotation).GetNormalized(), InvDt);
      const FLOAT FOVSpeed = (_Target.FOV - mLastTarget.FOV) * InvDt;
      // Aims at where the target will be when time runs out, arriving at the target's own speed,
      // so that the handover has no jerk. A target that moved 2 units in 0.1 seconds travels at 20
      // a second; with 0.5 seconds left the goal is 10 units ahead of it. Restarting each frame
      // corrects the guess as the target changes speed.
      BlendedVectorStart(mLocation, _Target.Location + LocationSpeed * Remaining, Remaining, LocationSpeed, FALSE);
      BlendedRotatorStart(mRotation, _Target.Rotation + ScaleRotator(RotationSpeed, Remaining), Remaining, RotationSpeed,
                          FALSE);
      BlendedFloatStart(mFOV, _Target.FOV + FOVSpeed * Remaining, Remaining, FOVSpeed, FALSE);
      BlendedVectorUpdate(mLocation, _DeltaTime);
      BlendedRotatorUpdate(mRotation, _DeltaTime);
      BlendedFloatUpdate(mFOV, _DeltaTime);
      _OutView.Location = mLocation.Value;
      _OutView.Rotation = mRotation.Value;
      _OutView.FOV = mFOV.Value;
    }
  } else {
    _OutView = _Target;
  }
  // Must stay last: the next update measures the target's speed against this view.
  mLastTarget = _Target;
}

// -- Self-timed -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransitionTimeless) {}

// Each kind of change asks for a time that grows with its square root, and the longest wins, so
// the largest movement sets the pace. A move of 400 units asks for 0.5 * sqrt(4) = 1 second, and
// an FOV change of 25 for 0.1 * 5 = 0.5, so together they take 1 second. Pitch and yaw are in
// rotator units, 65536 to a turn: 90 degrees is 16384 units and asks for about 0.72 seconds. Equal
// views give 0, a cut.
FLOAT UGloamCameraTransitionTimeless::ComputeDuration(const FTPOV& _Source, const FTPOV& _Target) {
  const FLOAT ByDistance = 0.5f * appSqrt(0.01f * (_Target.Location - _Source.Location).Size());
  const FLOAT ByPitch =
      0.0056f * appSqrt((FLOAT)Abs(FRotator::NormalizedAxisDelta(_Target.Rotation.Pitch, _Source.Rotation.Pitch)));
  const FLOAT ByYaw = 0.0056f * appSqrt((FLOAT)Abs(FRotator::NormalizedAxisDelta(_Target.Rotation.Yaw, _Source.Rotation.Yaw)));
  const FLOAT ByFOV = 0.1f * appSqrt(Abs(_Target.FOV - _Source.FOV));
  return Max(Max(ByDistance, ByPitch), Max(ByYaw, ByFOV));
}

void UGloamCameraTransitionTimeless::BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) {
  // Overwrites the duration Init took from the parameters. It comes before Super so that blends
  // started there with mDuration get the final length.
  mDuration = ComputeDuration(_Source, _Target);
  Super::BeginTransition(_DeltaTime, _Source, _Target);
}

// -- Spherical ------------------------------------------------------------------------------------

FGloamSphericalCoords ToSphericalCoords(const FVector& _Point, const FVector& _Centre, const FRotator& _Rotation) {
  FGloamSphericalCoords Coords;
  const FVector Delta = _Point - _Centre;
  constexpr FLOAT RadToDeg = 57.295776f;
  if (Delta.SizeSquared() >= 1.f) {
    const FLOAT YawRad = (FLOAT)_Rotation.Yaw * UNR_ROT_TO_DEG * (FLOAT)PI / 180.f;
    const FVector Forward(appCos(YawRad), appSin(YawRad), 0.f);
    const FVector Right(-appSin(YawRad), appCos(YawRad), 0.f);
    const FLOAT X = Delta | Forward;
    const FLOAT Y = Delta | Right;
    const FLOAT Z = Delta.Z;
    Coords.Distance = appSqrt(X * X + Y * Y + Z * Z);
    // With X as the first argument, a point straight behind gives -90 degrees, which the added
    // quarter turn brings to 0. A point on the left gives 180 + 90 = 270, which the wrap at the
    // end turns into -90.
    Coords.Azimuth = (appAtan2(X, Y) + 1.5707964f) * RadToDeg;
    // Rounding can push the ratio slightly past 1, where the arcsine has no value, hence the
    // clamp.
    Coords.Elevation = appAsin(Clamp(Z / Coords.Distance, -1.f, 1.f)) * RadToDeg;
  } else {
    // At the centre no direction is defined: the elevation is taken from the tip of the view's
    // unit direction. A point at that very tip has none either and lies level.
    const FVector Away = Delta - _Rotation.Vector();
    const FLOAT Length = Away.Size();
    Coords.Elevation = Length > 0.f ? appAsin(Clamp(Away.Z / Length, -1.f, 1.f)) * RadToDeg : 0.f;
  }
  if (Coords.Azimuth > 180.f) {
    Coords.Azimuth -= 360.f;
  } else if (Coords.Azimuth <= -180.f) {
    Coords.Azimuth += 360.f;
  }
  return Coords;
}

// Rebuilds the world point from coordinates measured about a pivot with the same yaw. The minus on
// the forward part is what places azimuth 0 behind. At distance 100, azimuth 90, elevation 0 and
// yaw 0 the result is the pivot plus (0, 100, 0).
FVector FGloamSphericalCoords::ToPoint(const FVector& _Pivot, INT _Yaw) const {
  const FLOAT YawRad = (FLOAT)_Yaw * UNR_ROT_TO_DEG * (FLOAT)PI / 180.f;
  const FLOAT Az = Azimuth * (FLOAT)PI / 180.f;
  const FLOAT El = Elevation * (FLOAT)PI / 180.f;
  const FVector Forward(appCos(YawRad), appSin(YawRad), 0.f);
  const FVector Right(-appSin(YawRad), appCos(YawRad), 0.f);
  return _Pivot + Forward * (-Distance * appCos(Az) * appCos(El)) + Right * (Distance * appSin(Az) * appCos(El)) +
         FVector(0.f, 0.f, Distance * appSin(El));
}

IMPLEMENT_CLASS(UGloamCameraTransitionSpherical) {
  PROPERTY(mHeadBoneIndex, CPF_Transient);
  PROPERTY_BOOL(mbIntoFirstPerson, CPF_Transient);
  // A progress value, compared with mAlpha: below it the orbit keeps its distance on the way into
  // first person, and from it on the camera closes in.
  PROPERTY(mFirstPersonThreshold, CPF_Edit);
  PROPERTY(mDistanceCurve, CPF_Transient);
  PROPERTY(mAzimuthCurve, CPF_Transient);
  PROPERTY(mElevationCurve, CPF_Transient);
  // World units added to the camera's height by progress, used on the way into first person.
  PROPERTY(mHeightCurve, CPF_Edit);
  PROPERTY(mLastTargetFOV, CPF_Transient);
  PROPERTY(DOFSettings, CPF_Edit);
  PROPERTY(DOFHandle, CPF_Transient);
}

void UGloamCameraTransitionSpherical::Init(const UGloamCameraTransitionParameters* _Parameters) {
  Super::Init(_Parameters);
  // Stop clears these, so they have to be fetched again for each use of the object.
  mDistanceCurve = _Parameters ? _Parameters->LocationCurve : nullptr;
  mAzimuthCurve = _Parameters ? _Parameters->RotationCurve : nullptr;
  mElevationCurve = _Parameters ? _Parameters->FOVCurve : nullptr;
}

namespace {
// While the climbing camera is current the orbit turns about its centre, in its orbit's frame.
const UGloamCameraVNav* CurrentClimbCamera(const AGloamCamera* _Camera) {
  return _Camera ? Cast<UGloamCameraVNav>(_Camera->GetCurrentBehavior()) : nullptr;
}
}  // namespace

FRotator UGloamCameraTransitionSpherical::ComputeFrameRotation() {
  if (const UGloamCameraVNav* Climb = CurrentClimbCamera(mCamera)) return Climb->GetTransitionRotation();
  const AGloamPawn_Hero* Hero = GetHero();
  return Hero ? Hero->Rotation : FRotator();
}

// The point the orbit settles on: the climbing camera's pivot, or a spot just ahead of the hero's
// head. Without a head bone the hero's location stands in for the head, and without a hero the
// camera's present location is used.
FVector UGloamCameraTransitionSpherical::ComputePivot() {
  if (const UGloamCameraVNav* Climb = CurrentClimbCamera(mCamera)) return Climb->GetTransitionPivot();
  const AGloamPawn_Hero* Hero = GetHero();
  if (!Hero) return mCamera ? mCamera->mPOV.Location : FVector();
  FVector Head = Hero->Location;
  if (Hero->Mesh) {
    // The bone is looked up by name while no index is held. BeginTransition drops the index, so a
    // hero with another mesh gets a fresh lookup at the next start.
    if (mHeadBoneIndex == INDEX_NONE) mHeadBoneIndex = Hero->Mesh->MatchRefBone(HeadBoneName());
    if (mHeadBoneIndex != INDEX_NONE) Head = Hero->Mesh->GetBoneMatrix(mHeadBoneIndex).GetOrigin();
  }
  return Head + Hero->Rotation.Vector() * HeadForward;
}

void UGloamCameraTransitionSpherical::BeginTransition(FLOAT _DeltaTime, const FTPOV& _Source, const FTPOV& _Target) {
  // The camera already stands on the new behaviour: this may be a move into first person.
  const UGloamCameraBehavior* Current = mCamera ? mCamera->GetCurrentBehavior() : nullptr;
  mbIntoFirstPerson = Current && Current->IsA(UGloamCameraFirstPerson::StaticClass());
  Super::BeginTransition(_DeltaTime, _Source, _Target);
  mLastTargetFOV = _Target.FOV;
  mHeadBoneIndex = INDEX_NONE;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AGloamCamera* Camera = Player ? GetGloamCamera(Player) : nullptr;
  if (!Camera) return;
  AGloamPawn_Hero* Hero = Player->GetHero();
  FVector Head = Hero ? Hero->Location : _Source.Location;
  if (Hero && Hero->Mesh) {
    mHeadBoneIndex = Hero->Mesh->MatchRefBone(HeadBoneName());
    if (mHeadBoneIndex != INDEX_NONE) Head = Hero->Mesh->GetBoneMatrix(mHeadBoneIndex).GetOrigin();
  }
  FLOAT Radius = (Head - _Source.Location).Size();
  Radius = mbIntoFirstPerson ? Radius + HeadForward : Max(Radius, HeadForward);
  // The head's distance straight ahead of the old view.
  const FVector Centre = _Source.Location + _Source.Rotation.Vector() * Radius;
  const UGloamCameraVNav* Climb = Cast<UGloamCameraVNav>(Camera->GetCurrentBehavior());
  const FRotator Frame = Climb ? Climb->GetTransitionRotation() : (Hero ? Hero->Rotation : FRotator());
  const FVector Target = Climb ? Climb->GetTransitionPivot() : Head + Frame.Vector() * HeadForward;
  // Relative: the blend holds the gap between the old centre and the pivot and closes it to zero,
  // while Update adds the moving pivot. Otherwise it holds the centre in world space and Update
  // aims it afresh at the pivot.
  if (IsRelative()) {
    BlendedVectorSet(mPivot, Centre - Target, FVector());
    BlendedVectorStart(mPivot, FVector(), mDuration, FVector(), TRUE);
  } else {
    BlendedVectorSet(mPivot, Centre, FVector());
    BlendedVectorStart(mPivot, Target, mDuration, FVector(), TRUE);
  }
  // Kept for the whole transition as the curves' starting point, while the three blends below move
  // on from the same values.
  mStartCoords = ToSphericalCoords(_Source.Location, Centre, Frame);
  BlendedFloatSet(mSphericalDistance, mStartCoords.Distance, 0.f);
  BlendedFloatSet(mSphericalAzimuth, mStartCoords.Azimuth, 0.f);
  BlendedFloatSet(mSphericalElevation, mStartCoords.Elevation, 0.f);
  BlendedRotatorSet(mRotation, _Source.Rotation, Camera->mRotationSpeed);
  BlendedFloatSet(mFOV, _Source.FOV, Camera->mFOVSpeed);

  // Back in first person a simple depth of field fades in, from nothing as the update raises it.
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // The inactive check keeps a transition restarted before the old effect has gone from adding a
  // second one under the same handle.
  if (!mbIntoFirstPerson || !DOFSettings || !(DOFSettings->Parameters.Flags & 1) || !Effects ||
      !Effects->IsEffectInactive(DOFHandle)) {
    return;
  }
  FGloamPostProcessBlendParams Blend;
  Blend.Priority = 384;
  Effects->AddEffect(DOFHandle, Hero, Blend);
  // A copy, so setting the amount to zero leaves the settings' own value alone; Update needs that
  // value to scale from.
  FGloamPostProcessDOFSimpleParams Layer = DOFSettings->Parameters;
  Layer.Value1 = 0.f;
  CameraEffectStackAddDOFLayer(*Effects, DOFHandle, Layer, DOFSettings, TEXT("DOFSimple"));
}

// Works in orbit coordinates: moves the centre, chooses an aim for distance and angles, steps the
// blends, lets curves override them, and turns the result back into a location that faces the
// centre. The blends are restarted with the time left, so they follow a target that moves and
// still finish on time.
void UGloamCameraTransitionSpherical::Update(FLOAT _DeltaTime, const FTPOV&, const FTPOV& _Target, FTPOV& _OutView,
                                             const FVector&) {
  Advance(_DeltaTime);
  const FLOAT Remaining = mDuration - mElapsed;
  // By now Advance has called Stop, which cleared the curves and asked for the depth of field to
  // be removed, so the frame simply takes the target.
  if (!(Remaining > 0.f)) {
    _OutView = _Target;
    mLastTarget = _Target;
    mLastTargetFOV = _Target.FOV;
    return;
  }
  const INT Yaw = ComputeFrameRotation().Yaw;
  const FVector Pivot = ComputePivot();
  if (!IsRelative()) BlendedVectorStart(mPivot, Pivot, Remaining, FVector(), FALSE);
  BlendedVectorUpdate(mPivot, _DeltaTime);
  const FVector Centre = IsRelative() ? Pivot + mPivot.Value : mPivot.Value;

  const FGloamSphericalCoords TargetView = ToSphericalCoords(_Target.Location, Pivot, ComputeFrameRotation());
  FGloamSphericalCoords Aim;
  if (mbIntoFirstPerson) {
    // Into first person the aim ignores the target view's coordinates. The distance is aimed at
    // its own current value until the threshold is reached, then at the small gap in front of the
    // head.
    Aim.Distance = mAlpha >= mFirstPersonThreshold ? HeadForward : mSphericalDistance.Value;
  } else if (mAlpha >= 0.5f) {
    Aim = TargetView;
  } else {
    // The distance moves first, then the angles.
    Aim.Distance = TargetView.Distance;
    // Aiming an angle at its present value holds it while the distance changes. From half progress
    // the branch above aims all three at the target's coordinates.
    Aim.Azimuth = mSphericalAzimuth.Value;
    Aim.Elevation = mSphericalElevation.Value;
  }
  // The azimuth turns the short way.
  const FLOAT AzimuthAim = mSphericalAzimuth.Value + WrapDegrees(Aim.Azimuth - mSphericalAzimuth.Value);
  BlendedFloatStart(mSphericalDistance, Aim.Distance, Remaining, 0.f, FALSE);
  BlendedFloatStart(mSphericalAzimuth, AzimuthAim, Remaining, 0.f, FALSE);
  BlendedFloatStart(mSphericalElevation, Aim.Elevation, Remaining, 0.f, FALSE);
  BlendedFloatUpdate(mSphericalDistance, _DeltaTime);
  BlendedFloatUpdate(mSphericalAzimuth, _DeltaTime);
  BlendedFloatUpdate(mSphericalElevation, _DeltaTime);

  FGloamSphericalCoords Coords{mSphericalDistance.Value, mSphericalAzimuth.Value, mSphericalElevation.Value};
  // A curve replaces its blend's value for the view, but the blend has been stepped all the same,
  // since the aim above reads it. From a start of 100 with an aim of 300, a curve value of 0.25
  // gives 150.
  if (mDistanceCurve) {
    Coords.Distance = mStartCoords.Distance + mDistanceCurve->GetSafeValueAt(mAlpha) * (Aim.Distance - mStartCoords.Distance);
  }
  if (mElevationCurve) {
    Coords.Elevation = mStartCoords.Elevation + mElevationCurve->GetSafeValueAt(mAlpha) * (Aim.Elevation - mStartCoords.Elevation);
  }
  if (mAzimuthCurve) {
    Coords.Azimuth = mStartCoords.Azimuth + mAzimuthCurve->GetSafeValueAt(mAlpha) * WrapDegrees(Aim.Azimuth - mStartCoords.Azimuth);
  }

  const FLOAT FOVRate = _DeltaTime > 0.f ? (_Target.FOV - mLastTargetFOV) / _DeltaTime : 0.f;
  BlendedFloatStart(mFOV, _Target.FOV, Remaining, FOVRate, FALSE);
  BlendedFloatUpdate(mFOV, _DeltaTime);

  _OutView.Location = Coords.ToPoint(Centre, Yaw);
  // Added before the look direction is taken, so the raised camera still faces the centre.
  if (mHeightCurve && mbIntoFirstPerson) _OutView.Location.Z += mHeightCurve->GetSafeValueAt(mAlpha);
  const FVector Look = Centre - _OutView.Location;
  // A camera exactly on the centre has no direction to look in and borrows the target's rotation.
  _OutView.Rotation = Look.SizeSquared() > 0.f ? Look.Rotation() : _Target.Rotation;
  _OutView.FOV = mFOV.Value;
  // The depth of field rises with the progress, up to its settings' amount.
  if (FGloamPostProcessEffectManager* Effects = DOFSettings ? GetPostProcessEffectManager() : nullptr) {
    if (auto* Layer = Effects->FindLayerParams<FGloamPostProcessDOFSimpleParams>(DOFHandle)) {
      Layer->Value1 = DOFSettings->Parameters.Value1 * mAlpha;
    }
  }

  if (mCamera && (mCamera->mCameraFlags & AGloamCamera::CAMFLAG_Debug)) {
    debugf(TEXT("targetCoords: Dist:%3.2f, Azi:%3.2f, Ele: %3.2f"), Aim.Distance, Aim.Azimuth, Aim.Elevation);
    debugf(TEXT("currentCoords: Dist:%3.2f, Azi:%3.2f, Ele:%3.2f"), Coords.Distance, Coords.Azimuth, Coords.Elevation);
    DrawDebugSphere(Centre, 5.f, 8, FColor(0, 255, 255), FALSE, 0.f);
  }
  mLastTarget = _Target;
  mLastTargetFOV = _Target.FOV;
}

void UGloamCameraTransitionSpherical::Stop() {
  Super::Stop();
  mDistanceCurve = mAzimuthCurve = mElevationCurve = nullptr;
  // The first-person return's depth of field leaves with the transition.
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  // Stop can run repeatedly, because a finished transition that is still updated passes its end
  // again each time; the inactive check keeps it from removing an effect that has gone. Without
  // settings the effect goes with no fade.
  if (Effects && !Effects->IsEffectInactive(DOFHandle)) Effects->RemoveEffect(DOFHandle, DOFSettings ? DOFSettings->BlendOutTime : 0.f);
}

// -- The manager ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamCameraTransitionManager) {
  CONFIG(Camera);
  PROPERTY(mCamera, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY_INT(mManagerFlags, CPF_Transient);
  PROPERTY(mOverrideParameters, CPF_Transient);
  PROPERTY(mCurrentTransition, CPF_Transient);
  PROPERTY(mTransitions, CPF_Edit);
  PROPERTY(mSourceView, CPF_Transient);
  PROPERTY(mTargetView, CPF_Transient);
  PROPERTY(mSourceBehavior, CPF_Transient);
  PROPERTY(mTargetBehavior, CPF_Transient);
}

// Prepares the settings, the override copy and one transition object per type. Objects already set
// are kept, but their camera pointer is renewed in either case. The load is quiet, and if it finds
// nothing the settings stay null; the lookups below then fall back to class defaults.
void UGloamCameraTransitionManager::Init(AGloamCamera* _Camera) {
  mCamera = _Camera;
  if (!mSettings) {
    mSettings = Cast<UGloamCameraTransitionSettings>(UObject::StaticLoadObject(
        UGloamCameraTransitionSettings::StaticClass(), nullptr, TEXT("Prog_Cam_Transitions.Camera_Transitions_Settings"),
        nullptr, LOAD_NoWarn | LOAD_Quiet));
  }
  if (!mOverrideParameters) mOverrideParameters = ConstructObject<UGloamCameraTransitionParameters>(this);
  // Indexed by transition type, so the order here must match the type enum. StartTransition uses
  // the parameters' type as the index into the objects made from it.
  UClass* const Kinds[GLOAMTRANSITION_NumTypes] = {
      UGloamCameraTransitionCurve::StaticClass(), UGloamCameraTransitionSpeedBased::StaticClass(),
      UGloamCameraTransitionTimeless::StaticClass(), UGloamCameraTransitionSpherical::StaticClass()};
  for (INT Type = 0; Type < GLOAMTRANSITION_NumTypes; ++Type) {
    if (!mTransitions[Type]) mTransitions[Type] = ConstructObject<UGloamCameraTransition>(Kinds[Type], this);
    if (mTransitions[Type]) mTransitions[Type]->mCamera = _Camera;
  }
}

// State 0 in the table stands for any state. An exact pair wins wherever it stands; next comes a
// match on the new state from any, then one on the old state to any. For a change from 2 to 5, the
// entry "any to 5" beats "2 to any", and "2 to 5" beats both. Among equals the later one in the
// table counts. An entry of "any to any" is passed over in favour of the class defaults.
UGloamCameraTransitionParameters* UGloamCameraTransitionManager::FindTransitionParameters(BYTE _FromState,
                                                                                          BYTE _ToState) const {
  UGloamCameraTransitionParameters* FromSpecific = nullptr;
  UGloamCameraTransitionParameters* ToSpecific = nullptr;
  if (mSettings) {
    for (const FGloamCameraTransitionFrom& From : mSettings->Table) {
      if (From.FromState != _FromState && From.FromState != 0) continue;
      for (const FGloamCameraTransitionTo& To : From.Transitions) {
        if (To.ToState != _ToState && To.ToState != 0) continue;
        if (From.FromState == 0 && To.ToState == 0) continue;
        if (From.FromState == _FromState && To.ToState == _ToState) {
          if (To.Parameters) return To.Parameters;
          // An exact pair without parameters ends the search of this row, but matches from other
          // rows can still apply.
          break;
        }
        if (From.FromState == _FromState) {
          FromSpecific = To.Parameters;
          continue;
        }
        ToSpecific = To.Parameters;
        break;
      }
    }
  }
  if (ToSpecific) return ToSpecific;
  if (FromSpecific) return FromSpecific;
  return UGloamCameraTransitionParameters::StaticClass()->GetDefaultObject<UGloamCameraTransitionParameters>();
}

// Arms parameters for a coming change. A forced override is taken by the next StartTransition; one
// that isn't forced waits until either behaviour is cinematic. The values are copied, so later
// edits to the override don't reach the settings. Null changes nothing, and passing the override
// object itself merely arms it.
void UGloamCameraTransitionManager::SetOverrideParameters(const UGloamCameraTransitionParameters* _Parameters,
                                                          UBOOL _bForced) {
  if (!_Parameters) return;
  if (!mOverrideParameters) mOverrideParameters = ConstructObject<UGloamCameraTransitionParameters>(this);
  if (_Parameters != mOverrideParameters) {
    constexpr DWORD Copied = 0x3E;
    mOverrideParameters->TransitionType = _Parameters->TransitionType;
    mOverrideParameters->RotationMode = _Parameters->RotationMode;
    mOverrideParameters->Duration = _Parameters->Duration;
    // Bits 1 to 5 come from the argument, while the others stay as the override already had them.
    mOverrideParameters->Flags = (mOverrideParameters->Flags & ~Copied) | (_Parameters->Flags & Copied);
    mOverrideParameters->LocationCurve = _Parameters->LocationCurve;
    mOverrideParameters->RotationCurve = _Parameters->RotationCurve;
    mOverrideParameters->FOVCurve = _Parameters->FOVCurve;
  }
  mManagerFlags |= MANAGER_OverrideArmed;
  if (_bForced) {
    mManagerFlags |= MANAGER_OverrideForced;
  } else {
    mManagerFlags &= ~(DWORD)MANAGER_OverrideForced;
  }
}

// Chooses parameters, fixes the two end views, switches the behaviours and starts the blend. TRUE
// means the switch was made, with or without a blend. FALSE means the behaviours were not
// switched.
UBOOL UGloamCameraTransitionManager::StartTransition(FLOAT _DeltaTime, const FTPOV& _View, BYTE _FromState,
                                                     UGloamCameraBehavior* _FromBehavior, BYTE _ToState,
                                                     UGloamCameraBehavior* _ToBehavior) {
  const UBOOL bCinematic = (_FromBehavior && _FromBehavior->IsCinematic()) || (_ToBehavior && _ToBehavior->IsCinematic());
  UGloamCameraTransitionParameters* Parameters = nullptr;
  if ((mManagerFlags & MANAGER_OverrideArmed) && mOverrideParameters &&
      ((mManagerFlags & MANAGER_OverrideForced) || bCinematic)) {
    Parameters = mOverrideParameters;
    // Disarmed as soon as it is used, so one override serves one change. This precedes the store
    // step below, which may arm it again.
    mManagerFlags &= ~(DWORD)(MANAGER_OverrideArmed | MANAGER_OverrideForced);
  } else {
    Parameters = FindTransitionParameters(_FromState, _ToState);
  }
  if (!Parameters) return FALSE;

  // Kept for the next change, which the forced override makes the camera repeat. The bit goes from
  // the kept copy only: the settings' own parameters ask the same next time.
  if (Parameters->Flags & UGloamCameraTransitionParameters::TRANSFLAG_StoreAsOverride) {
    SetOverrideParameters(Parameters, TRUE);
    // A bit left in the copy would send the repeated call into this branch again and the switch
    // would not happen.
    mOverrideParameters->Flags &= ~(DWORD)UGloamCameraTransitionParameters::TRANSFLAG_StoreAsOverride;
    return FALSE;
  }

  AGloamPawn_Hero* Hero = mCamera && mCamera->mPlayerController ? mCamera->mPlayerController->GetHero() : nullptr;
  const FVector Anchor = Hero ? Hero->Location : _View.Location;
  if (Parameters->Flags & UGloamCameraTransitionParameters::TRANSFLAG_Continue) {
    // A change in the middle of a blend starts from where that blend would be this frame. This has
    // to happen before the new Init, since the new transition may be the same object and Init
    // would wipe the progress.
    if (IsTransitionActive() && _FromBehavior) {
      _FromBehavior->UpdateView(_DeltaTime, mTargetView, FALSE);
      // Update takes references and writes its result to mSourceView, so it needs a separate copy
      // to read from.
      const FTPOV Source = mSourceView;
      mCurrentTransition->Update(_DeltaTime, Source, mTargetView, mSourceView, Anchor);
    } else if (_FromBehavior) {
      mSourceView = _View;
      _FromBehavior->UpdateView(_DeltaTime, mSourceView, FALSE);
    } else {
      mSourceView = _View;
    }
  } else {
    mSourceView = _View;
  }

  if (mCurrentTransition && mCurrentTransition->mPhase == UGloamCameraTransition::PHASE_Initialised) {
    if (mSourceBehavior) mSourceBehavior->OnDeactivate();
    if (mTargetBehavior) mTargetBehavior->OnActivate();
  }

  mSourceBehavior = _FromBehavior;
  mTargetBehavior = _ToBehavior;
  mTargetView = _View;
  if (_ToBehavior) {
    if (Parameters->Flags & UGloamCameraTransitionParameters::TRANSFLAG_HeroOrientation) {
      _ToBehavior->SnapToHeroView(mTargetView);
    } else {
      _ToBehavior->SnapToView(mTargetView);
    }
  }

  if (Hero && Hero->mRotationControl) {
    if (Parameters->RotationMode == UGloamCameraTransitionParameters::ROTATION_ResetHero) {
      Hero->mRotationControl->ResetToRotation(Hero->Rotation);
    }
  }

  // An out-of-range type gives no transition, which becomes a plain switch below.
  mCurrentTransition = Parameters->TransitionType < GLOAMTRANSITION_NumTypes ? mTransitions[Parameters->TransitionType] : nullptr;
  if (_FromBehavior) _FromBehavior->OnDeactivate();
  if (_ToBehavior) _ToBehavior->OnActivate();
  if (!mCurrentTransition || !_ToBehavior) {
    // Nothing to blend with: the switch alone.
    mCurrentTransition = nullptr;
    return TRUE;
  }
  mCurrentTransition->Init(Parameters);
  // A zero-time update brings the target view in line with the behaviour just activated. It must
  // come before BeginTransition, which measures its offsets, and for the timeless type its
  // duration, from this view.
  _ToBehavior->UpdateView(0.f, mTargetView, FALSE);
  mCurrentTransition->BeginTransition(_DeltaTime, mSourceView, mTargetView);

  const UBOOL bBothCinematic = _FromBehavior && _FromBehavior->IsCinematic() && _ToBehavior->IsCinematic();
  if (!bBothCinematic) {
    const UGloamCameraTransitionSettings* Settings =
        mSettings ? mSettings : UGloamCameraTransitionSettings::StaticClass()->GetDefaultObject<UGloamCameraTransitionSettings>();
    const FLOAT YawDifference =
        (FLOAT)Abs(FRotator::NormalizedAxisDelta(mSourceView.Rotation.Yaw, mTargetView.Rotation.Yaw)) * UNR_ROT_TO_DEG;
    // A zero duration makes the next update finish at once on the target. It is set after
    // BeginTransition because that call may compute a duration of its own. With a CutAngle of 120,
    // a yaw change of 130 cuts and one of exactly 120 still blends. Between two cinematic
    // behaviours the test is skipped and the blend stays whatever the angle.
    if (Settings && YawDifference > Settings->CutAngle) mCurrentTransition->mDuration = 0.f;
  }
  _ToBehavior->OnTransitionStarted();
  return TRUE;
}

// Refreshes both ends before mixing them: the source from the hero when relative, the target from
// its behaviour. While a finished transition stays set it is still updated, which is how the
// target view goes on reaching the camera.
void UGloamCameraTransitionManager::UpdateTransition(FLOAT _DeltaTime, FTPOV& _View, UBOOL _bDebug, const FVector& _Anchor) {
  if (mCurrentTransition) {
    const AGloamPawn_Hero* Hero = mCamera && mCamera->mPlayerController ? mCamera->mPlayerController->GetHero() : nullptr;
    if (mCurrentTransition->IsRelative() && Hero) {
      mSourceView.Location = Hero->Location + Hero->Rotation.RotateVector(mCurrentTransition->mRelativeOffset);
    }
    if (mTargetBehavior) mTargetBehavior->UpdateView(_DeltaTime, mTargetView, _bDebug);
    mCurrentTransition->Update(_DeltaTime, mSourceView, mTargetView, _View, _Anchor);
    if (_bDebug) {
      const FLOAT Duration = mCurrentTransition->mDuration;
      debugf(TEXT("%s: %f of %f (%f)"), *mCurrentTransition->GetClass()->GetName(), mCurrentTransition->mElapsed, Duration,
             Duration > 0.f ? 100.f * mCurrentTransition->mElapsed / Duration : 100.f);
      debugf(TEXT("Transition settings: Use Relative Offset: %s"), mCurrentTransition->IsRelative() ? TEXT("true") : TEXT("false"));
      DrawDebugSphere(mSourceView.Location, 5.f, 8, FColor(255, 0, 0), FALSE, 0.f);
      DrawDebugSphere(_View.Location, 5.f, 8, FColor(0, 255, 0), FALSE, 0.f);
      DrawDebugSphere(mTargetView.Location, 5.f, 8, FColor(0, 0, 255), FALSE, 0.f);
      DrawDebugLine(mSourceView.Location, mSourceView.Location + mSourceView.Rotation.Vector() * 50.f, FColor(255, 0, 0), FALSE, 0.f);
      DrawDebugLine(_View.Location, _View.Location + _View.Rotation.Vector() * 50.f, FColor(0, 255, 0), FALSE, 0.f);
      DrawDebugLine(mTargetView.Location, mTargetView.Location + mTargetView.Rotation.Vector() * 50.f, FColor(0, 0, 255), FALSE, 0.f);
    }
  }
  // Applied to the blended location, and after a plain switch too, so the camera is tested where
  // it really stands. The stored source and target views are left uncorrected.
  if (mTargetBehavior) mTargetBehavior->ResolveCollision(_DeltaTime, _View.Location);
}
