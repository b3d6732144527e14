// What the checkpoint and persistency code shares: which actors take part, how a record's paths
// are matched and named, and the world steps of a checkpoint's restore and a level reload
// (streaming flushed and restored, waiting checkpoint actions released, level scripts relinked and
// their level-loaded events fired again). All of them run on the game thread and keep no state.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnString.h"
#include "UnVector.h"

class AWorldInfo;
class UFunction;
class ULevel;
class UScriptStruct;
class USequence;
class UStructProperty;
class UWorld;

// A streaming-level entry's requests as a checkpoint keeps them.
struct FSavedStreamingLevelState {
  FName PackageName;
  // Bits: 0 loaded, 1 visible, 2 block on load, 3 the level was visible when the checkpoint was
  // written.
  DWORD Flags = 0;
};
enum : DWORD {
  SAVEDSTREAMING_Load = 0x1,
  SAVEDSTREAMING_Visible = 0x2,
  SAVEDSTREAMING_BlockOnLoad = 0x4,
  SAVEDSTREAMING_WasVisible = 0x8,
};

// The world's levels streamed to what their entries ask at the location, their loads finished.
void FlushLevelStreaming(UWorld* _World, const FVector& _ViewLocation);
// Streams the levels around the location in, then collects garbage and flushes streaming.
void FlushLevelStreamingAt(const FVector& _ViewLocation);
// Before a restore: loading finished, the pending map change cancelled, rumble stopped, and the
// streaming levels marked for reload unloaded (their streaming held back meanwhile).
void PrepareWorldForCheckpointRestore();
// Each saved state's requests back onto the first entry of its package: when bForce, or when the
// level was visible at the save; otherwise the entry's requests are cleared (it unloads).
void ApplySavedStreamingStates(AWorldInfo* _WorldInfo, const TArray<FSavedStreamingLevelState>& _States, UBOOL _bForce);
// Each root sequence of the level joins its parent's objects and nested sequences (once).
void RelinkLevelSequences(ULevel* _Level);
// The sequence tree set up again; below the top (depth above 0) each sequence's own level-loaded
// events whose first output is connected fire once more.
void ReinitSequenceTree(USequence* _Sequence, INT _Depth);
// Every active checkpoint action of the persistent level's scripts stops waiting for its save.
void ReleaseCheckpointActions();

namespace CheckpointHelpers {

// The actor's class, or a super of it, is among the classes to record, and none of them is among
// the classes to exclude.
inline UBOOL ShouldRecordActor(const AActor* _Actor, const TArray<UClass*>& _Record, const TArray<UClass*>& _Exclude) {
  if (!_Actor) return FALSE;
  UBOOL bRecorded = FALSE;
  for (const UClass* Class = _Actor->GetClass(); Class; Class = Class->GetSuperClass()) {
    if (_Exclude.ContainsItem(const_cast<UClass*>(Class))) return FALSE;
    if (_Record.ContainsItem(const_cast<UClass*>(Class))) bRecorded = TRUE;
  }
  return bRecorded;
}

// Whether a restore destroys the actor (to respawn it from its record): never for a class of
// _Keep (an empty entry keeps every actor), else for a class of _Destroy (an empty entry: every
// class) unless the actor may not be deleted.
UBOOL ShouldDestroyActor(const AActor* _Actor, const TArray<UClass*>& _Destroy, const TArray<UClass*>& _Keep);

// The actors attached to the actor, depth first, each before its own: those a move has just placed
// (the teleport mark) are passed over but their own attachments are still visited. Each actor is
// visited once (the actor itself not at all), so a loop of attachments ends; one being destroyed
// is left out with its attachments.
void CollectAttachedActors(AActor* _Actor, TArray<AActor*>& _Out);

// The function's struct parameter that a value of the recorded struct fills: the first parameter
// that needs constructing and destroying, when it is of that struct (or of no struct), or of a
// struct of the same aligned size that the recorded struct wraps as its one member. Null otherwise.
UStructProperty* FindReplayStructParameter(const UScriptStruct* _Recorded, const UFunction* _Function);

// A record's path names the object, ignoring case; a record without one matches nothing.
inline UBOOL SamePath(const FString& _Path, const TCHAR* _RecordPath) {
  return _RecordPath && appStricmp(*_Path, _RecordPath) == 0;
}

// The name a record's actor respawns under: the text after its path's last separator (the
// engine's paths put ":" below the package).
inline FString RespawnText(const TCHAR* _Path) {
  const FString Path(_Path ? _Path : TEXT(""));
  const INT Dot = Max(Path.InStr(TEXT("."), TRUE), Path.InStr(TEXT(":"), TRUE));
  return Dot == INDEX_NONE ? Path : Path.Mid(Dot + 1);
}

}  // namespace CheckpointHelpers
