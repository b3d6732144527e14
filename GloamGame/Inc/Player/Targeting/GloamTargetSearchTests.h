// The geometric tests with which the hero's target search accepts a hang or landing point: where
// the point lies against the target's plane and reach, where the pawn would hang there, and whether
// the way there and the spot itself are free.
#pragma once

#include "UnMath.h"

class AGloamPawn;
class UObject;

// A target's plane: its origin, its normal and the threshold a value must reach.
struct FGloamTargetPlane {
  FVector Origin;
  FVector Normal;
  FLOAT Threshold = 0.f;

  // In front of the plane (or on it) and the value at least the threshold.
  UBOOL IsInFrontWithin(const FVector& _Point, FLOAT _Value) const {
    return ((_Point - Origin) | Normal) >= 0.f && _Value >= Threshold;
  }
};

// How far the search reaches from a target, how high above the point it may lie, and the radius
// around the target's origin that counts as at it.
struct FGloamTargetSearchLimits {
  FLOAT ReachDistance = 0.f;
  FLOAT MaxHeight = 0.f;
  FLOAT Radius = 0.f;
};

// What the search found: the contact's normal and point.
struct FGloamTargetCandidate {
  FVector ContactNormal;
  FVector ContactPoint;
};

// In front within the value, or else horizontally within the limits' radius of the plane's origin.
UBOOL IsNearPlaneOrigin(const FVector& _Point, const FGloamTargetPlane& _Plane, const FGloamTargetSearchLimits& _Limits,
                        FLOAT _Value);
// In front within the value, the reach from the plane's origin along its flattened normal crossing
// the flattened segment A-B (closest points less than a unit apart on every axis), and the origin
// from 0 to the maximum height above the point.
UBOOL DoesReachCrossSegment(const FVector& _Point, const FVector& _A, const FVector& _B, const FGloamTargetPlane& _Plane,
                            const FGloamTargetSearchLimits& _Limits, FLOAT _Value);
// Where the pawn's reference point goes when it hangs at the candidate: the pawn's hang offset
// turned to face into the contact, raised by its standing half height and its hang height.
FVector ComputeHangPoint(const FGloamTargetCandidate& _Candidate, const AGloamPawn* _Pawn);
// Whether the pawn's cylinder (shortened by half its probe height), swept from its location to the
// target both raised by that half, hits anything but the pawn, what does not block it and what
// _Ignored owns.
UBOOL IsPathToPointBlocked(const FVector& _Target, const UObject* _Ignored, AGloamPawn* _Pawn);
// Whether a cylinder of the radius at the candidate (raised as above) overlaps anything, or nothing
// below it within the pawn's height and probe height holds it up.
UBOOL IsStandSpotRejected(const FGloamTargetCandidate& _Candidate, FLOAT _Radius, AGloamPawn* _Pawn);
