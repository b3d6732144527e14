// The alert data every NPC pawn carries: its awareness state bytes, alert flags, the random
// accumulators of the combat code and two sets of hysteresis triggers, the alert set (three) and
// the perception set (five), made once the AI controller has spawned the pawn.
#pragma once

#include "UnObject.h"

class AGloamPawn_NPC;
class UGloamAISchmittTrigger;

struct FGloamNPCAlertData {
  enum { NumAlertTriggers = 3, NumPerceptionTriggers = 5 };

  FGloamNPCAlertData() { InitAlertData(); }

  // Read by the NPC's range test; nothing here changes it.
  DWORD mRangeValue = 0;
  BYTE mAwarenessState = 0;
  // Cleared together with the awareness state.
  BYTE mAwarenessStateAux = 0;
  BYTE mAwarenessSubState = 0;
  DWORD mAlertFlags = 0;
  NOT_REFLECTED QWORD mAlertStamp = 0;
  UGloamAISchmittTrigger* mAlertTriggers[NumAlertTriggers] = {};
  DWORD mReserved = 0;
  // Grown by the combat behaviours and the Freak.
  FLOAT mAccumulator0 = 0.f;
  FLOAT mAccumulator1 = 0.f;
  FLOAT mCombatValue = 0.f;
  FLOAT mCombatValueAux = 0.f;
  FLOAT mAccumulator2 = 0.f;
  UGloamAISchmittTrigger* mPerceptionTriggers[NumPerceptionTriggers] = {};
  NOT_REFLECTED WORD mTailWord0 = 0;
  DWORD mTailFlags = 0;
  NOT_REFLECTED QWORD mTailStamp0 = 0;
  NOT_REFLECTED WORD mTailWord1 = 0;
  NOT_REFLECTED QWORD mTailStamp1 = 0;

  // Both sets, perception first: the AI controller calls it right after spawning the pawn.
  void CreateTriggerSets(AGloamPawn_NPC* _NPC);
  void CreatePerceptionTriggers(AGloamPawn_NPC* _NPC);
  void CreateAlertTriggers(AGloamPawn_NPC* _NPC);
  void TickAlertTriggers(FLOAT _DeltaTime);
  // Becoming suspicious (2) from a state other than 0 raises alert trigger 0.
  void SetAwarenessState(BYTE _State);
  // Alert trigger 0 or 1; FALSE before the sets exist.
  UBOOL IsAlertTriggerOn(INT _Index) const;
  // Calm again, keeping the triggers.
  void ResetAlertData();
  void ScaleCombatValue(FLOAT _Factor) { mCombatValue *= _Factor; }
  // Returns the new Accumulator1.
  FLOAT ScaleAccumulators(FLOAT _Factor);
  void InitAlertData();
};
DECLARE_STRUCT(FGloamNPCAlertData)
