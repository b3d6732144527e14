// Small AI objects every NPC pawn carries, made by its controller: its duties, the damage it can
// still take and the blackboard its interactions share.
#pragma once

#include "UnObject.h"

class AGloamPawn_NPC;

// The NPC's duties by index (0: its first duty).
class UGloamAIDutyContainer : public UObject {
  DECLARE_CLASS(UGloamAIDutyContainer, UObject, 0, GloamGame)

public:
  TArray<UObject*> mDuties;
};

class UGloamAIDamageSystem : public UObject {
  DECLARE_CLASS(UGloamAIDamageSystem, UObject, 0, GloamGame)

public:
  AGloamPawn_NPC* mPawn = nullptr;
  // What the NPC can still take; 0 has a meaning of its own for the hit handler.
  FLOAT mCurrentValue = 0.f;

  virtual void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  FLOAT GetCurrentValue() const { return mCurrentValue; }
  // What the NPC takes back over time; its recovery comes with the combat code.
  virtual void Update(FLOAT /*_DeltaSeconds*/) {}
  UBOOL IsBelow(FLOAT _Value) const { return mCurrentValue < _Value; }
  // The value drops by the amount and stops at 0; answers the difference before the stop.
  FLOAT DeductDamage(FLOAT _Amount);
  // The values at which the NPC's hit reactions hold longer (reached at or below; negative: never).
  FLOAT mThresholds[2] = {-1.f, -1.f};
  UBOOL IsThresholdReached(INT _Index) const {
    return _Index >= 0 && _Index < 2 && mThresholds[_Index] >= 0.f && mCurrentValue <= mThresholds[_Index];
  }
  // A hit the NPC reacted to with that reaction code: its damage is taken.
  virtual void RecordHit(FLOAT _Damage, BYTE /*_ReactionCode*/) { DeductDamage(_Damage); }
};

class UGloamAIInteractionBlackboard : public UObject {
  DECLARE_CLASS(UGloamAIInteractionBlackboard, UObject, 0, GloamGame)
};
