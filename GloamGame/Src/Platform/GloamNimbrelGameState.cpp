/*
 * Registers one permanent provider that fills in a game state record with whether a game is
 * running, the story progress and the hero's position.
 */
#include "Platform/GloamNimbrelGameState.h"

#include "Framework/GloamEngine.h"
#include "Framework/GloamGameInfo.h"
#include "Framework/GloamHelpers.h"
#include "NimbrelGameState.h"
#include "Player/GloamPawn_Hero.h"
#include "Player/GloamStatsTracker.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

void RegisterNimbrelGameState() {
  GNimbrelGameStateProviders.AddPermanent([](FNimbrelGameState& _OutState) {
    AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    _OutState.bGameRunning = Info && Cast<AGloamGameInfo>(Info->Game);
    // Outside a running game the tracker is not asked, and progress is 0.
    UGloamStatsTracker* Tracker = _OutState.bGameRunning ? GetStatsTracker() : nullptr;
    _OutState.Progress = Tracker ? Tracker->GetStoryProgress() : 0.f;
    // Without a hero, bHasHero and the coordinates keep what the caller put there.
    if (AGloamPawn_Hero* Hero = GetHeroPawn()) {
      _OutState.bHasHero = TRUE;
      _OutState.HeroX = Hero->Location.X;
      _OutState.HeroY = Hero->Location.Y;
      _OutState.HeroZ = Hero->Location.Z;
    }
    return true;
  });
}
