// Counts the program's heap allocations (operator new and the engine's heap), for benchmarks that
// report allocations per iteration. It replaces the global allocation functions and the engine
// heap's allocating entries, so a program includes it from its one source file.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<long long> GAllocations{0};

[[gnu::noinline]] void* operator new(std::size_t _Size) {
  ++GAllocations;
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _Memory) noexcept { std::free(_Memory); }
[[gnu::noinline]] void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

// The engine's heap (appMalloc, appRealloc: arrays, strings, objects) is tbbmalloc, which operator
// new never sees: its two allocating entries are counted too, passed on to the library's own.
extern "C" {
void* scalable_aligned_malloc(std::size_t _Size, std::size_t _Alignment) {
  using FReal = void* (*)(std::size_t, std::size_t);
  static const FReal Real = reinterpret_cast<FReal>(dlsym(RTLD_NEXT, "scalable_aligned_malloc"));
  ++GAllocations;
  return Real(_Size, _Alignment);
}
void* scalable_aligned_realloc(void* _Memory, std::size_t _Size, std::size_t _Alignment) {
  using FReal = void* (*)(void*, std::size_t, std::size_t);
  static const FReal Real = reinterpret_cast<FReal>(dlsym(RTLD_NEXT, "scalable_aligned_realloc"));
  ++GAllocations;
  return Real(_Memory, _Size, _Alignment);
}
}
