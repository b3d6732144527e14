/*
 * Checks the lists of hit results, which are linked through Next and live on a memory stack, and
 * the table that tells how to respond to a collision channel. The list tests build results with
 * known times, tag them by Item and read the order back after sorting. A FMemMark must be in place
 * while a list is used, and its end gives all the nodes back at once.
 */
#include "FMemStack.h"
#include "UnCollision.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A list of results with the given times, each tagged by its place in Item.
FCheckResult* MakeList(FMemStack& Mem, const std::vector<FLOAT>& Times) {
  // The list object is local, but its nodes are on the memory stack, so the returned head stays
  // valid until the caller's mark ends.
  FCheckResultList List;
  for (size_t i = 0; i < Times.size(); ++i) {
    FCheckResult Hit(Times[i]);
    Hit.Item = (INT)i;
    List.Add(Mem, Hit);
  }
  return List.GetHead();
}

std::vector<INT> Items(const FCheckResult* List) {
  std::vector<INT> Result;
  for (; List; List = List->Next) Result.push_back(List->Item);
  return Result;
}

}  // namespace

// Stable means that equal times keep the order they were added in: times 0.3, 0.3, 0.1, 0.3 must
// come out as items 2, 0, 1, 3.
TEST(CollisionResults, SortByTimeIsStable) {
  const struct {
    std::vector<FLOAT> Times;
    std::vector<INT> Order;
  } Cases[] = {
      {{}, {}},
      {{0.5f}, {0}},
      {{0.9f, 0.1f}, {1, 0}},
      {{0.3f, 0.3f, 0.1f, 0.3f}, {2, 0, 1, 3}},
      {{0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}, {6, 5, 4, 3, 2, 1, 0}},
      {{0.f, 1.f, 0.f, 1.f, 0.5f, 0.f, 0.5f, 1.f, 0.f}, {0, 2, 5, 8, 4, 6, 1, 3, 7}},
  };
  FMemStack Mem;
  FMemMark Mark(Mem);
  for (const auto& Case : Cases) {
    // Sorting relinks the nodes, so the old head may end up anywhere in the list and only the
    // returned one is of use.
    FCheckResult* Sorted = SortCheckResultsByTime(MakeList(Mem, Case.Times));
    EXPECT_EQ(Items(Sorted), Case.Order);
    EXPECT_EQ(CountCheckResults(Sorted), (INT)Case.Times.size());
  }
}

TEST(CollisionResults, ListsCopyIntoTheMemoryStack) {
  FMemStack Mem;
  FCheckResultList List;
  {
    // The list is declared outside this block and outlives its nodes, so after the block its links
    // must not be followed.
    FMemMark Mark(Mem);
    FCheckResult Source(0.25f);
    FCheckResult Other;
    Source.Next = &Other;  // a link of the source's own is not copied along
    FCheckResult* Copy = List.Add(Mem, Source);
    EXPECT_NE(Copy, &Source);
    EXPECT_EQ(Copy->Next, nullptr);
    EXPECT_EQ(Copy->Time, 0.25f);
    List.Add(Mem, FCheckResult(0.1f));
    List.SortByTime();
    EXPECT_EQ(List.Num(), 2);
    EXPECT_EQ(List.GetHead()->Time, 0.1f);
    // The sort changes which node is last, so the list must find its tail anew or this add would
    // hang on the wrong node.
    EXPECT_EQ(List.Add(Mem, FCheckResult(0.9f)), List.GetHead()->Next->Next) << "adds after sorting go at the end";
    EXPECT_GT(Mem.GetByteCount(), 0u);
  }
  EXPECT_EQ(Mem.GetByteCount(), 0u);
}

TEST(CollisionResults, ChannelResponses) {
  FCollisionChannelResponse Response;
  EXPECT_TRUE(Response.SetResponse(0, COLLISIONRESPONSE_Ignore));
  EXPECT_TRUE(Response.SetResponse(1, COLLISIONRESPONSE_Simple));
  EXPECT_TRUE(Response.SetResponse(15, COLLISIONRESPONSE_Complex));
  // Valid channels run from 0 to 15; those on either side are refused.
  EXPECT_FALSE(Response.SetResponse(16, COLLISIONRESPONSE_Ignore));
  EXPECT_FALSE(Response.SetResponse(-1, COLLISIONRESPONSE_Ignore));
  const struct {
    INT Channel;
    bool bAnswers;
    UBOOL bSimple, bIgnore;  // after the look-up, from TRUE and TRUE
  } Cases[] = {
      {0, true, FALSE, TRUE},  {1, true, TRUE, FALSE},    {15, true, FALSE, FALSE},
      {2, false, TRUE, TRUE},  {COLLISIONCHANNEL_None, false, TRUE, TRUE}, {-3, false, TRUE, TRUE},
  };
  for (const auto& Case : Cases) {
    // Both start as TRUE so that a look-up without an answer can be seen to leave them alone. A
    // found response sets both, as Complex turns both to FALSE.
    UBOOL bSimple = TRUE, bIgnore = TRUE;
    EXPECT_EQ(Response.Lookup(Case.Channel, bSimple, bIgnore) != 0, Case.bAnswers) << Case.Channel;
    EXPECT_EQ(bSimple, Case.bSimple) << Case.Channel;
    EXPECT_EQ(bIgnore, Case.bIgnore) << Case.Channel;
    // Only channel 0 was set to Ignore, and a channel that was never set is not ignored.
    EXPECT_EQ(Response.IgnoresChannel(Case.Channel) != 0, Case.Channel == 0) << Case.Channel;
  }
}
