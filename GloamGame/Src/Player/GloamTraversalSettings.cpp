/*
 * Registers the tunable values of three traversal settings classes with the property system and
 * binds each class to the Engine config; there is no run-time logic here.
 */
#include "GloamTraversalSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamTraversalSettings) {
  CONFIG(Engine);
  PROPERTY(LowEdgeHeight, CPF_Edit);
  PROPERTY(EdgeDropDepth, CPF_Edit);
  PROPERTY(MaxEdgeHeight, CPF_Edit);
  PROPERTY(BackOffDistance, CPF_Edit);
  PROPERTY(StepDistanceWalk, CPF_Edit);
  PROPERTY(StepDistanceMid, CPF_Edit);
  PROPERTY(StepDistanceHigh, CPF_Edit);
  PROPERTY(StepDistanceRun, CPF_Edit);
  PROPERTY(GapScanLength, CPF_Edit);
  PROPERTY(RunSpeed, CPF_Edit);
  PROPERTY(ReseatHeight, CPF_Edit);
  PROPERTY(EdgeQuery, CPF_Edit);
  // Transient, unlike its neighbours: the value is not saved, and without CPF_Edit it is not
  // offered for editing.
  PROPERTY(SweepForcedValue, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamTraversalOpeningSettings) {
  CONFIG(Engine);
  PROPERTY(OpeningApproachDistance, CPF_Edit);
  PROPERTY(NavigationQueryReach, CPF_Edit);
  PROPERTY(NavigationQuery, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDropSettings) {
  CONFIG(Engine);
  PROPERTY(LedgeDropDepth, CPF_Edit);
  PROPERTY(DropDepthShort, CPF_Edit);
  PROPERTY(DropDepthLong, CPF_Edit);
}
