// The mark-and-release stack. In AddressSanitizer builds released bytes are poisoned, so a pointer
// kept past its mark is caught where it is used.
#include "FMemStack.h"

#include <climits>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ and Clang answers through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse the call on the #elif line.
#define GLOAM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_ASAN 1
#endif
#endif

#if GLOAM_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(Ptr, Size) ASAN_POISON_MEMORY_REGION(Ptr, Size)
#define UNPOISON(Ptr, Size) ASAN_UNPOISON_MEMORY_REGION(Ptr, Size)
#else
#define POISON(Ptr, Size) ((void)(Ptr), (void)(Size))
#define UNPOISON(Ptr, Size) ((void)(Ptr), (void)(Size))
#endif

namespace {

bool IsPowerOfTwo(INT Value) { return Value > 0 && (Value & (Value - 1)) == 0; }

// The process's first thread is the game thread; static initialisation runs on it.
const std::thread::id GMainThreadId = std::this_thread::get_id();

}  // namespace

constinit FMemStack GMainThreadMemStack;

// The main thread gets the constant-initialised global, and every other thread gets its own stack,
// built on that thread's first call and destroyed when it exits.
FMemStack& GetThreadMemStack() {
  if (std::this_thread::get_id() == GMainThreadId) return GMainThreadMemStack;
  thread_local FMemStack ThreadStack;
  return ThreadStack;
}

FMemStack::~FMemStack() {
  // Thread stacks die with their thread, marks or not; the memory must not outlive them.
  ReleasePagesAbove(nullptr);
  FreePageList(UnusedPages);
}

// Spare pages go before PageSize changes, because a page on UnusedPages is reused on the
// assumption that it has the current default size.
void FMemStack::Init(INT InPageSize) {
  checkf(InPageSize > HEADER_SIZE, "Memory stack page size %d is too small", InPageSize);
  checkf(NumMarks == 0 && TopPage == nullptr, "Memory stack initialised while in use");
  FreePageList(UnusedPages);
  PageSize = InPageSize;
}

void FMemStack::Exit() {
  checkf(NumMarks == 0, "Memory stack released with %d marks open", NumMarks);
  ReleasePagesAbove(nullptr);
  FreePageList(UnusedPages);
}

void FMemStack::Tick() const { checkf(NumMarks == 0, "Memory stack has %d marks open at the end of the frame", NumMarks); }

// Dividing INT_MAX by Size tests the product without computing it, so it cannot wrap. With Size 16
// the largest Count is 134217727.
INT FMemStack::ByteCountFor(SIZE_T Count, SIZE_T Size) {
  checkf(Count <= (SIZE_T)INT_MAX && (Size == 0 || Count <= (SIZE_T)INT_MAX / Size),
         "Memory stack push of %llu values of %llu bytes is too large", (unsigned long long)Count,
         (unsigned long long)Size);
  return INT(Count * Size);
}

// Rounds Top up to Alignment and opens a new page when the result does not fit. With Alignment 16
// a Top of 0x1009 becomes 0x1010. The skipped bytes stay poisoned, since only the returned range
// is unpoisoned.
BYTE* FMemStack::PushBytes(INT AllocSize, INT Alignment) {
  std::unique_lock<std::mutex> Guard;
  if (PushLock) Guard = std::unique_lock<std::mutex>(*PushLock);
  checkf(AllocSize >= 0, "Memory stack push of %d bytes", AllocSize);
  checkf(IsPowerOfTwo(Alignment), "Memory stack alignment %d is not a power of two", Alignment);
  const UPTRINT Mask = (UPTRINT)Alignment - 1;
  // Integer arithmetic: the aligned top may lie past the end of the page.
  UPTRINT Result = ((UPTRINT)Top + Mask) & ~Mask;
  // The TopPage test matters for a push of zero bytes on an empty stack: 0 + 0 > 0 is false, and
  // the caller would get null.
  if (!TopPage || Result + (UPTRINT)AllocSize > (UPTRINT)End) {
    // Page data is DEFAULT_ALIGNMENT aligned, so only larger alignments need padding.
    const SIZE_T Padding = Alignment > DEFAULT_ALIGNMENT ? SIZE_T(Alignment - DEFAULT_ALIGNMENT) : 0;
    AllocatePage((SIZE_T)AllocSize + Padding);
    Result = ((UPTRINT)Top + Mask) & ~Mask;
  }
  Top = (BYTE*)(Result + (UPTRINT)AllocSize);
  UNPOISON((BYTE*)Result, AllocSize);
  return (BYTE*)Result;
}

