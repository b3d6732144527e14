/*
 * Works out where each of the hero's two hands should go and how strongly it reaches.
 * UpdateHandBlends restarts and advances the IK blends, and UpdateValueBlends drives the scalar
 * blends and the fade; both work on the hand's record and read its change code. The reach node
 * calls GetHandIKTarget with the animated hand, which smooths the reach point, picks a goal by
 * hand state and returns the blended transform. That call also clears the change marks, so the
 * blend updates have to read them first. UpdateBodyReach separately turns peek movement into
 * crouching and head height.
 */
#include "3C/Gloam3CHelpers.h"
#include "3C/GloamCameraAimComponent.h"
#include "3C/GloamDreskHandsComponent.h"
#include "3C/GloamHandReachNode.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Averagers.h"
#include "GloamHeroSettings.h"
#include "GloamNameConstants.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/GloamCornerLock.h"
#include "UnClass.h"
#include "UnCurve.h"
#include "UnMatrix.h"
#include "UnQuat.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// A missing curve counts as zero seconds long, so it gives no lead in UpdateHandBlends and a zero
// fade period in UpdateValueBlends.
FLOAT CurveLength(const UCurve* _Curve) { return _Curve ? _Curve->GetLastKeyTime() : 0.f; }

// The rotation whose forward axis is _X and whose up axis follows _Up as near as it can.
FRotator MakeRotationFromXZ(const FVector& _X, const FVector& _Up) {
  const FVector X = _X.SafeNormal();
  if (X.IsZero()) return FRotator();
  // Taking away the part of _Up that lies along X leaves an up axis at right angles to the forward
  // axis, which the matrix below needs to be a pure rotation.
  FVector Z = (_Up - X * (_Up | X)).SafeNormal();
  // With _Up parallel to X nothing is left to define a roll, so the plain direction rotation is
  // used.
  if (Z.IsZero()) return X.Rotation();
  // The order of the cross product matters: up cross forward gives right in the engine's
  // left-handed axes, and swapping them would mirror the frame.
  const FVector Y = Z ^ X;
  return FMatrix(X, Y, Z, FVector()).Rotator();
}

// Applies _Turn after _Rotation. The product is formed with quaternions because adding rotator
// angles does not compose rotations.
FRotator TurnRotator(const FQuat& _Turn, const FRotator& _Rotation) {
  return FQuatRotationTranslationMatrix(_Turn * _Rotation.Quaternion(), FVector()).Rotator();
}

}  // namespace

// == Per-hand blends =================================================================================

