// The game's bloom and pan post-process passes, on the rendering thread: full-screen quads with the
// game's global shaders, their values copied from the effects' settings into the view or proxy.
#pragma once

#include "GlobalShader.h"
#include "UnVector.h"

struct FSceneView;

// "GloamPostProcessBloom": the vertex shader, the highlight pass and a debug view.
class FGloamPostProcessEffectBloomVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectBloomVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectBloomVS() = default;
  explicit FGloamPostProcessEffectBloomVS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

class FGloamPostProcessEffectBloomHightlightPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectBloomHightlightPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectBloomHightlightPS() = default;
  explicit FGloamPostProcessEffectBloomHightlightPS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

class FGloamPostProcessEffectBloomDebugPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectBloomDebugPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectBloomDebugPS() = default;
  explicit FGloamPostProcessEffectBloomDebugPS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

// "GloamPostProcessPan".
class FGloamPostProcessEffectPanVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectPanVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectPanVS() = default;
  explicit FGloamPostProcessEffectPanVS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

class FGloamPostProcessEffectPanPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectPanPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectPanPS() = default;
  explicit FGloamPostProcessEffectPanPS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

// The view's bloom block: bit 0 of the flags switches it on.
struct FGloamBloomSettings {
  DWORD Flags = 0;
  FLOAT Intensity = 0.f;
  // Repetitions of the wide blur beyond the first, with the renderer's extra quality on.
  INT ExtraBlurRepetitions = 0;
};

// Draws the view's bloom into the small work targets.
void RenderGloamBloom(const FSceneView& _View, const FGloamBloomSettings& _Settings);

// The pan effect's values as its proxy copies them.
struct FGloamPanSettings {
  FLOAT VertexParams[4] = {0.f, 0.f, 0.f, 0.f};
  FLOAT PixelParams[4] = {0.f, 0.f, 0.f, 0.f};
};

// The pan effect on the rendering thread.
class FGloamPanEffectSceneProxy {
public:
  // Bit 3: the post-process pass resolves what it drew.
  DWORD mFlags = 0;
  FGloamPanSettings mSettings;

  // Draws the pan over the view; TRUE, it always draws.
  UBOOL Render(const FSceneView& _View);
};
