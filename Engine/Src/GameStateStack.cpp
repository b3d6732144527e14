#include "GameStateStack.h"

#include "UnMem.h"

#include <cstring>

// The page's first bytes. PreviousTop is the top block of the page below when this page was
// taken, which is where a walk down from this page's first block continues.
struct FGameStateStack::FPage {
  BYTE* PreviousTop;
  FPage* NextPage;
  FPage* PreviousPage;
  INT Size;
  WORD FirstBlockOffset;
};

// Offsets count from the block's start. Bit 0 set means the offset leads to the page's start
// instead of to a block: Back on a page's first block, Forward on a page's last block while a
// page follows. Forward is 0 on the top block.
struct FGameStateStack::FBlockHeader {
  WORD Back;
  WORD Forward;
  WORD RecordedSize;
};

namespace {

constexpr SIZE_T BlockHeaderSize = 6;
// A block must end at least this far before the end of its page.
constexpr SIZE_T PageEndReserve = 12;
constexpr SIZE_T MaxPageSize = 65535;

BYTE* AlignUp(BYTE* _Address, SIZE_T _Alignment) {
  const UPTRINT Value = (UPTRINT)_Address;
  return (BYTE*)((Value + _Alignment - 1) & ~(UPTRINT)(_Alignment - 1));
}

// Pages of stacks that went away, kept for the next stacks of the thread: a composite state's
// machine builds a stack each time the state is entered, and a state entered every frame must not
// cost an allocation every frame.
struct FFreePages {
  static constexpr INT Capacity = 8;
  void* Pages[Capacity] = {};
  INT Sizes[Capacity] = {};
  INT Num = 0;
  ~FFreePages() {
    for (INT i = 0; i < Num; ++i) appFree(Pages[i]);
  }
};
thread_local FFreePages GFreePages;

}  // namespace

FGameStateStack::FBlockHeader& FGameStateStack::HeaderOf(const void* _Block) {
  // Blocks are at least 4-aligned, so the header 6 bytes before one is aligned for its WORDs.
  return *reinterpret_cast<FBlockHeader*>((BYTE*)_Block - BlockHeaderSize);
}

FGameStateStack::~FGameStateStack() {
  check(mNumBlocks == 0);
  if (!mSpare) return;
  FFreePages& Free = GFreePages;
  if (Free.Num < FFreePages::Capacity) {
    Free.Pages[Free.Num] = mSpare;
    Free.Sizes[Free.Num++] = mSpare->Size;
  } else {
    appFree(mSpare);
  }
}

void FGameStateStack::SetMinimumPageSize(INT _Size) {
  mMinimumPageSize = _Size < 0 ? 0 : (_Size > (INT)MaxPageSize ? (INT)MaxPageSize : _Size);
}

FGameStateStack::FPage* FGameStateStack::NewPage(SIZE_T _Needed) {
  if (mSpare && (SIZE_T)mSpare->Size >= _Needed) {
    FPage* Page = mSpare;
    mSpare = nullptr;
    return Page;
  }
  if (mSpare) {
    appFree(mSpare);
    mSpare = nullptr;
  }
  SIZE_T Size = _Needed > (SIZE_T)mMinimumPageSize ? _Needed : (SIZE_T)mMinimumPageSize;
  // The most recently freed page of another stack that is large enough.
  FFreePages& Free = GFreePages;
  for (INT i = Free.Num - 1; i >= 0; --i) {
    if ((SIZE_T)Free.Sizes[i] < Size) continue;
    FPage* Page = (FPage*)Free.Pages[i];
    --Free.Num;
    Free.Pages[i] = Free.Pages[Free.Num];
    Free.Sizes[i] = Free.Sizes[Free.Num];
    return Page;
  }
  FPage* Page = (FPage*)appMalloc(Size, alignof(FPage));
  Page->Size = (INT)Size;
  return Page;
}

