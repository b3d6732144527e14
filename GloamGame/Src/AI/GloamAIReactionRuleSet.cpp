/*
 * Answers data-driven questions about reactions: how severe a stimulus is for a critter, how a
 * factor changes with distance and activity, which rule fits a hit, and what weight an object has.
 * Each lookup walks an editable array from the front and the first match decides, so the order of
 * the rows matters. Apart from the grading counters and the stimuli handed in, the queries leave
 * the set unchanged.
 */
#include "GloamAIReactionRuleSet.h"

#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamAIReactionBand, GloamGame) {
  PROPERTY(mMinDistance);
  PROPERTY(mMaxDistance);
  PROPERTY(mFactor);
  PROPERTY(mAlternateFactor);
}

IMPLEMENT_STRUCT(FGloamAIReactionScale, GloamGame) {
  PROPERTY(mActivities);
  PROPERTY(mBands);
}

IMPLEMENT_STRUCT(FGloamAIReactionDirectionOverride, GloamGame) {
  PROPERTY(mDirection);
  PROPERTY(mReaction);
}

IMPLEMENT_STRUCT(FGloamAIReactionRule, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mWeaponKey);
  PROPERTY_INT(mHitTypes);
  PROPERTY(mReaction);
  PROPERTY(mDirectionOverrides);
}

IMPLEMENT_STRUCT(FGloamAIObjectWeight, GloamGame) {
  PROPERTY(mObject);
  PROPERTY(mWeight);
}

IMPLEMENT_CLASS(UGloamAIReactionRuleSet) {
  PROPERTY(mScales, CPF_Edit);
  PROPERTY(mDisturbanceKinds, CPF_Edit);
  PROPERTY(mLastGradedContainer, CPF_Transient);
  PROPERTY(mGradedCount, CPF_Transient);
  PROPERTY(mRules, CPF_Edit);
  PROPERTY(mObjectWeights, CPF_Edit);
  PROPERTY(mHitMemory, CPF_Edit);
  PROPERTY(mCritterGrades, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamAICritterGrade, GloamGame) {
  PROPERTY(mGrade, CPF_Edit);
  PROPERTY(mStimulusTypes, CPF_Edit);
  PROPERTY(mMaxDistance, CPF_Edit);
  PROPERTY(mLevel, CPF_Edit);
}

void UGloamAIReactionRuleSet::GradeCritterStimulus(UGloamAIEventStimulus* _Stimulus, BYTE _Grade, FLOAT _Distance) const {
  if (!_Stimulus) return;
  for (const FGloamAICritterGrade& Row : mCritterGrades) {
    // The distance limit is inclusive. With rows limited to 300 and 800 for the same grade and
    // type, a distance of 300 takes the first and 301 the second, so the tighter row has to stand
    // first. Without a match the severity stays as it was.
    if (Row.mGrade != _Grade || !Row.mStimulusTypes.ContainsItem(_Stimulus->mType) || _Distance > Row.mMaxDistance) continue;
    _Stimulus->mSeverity = Row.mLevel;
    return;
  }
}

void UGloamAIReactionRuleSet::ReactToEvent(BYTE _Level, const AActor* _Owner, UGloamAIEventStimulus* _Event) const {
  if (!_Event || !_Owner) return;
  GradeCritterStimulus(_Event, _Level, (_Event->mLocation - _Owner->Location).Size());
  // Type 7 gets at least severity 1, even if no row matched, because a stimulus of severity 0 gets
  // no reaction plan.
  if (_Event->mType == 7 && _Event->mSeverity < 1) _Event->mSeverity = 1;
}

FGloamNPCHitReactionEntry& FGloamAIReactionRule::SelectDirectionVariant(DWORD _Direction) {
  if (_Direction == 0) return mReaction;
  for (const FGloamAIReactionDirectionOverride& Override : mDirectionOverrides) {
    // The byte against the whole direction: one above 255 matches no variant.
    if ((DWORD)Override.mDirection != _Direction) continue;
    // The variant overwrites the rule's main reaction, so later calls on the same object start
    // from it. FindRule hands out a copy, which keeps the shared rule intact.
    mReaction = Override.mReaction;
    break;
  }
  return mReaction;
}

void UGloamAIReactionRuleSet::EvaluateDisturbance(FGloamAIDisturbanceData& /*_Disturbance*/, BYTE _ContainerID,
                                                  AGloamPawn_NPC* /*_NPC*/) {
  mLastGradedContainer = _ContainerID;
  ++mGradedCount;
}

// On FALSE the out factor is untouched, so the caller has to set its own default first. Without a
// hero nothing is scaled.
UBOOL UGloamAIReactionRuleSet::Lookup(BYTE _Activity, FLOAT& _OutFactor, FLOAT _Distance) const {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  const AGloamPawn_Hero* Hero = Manager ? Manager->mHero : nullptr;
  if (!Hero) return FALSE;
  for (const FGloamAIReactionScale& Row : mScales) {
    if (!Row.mActivities.ContainsItem(_Activity)) continue;
    // The first row with the activity decides, band or not.
    for (const FGloamAIReactionBand& Band : Row.mBands) {
      // The lower edge belongs to the band and the upper does not: with bands 0 to 500 and 500 to
      // 1000, a distance of 500 falls in the second.
      if (Band.mMinDistance <= _Distance && _Distance < Band.mMaxDistance) {
        _OutFactor = Band.mFactor;
        // The alternate value multiplies the normal one and does not replace it: 2.0 with an
        // alternate of 0.5 gives 1.0.
        if (Manager->GetSensorScalingMode() == 1 && Hero->m3CStateMode != 2) _OutFactor = Band.mAlternateFactor * Band.mFactor;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}

UBOOL UGloamAIReactionRuleSet::FindRule(const FGloamHitDescription& _Hit, FGloamAIReactionRule& _OutRule) const {
  const FGloamAIReactionRule* Found = nullptr;
  // A weapon match wins over any hit-type match, wherever it stands.
  if (!_Hit.WeaponId.IsNone()) {
    for (const FGloamAIReactionRule& Rule : mRules) {
      if (Rule.mWeaponKey == _Hit.WeaponId) {
        Found = &Rule;
        break;
      }
    }
  }
  if (!Found) {
    const DWORD HitTypes = _Hit.GetHitTypes();
    for (const FGloamAIReactionRule& Rule : mRules) {
      // The whole mask has to be equal, not just overlap: a hit with types 3 does not match a rule
      // for 1.
      if (Rule.mHitTypes == HitTypes) {
        Found = &Rule;
        break;
      }
    }
  }
  if (!Found) return FALSE;
  _OutRule = *Found;
  return TRUE;
}

// The returned pointer goes into mObjectWeights and holds only as long as that array is not
// changed.
const FGloamAIObjectWeight* UGloamAIReactionRuleSet::FindObjectWeight(FName _Name) const {
  for (const FGloamAIObjectWeight& Entry : mObjectWeights) {
    if (!Entry.mObject) continue;
    if (GetReactionObjectName(Entry.mObject) == _Name) return &Entry;
  }
  return nullptr;
}

FName GetReactionObjectName(const UObject* _Object) {
  // A null object and one without a valid name share this placeholder, so callers can compare
  // names without a null check.
  static const FName Uninitialized(TEXT("<uninitialized>"));
  return _Object && _Object->GetFName().IsValid() ? _Object->GetFName() : Uninitialized;
}
