// The tuning of the hero's walking traversals (stepping up, vaulting, sliding, windows, corners)
// and of the drop tests at ledges: three small settings objects the hero settings reference.
#pragma once

#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnObject.h"

class UGloamTraversalSettings : public UObject {
  DECLARE_CLASS(UGloamTraversalSettings, UObject, CLASS_Config, GloamGame)

public:
  // Edges at most this high above the feet are low; higher than the maximum, high.
  FLOAT LowEdgeHeight = 60.f;
  // How far below the edge the ground before it may lie (and the highest edge the sweep asks for).
  FLOAT EdgeDropDepth = 200.f;
  FLOAT MaxEdgeHeight = 130.f;
  // The reach margin of the straight probes (25 is added).
  FLOAT BackOffDistance = 20.f;
  // How far past the edge the hero lands: walking onto a low edge, onto a middle and a high one,
  // and running onto a low one.
  FLOAT StepDistanceWalk = 40.f;
  FLOAT StepDistanceMid = 60.f;
  FLOAT StepDistanceHigh = 80.f;
  FLOAT StepDistanceRun = 90.f;
  // The length of the gap scan past the edge.
  FLOAT GapScanLength = 300.f;
  // The horizontal speed from which the run distance applies.
  FLOAT RunSpeed = 400.f;
  // Half of it lifts a re-seated reach point.
  FLOAT ReseatHeight = 40.f;
  // The guidance query the sweep hands the guidance.
  FGloamGuidanceQuery EdgeQuery;
  // Every sweep sets it to 8.
  FLOAT SweepForcedValue = 0.f;
};

// The second traversal settings object: how far in front of an opening's lower edge the hero's
// way bends up when he approaches from below, and the 3C navigation query's reach and its own
// guidance query (the climbing edges that take a step or a corner over).
class UGloamTraversalOpeningSettings : public UObject {
  DECLARE_CLASS(UGloamTraversalOpeningSettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT OpeningApproachDistance = 30.f;
  FLOAT NavigationQueryReach = 200.f;
  FGloamGuidanceQuery NavigationQuery;
};

// The depths of the drop tests at ledges.
class UGloamDropSettings : public UObject {
  DECLARE_CLASS(UGloamDropSettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT LedgeDropDepth = 60.f;
  FLOAT DropDepthShort = 60.f;
  FLOAT DropDepthLong = 200.f;
};
