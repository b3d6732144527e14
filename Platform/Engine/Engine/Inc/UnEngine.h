// The engine object: start-up, the per-frame tick, map loading and seamless map changes, console
// commands, and the slots of the game viewport. One engine object exists per process (GEngine); its
// class is the "GameEngine" of the section "Engine.Engine" of the engine configuration. The run-kind
// flags and the loop's state (GIsEditor, GIsGame, GIsRunning, GIsRequestingExit, GFrameCounter, ...)
// are the core's (UnCoreGlobals.h).
//
// Stages and hooks. The game changes the engine from the inside; every step it changes is one of
// these virtuals (override, call the base where the step should still run) or a registered hook.
//
//   UEngine::Init ................ start-up of the engine object (URL defaults, the movie player,
//                                  the Exec chain: InitExecChain)
//   UEngine::InitExecChain ....... builds ExecChain; links are named (EXECLINK_*), the game inserts
//                                  its handlers before or after a named link
//   UEngine::Exec ................ offers a command to ExecChain; the link EXECLINK_Engine is the
//                                  engine's own keyword list (ExecEngineCommand), asked last
//   UEngine::GetMaxTickRate ...... the frame-rate limit the engine loop waits for
//   UEngine::PlayLoadMapMovie .... starts a load-map movie (by name when given); TRUE when one plays
//   UEngine::StopMovie ........... ends the full-screen movie of a map load
//   UEngine::PreExit ............. shut-down before the process ends
//   UEngine::OnInitStarting/OnInitFinished  the first and last steps of UEngine::Init
//   UGameEngine::Init ............ UEngine::Init, then CreateClient (the window driver's
//                                  client), CreateAudioDevice, CreateGameViewport (the viewport client and its
//                                  first player); with a viewport client InitializePlatformManager,
//                                  CreateViewportFrame (OnChooseViewportFrameSize) and
//                                  InitializeOnlineSubsystem, without one the online subsystem
//                                  first; ChooseStartURL (OnDirectMapStart), and Browse of the
//                                  start URL (the default map when that fails); OnInitStep tells
//                                  of each step
//   UGameEngine::Tick ............ TickClient, TickPendingTravel, TickPendingMapChange, TickAfterTravel,
//                                  TickAsyncLoading, TickLevelStreaming, the demo, TickWorld,
//                                  TickMeshViewDistances, TickGameViewport, the audio device, RedrawViewports
//   UGameEngine::LoadMap ......... OnLoadMap, LoadMapPrepare, LoadMapStartMovie
//                                  (OnChooseLoadMapMovie), LoadMapCleanupWorld, LoadMapLoadPackage,
//                                  LoadMapCreateWorld (OnLoadMapWorldCreated), LoadMapBeginPlay,
//                                  LoadMapFinish (OnLoadMapFinished) (see LoadMap)
//   UGameEngine::PrepareMapChange  PrepareMapChangeNotify, then the levels' asynchronous loads
//   map loading, for the makers' engine changes (Engine/): UGameEngine::OnStartMapChosen,
//                                  OnLoadMap, OnPrepareMapChange
//   UGameEngine::CommitMapChange . the world's game's PreCommitMapChange, the levels swap in,
//                                  CommitMapChangeCopyWorldInfo (OnCommitMapChangeCopyWorldInfo),
//                                  the game's PostCommitMapChange
//   UGameEngine::TickAfterTravel . once travel and map change were handled (OnTickAfterTravel:
//                                  the one-time start-up step goes there)
//   the world tick ............... the world's hooks (UWorld::OnBeginTick and the others, UnWorld.h);
//                                  UGameEngine adds its pause rule on UWorld::OnIsPaused, the game
//                                  its own steps and rules there too
//   streaming and loading ........ the loader's hooks (FAsyncPackageLoader::OnPackageQueued and the
//                                  others, UnAsyncLoading.h), GLevelStreamingStateHook and
//                                  ULevelStreaming's virtuals (UnStreaming.h), level builders
//                                  (UnLevelContent.h)
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnExec.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnURL.h"
#include "UnVector.h"

