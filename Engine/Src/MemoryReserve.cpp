/*
 * Allocates one block, aligned to 16 bytes, and two tables beside it on the first Ensure; later
 * calls change nothing, and the memory is kept in a function-local static.
 */
#include "MemoryReserve.h"

#include <cstdint>
#include <memory>

namespace {

struct FReserveRecord {
  void* Start = nullptr;
  SIZE_T Size = 0;
};

struct FReserve {
  std::unique_ptr<BYTE[]> Raw;
  BYTE* Block = nullptr;
  std::unique_ptr<void*[]> Table;
  std::unique_ptr<FReserveRecord[]> Records;
};

FReserve& Reserve() {
  static FReserve Instance;
  return Instance;
}

}  // namespace

void FMemoryReserve::Ensure() {
  FReserve& State = Reserve();
  if (State.Block) return;
  // Room for the alignment of the usable start.
  State.Raw = std::make_unique<BYTE[]>(BlockSize + 15);
  const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(State.Raw.get());
  // An address ending in 8 moves up by 8; one already aligned gives 16 & 15, which is 0. The shift
  // is at most 15, the extra room allocated.
  State.Block = State.Raw.get() + ((16 - (Address & 15)) & 15);
  State.Table = std::make_unique<void*[]>(TableEntries);
  State.Records = std::make_unique<FReserveRecord[]>(RecordCount);
}

UBOOL FMemoryReserve::IsAllocated() { return Reserve().Block != nullptr; }

void* FMemoryReserve::GetBlock() { return Reserve().Block; }