void UGloamDreskHandsComponent::UpdateHandBlends(INT _Hand, FLOAT _DeltaTime) {
  FGloamHandRecord& Record = Hands[_Hand];
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  FGloamHandTarget& Target = Record.CurrentTarget;
  const DWORD Code = Record.ChangeCode;
  const UBOOL bCodeChanged = (Code & HANDCHANGE_Changed) != 0;

  // A wall target slides along its wall over the hint's time.
  if (Target.Kind == HANDTARGET_Wall) {
    // The chosen index can be out of range, so it is checked before each use of a segment here and
    // in the methods below.
    if (Settings.WallSlideCurve && Target.Segments.IsValidIndex(Target.ChosenSegment)) {
      const FVector Up = FRotationMatrix(Target.Segments(Target.ChosenSegment).FrameRotation).GetAxis(2);
      Target.ReachPoint += Up * Settings.WallSlideCurve->GetSafeValueAt(Record.HintTime);
    }
    if (bCodeChanged && (Code & HANDCHANGE_Location)) Record.HintTime = 0.f;
    // The hint time only runs while the hero moves, so the slide pauses when he stands still.
    if (!HeroPawn->Velocity.IsZero()) Record.HintTime += _DeltaTime;
  }

  // A new target restarts the IK blends from where the node holds the hand.
  if (Record.HandFlags & FGloamHandRecord::HAND_TargetChanged) {
    // A hand that is already out, or still on its way back, picks its curves by speed; a hand
    // starting from rest picks them by posture. At 300 of a maximum 400 the ratio is 0.75, which
    // takes the fast curves if the threshold is 0.75 or lower. A zero maximum speed counts as
    // ratio 0.
    if ((Record.HandFlags & FGloamHandRecord::HAND_HadTarget) || Record.IsFading()) {
      const FLOAT MaxSpeed = HeroPawn->GetMaxSpeed();
      const FLOAT Ratio = MaxSpeed > 0.f ? HeroPawn->Velocity.Size() / MaxSpeed : 0.f;
      Record.BlendCurves = Ratio >= Settings.SpeedRatioThreshold ? Settings.FastCurves : Settings.SlowCurves;
    } else {
      Record.BlendCurves = IsCrouched() ? Settings.CrouchedCurves : Settings.StandingCurves;
    }
    FVector Location;
    FRotator Rotation;
    ReachNode->NotifyNewTarget(_Hand);
    // The node returns the transform it stored at its last update, in the hand's own space.
    // Starting the blends from it keeps the hand from popping when the goal changes.
    ReachNode->GetHandIKTransform(_Hand, Location, Rotation);
    if (bCodeChanged && (Code & HANDCHANGE_Location) && (Code & HANDCHANGE_Rotation)) {
      AveragerResetTo(*Record.IKLocationAverager, Location);
      AveragerResetTo(*Record.IKRotationAverager, Rotation);
      AveragerSetBlendCurve(*Record.IKLocationAverager, Record.BlendCurves.Location);
      AveragerSetBlendCurve(*Record.IKRotationAverager, Record.BlendCurves.Rotation);
    } else if (bCodeChanged && (Code & HANDCHANGE_Rotation)) {
      // A change of rotation without location restarts the rotation blend alone, so a location
      // blend under way keeps its progress.
      AveragerResetTo(*Record.IKRotationAverager, Rotation);
      AveragerSetBlendCurve(*Record.IKRotationAverager, Record.BlendCurves.Rotation);
    }
    // Records whether a fade was running at the moment the target changed; the flag then stays as
    // it is until the next change.
    if (Record.IsFading()) Record.HandFlags |= FGloamHandRecord::HAND_Fading;
    else Record.HandFlags &= ~FGloamHandRecord::HAND_Fading;
  }

  // Walking towards the point brings the blend forward.
  const USkeletalMeshComponent* Mesh = HeroPawn->Mesh;
  // Measured in mesh space, so walking or turning shows up as movement of the point even when it
  // is fixed in the world.
  const FVector MeshPoint = Mesh->LocalToWorld.InverseTransformFVector(Target.ReachPoint);
  Record.Lead = 0.f;
  const UBOOL bBlending = Record.IKLocationAverager->GetRemainingTime() > 0.f || Record.IKRotationAverager->GetRemainingTime() > 0.f;
  // On the frame of a target change the stored mesh-space point still belongs to the old target,
  // so the difference would mean nothing and no lead is taken.
  if (Target.HasTarget() && bBlending && !(Record.HandFlags & FGloamHandRecord::HAND_TargetChanged) && !IsCrouched()) {
    FVector Direction = Flat(Mesh->LocalToWorld.InverseTransformNormal(HeroPawn->Velocity));
    // A hero at rest gets a zero direction, which makes the lead zero.
    Direction = Direction.SizeSquared() < 1e-8f ? FVector() : Direction.SafeNormal();
    const FLOAT Span = Settings.KindMaxDistance[Target.Kind] - Settings.KindBlendRange[Target.Kind];
    // The share of the span by which the point came closer along the direction of travel since the
    // last update. With a span of 100 and a point that was 50 ahead and is now 45 ahead, L is
    // 0.05; on a 0.4 second curve that skips 0.02 seconds of the blend. Moving away clamps to 0,
    // so the blend never runs backwards.
    const FLOAT L = Abs(Span) > 1e-8f ? Clamp(((Record.MeshSpaceReachPoint - MeshPoint) | Direction) / Span, 0.f, 1.f) : 0.f;
    Record.Lead = L * CurveLength(Record.BlendCurves.Location);
    if (Code & HANDCHANGE_Location) Record.IKLocationAverager->mElapsedTime += Record.Lead;
    if (Code & HANDCHANGE_Rotation) Record.IKRotationAverager->mElapsedTime += Record.Lead;
  }
  // Stored on every update, with or without a lead, so that the next difference covers one step
  // only.
  Record.MeshSpaceReachPoint = MeshPoint;

  // How far above the aim the hand reaches.
  const INT KindIndex = Min<INT>(Target.Kind, HANDTARGET_KindCount - 1);
  const FVector Shoulder = GetShoulderPoint(_Hand);
  const FLOAT AimPitch = HeroPawn->mCameraAimComponent ? HeroPawn->mCameraAimComponent->AimOffset.Pitch : 0.f;
  // The pitch from shoulder to point minus the aim pitch, in degrees. Both are wrapped first so
  // that angles on either side of zero subtract correctly, and a point below the aim counts as 0.
  const FLOAT A = Max(0.f, (WrapUnits((Target.ReachPoint - Shoulder).Rotation().Pitch) - WrapUnits(appTrunc(AimPitch))) *
                               UNR_ROT_TO_DEG);
  const FLOAT Range = Settings.KindAngleRange[KindIndex];
  const FLOAT AngleMin = Settings.KindAngleMin[KindIndex];
  // Ramps from 0 at the minimum angle to 1 at minimum plus range: with a minimum of 10 and a range
  // of 40, an angle of 30 gives 0.5. A range of zero gives 1 at any angle and avoids the division.
  const FLOAT T = Abs(Range) < 1e-8f ? 1.f : (A <= AngleMin ? 0.f : Min((A - AngleMin) / Range, 1.f));
  if (bCodeChanged && (Code & HANDCHANGE_Values)) AveragerSetBlendCurve(*Record.FadeOutScrubAverager, Record.BlendCurves.Location);
  Record.FadeOutScrubAverager->SetTarget(T);
  Record.FadeOutScrubAverager->Update(_DeltaTime);
}