class AWorldInfo;
class FOutputDevice;
class UAkAudioDevice;
class UClient;
class FViewport;
class ULevel;
class UPackage;
class UWorld;
class UGameViewportClient;
class UPendingLevel;
class UDemoRecDriver;
class ULevelStreamingPriority;
class ULODPolicy;
class UAIPawnCollection;
class UTraceCollisionMeshUsage;
class UPersistency;
class UPlatformManager;
class UMaterialInterface;
class UPhysicalMaterial;

// The names of the Exec chain's links, in the order the engine and the game place them:
// [GloamEngine] [Game] [Navigation] [PlatformManager] [Engine]. The engine makes EXECLINK_Engine
// and the game engine EXECLINK_Game before it; the others are the game's to insert (on
// OnInitExecChain, or in the game engine's InitExecChain).
inline constexpr const TCHAR* EXECLINK_Engine = TEXT("Engine");
inline constexpr const TCHAR* EXECLINK_Game = TEXT("Game");
inline constexpr const TCHAR* EXECLINK_GameInfo = TEXT("GameInfo");
inline constexpr const TCHAR* EXECLINK_PlatformManager = TEXT("PlatformManager");
inline constexpr const TCHAR* EXECLINK_Navigation = TEXT("Navigation");

class UEngine : public UObject, public FExec {
  DECLARE_CLASS(UEngine, UObject, CLASS_Abstract | CLASS_Config | CLASS_Transient, Engine)

public:
  // Configured (section "Engine.Engine" of the engine configuration).
  // Frame-rate smoothing: the loop waits so frames come no faster than MaxSmoothedFrameRate.
  UBOOL bSmoothFrameRate = FALSE;
  FLOAT MinSmoothedFrameRate = 22.f;
  FLOAT MaxSmoothedFrameRate = 62.f;
  // The largest frame time the loop hands on (0: no limit).
  FLOAT MaxDeltaTime = 0.f;
  // The movies a map load may show (one at random, or the one a URL names); empty: none. Also
  // "LoadMapMovies" of the section "FullScreenMovie", which wins when it lists any.
  TArray<FString> LoadMapMovies;
  // Start-up switches turn these off ("nosound", "NoTextureStreaming") or on ("SkipTextureStreaming").
  UBOOL bUseSound = TRUE;
  UBOOL bUseTextureStreaming = TRUE;
  UBOOL bSkipTextureStreaming = FALSE;

  // The engine's "STAT LEVELS" switch: the level-streaming status page.
  UBOOL bShowLevelStats = FALSE;
  // "STAT PERSISTENCY": the persistency service's statistics page.
  UBOOL bShowPersistencyStats = FALSE;

  // What surfaces without a physical material of their own are made of, and what primitives
  // without a material of their own are drawn with (made by Init).
  UPhysicalMaterial* DefaultPhysMaterial = nullptr;
  UMaterialInterface* DefaultMaterial = nullptr;

  // The platform's client (the window driver's; null when none is configured): its devices' input
  // goes to the game viewport each frame. Kept alive by the engine that made it.
  NOT_REFLECTED UClient* Client = nullptr;
  // The audio device (null when sound is off or none is configured). Kept alive by the engine.
  NOT_REFLECTED UAkAudioDevice* AudioDevice = nullptr;
  UAkAudioDevice* GetAudioDevice() const { return AudioDevice; }
  // The game viewport's client (made by the game's viewport code; null when headless) and the
  // viewport its frames go to. The engine only holds them: whoever makes them keeps them alive.
  NOT_REFLECTED UGameViewportClient* GameViewport = nullptr;
  FViewport* GameViewportFrame = nullptr;

  // The command chain (see InitExecChain).
  FExecChain ExecChain;

  UEngine();

