/*
 * Ties the life of the navigation kit to engine objects. A context made on first use starts the
 * kit and its engine; each navigation world then creates a kit world when it is loaded, fills it
 * with databases, timed tasks and services, updates it in TickNavigation and destroys it in
 * BeginDestroy. Handles, navigation worlds and services hold plain pointers to kit objects, so
 * teardown has to clear these as well. ListenToEngineConsole hooks the console, the timing display
 * and the shutdown into the engine.
 */
#include "KynapseEngine.h"

#include "KyNavigation.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseBridges.h"
#include "KynapseDebugDraw.h"
#include "KynapseExecHandler.h"
#include "KynapseHandles.h"
#include "KynapseWorldServices.h"
#include "StatsOverlay.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnContentRegistry.h"
#include "UnCoreGlobals.h"
#include "UnCString.h"
#include "UnEngine.h"
#include "UnMaterial.h"
#include "UnPackage.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WinWindow.h"

IMPLEMENT_CLASS(UKynapseObject) {}

IMPLEMENT_CLASS(UKynapsePathdataFamily) {
  PROPERTY(Radius, CPF_Edit);
  PROPERTY(Height, CPF_Edit);
  PROPERTY(LPFContexts, CPF_Edit);
  // Drawing of the family's navigation mesh.
  PROPERTY_BOOL(bInvertColor, CPF_Edit);
  PROPERTY(FamilyColor, CPF_Edit);
  PROPERTY(FamilyMaterial, CPF_Edit);
}

IMPLEMENT_CLASS(UKynapseWorld) {
  PROPERTY_INT(TimeSlicingTaskCapacity, CPF_Edit);
  PROPERTY_INT(TimeSlicingSlotCount, CPF_Edit);
  PROPERTY(TimeSlicingBudget, CPF_Edit);
  PROPERTY(ComputePathMaxTime, CPF_Edit);
  PROPERTY(FollowPathMaxTime, CPF_Edit);
  PROPERTY_BOOL(bComputeConnectivity, CPF_Edit);
  PROPERTY_BOOL(bRaiseKitParameter, CPF_Edit);
  PROPERTY_BOOL(bDatabasesUseObstacles, CPF_Edit);
  PROPERTY(PathdataFamilies, CPF_Edit);
  PROPERTY(Services, CPF_Edit);
  PROPERTY(AgentTypes, CPF_Edit);
}


INT UKynapseWorld::LoadedWorldCount = 0;

// -- Conversions ------------------------------------------------------------------------------

FVector KyEngineToKitDirection(const FVector& _Engine) {
  const FVector Kit = KyEngineToKit(_Engine);
  // The result has unit length whatever the input's length was. A zero vector has no direction and
  // goes back as it is.
  return Kit.SizeSquared() > 0.f ? Kit.SafeNormal() : Kit;
}

FVector KyKitToEngineDirection(const FVector& _Kit) {
  const FVector Engine = KyKitToEngine(_Kit);
  // Same rule as in the other direction: unit length, or zero for zero.
  return Engine.SizeSquared() > 0.f ? Engine.SafeNormal() : Engine;
}

// -- The kit context --------------------------------------------------------------------------

namespace {
KynapseContext* GContext = nullptr;
UBOOL GKitInitialized = FALSE;
}  // namespace

// Made on first use; the context owns it and ShutdownKynapse deletes it.
KynapseExecHandler& KynapseContext::GetExecHandler() {
  if (!mExecHandler) mExecHandler = new KynapseExecHandler;
  return *mExecHandler;
}

KynapseContext& GetKynapseContext() {
  if (!GContext) GContext = new KynapseContext;
  if (!GKitInitialized) {
    // Set before the start, so a call that comes back here while the kit is starting returns at
    // once and does not start it again.
    GKitInitialized = TRUE;
    StartKitWithBridges();
    GContext->mKitEngine = Ky::Engine::Create();
  }
  return *GContext;
}

UBOOL IsKynapseInitialized() { return GKitInitialized; }

