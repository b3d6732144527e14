// The game info's post-process stack: the effect manager that blends the game's post-process
// effects in and out by priority, held by the wrapper script reaches.
#pragma once

#include "UnObject.h"

class UGloamPostProcessManagerWrapper : public UObject {
  DECLARE_CLASS(UGloamPostProcessManagerWrapper, UObject, 0, GloamGame)

public:
  // The effect manager; null before the renderer's effects exist.
  UObject* mEffectManager = nullptr;
};
