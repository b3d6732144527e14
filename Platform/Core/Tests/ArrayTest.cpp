/*
 * Checks the array container through its public operations, from indexing and editing to sorting,
 * loading and lending. Many cases use an element of the array itself as the argument, because
 * growing or shifting could move that element while it is still needed. Others use bools, strings
 * and move-only pointers, which rule out treating all elements as raw memory. The loading tests
 * expect damaged input to set the archive's error flag and leave the array empty, while
 * out-of-range edits by the caller are fatal.
 */
#include "UnArray.h"
#include "UnLentArray.h"

#include "ContainerTestArchive.h"
#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives 0 to Count - 1, so a value in an expected result also tells which index it came from.
TArray<INT> Range(INT Count) {
  TArray<INT> A;
  for (INT i = 0; i < Count; ++i) A.AddItem(i);
  return A;
}

}  // namespace

TEST(Array, AccessAndBounds) {
  TArray<INT> A = {10, 20, 30};
  EXPECT_FALSE(A.IsValidIndex(-1));
  EXPECT_TRUE(A.IsValidIndex(0));
  EXPECT_TRUE(A.IsValidIndex(2));
  EXPECT_FALSE(A.IsValidIndex(3));
  EXPECT_EQ(A.Last(), 30);
  // The argument counts back from the end: 0 is the last element, so 2 reaches index 0 of three.
  EXPECT_EQ(A.Last(2), 10);
  EXPECT_EQ(A.Top(), 30);
  EXPECT_EQ(A(1), 20);
  EXPECT_EQ(A.GetData()[1], 20);
  EXPECT_EQ(A.GetTypeSize(), 4);
  EXPECT_FALSE(TArray<INT>().IsValidIndex(0));
}

TEST(Array, AddFamilyReturnsFirstNewIndexAndInitialises) {
  struct FWithDefaults {
    INT X = 7;
    FLOAT Y = 1.5f;
  };
  // The non-zero defaults tell the two calls apart: Add runs the member initialisers and gives 7,
  // while AddZeroed gives 0.
  TArray<FWithDefaults> Plain;
  EXPECT_EQ(Plain.Add(2), 0);
  EXPECT_EQ(Plain(1).X, 7) << "Add value-initialises";
  EXPECT_EQ(Plain.AddZeroed(2), 2);
  EXPECT_EQ(Plain(3).X, 0) << "AddZeroed zero-fills trivially copyable elements";
  EXPECT_EQ(Plain(3).Y, 0.0f);

  TArray<std::string> Strings;
  Strings.AddItem("a");
  // A string cannot be made by zero-filling, so AddZeroed has to construct proper empty ones.
  EXPECT_EQ(Strings.AddZeroed(2), 1);
  EXPECT_EQ(ToVector(Strings), (std::vector<std::string>{"a", "", ""}));

  TArray<INT> Ints = {5, 6};
  EXPECT_EQ(Ints.AddUniqueItem(6), 1) << "existing index";
  EXPECT_EQ(Ints.AddUniqueItem(7), 2) << "new index";
  EXPECT_EQ(Ints.Num(), 3);
  // The argument is a reference into the array, so its value has to survive a reallocation made to
  // fit the new element.
  EXPECT_EQ(Ints.AddItem(Ints(0)), 3) << "adding one of its own elements";
  EXPECT_EQ(Ints.Last(), 5);
}

TEST(Array, InsertAtBothEndsAndInside) {
  struct FCase {
    INT Index;
    std::vector<INT> Expected;
  } const Cases[] = {
      {0, {-1, 0, 1, 2}},
      {1, {0, -1, 1, 2}},
      {3, {0, 1, 2, -1}},
  };
  for (const FCase& Case : Cases) {
    TArray<INT> A = Range(3);
    EXPECT_EQ(A.InsertItem(-1, Case.Index), Case.Index);
    EXPECT_EQ(ToVector(A), Case.Expected) << Case.Index;

    TArray<INT> B = Range(3);
    B.InsertZeroed(Case.Index, 2);
    EXPECT_EQ(B.Num(), 5);
    EXPECT_EQ(B(Case.Index), 0);
    EXPECT_EQ(B(Case.Index + 1), 0);
  }
  TArray<std::string> S = {"x", "y"};
  S.Insert(1, 2);
  EXPECT_EQ(ToVector(S), (std::vector<std::string>{"x", "", "", "y"}));
  // The source is the very element that has to move aside, so the insert must not read it after
  // the shift.
  S.InsertItem(S(0), 0);
  EXPECT_EQ(ToVector(S), (std::vector<std::string>{"x", "x", "", "", "y"}));
}

