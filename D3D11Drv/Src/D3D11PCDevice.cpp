// The port's device: adopted with the first viewport, released with the RHI or when it is lost.
#include "D3D11.h"
#include "D3D11Commands.h"
#include "D3D11Drv.h"
#include "D3D11Query.h"
#include "D3D11Resources.h"
#include "D3D11StateCache.h"
#include "D3D11Viewport.h"
#include "PortServices.h"
#include "WinDxgi.h"
#include "WinError.h"

// The device is adopted when the first viewport arrives, because Device stays null until then; a
// later call finds it set and goes straight to the size. If the port has no device or no context
// yet, nothing is adopted, the viewport is still made, and the next call tries again.
FViewportRHIRef D3D11Rhi::CreateViewport(void* WindowHandle, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  if (!Device) {
    IPortServices& Port = GetPortServices();
    ID3D11Device* PortDevice = Port.GetPortDevice();
    ID3D11DeviceContext* PortContext = Port.GetPortDeviceContext();
    // The port keeps its own references and releases them at its end; ours are our own.
    if (PortDevice && PortContext) {
      PortDevice->AddRef();
      PortContext->AddRef();
      AdoptDevice(PortDevice, PortContext);
    }
  }
  INT PortX = 0;
  INT PortY = 0;
  GetPortServices().GetPortResolution(PortX, PortY);
  // The port's resolution replaces the requested size only when both numbers are positive: 1920 by
  // 1080 wins over the request, while 1920 by 0 leaves both requested numbers as they were.
  if (PortX > 0 && PortY > 0) {
    SizeX = (UINT)PortX;
    SizeY = (UINT)PortY;
  }
  (void)bIsFullscreen;
  return new D3D11Viewport(*this, GetTracker(), MakeSite(), WindowHandle, SizeX, SizeY);
}

void D3D11Rhi::ResizeViewport(FViewportRHIParamRef Viewport, UINT SizeX, UINT SizeY, UBOOL bIsFullscreen) {
  checkf(Viewport, "Resize of a null viewport");
  static_cast<D3D11Viewport*>(Viewport)->Resize(SizeX, SizeY, bIsFullscreen);
}

// Takes over one reference to each argument, so the caller must have added them. The old pair is
// released before the new one is stored: passing the current device again without an extra
// reference could destroy it.
void D3D11Rhi::AdoptDevice(ID3D11Device* _Device, ID3D11DeviceContext* _Context) {
  if (Device) Device->Release();
  if (ImmediateContext) ImmediateContext->Release();
  Device = _Device;
  ImmediateContext = _Context;
  CreateRenderingContexts();
  ShaderConstants->CreateDeviceBuffers(Device);
  DynamicBuffers->SetDevice(Device, ImmediateContext);
  StateCache->SetDevice(Device);
  DeviceSlot->Device.store(Device);
  DeviceSlot->Context.store(ImmediateContext);
  D3D11_BUFFER_DESC ClearColorDesc;
  ClearColorDesc.ByteWidth = 16;
  ClearColorDesc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  if (Device && Device->CreateBuffer(&ClearColorDesc, nullptr, &ClearColorBuffer) != S_OK) ClearColorBuffer = nullptr;
  // The fence object outlives a device and just gets a new query here. InitDeviceObject reads the
  // device and context through the RHI, so both must be stored before this point.
  if (!GpuFence) GpuFence = std::make_unique<D3D11EventQuery>(*this);
  GpuFence->InitDeviceObject();
  if (ShaderModel5Enabled) InitComputeDepthOfField();
  bDeviceInitialized = Device != nullptr;
}

void D3D11Rhi::ReleaseDevice() {
  // Makes a second release do nothing, and also a release before any device was adopted.
  if (!bDeviceInitialized) return;
  bDeviceInitialized = FALSE;
  DestroyRenderingContexts();
  EmptyCommandListPool();
  ShaderConstants->ReleaseDeviceBuffers();
  DynamicBuffers->ReleasePages();
  StateCache->ReleaseAll();
  // Every resource gives its Direct3D objects back; a new device makes them again at their next use.
  DeviceSlot->Device.store(nullptr);
  // The slot is cleared before the registry walk. The context and device references go at the very
  // end, after the objects made from them.
  DeviceSlot->Context.store(nullptr);
  DeviceSlot->Registry.ReleaseAll();
  DeviceSlot->TexturePool.Empty();
  BoundStateRing->Empty();
  if (GpuFence) GpuFence->ReleaseDeviceObject();
  if (ClearColorBuffer) ClearColorBuffer->Release();
  ClearColorBuffer = nullptr;
  ReleaseComputeDepthOfField();
  if (ImmediateContext) ImmediateContext->Release();
  ImmediateContext = nullptr;
  if (Device) Device->Release();
  Device = nullptr;
}

UBOOL D3D11Rhi::NoteQueryResult(INT _Result) {
  if (_Result != DXGI_ERROR_DEVICE_REMOVED && _Result != DXGI_ERROR_DEVICE_RESET &&
      _Result != DXGI_ERROR_DRIVER_INTERNAL_ERROR) {
    return FALSE;
  }
  // Only raises a flag, as results are polled in the middle of other work; RecoverLostDevice acts
  // on it later. S_OK, S_FALSE and other errors leave the flag alone.
  bDeviceLost.store(true);
  return TRUE;
}

void D3D11Rhi::RecoverLostDevice() {
  if (bDeviceLost.load()) HandleDeviceRemoved();
}

void D3D11Rhi::HandleDeviceRemoved() {
  // The flag is cleared first, so one loss is handled once, and the device is let go before the
  // error is raised.
  bDeviceLost.store(false);
  ReleaseDevice();
  appErrorf(TEXT("%s"), D3D11DeviceRemovedMessage);
}
