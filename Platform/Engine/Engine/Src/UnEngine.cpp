// The engine object and the game engine: start-up, tick, map loading and map changes, commands.
#include "UnEngine.h"
#include "UnGameplayEvents.h"

#include "EngineClasses.h"
#include "UnAkAudioDevice.h"
#include "UnArchiveFile.h"
#include "UnAsyncLoading.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnDemoRec.h"
#include "UnEngineMaps.h"
#include "UnErrors.h"
#include "UnLevelContent.h"
#include "UnMaterial.h"
#include "UnMoviePlayer.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnRandom.h"
#include "UnStreaming.h"
#include "UnStreamingManager.h"
#include "UnTemplate.h"
#include "UnViewport.h"
#include "UnWorld.h"

#include <mutex>

// Set by CreateEngine and cleared by PreExit or BeginDestroy of the engine it points to. Code that
// can run outside that span has to test it.
UEngine* GEngine = nullptr;

IMPLEMENT_CLASS(UEngine) {
  CONFIG(Engine);
  PROPERTY_BOOL(bSmoothFrameRate, CPF_Config);
  PROPERTY(MinSmoothedFrameRate, CPF_Config);
  PROPERTY(MaxSmoothedFrameRate, CPF_Config);
  PROPERTY(MaxDeltaTime, CPF_Config);
  PROPERTY(LoadMapMovies, CPF_Config);
  PROPERTY_BOOL(bUseSound, CPF_Config);
  PROPERTY_BOOL(bUseTextureStreaming, CPF_Config);
  PROPERTY_BOOL(bSkipTextureStreaming, CPF_Config);
  PROPERTY_BOOL(bShowLevelStats, CPF_Transient);
  PROPERTY_BOOL(bShowPersistencyStats, CPF_Transient);
  PROPERTY(DefaultPhysMaterial, CPF_Transient);
  PROPERTY(DefaultMaterial, CPF_Transient);
  // Game additions.
  PROPERTY_FORWARD(LevelStreamingPriority, ULevelStreamingPriority, CPF_Transient);
  PROPERTY_FORWARD(Persistency, UPersistency, CPF_Transient);
  PROPERTY_FORWARD(DefaultTraceCollisionUsages, UTraceCollisionMeshUsage, CPF_Transient);
  PROPERTY_FORWARD(DefaultLODPolicy, ULODPolicy, CPF_Transient);
  PROPERTY_FORWARD(LODPolicies, ULODPolicy, CPF_Transient);
  PROPERTY_BOOL(bUseLODPolicies, CPF_Config);
  PROPERTY_FORWARD(AIPawnCollection, UAIPawnCollection, CPF_Transient);
  PROPERTY(PersistencyClass, CPF_Config);
}

IMPLEMENT_CLASS(UCookedUserData) {}

IMPLEMENT_CLASS(UGameEngine) {
  PROPERTY(DemoRecDriver, CPF_Transient);
  // Game additions.
  PROPERTY(PlatformManagerClass, CPF_Config);
  PROPERTY_FORWARD(PlatformManager, UPlatformManager, CPF_Transient);
}

// ------------------------------------------------------------------------------------------------
// UEngine.

constinit TMulticastHook<void(UEngine*)> UEngine::OnInitStarting;
// Being constinit, these hooks are ready before any dynamic initialiser runs, so a static object
// in another file may add itself to them.
constinit TMulticastHook<void(UEngine*)> UEngine::OnInitFinished;
constinit TMulticastHook<void(UEngine*)> UEngine::OnPreExit;
constinit TMulticastHook<bool(UEngine*, const TCHAR*, FOutputDevice&)> UEngine::OnExecEngineCommand;
constinit TMulticastHook<bool(UEngine*, const TCHAR*, FOutputDevice&)> UEngine::OnExecStatCommand;
constinit TMulticastHook<void(UEngine*)> UEngine::OnInitExecChain;

UEngine::UEngine()
    : EngineCommandLink([this](const TCHAR* Cmd, FOutputDevice& Ar) { return ExecEngineCommand(Cmd, Ar); }) {}

// The configured class counts if it loads as a game engine class. Otherwise a warning is logged
// and UGameEngine is used, so the result is usable either way.
UClass* UEngine::FindEngineClass() {
  FString ClassName;
  if (GConfig && GConfig->GetString(TEXT("Engine.Engine"), TEXT("GameEngine"), ClassName, GEngineIni) &&
      !ClassName.IsEmpty()) {
    if (UClass* Class = UObject::StaticLoadClass(UGameEngine::StaticClass(), nullptr, *ClassName, nullptr,
                                                 LOAD_NoWarn)) {
      return Class;
    }
    debugf(NAME_Warning, "The engine class '%s' is not a game engine class; using %s", *ClassName,
           *UGameEngine::StaticClass()->GetPathName());
  }
  return UGameEngine::StaticClass();
}

// Makes the one engine object. While another exists the answer is null and that one stays in
// place. The caller still has to call Init.
UEngine* UEngine::CreateEngine() {
  if (GEngine) {
    debugf(NAME_Warning, "An engine object exists already: %s", *GEngine->GetFullName());
    return nullptr;
  }
  UClass* Class = FindEngineClass();
  UEngine* Engine = ConstructObject<UEngine>(Class, GetTransientPackage());
  if (!Engine) return nullptr;
  // Rooted before it is published, so the garbage collector does not take an engine that only the
  // global points to.
  Engine->AddToRoot();
  GEngine = Engine;
  GIsGame = !GIsEditor && Engine->IsA(UGameEngine::StaticClass());
  return Engine;
}

// Sets up what the engine needs before any map. UGameEngine::Init runs this first and then builds
// the client, viewport and start map on top.
UBOOL UEngine::Init() {
  OnInitStarting.Broadcast(this);
  // A material that is already set, by a hook on OnInitStarting for instance, is kept.
  if (!DefaultPhysMaterial) {
    DefaultPhysMaterial = ConstructObject<UPhysicalMaterial>(this, FName(TEXT("DefaultPhysicalMaterial")));
  }
  if (!DefaultMaterial) DefaultMaterial = ConstructObject<UMaterial>(this, FName(TEXT("DefaultMaterial")));
  FURL::StaticInit();
  GFullScreenMovie->Init();
  // The movie player's section lists the load-map movies beside the start-up ones.
  TArray<FString> Movies;
  if (GConfig && GConfig->GetArray(TEXT("FullScreenMovie"), TEXT("LoadMapMovies"), Movies, GEngineIni)) LoadMapMovies = Movies;
  // Virtual, so a derived engine's links are in the chain before the hook below lets others add
  // theirs.
  InitExecChain();
  OnInitExecChain.Broadcast(this);
  // The route is added once, even if Init runs again, since a second handler would run a player's
  // command twice.
  if (!PlayerExecRoute.IsActive()) {
    PlayerExecRoute = APlayerController::OnPlayerExec.Add([this](APlayerController* Player, const TCHAR* Cmd,
                                                                FOutputDevice& Ar) {
      // The hook is shared by all engine objects, so an engine that is not the current one leaves
      // the command alone.
      if (GEngine != this) return false;
      const ULocalPlayer* Local = Player ? Player->GetLocalPlayer() : nullptr;
      UGameViewportClient* Client = Local ? Local->ViewportClient : nullptr;
      // The player's viewport client has first call on the line, unless it is marked as having
      // been offered it already. That mark keeps the line from being run there a second time.
      if (Client && !Client->bLineOfferedToExec && Client->Exec(Cmd, Ar)) return true;
      return Exec(Cmd, Ar) != FALSE;
    });
  }
  bInitialized = TRUE;
  OnInitFinished.Broadcast(this);
  return TRUE;
}