TEST(Array, RemoveKeepsOrderAndRemoveSwapFillsFromTheEnd) {
  TArray<INT> A = Range(6);
  A.Remove(1, 2);
  EXPECT_EQ(ToVector(A), (std::vector<INT>{0, 3, 4, 5}));
  A.Remove(0);
  // Works on {3, 4, 5}, as the line before has already removed the 0.
  A.Remove(A.Num() - 1);
  EXPECT_EQ(ToVector(A), (std::vector<INT>{3, 4}));

  // Removing two at index 1 of 0..5 moves the last two, 4 and 5, into the gap in their order and
  // leaves 3 behind them. At index 3 only the 5 is left behind the gap, so one element moves.
  struct FCase {
    INT Index, Count;
    std::vector<INT> Expected;
  } const SwapCases[] = {
      {1, 2, {0, 4, 5, 3}},  // enough elements behind the gap
      {3, 2, {0, 1, 2, 5}},  // fewer behind the gap than removed
      {4, 2, {0, 1, 2, 3}},  // the gap is the tail
      {0, 6, {}},
      {2, 0, {0, 1, 2, 3, 4, 5}},
  };
  for (const FCase& Case : SwapCases) {
    TArray<INT> B = Range(6);
    B.RemoveSwap(Case.Index, Case.Count);
    EXPECT_EQ(ToVector(B), Case.Expected) << Case.Index << "," << Case.Count;
  }
}

TEST(Array, RemoveItemTakesEveryEqualElementInOrder) {
  TArray<std::string> A = {"a", "b", "a", "c", "a", "b"};
  EXPECT_EQ(A.RemoveItem("a"), 3);
  EXPECT_EQ(ToVector(A), (std::vector<std::string>{"b", "c", "b"}));
  EXPECT_EQ(A.RemoveItem("zz"), 0);

  // The item to remove is the array's own element, which the compaction moves over.
  TArray<std::string> B = {"x", "y", "x", "z", "x"};
  // B(0) is a reference to the first x. Once y has been moved into that place, comparing against
  // the reference would look for y instead.
  EXPECT_EQ(B.RemoveItem(B(0)), 3);
  EXPECT_EQ(ToVector(B), (std::vector<std::string>{"y", "z"}));

  TArray<INT> C = {1, 2, 1, 2};
  // Only the first match goes, and the order is kept: {1, 2, 1, 2} becomes {1, 1, 2}.
  EXPECT_EQ(C.RemoveSingleItem(2), 1);
  EXPECT_EQ(ToVector(C), (std::vector<INT>{1, 1, 2}));
  EXPECT_EQ(C.RemoveSingleItem(9), 0);
}

TEST(Array, Searching) {
  TArray<INT> A = {4, 5, 4, 6};
  INT Index = 99;
  EXPECT_TRUE(A.FindItem(4, Index));
  EXPECT_EQ(Index, 0);
  // A miss overwrites the index too, so the 0 from the search before does not linger.
  EXPECT_FALSE(A.FindItem(7, Index));
  EXPECT_EQ(Index, INDEX_NONE);
  EXPECT_EQ(A.FindItemIndex(6), 3);
  EXPECT_EQ(A.FindLastItemIndex(4), 2);
  EXPECT_EQ(A.FindLastItemIndex(7), INDEX_NONE);
  EXPECT_TRUE(A.ContainsItem(5));
  EXPECT_FALSE(A.ContainsItem(0));
}

TEST(Array, MemoryEmptyResetReserveShrink) {
  TArray<INT> A = Range(100);
  A.Reset();
  EXPECT_EQ(A.Num(), 0);
  EXPECT_GE(A.Max(), 100) << "Reset keeps the allocation";
  A.Empty(10);
  // Unlike Reset, Empty gives up the old room and takes exactly the size asked for.
  EXPECT_EQ(A.Max(), 10);
  A.Empty();
  EXPECT_EQ(A.Max(), 0);
  A.Reserve(50);
  EXPECT_GE(A.Max(), 50);
  A.AddItem(1);
  A.Shrink();
  EXPECT_EQ(A.Max(), 1);

  TArray<INT> Stack;
  for (INT i = 0; i < 1000; ++i) Stack.Push(i);
  // Stops with ten elements left of 1000, few enough for Pop to have given memory back.
  for (INT i = 999; i >= 10; --i) EXPECT_EQ(Stack.Pop(), i);
  EXPECT_LT(Stack.Max(), 1000) << "Pop may shrink a mostly empty array";
  TArray<INT> Kept = Range(1000);
  while (Kept.Num() > 1) Kept.Pop(FALSE);
  // Passing FALSE to Pop turns shrinking off, so the room stays however few elements remain.
  EXPECT_GE(Kept.Max(), 1000);
}

