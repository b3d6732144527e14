/*
 * Decides which spheres and traversal edges a viewer can target, using a view cone, facing tests,
 * height limits and a weighted score. A cone has to go through Build, directly or by way of
 * BuildFromView, before its other methods are called, because they read the values stored there.
 * Sphere tests hand back squared distance and squared cosine, so callers can reuse them. The edge
 * methods leave the edge unchanged and write results to output parameters.
 */
#include "Targeting/GloamTargetingGeometry.h"

#include "Gloam3CSettingsCornerLock.h"
#include "GloamTraversalEdge.h"
#include "UnMatrix.h"
#include "UnPawn.h"

namespace {

// Settings at or below this switch the reach cylinder off; weights summing below it score 0.
constexpr FLOAT SettingEpsilon = 1e-4f;

}  // namespace

// _Angle is in radians and runs from the axis to the cone's surface. _Axis has to be of unit
// length, since GetSphereCosine takes its dot product as a cosine after dividing by the point's
// distance alone.
void FTargetingCone::Build(const FVector& _Apex, const FVector& _Axis, FLOAT _Angle) {
  Apex = _Apex;
  Axis = _Axis;
  Angle = _Angle;
  InvSinAngle = 1.f / appSin(_Angle);
  const FLOAT Cos = appCos(_Angle);
  CosAngleSquared = Cos * Cos;
}

void FTargetingCone::BuildFromView(const FVector& _Location, const FRotator& _Rotation, INT _YawOffset,
                                   FLOAT _ConeAngleDegrees, FLOAT _FOVFactor) {
  const FRotator Turned(_Rotation.Pitch, _Rotation.Yaw + _YawOffset, _Rotation.Roll);
  // The setting is the full opening angle, so it is halved first: 40 degrees with a factor of 0.5
  // gives a half-angle of 10 degrees.
  Build(_Location, Turned.Vector(), _ConeAngleDegrees * 0.5f * _FOVFactor * DEG_TO_RAD);
}

UBOOL FTargetingCone::Contains(const FVector& _Point, FLOAT _CosineSquared) const {
  // Squaring hides the sign, so a cosine of -0.9 would pass like 0.9; the dot product rejects
  // points behind the apex. The caller supplies the cosine, which lets it be one widened for a
  // sphere's radius.
  return ((_Point - Apex) | Axis) >= 0.f && _CosineSquared >= CosAngleSquared;
}

FLOAT FTargetingCone::GetSphereCosine(const FVector& _Point, FLOAT _Radius) const {
  // Sliding the apex back by radius / sin(angle) pushes the cone's surface outwards by exactly the
  // radius, so testing the centre against the moved cone tests the whole sphere. With a half-angle
  // of 30 degrees and a radius of 50, the apex moves back 100.
  const FVector MovedApex = Apex - Axis * (_Radius * InvSinAngle);
  const FVector ToPoint = _Point - MovedApex;
  const FLOAT Length = ToPoint.Size();
  // A point on the moved apex has no direction; 0 rather than a NaN that every later test fails.
  if (!(Length > 0.f)) return 0.f;
  return (ToPoint | Axis) / Length;
}

FLOAT FTargetingCone::GetSphereCosineSquared(const FVector& _Point, FLOAT _Radius) const {
  const FLOAT Cosine = GetSphereCosine(_Point, _Radius);
  return Cosine * Cosine;
}

void FTargetingCone::GetBoundingSphere(FLOAT _Length, FVector& _OutCentre, FLOAT& _OutRadius) const {
  _OutRadius = _Length * 0.5f;
  _OutCentre = Apex + Axis * _OutRadius;
}

UBOOL IsOutsideFacingAngle(const FVector& _ToTarget, const FVector& _Facing, FLOAT _AngleDegrees) {
  // The angle is the full arc around the target's facing, so 180 accepts viewers in its front half
  // and 360 switches the test off. Height is ignored on both vectors.
  if (_AngleDegrees >= 360.f) return FALSE;
  const FVector TowardsViewer = (-_ToTarget).SafeNormal2D();
  const FVector Facing = _Facing.SafeNormal2D();
  return (TowardsViewer | Facing) < appCos(_AngleDegrees * 0.5f * DEG_TO_RAD);
}

UBOOL IsSameSideForRotation(const FVector& _U, const FVector& _W, const FRotator& _Rotation) {
  const FRotationMatrix Frame(_Rotation);
  // True when both dot products are positive or neither is; zero counts as not positive.
  return ((Frame.GetAxis(0) | _U) > 0.f) == ((Frame.GetAxis(1) | _W) > 0.f);
}

UBOOL FGloamTraversalEdge::IsFacingViewer(const FVector& _Point, const FTargetingCone& _Cone) const {
  // A viewer straight above or below flattens to a zero vector, giving 0, which counts as facing.
  return ((_Cone.Apex - _Point).SafeNormal2D() | Normal) >= 0.f;
}

