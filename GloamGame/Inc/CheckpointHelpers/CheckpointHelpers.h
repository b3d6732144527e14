// What the checkpoint and persistency code shares: which actors take part.
#pragma once

#include "UnActor.h"
#include "UnArray.h"
#include "UnClass.h"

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

}  // namespace CheckpointHelpers
