// Switches a level's post-process effect on (input 0) and off (input 1). The effect outlives the
// action's activation: it stays on the game's effect stack until switched off or until the action
// goes.
#pragma once

#include "GloamPostProcessEffectManager.h"
#include "UnSequence.h"

class UGloamSeqAct_SetPostProcess : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetPostProcess, USequenceAction, 0, GloamGame)

public:
  // Only the blocks whose enable bit is set are pushed.
  FPostProcessSettings mEffectSettings;
  BYTE mEffectPriority = 0;
  FLOAT mBlendInTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  // The entry on the stack; -1 for none.
  INT mEffectHandle = -1;

  UGloamSeqAct_SetPostProcess();
  void Activated() override;
  void BeginDestroy() override;

private:
  UBOOL IsEffectLive(const FGloamPostProcessEffectManager& _Manager) const;
  void SwitchOff(FGloamPostProcessEffectManager& _Manager);
};
