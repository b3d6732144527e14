// Gives a difficulty manager an applied level with AI and gameplay values of its own.
#pragma once

#include "GloamDifficultyManager.h"

inline UGloamDifficultySettings* ApplyTestDifficultyLevel(UGloamDifficultyManager* _Manager, DWORD _AIFlags = 0,
                                                         DWORD _GPFlags = 0) {
  auto* Level = ConstructObject<UGloamDifficultySettings>(_Manager);
  Level->AISettings = ConstructObject<UGloamDifficultySettingsAI>(Level);
  Level->GPSettings = ConstructObject<UGloamDifficultySettingsGP>(Level);
  Level->AISettings->AIFlags = _AIFlags;
  Level->GPSettings->GPFlags = _GPFlags;
  _Manager->mCurrentSettings = Level;
  return Level;
}