TEST(Array, InitAppendCompareSwap) {
  TArray<INT> A = {1, 2, 3};
  // The fill value comes from the content being replaced, so it must be kept before the old
  // elements go.
  A.Init(A(1), 4);
  EXPECT_EQ(ToVector(A), (std::vector<INT>{2, 2, 2, 2}));

  TArray<INT> B = {1, 2};
  // The source grows along with the target, so the append has to stop at the two elements present
  // at the start.
  B.Append(B);
  EXPECT_EQ(ToVector(B), (std::vector<INT>{1, 2, 1, 2}));
  B += TArray<INT>{9};
  EXPECT_EQ(ToVector(B), (std::vector<INT>{1, 2, 1, 2, 9}));

  EXPECT_TRUE((TArray<INT>{1, 2}) == (TArray<INT>{1, 2}));
  EXPECT_TRUE((TArray<INT>{1, 2}) != (TArray<INT>{1, 2, 3}));
  EXPECT_TRUE((TArray<INT>{1, 2}) != (TArray<INT>{2, 1}));

  TArray<INT> C = {1, 2, 3};
  C.Swap(0, 2);
  C.SwapItems(1, 1);
  EXPECT_EQ(ToVector(C), (std::vector<INT>{3, 2, 1}));
}

TEST(Array, SortIsStable) {
  struct FItem {
    INT Key;
    char Tag;
  };
  TArray<FItem> A = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {0, 'd'}, {1, 'e'}, {2, 'f'}};
  A.Sort([](const FItem& L, const FItem& R) { return L.Key < R.Key; });
  std::string Tags;
  for (const FItem& Item : A) Tags += Item.Tag;
  // Key 0 is d, key 1 has b then e, and key 2 has a, c, f. Items with equal keys keep the order
  // they came in, which an unstable sort would not ensure.
  EXPECT_EQ(Tags, "dbeacf");

  TArray<INT> B = {3, 1, 2};
  B.Sort();
  EXPECT_EQ(ToVector(B), (std::vector<INT>{1, 2, 3}));
}

TEST(Array, IteratorRemoveCurrentVisitsEveryElementOnce) {
  TArray<INT> A = {1, 2, 2, 3, 4, 4, 5};
  std::vector<INT> Seen;
  for (TArray<INT>::TIterator It(A); It; ++It) {
    Seen.push_back(*It);
    // Removal slides the next element into the current index, so the step that follows must not
    // skip it. The pairs 2, 2 and 4, 4 would show a skipped neighbour.
    if (*It % 2 == 0) It.RemoveCurrent();
  }
  EXPECT_EQ(Seen, (std::vector<INT>{1, 2, 2, 3, 4, 4, 5}));
  EXPECT_EQ(ToVector(A), (std::vector<INT>{1, 3, 5}));

  const TArray<INT>& ConstA = A;
  std::vector<INT> Indices;
  // Packs index and value into one number: 3 at index 1 gives 13, and 5 at index 2 gives 25.
  for (TArray<INT>::TConstIterator It(ConstA); It; ++It) Indices.push_back(It.GetIndex() * 10 + *It);
  EXPECT_EQ(Indices, (std::vector<INT>{1, 13, 25}));
}

TEST(Array, BoolBehavesLikeAnyElement) {
  TArray<bool> A;
  A.AddItem(true);
  A.AddItem(false);
  A.AddZeroed(1);
  A.AddItem(true);
  A(2) = true;
  // A plain bool pointer works only because the elements lie side by side as real bools, unlike
  // the packed bits of std::vector<bool>.
  bool* Data = A.GetData();
  EXPECT_TRUE(Data[0] && !Data[1] && Data[2] && Data[3]);
  Data[3] = false;
  EXPECT_FALSE(A.Last());
  // The array holds true, false, true, false at this point, so two go and two stay.
  EXPECT_EQ(A.RemoveItem(true), 2);
  EXPECT_EQ(A.Num(), 2);
  INT Count = 0;
  for (bool& B : A) {
    B = true;
    ++Count;
  }
  EXPECT_EQ(Count, 2);
  EXPECT_TRUE(A(0) && A(1));
  EXPECT_EQ(A.FindItemIndex(false), INDEX_NONE);
}

