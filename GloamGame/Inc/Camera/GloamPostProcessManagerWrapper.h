// The game info's post-process stack: the effect manager that blends the game's post-process
// effects in and out by priority, held by the wrapper script reaches.
#pragma once

#include "UnObject.h"

class FGloamPostProcessEffectManager;

class UGloamPostProcessManagerWrapper : public UObject {
  DECLARE_CLASS(UGloamPostProcessManagerWrapper, UObject, 0, GloamGame)

public:
  // The effect manager, owned; null until made (a class default object has none).
  NOT_REFLECTED FGloamPostProcessEffectManager* mEffectManager = nullptr;

  ~UGloamPostProcessManagerWrapper() override;
  // Made with the game info's managers (once).
  FGloamPostProcessEffectManager* CreateEffectManager();
  // The effects' blends advance (each game tick).
  void Tick(FLOAT _DeltaSeconds);
};
