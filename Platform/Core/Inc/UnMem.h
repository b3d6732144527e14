// The engine's heap: aligned blocks from a scalable, thread-caching allocator.
//
// Running out of memory is fatal: these never return null for a non-zero request. The global
// operator new and delete are left to the C++ runtime on purpose, so that the sanitizers see every
// allocation made with new; in sanitizer builds the blocks below come from the system allocator
// for the same reason.
#pragma once

#include "CoreTypes.h"

// Every block is aligned to at least this; the physics layer relies on 16-byte blocks.
enum { DEFAULT_ALIGNMENT = 16 };

// Alignment must be a power of two (0 means the default). A zero-byte request returns a unique
// block that must still be freed.
void* appMalloc(SIZE_T Size, DWORD Alignment = DEFAULT_ALIGNMENT);
void* appMallocZeroed(SIZE_T Size, DWORD Alignment = DEFAULT_ALIGNMENT);
// Keeps the first min(old, new) bytes. A null Ptr allocates; Size 0 frees Ptr and returns null.
// The block may move even when it shrinks, and moves when its alignment is not the one asked for.
void* appRealloc(void* Ptr, SIZE_T Size, DWORD Alignment = DEFAULT_ALIGNMENT);
// Null is allowed and ignored.
void appFree(void* Ptr);
// Usable bytes of a block from appMalloc: at least the size asked for. 0 for null.
SIZE_T appMallocSize(void* Ptr);
// Which allocator serves these blocks, for the start-up log.
const TCHAR* appMallocName();