// Starts from an empty chain, so running it again does not leave double links.
void UEngine::InitExecChain() {
  ExecChain.Empty();
  ExecChain.Add(FName(EXECLINK_Engine), &EngineCommandLink);
}

// Shuts down in the reverse sense of start-up. The hook goes first, while GEngine and the loader
// still work, and the root is given up last, after which garbage collection may take the engine.
void UEngine::PreExit() {
  OnPreExit.Broadcast(this);
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  bInitialized = FALSE;
  if (GEngine == this) GEngine = nullptr;
  RemoveFromRoot();
}

// Gives the smoothing limit from the config, or 0 when smoothing is off in the config or not
// allowed for this call.
FLOAT UEngine::GetMaxTickRate(FLOAT /*DeltaTime*/, UBOOL bAllowFrameRateSmoothing) {
  return bSmoothFrameRate && bAllowFrameRateSmoothing ? MaxSmoothedFrameRate : 0.f;
}

UBOOL UEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar) { return ExecChain.Exec(Cmd, Ar); }

namespace {

// Recursive: a command run under it may queue another.
std::recursive_mutex GConsoleQueueMutex;
TArray<FString> GConsoleQueue;

}  // namespace

// Takes a command from any thread and keeps a copy of its text until RunQueuedConsoleCommands.
// Null and empty text are ignored.
void EnqueueConsoleCommand(const TCHAR* Command) {
  if (!Command || !*Command) return;
  std::lock_guard<std::recursive_mutex> Lock(GConsoleQueueMutex);
  GConsoleQueue.AddItem(FString(Command));
}

void RunQueuedConsoleCommands() {
  // Other threads wait while the commands run; one queued by a command waits for the next frame.
  std::lock_guard<std::recursive_mutex> Lock(GConsoleQueueMutex);
  if (GConsoleQueue.Num() == 0) return;
  TArray<FString> Commands;
  // Swapping the queue out means that a command which queues another adds to the emptied queue and
  // not to the array being walked.
  Exchange(Commands, GConsoleQueue);
  // Without an engine the commands taken above are dropped, not kept for later.
  if (!GEngine) return;
  for (const FString& Command : Commands) GEngine->Exec(*Command, *GLog);
}

INT GetNumQueuedConsoleCommands() {
  std::lock_guard<std::recursive_mutex> Lock(GConsoleQueueMutex);
  return GConsoleQueue.Num();
}

namespace {

// The streaming entry a console command names; reports a missing one.
ULevelStreaming* FindNamedStreamingLevel(const TCHAR*& Str, FOutputDevice& Ar) {
  // Takes the token out of Str, so the caller's pointer ends up past the name.
  const FString Name = ParseToken(Str, FALSE);
  ULevelStreaming* Streaming =
      Name.IsEmpty() ? nullptr : ULevelStreaming::FindStreamingLevel(GWorld, FName(*Name, FNAME_Find));
  if (!Streaming) Ar.Logf("Can't find level '%s'", *Name);
  return Streaming;
}

}  // namespace

// Runs one console command, and FALSE means it is not an engine command. ParseCommand moves Str
// past a word that matches, so the tests go in sequence and a matched word is followed by its
// argument.
UBOOL UEngine::ExecEngineCommand(const TCHAR* Cmd, FOutputDevice& Ar) {
  const TCHAR* Str = Cmd;
  if (ParseCommand(&Str, TEXT("EXIT")) || ParseCommand(&Str, TEXT("QUIT"))) {
    Ar.Log(TEXT("Closing by request"));
    // Only asks for the exit; nothing is torn down while the command is still running.
    GIsRequestingExit = TRUE;
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("OBJ"))) {
    if (ParseCommand(&Str, TEXT("GC"))) {
      CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS);
      Ar.Log(TEXT("Collected garbage"));
      return TRUE;
    }
    // An unknown OBJ command ends here and is not offered to OnExecEngineCommand below.
    return FALSE;
  }
  if (ParseCommand(&Str, TEXT("PauseTextureStreaming"))) {
    const UBOOL bPause = !GStreamingManager->IsTextureStreamingPaused();
    GStreamingManager->PauseTextureStreaming(bPause);
    Ar.Log(bPause ? TEXT("Texture streaming paused") : TEXT("Texture streaming resumed"));
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("STAT"))) {
    // The hook comes first, so a listener can take over the built-in LEVELS and PERSISTENCY as
    // well as add its own.
    if (OnExecStatCommand.BroadcastUntilHandled(this, Str, Ar)) return TRUE;
    if (ParseCommand(&Str, TEXT("LEVELS"))) {
      bShowLevelStats = !bShowLevelStats;
      return TRUE;
    }
    if (ParseCommand(&Str, TEXT("PERSISTENCY"))) {
      bShowPersistencyStats = !bShowPersistencyStats;
      return TRUE;
    }
    return FALSE;
  }
  // TRUE even when the file is missing: the command itself was understood, and the problem has
  // been reported.
  if (ParseCommand(&Str, TEXT("EXEC"))) {
    const FString FileName = ParseToken(Str, FALSE);
    if (FileName.IsEmpty()) {
      Ar.Log(TEXT("EXEC: no file named"));
    } else if (!ExecCommandFile(*FileName, Ar)) {
      Ar.Logf("Can't find file '%s'", *FileName);
    }
    return TRUE;
  }
  // Shape sweeps draw their path while either is on.
  if (ParseCommand(&Str, TEXT("SHOWLINECHECK"))) {
    if (GWorld) GWorld->bShowLineChecks = !GWorld->bShowLineChecks;
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("SHOWEXTENTLINECHECK"))) {
    if (GWorld) GWorld->bShowExtentLineChecks = !GWorld->bShowExtentLineChecks;
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DEFER"))) {
    // Queues the rest of the line, so "DEFER OBJ GC" collects garbage at the next run of the queue
    // and not inside the current command.
    EnqueueConsoleCommand(Str);
    return TRUE;
  }
  if (ExecLightEnvironmentCommand(Cmd, Ar)) return TRUE;
  if (ParseCommand(&Str, TEXT("FLUSHASYNCLOADING"))) {
    FlushAsyncLoading();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("STREAMLEVELIN"))) {
    // The three level commands set two wishes on the streaming entry: loaded and visible, loaded
    // but hidden, or neither. Level streaming acts on them later, so nothing is loaded here.
    if (ULevelStreaming* Streaming = FindNamedStreamingLevel(Str, Ar)) {
      Streaming->SetShouldBeLoaded(TRUE);
      Streaming->bShouldBeVisible = 1;
    }
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("ONLYLOADLEVEL"))) {
    if (ULevelStreaming* Streaming = FindNamedStreamingLevel(Str, Ar)) {
      Streaming->SetShouldBeLoaded(TRUE);
      Streaming->bShouldBeVisible = 0;
    }
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("STREAMLEVELOUT"))) {
    if (ULevelStreaming* Streaming = FindNamedStreamingLevel(Str, Ar)) {
      Streaming->SetShouldBeLoaded(FALSE);
      Streaming->bShouldBeVisible = 0;
    }
    return TRUE;
  }
  // The listeners get the whole line in Cmd, not the remainder in Str.
  return OnExecEngineCommand.BroadcastUntilHandled(this, Cmd, Ar) ? TRUE : FALSE;
}