// Runs the fade first, because it may clear the target and so decides which of the branches below
// applies. With a target the scalar averagers chase values measured from the shoulder, the hero
// and the surface; without one the reach scrub falls to zero and the hint value follows the fade
// curve.
void UGloamDreskHandsComponent::UpdateValueBlends(INT _Hand, FLOAT _DeltaTime) {
  FGloamHandRecord& Record = Hands[_Hand];
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  const UBOOL bHadTarget = (Record.HandFlags & FGloamHandRecord::HAND_HadTarget) != 0;
  const UBOOL bCrouched = IsCrouched();
  const FLOAT CrouchedMin = bCrouched ? Settings.CrouchedMinHintValue : 0.f;

  // A lost target fades the hand out.
  if (bHadTarget && !Record.HasTarget() && !Record.IsFading()) {
    // The IK averagers get the fade curve too, so the hand travels back to the animation while the
    // scalar values fall. GetHandIKTarget gives them the animated transform as their goal during a
    // fade.
    Record.FadeCurve = bCrouched ? Settings.CrouchedFadeCurve : Settings.FadeCurve;
    AveragerSetBlendCurve(*Record.IKLocationAverager, Record.FadeCurve);
    AveragerSetBlendCurve(*Record.IKRotationAverager, Record.FadeCurve);
    Record.FadeTimer = 0.f;
    Record.CurrentTarget.Clear();
  } else if (!Record.HasTarget() && Record.IsFading()) {
    Record.FadeTimer += _DeltaTime;
    // The shorter of the set period and the curve's length wins, so the timer does not run on past
    // the last key. With no curve the period is zero and the first step of positive length ends
    // the fade.
    const FLOAT Period = Min(bCrouched ? Settings.CrouchedFadePeriod : Settings.FadePeriod, CurveLength(Record.FadeCurve));
    // The timer counts up from zero during a fade and is put at -1 when the fade ends or a new
    // target arrives. A hand that can no longer reach ends its fade early.
    if (Record.FadeTimer > Period || !CanHandReach(_Hand)) Record.FadeTimer = -1.f;
  } else if (Record.HasTarget()) {
    Record.FadeTimer = -1.f;
  }

  const FGloamHandTarget& Target = Record.CurrentTarget;
  const DWORD Code = Record.ChangeCode;
  // Curves restart only when the target changed and its values are marked; otherwise the averagers
  // just follow their moving targets.
  const UBOOL bRestart = (Code & HANDCHANGE_Changed) && (Code & HANDCHANGE_Values);
  if (Target.HasTarget()) {
    const INT K = Target.Kind;
    const FVector Shoulder = GetShoulderPoint(_Hand);
    const FLOAT ArmLength = Settings.ArmLength[_Hand];
    // The curve has to be set before the target and the step, so that a restart takes effect in
    // this same update.
    const auto Drive = [&](UFloatAverager* _Averager, FLOAT _Target, UBOOL _bRestart) {
      if (_bRestart) AveragerSetBlendCurve(*_Averager, Record.BlendCurves.Location);
      _Averager->SetTarget(_Target);
      _Averager->Update(_DeltaTime);
    };
    // The flat distance as a share of the arm: 45 units with an arm of 60 gives 0.75. It goes
    // above 1 when the point is out of reach.
    Drive(Record.ArmExtensionAverager, ArmLength > 0.f ? FDist2D(Shoulder, Target.ReachPoint) / ArmLength : 0.f, bRestart);
    const FLOAT M = Settings.KindMinBlendDistance[K], R = Settings.KindMaxDistance[K];
    const FLOAT D = Min(FDist2D(HeroPawn->Location, Target.ReachPoint), R);
    // Gives 1 within the minimum distance M and 0 at the maximum R. With M 50 and R 150, a
    // distance of 75 gives 0.75. D is capped at R so the result does not go below zero, and equal
    // limits give 0 instead of a division by zero.
    Drive(Record.ReachScrubAverager, Abs(R - M) > 1e-8f ? (R - M - (Max(D, M) - M)) / (R - M) : 0.f, bRestart);
    if (K == HANDTARGET_Edge || K == HANDTARGET_Wall) {
      // The hero's right axis, turned round for the left hand, so that the scrub has the same sign
      // for both hands: positive when the surface faces the hand's own outer side.
      const FVector Side = FRotationMatrix(FRotator(0, HeroPawn->Rotation.Yaw, 0)).GetAxis(1) * (_Hand == HAND_Left ? -1.f : 1.f);
      const FVector Normal = K == HANDTARGET_Edge ? Target.Edge.Normal
                             : Target.Segments.IsValidIndex(Target.ChosenSegment) ? Target.Segments(Target.ChosenSegment).Normal
                                                                                  : FVector();
      Drive(Record.CornerScrubAverager, Side | Normal, bRestart);
    }
    FVector Source = Target.SourcePoint;
    FLOAT C = 1.f;
    if (K == HANDTARGET_Wall) {
      // Only the open far end of the wall draws the hand towards its end.
      const INT Far = _Hand == HAND_Left ? Target.Segments.Num() - 1 : 0;
      C = Target.ChosenSegment == Far && Target.Segments.IsValidIndex(Far) && (Target.Segments(Far).OpenEnds & 2) ? 1.f : 0.f;
      if (Target.Segments.IsValidIndex(Target.ChosenSegment)) Source = Target.Segments(Target.ChosenSegment).End;
    }
    const FLOAT Distance = FDist2D(Source, Target.ReachPoint);
    // Falls with the square of the distance from the source: at 50 of a range of 100 it is 0.75,
    // at 100 it is 0. There is no clamp, so it turns negative beyond the range.
    const FLOAT DistanceTarget = R > 0.f ? C * (1.f - Distance * Distance / (R * R)) : 0.f;
    // When C flips, the target jumps to or from exactly zero. Restarting the curve at that moment
    // eases the jump.
    const UBOOL bZeroChanged = (DistanceTarget == 0.f) != (Record.LastDistanceScrubTarget == 0.f);
    Drive(Record.DistanceScrubAverager, DistanceTarget, bRestart || bZeroChanged);
    Record.LastDistanceScrubTarget = DistanceTarget;

    UFloatAverager& Hint = *Record.HintAverager;
    // The hint starts only when the hand had no target before; going straight from one target to
    // the next leaves it running towards 1.
    if (bRestart && !bHadTarget) {
      AveragerResetTo(Hint, Max(Record.IsFading() ? Record.LastHintValue : 0.f, CrouchedMin));
      Hint.SetTarget(1.f);
      AveragerSetBlendCurve(Hint, Record.BlendCurves.Location, 1.f);
      Hint.mElapsedTime += Record.Lead;
    }
    Hint.Update(_DeltaTime);
  } else if (bHadTarget) {
    // The loss of a target sends the reach scrub to zero along the fade curve chosen above. The
    // target is set once here, and the update further down moves it on the frames that follow.
    Record.ReachScrubAverager->SetTarget(0.f);
    AveragerSetBlendCurve(*Record.ReachScrubAverager, Record.FadeCurve);
    Record.LastHintValue = Record.HintAverager->mCurrent;
    AveragerStop(*Record.HintAverager);
  }
  if (!Target.HasTarget()) {
    Record.ReachScrubAverager->Update(_DeltaTime);
    if (Record.IsFading()) {
      const FLOAT FadeValue = Record.FadeCurve ? Record.FadeCurve->GetSafeValueAt(Record.FadeTimer) : 0.f;
      // One minus the fade curve: a curve value of 0.3 leaves a hint of 0.7. A crouched hero keeps
      // at least the crouched minimum. While a fade runs this replaces the value saved from the
      // hint averager above.
      Record.LastHintValue = Max(bCrouched ? Settings.CrouchedMinFadeValue : 0.f, Min(1.f - FadeValue, 1.f));
    }
  }
  Record.PreviousShoulderPoint = GetShoulderPoint(_Hand);
}

