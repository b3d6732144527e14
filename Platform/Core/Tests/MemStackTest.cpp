/*
 * Exercises a stack allocator in which pushes hand out aligned blocks and a mark, popped or going
 * out of scope, gives back what was pushed after it. The ordinary tests open a FMemMark before
 * pushing, then compare addresses, byte counts, mark counts and reserved pages with what the stack
 * should hold. The death tests run a misuse in a child process and match the message it dies with.
 * A last group is built only under AddressSanitizer and checks that memory behind a popped mark
 * can no longer be written unnoticed.
 */
#include "FMemStack.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Works for powers of two only: 64 - 1 is 63, a mask of the low six bits, and one set bit among
// them means misaligned.
bool IsAlignedTo(const void* Ptr, SIZE_T Alignment) { return ((UPTRINT)Ptr & (Alignment - 1)) == 0; }

struct FRecord {
  INT A = 7;
  FLOAT B = 2.5f;
  FRecord* Next = nullptr;
};

}  // namespace

TEST(MemStack, PushesAreAlignedAndDisjoint) {
  FMemStack Mem;
  FMemMark Mark(Mem);
  BYTE* Previous = nullptr;
  SIZE_T PreviousSize = 0;
  // Going back to 1 and 16 after 4096 shows that a small alignment following a large one still
  // gets memory of its own.
  const INT Alignments[] = {1, 4, 16, 64, 4096, 1, 16};
  for (INT Alignment : Alignments) {
    BYTE* Ptr = Mem.PushBytes(100, Alignment);
    EXPECT_TRUE(IsAlignedTo(Ptr, Alignment)) << Alignment;
    if (Previous) {
      // The next block may come from another page at a lower address, so either order counts as
      // disjoint.
      EXPECT_TRUE(Ptr >= Previous + PreviousSize || Ptr + 100 <= Previous) << Alignment;
    }
    memset(Ptr, 0x5A, 100);
    Previous = Ptr;
    PreviousSize = 100;
  }
}

TEST(MemStack, MarksReleaseToWhereTheyWereTaken) {
  FMemStack Mem;
  FMemMark Outer(Mem);
  Mem.PushBytes(96, 16);
  const SIZE_T AtOuter = Mem.GetByteCount();
  BYTE* FirstInner = nullptr;
  {
    FMemMark Inner(Mem);
    EXPECT_EQ(Mem.GetNumMarks(), 2);
    FirstInner = Mem.PushBytes(1000, 16);
    {
      FMemMark Innermost(Mem);
      for (INT i = 0; i < 10; ++i) Mem.PushBytes(30000, 16);  // spills over several pages
      // Ten pushes make exactly 300000 bytes; the 96 and 1000 pushed before them carry the count
      // over this strict bound.
      EXPECT_GT(Mem.GetByteCount(), 300000u);
    }
    EXPECT_EQ(Mem.GetByteCount(), AtOuter + 1000);
  }
  EXPECT_EQ(Mem.GetNumMarks(), 1);
  EXPECT_EQ(Mem.GetByteCount(), AtOuter);
  // The released room is handed out again.
  FMemMark Again(Mem);
  // Again stands where Inner stood, so the same push has to land on the same address.
  EXPECT_EQ(Mem.PushBytes(1000, 16), FirstInner);
}

TEST(MemStack, ExplicitPopThenDestructorPopsOnce) {
  FMemStack Mem;
  FMemMark Outer(Mem);
  Mem.PushBytes(64, 16);
  FMemMark Inner(Mem);
  Mem.PushBytes(64, 16);
  Inner.Pop();
  // Only the first call may release anything; the one mark and the 64 bytes counted below belong
  // to Outer.
  Inner.Pop();
  EXPECT_EQ(Mem.GetNumMarks(), 1);
  EXPECT_EQ(Mem.GetByteCount(), 64u);
}

TEST(MemStack, LargePushGetsItsOwnPageAndIsReturnedToTheHeap) {
  FMemStack Mem;
  {
    FMemMark Mark(Mem);
    BYTE* Small = Mem.PushBytes(16, 16);
    BYTE* Large = Mem.PushBytes(1 << 20, 4096);
    EXPECT_TRUE(IsAlignedTo(Large, 4096));
    EXPECT_TRUE(Large >= Small + 16 || Large + (1 << 20) <= Small);
    memset(Large, 1, 1 << 20);
    // A lower bound, because the page header and alignment padding come on top of the 1048576
    // bytes asked for.
    EXPECT_GE(Mem.GetReservedByteCount(), SIZE_T(1 << 20) + FMemStack::DEFAULT_PAGE_SIZE);
  }
  // Only the default page is kept for the next frame.
  EXPECT_EQ(Mem.GetReservedByteCount(), SIZE_T(FMemStack::DEFAULT_PAGE_SIZE));
  // Exit gives back the default page too, which popping the mark had kept.
  Mem.Exit();
  EXPECT_EQ(Mem.GetReservedByteCount(), 0u);
}

TEST(MemStack, PushFillingAPageExactly) {
  FMemStack Mem(4096);
  FMemMark Mark(Mem);
  BYTE* First = Mem.PushBytes(16, 16);
  // 4096 less the header and the first push is 4064, so Fill ends on the last byte of the page.
  const INT Rest = 4096 - 16 - 16;  // the page header takes 16
  BYTE* Fill = Mem.PushBytes(Rest, 16);
  EXPECT_EQ(Fill, First + 16);
  EXPECT_EQ(Mem.GetReservedByteCount(), 4096u);
  // Not even one byte fits any more, so a second 4096-byte page is reserved.
  Mem.PushBytes(1, 1);
  EXPECT_EQ(Mem.GetReservedByteCount(), 8192u);
}