  // Start-up's first and last steps (Init), for the makers' changes: every engine object, in every
  // mode of the program.
  static TMulticastHook<void(UEngine*)> OnInitStarting;
  static TMulticastHook<void(UEngine*)> OnInitFinished;
  // First thing in PreExit, while the engine is whole.
  static TMulticastHook<void(UEngine*)> OnPreExit;
  // The makers' keywords after the engine's own list (the end of ExecEngineCommand): the first
  // listener that takes the command returns true.
  static TMulticastHook<bool(UEngine*, const TCHAR* Cmd, FOutputDevice& Ar)> OnExecEngineCommand;
  // The makers' words after "STAT" that the engine does not know (Str is past "STAT").
  static TMulticastHook<bool(UEngine*, const TCHAR* Str, FOutputDevice& Ar)> OnExecStatCommand;
  // Init built the chain (InitExecChain of the engine's class): the makers insert their links.
  static TMulticastHook<void(UEngine*)> OnInitExecChain;

  // -- Start-up and shut-down -------------------------------------------------------------------
  // Makes the process's engine object of the configured class (a UGameEngine unless the
  // configuration names a subclass), rooted, as GEngine. Null, reported, when one exists already.
  static UEngine* CreateEngine();
  // The class "GameEngine" of "Engine.Engine" names, when it is a UGameEngine or a subclass; else
  // UGameEngine, with a warning for a name that is not one.
  static UClass* FindEngineClass();
  // Start-up. TRUE when the engine is ready to tick.
  virtual UBOOL Init();
  UBOOL IsInitialized() const { return bInitialized; }
  // Before the process ends: the world leaves play, the engine lets go of GEngine.
  virtual void PreExit();
  // The engine's own commands and the chain's first links; the game engine adds its own.
  virtual void InitExecChain();

  // -- Per frame --------------------------------------------------------------------------------
  virtual void Tick(FLOAT DeltaSeconds) = 0;
  // The rate (frames a second) the loop should not exceed; 0: no limit.
  virtual FLOAT GetMaxTickRate(FLOAT DeltaTime, UBOOL bAllowFrameRateSmoothing = TRUE);

  // -- Commands ---------------------------------------------------------------------------------
  UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
  // The engine's keyword list: EXIT/QUIT, OBJ GC, STAT LEVELS, FLUSHASYNCLOADING,
  // STREAMLEVELIN/STREAMLEVELOUT/ONLYLOADLEVEL <package>, EXEC <file>, DEFER <command> (run at
  // the next frame), then the game's additions (OnExecEngineCommand).
  virtual UBOOL ExecEngineCommand(const TCHAR* Cmd, FOutputDevice& Ar);

  // -- Movies -----------------------------------------------------------------------------------
  // Nothing while a movie plays or no load-map movie is configured; else the named movie (when
  // given and it starts), else one of LoadMapMovies at random. TRUE when one plays.
  virtual UBOOL PlayLoadMapMovie(const TCHAR* MovieName = TEXT(""));
  virtual void StopMovie();
  // The game viewport's drawing switch and present mode: while the switch is off only the
  // full-screen movie is drawn (RedrawViewports draws no game viewport).
  void SetGameViewportDrawing(UBOOL bOn, INT PresentMode) {
    bGameViewportDrawing = bOn ? TRUE : FALSE;
    GameViewportPresentMode = PresentMode;
  }
  UBOOL IsGameViewportDrawing() const { return bGameViewportDrawing; }
  INT GetGameViewportPresentMode() const { return GameViewportPresentMode; }

  void BeginDestroy() override;

