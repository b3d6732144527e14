// The PC port's shader platforms: the Mantle back end's platform, and the platform chosen when the
// rendering device has been created.
#pragma once

#include "CoreTypes.h"
#include "UnShaderPlatform.h"

// Mantle's names in the platform table ("PC-MANTLE", short "MANTLE"). They are part of the engine as
// the port ships it: the Engine library's registration registers them while the program starts,
// before any shader is compiled or cached.
extern const TCHAR* const PdMantleShaderPlatformName;
extern const TCHAR* const PdMantleShaderPlatformShortName;
void PdRegisterMantleShaderPlatformNames();

// The window driver's device-created step (its listener's OnDeviceCreated) calls this with the
// device it was given and the device's feature-level-11 flag: Shader Model 5 with the flag, else
// Shader Model 4. Without a Direct3D device (Mantle renders) the flag is set and Shader Model 5
// chosen. The choice becomes the renderer's platform (SetRHIShaderPlatform); returns it.
EShaderPlatform PdSelectDeviceShaderPlatform(const void* _D3DDevice, UBOOL& _bFeatureLevel11);

// The shader generation (CoreSwitches.h) of the renderer's platform (GetRHIShaderPlatform).
float GetShaderGenerationNumber();

// The renderer's feature tests: Shader Model 4 or later is the codes 4 to 8 (PC-D3D-SM4 to
// PC-MANTLE), Shader Model 5 the codes 5 to 8.
inline UBOOL IsShaderModel4OrLater(EShaderPlatform _Platform) { return IsNextGenerationShaderPlatform(_Platform); }
inline UBOOL IsShaderModel5(EShaderPlatform _Platform) { return _Platform >= SP_PCD3D_SM5 && _Platform <= SP_PCMANTLE; }
