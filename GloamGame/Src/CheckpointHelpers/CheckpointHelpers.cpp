/*
 * Chooses which actors a checkpoint restore removes, matches recorded structs to function
 * parameters, and brings level streaming and Kismet sequences into line with a checkpoint. The
 * functions keep no state of their own: they work on what is passed in or on the engine's globals,
 * GWorld and GEngine. The streaming helpers share one blocking flush, which returns only after
 * pending async loads are done. For sequences, relinking has to come before reinitialising,
 * because the latter rebuilds each started sequence's nested list from its object list.
 */
#include "CheckpointHelpers.h"

#include "GloamSaveCheckpointAction.h"
#include "UnAsyncLoading.h"
#include "UnControllerPlayer.h"
#include "UnEngine.h"
#include "UnForceFeedback.h"
#include "UnLevel.h"
#include "UnProp.h"
#include "UnSequence.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace CheckpointHelpers {

// The keep list is tested first, so an actor that matches both lists stays. A null entry in either
// list matches every actor: one in _Keep spares them all, one in _Destroy selects each actor not
// kept. Actors with bNoDelete are never selected.
UBOOL ShouldDestroyActor(const AActor* _Actor, const TArray<UClass*>& _Destroy, const TArray<UClass*>& _Keep) {
  if (!_Actor) return FALSE;
  for (UClass* Class : _Keep) {
    if (!Class || _Actor->IsA(Class)) return FALSE;
  }
  for (UClass* Class : _Destroy) {
    if ((!Class || _Actor->IsA(Class)) && !_Actor->bNoDelete) return TRUE;
  }
  return FALSE;
}

namespace {

// Walks the attachment tree depth first. _Visited has to hold the starting actor already, so that
// a loop of attachments ends and the start is not listed as its own child.
void CollectAttached(AActor* _Actor, TArray<AActor*>& _Out, TArray<AActor*>& _Visited) {
  for (AActor* Child : _Actor->Attached) {
    if (!Child || Child->IsPendingKillActor() || _Visited.ContainsItem(Child)) continue;
    _Visited.AddItem(Child);
    // A child that just teleported is left out of the result, but its own attachments are still
    // walked.
    if (!Child->bJustTeleported) _Out.AddItem(Child);
    CollectAttached(Child, _Out, _Visited);
  }
}

}  // namespace

void CollectAttachedActors(AActor* _Actor, TArray<AActor*>& _Out) {
  if (!_Actor) return;
  TArray<AActor*> Visited;
  Visited.AddItem(_Actor);
  CollectAttached(_Actor, _Out, Visited);
}

namespace {

// Values the parameter block must construct and destroy: texts, arrays, maps and structs.
UBOOL NeedsConstruction(const UProperty* _Property) {
  if (_Property->HasAnyPropertyFlags(CPF_NeedCtorLink)) return TRUE;
  if (_Property->IsA(UStrProperty::StaticClass()) || _Property->IsA(UArrayProperty::StaticClass()) ||
      _Property->IsA(UMapProperty::StaticClass()))
    return TRUE;
  // A struct without the constructor flag still counts when its type has native operations.
  const UStructProperty* Struct = Cast<UStructProperty>(_Property);
  return Struct && Struct->Struct && Struct->Struct->HasNativeOps();
}

// Rounds the struct's size up to its alignment: 20 bytes at alignment 16 give (20 + 15) / 16 * 16
// = 32. The minimum of 1 avoids a division by zero.
INT AlignedSize(const UStruct* _Struct) {
  const INT Alignment = Max(_Struct->GetMinAlignment(), 1);
  return (_Struct->GetPropertiesSize() + Alignment - 1) / Alignment * Alignment;
}

}  // namespace