TEST(Array, MoveOnlyElements) {
  TArray<std::unique_ptr<INT>> A;
  for (INT i = 0; i < 5; ++i) A.AddItem(std::make_unique<INT>(i));
  // Insert value-initialises, which for a unique_ptr gives null. Remove(0) then takes that null
  // away again.
  A.Insert(0);
  EXPECT_EQ(A(0), nullptr);
  A.Remove(0);
  // Drops the 0 and moves the last element to the front, giving 4, 1, 2, 3. The sort restores the
  // order, so Pop returns 4 and leaves 1, 2, 3.
  A.RemoveSwap(0);
  A.Sort([](const std::unique_ptr<INT>& L, const std::unique_ptr<INT>& R) { return *L < *R; });
  std::unique_ptr<INT> Last = A.Pop();
  EXPECT_EQ(*Last, 4);
  TArray<std::unique_ptr<INT>> B = std::move(A);
  // Append has to move from the temporary, as its elements cannot be copied. Two nulls join the
  // three numbers, which makes five.
  B.Append(TArray<std::unique_ptr<INT>>(2));
  ASSERT_EQ(B.Num(), 5);
  EXPECT_EQ(*B(0), 1);
  EXPECT_EQ(*B(2), 3);
  EXPECT_EQ(B(4), nullptr);
}

