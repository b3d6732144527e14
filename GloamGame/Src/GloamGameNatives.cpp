// Every native enum, struct and class of the game module, one a line, by family (UnObjBase.h).
#include "GloamGameNatives.h"

#include "EngineNatives.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOComponentInstance.h"
#include "GSOConfigDataGivers.h"
#include "GloamActionMapManager.h"
#include "GloamCustomAction.h"
#include "GloamDynamicMeshComponent.h"
#include "GloamEngine.h"
#include "GloamFSM.h"
#include "GloamGameInfo.h"
#include "GloamHeroVariation.h"
#include "GloamInputManager.h"
#include "GloamInventorySystem.h"
#include "GloamMissionData.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamNameConstants.h"
#include "GloamObjectReference.h"
#include "GloamObjective.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "GloamSeqAct_PlayCustomAction.h"
#include "GloamSeqAct_SetHeroVariation.h"
#include "GloamSkeletalMeshActor.h"
#include "GloamStatsRecord.h"
#include "GloamUIComponentManager.h"
#include "StateGraph.h"

void RegisterGloamGameNatives() {
  RegisterEngineNatives();
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"), [](FNativePackageContents& P) {
    // Framework.
    P.Enum<ECustomAnimNode>();
    P.Struct<FCustomActionAnim>();
    P.Class<UGloamCustomAction>();
    P.Class<UGloamDynamicMeshComponent>();
    P.Class<AGloamSkeletalMeshActor>();
    P.Class<AGloamCorpse>();
    P.Class<AGloamCorpseSpawnable>();
    P.Class<UGloamActorFactorySkeletalMesh>();
    P.Class<UGloamActorFactoryCorpse>();
    // Hit reactions.
    P.Struct<FGloamHitRecord>();
    P.Class<UGloamHitReactionSystemInterface>();
    P.Class<UGloamHitReactionListenerInterface>();
    P.Class<UGloamEngine>();
    P.Class<AGloamGameInfo>();
    P.Class<UGloamHeroRecord>();
    P.Class<UGloamMissionData>();
    P.Class<UGloamFSMInterface>();
    P.Class<UGloamFSM>();
    P.Class<UStateGraph_Connection>();
    P.Class<UStateGraph_State>();
    P.Class<UStateGraph_Manager>();
    P.Class<UGloamObjectReferenceBase>();
    P.Class<UGloamObjectReference>();
    P.Class<UGloamTextureReference>();
    P.Class<UGloamSwfReference>();
    P.Class<UGloamStaticMeshReference>();
    // Pawn.
    P.Struct<FGloamCustomAnimSlot>();
    P.Struct<FGloamSupportProbe>();
    P.Class<AGloamPawn>();
    P.Class<AGloamPawn_Hero>();
    P.Class<UGloamHeroMoveSettings>();
    P.Class<UGloamHeroVariation>();
    P.Class<AGloamPlayerController>();
    // Player.
    P.Struct<FGloamStatsRecord>();
    // NPC.
    P.Class<AGloamPawn_NPC>();
    P.Struct<FGloamNPCDefinitionPackage>();
    P.Class<UGloamNPCDefinitionPackagesBase>();
    P.Class<UGloamNPCDefinitionPackages>();
    P.Class<UGloamNPCDefinitionPackagesLite>();
    // Input.
    P.Struct<FGloamInputLock>();
    P.Class<UGloamInputManager>();
    P.Class<UGloamActionMapManager>();
    // Objectives.
    P.Struct<FGloamTrackedObjective>();
    P.Class<UGloamObjective>();
    P.Class<UGloamObjectiveManager>();
    // Tools.
    P.Struct<FGloamInventoryItem>();
    P.Struct<FGloamShopStock>();
    P.Class<UGloamInventorySystem>();
    P.Class<UGloamInventorySystem_Shop>();
    // UI.
    P.Class<UGloamUIComponent>();
    P.Class<UGloamUIObjectiveMenu>();
    P.Class<UGloamUIStationMenu>();
    P.Class<UGloamUITransitionScreen>();
    P.Class<AGloamHUD>();
    P.Class<UGloamUIComponentManager>();
    // Interactions.
    P.Class<UGSOBActionQuestGiverNode>();
    // Kismet.
    P.Class<UGloamSeqAct_PlayCustomAction>();
    P.Class<UGloamSeqAct_SetHeroVariation>();
    P.Class<UGloamSeqAct_BenchmarkFlyThrough>();
    // Checkpoint.
    P.Class<USeqAct_Checkpoint>();
    // Smart objects.
    P.Class<UGSOComponentInstance>();
    P.Class<UGSOComponentInstanceAudioDescriptor>();
    P.Struct<FGiverLine>();
    P.Struct<FGloamGiverObjective>();
    P.Struct<FGloamFocusPointOffer>();
    P.Class<UGSOConfigDataGiverBaseInstance>();
    P.Class<UGSOConfigDataObjectiveGiverBaseInstance>();
    P.Class<UGSOConfigDataJobGiverInstance>();
    P.Class<UGSOConfigDataSideQuestGiverInstance>();
    P.Class<UGSOConfigDataStationInstance>();
    P.Class<UGSOConfigDataHollowdamesInstance>();
  });
  // The game's fixed names and texts, before any game code runs.
  InitGloamNameConstants();
}
