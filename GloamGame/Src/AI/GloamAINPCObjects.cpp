#include "GloamAINPCObjects.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIDutyContainer) { PROPERTY(mDuties, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAIDamageSystem) {
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mCurrentValue, CPF_Transient);
  PROPERTY(mThresholds, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIInteractionBlackboard) {}

FLOAT UGloamAIDamageSystem::DeductDamage(FLOAT _Amount) {
  const FLOAT Remaining = mCurrentValue - _Amount;
  mCurrentValue = Remaining < 0.f ? 0.f : Remaining;
  return Remaining;
}
