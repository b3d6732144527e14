// The unique-location quests the game knows: each record names a quest and the loading movies a
// load into its place may play.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

struct FGloamUniqueLocationQuestRecord {
  FName QuestName;
  // The quest's data (the editor's choice of a quest resolves to it).
  UObject* QuestData = nullptr;
  TArray<FString> LoadingMovies;
};
DECLARE_STRUCT(FGloamUniqueLocationQuestRecord)

// One of the loading movies of every record of the quest, at random; empty when none lists any.
FString GetQuestLoadingMovie(const TArray<FGloamUniqueLocationQuestRecord>& _Records, FName _Quest);
