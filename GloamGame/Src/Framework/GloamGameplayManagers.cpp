/*
 * Moves a pawn to a shortcut actor or a plain location and holds it there until the levels it
 * needs have streamed in. A request places the pawn with physics off, marks the script-streamed
 * levels for unloading, updates streaming, collects garbage and then fires the shortcut's own
 * events. Tick finishes the job: after at least a second, and once no wanted level is still
 * absent, it places the pawn again and lets it walk. The stored pawn, shortcut, waited time and
 * progress flag carry the request between these stages.
 */
#include "GloamGameplayManagers.h"

#include "GloamDebugDraw.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "Persistency.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnPawn.h"
#include "UnStreaming.h"
#include "UnWorldInfo.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamShortcut) {}

IMPLEMENT_CLASS(UGloamSeqEvt_Shortcut) {}

IMPLEMENT_CLASS(UGloamShortcutManager) {
  PROPERTY_BOOL(mbTeleportInProgress, CPF_Transient);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mCurrentShortcut);
  PROPERTY(mDestination, CPF_Transient);
  PROPERTY(mWaited, CPF_Transient);
}

void AGloamShortcut::TriggerShortcutEvents() {
  // A snapshot: an activation may change the list.
  const TArray<UObject*> Events = GeneratedEvents;
  for (UObject* Object : Events) {
    if (UGloamSeqEvt_Shortcut* Event = Cast<UGloamSeqEvt_Shortcut>(Object)) Event->CheckActivate(this, this);
  }
}

void UGloamSeqEvt_Shortcut::RegisterEvent() {
  Super::RegisterEvent();
  // The script function of the same name is run only if it takes no parameters, because
  // ProcessEvent gets a null parameter block here.
  if (UFunction* Function = FindFunction(FName(TEXT("RegisterEvent"))); Function && Function->ParmsSize == 0) {
    ProcessEvent(Function, nullptr);
  }
}

namespace {

// The hero's own teleport keeps its camera and 3C machine in step; another pawn is only moved.
void PlacePawn(APawn* _Pawn, const FVector& _Location, const FRotator& _Rotation) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Pawn)) {
    Hero->TeleportHeroTo(_Location, _Rotation, TRUE, FALSE);
    return;
  }
  _Pawn->TeleportTo(_Location, _Rotation, FALSE);
  _Pawn->SetRotation(_Rotation);
}

const TArray<ULevelStreaming*>* GetStreamingLevels() {
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  return Info ? &Info->StreamingLevels : nullptr;
}

}  // namespace

// Forgets the request only. The pawn is neither moved nor given its physics back.
void UGloamShortcutManager::ResetTeleport() {
  mbTeleportInProgress = 0;
  mPawn = nullptr;
  mCurrentShortcut = nullptr;
}

void UGloamShortcutManager::TeleportToShortcut(AActor* _Shortcut, APawn* _Pawn) {
  // Stored before the move because Teleport reads it to fire the events. A null shortcut moves
  // nothing but still replaces the one held.
  mCurrentShortcut = _Shortcut;
  if (_Shortcut) Teleport(_Shortcut->Location, _Shortcut->Rotation, _Pawn);
}

void UGloamShortcutManager::TeleportToLocation(const FVector& _Location, const FRotator& _Rotation, APawn* _Pawn) {
  // Without this, Teleport would fire the events of a shortcut left from an earlier request.
  mCurrentShortcut = nullptr;
  Teleport(_Location, _Rotation, _Pawn);
}

void UGloamShortcutManager::Teleport(const FVector& _Location, const FRotator& _Rotation, APawn* _Pawn) {
  if (!_Pawn) return;
  mDestination = _Location;
  mPawn = _Pawn;
  // No physics, so the pawn can't fall while the floor under it is still streaming in; Tick
  // switches it to walking.
  _Pawn->SetPhysics(PHYS_None);
  PlacePawn(_Pawn, _Location, _Rotation);
  mbTeleportInProgress = 1;
  mWaited = 0.f;
  // The levels level scripting streamed in go; the destination's own come back through its
  // streaming volumes, or its script.
  if (const TArray<ULevelStreaming*>* Levels = GetStreamingLevels()) {
    for (ULevelStreaming* Level : *Levels) {
      if (!Level || !Level->IsA(ULevelStreamingKismet::StaticClass()) || Level->bGameSetting6) continue;
      Level->bShouldBeLoaded = 0;
      Level->bShouldBeVisible = 0;
      Level->bShouldBlockOnLoad = 0;
    }
  }
  // The order matters: the update acts on the flags just cleared, and only then can the full
  // collection free what the levels leave unreferenced. In the editor, standalone objects are kept
  // as well.
  if (GWorld) ULevelStreaming::UpdateLevelStreaming(GWorld);
  UObject::CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS | (GIsEditor ? RF_Standalone : RF_NoFlags), TRUE);
  // A shortcut of a level that has just gone has no events left to fire.
  AGloamShortcut* Shortcut = Cast<AGloamShortcut>(mCurrentShortcut);
  if (IsLiveActor(Shortcut)) Shortcut->TriggerShortcutEvents();
  if (UPersistency* Persistency = UGameEngine::GetPersistency()) Persistency->Reset(FALSE);
}

void UGloamShortcutManager::Tick(FLOAT _DeltaSeconds) {
  mWaited += _DeltaSeconds;
  // The waited time keeps growing, so the levels are checked on each tick after the first second.
  // With ticks of 0.4 s, the third one (1.2 s) is the first to look.
  if (mWaited < 1.f) return;
  PrintDebugMessage(TEXT("Teleport in progress..."), FVector2D(0.45f, 0.5f), FColor(255, 255, 255, 255));
  if (const TArray<ULevelStreaming*>* Levels = GetStreamingLevels()) {
    for (const ULevelStreaming* Level : *Levels) {
      // One level that is wanted and visible but not loaded holds up the finish; there is no time
      // limit.
      if (Level && Level->bShouldBeLoaded && Level->bShouldBeVisible && !Level->LoadedLevel) return;
    }
  }
  mbTeleportInProgress = 0;
  // The pawn may have been destroyed during the wait.
  if (IsLiveActor(mPawn)) {
    PlacePawn(mPawn, mPawn->Location, mPawn->Rotation);
    mPawn->SetPhysics(PHYS_Walking);
  }
  mCurrentShortcut = nullptr;
}