void ShutdownKynapse() {
  DestroyKynapseDebugDrawState();
  if (GContext) {
    delete GContext->mExecHandler;
    GContext->mExecHandler = nullptr;
    if (GContext->mKitEngine) {
      // The kit engine takes its worlds with it: the handles, the navigation worlds and their
      // services let go of what is in them first.
      const std::vector<Ky::World*> KitWorlds = GContext->mKitEngine->GetWorlds();
      for (Ky::World* KitWorld : KitWorlds) DropKynapseHandleObjects(KitWorld);
      // Covers every navigation world object, not just the current one. When their BeginDestroy
      // comes later, DestroyKitWorld finds a null pointer and does nothing.
      for (TObjectIterator<UKynapseWorld> It; It; ++It) It->ForgetKitWorld();
      delete GContext->mKitEngine;
      GContext->mKitEngine = nullptr;
    }
  }
  // Comes after the kit engine is deleted, so that deletion still runs with the kit and its
  // bridges up.
  if (GKitInitialized) StopKitAndBridges();
  delete GContext;
  GContext = nullptr;
  // With the context and this flag reset, the next GetKynapseContext starts the kit afresh.
  GKitInitialized = FALSE;
}

// A null argument means GWorld. A missing world, world info or navigation world gives null, so
// callers need to test only the result.
UKynapseWorld* GetCurrentKynapseWorld(UWorld* _World) {
  UWorld* World = _World ? _World : GWorld;
  AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  return Info ? Cast<UKynapseWorld>(Info->KynapseWorld) : nullptr;
}

// -- The navigation world ---------------------------------------------------------------------

Ky::World* UKynapseWorld::GetKitWorld() const { return static_cast<Ky::World*>(mKitObject); }

void UKynapseWorld::PostLoad() {
  GetKynapseContext();
  ++LoadedWorldCount;
  Super::PostLoad();
  // Reads the families, services and time settings of this object, so it waits until the base
  // class has finished loading.
  CreateKitWorld();
}

void UKynapseWorld::BeginDestroy() {
  DestroyKitWorld();
  Super::BeginDestroy();
}

namespace {
// None entries do not count: an array filled with None is as good as empty.
UBOOL HasAnyFamily(const TArray<UKynapsePathdataFamily*>& _Families) {
  for (UKynapsePathdataFamily* Family : _Families) {
    if (Family) return TRUE;
  }
  return FALSE;
}
}  // namespace

void UKynapseWorld::PreSave() {
  Super::PreSave();
  // The message is for the editor only, and it does not stop the save.
  if (!GIsEditor || HasAnyFamily(PathdataFamilies)) return;
  const FString PackageName = GetOutermost()->GetName();
  FString FileName = PackageName;
  // Without a file cache the message names the package in place of its file.
  if (GPackageFileCache) GPackageFileCache->FindPackageFile(*PackageName, FileName);
  const FString Message = FString::Printf(
      TEXT("The package you are saving [%s] is invalid. No PathDataFamilies are defined in it.\nAs a consequence,\n\n "
           "*AI WILL NOT WORK FOR ANY LEVEL*!!!\n\nTo fix it, please add a reference to PathdataFamily assets in this "
           "actor [%s]"),
      *FileName, *GetPathName());
  MessageBox(HWND{}, *Message, TEXT("KynapseWorld"), MB_OK);
}

void UKynapseWorld::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // An event without a property gives no warning; the name is compared without regard to case.
  const UBOOL bFamilies = _Event.Property && !appStricmp(*_Event.Property->GetName(), TEXT("PathdataFamilies"));
  const UBOOL bKind = _Event.ChangeType == 1 || _Event.ChangeType == 32;
  if (bFamilies && bKind && !HasAnyFamily(PathdataFamilies)) {
    MessageBox(HWND{},
               TEXT("It is forbidden to leave the KynapseWorld PathDataFamilies\narray empty or filled with None "
                    "values.\nDO NOT SAVE YOUR PACKAGE IN THIS STATE!"),
               TEXT("KynapseWorld"), MB_OK);
  }
}

void UKynapseWorld::CreateKitWorld() {
  KynapseContext& Context = GetKynapseContext();
  Ky::World* KitWorld = Context.mKitEngine ? Context.mKitEngine->CreateWorld() : nullptr;
  // Has to be set before InitializeKitWorld, which fetches the kit world through GetKitWorld. Null
  // is stored too and marks a navigation world without a kit world.
  mKitObject = KitWorld;
  if (!KitWorld) return;
  // A refusal (a negative budget, say) leaves the manager without tasks; the world carries on.
  KitWorld->GetTimeManager().Configure(TimeSlicingTaskCapacity, TimeSlicingSlotCount, TimeSlicingBudget);
  InitializeKitWorld();
}

namespace {
// A full (or unconfigured) task table answers -1: there is no task to limit then.
void RegisterTimedTask(Ky::TimeManager& _Time, const char* _Name, FLOAT _Limit) {
  const int Index = _Time.RegisterTask(_Name);
  if (Index != -1) _Time.SetTaskTimeLimit(Index, _Limit);
}
}  // namespace

