// How fast a stimulus fills an AI gauge: per stimulus kind, a curve from the stimulus measurement
// to a rate per second. NPC definitions hold one per difficulty level, critters one of their own.
#pragma once

#include "GloamNPCData.h"
#include "UnObject.h"

class UGloamAICrittersconfig : public UObject {
  DECLARE_CLASS(UGloamAICrittersconfig, UObject, 0, GloamGame)

public:
  // Looked up in order: the first entry listing a kind answers for it.
  TArray<FGloamNPCCurveEntry> mCurves;

  // This frame's gauge increment for a stimulus of the kind measured at _X: its curve's value
  // times the world's frame time; 0 for a kind no entry lists, or whose entry has no curve.
  FLOAT EvaluateRate(BYTE _Kind, FLOAT _X) const;
};