  // "EXEC <file>": each line of the file as a console line (through the game viewport when there
  // is one); blank lines and lines starting with ";" or "//" are skipped. FALSE when the file
  // cannot be read. Files may run files, up to a few levels deep (a file that runs itself stops).
  UBOOL ExecCommandFile(const TCHAR* FileName, FOutputDevice& Ar);

protected:
  NOT_REFLECTED UBOOL bInitialized = FALSE;
  NOT_REFLECTED UBOOL bGameViewportDrawing = TRUE;
  NOT_REFLECTED INT GameViewportPresentMode = 0;
  // The link EXECLINK_Engine: ExecEngineCommand.
  FExecFunction EngineCommandLink;
  // A player's console lines reach the game viewport's and this engine's commands.
  FHookRegistration PlayerExecRoute;

public:
  // Game additions (Engine/).
  // The level-streaming priority service, made at the end of start-up.
  ULevelStreamingPriority* LevelStreamingPriority = nullptr;
  // The persistency service (the game's class of UPersistency); null when the game set none.
  UPersistency* Persistency = nullptr;
  // The collision queries' default trace-collision usages: a static mesh component picks one by
  // its LOD policy's category (0: the first, 2: the second, else the third); every other
  // component uses the first. Missing or null entries answer nothing.
  TArray<UTraceCollisionMeshUsage*> DefaultTraceCollisionUsages;
  // The LOD policy of static mesh components that have none of their own (nor their mesh), and
  // the policies a policy's level choice selects by index while bUseLODPolicies is on.
  ULODPolicy* DefaultLODPolicy = nullptr;
  TArray<ULODPolicy*> LODPolicies;
  UBOOL bUseLODPolicies = FALSE;
  // The pawns by id, for the AI; made at the end of start-up.
  UAIPawnCollection* AIPawnCollection = nullptr;
  // The class start-up makes the persistency service of (configured); none: no service.
  UClass* PersistencyClass = nullptr;
};

// The steps of the game engine's start-up its hook OnInitStep tells of, in order.
enum EGameEngineInitStep {
  GEINIT_ClientCreated,          // CreateClient ran
  GEINIT_CreatingViewportFrame,  // before CreateViewportFrame (only with a client)
  GEINIT_ViewportFrameCreated,   // after it
  GEINIT_LoadingStartMap,        // before each Browse of a start map (the start URL, the default map)
  GEINIT_StartMapLoaded,         // after it, whatever it returned
  GEINIT_Initialized,            // last, also when no start map could be entered
};

// The game's engine: one world, maps loaded from the content registry, no network.
class UGameEngine : public UEngine {
  DECLARE_CLASS(UGameEngine, UEngine, CLASS_Config | CLASS_Transient, Engine)

public:
  // The URL of the map loaded last.
  FURL LastURL;
  // A travel asked for (OPEN, START): done by the next tick.
  NOT_REFLECTED FString TravelURL;
  NOT_REFLECTED BYTE TravelType = TRAVEL_Partial;
  // The map change being prepared: the levels asked for, and those loaded so far (by name order).
  NOT_REFLECTED TArray<FName> LevelsToLoadForPendingMapChange;
  NOT_REFLECTED TArray<ULevel*> LoadedLevelsForPendingMapChange;
  NOT_REFLECTED FString PendingMapChangeFailureDescription;
  // Commit the prepared change at the next tick (the world is paused until then).
  NOT_REFLECTED UBOOL bShouldCommitPendingMapChange = FALSE;
  // Why the last LoadMap, Browse or Init failed; empty after a success.
  NOT_REFLECTED FString LastLoadMapError;
  // The viewpoints the streaming update looks from this frame (the game's camera code fills it;
  // empty: the world's origin).
  NOT_REFLECTED TArray<FVector> StreamingViewLocations;
  // The demo being recorded or played back (UnDemoRec.h); null when none.
  UDemoRecDriver* DemoRecDriver = nullptr;

  UGameEngine();

  // What every game engine tells the makers' engine changes about its map loading (the
  // loading-progress tracker's start listens).
  // Start-up chose the URL of the first map, before it is entered.
  static TMulticastHook<void(UGameEngine*, const FURL& StartURL)> OnStartMapChosen;
  // LoadMap begins, before anything changes.
  static TMulticastHook<void(UGameEngine*, const FURL& URL)> OnLoadMap;
  // A map change is being prepared: after the refusal of one still in progress, before the level
  // list is taken.
  static TMulticastHook<void(UGameEngine*, const TArray<FName>& LevelNames)> OnPrepareMapChange;