// Only the first parameter that needs construction is considered; if it is not a struct, the
// result is null even when a struct follows. A parameter with no struct type set is accepted as it
// is.
UStructProperty* FindReplayStructParameter(const UScriptStruct* _Recorded, const UFunction* _Function) {
  if (!_Function) return nullptr;
  UProperty* First = nullptr;
  for (UField* Field : _Function->GetChildren()) {
    UProperty* Property = Cast<UProperty>(Field);
    if (Property && Property->HasAnyPropertyFlags(CPF_Parm) && NeedsConstruction(Property)) {
      First = Property;
      break;
    }
  }
  UStructProperty* Parameter = Cast<UStructProperty>(First);
  if (!Parameter) return nullptr;
  const UScriptStruct* Type = Parameter->Struct;
  if (!Type || Type == _Recorded) return Parameter;
  // Different types still match when the recorded struct merely wraps the parameter's type: equal
  // aligned sizes and a single member of exactly that type.
  if (!_Recorded || AlignedSize(_Recorded) != AlignedSize(Type)) return nullptr;
  const TArray<UProperty*>& Members = _Recorded->GetProperties();
  const UStructProperty* Only = Members.Num() == 1 ? Cast<UStructProperty>(Members[0]) : nullptr;
  return Only && Only->Struct == Type ? Parameter : nullptr;
}

}  // namespace CheckpointHelpers

void FlushLevelStreaming(UWorld* _World, const FVector& _ViewLocation) {
  if (!_World) return;
  TArray<FVector> Views;
  Views.AddItem(_ViewLocation);
  ULevelStreaming::UpdateLevelStreaming(_World, &Views);
  FlushAsyncLoading();
  // The first update may request loads and the flush waits for them; this second pass lets the
  // streaming levels act on what has arrived.
  ULevelStreaming::UpdateLevelStreaming(_World, &Views);
}

namespace {

USequence* PersistentRootSequence() {
  ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  return Level && Level->GameSequences.Num() > 0 ? Level->GameSequences[0] : nullptr;
}

}  // namespace

void FlushLevelStreamingAt(const FVector& _ViewLocation) {
  if (!GWorld) return;
  // The streaming volumes around the location decide which levels load, then everything the
  // collector may take goes before the levels are flushed in.
  TArray<FVector> Views;
  Views.AddItem(_ViewLocation);
  ULevelStreaming::UpdateLevelStreaming(GWorld, &Views);
  UObject::CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS, TRUE);
  FlushLevelStreaming(GWorld, _ViewLocation);
}

void PrepareWorldForCheckpointRestore() {
  if (!GWorld) return;
  AWorldInfo* Info = GWorld->GetWorldInfo();
  FlushAsyncLoading();
  if (UGameEngine* Engine = Cast<UGameEngine>(GEngine)) Engine->CancelPendingMapChange();
  for (AController* Controller : GWorld->ControllerList) {
    auto* Player = Cast<APlayerController>(Controller);
    UForceFeedbackManager* Rumble = Player ? Player->ForceFeedbackManager : nullptr;
    if (!Rumble) continue;
    Rumble->StopForceFeedbackWaveform(nullptr);
    Rumble->FFWaveform = nullptr;
  }
  if (!Info) return;
  TArray<ULevelStreaming*> Reloaded;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (!Streaming || Streaming->bIsFullyStatic || !Streaming->bReloadOnCheckpointRestore) continue;
    Reloaded.AddItem(Streaming);
    // Disallowing these levels lets the flush below drop them and the collection free their
    // objects. Streaming is allowed again only afterwards, so that a later update loads them
    // afresh.
    Streaming->SetStreamingAllowed(FALSE);
    for (AController* Controller : GWorld->ControllerList) {
      if (auto* Player = Cast<APlayerController>(Controller)) Player->ServerUpdateLevelVisibility(Streaming->PackageName, FALSE);
    }
  }
  FlushLevelStreaming(GWorld, FVector());
  UObject::CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS, TRUE);
  for (ULevelStreaming* Streaming : Reloaded) Streaming->SetStreamingAllowed(TRUE);
}

