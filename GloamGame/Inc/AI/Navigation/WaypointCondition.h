// Conditions of waypoint actions: what a conditional action asks for a Boolean. The base keeps the
// prediction flags that the stop and location visitors read before anything is evaluated.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnErrors.h"
#include "UnObject.h"

class UActionPathExecutionContext;

class UWaypointActionOperand : public UWaypointContainee {
  DECLARE_CLASS(UWaypointActionOperand, UWaypointContainee, CLASS_Abstract, GloamGame)

public:
  // FALSE when the value cannot be told; the Boolean goes to _OutValue.
  virtual UBOOL GetValue(UBOOL& /*_OutValue*/, UActionPathExecutionContext* /*_Context*/)
      PURE_VIRTUAL_SEVERITY(UWaypointActionOperand::GetValue, PVS_Error, return TRUE;)
};

class UWaypointActionCondition : public UWaypointActionOperand {
  DECLARE_CLASS(UWaypointActionCondition, UWaypointActionOperand, CLASS_Abstract, GloamGame)

public:
  // Bits of PredictionFlags: the outcome may be told from the route's direction (the ping test),
  // and for which result of that test the predicted outcome is true.
  enum : DWORD { PREDICTION_Enabled = 1u << 0, PREDICTION_TrueWhenPing = 1u << 1 };

  DWORD PredictionFlags = 0;

  // The predicted outcome for a ping test's result (meaningful with PREDICTION_Enabled only).
  UBOOL PredictsTrue(UBOOL _bPing) const { return ((PredictionFlags & PREDICTION_TrueWhenPing) != 0) == (_bPing != 0); }
};