namespace {
// Counts the command files now running inside one another.
INT GExecFileDepth = 0;
// Bounds files that run each other. A file that names itself runs at depths 0 to 3 and is refused
// at 4.
constexpr INT MaxExecFileDepth = 4;
}  // namespace

// Runs a text file line by line. FALSE means that the file could not be read; a file refused for
// its depth gives TRUE, because the message has been written here.
UBOOL UEngine::ExecCommandFile(const TCHAR* FileName, FOutputDevice& Ar) {
  FString Text;
  if (!FileName || !*FileName || !appLoadFileToString(Text, FileName)) return FALSE;
  if (GExecFileDepth >= MaxExecFileDepth) {
    Ar.Logf("EXEC %s: files run files too deep; not run", FileName);
    return TRUE;
  }
  Ar.Logf("Execing %s", FileName);
  ++GExecFileDepth;
  const TCHAR* Stream = *Text;
  FString Line;
  while (ParseLine(&Stream, Line)) {
    Line.Trim();
    // Blank lines and lines that start with a semicolon or two slashes are comments.
    if (Line.Len() == 0 || Line.StartsWith(TEXT(";")) || Line.StartsWith(TEXT("//"))) continue;
    // Through the viewport when there is one, so a line from a file takes the same way as one
    // entered there.
    if (GameViewport) GameViewport->ConsoleCommand(Line);
    else Exec(*Line, Ar);
  }
  --GExecFileDepth;
  return TRUE;
}

// Tries the named movie first and falls back to one from LoadMapMovies. With that list empty or a
// movie already playing, the answer is FALSE even for a named movie.
UBOOL UEngine::PlayLoadMapMovie(const TCHAR* MovieName) {
  if (!GFullScreenMovie || GFullScreenMovie->IsMoviePlaying() || LoadMapMovies.Num() == 0) return FALSE;
  const DWORD Flags = MF_Skippable | MF_LoadMapMovie;
  if (MovieName && *MovieName && GFullScreenMovie->PlayMovie(MM_LoadMap, MovieName, Flags)) return TRUE;
  // One movie to choose from takes no random number.
  const FString& Movie = LoadMapMovies[LoadMapMovies.Num() == 1 ? 0 : appRand() % LoadMapMovies.Num()];
  return GFullScreenMovie->PlayMovie(MM_LoadMap, *Movie, Flags);
}

void UEngine::StopMovie() {
  // Leaves a movie alone that is playing for another purpose than loading a map.
  if (GFullScreenMovie->IsMoviePlaying(MM_LoadMap)) GFullScreenMovie->StopMovie();
}

void UEngine::BeginDestroy() {
  if (GEngine == this) GEngine = nullptr;
  Super::BeginDestroy();
}

// ------------------------------------------------------------------------------------------------
// UGameEngine: start-up and tick.

constinit TMulticastHook<void(UGameEngine*, const FURL& StartURL)> UGameEngine::OnStartMapChosen;
constinit TMulticastHook<void(UGameEngine*, const FURL& URL)> UGameEngine::OnLoadMap;
constinit TMulticastHook<void(UGameEngine*, const TArray<FName>& LevelNames)> UGameEngine::OnPrepareMapChange;
constinit TMulticastHook<void(UGameEngine*, EGameEngineInitStep)> UGameEngine::OnInitStep;
constinit TMulticastHook<bool(UGameEngine*, INT& OutSizeX, INT& OutSizeY)> UGameEngine::OnChooseViewportFrameSize;
constinit TMulticastHook<void(UGameEngine*, const FString& MapToken)> UGameEngine::OnDirectMapStart;
constinit TMulticastHook<void(UGameEngine*, const FURL& URL, FString& InOutMovieName)> UGameEngine::OnChooseLoadMapMovie;
constinit TMulticastHook<void(UGameEngine*, UWorld* World, const FURL& URL)> UGameEngine::OnLoadMapWorldCreated;
constinit TMulticastHook<void(UGameEngine*, UWorld* World, const FURL& URL)> UGameEngine::OnLoadMapFinished;
constinit TMulticastHook<void(UGameEngine*, AWorldInfo* CurrentInfo, AWorldInfo* NewInfo)>
    UGameEngine::OnCommitMapChangeCopyWorldInfo;
constinit TMulticastHook<void(UGameEngine*, FLOAT DeltaSeconds)> UGameEngine::OnTickAfterTravel;

UGameEngine::UGameEngine()
    : GameCommandLink([this](const TCHAR* Cmd, FOutputDevice& Ar) { return ExecGameCommand(Cmd, Ar); }) {}

// Brings the game up step by step and enters the start map. FALSE means that neither the start map
// nor the default map could be entered.
UBOOL UGameEngine::Init() {
  if (!Super::Init()) return FALSE;
  if (!PauseRule.IsActive()) {
    // The world counts as paused while a map change waits to be committed, so play does not run on
    // in the map that is about to go.
    PauseRule = UWorld::OnIsPaused.Add([this](const UWorld*, UBOOL& bPaused) {
      bPaused = bPaused || bShouldCommitPendingMapChange;
    });
  }
  // The client precedes the viewport because CreateViewportFrame asks it for a window.
  CreateClient();
  OnInitStep.Broadcast(this, GEINIT_ClientCreated);
  CreateAudioDevice();
  CreateGameViewport();
  if (GameViewport) {
    // With a viewport, the platform manager starts before the window is made and the online
    // subsystem after it. Without one, the online subsystem goes first.
    InitializePlatformManager();
    OnInitStep.Broadcast(this, GEINIT_CreatingViewportFrame);
    CreateViewportFrame();
    OnInitStep.Broadcast(this, GEINIT_ViewportFrameCreated);
    InitializeOnlineSubsystem();
  } else {
    InitializeOnlineSubsystem();
    InitializePlatformManager();
  }

  FURL DefaultURL;
  DefaultURL.LoadURLConfig(TEXT("DefaultPlayer"), GGameIni);
  const FString StartURL = ChooseStartURL();
  // The default player's URL is the base, so the options from the config hold unless the start URL
  // says otherwise.
  const FURL URL(&DefaultURL, *StartURL, TRAVEL_Partial);
  OnStartMapChosen.Broadcast(this, URL);
  FString Error;
  if (!BrowseStartMap(URL, Error)) {
    debugf(NAME_Warning, "Failed to enter %s: %s", *URL.String(), *Error);
    // The default map is the way back from a bad start map.
    const FURL Fallback(&DefaultURL, *FURL::UrlConfig.DefaultLocalMap, TRAVEL_Partial);
    FString FallbackError;
    // There is no second try when the start map is the default map, since it has just failed.
    if (URL.Map.Equals(Fallback.Map) || !BrowseStartMap(Fallback, FallbackError)) {
      // Keeps the reason the start map failed, which says more than the fallback's own error; that
      // one goes to the log.
      LastLoadMapError = Error;
      debugf(NAME_Warning, "Failed to enter the default map %s: %s", *Fallback.String(), *FallbackError);
      bInitialized = FALSE;
      OnInitStep.Broadcast(this, GEINIT_Initialized);
      return FALSE;
    }
  }
  LastLoadMapError.Empty();
  OnInitStep.Broadcast(this, GEINIT_Initialized);
  return TRUE;
}