  // The makers' changes to the game engine's steps listen here.
  // Init's progress (EGameEngineInitStep).
  static TMulticastHook<void(UGameEngine*, EGameEngineInitStep)> OnInitStep;
  // The size of the viewport frame: the first listener that answers sets both and returns true;
  // without one the configuration's.
  static TMulticastHook<bool(UGameEngine*, INT& OutSizeX, INT& OutSizeY)> OnChooseViewportFrameSize;
  // ChooseStartURL took the command line's first token as the start map, before it is used.
  static TMulticastHook<void(UGameEngine*, const FString& MapToken)> OnDirectMapStart;
  // The load-map movie of a URL (LoadMapStartMovie): listeners may name one (empty: any of the
  // configured ones).
  static TMulticastHook<void(UGameEngine*, const FURL& URL, FString& InOutMovieName)> OnChooseLoadMapMovie;
  // The new world is made and filled, before it begins play.
  static TMulticastHook<void(UGameEngine*, UWorld* World, const FURL& URL)> OnLoadMapWorldCreated;
  // The last step of a successful load (LoadMapFinish).
  static TMulticastHook<void(UGameEngine*, UWorld* World, const FURL& URL)> OnLoadMapFinished;
  // CommitMapChangeCopyWorldInfo copied the engine's settings.
  static TMulticastHook<void(UGameEngine*, AWorldInfo* CurrentInfo, AWorldInfo* NewInfo)> OnCommitMapChangeCopyWorldInfo;
  // TickAfterTravel: every tick, once travel and the map change were handled.
  static TMulticastHook<void(UGameEngine*, FLOAT DeltaSeconds)> OnTickAfterTravel;

  UBOOL Init() override;
  void PreExit() override;
  void InitExecChain() override;
  void Tick(FLOAT DeltaSeconds) override;

  // -- Map loading ------------------------------------------------------------------------------
  // Travels to a URL: an invalid one fails ("Invalid URL"), a local one loads its map.
  virtual UBOOL Browse(const FURL& URL, FString& Error);
  // Asks for a travel at the next tick (OPEN's way).
  void SetClientTravel(const TCHAR* NextURL, ETravelType InTravelType);
  // Loads the URL's map as the world, in these stages:
  //   LoadMapPrepare     before anything changes
  //   LoadMapStartMovie  the load-map movie (TRUE when one plays; it stops at the end)
  //   LoadMapCleanupWorld the old world leaves play and is collected
  //   LoadMapLoadPackage the map's package from the content registry
  //   LoadMapCreateWorld the world of the package, its persistent level filled (UnLevelContent.h)
  //   LoadMapBeginPlay   GWorld, the URL, the game info from the URL's options, begin play, the
  //                      local players join the game (LoadMapSpawnPlayActors)
  //   LoadMapFinish      the last step of a successful load
  // FALSE with Error set when the map is not found ("Map not found"), its package does not load
  // ("Failed to load package '%s'") or no world can be made; the old world is gone by then.
  virtual UBOOL LoadMap(const FURL& URL, UPendingLevel* Pending, FString& Error);
  virtual void LoadMapPrepare(const FURL& URL);
  virtual UBOOL LoadMapStartMovie(const FURL& URL);
  virtual void LoadMapCleanupWorld(const FURL& URL);
  virtual UPackage* LoadMapLoadPackage(const FURL& URL, FString& Error);
  virtual UWorld* LoadMapCreateWorld(UPackage* MapPackage, const FURL& URL, FString& Error);
  virtual void LoadMapBeginPlay(UWorld* World, const FURL& URL);
  // Each local player of GameViewport joins the world's game; one that cannot is warned about.
  virtual void LoadMapSpawnPlayActors(const FURL& URL);
  virtual void LoadMapFinish(UWorld* World, const FURL& URL);

  // Removes from LastURL every option that begins with Key (without regard to case), and the key
  // from the section of the game configuration, so that a later travel does not carry it again.
  void RemoveURLConfig(const TCHAR* Key, const TCHAR* Section);

