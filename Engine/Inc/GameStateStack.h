// The paged last-in-first-out arena in which a state machine's active states live.
//
// Blocks are pushed and popped at the top only. A page is one heap allocation holding a header
// and blocks; each block is preceded by a 6-byte header of three 16-bit fields (back, forward,
// recorded size) through which the walks below run in constant time, across pages too. A page
// that empties becomes the spare page and serves the next page request it fits, so a machine
// that keeps its depth allocates nothing per state once its pages exist.
#pragma once

#include "CoreTypes.h"

class FGameStateStack {
public:
  FGameStateStack() = default;
  // Frees the spare page; every block must have been popped by then.
  ~FGameStateStack();
  FGameStateStack(const FGameStateStack&) = delete;
  FGameStateStack& operator=(const FGameStateStack&) = delete;

  // Pages are at least this many bytes (at most 65,535: the block offsets are 16-bit).
  void SetMinimumPageSize(INT _Size);
  INT GetMinimumPageSize() const { return mMinimumPageSize; }

  // A block of _Size bytes at an address aligned to _Alignment (a power of two) above the top.
  // A request that no page of 65,535 bytes can hold is a fatal error.
  void* Push(SIZE_T _Size, SIZE_T _Alignment);
  // Releases the top block, which _Block must be.
  void Pop(void* _Block);

  // The bottom block, the top block, the block above and the block below; null past the ends.
  void* First() const;
  void* Top() const { return mTop; }
  void* Next(const void* _Block) const;
  void* Below(const void* _Block) const;
  INT Num() const { return mNumBlocks; }
  // Whether a spare page is kept (for tests of the reuse rule).
  UBOOL HasSparePage() const { return mSpare != nullptr; }

private:
  struct FPage;
  struct FBlockHeader;

  static FBlockHeader& HeaderOf(const void* _Block);
  FPage* NewPage(SIZE_T _Needed);

  FPage* mSpare = nullptr;
  FPage* mFirst = nullptr;
  FPage* mCurrent = nullptr;
  BYTE* mTop = nullptr;
  INT mMinimumPageSize = 0;
  INT mNumBlocks = 0;
};