UBOOL FGloamTraversalEdge::IsSideConsistent(const FRotator& _Rotation) const {
  return IsSameSideForRotation(Normal, Third, _Rotation);
}

UBOOL IsWithinTargetCylinder(const FVector& _Point, FLOAT _Radius, const FTargetingCone& _Cone, const FVector& _Reference,
                             FLOAT _SquaredDistance, FLOAT _CylinderRadius, FLOAT _Below, FLOAT _Above) {
  if (_CylinderRadius <= SettingEpsilon || _Below <= SettingEpsilon || _Above <= SettingEpsilon) return TRUE;
  if (_Point.Z + _Radius < _Reference.Z - _Below || _Point.Z - _Radius > _Reference.Z + _Above) return FALSE;
  const FLOAT Height = _Cone.Apex.Z - _Point.Z;
  const FLOAT Reach = _Radius + _CylinderRadius;
  // _SquaredDistance must be measured from the cone's apex to _Point. Taking off the squared
  // height leaves the horizontal part: 25 with a height of 3 leaves 16, a horizontal distance of
  // 4.
  return _SquaredDistance - Height * Height <= Reach * Reach;
}

UBOOL IsSphereTargetCandidate(const FVector& _Point, FLOAT _Radius, const FVector& _Facing, FLOAT _FacingAngle,
                              const FTargetingCone& _Cone, const FVector& _Reference, const FGloamTargetingLimits& _Limits,
                              FLOAT _MinDistance, FLOAT _MaxExtra, UBOOL _bUseCylinder, FLOAT& _OutSquaredDistance,
                              FLOAT& _OutCosineSquared) {
  _OutSquaredDistance = 3.4028235e38f;
  _OutCosineSquared = 0.f;
  const FVector ToPoint = _Point - _Cone.Apex;
  // Written before the first rejection, so callers get the real distance even on FALSE; the
  // squared cosine stays 0 unless the cone test is reached.
  _OutSquaredDistance = ToPoint.SizeSquared();
  if (IsOutsideFacingAngle(ToPoint, _Facing, _FacingAngle)) return FALSE;
  const FLOAT Reach = _Radius + _MaxExtra;
  // The far limit grows with the sphere's radius, while the near limit is measured to its centre.
  if (_OutSquaredDistance > Reach * Reach || _OutSquaredDistance < _MinDistance * _MinDistance) return FALSE;
  if (_bUseCylinder && !IsWithinTargetCylinder(_Point, _Radius, _Cone, _Reference, _OutSquaredDistance,
                                               _Limits.mCloseRadius, _Limits.mBandBelow, _Limits.mBandAbove)) {
    return FALSE;
  }
  const FLOAT Cosine = _Cone.GetSphereCosine(_Point, _Radius);
  _OutCosineSquared = Cosine * Cosine;
  return (ToPoint | _Cone.Axis) >= 0.f && _OutCosineSquared >= _Cone.CosAngleSquared;
}

UBOOL IsInConeOrClose(const FVector& _Point, const FTargetingCone& _Cone, const FGloamTargetingLimits& _Limits,
                      FLOAT _CosineSquared) {
  if (_Cone.Contains(_Point, _CosineSquared)) return TRUE;
  // Closeness needs no direction, so a point behind the viewer can pass too.
  return FDist2D(_Point, _Cone.Apex) <= _Limits.mCloseRadius;
}

UBOOL FGloamTraversalEdge::ClipToHeightBand(const FGloamTargetingLimits& _Limits, FLOAT _BaseHeight, FVector& _OutA,
                                             FVector& _OutB) const {
  _OutA = Start;
  _OutB = End;
  const UBOOL bStartIsTop = Start.Z >= End.Z;
  // The ends keep their places in the outputs; the higher one is clipped to the top first.
  FVector& Top = bStartIsTop ? _OutA : _OutB;
  // Top and Bottom are references into the outputs, so clipping them changes _OutA and _OutB in
  // place. With a band of 50 to 200 and ends at 300 and 0, the top moves a third of the way down
  // to 200, then the bottom a quarter of the way up to 50.
  FVector& Bottom = bStartIsTop ? _OutB : _OutA;
  const FLOAT BandLow = _BaseHeight + _Limits.mHeightBandLow;
  const FLOAT BandHigh = _BaseHeight + _Limits.mHeightBandHigh;
  if (Bottom.Z > BandHigh || Top.Z < BandLow) return FALSE;
  // Each end moves along the segment to the band limit it passes; the bottom moves along the
  // shortened segment. An end on the limit stays, so no level segment is divided by zero.
  if (Top.Z > BandHigh) {
    const FLOAT Alpha = (Top.Z - BandHigh) / (Top.Z - Bottom.Z);
    Top = Top + (Bottom - Top) * Alpha;
    // Set outright so that rounding in the interpolation can't leave the end just off the limit.
    Top.Z = BandHigh;
  }
  if (Bottom.Z < BandLow) {
    const FLOAT Rise = Top.Z - Bottom.Z;
    // A band whose low limit lies above its high one can leave nothing to travel along.
    const FLOAT Alpha = Rise > 0.f ? (BandLow - Bottom.Z) / Rise : 1.f;
    Bottom = Bottom + (Top - Bottom) * Alpha;
    Bottom.Z = BandLow;
  }
  return TRUE;
}

