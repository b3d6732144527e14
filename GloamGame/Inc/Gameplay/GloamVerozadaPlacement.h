// The verozada placement solver: fits a scene's placement actor into the world before the scene
// plays. The actor's box grows step by step to full size; while it overlaps level geometry or other
// actors, the actor is pushed out and turned within the allowed limits. The actor is left where
// the solver put it.
#pragma once

#include "UnArray.h"
#include "UnMath.h"
#include "UnRotator.h"

class AActor;
class FGJKGeom;

// Given by the caller (the verozada set-up action), read in this order.
struct FGloamVerozadaPlacementParams {
  // Actors whose geometry is not tested (in the attached mode their attachments are).
  TArray<AActor*> mIgnoredActors;
  // The geometry gathering's flags: TRACE_StopAtAnyHit is always removed; TRACE_Blocking (0x40)
  // selects the attached-geometry mode.
  DWORD mTraceFlags = 0;
  INT mGatherMode = 0;
  // Half size of the placement box before scaling.
  FVector mExtents;
  FLOAT mMinPush = 0.f;
  FLOAT mMaxPush = 0.f;
  // Radians: the turn per iteration and how far the actor may turn either way from its start.
  FLOAT mYawStep = 0.f;
  FLOAT mYawRange = 0.f;
  INT mScaleSteps = 1;
  INT mIterations = 0;
  UBOOL mDebug = FALSE;
};

// Where the placement stands: the actor's location, rotation and draw scale.
struct FGloamVerozadaPlacementPose {
  FVector mLocation;
  FRotator mRotation;
  FVector mScale = FVector(1.f, 1.f, 1.f);
};

// The overlap test of the box against one candidate: TRUE, with how deep, when they overlap.
typedef UBOOL (*FGloamPlacementOverlapTest)(const FGJKGeom& _Box, const FGJKGeom& _Candidate,
                                            FLOAT& _OutPenetration);
// The portal contact of the shape checks (their tolerance and overlap budget): the depth is
// measured along the line between the two centres.
UBOOL GloamPlacementConvexOverlap(const FGJKGeom& _Box, const FGJKGeom& _Candidate,
                                  FLOAT& _OutPenetration);

// Grows, pushes and turns _Pose against the candidates (steps 4 to 6 of the solve); _BaseScale is
// the actor's scale vector that the extents are measured in. TRUE when it ends free at full
// scale. _OutOverlapTests, when given, counts the overlap tests run.
UBOOL SolveVerozadaPlacementPose(FGloamVerozadaPlacementPose& _Pose, const FVector& _BaseScale,
                                 const TArray<const FGJKGeom*>& _Candidates,
                                 const FGloamVerozadaPlacementParams& _Params,
                                 FGloamPlacementOverlapTest _OverlapTest = &GloamPlacementConvexOverlap,
                                 INT* _OutOverlapTests = nullptr);

// The whole solve for the actor: gathers the candidate geometry around it, then places it. TRUE
// when a free placement at full size was found (at once when nothing is around).
UBOOL SolveVerozadaPlacement(AActor* _Actor, const FGloamVerozadaPlacementParams& _Params);

// A box to place: its centre, its turn and its half size.
struct FGloamPlacementBox {
  FVector mCenter;
  FRotator mRotation;
  FVector mHalfExtent;
};

// The placement search of a bare box: the same growth, pushes and turns as the actor's, with the
// margin added round the box, the step and range as the smallest and largest push, the angular
// step and the largest yaw (radians), the scale steps and iterations. TRUE with where it found
// room; the out values are where the search ended either way.
UBOOL FindPlacement(const FGloamPlacementBox& _Box, const TArray<AActor*>& _Ignored, DWORD _TraceFlags, INT _Mode,
                    const FVector& _Margin, FLOAT _MaxYaw, FLOAT _Step, FLOAT _Range, FLOAT _AngularStep,
                    INT _ScaleSteps, INT _Iterations, UBOOL _bDebug, FVector& _OutLocation, FRotator& _OutRotation);
