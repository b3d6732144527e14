#include "GloamDifficultyManager.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamRVKDifficultyEntry, GloamGame) { PROPERTY(mAttackChance, CPF_Edit); }

IMPLEMENT_STRUCT(FGloamRVKPhaseSettings, GloamGame) {
  PROPERTY(mHealthThreshold, CPF_Edit);
  PROPERTY(mDifficultyEntries, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIRVKFightSettings) {
  PROPERTY(mLightOutTime, CPF_Edit);
  PROPERTY(mPhaseSettings, CPF_Edit);
}

const FGloamRVKDifficultyEntry* AGloamPawn_RVK::GetBossDifficultySettings() const {
  if (!mFightSettings) return nullptr;
  const INT PhaseEntry = mPhase == 0 ? 0 : 1;
  if (PhaseEntry >= mFightSettings->mPhaseSettings.Num()) return nullptr;
  const TArray<FGloamRVKDifficultyEntry>& Entries = mFightSettings->mPhaseSettings(PhaseEntry).mDifficultyEntries;
  const INT Difficulty = GetCurrentDifficultyIndex();
  return Difficulty >= 0 && Difficulty < Entries.Num() ? &Entries(Difficulty) : nullptr;
}
