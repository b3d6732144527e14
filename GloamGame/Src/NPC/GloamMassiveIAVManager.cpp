/*
 * Spawns and releases the static mesh components of IAV components according to view distance,
 * recent drawing and budgets. Tick finds the view point, lets Rebuild sort components into
 * category and far lists when needed, has MarkCategory update IAVSTATE_Marked, and then has
 * ProcessBudget bring the spawned state in line with the marks, a limited amount per frame.
 * Released meshes pass through mReleasedComponents into mComponentPool for later spawns.
 * mRebuildCount doubles as a stamp that tells marks earned at the present view location from older
 * ones.
 */
#include "GloamMassiveIAVManager.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamIAVComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>

namespace {

// No real render time lies below this, so the age test in MarkCategory never drops a spawned
// component.
constexpr FLOAT NoReleaseLimit = -3.4e38f;
// How long after its last draw a component still counts as drawn, beyond the frame itself.
constexpr FLOAT VisibleGraceSeconds = 0.2f;
// With the script's view point, components this near count as drawn (500 units).
constexpr FLOAT ScriptViewNearDistanceSquared = 250000.f;

// A distance of zero or less means no limit. 3000 gives 9000000, ready to compare with squared
// distances without a square root.
FLOAT CategoryLimitSquared(const FMassiveIAVCategorySettings& _Settings) {
  return _Settings.Distance > 0.f ? _Settings.Distance * _Settings.Distance : 3.4e38f;
}

FLOAT DistanceSquaredTo(const UGloamIAVComponent* _Component, const FVector& _Point) {
  return MassiveIAVBoxDistanceSquared(_Point, _Component->InstanceBounds.Min, _Component->InstanceBounds.Max);
}

}  // namespace

// Zero inside the box; outside, each axis adds its overshoot. With a box from 0 to 100 on each
// axis, the point (130, -40, 50) gives 30, 40 and 0, so 900 + 1600 = 2500, which is 50 units.
FLOAT MassiveIAVBoxDistanceSquared(const FVector& _Point, const FVector& _Min, const FVector& _Max) {
  auto Axis = [](FLOAT _P, FLOAT _Lo, FLOAT _Hi) { return _P < _Lo ? _Lo - _P : (_P > _Hi ? _P - _Hi : 0.f); };
  const FLOAT X = Axis(_Point.X, _Min.X, _Max.X);
  const FLOAT Y = Axis(_Point.Y, _Min.Y, _Max.Y);
  const FLOAT Z = Axis(_Point.Z, _Min.Z, _Max.Z);
  return X * X + Y * Y + Z * Z;
}

UGloamMassiveIAVManager* GetMassiveIAVManager() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->MassiveIAVManager : nullptr;
}

IMPLEMENT_CLASS(UGloamMassiveIAVManager) {}

void UGloamMassiveIAVManager::AddIAVActor(AGloamIAVActor* _Actor) {
  if (!_Actor) return;
  mIAVActors.AddUniqueItem(_Actor);
  RequestRebuild();
}

void UGloamMassiveIAVManager::RemoveIAVActor(AGloamIAVActor* _Actor) {
  mIAVActors.RemoveItem(_Actor);
  // Its components leave the lists now: they may be gone by the next tick.
  if (_Actor) {
    for (UGloamIAVComponent* Component : _Actor->IAVComponents) {
      for (TArray<UGloamIAVComponent*>& List : mCategoryComponents) List.RemoveItem(Component);
      mFarComponents.RemoveItem(Component);
    }
  }
  RequestRebuild();
}

// Released meshes wait in their own list until a later ProcessBudget or ForceInstantiation, so a
// spawn in the same ProcessBudget pass cannot take one that was just let go.
void UGloamMassiveIAVManager::MoveReleasedToPool() {
  for (UGloamIAVStaticMeshComponent* Component : mReleasedComponents) mComponentPool.AddItem(Component);
  mReleasedComponents.Reset();
}

