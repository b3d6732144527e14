/*
 * Tests batching, batch lifetime and level choice through a sink that stores what the scheduler
 * hands it. Tests queue updates, check the recorded batch sizes, then call RunAll to simulate the
 * batches and run the stored applies. With bApplyAtOnce the applies run inside QueueClothUpdate
 * instead, ahead of the simulation.
 */
#include "ShroudCloth.h"

#include <gtest/gtest.h>

namespace {

using namespace Shroud;

// Keeps what it is handed and runs it when the test says, as a worker pool and a rendering thread
// would later; or runs render commands at once, as without a rendering thread.
class FRecordingSink : public FClothUpdateSink {
public:
  bool bApplyAtOnce = false;
  std::vector<FClothUpdateBatch*> Batches;
  // Sizes are kept apart from the batches because they are still compared after RunAll has freed
  // those.
  std::vector<int> BatchSizes;
  std::vector<std::pair<FClothUpdateBatch*, int>> Applies;

  void HandOverBatch(FClothUpdateBatch* Batch) override {
    Batches.push_back(Batch);
    BatchSizes.push_back(Batch->Count);
  }
  void EnqueueApply(FClothUpdateBatch* Batch, int EntryIndex) override {
    if (bApplyAtOnce) {
      ApplyClothUpdate(Batch, EntryIndex);
    } else {
      Applies.emplace_back(Batch, EntryIndex);
    }
  }
  void RunAll() {
    // Each batch's stored applies still hold references here, so it survives its simulation and
    // goes with its last apply; when applies ran at once, this call frees it.
    for (FClothUpdateBatch* Batch : Batches) RunClothBatch(Batch);
    Batches.clear();
    for (auto& [Batch, Index] : Applies) ApplyClothUpdate(Batch, Index);
    Applies.clear();
  }
};

FClothAsset MakeAsset(int Levels) {
  FClothAsset Asset;
  // Level i starts with the word 10 * i, which tells the levels apart: level 1 holds 10, 11, 7.
  for (int i = 0; i < Levels; ++i) Asset.Levels.push_back({{std::uint32_t(10 * i), std::uint32_t(10 * i + 1), 7}});
  return Asset;
}

TEST(ClothUpdateScheduler, SeventeenInstancesMakeAFullBatchAndOneHandedOverWhenTheWindowCloses) {
  const FClothAsset Asset = MakeAsset(3);
  // Sized at construction, as the atomic counter makes an instance neither copyable nor movable.
  std::vector<FClothInstance> Instances(17);
  for (FClothInstance& Instance : Instances) Instance.Asset = &Asset;
  FRecordingSink Sink;
  // Declared after the sink, so it is destroyed first: its destructor may still hand over a batch.
  FClothUpdateScheduler Scheduler(Sink);
  Scheduler.OpenBatching();
  for (FClothInstance& Instance : Instances) ASSERT_TRUE(Scheduler.QueueClothUpdate(Instance, 1));
  EXPECT_EQ(Sink.BatchSizes, std::vector<int>({16}));
  Scheduler.CloseBatching();
  EXPECT_EQ(Sink.BatchSizes, std::vector<int>({16, 1}));
  // Read before RunAll, which frees the batch; requested level 1 copied the word 10.
  EXPECT_EQ(Sink.Batches[0]->Entries[3].DataWords[0], 10u);
  for (const FClothInstance& Instance : Instances) EXPECT_EQ(Instance.PendingUpdates.load(), 1);
  Sink.RunAll();
  for (const FClothInstance& Instance : Instances) {
    EXPECT_EQ(Instance.PendingUpdates.load(), 0);
    EXPECT_EQ(Instance.SimulatedLevels, std::vector<int>({1}));
    EXPECT_EQ(Instance.RenderObject.AppliedLevel, 1);
  }
}

TEST(ClothUpdateScheduler, OutsideTheWindowEachUpdateGoesAloneAndAnApplyAtOnceFreesNothingStillInUse) {
  const FClothAsset Asset = MakeAsset(2);
  FClothInstance A, B;
  A.Asset = B.Asset = &Asset;
  FRecordingSink Sink;
  Sink.bApplyAtOnce = true;
  FClothUpdateScheduler Scheduler(Sink);
  EXPECT_TRUE(Scheduler.QueueClothUpdate(A, 0));
  EXPECT_EQ(Sink.BatchSizes, std::vector<int>({1}));
  // Batching: the first apply runs before the batch is full or simulated.
  Scheduler.OpenBatching();
  // The count goes from 1 to 2 on queuing and back to 1 on the immediate apply, so the open batch
  // stays alive for B.
  EXPECT_TRUE(Scheduler.QueueClothUpdate(A, 0));
  EXPECT_TRUE(Scheduler.QueueClothUpdate(B, 1));
  Scheduler.CloseBatching();
  EXPECT_EQ(Sink.BatchSizes, std::vector<int>({1, 2}));
  Sink.RunAll();
  EXPECT_EQ(A.PendingUpdates.load(), 0);
  EXPECT_EQ(B.RenderObject.AppliedLevel, 1);
  FClothInstance NoAsset;
  EXPECT_FALSE(Scheduler.QueueClothUpdate(NoAsset, 0));
  // The refusal comes before the pending count is raised.
  EXPECT_EQ(NoAsset.PendingUpdates.load(), 0);
}

TEST(ClothUpdateScheduler, TheLevelCombinesTheRequestWithTheInstancesMinimumWithinTheAsset) {
  const FClothAsset Asset = MakeAsset(3);
  struct FCase {
    int MinLevel, Requested;
    // For example, minimum 1 and request 2 give 2 - 1 = 1 in the alternative mode, while request 5
    // is clamped to 2, the last of three levels.
    bool bAlternative;
    int Want;
  } const Cases[] = {{0, 1, false, 1}, {2, 1, false, 2}, {0, 5, false, 2}, {1, 2, true, 1},
                     {2, 1, true, 0},  {0, 9, true, 2}};
  for (const FCase& Case : Cases) {
    FClothInstance Instance;
    Instance.Asset = &Asset;
    Instance.MinLevel = Case.MinLevel;
    EXPECT_EQ(ResolveClothLevel(Instance, Case.Requested, Case.bAlternative), Case.Want)
        << Case.MinLevel << " " << Case.Requested << " " << Case.bAlternative;
  }
}

}  // namespace
