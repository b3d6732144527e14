// Level scripts in play: a level's sequences begin play with it, the world ticks them (at the
// start of its tick, before the actors of the first group) and they leave play with the level.
#include "UnLevel.h"
#include "UnSequence.h"
#include "UnWorld.h"

namespace {

void BeginPlaySequences(ULevel* Level) {
  // A script's begin play may add sequences to the level.
  for (INT i = 0; i < Level->GameSequences.Num(); ++i) {
    USequence* Seq = Level->GameSequences[i];
    if (!Seq || Seq->IsPendingKill() || Seq->HasBegunPlay()) continue;
    Seq->ParentSequence = nullptr;
    Seq->bActive = 1;
    Seq->BeginPlay();
  }
}

void TickSequences(ULevel* Level, FLOAT DeltaSeconds) {
  for (INT i = 0; i < Level->GameSequences.Num(); ++i) {
    USequence* Seq = Level->GameSequences[i];
    if (Seq && !Seq->IsPendingKill() && Seq->HasBegunPlay()) Seq->UpdateOp(DeltaSeconds);
  }
}

void CleanUpSequences(ULevel* Level) {
  for (USequence* Seq : Level->GameSequences) {
    if (Seq && Seq->HasBegunPlay()) {
      Seq->CleanUp();
      Seq->bActive = 0;
    }
  }
}

void TickWorldSequences(UWorld* World, ELevelTick /*TickType*/, FLOAT DeltaSeconds, UBOOL bTickActors) {
  if (!bTickActors || !World->HasBegunPlay()) return;
  // Scripts may stream levels in or out.
  const TArray<ULevel*> Levels = World->Levels;
  for (ULevel* Level : Levels) {
    if (Level && World->ContainsLevel(Level)) TickSequences(Level, DeltaSeconds);
  }
}

}  // namespace

void USequence::ListenToWorlds() {
  static const bool bListening = [] {
    UWorld::OnLevelBeginPlay.AddPermanent([](UWorld*, ULevel* Level) { BeginPlaySequences(Level); });
    UWorld::OnLevelEndPlay.AddPermanent([](UWorld*, ULevel* Level) { CleanUpSequences(Level); });
    UWorld::OnBeginTick.AddPermanent(&TickWorldSequences);
    return true;
  }();
  (void)bListening;
}
