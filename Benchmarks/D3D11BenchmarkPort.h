// The port as the Direct3D 11 back end reaches it in a benchmark: a test port holding a headless
// device and its immediate context, 1280 x 720.
#pragma once

#include "D3D11.h"
#include "TestPortServices.h"
#include "WinDxgi.h"
#include "WinError.h"

class FBenchmarkPort final : public FTestPortServices {
public:
  FBenchmarkPort() {
    ResolutionX = 1280;
    ResolutionY = 720;
    bRenderContext = TRUE;
    RegisterD3D11Runtime();
    IDXGIFactory* Factory = nullptr;
    IDXGIAdapter* Adapter = nullptr;
    if (CreateDXGIFactory(&Factory) == S_OK && Factory->EnumAdapters(0, &Adapter) == S_OK) {
      const D3D_FEATURE_LEVEL Level = D3D_FEATURE_LEVEL_11_0;
      D3D11CreateDevice(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &Level, 1, D3D11_SDK_VERSION, &Device, nullptr,
                        &DeviceContext);
    }
    if (Adapter) Adapter->Release();
    if (Factory) Factory->Release();
  }
};