TEST(MemStack, NewFillsAndAligns) {
  FMemStack Mem;
  FMemMark Mark(Mem);
  // Three bytes leave the top of the stack unaligned, so the next New has to round up.
  Mem.PushBytes(3, 1);
  INT* Zeroed = Mem.New<INT>(50, MEM_Zeroed);
  BYTE* Oned = Mem.New<BYTE>(33, MEM_Oned);
  EXPECT_TRUE(IsAlignedTo(Zeroed, DEFAULT_ALIGNMENT));
  for (INT i = 0; i < 50; ++i) ASSERT_EQ(Zeroed[i], 0);
  for (INT i = 0; i < 33; ++i) ASSERT_EQ(Oned[i], 0xFF);
  struct alignas(64) FWide {
    BYTE Bytes[64];
  };
  EXPECT_TRUE(IsAlignedTo(Mem.New<FWide>(2), 64));
}

TEST(MemStack, PlacementNewConstructs) {
  FMemStack Mem;
  FMemMark Mark(Mem);
  FRecord* First = new (Mem) FRecord;
  // The zero fill belongs to operator new and comes before the constructor, so the member
  // initialisers win and B reads 2.5.
  FRecord* Second = new (Mem, MEM_Zeroed) FRecord;
  Second->Next = First;
  EXPECT_EQ(First->A, 7);
  EXPECT_EQ(Second->B, 2.5f);
  EXPECT_EQ(Second->Next, First);
  BYTE* Block = new (Mem, 40) BYTE;
  // With 64-bit pointers an FRecord is 4 + 4 + 8 = 16 bytes, so the total is 72 with no padding
  // between the pushes.
  EXPECT_EQ(Mem.GetByteCount(), 16u * 2 + 40u);  // each push is aligned to 16
  memset(Block, 0, 40);
}

TEST(MemStack, EmptyPushOnAFreshStack) {
  FMemStack Mem;
  FMemMark Mark(Mem);
  EXPECT_NE(Mem.PushBytes(0, 16), nullptr);
}

TEST(MemStack, EachThreadHasItsOwnStack) {
  EXPECT_EQ(&GetThreadMemStack(), &GMainThreadMemStack);
  FMemStack* Seen[2] = {};
  std::thread Worker([&] {
    Seen[0] = &GetThreadMemStack();
    Seen[1] = &GetThreadMemStack();
    FMemMark Mark(GetThreadMemStack());
    memset(GetThreadMemStack().PushBytes(100000, 16), 0, 100000);
  });
  // The join also orders the worker's writes to Seen before the reads below.
  Worker.join();
  EXPECT_NE(Seen[0], &GMainThreadMemStack);
  EXPECT_EQ(Seen[0], Seen[1]);
  EXPECT_EQ(GMainThreadMemStack.GetNumMarks(), 0);
}

TEST(MemStackDeathTest, MarksPoppedOutOfOrder) {
  // Marks are numbered from 1 as they open, so Outer is 1 and Inner is 2 in the message.
  EXPECT_DEATH(
      {
        FMemStack Mem;
        FMemMark Outer(Mem);
        FMemMark Inner(Mem);
        Outer.Pop();
      },
      "Memory mark 1 popped while mark 2 is open");
}

TEST(MemStackDeathTest, MarkOpenAtTheEndOfTheFrame) {
  FMemStack Mem;
  // A tick with no mark open passes, which ties the death below to the open mark.
  Mem.Tick();
  EXPECT_DEATH(
      {
        FMemMark Mark(Mem);
        Mem.Tick();
      },
      "1 marks open at the end of the frame");
}

TEST(MemStackDeathTest, BadPushes) {
  FMemStack Mem;
  EXPECT_DEATH(Mem.PushBytes(-1, 16), "push of -1 bytes");
  EXPECT_DEATH(Mem.PushBytes(8, 12), "alignment 12 is not a power of two");
  // 0x10000000 elements of 8 bytes make 2147483648, one more than a signed 32-bit size can hold.
  EXPECT_DEATH(Mem.New<QWORD>(0x10000000), "too large");
  EXPECT_DEATH(Mem.New<QWORD>(-1), "too large");
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That query sits in a
// nested test because a preprocessor without __has_feature could not parse it.
#define GLOAM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_TEST_ASAN 1
#endif
#endif

#if GLOAM_TEST_ASAN
// A pointer kept past its mark, into a page the stack keeps (bSamePage) or one it set aside.
void WriteAfterPop(bool bSamePage) {
  FMemStack Mem;
  FMemMark Outer(Mem);
  // These bytes lie below Inner and keep their page in use after it pops.
  if (bSamePage) Mem.PushBytes(16, 16);
  // Being volatile keeps the compiler from dropping the stores, which nothing reads.
  volatile BYTE* Stale;
  {
    FMemMark Inner(Mem);
    Stale = Mem.PushBytes(64, 16);
    Stale[0] = 1;
  }
  Stale[0] = 2;
}

TEST(MemStackDeathTest, UseAfterPopIsCaught) {
  EXPECT_DEATH(WriteAfterPop(true), "use-after-poison");
  EXPECT_DEATH(WriteAfterPop(false), "use-after-poison");
}
#endif
