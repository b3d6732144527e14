// Every native class of the navigation integration, and its hooks on the world.
#include "KynapseEngineNatives.h"

#include "EngineNatives.h"
#include "KynapseAIController.h"
#include "KynapseAgents.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseLPF.h"
#include "KynapseModifiers.h"
#include "KynapseObstacleComponent.h"
#include "KynapsePathDataRenderingComponent.h"
#include "KynapsePathdata.h"
#include "KynapsePathObjects.h"
#include "KynapseSeqActs.h"
#include "KynapseVolumes.h"
#include "KynapseWorldServices.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// After the levels' tickability, before the smart objects' update (GameTick.h).
constexpr INT NavigationTickPriority = -10;

void ListenToTheWorld() {
  // While actors tick, outside the editor.
  UWorld::OnBeginTick.AddPermanent(
      [](UWorld* _World, ELevelTick, FLOAT _DeltaSeconds, UBOOL _bTickActors) {
        if (!_bTickActors || GIsEditor) return;
        if (UKynapseWorld* Navigation = GetCurrentKynapseWorld(_World)) Navigation->TickNavigation(_World, _DeltaSeconds);
      },
      NavigationTickPriority);
  // A map change: the obstacles let go of the kit world, which is built afresh.
  UWorld::OnCleanup.AddPermanent([](UWorld* _World) {
    AWorldInfo* Info = _World->GetWorldInfo();
    UKynapseWorld* Navigation = Info ? Cast<UKynapseWorld>(Info->KynapseWorld) : nullptr;
    if (!Navigation) return;
    for (ULevel* Level : _World->Levels) {
      if (Level) for (AActor* Actor : Level->Actors) {
        if (Actor) for (UActorComponent* Component : Actor->Components) {
          if (UKynapseObstacleComponent* Obstacle = Cast<UKynapseObstacleComponent>(Component)) Obstacle->RemoveObstacles();
        }
      }
    }
    UKynapseWorld::RebuildKitWorld(Navigation);
  });
}

}  // namespace

void RegisterKynapseEngineNatives() {
  RegisterEngineNatives();
  if (UObject::IsNativePackageRegistered(TEXT("KynapseEngine"))) return;
  ListenToTheWorld();
  ListenToEngineConsole();
  RegisterKynapseAgentClasses();
  UObject::StaticRegisterNativePackage(TEXT("KynapseEngine"), [](FNativePackageContents& P) {
    P.Class<AKynapsePathdata>();
    P.Class<UKynapseObject>();
    P.Class<UKynapsePathdataFamily>();
    P.Class<UKynapseWorld>();
    P.Class<UKynapseWorldService>();
    P.Class<UKynapseBodyInfoManager>();
    P.Class<UKynapseGapManager>();
    P.Class<UKynapsePointLockManager>();
    P.Struct<FKyComponentNameEntry>();
    P.Class<UKynapseObstacleComponent>();
    RegisterKynapseHandlesNatives(P);
    RegisterKynapseModifiersNatives(P);
    // Pathdata volumes and placement actors.
    P.Class<AKynapseVolume>();
    P.Class<AKynapseExclusionVolume>();
    P.Class<AKynapseExplorationVolume>();
    P.Class<AKynapseTerrainTypeVolume>();
    P.Class<UKynapseTerrainTypeFlags>();
    P.Class<AKynapseInputVertex>();
    P.Class<AKynapseSeedPoint>();
    P.Struct<FKynapsePathdataEntry>();
    P.Class<UKynapsePathDataRenderingComponent>();
    RegisterKynapsePathObjectsNatives(P);
    // The AI controller, its actor factory and the level script's navigation orders.
    RegisterKynapseAIControllerNatives(P);
    RegisterKynapseSeqActsNatives(P);
    RegisterKynapseLPFNatives(P);
  });
}
