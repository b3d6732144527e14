// An NPC's reaction rules: how it reacts to a hit (rules found by the weapon that struck or by the
// exact hit types of the blow, with replacements per hit direction), how deep a weapon's
// projectile sinks into it, how long it remembers hits, and the rows that scale what its senses
// report by the hero's activity and distance.
#pragma once

#include "GloamNPCHitReactions.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class AGloamPawn_NPC;
struct FGloamAIDisturbanceData;
struct FGloamHitDescription;

// One distance band of a scale row: min <= distance < max gives the factor.
struct FGloamAIReactionBand {
  FLOAT mMinDistance = 0.f;
  FLOAT mMaxDistance = 0.f;
  FLOAT mFactor = 1.f;
  FLOAT mAlternateFactor = 1.f;
};
DECLARE_STRUCT(FGloamAIReactionBand)

struct FGloamAIReactionScale {
  // The hero activity codes the row answers.
  TArray<BYTE> mActivities;
  TArray<FGloamAIReactionBand> mBands;
};
DECLARE_STRUCT(FGloamAIReactionScale)

// A rule's reaction for hits from one direction (its settings replace the rule's default whole).
struct FGloamAIReactionDirectionOverride {
  BYTE mDirection = 0;
  FGloamNPCHitReactionEntry mReaction;
};
DECLARE_STRUCT(FGloamAIReactionDirectionOverride)

struct FGloamAIReactionRule {
  FString mName;
  // Matched against the hit's weapon id (index and number).
  FName mWeaponKey;
  // "EHitType" bits, matched as a whole word against the hit's hit types.
  DWORD mHitTypes = 0;
  FGloamNPCHitReactionEntry mReaction;
  TArray<FGloamAIReactionDirectionOverride> mDirectionOverrides;

  // The current reaction after a hit from the direction: the first override of that direction is
  // copied over it (direction 0, or one without an override, leaves it as it is). It changes the
  // rule, so hit handling calls it on its own copy.
  FGloamNPCHitReactionEntry& SelectDirectionVariant(DWORD _Direction);
};
DECLARE_STRUCT(FGloamAIReactionRule)

// How much an object's hits weigh (for a projectile's weapon: how deep it sinks in).
struct FGloamAIObjectWeight {
  UObject* mObject = nullptr;
  FLOAT mWeight = 0.f;
};
DECLARE_STRUCT(FGloamAIObjectWeight)

// How a critter takes a stimulus: for its grade (1 calm, 2 nervous or worse) and a listed type
// within the distance, the level the stimulus gets.
struct FGloamAICritterGrade {
  BYTE mGrade = 1;
  TArray<BYTE> mStimulusTypes;
  FLOAT mMaxDistance = 0.f;
  BYTE mLevel = 0;
};
DECLARE_STRUCT(FGloamAICritterGrade)

class UGloamAIReactionRuleSet : public UObject {
  DECLARE_CLASS(UGloamAIReactionRuleSet, UObject, 0, GloamGame)

public:
  TArray<FGloamAIReactionScale> mScales;
  // The disturbance kinds its rules grade.
  TArray<BYTE> mDisturbanceKinds;
  // What it graded last and how often (its grading rules come with the awareness code).
  BYTE mLastGradedContainer = 0;
  INT mGradedCount = 0;
  // Hit rules, searched in order.
  TArray<FGloamAIReactionRule> mRules;
  TArray<FGloamAIObjectWeight> mObjectWeights;
  // Seconds a hit is remembered after the NPC's latest hit.
  FLOAT mHitMemory = 0.f;
  // Searched in order by GradeCritterStimulus.
  TArray<FGloamAICritterGrade> mCritterGrades;

  // Sets the stimulus's level from the first row of the grade that lists its type and reaches the
  // distance (units); the level stays as it is without one.
  void GradeCritterStimulus(class UGloamAIEventStimulus* _Stimulus, BYTE _Grade, FLOAT _Distance) const;
  // An event reaching _Owner at its level (1 calm, 2 aware): graded by kind and distance to the
  // owner; an NPC's doing (kind 7) is at least of severity 1.
  void ReactToEvent(BYTE _Level, const class AActor* _Owner, class UGloamAIEventStimulus* _Event) const;
  UBOOL HandlesKind(BYTE _Kind) const { return mDisturbanceKinds.ContainsItem(_Kind); }
  // Grades the disturbance for the NPC in the container.
  virtual void EvaluateDisturbance(FGloamAIDisturbanceData& _Disturbance, BYTE _ContainerID, AGloamPawn_NPC* _NPC);

  // The factor for the activity at the distance: the first row holding the activity decides, its
  // first band around the distance gives it. FALSE without such a band or without a hero.
  UBOOL Lookup(BYTE _Activity, FLOAT& _OutFactor, FLOAT _Distance) const;

  // The rule for a hit: the first whose weapon key is the hit's weapon id, else the first whose hit
  // types equal the hit's. Copied into _OutRule; FALSE, leaving it alone, when none matches.
  UBOOL FindRule(const FGloamHitDescription& _Hit, FGloamAIReactionRule& _OutRule) const;
  // The first entry whose object has that name (entries without an object are skipped).
  const FGloamAIObjectWeight* FindObjectWeight(FName _Name) const;
};

// An object's name as weights and weapon ids know it: "<uninitialized>" for an object without a
// valid name yet.
FName GetReactionObjectName(const UObject* _Object);
