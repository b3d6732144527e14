/*
 * Level script actions that read and replace the duties of NPCs. The two getters look at the
 * object of their first variable link, write what they find into a property of their own and then
 * fire output 0. The setter rebuilds its duty set from the linked waypoints, copies it into the
 * duty container of its target NPCs, and flags the action path they are executing so that the new
 * duty can take over. Where an NPC is wanted, a spawner may stand in for the first NPC in its
 * spawned list.
 */
#include "GloamSeqAct_NPCDuties.h"

#include "Navigation/ActionPath.h"
#include "GloamAIBehavior.h"
#include "Behaviors/GloamAIBehaviorExecuteActionPath.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamHelpers.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqAct_GetNPCOccupation) {
  CONFIG(Engine);
  PROPERTY(mDutyWaypoints);
}

IMPLEMENT_CLASS(UGloamSeqAct_GetNPCSpawnInfo) {
  CONFIG(Engine);
  PROPERTY(mResult);
}

IMPLEMENT_CLASS(UGloamSeqAct_SetDuty) {
  CONFIG(Engine);
  PROPERTY(mDuties, CPF_Edit);
}

namespace {

AGloamPawn_NPC* FirstSpawnedNPC(const AWaypointNPCSpawnerBase* _Spawner) {
  return _Spawner && _Spawner->mSpawnedNPCs.Num() > 0 ? _Spawner->mSpawnedNPCs(0) : nullptr;
}

// The object of the first variable linked to the link, when it is an object variable.
UObject* FirstLinkedObject(const USequenceOp* _Op, INT _Link) {
  if (!_Op->VariableLinks.IsValidIndex(_Link) || _Op->VariableLinks(_Link).LinkedVariables.Num() == 0) return nullptr;
  auto* Variable = Cast<USeqVar_Object>(_Op->VariableLinks(_Link).LinkedVariables(0));
  return Variable ? Variable->ObjValue : nullptr;
}

}  // namespace

// An NPC comes back as it is and anything else is tried as a spawner. Null, an object of another
// type, or a spawner whose list is empty gives null, so callers have to check the result.
AGloamPawn_NPC* ResolveNPCOrSpawnersFirst(UObject* _Object) {
  if (auto* NPC = Cast<AGloamPawn_NPC>(_Object)) return NPC;
  return FirstSpawnedNPC(Cast<AWaypointNPCSpawnerBase>(_Object));
}

// == Occupation ====================================================================================

UGloamSeqAct_GetNPCOccupation::UGloamSeqAct_GetNPCOccupation() { bAutoActivateOutputLinks = 0; }

// Output 0 fires even when no NPC or duty container was found. The waypoints then keep what an
// earlier activation wrote, so the script cannot tell the two cases apart by the output.
UBOOL UGloamSeqAct_GetNPCOccupation::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  const AGloamPawn_NPC* NPC = ResolveNPCOrSpawnersFirst(FirstLinkedObject(this, 0));
  if (NPC && NPC->mDutyContainer) {
    for (INT Slot = 0; Slot < FGloamDutySet::NumDuties; ++Slot) mDutyWaypoints[Slot] = NPC->mDutyContainer->GetDuty(Slot);
  }
  ActivateOutputLink(0);
  return TRUE;
}

// == Spawn info ====================================================================================

UGloamSeqAct_GetNPCSpawnInfo::UGloamSeqAct_GetNPCSpawnInfo() { bAutoActivateOutputLinks = 0; }

void UGloamSeqAct_GetNPCSpawnInfo::Initialize() {
  WaitForActorInitialization(Cast<AActor>(mResult));
  Super::Initialize();
}

// Looks up in both directions: bit 0 of mInputMask turns a spawner into its first NPC, bit 1 turns
// an NPC into its spawner. With a mask of 3 and an NPC linked, the first test fails because
// Spawner is null, and the second one answers. When neither matches, mResult stays as it was and
// the output still fires.
UBOOL UGloamSeqAct_GetNPCSpawnInfo::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  UObject* Object = FirstLinkedObject(this, 0);
  const auto* Spawner = Cast<AWaypointNPCSpawnerBase>(Object);
  const auto* NPC = Cast<AGloamPawn_NPC>(Object);
  if ((mInputMask & 1u) && FirstSpawnedNPC(Spawner)) {
    mResult = FirstSpawnedNPC(Spawner);
  } else if ((mInputMask & 2u) && NPC) {
    mResult = NPC->mSpawner;
  }
  ActivateOutputLink(0);
  return TRUE;
}

// == Duties ========================================================================================

UGloamSeqAct_SetDuty::UGloamSeqAct_SetDuty() {
  // The order counts: these links follow the inherited one at index 0, and UpdateOp reads the duty
  // of slot N from link N + 1, so slot 0 is the calm duty.
  AddVariableLink(TEXT("Calm duty"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Suspicious duty"), USeqVar_Object::StaticClass());
  AddVariableLink(TEXT("Alert duty"), USeqVar_Object::StaticClass());
}

UBOOL UGloamSeqAct_SetDuty::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  for (INT Slot = 0; Slot < FGloamDutySet::NumDuties && VariableLinks.IsValidIndex(Slot + 1); ++Slot) {
    AActor*& Waypoint = mDuties.mDuties[Slot].mDutyWaypoint;
    // Cleared first, so an empty link removes the duty of its slot instead of keeping the last
    // one. Of several linked waypoints the last wins, and objects that are no waypoints are passed
    // over.
    Waypoint = nullptr;
    for (USequenceVariable* Variable : VariableLinks(Slot + 1).LinkedVariables) {
      const auto* Object = Cast<USeqVar_Object>(Variable);
      if (Object && Cast<AWaypoint>(Object->ObjValue)) Waypoint = Cast<AWaypoint>(Object->ObjValue);
    }
  }
  TArray<UObject*> Objects;
  GetObjectVars(Objects, TEXT("Target"));
  for (UObject* Object : Objects) {
    AGloamPawn_NPC* NPC = ResolveNPCOrSpawnersFirst(Object);
    if (!IsLiveActor(NPC) || !NPC->mDutyContainer) continue;
    NPC->mDutyContainer->CopyDuties(mDuties);
    // The routine it walks now stops taking its waypoints' actions: the new duty leads.
    auto* AI = Cast<AGloamAIController>(NPC->Controller);
    UGloamAIBehavior* Behavior = AI && AI->mBehaviorManager ? AI->mBehaviorManager->mRootBehavior : nullptr;
    // Goes down from the root behavior and stops at the first one that executes an action path,
    // whether or not it has a path yet. The flag is added with OR, so the other flags of the path
    // stay set.
    for (; Behavior; Behavior = Behavior->mSubBehavior) {
      auto* PathBehavior = Cast<UGloamAIBehaviorExecuteActionPath>(Behavior);
      if (!PathBehavior) continue;
      if (PathBehavior->mActionPath) PathBehavior->mActionPath->mPathFlags |= UActionPathObject::PATHFLAG_StopWaypointActions;
      break;
    }
  }
  return TRUE;
}
