/*
 * Keeps an NPC's awareness state, its alert flags and two sets of threshold triggers, one for
 * perception and one for alert. The triggers are created for a pawn and take part of their tuning
 * from its difficulty data. Reaching awareness state 2 pushes the first alert trigger up, and
 * TickAlertTriggers lets the alert set change over time. Init prepares a fresh record, while Reset
 * also clears the accumulators and some of the triggers.
 */
#include "GloamNPCAlertData.h"

#include "GloamAISchmittTrigger.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamNPCAlertData, GloamGame) {
  PROPERTY_INT(mRangeValue);
  PROPERTY(mAwarenessState);
  PROPERTY(mAwarenessStateAux);
  PROPERTY(mAwarenessSubState);
  PROPERTY_INT(mAlertFlags);
  PROPERTY(mAlertTriggers);
  PROPERTY_INT(mReserved);
  PROPERTY(mAccumulator0);
  PROPERTY(mAccumulator1);
  PROPERTY(mCombatValue);
  PROPERTY(mCombatValueAux);
  PROPERTY(mAccumulator2);
  PROPERTY(mPerceptionTriggers);
  PROPERTY_INT(mTailFlags);
}

namespace {

// The flags construction and reset clear (bits 0 to 3, 5, 7, 8, 10, 11); 12 and 13 are set.
constexpr DWORD ALERTFLAGS_Calm = 0xFu | (1u << 5) | (1u << 7) | (1u << 8) | (1u << 10) | (1u << 11);
constexpr DWORD ALERTFLAGS_Bit12 = 1u << 12;
constexpr DWORD ALERTFLAGS_Bit13 = 1u << 13;

// The pawn becomes the trigger's outer. The lower threshold is 0 for both sets; the upper one,
// mParam and the rate vary per trigger.
UGloamAISchmittTrigger* MakeTrigger(AGloamPawn_NPC* _NPC, FLOAT _UpperThreshold, FLOAT _Param, FLOAT _Rate) {
  auto* Trigger = ConstructObject<UGloamAISchmittTrigger>(_NPC);
  // Only these: the triggers start as their class defaults leave them, without a Reset.
  Trigger->mbAutoChange = 1;
  Trigger->mLowerThreshold = 0.f;
  Trigger->mUpperThreshold = _UpperThreshold;
  Trigger->mParam = _Param;
  Trigger->mRate = _Rate;
  return Trigger;
}

void ResetTrigger(UGloamAISchmittTrigger* _Trigger) {
  if (_Trigger) _Trigger->Reset(FALSE);
}

}  // namespace

void FGloamNPCAlertData::CreateTriggerSets(AGloamPawn_NPC* _NPC) {
  CreatePerceptionTriggers(_NPC);
  CreateAlertTriggers(_NPC);
}

void FGloamNPCAlertData::CreatePerceptionTriggers(AGloamPawn_NPC* _NPC) {
  // Without a data set the rates and the two thresholds are 0: those triggers never switch on.
  const UGloamNPCDataSet* Data = _NPC ? _NPC->GetNPCDataForDifficulty() : nullptr;
  auto Rate = [&](INT _Index) { return Data ? Data->mPerceptionRates[_Index] : 0.f; };
  // The threshold array covers triggers 3 and 4 only, hence the shift: index 3 reads element 0 and
  // index 4 reads element 1.
  auto Upper = [&](INT _Index) { return Data ? Data->mPerceptionUpperThresholds[_Index - 3] : 0.f; };
  mPerceptionTriggers[0] = MakeTrigger(_NPC, 1.f, 0.02f, Rate(0));
  mPerceptionTriggers[1] = MakeTrigger(_NPC, 1.f, 0.02f, Rate(1));
  mPerceptionTriggers[2] = MakeTrigger(_NPC, 1.f, 0.1f, Rate(2));
  mPerceptionTriggers[3] = MakeTrigger(_NPC, Upper(3), 0.1f, Rate(3));
  mPerceptionTriggers[4] = MakeTrigger(_NPC, Upper(4), 0.f, Rate(4));
}

