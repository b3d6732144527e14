// For tests of other screen effects on a hero: the hero's cloak adds effects of its own while he is
// hidden, which those tests leave aside.
#pragma once

#include "GloamCloakComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"

// The handles of the stack's entries, in map order, without the hero's cloak's.
inline TArray<INT> EffectsBesidesTheCloaks(const FGloamPostProcessEffectManager& _Effects, const AGloamPawn_Hero* _Hero) {
  const FGloamCloakContext* Cloak = _Hero && _Hero->mCloakComponent ? _Hero->mCloakComponent->Context : nullptr;
  TArray<INT> Tested;
  for (const auto& Pair : _Effects.mEffects) {
    if (Cloak && (Pair.Key == Cloak->CloakEffect || Pair.Key == Cloak->SecondEffect || Pair.Key == Cloak->CloakLightEffect)) {
      continue;
    }
    Tested.AddItem(Pair.Key);
  }
  return Tested;
}
