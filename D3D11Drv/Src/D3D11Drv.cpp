#include "D3D11Drv.h"

#include <atomic>

#include "NullRHI.h"
#include "RHI.h"
#include "WinMonitor.h"

TThreadSafeMulticastHook<void()> GD3D11PresentHook;

namespace {
std::atomic<INT> GAlternateFrameGPUCount{1};
}  // namespace

INT GetAlternateFrameGPUCount() { return GAlternateFrameGPUCount.load(); }

void ReportAlternateFrameGPUCount(INT _Count) {
  // A library that gave up reports 1; the count never falls below one GPU.
  GAlternateFrameGPUCount = _Count > 1 ? _Count : 1;
}

INT GetPrimaryDisplayDeviceIndex(INT* _Index) {
  if (!_Index) return 0;
  DISPLAY_DEVICE Device;
  for (uint32_t Index = 0; EnumDisplayDevices(nullptr, Index, &Device, 0); ++Index) {
    if (Device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) {
      *_Index = (INT)Index;
      break;
    }
  }
  return 1;
}

namespace {

class FD3D11DynamicRHI final : public FNullDynamicRHI {
public:
  void EndDrawingViewport(FViewportRHIParamRef Viewport, UBOOL bPresent, UBOOL bLockToVsync) override {
    FNullDynamicRHI::EndDrawingViewport(Viewport, bPresent, bLockToVsync);
    if (bPresent) GD3D11PresentHook.Broadcast();
  }
};

}  // namespace

FDynamicRHI* CreateD3D11RenderBackEnd() {
  if (GDynamicRHI) return GDynamicRHI;
  FHookRegistration Factory = GDynamicRHIFactory.Add([](FDynamicRHI*& _Out) {
    _Out = new FD3D11DynamicRHI();
    return true;
  });
  RHIInit(FALSE);
  return GDynamicRHI;
}