// == Body reach ======================================================================================

void UGloamDreskHandsComponent::SetPeekOffset(const FVector& _Offset) { PeekOffset = _Offset; }

// Uses the change in peek offset since the last call, not the offset itself. Sideways and forward
// changes feed the reach blends, while the change in height sets a wanted eye height that may
// crouch the hero, stand him up or only lower his head.
void UGloamDreskHandsComponent::UpdateBodyReach() {
  USkeletalMeshComponent& Mesh = *HeroPawn->Mesh;
  FVector Reach;
  if (HandsFlags & HANDSFLAG_BodyReach) {
    const FVector Change = PeekOffset - PreviousPeekOffset;
    Reach.X = (HandsFlags & HANDSFLAG_BodyReachX) ? Change.X * ReachGains[0] : 0.f;
    Reach.Y = (HandsFlags & HANDSFLAG_BodyReachY) ? Change.Y * ReachGains[1] : 0.f;
    const FLOAT HeightChange = (HandsFlags & HANDSFLAG_BodyReachZ) ? Change.Z * ReachGains[2] : 0.f;
    // Only forward movement counts on X; pulling back gives zero.
    Reach.X = Max(Reach.X, 0.f);
    const FLOAT DefaultEye = HeroPawn->GetDefaultEyeHeight();
    const FLOAT CrouchedEye = HeroPawn->mHeroSettings ? HeroPawn->mHeroSettings->mCrouchedEyeHeight
                                                      : GetDefault<UGloamHeroSettings>()->mCrouchedEyeHeight;
    // Keeps the height between crouched and default. With eyes at 160 standing and 100 crouched, a
    // change of -25 wants 135, +10 wants 160, and -80 wants exactly 100, which is the value that
    // triggers the crouch below.
    const FLOAT Wanted = Max(Min(DefaultEye + HeightChange, DefaultEye), CrouchedEye);
    UGloamHeadHeightComponent* HeadHeight = HeroPawn->mHeadHeightComponent;
    const FLOAT Current = HeadHeight ? HeadHeight->GetCurrentHeight() : DefaultEye;
    if (Current > CrouchedEye && !(Wanted > CrouchedEye)) {
      HeroPawn->SetCrouched(TRUE, FALSE);
      // Marks the crouch as made here. The branch below stands the hero up only with this mark, so
      // a crouch that came from elsewhere is left alone.
      HandsFlags |= HANDSFLAG_BodyReachCrouched;
    } else if ((HandsFlags & HANDSFLAG_BodyReachCrouched) && !(Current > CrouchedEye) && Wanted > CrouchedEye) {
      HeroPawn->SetCrouched(FALSE, FALSE);
      HandsFlags &= ~HANDSFLAG_BodyReachCrouched;
    } else if (HeadHeight && !IsHeroInRushState(HeroPawn)) {
      HeadHeight->PushHeightOverride(0, Wanted, 0.1f);
    }
    Mesh.SetAnimVariable(GloamName<"Hands_fBodyReachValue">(), 0.f);
  }
  // Kept up to date even while body reach is off, so that switching it on does not see all the
  // movement made in the meantime as one change.
  PreviousPeekOffset = PeekOffset;
  ReachBlend[0] = Abs(Reach.X);
  ReachBlend[1] = Abs(Reach.Y);
  ReachBlend[2] = Abs(Reach.Z);
  const FLOAT Size = appSqrt(Reach.Y * Reach.Y + Reach.Z * Reach.Z);
  // The guard avoids dividing by a zero length when there is no reach in the plane.
  ReachBlendYZDir = Size * Size > 1e-8f ? appAtan2(Reach.Y / Size, Reach.Z / Size) : 0.f;
}

