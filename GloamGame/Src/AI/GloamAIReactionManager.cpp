#include "GloamAIReactionManager.h"

#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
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
  const AGloamGameInfo* Game = GCurrentGameInfo;
  const UGloamAIManager* Manager = Game ? Game->AIManager : nullptr;
  const AGloamPawn_Hero* Hero = Manager ? Manager->mHero : nullptr;
  if (!Hero) return FALSE;
  for (const FGloamAIReactionScale& Row : mScales) {
    if (!Row.mActivities.ContainsItem(_Activity)) continue;
    // The first row with the activity decides, band or not.
    for (const FGloamAIReactionBand& Band : Row.mBands) {
      if (Band.mMinDistance <= _Distance && _Distance < Band.mMaxDistance) {
        _OutFactor = Band.mFactor;
        if (Manager->GetSensorScalingMode() == 1 && Hero->m3CStateMode != 2) _OutFactor = Band.mAlternateFactor * Band.mFactor;
        return TRUE;
      }
    }
    return FALSE;
  }
  return FALSE;
}
