#include "GloamCommandManager.h"

#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnActor.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamCommandManager) { CONFIG(Engine); }

namespace {
constexpr FLOAT DelaySlack = 1e-4f;
}

UBOOL FGloamObjectCommand::CanExecute() const { return IsReferencedObjectLive(mObject); }

FGloamImpulseCommand::FGloamImpulseCommand(UPrimitiveComponent* _Component, const FVector& _Impulse, const FVector& _Location)
    : TGloamCommand(_Component), mImpulse(_Impulse), mLocation(_Location) {}

void FGloamImpulseCommand::Execute() { static_cast<UPrimitiveComponent*>(mObject)->AddImpulse(mImpulse, mLocation); }

FGloamMeshShowCommand::FGloamMeshShowCommand(UPrimitiveComponent* _Component) : TGloamCommand(_Component) {}
void FGloamMeshShowCommand::Execute() { static_cast<UPrimitiveComponent*>(mObject)->SetHiddenGame(FALSE); }

FGloamMeshHideCommand::FGloamMeshHideCommand(UPrimitiveComponent* _Component) : TGloamCommand(_Component) {}
void FGloamMeshHideCommand::Execute() { static_cast<UPrimitiveComponent*>(mObject)->SetHiddenGame(TRUE); }

UGloamCommandManager* UGloamCommandManager::Get() {
  if (!GCurrentGameInfo) return nullptr;
  if (!GCurrentGameInfo->CommandManager) GCurrentGameInfo->CommandManager = ConstructObject<UGloamCommandManager>(GCurrentGameInfo);
  return GCurrentGameInfo->CommandManager;
}

void UGloamCommandManager::AddCommand(const FGloamCommand& _Command, FLOAT _Delay) {
  FGloamCommandEntry Entry;
  Entry.mCommand = _Command.Clone();
  Entry.mDelay = _Delay;
  mCommands.AddItem(Entry);
}

void UGloamCommandManager::ClearCommands() {
  ++mClearCount;
  // Taken out first, so that no queued entry points at a destroyed command; the queue keeps its
  // storage for reuse.
  TArray<FGloamCommand*> Cleared;
  Cleared.Reserve(mCommands.Num());
  for (const FGloamCommandEntry& Entry : mCommands) Cleared.AddItem(Entry.mCommand);
  mCommands.Reset();
  for (FGloamCommand* Command : Cleared) delete Command;
}

void UGloamCommandManager::Tick(FLOAT _DeltaSeconds) {
  // The due commands leave the queue before any runs: an Execute may queue more commands (the
  // storage moves) or reach a checkpoint load, which clears the queue.
  TArray<FGloamCommand*> Due;
  for (INT Index = 0; Index < mCommands.Num();) {
    FGloamCommandEntry& Entry = mCommands(Index);
    // A hair of slack: n frame times taken off a delay of n frame times leave a rounding residue,
    // which must not cost a frame.
    if (Entry.mDelay > DelaySlack) {
      Entry.mDelay -= _DeltaSeconds;
      ++Index;
      continue;
    }
    Due.AddItem(Entry.mCommand);
    mCommands.Remove(Index);
  }
  // The engine's slack rule: the storage shrinks once it is mostly unused.
  if (Due.Num() && mCommands.Max() > 16 && mCommands.Num() * 4 < mCommands.Max()) mCommands.Shrink();
  const DWORD ClearCount = mClearCount;
  for (FGloamCommand* Command : Due) {
    // A clear during this tick drops what is still waiting here too.
    if (ClearCount == mClearCount && Command->CanExecute()) Command->Execute();
    delete Command;
  }
}

void UGloamCommandManager::PreLoadCheckpoint() {
  ClearCommands();
  Super::PreLoadCheckpoint();
}

void UGloamCommandManager::PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) {
  ClearCommands();
  Super::PreCommitMapChange(_FromMap, _ToMap);
}

void UGloamCommandManager::BeginDestroy() {
  ClearCommands();
  Super::BeginDestroy();
}

void UGloamCommandManager::GatherCommandReferences(TArray<UObject*>& _Objects) const {
  _Objects.Reserve(10);
  for (const FGloamCommandEntry& Entry : mCommands) Entry.mCommand->CollectReferences(_Objects);
}

void UGloamCommandManager::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  if (!Ar.IsObjectReferenceCollector()) return;
  TArray<UObject*> Objects;
  GatherCommandReferences(Objects);
  for (UObject*& Object : Objects) Ar << Object;
}

void UGloamCommandManager::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  TArray<UObject*> Objects;
  GatherCommandReferences(Objects);
  for (UObject* Object : Objects) ObjectArray.AddItem(Object);
}
