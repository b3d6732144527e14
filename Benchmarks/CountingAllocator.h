// Counts the program's heap allocations, for benchmarks that report allocations per iteration.
// It replaces the global allocation functions, so a program includes it from its one source file.
#pragma once

#include <atomic>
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