// == IK targets ======================================================================================

void UGloamDreskHandsComponent::SmoothReachPoint(INT _Hand, FLOAT _DeltaTime) {
  FGloamHandRecord& Record = Hands[_Hand];
  const FGloamHandTarget& Target = Record.CurrentTarget;
  if (!Target.HasTarget()) return;
  const UGloamPlayerHintingSettings& Settings = *HintingSettings;
  const FVector Shoulder = GetShoulderPoint(_Hand);
  const FVector ToTarget = Target.ReachPoint - Shoulder;
  // The hand stops short of the surface by the kind's clearance and never goes further than the
  // arm. With a clearance of 5 and an arm of 60, a point 80 away gives 60 and a point 40 away
  // gives 35.
  const FLOAT Reach = Min(Settings.ArmLength[_Hand], ToTarget.Size() - Settings.KindHandClearance[Target.Kind]);
  const FVector HandPoint = Shoulder + ToTarget.SafeNormal() * Reach;
  const USkeletalMeshComponent* Mesh = HeroPawn->Mesh;
  const DWORD Code = Record.ChangeCode;
  // A new location is taken at once instead of being followed, since smoothing would drag the hand
  // across from the old target. The travel is blended by the IK averagers instead.
  const UBOOL bJump = (Code & HANDCHANGE_Changed) && (Code & HANDCHANGE_Location);
  if (Target.Kind == HANDTARGET_Wall && !bJump && Target.Segments.IsValidIndex(Target.ChosenSegment) && _DeltaTime > 0.f) {
    // Followed per axis of the wall's frame: slowly while it stays close, quickly when it jumps.
    const FRotationMatrix Frame(Target.Segments(Target.ChosenSegment).FrameRotation);
    // The smoothing time itself is eased over about a quarter of a second, so that the hand's
    // speed does not switch abruptly when the gap changes.
    const FLOAT R = _DeltaTime / (0.25f + _DeltaTime);
    FVector Moved = Record.SmoothedPoint;
    for (INT Axis = 0; Axis < 3; ++Axis) {
      const FVector Direction = Frame.GetAxis(Axis);
      // Both values are read against the point from before this update; the axes add up in Moved,
      // so their order does not matter.
      const FLOAT New = HandPoint | Direction, Old = Record.SmoothedPoint | Direction;
      const FLOAT K = Settings.SmoothingRange > 0.f ? Clamp(1.f - Abs(New - Old) / Settings.SmoothingRange, 0.f, 1.f) : 0.f;
      // K is 1 with no gap and 0 once the gap reaches the range. With a range of 20 and a gap of
      // 10, K squared is 0.25, so limits of 0.1 and 0.5 want a time of 0.2.
      const FLOAT Wanted = Settings.SmoothingMin[Axis] + (Settings.SmoothingMax[Axis] - Settings.SmoothingMin[Axis]) * K * K;
      Record.SmoothingTimes[Axis] = Wanted * R + (1.f - R) * Record.SmoothingTimes[Axis];
      // Covers a share of the gap that depends on the frame time. With a smoothing time of 0.2 and
      // a frame of 1/60 second, a third of the gap is closed.
      Moved += Direction * ((New - Old) * _DeltaTime / (Record.SmoothingTimes[Axis] * OneSixth + _DeltaTime));
    }
    Record.SmoothedPoint = Moved;
  } else {
    Record.SmoothedPoint = HandPoint;
  }
  Record.SmoothedPointMesh = Mesh->LocalToWorld.InverseTransformFVector(Record.SmoothedPoint);

  FRotator Rotation;
  switch (Target.Kind) {
    case HANDTARGET_NPCHotspot: {
      // The wrist keeps within its limits of the body's frame.
      const FRotator MeshRotation = Mesh->LocalToWorld.Rotator();
      const FVector Local = MeshRotation.UnrotateVector(ToTarget);
      FRotator InMesh = Local.Rotation();
      const FLOAT* Limits = Settings.NPCHandAngleLimits;
      // Wrapped to signed angles before clamping: a yaw of 64000 units is really -1536 and would
      // otherwise be pushed to the positive limit.
      InMesh.Pitch = Clamp(WrapUnits(InMesh.Pitch), -appTrunc(Limits[0] * DEG_TO_UNR_ROT), appTrunc(Limits[0] * DEG_TO_UNR_ROT));
      InMesh.Yaw = Clamp(WrapUnits(InMesh.Yaw), -appTrunc(Limits[1] * DEG_TO_UNR_ROT), appTrunc(Limits[1] * DEG_TO_UNR_ROT));
      InMesh.Roll = Clamp(WrapUnits(InMesh.Roll), -appTrunc(Limits[2] * DEG_TO_UNR_ROT), appTrunc(Limits[2] * DEG_TO_UNR_ROT));
      Rotation = (FRotationMatrix(InMesh) * FRotationMatrix(MeshRotation)).Rotator();
      break;
    }
    case HANDTARGET_Hotspot: Rotation = HeroPawn->Rotation; break;
    case HANDTARGET_Wall:
      Rotation = Target.Segments.IsValidIndex(Target.ChosenSegment)
                     ? (-Target.Segments(Target.ChosenSegment).Normal).Rotation()
                     : (-Target.WallNormal).Rotation();
      break;
    case HANDTARGET_Edge: {
      // Taken from the lower end to the higher one, so the hand is not turned upside down when the
      // edge is stored top first.
      const FVector Up = Target.Edge.End.Z >= Target.Edge.Start.Z ? Target.Edge.End - Target.Edge.Start
                                                                  : Target.Edge.Start - Target.Edge.End;
      Rotation = MakeRotationFromXZ(-Target.Edge.Normal, Up);
      break;
    }
    default: break;
  }
  Record.SmoothedRotation = Rotation;
  // The same rotation relative to the mesh, so that GetHandIKTarget can pick whichever space the
  // node keeps this hand in.
  Record.SmoothedRotationMesh = (FRotationMatrix(Rotation) * FInverseRotationMatrix(Mesh->LocalToWorld.Rotator())).Rotator();
}