void UGloamMassiveIAVManager::ForceInstantiation(UBOOL _bForce) {
  if (!_bForce) {
    mFlags &= ~MIAVFLAG_ForcedInstantiation;
    RequestRebuild();
    return;
  }
  mFlags |= MIAVFLAG_ForcedInstantiation;
  MoveReleasedToPool();
  for (AGloamIAVActor* Actor : mIAVActors) {
    if (!Actor || !Actor->IsEnabled()) continue;
    for (UGloamIAVComponent* Component : Actor->IAVComponents) {
      if (!Component || Component->HasSpawnedComponents()) continue;
      Component->mManagerState |= IAVSTATE_Marked;
      Component->SpawnInstances(mComponentPool, mGeneration);
    }
  }
}

// Spawns and releases from here on are passed the new number. The old pool is dropped, so
// AddReferencedObjects no longer keeps its meshes alive.
void UGloamMassiveIAVManager::StartNewGeneration() {
  ++mGeneration;
  mComponentPool.Empty();
}

void UGloamMassiveIAVManager::PreCommitMapChange(const FString& /*_FromMap*/, const FString& /*_ToMap*/) {
  StartNewGeneration();
}

void UGloamMassiveIAVManager::BeginSqueezeThrough() { StartNewGeneration(); }

void UGloamMassiveIAVManager::Tick(FLOAT _DeltaSeconds) {
  UWorld* World = GWorld;
  if (!World) return;
  if (mIAVActors.Num() == 0) {
    mComponentPool.Empty();
    return;
  }
  const AWorldInfo* Info = World->GetWorldInfo();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Info || !Hero) return;
  FVector ViewLocation = Hero->GetPawnViewLocation();
  FRotator ViewRotation = Hero->Rotation;
  AGloamPlayerController* Player = Cast<AGloamPlayerController>(Hero->Controller);
  // The controller's follow-view-target bit (the one it also blocks system dialogs by) says that
  // its script knows the view point better than the engine.
  const UBOOL bScriptViewPoint = Player && Player->IsBlockingSystemDialogs();
  if (bScriptViewPoint) Player->eventGetPlayerViewPoint(ViewLocation, ViewRotation);
  else if (Hero->Controller) Hero->Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);

  const FLOAT Now = Info->TimeSeconds;
  // At time 100 with a delay of 5 the limit is 95: components with an older stamp that were last
  // drawn before 95 lose their mark. A delay of zero or less, or a script view point, turns this
  // off.
  const FLOAT ReleaseLimit =
      Info->MassiveIAVReleaseDelay > 0.f && !bScriptViewPoint ? Now - Info->MassiveIAVReleaseDelay : NoReleaseLimit;
  const FLOAT VisibleLimit = Now - _DeltaSeconds - VisibleGraceSeconds;
  if (IsForcingInstantiation() || Info->bMassiveIAVSuspended) return;

  const FLOAT RebuildDistance = Info->MassiveIAVRebuildDistance;
  // The first pass must rebuild, as mViewLocation is not set yet. Only view movement raises the
  // count after that: a rebuild asked for by adding or removing an actor leaves the stamps valid.
  if (mRebuildCount == 0 || (ViewLocation - mViewLocation).SizeSquared() > RebuildDistance * RebuildDistance) {
    mViewLocation = ViewLocation;
    RequestRebuild();
    ++mRebuildCount;
  }
  if (mFlags & MIAVFLAG_RebuildRequested) Rebuild(Info);
  const FMassiveIAVCategorySettings* Table = Info->GetMassiveIAVCategoryTable();
  for (INT Category = 0; Category < MIAV_NumCategories; ++Category) {
    MarkCategory(Category, Table[Category], ReleaseLimit, VisibleLimit, bScriptViewPoint);
  }
  ProcessBudget(Info->MassiveIAVFrameBudget);
}

