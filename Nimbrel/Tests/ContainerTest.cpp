// The library's containers and hashes.
#include "ZArray.h"
#include "ZHashMap.h"
#include "ZList.h"
#include "ZStatWindow.h"
#include "ZTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using FTree = ZTree<uint64_t, int>;

// The height of the tree, and whether its colours keep the red-black rules.
int Check(const FTree::Node* _Node, int& _BlackHeight, bool& _bValid) {
  // An empty child counts as one black level and no height, so a leaf needs no case of its own.
  // _bValid is cleared here but not set, so the caller must start it at true.
  if (!_Node) {
    _BlackHeight = 1;
    return 0;
  }
  int LeftBlack, RightBlack;
  const int Left = Check(_Node->mLeft, LeftBlack, _bValid);
  const int Right = Check(_Node->mRight, RightBlack, _bValid);
  // Paths down through either side must cross the same number of black nodes. After a mismatch the
  // left count is carried on, so _bValid must be read before the black height means anything.
  if (LeftBlack != RightBlack) _bValid = false;
  if (_Node->mColour == FTree::Red &&
      ((_Node->mLeft && _Node->mLeft->mColour == FTree::Red) || (_Node->mRight && _Node->mRight->mColour == FTree::Red)))
    _bValid = false;
  // A black leaf gives 1 + 1 = 2 and a red one 1, so recolouring a single node shows up as a
  // mismatch at its parent.
  _BlackHeight = LeftBlack + (_Node->mColour == FTree::Black ? 1 : 0);
  return 1 + (Left > Right ? Left : Right);
}

// Goes through the iterator rather than mLeft and mRight, so a comparison of its result tests the
// iteration as well as the tree's contents.
std::vector<uint64_t> Keys(const FTree& _Tree) {
  std::vector<uint64_t> Out;
  for (FTree::Iterator It = _Tree.Begin(); !It.IsEnd(); It.Next()) Out.push_back(It.Key());
  return Out;
}

}  // namespace

TEST(ZArrayTest, GrowsByHalfWhatIsNeededAndRemovesInPlace) {
  ZArray<int> Array(0);
  Array.Append(1);
  // Half more than the one element needed would still be 1, so the 8 shows a lower limit on the
  // capacity.
  EXPECT_EQ(Array.Capacity(), 8u);
  Array.Append(2);
  EXPECT_EQ(Array.Capacity(), 8u);
  Array.Reserve(9);
  // Growth starts from the count asked for, not from the old capacity: 9 + 9 / 2 = 13, where 8 and
  // its half would give 12. Likewise 100 gives 150.
  EXPECT_EQ(Array.Capacity(), 13u);
  Array.Reserve(100);
  EXPECT_EQ(Array.Capacity(), 150u);
  Array.Append(3);
  Array.RemoveAt(0);
  ASSERT_EQ(Array.Count(), 2u);
  EXPECT_EQ(Array[0], 2);
  EXPECT_EQ(Array[1], 3);
  // An index past the end is ignored and the count stays at 2.
  Array.RemoveAt(5);
  EXPECT_EQ(Array.Count(), 2u);

  // An array's hash follows its elements.
  ZArray<char> A, B;
  A.Append('x');
  B.Append('y');
  EXPECT_NE(A.GetHash(), B.GetHash());
  // The element is changed through the index operator, after the hash was read once. A hash kept
  // from the first call would fail the next line.
  B[0] = 'x';
  EXPECT_EQ(A.GetHash(), B.GetHash());
}