void UKynapseWorld::InitializeKitWorld() {
  // CreateKitWorld has configured the time manager by now, which the task registrations below
  // depend on.
  Ky::World* KitWorld = GetKitWorld();
  if (!KitWorld) return;
  LoadPathdataFamilies();
  KitWorld->ActivateService(Ky::ServiceKind::PathObject);
  KitWorld->ActivateService(Ky::ServiceKind::AsyncQuery);
  Ky::TimeManager& Time = KitWorld->GetTimeManager();
  RegisterTimedTask(Time, "PathFinder::ComputePath", ComputePathMaxTime);
  RegisterTimedTask(Time, "PathFinder::FollowPath", FollowPathMaxTime);
  RegisterWanderTraversal(*KitWorld);
  // Registered without a time limit, unlike the two path tasks above.
  Time.RegisterTask("FollowComputeRealDestination");
  RegisterFleeingTraversal(*KitWorld);
  RegisterHidingTraversal(*KitWorld);
  for (const FString& Type : AgentTypes) KitWorld->GetTraversalRegistry().RegisterAgentType(TCHAR_TO_ANSI(*Type));
  // Services come after the databases, tasks and traversals, so they find these in place when they
  // initialize.
  for (UKynapseWorldService* Service : Services) {
    if (Service) Service->Initialize(this);
  }
  if (bRaiseKitParameter) KitWorld->SetParameter(20.f);
}

void UKynapseWorld::LoadPathdataFamilies() {
  Ky::World* KitWorld = GetKitWorld();
  if (!KitWorld) return;
  Ky::DatabaseManager& Databases = KitWorld->GetDatabaseManager();
  // Families named A, None, a and B make two databases, for A and B, so a database index need not
  // match the position in this array.
  for (UKynapsePathdataFamily* Family : PathdataFamilies) {
    if (!Family) continue;
    // The kit knows names in the ANSI code page and compares them without regard to case: a
    // second family of the same name finds its database taken and is passed over.
    Ky::Database* Database = Databases.CreateDatabase(TCHAR_TO_ANSI(*Family->GetName()));
    if (!Database) continue;
    Database->Configure(&Databases, bComputeConnectivity != 0);
    if (bDatabasesUseObstacles) KitWorld->GetObstacleManager().RegisterDatabase(Database);
  }
}

// Clears pointers and destroys nothing. Services keep a kit pointer of their own, so they are
// cleared along with the world.
void UKynapseWorld::ForgetKitWorld() {
  mKitObject = nullptr;
  for (UKynapseWorldService* Service : Services) {
    if (Service) Service->mKitObject = nullptr;
  }
}

void UKynapseWorld::DestroyKitWorld() {
  Ky::World* KitWorld = GetKitWorld();
  // A second call ends here, because ForgetKitWorld has cleared the pointer.
  if (!KitWorld) return;
  // The handles let go of their bots, bodies and teams first: the clear destroys them.
  DropKynapseHandleObjects(KitWorld);
  Ky::DatabaseManager& Databases = KitWorld->GetDatabaseManager();
  for (INT Index = 0; Index < Databases.GetDatabaseCount(); ++Index) {
    if (Ky::Database* Database = Databases.GetDatabase(Index)) Database->ClearLoadedData();
  }
  KitWorld->Clear();
  // KitWorld is invalid from here on, so the stored copies of the pointer are cleared next.
  KitWorld->GetEngine()->DestroyWorld(KitWorld);
  ForgetKitWorld();
}

void UKynapseWorld::RebuildKitWorld(UKynapseWorld* _World) {
  Ky::World* KitWorld = _World ? _World->GetKitWorld() : nullptr;
  if (!KitWorld) return;
  // Fetched now because the kit world it is read from is destroyed below, and ResumeAsync still
  // needs the engine.
  Ky::Engine* Engine = KitWorld->GetEngine();
  Engine->PauseAsync();
  // Render entries are found by database index, and the new kit world may number its databases
  // differently.
  ResetDebugDraw();
  _World->DestroyKitWorld();
  _World->CreateKitWorld();
  // If no new kit world could be made there is nothing to clear, but the pause is still undone
  // below.
  if (Ky::World* Rebuilt = _World->GetKitWorld()) {
    Ky::DatabaseManager& Databases = Rebuilt->GetDatabaseManager();
    for (INT Index = 0; Index < Databases.GetDatabaseCount(); ++Index) {
      if (Ky::Database* Database = Databases.GetDatabase(Index)) Database->ClearLoadedData();
    }
  }
  // The kit counts its pauses: the next frame's update must find its asynchronous work running.
  Engine->ResumeAsync();
}

