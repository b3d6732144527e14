#include "GloamDifficultyManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamDifficultyOption, GloamGame) {
  PROPERTY_BOOL(bOn);
  PROPERTY(SpeedFactor);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsAI) {
  CONFIG(Engine);
  PROPERTY_INT(AIFlags, CPF_Edit);
  PROPERTY(PerceptionShortTime, CPF_Edit);
  PROPERTY(PerceptionLongTime, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettingsGP) {
  CONFIG(Engine);
  PROPERTY_INT(GPFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultySettings) {
  CONFIG(Engine);
  PROPERTY(AISettings, CPF_Edit);
  PROPERTY(GPSettings, CPF_Edit);
  PROPERTY(mCustomHardestScores, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamDifficultyManager) {
  PROPERTY(mCustomOptions);
  PROPERTY(mDifficultyIndex);
  PROPERTY(mCurrentSettings);
  PROPERTY(mLockToleranceFactor);
  PROPERTY(mWeaponsMenuTimeDilation);
}

namespace {
UBOOL IsOptionIndex(INT _Option) { return _Option > 0 && _Option < DIFFICULTYOPTION_Count; }
}  // namespace

UBOOL UGloamDifficultyManager::IsCustomOptionOn(INT _Option) const {
  return IsOptionIndex(_Option) && mCustomOptions[_Option].bOn;
}

FLOAT UGloamDifficultyManager::GetCustomOptionSpeedFactor(INT _Option) const {
  return IsOptionIndex(_Option) ? mCustomOptions[_Option].SpeedFactor : 1.f;
}

void UGloamDifficultyManager::SetCustomOption(INT _Option, UBOOL _bOn, FLOAT _SpeedFactor) {
  if (!IsOptionIndex(_Option)) return;
  mCustomOptions[_Option].bOn = _bOn;
  mCustomOptions[_Option].SpeedFactor = _SpeedFactor;
}

INT GetCurrentDifficultyIndex() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->DifficultyManager ? Game->DifficultyManager->mDifficultyIndex : -1;
}

const UGloamDifficultySettingsAI* GetRunningDifficultyAISettings() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->DifficultyManager ? Game->DifficultyManager->GetCurrentAISettings() : nullptr;
}

const UGloamDifficultySettingsGP* GetRunningDifficultyGPSettings() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->DifficultyManager ? Game->DifficultyManager->GetCurrentGPSettings() : nullptr;
}

INT GetCustomHardestModeScore(const UGloamDifficultySettings* _Settings) {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  if (!_Settings || !Game || !Game->DifficultyManager) return 0;
  INT Score = 0;
  for (INT Switch = 0; Switch < CUSTOMHARDEST_NumSwitches && Switch < _Settings->mCustomHardestScores.Num(); ++Switch) {
    if (Game->DifficultyManager->IsCustomOptionOn(Switch + 1)) Score += _Settings->mCustomHardestScores(Switch);
  }
  return Score;
}