// Wraps Browse in its two steps. The second is announced after a failure too, so a listener that
// began something at the first can end it.
UBOOL UGameEngine::BrowseStartMap(const FURL& URL, FString& Error) {
  OnInitStep.Broadcast(this, GEINIT_LoadingStartMap);
  const UBOOL bEntered = Browse(URL, Error);
  OnInitStep.Broadcast(this, GEINIT_StartMapLoaded);
  return bEntered;
}

void UGameEngine::InitExecChain() {
  Super::InitExecChain();
  // Placed before the engine's link, so the game sees a command first and may take one the engine
  // also knows.
  ExecChain.InsertBefore(FName(EXECLINK_Engine), FName(EXECLINK_Game), &GameCommandLink);
}

// The first word of the command line is the map unless it starts with a dash: "Town -log" starts
// Town, while "-log Town" starts the default map.
FString UGameEngine::ChooseStartURL() {
  const TCHAR* CmdLine = appCmdLine();
  const FString Token = CmdLine ? ParseToken(CmdLine, FALSE) : FString();
  if (!Token.IsEmpty() && Token[0] != '-') {
    OnDirectMapStart.Broadcast(this, Token);
    return Token;
  }
  return FURL::UrlConfig.DefaultLocalMap;
}

// Makes the configured platform client. Without one Client stays null, which the tick, viewport
// and release code test for, and the engine runs on.
void UGameEngine::CreateClient() {
  FString ClassName;
  if (!GConfig || !GConfig->GetString(TEXT("Engine.Engine"), TEXT("Client"), ClassName, GEngineIni) ||
      ClassName.IsEmpty()) {
    return;
  }
  UClass* ClientClass = UObject::StaticLoadClass(UClient::StaticClass(), nullptr, *ClassName, nullptr, LOAD_NoWarn);
  // An abstract class cannot be constructed, so it is refused like a missing one.
  if (!ClientClass || (ClientClass->ClassFlags & CLASS_Abstract)) {
    debugf(NAME_Warning, "Client '%s' is no client class; the engine runs without one", *ClassName);
    return;
  }
  Client = Cast<UClient>(StaticConstructObject(ClientClass, GetTransientPackage()));
  if (!Client) return;
  Client->AddToRoot();
  Client->Init();
}

// Makes the configured sound device once. Any failure leaves AudioDevice null and the game silent,
// but start-up goes on.
void UGameEngine::CreateAudioDevice() {
  FString ClassName;
  if (!bUseSound || AudioDevice || !GConfig ||
      !GConfig->GetString(TEXT("Engine.Engine"), TEXT("AudioDeviceClassName"), ClassName, GEngineIni) ||
      ClassName.IsEmpty()) {
    return;
  }
  UClass* DeviceClass =
      UObject::StaticLoadClass(UAkAudioDevice::StaticClass(), nullptr, *ClassName, nullptr, LOAD_NoWarn);
  if (!DeviceClass || (DeviceClass->ClassFlags & CLASS_Abstract)) {
    debugf(NAME_Warning, "AudioDeviceClassName '%s' is no audio device class; the engine runs without sound",
           *ClassName);
    return;
  }
  UAkAudioDevice* Device = Cast<UAkAudioDevice>(StaticConstructObject(DeviceClass, GetTransientPackage()));
  if (!Device) return;
  // The engine's device already while it starts: the banks it loads at start-up ask for it.
  AudioDevice = Device;
  if (!Device->Init()) {
    // Withdrawn again after a failed start, so that the tick and ReleaseAudioDevice do not work
    // with a dead device.
    AudioDevice = nullptr;
    debugf(NAME_Warning, "The sound engine did not start; the engine runs without sound");
    return;
  }
  Device->AddToRoot();
}

void UGameEngine::ReleaseAudioDevice() {
  if (!AudioDevice) return;
  // The device is shut down while it is still rooted and still the engine's device.
  AudioDevice->Teardown();
  AudioDevice->RemoveFromRoot();
  AudioDevice = nullptr;
}

void UGameEngine::ReleaseClient() {
  if (!Client) return;
  Client->Shutdown();
  Client->RemoveFromRoot();
  Client = nullptr;
}

// Makes the viewport client and its first player. GameViewport is set after Init succeeds, and a
// null value leads UGameEngine::Init along its path without a window.
UBOOL UGameEngine::CreateGameViewport() {
  UClass* ClientClass = UGameViewportClient::StaticClass();
  FString ClassName;
  if (GConfig && GConfig->GetString(TEXT("Engine.Engine"), TEXT("GameViewportClientClassName"), ClassName, GEngineIni) &&
      !ClassName.IsEmpty()) {
    UClass* Named = UObject::StaticLoadClass(UGameViewportClient::StaticClass(), nullptr, *ClassName, nullptr, LOAD_NoWarn);
    if (Named && !(Named->ClassFlags & CLASS_Abstract))
      ClientClass = Named;
    else
      debugf(NAME_Warning, "GameViewportClientClassName '%s' is not a game viewport client; using %s", *ClassName,
             *ClientClass->GetName());
  }
  // This local hides the engine's Client member, which is the platform client and a different
  // object.
  UGameViewportClient* Client = Cast<UGameViewportClient>(StaticConstructObject(ClientClass, GetTransientPackage()));
  if (!Client) return FALSE;
  Client->AddToRoot();
  FString Error;
  if (!Client->Init(Error)) {
    debugf(NAME_Warning, "The game viewport could not start: %s", *Error);
    // Gives up the root, so the failed viewport client can be collected.
    Client->RemoveFromRoot();
    return FALSE;
  }
  GameViewport = Client;
  // The first player joins the game with each map's begin play.
  if (!Client->CreatePlayer(0, Error, FALSE)) debugf(NAME_Warning, "No local player: %s", *Error);
  return TRUE;
}

void UGameEngine::CreateViewportFrame() {
  // These values stand when no hook chooses a size and the config lacks a key.
  INT SizeX = 1280, SizeY = 720;
  if (!OnChooseViewportFrameSize.BroadcastUntilHandled(this, SizeX, SizeY) && GConfig) {
    GConfig->GetInt(TEXT("SystemSettings"), TEXT("ResX"), SizeX, GEngineIni);
    GConfig->GetInt(TEXT("SystemSettings"), TEXT("ResY"), SizeY, GEngineIni);
  }
  // One bad side replaces both, so a width of 1920 with a height of 0 becomes 1280 by 720.
  if (SizeX <= 0 || SizeY <= 0) {
    SizeX = 1280;
    SizeY = 720;
  }
  // The window driver's client puts the game's viewport on its window; else it is headless.
  OwnedViewportFrame = Client ? Client->CreateGameViewport(GameViewport, TEXT(""), (UINT)SizeX, (UINT)SizeY) : nullptr;
  // Remembers who made the frame, because ReleaseGameViewport has to return it to the client or
  // delete it accordingly.
  bViewportFrameFromClient = OwnedViewportFrame != nullptr;
  if (!OwnedViewportFrame) {
    OwnedViewportFrame = new FViewport(GameViewport);
    OwnedViewportFrame->Resize((UINT)SizeX, (UINT)SizeY, FALSE);
  }
  GameViewportFrame = OwnedViewportFrame;
  GameViewport->SetViewport(OwnedViewportFrame);
}