// On entry the location and rotation are what the node offers as the hand's pose, and on return
// they are the blended result in the same space. If the component is not fully set up or the hand
// index is unknown, they come back unchanged and the change marks stay set.
void UGloamDreskHandsComponent::GetHandIKTarget(INT _Hand, FVector& _InOutLocation, FRotator& _InOutRotation,
                                                FLOAT _DeltaTime, const FQuat& _MeshRotationChange,
                                                const FMatrix& _MeshTransformChange) {
  if (!HeroPawn || !PlayerController || !ReachNode || !HintingSettings || (_Hand != HAND_Left && _Hand != HAND_Right)) return;
  FGloamHandRecord& Record = Hands[_Hand];
  if (!Record.IKLocationAverager || !Record.IKRotationAverager) return;
  if (Record.bReachEnabled && CanHandReach(_Hand) && !ReachNode->bFreezeHands) SmoothReachPoint(_Hand, _DeltaTime);
  // Cleared only after SmoothReachPoint, which needs the change mark to tell a jump from a slide.
  // The other bits of the change code remain.
  Record.HandFlags &= ~FGloamHandRecord::HAND_TargetChanged;
  Record.ChangeCode &= ~HANDCHANGE_Changed;

  // Keep the blends where they are relative to the mesh while it turns or moves.
  UVectorAverager& Location = *Record.IKLocationAverager;
  URotatorAverager& Rotation = *Record.IKRotationAverager;
  const UBOOL bMeshSpace = ReachNode->IsHandInMeshSpace(_Hand);
  const UBOOL bReaching = Record.HandState == HANDSTATE_Reaching;
  if (!bReaching || ((Record.ChangeCode & HANDCHANGE_Rebase) && !Record.IsFading())) {
    if (bMeshSpace) {
      // Current, start and target move together; otherwise a running blend would mix points from
      // the frame before and after the turn.
      for (FVector* V : {&Location.mCurrent, &Location.mStart, &Location.mTarget}) {
        *V = _MeshRotationChange.RotateVector(*V);
      }
      for (FRotator* R : {&Rotation.mCurrent, &Rotation.mStart, &Rotation.mTarget}) {
        *R = TurnRotator(_MeshRotationChange, *R);
      }
    }
  } else if (!bMeshSpace) {
    // Carries world-space values along with the mesh, as if the hand were fixed to the body, so
    // that walking does not leave the blend behind.
    for (FVector* V : {&Location.mCurrent, &Location.mStart, &Location.mTarget}) {
      *V = _MeshTransformChange.TransformFVector(*V);
    }
    for (FRotator* R : {&Rotation.mCurrent, &Rotation.mStart, &Rotation.mTarget}) {
      *R = (FRotationMatrix(*R) * _MeshTransformChange).Rotator();
    }
  }

  // The incoming pose is the default goal. A state that sets nothing, and a reach that is fading,
  // therefore blend back to it.
  FVector WantedLocation = _InOutLocation;
  FRotator WantedRotation = _InOutRotation;
  const FGloamSmartObjectHandUse& Use = Record.SmartObjectHandUse;
  switch (Record.HandState) {
    case HANDSTATE_SmartObject:
      if (Use.mFlags & FGloamSmartObjectHandUse::HANDUSE_Targets) {
        WantedLocation = Use.mTargetLocation;
        WantedRotation = Use.mTargetRotation;
      } else if (Use.mFlags & FGloamSmartObjectHandUse::HANDUSE_BlendOut) {
        WantedLocation = Use.mTargetLocation;
      }
      break;
    case HANDSTATE_Reaching:
      if (!Record.IsFading() &&
          (Record.CurrentTarget.Kind == HANDTARGET_Edge || Record.CurrentTarget.Kind == HANDTARGET_Wall)) {
        WantedLocation = bMeshSpace ? Record.SmoothedPointMesh : Record.SmoothedPoint;
        WantedRotation = bMeshSpace ? Record.SmoothedRotationMesh : Record.SmoothedRotation;
      }
      break;
    case HANDSTATE_CornerLockRight:
    case HANDSTATE_CornerLockLeft:
      if (const FGloamCornerLockRequest* Request = GetHeroCornerLockRequest(HeroPawn); Request && Request->Locked.bFound) {
        // The hand holds the corner at shoulder height, just off its face.
        const FGloamCornerCandidate& Corner = Request->Locked;
        const FVector Shoulder = GetShoulderPoint(_Hand);
        FVector Grip;
        ProjectPointOnLine(Corner.Edge.Start, Corner.Edge.End, Shoulder, Grip);
        Grip += Corner.Edge.Normal * HintingSettings->KindHandClearance[0];
        // The hand faces into the corner, with its up axis following the edge.
        const FRotator GripRotation = MakeRotationFromXZ(-Corner.Edge.Normal, Corner.EdgeDirection);
        const FMatrix& ToWorld = HeroPawn->Mesh->LocalToWorld;
        WantedLocation = bMeshSpace ? ToWorld.InverseTransformFVector(Grip) : Grip;
        WantedRotation = bMeshSpace ? (FRotationMatrix(GripRotation) * FInverseRotationMatrix(ToWorld.Rotator())).Rotator()
                                    : GripRotation;
      }
      break;
    case HANDSTATE_Claw: WantedLocation = Record.ClawGripLocation; break;
    case HANDSTATE_Forced: WantedLocation = Record.ForcedHandPoint; break;
    default: break;
  }
  // The goal passes through the averagers and is not returned directly, so a change of hand state
  // shows as a blend and not as a jump.
  Location.SetTarget(WantedLocation);
  Rotation.SetTarget(WantedRotation);
  Location.Update(_DeltaTime);
  Rotation.Update(_DeltaTime);
  _InOutLocation = Location.mCurrent;
  _InOutRotation = Rotation.mCurrent;
}
