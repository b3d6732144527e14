// Level scripts in play: a level filled from content gets its package's scripts, a level's
// sequences begin play with it, the world ticks them (at the start of its tick, before the actors of
// the first group) and they leave play with the level.
#include "UnGC.h"
#include "UnLentArray.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnMapCheck.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPlacedActorReferences.h"
#include "UnSequence.h"
#include "UnWorld.h"

namespace {

// The package's own sequences are the level's scripts: the level plays copies, so that every level
// made from the package starts from the script as written.
void CopyLevelScripts(UWorld* /*World*/, ULevel* Level, const TArray<AActor*>& Templates,
                      const TArray<AActor*>& Placed) {
  UPackage* Package = Level->GetOutermost();
  TArray<USequence*> Scripts;
  for (TObjectIterator<USequence> It; It; ++It) {
    if (It->GetOuter() == Package && !It->IsPendingKill()) Scripts.AddItem(*It);
  }
  FPlacedActorReferences Remap(Templates, Placed);
  for (USequence* Script : Scripts) {
    const FName Name =
        UObject::StaticFindObjectFast(nullptr, Level, Script->GetFName()) ? NAME_None : Script->GetFName();
    const FString NameText = Name.IsNone() ? FString() : Name.ToString();
    USequence* Copy = Cast<USequence>(
        UObject::StaticDuplicateObject(Script, Level, Name.IsNone() ? nullptr : *NameText));
    if (!Copy) {
      debugf(NAME_Warning, "%s: the level script %s could not be copied into the level", *Package->GetName(),
             *Script->GetName());
      continue;
    }
    Copy->Serialize(Remap);
    for (FObjectIterator It; It; ++It) {
      if (It->IsIn(Copy)) It->Serialize(Remap);
    }
    Level->GameSequences.AddItem(Copy);
  }
}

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
  // Scripts may stream levels in or out: the levels are walked in a copy, lent from a store kept
  // between frames.
  static TArray<ULevel*> LevelStore;
  TLentArray<ULevel*> Lent(LevelStore);
  TArray<ULevel*>& Levels = *Lent;
  Levels = World->Levels;
  for (ULevel* Level : Levels) {
    if (Level && World->ContainsLevel(Level)) TickSequences(Level, DeltaSeconds);
  }
}

// The map check asks every object of the scripts of the world's levels, nested ones included.
void CheckWorldSequences(UWorld* World) {
  for (ULevel* Level : World->Levels) {
    if (!Level) continue;
    for (USequence* Seq : Level->GameSequences) {
      if (!Seq || Seq->IsPendingKill()) continue;
      Seq->CheckForErrors();
      TArray<USequenceObject*> Objects;
      Seq->FindSeqObjectsByClass(USequenceObject::StaticClass(), Objects, TRUE);
      for (USequenceObject* Object : Objects) {
        if (Object && !Object->IsPendingKill()) Object->CheckForErrors();
      }
    }
  }
}

}  // namespace

void USequence::ListenToWorlds() {
  static const bool bListening = [] {
    UWorld::OnLevelBeginPlay.AddPermanent([](UWorld*, ULevel* Level) { BeginPlaySequences(Level); });
    UWorld::OnLevelEndPlay.AddPermanent([](UWorld*, ULevel* Level) { CleanUpSequences(Level); });
    UWorld::OnBeginTick.AddPermanent(&TickWorldSequences);
    GPopulateLevelHook.AddPermanent(&CopyLevelScripts);
    FMapCheck::OnCheckWorld.AddPermanent(&CheckWorldSequences);
    return true;
  }();
  (void)bListening;
}