// Undoes CreateViewportFrame and CreateGameViewport. It can run twice, from PreExit and again from
// BeginDestroy, because everything it releases is nulled.
void UGameEngine::ReleaseGameViewport() {
  if (GameViewport) {
    // The viewport client lets go of the frame before the frame is destroyed below.
    GameViewport->SetViewport(nullptr);
    GameViewport->RemoveFromRoot();
    GameViewport = nullptr;
  }
  if (GameViewportFrame == OwnedViewportFrame) GameViewportFrame = nullptr;
  // A frame made by the client is closed by it, so this must run before ReleaseClient.
  if (bViewportFrameFromClient && Client) {
    Client->CloseViewport(OwnedViewportFrame);
  } else {
    delete OwnedViewportFrame;
  }
  OwnedViewportFrame = nullptr;
  bViewportFrameFromClient = FALSE;
}

// Takes the game down from the top: what uses the world stops first, then the world goes, then
// viewport, sound and client. The base class runs last because it clears GEngine.
void UGameEngine::PreExit() {
  ExitPlatformManager();
  StopDemo();
  CancelPendingMapChange();
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  if (GWorld) GWorld->CleanupWorld();
  GWorld = nullptr;
  ReleaseGameViewport();
  ReleaseAudioDevice();
  ReleaseClient();
  PauseRule.Reset();
  Super::PreExit();
}

// One frame of the game. The order matters: input first, then map changes and loading, then the
// world, and drawing last, so the picture shows the state this frame produced.
void UGameEngine::Tick(FLOAT DeltaSeconds) {
  if (DeltaSeconds < 0.f) appErrorf(TEXT("Negative delta time!"));
  UpdateSmoothedFrameRate(DeltaSeconds);
  TickClient(DeltaSeconds);
  // The frame's input is in: sticks become directions before anything reads them.
  if (GameViewport) GameViewport->UpdateDirectionalInput();
  // Travel goes before the pending map change. Loading a map cancels that change, so the next step
  // then has nothing left to commit.
  TickPendingTravel();
  TickPendingMapChange();
  TickAfterTravel(DeltaSeconds);
  TickAsyncLoading(DeltaSeconds);
  TickLevelStreaming(DeltaSeconds);
  // Runs before the world, so played records reach their receivers ahead of the actors' tick.
  // While recording, what the world writes in this tick goes out with a later frame.
  if (DemoRecDriver) DemoRecDriver->TickDemo(DeltaSeconds);
  TickWorld(DeltaSeconds);
  TickMeshViewDistances();
  TickGameViewport(DeltaSeconds);
  if (AudioDevice) AudioDevice->Update(DeltaSeconds);
  GFullScreenMovie->Tick(DeltaSeconds);
  RedrawViewports();
}

void UGameEngine::TickClient(FLOAT DeltaSeconds) {
  if (Client) Client->Tick(DeltaSeconds);
}

// Carries out the travel that SetClientTravel noted. A failed one is logged and not repeated.
void UGameEngine::TickPendingTravel() {
  if (TravelURL.IsEmpty()) return;
  // Built on LastURL, so a partial travel can keep parts of the current URL.
  const FURL URL(&LastURL, *TravelURL, (ETravelType)TravelType);
  // Cleared before Browse, so a travel requested during the load is kept for the next tick and a
  // failed one is not tried again.
  TravelURL.Empty();
  FString Error;
  if (!Browse(URL, Error)) {
    LastLoadMapError = Error;
    debugf(NAME_Warning, "Travel to %s failed: %s", *URL.String(), *Error);
  }
}

void UGameEngine::TickPendingMapChange() {
  if (!bShouldCommitPendingMapChange) return;
  // The change was cancelled in the meantime. Dropping the flag also lifts the pause that depends
  // on it.
  if (!IsPreparingMapChange()) {
    bShouldCommitPendingMapChange = FALSE;
    return;
  }
  // A failed change goes to CommitMapChange as well, which clears it away and keeps the reason for
  // the message below. Otherwise the game would stay paused for good.
  if (IsReadyForMapChange() || bPendingMapChangeFailed) {
    bShouldCommitPendingMapChange = FALSE;
    if (!CommitMapChange())
      debugf(NAME_Warning, "Map change failed: %s", *PendingMapChangeFailureDescription);
  }
}

void UGameEngine::TickAfterTravel(FLOAT DeltaSeconds) { OnTickAfterTravel.Broadcast(this, DeltaSeconds); }

void UGameEngine::TickAsyncLoading(FLOAT /*DeltaSeconds*/) { FAsyncPackageLoader::Get().ProcessAsyncLoading(); }

void UGameEngine::TickLevelStreaming(FLOAT /*DeltaSeconds*/) {
  // The view locations are handed over by address and used by the map loading code too, so all
  // updates work with the same ones.
  if (GWorld) ULevelStreaming::UpdateLevelStreaming(GWorld, &StreamingViewLocations);
}

void UGameEngine::TickWorld(FLOAT DeltaSeconds) {
  if (GWorld) GWorld->Tick(LEVELTICK_All, DeltaSeconds);
}

// Measures view distances from the first local player alone; the other players do not count here.
// Without a world, a player or a view point, this frame is left out.
void UGameEngine::TickMeshViewDistances() {
  if (!GWorld || !GameViewport || GameViewport->GamePlayers.Num() == 0 || !GameViewport->GamePlayers[0]) return;
  const ULocalPlayer* Player = GameViewport->GamePlayers[0];
  FTPOV View;
  if (!Player->GetViewPoint(View)) return;
  // The shape of the player's view as last drawn; a wide screen before the first frame.
  const FIntRect& Rect = Player->LastViewRect;
  const INT Width = Rect.Max.X - Rect.Min.X, Height = Rect.Max.Y - Rect.Min.Y;
  // Falls back to 16 by 9 while the rectangle is empty, which also avoids a division by zero.
  const FLOAT Aspect = Width > 0 && Height > 0 ? (FLOAT)Width / (FLOAT)Height : 16.f / 9.f;
  UpdateSkeletalMeshViewDistances(GWorld, View.Location, View.Rotation, View.FOV, Aspect);
}

void UGameEngine::TickGameViewport(FLOAT DeltaSeconds) {
  if (GameViewport) GameViewport->Tick(DeltaSeconds);
}

void UGameEngine::RedrawViewports() {
  if (!IsGameViewportDrawing()) return;
  if (GameViewportFrame && GameViewportFrame->GetClient()) GameViewportFrame->Draw();
}

