// Every native enum, struct and class of the game module, one a line, by family (UnObjBase.h).
#include "GloamGameNatives.h"

#include "EngineNatives.h"
#include "GSOComponentInstance.h"
#include "GloamEngine.h"
#include "GloamFSM.h"
#include "GloamGameInfo.h"
#include "GloamHeroVariation.h"
#include "GloamMissionData.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamPawn.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamSeqAct_SetHeroVariation.h"
#include "GloamStatsRecord.h"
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
    // Pawn.
    P.Class<AGloamPawn>();
    P.Class<AGloamPawn_Hero>();
    P.Class<UGloamHeroVariation>();
    // Player.
    P.Struct<FGloamStatsRecord>();
    // NPC.
    P.Struct<FGloamNPCDefinitionPackage>();
    P.Class<UGloamNPCDefinitionPackagesBase>();
    P.Class<UGloamNPCDefinitionPackages>();
    P.Class<UGloamNPCDefinitionPackagesLite>();
    // Kismet.
    P.Class<UGloamSeqAct_SetHeroVariation>();
    // Checkpoint.
    P.Class<USeqAct_Checkpoint>();
    // Smart objects.
    P.Class<UGSOComponentInstance>();
    P.Class<UGSOComponentInstanceAudioDescriptor>();
  });
}