void UKynapseWorld::TickNavigation(UWorld* /*_World*/, FLOAT _DeltaSeconds) {
  Ky::World* KitWorld = GetKitWorld();
  if (!KitWorld) return;
  Ky::Engine* Engine = KitWorld->GetEngine();
  // Asynchronous work rests while poses are synced, the kit is updated and the debug views read
  // from it. Each path from here must reach ResumeAsync.
  Engine->PauseAsync();
  // Copies: a pawn's sync may take its bot or body out of the world. Their storage is taken from
  // stores kept from frame to frame (a tick nested in this one finds them empty).
  static std::vector<Ky::Bot*> BotStore;
  static std::vector<Ky::Body*> BodyStore;
  std::vector<Ky::Bot*> Bots = std::move(BotStore);
  std::vector<Ky::Body*> Bodies = std::move(BodyStore);
  Bots.assign(KitWorld->GetBots().begin(), KitWorld->GetBots().end());
  for (Ky::Bot* Bot : Bots) {
    // The class must match exactly, so a bot of another class, even a derived one, is not synced
    // here.
    if (Bot->GetClass() == KynapseBot::StaticClass()) static_cast<KynapseBot*>(Bot)->SyncWithPawn();
  }
  Bodies.assign(KitWorld->GetBodies().begin(), KitWorld->GetBodies().end());
  for (Ky::Body* Body : Bodies) {
    // A body that belongs to a bot is left to that bot.
    if (Body->GetOwnerBot()) continue;
    // FollowedObject has to hold a UObject or null; if it is not an actor, the cast passes null
    // on.
    UObject* Owner = static_cast<UObject*>(Body->FollowedObject);
    UpdateKitBodyPose(*Body, Cast<AActor>(Owner));
  }
  // Gives the storage back for the next tick. The pointers still in it may be stale by then, but
  // assign overwrites them before they are read.
  BotStore = std::move(Bots);
  BodyStore = std::move(Bodies);
  // Runs after the syncs, so the kit works with this frame's poses.
  Engine->Update(_DeltaSeconds);
  GetKynapseContext();
  if (GWorld) DrawNavigationDebug();
  Engine->ResumeAsync();
}

// On FALSE the three outputs are left untouched.
UBOOL UKynapseWorld::GetKitTimings(FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) const {
  const Ky::World* KitWorld = GetKitWorld();
  if (!KitWorld) return FALSE;
  _OutCurrent = (FLOAT)KitWorld->GetCurrentTime();
  _OutLast = KitWorld->GetLastUpdateDuration();
  _OutAsync = KitWorld->GetLastAsyncUpdateDuration();
  return TRUE;
}

// Adds three permanent listeners; a second call would add them again, so one call is enough.
void ListenToEngineConsole() {
  // The stats overlay's navigation timings ("STAT KYNAPSE").
  GNavigationTimingsHook.AddPermanent([](UObject* _World, FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) {
    // The hook hands over a plain UObject. For null or an object of another class the cast gives
    // null, and the listener answers false.
    const UKynapseWorld* Navigation = Cast<UKynapseWorld>(_World);
    return Navigation && Navigation->GetKitTimings(_OutCurrent, _OutLast, _OutAsync);
  });
  UEngine::OnInitExecChain.AddPermanent([](UEngine* _Engine) {
    // The handler is the kit context's: made on the first command, and again after a shutdown.
    static FExecFunction Link(
        [](const TCHAR* _Cmd, FOutputDevice& _Ar) { return GetKynapseContext().GetExecHandler().Exec(_Cmd, _Ar); });
    // The chain is given the address of Link, which is static so that it outlives this listener.
    FExecChain& Chain = _Engine->ExecChain;
    const FName Name(EXECLINK_Navigation);
    // A chain that already has the navigation link keeps it, and no second one is inserted.
    if (Chain.Contains(Name)) return;
    // Goes in front of the platform manager's link if there is one, otherwise in front of the
    // engine's own.
    if (Chain.Contains(FName(EXECLINK_PlatformManager))) Chain.InsertBefore(FName(EXECLINK_PlatformManager), Name, &Link);
    else Chain.InsertBefore(FName(EXECLINK_Engine), Name, &Link);
  });
  UEngine::OnPreExit.AddPermanent([](UEngine*) { ShutdownKynapse(); });
}