// Handles travel, map change and demo commands. It stands ahead of ExecEngineCommand in the chain,
// and FALSE passes the line on to the next link.
UBOOL UGameEngine::ExecGameCommand(const TCHAR* Cmd, FOutputDevice& Ar) {
  const TCHAR* Str = Cmd;
  const UBOOL bOpen = ParseCommand(&Str, TEXT("OPEN"));
  if (bOpen || ParseCommand(&Str, TEXT("START"))) {
    while (*Str == ' ' || *Str == '\t') ++Str;
    if (!*Str) {
      Ar.Log(TEXT("Travel needs a URL"));
      return TRUE;
    }
    // Only notes the travel; TickPendingTravel loads the map on a later tick, outside the command.
    // OPEN builds on the last URL and START begins afresh.
    SetClientTravel(Str, bOpen ? TRAVEL_Partial : TRAVEL_Absolute);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("PREPAREMAPCHANGE"))) {
    TArray<FName> Levels;
    // The rest of the line is a list of levels. Order counts, since the first one gives the world
    // its settings when the change is committed.
    for (FString Token = ParseToken(Str, FALSE); !Token.IsEmpty(); Token = ParseToken(Str, FALSE)) {
      // A typed level name that no name can hold names no level.
      if (!FName::IsValidNameText(*Token)) {
        Ar.Logf("Map change not prepared: no level is named %.64s...", *Token);
        return TRUE;
      }
      Levels.AddItem(FName(*Token));
    }
    if (!PrepareMapChange(Levels)) Ar.Logf("Map change not prepared: %s", *PendingMapChangeFailureDescription);
    return TRUE;
  }
  const UBOOL bRecord = ParseCommand(&Str, TEXT("DEMOREC"));
  if (bRecord || ParseCommand(&Str, TEXT("DEMOPLAY"))) {
    const FString Name = ParseToken(Str, FALSE);
    if (Name.IsEmpty()) {
      Ar.Log(bRecord ? TEXT("DEMOREC needs a demo name") : TEXT("DEMOPLAY needs a demo name"));
      return TRUE;
    }
    FString Error;
    // The name is read as a URL, so playback switches can follow it: "DEMOPLAY test?timedemo"
    // plays test with the timedemo option.
    if (!StartDemo(FURL(nullptr, *Name, TRAVEL_Absolute), bRecord, Error)) Ar.Logf("Demo not started: %s", *Error);
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("DEMOSTOP"))) {
    StopDemo();
    return TRUE;
  }
  if (ParseCommand(&Str, TEXT("COMMITMAPCHANGE"))) {
    if (!IsPreparingMapChange()) Ar.Log(TEXT("No map change is being prepared"));
    else ConditionalCommitMapChange();
    return TRUE;
  }
  return FALSE;
}

// Records or plays a demo with the configured driver class, or the standard one if that does not
// load. A running demo is stopped first, even if the new one then fails to start.
UBOOL UGameEngine::StartDemo(const FURL& URL, UBOOL bRecord, FString& Error) {
  StopDemo();
  UClass* DriverClass = UDemoRecDriver::StaticClass();
  FString ClassName;
  if (GConfig && GConfig->GetString(TEXT("Engine.Engine"), TEXT("DemoRecordingDevice"), ClassName, GEngineIni) &&
      !ClassName.IsEmpty()) {
    if (UClass* Named = UObject::StaticLoadClass(UDemoRecDriver::StaticClass(), nullptr, *ClassName, nullptr, LOAD_NoWarn))
      DriverClass = Named;
    else
      debugf(NAME_Warning, "DemoRecordingDevice '%s' is not a demo driver; using %s", *ClassName, *DriverClass->GetName());
  }
  UDemoRecDriver* Driver = Cast<UDemoRecDriver>(StaticConstructObject(DriverClass, GetTransientPackage()));
  if (!Driver) {
    Error = TEXT("The demo driver could not be made");
    return FALSE;
  }
  const UBOOL bStarted = bRecord ? Driver->InitListen(URL, Error) : Driver->InitConnect(URL, Error);
  if (!bStarted) {
    // Closes whatever the failed start had opened. DemoRecDriver was not set yet, so the receivers
    // hear nothing of it.
    Driver->StopDemo();
    return FALSE;
  }
  // Set before the receivers are told, because FDemoRecChannels finds the recording through this
  // pointer. A receiver can thus write its first records in OnDemoStarted.
  DemoRecDriver = Driver;
  FDemoRecChannels::NotifyDemoStarted();
  return TRUE;
}

void UGameEngine::StopDemo() {
  if (!DemoRecDriver) return;
  DemoRecDriver->StopDemo();
  // Cleared before the receivers are told, so a record written in OnDemoStopped finds no recording
  // and is dropped.
  DemoRecDriver = nullptr;
  FDemoRecChannels::NotifyDemoStopped();
}

// ------------------------------------------------------------------------------------------------
// Map loading.

void UGameEngine::SetClientTravel(const TCHAR* NextURL, ETravelType InTravelType) {
  // A later request replaces one that has not been carried out yet, and null or empty text
  // withdraws it.
  TravelURL = NextURL ? NextURL : TEXT("");
  TravelType = (BYTE)InTravelType;
}

// Takes a setting out of both the current URL and the config, so it does not come back with the
// next travel. An empty key is refused, as each option would start with it.
void UGameEngine::RemoveURLConfig(const TCHAR* Key, const TCHAR* Section) {
  const FString Prefix(Key ? Key : TEXT(""));
  if (Prefix.IsEmpty()) return;
  // Runs backwards because removing an entry moves the later ones down.
  for (INT i = LastURL.Op.Num() - 1; i >= 0; --i) {
    if (LastURL.Op[i].StartsWith(*Prefix)) LastURL.Op.Remove(i);
  }
  if (GConfig) GConfig->RemoveKey(Section, *Prefix, GGameIni);
}

// Checks the URL before anything is touched: an invalid or network address fails here, and the
// world in play stays as it is.
UBOOL UGameEngine::Browse(const FURL& URL, FString& Error) {
  Error.Empty();
  if (!URL.Valid) {
    Error = FString::Printf("Invalid URL: %s", *URL.String());
    return FALSE;
  }
  if (!URL.IsLocalInternal()) {
    Error = FString::Printf("Network play is not available: %s", *URL.String());
    return FALSE;
  }
  return LoadMap(URL, nullptr, Error);
}

// Replaces the world with the one of the named map. The stages are separate methods called in a
// fixed order, and Error is filled when the result is FALSE.
UBOOL UGameEngine::LoadMap(const FURL& URL, UPendingLevel* /*Pending*/, FString& Error) {
  Error.Empty();
  // Announced before the checks, so a listener also hears of loads that then fail.
  OnLoadMap.Broadcast(this, URL);
  LoadMapPrepare(URL);
  if (!URL.Valid || URL.Map.IsEmpty()) {
    Error = FString::Printf("Invalid URL: %s", *URL.String());
    return FALSE;
  }
  // A map that does not exist leaves the world that is in play.
  if (!FContentRegistry::Get().PackageFileExists(*URL.Map)) {
    Error = FString::Printf("Map not found: %s", *URL.Map);
    return FALSE;
  }
  const UBOOL bMoviePlaying = LoadMapStartMovie(URL);
  // The point of no return: the old world is gone after this, and a failure below leaves the game
  // without a world.
  LoadMapCleanupWorld(URL);
  UPackage* MapPackage = LoadMapLoadPackage(URL, Error);
  UWorld* World = MapPackage ? LoadMapCreateWorld(MapPackage, URL, Error) : nullptr;
  if (!World) {
    // Only a movie that this load started is stopped.
    if (bMoviePlaying) StopMovie();
    LastLoadMapError = Error;
    return FALSE;
  }
  LoadMapBeginPlay(World, URL);
  LoadMapFinish(World, URL);
  if (bMoviePlaying) StopMovie();
  LastLoadMapError.Empty();
  return TRUE;
}

void UGameEngine::LoadMapPrepare(const FURL& URL) { debugf("LoadMap: %s", *URL.String()); }

UBOOL UGameEngine::LoadMapStartMovie(const FURL& URL) {
  FString MovieName;
  OnChooseLoadMapMovie.Broadcast(this, URL, MovieName);
  return PlayLoadMapMovie(*MovieName);
}