UBOOL FGloamTraversalEdge::IsHeightInRange(FLOAT _Height, const FGloamTargetingLimits& _Limits, const FVector& _Origin,
                                            FLOAT& _OutLow, FLOAT& _OutHigh) const {
  // Both bounds are relative to _Origin, as _Height must be, and are written even on FALSE. The
  // offset shifts the low bound only: ends at 100 and 300, an offset of 50 and an origin at 80
  // give 70 to 220.
  _OutLow = Min(Start.Z, End.Z) + _Limits.mHeightRangeOffset - _Origin.Z;
  _OutHigh = Max(Start.Z, End.Z) - _Origin.Z;
  return _OutLow <= _Height && _Height <= _OutHigh;
}

UBOOL FGloamTraversalEdge::FindAttachPoint(const FVector& _Point, const APawn* _Pawn, FLOAT _SearchLength,
                                            FVector& _OutPoint) const {
  const UBOOL bEndIsTop = End.Z > Start.Z;
  const FVector& Top = bEndIsTop ? End : Start;
  const FVector& Bottom = bEndIsTop ? Start : End;
  FLOAT Height = _Pawn ? _Pawn->GetPawnViewLocation().Z : _Point.Z;
  // Clamping keeps the probe between the edge's ends when the pawn's view is above or below them.
  Height = Max(Min(Height, Top.Z), Bottom.Z);

  FGloamAttachProbe Probe;
  Probe.ProbePoint = FVector(_Point.X, _Point.Y, Height);
  Probe.Top = Top;
  Probe.Normal = Normal;
  Probe.Side = Third;
  Probe.Direction = (Top - Bottom).SafeNormal();
  Probe.SearchLength = _SearchLength;
  return GetHeroSettingsCache().RunAttachProbe(Probe, _OutPoint);
}

UBOOL IsViewerInFrontOfSurface(const FVector& _Point, FLOAT _CosineSquared, const FGloamTraversalEdge& _Edge,
                               const FTargetingCone& _Cone, const FGloamTargetingLimits& _Limits) {
  if (!IsInConeOrClose(_Point, _Cone, _Limits, _CosineSquared)) return FALSE;
  const FVector Centroid = (_Edge.Start + _Edge.End + _Edge.Third) * 0.33333334f;
  FRotator Facing = _Edge.Normal.Rotation();
  Facing.Roll = 0;
  // Local X runs along the surface normal, so it is the viewer's signed distance in front of the
  // plane, negative behind it. Roll turns about that axis and doesn't affect it.
  const FVector Local = FRotationTranslationMatrix(Facing, Centroid).InverseTransformFVectorNoScale(_Cone.Apex);
  return Local.X >= _Limits.mMinFacingDistance;
}

FLOAT ScoreTargetCandidate(FLOAT _Cosine, FLOAT _SquaredDistance, FLOAT _FacingScore, const FGloamTraversalEdge& _Candidate,
                           const FGloamTraversalEdge* _Current, FLOAT _DistanceWeight, FLOAT _AngleWeight,
                           FLOAT _FacingWeight, FLOAT _StickyBonus, FLOAT _MaxDistance, const FTargetingCone& _Cone) {
  const FLOAT WeightSum = _DistanceWeight + _AngleWeight + _FacingWeight;
  if (WeightSum < SettingEpsilon) return 0.f;
  const UBOOL bSticky =
      Abs(_StickyBonus) >= SMALL_NUMBER && _Current && FGloamGuidancePoint::IsNear(_Candidate, *_Current, SettingEpsilon);
  const FLOAT Bonus = bSticky ? _StickyBonus : 0.f;
  const FLOAT CosAngle = appSqrt(_Cone.CosAngleSquared);
  // No distance to measure against, or a cone without width, leaves that term out rather than
  // making the score infinite or not a number.
  const FLOAT MaxDistanceSquared = _MaxDistance * _MaxDistance;
  const FLOAT DistanceTerm =
      MaxDistanceSquared > SMALL_NUMBER ? (1.f - _SquaredDistance / MaxDistanceSquared) * _DistanceWeight : 0.f;
  const FLOAT AngleRange = 1.f - CosAngle;
  const FLOAT AngleTerm = AngleRange > SMALL_NUMBER ? (_Cosine - CosAngle) / AngleRange * _AngleWeight : 0.f;
  // Dividing by the weight sum gives a weighted average, and the bonus is added afterwards so the
  // weights don't scale it. Weights of 2, 1 and 1 with a target at half the maximum distance
  // (0.75), on the axis (1) and a facing score of 0.5 give (1.5 + 1 + 0.5) / 4 = 0.75.
  return (DistanceTerm + AngleTerm + _FacingScore * _FacingWeight) / WeightSum + Bonus;
}
