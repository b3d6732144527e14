// A headless Direct3D 11 device on the first adapter, for the back end's tests.
#pragma once

#include "D3D11.h"
#include "WinDxgi.h"
#include "WinError.h"

#include <gtest/gtest.h>

// Registers the runtime and makes the device and its immediate context (each one reference).
inline void MakeHeadlessD3D11Device(ID3D11Device** _OutDevice, ID3D11DeviceContext** _OutContext) {
  RegisterD3D11Runtime();
  IDXGIFactory* Factory = nullptr;
  ASSERT_EQ(CreateDXGIFactory(&Factory), S_OK);
  IDXGIAdapter* Adapter = nullptr;
  ASSERT_EQ(Factory->EnumAdapters(0, &Adapter), S_OK);
  const D3D_FEATURE_LEVEL Level = D3D_FEATURE_LEVEL_11_0;
  ASSERT_EQ(D3D11CreateDevice(Adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, &Level, 1, D3D11_SDK_VERSION, _OutDevice,
                              nullptr, _OutContext),
            S_OK);
  Adapter->Release();
  Factory->Release();
}
