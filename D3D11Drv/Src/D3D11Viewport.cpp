/*
 * Wraps the back buffers obtained from the port services in engine surfaces and passes finished
 * frames to the port to present. Construction and Resize both end in WrapPortViews, which makes
 * the surfaces from SizeX and SizeY, so those members must hold the new size before it runs.
 * Present shows the frame first and only then resets the RHI's frame bindings and advances the AFR
 * frame.
 */
#include "D3D11Viewport.h"

#include "D3D11Drv.h"
#include "PortServices.h"
#include "SceneRenderTargets.h"

D3D11Viewport::D3D11Viewport(D3D11Rhi& _Rhi, const std::shared_ptr<FNullRHITracker>& _Tracker,
                             const D3D11ResourceSite& _Site, void* _WindowHandle, UINT _SizeX, UINT _SizeY)
    : FNullViewport(_Tracker,
                    [&] {
                      FNullRHIResourceRecord Record;
                      Record.SizeX = _SizeX;
                      Record.SizeY = _SizeY;
                      return Record;
                    }(),
                    _WindowHandle, _SizeX, _SizeY, FALSE),
      Rhi(_Rhi), Site(_Site) {
  WrapPortViews();
}

D3D11Viewport::~D3D11Viewport() = default;

void D3D11Viewport::WrapPortViews() {
  IPortServices& Port = GetPortServices();
  BackBuffer = new D3D11Surface(Site, SizeX, SizeY, Port.GetPortBackBufferSurface(TRUE), TEXT("BackBuffer"));
  LinearSurface = new D3D11Surface(Site, SizeX, SizeY, Port.GetPortBackBufferSurface(FALSE), TEXT("BackBufferLinear"));
  // Dropped before the option is read, so that with the display option off both stay null instead
  // of keeping surfaces of an earlier size.
  RightEyeSurface.SafeRelease();
  RightEyeLinearSurface.SafeRelease();
  if (Port.GetPortDisplayOption()) {
    RightEyeSurface = new D3D11Surface(Site, SizeX, SizeY, Port.GetPortBackBufferTexture(TRUE), TEXT("RightEye"));
    RightEyeLinearSurface =
        new D3D11Surface(Site, SizeX, SizeY, Port.GetPortBackBufferTexture(FALSE), TEXT("RightEyeLinear"));
  }
}

// Two without the port's display option, four with it.
INT D3D11Viewport::GetNumSurfaces() const {
  return (BackBuffer ? 1 : 0) + (LinearSurface ? 1 : 0) + (RightEyeSurface ? 1 : 0) + (RightEyeLinearSurface ? 1 : 0);
}

void D3D11Viewport::Resize(UINT _SizeX, UINT _SizeY, UBOOL _bFullscreen) {
  SizeX = _SizeX;
  SizeY = _SizeY;
  bIsFullscreen = _bFullscreen;
  BackBuffer.SafeRelease();
  LinearSurface.SafeRelease();
  WrapPortViews();
  GSceneRenderTargets.ForgetBufferWidth();
}

void D3D11Viewport::Present(UBOOL) {
  // The port presents with its own "VSync" setting.
  GetPortServices().PresentPortFrame();
  Rhi.ResetFrameBindings();
  AdvanceAfrFrame();
}
