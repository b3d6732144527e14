// The built-in map for tests: loaded and populated under a game info of its own (with its
// managers), the hero spawned at the player start. The running game info is given back after the
// level is gone.
#pragma once

#include "GameContent.h"
#include "GloamBarkAssetDB.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "HUD/GloamUIHUD.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnLevelContent.h"
#include "UnConfig.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <cstdlib>
#include <fstream>
#include <string>

struct FSavedGameInfo {
  AGloamGameInfo* const Saved = GCurrentGameInfo;
  ~FSavedGameInfo() { GCurrentGameInfo = Saved; }
};

// Reads the object's configuration from the shipped file ("DefaultEngine.ini", ...) as a run does;
// FALSE, changing nothing, without GLOAM_SOURCE_DIR or the file.
inline UBOOL LoadShippedConfig(UObject* _Object, const TCHAR* _File) {
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  if (!_Object || !Source || !*Source) return FALSE;
  const FString Ini = FString(Source) + TEXT("/GloamGame/Config/") + _File;
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bLoaded = Config.LoadFile(*Ini);
  if (bLoaded) _Object->LoadConfig(nullptr, *Ini);
  GConfig = SavedConfig;
  return bLoaded;
}

// The game's item database as it ships (its categories and the items of the game's content), in
// the game info's database.
inline void UseShippedItemDatabase(AGloamGameInfo* _Game) {
  if (!_Game || !_Game->ItemDatabase || !LoadShippedConfig(_Game->ItemDatabase, TEXT("DefaultGame.ini"))) return;
  _Game->ItemDatabase->Initialize();
}

// The bark tables the shipped Game configuration names for the game info.
inline TArray<FString> ShippedBarkDatabaseNames() {
  TArray<FString> Names;
  const char* Source = std::getenv("GLOAM_SOURCE_DIR");
  std::ifstream Ini(std::string(Source ? Source : "") + "/GloamGame/Config/DefaultGame.ini");
  const std::string Key = "BarkDatabaseNames=";
  UBOOL bSection = FALSE;
  for (std::string Line; std::getline(Ini, Line);) {
    if (!Line.empty() && Line[0] == '[') bSection = Line == "[GloamGame.GloamGameInfo]";
    else if (bSection && Line.rfind(Key, 0) == 0) Names.AddItem(FString(Line.substr(Key.size()).c_str()));
  }
  return Names;
}

// The game's voices find their lines in the tables a run loads.
inline void UseShippedBarkDatabases(AGloamGameInfo* _Game) {
  if (!_Game) return;
  _Game->BarkDatabaseNames = ShippedBarkDatabaseNames();
  _Game->BarkDatabases.Empty();
  LoadBarkDatabases(_Game->BarkDatabaseNames, _Game->BarkDatabases);
}

// The NPC definition package table as the game ships it (the engine settings a run reads): the
// map's spawn points that name an NPC type resolve through it. Given back afterwards.
struct FShippedNPCDefinitionPackages {
  FShippedNPCDefinitionPackages() {
    const char* Source = std::getenv("GLOAM_SOURCE_DIR");
    if (!Source || !*Source) return;
    Table = UGloamNPCDefinitionPackages::StaticClass()->GetDefaultObject<UGloamNPCDefinitionPackages>();
    Saved = Table->mNPCDefinitionPackages;
    LoadShippedConfig(Table, TEXT("DefaultEngine.ini"));
  }
  ~FShippedNPCDefinitionPackages() {
    if (Table) Table->mNPCDefinitionPackages = Saved;
  }
  UGloamNPCDefinitionPackages* Table = nullptr;
  TArray<FGloamNPCDefinitionPackage> Saved;
};

// The HUD as the game ships it (the movie the HUD plays, the HUD components' clips and sub-movies,
// the positioning and the prompts' settings), read into the classes' defaults so a HUD spawned
// afterwards plays it. Given back afterwards.
struct FShippedHUDConfig {
  FShippedHUDConfig() {
    HUD = AGloamUIHUD::StaticClass()->GetDefaultObject<AGloamUIHUD>();
    Movie = UGloamUIHUDMovie::StaticClass()->GetDefaultObject<UGloamUIHUDMovie>();
    Prompts = UGloamUIContextualActionsComponent::StaticClass()->GetDefaultObject<UGloamUIContextualActionsComponent>();
    SavedAsset = HUD->HUDMovieAsset;
    SavedHUDSettings = Movie->HUDSettings;
    SavedPositioning = Movie->PositioningSettings;
    SavedPromptSettings = Prompts->Settings;
    bLoaded = LoadShippedConfig(HUD, TEXT("DefaultGame.ini")) && LoadShippedConfig(Movie, TEXT("DefaultUI.ini")) &&
              LoadShippedConfig(Prompts, TEXT("DefaultUI.ini")) && HUD->HUDMovieAsset && Movie->HUDSettings;
  }
  ~FShippedHUDConfig() {
    HUD->HUDMovieAsset = SavedAsset;
    Movie->HUDSettings = SavedHUDSettings;
    Movie->PositioningSettings = SavedPositioning;
    Prompts->Settings = SavedPromptSettings;
  }
  UBOOL bLoaded = FALSE;
  AGloamUIHUD* HUD = nullptr;
  UGloamUIHUDMovie* Movie = nullptr;
  UGloamUIContextualActionsComponent* Prompts = nullptr;
  UGFxMovieDefinition* SavedAsset = nullptr;
  UGloamUIHUDSettings* SavedHUDSettings = nullptr;
  UGloamUIPositioningSettings* SavedPositioning = nullptr;
  UGloamUIContextualActionSettings* SavedPromptSettings = nullptr;
};

class FTestMapWithHero : private FSavedGameInfo, private FShippedNPCDefinitionPackages {
public:
  explicit FTestMapWithHero(FLOAT _HeroRadius = 30.f, FLOAT _HeroHeight = 80.f)
      : FTestMapWithHero(TEXT("GloamTestMap"), _HeroRadius, _HeroHeight) {}
  // Another of the game's maps; the hero stands where the test map's start is.
  explicit FTestMapWithHero(const TCHAR* _MapName, FLOAT _HeroRadius = 30.f, FLOAT _HeroHeight = 80.f)
      : bLoaded(UObject::LoadPackage(nullptr, _MapName, LOAD_None) != nullptr), Level(_MapName) {
    if (!bLoaded) return;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    // Running before it makes its managers, as its start makes it: they join its manager list.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    UseShippedItemDatabase(Game);
    UseShippedBarkDatabases(Game);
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

// The built-in map as a run plays it: its game info started, its actors made, and the hero spawned
// from his archetype at the player start, possessed by the game's player controller.
class FTestMapWithArchetypeHero : private FSavedGameInfo {
public:
  FTestMapWithArchetypeHero()
      : bLoaded(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None) != nullptr), Level(TEXT("GloamTestMap")) {
    if (!bLoaded) return;
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
    if (!PopulateLevel(Level.GetWorld(), Level.GetLevel())) return;
    Hero = Cast<AGloamPawn_Hero>(Game->SpawnDefaultPawnFor(nullptr, Level.FindActor<APlayerStart>(TEXT("PlayerStart"))));
    if (!Hero) return;
    Player = Cast<AGloamPlayerController>(Level.Spawn(AGloamPlayerController::StaticClass(), Hero->Location));
    if (Player) Player->Possess(Hero);
  }
  UBOOL IsReady() const { return bLoaded && Game && Hero && Player; }

  const UBOOL bLoaded;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
};
