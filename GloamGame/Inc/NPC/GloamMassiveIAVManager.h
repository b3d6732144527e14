// The massive IAV manager: each frame it decides which IAV components (GloamIAVComponent.h) are
// shown as real static-mesh components and which stay in their batch. Near, recently drawn
// components are spawned from a pool of components, those that go out of range or out of sight
// go back to it; the work of a frame is bounded by an instance budget. The numbers live in the
// world information's massive IAV settings.
#pragma once

#include "GloamManager.h"
#include "UnTick.h"
#include "UnVector.h"

class AGloamIAVActor;
class AWorldInfo;
class UGloamIAVComponent;
class UGloamIAVStaticMeshComponent;
struct FMassiveIAVCategorySettings;

enum : DWORD {
  MIAVFLAG_RebuildRequested = 1u << 0,
  MIAVFLAG_ForcedInstantiation = 1u << 1,
};

enum : INT {
  MIAV_NumCategories = 3,
  // What a per-frame budget of 0 or less stands for.
  MIAV_UnlimitedFrameBudget = 1000000,
};

class UGloamMassiveIAVManager : public UGloamManager, public FTickableObject {
  DECLARE_CLASS(UGloamMassiveIAVManager, UGloamManager, 0, GloamGame)

public:
  NOT_REFLECTED TArray<AGloamIAVActor*> mIAVActors;
  NOT_REFLECTED TArray<UGloamIAVStaticMeshComponent*> mComponentPool;
  // Released while processing; they join the pool at the start of the next processing.
  NOT_REFLECTED TArray<UGloamIAVStaticMeshComponent*> mReleasedComponents;
  // Per category, the components within the category's distance, nearest first at the last rebuild.
  NOT_REFLECTED TArray<UGloamIAVComponent*> mCategoryComponents[MIAV_NumCategories];
  // Components beyond their distance that still have spawned components, nearest first.
  NOT_REFLECTED TArray<UGloamIAVComponent*> mFarComponents;
  NOT_REFLECTED FVector mViewLocation;
  NOT_REFLECTED INT mRebuildCount = 0;
  NOT_REFLECTED DWORD mFlags = 0;
  NOT_REFLECTED INT mGeneration = 0;

  // Actors register themselves; each change asks for a rebuild.
  void AddIAVActor(AGloamIAVActor* _Actor);
  void RemoveIAVActor(AGloamIAVActor* _Actor);
  void RequestRebuild() { mFlags |= MIAVFLAG_RebuildRequested; }
  UBOOL IsForcingInstantiation() const { return (mFlags & MIAVFLAG_ForcedInstantiation) != 0; }
  // On: every component of every enabled actor is spawned now, and ticks leave them. Off: the
  // next tick sorts the components again.
  void ForceInstantiation(UBOOL _bForce);

  // A map change or a squeeze-through starts a new generation: components spawned before it are
  // not reused.
  void PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) override;
  void BeginSqueezeThrough() override;

  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) && !IsTemplate(); }

  // The steps of a tick, for the tick and its tests: the sort by distance from mViewLocation, one
  // category's marking and the budget's spawns and releases.
  void Rebuild(const AWorldInfo* _Info);
  void MarkCategory(INT _Category, const FMassiveIAVCategorySettings& _Settings, FLOAT _ReleaseLimit,
                    FLOAT _VisibleLimit, UBOOL _bScriptViewPoint);
  void ProcessBudget(INT _FrameBudget);

  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;

private:
  void StartNewGeneration();
  void MoveReleasedToPool();
  // Scratch lists of the rebuild and the marking, kept so that a steady tick allocates nothing.
  struct FSortEntry {
    UGloamIAVComponent* Component;
    FLOAT DistanceSquared;
    INT Order;
  };
  NOT_REFLECTED TArray<FSortEntry> mSortScratch;
  NOT_REFLECTED TArray<UGloamIAVComponent*> mStampedScratch;
  NOT_REFLECTED TArray<UGloamIAVComponent*> mVisibleScratch;
  NOT_REFLECTED TArray<UGloamIAVComponent*> mKeptScratch;
};

// The squared distance from a point to a box (0 inside).
FLOAT MassiveIAVBoxDistanceSquared(const FVector& _Point, const FVector& _Min, const FVector& _Max);
// The running game's manager; null without a game.
UGloamMassiveIAVManager* GetMassiveIAVManager();
