/*
 * Queues cloth updates into reference-counted batches and runs them. QueueClothUpdate fills an
 * entry, hands the batch to the sink when it is full or no window is open, and then asks the sink
 * for that entry's apply. RunClothBatch and ApplyClothUpdate may finish in either order, so a
 * batch is freed by whichever drops the last reference.
 */
#include "ShroudCloth.h"

#include <algorithm>

namespace Shroud {

void FClothUpdateBatch::Simulate() {
  for (int i = 0; i < Count; ++i) Entries[i].Instance->SimulatedLevels.push_back(Entries[i].Level);
}

namespace {

void ReleaseBatch(FClothUpdateBatch* Batch) {
  // fetch_sub returns the count before the drop, so 1 means this caller held the last reference.
  if (Batch->References.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Batch;
}

}  // namespace

void RunClothBatch(FClothUpdateBatch* Batch) {
  Batch->Simulate();
  ReleaseBatch(Batch);
}

void ApplyClothUpdate(FClothUpdateBatch* Batch, int EntryIndex) {
  FClothUpdateEntry& Entry = Batch->Entries[EntryIndex];
  Entry.Instance->RenderObject.AppliedLevel = Entry.Level;
  ++Entry.Instance->RenderObject.Updates;
  Entry.Instance->PendingUpdates.fetch_sub(1, std::memory_order_acq_rel);
  ReleaseBatch(Batch);
}

int ResolveClothLevel(const FClothInstance& Instance, int RequestedLevel, bool bAlternativeLevelMode) {
  // With minimum 2 and request 1 the normal mode gives 2, the alternative mode max(1 - 2, 0) = 0.
  int Level = bAlternativeLevelMode ? std::max(RequestedLevel - Instance.MinLevel, 0)
                                    : std::max(RequestedLevel, Instance.MinLevel);
  // Without an asset or levels the result is level 0, since Last is raised to 0 before clamping.
  const int Last = Instance.Asset ? static_cast<int>(Instance.Asset->Levels.size()) - 1 : 0;
  return std::clamp(Level, 0, std::max(Last, 0));
}

bool FClothUpdateScheduler::QueueClothUpdate(FClothInstance& Instance, int RequestedLevel) {
  if (!Instance.Asset || Instance.Asset->Levels.empty()) return false;
  const int Level = ResolveClothLevel(Instance, RequestedLevel, bAlternativeLevelMode);
  // Counted only after the early return, so a refused instance never waits for an apply.
  Instance.PendingUpdates.fetch_add(1, std::memory_order_acq_rel);
  if (!Current) Current = new FClothUpdateBatch();
  FClothUpdateBatch* Batch = Current;
  const int Index = Batch->Count++;
  FClothUpdateEntry& Entry = Batch->Entries[Index];
  Entry.Instance = &Instance;
  Entry.Level = Level;
  std::copy(std::begin(Instance.Asset->Levels[Level].DataWords), std::end(Instance.Asset->Levels[Level].DataWords),
            Entry.DataWords);
  // The apply's reference must be taken before HandOver: a worker may run the batch and release
  // its own reference at once, and Batch is still passed to EnqueueApply below.
  Batch->References.fetch_add(1, std::memory_order_acq_rel);
  const bool bHandOver = !bBatching || Batch->Count == MaxBatchEntries;
  if (bHandOver) HandOver();
  Sink.EnqueueApply(Batch, Index);
  return true;
}

void FClothUpdateScheduler::CloseBatching() {
  bBatching = false;
  if (Current) HandOver();
}

void FClothUpdateScheduler::HandOver() {
  FClothUpdateBatch* Batch = Current;
  // Cleared before the sink gets the batch, so the next queued update starts a new one.
  Current = nullptr;
  Sink.HandOverBatch(Batch);
}

void FClothInstance::AddRadialImpulse(const float InLocation[3], float InStrength, float InRadius, float InFalloff) {
  FClothImpulse Impulse;
  Impulse.bRadial = true;
  for (int i = 0; i < 3; ++i) Impulse.Location[i] = InLocation[i];
  Impulse.Strength = InStrength;
  Impulse.Radius = InRadius;
  Impulse.Falloff = InFalloff;
  Impulses.push_back(Impulse);
}

void FClothInstance::AddDirectionalImpulse(const float InLocation[3], const float InDirection[3], float InStrength,
                                           float InRadius) {
  FClothImpulse Impulse;
  for (int i = 0; i < 3; ++i) {
    Impulse.Location[i] = InLocation[i];
    Impulse.Direction[i] = InDirection[i];
  }
  Impulse.Strength = InStrength;
  Impulse.Radius = InRadius;
  Impulses.push_back(Impulse);
}

void FClothInstance::SetWindVelocity(const float InWind[3]) {
  for (int i = 0; i < 3; ++i) WindVelocity[i] = InWind[i];
}

}  // namespace Shroud