  // -- Seamless map changes ---------------------------------------------------------------------
  // Starts loading the levels of the next map in the background; the first becomes its persistent
  // level. FALSE (PendingMapChangeFailureDescription says why) while a change is being prepared
  // ("Current map change still in progress") or when a level's package does not exist ("Couldn't
  // find package for level '%s'"); nothing is kept then.
  virtual UBOOL PrepareMapChange(const TArray<FName>& LevelNames);
  // The game's step before the level list is taken (the loading tracker's target).
  virtual void PrepareMapChangeNotify(const TArray<FName>& LevelNames);
  UBOOL IsPreparingMapChange() const { return LevelsToLoadForPendingMapChange.Num() > 0; }
  // Preparing, and every level loaded.
  UBOOL IsReadyForMapChange() const;
  // Swaps the loaded levels in: the levels in play, but for the persistent one, leave; the new
  // ones come in visible (the first as the map's persistent entry); the new persistent level's
  // world information settings go to the world's. FALSE ("No map change is being prepared", "Map
  // change is not ready yet") otherwise.
  virtual UBOOL CommitMapChange(UBOOL bShouldSkipLevelStartupEvent = FALSE, UBOOL bShouldSkipLevelBeginningEvent = FALSE);
  // Copies the settings the world keeps across a map change; the game adds its map information.
  virtual void CommitMapChangeCopyWorldInfo(AWorldInfo* CurrentInfo, AWorldInfo* NewInfo);
  // Commits at the next tick once ready.
  void ConditionalCommitMapChange() { bShouldCommitPendingMapChange = IsPreparingMapChange(); }
  // Forgets the prepared change and lets its loaded levels go.
  void CancelPendingMapChange();

  // -- Start-up stages --------------------------------------------------------------------------
  // Makes Client, of the class "Client" of "Engine.Engine" names, and initialises it; none when the
  // key is missing or names no concrete client class (with a warning).
  virtual void CreateClient();
  // Makes AudioDevice, of the class "AudioDeviceClassName" of "Engine.Engine" names, and starts
  // it; none when sound is off, the key is missing or the sound engine does not start.
  virtual void CreateAudioDevice();
  // Makes GameViewport: a client of the class named by "GameViewportClientClassName" in
  // "Engine.Engine" (UGameViewportClient when none or not a client class), with the first local
  // player. FALSE, with a warning, when the client cannot start (the game then runs without one).
  virtual UBOOL CreateGameViewport();
  virtual void InitializeOnlineSubsystem() {}
  // The viewport frame of the game viewport; only called when GameViewport exists. The base makes
  // a headless viewport of "ResX" x "ResY" of "SystemSettings" (1280 x 720 when unset); a window
  // driver makes a window's instead.
  virtual void CreateViewportFrame();
  // The start URL: the command line's first token unless it is a switch ("-..."), else the
  // configured local map.
  virtual FString ChooseStartURL();

  // -- Tick stages ------------------------------------------------------------------------------
  // The client's tick, first: the frame's input.
  virtual void TickClient(FLOAT DeltaSeconds);
  virtual void TickPendingTravel();
  virtual void TickPendingMapChange();
  // Once travel and map change were handled: OnTickAfterTravel.
  virtual void TickAfterTravel(FLOAT DeltaSeconds);
  virtual void TickAsyncLoading(FLOAT DeltaSeconds);
  virtual void TickLevelStreaming(FLOAT DeltaSeconds);
  virtual void TickWorld(FLOAT DeltaSeconds);
  // The skeletal meshes' view distances from the first local player's view (nothing without one).
  virtual void TickMeshViewDistances();
  // The game viewport client's tick (its players' input and interactions).
  virtual void TickGameViewport(FLOAT DeltaSeconds);
  // Draws the game viewport when there is one with a client; nothing otherwise.
  virtual void RedrawViewports();

