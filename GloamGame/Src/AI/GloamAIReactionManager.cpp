#include "GloamAIReactionManager.h"

#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIReactionManager) {
  PROPERTY(mController, CPF_Transient);
  PROPERTY_BOOL(mbActive, CPF_Transient);
}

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

IMPLEMENT_CLASS(UGloamAIReactionRuleSet) { PROPERTY(mScales, CPF_Edit); }

UBOOL UGloamAIReactionRuleSet::Lookup(BYTE _Activity, FLOAT& _OutFactor, FLOAT _Distance) const {
  const UGloamAIManager* AIManager = GCurrentGameInfo ? GCurrentGameInfo->AIManager : nullptr;
  if (!AIManager || !AIManager->mHero) return FALSE;
  for (const FGloamAIReactionScale& Scale : mScales) {
    if (!Scale.mActivities.ContainsItem(_Activity)) continue;
    // The first row holding the activity decides, with or without a band.
    for (const FGloamAIReactionBand& Band : Scale.mBands) {
      if (Band.mMinDistance <= _Distance && _Distance < Band.mMaxDistance) {
        _OutFactor = Band.mFactor;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}
