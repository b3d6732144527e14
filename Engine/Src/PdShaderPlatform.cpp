#include "PdShaderPlatform.h"

#include "CoreSwitches.h"

const TCHAR* const PdMantleShaderPlatformName = TEXT("PC-MANTLE");
const TCHAR* const PdMantleShaderPlatformShortName = TEXT("MANTLE");

namespace {

// Part of the engine as the port ships it: registered before main, so every table lookup sees it.
[[maybe_unused]] const bool gMantleNamesRegistered =
    RegisterShaderPlatformName(SP_PCMANTLE, PdMantleShaderPlatformName, PdMantleShaderPlatformShortName);

}  // namespace

EShaderPlatform PdSelectDeviceShaderPlatform(const void* _D3DDevice, UBOOL& _bFeatureLevel11) {
  if (!_D3DDevice) _bFeatureLevel11 = TRUE;
  const EShaderPlatform Platform = _bFeatureLevel11 ? SP_PCD3D_SM5 : SP_PCD3D_SM4;
  SetRHIShaderPlatform(Platform);
  return Platform;
}

float GetShaderGenerationNumber() { return GetShaderGenerationNumber((int32)GetRHIShaderPlatform()); }