TEST(Array, SerialisesCountThenElements) {
  TArray<INT> A = {1, -2};
  FContainerTestArchive Saver = FContainerTestArchive::Saver();
  Saver << A;
  EXPECT_EQ(Saver.Bytes, (std::vector<BYTE>{2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));

  TArray<TArray<bool>> Nested = {{true, false}, {}, {true}};
  FContainerTestArchive NestedSaver = FContainerTestArchive::Saver();
  NestedSaver << Nested;
  FContainerTestArchive Loader = FContainerTestArchive::Loader(NestedSaver.Bytes);
  // Starts with other content to show that loading replaces it instead of adding to it.
  TArray<TArray<bool>> Loaded = {{false}};
  Loader << Loaded;
  EXPECT_FALSE(Loader.IsError());
  EXPECT_TRUE(Loaded == Nested);
  // The reader must stop exactly at the end; a wrong element width inside the nested lists would
  // leave bytes over or run short.
  EXPECT_EQ(Loader.Pos, Loader.Bytes.size());
}

TEST(Array, HostileCountsOnLoadFailCleanly) {
  // Three INTs need 12 bytes but 8 follow, which an archive of known size can reject from the
  // count alone. When the size is unknown, the count has to be limited in other ways: (1 << 28) +
  // 1 items of four bytes come to 4 bytes more than 1 GiB.
  struct FCase {
    const char* Name;
    INT Count;
    INT BytesAfterCount;
    bool bKnowsSize;
  } const Cases[] = {
      {"negative", -1, 8, true},
      {"more than the archive holds", 3, 8, true},
      {"huge with an unknown size", 0x7FFFFFFF, 8, false},
      {"over the memory ceiling", (1 << 28) + 1, 8, false},
      {"truncated data, unknown size", 100000000, 8, false},
  };
  for (const FCase& Case : Cases) {
    std::vector<BYTE> Bytes;
    AppendInt(Bytes, Case.Count);
    Bytes.resize(Bytes.size() + (size_t)Case.BytesAfterCount, 7);
    FContainerTestArchive Loader = FContainerTestArchive::Loader(Bytes, Case.bKnowsSize);
    // Filled beforehand, so the later count of 0 proves that a failed load clears the old
    // elements.
    TArray<INT> A = {1, 2, 3};
    Loader << A;
    EXPECT_TRUE(Loader.IsError()) << Case.Name;
    EXPECT_EQ(A.Num(), 0) << Case.Name;
  }

  // A count that fits exactly still loads.
  std::vector<BYTE> Exact;
  // Two items need 8 bytes and exactly 8 follow, so the size check must not be off by one.
  AppendInt(Exact, 2);
  AppendInt(Exact, 5);
  AppendInt(Exact, 6);
  FContainerTestArchive Loader = FContainerTestArchive::Loader(Exact);
  TArray<INT> A;
  Loader << A;
  EXPECT_FALSE(Loader.IsError());
  EXPECT_EQ(ToVector(A), (std::vector<INT>{5, 6}));
}

// A lent list keeps the store's room and comes back to it; a loan taken while the store is lent
// gets a list of its own, so the outer one's items are never cleared under it.
TEST(Array, LentListsReuseTheirStoreAndNestSafely) {
  TArray<INT> Store;
  {
    TLentArray<INT> Outer(Store);
    for (INT i = 0; i < 100; ++i) Outer->AddItem(i);
    {
      TLentArray<INT> Inner(Store);
      // Outer has the store's list on loan and holds 100 items at this moment, so an empty Inner
      // proves that it works on another list.
      EXPECT_EQ(Inner->Num(), 0);
      Inner->AddItem(7);
    }
    ASSERT_EQ(Outer->Num(), 100);
    EXPECT_EQ((*Outer)(99), 99);
  }
  // The items come back with the list and stay in the store; it is the next loan that starts out
  // empty.
  ASSERT_EQ(Store.Num(), 100);
  const INT* Room = Store.GetData();
  TLentArray<INT> Again(Store);
  EXPECT_EQ(Again->Num(), 0);
  Again->AddItem(1);
  // The same address shows that the new loan reuses the earlier allocation.
  EXPECT_EQ(Again->GetData(), Room);
}

TEST(Array, BulkSerialize) {
  struct FVec {
    FLOAT X, Y;
  };
  TArray<FVec> A = {{1, 2}, {3, 4}};
  FContainerTestArchive Saver = FContainerTestArchive::Saver();
  A.BulkSerialize(Saver);
  // Four bytes each for the element size and the count, then two elements of two floats at 8 bytes
  // apiece.
  ASSERT_EQ(Saver.Bytes.size(), 8u + 16u);
  EXPECT_EQ(Saver.Bytes[0], 8) << "element size first";
  EXPECT_EQ(Saver.Bytes[4], 2) << "then the count";

  FContainerTestArchive Loader = FContainerTestArchive::Loader(Saver.Bytes);
  TArray<FVec> B;
  B.BulkSerialize(Loader);
  EXPECT_FALSE(Loader.IsError());
  ASSERT_EQ(B.Num(), 2);
  EXPECT_EQ(B(1).Y, 4.0f);

  // A different element size or a count the data cannot hold is refused.
  std::vector<BYTE> WrongSize = Saver.Bytes;
  // The data now claims 4-byte elements while FVec takes 8.
  WrongSize[0] = 4;
  std::vector<BYTE> TooMany = Saver.Bytes;
  // Three elements would need 24 bytes, and 16 follow the header.
  TooMany[4] = 3;
  for (const std::vector<BYTE>& Bytes : {WrongSize, TooMany}) {
    FContainerTestArchive Bad = FContainerTestArchive::Loader(Bytes);
    TArray<FVec> C = {{9, 9}};
    C.BulkSerialize(Bad);
    EXPECT_TRUE(Bad.IsError());
    EXPECT_EQ(C.Num(), 0);
  }

  // Stored bytes other than 0 and 1 still load as proper bools.
  std::vector<BYTE> Bools;
  AppendInt(Bools, 1);
  AppendInt(Bools, 3);
  // A bool holding a byte such as FF would be undefined to read, so the load has to turn it into
  // true, not copy it as it is.
  Bools.insert(Bools.end(), {0, 1, 0xFF});
  FContainerTestArchive BoolLoader = FContainerTestArchive::Loader(Bools);
  TArray<bool> Flags;
  Flags.BulkSerialize(BoolLoader);
  EXPECT_FALSE(BoolLoader.IsError());
  EXPECT_EQ(ToVector(Flags), (std::vector<bool>{false, true, true}));
}

TEST(ArrayDeathTest, OutOfRangeEditsAreFatal) {
  TArray<INT> A = {1, 2};
  // Index 1 is valid, but two elements from there would reach past the end. The death checks run
  // in a child process, so A still has both elements for the next line.
  EXPECT_DEATH(A.Remove(1, 2), "Assertion failed");
  // Index 2 would be a legal append to two elements; 3 would leave a hole.
  EXPECT_DEATH(A.Insert(3), "Assertion failed");
  EXPECT_DEATH(A.RemoveSwap(-1), "Assertion failed");
  EXPECT_DEATH(TArray<INT>().Pop(), "Assertion failed");
}
