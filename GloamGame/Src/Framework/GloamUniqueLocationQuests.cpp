/*
 * Picks a random loading movie for a quest.
 */
#include "GloamUniqueLocationQuests.h"

#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_STRUCT(FGloamUniqueLocationQuestRecord, GloamGame) {
  PROPERTY(QuestName);
  PROPERTY(QuestData);
  PROPERTY(LoadingMovies);
}

FString GetQuestLoadingMovie(const TArray<FGloamUniqueLocationQuestRecord>& _Records, FName _Quest) {
  // Movies of all matching records are pooled, so each listed movie is equally likely, and the
  // count check avoids a modulo by zero.
  TArray<FString> Movies;
  for (const FGloamUniqueLocationQuestRecord& Record : _Records)
    if (Record.QuestName == _Quest) Movies.Append(Record.LoadingMovies);
  return Movies.Num() > 0 ? Movies(appRand() % Movies.Num()) : FString();
}
