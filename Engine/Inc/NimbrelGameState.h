// What the game tells the online subsystem of its play (the subsystem sits beside the game, so the
// game registers the one provider here).
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

struct FNimbrelGameState {
  // A game runs (the statistics tracker is asked only then).
  UBOOL bGameRunning = FALSE;
  // The campaign's fraction of complete missions.
  FLOAT Progress = 0.f;
  UBOOL bHasHero = FALSE;
  FLOAT HeroX = 0.f, HeroY = 0.f, HeroZ = 0.f;
};
extern TMulticastHook<bool(FNimbrelGameState& _OutState)> GNimbrelGameStateProviders;
