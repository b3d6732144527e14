// Skeletal meshes and the cloth kit: the instances a component owns, and the per-frame updates
// handed to the worker pool and the rendering thread.
#include "RenderingThread.h"
#include "ShroudCloth.h"
#include "UnShroudAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WorkerPool.h"

#include <cmath>
#include <cstdint>

namespace {

FJobListHandle GClothJobList;

void RunClothBatchJob(FJobDesc* Desc) {
  Shroud::RunClothBatch(reinterpret_cast<Shroud::FClothUpdateBatch*>(static_cast<std::uintptr_t>(Desc->mScalars[0])));
}

class FEngineClothSink final : public Shroud::FClothUpdateSink {
public:
  void HandOverBatch(Shroud::FClothUpdateBatch* Batch) override {
    if (!GClothJobList.mList) JobListCreate(&GClothJobList, 0);
    FJobDesc Desc;
    Desc.mEntry = &RunClothBatchJob;
    Desc.mNumScalars = 1;
    Desc.mScalars[0] = static_cast<uint64>(reinterpret_cast<std::uintptr_t>(Batch));
    GClothJobList.Submit(&Desc);
  }
  void EnqueueApply(Shroud::FClothUpdateBatch* Batch, int EntryIndex) override {
    EnqueueRenderCommand(TEXT("ApplyClothUpdate"), [Batch, EntryIndex] { Shroud::ApplyClothUpdate(Batch, EntryIndex); });
  }
};

}  // namespace

Shroud::FClothUpdateScheduler& GetClothUpdateScheduler() {
  static FEngineClothSink Sink;
  static Shroud::FClothUpdateScheduler Scheduler(Sink);
  return Scheduler;
}

void OpenClothBatching() {
  // Last frame's batches end first: an instance is simulated by one worker at a time.
  if (GClothJobList.mList) GClothJobList.Wait();
  GetClothUpdateScheduler().OpenBatching();
}

void CloseClothBatching() { GetClothUpdateScheduler().CloseBatching(); }

void FlushClothUpdates() {
  Shroud::FClothUpdateScheduler& Scheduler = GetClothUpdateScheduler();
  if (Scheduler.IsBatching()) {
    Scheduler.CloseBatching();
    Scheduler.OpenBatching();
  }
  if (GClothJobList.mList) GClothJobList.Wait();
}

void USkeletalMeshComponent::CreateClothInstances() {
  if (!OwnedClothInstances.empty() || ClothInstances.Num() > 0 || !SkeletalMesh) return;
  auto Add = [this](UShroudAsset* Asset) {
    if (!Asset) {
      ClothInstances.AddItem(nullptr);
      return;
    }
    auto Instance = std::make_unique<Shroud::FClothInstance>();
    Instance->Asset = &Asset->Cloth;
    ClothInstances.AddItem(Instance.get());
    OwnedClothInstances.push_back(std::move(Instance));
  };
  // One instance per cloth entry; a mesh whose entries were not built yet wears its cloth asset.
  if (SkeletalMesh->ShroudEntries.Num() > 0) {
    for (const FShroudClothEntry& Entry : SkeletalMesh->ShroudEntries) Add(Entry.Asset);
  } else if (SkeletalMesh->mShroudAsset) {
    Add(SkeletalMesh->mShroudAsset);
  }
  if (OwnedClothInstances.empty()) ClothInstances.Empty();
}

void USkeletalMeshComponent::ReleaseClothInstances() {
  if (OwnedClothInstances.empty()) return;
  ClothInstances.Empty();
  // Batches and render commands still point at the instances: let them end first.
  FlushClothUpdates();
  for (const auto& Instance : OwnedClothInstances) {
    while (Instance->PendingUpdates.load(std::memory_order_acquire) > 0) FlushRenderingCommands();
  }
  OwnedClothInstances.clear();
}

void USkeletalMeshComponent::AdvanceClothBlend(FLOAT DeltaSeconds) {
  if (ClothBlendRemainingMs == 0) return;
  // The instance the switch set the blend for.
  Shroud::FClothInstance* Blending = nullptr;
  for (INT i = 0; i < ClothInstances.Num() && !Blending; ++i) {
    const UBOOL bEntries = SkeletalMesh && SkeletalMesh->ShroudEntries.Num() > 0;
    const UShroudAsset* Asset = bEntries && SkeletalMesh->ShroudEntries.IsValidIndex(i) ? SkeletalMesh->ShroudEntries[i].Asset : nullptr;
    if (ClothInstanceBlends(ClothInstances[i], Asset, bEntries)) Blending = ClothInstances[i];
  }
  if (!Blending) {
    ClothBlendRemainingMs = 0;
    return;
  }
  const FLOAT Target = ClothBlendRemainingMs > 0 ? 1.f : 0.f;
  const FLOAT Remaining = (FLOAT)Abs(ClothBlendRemainingMs);
  const FLOAT Left = Max(Remaining - Max(DeltaSeconds, 0.f) * 1000.f, 0.f);
  // The weight's distance to the end shrinks with the time left.
  Blending->AltWeight = Target - (Target - Blending->AltWeight) * (Left / Remaining);
  const INT LeftMs = (INT)std::floor(Left);  // at least a millisecond goes each frame
  ClothBlendRemainingMs = ClothBlendRemainingMs > 0 ? LeftMs : -LeftMs;
  if (ClothBlendRemainingMs == 0) Blending->AltWeight = Target;
}

void USkeletalMeshComponent::UpdateCloth() {
  if (!IsAttached()) return;
  const UWorld* World = GetWorld();
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  bClothSuspended = !bClothKeepSimulating && Now - LastRenderTime > ClothSuspendSeconds;
  if (bClothSuspended || OwnedClothInstances.empty()) return;
  Shroud::FClothUpdateScheduler& Scheduler = GetClothUpdateScheduler();
  for (const auto& Instance : OwnedClothInstances) Scheduler.QueueClothUpdate(*Instance, 0);
}
