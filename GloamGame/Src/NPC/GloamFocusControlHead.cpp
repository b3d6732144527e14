/*
 * Turns an NPC's head towards its focus: an update finds the point, sways it with noise, works out
 * a blended weight and hands point, weight and joint limits to the pawn's look-at control. That
 * control just stores what it was last given, apart from its own test of the yaw range. A focus on
 * another pawn prefers a bone of its mesh and falls back on the base class's position. The random
 * glances are built on top, by writing a location focus and then running the same update. Random
 * phases and glance intervals come from static streams shared between instances, so the order of
 * calls decides who draws which number.
 */
#include "GloamFocusControlHead.h"

#include "ActionLookAtSettings.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamNPCHeadLookAtControl) {
  PROPERTY_BOOL(mbEnabled, CPF_Transient);
  PROPERTY(mParamA, CPF_Transient);
  PROPERTY(mParamC, CPF_Transient);
  PROPERTY(mWeight, CPF_Transient);
  PROPERTY(mLimits, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
  PROPERTY(mRangeYaw, CPF_Config);
  PROPERTY(mAimCount, CPF_Transient);
  PROPERTY(mAimDirection, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFocusControlHead) {
  CONFIG(AI);
  PROPERTY(mLookAtParamA, CPF_Config);
  PROPERTY(mLookAtParamB, CPF_Config);
  PROPERTY(mLookAtScale, CPF_Config);
  PROPERTY(mLookAtParamC, CPF_Config);
  PROPERTY(mNoiseAmplitude, CPF_Config);
  PROPERTY(mNoiseFrequency, CPF_Config);
  PROPERTY(mNoisePersistence, CPF_Config);
  PROPERTY(mBoneIndex, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mRandomPhase, CPF_Transient);
  PROPERTY(mMinDistance, CPF_Config);
  PROPERTY(mStartDelay, CPF_Config);
  PROPERTY(mOutOfRangeMode, CPF_Config);
  PROPERTY_INT(mHeadFlags, CPF_Config);
  PROPERTY(mLookAtLimits, CPF_Config);
  PROPERTY(mMinYawToTurn, CPF_Config);
  PROPERTY(mMinPitchToTurn, CPF_Config);
  PROPERTY(mStartLocation, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamFocusControlHeadRange) {
  CONFIG(AI);
  PROPERTY(mYawRange, CPF_Config);
  PROPERTY(mPitchRange, CPF_Config);
  PROPERTY(mMinInterval, CPF_Config);
  PROPERTY(mMaxInterval, CPF_Config);
  PROPERTY(mTimeToNextGlance, CPF_Transient);
  PROPERTY(mScriptValue, CPF_Transient);
  PROPERTY(mGlanceRotation, CPF_Transient);
}

namespace {
FName HeadBoneName() {
  // A function-local static builds the name on the first call, not during the program's static
  // initialisation.
  static const FName Name(TEXT("Bone-Head"));
  return Name;
}
FName HeadAimVariableName() {
  static const FName Name(TEXT("HeadAimDirection"));
  return Name;
}
// Does nothing without a pawn or its animation component, so callers need no check of their own.
void TellAnimListeners(AGloamPawn_NPC* _Pawn, BYTE _Kind) {
  if (!_Pawn || !_Pawn->mAnimComponent) return;
  FGloamNPCKindedEvent Event;
  Event.mKind = _Kind;
  _Pawn->mAnimComponent->DispatchKindedEventToListeners(Event);
}
// Kinds of the animation listeners' events.
constexpr BYTE ANIMEVENT_HeadFocusResumed = 12;
constexpr BYTE ANIMEVENT_HeadFocusEnded = 13;
FLOAT WorldTimeOf(const AActor* _Actor) {
  const AWorldInfo* Info = _Actor ? _Actor->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
// Built at start-up: seeding them on first use would draw from appRand in the middle of play.
FractalValueNoise* NoiseGenerator(INT _Index) { return GetGloamNoiseGenerator(_Index); }
}  // namespace

// == The pawn's head look-at control ===============================================================

void UGloamNPCHeadLookAtControl::SetParams(FLOAT _ParamA, FLOAT _ParamC, FLOAT _Weight) {
  mParamA = _ParamA;
  mParamC = _ParamC;
  mWeight = _Weight;
}

void UGloamNPCHeadLookAtControl::SetLimits(const FLOAT (&_Limits)[NumLimits]) {
  for (INT i = 0; i < NumLimits; ++i) mLimits[i] = _Limits[i];
}

void UGloamNPCHeadLookAtControl::AimAt(const FVector& _Target) {
  mbEnabled = TRUE;
  mTarget = _Target;
  ++mAimCount;
}

// The yaw is taken without its sign, so the range is symmetric: with mRangeYaw at 90, a target 100
// degrees to either side is out of range. Height plays no part. _Pawn must not be null.
UBOOL UGloamNPCHeadLookAtControl::IsTargetOutOfRange(const AActor* _Pawn, const FMatrix& _PawnFrame,
                                                    const FVector& _Target) const {
  const FVector Local = _PawnFrame.InverseTransformNormalNoScale(_Target - _Pawn->Location);
  // A point straight above or below has no meaningful yaw and counts as in range.
  if (Local.SizeSquared2D() <= 1e-8f) return FALSE;
  const FLOAT Yaw = Abs(appAtan2(Local.Y, Local.X)) * RAD_TO_DEG;
  return Yaw > mRangeYaw;
}

// == The head's focus ==============================================================================

FGloamLCGStream& UGloamFocusControlHead::PhaseStream() {
  // One stream serves all head focuses, so successive draws take successive values and NPCs do not
  // sway in step.
  static FGloamLCGStream Stream;
  return Stream;
}

void UGloamFocusControlHead::DrawRandomPhase() { mRandomPhase = PhaseStream().NextFraction(); }

// Puts mLookAtParamA and the noise amplitude back to fixed values, while scale, limits, delay and
// thresholds stay. Settings for those two therefore have to be applied after a reset, or they are
// lost.
void UGloamFocusControlHead::Reset() {
  UGloamFocusControl::Reset();
  mLookAtParamA = 45.f;
  mNoiseAmplitude = 0.1f;
  // A negative index means that no bone was chosen, and ComputeFocusPosition then looks for the
  // head itself.
  mBoneIndex = -1;
  mElapsed = 0.f;
  mStartLocation = UnsetPoint;
  // The weight drops to 0 at once, so that the next focus blends in from rest.
  mWeightBlend.SetNow(0.f);
}

void UGloamFocusControlHead::OnRemoved(AGloamPawn_NPC* _Pawn) {
  UGloamNPCHeadLookAtControl* LookAt = _Pawn ? _Pawn->mHeadLookAtControl : nullptr;
  if (!LookAt || !LookAt->mbEnabled) return;
  LookAt->SetEnabled(FALSE);
  LookAt->mFlags = mHeadFlags;
  _Pawn->mNPCFlags2 &= ~NPCFLAG2_HeadFocusUpdated;
}

void UGloamFocusControlHead::OnSuspended(AGloamPawn_NPC* _Pawn) {
  // Switches off just the look-at control. The focus keeps its target and timers, and a later
  // Update can switch the control on again through AimAt.
  if (_Pawn && _Pawn->mHeadLookAtControl) _Pawn->mHeadLookAtControl->SetEnabled(FALSE);
}

FRotator UGloamFocusControlHead::ComputeNoiseRotation(FLOAT _WorldTime) const {
  // A frequency of 0 would divide the phase by zero: no noise then.
  if (mNoiseAmplitude <= 0.f || mNoiseFrequency == 0.f) return FRotator(0, 0, 0);
  // Works out as world time times frequency plus phase times 256, so the phase shifts the noise by
  // the same amount at any frequency. World time 10, phase 0.25 and frequency 0.5 give (10 + 128)
  // * 0.5 = 69, which is 5 + 64.
  const FLOAT Time = (_WorldTime + mRandomPhase * 256.f / mNoiseFrequency) * mNoiseFrequency;
  FractalValueNoise* YawNoise = NoiseGenerator(GLOAMNOISE_Look);
  FractalValueNoise* PitchNoise = NoiseGenerator(GLOAMNOISE_LookVaried);
  if (!YawNoise || !PitchNoise) return FRotator(0, 0, 0);
  // The generators are fetched by index and not owned by this focus, so another user may have left
  // a different persistence in them. Comparing first spares the call when it already matches.
  if (YawNoise->GetPersistence() != mNoisePersistence) YawNoise->SetPersistence(mNoisePersistence);
  if (PitchNoise->GetPersistence() != mNoisePersistence) PitchNoise->SetPersistence(mNoisePersistence);
  const FLOAT Yaw = mNoiseAmplitude * YawNoise->Sample(Time);
  // Pitch sways with half the amplitude of yaw, so the head moves more sideways than up and down.
  const FLOAT Pitch = mNoiseAmplitude * 0.5f * PitchNoise->Sample(Time);
  return FRotator(appTrunc(Pitch * NOISE_RadiansToRotator), appTrunc(Yaw * NOISE_RadiansToRotator), 0);
}

// Answers 0 or 1, which Update uses as the goal of the weight ramp. Before the start delay is
// over, or without a position, the goal is 0. Reaching either threshold is enough: with limits of
// 30 and 20 degrees, a target 10 degrees aside and 25 up gives 1.
FLOAT UGloamFocusControlHead::ComputeBlendTarget(const FMatrix& _PawnFrame, const FVector& _HeadBone) const {
  if (mElapsed < mStartDelay || IsUnset(mCurrentFocusPosition)) return 0.f;
  const FVector Direction = (mCurrentFocusPosition - _HeadBone).SafeNormal();
  // A focus point on the head bone itself gives no direction to turn to.
  if (Direction.IsZero()) return 0.f;
  // Both angles are never negative: a threshold of 0 (the shipped settings) always turns the head.
  if (mMinYawToTurn <= 0.f || mMinPitchToTurn <= 0.f) return 1.f;
  const FVector Facing = _PawnFrame.GetAxis(0);
  // This is the full angle between the pawn's facing and the target, not the yaw alone, so a steep
  // target raises it as well.
  const FLOAT Turn = appAcos(Clamp(Facing | Direction, -1.f, 1.f)) * RAD_TO_DEG;
  // The arc cosine of Z is the angle from straight up, so 90 minus it is the elevation: Z = 0.5
  // gives 60, hence 30 degrees. Abs treats up and down alike.
  const FLOAT Elevation = Abs(90.f - appAcos(Clamp(Direction.Z, -1.f, 1.f)) * RAD_TO_DEG);
  return (Turn >= mMinYawToTurn || Elevation >= mMinPitchToTurn) ? 1.f : 0.f;
}

// Returns TRUE when the focus is over, which happens when the pawn moved and the flag forbids it,
// when the target left the range in the ending mode, or when the duration ran out.
UBOOL UGloamFocusControlHead::Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) {
  mElapsed += _DeltaTime;
  mCurrentFocusPosition = ComputeFocusPosition(_Pawn);
  // The point before the noise. The unset and distance tests use it, so that the sway cannot make
  // them flicker.
  const FVector Raw = mCurrentFocusPosition;
  UBOOL bOver = FALSE;
  if (_Pawn) {
    // Reset leaves this unset, so the first update with a pawn records where it stood. The test
    // for a moving pawn measures from here.
    if (IsUnset(mStartLocation)) mStartLocation = _Pawn->Location;
    // One frame of the pawn for the whole update: the heads of many NPCs run every frame.
    if (_Pawn->Rotation != mFrameRotation) {
      // Names the rotation that mFrame was built from. The two must change together, or a stale
      // frame would be reused.
      mFrameRotation = _Pawn->Rotation;
      mFrame = FRotationMatrix(_Pawn->Rotation);
    }
    const FMatrix& Frame = mFrame;
    if (mNoiseAmplitude > 0.f && !IsUnset(Raw)) {
      const FRotator Noise = ComputeNoiseRotation(WorldTimeOf(_Pawn));
      const FVector Local = Frame.InverseTransformNormalNoScale(Raw - _Pawn->Location);
      // The point turns about the pawn's location. A local point (-100, 2, 0) turned by 3 degrees
      // of yaw ends with Y near -3.2, on the other side of the back, and the check below then sets
      // Y to 0.1.
      FVector Turned = Noise.IsZero() ? Local : FRotationMatrix(Noise).TransformNormal(Local);
      // Behind the pawn a small turn may swing the point through its back to the other side,
      // which would turn the head the long way round.
      if (Local.X < 0.f && (Local.Y < 0.f) != (Turned.Y < 0.f)) Turned.Y = Local.Y < 0.f ? -0.1f : 0.1f;
      mCurrentFocusPosition = _Pawn->Location + Frame.TransformNormal(Turned);
    }
    if (UGloamNPCHeadLookAtControl* LookAt = _Pawn->mHeadLookAtControl) {
      const FVector HeadBone = _Pawn->GetHeadBonePosition();
      // The weight moves along the ramp chosen by an earlier update before this update's goal is
      // worked out.
      mWeightBlend.Advance(_DeltaTime);
      const FLOAT Target = ComputeBlendTarget(Frame, HeadBone);
      // The speed is the remaining distance over WeightBlendTime, so a change from 0.25 to 1 takes
      // as long as one from 0 to 1. Setting it just when the goal changes matters: recomputed on
      // each update, the speed would shrink with the distance.
      if (Target != mWeightBlend.Target) mWeightBlend.SetTarget(Target, Abs(Target - mWeightBlend.Current) / WeightBlendTime);
      LookAt->SetParams(mLookAtParamA, mLookAtParamC, mLookAtScale * mWeightBlend.Current);
      if ((mHeadFlags & HEADFLAG_StopWhenPawnMoves) && !(_Pawn->Location - mStartLocation).IsNearlyZero()) {
        // Any real movement since the recorded start ends the focus here, before range or distance
        // are looked at.
        LookAt->SetEnabled(FALSE);
        bOver = TRUE;
      } else if (!IsUnset(Raw) && (Raw - _Pawn->Location).Size() > mMinDistance) {
        // KeepAiming skips the range test. EndFocus ends the focus, and any other mode just
        // switches the control off, so aiming can resume once the target is back in range.
        if (mOutOfRangeMode != OUTOFRANGE_KeepAiming && LookAt->IsTargetOutOfRange(_Pawn, Frame, mCurrentFocusPosition)) {
          LookAt->SetEnabled(FALSE);
          bOver = mOutOfRangeMode == OUTOFRANGE_EndFocus;
        } else {
          // Must come before AimAt, which sets mbEnabled and would hide the change from off to on.
          if (!LookAt->mbEnabled) TellAnimListeners(_Pawn, ANIMEVENT_HeadFocusResumed);
          LookAt->SetLimits(mLookAtLimits);
          LookAt->AimAt(mCurrentFocusPosition);
          // The aim is a unit vector from the head bone in the pawn's frame, of which Y and Z are
          // passed on. A target straight ahead gives (0, 0).
          const FVector Aim = Frame.InverseTransformNormalNoScale((mCurrentFocusPosition - HeadBone).SafeNormal());
          LookAt->mAimDirection[0] = Aim.Y;
          LookAt->mAimDirection[1] = Aim.Z;
          if (_Pawn->Mesh) _Pawn->Mesh->SetAnimVariable2D(HeadAimVariableName(), FVector2D(Aim.Y, Aim.Z));
        }
      } else {
        // A target that is too near or unset pauses the look without ending the focus.
        LookAt->SetEnabled(FALSE);
      }
    }
    _Pawn->mNPCFlags2 |= NPCFLAG2_HeadFocusUpdated;
  }
  // Runs without a pawn too, and also when the focus is already over, so the countdown misses no
  // step.
  if (UpdateDuration(_DeltaTime, _Pawn)) bOver = TRUE;
  if (bOver) {
    TellAnimListeners(_Pawn, ANIMEVENT_HeadFocusEnded);
    // A fade to 0 that is already under way keeps its speed.
    if (mWeightBlend.Target != 0.f) mWeightBlend.SetTarget(0.f, Abs(mWeightBlend.Current) / WeightBlendTime);
  }
  return bOver;
}

// Tries the chosen bone first, then the head position that an NPC reports itself, then a bone with
// the head's name. If none applies, the base class answers with the actor's location, or with the
// point of another mode.
FVector UGloamFocusControlHead::ComputeFocusPosition(AGloamPawn_NPC* _Pawn) {
  APawn* Target = mFocusMode == FOCUSMODE_Actor ? Cast<APawn>(mFocusActor) : nullptr;
  if (Target && !Target->IsPendingKill() && Target->Mesh) {
    const FVector Offset = IsUnset(mActorOffset) ? FVector(0.f, 0.f, 0.f) : mActorOffset;
    INT Bone = mBoneIndex;
    if (Bone < 0) {
      if (const auto* NPC = Cast<AGloamPawn_NPCInterface>(Target)) return NPC->GetHeadBonePosition() + Offset;
      Bone = Target->Mesh->MatchRefBone(HeadBoneName());
    }
    // MatchRefBone gives a negative index when the mesh has no such bone, and the base class then
    // takes over.
    if (Bone >= 0) return Target->Mesh->GetBoneMatrix(Bone).GetOrigin() + Offset;
  }
  return UGloamFocusControl::ComputeFocusPosition(_Pawn);
}

// Turns the rotation into a point RotationFocusDistance away from the head bone, so that Update
// can treat it like any other position.
FVector UGloamFocusControlHead::ComputeFocusPosition_RotationMode(AGloamPawn_NPC* _Pawn) {
  const FVector Origin = _Pawn ? _Pawn->GetHeadBonePosition() : FVector(0.f, 0.f, 0.f);
  return Origin + GetFocusRotationFor(_Pawn).Vector() * RotationFocusDistance;
}

void UGloamFocusControlHead::SetFocusRotation(FName _Name, const FRotator& _Rotation, FLOAT _Duration) {
  UGloamFocusControl::SetFocusRotation(_Name, _Rotation, _Duration);
  DrawRandomPhase();
}

void UGloamFocusControlHead::SetFocusLocation(FName _Name, const FVector& _Location, FLOAT _Duration) {
  UGloamFocusControl::SetFocusLocation(_Name, _Location, _Duration);
  DrawRandomPhase();
}

void UGloamFocusControlHead::SetFocusActor(FName _Name, AActor* _Actor, FLOAT _Duration) {
  SetFocusActorBone(_Name, _Actor, HeadBoneName(), _Duration);
}

void UGloamFocusControlHead::SetFocusActorBone(FName _Name, AActor* _Actor, FName _BoneName, FLOAT _Duration) {
  // Called before the bone is looked up, so that nothing it resets can undo the bone index.
  UGloamFocusControl::SetFocusActor(_Name, _Actor, _Duration);
  const APawn* Target = Cast<APawn>(_Actor);
  if (Target && Target->Mesh && Target->Mesh->SkeletalMesh) mBoneIndex = Target->Mesh->MatchRefBone(_BoneName);
  DrawRandomPhase();
}

// Fills the focus from a look-at action: a resolved target becomes an actor focus with an offset,
// otherwise the two angles become a rotation relative to the pawn. Without settings, just the
// channel and the name are set.
void UGloamFocusControlHead::InitFromLookAtSettings(FName _Name, const UActionLookAtSettings* _Settings) {
  mChannel = NPCFOCUS_Head;
  if (!_Settings) {
    ResetWithName(_Name);
    return;
  }
  if (AActor* Target = _Settings->ResolveTarget()) {
    SetFocusActor(_Name, Target, _Settings->mDuration);
    mStateFlags &= ~FOCUS_RotationRelativeToPawn;
    // The setter's Reset marks the offset as unset, so it has to be written afterwards.
    mActorOffset = _Settings->mOffset;
    // Gives readers a position before the first Update has run.
    mCurrentFocusPosition = Target->Location + mActorOffset;
  } else {
    FRotator Direction;
    _Settings->ClampAngles(_Settings->mFirstAngle, _Settings->mSecondAngle, Direction);
    SetFocusRotation(_Name, Direction, _Settings->mDuration);
    // GetFocusRotationFor adds the pawn's own rotation while this bit is set, so the look turns
    // along with the body.
    mStateFlags |= FOCUS_RotationRelativeToPawn;
  }
  // The order matters, because the values are copied by index here and again in SetLimits.
  const FLOAT Limits[NumLookAtLimits] = {_Settings->mFirstJointLimitLow,       _Settings->mFirstJointLimitHigh,
                                         _Settings->mSecondJointLimit,         _Settings->mFirstRemainderLimitHigh,
                                         _Settings->mRemainderLimitLow,        _Settings->mSecondRemainderLimitHigh};
  for (INT Index = 0; Index < NumLookAtLimits; ++Index) mLookAtLimits[Index] = Limits[Index];
  // Written after the setters, since a Reset puts this value back to 45.
  mLookAtParamA = _Settings->mFirstTuning;
  mLookAtParamC = _Settings->mSecondTuning;
}

void UGloamFocusControlHead::ApplyFocusSettings(const FGloamNPCFocusParams& _Settings) {
  SetWeight(_Settings.mLookAtScale);
  mLookAtParamA = _Settings.mLookAtParamA;
  mLookAtParamC = _Settings.mLookAtParamC;
  mOutOfRangeMode = _Settings.mOutOfRangeMode;
  if (_Settings.mbStopWhenPawnMoves) mHeadFlags |= HEADFLAG_StopWhenPawnMoves;
  else mHeadFlags &= ~HEADFLAG_StopWhenPawnMoves;
  for (INT Index = 0; Index < NumLookAtLimits; ++Index) mLookAtLimits[Index] = _Settings.mLookAtLimits[Index];
  mStartDelay = _Settings.mStartDelay;
  mMinYawToTurn = _Settings.mMinYawToTurn;
  mMinPitchToTurn = _Settings.mMinPitchToTurn;
  mHeadFlags |= HEADFLAG_SettingsApplied;
  // Applied settings ask for a steady look: at amplitude 0 Update skips the noise altogether.
  mNoiseAmplitude = 0.f;
}

void UGloamFocusControlHead::SetWeight(FLOAT _Weight) { mLookAtScale = Clamp(_Weight, 0.f, 1.f); }

// == The head's random glances =====================================================================

FGloamLCGStream& UGloamFocusControlHeadRange::IntervalStream() {
  // Separate from the phase stream, so that drawing intervals does not change the phases which
  // other focuses get.
  static FGloamLCGStream Stream;
  return Stream;
}

UBOOL UGloamFocusControlHeadRange::Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) {
  mTimeToNextGlance -= _DeltaTime;
  if (mTimeToNextGlance <= 0.f) {
    // Half of the world time slows the noise down, and the phase is added so that two NPCs
    // glancing at the same moment sample different places.
    const FLOAT Time = (WorldTimeOf(_Pawn) + mRandomPhase) * 0.5f;
    FractalValueNoise* YawNoise = NoiseGenerator(GLOAMNOISE_HeadRangeYaw);
    FractalValueNoise* PitchNoise = NoiseGenerator(GLOAMNOISE_HeadRangePitch);
    const FLOAT Yaw = YawNoise ? YawNoise->Sample(Time) * mYawRange : 0.f;
    const FLOAT Pitch = PitchNoise ? PitchNoise->Sample(Time) * mPitchRange : 0.f;
    mGlanceRotation = FRotator(appTrunc(Pitch * NOISE_DegreesToRotator), appTrunc(Yaw * NOISE_DegreesToRotator), 0).Quaternion();
    // With limits of 2 and 5 seconds, a fraction of 0.5 gives 3.5. The fraction stays below 1, and
    // equal limits give a fixed interval.
    mTimeToNextGlance = mMinInterval + IntervalStream().NextFraction() * (mMaxInterval - mMinInterval);
  }
  if (_Pawn) {
    // The glance is kept relative to the pawn and turned into a world point on each update, 2000
    // units away, so it follows the body between two draws. A location set from outside is
    // overwritten.
    const FVector Local = mGlanceRotation.RotateVector(FVector(2000.f, 0.f, 0.f));
    mFocusLocation = _Pawn->Location + FRotationMatrix(_Pawn->Rotation).TransformNormal(Local);
    mFocusMode = FOCUSMODE_Location;
  }
  return UGloamFocusControlHead::Update(_DeltaTime, _Pawn);
}
