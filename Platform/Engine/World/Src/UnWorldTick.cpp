// The world tick: time and pause, the tick groups with their priority and normal passes, the
// deferred component updates, the end-of-tick clean-up and the collection safe point.
#include "UnWorld.h"

#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "UnWorldInfo.h"

// Broadcast before TimeDilation is read, so a dilation set by a handler already applies to this
// frame.
constinit TMulticastHook<void(UWorld*, FLOAT UndilatedDeltaSeconds)> UWorld::OnPreDilateTime;
constinit TMulticastHook<void(UWorld*, ELevelTick, FLOAT DeltaSeconds, UBOOL bTickActors)> UWorld::OnBeginTick;
// Comes twice per group, after the priority pass and after the normal one, and only when actors
// tick; a paused tick sends none.
constinit TMulticastHook<void(UWorld*, ETickingGroup, UBOOL bPriorityPass, ELevelTick, FLOAT DeltaSeconds)>
    UWorld::OnTickGroupPass;
constinit TMulticastHook<void(UWorld*, FLOAT DeltaSeconds)> UWorld::OnComponentsUpdated;
constinit TMulticastHook<void(UWorld*, ELevelTick, FLOAT DeltaSeconds, UBOOL bPaused)> UWorld::OnEndTick;
constinit TMulticastHook<void(const UWorld*, UBOOL& bInOutPaused)> UWorld::OnIsPaused;

// The hook gets the verdict by reference and has the last word: a handler can pause a running
// world or release a paused one. Without a world info the verdict starts as not paused.
UBOOL UWorld::IsPaused() const {
  const AWorldInfo* Info = GetWorldInfo();
  UBOOL bPaused =
      Info && (Info->IsPausedByPauser() || (Info->bRequestedBlockOnAsyncLoading && Info->NetMode == NM_Client));
  OnIsPaused.Broadcast(this, bPaused);
  return bPaused;
}

void UWorld::Tick(ELevelTick TickType, FLOAT DeltaSeconds) {
  if (DeltaSeconds < 0.f) appErrorf("Negative delta time!");
  // A nested tick would raise FrameCounter and empty NewlySpawned under the running one, so actors
  // that had ticked could tick again.
  if (bInTick) {
    debugf(NAME_Warning, "%s: a world tick was asked for inside a world tick; it is ignored", *GetPathName());
    return;
  }
  AWorldInfo* Info = GetWorldInfo();
  // Leaves before bInTick is set; a return after that would have to clear it, or later ticks would
  // be ignored.
  if (!Info || bCleanedUp) return;

  bInTick = TRUE;
  // The new number makes the actors eligible again: one whose TickFrame equals it has had its tick
  // this frame.
  ++FrameCounter;
  // Time.
  const FLOAT RealDeltaSeconds = DeltaSeconds;
  OnPreDilateTime.Broadcast(this, RealDeltaSeconds);
  // The clamp comes after the dilation, so even a dilation of 0 gives WORLD_MIN_DELTA_SECONDS
  // rather than a zero step.
  DeltaSeconds = Clamp(DeltaSeconds * Info->TimeDilation, WORLD_MIN_DELTA_SECONDS, WORLD_MAX_DELTA_SECONDS);
  Info->DeltaSeconds = DeltaSeconds;
  // Asked once and handed on, so a pause that begins while actors tick takes effect with the next
  // frame and not between two groups.
  const UBOOL bPaused = IsPaused();
  if (!bPaused) {
    Info->TimeSeconds += DeltaSeconds;
    Info->AudioTimeSeconds += DeltaSeconds;
  }
  // Real time takes the undilated, unclamped step and runs on through a pause.
  Info->RealTimeSeconds += RealDeltaSeconds;

  const UBOOL bTickActors = TickType == LEVELTICK_All && !bPaused;
  OnBeginTick.Broadcast(this, TickType, DeltaSeconds, bTickActors);

  // The groups, with the tickable objects after the asynchronous work.
  for (INT Group = TG_PreAsyncWork; Group <= TG_PostAsyncWork; ++Group) {
    TickGroup((ETickingGroup)Group, TickType, DeltaSeconds, bTickActors, bPaused);
  }
  // TG_MAX stands for "in no group" while the tickable objects and component updates run.
  CurrentTickGroup = TG_MAX;
  if (TickType != LEVELTICK_TimeOnly) FTickableObject::TickObjects(DeltaSeconds, bPaused);

  // Runs between the two group loops, so actors from TG_PostUpdateWork on find the components
  // already updated for the movement of the earlier groups.
  UpdateDeferredComponents();
  OnComponentsUpdated.Broadcast(this, DeltaSeconds);

  for (INT Group = TG_PostUpdateWork; Group < TG_MAX; ++Group) {
    TickGroup((ETickingGroup)Group, TickType, DeltaSeconds, bTickActors, bPaused);
  }
  CurrentTickGroup = TG_MAX;
  // Emptied before the clean-up, so the list holds no pointer to an actor that is being cleared
  // away.
  NewlySpawned.Empty();

  CleanupDestroyedActors();
  OnEndTick.Broadcast(this, TickType, DeltaSeconds, bPaused);
  DebugDraw.Tick(DeltaSeconds);
  // A world that starts paused keeps bStartup until its first tick with actors.
  if (bTickActors) Info->bStartup = 0;
  bInTick = FALSE;

  // The safe point: nothing of the tick is on the stack any more.
  TimeSinceLastPendingKillPurge += DeltaSeconds;
  // An interval of 0 or less turns the timed purge off. The time counted is dilated, and it also
  // runs while paused.
  if (TimeBetweenPurgingPendingKillObjects > 0.f &&
      TimeSinceLastPendingKillPurge > TimeBetweenPurgingPendingKillObjects) {
    UObject::RequestCollectGarbage();
  }
  // Restarts the interval for a request made elsewhere too, so a timed purge does not follow close
  // behind it.
  if (UObject::IsGarbageCollectRequested()) TimeSinceLastPendingKillPurge = 0.f;
  // This world may be collected here when it is out of play: nothing may follow.
  UObject::ConditionalCollectGarbage();
}

