/*
 * Two level-script actions for waypoint NPC spawners: one destroys NPCs and settles the state of
 * their spawners, the other enables spawners. The despawn action first sorts its targets into
 * pawns, light NPCs and spawners, then updates the spawners and last destroys the NPCs. Both
 * actions check their linked target variables in CheckForErrors, sharing the lookup and the report
 * helper.
 */
#include "GloamSeqAct_SpawnerActions.h"

#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UGloamSeqAct_DespawnNPC) { PROPERTY_INT(mDespawnFlags, CPF_Edit); }

IMPLEMENT_CLASS(UGloamSeqAct_SpawnWaypointNpc) {}

namespace {

// "[name:comment] ..." against the action, as the level designer finds it in the map check.
void ReportTargetError(USequenceOp* _Op, const TCHAR* _Format, const TCHAR* _Extra = nullptr) {
  const FString Name = _Op->GetName();
  // The format needs two %s, for the op's name and its comment, and a third one exactly when
  // _Extra is given.
  const FString Text = _Extra ? FString::Printf(_Format, *Name, *_Op->ObjComment, _Extra)
                              : FString::Printf(_Format, *Name, *_Op->ObjComment);
  FMapCheck::Add(MCTYPE_LevelScriptSeverity, _Op, *Text, MAPCHECK_Category, TEXT(""));
}

// Null means the op has no "Target" link at all, while a link with nothing attached gives an empty
// list. The pointer leads into the op's own links, so it holds only as long as those are not
// changed.
const TArray<USequenceVariable*>* FindTargetVariables(const USequenceOp* _Op) {
  const INT Link = _Op->FindVariableLinkIndex(TEXT("Target"));
  return Link == INDEX_NONE ? nullptr : &_Op->VariableLinks(Link).LinkedVariables;
}

// Destroyed through the world that holds it; one already going is left to it.
void DestroyInItsWorld(AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor()) return;
  if (UWorld* World = _Actor->GetWorld()) World->DestroyActor(_Actor);
}

}  // namespace

// == Despawn ========================================================================================

UBOOL UGloamSeqAct_DespawnNPC::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  TArray<AGloamPawn_NPC*> Pawns;
  TArray<AGloamNPCLite*> Lites;
  TArray<AWaypointNPCSpawnerBase*> Spawners;
  for (UObject* Target : Targets) {
    if (AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(Target)) {
      Pawns.AddUniqueItem(Pawn);
      // An NPC targeted directly brings its spawner along, so that the spawner is rearmed or
      // marked as well.
      if (Pawn->mSpawner) Spawners.AddUniqueItem(Pawn->mSpawner);
    } else if (AGloamNPCLite* Lite = Cast<AGloamNPCLite>(Target)) {
      Lites.AddUniqueItem(Lite);
      if (Lite->Spawner) Spawners.AddUniqueItem(Lite->Spawner);
    } else if (AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(Target)) {
      Spawners.AddUniqueItem(Spawner);
      // A spawner stands for what it spawned, in place of the NPCs listed before it.
      if (const AWaypointNPCSpawnerLite* LiteSpawner = Cast<AWaypointNPCSpawnerLite>(Spawner)) {
        // Assignment replaces the list, so order matters: for targets A, S, where S spawned B and
        // C of the same kind, only B and C are destroyed, while S, A destroys all three. Spawners
        // collected earlier stay in their list, and so do NPCs of the other kind.
        Lites = LiteSpawner->mSpawnedNPCLites;
      } else {
        Pawns = Spawner->mSpawnedNPCs;
      }
    }
  }
  for (AWaypointNPCSpawnerBase* Spawner : Spawners) {
    if (!Spawner || Spawner->IsPendingKillActor()) continue;
    // Without the flag the spawner is marked as having spawned instead of being rearmed.
    if (mDespawnFlags & DESPAWNFLAG_RearmSpawners) Spawner->Rearm();
    else Spawner->SetSpawned(TRUE);
  }
  // Pawns and Lites are local copies, so a spawner may alter its own lists during the destruction
  // without upsetting these loops.
  for (AGloamPawn_NPC* Pawn : Pawns) DestroyInItsWorld(Pawn);
  for (AGloamNPCLite* Lite : Lites) DestroyInItsWorld(Lite);
  return TRUE;
}

void UGloamSeqAct_DespawnNPC::CheckForErrors() {
  Super::CheckForErrors();
  const TArray<USequenceVariable*>* Variables = FindTargetVariables(this);
  if (!Variables || Variables->Num() == 0) {
    ReportTargetError(this, TEXT("[%s:%s] Target NPC missing"));
    return;
  }
  for (USequenceVariable* Variable : *Variables) {
    // A named variable refers to another variable by name, so its target's type is not judged
    // here.
    if (Cast<USeqVar_Named>(Variable)) continue;
    const USeqVar_Object* Object = Cast<USeqVar_Object>(Variable);
    // Only an object variable that holds a spawner passes; one that holds nothing is reported too.
    if (Object && Cast<AWaypointNPCSpawnerBase>(Object->ObjValue)) continue;
    ReportTargetError(this, TEXT("[%s:%s] Wrong target type ( WaypointNPCSpawner or Pawn_NPC variables supported )"));
  }
}

// == Spawn ==========================================================================================

void UGloamSeqAct_SpawnWaypointNpc::Activated() {
  Super::Activated();
  TArray<UObject*> Objects;
  // The objects come from the first variable link, whatever its description is.
  if (VariableLinks.Num() > 0) GetObjectVars(Objects, *VariableLinks(0).LinkDesc);
  for (UObject* Object : Objects) {
    // This only sets the enabling flag; the spawning itself does not happen in this call.
    if (AWaypointNPCSpawnerBase* Spawner = Cast<AWaypointNPCSpawnerBase>(Object)) Spawner->mSpawnEnabled = 1;
  }
}

void UGloamSeqAct_SpawnWaypointNpc::CheckForErrors() {
  Super::CheckForErrors();
  const TArray<USequenceVariable*>* Variables = FindTargetVariables(this);
  if (!Variables || Variables->Num() == 0) {
    ReportTargetError(this, TEXT("[%s:%s] Target NPC missing"));
    return;
  }
  for (USequenceVariable* Variable : *Variables) {
    const USeqVar_Object* Object = Cast<USeqVar_Object>(Variable);
    // Variables of other kinds are passed over without a report.
    if (!Object) continue;
    if (!Object->ObjValue) {
      ReportTargetError(this, TEXT("[%s:%s] Target Object is NULL"));
    } else if (!Cast<AWaypointNPCSpawnerBase>(Object->ObjValue)) {
      ReportTargetError(this, TEXT("[%s:%s] Target %s is not a WaypointNPCSpawner"), *Object->ObjValue->GetName());
    }
  }
}
