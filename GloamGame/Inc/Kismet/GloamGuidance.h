// A pawn's guidance: sets of tuning values, one per mode, of which one is active at a time.
#pragma once

#include "UnArray.h"
#include "UnObjBase.h"

struct FGloamGuidanceMode {
  TArray<FLOAT> Values;
};
DECLARE_STRUCT(FGloamGuidanceMode)

struct FGloamGuidance {
  TArray<FGloamGuidanceMode> Modes;
  // The values in force, and the mode they came from (INDEX_NONE before any).
  TArray<FLOAT> ActiveValues;
  INT ActiveMode = INDEX_NONE;

  // Copies the mode's values into the active ones; an unknown mode changes nothing (FALSE).
  UBOOL ApplyModeSettings(INT _Mode);
};
DECLARE_STRUCT(FGloamGuidance)