void UGloamMassiveIAVManager::Rebuild(const AWorldInfo* _Info) {
  const FMassiveIAVCategorySettings* Table = _Info->GetMassiveIAVCategoryTable();
  mSortScratch.Reset();
  for (AGloamIAVActor* Actor : mIAVActors) {
    if (!Actor) continue;
    for (UGloamIAVComponent* Component : Actor->IAVComponents) {
      if (!Component) continue;
      const FLOAT Distance = DistanceSquaredTo(Component, mViewLocation);
      // The category indexes the table and the lists unchecked, so it must lie between 0 and
      // MIAV_NumCategories - 1.
      const UBOOL bBeyond = Distance > CategoryLimitSquared(Table[Component->GetCategory()]);
      if (bBeyond) Component->mManagerState |= IAVSTATE_BeyondDistance;
      else Component->mManagerState &= ~IAVSTATE_BeyondDistance;
      // Far components with nothing spawned need no work and enter no list; spawned ones must
      // still be released.
      if (!bBeyond || Component->HasSpawnedComponents()) {
        mSortScratch.AddItem(FSortEntry{Component, Distance, mSortScratch.Num()});
      }
    }
  }
  // Equal distances keep the actors' order; std::sort sorts in place (a stable sort would allocate).
  std::sort(mSortScratch.GetData(), mSortScratch.GetData() + mSortScratch.Num(), [](const FSortEntry& _A, const FSortEntry& _B) {
    return _A.DistanceSquared < _B.DistanceSquared || (_A.DistanceSquared == _B.DistanceSquared && _A.Order < _B.Order);
  });
  for (TArray<UGloamIAVComponent*>& List : mCategoryComponents) List.Reset();
  mFarComponents.Reset();
  // Walking the sorted entries leaves each list nearest first, which the budgets in MarkCategory
  // and the order of work in ProcessBudget rely on.
  for (const FSortEntry& Entry : mSortScratch) {
    UGloamIAVComponent* Component = Entry.Component;
    if (Component->mManagerState & IAVSTATE_BeyondDistance) {
      Component->mManagerState &= ~IAVSTATE_Marked;
      mFarComponents.AddItem(Component);
    } else {
      mCategoryComponents[Component->GetCategory()].AddItem(Component);
    }
  }
  mFlags &= ~MIAVFLAG_RebuildRequested;
}

void UGloamMassiveIAVManager::MarkCategory(INT _Category, const FMassiveIAVCategorySettings& _Settings,
                                           FLOAT _ReleaseLimit, FLOAT _VisibleLimit, UBOOL _bScriptViewPoint) {
  TArray<UGloamIAVComponent*>& List = mCategoryComponents[_Category];
  mStampedScratch.Reset();
  mVisibleScratch.Reset();
  mKeptScratch.Reset();
  for (UGloamIAVComponent* Component : List) {
    DWORD& State = Component->mManagerState;
    const UBOOL bBySecondTime = (State & IAVSTATE_UseSecondRenderTime) != 0;
    UBOOL bDrawnFirst = !bBySecondTime && Component->LastRenderTime >= _VisibleLimit;
    // The second render time never earns a mark by itself; it only puts stamped components in the
    // visible group.
    UBOOL bDrawnSecond = bBySecondTime && Component->mSecondLastRenderTime >= _VisibleLimit;
    // A component earns its mark once per rebuild count. If a budget then removes the mark, the
    // stamp stays, so the component is not marked again on the next tick but only after the view
    // has moved far enough.
    if (bDrawnFirst && Component->mMarkStamp != mRebuildCount) {
      State |= IAVSTATE_Marked;
      Component->mMarkStamp = mRebuildCount;
    }
    if (_bScriptViewPoint && !(State & IAVSTATE_BeyondDistance) && !bDrawnFirst &&
        DistanceSquaredTo(Component, mViewLocation) <= ScriptViewNearDistanceSquared) {
      bDrawnFirst = TRUE;
      bDrawnSecond = FALSE;
      if (Component->mMarkStamp != mRebuildCount) {
        State |= IAVSTATE_Marked;
        Component->mMarkStamp = mRebuildCount;
      }
    }
    if (!(State & IAVSTATE_Marked)) continue;
    if (Component->mMarkStamp == mRebuildCount) {
      mStampedScratch.AddItem(Component);
      if (bDrawnFirst || bDrawnSecond) mVisibleScratch.AddItem(Component);
    } else if (Component->LastRenderTime < _ReleaseLimit || !Component->HasSpawnedComponents()) {
      State &= ~IAVSTATE_Marked;
    } else {
      mKeptScratch.AddItem(Component);
    }
  }
  // Below 1 means no limit. With a budget of 100 and counts of 60, 50 and 40, the 60 fits, the 50
  // loses its mark and the 40 still fits in what remains.
  if (_Settings.VisibleBudget >= 1) {
    INT Remaining = _Settings.VisibleBudget;
    for (UGloamIAVComponent* Component : mVisibleScratch) {
      const INT Count = Component->Instances.Num();
      if (Count > Remaining) Component->mManagerState &= ~IAVSTATE_Marked;
      else Remaining -= Count;
    }
  }
  if (_Settings.InstanceBudget >= 1) {
    INT Remaining = _Settings.InstanceBudget;
    auto Charge = [&Remaining](TArray<UGloamIAVComponent*>& _Group) {
      for (UGloamIAVComponent* Component : _Group) {
        const INT Count = Component->Instances.Num();
        if ((Component->mManagerState & IAVSTATE_Marked) && Count <= Remaining) Remaining -= Count;
        else Component->mManagerState &= ~IAVSTATE_Marked;
      }
    };
    // Components stamped at the present view location are paid first; kept ones get what is left.
    Charge(mStampedScratch);
    Charge(mKeptScratch);
  }
}

