// An NPC's reaction queue, and the reaction rules that scale what its senses report by the hero's
// activity and distance.
#pragma once

#include "UnObject.h"

class AGloamAIController;

class UGloamAIReactionManager : public UObject {
  DECLARE_CLASS(UGloamAIReactionManager, UObject, 0, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  // Whether the AI of its NPC runs (between the controller's activation and deactivation).
  BITFIELD mbActive : 1 = 0;

  virtual void Init(AGloamAIController* _Controller) { mController = _Controller; }
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  virtual void OnAIActivated() { mbActive = 1; }
  virtual void OnAIDeactivated() { mbActive = 0; }
};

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

class UGloamAIReactionRuleSet : public UObject {
  DECLARE_CLASS(UGloamAIReactionRuleSet, UObject, 0, GloamGame)

public:
  TArray<FGloamAIReactionScale> mScales;

  // The factor for the activity at the distance: the first row holding the activity decides, its
  // first band around the distance gives it. FALSE without such a band or without a hero.
  UBOOL Lookup(BYTE _Activity, FLOAT& _OutFactor, FLOAT _Distance) const;
};
