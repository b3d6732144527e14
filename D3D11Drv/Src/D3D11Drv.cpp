#include "D3D11Drv.h"

#include "NullRHI.h"
#include "RHI.h"

TThreadSafeMulticastHook<void()> GD3D11PresentHook;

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