  // The link EXECLINK_Game: OPEN <url>, START <url>, PREPAREMAPCHANGE <level> [<level> ...],
  // COMMITMAPCHANGE, DEMOREC <name>, DEMOPLAY <name>[?options], DEMOSTOP.
  virtual UBOOL ExecGameCommand(const TCHAR* Cmd, FOutputDevice& Ar);
  // Starts recording (bRecord) or playing the demo the URL names, with a driver of the class
  // "DemoRecordingDevice" of "Engine.Engine" names (UDemoRecDriver when none or not a demo
  // driver); a demo under way stops first. FALSE, with Error, when it cannot start.
  UBOOL StartDemo(const FURL& URL, UBOOL bRecord, FString& Error);
  void StopDemo();

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void BeginDestroy() override;

private:
  // The engine's pause rule on UWorld::OnIsPaused: a map change about to be committed.
  FHookRegistration PauseRule;
  // The viewport CreateViewportFrame made, the client's or a headless one (GameViewportFrame unless
  // replaced); owned.
  FViewport* OwnedViewportFrame = nullptr;
  // The client made it (and closes it).
  NOT_REFLECTED UBOOL bViewportFrameFromClient = FALSE;
  // Lets go of the game viewport and the viewport frame the engine made.
  void ReleaseGameViewport();
  void ReleaseClient();
  void ReleaseAudioDevice();
  FExecFunction GameCommandLink;
  // Which prepared change the loads belong to (a cancelled change's loads are ignored).
  NOT_REFLECTED INT MapChangeGeneration = 0;
  NOT_REFLECTED UBOOL bPendingMapChangeFailed = FALSE;
  // Browse of a start map, inside the steps GEINIT_LoadingStartMap and GEINIT_StartMapLoaded.
  UBOOL BrowseStartMap(const FURL& URL, FString& Error);

public:
  // Game additions (Engine/).
  // The class of the platform manager start-up makes (configured); none: no platform manager.
  UClass* PlatformManagerClass = nullptr;
  UPlatformManager* PlatformManager = nullptr;
  // Makes and initialises the platform manager of PlatformManagerClass. A manager that cannot be
  // made or does not initialise ends the program: the game cannot run without its platform.
  virtual void InitializePlatformManager();
  // The manager's Exit at shut-down (its tasks end, their results are handed on).
  virtual void ExitPlatformManager();
  UPlatformManager* GetPlatformManager() const { return PlatformManager; }
  // The game's own reasons to pause the world (IsGamePaused); none for the engine's class.
  virtual UBOOL IsGameOwnPause() { return FALSE; }
  // What the platform tells the engine object, on the game thread, by direct calls: a save ended
  // (context slot -1: the profile's), a deletion ended, the profile was taken into use.
  virtual void OnSaveComplete(UBOOL /*_bSucceeded*/, INT /*_ContextSlot*/) {}
  virtual void OnDeleteComplete(INT /*_DeleteCode*/, INT /*_SaveSlot*/, UBOOL /*_bRecreate*/) {}
  virtual void OnProfileLoaded() {}
  // The engine object's block of the profile (its statistics, high scores and list): written or
  // read through the archive; FALSE when it could not be. Reset gives a fresh profile's block.
  virtual UBOOL SerializeProfileExtras(FArchive& /*_Ar*/) { return TRUE; }
  virtual void ResetProfileExtras() {}
  // A movie or the loading screen covers the screen: no system dialog is shown meanwhile.
  virtual UBOOL IsShowingBlockingScreen() { return FALSE; }
  // The running game's UI component manager (the game's UI answers); none for the engine's class.
  virtual UObject* GetGameUIComponentManager() { return nullptr; }
  // The engine object's persistency service; null without an engine object or a service.
  static UPersistency* GetPersistency();
};

// Data the cooker keeps for the game beside a cooked package; the engine's holds nothing.
class UCookedUserData : public UObject {
  DECLARE_CLASS(UCookedUserData, UObject, 0, Engine)
};

// The process's engine object; null before start-up made it and after PreExit.
extern UEngine* GEngine;

// Console commands other threads hand to the game thread: queued from any thread, run by the
// engine loop once a frame through the engine object's Exec, under the queue's lock (commands
// queued meanwhile wait for the next frame). Without an engine object they are dropped.
void EnqueueConsoleCommand(const TCHAR* Command);
void RunQueuedConsoleCommands();
INT GetNumQueuedConsoleCommands();
