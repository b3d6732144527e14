/*
 * Registers the Mantle platform names and picks the shader platform for a Direct3D device from its
 * feature level.
 */
#include "PdShaderPlatform.h"

#include "CoreSwitches.h"

const TCHAR* const PdMantleShaderPlatformName = TEXT("PC-MANTLE");
const TCHAR* const PdMantleShaderPlatformShortName = TEXT("MANTLE");

void PdRegisterMantleShaderPlatformNames() {
  RegisterShaderPlatformName(SP_PCMANTLE, PdMantleShaderPlatformName, PdMantleShaderPlatformShortName);
}

EShaderPlatform PdSelectDeviceShaderPlatform(const void* _D3DDevice, UBOOL& _bFeatureLevel11) {
  // Without a device, feature level 11 is assumed, and the caller's flag changes with it.
  if (!_D3DDevice) _bFeatureLevel11 = TRUE;
  const EShaderPlatform Platform = _bFeatureLevel11 ? SP_PCD3D_SM5 : SP_PCD3D_SM4;
  SetRHIShaderPlatform(Platform);
  return Platform;
}

float GetShaderGenerationNumber() { return GetShaderGenerationNumber((int32)GetRHIShaderPlatform()); }
