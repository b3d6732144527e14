/*
 * Registers the structs and classes that hold NPC tuning with the engine's property system, and
 * answers two lookups over the data set. GetDisturbanceType goes from a pawn to its
 * UGloamNPCDataSet and maps a kind to a type; GetEventCategory maps an event type to a priority
 * and falls back to numbers fixed in code. Both scan their table in order and stop at the first
 * match, so entry order decides when two entries list the same value.
 */
#include "GloamNPCData.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"

IMPLEMENT_STRUCT(FGloamNPCCurveEntry, GloamGame) {
  PROPERTY(mKinds);
  PROPERTY(mCurve);
}

IMPLEMENT_STRUCT(FGloamNPCFocusImpactDescriptor, GloamGame) {
  PROPERTY(mBoneNames);
  PROPERTY(mBaseScale);
}

IMPLEMENT_STRUCT(FGloamNPCFocusImpactEntry, GloamGame) {
  PROPERTY(mBoneName);
  PROPERTY(mChargeStart);
  PROPERTY(mChargeEnd);
  PROPERTY(mChargeDuration);
}

IMPLEMENT_STRUCT(FGloamNPCDisturbanceType, GloamGame) {
  PROPERTY(mKinds);
  PROPERTY(mType);
}

IMPLEMENT_STRUCT(FGloamNPCEventPriority, GloamGame) {
  PROPERTY(mEventTypes);
  PROPERTY(mPriority);
}

IMPLEMENT_CLASS(UGloamNPCDataSet) {
  PROPERTY(mCurves, CPF_Edit);
  PROPERTY(mEventPriorities, CPF_Edit);
  PROPERTY(mDamageFactor, CPF_Edit);
  PROPERTY(mAccumulator0Bounds, CPF_Edit);
  PROPERTY(mStressWeight, CPF_Edit);
  PROPERTY(mReachDistance, CPF_Edit);
  PROPERTY(mFoleyDistance, CPF_Edit);
  PROPERTY(mArrowBlockExhaustedFactor, CPF_Edit);
  PROPERTY(mArrowBlockFactor, CPF_Edit);
  PROPERTY(mArrowBlockDefensiveFactor, CPF_Edit);
  PROPERTY(mArrowBlockReactProbability, CPF_Edit);
  PROPERTY(mStateTuningValues, CPF_Edit);
  PROPERTY(mUIFactor, CPF_Edit);
  PROPERTY(mTakedownEvents, CPF_Edit);
  PROPERTY(mSkeletalPropActorClass, CPF_Edit);
  PROPERTY(mStaticPropActorClass, CPF_Edit);
  PROPERTY(mFocusImpactDescriptors, CPF_Edit);
  PROPERTY(mFocusImpactEntries, CPF_Edit);
  PROPERTY(mBlockedDamageFactor, CPF_Edit);
  PROPERTY(mBlockIncrement, CPF_Edit);
  PROPERTY(mHeroResetChance, CPF_Edit);
  PROPERTY(mHitHoldTimes, CPF_Edit);
  PROPERTY(mStrongDefensiveIncrement, CPF_Edit);
  PROPERTY(mStrongDefensiveRates, CPF_Edit);
  PROPERTY(mDisturbanceTypes, CPF_Edit);
  PROPERTY(mPerceptionRates, CPF_Edit);
  PROPERTY(mPerceptionUpperThresholds, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamPawn_NPCData) {
  CONFIG(Engine);
  PROPERTY(mKeyFactors);
  PROPERTY(mKeyScales);
}

// Both maps are seeded from one table and so start with the same keys, 0, 1, 2, 4 and 5; none is
// seeded for 3.
UGloamPawn_NPCData::UGloamPawn_NPCData() {
  static const struct {
    BYTE Key;
    FLOAT Factor;
  } Defaults[] = {{0, 0.f}, {1, 0.1f}, {2, 0.25f}, {4, 0.75f}, {5, 1.f}};
  for (const auto& Entry : Defaults) {
    mKeyFactors.Set(Entry.Key, Entry.Factor);
    mKeyScales.Set(Entry.Key, FVector(1.f, 1.f, 1.f));
  }
}

// Returns 0 for a null pawn, a pawn of another class, an NPC without data and a kind no entry
// lists, so the result alone does not tell these apart.
BYTE GetDisturbanceType(const APawn* _Pawn, BYTE _Kind) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  const UGloamNPCDataSet* Data = NPC ? NPC->GetNPCData() : nullptr;
  if (!Data) return 0;
  for (const FGloamNPCDisturbanceType& Entry : Data->mDisturbanceTypes) {
    if (Entry.mKinds.ContainsItem(_Kind)) return Entry.mType;
  }
  return 0;
}

IMPLEMENT_CLASS(UGloamNPCDefinitionFreak) {
  PROPERTY(mWeakenedThreshold, CPF_Edit);
  PROPERTY(mWeakenedCombatFactor, CPF_Edit);
  PROPERTY(mExposureRate, CPF_Edit);
  PROPERTY(mAlertCutFactor, CPF_Edit);
  PROPERTY(mHidingSpotSearchRadius, CPF_Edit);
  PROPERTY(mHideTimeMin, CPF_Edit);
  PROPERTY(mHideTimeMax, CPF_Edit);
}

BYTE UGloamNPCDataSet::GetEventCategory(BYTE _EventType) const {
  // A matching entry ends the search even if its priority is 0; the fixed numbers below serve only
  // event types that no entry lists.
  for (const FGloamNPCEventPriority& Entry : mEventPriorities) {
    if (Entry.mEventTypes.FindItemIndex(_EventType) != INDEX_NONE) return (BYTE)Entry.mPriority;
  }
  // These three lie inside the range tested next, so they must come first: 62 gives 4, while 64
  // gives 5 and 79 gives 0.
  if (_EventType == 62 || _EventType == 63 || _EventType == 67) return 4;
  if (_EventType >= 58 && _EventType <= 78) return 5;
  return 0;
}
