// The benchmarks' Mantle device: the layer's machine with a device on its first GPU, one universal
// queue and the memory heaps, as the port starts them.
#pragma once

#include "GpuMemory.h"
#include "Mantle.h"
#include "MantleDrv.h"

inline void StartHeadlessMantleDevice(MantleDevice& Device) {
  InstallMantleDriver(FMantleMachine());
  GR_APPLICATION_INFO App;
  App.apiVersion = GR_API_VERSION;
  grInitAndEnumerateGpus(&App, nullptr, &Device.GpuCount, Device.Gpus);
  GR_DEVICE_QUEUE_CREATE_INFO Queue;
  Queue.queueType = GR_QUEUE_UNIVERSAL;
  Queue.queueCount = 1;
  GR_DEVICE_CREATE_INFO Info;
  Info.queueRecordCount = 1;
  Info.pRequestedQueues = &Queue;
  grCreateDevice(Device.Gpus[0], &Info, &Device.Device);
  grGetDeviceQueue(Device.Device, GR_QUEUE_UNIVERSAL, 0, &Device.UniversalQueue);
  SetMantleDevice(&Device);
  GetGpuMemoryManager().LoadHeapTable();
}
