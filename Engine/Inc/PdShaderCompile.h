// The PC port's shader compile definitions: "ALLOW_NVIDIA_STEREO_3D" on every compile, "1" when the
// engine configuration allows the vendor's stereo 3D and the platform is a Direct3D one, else "0".
#pragma once

#include "CoreTypes.h"
#include "UnShader.h"
#include "UnShaderPlatform.h"

// "AllowNvidiaStereo3d" of the section "Engine.Engine" of the engine configuration; off until
// pre-initialisation reads it (PdReadShaderCompileSwitches).
extern UBOOL GAllowNvidiaStereo3d;

// Pre-initialisation's read of the switch, from _ConfigFile (GEngineIni when null). A missing or
// unreadable value leaves it off.
void PdReadShaderCompileSwitches(const TCHAR* _ConfigFile = nullptr);

// The port's step of the compile set-up; InitEngineExtensions registers it on the engine's
// GShaderCompileEnvironmentHook.
void PdModifyShaderCompileEnvironment(EShaderPlatform _Platform, EShaderFrequency _Frequency,
                                      FShaderCompilerEnvironment& _Environment);
