#include "GloamDifficultyManager.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamDifficultyOption, GloamGame) {
  PROPERTY_BOOL(bOn);
  PROPERTY(SpeedFactor);
}

IMPLEMENT_CLASS(UGloamDifficultyManager) {
  PROPERTY(mCustomOptions);
  PROPERTY(mDifficultyIndex);
  PROPERTY_INT(mSettingsFlags);
  PROPERTY(mLockToleranceFactor);
  PROPERTY(mWeaponsMenuTimeDilation);
  PROPERTY(mNoticeDelay);
  PROPERTY(mNoticeExpiry);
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
