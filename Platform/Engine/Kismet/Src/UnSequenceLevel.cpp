// Level scripts in play: a level's sequences begin play with it, the world ticks them (through a
// world tick hook, before the actors of the first group) and they leave play with the level.
#include "UnLevel.h"
#include "UnSequence.h"
#include "UnTick.h"
#include "UnWorld.h"

namespace {

class FSequenceTickHook : public FWorldTickHook {
public:
  void BeginTick(UWorld* World, ELevelTick /*TickType*/, FLOAT DeltaSeconds, UBOOL bTickActors) override {
    if (!bTickActors || !World->HasBegunPlay()) return;
    // Scripts may stream levels in or out.
    const TArray<ULevel*> Levels = World->Levels;
    for (ULevel* Level : Levels) {
      if (Level && World->ContainsLevel(Level)) Level->TickSequences(DeltaSeconds);
    }
  }
};

FSequenceTickHook GSequenceTickHook;

// Registered the first time a level's scripts begin play, and kept for the process.
void EnsureSequenceTickHook() {
  static const bool bRegistered = [] {
    RegisterWorldTickHook(&GSequenceTickHook);
    return true;
  }();
  (void)bRegistered;
}

}  // namespace

void ULevel::BeginPlaySequences() {
  EnsureSequenceTickHook();
  // A script's begin play may add sequences to the level.
  for (INT i = 0; i < GameSequences.Num(); ++i) {
    USequence* Seq = GameSequences[i];
    if (!Seq || Seq->IsPendingKill() || Seq->HasBegunPlay()) continue;
    Seq->ParentSequence = nullptr;
    Seq->bActive = 1;
    Seq->BeginPlay();
  }
}

void ULevel::TickSequences(FLOAT DeltaSeconds) {
  for (INT i = 0; i < GameSequences.Num(); ++i) {
    USequence* Seq = GameSequences[i];
    if (Seq && !Seq->IsPendingKill() && Seq->HasBegunPlay()) Seq->UpdateOp(DeltaSeconds);
  }
}

void ULevel::CleanUpSequences() {
  for (USequence* Seq : GameSequences) {
    if (Seq && Seq->HasBegunPlay()) {
      Seq->CleanUp();
      Seq->bActive = 0;
    }
  }
}
