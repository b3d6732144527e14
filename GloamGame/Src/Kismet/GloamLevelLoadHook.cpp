/*
 * Adjusts the contents of particular maps each time a level is loaded. InstallGloamLevelLoadHook
 * creates one hook object and registers it with the global level-loaded hook, which then calls
 * OnLevelLoaded; that reloads the settings and runs the patches in turn. The patches here look up
 * their targets by object name and leave things as they are when a target is missing.
 */
#include "GloamLevelLoadHook.h"

#include "Checkpoint/GloamSaveCheckpointAction.h"
#include "GloamGameInfo.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "TraceCollisionMeshUsage.h"
#include "UnClass.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnProp.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnSequenceVariables.h"
#include "UnObjPackage.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Building an FName goes through the engine's name table, so the map names are made once and later
// tests are cheap name comparisons.
FGloamLevelLoadNames MakeNames() {
  FGloamLevelLoadNames Names;
  Names.SafePuzzle = FName(TEXT("040_B_SafePuzzle-LD"));
  Names.Mansion = FName(TEXT("005_A_Mansion02-LD"));
  Names.Flow = FName(TEXT("005_A_X-Flow"));
  Names.Chapel = FName(TEXT("081_B_BChapelE2-LD"));
  Names.BubbleLoot = FName(TEXT("666_SQ_A_BubbleInt-Loot"));
  Names.QuestTollo = FName(TEXT("666_SQ_A_Z-QuestTOLLO"));
  return Names;
}

// The map a level is loaded for: its package (a streamed level's own).
FName GetMapName(const ULevel* _Level) {
  // A null level gives NAME_None, which equals none of the map names, so a patch that starts with
  // this comparison needs no null test of its own.
  const UObject* Package = _Level ? _Level->GetOutermost() : nullptr;
  return Package ? Package->GetFName() : NAME_None;
}

// The level script's first object of that name (nested sequences included), of the class when given.
USequenceObject* FindLevelScriptObject(const ULevel* _Level, const TCHAR* _Name, UClass* _Class = nullptr) {
  if (!_Level) return nullptr;
  TArray<USequenceObject*> Found;
  for (USequence* Sequence : _Level->GameSequences) {
    if (!Sequence) continue;
    Found.Reset();
    // Object names are unique only within their own sequence, so a nested search can give several
    // hits; the class test below chooses among them.
    Sequence->FindSeqObjectsByName(_Name, Found, TRUE);
    for (USequenceObject* Object : Found) {
      if (Object && (!_Class || Object->IsA(_Class))) return Object;
    }
  }
  return nullptr;
}

// Unlike the script search, this one needs a valid level: the caller tests for null first. Actors
// that are being destroyed are passed over.
AActor* FindLevelActorByName(ULevel* _Level, const TCHAR* _Name) {
  const FName Name(_Name);
  for (AActor* Actor : _Level->Actors) {
    if (Actor && Actor->GetFName() == Name && !Actor->IsPendingKillActor()) return Actor;
  }
  return nullptr;
}

}  // namespace

// Not tied to a map: it runs at each level load and takes effect once the object is in memory. The
// value is fixed, so repeated runs give the same result.
void PatchBurnableFloorUsage() {
  UTraceCollisionMeshUsage* Usage =
      FindObject<UTraceCollisionMeshUsage>(ANY_PACKAGE, TEXT("TCMU_BurnableFloorPatch"));
  if (Usage) Usage->Usage[0] = 2;
}

void PatchMansionAndFlow(const FGloamLevelLoadNames& _Names, UWorld* /*_World*/, ULevel* _Level) {
  if (!_Level) return;
  const FName Map = GetMapName(_Level);
  if (Map == _Names.Mansion) {
    AActor* Spawner = FindLevelActorByName(_Level, TEXT("WaypointNPCSpawner_0"));
    AActor* Waypoint = FindLevelActorByName(_Level, TEXT("Waypoint_6"));
    // Both actors must be found, or the waypoint stays where it is.
    if (Spawner && Waypoint) Waypoint->Location = Spawner->Location;
  } else if (Map == _Names.Flow) {
    auto* Checkpoint = Cast<USeqAct_Checkpoint>(FindLevelScriptObject(_Level, TEXT("SeqAct_Checkpoint_15")));
    if (Checkpoint) Checkpoint->mCheckpointFlags |= CHECKPOINTACT_SkipWhenCheckpointHeld;
  }
}

// Unlinks one object variable from the collision action's first variable link; other variables on
// that link stay.
void PatchSafePuzzleCollision(const FGloamLevelLoadNames& _Names, UWorld* /*_World*/, ULevel* _Level) {
  if (GetMapName(_Level) != _Names.SafePuzzle) return;
  USequenceObject* Variable = FindLevelScriptObject(_Level, TEXT("SeqVar_Object_34"), USeqVar_Object::StaticClass());
  auto* Action = Cast<USeqAct_ChangeCollision>(FindLevelScriptObject(_Level, TEXT("SeqAct_ChangeCollision_1")));
  if (!Variable || !Action || Action->VariableLinks.Num() == 0) return;
  // The search accepted only USeqVar_Object, which derives from USequenceVariable, so the static
  // cast holds. The Num test above covers index 0.
  Action->VariableLinks(0).LinkedVariables.RemoveItem(static_cast<USequenceVariable*>(Variable));
}

