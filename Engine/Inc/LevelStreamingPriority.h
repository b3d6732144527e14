// The level-streaming priority service: which streaming levels load first. The engine makes one at
// the end of its start-up (UEngine::LevelStreamingPriority), in every mode of the program. Right
// after it is made it gives the streaming levels' priority enumeration (ELoadPriorityType) the
// names of its entries, so that a streaming level's LoadPriorityType picks the entry at that place.
#pragma once

#include "UnMap.h"
#include "UnObject.h"
#include "UnObjStructs.h"

struct FLevelStreamingPriorityEntry {
  FName Name;
  INT Priority = 0;
};
DECLARE_STRUCT(FLevelStreamingPriorityEntry)

class ULevelStreamingPriority : public UObject {
  DECLARE_CLASS(ULevelStreamingPriority, UObject, 0, Engine)

public:
  TArray<FLevelStreamingPriorityEntry> mPriorities;
  NOT_REFLECTED TMap<FName, INT> mPriorityByName;

  // The priority of a name; FALSE for a name without an entry.
  UBOOL FindPriority(FName _Name, INT& _OutPriority) const;
  // Fills the map from the entries and renames the enumeration after them. Nothing changes when
  // the enumeration does not exist.
  void ApplyPriorities();

  void PostInitProperties() override;
};
