/*
 * Checks what callers may rely on from appMalloc, appRealloc, appFree and their companions:
 * alignment, usable size, zeroing and kept contents. For reallocation a byte pattern is written
 * first and read back afterwards over the part both sizes share. The death tests cover requests
 * that end the process and match the message.
 */
#include "UnMem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

bool IsAlignedTo(const void* Ptr, SIZE_T Alignment) { return ((UPTRINT)Ptr & (Alignment - 1)) == 0; }

void FillPattern(void* Ptr, SIZE_T Size) {
  // Neighbours differ by 7 and the value wraps at 256, so shifted bytes show: index 36 gives 253
  // and index 37 gives 4.
  for (SIZE_T i = 0; i < Size; ++i) static_cast<BYTE*>(Ptr)[i] = BYTE(i * 7 + 1);
}

bool HasPattern(const void* Ptr, SIZE_T Size) {
  for (SIZE_T i = 0; i < Size; ++i) {
    if (static_cast<const BYTE*>(Ptr)[i] != BYTE(i * 7 + 1)) return false;
  }
  return true;
}

}  // namespace

TEST(Malloc, HonoursAlignment) {
  const DWORD Alignments[] = {0, 1, 8, 16, 64, 4096};
  for (DWORD Alignment : Alignments) {
    // The blocks stay allocated until all sizes are done, so none can simply reuse the one before.
    std::vector<void*> Blocks;
    for (SIZE_T Size : {SIZE_T(1), SIZE_T(24), SIZE_T(1000), SIZE_T(70000)}) {
      void* Ptr = appMalloc(Size, Alignment);
      ASSERT_NE(Ptr, nullptr);
      // Never below the default: the physics layer relies on 16-byte blocks.
      EXPECT_TRUE(IsAlignedTo(Ptr, Alignment > 16 ? Alignment : 16)) << Alignment << " " << Size;
      EXPECT_GE(appMallocSize(Ptr), Size);
      memset(Ptr, 0xAB, Size);
      Blocks.push_back(Ptr);
    }
    for (void* Ptr : Blocks) appFree(Ptr);
  }
}

TEST(Malloc, ZeroBytesAndNull) {
  void* A = appMalloc(0);
  void* B = appMalloc(0);
  EXPECT_NE(A, nullptr);
  // Both blocks are live, so even empty ones need addresses of their own.
  EXPECT_NE(A, B);
  appFree(A);
  appFree(B);
  appFree(nullptr);
  EXPECT_EQ(appMallocSize(nullptr), 0u);
}

TEST(Malloc, ZeroedIsZero) {
  // Dirty a block first so a recycled one would show through.
  void* Dirty = appMalloc(4096, 64);
  memset(Dirty, 0xCD, 4096);
  appFree(Dirty);
  BYTE* Ptr = (BYTE*)appMallocZeroed(4096, 64);
  EXPECT_TRUE(IsAlignedTo(Ptr, 64));
  for (INT i = 0; i < 4096; ++i) ASSERT_EQ(Ptr[i], 0) << i;
  appFree(Ptr);
}

TEST(Malloc, ReallocKeepsContents) {
  struct FCase {
    SIZE_T From, To;
    DWORD Alignment;
  } const Cases[] = {
      {100, 5000, 16}, {5000, 100, 16}, {100, 200000, 64}, {200000, 300, 64},
      {64, 128, 4096}, {3000, 9000, 4096}, {9000, 10, 4096},
  };
  for (const FCase& Case : Cases) {
    void* Ptr = appMalloc(Case.From, Case.Alignment);
    FillPattern(Ptr, Case.From);
    Ptr = appRealloc(Ptr, Case.To, Case.Alignment);
    EXPECT_TRUE(IsAlignedTo(Ptr, Case.Alignment)) << Case.From << " -> " << Case.To;
    // Only the smaller size can survive: 100 bytes for 100 -> 5000 and also for 5000 -> 100.
    EXPECT_TRUE(HasPattern(Ptr, Case.From < Case.To ? Case.From : Case.To)) << Case.From << " -> " << Case.To;
    appFree(Ptr);
  }
}

TEST(Malloc, ReallocToALargerAlignmentMovesWhenNeeded) {
  void* Ptr = appMalloc(256, 16);
  FillPattern(Ptr, 256);
  // The size stays the same, so the stricter alignment alone can force a move.
  Ptr = appRealloc(Ptr, 256, 4096);
  EXPECT_TRUE(IsAlignedTo(Ptr, 4096));
  EXPECT_TRUE(HasPattern(Ptr, 256));
  appFree(Ptr);
}

TEST(Malloc, ReallocFromNullAndToZero) {
  void* Ptr = appRealloc(nullptr, 40, 64);
  ASSERT_NE(Ptr, nullptr);
  EXPECT_TRUE(IsAlignedTo(Ptr, 64));
  // Null means the caller holds no block any more, so no appFree follows.
  EXPECT_EQ(appRealloc(Ptr, 0, 64), nullptr);
}

TEST(MallocDeathTest, RunningOutOfMemoryIsFatal) {
  // The cast comes before the shift, since shifting a 32-bit int by 62 is undefined.
  EXPECT_DEATH(appMalloc(SIZE_T(1) << 62, 16), "Ran out of memory allocating 4611686018427387904 bytes with alignment 16");
}

TEST(MallocDeathTest, AlignmentMustBeAPowerOfTwo) {
  // 24 is a multiple of 8 but has two bits set.
  EXPECT_DEATH(appMalloc(16, 24), "Alignment 24 is not a power of two");
}