// The rates are negative, so these triggers sink when ticked and rise through AddValue.
void FGloamNPCAlertData::CreateAlertTriggers(AGloamPawn_NPC* _NPC) {
  mAlertTriggers[0] = MakeTrigger(_NPC, 1.f, 0.08f, -0.08f);
  mAlertTriggers[1] = MakeTrigger(_NPC, 1.f, 0.08f, -1.f);
  mAlertTriggers[2] = MakeTrigger(_NPC, 2.5f, 0.08f, -1.f);
}

void FGloamNPCAlertData::TickAlertTriggers(FLOAT _DeltaTime) {
  for (UGloamAISchmittTrigger* Trigger : mAlertTriggers) {
    if (Trigger) Trigger->Tick(_DeltaTime);
  }
}

void FGloamNPCAlertData::SetAwarenessState(BYTE _State) {
  // The push happens on entering state 2 from a state other than 0; setting 2 again adds nothing.
  // A value of -3 is first lifted to 0, and adding 1 then brings it to the upper threshold of 1.
  if (_State != mAwarenessState && _State == 2 && mAwarenessState != 0 && mAlertTriggers[0]) {
    // Its drift has no floor: from below its lower threshold the rise would no longer switch it on.
    UGloamAISchmittTrigger* Alert = mAlertTriggers[0];
    if (Alert->mValue < Alert->mLowerThreshold) Alert->mValue = Alert->mLowerThreshold;
    Alert->AddValue(1.f);
  }
  mAwarenessState = _State;
}

// Answers for triggers 0 and 1; index 2 and others outside the range give FALSE.
UBOOL FGloamNPCAlertData::IsAlertTriggerOn(INT _Index) const {
  const UGloamAISchmittTrigger* Trigger = (_Index == 0 || _Index == 1) ? mAlertTriggers[_Index] : nullptr;
  return Trigger && Trigger->mbOn;
}

void FGloamNPCAlertData::ResetAlertData() {
  mAwarenessState = 0;
  mAwarenessStateAux = 0;
  mAwarenessSubState = 0;
  // The mask comes to 0xDAF, so bits 4, 6, 9 and 12 keep their values while bit 13 is set.
  mAlertFlags = (mAlertFlags & ~ALERTFLAGS_Calm) | ALERTFLAGS_Bit13;
  mAlertStamp = 0;
  ResetTrigger(mAlertTriggers[0]);
  mAccumulator0 = 0.f;
  mAccumulator1 = 0.f;
  mCombatValue = 0.f;
  mCombatValueAux = 0.f;
  mAccumulator2 = 0.f;
  // Perception triggers 3 and 4 keep their state through a reset, as do alert triggers 1 and 2.
  for (INT Index = 0; Index < 3; ++Index) ResetTrigger(mPerceptionTriggers[Index]);
  mTailWord0 = 0;
  mTailFlags &= ~1u;
  mTailStamp0 = 0;
  mTailWord1 = 0;
  mTailStamp1 = 0;
}

// Scales the three accumulators together and returns the second one after scaling.
FLOAT FGloamNPCAlertData::ScaleAccumulators(FLOAT _Factor) {
  mAccumulator0 *= _Factor;
  mAccumulator1 *= _Factor;
  mAccumulator2 *= _Factor;
  return mAccumulator1;
}

// Unlike the reset it also sets bit 12, and it leaves triggers and accumulators untouched.
void FGloamNPCAlertData::InitAlertData() {
  mAwarenessState = 0;
  mAwarenessStateAux = 0;
  mAwarenessSubState = 0;
  mAlertFlags = (mAlertFlags & ~ALERTFLAGS_Calm) | ALERTFLAGS_Bit12 | ALERTFLAGS_Bit13;
}
