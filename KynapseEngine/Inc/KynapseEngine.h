// The navigation integration: the binding of the navigation kit to the world. The module frame
// (the process-wide kit context, the bridges the kit calls back through, the conversion between
// engine and kit space) and the navigation world of a map. Each map that has navigation data
// names its navigation world (AWorldInfo::KynapseWorldName); loading it builds the kit world with
// one database per pathdata family, the world tick drives it once per frame (not in the editor),
// a map change rebuilds it, and the levels' pathdata actors pour their data into its databases.
#pragma once

#include "UnActor.h"
#include "UnColor.h"
#include "UnObject.h"
#include "UnVector.h"

class FOutputDevice;
class KynapseExecHandler;
class UKynapsePathdataFamily;
class UKynapseWorld;
class UKynapseWorldService;
class UWorld;
namespace Ky {
class Engine;
class Object;
class World;
}  // namespace Ky

// -- Engine and kit space ---------------------------------------------------------------------
// The kit works in metres with the second axis mirrored.
inline FVector KyEngineToKit(const FVector& _Engine) {
  return FVector(_Engine.X * 0.01f, _Engine.Y * -0.01f, _Engine.Z * 0.01f);
}
inline FVector KyKitToEngine(const FVector& _Kit) { return FVector(_Kit.X * 100.f, _Kit.Y * -100.f, _Kit.Z * 100.f); }
// Directions take the same factors and are normalised again (a zero one stays zero).
FVector KyEngineToKitDirection(const FVector& _Engine);
FVector KyKitToEngineDirection(const FVector& _Kit);
// Plain lengths and speeds.
inline FLOAT KyEngineToKitLength(FLOAT _Engine) { return _Engine * 0.01f; }

// -- The kit context --------------------------------------------------------------------------
// One per process, made on first use: the kit engine (null when the kit could not make one) and
// the console handler (made on the first console command).
class KynapseContext {
public:
  KynapseContext() = default;
  KynapseContext(const KynapseContext&) = delete;
  KynapseContext& operator=(const KynapseContext&) = delete;

  Ky::Engine* mKitEngine = nullptr;
  KynapseExecHandler* mExecHandler = nullptr;

  KynapseExecHandler& GetExecHandler();
};

// Makes the context on first call and starts the kit with the module's bridges; every entry
// point that talks to the kit calls it first.
KynapseContext& GetKynapseContext();
UBOOL IsKynapseInitialized();
// Engine exit: the debug-draw state, the console handler, the kit engine, the kit's global set-up,
// the log sink, the ray-cast bridge and the context go, in that order. A later use starts afresh.
void ShutdownKynapse();

// The navigation world of the world's information (of GWorld when none is given); null unless it
// is a UKynapseWorld.
UKynapseWorld* GetCurrentKynapseWorld(UWorld* _World = nullptr);

// -- Script objects ---------------------------------------------------------------------------
// The base of the module's non-actor script objects: the kit object it stands for (the kit world
// of a navigation world, the kit service of a world service, the kit modifier of a modifier).
class UKynapseObject : public UObject {
  DECLARE_CLASS(UKynapseObject, UObject, CLASS_Abstract, KynapseEngine)

public:
  NOT_REFLECTED Ky::Object* mKitObject = nullptr;
};

// A pathdata family: its object name is the name of its database in every navigation world.
class UKynapsePathdataFamily : public UKynapseObject {
  DECLARE_CLASS(UKynapsePathdataFamily, UKynapseObject, 0, KynapseEngine)

public:
  // Metres: what the path objects of the family hand the kit, and the local path finding's radius.
  FLOAT Radius = 0.f;
  FLOAT Height = 0.f;
  // One element per local path-finding context the family takes.
  TArray<INT> LPFContexts;
  // Drawing of the family's navigation mesh (the "KyDrawNavMesh" view).
  BITFIELD bInvertColor : 1 = 0;
  FColor FamilyColor = FColor(0, 160, 255, 255);
  class UMaterialInterface* FamilyMaterial = nullptr;
};

// The navigation world of a map.
class UKynapseWorld : public UKynapseObject {
  DECLARE_CLASS(UKynapseWorld, UKynapseObject, 0, KynapseEngine)

public:
  DWORD TimeSlicingTaskCapacity = 0;
  DWORD TimeSlicingSlotCount = 0;
  // Seconds of the kit's clock per frame; 0: no limit (the kit refuses a negative one).
  FLOAT TimeSlicingBudget = 0.f;
  // Per-frame limits of the path computation and path following tasks, in seconds.
  FLOAT ComputePathMaxTime = 0.f;
  FLOAT FollowPathMaxTime = 0.f;
  // Databases keep their connectivity current (the connectivity view needs it).
  BITFIELD bComputeConnectivity : 1 = 0;
  // Once set up, the kit world's parameter is raised to 20.
  BITFIELD bRaiseKitParameter : 1 = 0;
  // Databases take part in the obstacle manager (dynamic obstacles act on them).
  BITFIELD bDatabasesUseObstacles : 1 = 0;
  TArray<UKynapsePathdataFamily*> PathdataFamilies;
  TArray<UKynapseWorldService*> Services;
  // The agent types the kit world knows by name (the game sets traversals for them).
  TArray<FString> AgentTypes;

  // Navigation worlds loaded so far in this process (never goes down).
  static INT LoadedWorldCount;

  // The kit world, null until made.
  Ky::World* GetKitWorld() const;

  // Load hook: count the world and build its kit world.
  void PostLoad() override;
  void BeginDestroy() override;
  // Editor checks: a world without pathdata families works for no level.
  void PreSave() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

  void CreateKitWorld();
  void InitializeKitWorld();
  void LoadPathdataFamilies();
  // Map change: a fresh kit world whose databases wait for the pathdata to add itself again.
  // Nothing without a navigation world or its kit world.
  static void RebuildKitWorld(UKynapseWorld* _World);
  // The world tick of the world whose navigation world this is, once per frame outside the
  // editor, before the actors: pause the kit's asynchronous work, sync bots and stand-alone
  // bodies, update the kit, draw, resume.
  void TickNavigation(UWorld* _World, FLOAT _DeltaSeconds);

  // The stats page's figures: the kit's current time, and the durations (seconds) of its last
  // update and its last asynchronous update.
  UBOOL GetKitTimings(FLOAT& _OutCurrent, FLOAT& _OutLast, FLOAT& _OutAsync) const;

  // The kit engine went (shutdown): the world and its services hold nothing of it any more.
  void ForgetKitWorld();

private:
  void DestroyKitWorld();
};

// The module's hooks on the engine: the navigation link of the Exec chain (EXECLINK_Navigation,
// before the platform manager's and the engine's own), the stats page and the engine's exit.
void ListenToEngineConsole();
