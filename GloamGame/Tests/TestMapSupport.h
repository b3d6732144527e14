// The built-in map for tests: loaded and populated under a game info of its own (with its
// managers), the hero spawned at the player start. The running game info is given back after the
// level is gone.
#pragma once

#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"

struct FSavedGameInfo {
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  ~FSavedGameInfo() { GCurrentGameInfo = Saved; }
};

class FTestMapWithHero : private FSavedGameInfo {
public:
  explicit FTestMapWithHero(FLOAT _HeroRadius = 30.f, FLOAT _HeroHeight = 80.f)
      : bLoaded(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None) != nullptr), Level(TEXT("GloamTestMap")) {
    if (!bLoaded) return;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    if (!PopulateLevel(Level.GetWorld(), Level.GetLevel())) return;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(-700, 0, 100), _HeroRadius, _HeroHeight, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  }
  // The map loaded and populated, and the hero there.
  UBOOL IsReady() const { return bLoaded && Game && Hero; }

  // Ticks the map, a frame of _FrameTime at a time and at most _MaxFrames, until an NPC that
  // _Spawner spawned is ready by _IsReady; none when none is.
  template <class FReady>
  AGloamPawn_NPC* WaitForSpawnedNPC(AActor* _Spawner, FLOAT _FrameTime, FReady _IsReady, INT _MaxFrames = 60) {
    for (INT Frame = 0; Frame < _MaxFrames; ++Frame) {
      Level.Tick(_FrameTime);
      for (AActor* Actor : Level.GetLevel()->Actors) {
        auto* NPC = Cast<AGloamPawn_NPC>(Actor);
        if (NPC && NPC->Owner == _Spawner && _IsReady(NPC)) return NPC;
      }
    }
    return nullptr;
  }

  const UBOOL bLoaded;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
};
