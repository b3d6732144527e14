#include "MantleDrv.h"

#include <cstring>

#include "NullRHI.h"
#include "PipelineCacheManager.h"
#include "PdRenderSwitches.h"
#include "RHI.h"
#include "UnClock.h"
#include "UnOutputDevice.h"
#include "UnShaderPlatform.h"

TThreadSafeMulticastHook<void()> GMantlePresentHook;

namespace {

std::atomic<MantleDevice*> GDevice{nullptr};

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

void ReleaseMantleRenderTarget(MantleRenderTarget* _Target) { delete _Target; }

bool PresentMantleImage(MantleDevice& _Device, GR_IMAGE _Image, HWND _Window, bool _bExclusive, uint32_t _Interval) {
  GR_WSI_WIN_PRESENT_INFO Info;
  Info.hWndDest = _Window;
  Info.srcImage = _Image;
  Info.presentMode = _bExclusive ? 1 : 0;
  Info.presentInterval = _Interval;
  INT Attempts = 0;
  bool bPresented = false;
  while (true) {
    ++Attempts;
    bPresented = grWsiWinQueuePresent(_Device.UniversalQueue, &Info) == GR_SUCCESS;
    if (bPresented || Attempts > 1000) break;
    appSleep(0.001f);
  }
  if (_bExclusive) {
    const INT Pending = _Device.PendingExclusiveSwitch.load();
    if (!bPresented) {
      if (Pending == 0) {
        _Device.PendingExclusiveSwitch = 3;
      } else {
        _Device.PendingExclusiveSwitch = Pending - 1;
        if (Pending == 1) {
          debugf(TEXT("PendingExclusiveFullscreenSwitch - %s\n"), TEXT("retry failed, disabling exclusive fullscreen"));
        }
      }
    } else if (Pending != 0) {
      _Device.PendingExclusiveSwitch = 0;
      debugf(TEXT("PendingExclusiveFullscreenSwitch - %s\n"), TEXT("success"));
    }
  }
  return bPresented;
}

void SetMantleDevice(MantleDevice* _Device) { GDevice = _Device; }
MantleDevice* GetMantleDevice() { return GDevice.load(); }

FDynamicRHI* CreateMantleRenderBackEnd() {
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Factory = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = MakeMantleDynamicRHI();
    return true;
  });
  GMaxTextureMipCount = 14;
  GWholeSceneShadowCellResolution = 512;
  RHIInit(FALSE);
  SetRHIShaderPlatform(SP_PCD3D_SM5);
  // Mantle records the scene passes on several threads from its start.
  GParallelSceneRenderDisabled = 0;
  // The pipelines of earlier runs, and the compile threads for those the usage log names.
  if (MantleDevice* Device = GetMantleDevice()) StartPipelineCacheManager(GetPipelineCacheManager(), Device->Device);
  return GDynamicRHI;
}
