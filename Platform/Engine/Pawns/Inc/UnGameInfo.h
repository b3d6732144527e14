// The game rules: one game info per world being played. It is chosen by the URL ("?Game=Class")
// or the configuration's default game, logs players in (a player controller spawned at a player
// start), gives them a pawn, and decides about pausing.
#pragma once

#include "UnActor.h"

class AController;
class APlayerController;
class FArchive;
class FCanvas;
class FViewport;
class UTimeDilationManager;

// Where players enter the level.
class APlayerStart : public AActor {
  DECLARE_CLASS(APlayerStart, AActor, 0, Engine)

public:
  BITFIELD bEnabled : 1 = 1;
  // Preferred over the other starts.
  BITFIELD bPrimaryStart : 1 = 1;
  BYTE TeamIndex = 0;

  APlayerStart();
};

class FOutputDevice;

class AGameInfo : public AActor {
  DECLARE_CLASS(AGameInfo, AActor, CLASS_Config, Engine)

public:
  UClass* PlayerControllerClass = nullptr;
  UClass* DefaultPawnClass = nullptr;
  UClass* HUDType = nullptr;
  BITFIELD bPauseable : 1 = 1;
  // Players wait for StartMatch before they get a pawn.
  BITFIELD bDelayedStart : 1 = 0;
  BITFIELD bWaitingToStartMatch : 1 = 0;
  BITFIELD bGameEnded : 1 = 0;
  INT NumPlayers = 0;
  INT MaxPlayers = 16;
  // The options it was started with ("?Key=Value..."), without the map.
  FString ServerOptions;

  AGameInfo();

  // -- Choosing and starting the game -----------------------------------------------------------
  // The class the URL's "Game=" option names when it is a game info class; else the game type the
  // configuration's default game ([Engine.GameInfo] DefaultGame of the game configuration) picks
  // for the map (its SetGameType event), or that default class when it picks none; else
  // AGameInfo. A name that is not a game info class is reported and not used.
  static UClass* GetGameClass(const FString& Options, const FString& MapName = FString(),
                              const FString& Portal = FString());
  // Spawns the game info of World from the URL options, makes it the world's game and runs
  // InitGame, then Init. Null, with the reason in OutError, when the world has a game already, or the game
  // could not be spawned or refused to start.
  static AGameInfo* SpawnGameInfo(UWorld* World, const FString& Options, FString& OutError,
                                  const FString& MapName = FString(), const FString& Portal = FString());
  // Asked of the default game's default object: the game class name for a map, its options
  // ("?Key=Value...") and portal; empty keeps the default game.
  SCRIPT_EVENT(FString, SetGameType, (const FString& MapName, const FString& Options, const FString& Portal))
  // The value of "?Key=Value" in Options (case-insensitive key); empty when missing.
  static FString ParseOption(const FString& Options, const TCHAR* Key);
  static UBOOL HasOption(const FString& Options, const TCHAR* Key);

  virtual void InitGame(const FString& Options, FString& ErrorMessage);
  // When the game starts (SpawnGameInfo, once it is the world's game); the game's rules register
  // here.
  virtual void Init() {}
  virtual void StartMatch();

  // -- Players ----------------------------------------------------------------------------------
  // A new player's controller at a player start. Null, with the reason, when it cannot log in.
  virtual APlayerController* Login(const FString& Portal, const FString& Options, FString& ErrorMessage);
  // After the login: its HUD, and its pawn unless the match waits.
  virtual void PostLogin(APlayerController* NewPlayer);
  virtual void Logout(AController* Exiting);
  // Gives the controller a pawn at a start; nothing (with a warning) when there is no start or
  // the pawn cannot be spawned there.
  virtual void RestartPlayer(AController* NewPlayer);
  virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot);
  // The best start: enabled ones only, IncomingName matching a start's tag first, then primary
  // ones; in level order among equals. Null when there is none.
  virtual AActor* FindPlayerStart(AController* Player, BYTE InTeam = 255, const FString& IncomingName = FString());
  virtual FLOAT RatePlayerStart(APlayerStart* Start, BYTE Team, AController* Player);

  // -- Pause ------------------------------------------------------------------------------------
  // Pauses for PauseRequester when pausing is allowed; FALSE otherwise.
  virtual UBOOL SetPause(AActor* PauseRequester);
  virtual void ClearPause();
  virtual UBOOL AllowPausing(AActor* /*PauseRequester*/) const { return bPauseable; }
  // The game's own console commands, asked before the script's exec functions of a player's
  // console line; TRUE when taken. The engine's game info takes none.
  virtual UBOOL ConsoleExec(const TCHAR* /*Cmd*/, FOutputDevice& /*Ar*/) { return FALSE; }

  // -- Hooks the game fills in ------------------------------------------------------------------
  // The world is being cleaned up (the world's game hears of it while it is not going away).
  virtual void OnWorldCleanup() {}
  // A level entered (bAdded) or left the world.
  virtual void NotifyLevelChange(UBOOL /*bAdded*/, ULevel* /*Level*/) {}
  // A prepared map change is about to be committed (the map that goes, the one that comes), and
  // has been.
  virtual void PreCommitMapChange(const FString& /*PreviousMapName*/, const FString& /*NextMapName*/) {}
  virtual void PostCommitMapChange() {}
  virtual UObject* GetStatsTracker() { return nullptr; }
  // The stats overlay's page of the NPC types; returns where the next line goes.
  virtual INT DrawNPCTypesDebug(FViewport* /*Viewport*/, FCanvas* /*Canvas*/, INT /*X*/, INT Y) { return Y; }
  virtual void InitLevelVisibilityCheatMenu() {}
  virtual void InitShortcutsCheatMenu() {}
  virtual void InitLevelSelectionCheatMenu() {}
  // The game info's part of a checkpoint record; the engine keeps nothing of its own in it.
  virtual void CheckpointWrite(FArchive& /*Ar*/) {}
  virtual void CheckpointRead(FArchive& /*Ar*/) {}

  void PostScriptDestroyed() override;

private:
  // The world's game hears of the world's life (UWorld::OnCleanup, OnLevelsChanged) from the
  // first game spawned on; once for the process.
  static void ListenToWorlds();

public:
  // Game additions.
  // The named requests that slow down or speed up actors, which the world tick applies every
  // frame (made by the game's game info).
  UTimeDilationManager* TimeDilationManager = nullptr;
  // The game's smart-object tick manager (an ISmartObjectTickManagerInterface), made on first use
  // by CreateSmartObjectTickManager (GetSmartObjectTickManager, Engine/).
  UObject* SmartObjectTickManager = nullptr;
  // A new manager; the engine's game makes none.
  virtual UObject* CreateSmartObjectTickManager() { return nullptr; }
};
