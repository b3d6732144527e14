// The tuning an NPC definition carries per difficulty level: curves keyed by a small kind number,
// the priorities of AI events, and the values the NPC's queries read.
#pragma once

#include "GloamFocusImpactPoint.h"
#include "GloamNPCDefinition.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnMath.h"
#include "UnObject.h"

class APawn;
class UDistributionFloat;

// One curve and the kinds it answers for.
struct FGloamNPCCurveEntry {
  TArray<BYTE> mKinds;
  UDistributionFloat* mCurve = nullptr;
};
DECLARE_STRUCT(FGloamNPCCurveEntry)

// The disturbance type (1 to 13) the stimulus kinds listed make.
struct FGloamNPCDisturbanceType {
  TArray<BYTE> mKinds;
  BYTE mType = 0;
};
DECLARE_STRUCT(FGloamNPCDisturbanceType)

// The event category (mPriority, 0 to 255) of the AI event types listed.
struct FGloamNPCEventPriority {
  TArray<BYTE> mEventTypes;
  INT mPriority = 0;
};
DECLARE_STRUCT(FGloamNPCEventPriority)

// Where focus impact points may go: the bones to choose from, and the scale a point starts at.
struct FGloamNPCFocusImpactDescriptor {
  TArray<FName> mBoneNames;
  FLOAT mBaseScale = 1.f;
};
DECLARE_STRUCT(FGloamNPCFocusImpactDescriptor)

// The charge curve of the impact points on a bone.
struct FGloamNPCFocusImpactEntry {
  FName mBoneName;
  FLOAT mChargeStart = 1.f;
  FLOAT mChargeEnd = 0.f;
  FLOAT mChargeDuration = 1.f;
  NOT_REFLECTED FGloamFocusChargeCurve mCurve;
};
DECLARE_STRUCT(FGloamNPCFocusImpactEntry)

class UGloamNPCDataSet : public UObject {
  DECLARE_CLASS(UGloamNPCDataSet, UObject, 0, GloamGame)

public:
  // Looked up in order: the first entry listing a kind answers for it.
  TArray<FGloamNPCCurveEntry> mCurves;
  // The event-category table, looked up the same way.
  TArray<FGloamNPCEventPriority> mEventPriorities;

  // The category of an AI event type ("EAIEventType"): the first table entry listing it, else the
  // built-in ones (62, 63 and 67: 4; the rest of 58 to 78: 5; any other: 0, an event to ignore).
  BYTE GetEventCategory(BYTE _EventType) const;
  // What the freak threshold is scaled by.
  FLOAT mDamageFactor = 1.f;
  // The low and high bounds of the rate at which a Freak's first random accumulator grows while
  // the hero is exposed to it.
  FLOAT mAccumulator0Bounds[2] = {0.f, 0.f};
  // Weighs the hero's stress for the NPC.
  FLOAT mStressWeight = 0.f;
  // How far the hero may be for the NPC to reach him.
  FLOAT mReachDistance = 0.f;
  // How far from its foley reference pawn the NPC's foley is still played.
  FLOAT mFoleyDistance = 0.f;
  // -- Arrow blocks: the factor while exhausted, the factors while not defensive and while
  // defensive, and the chance that a block is held without the block reaction.
  FLOAT mArrowBlockExhaustedFactor = 1.f;
  FLOAT mArrowBlockFactor = 0.f;
  FLOAT mArrowBlockDefensiveFactor = 0.f;
  FLOAT mArrowBlockReactProbability = 0.f;
  // What GetStateTuningValue answers: calm, while the AI has the hero in its sights, and for the
  // NPCs that always take the third.
  FLOAT mStateTuningValues[3] = {0.f, 0.f, 0.f};
  // How far into its cinematic-combat switch (times the upper threshold) an aware NPC shows in the HUD.
  FLOAT mUIFactor = 1.f;
  // The takedown table: per takedown type, the level-script event its takedown fires (None: none).
  TArray<FName> mTakedownEvents;
  // The actors its dropped props become: one for skeletal props, one for static ones.
  UClass* mSkeletalPropActorClass = nullptr;
  UClass* mStaticPropActorClass = nullptr;
  // The two descriptors of its focus impact points, and the charge curves by bone.
  FGloamNPCFocusImpactDescriptor mFocusImpactDescriptors[2];
  TArray<FGloamNPCFocusImpactEntry> mFocusImpactEntries;
  // -- What its hit handler reads: the damage factor of a blocked hit and the defensive mood a
  // block adds; the chance a hit of the hero resets one of his attack values; the hold times of
  // a reaction once the damage system reaches its first or second threshold; what a strong hit
  // adds to the strong defensive mood, times the first rate in the fighting override states, else
  // times the second.
  FLOAT mBlockedDamageFactor = 1.f;
  FLOAT mBlockIncrement = 0.f;
  FLOAT mHeroResetChance = 0.f;
  FLOAT mHitHoldTimes[2] = {0.f, 0.f};
  FLOAT mStrongDefensiveIncrement = 0.f;
  FLOAT mStrongDefensiveRates[2] = {1.f, 1.f};
  // The first entry listing a stimulus kind gives its disturbance type; unlisted kinds make none.
  TArray<FGloamNPCDisturbanceType> mDisturbanceTypes;
  // The drift of the NPC's five perception triggers, and the upper thresholds of the last two
  // (the first three switch on at 1).
  FLOAT mPerceptionRates[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT mPerceptionUpperThresholds[2] = {0.f, 0.f};
};

// Per-NPC factors and scales that script looks up by a small key (0, 1, 2, 4 and 5 are there
// from the start; 3 never is unless set).
class UGloamPawn_NPCData : public UObject {
  DECLARE_CLASS(UGloamPawn_NPCData, UObject, 0, GloamGame)

public:
  UGloamPawn_NPCData();
  TMap<BYTE, FLOAT> mKeyFactors;
  TMap<BYTE, FVector> mKeyScales;
};

// The disturbance type (0 none, 1 to 13) the NPC's data for the current difficulty gives a
// stimulus kind; 0 for anything but an NPC.
BYTE GetDisturbanceType(const APawn* _Pawn, BYTE _Kind);

// The freak NPC kind: its weakness and exposure and its hiding on top of the definition.
class UGloamNPCDefinitionFreak : public UGloamNPCDefinition {
  DECLARE_CLASS(UGloamNPCDefinitionFreak, UGloamNPCDefinition, 0, GloamGame)

public:
  // The share of its maximum health at or below which it is weakened; its combat value's factor
  // while weakened; how fast its first perception rises while the hero is exposed to it; what a
  // rise of its first alert is cut back to.
  FLOAT mWeakenedThreshold = 0.f;
  FLOAT mWeakenedCombatFactor = 1.f;
  FLOAT mExposureRate = 0.f;
  FLOAT mAlertCutFactor = 0.35f;
  // Read by the hide behaviour: how far round a place it looks for a hiding spot, and how long it
  // stays hidden (seconds, drawn in the range).
  FLOAT mHidingSpotSearchRadius = 2000.f;
  INT mHideTimeMin = 10;
  INT mHideTimeMax = 10;
};
