// The engine's mark-and-release stack: fast temporary memory for one thread, freed in bulk.
//
//   FMemMark Mark(GMainThreadMemStack);
//   FCheckResult* Hit = new(GMainThreadMemStack) FCheckResult;
//   BYTE* Flags = GMainThreadMemStack.New<BYTE>(Count, MEM_Zeroed);
//   ...                                        // everything above is released with Mark
//
// The stack hands out raw bytes. It never runs a destructor: whatever is pushed must be trivially
// destructible (records, arrays of plain values), or its owner must destroy it before the mark is
// popped. A stack belongs to one thread and takes no locks.
#pragma once

#include "CoreTypes.h"
#include "UnMem.h"

#include <cstring>
#include <mutex>

enum EMemZeroed { MEM_None = 0, MEM_Zeroed = 1 };
enum EMemOned { MEM_Oned = 1 };

class FMemStack {
public:
  enum { DEFAULT_PAGE_SIZE = 65536 };

  // constexpr so that GMainThreadMemStack is ready before any static initialiser runs.
  constexpr explicit FMemStack(INT InPageSize = DEFAULT_PAGE_SIZE) : PageSize(InPageSize) {
    checkf(InPageSize > HEADER_SIZE, "Memory stack page size %d is too small", InPageSize);
  }
  ~FMemStack();
  FMemStack(const FMemStack&) = delete;
  FMemStack& operator=(const FMemStack&) = delete;

  // Sets the page size; only while nothing is pushed and no mark is open. Pages kept for reuse
  // are released.
  void Init(INT InPageSize = DEFAULT_PAGE_SIZE);
  // Releases every page. No mark may be open.
  void Exit();
  // Called at the end of each frame: a mark still open there is a leak of frame memory.
  void Tick() const;

  // Alignment is a power of two. A push bigger than a page gets a page of its own.
  BYTE* PushBytes(INT AllocSize, INT Alignment);
  // While a lock is given, pushes take it, so that several threads may push at once (marks stay
  // the owner's); null goes back to the owner's plain pushes.
  void SetPushLock(std::mutex* InLock) { PushLock = InLock; }
  std::mutex* GetPushLock() const { return PushLock; }

  // Uninitialised room for Count values, aligned for T and to at least DEFAULT_ALIGNMENT.
  template <class T> T* New(INT Count = 1, EMemZeroed Fill = MEM_None) {
    T* Result = (T*)PushBytes(ByteCountFor(Count, sizeof(T)), Alignment<T>());
    if (Fill == MEM_Zeroed) memset(static_cast<void*>(Result), 0, (SIZE_T)Count * sizeof(T));
    return Result;
  }
  // Room for Count values with every byte set to 0xFF.
  template <class T> T* New(INT Count, EMemOned) {
    T* Result = (T*)PushBytes(ByteCountFor(Count, sizeof(T)), Alignment<T>());
    memset(static_cast<void*>(Result), 0xFF, (SIZE_T)Count * sizeof(T));
    return Result;
  }

  // Bytes pushed and not yet released, counting the unused tail of full pages.
  SIZE_T GetByteCount() const;
  // Bytes held from the heap, including pages kept for reuse.
  SIZE_T GetReservedByteCount() const;
  INT GetNumMarks() const { return NumMarks; }
  INT GetPageSize() const { return PageSize; }

  // Checks that Count values of Size bytes fit a push; used by New and the placement forms.
  static INT ByteCountFor(SIZE_T Count, SIZE_T Size);

private:
  friend class FMemMark;

  struct FPage {
    FPage* Next;
    SIZE_T DataSize;
  };
  // Page data starts past the header at a DEFAULT_ALIGNMENT boundary.
  enum { HEADER_SIZE = (sizeof(FPage) + DEFAULT_ALIGNMENT - 1) & ~(DEFAULT_ALIGNMENT - 1) };
  static BYTE* PageData(FPage* Page) { return (BYTE*)Page + HEADER_SIZE; }
  static const BYTE* PageData(const FPage* Page) { return (const BYTE*)Page + HEADER_SIZE; }