void UGameEngine::LoadMapCleanupWorld(const FURL& /*URL*/) {
  // Everything that works on the old world or loads for it stops before the world itself goes.
  StopDemo();
  CancelPendingMapChange();
  FAsyncPackageLoader::Get().CancelAsyncLoading();
  if (UWorld* OldWorld = GWorld) {
    OldWorld->CleanupWorld();
    GWorld = nullptr;
  }
  // The players' controllers belonged to the old world.
  if (GameViewport) {
    for (ULocalPlayer* Player : GameViewport->GamePlayers) {
      // The controllers go with the old world, and a player that kept its pointer would hold a
      // dead actor until it joins the new map.
      if (Player) Player->Actor = nullptr;
    }
  }
  // Collects after the references are dropped and before the new package loads, so the old map
  // need not share memory with the new one.
  CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS);
}

UPackage* UGameEngine::LoadMapLoadPackage(const FURL& URL, FString& Error) {
  UPackage* Package = UObject::LoadPackage(nullptr, *URL.Map, LOAD_None);
  if (!Package) Error = FString::Printf("Failed to load package '%s'", *URL.Map);
  return Package;
}

UWorld* UGameEngine::LoadMapCreateWorld(UPackage* MapPackage, const FURL& URL, FString& Error) {
  UWorld* World = UWorld::CreateNew(*MapPackage->GetName(), FALSE);
  if (!World) {
    Error = FString::Printf("Failed to create the world of '%s'", *MapPackage->GetName());
    return nullptr;
  }
  // The actors are in the level before the hook is told. GWorld is not set yet at this point, so
  // listeners must use the world they are given.
  PopulateLevel(World, World->PersistentLevel);
  OnLoadMapWorldCreated.Broadcast(this, World, URL);
  return World;
}

// Makes the world current and starts play. The order is game, begin play, streamed levels,
// players, so a player joins a world that is already running.
void UGameEngine::LoadMapBeginPlay(UWorld* World, const FURL& URL) {
  GWorld = World;
  LastURL = URL;
  FString Options;
  // Joins the options back into one string, so "a=1" and "b" become "?a=1?b".
  for (const FString& Option : URL.Op) Options += FString(TEXT("?")) + Option;
  FString GameError;
  // A map without a game is logged and still played.
  if (!AGameInfo::SpawnGameInfo(World, Options, GameError, URL.Map, URL.Portal))
    debugf(NAME_Warning, "No game for %s: %s", *URL.Map, *GameError);
  World->BeginPlay();
  // The levels the map streams in from the start (blocking ones are in before the first frame).
  ULevelStreaming::UpdateLevelStreaming(World, &StreamingViewLocations);
  LoadMapSpawnPlayActors(URL);
}

void UGameEngine::LoadMapSpawnPlayActors(const FURL& URL) {
  if (!GameViewport) return;
  const FString Text = URL.String();
  for (ULocalPlayer* Player : GameViewport->GamePlayers) {
    if (!Player) continue;
    FString Error;
    // A player who cannot join does not hold up the others or fail the load.
    if (!Player->SpawnPlayActor(Text, Error)) debugf(NAME_Warning, "A local player could not join %s: %s", *URL.Map, *Error);
  }
}

void UGameEngine::LoadMapFinish(UWorld* World, const FURL& URL) { OnLoadMapFinished.Broadcast(this, World, URL); }

// ------------------------------------------------------------------------------------------------
// Seamless map changes.

void UGameEngine::PrepareMapChangeNotify(const TArray<FName>& /*LevelNames*/) {}

// Starts loading the levels of the next map while the current one plays on. IsReadyForMapChange
// tells when they are in, and CommitMapChange swaps them in.
UBOOL UGameEngine::PrepareMapChange(const TArray<FName>& LevelNames) {
  if (IsPreparingMapChange()) {
    PendingMapChangeFailureDescription = TEXT("Current map change still in progress");
    return FALSE;
  }
  OnPrepareMapChange.Broadcast(this, LevelNames);
  PrepareMapChangeNotify(LevelNames);
  PendingMapChangeFailureDescription.Empty();
  if (LevelNames.Num() == 0) {
    PendingMapChangeFailureDescription = TEXT("No levels were named for the map change");
    return FALSE;
  }
  // Each name is checked before any loading state changes, so one bad name leaves no half-started
  // change behind.
  for (const FName& Name : LevelNames) {
    if (Name.IsNone() || !UObject::IsValidObjectName(*Name.ToString()) ||
        !FContentRegistry::Get().PackageFileExists(*Name.ToString())) {
      PendingMapChangeFailureDescription = FString::Printf("Couldn't find package for level '%s'", *Name.ToString());
      return FALSE;
    }
  }
  LevelsToLoadForPendingMapChange = LevelNames;
  LoadedLevelsForPendingMapChange.Empty();
  // One empty slot per level, in the order of the names. A slot is filled when its load finishes,
  // whatever order the loads finish in.
  for (INT i = 0; i < LevelNames.Num(); ++i) LoadedLevelsForPendingMapChange.AddItem(nullptr);
  bPendingMapChangeFailed = FALSE;
  // Marks the callbacks of this change. If it is number 5 and a cancel raises the count to 6, a
  // late callback still carries 5 and is ignored.
  const INT Generation = ++MapChangeGeneration;
  for (INT i = 0; i < LevelNames.Num(); ++i) {
    // A level's localised package comes first when there is one.
    const FString LocName = LevelNames[i].ToString() + TEXT("_LOC");
    // Loaded without a callback, so readiness does not depend on the localised package.
    if (FContentRegistry::Get().PackageFileExists(*LocName)) LoadPackageAsync(FName(*LocName));
    LoadPackageAsync(LevelNames[i], [this, i, Generation](FName PackageName, UPackage* Package) {
      if (Generation != MapChangeGeneration || i >= LoadedLevelsForPendingMapChange.Num()) return;
      if (!Package) {
        // One missing level fails the whole change, though the other loads run on.
        // TickPendingMapChange or a direct commit then clears it away.
        bPendingMapChangeFailed = TRUE;
        PendingMapChangeFailureDescription =
            FString::Printf("Failed to load package '%s'", *PackageName.ToString());
        return;
      }
      LoadedLevelsForPendingMapChange[i] = FindOrCreatePackageLevel(Package);
    });
  }
  return TRUE;
}

// Ready means that each slot holds its level. A failed change is not ready and does not become so.
UBOOL UGameEngine::IsReadyForMapChange() const {
  if (!IsPreparingMapChange() || bPendingMapChangeFailed) return FALSE;
  for (ULevel* Level : LoadedLevelsForPendingMapChange) {
    if (!Level) return FALSE;
  }
  return TRUE;
}

// Drops the prepared change. The new generation number makes loads still under way harmless when
// they call back, so they need not be stopped here.
void UGameEngine::CancelPendingMapChange() {
  ++MapChangeGeneration;
  LevelsToLoadForPendingMapChange.Empty();
  LoadedLevelsForPendingMapChange.Empty();
  bShouldCommitPendingMapChange = FALSE;
  bPendingMapChangeFailed = FALSE;
}

