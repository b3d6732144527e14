/*
 * Reads the stereo switch from the engine configuration and hands it to shader compilation as a
 * define.
 */
#include "PdShaderCompile.h"

#include "UnConfig.h"
#include "UnShaderCompiler.h"

UBOOL GAllowNvidiaStereo3d = FALSE;

void PdReadShaderCompileSwitches(const TCHAR* _ConfigFile) {
  UBOOL bAllow = FALSE;
  if (GConfig)
    GConfig->GetBool(TEXT("Engine.Engine"), TEXT("AllowNvidiaStereo3d"), bAllow,
                     _ConfigFile ? _ConfigFile : GEngineIni);
  // Without GConfig the switch goes back to FALSE rather than keeping its earlier value.
  GAllowNvidiaStereo3d = bAllow;
}

void PdModifyShaderCompileEnvironment(EShaderPlatform _Platform, EShaderFrequency /*_Frequency*/,
                                      FShaderCompilerEnvironment& _Environment) {
  const bool bStereo = GAllowNvidiaStereo3d && IsDirect3DShaderPlatform(_Platform);
  // Set to 0 as well as 1, so the define exists on every platform.
  _Environment.SetDefine(TEXT("ALLOW_NVIDIA_STEREO_3D"), bStereo ? TEXT("1") : TEXT("0"));
}