void* FGameStateStack::Push(SIZE_T _Size, SIZE_T _Alignment) {
  checkf(_Alignment > 0 && (_Alignment & (_Alignment - 1)) == 0, "Block alignment %d is not a power of two",
         (INT)_Alignment);
  // At least 4, so that offsets between blocks keep bit 0 free for the page tag.
  if (_Alignment < 4) _Alignment = 4;
  const SIZE_T Rounded = (_Size + 3) & ~(SIZE_T)3;
  const SIZE_T Recorded = Rounded + 8;
  // Room for the page header, the block header, the alignment slack, the block and the reserve.
  const SIZE_T Needed = sizeof(FPage) + BlockHeaderSize + _Alignment + Rounded + PageEndReserve;
  checkf(Needed <= MaxPageSize, "A state of %d bytes does not fit a state stack page", (INT)_Size);

  BYTE* Block = nullptr;
  if (mTop) {
    BYTE* Candidate = AlignUp(mTop + HeaderOf(mTop).RecordedSize, _Alignment);
    if (Candidate + Rounded + PageEndReserve <= (BYTE*)mCurrent + mCurrent->Size) Block = Candidate;
  }

  if (Block) {
    const WORD Offset = (WORD)(Block - mTop);
    HeaderOf(mTop).Forward = Offset;
    HeaderOf(Block).Back = Offset;
  } else {
    FPage* Page = NewPage(Needed);
    Page->PreviousTop = mTop;
    Page->NextPage = nullptr;
    Page->PreviousPage = mCurrent;
    Block = AlignUp((BYTE*)Page + sizeof(FPage) + BlockHeaderSize, _Alignment);
    Page->FirstBlockOffset = (WORD)(Block - (BYTE*)Page);
    if (mCurrent) {
      mCurrent->NextPage = Page;
      HeaderOf(mTop).Forward = (WORD)((mTop - (BYTE*)mCurrent) | 1);
    } else {
      mFirst = Page;
    }
    mCurrent = Page;
    HeaderOf(Block).Back = (WORD)(Page->FirstBlockOffset | 1);
  }
  HeaderOf(Block).Forward = 0;
  HeaderOf(Block).RecordedSize = (WORD)Recorded;
  mTop = Block;
  ++mNumBlocks;
  return Block;
}

void FGameStateStack::Pop(void* _Block) {
  checkf(_Block && _Block == mTop, "Only the top block of a state stack can be popped");
  const WORD Back = HeaderOf(mTop).Back;
  if (Back & 1) {
    FPage* Page = mCurrent;
    mTop = Page->PreviousTop;
    mCurrent = Page->PreviousPage;
    if (mCurrent) {
      mCurrent->NextPage = nullptr;
    } else {
      mFirst = nullptr;
    }
    if (mSpare) appFree(mSpare);
    mSpare = Page;
  } else {
    mTop -= Back;
  }
  if (mTop) HeaderOf(mTop).Forward = 0;
  --mNumBlocks;
}

void* FGameStateStack::First() const { return mFirst ? (BYTE*)mFirst + mFirst->FirstBlockOffset : nullptr; }

void* FGameStateStack::Next(const void* _Block) const {
  if (!_Block || _Block == mTop) return nullptr;
  const WORD Forward = HeaderOf(_Block).Forward;
  if (Forward & 1) {
    const FPage* Page = (const FPage*)((const BYTE*)_Block - (Forward & ~1));
    return (BYTE*)Page->NextPage + Page->NextPage->FirstBlockOffset;
  }
  return (BYTE*)_Block + Forward;
}

void* FGameStateStack::Below(const void* _Block) const {
  if (!_Block) return nullptr;
  const WORD Back = HeaderOf(_Block).Back;
  if (Back & 1) {
    const FPage* Page = (const FPage*)((const BYTE*)_Block - (Back & ~1));
    return Page->PreviousTop;
  }
  return (BYTE*)_Block - Back;
}