TEST(ZListTest, ARingInOrderBothWays) {
  int Items[3] = {1, 2, 3};
  ZList<int> List;
  for (int& Item : Items) List.Append(&Item);
  // Taking out the head and appending it again relinks both ends of the ring and turns 1, 2, 3
  // into 2, 3, 1.
  List.Remove(List.Head());
  List.Append(&Items[0]);
  std::vector<int> Forward, Backward;
  for (auto It = List.Begin(); !It.IsEnd(); It.Next()) Forward.push_back(*It.Get());
  for (auto It = List.ReverseBegin(); !It.IsEnd(); It.Next()) Backward.push_back(*It.Get());
  EXPECT_EQ(Forward, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(Backward, (std::vector<int>{1, 3, 2}));
  ZList<int> Copy(List);
  EXPECT_EQ(Copy.Count(), 3u);
  // The copy holds the same item pointers, not copies of the ints, so Items must outlive both
  // lists.
  EXPECT_EQ(Copy.Head()->mItem, &Items[1]);
  List.Clear();
  EXPECT_TRUE(List.IsEmpty());
}

TEST(ZTreeTest, AscendingKeysStayBalancedAndIterateInOrder) {
  FTree Tree;
  // Ascending keys are the worst case for a tree without rebalancing: it would become a chain 1000
  // nodes deep.
  for (uint64_t Key = 1; Key <= 1000; ++Key) Tree.Insert(Key, (int)Key);
  int BlackHeight;
  bool bValid = true;
  const int Height = Check(Tree.Root(), BlackHeight, bValid);
  EXPECT_TRUE(bValid);
  EXPECT_EQ(Tree.Root()->mColour, FTree::Black);
  // A red-black tree of n nodes is at most 2 * log2(n + 1) high. For 1000 nodes log2(1001) is just
  // under 10, so the limit is 20.
  EXPECT_LE(Height, 2 * (int)std::ceil(std::log2(1001.0)));
  const std::vector<uint64_t> InOrder = Keys(Tree);
  ASSERT_EQ(InOrder.size(), 1000u);
  for (uint64_t i = 0; i < 1000; ++i) EXPECT_EQ(InOrder[i], i + 1);

  // An equal key replaces the value, not the count.
  Tree.Insert(500, -1);
  EXPECT_EQ(Tree.Count(), 1000u);
  EXPECT_EQ(Tree.Find(500).Value(), -1);
  EXPECT_TRUE(Tree.Find(1001).IsEnd());
  EXPECT_GT(Tree.Find(1).Depth(), 5u) << "the path is deeper than the inline entries";

  FTree Copy(Tree);
  EXPECT_TRUE(Copy.Equals(Tree));
  // Key 7 already exists with the value 7, so just its value changes. Equals must therefore
  // compare values too, and the copy must not share its nodes with Tree.
  Copy.Insert(7, 0);
  EXPECT_FALSE(Copy.Equals(Tree));
}

TEST(ZTreeTest, ErasingWhileIteratingVisitsEachNodeOnce) {
  // A shuffled order exercises every rebalancing case.
  FTree Tree;
  std::set<uint64_t> Expected;
  for (uint64_t i = 0; i < 500; ++i) {
    // 1009 is prime and does not divide 7919, so the 500 keys are distinct and jump about: 0, 856,
    // 703, 550 and so on.
    const uint64_t Key = (i * 7919) % 1009;
    Tree.Insert(Key, 0);
    Expected.insert(Key);
  }
  std::vector<uint64_t> Visited;
  FTree::Iterator It = Tree.Begin();
  while (!It.IsEnd()) {
    Visited.push_back(It.Key());
    // Erase moves the iterator on to the following key. A call of Next() here would skip a node.
    Tree.Erase(It);
    if (Visited.size() % 97 == 0) {
      int BlackHeight;
      bool bValid = true;
      Check(Tree.Root(), BlackHeight, bValid);
      EXPECT_TRUE(bValid) << Visited.size();
    }
  }
  EXPECT_EQ(Visited, std::vector<uint64_t>(Expected.begin(), Expected.end()));
  EXPECT_EQ(Tree.Count(), 0u);
  EXPECT_EQ(Tree.Root(), nullptr);

  // Erasing every other key keeps the rest in order.
  for (uint64_t Key = 0; Key < 200; ++Key) Tree.Insert(Key, 0);
  for (uint64_t Key = 0; Key < 200; Key += 2) {
    // Odd keys stay in the tree, so the iterator has a successor even in the last round, where
    // erasing 198 leaves it on 199.
    FTree::Iterator At = Tree.Find(Key);
    Tree.Erase(At);
    ASSERT_FALSE(At.IsEnd());
    EXPECT_EQ(At.Key(), Key + 1);
  }
  std::vector<uint64_t> Odd;
  for (uint64_t Key = 1; Key < 200; Key += 2) Odd.push_back(Key);
  EXPECT_EQ(Keys(Tree), Odd);
}

TEST(ZHashMapTest, KeysSpreadOverBucketsAndAllEightBytesCount) {
  ZHashMap<uint64_t, int> Map(16);
  // The shift leaves the low five bytes zero, so a hash that used just the low 32 bits would put
  // all 100 keys in one bucket.
  for (uint64_t Key = 0; Key < 100; ++Key) Map.Insert(Key << 40, (int)Key);
  EXPECT_EQ(Map.Count(), 100u);
  EXPECT_EQ(*Map.FindValue(7ull << 40), 7);
  EXPECT_TRUE(Map.Find(3).IsEnd());
  std::set<uint32_t> Buckets;
  uint64_t Seen = 0;
  uint32_t Previous = 0;
  for (auto It = Map.Begin(); !It.IsEnd(); It.Next(), ++Seen) {
    // Iteration goes through the buckets in ascending order, so the bucket number may repeat but
    // not fall.
    EXPECT_GE(It.Bucket(), Previous);
    Previous = It.Bucket();
    Buckets.insert(It.Bucket());
  }
  EXPECT_EQ(Seen, 100u);
  EXPECT_GT(Buckets.size(), 8u) << "keys differing only in their high bytes still spread";
  for (int Byte = 0; Byte < 8; ++Byte) EXPECT_NE(HashKey64(0), HashKey64(1ull << (Byte * 8))) << Byte;
  for (auto It = Map.Begin(); !It.IsEnd();) Map.Erase(It);
  EXPECT_EQ(Map.Count(), 0u);
}

TEST(ZStatWindowTest, TheWindowKeepsItsLastSamples) {
  ZStatWindow Window(3);
  // After four samples the window of 3 holds 2, 3 and 4, with the sum 9, while the total still
  // counts the 1 and gives 10. The minimum stays 1 although that sample has left the window: the
  // extremes cover the samples since the last reset.
  for (float Sample : {1.f, 2.f, 3.f, 4.f}) Window.Add(Sample);
  EXPECT_EQ(Window.WindowSum(), 9.f);
  EXPECT_EQ(Window.Total(), 10.f);
  EXPECT_EQ(Window.Maximum(), 4.f);
  EXPECT_EQ(Window.Minimum(), 1.f);
  Window.Reset();
  // A negative sample shows that the extremes restart from the first sample: a maximum reset to 0
  // would stay 0 here.
  Window.Add(-2.f);
  EXPECT_EQ(Window.Maximum(), -2.f);
  EXPECT_EQ(Window.Minimum(), -2.f);
}