// Sets only the request flags; a later streaming update acts on them. Saved states with no
// matching package are skipped, and levels without a saved state keep their settings.
void ApplySavedStreamingStates(AWorldInfo* _WorldInfo, const TArray<FSavedStreamingLevelState>& _States, UBOOL _bForce) {
  if (!_WorldInfo) return;
  for (const FSavedStreamingLevelState& State : _States) {
    ULevelStreaming* Entry = nullptr;
    for (ULevelStreaming* Streaming : _WorldInfo->StreamingLevels) {
      if (Streaming && Streaming->PackageName == State.PackageName) {
        Entry = Streaming;
        break;
      }
    }
    if (!Entry) continue;
    // Without _bForce, a level that was not visible when saved is switched off whatever its other
    // flags say. With only the load flag saved, forcing gives loaded but hidden; not forcing gives
    // unloaded.
    if (_bForce || (State.Flags & SAVEDSTREAMING_WasVisible)) {
      Entry->bShouldBeLoaded = (State.Flags & SAVEDSTREAMING_Load) ? 1 : 0;
      Entry->bShouldBeVisible = (State.Flags & SAVEDSTREAMING_Visible) ? 1 : 0;
      Entry->bShouldBlockOnLoad = (State.Flags & SAVEDSTREAMING_BlockOnLoad) ? 1 : 0;
    } else {
      Entry->bShouldBeLoaded = 0;
      Entry->bShouldBeVisible = 0;
      Entry->bShouldBlockOnLoad = 0;
    }
  }
}

// Puts each sequence back into both lists of its parent. Unique adds make a repeated call
// harmless.
void RelinkLevelSequences(ULevel* _Level) {
  if (!_Level) return;
  for (USequence* Sequence : _Level->GameSequences) {
    USequence* Parent = Sequence ? Sequence->ParentSequence : nullptr;
    if (!Parent) continue;
    Parent->SequenceObjects.AddUniqueItem(Sequence);
    Parent->NestedSequences.AddUniqueItem(Sequence);
  }
}

void ReinitSequenceTree(USequence* _Sequence, INT _Depth) {
  if (!_Sequence) return;
  if (!_Sequence->HasBegunPlay()) {
    _Sequence->BeginPlay();
  } else {
    // Set up again: its nested sequences from its objects, its events with their actors.
    _Sequence->NestedSequences.Empty();
    for (USequenceObject* Object : _Sequence->SequenceObjects) {
      if (USequenceEvent* Event = Cast<USequenceEvent>(Object)) Event->RegisterEvent();
      if (USequence* Nested = Cast<USequence>(Object)) _Sequence->NestedSequences.AddUniqueItem(Nested);
    }
  }
  // Level-loaded events fire only below the starting sequence when the walk begins at depth 0.
  // They need a linked first output, and just that output (index 0) is activated.
  if (_Depth > 0) {
    AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
    TArray<INT> FirstOutput;
    FirstOutput.AddItem(0);
    for (USequenceObject* Object : _Sequence->SequenceObjects) {
      auto* Loaded = Cast<USeqEvent_LevelLoaded>(Object);
      if (!Loaded || Loaded->ParentSequence != _Sequence || Loaded->OutputLinks.Num() == 0 || Loaded->OutputLinks(0).Links.Num() == 0) {
        continue;
      }
      Loaded->CheckActivate(Info, nullptr, FALSE, &FirstOutput, FALSE);
    }
  }
  // Iterates over a copy, since starting a child may run code that changes the nested list.
  const TArray<USequence*> Nested = _Sequence->NestedSequences;
  for (USequence* Child : Nested) ReinitSequenceTree(Child, _Depth + 1);
}

// Clears the waiting-for-save flag on active checkpoint actions anywhere under the persistent
// level's first sequence. The actions stay active, and inactive ones keep their flags.
void ReleaseCheckpointActions() {
  USequence* Root = PersistentRootSequence();
  if (!Root) return;
  TArray<USequenceObject*> Actions;
  Root->FindSeqObjectsByClass(USeqAct_Checkpoint::StaticClass(), Actions, TRUE);
  for (USequenceObject* Object : Actions) {
    auto* Action = static_cast<USeqAct_Checkpoint*>(Object);
    if (Action->bActive) Action->mCheckpointFlags &= ~CHECKPOINTACT_WaitingForSave;
  }
}