// Runs one group in one of three ways: both passes plus the spawn rounds, both passes for
// pause-ticking actors only, or nothing, as for LEVELTICK_TimeOnly.
void UWorld::TickGroup(ETickingGroup Group, ELevelTick TickType, FLOAT DeltaSeconds, UBOOL bTickActors, UBOOL bPaused) {
  CurrentTickGroup = Group;
  NewlySpawned.Empty();
  if (bTickActors) {
    TickActorsOfGroup(Group, TRUE, TickType, DeltaSeconds, FALSE);
    OnTickGroupPass.Broadcast(this, Group, TRUE, TickType, DeltaSeconds);
    TickActorsOfGroup(Group, FALSE, TickType, DeltaSeconds, FALSE);
    OnTickGroupPass.Broadcast(this, Group, FALSE, TickType, DeltaSeconds);
    // Actors spawned into this group during it tick before it ends; what they spawn too.
    for (INT Round = 0; Round < 16 && NewlySpawned.Num() > 0; ++Round) {
      // Works on a copy because a ticking actor may spawn and so change NewlySpawned. If A spawns
      // B and B spawns C, each is ticked a round later; the limit of 16 ends a chain that never
      // stops spawning.
      const TArray<AActor*> Spawned = NewlySpawned;
      NewlySpawned.Empty();
      for (AActor* Actor : Spawned) {
        if (!Actor || Actor->IsPendingKillActor() || Actor->TickGroup != Group || Actor->TickFrame == FrameCounter)
          continue;
        if (Actor->bStatic || Actor->bTickIsDisabled || Actor->bTickedApart) continue;
        const ULevel* Level = Actor->GetLevel();
        if (!Level || !Level->bIsTickable) continue;
        Actor->TickFrame = FrameCounter;
        Actor->Tick(DeltaSeconds, TickType);
      }
    }
  } else if (bPaused && TickType != LEVELTICK_TimeOnly) {
    TickActorsOfGroup(Group, TRUE, LEVELTICK_PauseTick, DeltaSeconds, TRUE);
    TickActorsOfGroup(Group, FALSE, LEVELTICK_PauseTick, DeltaSeconds, TRUE);
  }
}

void UWorld::TickActorsOfGroup(ETickingGroup Group, UBOOL bPriorityPass, ELevelTick TickType, FLOAT DeltaSeconds,
                               UBOOL bPausedOnly) {
  auto TickOne = [&](AActor* Actor) {
    // The TickFrame test lets the passes and spawn rounds overlap without ticking an actor twice.
    if (!Actor || Actor->IsPendingKillActor() || Actor->TickGroup != Group || Actor->TickFrame == FrameCounter) return;
    if (Actor->bStatic || Actor->bTickIsDisabled || Actor->bTickedApart || (bPausedOnly && !Actor->bTickWhenPaused)) return;
    const ULevel* Level = Actor->GetLevel();
    if (!Level || !Level->bIsTickable || Level->GetOwningWorld() != this) return;
    Actor->TickFrame = FrameCounter;
    Actor->Tick(DeltaSeconds, TickType);
  };
  if (bPriorityPass) {
    // Actors entering the pass while it runs wait for the next frame's.
    const INT Count = PriorityTickActors.Num();
    // The second bound is for a list that shrinks while its actors tick.
    for (INT i = 0; i < Count && i < PriorityTickActors.Num(); ++i) TickOne(PriorityTickActors[i]);
    return;
  }
  const INT NumLevels = Levels.Num();
  for (INT LevelIndex = 0; LevelIndex < NumLevels && LevelIndex < Levels.Num(); ++LevelIndex) {
    ULevel* Level = Levels[LevelIndex];
    if (!Level || !Level->bIsTickable) continue;
    const INT Count = Level->Actors.Num();
    for (INT i = 0; i < Count && i < Level->Actors.Num(); ++i) {
      AActor* Actor = Level->Actors[i];
      // Priority actors are left to their own pass, even one flagged too late for this frame's.
      if (Actor && !Actor->bTickPriority) TickOne(Actor);
    }
  }
}

void UWorld::UpdateDeferredComponents() {
  // Counts are read anew at each step, so actors added by an update are updated in the same sweep.
  for (INT LevelIndex = 0; LevelIndex < Levels.Num(); ++LevelIndex) {
    ULevel* Level = Levels[LevelIndex];
    for (INT i = 0; Level && i < Level->Actors.Num(); ++i) {
      AActor* Actor = Level->Actors[i];
      if (Actor && !Actor->IsPendingKillActor()) Actor->UpdateComponents();
    }
  }
}

void UWorld::CleanupDestroyedActors() {
  for (ULevel* Level : Levels) {
    if (Level) Level->CompactActors();
  }
  // Walks backwards because a removal shifts the later entries down; going forwards would skip the
  // one after it.
  for (INT i = PriorityTickActors.Num() - 1; i >= 0; --i) {
    AActor* Actor = PriorityTickActors[i];
    if (!Actor || Actor->IsPendingKillActor() || !Actor->bTickPriority) PriorityTickActors.Remove(i);
  }
}
