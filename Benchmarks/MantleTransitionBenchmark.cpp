// The image-state transition's cached path: 1,000 images used again in the state they are in (a
// shader read), each through its own state cache, on the rendering thread's context of a headless
// Mantle device, beside a std::unordered_map look-up of the same image keys (the anchor): at most
// 2x the anchor. The images live in four memory objects, as pooled textures do. Wall time per pass
// over the 1,000 images.
#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "MantleResourceStates.h"

#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t NumImages = 1000;

GR_IMAGE ImageOf(uint32_t _Index) { return 0x100000 + (GR_IMAGE)_Index * 16; }
GR_GPU_MEMORY MemoryOf(uint32_t _Index) { return 0x900000 + (GR_GPU_MEMORY)(_Index % 4) * 16; }

// A device as the port's start-up leaves it, with the rendering thread's context under the root.
struct FDevice {
  FDevice() {
    InstallMantleDriver(FMantleMachine());
    GR_APPLICATION_INFO App;
    App.apiVersion = GR_API_VERSION;
    uint32_t Count = 0;
    GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS] = {};
    grInitAndEnumerateGpus(&App, nullptr, &Count, Gpus);
    GR_DEVICE_QUEUE_CREATE_INFO Queue;
    Queue.queueType = GR_QUEUE_UNIVERSAL;
    Queue.queueCount = 1;
    const char* Extension = "GR_WSI_WINDOWS";
    GR_DEVICE_CREATE_INFO Info;
    Info.queueRecordCount = 1;
    Info.pRequestedQueues = &Queue;
    Info.extensionCount = 1;
    Info.ppEnabledExtensionNames = &Extension;
    grCreateDevice(Gpus[0], &Info, &Device.Device);
    SetMantleDevice(&Device);
    GetGpuMemoryManager().LoadHeapTable();
    MantleCommandContext* Root = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
    Context = CreateMantleCommandContext(Root, nullptr, GR_QUEUE_UNIVERSAL);
    Root->Child = Context;
    SetMantleChainRoot(Root);
    SetMantleContext(MantleMainContextIndex, Context);
  }
  ~FDevice() {
    DestroyMantleContexts();
    DestroyGpuMemoryManager();
    SetMantleDevice(nullptr);
    UninstallMantleDriver();
  }
  MantleDevice Device;
  MantleCommandContext* Context = nullptr;
};

void BM_TransitionImageCached(benchmark::State& _State) {
  FDevice Device;
  std::vector<ImageStateCache> Caches(NumImages);
  // The first use of each image fills its cache (and records its transition).
  for (uint32_t Index = 0; Index < NumImages; ++Index) {
    TransitionImage(Caches[Index], 0, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, MemoryOf(Index), ImageOf(Index),
                    GR_IMAGE_ASPECT_COLOR, false, false, false);
  }
  for (auto _ : _State) {
    uint32_t Changed = 0;
    for (uint32_t Index = 0; Index < NumImages; ++Index) {
      Changed += TransitionImage(Caches[Index], 0, IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY, MemoryOf(Index),
                                 ImageOf(Index), GR_IMAGE_ASPECT_COLOR, false, false, false);
    }
    benchmark::DoNotOptimize(Changed);
  }
  if (CurrentCommandBuffer(*Device.Context)->MemoryRefs.size() != 4) _State.SkipWithError("the references were not kept");
  _State.SetItemsProcessed(_State.iterations() * NumImages);
}
BENCHMARK(BM_TransitionImageCached);

void BM_UnorderedMapLookup(benchmark::State& _State) {
  std::unordered_map<uint32_t, uint32_t> States;
  for (uint32_t Index = 0; Index < NumImages; ++Index) {
    States[ImageStateKey(ImageOf(Index), GR_IMAGE_ASPECT_COLOR)] = IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY;
  }
  for (auto _ : _State) {
    uint32_t Changed = 0;
    for (uint32_t Index = 0; Index < NumImages; ++Index) {
      auto Found = States.find(ImageStateKey(ImageOf(Index), GR_IMAGE_ASPECT_COLOR));
      Changed += Found->second != IMAGE_STATE_GRAPHICS_SHADER_READ_ONLY;
    }
    benchmark::DoNotOptimize(Changed);
  }
  _State.SetItemsProcessed(_State.iterations() * NumImages);
}
BENCHMARK(BM_UnorderedMapLookup);

}  // namespace

BENCHMARK_MAIN();