void UGloamMassiveIAVManager::ProcessBudget(INT _FrameBudget) {
  // Counted in instances, for releases and spawns alike. The check follows the work, so a
  // component of 80 still goes through on a budget of 50 and ends the frame.
  INT Budget = _FrameBudget > 0 ? _FrameBudget : MIAV_UnlimitedFrameBudget;
  MoveReleasedToPool();
  UBOOL bReleased = FALSE;
  while (mFarComponents.Num() > 0) {
    // The list is nearest first, so popping releases the farthest first. What the budget does not
    // reach stays listed for the next tick; FALSE keeps the array's memory.
    UGloamIAVComponent* Component = mFarComponents.Pop(FALSE);
    if (!Component->HasSpawnedComponents()) continue;
    Budget -= Component->Instances.Num();
    Component->ReleaseInstances(mReleasedComponents, mGeneration);
    bReleased = TRUE;
    if (Budget <= 0) return;
  }
  for (TArray<UGloamIAVComponent*>& List : mCategoryComponents) {
    for (INT Index = List.Num() - 1; Index >= 0; --Index) {
      UGloamIAVComponent* Component = List(Index);
      if ((Component->mManagerState & IAVSTATE_Marked) || !Component->HasSpawnedComponents()) continue;
      Budget -= Component->Instances.Num();
      Component->ReleaseInstances(mReleasedComponents, mGeneration);
      bReleased = TRUE;
      if (Budget <= 0) return;
    }
  }
  // Spawning runs from the highest category to the lowest, nearest first within each.
  for (INT Category = MIAV_NumCategories - 1; Category >= 0; --Category) {
    for (UGloamIAVComponent* Component : mCategoryComponents[Category]) {
      if (!(Component->mManagerState & IAVSTATE_Marked) || Component->HasSpawnedComponents()) continue;
      // After releases this frame, spawn only from what the pool already holds.
      if (bReleased && mComponentPool.Num() < Component->Instances.Num()) continue;
      Component->SpawnInstances(mComponentPool, mGeneration);
      Budget -= Component->Instances.Num();
      if (Budget <= 0) return;
    }
  }
}

// Reports the idle meshes so the collector does not take them while they wait for reuse. The
// category and far lists are not reported here, so RemoveIAVActor must clear them.
void UGloamMassiveIAVManager::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  for (UGloamIAVStaticMeshComponent* Component : mComponentPool) _ObjectArray.AddItem(Component);
  for (UGloamIAVStaticMeshComponent* Component : mReleasedComponents) _ObjectArray.AddItem(Component);
}
