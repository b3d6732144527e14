/*
 * Lends raw memory blocks and keeps those given back for later requests of the same size, until a
 * trim or the provider's end frees them.
 */
#include "KyScratch.h"

#include "KyCore.h"

namespace Ky {

ScratchProvider::~ScratchProvider() {
  for (Block& Each : Blocks) Free(Each.Memory);
}

void* ScratchProvider::Take(std::size_t Units, std::size_t& OutSize) {
  OutSize = 0;
  const std::size_t Size = Units * UnitSize;
  if (Size == 0) return nullptr;
  for (Block& Each : Blocks) {
    // The size has to match exactly, so a larger free block is never cut down for a smaller
    // request.
    if (Each.bTaken || Each.Size != Size) continue;
    Each.bTaken = true;
    OutSize = Size;
    return Each.Memory;
  }
  void* Memory = Allocate(Size);
  if (!Memory) return nullptr;
  Blocks.push_back({Memory, Size, true});
  OutSize = Size;
  return Memory;
}

void ScratchProvider::Give(void* Memory) {
  for (Block& Each : Blocks) {
    if (Each.Memory == Memory) Each.bTaken = false;
  }
}

int ScratchProvider::GetOutstandingCount() const {
  int Count = 0;
  for (const Block& Each : Blocks) Count += Each.bTaken ? 1 : 0;
  return Count;
}

void ScratchProvider::Trim() {
  // Going backwards keeps the indices still to visit unchanged by each erase.
  for (std::size_t Index = Blocks.size(); Index-- > 0;) {
    if (Blocks[Index].bTaken) continue;
    Free(Blocks[Index].Memory);
    Blocks.erase(Blocks.begin() + std::ptrdiff_t(Index));
  }
}

ScratchProvider& GetScratchProvider() {
  static ScratchProvider Provider;
  return Provider;
}

}  // namespace Ky
