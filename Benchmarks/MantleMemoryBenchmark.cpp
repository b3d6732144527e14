// The Mantle back end's per-frame memory: 100,000 linear-pool allocations of 64 to 4,096 bytes, each
// mapped, written and unmapped, beside malloc, the same write and free of the same sizes. A frame
// ends every 1,000 allocations (about 2 MiB, a frame's worth), so the pools are reused as in a run.
#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"

#include "MantleBenchmarkDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int Allocations = 100000;
constexpr int AllocationsPerFrame = 1000;

// The same sizes for both: 64 to 4,096 bytes, multiples of 4, from a fixed sequence.
const std::vector<uint32_t>& Sizes() {
  static const std::vector<uint32_t> Table = [] {
    std::vector<uint32_t> Result(Allocations);
    uint32_t Seed = 12345;
    for (uint32_t& Size : Result) {
      Seed = Seed * 1103515245u + 12345u;
      Size = 64 + ((Seed >> 8) % (4096 - 64 + 1)) / 4 * 4;
    }
    return Result;
  }();
  return Table;
}

const uint8_t* Payload() {
  static uint8_t Bytes[4096];
  for (int Index = 0; Index < 4096; ++Index) Bytes[Index] = (uint8_t)Index;
  return Bytes;
}

// A Mantle device on the layer's machine with the rendering thread's universal context.
struct FMantleSetup {
  FMantleSetup() {
    StartHeadlessMantleDevice(Device);
    SetMantleContext(MantleMainContextIndex, CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL));
  }
  ~FMantleSetup() {
    DestroyMantleContexts();
    DestroyGpuMemoryManager();
    SetMantleDevice(nullptr);
    UninstallMantleDriver();
  }
  MantleDevice Device;
};

void BM_LinearPoolUploads(benchmark::State& State) {
  FMantleSetup Setup;
  GpuMemoryManager& Manager = GetGpuMemoryManager();
  MantleCommandContext& Context = *GetMantleContext(MantleMainContextIndex);
  const std::vector<uint32_t>& Table = Sizes();
  const uint8_t* Data = Payload();
  for (auto _ : State) {
    for (int Index = 0; Index < Allocations; ++Index) {
      GpuMemoryBlock* Block = Manager.UploadToLinearBlock(Table[Index] / 4, 4, Data, false);
      benchmark::DoNotOptimize(Block);
      if ((Index + 1) % AllocationsPerFrame == 0) {
        // The frame end: the context's records return, the frame slot advances.
        SubmitContext(Context, Setup.Device.UniversalQueue, true);
        Manager.EndMemoryFrame();
      }
    }
  }
  State.SetItemsProcessed(State.iterations() * Allocations);
}

void BM_MallocFree(benchmark::State& State) {
  const std::vector<uint32_t>& Table = Sizes();
  const uint8_t* Data = Payload();
  for (auto _ : State) {
    for (int Index = 0; Index < Allocations; ++Index) {
      void* Block = malloc(Table[Index]);
      memcpy(Block, Data, Table[Index]);
      benchmark::DoNotOptimize(Block);
      free(Block);
    }
  }
  State.SetItemsProcessed(State.iterations() * Allocations);
}

}  // namespace

BENCHMARK(BM_LinearPoolUploads)->Name("LinearPoolAllocateMapUnmap")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MallocFree)->Name("MallocWriteFree")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
