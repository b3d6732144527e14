/*
 * Turns designer curves into a per-frame amount: the first entry listing the kind is read at the
 * given value and scaled by the frame time; no match gives zero.
 */
#include "GloamAICrittersconfig.h"

#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAICrittersconfig) { PROPERTY(mCurves, CPF_Edit); }

FLOAT UGloamAICrittersconfig::EvaluateRate(BYTE _Kind, FLOAT _X) const {
  for (const FGloamNPCCurveEntry& Entry : mCurves) {
    if (Entry.mKinds.FindItemIndex(_Kind) == INDEX_NONE) continue;
    if (!Entry.mCurve) return 0.f;
    const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    return Entry.mCurve->GetFloatValue(_X) * (Info ? Info->DeltaSeconds : 0.f);
  }
  return 0.f;
}
