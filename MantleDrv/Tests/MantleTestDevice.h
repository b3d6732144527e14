// A headless Mantle device as the port's start-up leaves it, for the back end's tests: the driver
// installed, a device on GPU 0 with its universal queue, the memory manager's heaps, the rendering
// thread's universal context under the chain root. Torn down again after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleCommands.h"
#include "MantleDrv.h"
#include "MantleResourceStates.h"

class FMantleTestDevice : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMantleDriver(FMantleMachine());
    GR_APPLICATION_INFO App;
    App.apiVersion = GR_API_VERSION;
    uint32_t Count = 0;
    GR_PHYSICAL_GPU Gpus[GR_MAX_PHYSICAL_GPUS] = {};
    ASSERT_EQ(grInitAndEnumerateGpus(&App, nullptr, &Count, Gpus), GR_SUCCESS);
    GR_DEVICE_QUEUE_CREATE_INFO Queue;
    Queue.queueType = GR_QUEUE_UNIVERSAL;
    Queue.queueCount = 1;
    const char* Extension = "GR_WSI_WINDOWS";
    GR_DEVICE_CREATE_INFO Info;
    Info.queueRecordCount = 1;
    Info.pRequestedQueues = &Queue;
    Info.extensionCount = 1;
    Info.ppEnabledExtensionNames = &Extension;
    ASSERT_EQ(grCreateDevice(Gpus[0], &Info, &Device.Device), GR_SUCCESS);
    grGetDeviceQueue(Device.Device, GR_QUEUE_UNIVERSAL, 0, &Device.UniversalQueue);
    SetMantleDevice(&Device);
    GetGpuMemoryManager().LoadHeapTable();
    Root = CreateMantleCommandContext(nullptr, nullptr, GR_QUEUE_UNIVERSAL);
    Context = CreateMantleCommandContext(Root, nullptr, GR_QUEUE_UNIVERSAL);
    Root->Child = Context;
    SetMantleChainRoot(Root);
    SetMantleContext(MantleMainContextIndex, Context);
    GetGlobalStateRecord().Images.Empty();
    GetGlobalStateRecord().Memories.Empty();
    ClearMantleCalls();
  }
  void TearDown() override {
    DestroyMantleContexts();
    DestroyGpuMemoryManager();
    GetGlobalStateRecord().Images.Empty();
    GetGlobalStateRecord().Memories.Empty();
    SetMantleDevice(nullptr);
    UninstallMantleDriver();
  }

  // A new frame of the rendering thread's context: emptied and linked under the root again.
  void NextFrame() {
    GetGpuMemoryManager().EndMemoryFrame();
    ResetContext(*Context);
    Context->Parent = Root;
    Context->bParentIsRoot = true;
    Root->Child = Context;
  }

  static std::string Hex(uint64_t _Value) {
    char Text[32];
    snprintf(Text, sizeof(Text), "0x%llx", (unsigned long long)_Value);
    return Text;
  }

  MantleDevice Device;
  MantleCommandContext* Root = nullptr;
  MantleCommandContext* Context = nullptr;
};
