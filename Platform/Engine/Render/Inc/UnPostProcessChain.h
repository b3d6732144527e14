// A post-process chain: the effects drawn after the scene, in order. A player's chain is found on
// its local player; effects are looked up by name and switched on and off in game.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UMaterialInterface;

class UPostProcessEffect : public UObject {
  DECLARE_CLASS(UPostProcessEffect, UObject, CLASS_Abstract, Engine)

public:
  FName EffectName;
  // Drawn in game while set.
  BITFIELD bShowInGame : 1 = 1;
};

// An effect drawn with a material over the whole view.
class UMaterialEffect : public UPostProcessEffect {
  DECLARE_CLASS(UMaterialEffect, UPostProcessEffect, 0, Engine)

public:
  UMaterialInterface* Material = nullptr;
};

class UPostProcessChain : public UObject {
  DECLARE_CLASS(UPostProcessChain, UObject, 0, Engine)

public:
  TArray<UPostProcessEffect*> Effects;

  // The first effect of that name; null when none.
  UPostProcessEffect* FindPostProcessEffect(FName EffectName) const;
};
