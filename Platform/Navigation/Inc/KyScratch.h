// Scratch blocks for flood fills over the mesh: a query takes one, carves its queue and visited
// bits from it, and gives it back when it ends, whatever its result. Blocks given back are kept for
// the next taker, so a steady caller allocates nothing after its first query.
#pragma once

#include <cstddef>
#include <vector>

namespace Ky {

class ScratchProvider {
public:
  static constexpr std::size_t DefaultUnitSize = 1024;

  explicit ScratchProvider(std::size_t InUnitSize = DefaultUnitSize) : UnitSize(InUnitSize) {}
  ~ScratchProvider();
  ScratchProvider(const ScratchProvider&) = delete;
  ScratchProvider& operator=(const ScratchProvider&) = delete;

  // A block of Units units (its size in bytes in OutSize); null, OutSize 0, when memory is out.
  void* Take(std::size_t Units, std::size_t& OutSize);
  // Hands a block back; one this provider did not give is ignored.
  void Give(void* Block);

  std::size_t GetUnitSize() const { return UnitSize; }
  void SetUnitSize(std::size_t InUnitSize) { UnitSize = InUnitSize; }
  // Blocks taken and not given back.
  int GetOutstandingCount() const;
  // Blocks held, taken or not.
  int GetBlockCount() const { return int(Blocks.size()); }
  // Frees the blocks that are not taken.
  void Trim();

private:
  struct Block {
    void* Memory = nullptr;
    std::size_t Size = 0;
    bool bTaken = false;
  };
  std::vector<Block> Blocks;
  std::size_t UnitSize;
};

// The provider the game's flood fills share (game thread).
ScratchProvider& GetScratchProvider();

}  // namespace Ky
