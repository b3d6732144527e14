/*
 * Keeps the process-wide device and port pointers, builds and releases render target records, and
 * starts the engine's RHI with Mantle as its back end. The pointers are atomic, so threads can
 * read them while another sets them.
 */
#include "MantleDrv.h"

#include <cstring>

#include "MantleRhi.h"
#include "NullRHI.h"
#include "PipelineCacheManager.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"

namespace {

std::atomic<MantleDevice*> GDevice{nullptr};
// Used while no port is set, so GetMantlePort always has an object to refer to.
IMantlePort GNoPort;
std::atomic<IMantlePort*> GPort{nullptr};

}  // namespace

void WaitForMantleQueueIdle(MantleDevice* _Device) {
  if (_Device && _Device->UniversalQueue) grQueueWaitIdle(_Device->UniversalQueue);
}

MantleRenderTarget* MakeMantleRenderTarget(GR_IMAGE _Image, GR_GPU_MEMORY _Memory, GR_COLOR_TARGET_VIEW _View,
                                           uint32_t _Format, int32_t _Width, int32_t _Height, uint32_t /*_Usage*/,
                                           uint32_t /*_State*/, bool _bOwnsImage) {
  MantleRenderTarget* Target = new MantleRenderTarget();
  Target->Image = _Image;
  Target->Memory = _Memory;
  Target->View = _View;
  Target->Format = _Format;
  Target->Width = _Width;
  Target->Height = _Height;
  Target->bOwnsImage = _bOwnsImage;
  Target->bOwnsBinding = false;
  return Target;
}

void ReleaseMantleRenderTarget(MantleRenderTarget* _Target) {
  // The RHI forgets the target before the delete, while the pointer is still valid.
  if (MantleRhi* Rhi = GetMantleRhi()) Rhi->ForgetPortTarget(_Target);
  delete _Target;
}

void SetMantleDevice(MantleDevice* _Device) { GDevice = _Device; }
void SetMantlePort(IMantlePort* _Port) { GPort = _Port; }
IMantlePort& GetMantlePort() {
  IMantlePort* Port = GPort.load();
  return Port ? *Port : GNoPort;
}
MantleDevice* GetMantleDevice() { return GDevice.load(); }

FDynamicRHI* CreateMantleRenderBackEnd() {
  // An existing RHI is returned as it is, so a repeated call does not initialise again.
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Factory = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = CreateMantleRhi();
    return _Out != nullptr;
  });
  // The factory must be registered before this call for it to be found.
  RHIInit(FALSE);
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  return GDynamicRHI;
}
