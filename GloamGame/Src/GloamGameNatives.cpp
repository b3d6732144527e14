// Every native enum, struct and class of the game module, one a line, by family (UnObjBase.h).
#include "GloamGameNatives.h"

#include "EngineNatives.h"
#include "GloamAIManager.h"
#include "GloamElements.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectDefinition.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GSOBActionQuestGiverNode.h"
#include "GSOComponentInstance.h"
#include "GSOConfigDataGivers.h"
#include "GSOConfigDataObjectLinks.h"
#include "GloamActionMapManager.h"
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
#include "GloamPlayerController.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSeqAct_BenchmarkFlyThrough.h"
#include "GloamSeqAct_SetHeroVariation.h"
#include "GloamStatsRecord.h"
#include "GloamUIComponentManager.h"
#include "StateGraph.h"

void RegisterGloamGameNatives() {
  RegisterEngineNatives();
  UObject::StaticRegisterNativePackage(TEXT("GloamGame"), [](FNativePackageContents& P) {
    // Framework.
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
    P.Class<AGloamPawn>();
    P.Class<AGloamPawn_Hero>();
    P.Class<UGloamHeroVariation>();
    P.Class<AGloamPlayerController>();
    // Player.
    P.Struct<FGloamStatsRecord>();
    // NPC.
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
    P.Class<UGloamElementInteractionManager>();
    P.Class<UGloamElementProbeComponent>();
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
    P.Struct<FGSODefinitionInstanceUse>();
    P.Struct<FGSOElementEmitter>();
    P.Struct<FGloamSOComponentEntry>();
    P.Struct<FGloamSOElementEntry>();
    P.Struct<FSmartObjectStateRecord>();
    P.Class<AGloamSmartObject>();
    P.Class<UGloamCookedUserData>();
    P.Class<UGloamSODefinitionInstancePool>();
    P.Class<UGloamSmartObjectDefinition>();
    P.Class<UGloamSmartObjectEditionDefinition>();
    P.Class<UGloamSmartObjectInitializationListenerInterface>();
    P.Class<UGloamSmartObjectInstanceDefinition>();
    P.Class<UGloamSmartObjectInterface>();
    P.Class<UGloamSmartObjectPoolsManager>();
    P.Class<UGloamSmartObjectSharedData>();
    P.Class<UGloamSmartObjectSystemComponent>();
    P.Class<UGloamSmartObjectTemplateDefinition>();
    P.Class<UGloamSmartObjectVariationDefinition>();
    P.Class<UGSOBuiltDataInstance>();
    P.Class<UGSOBuiltDataInstanceLight>();
    P.Class<UGSOBuiltDataInstanceSkeletalMesh>();
    P.Class<UGSOBuiltDataInstanceStaticMesh>();
    P.Class<UGSOComponentDescriptor>();
    P.Class<UGSOConfigDataObjectMaster>();
    P.Class<UGSOConfigDataObjectSlave>();
    // AI.
    P.Class<UGloamAIManager>();
  });
  // The game's fixed names and texts, before any game code runs.
  InitGloamNameConstants();
}
