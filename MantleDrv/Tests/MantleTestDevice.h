// A Mantle device started on the layer's machine as the port starts it, for the back end's tests:
// the heaps read, the contexts of the table made (DMA ones with the DMA queue), everything given
// back at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "MantlePipelineCache.h"
#include "RHI.h"

class MantleDeviceTest : public testing::Test {
protected:
  void SetUp() override { Start(FMantleMachine()); }
  void TearDown() override { Stop(); }

  // A failed ASSERT leaves Start at once. When that happens in SetUp, GoogleTest skips the test
  // body but still runs TearDown, so Stop also follows a start that ended midway.
  void Start(const FMantleMachine& _Machine, bool _bDma = true) {
    InstallMantleDriver(_Machine);
    GR_APPLICATION_INFO App;
    App.apiVersion = GR_API_VERSION;
    ASSERT_EQ(grInitAndEnumerateGpus(&App, nullptr, &Device.GpuCount, Device.Gpus), GR_SUCCESS);
    GR_DEVICE_QUEUE_CREATE_INFO Queues[2];
    Queues[0].queueType = GR_QUEUE_UNIVERSAL;
    Queues[0].queueCount = 1;
    Queues[1].queueType = GR_EXT_QUEUE_DMA;
    Queues[1].queueCount = 1;
    GR_DEVICE_CREATE_INFO Info;
    // Both records are filled in every time and the count decides how many are used, so the DMA
    // queue has to be the second.
    Info.queueRecordCount = _bDma ? 2 : 1;
    Info.pRequestedQueues = Queues;
    ASSERT_EQ(grCreateDevice(Device.Gpus[0], &Info, &Device.Device), GR_SUCCESS);
    grGetDeviceQueue(Device.Device, GR_QUEUE_UNIVERSAL, 0, &Device.UniversalQueue);
    Device.bUseDma = _bDma;
    if (_bDma) grGetDeviceQueue(Device.Device, GR_EXT_QUEUE_DMA, 0, &Device.DmaQueue);
    // The heap table and the contexts below are given no device, so the global one is set before
    // them.
    SetMantleDevice(&Device);
    ASSERT_EQ(GetGpuMemoryManager().LoadHeapTable(), GR_SUCCESS);
    if (_bDma) {
      for (uint32_t Slot = 0; Slot < MantleThreadSlotCount; ++Slot) {
        SetMantleContext(Slot, CreateMantleCommandContext(nullptr, nullptr, GR_EXT_QUEUE_DMA));
      }
    }
    MantleCommandContext* Root = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
    MantleCommandContext* Main = CreateMantleCommandContext(Root, nullptr, GR_QUEUE_UNIVERSAL);
    // Creating Main names its parent only; the link from the root down to it is made here.
    Root->Child = Main;
    SetMantleChainRoot(Root);
    SetMantleContext(MantleMainContextIndex, Main);
    // Tests then see just the calls they cause themselves.
    ClearMantleCalls();
  }

  void Stop() {
    // The contexts and the memory manager go while the device and driver are still in place, and
    // the driver goes last.
    DestroyMantleContexts();
    DestroyGpuMemoryManager();
    ResetPipelineBlocks();
    SetMantleMemoryReferenceLimit(MantleDefaultMemoryRefLimit);
    SetMantleDevice(nullptr);
    // This state belongs to the thread, so a changed index would carry over into the next test.
    GetPerThreadRenderState().ContextIndex = 0;
    UninstallMantleDriver();
  }

  MantleCommandContext& Main() { return *GetMantleContext(MantleMainContextIndex); }

  // The details of the calls of that name, in order.
  static std::vector<std::string> Details(const std::string& _Name) {
    std::vector<std::string> Found;
    for (const FMantleCall& Call : GetMantleCalls()) {
      if (Call.Name == _Name) Found.push_back(Call.Detail);
    }
    return Found;
  }
  static size_t Count(const std::string& _Name) { return Details(_Name).size(); }

  static std::string Hex(uint64_t _Value) {
    char Text[32];
    // Lower case without padding: 0x1F03 gives "0x1f03".
    snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
    return Text;
  }

  MantleDevice Device;
};
