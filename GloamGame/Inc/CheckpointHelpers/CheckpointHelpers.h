// What the checkpoint and persistency code shares: which actors take part, and how a record's
// paths are matched and named.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnString.h"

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