// Carries the new map's settings over to the world's own info, which stays because the persistent
// level does. A null or identical info changes nothing.
void UGameEngine::CommitMapChangeCopyWorldInfo(AWorldInfo* CurrentInfo, AWorldInfo* NewInfo) {
  if (!CurrentInfo || !NewInfo || CurrentInfo == NewInfo) return;
  CurrentInfo->Title = NewInfo->Title;
  CurrentInfo->DefaultGravityZ = NewInfo->DefaultGravityZ;
  CurrentInfo->WorldGravityZ = NewInfo->WorldGravityZ;
  CurrentInfo->KillZ = NewInfo->KillZ;
  // The new map's own streaming levels stream from the world's list.
  for (ULevelStreaming* Streaming : NewInfo->StreamingLevels) {
    // Added only if missing, so an entry is not streamed twice.
    if (Streaming && !CurrentInfo->StreamingLevels.ContainsItem(Streaming)) CurrentInfo->StreamingLevels.AddItem(Streaming);
  }
  OnCommitMapChangeCopyWorldInfo.Broadcast(this, CurrentInfo, NewInfo);
}

// Swaps the prepared levels into the running world while the persistent level stays. FALSE leaves
// the old map in play, with the reason in PendingMapChangeFailureDescription.
UBOOL UGameEngine::CommitMapChange(UBOOL /*bShouldSkipLevelStartupEvent*/, UBOOL /*bShouldSkipLevelBeginningEvent*/) {
  if (!IsPreparingMapChange()) {
    PendingMapChangeFailureDescription = TEXT("No map change is being prepared");
    return FALSE;
  }
  if (bPendingMapChangeFailed) {
    const FString Why = PendingMapChangeFailureDescription;
    // A failed change is cleared away, so that another can be prepared.
    CancelPendingMapChange();
    PendingMapChangeFailureDescription = Why;
    return FALSE;
  }
  // Unlike a failure, a change that is still loading stays pending and can be committed later.
  if (!IsReadyForMapChange()) {
    PendingMapChangeFailureDescription = TEXT("Map change is not ready yet");
    return FALSE;
  }
  UWorld* World = GWorld;
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  if (!Info) {
    CancelPendingMapChange();
    PendingMapChangeFailureDescription = TEXT("No world to change the map of");
    return FALSE;
  }
  bShouldCommitPendingMapChange = FALSE;
  // The map that goes is the one the last change committed, else the world's own.
  AGameInfo* Game = Info->Game && !Info->Game->IsPendingKill() ? Info->Game : nullptr;
  if (Game) {
    FString PreviousMapName;
    if (!Info->CommittedPersistentLevelName.IsNone()) PreviousMapName = Info->CommittedPersistentLevelName.ToString();
    else if (World->PersistentLevel) PreviousMapName = World->PersistentLevel->GetOutermost()->GetName();
    const FString NextMapName =
        LevelsToLoadForPendingMapChange.Num() > 0 ? LevelsToLoadForPendingMapChange[0].ToString() : FString();
    // The game hears of the change before the players' controllers do, and both while the old
    // levels are still in the world.
    Game->PreCommitMapChange(PreviousMapName, NextMapName);
  }
  // A copy: a controller's hook may change the world's list.
  const TArray<AController*> Controllers = AController::GetControllerList(World);
  for (AController* Controller : Controllers) {
    if (APlayerController* Player = Cast<APlayerController>(Controller); Player && !Player->IsPendingKill()) {
      Player->PreCommitMapChange();
    }
  }

  // The old map's levels leave; only the persistent level stays.
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (!Streaming) continue;
    // Removed through its entry first, then forgotten, so no entry keeps an old level alive.
    if (Streaming->LoadedLevel && World->ContainsLevel(Streaming->LoadedLevel)) World->RemoveLevel(Streaming->LoadedLevel);
    Streaming->LoadedLevel = nullptr;
    Streaming->bIsVisible = 0;
  }
  Info->StreamingLevels.Empty();
  // Takes out the levels that no streaming entry had, going backwards because a removal shortens
  // the list.
  for (INT i = World->Levels.Num() - 1; i >= 0; --i) {
    if (World->Levels[i] != World->PersistentLevel) World->RemoveLevel(World->Levels[i]);
  }

  // The new ones come in as the map's own levels.
  const TArray<FName> Names = LevelsToLoadForPendingMapChange;
  const TArray<ULevel*> Levels = LoadedLevelsForPendingMapChange;
  LevelsToLoadForPendingMapChange.Empty();
  LoadedLevelsForPendingMapChange.Empty();
  ++MapChangeGeneration;
  AWorldInfo* NewInfo = nullptr;
  for (INT i = 0; i < Levels.Num(); ++i) {
    // The world info's streaming list now refers to the level, which takes over from the emptied
    // slots in keeping it from garbage collection.
    ULevelStreamingPersistent* Streaming = ConstructObject<ULevelStreamingPersistent>(Info);
    Streaming->PackageName = Names[i];
    Streaming->LoadedLevel = Levels[i];
    Info->StreamingLevels.AddItem(Streaming);
    // A level that already belongs to a world is not added again.
    if (!Levels[i]->GetOwningWorld()) {
      World->AddLevel(Levels[i]);
      // A level without a world info has not been populated yet; one that has it keeps its actors.
      if (!Levels[i]->WorldInfo) PopulateLevel(World, Levels[i]);
    }
    Streaming->bIsVisible = World->ContainsLevel(Levels[i]) ? 1 : 0;
    // The first named level stands for the map, so its info supplies the settings copied below.
    if (i == 0) NewInfo = Levels[i]->WorldInfo;
  }
  // Remembered so that the next change can report this map as the one that goes.
  if (Names.Num() > 0) Info->CommittedPersistentLevelName = Names[0];
  CommitMapChangeCopyWorldInfo(Info, NewInfo);
  // The list is fetched again, since controllers may have come or gone with the levels.
  for (AController* Controller : TArray<AController*>(AController::GetControllerList(World))) {
    if (APlayerController* Player = Cast<APlayerController>(Controller); Player && !Player->IsPendingKill()) {
      Player->PostCommitMapChange();
    }
  }
  // Checked once more because the hooks above may have destroyed the game.
  if (Game && !Game->IsPendingKill()) Game->PostCommitMapChange();
  // Starts on the streaming levels just copied from the new map's info.
  ULevelStreaming::UpdateLevelStreaming(World, &StreamingViewLocations);
  // Comes last, when nothing in the world refers to the old levels any more and their memory can
  // be freed.
  CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS);
  return TRUE;
}

// Until the commit, the loaded levels belong to no world and only these slots refer to them, so a
// collection in between would take them.
void UGameEngine::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (GameViewport) ObjectArray.AddItem(GameViewport);
  for (ULevel* Level : LoadedLevelsForPendingMapChange) {
    if (Level) ObjectArray.AddItem(Level);
  }
}

// Repeats the clean-up for an engine destroyed without PreExit. After PreExit the pointers are
// already null and these calls have nothing to do.
void UGameEngine::BeginDestroy() {
  // The loads of a prepared change call back into this object.
  if (IsPreparingMapChange()) {
    CancelPendingMapChange();
    FAsyncPackageLoader::Get().CancelAsyncLoading();
  }
  // Only the current engine may take the world down. This has to be tested before the base class
  // clears GEngine.
  if (GWorld && !GWorld->IsPendingKill() && GEngine == this) {
    GWorld->CleanupWorld();
    GWorld = nullptr;
  }
  PauseRule.Reset();
  // Same order as in PreExit: the frame may belong to the client, so the viewport goes first.
  ReleaseGameViewport();
  ReleaseAudioDevice();
  ReleaseClient();
  Super::BeginDestroy();
}
