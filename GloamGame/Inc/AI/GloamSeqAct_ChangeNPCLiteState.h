// Level scripting: switches light NPCs (and the light NPCs of lite spawners) into another state of
// their state machine, once their AI is ready. The lowest input that fired picks the state.
#pragma once

#include "GloamSeqAct_AILatent.h"

class AGloamNPCLite;

class UGloamSeqAct_ChangeNPCLiteState : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_ChangeNPCLiteState, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  // The state each input sets.
  static constexpr INT InputStates[] = {3, 4, 5, 7, 8};
  // The dismissed state also counts as a kill in the game's statistics.
  BITFIELD mbReportKill : 1 = 0;

  UGloamSeqAct_ChangeNPCLiteState();
  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  // Its light NPCs in target order, a spawner's in its list's order.
  void GatherNPCLites(TArray<AGloamNPCLite*>& _OutNPCs) const;
};
