// The small geometry the hero's targeting, the 3C moves and the aim share: the view cone and its
// sphere tests, facing and side tests, traversal-edge clipping and the candidate score. Nothing
// here keeps state; each routine writes only its result and its outputs. Angles are radians where
// the cone holds them, degrees where a routine says so; rotations are rotators (65536 a turn).
#pragma once

#include "CoreTypes.h"
#include "UnRotator.h"
#include "UnVector.h"

class APawn;
struct FGloamTraversalEdge;

// The view cone, nine floats: apex, unit axis, angle from the axis, 1 / sin(angle), cos(angle)^2.
struct FTargetingCone {
  FVector Apex;
  FVector Axis;
  FLOAT Angle = 0.f;
  FLOAT InvSinAngle = 0.f;
  FLOAT CosAngleSquared = 0.f;

  void Build(const FVector& _Apex, const FVector& _Axis, FLOAT _Angle);
  // The targeting's cone from the camera: apex at its location, axis along its rotation turned by
  // the yaw offset (rotator units), angle half the configured cone angle (degrees) times the
  // camera's field-of-view factor.
  void BuildFromView(const FVector& _Location, const FRotator& _Rotation, INT _YawOffset, FLOAT _ConeAngleDegrees,
                     FLOAT _FOVFactor);
  // In front of the apex, with a squared cosine at least the cone's.
  UBOOL Contains(const FVector& _Point, FLOAT _CosineSquared) const;
  // The cosine between the axis and the point seen from the apex moved back by radius / sin(angle):
  // a sphere of that radius touches the cone when this reaches cos(angle). 0 for a point at the
  // moved apex, which has no direction.
  FLOAT GetSphereCosine(const FVector& _Point, FLOAT _Radius) const;
  FLOAT GetSphereCosineSquared(const FVector& _Point, FLOAT _Radius) const;
  // The sphere round the first _Length of the axis.
  void GetBoundingSphere(FLOAT _Length, FVector& _OutCentre, FLOAT& _OutRadius) const;
};
// The targeting code's name for the cone.
typedef FTargetingCone FGloamTargetingCone;

// The limits a caller's targeting settings give these tests (each settings kind fills the ones it
// has): the close radius, the reach band below and above the reference, the least distance in
// front of a surface, the height band's offsets from a base height and the height-range offset.
struct FGloamTargetingLimits {
  FLOAT mCloseRadius = 0.f;
  FLOAT mBandBelow = 0.f;
  FLOAT mBandAbove = 0.f;
  FLOAT mMinFacingDistance = 0.f;
  FLOAT mHeightBandLow = 0.f;
  FLOAT mHeightBandHigh = 0.f;
  FLOAT mHeightRangeOffset = 0.f;
};

// -- Facing and side tests --------------------------------------------------------------------
// (The edge's own tests are members of FGloamTraversalEdge.)
// Whether the facing direction lies more than half the angle (degrees) away from the direction
// back along _ToTarget, in the ground plane; never for an angle of 360 or more.
UBOOL IsOutsideFacingAngle(const FVector& _ToTarget, const FVector& _Facing, FLOAT _AngleDegrees);
// Whether _U lies on the rotation's front side exactly when _W lies on its left-right positive side.
UBOOL IsSameSideForRotation(const FVector& _U, const FVector& _W, const FRotator& _Rotation);

// -- Sphere candidates ------------------------------------------------------------------------
// The sphere reaches into the cylinder round the apex (radius, band below and above _Reference);
// always when any of the three is 1e-4 or less (no cylinder).
UBOOL IsWithinTargetCylinder(const FVector& _Point, FLOAT _Radius, const FTargetingCone& _Cone, const FVector& _Reference,
                             FLOAT _SquaredDistance, FLOAT _CylinderRadius, FLOAT _Below, FLOAT _Above);
// Whether a sphere is a target candidate: facing the viewer, within reach, in the cylinder when
// asked, and touching the cone. Gives the squared distance from the apex and the sphere's squared
// cone cosine (FLT_MAX and 0 when it fails before they are known).
UBOOL IsSphereTargetCandidate(const FVector& _Point, FLOAT _Radius, const FVector& _Facing, FLOAT _FacingAngle,
                              const FTargetingCone& _Cone, const FVector& _Reference, const FGloamTargetingLimits& _Limits,
                              FLOAT _MinDistance, FLOAT _MaxExtra, UBOOL _bUseCylinder, FLOAT& _OutSquaredDistance,
                              FLOAT& _OutCosineSquared);
// In the cone, or within the close radius of the apex in the ground plane.
UBOOL IsInConeOrClose(const FVector& _Point, const FTargetingCone& _Cone, const FGloamTargetingLimits& _Limits,
                      FLOAT _CosineSquared);

// -- Surface elements -------------------------------------------------------------------------
// The surface element (corners start, end and third vector, facing its normal) is in the cone or
// close, and the apex lies at least the minimum facing distance in front of it.
UBOOL IsViewerInFrontOfSurface(const FVector& _Point, FLOAT _CosineSquared, const FGloamTraversalEdge& _Edge,
                               const FTargetingCone& _Cone, const FGloamTargetingLimits& _Limits);

// The attach probe's question (FGloamTraversalEdge::FindAttachPoint asks it of the hero settings
// cache): the probe point, the edge's top, normal and third vector, its unit direction up and the
// search length.
struct FGloamAttachProbe {
  FVector ProbePoint;
  FVector Top;
  FVector Normal;
  FVector Side;
  FVector Direction;
  FLOAT SearchLength = 0.f;
};

// -- Score ------------------------------------------------------------------------------------
// Weighted distance, angle and facing terms over the weight sum (0 below 1e-4), plus the sticky
// bonus when the candidate is the current edge. Not clamped.
FLOAT ScoreTargetCandidate(FLOAT _Cosine, FLOAT _SquaredDistance, FLOAT _FacingScore, const FGloamTraversalEdge& _Candidate,
                           const FGloamTraversalEdge* _Current, FLOAT _DistanceWeight, FLOAT _AngleWeight,
                           FLOAT _FacingWeight, FLOAT _StickyBonus, FLOAT _MaxDistance, const FTargetingCone& _Cone);
