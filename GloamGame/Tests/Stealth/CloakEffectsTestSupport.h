// For tests of other screen effects on a hero: the hero's cloak adds effects of its own while he is
// hidden, which those tests leave aside.
#pragma once

#include "GloamCloakComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"

inline TArray<FGloamPostProcessEffectManager::FEntry> EffectsBesidesTheCloaks(const FGloamPostProcessEffectManager& _Effects,
                                                                             const AGloamPawn_Hero* _Hero) {
  TArray<FGloamPostProcessEffectManager::FEntry> Tested;
  for (const FGloamPostProcessEffectManager::FEntry& Entry : _Effects.GetEntries()) {
    if (!_Hero || Entry.Owner != _Hero->mCloakComponent) Tested.AddItem(Entry);
  }
  return Tested;
}