// Makes a page the new top. What was left of the previous top page stays unused until a mark
// releases back to it.
void FMemStack::AllocatePage(SIZE_T MinDataSize) {
  FPage* Page = nullptr;
  if (MinDataSize <= DefaultDataSize()) {
    if (UnusedPages) {
      // Pages on the spare list were poisoned on release, so this path needs no poisoning.
      Page = UnusedPages;
      UnusedPages = Page->Next;
    } else {
      Page = (FPage*)appMalloc(HEADER_SIZE + DefaultDataSize(), DEFAULT_ALIGNMENT);
      Page->DataSize = DefaultDataSize();
      POISON(PageData(Page), Page->DataSize);
    }
  } else {
    Page = (FPage*)appMalloc(HEADER_SIZE + MinDataSize, DEFAULT_ALIGNMENT);
    Page->DataSize = MinDataSize;
    POISON(PageData(Page), Page->DataSize);
  }
  Page->Next = TopPage;
  TopPage = Page;
  Top = PageData(Page);
  End = Top + Page->DataSize;
}

// Top and End are reset only when no page remains. Otherwise they still point into a released
// page, and the caller must restore them, as FMemMark::Pop does.
void FMemStack::ReleasePagesAbove(FPage* Keep) {
  while (TopPage && TopPage != Keep) {
    FPage* Page = TopPage;
    TopPage = Page->Next;
    POISON(PageData(Page), Page->DataSize);
    if (Page->DataSize == DefaultDataSize()) {
      Page->Next = UnusedPages;
      UnusedPages = Page;
    } else {
      // Pages of large pushes go back to the heap: keeping them would hold the peak for good.
      UNPOISON(PageData(Page), Page->DataSize);
      appFree(Page);
    }
  }
  checkf(TopPage == Keep, "Memory stack mark refers to a page the stack no longer holds");
  if (!TopPage) Top = End = nullptr;
}

// Takes the head by reference and leaves it null, so a repeated call does nothing. Pages are
// unpoisoned first, because the heap may hand the same memory to other code.
void FMemStack::FreePageList(FPage*& List) {
  while (List) {
    FPage* Page = List;
    List = Page->Next;
    UNPOISON(PageData(Page), Page->DataSize);
    appFree(Page);
  }
}

SIZE_T FMemStack::GetByteCount() const {
  SIZE_T Count = 0;
  for (const FPage* Page = TopPage; Page; Page = Page->Next) {
    // Pages below the top count in full, including tails that no push used.
    Count += Page == TopPage ? SIZE_T(Top - PageData(Page)) : Page->DataSize;
  }
  return Count;
}

SIZE_T FMemStack::GetReservedByteCount() const {
  SIZE_T Count = 0;
  for (const FPage* Page = TopPage; Page; Page = Page->Next) Count += HEADER_SIZE + Page->DataSize;
  for (const FPage* Page = UnusedPages; Page; Page = Page->Next) Count += HEADER_SIZE + Page->DataSize;
  return Count;
}

FMemMark::FMemMark(FMemStack& InMem)
    : Mem(InMem), SavedTop(InMem.Top), SavedEnd(InMem.End), SavedPage(InMem.TopPage), MarkNum(++InMem.NumMarks) {}

void FMemMark::Pop() {
  if (bPopped) return;
  // Marks must close in reverse order of opening. MarkNum is the count just after this mark
  // opened, so the two differ while a later mark is still open.
  checkf(Mem.NumMarks == MarkNum, "Memory mark %d popped while mark %d is open", MarkNum, Mem.NumMarks);
  bPopped = true;
  --Mem.NumMarks;
  Mem.ReleasePagesAbove(SavedPage);
  // The kept page was not poisoned by ReleasePagesAbove, so everything pushed on it since the mark
  // is poisoned here.
  if (SavedPage) POISON(SavedTop, SavedEnd - SavedTop);
  Mem.Top = SavedTop;
  Mem.End = SavedEnd;
}
