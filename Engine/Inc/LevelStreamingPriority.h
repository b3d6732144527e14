// The level-streaming priority service: which streaming levels load first. The engine makes one at
// the end of its start-up (UEngine::LevelStreamingPriority), in every mode of the program; its
// rules come with level streaming's own.
#pragma once

#include "UnObject.h"

class ULevelStreamingPriority : public UObject {
  DECLARE_CLASS(ULevelStreamingPriority, UObject, 0, Engine)
};