  template <class T> static constexpr INT Alignment() {
    return alignof(T) > DEFAULT_ALIGNMENT ? INT(alignof(T)) : INT(DEFAULT_ALIGNMENT);
  }

  void AllocatePage(SIZE_T MinDataSize);
  // Releases pages down to (not including) Keep: default-size pages are kept for reuse.
  void ReleasePagesAbove(FPage* Keep);
  void FreePageList(FPage*& List);
  SIZE_T DefaultDataSize() const { return (SIZE_T)PageSize - HEADER_SIZE; }

  BYTE* Top = nullptr;
  BYTE* End = nullptr;
  FPage* TopPage = nullptr;
  FPage* UnusedPages = nullptr;
  INT PageSize;
  INT NumMarks = 0;
  std::mutex* PushLock = nullptr;
};

// Records the top of a stack; Pop (or the destructor) releases everything pushed since. Marks
// nest and must be popped innermost first.
class FMemMark {
public:
  explicit FMemMark(FMemStack& InMem);
  ~FMemMark() { Pop(); }
  FMemMark(const FMemMark&) = delete;
  FMemMark& operator=(const FMemMark&) = delete;

  // Releases back to the mark; a second call does nothing.
  void Pop();

private:
  FMemStack& Mem;
  BYTE* SavedTop;
  BYTE* SavedEnd;
  FMemStack::FPage* SavedPage;
  INT MarkNum;
  bool bPopped = false;
};

// The game thread's stack.
extern FMemStack GMainThreadMemStack;

// The calling thread's own stack: GMainThreadMemStack on the thread that started the process (the
// game thread), else one made on the thread's first call and released when the thread ends.
FMemStack& GetThreadMemStack();

// Placement forms as the engine writes them: new(Mem) FCheckResult, new(Mem, MEM_Zeroed) FRecord,
// and new(Mem, Count) BYTE for a raw block of Count values (only the first is constructed).
inline void* operator new(size_t Size, FMemStack& Mem, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  return Mem.PushBytes(FMemStack::ByteCountFor((SIZE_T)Count, Size), Align);
}
inline void* operator new(size_t Size, FMemStack& Mem, EMemZeroed, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  const INT Bytes = FMemStack::ByteCountFor((SIZE_T)Count, Size);
  return memset(Mem.PushBytes(Bytes, Align), 0, Bytes);
}
inline void* operator new(size_t Size, FMemStack& Mem, EMemOned, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  const INT Bytes = FMemStack::ByteCountFor((SIZE_T)Count, Size);
  return memset(Mem.PushBytes(Bytes, Align), 0xFF, Bytes);
}
inline void* operator new[](size_t Size, FMemStack& Mem, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  return Mem.PushBytes(FMemStack::ByteCountFor((SIZE_T)Count, Size), Align);
}
inline void* operator new[](size_t Size, FMemStack& Mem, EMemZeroed, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  const INT Bytes = FMemStack::ByteCountFor((SIZE_T)Count, Size);
  return memset(Mem.PushBytes(Bytes, Align), 0, Bytes);
}
inline void* operator new[](size_t Size, FMemStack& Mem, EMemOned, INT Count = 1, INT Align = DEFAULT_ALIGNMENT) {
  const INT Bytes = FMemStack::ByteCountFor((SIZE_T)Count, Size);
  return memset(Mem.PushBytes(Bytes, Align), 0xFF, Bytes);
}
// Called only when a constructor throws: the bytes go back with the mark.
inline void operator delete(void*, FMemStack&, INT, INT) {}
inline void operator delete(void*, FMemStack&, EMemZeroed, INT, INT) {}
inline void operator delete(void*, FMemStack&, EMemOned, INT, INT) {}
inline void operator delete[](void*, FMemStack&, INT, INT) {}
inline void operator delete[](void*, FMemStack&, EMemZeroed, INT, INT) {}
inline void operator delete[](void*, FMemStack&, EMemOned, INT, INT) {}
