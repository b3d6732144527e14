// The game's bloom and pan post-process passes, on the rendering thread: full-screen quads with the
// game's global shaders, their values copied from the effects' settings into the view or proxy.
#pragma once

#include "GloamRenderPassSupport.h"
#include "GlobalShader.h"
#include "UnMaterialShaderParameters.h"
#include "UnPostProcessChain.h"
#include "UnPostProcessSettings.h"
#include "UnVector.h"

struct FSceneView;

// "GloamPostProcessBloom": the vertex shader, the highlight pass and a debug view. The shaders bind
// their parameters by name from the compiled code; the cache keeps them after the base shader's
// data, the two pixel shaders with one further word in the caches of licensee versions 55 to 70.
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
  explicit FGloamPostProcessEffectBloomHightlightPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  DWORD mExtraWord = 0;
  FShaderResourceParameter SceneSmallColorTexture;
  FShaderParameter vBloomParams;
};

class FGloamPostProcessEffectBloomDebugPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectBloomDebugPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectBloomDebugPS() = default;
  explicit FGloamPostProcessEffectBloomDebugPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  DWORD mExtraWord = 0;
  FShaderResourceParameter BloomTexture;
  FShaderParameter vDebugBloomParams;
};

// "GloamPostProcessPan".
class FGloamPostProcessEffectPanVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectPanVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectPanVS() = default;
  explicit FGloamPostProcessEffectPanVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter vUVOffsets;
  FShaderParameter vTopAlphas;
  FShaderParameter vBottomAlphas;
};

class FGloamPostProcessEffectPanPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectPanPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectPanPS() = default;
  explicit FGloamPostProcessEffectPanPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  DWORD mExtraWord = 0;
  FShaderResourceParameter BottomTexture;
  FShaderResourceParameter TopTexture;
  FShaderParameter vTopTint;
  FShaderParameter vBottomTint;
  FShaderParameter vColorBG;
  FShaderParameter vTextureSize;
};

// Draws the view's bloom into the small work targets.
void RenderGloamBloom(const FSceneView& _View, const FGloamPostProcessBloomParams& _Settings);

// One layer group of the pan: its direction, the range of progress it moves over, its tint and its
// alphas (four corners, then two ramps), each from a start to an end value.
struct FGloamPanLayerGroup {
  FLOAT Direction[2] = {0.f, 0.f};
  FLOAT Range[2] = {0.f, 1.f};
  FLOAT TintStart[4] = {1.f, 1.f, 1.f, 1.f};
  FLOAT TintEnd[4] = {1.f, 1.f, 1.f, 1.f};
  FLOAT AlphaStart[6] = {1.f, 1.f, 1.f, 1.f, 0.f, 0.f};
  FLOAT AlphaEnd[6] = {1.f, 1.f, 1.f, 1.f, 0.f, 0.f};
};

// The pan block of the world's post-process settings, copied whole into the proxy.
struct FGloamPanSettings {
  DWORD EffectFlags = 0;
  DWORD Unused = 0;
  FLOAT Progress = 0.f;
  FLOAT BackgroundColor[4] = {0.f, 0.f, 0.f, 1.f};
  // Bit 0 swaps the layers' roles.
  DWORD LayerFlags = 0;
  FGloamPanLayerGroup A;
  FGloamPanLayerGroup B;
};

// What the pan's shaders are given.
struct FGloamPanShaderValues {
  FLOAT UVOffsets[4] = {};
  FLOAT TopAlphas[4] = {};
  FLOAT BottomAlphas[4] = {};
  FLOAT TopTint[4] = {};
  FLOAT BottomTint[4] = {};
  FLOAT ColorBG[4] = {};
  FLOAT TextureSize[4] = {};
};

// A group's progress over its range: a step at the start when the range is empty.
FLOAT GetGloamPanFactor(FLOAT _Progress, const FLOAT _Range[2]);
FGloamPanShaderValues ComputeGloamPanValues(const FGloamPanSettings& _Settings, UINT _ViewSizeX, UINT _ViewSizeY,
                                            UINT _BufferSizeX, UINT _BufferSizeY);

class UGloamPostProcessEffectPan;

// The pan effect on the rendering thread.
class FGloamPanEffectSceneProxy {
public:
  FGloamPanEffectSceneProxy() = default;
  FGloamPanEffectSceneProxy(const UGloamPostProcessEffectPan* _Effect, const FGloamPanSettings& _Settings)
      : mEffect(_Effect), mSettings(_Settings) {}
  const UGloamPostProcessEffectPan* mEffect = nullptr;
  // Bit 3: the post-process pass resolves what it drew.
  DWORD mFlags = 0;
  FGloamPanSettings mSettings;

  // Draws the pan over the view; TRUE, it always draws.
  UBOOL Render(const FSceneView& _View);
};

// The pan transition: two screen layers slide across the view while the world's pan block runs
// its progress from 0 to 1.
class UGloamPostProcessEffectPan : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectPan, UPostProcessEffect, 0, GloamGame)

public:
  // Null without settings, with the block off, once its progress reached 1, or while a tiled
  // screenshot is taken. The caller owns the proxy.
  FGloamPanEffectSceneProxy* CreateSceneProxy(const FGloamPanSettings* _WorldSettings) const;
};

// The game module's shader types (bloom and pan) and the localized clouds' vertex-factory type,
// referenced so that the linker keeps them; the game's start-up calls it. Returns how many.
INT RegisterGloamGameShaderTypes();
