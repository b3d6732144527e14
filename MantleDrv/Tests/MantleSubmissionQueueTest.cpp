// The Mantle back end's per-thread contexts and its in-order submission queue.
#include "MantleRhi.h"
#include "NullRHI.h"
#include "RHI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class MantleSubmissionQueueTest : public testing::Test {
protected:
  void SetUp() override {
    RHI = std::make_unique<MantleRhi>();
    RHI->ResetPassListBookkeeping(2);
  }
  FThreadRenderContext& Thread(INT _Index) { return *RHI->GetThreadRenderContext(_Index); }
  // The primitive counts of what reached the device, in order.
  std::vector<UINT> Executed() const {
    std::vector<UINT> Counts;
    for (const FNullRHIDrawCall& Draw : RHI->GetCurrentFrameDrawCalls()) Counts.push_back(Draw.NumPrimitives);
    return Counts;
  }
  void Record(INT _Thread, INT _List, UINT _Primitives, UBOOL _bEnd = TRUE) {
    ASSERT_TRUE(Thread(_Thread).BeginCommandList(_List));
    Thread(_Thread).DrawPrimitive(PT_TriangleList, 0, _Primitives);
    if (_bEnd) Thread(_Thread).EndCommandList();
  }
  std::unique_ptr<FNullDynamicRHI> RHI;
};

TEST_F(MantleSubmissionQueueTest, AListSubmittedBeforeItIsRecordedIsHeldBackWithWhatFollowsIt) {
  Record(0, 1, 11);
  Record(1, 1, 22, FALSE);  // the worker is still recording its share
  Thread(0).SubmitCommandList(1);
  // The rendering thread goes on: its own drawing, then a list it recorded alone.
  Thread(0).DrawPrimitive(PT_TriangleList, 0, 33);
  Record(0, 2, 44);
  Thread(0).SubmitCommandList(2);
  EXPECT_TRUE(Executed().empty()) << "nothing passes the incomplete list";

  Thread(1).EndCommandList();
  Thread(0).SubmitCommandList(3);
  EXPECT_EQ(Executed(), (std::vector<UINT>{11, 22, 33, 44})) << "in the order submitted, the shares in thread order";
  Thread(0).FlushCommandLists();
  EXPECT_EQ(Executed().size(), 4u);
}

TEST_F(MantleSubmissionQueueTest, AThreadRecordsAListOnceAndItsTwoContextsAreOne) {
  EXPECT_EQ(RHI->GetThreadRenderContext(3), RHI->GetThreadRenderContext(8));
  EXPECT_EQ(RHI->GetThreadRenderContext(10), nullptr);
  Record(1, 5, 7);
  EXPECT_EQ(RHI->GetPassListRecordingMarks(5), 2u << 2);
  EXPECT_FALSE(Thread(6).BeginCommandList(5)) << "thread 1 has recorded its share of list 5";
  EXPECT_EQ(RHI->GetPassListRecordingMarks(5), 2u << 2) << "a refusal leaves the marks";
  // A list is complete only with the rendering thread's share: the flush submits it all the same.
  Thread(0).SubmitCommandList(5);
  EXPECT_TRUE(Executed().empty());
  Thread(0).FlushCommandLists();
  EXPECT_EQ(Executed(), (std::vector<UINT>{7}));
  // The bookkeeping starts again with the next pass.
  RHI->ResetPassListBookkeeping(2);
  EXPECT_EQ(RHI->GetPassListRecordingMarks(5), 0u);
  EXPECT_TRUE(Thread(1).BeginCommandList(5));
}

}  // namespace
