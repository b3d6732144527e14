// Hurts the "Target" heroes with a hit of its own; unless lethal, the hit leaves them at least one
// point of health.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_HurtPlayer : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_HurtPlayer, USequenceAction, 0, GloamGame)

public:
  // The hit-type bit set the hit carries.
  DWORD mHitTypes = 0;
  BITFIELD bLethal : 1 = 0;
  FLOAT mDamage = 0.f;
  FLOAT mDamageFactor = 0.f;

  void Activated() override;
};
