// The game's level information: the engine configuration names it the levels' information class
// ("LevelInfoUserClass" of "Engine.Level"). Its settings come with the systems that read them.
#pragma once

#include "LevelInfo.h"

class UGloamGameLevelInfo : public ULevelInfo {
  DECLARE_CLASS(UGloamGameLevelInfo, ULevelInfo, CLASS_Config, GloamGame)
};
