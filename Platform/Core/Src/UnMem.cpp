// The engine's heap over tbbmalloc, or over the system allocator in sanitizer builds (the
// sanitizers only watch the system allocator, and a block they cannot see hides overruns).
#include "UnMem.h"

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define GLOAM_SYSTEM_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLOAM_SYSTEM_MALLOC 1
#endif
#endif

#if GLOAM_SYSTEM_MALLOC
#include <cstdlib>
#include <malloc.h>
#else
#include <tbb/scalable_allocator.h>
#endif

namespace {

DWORD CheckedAlignment(DWORD Alignment) {
  checkf((Alignment & (Alignment - 1)) == 0, "Alignment %u is not a power of two", Alignment);
  return Alignment < DEFAULT_ALIGNMENT ? DWORD(DEFAULT_ALIGNMENT) : Alignment;
}

[[noreturn]] void OutOfMemory(SIZE_T Size, DWORD Alignment) {
  appErrorf("Ran out of memory allocating %llu bytes with alignment %u", (unsigned long long)Size, Alignment);
}

#if GLOAM_SYSTEM_MALLOC

// The sanitizer's allocator ends the program itself above this size; refuse first so that the
// failure is reported as ours.
constexpr SIZE_T MaxSystemBlock = SIZE_T(1) << 40;

void* BackendMalloc(SIZE_T Size, DWORD Alignment) {
  if (Size > MaxSystemBlock) return nullptr;
  void* Ptr = nullptr;
  return posix_memalign(&Ptr, Alignment, Size) == 0 ? Ptr : nullptr;
}

void* BackendRealloc(void* Ptr, SIZE_T Size, DWORD Alignment) {
  if (Size > MaxSystemBlock) return nullptr;
  if (Alignment <= DEFAULT_ALIGNMENT) {
    // malloc's own blocks are 16-byte aligned on this platform.
    return realloc(Ptr, Size);
  }
  void* NewPtr = BackendMalloc(Size, Alignment);
  if (NewPtr) {
    const SIZE_T OldSize = malloc_usable_size(Ptr);
    memcpy(NewPtr, Ptr, OldSize < Size ? OldSize : Size);
    free(Ptr);
  }
  return NewPtr;
}

void BackendFree(void* Ptr) { free(Ptr); }
SIZE_T BackendSize(void* Ptr) { return malloc_usable_size(Ptr); }
const TCHAR* BackendName() { return TEXT("system (sanitizer build)"); }

#else

void* BackendMalloc(SIZE_T Size, DWORD Alignment) { return scalable_aligned_malloc(Size, Alignment); }
void* BackendRealloc(void* Ptr, SIZE_T Size, DWORD Alignment) { return scalable_aligned_realloc(Ptr, Size, Alignment); }
void BackendFree(void* Ptr) { scalable_aligned_free(Ptr); }
SIZE_T BackendSize(void* Ptr) { return scalable_msize(Ptr); }
const TCHAR* BackendName() { return TEXT("tbbmalloc"); }

#endif

}  // namespace

void* appMalloc(SIZE_T Size, DWORD Alignment) {
  Alignment = CheckedAlignment(Alignment);
  // A zero-byte block is still a distinct block, so callers can tell it from failure.
  void* Ptr = BackendMalloc(Size ? Size : 1, Alignment);
  if (!Ptr) [[unlikely]] OutOfMemory(Size, Alignment);
  return Ptr;
}

void* appMallocZeroed(SIZE_T Size, DWORD Alignment) {
  void* Ptr = appMalloc(Size, Alignment);
  memset(Ptr, 0, Size);
  return Ptr;
}

void* appRealloc(void* Ptr, SIZE_T Size, DWORD Alignment) {
  Alignment = CheckedAlignment(Alignment);
  if (!Ptr) return appMalloc(Size, Alignment);
  if (Size == 0) {
    appFree(Ptr);
    return nullptr;
  }
  void* NewPtr = BackendRealloc(Ptr, Size, Alignment);
  if (!NewPtr) [[unlikely]] OutOfMemory(Size, Alignment);
  return NewPtr;
}

void appFree(void* Ptr) {
  if (Ptr) BackendFree(Ptr);
}

SIZE_T appMallocSize(void* Ptr) { return Ptr ? BackendSize(Ptr) : 0; }

const TCHAR* appMallocName() { return BackendName(); }