void PatchChapelCutScene(const FGloamLevelLoadNames& _Names, UWorld* /*_World*/, ULevel* _Level) {
  if (GetMapName(_Level) != _Names.Chapel) return;
  // The class is found by name at run time; while it is not loaded, no such action can exist and
  // there is nothing to patch.
  UClass* CutScene = FindObject<UClass>(ANY_PACKAGE, TEXT("GloamSeqAct_CutScene"));
  if (!CutScene) return;
  const FName Wanted(TEXT("GloamSeqAct_CutScene_0"));
  TArray<USequenceObject*> Found;
  for (USequence* Sequence : _Level->GameSequences) {
    if (!Sequence) continue;
    Found.Reset();
    Sequence->FindSeqObjectsByClass(CutScene, Found, TRUE);
    for (USequenceObject* Object : Found) {
      if (!Object || Object->GetFName() != Wanted) continue;
      // The action's first flag word, read by name so the patch needs no more of the class.
      const UIntProperty* Flags = FindField<UIntProperty>(Object->GetClass(), FName(TEXT("mCutSceneFlags")));
      // Clears bit 1 alone: flags of 0x7 become 0x5, and 0x5 stays 0x5.
      if (Flags) *Flags->ContainerPtrToValuePtr<INT>(Object) &= ~0x2;
      return;
    }
  }
}

// Enables or disables the quest level's touch event from the state of one objective. Either map
// may be the last to load, so both trigger the patch, but the event is looked up in the quest
// level and not in _Level.
void PatchQuestTouchEvent(const FGloamLevelLoadNames& _Names, UWorld* _World, ULevel* _Level) {
  const FName Map = GetMapName(_Level);
  if (Map != _Names.BubbleLoot && Map != _Names.QuestTollo) return;
  const AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  if (!Info) return;
  const ULevelStreaming* Quest = nullptr;
  for (const ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (Streaming && Streaming->PackageName == _Names.QuestTollo) {
      Quest = Streaming;
      break;
    }
  }
  // A streaming entry exists before its level is in memory, so LoadedLevel can still be null here.
  if (!Quest || !Quest->LoadedLevel) return;
  auto* Touch = Cast<USeqEvent_Touch>(FindLevelScriptObject(Quest->LoadedLevel, TEXT("SeqEvent_Touch_0"), USeqEvent_Touch::StaticClass()));
  if (!Touch || !GCurrentGameInfo) return;
  const UGloamObjectiveManager* Objectives = GCurrentGameInfo->mObjectiveManager;
  const UGloamObjectiveBase* Objective =
      Objectives ? Objectives->FindObjectiveByReference(
                       FGloamTessitId(TEXT("7d8aa1b5-4c00-4062-acff-d8b214f8daca"), TEXT("56")))
                 : nullptr;
  // With no objective manager or no such objective the event is disabled. Without a game info the
  // function has already returned, and the event keeps its setting.
  Touch->bEnabled = Objective && IsObjectiveActive(Objective) ? 1 : 0;
}

FGloamLevelLoadHook::FGloamLevelLoadHook() : mNames(MakeNames()) {}

// The settings are read again for each level, before the patches that take them, so a change
// counts from the next load on.
void FGloamLevelLoadHook::OnLevelLoaded(UWorld* _World, ULevel* _Level) {
  if (!_Level) return;
  mSettings.Load();
  PatchBurnableFloorUsage();
  PatchMansionAndFlow(mNames, _World, _Level);
  PatchSafePuzzleCollision(mNames, _World, _Level);
  PatchStreamingVolumeShapes(mSettings, _World, _Level);
  PatchTowerStreamingFlag(mSettings, _World, _Level);
  PatchChapelCutScene(mNames, _World, _Level);
  PatchWaypointActionReset(mSettings, _World, _Level);
  PatchWaypointLocationCopy(mSettings, _World, _Level);
  PatchEmitterHiding(mSettings, _World, _Level);
  PatchIAVPaintingEntry(mSettings, _World, _Level);
  PatchQuestTouchEvent(mNames, _World, _Level);
  PatchCinematicStreamingLink(mSettings, _World, _Level);
  PatchTriggerVolumeFlags(mSettings, _World, _Level);
}

// A missing key gives an empty string, which the caller cannot tell from an entry whose text is
// empty.
FString FGloamLevelLoadHook::LookupText(const FString& _Key) const {
  const FString* Found = mTextTable.Find(_Key);
  return Found ? *Found : FString();
}

// Only the first call creates and registers the hook; registering again would run the patches
// twice for each level.
FGloamLevelLoadHook* InstallGloamLevelLoadHook() {
  static FGloamLevelLoadHook* Hook = nullptr;
  if (!Hook) {
    Hook = new FGloamLevelLoadHook();
    // The lambda captures nothing and reads the static Hook, which is set by now. The object is
    // not deleted here, so it stays valid for the permanent registration.
    GLevelLoadedHook.AddPermanent([](UWorld* _World, ULevel* _Level) { Hook->OnLevelLoaded(_World, _Level); });
    Hook->Init();
  }
  return Hook;
}
